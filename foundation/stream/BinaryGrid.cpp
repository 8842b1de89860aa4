/*
 * Keeps a table of typed cells in memory, converts cells to and from text, finds and sorts rows,
 * and reads and writes the rows as a binary stream. A cell holds a string and some raw bytes, and
 * the type of the column at the same index decides which of them counts. Neither cells nor the row
 * stream carry types, so the columns must be in place before rows are added or loaded. Saving and
 * loading of streams and files catch their exceptions, report them as ptException and answer
 * false; index errors and unreadable dates reach the caller.
 */
#include "stream/BinaryGrid.h"

#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "stream/StreamUtils.h"
#include "stream/StreamableCollection_p.h"
#include "stream/TypeInfo.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <QBuffer>
#include <QCollator>
#include <QFile>
#include <QLocale>
#include <QScopeGuard>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>

namespace korvanta {

namespace {

// Turns a failed write into an exception, so that the row's save stops there instead of going on
// with the next cell behind a half-written text.
void writeAnsi(QIODevice& F, const AnsiString& text) {
    if (!WriteAnsiStringToStream(F, text))
        throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                QString::number(F.pos()));
}

// The string forms of rows and row lists: their stream form as 8-bit text.
template <class T> bool loadFromString(T& target, const AnsiString& source) {
    // Empty text is refused before the target is touched, so its present contents stay. Even a
    // list without rows has a count field in its stream form, so empty text is never a saved list.
    if (source.isEmpty())
        return false;
    QBuffer stream;
    stream.setData(source.bytes());
    stream.open(QIODevice::ReadOnly);
    return target.LoadFromStream(stream);
}

// An empty result stands for the refusal, a save that returned false and an exception alike; only
// the exception is reported here.
template <class T> AnsiString saveToString(const T& source, const char* className) {
    if (SpeicherManager().GlobalApplicationError)
        return {};
    try {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (source.SaveToStream(stream))
            return AnsiString::fromBytes(stream.data());
    } catch (const std::exception& e) {
        Report(ptException,
               QLatin1String(className) + QStringLiteral(".SaveToString... ") + ExceptionMessage(e));
    }
    return {};
}

// Integers lie little-endian in the first bytes of X, whatever the machine's byte order. Class
// cells use the same bytes for the registry number of their object.
qint32 cellInt(const TDynValue& cell) {
    return qFromLittleEndian<qint32>(cell.X.data());
}

void setCellInt(TDynValue& cell, qint32 value) {
    qToLittleEndian(value, cell.X.data());
}

double cellFloat(const TDynValue& cell) {
    double value;
    // X is a plain byte array: copying the bytes avoids reading it through a double pointer, which
    // the language does not allow.
    std::memcpy(&value, cell.X.data(), sizeof value);
    return value;
}

void setCellFloat(TDynValue& cell, double value) {
    std::memcpy(cell.X.data(), &value, sizeof value);
}

// The column at Index of the row's grid; EListError outside the columns or without a grid.
const TBinaryColumn* columnOf(const TBinaryGrid* grid, int index) {
    // GetValue and SetValue go through here and so raise for a wrong index, while GetStr, GetInt
    // and the other typed accessors quietly answer with an empty value.
    if (!grid)
        throw EListError::OutOfBounds(index);
    return grid->BinaryColumns()->Items(index);
}

// The string list a class cell holds, null for none or an object of another class.
TBinaryStringList* stringListOf(const TDynValue& cell) {
    // The cell holds a 32-bit registry number, not a pointer, so the object is looked up again at
    // every access.
    return qobject_cast<TBinaryStringList*>(ObjectRegistry().ObjectOf(std::uint32_t(cellInt(cell))));
}

// The display texts of the listed columns (indices separated by ";", each read as a number, 0 when
// it is none), each followed by one blank, the last blank removed.
AnsiString joinedValues(const TBinaryRow& row, const AnsiString& columns) {
    // With the columns "0;2" and the cells "A" and "B" there, the loop builds "A B " and the last
    // step leaves "A B". split yields at least one part even for empty text, so there is at least
    // one blank to remove. An index outside the columns raises EListError.
    AnsiString result;
    for (const QByteArray& part : columns.bytes().split(';'))
        result += row.GetValue(StrToLongDef(QString::fromLatin1(part), 0)) + AnsiString(" ");
    return result.left(result.size() - 1);
}

} // namespace

// ---- TBinaryRow -----------------------------------------------------------------------------------

TBinaryRow::TBinaryRow(TBinaryRows* aParent)
    : FBinaryGrid(aParent ? aParent->Parent : nullptr), Parent(aParent) {
    // The number of cells is fixed here from the columns that exist now. A column added later
    // gives this row no new cell, which is why the accessors test hasCell first. A row without a
    // grid has no cells at all.
    if (FBinaryGrid)
        V.resize(size_t(FBinaryGrid->BinaryColumns()->Count()));
}

// The typed accessors do not check the column's type: the caller must use the one that fits. A
// missing cell reads as empty, 0 or false, and writing to it does nothing.
AnsiString TBinaryRow::GetStr(int Index) const {
    return hasCell(Index) ? V[size_t(Index)].S : AnsiString();
}

void TBinaryRow::SetStr(int Index, const AnsiString& Value) {
    if (hasCell(Index) && V[size_t(Index)].S != Value)
        V[size_t(Index)].S = Value;
}

qint32 TBinaryRow::GetInt(int Index) const {
    return hasCell(Index) ? cellInt(V[size_t(Index)]) : 0;
}

void TBinaryRow::SetInt(int Index, qint32 Value) {
    if (hasCell(Index))
        setCellInt(V[size_t(Index)], Value);
}

double TBinaryRow::GetFloat(int Index) const {
    return hasCell(Index) ? cellFloat(V[size_t(Index)]) : 0.0;
}

void TBinaryRow::SetFloat(int Index, double Value) {
    if (hasCell(Index))
        setCellFloat(V[size_t(Index)], Value);
}

// Any byte other than 0 counts as true. SetBool stores only 0 or 1, but the stream reader takes
// the byte as it comes.
bool TBinaryRow::GetBool(int Index) const {
    return hasCell(Index) && V[size_t(Index)].X[0] != 0;
}

void TBinaryRow::SetBool(int Index, bool Value) {
    if (hasCell(Index))
        V[size_t(Index)].X[0] = Value ? 1 : 0;
}

AnsiString TBinaryRow::GetValue(int Index) const {
    // The column is looked up before the cell, so a wrong index raises EListError. A valid column
    // for which the row has no cell gives the text of the neutral value instead, such as that of 0
    // for an integer.
    const TBinaryColumn* column = columnOf(FBinaryGrid, Index);
    switch (column->BinaryValueType()) {
    case BinaryValueTypeString:
        return GetStr(Index);
    case BinaryValueTypeInteger:
        return AnsiString(LongToStr(GetInt(Index)));
    case BinaryValueTypeDouble:
        return AnsiString(FloatToStrDecimals(10, 10, true, GetFloat(Index)));
    case BinaryValueTypeCurrency:
        return FloatToMoneyStr(false, GetFloat(Index));
    case BinaryValueTypeBoolean:
        return AnsiString(BooleanToStr(GetBool(Index)));
    case BinaryValueTypeDate: {
        const double value = GetFloat(Index);
        // A missing cell reads as 0, which is to show as empty and not as a date. The time case
        // below has no such test, since 0 is a valid time of day.
        return value <= 0.01 ? AnsiString() : AnsiString(FormatDateTime(QStringLiteral("dd/mm/yyyy"), value));
    }
    case BinaryValueTypeDateTime: {
        const double value = GetFloat(Index);
        return value <= 0.01 ? AnsiString() : AnsiString(DateTimeToStr(value));
    }
    case BinaryValueTypeTime:
        return AnsiString(TimeToStr(GetFloat(Index)));
    case BinaryValueTypeProzent:
        // The number is shown as stored, without a factor of 100: 19 stands for 19 percent.
        return AnsiString(FloatToStrDecimals(10, 10, true, GetFloat(Index)) + QLatin1Char('%'));
    case BinaryValueTypeClass:
        return {};
    }
    return {};
}

// Text that is no number is stored as 0 in number columns, while an unreadable date or time raises
// EConvertError.
void TBinaryRow::SetValue(int Index, const AnsiString& Value) {
    const TBinaryColumn* column = columnOf(FBinaryGrid, Index);
    const QString text = Value.toQString();
    // Shared by the three date and time types. It throws before SetFloat is called, so the cell
    // keeps its old value when the text cannot be read.
    const auto readDate = [&text](bool (*tryRead)(const QString&, double&), const char* what) {
        double result = 0;
        if (!tryRead(text, result))
            throw EConvertError(QStringLiteral("'%1' is not a valid %2").arg(text, QLatin1String(what)));
        return result;
    };
    switch (column->BinaryValueType()) {
    case BinaryValueTypeString:
        SetStr(Index, Value);
        return;
    case BinaryValueTypeInteger:
        SetInt(Index, StrToLongDef(text, 0));
        return;
    case BinaryValueTypeDouble:
    case BinaryValueTypeProzent:
        SetFloat(Index, StrToFloatDefEx(text, 0));
        return;
    case BinaryValueTypeCurrency:
        SetFloat(Index, StrToMoneyDef(text, 0));
        return;
    case BinaryValueTypeBoolean:
        SetBool(Index, IsJaText(text));
        return;
    case BinaryValueTypeDate:
        SetFloat(Index, readDate(TryStrToDate, "date"));
        return;
    case BinaryValueTypeDateTime:
        SetFloat(Index, readDate(TryStrToDateTime, "date and time"));
        return;
    case BinaryValueTypeTime:
        SetFloat(Index, readDate(TryStrToTime, "time"));
        return;
    // Class cells have no text form: GetValue answers empty for them, and a text given here is
    // ignored.
    case BinaryValueTypeClass:
        return;
    }
}

// Found by a search through the parent's list at each call, so calling it for every row of a large
// list costs quadratic time. A row without a parent answers -1.
int TBinaryRow::Index() const {
    return Parent ? Parent->GetIndex(this) : -1;
}

void TBinaryRow::SetIndex(int Value) {
    if (Parent)
        Parent->SetIndex(this, Value);
}

int TBinaryRow::ION(const AnsiString& aName) const {
    return Parent ? Parent->ION(aName) : -1;
}

AnsiString TBinaryRow::GetConcatString() const {
    // Nothing is caught here: an index outside the columns in ConcatColumns raises EListError to
    // the caller, unlike in ToString.
    if (!FBinaryGrid || FBinaryGrid->ConcatColumns().isEmpty())
        return {};
    return joinedValues(*this, FBinaryGrid->ConcatColumns());
}

AnsiString TBinaryRow::ToString() const {
    try {
        AnsiString result;
        // Each value is followed by a semicolon, the last one too: the cells "a" and "b" give
        // "a;b;".
        for (int i = 0; i < int(V.size()); ++i)
            result += GetValue(i) + AnsiString(";");
        return result;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRow.ToString... ") + ExceptionMessage(e));
        return {};
    }
}

// Adds up the contents of the cells and is not the length of the stream form. A row with the text
// "abc", an integer and a double gives 3 + 4 + 8 = 15, without the end position that SaveToStream
// puts in front.
int TBinaryRow::Size() const {
    try {
        if (!FBinaryGrid)
            return 0;
        const TBinaryColumns* columns = FBinaryGrid->BinaryColumns();
        int size = 0;
        for (int i = 0; i < int(V.size()) && i < columns->Count(); ++i) {
            switch (columns->Items(i)->BinaryValueType()) {
            case BinaryValueTypeString:
                size += int(V[size_t(i)].S.size());
                break;
            case BinaryValueTypeInteger:
                size += 4;
                break;
            case BinaryValueTypeBoolean:
                break;
            case BinaryValueTypeClass: {
                // Nested row lists and other streamable objects count towards the size, although
                // SaveToStream writes only string lists for class cells.
                QObject* held = ObjectRegistry().ObjectOf(std::uint32_t(cellInt(V[size_t(i)])));
                if (const auto* list = qobject_cast<const TBinaryStringList*>(held))
                    size += int(LinesToText(list->Lines).size());
                else if (const auto* rows = qobject_cast<const TBinaryRows*>(held))
                    size += rows->Size();
                else if (const auto* object = qobject_cast<const TStreamableClass*>(held))
                    size += object->Size();
                break;
            }
            default:
                size += 8;
                break;
            }
        }
        return size;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRow.Size... ") + ExceptionMessage(e));
        return 0;
    }
}

// Reads one block: the end position, then the cells in column order without type marks. The result
// is false when the block ends between two cells before all columns had their turn; damage raises
// an exception instead.
bool TBinaryRow::readBlock(QIODevice& F) {
    const qint64 start = F.pos();
    // The end is a position in the whole stream, not a length: a block at 100 with one integer and
    // one boolean ends at 100 + 4 + 4 + 1 = 109. A block can therefore be read only at the
    // position where it was written.
    const qint64 end = ReadIntegerFromStream(F);
    // The end lies behind its own field and inside the stream: anything else is damage, and
    // believing it would move the reader backwards or past the data.
    if (end < start + 4 || end > F.size())
        throw EStreamReadError(QStringLiteral("Ungültiges Blockende ") + QString::number(end));
    const TBinaryColumns* columns = FBinaryGrid->BinaryColumns();
    bool complete = true;
    for (int i = 0; i < columns->Count(); ++i) {
        // A cell for a column the row was made without is read and dropped.
        TDynValue scratch;
        TDynValue& cell = hasCell(i) ? V[size_t(i)] : scratch;
        const TBinaryValueType type = columns->Items(i)->BinaryValueType();
        // A class cell without a string list has no bytes, so it is never missing.
        if (type == BinaryValueTypeClass && !stringListOf(cell))
            continue;
        // A block written with fewer columns stops here. The remaining cells keep the values they
        // had, and the caller learns of it by the result false.
        if (F.pos() >= end) {
            complete = false;
            break;
        }
        switch (type) {
        case BinaryValueTypeString:
            cell.S = ReadCheckedAnsiString(F);
            break;
        case BinaryValueTypeInteger:
            setCellInt(cell, ReadIntegerFromStream(F));
            break;
        case BinaryValueTypeBoolean:
            cell.X[0] = ReadByteFromStream(F);
            break;
        case BinaryValueTypeClass:
            stringListOf(cell)->Lines = TextToLines(ReadCheckedAnsiString(F).toQString());
            break;
        default:
            setCellFloat(cell, ReadDoubleFromStream(F));
            break;
        }
    }
    // A cell may run beyond the end within the loop, since only its start is tested there. Reading
    // past the end means that the columns do not fit the data, and the next row would start in the
    // wrong place.
    if (F.pos() > end)
        throw EStreamReadError(QStringLiteral("Zeile länger als ihr Block an Position ") +
                               QString::number(F.pos()));
    // A block written with more columns has bytes left over. They are skipped so that the next
    // block is read from its start, and the result does not show it.
    if (!F.seek(end))
        throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") + QString::number(end));
    return complete;
}

bool TBinaryRow::LoadFromStream(QIODevice& F) {
    if (!Parent || !FBinaryGrid)
        return false;
    // Cells read before an error keep their new values, for a single row is not restored as
    // TBinaryRows restores its list. False stands for a short block as well as for damage, but
    // only damage is reported.
    try {
        return readBlock(F);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRow.LoadFromStream... ") + ExceptionMessage(e));
        return false;
    }
}

bool TBinaryRow::SaveToStream(QIODevice& F) const {
    if (!Parent || !FBinaryGrid)
        return false;
    try {
        const qint64 start = F.pos();
        // The end is known only after the cells are written, so a 0 holds its place. With one
        // integer column and the start at 4, the field takes 4 to 7 and the integer 8 to 11; then
        // 12 is written back at 4. The device must therefore allow seeking.
        WriteIntegerToStream(F, 0);
        const TBinaryColumns* columns = FBinaryGrid->BinaryColumns();
        for (int i = 0; i < columns->Count(); ++i) {
            // A column added after the row was made has no cell: its empty value keeps the block whole.
            static const TDynValue empty;
            const TDynValue& cell = hasCell(i) ? V[size_t(i)] : empty;
            switch (columns->Items(i)->BinaryValueType()) {
            case BinaryValueTypeString:
                writeAnsi(F, cell.S);
                break;
            case BinaryValueTypeInteger:
                WriteIntegerToStream(F, cellInt(cell));
                break;
            case BinaryValueTypeBoolean:
                WriteByteToStream(F, cell.X[0]);
                break;
            case BinaryValueTypeClass:
                // Without a string list nothing is written, not even an empty text; readBlock
                // likewise expects no bytes for such a cell.
                if (const TBinaryStringList* list = stringListOf(cell))
                    writeAnsi(F, AnsiString(LinesToText(list->Lines)));
                break;
            default:
                WriteDoubleToStream(F, cellFloat(cell));
                break;
            }
        }
        const qint64 end = F.pos();
        // The field has 32 bits and holds a position in the whole stream. The limit of 2147483647
        // bytes thus applies to all rows together, not to one row.
        if (end > std::numeric_limits<qint32>::max())
            throw EStreamWriteError(QStringLiteral("Stream zu groß für eine Zeile an Position ") +
                                    QString::number(start));
        if (!F.seek(start))
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(start));
        WriteIntegerToStream(F, qint32(end));
        // Back behind the block, or the next row would overwrite the cells just written.
        if (!F.seek(end))
            throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                    QString::number(end));
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRow.SaveToStream... ") + ExceptionMessage(e));
        return false;
    }
}

bool TBinaryRow::LoadFromString(const AnsiString& Source) {
    return loadFromString(*this, Source);
}

AnsiString TBinaryRow::SaveToString() const {
    return saveToString(*this, "TBinaryRow");
}

// ---- TBinaryRows ----------------------------------------------------------------------------------

TBinaryRows::TBinaryRows(TBinaryGrid* aParent) : QObject(aParent), Parent(aParent) {}

TBinaryRows::~TBinaryRows() = default;

void TBinaryRows::checkIndex(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::OutOfBounds(Index);
}

// The list owns the row. The pointer stays valid while the list grows, as only the owning pointers
// move, and ends with Delete, Clear, Assign or a successful load.
TBinaryRow* TBinaryRows::Add() {
    List.push_back(std::make_unique<TBinaryRow>(this));
    return List.back().get();
}

void TBinaryRows::Delete(int Index) {
    checkIndex(Index);
    List.erase(List.begin() + Index);
}

TBinaryRow* TBinaryRows::GetItem(int Index) const {
    checkIndex(Index);
    return List[size_t(Index)].get();
}

// The row object in the list stays and takes over the contents; the caller keeps Value. Null
// changes nothing.
void TBinaryRows::SetItem(int Index, const TBinaryRow* Value) {
    checkIndex(Index);
    if (Value)
        List[size_t(Index)]->Assign(*Value);
}

void TBinaryRows::Clear() {
    List.clear();
}

int TBinaryRows::GetIndex(const TBinaryRow* BinaryRow) const {
    for (int i = 0; i < Count(); ++i) {
        if (List[size_t(i)].get() == BinaryRow)
            return i;
    }
    return -1;
}

void TBinaryRows::SetIndex(TBinaryRow* BinaryRow, int aIndex) {
    const int current = GetIndex(BinaryRow);
    // A row that is not in this list is ignored without an error.
    if (current < 0 || current == aIndex)
        return;
    // Tested before anything moves, so a bad index leaves the list as it was.
    checkIndex(aIndex);
    std::unique_ptr<TBinaryRow> row = std::move(List[size_t(current)]);
    // The row is taken out first, so aIndex is its final place: moving A in A B C D from 0 to 2
    // leaves B C D and then gives B C A D.
    List.erase(List.begin() + current);
    List.insert(List.begin() + aIndex, std::move(row));
}

void TBinaryRows::Assign(const TBinaryRows& Source) {
    // Without this test Clear would destroy the rows that are to be copied.
    if (&Source == this)
        return;
    Clear();
    for (const auto& row : Source.List)
        Add()->Assign(*row);
}

// The first column with the name wins. An unknown name is reported as ptError at every call, so
// code that only wants to test for a column should use the grid's BinaryColumnOfName, which stays
// silent.
int TBinaryRows::ION(const AnsiString& aName) const {
    if (aName.isEmpty() || !Parent)
        return -1;
    const TBinaryColumns* columns = Parent->BinaryColumns();
    for (int i = 0; i < columns->Count(); ++i) {
        if (SameTextA(columns->Items(i)->Name(), aName))
            return i;
    }
    Report(ptError, QStringLiteral("TBinaryRows.ION... Feldname ") + aName.toQString() +
                        QStringLiteral(" kann nicht aufgelöst werden!"));
    return -1;
}

int TBinaryRows::IndexOfID(const AnsiString& aID) const {
    if (aID.isEmpty())
        return -1;
    // The grid needs a column named "ID"; without one each call reports an error through ION. The
    // search compares the string part of the cells and returns the first match.
    const int column = ION("ID");
    if (column < 0)
        return -1;
    for (int i = 0; i < Count(); ++i) {
        if (List[size_t(i)]->GetStr(column) == aID)
            return i;
    }
    return -1;
}

TBinaryRow* TBinaryRows::BinaryRowOfID(const AnsiString& aID) const {
    const int index = IndexOfID(aID);
    return index < 0 ? nullptr : List[size_t(index)].get();
}

AnsiString TBinaryRows::DisplayStringOfID(const AnsiString& aID) const {
    const TBinaryRow* row = BinaryRowOfID(aID);
    if (!row || DisplayFields.isEmpty())
        return {};
    // Several columns go through GetValue: each is formatted by its type, and an index outside the
    // columns raises EListError. A single column gives the string part of its cell as it is, and
    // empty text when there is no such cell.
    if (DisplayFields.contains(";"))
        return joinedValues(*row, DisplayFields);
    return row->GetStr(StrToLongDef(DisplayFields.toQString(), 0));
}

int TBinaryRows::ImageIndexOfID(const AnsiString& aID) const {
    const TBinaryRow* row = BinaryRowOfID(aID);
    // The picture index is always taken from the third column, whatever its name. The result -1
    // means that no row has the ID; a row without a third cell gives 0.
    return row ? row->GetInt(2) : -1;
}

bool TBinaryRows::LoadFromStream(QIODevice& F) {
    // The rows read replace the old ones only when the stream could be read to its end.
    std::vector<std::unique_ptr<TBinaryRow>> previous = std::exchange(List, {});
    // The result false has two meanings: some blocks were short but the new rows are in place, or
    // the load failed and the old rows are back. Only the failure is reported.
    bool complete = true;
    try {
        const qint32 count = ReadIntegerFromStream(F);
        // Every row block holds at least its end position: a larger count is damage, and believing
        // it would loop billions of times.
        if (count > 0 && qint64(count) * 4 > F.bytesAvailable())
            throw EStreamReadError(QStringLiteral("Ungültige Anzahl ") + QString::number(count));
        TCollectionProgress progress(this, count, 0, count, QStringLiteral("Daten laden..."));
        for (int i = 0; i < count; ++i) {
            progress.Step(i);
            // A row block that ends early is kept with the cells it had; a damaged one fails the load.
            if (!Add()->readBlock(F))
                complete = false;
        }
        return complete;
    } catch (const std::exception& e) {
        Report(ptException, ClassNameOf(this) + QStringLiteral(".LoadFromStream... ") + ExceptionMessage(e));
        // The same row objects come back, so pointers to them stay valid after a failed load.
        // After a successful one they are gone.
        List = std::move(previous);
        return false;
    }
}

bool TBinaryRows::SaveToStream(QIODevice& F) const {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    try {
        const int count = Count();
        WriteIntegerToStream(F, count);
        TCollectionProgress progress(const_cast<TBinaryRows*>(this), count, 0, count - 1,
                                     QStringLiteral("Daten speichern..."));
        for (int i = 0; i < count; ++i) {
            progress.Step(i);
            // The row has already reported its error, so the list only passes the failure on.
            if (!List[size_t(i)]->SaveToStream(F))
                return false;
        }
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRows.SaveToStream...") + ExceptionMessage(e));
        return false;
    }
}

bool TBinaryRows::LoadFromString(const AnsiString& Source) {
    return loadFromString(*this, Source);
}

AnsiString TBinaryRows::SaveToString() const {
    return saveToString(*this, "TBinaryRows");
}

bool TBinaryRows::LoadFromFile(const QString& FileName) {
    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        QFile file(ResolveFileNameCase(FileName));
        // A missing file is an ordinary case and gives false without a report; a file that exists
        // but cannot be opened is reported.
        if (!file.exists())
            return false;
        if (!file.open(QIODevice::ReadOnly))
            throw EFOpenError(QStringLiteral("Datei ") + FileName +
                              QStringLiteral(" kann nicht geöffnet werden: ") + file.errorString());
        return LoadFromStream(file);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRows.LoadFromFile... ") + ExceptionMessage(e));
        return false;
    }
}

bool TBinaryRows::SaveToFile(const QString& FileName) const {
    if (SpeicherManager().GlobalApplicationError)
        return false;
    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        // The rows go to memory first: a failed save then ends before the file is touched, and the
        // rows can seek back to fill in their end positions.
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        if (!SaveToStream(stream))
            return false;
        QString error;
        if (!WriteFileAtomic(ResolveFileNameCase(FileName), stream.data(), false, &error))
            throw EFCreateError(error);
        return true;
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryRows.SaveToFile... ") + ExceptionMessage(e));
        return false;
    }
}

int TBinaryRows::Size() const {
    // Starts with the 4 bytes of the count field: two rows of 15 give 4 + 30 = 34. The rows' own
    // end positions are not included.
    int size = 4;
    for (const auto& row : List)
        size += row->Size();
    return size;
}

// ---- TBinaryColumn, TBinaryColumns ----------------------------------------------------------------

TBinaryColumn::TBinaryColumn(TSortableCollection* Collection) : TStreamableCollectionItem(Collection) {}

TBinaryColumns* TBinaryColumn::Parent() const {
    // Null when the column belongs to no collection or to one of another class.
    return qobject_cast<TBinaryColumns*>(Collection());
}

TBinaryColumns::TBinaryColumns(QObject* parent)
    : TStreamableCollection(TItemClass::Of<TBinaryColumn>(), parent) {}

TBinaryColumn* TBinaryColumns::Add() {
    // The cast holds because the constructor names TBinaryColumn as the item class of this
    // collection.
    return static_cast<TBinaryColumn*>(TStreamableCollection::Add());
}

TBinaryColumn* TBinaryColumns::AddObject(const AnsiString& aName, TBinaryValueType aBinaryValueType,
                                         TBinaryColumn::TAlignment aAlignment, int aWidth,
                                         bool aDrawImageIndex, bool aVisible, int aReference) {
    // Rows that exist already get no cell for the new column. They read as empty there, ignore
    // writes, and are saved with an empty value.
    TBinaryColumn* column = Add();
    column->SetName(aName);
    column->SetBinaryValueType(aBinaryValueType);
    column->SetAlignment(aAlignment);
    column->SetWidth(aWidth);
    column->SetDrawImageIndex(aDrawImageIndex);
    column->SetVisible(aVisible);
    column->SetReference(aReference);
    return column;
}

TBinaryColumn* TBinaryColumns::Items(int Index) const {
    return static_cast<TBinaryColumn*>(TStreamableCollection::Items(Index));
}

// ---- TBinaryGrid ----------------------------------------------------------------------------------

TBinaryGrid::TBinaryGrid(QObject* AOwner)
    : TStreamableClass(AOwner), FBinaryColumns(new TBinaryColumns(this)), FBinaryRows(new TBinaryRows(this)) {
    FBinaryColumns->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

TBinaryGrid::~TBinaryGrid() = default;

void TBinaryGrid::Clear() {
    // The columns stay, so new rows can be added at once.
    FBinaryRows->Clear();
}

TBinaryColumn* TBinaryGrid::Add(const AnsiString& Name, TBinaryValueType BinaryValueType,
                                TBinaryColumn::TAlignment Alignment, int ColumnWidth, bool DrawImageIndex,
                                int Reference) {
    return FBinaryColumns->AddObject(Name, BinaryValueType, Alignment, ColumnWidth, DrawImageIndex, true,
                                     Reference);
}

TBinaryColumn* TBinaryGrid::BinaryColumnOfName(const AnsiString& aName) const {
    for (int i = 0; i < FBinaryColumns->Count(); ++i) {
        if (SameTextA(FBinaryColumns->Items(i)->Name(), aName))
            return FBinaryColumns->Items(i);
    }
    return nullptr;
}

void TBinaryGrid::Sort(int Column, bool Aufsteigend) {
    const int count = FBinaryRows->Count();
    // Sorting fewer than two rows changes nothing, and sortBy below relies on a first row to find
    // the type of its keys.
    if (FBinaryColumns->Count() == 0 || count < 2 || Column < 0 || Column >= FBinaryColumns->Count())
        return;
    const TBinaryValueType type = FBinaryColumns->Items(Column)->BinaryValueType();
    if (type == BinaryValueTypeClass)
        return;
    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    try {
        const auto& rows = FBinaryRows->List;
        std::vector<int> order(static_cast<size_t>(count));
        // After the sort, order holds for each new place the old index of its row: the values 30,
        // 10, 20 sorted upwards give 1, 2, 0.
        std::iota(order.begin(), order.end(), 0);
        // One key per row, computed once: the comparisons of the sort then cost no conversions.
        const auto sortBy = [&](auto keyOf, auto less) {
            std::vector<decltype(keyOf(*rows.front()))> keys;
            keys.reserve(size_t(count));
            for (const auto& row : rows)
                keys.push_back(keyOf(*row));
            // Descending order swaps the operands instead of reversing the result, so rows with
            // equal keys keep their relative order in both directions.
            std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
                return Aufsteigend ? less(keys[size_t(a)], keys[size_t(b)])
                                   : less(keys[size_t(b)], keys[size_t(a)]);
            });
        };
        const auto lessThan = [](const auto& a, const auto& b) { return a < b; };
        switch (type) {
        case BinaryValueTypeString: {
            // The German rules are fixed here, so the order does not depend on the system's
            // language. Texts that differ only in case count as equal and keep their order.
            QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
            collator.setCaseSensitivity(Qt::CaseInsensitive);
            sortBy([&](const TBinaryRow& row) { return collator.sortKey(row.GetStr(Column).toQString()); },
                   [](const QCollatorSortKey& a, const QCollatorSortKey& b) { return a.compare(b) < 0; });
            break;
        }
        case BinaryValueTypeInteger:
            sortBy([&](const TBinaryRow& row) { return row.GetInt(Column); }, lessThan);
            break;
        case BinaryValueTypeBoolean:
            // As bytes: false before true.
            sortBy(
                [&](const TBinaryRow& row) {
                    // A row without this cell sorts as false.
                    return Column < int(row.V.size()) ? row.V[size_t(Column)].X[0] : (unsigned char)0;
                },
                lessThan);
            break;
        // Dates, times, money and percentages are doubles too, so they sort by value and not by
        // their display text.
        default:
            // A total order, so that a damaged value (not a number) cannot upset the sort: it sorts
            // first.
            sortBy(
                [&](const TBinaryRow& row) { return row.GetFloat(Column); },
                [](double a, double b) { return std::isnan(a) ? !std::isnan(b) : !std::isnan(b) && a < b; });
            break;
        }
        std::vector<std::vector<TDynValue>> cells;
        // All memory is taken before the first cell moves, so a failed allocation cannot leave
        // rows without their cells.
        cells.reserve(size_t(count));
        for (int index : order)
            cells.push_back(std::move(rows[size_t(index)]->V));
        // Only the cells change places; the row objects stay where they are. A pointer to a row
        // kept over the sort therefore shows the cells now at that position. The second list is
        // needed because moving directly would overwrite cells still to be moved.
        for (int i = 0; i < count; ++i)
            rows[size_t(i)]->V = std::move(cells[size_t(i)]);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TBinaryGrid.Sort... ") + ExceptionMessage(e));
    }
}

} // namespace korvanta
