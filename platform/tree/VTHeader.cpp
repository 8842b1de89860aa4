/*
 * Keeps the column settings and the Qt header view in step, in both directions. Changes made in
 * code are stored and then pushed to the view by the Show methods, while SectionResized and
 * SectionMoved take over what the user does there. Both ways fire the same view signals, so
 * m_Showing is raised during a push and those two handlers return at once while it is above zero.
 * A changed width alters what is left for the auto-size column, so the width paths go on to
 * AdjustAutoSize.
 */
#include "tree/VTHeader.h"

#include "drawing/FontConvert.h"
#include "tree/BaseVirtualTree.h"
#include "tree/VTHeaderView_p.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

using vt::TVTColumnOption;
using vt::TVTHeaderOption;

namespace {

// While alive, the header view's echoes of what the header shows it are not taken for the user's.
class HeaderShowing {
public:
    explicit HeaderShowing(int& Counter) : m_Counter(Counter) { ++m_Counter; }
    ~HeaderShowing() { --m_Counter; }
    HeaderShowing(const HeaderShowing&) = delete;
    HeaderShowing& operator=(const HeaderShowing&) = delete;

private:
    int& m_Counter;
};

} // namespace

TVTHeader::TVTHeader(TBaseVirtualTree& Tree)
    : m_Tree(Tree), m_View(new TVTHeaderView(*this, &Tree)),
      m_Columns(std::make_unique<TVirtualTreeColumns>(*this)), m_Font(std::make_unique<TFont>()) {
    m_Font->OnChange = [this](QObject*) { m_View->setFont(ToQFont(*m_Font)); };
    m_View->setFont(ToQFont(*m_Font));
    m_View->setFixedHeight(m_Height);
    m_Tree.setHeader(m_View);
    // QTreeView keeps its first column in place; the original's columns all move alike.
    m_View->setFirstSectionMovable(true);
    // A pressed section looks pressed; what a click means is the tree's own business.
    m_View->setSectionsClickable(true);
}

TVTHeader::~TVTHeader() {
    // The view is the tree's child and is not deleted here, so it can outlive the header; its
    // handlers test their header pointer before using it. The font callback captures this and is
    // dropped before the members go.
    m_View->Detach();
    m_Font->OnChange = nullptr;
}

TColumnIndex TVTHeader::MainColumn() const {
    const int count = m_Columns->Count();
    // Clamped on reading, as the stored index may lie past the end: 5 stored with three columns
    // gives 2.
    return count == 0 ? NoColumn : std::clamp(m_MainColumn, 0, count - 1);
}

void TVTHeader::SetMainColumn(TColumnIndex Value) {
    m_MainColumn = std::max(0, Value);
    ShowMainColumn();
}

void TVTHeader::SetAutoSizeIndex(TColumnIndex Value) {
    m_AutoSizeIndex = m_Columns->Items(Value) ? Value : NoColumn;
    AdjustAutoSize();
}

void TVTHeader::SetHeight(int Value) {
    m_Height = std::max(0, Value);
    m_View->setFixedHeight(m_Height);
    m_Tree.updateGeometries();
}

void TVTHeader::SetOptions(vt::TVTHeaderOptions Value) {
    m_Options = Value;
    ShowColumns();
}

// --- sorting ---

void TVTHeader::SetSortColumn(TColumnIndex Value) {
    Value = std::clamp(Value, NoColumn, std::max(NoColumn, m_Columns->Count() - 1));
    if (Value == m_SortColumn)
        return;
    m_SortColumn = Value;
    m_View->viewport()->update();
    m_Tree.SortOrderChanged();
    m_Columns->LastSubSortColumnsIndex = -1;
}

void TVTHeader::SetSortDirection(vt::TSortDirection Value) {
    if (Value == m_SortDirection)
        return;
    m_SortDirection = Value;
    m_View->viewport()->update();
    m_Tree.SortOrderChanged();
}

void TVTHeader::ClearSortColumns() {
    SetSortColumn(NoColumn);
    m_Columns->SubSortColumns.clear();
    // SetSortColumn returns early when there was no sort column, so the emptied sub-sort list
    // needs its own repaint.
    m_View->viewport()->update();
}

// --- showing the columns in the view ---

void TVTHeader::ShowColumns() {
    {
        HeaderShowing showing(m_Showing);
        const bool noColumns = m_Columns->Count() == 0;
        // Without columns the one section spans the tree.
        m_View->setStretchLastSection(noColumns);
        if (!noColumns) {
            for (int i = 0; i < m_Columns->Count(); ++i)
                ShowColumn(*m_Columns->Items(i));
            ShowPositions();
        }
        m_View->setSectionsMovable(m_Options.testFlag(TVTHeaderOption::hoDrag));
        m_Tree.setHeaderHidden(!m_Options.testFlag(TVTHeaderOption::hoVisible));
        ShowMainColumn();
    }
    AdjustAutoSize();
    m_Tree.PlaceFixedColumn();
}

void TVTHeader::ShowColumn(const TVirtualTreeColumn& Column) {
    const int section = Column.Index();
    const bool resizable = m_Options.testFlag(TVTHeaderOption::hoColumnResize) &&
                           Column.Options().testFlag(TVTColumnOption::coResizable);
    m_View->setSectionHidden(section, !Column.Visible());
    m_View->setSectionResizeMode(section, resizable ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_View->resizeSection(section, Column.Width());
}

void TVTHeader::ShowPositions() {
    const auto ordered = m_Columns->ByPosition();
    for (int position = 0; position < int(ordered.size()); ++position) {
        // Filled from the left: a move to this position shifts only sections at or right of it, so
        // the places already done stay. Sections shown as 2, 0, 1 and wanted as 0, 1, 2 become 0,
        // 2, 1 and then 0, 1, 2.
        const int from = m_View->visualIndex(ordered[position]->Index());
        if (from != position)
            m_View->moveSection(from, position);
    }
}

// Qt counts a negative position as "the first column on screen", which is the one section of a
// tree without columns.
void TVTHeader::ShowMainColumn() {
    m_Tree.setTreePosition(MainColumn());
}

void TVTHeader::ShowWidth(TVirtualTreeColumn& Column, int Width) {
    HeaderShowing showing(m_Showing);
    Column.m_Width = Width;
    m_View->resizeSection(Column.Index(), Width);
}

void TVTHeader::AdjustWidths() {
    const int clientWidth = m_Tree.ClientWidth();
    // WidthPercent is only read here, so a share survives a narrow window: 10 percent of 200
    // pixels with a MinWidth of 30 shows 30, and at 400 pixels it is 40.
    if (m_Tree.ColumnWidthsInPercent && clientWidth > 0) {
        for (int i = 0; i < m_Columns->Count(); ++i) {
            TVirtualTreeColumn& column = *m_Columns->Items(i);
            if (!column.Visible())
                continue;
            // Halves to the even neighbour, as the original's Round.
            const int width = std::clamp(int(std::nearbyint(clientWidth * column.WidthPercent / 100.0)),
                                         column.MinWidth(), column.MaxWidth());
            if (width != column.Width())
                ShowWidth(column, width);
        }
    }
    AdjustAutoSize();
}

void TVTHeader::AdjustAutoSize() {
    TVirtualTreeColumn* column = m_Columns->Items(m_AutoSizeIndex);
    if (!m_Options.testFlag(TVTHeaderOption::hoAutoResize) || !column || !column->Visible())
        return;
    // With a client width of 400 and a total of 330, of which this column has 80, the others take
    // 250 and it gets 150. When the others already fill the client width, the clamp leaves it at
    // MinWidth.
    const int others = m_Columns->TotalWidth() - column->Width();
    const int width = std::clamp(m_Tree.ClientWidth() - others, column->MinWidth(), column->MaxWidth());
    if (width != column->Width())
        ShowWidth(*column, width);
}

// A new width of Column, whoever set it: its share of the client width, and the auto-size column.
void TVTHeader::WidthTaken(TVirtualTreeColumn& Column) {
    const int clientWidth = m_Tree.ClientWidth();
    // 120 pixels of 400 are stored as 30 percent; a client width of zero leaves the share alone.
    // The auto-size column is not adjusted for its own change, or its new width would be replaced
    // at once.
    if (m_Tree.ColumnWidthsInPercent && clientWidth > 0)
        Column.WidthPercent = Column.Width() * 100.0 / clientWidth;
    if (Column.Index() != m_AutoSizeIndex)
        AdjustAutoSize();
}

void TVTHeader::ColumnWidthChanged(TVirtualTreeColumn& Column) {
    ShowWidth(Column, Column.Width());
    WidthTaken(Column);
    m_Tree.DoColumnResize(Column.Index());
}

void TVTHeader::ColumnShapeChanged(const TVirtualTreeColumn& Column) {
    {
        HeaderShowing showing(m_Showing);
        ShowColumn(Column);
    }
    AdjustAutoSize();
    m_Tree.m_Model->HeaderChanged(Column.Index(), Column.Index());
    m_Tree.viewport()->update();
    m_Tree.PlaceFixedColumn();
}

void TVTHeader::BeforeColumnsChange(TColumnIndex Index, bool Insert) {
    ++m_Showing;
    // The model has one column also without columns: the first column added takes it over, the
    // last one deleted leaves it.
    const int count = m_Columns->Count();
    // The count is taken before the change here and after it in AfterColumnsChange. An insert into
    // two columns sees 2 and then 3, so begin and end both run; the first insert sees 0 and then
    // 1, so neither does. The two calls must come in pairs, as the second lowers m_Showing again.
    if (Insert && count > 0)
        m_Tree.m_Model->BeginInsertColumn(Index);
    else if (!Insert && count > 1)
        m_Tree.m_Model->BeginRemoveColumn(Index);
}

void TVTHeader::AfterColumnsChange(TColumnIndex Index, bool Insert) {
    const int count = m_Columns->Count();
    // Has to be read before follow, below, moves or clears m_SortColumn.
    const bool sortColumnGone = !Insert && m_SortColumn == Index;
    if (Insert && count > 1)
        m_Tree.m_Model->EndInsertColumn();
    else if (!Insert && count > 0)
        m_Tree.m_Model->EndRemoveColumn();
    else
        m_Tree.m_Model->HeaderChanged(0, 0);
    // The main and the auto-size column stay with the column they name.
    auto follow = [&](TColumnIndex& Column, TColumnIndex Gone) {
        // With the index at 2, an insert at 1 makes it 3 and a deletion at 0 makes it 1. Deleting
        // the column itself gives the fallback: 0 for the main column, NoColumn for the other two.
        // NoColumn lies below the valid indexes, so it stays.
        if (Insert ? Column >= Index && count > 1 : Column > Index)
            Column += Insert ? 1 : -1;
        else if (!Insert && Column == Index)
            Column = Gone;
    };
    follow(m_MainColumn, 0);
    follow(m_AutoSizeIndex, NoColumn);
    follow(m_SortColumn, NoColumn);
    if (sortColumnGone)
        m_Columns->LastSubSortColumnsIndex = -1;
    --m_Showing;
    ShowColumns();
    m_Tree.viewport()->update();
}

// --- what the user does in the view ---

void TVTHeader::SectionResized(int Section, int NewSize) {
    TVirtualTreeColumn* column = m_Columns->Items(Section);
    if (m_Showing > 0 || !column)
        return;
    const int width = std::clamp(NewSize, column->MinWidth(), column->MaxWidth());
    if (width != NewSize)
        ShowWidth(*column, width);
    if (width == column->m_Width)
        return;
    column->m_Width = width;
    WidthTaken(*column);
    // During a drag the column is only noted, and the view's release handler reports it once,
    // however many steps the drag took. Other resizes are reported at once.
    if (m_View->Tracking()) {
        // The user's width stays.
        m_Tree.m_FitColumnsPending = false;
        m_View->NoteResized(Section);
    } else {
        m_Tree.DoColumnResize(Section);
    }
}

void TVTHeader::SectionMoved(int Section, int OldVisualIndex) {
    if (m_Showing > 0 || !m_Columns->Items(Section))
        return;
    // One move shifts the sections in between too, so every position is read again: dragging the
    // first of three columns to the end gives positions 2, 0, 1.
    for (int i = 0; i < m_Columns->Count(); ++i)
        m_Columns->Items(i)->m_Position = m_View->visualIndex(i);
    m_View->NoteMoved();
    m_Tree.DoHeaderDragged(Section, OldVisualIndex);
}

// Animation is the original's eye candy; the widths are set at once.
void TVTHeader::AutoFitColumns(bool, TColumnIndex RangeStart, TColumnIndex RangeEnd) {
    const TColumnIndex first = RangeStart == NoColumn ? 0 : RangeStart;
    const TColumnIndex last = RangeEnd == NoColumn ? m_Columns->Count() - 1 : RangeEnd;
    // An index without a column is skipped; with no columns and no given range the loop does not
    // run.
    for (TColumnIndex index = std::max(0, first); index <= last; ++index)
        if (TVirtualTreeColumn* column = m_Columns->Items(index); column && column->Visible())
            column->SetWidth(m_Tree.GetMaxColumnWidth(index));
}

} // namespace korvanta
