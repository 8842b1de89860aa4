/*
 * Draws the header sections piece by piece and turns raw mouse events into the tree's header
 * events. A press stores its column, its point and whether it hit a divider; later moves and
 * resizes add to that state, and the release uses it to tell a click from a drag or a resize. Qt's
 * own handling runs before the tree is told, so sections are already moved or resized when its
 * handlers run. Once the header object is gone, m_Header is null and plain QHeaderView behaviour
 * remains.
 */
#include "tree/VTHeaderView_p.h"

#include "core/Keys.h"
#include "drawing/Canvas.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

#include <algorithm>

namespace korvanta {

TVTHeaderView::TVTHeaderView(TVTHeader& Header, QWidget* Parent)
    : QHeaderView(Qt::Horizontal, Parent), m_Header(&Header) {
    // The columns keep their own limits (MinWidth, MaxWidth).
    setMinimumSectionSize(0);
    connect(this, &QHeaderView::sectionResized, this, [this](int Section, int, int NewSize) {
        if (m_Header)
            m_Header->SectionResized(Section, NewSize);
    });
    connect(this, &QHeaderView::sectionMoved, this, [this](int Section, int OldVisualIndex, int) {
        if (m_Header)
            m_Header->SectionMoved(Section, OldVisualIndex);
    });
}

void TVTHeaderView::NoteResized(TColumnIndex Column) {
    if (std::find(m_Resized.begin(), m_Resized.end(), Column) == m_Resized.end())
        m_Resized.push_back(Column);
}

TColumnIndex TVTHeaderView::ColumnAt(int X) const {
    // Without columns the view still has one section, and logicalIndexAt would give its 0 as a
    // column.
    if (!m_Header || m_Header->Columns()->Count() == 0)
        return NoColumn;
    const int section = logicalIndexAt(X);
    return section < 0 ? NoColumn : section;
}

// Near the right edge of a resizable column, where a press starts resizing it.
bool TVTHeaderView::OnDivider(int X) const {
    if (!m_Header || m_Header->Columns()->Count() == 0)
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    for (int section = 0; section < count(); ++section) {
        if (isSectionHidden(section) || sectionResizeMode(section) != Interactive)
            continue;
        const int edge = sectionViewportPosition(section) + sectionSize(section);
        // With the edge at 100 and a grip of 4, presses from 96 to 104 count, on either side of
        // the divider.
        if (std::abs(X - edge) <= grip)
            return true;
    }
    return false;
}

// Beside the columns a click counts (for NoColumn); on a column only while it allows clicks.
bool TVTHeaderView::Clickable(TColumnIndex Column) const {
    const TVirtualTreeColumn* column = m_Header->Columns()->Items(Column);
    return !column || (column->Options().testFlag(vt::TVTColumnOption::coAllowClick) &&
                       column->Options().testFlag(vt::TVTColumnOption::coEnabled));
}

// A sub-sort column shows its own direction, every other column the header's.
vt::TSortDirection TVTHeaderView::GlyphDirection(TColumnIndex Column) const {
    if (Column != m_Header->SortColumn())
        for (const TSubSortColumn& entry : m_Header->Columns()->SubSortColumns)
            if (entry.ColumnIndex == Column)
                return entry.SortDirection;
    return m_Header->SortDirection();
}

// The style's section, label and arrow, drawn one by one, so that a column can show the arrow that
// Qt's single sort indicator would not give it, and an owner-drawing handler can take any part over.
void TVTHeaderView::paintSection(QPainter* Painter, const QRect& Rect, int LogicalIndex) const {
    TVirtualTreeColumn* column = m_Header ? m_Header->Columns()->Items(LogicalIndex) : nullptr;
    if (!column || !Rect.isValid()) {
        QHeaderView::paintSection(Painter, Rect, LogicalIndex);
        return;
    }
    TBaseVirtualTree& tree = m_Header->m_Tree;
    THeaderPaintInfo info;
    info.Column = column;
    info.PaintRectangle = Rect;
    info.IsDownIndex = m_Press == TPress::Section && m_PressColumn == LogicalIndex;
    info.ShowSortGlyph = LogicalIndex == m_Header->SortColumn() &&
                         m_Header->Options().testFlag(vt::TVTHeaderOption::hoShowSortGlyphs);
    // Names the parts a handler draws itself. It stays empty without owner drawing or a handler;
    // the style then draws all parts and the tree is not called at the end.
    vt::THeaderPaintElements elements;
    if (m_Header->Options().testFlag(vt::TVTHeaderOption::hoOwnerDraw) && tree.OnAdvancedHeaderDraw)
        tree.DoHeaderDrawQueryElements(info, elements);
    // Read after the query, so the value left in ShowSortGlyph there decides about the arrow.
    const bool glyph = info.ShowSortGlyph;

    QStyleOptionHeaderV2 option;
    initStyleOption(&option);
    initStyleOptionForIndex(&option, LogicalIndex);
    option.rect = Rect;
    // Set before the label's rectangle is asked for, since the style leaves room for the arrow
    // only when the option has an indicator.
    if (glyph)
        option.sortIndicator = GlyphDirection(LogicalIndex) == vt::TSortDirection::sdAscending
                                   ? QStyleOptionHeader::SortUp
                                   : QStyleOptionHeader::SortDown;
    const QPointF brushOrigin = Painter->brushOrigin();
    if (!elements.testFlag(vt::THeaderPaintElement::hpeBackground))
        style()->drawControl(QStyle::CE_HeaderSection, &option, Painter, this);
    if (!elements.testFlag(vt::THeaderPaintElement::hpeText)) {
        QStyleOptionHeader label = option;
        label.rect = style()->subElementRect(QStyle::SE_HeaderLabel, &option, this);
        style()->drawControl(QStyle::CE_HeaderLabel, &label, Painter, this);
    }
    if (glyph && !elements.testFlag(vt::THeaderPaintElement::hpeSortGlyph)) {
        QStyleOptionHeader arrow = option;
        arrow.rect = style()->subElementRect(QStyle::SE_HeaderArrow, &option, this);
        style()->drawPrimitive(QStyle::PE_IndicatorHeaderArrow, &arrow, Painter, this);
    }
    // Styles may move the brush origin while drawing; the painter goes on to other sections and
    // needs the old one.
    Painter->setBrushOrigin(brushOrigin);
    // The handler comes last and paints over what the style drew: if it took only hpeText, the
    // background and any arrow are already there. The canvas borrows the painter and is a local,
    // so TargetCanvas is valid during the call only.
    if (elements) {
        TCanvas canvas;
        canvas.SetPainter(Painter);
        info.TargetCanvas = &canvas;
        tree.DoAdvancedHeaderDraw(info, elements);
        canvas.SetPainter(nullptr);
    }
}

void TVTHeaderView::mousePressEvent(QMouseEvent* Event) {
    if (!m_Header) {
        QHeaderView::mousePressEvent(Event);
        return;
    }
    const QPoint point = Event->position().toPoint();
    // The first button down starts a press; so does any press after a release we never saw (a
    // popup menu opened from OnHeaderMouseDown takes it).
    if (m_Press == TPress::None || Event->buttons() == Event->button()) {
        m_PressColumn = ColumnAt(point.x());
        m_PressPoint = point;
        m_Press = OnDivider(point.x()) ? TPress::Divider : TPress::Section;
        m_Moved = false;
        m_Resized.clear();
        // Only columns that allow it can be dragged to another place.
        const TVirtualTreeColumn* column = m_Header->Columns()->Items(m_PressColumn);
        // Set before the base class sees the press, because that is where Qt decides whether a
        // drag moves the section. mouseReleaseEvent puts the header-wide setting back.
        setSectionsMovable(m_Header->Options().testFlag(vt::TVTHeaderOption::hoDrag) &&
                           (!column || column->Options().testFlag(vt::TVTColumnOption::coDraggable)));
    }
    QHeaderView::mousePressEvent(Event);
    m_Header->m_Tree.DoHeaderMouseDown(MouseButtonFrom(Event->button()),
                                       ShiftStateFrom(Event->modifiers(), Event->buttons()), point.x(),
                                       point.y());
}

void TVTHeaderView::mouseMoveEvent(QMouseEvent* Event) {
    QHeaderView::mouseMoveEvent(Event);
    // m_Moved stays set when the pointer comes back, so a drag out and back is no click. With a
    // start distance of 10, going 6 right and 4 down is enough.
    if (m_Press != TPress::None &&
        (Event->position().toPoint() - m_PressPoint).manhattanLength() >= QApplication::startDragDistance())
        m_Moved = true;
}

void TVTHeaderView::mouseReleaseEvent(QMouseEvent* Event) {
    QHeaderView::mouseReleaseEvent(Event);
    if (!m_Header)
        return;
    const QPoint point = Event->position().toPoint();
    const TPress press = m_Press;
    // The press state is taken into locals and reset before the tree's handlers run, as one of
    // them may open a dialog or menu during which new mouse events arrive.
    m_Press = TPress::None;
    setSectionsMovable(m_Header->Options().testFlag(vt::TVTHeaderOption::hoDrag));
    const std::vector<TColumnIndex> resized = std::move(m_Resized);
    m_Resized.clear();

    TBaseVirtualTree& tree = m_Header->m_Tree;
    const vcl::TMouseButton button = MouseButtonFrom(Event->button());
    const vcl::TShiftState shift = ShiftStateFrom(Event->modifiers(), Event->buttons());
    for (TColumnIndex column : resized)
        tree.DoColumnResize(column);
    // A press on column 2 released over column 3 is no click, nor is one that resized a column or
    // began on a divider. Resizes are reported first, then the click, then the button going up.
    if (press == TPress::Section && !m_Moved && resized.empty() && ColumnAt(point.x()) == m_PressColumn &&
        Clickable(m_PressColumn))
        tree.DoHeaderClick({m_PressColumn, button, shift, point.x(), point.y()});
    tree.DoHeaderMouseUp(button, shift, point.x(), point.y());
}

// A double-click is its own click, with ssDouble; the release that follows only ends it.
void TVTHeaderView::mouseDoubleClickEvent(QMouseEvent* Event) {
    QHeaderView::mouseDoubleClickEvent(Event);
    if (!m_Header)
        return;
    const QPoint point = Event->position().toPoint();
    const TColumnIndex column = ColumnAt(point.x());
    const bool onDivider = OnDivider(point.x());
    // The release tests for Section, so with this value it sends no click of its own. A full
    // double-click on a clickable column gives two clicks, the second with ssDouble.
    m_Press = TPress::DoubleClick;
    m_PressColumn = column;
    m_PressPoint = point;

    TBaseVirtualTree& tree = m_Header->m_Tree;
    const vcl::TMouseButton button = MouseButtonFrom(Event->button());
    const vcl::TShiftState shift =
        ShiftStateFrom(Event->modifiers(), Event->buttons()) | vcl::TShiftFlag::ssDouble;
    tree.DoHeaderMouseDown(button, shift, point.x(), point.y());
    if (!onDivider && Clickable(column))
        tree.DoHeaderClick({column, button, shift, point.x(), point.y()});
}

} // namespace korvanta
