#pragma once

#include <QStyledItemDelegate>

namespace korvanta {

class TBaseVirtualTree;

// Paints one cell of a tree, in the order the paint events promise: OnBeforeCellPaint on the whole
// cell, then in the content the tree lines and expand button (main column), the selection, the
// check box, the picture, the text (after OnPaintText chose its font), the grid lines and the focus
// frame, and last OnAfterCellPaint. The tree's drawRow gives it each visible cell of a row with the
// tree's canvas lent the painter. Sizes come from the nodes' heights, never from the texts.
class TVTItemDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit TVTItemDelegate(TBaseVirtualTree& Tree);

    void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
               const QModelIndex& Index) const override;
    QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override;

private:
    TBaseVirtualTree& m_Tree;
};

} // namespace korvanta
