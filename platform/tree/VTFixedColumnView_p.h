#pragma once

#include <QPointer>
#include <QWidget>

namespace korvanta {

class TBaseVirtualTree;

// The fixed column of a tree (coFixed on its first visible column) while the tree has scrolled it
// away to the left: a strip over the tree's left edge, header included, that paints that column's
// header section and cells through the tree's own header view and row painting, so model,
// selection, focus and paint events are the tree's and its rows follow every vertical scroll and
// expansion. Presses, releases, moves, wheel turns and hint requests go on to the tree's viewport or
// header at the column's scrolled-away place, so the tree handles them as clicks on that column and
// its events name the tree as sender. A child of the tree, which creates it when a column is fixed.
class TVTFixedColumnView final : public QWidget {
    Q_OBJECT

public:
    explicit TVTFixedColumnView(TBaseVirtualTree& Tree);

    // Shown over the column's section while that section lies left of the viewport; hidden for -1.
    void Place(int Section);
    int Section() const { return m_Section; }

protected:
    bool event(QEvent* Event) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void paintEvent(QPaintEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    int HeaderHeight() const;
    // The widget under a point of the strip and the point there: the header view's viewport above
    // the rows, the tree's viewport beside them.
    QWidget* TargetAt(QPoint Point, QPoint& Mapped) const;
    void Forward(QMouseEvent* Event);

    TBaseVirtualTree& m_Tree;
    int m_Section = -1;
    // Where the pressed button went down: its moves and release go there too.
    QPointer<QWidget> m_PressTarget;
};

} // namespace korvanta
