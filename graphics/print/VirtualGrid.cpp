/*
 * Keeps a table of text cells with a header entry per column, and keeps the two counts in step
 * with the collections behind them. Changes travel upwards through the OnChange handlers, from
 * cells to their row and from rows and header to the grid. While RTTILoaded is set, the count
 * setters only store their number; LoadFromStream then replaces both numbers with what the
 * collections really hold.
 */
#include "print/VirtualGrid.h"

namespace korvanta::graphics {

TVirtualHeader::TVirtualHeader(TVirtualGrid* Grid)
    : TStreamableCollection(TItemClass::Of<TVirtualColumn>(), Grid), FGrid(Grid) {
    if (Grid)
        OnChange = [Grid](QObject* Sender) { Grid->OnChanged(Sender); };
}

TVirtualCols::TVirtualCols(TVirtualRow* Row)
    : TStreamableCollection(TItemClass::Of<TVirtualCol>(), Row), FRow(Row) {
    if (Row)
        OnChange = [Row](QObject* Sender) { Row->OnChanged(Sender); };
}

TVirtualRow::TVirtualRow(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FCols(new TVirtualCols(this)) {}

TVirtualRows::TVirtualRows(TVirtualGrid* Grid)
    : TStreamableCollection(TItemClass::Of<TVirtualRow>(), Grid), FGrid(Grid) {
    if (Grid)
        OnChange = [Grid](QObject* Sender) { Grid->OnChanged(Sender); };
}

TVirtualGrid::TVirtualGrid(QObject* Owner)
    : TStreamableClass(Owner), FRows(new TVirtualRows(this)), FHeader(new TVirtualHeader(this)) {}

TVirtualGrid::~TVirtualGrid() {
    // Deleted here, while the grid is still whole, because their OnChange handlers hold a plain
    // pointer to it.
    delete FHeader;
    delete FRows;
}

// Works at the end of the row only, so the cells that remain keep their index and value.
void TVirtualGrid::resizeCols(TVirtualCols* Cols, int n) {
    while (Cols->Count() < n)
        Cols->Add();
    while (Cols->Count() > n)
        Cols->Delete(Cols->Count() - 1);
}

void TVirtualGrid::SetRowCount(int n) {
    if (n < 0 || n == FRowCount)
        return;
    FRowCount = n;
    if (RTTILoaded)
        return;
    while (FRows->Count() < n)
        resizeCols(FRows->Add()->Cols(), FColCount);
    while (FRows->Count() > n)
        FRows->Delete(FRows->Count() - 1);
    Change();
}

void TVirtualGrid::SetColCount(int n) {
    if (n < 0 || n == FColCount)
        return;
    FColCount = n;
    if (RTTILoaded)
        return;
    while (FHeader->Count() < n)
        FHeader->Add();
    while (FHeader->Count() > n)
        FHeader->Delete(FHeader->Count() - 1);
    for (int i = 0; i < FRows->Count(); ++i)
        resizeCols(FRows->Items(i)->Cols(), n);
    Change();
}

void TVirtualGrid::Clear() {
    FRows->ClearAndChange();
    FHeader->ClearAndChange();
    FRowCount = 0;
    FColCount = 0;
}

QString TVirtualGrid::GetCellValue(int Index, int aCol) const {
    if (Index < 0 || Index >= FRows->Count() || aCol < 0)
        return {};
    const TVirtualCols* cols = FRows->Items(Index)->Cols();
    return aCol < cols->Count() ? cols->Items(aCol)->Value() : QString();
}

void TVirtualGrid::SetCellValue(int Index, int aCol, const QString& aValue) {
    if (Index < 0 || aCol < 0)
        return;
    if (Index >= FRows->Count()) {
        while (FRows->Count() <= Index)
            resizeCols(FRows->Add()->Cols(), FColCount);
    } else {
        TVirtualCols* cols = FRows->Items(Index)->Cols();
        while (cols->Count() <= aCol)
            cols->Add();
    }
    FRowCount = FRows->Count();
    // True only when the row was just appended, since an existing row was lengthened above. In a
    // grid of 1 row and 2 columns, writing to (0, 4) gives row 0 five cells and leaves ColCount at
    // 2; writing to (3, 4) appends rows 1 to 3 with 2 cells each and then widens the whole grid to
    // 5 columns.
    if (aCol >= FRows->Items(Index)->Cols()->Count())
        SetMinColumns(aCol);
    FRows->Items(Index)->Cols()->Items(aCol)->SetValue(aValue);
}

void TVirtualGrid::SetMinColumns(int Value) {
    // Value is a column index, not a count: column 4 needs 5 columns, so a grid that already has 5
    // is left as it is.
    if (Value < 0 || FColCount > Value)
        return;
    FColCount = Value + 1;
    while (FHeader->Count() < FColCount)
        FHeader->Add();
    for (int i = 0; i < FRows->Count(); ++i) {
        TVirtualCols* cols = FRows->Items(i)->Cols();
        while (cols->Count() < FColCount)
            cols->Add();
    }
}

bool TVirtualGrid::LoadFromStream(QIODevice& F) {
    const bool loaded = TStreamableClass::LoadFromStream(F);
    FRowCount = FRows->Count();
    FColCount = FHeader->Count();
    return loaded;
}

} // namespace korvanta::graphics
