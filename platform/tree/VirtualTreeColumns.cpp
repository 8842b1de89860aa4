/*
 * Keeps the columns of a tree's header in two orders at once: the list order, which gives each
 * column its index, and the screen order, which lives only in the stored positions. A setter
 * stores the new value in the column first and then tells the header, which brings its view in
 * line. Adding and deleting are enclosed by a pair of header calls, one before the list changes
 * and one when the indexes are right again. Between BeginUpdate and the last EndUpdate positions
 * may hold gaps or duplicates, so the lookups sort or compare them instead of using them as
 * subscripts.
 */
#include "tree/VirtualTreeColumns.h"

#include "tree/VTHeader.h"
#include "tree/VTHeaderView_p.h"

#include <algorithm>

namespace korvanta {

// --- one column ---

void TVirtualTreeColumn::SetPosition(int Value) {
    // During an update the raw value is stored unchecked, even negative or equal to another
    // column's; OrderPositions turns such values into places later.
    if (m_Owner.m_UpdateCount > 0)
        m_Position = Value;
    else
        m_Owner.MoveColumn(*this, Value);
}

void TVirtualTreeColumn::SetText(const QString& Value) {
    if (Value == m_Text)
        return;
    m_Text = Value;
    m_Owner.m_Header.ColumnShapeChanged(*this);
}

void TVirtualTreeColumn::SetWidth(int Value) {
    // std::clamp needs a lower bound no greater than the upper one; SetMinWidth and SetMaxWidth
    // keep the two limits that way.
    Value = std::clamp(Value, m_MinWidth, m_MaxWidth);
    if (Value == m_Width)
        return;
    m_Width = Value;
    m_Owner.m_Header.ColumnWidthChanged(*this);
}

void TVirtualTreeColumn::SetMinWidth(int Value) {
    m_MinWidth = std::max(0, Value);
    // The upper limit is lifted before the width is set again, so the clamp there gets a valid
    // range. With a width of 50, SetMinWidth(80) ends in a width of 80 and a notice to the header.
    m_MaxWidth = std::max(m_MaxWidth, m_MinWidth);
    SetWidth(m_Width);
}

void TVirtualTreeColumn::SetMaxWidth(int Value) {
    // A limit below the minimum is raised to it: with a minimum of 10, SetMaxWidth(5) stores 10,
    // and a width of 50 shrinks to 10.
    m_MaxWidth = std::max(Value, m_MinWidth);
    SetWidth(m_Width);
}

void TVirtualTreeColumn::SetAlignment(vcl::TAlignment Value) {
    if (Value == m_Alignment)
        return;
    m_Alignment = Value;
    m_Owner.m_Header.ColumnShapeChanged(*this);
}

void TVirtualTreeColumn::SetOptions(vt::TVTColumnOptions Value) {
    if (Value == m_Options)
        return;
    m_Options = Value;
    m_Owner.m_Header.ColumnShapeChanged(*this);
}

// --- the collection ---

TVirtualTreeColumns::TVirtualTreeColumns(TVTHeader& Header) : m_Header(Header) {}

TVirtualTreeColumns::~TVirtualTreeColumns() = default;

TVirtualTreeColumn* TVirtualTreeColumns::Items(TColumnIndex Index) const {
    return Index >= 0 && Index < Count() ? m_Items[Index].get() : nullptr;
}

TVirtualTreeColumn* TVirtualTreeColumns::Add() {
    return Insert(Count());
}

TVirtualTreeColumn* TVirtualTreeColumns::Insert(TColumnIndex Index) {
    Index = std::clamp(Index, 0, Count());
    m_Header.BeforeColumnsChange(Index, true);
    auto column = std::unique_ptr<TVirtualTreeColumn>(new TVirtualTreeColumn(*this));
    // The old count is the first free place after positions 0 .. count - 1. Insert(1) into three
    // columns gives the new one index 1 and position 3; the former columns 1 and 2 get indexes 2
    // and 3 but stay where they are on screen.
    column->m_Position = Count();
    // Taken before the move, which leaves the unique_ptr empty.
    TVirtualTreeColumn* added = column.get();
    m_Items.insert(m_Items.begin() + Index, std::move(column));
    for (int i = Index; i < Count(); ++i)
        m_Items[i]->m_Index = i;
    m_Header.AfterColumnsChange(Index, true);
    return added;
}

void TVirtualTreeColumns::Delete(TColumnIndex Index) {
    if (!Items(Index))
        return;
    m_Header.BeforeColumnsChange(Index, false);
    m_Items.erase(m_Items.begin() + Index);
    for (int i = Index; i < Count(); ++i)
        m_Items[i]->m_Index = i;
    // Closes the gap the deleted column left: positions 2, 0, 1 without the middle column are 2, 1
    // and become 1, 0. The header is told only after this.
    OrderPositions();
    m_Header.AfterColumnsChange(Index, false);
}

void TVirtualTreeColumns::Clear() {
    // Deleting from the end spares the remaining columns a new index. The header gets its pair of
    // calls for each column.
    while (Count() > 0)
        Delete(Count() - 1);
}

void TVirtualTreeColumns::EndUpdate() {
    // The test for zero comes first, so a surplus EndUpdate does not push the counter below zero.
    // Of nested updates only the outermost goes on.
    if (m_UpdateCount == 0 || --m_UpdateCount > 0)
        return;
    OrderPositions();
    m_Header.ShowColumns();
}

std::vector<TVirtualTreeColumn*> TVirtualTreeColumns::ByPosition() const {
    std::vector<TVirtualTreeColumn*> ordered;
    ordered.reserve(m_Items.size());
    for (const auto& column : m_Items)
        ordered.push_back(column.get());
    // The list is filled in index order and the sort is stable, so equal positions stay in index
    // order. Positions 5, 0, 5 give the columns 1, 0, 2, from which OrderPositions makes 1, 0, 2
    // as the new positions.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const TVirtualTreeColumn* a, const TVirtualTreeColumn* b) {
                         return a->m_Position < b->m_Position;
                     });
    return ordered;
}

// Positions become 0 .. count - 1 in the order they give, ties and strays by index.
void TVirtualTreeColumns::OrderPositions() {
    const auto ordered = ByPosition();
    for (int position = 0; position < int(ordered.size()); ++position)
        ordered[position]->m_Position = position;
}

void TVirtualTreeColumns::MoveColumn(TVirtualTreeColumn& Column, int Position) {
    Position = std::clamp(Position, 0, Count() - 1);
    if (Position == Column.m_Position)
        return;
    auto ordered = ByPosition();
    // Once the column is taken out, Position counts places among the others, and count - 1 means
    // the end. Moving A in A B C D to 2 leaves B C D and then gives B C A D.
    ordered.erase(std::find(ordered.begin(), ordered.end(), &Column));
    ordered.insert(ordered.begin() + Position, &Column);
    for (int position = 0; position < int(ordered.size()); ++position)
        ordered[position]->m_Position = position;
    m_Header.ShowColumns();
}

TColumnIndex TVirtualTreeColumns::ColumnFromPosition(const QPoint& P, bool Relative) const {
    if (Count() == 0)
        return NoColumn;
    const QHeaderView& view = *m_Header.m_View;
    // logicalIndexAt expects a viewport coordinate, so a point of the whole header loses the
    // scroll offset first: x 100 at offset 30 asks for 70. The section number is returned as the
    // column index, which requires the view's sections to be in list order.
    const int section = view.logicalIndexAt(Relative ? P.x() : P.x() - view.offset());
    return section < 0 ? NoColumn : section;
}

TColumnIndex TVirtualTreeColumns::ColumnFromPosition(int Position) const {
    const auto ordered = ByPosition();
    // The place is a rank in the sorted order, not a stored position, so the answer also holds
    // while an update has left gaps.
    return Position >= 0 && Position < int(ordered.size()) ? ordered[Position]->m_Index : NoColumn;
}

QVector<TColumnIndex> TVirtualTreeColumns::GetVisibleColumns() const {
    QVector<TColumnIndex> visible;
    for (const TVirtualTreeColumn* column : ByPosition())
        if (column->Visible())
            visible.append(column->m_Index);
    return visible;
}

// The visible columns in position order, ties in list order, as ByPosition sorts them; found by
// one look at each column instead of a sorted copy: the search bar and the exports step through
// the columns for every cell.
template <class TBefore>
TColumnIndex TVirtualTreeColumns::visibleColumnWhere(const TBefore& Before, int FromPosition,
                                                     int Side) const {
    // The size of the list stands for "none found yet"; it is no valid subscript.
    std::size_t best = m_Items.size();
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        const TVirtualTreeColumn& column = *m_Items[i];
        // The comparison is strict, which leaves out the starting column itself, and with it any
        // column that shares its position during an update. For positions 2, 0, 1, all visible,
        // the next column after index 1 is index 2.
        if (!column.Visible() || (Side > 0 && column.m_Position <= FromPosition) ||
            (Side < 0 && column.m_Position >= FromPosition))
            continue;
        if (best == m_Items.size() || Before(column.m_Position, i, m_Items[best]->m_Position, best))
            best = i;
    }
    return best < m_Items.size() ? m_Items[best]->m_Index : InvalidColumn;
}

namespace {
// Earlier in ByPosition's order.
bool columnEarlier(int APosition, std::size_t AIndex, int BPosition, std::size_t BIndex) {
    return APosition != BPosition ? APosition < BPosition : AIndex < BIndex;
}
bool columnLater(int APosition, std::size_t AIndex, int BPosition, std::size_t BIndex) {
    // Swapping the sides reverses the tie rule too: of equal positions the higher index counts as
    // later, so the walk back mirrors the walk forward.
    return columnEarlier(BPosition, BIndex, APosition, AIndex);
}
} // namespace

TColumnIndex TVirtualTreeColumns::GetFirstVisibleColumn() const {
    return visibleColumnWhere(columnEarlier, 0, 0);
}

TColumnIndex TVirtualTreeColumns::GetLastVisibleColumn() const {
    return visibleColumnWhere(columnLater, 0, 0);
}

TColumnIndex TVirtualTreeColumns::GetNextVisibleColumn(TColumnIndex Column) const {
    // The starting column may be hidden, since only its position is used; an index without a
    // column ends the walk.
    const TVirtualTreeColumn* from = Items(Column);
    return from ? visibleColumnWhere(columnEarlier, from->m_Position, 1) : InvalidColumn;
}

TColumnIndex TVirtualTreeColumns::GetPreviousVisibleColumn(TColumnIndex Column) const {
    const TVirtualTreeColumn* from = Items(Column);
    return from ? visibleColumnWhere(columnLater, from->m_Position, -1) : InvalidColumn;
}

int TVirtualTreeColumns::TotalWidth() const {
    int total = 0;
    for (const auto& column : m_Items)
        if (column->Visible())
            total += column->m_Width;
    return total;
}

} // namespace korvanta
