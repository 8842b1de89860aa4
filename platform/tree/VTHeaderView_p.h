#pragma once

#include "tree/VTTypes.h"

#include <QHeaderView>

#include <vector>

namespace korvanta {

class TVTHeader;

// The header view of a tree. It turns presses, releases and double-clicks into the tree's header
// events with the click's own button, keys and position (Qt's section signals know neither), and
// passes the sizes and places the user gives the sections to the header's columns. It paints the
// sort glyphs itself: on the sort column, and on every column OnHeaderDrawQueryElements asks for,
// each with its own direction. The tree owns the view as a child widget; the header detaches
// itself when it goes first.
class TVTHeaderView final : public QHeaderView {
    Q_OBJECT

public:
    TVTHeaderView(TVTHeader& Header, QWidget* Parent);
    void Detach() { m_Header = nullptr; }

    // A button is down on the header: column resizes are collected and reported once, on release.
    bool Tracking() const { return m_Press != TPress::None; }
    void NoteResized(TColumnIndex Column);
    void NoteMoved() { m_Moved = true; }
    // The width the section's caption, picture and sort glyph take.
    int CaptionWidth(int LogicalIndex) const { return sectionSizeFromContents(LogicalIndex).width(); }
    // A section painted elsewhere, as the header paints it (the tree's fixed column).
    void PaintSectionOn(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
        paintSection(Painter, Rect, LogicalIndex);
    }

protected:
    void paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;

private:
    enum class TPress { None, Section, Divider, DoubleClick };

    TColumnIndex ColumnAt(int X) const;
    bool OnDivider(int X) const;
    bool Clickable(TColumnIndex Column) const;
    vt::TSortDirection GlyphDirection(TColumnIndex Column) const;

    TVTHeader* m_Header;
    TPress m_Press = TPress::None;
    TColumnIndex m_PressColumn = NoColumn;
    QPoint m_PressPoint;
    bool m_Moved = false;
    std::vector<TColumnIndex> m_Resized;
};

} // namespace korvanta
