/*
 * Draws one cell in steps that share a painter, the tree's canvas and a cell layout. The tree
 * answers for content, colours and events, while this code fixes the order in which they come
 * together. The order matters, because later steps draw over earlier ones and read what the events
 * left in the canvas.
 */
#include "tree/VTItemDelegate_p.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"
#include "drawing/FontConvert.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QFontMetrics>
#include <QPainter>

namespace korvanta {

TVTItemDelegate::TVTItemDelegate(TBaseVirtualTree& Tree) : m_Tree(Tree) {}

// The width is 0 because only the node's height is measured here.
QSize TVTItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& Index) const {
    return QSize(0, m_Tree.NodeHeight(TVTItemModel::NodeOf(Index)));
}

void TVTItemDelegate::paint(QPainter* Painter, const QStyleOptionViewItem& Option,
                            const QModelIndex& Index) const {
    using vt::TVTPaintOption;
    TBaseVirtualTree& tree = m_Tree;
    PVirtualNode node = TVTItemModel::NodeOf(Index);
    const TColumnIndex column = tree.m_Model->ColumnOf(Index.column());
    const QRect cell = Option.rect;
    TCanvas& canvas = *tree.m_Canvas;
    const vt::TVTPaintOptions options = tree.PaintOptions();
    // Pairs with the restore at the end, so the clip, font, pen and opacity set for this cell do
    // not reach the next one.
    Painter->save();
    Painter->setClipRect(cell, Qt::IntersectClip);

    tree.ResetCanvas(canvas, tree.m_RowColor);
    TBaseVirtualTree::TCellLayout layout = tree.CellLayout(node, column, cell);
    tree.DoBeforeCellPaint(canvas, node, column, vt::TVTCellPaintMode::cpmPaint, cell, layout.Content);
    // Parts are placed only after the before-paint event has had the content rectangle.
    tree.PlaceContent(layout, node, column);
    const QRect& content = layout.Content;

    if (tree.IsMainColumn(column))
        tree.DrawBranches(*Painter, QRect(cell.left(), cell.top(), tree.IndentOf(node), cell.height()), node);

    // The selection lies behind the text, from the picture on to the cell's end; with
    // toFullRowSelect it fills the cell.
    const TColor selection = tree.SelectionColorOf(node, column);
    // clNone stands for a cell without selection.
    const bool selected = selection != clNone;
    // With the text at 40 and a margin of 4 the mark starts at 36. The focus frame below uses the
    // same rectangle.
    const int markedLeft = tree.SelectionOptions().testFlag(vt::TVTSelectionOption::toFullRowSelect)
                               ? cell.left()
                               : layout.Text.left() - tree.TextMargin();
    const QRect marked(QPoint(markedLeft, content.top()), content.bottomRight());
    if (selected)
        Painter->fillRect(marked, ToQColor(selection));

    if (!layout.CheckBox.isEmpty())
        tree.DrawCheckBox(*Painter, layout.CheckBox, node);
    if (!layout.Image.isEmpty()) {
        if (layout.Ghosted)
            Painter->setOpacity(0.5);
        layout.ImageList->Draw(canvas, layout.Image.left(), layout.Image.top(), layout.ImageIndex,
                               !tree.IsDisabled(node));
        // The text and lines that follow must be opaque again.
        Painter->setOpacity(1.0);
    }

    const QString text = tree.CellText(node, column);
    if (!text.isEmpty()) {
        // The font is preset first, then the event may change it, and only then is it read for
        // drawing and for measuring where the text is cut.
        tree.PresetTextFont(canvas, node, selected);
        tree.DoPaintText(canvas, node, column, vt::TVSTTextType::ttNormal);
        const QFont font = ToQFont(*canvas.Font());
        const TVirtualTreeColumn* item = tree.Header()->Columns()->Items(column);
        // Without a column item the text lies to the left.
        const Qt::Alignment alignment =
            TVTItemModel::AlignmentOf(item ? item->Alignment() : vcl::TAlignment::taLeftJustify);
        Painter->setFont(font);
        Painter->setPen(ToQColor(canvas.Font()->Color()));
        Painter->drawText(layout.Text, int(alignment) | Qt::TextSingleLine,
                          QFontMetrics(font).elidedText(text, Qt::ElideRight, layout.Text.width()));
    }

    const QColor grid = ToQColor(tree.Colors().GridLineColor);
    // QRect::bottom() is the last row inside the cell: top 20 and height 18 give 37.
    if (options.testFlag(TVTPaintOption::toShowHorzGridLines))
        Painter->fillRect(QRect(cell.left(), cell.bottom(), cell.width(), 1), grid);
    if (options.testFlag(TVTPaintOption::toShowVertGridLines))
        Painter->fillRect(QRect(cell.right(), cell.top(), 1, cell.height()), grid);

    // The focused cell gets a dotted frame while the tree has the focus.
    if (node == tree.FocusedNode() && column == tree.FocusedColumn() && tree.hasFocus() &&
        !options.testFlag(TVTPaintOption::toHideFocusRect)) {
        FillFrame(
            *Painter, marked,
            QBrush(ToQColor(selected ? tree.Colors().SelectionTextColor : clWindowText), Qt::Dense4Pattern));
    }

    // Runs before the restore, so the cell's clip still holds.
    tree.DoAfterCellPaint(canvas, node, column, cell);
    Painter->restore();
}

} // namespace korvanta
