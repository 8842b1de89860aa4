/*
 * Implements the collections behind a user grid: column fields on one side, rows with their lists
 * of cells on the other. A changed cell text or type, or a changed cell list, is reported to the
 * grid's TUserRows, which keeps the cells' numbers in one flat sum table. SumTable() builds that
 * table on demand; changes at the end of the grid are patched in, and others drop it until the
 * next call. The table also depends on the current format settings, because the cell texts are
 * read under them.
 */
#include "holders/UserFieldsClas.h"

#include "interpreter/InterCommands.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <bit>
#include <initializer_list>
#include <limits>
#include <utility>

namespace korvanta {

namespace {

// A member line: the keyword in the user's writing and its type text.
void appendUserFieldsMembers(QStringList& Strings,
                             std::initializer_list<std::pair<const char*, const char*>> Members) {
    for (const auto& [keyword, type] : Members)
        Strings << GetUserCommand(QString::fromLatin1(keyword)) + QLatin1String(type);
}

} // namespace

TUserColumnField::TUserColumnField(TSortableCollection* Collection) : TCustomUserColumnField(Collection) {}

// The callback holds a bare this, so it must not be called once the field is gone.
TProgram* TUserColumnField::CreateProgram(TComponentEventType EventType) {
    return TProgram::ServiceCreate(this, EventType, [this](QObject* Sender) { OnChanged(Sender); });
}

TUserColumnFields* TUserColumnField::Parent() const {
    return qobject_cast<TUserColumnFields*>(Collection());
}

void TUserColumnField::GetPropertyList(QStringList& Strings) {
    appendUserFieldsMembers(Strings, {{"value", "|Unknown"},
                                      {"asstring", "|String"},
                                      {"asinteger", "|Integer"},
                                      {"asdouble", "|Double"},
                                      {"asdatetime", "|String"},
                                      {"asboolean", "|Boolean"},
                                      {"displayformat", "|String"}});
}

TUserColumnFields::TUserColumnFields(QObject* AOwner)
    : TCustomUserColumnFields(TItemClass::Of<TUserColumnField>(), AOwner) {}

TUserColumnField* TUserColumnFields::Add() {
    return static_cast<TUserColumnField*>(TCustomUserColumnFields::Add());
}

// The cast relies on the constructor, which sets TUserColumnField as the item class.
TUserColumnField* TUserColumnFields::GetItem(int Index) const {
    return static_cast<TUserColumnField*>(Items(Index));
}

// Assigns to the item already at Index; the pointer in Value does not enter the collection.
void TUserColumnFields::SetItem(int Index, const TUserColumnField* Value) {
    GetItem(Index)->Assign(Value);
}

TUserColumnField* TUserColumnFields::AddWithDefaults() {
    return GetItem(AddWithDefaultsInt());
}

int TUserColumnFields::AddWithDefaultsInt() {
    int number = 1;
    const QString base = QStringLiteral("Feld");
    // Looks for the first free number and does not go by the count: with Feld1 and Feld3 present,
    // the new field becomes Feld2.
    while (IndexOfName(base + QString::number(number)) >= 0)
        ++number;
    TUserColumnField* field = Add();
    field->SetName(base + QString::number(number));
    field->SetUserColumnFieldType(uftString);
    const int index = Count() - 1;
    // Called last, so that the handler meets a field that already has its name and type.
    if (OnNewField)
        OnNewField(this, index);
    return index;
}

// Gives null when no field has the name.
TUserColumnField* TUserColumnFields::UserColumnFieldOfName(const QString& aName) const {
    const int index = IndexOfName(aName);
    return index >= 0 ? GetItem(index) : nullptr;
}

void TUserColumnFields::GetPropertyList(QStringList& Strings) {
    appendUserFieldsMembers(Strings, {{"count", "|Integer"},
                                      {"add", "|Integer"},
                                      {"delete", "|(Index) Procedure"},
                                      {"name", "|(Index) String"},
                                      {"description", "|(Index) String"},
                                      {"guid", "|(Index) String"},
                                      {"type", "|(Index) Integer"},
                                      {"showinlist", "|(Index) Boolean"},
                                      {"showinform", "|(Index) Boolean"},
                                      {"alignment", "|(Index) Integer"},
                                      {"enabled", "|(Index) Boolean"},
                                      {"readonly", "|(Index) Boolean"},
                                      {"wantsort", "|(Index) Boolean"}});
}

TUserCell::TUserCell(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TUserCells* TUserCell::Parent() const {
    return qobject_cast<TUserCells*>(Collection());
}

void TUserCell::SetItem(const QString& Value) {
    if (FItem == Value)
        return;
    FItem = Value;
    // The grid hears of the new number before Change() runs, so that listeners do not read a sum
    // from the old text.
    sumValueChanged();
    Change();
}

void TUserCell::SetCellType(const TUserColumnFieldType& Value) {
    if (FCellType == Value)
        return;
    FCellType = Value;
    // The same text can give another number under another type, so the sum table has to follow
    // here too.
    sumValueChanged();
    Change();
}

// A cell without a collection, or whose row has no grid, has no sum table to update, and the call
// does nothing.
void TUserCell::sumValueChanged() {
    if (const TUserCells* cells = Parent())
        if (TUserRows* rows = cells->GridRows())
            rows->CellSumValueChanged(cells, this);
}

// Turns the cell text into the number it adds to a sum. A Boolean gives 1 or -1, so three true
// cells and one false cell add up to 2. Text that does not convert to a number, date or time
// counts as 0, and so do the types without a number.
double TUserCell::SumValue() const {
    double value = 0;
    switch (FCellType) {
    case uftString:
    case uftFloat:
        return StrToFloatDefEx(FItem, 0);
    case uftInteger:
        return StrToLongDef(FItem, 0);
    case uftCurrency:
        return StrToMoneyDef(FItem, 0);
    case uftBoolean:
        return StrToBoolean(FItem) ? 1 : -1;
    case uftDate:
        return TryStrToDate(FItem, value) ? value : 0;
    case uftTime:
        return TryStrToDateTime(FItem, value) ? value : 0;
    case uftNone:
    case uftCombo:
    case uftBitmap:
        break;
    }
    return 0;
}

// The grid is looked up once, while the row is being made, and kept in FGridRows; it stays null
// without a row or a grid.
TUserCells::TUserCells(TUserRow* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserCell>(), AOwner), FUserRow(AOwner),
      FGridRows(AOwner ? AOwner->Parent() : nullptr) {}

TUserCells::~TUserCells() {
    // Inside the row's own destruction: the grid has heard of the row leaving.
    FGridRows = nullptr;
    Clear();
}

void TUserCells::ItemListChanged(TStreamableCollectionItem* Appended) {
    if (TUserRows* rows = GridRows())
        rows->CellListChanged(this, Appended != nullptr);
}

TUserCell* TUserCells::Add() {
    return static_cast<TUserCell*>(TStreamableCollection::Add());
}

TUserCell* TUserCells::GetItem(int Index) const {
    return static_cast<TUserCell*>(Items(Index));
}

void TUserCells::SetItem(int Index, const TUserCell* Value) {
    GetItem(Index)->Assign(Value);
}

// Builds the text for one cell and leaves the clipboard itself to the caller. A column out of
// range gives an empty string. The record for column 2 of row 5 starts with 2, 5 and the cell's
// text; the row number is -1 when the cells have no row.
QString TUserCells::CopyCellToClipBoard(int aColumn) const {
    if (aColumn < 0 || aColumn >= Count())
        return {};
    const TUserCell* cell = GetItem(aColumn);
    const QStringList fields{QString::number(aColumn),
                             QString::number(FUserRow ? FUserRow->Index() : -1),
                             cell->Item(),
                             cell->Formel(),
                             QString::number(int(cell->CellType())),
                             QString::number(cell->Color()),
                             QString::number(cell->BackColor()),
                             QString::number(cell->FontStyle().toInt())};
    // Every field is followed by U+00FD, and the last of these marks is then overwritten with
    // U+00FA, so the eight fields have seven separators and one end mark.
    const QChar fieldEnd(0x00FD);
    QString text;
    for (const QString& field : fields)
        text += field + fieldEnd;
    text.back() = QChar(0x00FA);
    return text;
}

TUserRow::TUserRow(TSortableCollection* Collection)
    : TStreamableCollectionItem(Collection), FUserCells(new TUserCells(this)) {
    // Makes a change in the cell list count as a change of the row.
    FUserCells->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TUserRows* TUserRow::Parent() const {
    return qobject_cast<TUserRows*>(Collection());
}

// The first cell speaks for the whole row, and a row without cells has no style.
bool TUserRow::hasStyle(vcl::TFontStyle Style) const {
    return FUserCells->Count() > 0 && FUserCells->GetItem(0)->FFontStyle.testFlag(Style);
}

// Sets the flag in the cells directly, without a call to Change(). A row without cells keeps
// nothing, so hasStyle() stays false for it.
void TUserRow::setStyle(vcl::TFontStyle Style, bool On) {
    for (int i = 0; i < FUserCells->Count(); ++i)
        FUserCells->GetItem(i)->FFontStyle.setFlag(Style, On);
}

TUserRows::TUserRows(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TUserRow>(), AOwner), FParent(AOwner),
      FSumSettings(&FormatSettings()) {
    // A loaded grid of many rows is often never shown.
    DeferItemsOnLoad = true;
}

TUserRows::~TUserRows() {
    // Empties the list while FSumTable still exists and the ItemListChanged() override can still
    // be reached; in the base destructor both would be gone.
    Clear();
}

TUserRow* TUserRows::Add() {
    return static_cast<TUserRow*>(TStreamableCollection::Add());
}

TUserRow* TUserRows::GetItem(int Index) const {
    return static_cast<TUserRow*>(Items(Index));
}

void TUserRows::SetItem(int Index, const TUserRow* Value) {
    GetItem(Index)->Assign(Value);
}

// Gives the entry a cell gets in the sum table. Dates, times and Booleans get a marker in place of
// a number. The marker has to be recognised by its bits, because a NaN does not compare equal even
// to itself.
double TUserRows::keptSumValue(const TUserCell& Cell) {
    const TUserColumnFieldType type = Cell.CellType();
    if (type == uftDate || type == uftTime || type == uftBoolean)
        return std::bit_cast<double>(SumValueNotKeptBits);
    const double value = Cell.SumValue();
    // Never made by a conversion, but a NaN stays a NaN.
    return std::bit_cast<quint64>(value) == SumValueNotKeptBits ? std::numeric_limits<double>::quiet_NaN()
                                                                 : value;
}

// Tells whether the kept table may still be used or patched. There must be one more row start than
// there are rows: for rows of 2 and 3 cells the starts are 0, 2 and 5, the last being the end of
// the values.
bool TUserRows::sumTableInStep() const {
    const void* settings = &FormatSettings();
    if (FSumSettings != settings) {
        // Values read under other settings stand for other numbers; with none read, none is wrong.
        if (!FSumTable.Values.empty())
            dropSumTable();
        FSumSettings = settings;
    }
    return FSumTableInStep && FSumTable.RowStarts.size() == size_t(Count()) + 1;
}

void TUserRows::dropSumTable() const {
    FSumTableInStep = false;
    FSumTable = {};
}

bool TUserRows::isLastRow(const TUserCells* Cells) const {
    return Count() > 0 && Cells->UserRow() == Items(Count() - 1);
}

// Returns a reference to the member itself, so a later change in the grid can alter or empty what
// the caller holds.
const TUserRows::TSumTable& TUserRows::SumTable() const {
    if (sumTableInStep())
        return FSumTable;
    FSumTable = {};
    FSumTable.RowStarts.reserve(size_t(Count()) + 1);
    for (int r = 0; r < Count(); ++r) {
        const TUserCells* cells = GetItem(r)->UserCells();
        for (int c = 0; c < cells->Count(); ++c)
            FSumTable.Values.push_back(keptSumValue(*cells->GetItem(c)));
        FSumTable.RowStarts.push_back(qsizetype(FSumTable.Values.size()));
    }
    FSumTableInStep = true;
    FSumSettings = &FormatSettings();
    return FSumTable;
}

// Replaces a single value when the cell is in the last row. A change in an earlier row drops the
// table, and the next SumTable() reads all cells again.
void TUserRows::followCellSumValue(const TUserCells* Cells, const TUserCell* Cell) {
    if (!sumTableInStep())
        return;
    if (!isLastRow(Cells)) {
        dropSumTable();
        return;
    }
    // Cells are mostly filled from the first to the last.
    int column = Cells->Count() - 1;
    // The cell is asked for its Index() only when it is not the last one in the row.
    if (column < 0 || Cells->GetItem(column) != Cell)
        column = Cell->Index();
    // With starts 0, 2 and 5 the second and last row begins at 2, so its column 1 is value number
    // 3.
    const qsizetype start = FSumTable.RowStarts[size_t(Count()) - 1];
    // A cell that is in no list, or for which the table has no place, cannot be patched.
    if (column < 0 || start + column >= FSumTable.RowStarts.back()) {
        dropSumTable();
        return;
    }
    FSumTable.Values[size_t(start + column)] = keptSumValue(*Cell);
}

void TUserRows::followCellList(const TUserCells* Cells, bool Appended) {
    if (!sumTableInStep())
        return;
    // Cells->Count() already includes the new cell. With starts 0, 2 and 5 the last row has 3
    // values, so the count must now be 4; any other count means that table and row no longer
    // match.
    if (!Appended || !isLastRow(Cells) ||
        FSumTable.RowStarts.back() - FSumTable.RowStarts[size_t(Count()) - 1] != Cells->Count() - 1) {
        dropSumTable();
        return;
    }
    // A new cell, still being made, is an empty text cell: it adds 0.
    FSumTable.Values.push_back(0);
    // The end of the last row moves along with the added value: 0, 2, 5 becomes 0, 2, 6.
    ++FSumTable.RowStarts.back();
}

// Uses its own test, not sumTableInStep(), because Count() already includes the new row. Starts 0,
// 2 and 5 belong to two rows; once a third has joined, Count() is 3, the same as the number of
// starts, and a second 5 gives the new row an empty range. A change that is not an append drops
// the table.
void TUserRows::ItemListChanged(TStreamableCollectionItem* Appended) {
    // Checked before the row joined: the table then had a start for each row before it.
    if (!FSumTableInStep || !Appended || FSumSettings != &FormatSettings() ||
        FSumTable.RowStarts.size() != size_t(Count())) {
        dropSumTable();
        return;
    }
    // A new row, still being made, has no cells yet.
    FSumTable.RowStarts.push_back(FSumTable.RowStarts.back());
}

} // namespace korvanta
