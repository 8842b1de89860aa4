// TBaseVirtualTree: painting rows and cells through the paint events, and what a cell would show.
#include "tree/BaseVirtualTree.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"
#include "tree/VTHeader.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

namespace korvanta {

using vt::TVTPaintOption;

namespace {

// Between check box, picture and text.
constexpr int TreePaintSpacing = 2;

} // namespace

// --- geometry of cells ---

bool TBaseVirtualTree::IsMainColumn(TColumnIndex Column) const {
    return Column == m_Header->MainColumn();
}

// The main column's indentation: one step per level, and one for the top level's buttons with
// toShowRoot.
int TBaseVirtualTree::IndentOf(PVirtualNode Node) const {
    // With an indentation of 18, a node on level 2 gets 36 pixels, or 54 when the root is
    // decorated. DrawBranches applies the same rule through its firstLevel, so a change here has
    // to be matched there.
    return (m_Store->GetNodeLevel(Node) + (rootIsDecorated() ? 1 : 0)) * indentation();
}

// Section is a logical header index, as PaintRow gets it from logicalIndex(). The position already
// includes the horizontal scroll, so the left edge can be negative.
QRect TBaseVirtualTree::SectionRect(int Section, int Top, int Height) const {
    return QRect(columnViewportPosition(Section), Top, columnWidth(Section), Height);
}

// Fills in the Cell and Content rectangles; check box, picture and text are placed later by
// PlaceContent. A cell at 100 with width 80, a vertical grid line, 36 pixels of indentation and a
// margin of 4 gets a content from 140 to 178.
TBaseVirtualTree::TCellLayout TBaseVirtualTree::CellLayout(PVirtualNode Node, TColumnIndex Column,
                                                           const QRect& Cell) const {
    TCellLayout layout;
    layout.Cell = Cell;
    QRect content = Cell;
    // Grid lines take the cell's last pixel column and row.
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowVertGridLines))
        content.setRight(content.right() - 1);
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowHorzGridLines))
        content.setBottom(content.bottom() - 1);
    // This sets the left edge anew from the cell, so the margin has to be added after it. In a
    // narrow column a deep node's content can end up with a negative width.
    if (IsMainColumn(Column))
        content.setLeft(Cell.left() + IndentOf(Node));
    content.setLeft(content.left() + m_Margin);
    layout.Content = content;
    return layout;
}

// Check box (main column), picture and text, one after the other in the content.
void TBaseVirtualTree::PlaceContent(TCellLayout& Layout, PVirtualNode Node, TColumnIndex Column) {
    const QRect& content = Layout.Content;
    int left = content.left();
    if (IsMainColumn(Column) && m_MiscOptions.testFlag(vt::TVTMiscOption::toCheckSupport) &&
        m_Store->CheckType(Node) != vt::TCheckType::ctNone) {
        // The indicator's width serves for both sides, which makes the box a square.
        const int size = style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this);
        // Centred in the height: a box of 13 in a content of 20 starts 3 pixels down, as the
        // division drops the half.
        Layout.CheckBox = QRect(left, content.top() + (content.height() - size) / 2, size, size);
        left += size + TreePaintSpacing;
    }
    Layout.Ghosted = false;
    // A selected node is asked for its selected picture first, and the normal one fills in when
    // there is none. For an unselected node ImageIndex still has the value the layout came with,
    // which must be negative for the normal picture to be asked for.
    if (m_Store->Selected(Node))
        Layout.ImageIndex =
            DoGetImageIndex(Node, vt::TVTImageKind::ikSelected, Column, Layout.Ghosted, Layout.ImageList);
    if (Layout.ImageIndex < 0)
        Layout.ImageIndex =
            DoGetImageIndex(Node, vt::TVTImageKind::ikNormal, Column, Layout.Ghosted, Layout.ImageList);
    // The list is tested as well as the index because its size gives the picture's rectangle.
    if (Layout.ImageIndex >= 0 && Layout.ImageList) {
        const int height = Layout.ImageList->Height();
        Layout.Image =
            QRect(left, content.top() + (content.height() - height) / 2, Layout.ImageList->Width(), height);
        left += Layout.Image.width() + TreePaintSpacing;
    }
    // The text margin is applied on both sides, here on the left and in the width below on the
    // right.
    left += m_TextMargin;
    // QRect::right() is the last pixel inside, hence the + 1. With a content from 140 to 178, no
    // box or picture and a text margin of 4, the text starts at 144 and is 179 - 4 - 144 = 31
    // wide. The max keeps the width at 0 when box, picture or indentation have used up the cell.
    Layout.Text =
        QRect(left, content.top(), std::max(0, content.right() + 1 - m_TextMargin - left), content.height());
}

// A selected node shows it in every cell with toFullRowSelect, else in the focused column.
TColor TBaseVirtualTree::SelectionColorOf(PVirtualNode Node, TColumnIndex Column) const {
    if (!m_Store->Selected(Node) ||
        (!m_SelectionOptions.testFlag(vt::TVTSelectionOption::toFullRowSelect) && Column != FocusedColumn()))
        return clNone;
    // PresetTextFont uses the selection's text colour under the same hasFocus() condition, so that
    // text and background change together when the focus comes or goes.
    return hasFocus() ? m_Colors.FocusedSelectionColor : m_Colors.UnfocusedSelectionColor;
}

// --- the canvas the paint events get ---

void TBaseVirtualTree::ResetCanvas(TCanvas& Canvas, TColor BrushColor) const {
    // Event handlers get this canvas and may leave it in another state, so font, pen and brush are
    // set anew before an event that relies on them. The brush colour also serves as a default that
    // GetCellAppearance reads back.
    Canvas.Font()->Assign(*m_Font);
    TPen& pen = *Canvas.Pen();
    pen.SetColor(clBlack);
    pen.SetWidth(1);
    pen.SetStyle(vcl::TPenStyle::psSolid);
    pen.SetMode(vcl::TPenMode::pmCopy);
    Canvas.Brush()->SetColor(BrushColor);
    Canvas.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
}

// The tree's font, in the colour of a disabled or selected node when it is one.
void TBaseVirtualTree::PresetTextFont(TCanvas& Canvas, PVirtualNode Node, bool SelectedLook) const {
    // The font is assigned before the colour, since Assign would overwrite it. For a node both
    // disabled and selected, the disabled colour wins.
    Canvas.Font()->Assign(*m_Font);
    if (m_Store->IsDisabled(Node))
        Canvas.Font()->SetColor(m_Colors.DisabledColor);
    else if (SelectedLook && hasFocus())
        Canvas.Font()->SetColor(m_Colors.SelectionTextColor);
}

// --- painting ---

void TBaseVirtualTree::paintEvent(QPaintEvent* Event) {
    Settled();
    // The picture goes on the viewport before the rows, which leave it showing wherever their
    // erase action is eaDefault.
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowBackground) && !m_Background.isNull())
        PaintBackground(Event->region());
    // The base class finds the rows to paint and calls drawRow for them, which leads to PaintRow.
    QTreeView::paintEvent(Event);
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowVertGridLines) &&
        m_PaintOptions.testFlag(TVTPaintOption::toFullVertGridLines))
        PaintFullVertGridLines(Event->region());
    // The drop mark comes last so that it lies over rows and grid lines. Its painter is opened
    // here because the base class has by then closed its own, and a widget takes one active
    // painter at a time.
    if (m_DropTarget && m_PaintOptions.testFlag(TVTPaintOption::toShowDropmark)) {
        QPainter painter(viewport());
        DrawDropMark(painter);
    }
}

// A line above or below the target row, or a frame around it for a drop on it.
void TBaseVirtualTree::DrawDropMark(QPainter& Painter) const {
    // Top and height are taken from the row; the mark itself spans the viewport's width, wherever
    // the columns end.
    const QRect row = GetDisplayRect(m_DropTarget, NoColumn, false);
    if (row.isEmpty())
        return;
    const QRect line(0, row.top(), viewport()->width(), row.height());
    const QColor color = ToQColor(m_Colors.DropMarkColor);
    switch (m_DropMode) {
    case vt::TDropMode::dmAbove:
        Painter.fillRect(QRect(line.left(), line.top(), line.width(), 2), color);
        break;
    case vt::TDropMode::dmBelow:
        // bottom() is the last pixel row inside, so the line covers the row's last two: for a row
        // at 40 with height 20 these are 58 and 59.
        Painter.fillRect(QRect(line.left(), line.bottom() - 1, line.width(), 2), color);
        break;
    case vt::TDropMode::dmOnNode:
        FillFrame(Painter, line, QBrush(color));
        break;
    case vt::TDropMode::dmNowhere:
        break;
    }
}

void TBaseVirtualTree::PaintBackground(const QRegion& Region) {
    QPainter painter(viewport());
    painter.setClipRegion(Region);
    // A static picture is drawn once at its offset, without tiling and without following the
    // scroll position.
    if (m_PaintOptions.testFlag(TVTPaintOption::toStaticBackground)) {
        painter.drawImage(QPoint(m_BackgroundOffsetX, m_BackgroundOffsetY), m_Background);
        return;
    }
    // Tiles from the offset on, moving with the rows; the first tile may start left of and above
    // the viewport.
    const int width = m_Background.width();
    const int height = m_Background.height();
    const QRect area = Region.boundingRect();
    // Gives the start of the tile that covers From. Origin 40, Size 100 and From 10 give a
    // remainder of -30, as C++ keeps the sign of the dividend; adding 100 makes the shift 70 and
    // the start -60, one tile left of the origin. Size must not be 0, which holds because
    // paintEvent calls PaintBackground only with a picture that is not null.
    auto firstTile = [](int Origin, int Size, int From) {
        const int shift = (From - Origin) % Size;
        return From - (shift < 0 ? shift + Size : shift);
    };
    const int originX = m_BackgroundOffsetX - horizontalOffset();
    const int originY = m_BackgroundOffsetY - verticalOffset();
    // bottom() and right() belong to the area, so the loops include them. Tiles are laid over the
    // bounding rectangle, and the clip region trims them to the parts being repainted.
    for (int y = firstTile(originY, height, area.top()); y <= area.bottom(); y += height)
        for (int x = firstTile(originX, width, area.left()); x <= area.right(); x += width)
            painter.drawImage(QPoint(x, y), m_Background);
}

// The rows draw their cells' lines; below the last row each visible column's line goes on, on the
// same pixel column as in the cells.
void TBaseVirtualTree::PaintFullVertGridLines(const QRegion& Region) {
    // Stays 0 in a tree without visible rows, and the lines then run down the whole viewport.
    int top = 0;
    if (PVirtualNode last = GetLastVisible()) {
        const QRect row = visualRect(m_Model->IndexOf(last, 0));
        if (row.isValid())
            top = row.bottom() + 1;
    }
    const int height = viewport()->height();
    // The rows already reach the lower edge, so their own lines are enough.
    if (top >= height)
        return;
    QPainter painter(viewport());
    painter.setClipRegion(Region);
    const QColor grid = ToQColor(m_Colors.GridLineColor);
    for (int section = 0; section < header()->count(); ++section)
        if (!header()->isSectionHidden(section))
            painter.fillRect(
                QRect(columnViewportPosition(section) + columnWidth(section) - 1, top, 1, height - top),
                grid);
}

void TBaseVirtualTree::drawRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                               const QModelIndex& Index) const {
    // -1 asks for the sections that are on screen; PaintFixedColumn passes a section number
    // instead.
    PaintRow(Painter, Option, Index, -1);
}

void TBaseVirtualTree::PaintFixedColumn(QPainter& Painter, int Section, int Height) const {
    QStyleOptionViewItem option;
    const_cast<TBaseVirtualTree*>(this)->initViewItemOption(&option);
    // Walks down the viewport from row to row. A first row scrolled to -5 with height 20 ends at
    // 14, so the next lookup is at 15.
    for (int y = 0; y < Height;) {
        PVirtualNode node = GetNodeAt(QPoint(0, y));
        if (!node)
            break;
        const QModelIndex index = m_Model->IndexOf(node, Section);
        option.rect = visualRect(index);
        // A rectangle without height would not move y forward, and the loop would not end.
        if (option.rect.height() <= 0)
            break;
        // Naming the section skips PaintRow's on-screen test for it, but the item events run for
        // the row once more.
        PaintRow(&Painter, option, index, Section);
        y = option.rect.bottom() + 1;
    }
}

void TBaseVirtualTree::PaintRow(QPainter* Painter, const QStyleOptionViewItem& Option,
                                const QModelIndex& Index, int OnlySection) const {
    auto* self = const_cast<TBaseVirtualTree*>(this);
    PVirtualNode node = TVTItemModel::NodeOf(Index);
    const int top = Option.rect.top();
    const int height = Option.rect.height();
    // The whole row, however far the columns reach.
    const int offset = header()->offset();
    // The rectangle starts at the scrolled-out left end of the header. With a header length of
    // 500, a viewport of 300 and an offset of 50 it runs from -50 and is 500 wide; with a length
    // of 200 and no offset it is widened to the viewport's 300.
    const QRect itemRect(-offset, top, std::max(header()->length(), viewport()->width() + offset), height);
    TCanvas& canvas = *m_Canvas;
    // The canvas is a member shared between calls, so the painter it had is remembered and put
    // back at the end.
    QPainter* lent = canvas.Painter();
    canvas.SetPainter(Painter);

    // The save and restore pair keeps the clip, and what the handler does to the painter, away
    // from the cells painted next.
    Painter->save();
    Painter->setClipRect(itemRect, Qt::IntersectClip);
    ResetCanvas(canvas, m_Color);
    TColor itemColor = m_Color;
    TItemEraseAction eraseAction = eaDefault;
    self->DoBeforeItemErase(canvas, node, itemRect, itemColor, eraseAction);
    // eaDefault leaves the tree's own background: its colour, or the picture behind the rows.
    if (eraseAction == eaColor)
        Painter->fillRect(itemRect, ToQColor(itemColor));
    // Set before the cells are painted. A colour the handler put into itemColor counts only
    // together with eaColor; otherwise the tree's own colour stands.
    m_RowColor = eraseAction == eaColor ? itemColor : m_Color;
    Painter->restore();

    QStyleOptionViewItem option = Option;
    const QHeaderView* view = header();
    const int viewportWidth = viewport()->width();
    // Goes by visual position and translates to the logical section, so cells are painted from
    // left to right even after columns were moved.
    for (int visual = 0; visual < view->count(); ++visual) {
        const int section = view->logicalIndex(visual);
        if (view->isSectionHidden(section))
            continue;
        const QRect cell = SectionRect(section, top, height);
        // Only cells on screen are painted, so that no text is asked for in vain.
        if (OnlySection >= 0 ? section != OnlySection
                             : cell.isEmpty() || cell.right() < 0 || cell.left() >= viewportWidth)
            continue;
        option.rect = cell;
        // Index stands for the row, so the delegate gets an index made for the cell's own section.
        const QModelIndex index = m_Model->IndexOf(node, section);
        itemDelegateForIndex(index)->paint(Painter, option, index);
    }

    // The item's last event comes after the cells and can draw over them, clipped to the row
    // again.
    Painter->save();
    Painter->setClipRect(itemRect, Qt::IntersectClip);
    self->DoAfterItemPaint(canvas, node, itemRect);
    Painter->restore();
    canvas.SetPainter(lent);
}

// Tree lines, dotted in the tree-line colour, and the expand button of a node with shown children
// in the node's own step of the indentation.
void TBaseVirtualTree::DrawBranches(QPainter& Painter, const QRect& Indentation, PVirtualNode Node) const {
    const int step = indentation();
    const int ownLevel = m_Store->GetNodeLevel(Node);
    // Without toShowRoot the top level has no step.
    const int firstLevel = rootIsDecorated() ? 0 : 1;
    if (step <= 0 || ownLevel < firstLevel)
        return;
    // The node's own step is the rightmost one: an indentation ending at pixel 53 with a step of
    // 18 gives 36 to 53.
    const QRect own(Indentation.right() + 1 - step, Indentation.top(), step, Indentation.height());
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowTreeLines)) {
        const QBrush dots(ToQColor(m_Colors.TreeLineColor), Qt::Dense4Pattern);
        // Tells whether a later shown sibling exists, in which case the vertical line has to run
        // on below this row. Filtering by shown children keeps a line from leading to a hidden
        // node.
        auto followed = [this](PVirtualNode Child) {
            return m_Store->VisibleRow(Child) + 1 < m_Store->VisibleChildCount(Child->Parent());
        };
        const int middleX = own.left() + step / 2;
        const int middleY = own.top() + own.height() / 2;
        // The first top-level row has nothing above it, so its line starts at the middle rather
        // than at the top edge.
        const bool firstOfAll = !Node->Parent() && m_Store->VisibleRow(Node) == 0;
        const int lineTop = firstOfAll ? middleY : own.top();
        // The last shown child ends its line at the middle, which forms the corner; the others run
        // through to the next row.
        const int lineBottom = followed(Node) ? own.bottom() : middleY;
        Painter.fillRect(QRect(middleX, lineTop, 1, lineBottom - lineTop + 1), dots);
        Painter.fillRect(QRect(middleX, middleY, own.right() + 1 - middleX, 1), dots);
        // Climbs the ancestors, moving one step left for each. An ancestor that still has a shown
        // sibling below gets a line through the full row height; for the others the step stays
        // empty. Level and x have to change together, or the lines would land in a wrong step.
        int level = ownLevel - 1;
        int x = middleX - step;
        for (PVirtualNode parent = Node->Parent(); parent && level >= firstLevel; parent = parent->Parent()) {
            if (followed(parent))
                Painter.fillRect(QRect(x, own.top(), 1, own.height()), dots);
            --level;
            x -= step;
        }
    }
    if (m_PaintOptions.testFlag(TVTPaintOption::toShowButtons) && m_Store->VisibleChildCount(Node) > 0) {
        QStyleOption option;
        option.initFrom(this);
        option.rect = own;
        // State_Item and State_Sibling stay unset because they ask the style for branch lines,
        // which are drawn above.
        option.state = QStyle::State_Children | QStyle::State_Enabled;
        if (m_Store->Expanded(Node))
            option.state |= QStyle::State_Open;
        style()->drawPrimitive(QStyle::PE_IndicatorBranch, &option, &Painter, this);
    }
}

void TBaseVirtualTree::DrawCheckBox(QPainter& Painter, const QRect& Box, PVirtualNode Node) const {
    using vt::TCheckState;
    const TCheckState state = m_Store->CheckState(Node);
    const vt::TCheckType type = m_Store->CheckType(Node);
    QStyleOptionButton option;
    option.initFrom(this);
    option.rect = Box;
    // This replaces the state initFrom took from the tree, so the tree's own focus or hover does
    // not show on the box.
    option.state = m_Store->IsDisabled(Node) ? QStyle::State_None : QStyle::State_Enabled;
    // A pressed state looks like its normal one. The default covers the remaining states, which
    // are drawn as unchecked.
    switch (state) {
    case TCheckState::csCheckedNormal:
    case TCheckState::csCheckedPressed:
        option.state |= QStyle::State_On;
        break;
    case TCheckState::csMixedNormal:
    case TCheckState::csMixedPressed:
        option.state |= QStyle::State_NoChange;
        break;
    default:
        option.state |= QStyle::State_Off;
        break;
    }
    QStyle::PrimitiveElement element = QStyle::PE_IndicatorCheckBox;
    if (type == vt::TCheckType::ctRadioButton)
        element = QStyle::PE_IndicatorRadioButton;
    else if (type == vt::TCheckType::ctButton)
        element = QStyle::PE_PanelButtonCommand;
    style()->drawPrimitive(element, &option, &Painter, this);
}

// --- the paint events ---

void TBaseVirtualTree::DoBeforeItemErase(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect,
                                         TColor& ItemColor, TItemEraseAction& EraseAction) {
    // The object from Busy lives until the method returns and so spans the handler's whole run;
    // the other paint events hold it the same way.
    const auto busy = Busy("OnBeforeItemErase");
    // ItemColor and EraseAction are references through which the handler answers; PaintRow and
    // GetCellAppearance read them after the call.
    CallHandler("OnBeforeItemErase", OnBeforeItemErase, this, Canvas, Node, ItemRect, ItemColor, EraseAction);
}

void TBaseVirtualTree::DoBeforeCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                         vt::TVTCellPaintMode CellPaintMode, const QRect& CellRect,
                                         QRect& ContentRect) {
    const auto busy = Busy("OnBeforeCellPaint");
    CallHandler("OnBeforeCellPaint", OnBeforeCellPaint, this, Canvas, Node, Column, CellPaintMode, CellRect,
                ContentRect);
}

void TBaseVirtualTree::DoAfterCellPaint(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                        const QRect& CellRect) {
    const auto busy = Busy("OnAfterCellPaint");
    CallHandler("OnAfterCellPaint", OnAfterCellPaint, this, Canvas, Node, Column, CellRect);
    // The hooks run after the handler, so what they draw lies over the handler's drawing.
    RunAfterCellPaintHooks(Canvas, Node, Column, CellRect);
}

void TBaseVirtualTree::DoAfterItemPaint(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect) {
    const auto busy = Busy("OnAfterItemPaint");
    CallHandler("OnAfterItemPaint", OnAfterItemPaint, this, Canvas, Node, ItemRect);
    RunAfterItemPaintHooks(Canvas, Node, ItemRect);
}

// With this empty body the font that PresetTextFont prepared reaches GetCellAppearance unchanged.
void TBaseVirtualTree::DoPaintText(TCanvas&, PVirtualNode, TColumnIndex, vt::TVSTTextType) {}

// OnGetImageIndex is asked only while the tree has pictures; OnGetImageIndexEx may bring its own.
int TBaseVirtualTree::DoGetImageIndex(PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex Column,
                                      bool& Ghosted, TCustomImageList*& ImageList) {
    const auto busy = Busy("OnGetImageIndex");
    int index = -1;
    // The tree's own list is the default, and OnGetImageIndexEx can replace it through the
    // reference. When that event is assigned, OnGetImageIndex is not asked.
    ImageList = m_Images;
    if (OnGetImageIndexEx)
        CallHandler("OnGetImageIndexEx", OnGetImageIndexEx, this, Node, Kind, Column, Ghosted, index,
                    ImageList);
    else if (ImageList)
        CallHandler("OnGetImageIndex", OnGetImageIndex, this, Node, Kind, Column, Ghosted, index);
    // An index without a list cannot be drawn, so it counts as no picture. Without a handler the
    // result is -1 as well.
    return ImageList ? index : -1;
}

void TBaseVirtualTree::GetCellAppearance(PVirtualNode Node, TColumnIndex Column, TCellAppearance& Result,
                                         vt::TVSTTextType TextType) {
    // For an invalid node Result keeps what the caller had in it.
    if (!m_Store->IsValidNode(Node))
        return;
    // Runs the paint events on a canvas of its own, in the order of painting, and reads back what
    // the handlers left there. The rectangles handed over are empty, so a handler that computes
    // from them gets no real position.
    TCanvas canvas;
    ResetCanvas(canvas, m_Color);
    Result.RowColor = m_Color;
    Result.RowErase = eaDefault;
    DoBeforeItemErase(canvas, Node, QRect(), Result.RowColor, Result.RowErase);
    // The item handler may have changed the canvas. Resetting it with the row's colour in the
    // brush makes BackColor fall back to that colour when the cell handler leaves the brush alone.
    ResetCanvas(canvas, Result.RowErase == eaColor ? Result.RowColor : m_Color);
    QRect content;
    DoBeforeCellPaint(canvas, Node, Column, vt::TVTCellPaintMode::cpmPaint, QRect(), content);
    Result.BackColor = canvas.Brush()->Color();
    Result.Text = CellText(Node, Column, TextType);
    // Passing false leaves out the selection's text colour, so the result does not depend on
    // whether the node is selected; the normal picture is asked for below in the same way.
    PresetTextFont(canvas, Node, false);
    DoPaintText(canvas, Node, Column, TextType);
    Result.Font.Assign(*canvas.Font());
    Result.Ghosted = false;
    Result.ImageIndex =
        DoGetImageIndex(Node, vt::TVTImageKind::ikNormal, Column, Result.Ghosted, Result.ImageList);
}

} // namespace korvanta
