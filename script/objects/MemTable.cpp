/*
 * Keeps a table of typed cells whose values are all held as text, and sorts, searches, sums and
 * copies it through the clipboard. Each row owns its own cell list, so rows may differ in length;
 * writing grows the table as needed, while reading a missing cell gives a default and adds
 * nothing. The typed getters and setters convert to and from the text on each call. Sorting moves
 * whole cell lists between rows that stay where they are, and sorting by several columns first
 * sorts by one, then sorts again inside each run of equal texts.
 */
#include "objects/MemTable.h"

#include "interpreter/InterPrReader.h"
#include "interpreter/ScriptHost.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

#include <QHash>
#include <QScopeGuard>

#include <utility>
#include <vector>

namespace korvanta {

namespace {

// Gives refine a text to return by reference for a missing cell; a local one would be gone after
// the return.
const QString memTableEmpty;

// The order counts: memTableReformat uses the value as an index into its words for the error.
enum class TMemTableDateKind { Date, DateTime, Time };

bool memTableParse(TMemTableDateKind Kind, const QString& Text, double& Value) {
    switch (Kind) {
    case TMemTableDateKind::Date:
        return TryStrToDate(Text, Value);
    case TMemTableDateKind::DateTime:
        return TryStrToDateTime(Text, Value);
    case TMemTableDateKind::Time:
        return TryStrToTime(Text, Value);
    }
    return false;
}

// Reads the format settings on each call, so the same value can give another text once the
// settings change.
QString memTableFormat(TMemTableDateKind Kind, double Value) {
    const TFormatSettings& settings = FormatSettings();
    switch (Kind) {
    case TMemTableDateKind::Date:
        return FormatDateTime(settings.ShortDateFormat, Value);
    case TMemTableDateKind::DateTime:
        return FormatDateTime(settings.ShortDateFormat + u' ' + settings.LongTimeFormat, Value);
    case TMemTableDateKind::Time:
        return FormatDateTime(settings.LongTimeFormat, Value);
    }
    return {};
}

// The text parsed and formatted again; EConvertError when it is no date (time).
QString memTableReformat(TMemTableDateKind Kind, const QString& Text) {
    double value = 0;
    if (!memTableParse(Kind, Text, value)) {
        static const char* const what[] = {"date", "date and time", "time"};
        throw EConvertError(
            QStringLiteral("'%1' is not a valid %2").arg(Text, QLatin1String(what[int(Kind)])));
    }
    return memTableFormat(Kind, value);
}

// A date cell's sort value: read and parsed again, 0 when either fails.
double memTableDateKey(TMemTableDateKind Kind, const TCell* Cell) {
    // The key is the value as the current format would show it. Whatever the format leaves out
    // does not count in the sort: times that differ only in a part LongTimeFormat does not write
    // get equal keys.
    double value = 0;
    if (!Cell || !memTableParse(Kind, Cell->Data(), value))
        return 0;
    // A text in its own format reads back as itself: the second parse would give the same value.
    const QString formatted = memTableFormat(Kind, value);
    if (formatted == Cell->Data())
        return value;
    double again = 0;
    return memTableParse(Kind, formatted, again) ? again : 0;
}

// Relies on the order of the cell types: whatever is numbered above ctTime, known or not, is
// compared as text. A new numeric type placed there would sort by its characters.
bool memTableComparesAsText(TCellType Type) {
    return Type == TCell::ctString || Type > TCell::ctTime;
}

// A row's sort value under a numeric type (Integer, Float, Boolean or a date kind).
double memTableNumberKey(TCellType Type, const TCell* Cell) {
    // A missing cell counts as 0, just like a text that is no number, so in an Integer column both
    // tie with "0".
    if (!Cell)
        return 0;
    switch (Type) {
    case TCell::ctInteger:
        return StrToLongDef(Cell->Data(), 0);
    case TCell::ctFloat:
        return StrToFloatDefEx(Cell->Data(), 0);
    // False sorts before true.
    case TCell::ctBoolean:
        return IsJaText(Cell->Data()) ? 1 : 0;
    case TCell::ctDate:
        return memTableDateKey(TMemTableDateKind::Date, Cell);
    case TCell::ctDateTime:
        return memTableDateKey(TMemTableDateKind::DateTime, Cell);
    case TCell::ctTime:
        return memTableDateKey(TMemTableDateKind::Time, Cell);
    default:
        return 0;
    }
}

// The quicksort over keys and cell lists held beside the rows: a key moves with its list, so the
// pivot is still the current content of row m. Each row is converted once, and the rows get their
// lists back when the sort ends. Present tells which of the rows L..R are in the table; the others
// read as missing cells and cannot be exchanged. The parts wait on a list instead of the call
// stack, which a crafted column could run out; they are taken in the recursion's order.
template <class Key, class Less>
void memTableQuickSort(const std::vector<bool>& Present, std::vector<TCells*>& Lists, std::vector<Key>& Keys,
                       int Base, int First, int Last, Less less) {
    // Turns a row number into an index of the vectors, which start at row Base.
    const auto at = [Base](int Index) { return std::size_t(Index - Base); };
    std::vector<std::pair<int, int>> parts{{First, Last}};
    while (!parts.empty()) {
        const auto [L, R] = parts.back();
        parts.pop_back();
        int i = L;
        int j = R;
        // For rows 0 to 2 the pivot is row 1. With keys 3, 1, 2 the first pass stops at i = 0 and
        // j = 1 and swaps to 1, 3, 2; rows 1 and 2 then form the next part, whose swap gives 1, 2,
        // 3.
        int m = int(unsigned(L + R) >> 1);
        do {
            // The comparison is strict, so both scans stop at a key equal to the pivot and the
            // first pass cannot run past the range. It also means equal keys are exchanged: two
            // rows with keys 1 and 1 swap their lists, so ties do not keep their order.
            while (less(Keys[at(i)], Keys[at(m)]))
                ++i;
            while (less(Keys[at(m)], Keys[at(j)]))
                --j;
            if (i <= j) {
                // Tested even when i equals j, so a row outside the table raises although nothing
                // would move. The error names i if that row is absent, else j.
                if (!Present[at(i)] || !Present[at(j)])
                    throw EListError::OutOfBounds(Present[at(i)] ? j : i);
                std::swap(Lists[at(i)], Lists[at(j)]);
                std::swap(Keys[at(i)], Keys[at(j)]);
                // The pivot itself may just have moved; m follows it, so the rest of the pass
                // compares with the same key.
                if (m == i)
                    m = j;
                else if (m == j)
                    m = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part first, as the recursion did, then the right one.
        if (i < R)
            parts.emplace_back(i, R);
        // Added last, so taken first. The two parts do not overlap, so their order affects only
        // which missing row is reported, not the sorted result.
        if (L < j)
            parts.emplace_back(L, j);
    }
}

} // namespace

TCell::TCell(TSortableCollection* Collection) : TVisibleCollectionItem(Collection) {}

TCell::~TCell() = default;

void TCell::GetPropertyList(QStringList&) {}

TCells::TCells(QObject* Owner) : TVisibleCollection(TItemClass::Of<TCell>(), Owner) {}

TCells::~TCells() = default;

void TCells::GetPropertyList(QStringList&) {}

// The cast holds because the constructor gave the collection TCell as its item class.
TCell* TCells::Add() {
    return static_cast<TCell*>(TVisibleCollection::Add());
}

// The handler captures the cell list, not the row: ExchangeCells can hand the list to another row,
// and a change must then reach the row that holds it now. That is why FRow has to be kept current.
TRow::TRow(TSortableCollection* Collection) : TVisibleCollectionItem(Collection), FCells(new TCells) {
    FCells->FRow = this;
    FCells->OnChange = [cells = FCells](QObject* Sender) { cells->FRow->OnChanged(Sender); };
}

TRow::~TRow() {
    // Deletes the list the row holds now, which may have been created by another row.
    delete FCells;
}

void TRow::GetPropertyList(QStringList&) {}

// Swaps two pointers and copies no cell. Only the cell lists change places; a row's ForeignKey
// stays with the row. Both back pointers must be set again, or changes would be reported to the
// former rows. Exchanging a row with itself does no harm.
void TRow::ExchangeCells(TRow& Other) {
    std::swap(FCells, Other.FCells);
    FCells->FRow = this;
    Other.FCells->FRow = &Other;
}

TRows::TRows(QObject* Owner) : TVisibleCollection(TItemClass::Of<TRow>(), Owner) {}

TRows::~TRows() = default;

void TRows::GetPropertyList(QStringList&) {}

TRow* TRows::Add() {
    return static_cast<TRow*>(TVisibleCollection::Add());
}

TMemTable::TMemTable(QObject* AOwner) : TStreamableClass(AOwner), FRows(new TRows) {
    // Passes the rows' changes on to the table with their original sender.
    FRows->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TMemTable::~TMemTable() {
    delete FRows;
}

// Never grows the table: a negative or too large position gives null. The column is checked
// against this row's own list, since another row may be longer.
TCell* TMemTable::GetCell(int aCol, int aRow) const {
    if (aCol < 0 || aRow < 0 || aRow >= FRows->Count())
        return nullptr;
    const TCells* cells = FRows->Items(aRow)->Cells();
    return aCol < cells->Count() ? cells->Items(aCol) : nullptr;
}

// Grows only what is needed: on an empty table, column 2 of row 1 makes rows 0 and 1 and three
// cells in row 1, while row 0 stays without cells. Negative positions raise before anything is
// added.
TCell* TMemTable::SetCell(int aCol, int aRow) {
    if (aCol < 0)
        throw EListError::OutOfBounds(aCol);
    if (aRow < 0)
        throw EListError::OutOfBounds(aRow);
    while (FRows->Count() <= aRow)
        FRows->Add();
    TCells* cells = FRows->Items(aRow)->Cells();
    while (cells->Count() <= aCol)
        cells->Add();
    return cells->Items(aCol);
}

QString TMemTable::GetCellString(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? cell->Data() : QString();
}

// The text is stored as given and not checked against CellType; a reader of the typed value has to
// cope with text that does not fit.
void TMemTable::SetCellString(int aCol, int aRow, const QString& Value, TCellType CellType) {
    TCell* cell = SetCell(aCol, aRow);
    cell->SetData(Value);
    cell->SetCellType(CellType);
}

// A missing cell and a text that is no integer both give 0.
qint32 TMemTable::GetCellInteger(int aCol, int aRow) const {
    return StrToLongDef(GetCellString(aCol, aRow), 0);
}

void TMemTable::SetCellInteger(int aCol, int aRow, qint32 Value) {
    SetCellString(aCol, aRow, LongToStr(Value), TCell::ctInteger);
}

double TMemTable::GetCellFloat(int aCol, int aRow) const {
    return StrToFloatDefEx(GetCellString(aCol, aRow), 0);
}

void TMemTable::SetCellFloat(int aCol, int aRow, double Value) {
    SetCellString(aCol, aRow, FloatToStrDecimals(10, 10, true, Value), TCell::ctFloat);
}

bool TMemTable::GetCellBoolean(int aCol, int aRow) const {
    return IsJaText(GetCellString(aCol, aRow));
}

void TMemTable::SetCellBoolean(int aCol, int aRow, bool Value) {
    SetCellString(aCol, aRow, BoolToTrueFalse(Value), TCell::ctBoolean);
}

// A missing cell gives an empty text, but a cell whose text does not parse as a date raises
// EConvertError. The cell's type is not consulted.
QString TMemTable::GetCellDate(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? memTableReformat(TMemTableDateKind::Date, cell->Data()) : QString();
}

// The value is converted before the cell is touched, so a text that is no date raises without
// growing the table.
void TMemTable::SetCellDate(int aCol, int aRow, const QString& Value) {
    SetCellString(aCol, aRow, memTableReformat(TMemTableDateKind::Date, Value), TCell::ctDate);
}

QString TMemTable::GetCellDateTime(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? memTableReformat(TMemTableDateKind::DateTime, cell->Data()) : QString();
}

void TMemTable::SetCellDateTime(int aCol, int aRow, const QString& Value) {
    SetCellString(aCol, aRow, memTableReformat(TMemTableDateKind::DateTime, Value), TCell::ctDateTime);
}

QString TMemTable::GetCellTime(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? memTableReformat(TMemTableDateKind::Time, cell->Data()) : QString();
}

void TMemTable::SetCellTime(int aCol, int aRow, const QString& Value) {
    SetCellString(aCol, aRow, memTableReformat(TMemTableDateKind::Time, Value), TCell::ctTime);
}

qint32 TMemTable::GetCellPointer(int aCol, int aRow) const {
    return StrToLongDef(GetCellString(aCol, aRow), 0);
}

void TMemTable::SetCellPointer(int aCol, int aRow, qint32 Value) {
    SetCellString(aCol, aRow, LongToStr(Value), TCell::ctPointer);
}

TCellType TMemTable::GetCellType(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? cell->CellType() : TCell::ctString;
}

// Creates the cell if need be and leaves its text as it is; nothing is converted.
void TMemTable::SetCellType(int aCol, int aRow, TCellType CellType) {
    SetCell(aCol, aRow)->SetCellType(CellType);
}

QString TMemTable::GetCellTag(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? cell->Tag() : QString();
}

void TMemTable::SetCellTag(int aCol, int aRow, const QString& Value) {
    SetCell(aCol, aRow)->SetTag(Value);
}

QString TMemTable::GetCellID(int aCol, int aRow) const {
    const TCell* cell = GetCell(aCol, aRow);
    return cell ? cell->ID().toQString() : QString();
}

// The type's number as text, the form LoadFromClipboardText reads back. A missing cell gives the
// number of ctString.
QString TMemTable::GetCellFormat(int aCol, int aRow) const {
    return QString::number(int(GetCellType(aCol, aRow)));
}

// A negative count is ignored. Rows are removed from the end, so the remaining ones keep their
// numbers.
void TMemTable::SetRowCount(int RowCount) {
    if (RowCount < 0)
        return;
    while (FRows->Count() < RowCount)
        FRows->Add();
    while (FRows->Count() > RowCount)
        FRows->Delete(FRows->Count() - 1);
}

void TMemTable::SwapRows(int aRow1, int aRow2) {
    FRows->Items(aRow1)->ExchangeCells(*FRows->Items(aRow2));
}

// Reverses the range, both ends included: for 2 to 5 it swaps 2 with 5 and 3 with 4. A middle row
// stays in place.
void TMemTable::SwapRowRange(int BeginRow, int EndRow) {
    for (; BeginRow < EndRow; ++BeginRow, --EndRow)
        SwapRows(BeginRow, EndRow);
}

int TMemTable::MaxColCount() const {
    int result = 0;
    for (int r = 0; r < FRows->Count(); ++r)
        result = std::max(result, FRows->Items(r)->Cells()->Count());
    return result;
}

// The first row of the range that has a cell in this column decides for the whole range; later
// cells of other types are read as that type when sorting.
TCellType TMemTable::CheckFirstColumnCellType(int aColumn, int BeginRow, int EndRow) const {
    for (int r = BeginRow; r <= EndRow; ++r) {
        if (const TCell* cell = GetCell(aColumn, r))
            return cell->CellType();
    }
    return TCell::ctString;
}

void TMemTable::DoQuickSortRange(int L, int R, int aColumn, TCellType CellType) {
    if (L > R)
        return;
    // Widened before subtracting, so a far-apart range does not overflow int.
    const std::size_t n = std::size_t(qint64(R) - L + 1);
    std::vector<bool> present(n);
    std::vector<TCells*> lists(n);
    std::vector<const TCell*> cells(n);
    // One step of the way from row to cell per pass: the rows' reads then wait on memory side by
    // side instead of one after the other.
    for (std::size_t k = 0; k < n; ++k) {
        const int r = L + int(k);
        // Rows outside the table are only marked here; their list and cell stay null, and the sort
        // raises once it would have to move one.
        present[k] = r >= 0 && r < FRows->Count();
        if (present[k])
            lists[k] = FRows->Items(r)->Cells();
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (present[k] && aColumn >= 0 && aColumn < lists[k]->Count())
            cells[k] = lists[k]->Items(aColumn);
    }
    // Also when an exchange outside the table stops the sort: the exchanges before it stand.
    const auto giveBack = qScopeGuard([&] {
        for (std::size_t k = 0; k < n; ++k) {
            if (present[k])
                FRows->Items(L + int(k))->takeCells(lists[k]);
        }
    });
    if (memTableComparesAsText(CellType)) {
        // Views into the cells' own texts, which the sort does not change.
        std::vector<QStringView> keys(n);
        for (std::size_t k = 0; k < n; ++k) {
            if (cells[k])
                keys[k] = cells[k]->Data();
        }
        // Compares by character code, so "B" comes before "a" and "10" before "9".
        memTableQuickSort(present, lists, keys, L, L, R,
                          [](QStringView a, QStringView b) { return a.compare(b, Qt::CaseSensitive) < 0; });
    } else {
        std::vector<double> keys(n);
        // A column repeats its dates, and reading one parses and formats it.
        QHash<QStringView, double> dates;
        for (std::size_t k = 0; k < n; ++k) {
            // The plain numeric types are cheap to convert and skip the lookup. A missing cell has
            // no text to look up and gets its 0 here.
            if (CellType < TCell::ctDate || !cells[k]) {
                keys[k] = memTableNumberKey(CellType, cells[k]);
                continue;
            }
            auto known = dates.find(cells[k]->Data());
            if (known == dates.end())
                known = dates.insert(cells[k]->Data(), memTableNumberKey(CellType, cells[k]));
            keys[k] = *known;
        }
        memTableQuickSort(present, lists, keys, L, L, R, [](double a, double b) { return a < b; });
    }
}

void TMemTable::SortColumn(int aColumn, bool Ascending, int BeginRow, int EndRow) {
    if (FRows->Count() < 2)
        return;
    // The type has to be found before the sort, which may bring a cell of another type to the
    // front.
    DoQuickSortRange(BeginRow, EndRow, aColumn, CheckFirstColumnCellType(aColumn, BeginRow, EndRow));
    // Descending order is the ascending result reversed, not a sort with the opposite comparison.
    if (!Ascending)
        SwapRowRange(BeginRow, EndRow);
}

// The text lists pairs of column and direction. In "3,TRUE,1" the last column has no direction and
// is sorted descending, since only a direction read as true means ascending.
void TMemTable::SortColumns(const QString& ColumnsAndSortDirection, int BeginRow, int EndRow) {
    if (FRows->Count() <= 1)
        return;
    QList<QPair<int, bool>> columns;
    TTokenizer tokens(ColumnsAndSortDirection, QStringLiteral(","), 1);
    while (!tokens.TokenEnd()) {
        // A column that is no number becomes column 0.
        const int column = StrToLongDef(tokens.TokenNext(), 0);
        const bool ascending = !tokens.TokenEnd() && StrToBoolean(tokens.TokenNext());
        columns.append({column, ascending});
    }
    if (columns.isEmpty())
        return;
    // Sorting the whole range by the first column brings its equal texts together, which refine
    // builds on.
    SortColumn(columns[0].first, columns[0].second, BeginRow, EndRow);
    if (columns.size() > 1)
        refine(columns, 1, BeginRow, EndRow);
}

// Needs a range already sorted by the column of Level - 1, so Level starts at 1. It sorts each run
// of equal texts there by its own column and calls itself for the next one; the depth is bounded
// by the number of columns.
void TMemTable::refine(const QList<QPair<int, bool>>& Columns, int Level, int BeginRow, int EndRow) {
    const auto [column, ascending] = Columns[Level];
    const int previous = Columns[Level - 1].first;
    // Found once for the range, so each run in this call is compared in the same way.
    const TCellType type = CheckFirstColumnCellType(column, BeginRow, EndRow);
    const auto textOf = [this, previous](int Row) -> const QString& {
        const TCell* cell = GetCell(previous, Row);
        return cell ? cell->Data() : memTableEmpty;
    };
    int runStart = BeginRow;
    while (runStart <= EndRow) {
        const QString& text = textOf(runStart);
        int runEnd = runStart;
        // With texts a, a, b in rows 0 to 2, the first run is rows 0 and 1 and gets sorted; row 2
        // stands alone and is skipped.
        while (runEnd < EndRow && textOf(runEnd + 1) == text)
            ++runEnd;
        if (runEnd > runStart) {
            DoQuickSortRange(runStart, runEnd, column, type);
            if (!ascending)
                SwapRowRange(runStart, runEnd);
            if (Level + 1 < Columns.size())
                refine(Columns, Level + 1, runStart, runEnd);
        }
        runStart = runEnd + 1;
    }
}

// Gives the first matching row or -1. Each cell's own type decides how Value is compared, so one
// search may compare as number in one row and as text in the next.
int TMemTable::IndexOf(int aCol, const QString& Value) const {
    const QString upperValue = InterPrUpperCase(Value);
    for (int r = 0; r < FRows->Count(); ++r) {
        const TCell* cell = GetCell(aCol, r);
        if (!cell)
            continue;
        switch (cell->CellType()) {
        case TCell::ctInteger:
        case TCell::ctFloat: {
            double wanted = 0;
            // Raises only when a numeric cell is reached; a match in an earlier row returns before
            // that.
            if (!TryStrToFloat(Value, wanted, FormatSettings()))
                throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(Value));
            // A cell text that is no number counts as 0 and is found by a search for 0.
            const double have = cell->CellType() == TCell::ctInteger ? double(StrToLongDef(cell->Data(), 0))
                                                                     : StrToFloatDefEx(cell->Data(), 0);
            if (have == wanted)
                return r;
            break;
        }
        case TCell::ctBoolean: {
            bool wanted = IsJaText(Value);
            // A Value that is not a yes word must be one of the known no words; anything else
            // raises instead of counting as false.
            if (!wanted) {
                static const QStringList noWords = {QStringLiteral("FALSE"), QStringLiteral("NEIN"),
                                                    QStringLiteral("NO"),    QStringLiteral("N"),
                                                    QStringLiteral("0"),     QStringLiteral("FALSCH")};
                if (!noWords.contains(Value.trimmed().toUpper()))
                    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(Value));
            }
            if (IsJaText(cell->Data()) == wanted)
                return r;
            break;
        }
        case TCell::ctString:
        case TCell::ctDate:
        case TCell::ctDateTime:
        case TCell::ctTime:
            // The upper case maps one character to one, so the prefix can be compared alone.
            if (!upperValue.isEmpty() && cell->Data().size() >= upperValue.size() &&
                InterPrUpperCaseIs(QStringView(cell->Data()).left(upperValue.size()), upperValue))
                return r;
            break;
        // Cells of other types, such as ctPointer, are never found.
        default:
            break;
        }
    }
    return -1;
}

// The key must match exactly, case included. Missing cells and texts that are no number add 0, and
// the sum is 0 when no row has the key.
double TMemTable::ColSumOfKey(int aCol, const QString& aKey) const {
    double sum = 0;
    for (int r = 0; r < FRows->Count(); ++r) {
        if (FRows->Items(r)->ForeignKey() == aKey)
            sum += GetCellFloat(aCol, r);
    }
    return sum;
}

// Writes each row as wide as the widest, with empty fields for missing cells. The delimiter
// follows the last field too: cells a and b with ";" give "a;b;" and a line break.
QString TMemTable::ClipboardText(const QString& Delimiter, bool WithCellFormat) const {
    const int columns = MaxColCount();
    QString text;
    for (int r = 0; r < FRows->Count(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (WithCellFormat)
                text += GetCellFormat(c, r) + QChar(0x00FA);
            text += GetCellString(c, r) + Delimiter;
        }
        text += QStringLiteral("\r\n");
    }
    return text;
}

bool TMemTable::SaveToClipboard(const QString& Delimiter, bool WithCellFormat) {
    ScriptHost().SetClipboardText(ClipboardText(Delimiter, WithCellFormat));
    return true;
}

// An empty text leaves the table as it was; any other text replaces its rows.
void TMemTable::LoadFromClipboardText(const QString& Text, const QString& Delimiter) {
    if (Text.isEmpty())
        return;
    FRows->Clear();
    QString lines = Text;
    // The pair must be replaced first; otherwise each CR LF would count as two line breaks.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const QStringList rows = lines.split(u'\n');
    // A final line break ends the last line; it starts none.
    const int rowCount = int(rows.size()) - (lines.endsWith(u'\n') ? 1 : 0);
    for (int r = 0; r < rowCount; ++r) {
        TTokenizer fields(rows[r], Delimiter, 1);
        for (int c = 0; !fields.TokenEnd(); ++c) {
            const QString field = fields.TokenNext();
            const qsizetype mark = field.indexOf(QChar(0x00FA));
            // A field without the mark is plain text and becomes a ctString cell.
            if (mark < 0) {
                SetCellString(c, r, field, TCell::ctString);
                continue;
            }
            const qsizetype second = field.indexOf(QChar(0x00FA), mark + 1);
            // The value ends at a second mark if there is one, else at the end of the field.
            const QString value = field.mid(mark + 1, second < 0 ? -1 : second - mark - 1);
            // A type that is no number becomes 0, and only its low eight bits are kept, so 258
            // gives 2.
            SetCellString(c, r, value, TCellType(std::uint8_t(StrToLongDef(field.left(mark), 0))));
        }
    }
}

// The answer is true even when the clipboard text is empty and the table stays unchanged.
bool TMemTable::LoadFromClipboard(const QString& Delimiter) {
    LoadFromClipboardText(ScriptHost().ClipboardText(), Delimiter);
    return true;
}

} // namespace korvanta
