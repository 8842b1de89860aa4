/*
 * Joins the script interpreter to a TMemTable kept in a holder inside the object variable.
 * Expressions enter through GetMemTableObjProperty and statements through ExecMemTableObjMember;
 * both check the type name, fetch the holder, try the shared load and save members and then branch
 * on the member word. The helpers read arguments from the script text and move the reader on, so
 * their calls have to follow the order of the source text. Stream and string loads go through
 * Replace, which swaps in a new table only after a successful load.
 */
#include "objects/MemTableObj.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/Variable.h"
#include "objects/ObjTypes_p.h"
#include "text/StringUtils.h"

#include <QBuffer>

namespace korvanta {

namespace {

// In an expression an operator or comma may follow the word directly: in "t.cell(0,
// 1).asinteger+1" the word must end at the "+". The statement set leaves out + - , < and >.
constexpr QStringView memTableObjReadingDelimiters = u" +-.,[]()=<>\t";
constexpr QStringView memTableObjStatementDelimiters = u" .()[]=\t";

// Readers compare the type as it stands, executors without regard to case.
bool memTableObjIsOwn(const TObjVariable& Obj, Qt::CaseSensitivity Case) {
    return Obj.ObjectTyp.compare(KeywordValue(TKeyword::kw_imemtable), Case) == 0;
}

// A matching type name does not prove that a holder is there. dynamic_cast gives null both for an
// empty pointer and for a runtime object of another class, so both cases end in error 106 with the
// object's name.
TMemTableHolder& memTableObjHolderOf(TObjVariable& Obj) {
    auto* holder = dynamic_cast<TMemTableHolder*>(Obj.MultiPointer.get());
    if (!holder)
        throw EInterRun(106, {ObjDisplayName(Obj)});
    return *holder;
}

// Reads the first of several arguments. The call for the last argument must come after it, because
// each call continues where the reader stands.
qint32 memTableObjIndexArgFirst(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgFirst(I));
}

qint32 memTableObjIndexArgLast(TInterPr& I) {
    return InterPrNumberToInteger(InterPrNumberArgLast(I));
}

// "(c, r)." and the word behind it, upper-cased.
QString memTableObjCellRef(TInterPr& I, int& Col, int& Row, QStringView Delimiters) {
    // Column and row are read in two statements on purpose: as arguments of one call their order
    // of evaluation would be open, and the two indexes could change places.
    Col = memTableObjIndexArgFirst(I);
    Row = memTableObjIndexArgLast(I);
    InterPrExpectDot(I);
    return InterPrReadUpperWord(I, Delimiters);
}

// "(r)." and the word behind it; EListError for a row outside the table.
TRow& memTableObjRowRef(TInterPr& I, const TMemTable& Table, QString& Word, QStringView Delimiters) {
    // The table is const, but Rows() hands out a plain pointer, so the row can still be changed;
    // the statement side needs that for SetIndex and SetForeignKey. The reference is good only
    // while the row stays in the table.
    TRow* row = Table.Rows()->Items(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    InterPrExpectDot(I);
    Word = InterPrReadUpperWord(I, Delimiters);
    return *row;
}

bool memTableObjLoadFile(TInterPr& I, TMemTableHolder& Holder) {
    const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
    // The gate is asked before the file is touched and gets the same resolved path that is opened
    // afterwards. Checking the raw argument instead could judge a different file.
    CheckScriptAccess(I, TScriptAccess::FileRead, name);
    // The file load keeps the table as it was when it fails.
    return Holder.Table().LoadFromFile(name);
}

bool memTableObjSaveFile(TInterPr& I, TMemTableHolder& Holder) {
    const QString name = InterPrScriptPath(InterPrStringArgOnly(I));
    CheckScriptAccess(I, TScriptAccess::FileWrite, name);
    return Holder.Table().SaveToFile(name);
}

bool memTableObjLoadStream(TInterPr& I, TMemTableHolder& Holder) {
    QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
    if (!stream)
        return false;
    // The form is read into a new table, so a stream that breaks off halfway costs the script
    // nothing of its present rows.
    return Holder.Replace([stream](TMemTable& Fresh) { return Fresh.LoadFromStream(*stream); });
}

bool memTableObjSaveStream(TInterPr& I, TMemTableHolder& Holder) {
    QBuffer* stream = InterPrReadStreamParam(I, false, true, true, false);
    // A missing stream answers false before the table is asked to write. Saving leaves the
    // holder's table in place, so Replace is not needed here.
    return stream && Holder.Table().SaveToStream(*stream);
}

bool memTableObjLoadString(TInterPr& I, TMemTableHolder& Holder) {
    const AnsiString text(InterPrStringArgOnly(I));
    // Capturing the text by reference is enough, because Replace runs the function before it
    // returns and does not keep it.
    return Holder.Replace([&text](TMemTable& Fresh) { return Fresh.LoadFromString(text); });
}

// The file, stream and string loads and saves shared by expressions and statements; false for
// another member.
bool memTableObjLoadOrSave(TInterPr& I, TMemTableHolder& Holder, const QString& Member, bool& Done) {
    // Two answers leave this function: the return value says whether the member was one of these,
    // Done whether the work succeeded. A failed load therefore returns true with Done false, and
    // Done is left untouched for other members.
    if (IsKeyword(Member, TKeyword::kw_loadfromfile))
        Done = memTableObjLoadFile(I, Holder);
    else if (IsKeyword(Member, TKeyword::kw_savetofile))
        Done = memTableObjSaveFile(I, Holder);
    else if (IsKeyword(Member, TKeyword::kw_loadfromstream))
        Done = memTableObjLoadStream(I, Holder);
    else if (IsKeyword(Member, TKeyword::kw_savetostream))
        Done = memTableObjSaveStream(I, Holder);
    else if (IsKeyword(Member, TKeyword::kw_loadfromstring))
        Done = memTableObjLoadString(I, Holder);
    else
        return false;
    return true;
}

// Reads go to the const table and make no cells. Dates and times come out as text, and the type as
// its number: a ctDate cell gives 4, a missing cell 0.
TObjValue memTableObjCellValue(const TMemTable& Table, int Col, int Row, const QString& Word) {
    if (IsKeyword(Word, TKeyword::kw_asstring) || IsKeyword(Word, TKeyword::kw_text))
        return TObjValue::String(Table.GetCellString(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_asinteger))
        return TObjValue::Integer(Table.GetCellInteger(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_asfloat) || IsKeyword(Word, TKeyword::kw_asdouble))
        return TObjValue::Float(Table.GetCellFloat(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_asboolean))
        return TObjValue::Boolean(Table.GetCellBoolean(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_asdate))
        return TObjValue::String(Table.GetCellDate(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_asdatetime))
        return TObjValue::String(Table.GetCellDateTime(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_astime))
        return TObjValue::String(Table.GetCellTime(Col, Row));
    // The script gets the stored record number back as an integer, not the object itself.
    if (IsKeyword(Word, TKeyword::kw_asobject))
        return TObjValue::Integer(Table.GetCellPointer(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_type))
        return TObjValue::Integer(int(Table.GetCellType(Col, Row)));
    if (IsKeyword(Word, TKeyword::kw_tag))
        return TObjValue::String(Table.GetCellTag(Col, Row));
    if (IsKeyword(Word, TKeyword::kw_id) || IsKeyword(Word, TKeyword::kw_guid))
        return TObjValue::String(Table.GetCellID(Col, Row));
    throw EInterRun(3, {Word});
}

// The value expression is an argument of the Set call and so is evaluated before the table is
// touched. If it throws, no rows or cells have been appended for the target position.
void memTableObjSetCell(TInterPr& I, TMemTable& Table, int Col, int Row, const QString& Word) {
    const auto text = [&I] {
        QString value;
        InterPrEvalString(I, true, false, value);
        return value;
    };
    if (IsKeyword(Word, TKeyword::kw_asstring) || IsKeyword(Word, TKeyword::kw_text)) {
        Table.SetCellString(Col, Row, text(), TCell::ctString);
    } else if (IsKeyword(Word, TKeyword::kw_asinteger)) {
        Table.SetCellInteger(Col, Row, InterPrEvalInteger(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_asfloat) || IsKeyword(Word, TKeyword::kw_asdouble)) {
        Table.SetCellFloat(Col, Row, InterPrEvalNumber(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_asboolean)) {
        Table.SetCellBoolean(Col, Row, InterPrEvalBool(I, true));
    } else if (IsKeyword(Word, TKeyword::kw_asdate)) {
        Table.SetCellDate(Col, Row, text());
    } else if (IsKeyword(Word, TKeyword::kw_asdatetime)) {
        Table.SetCellDateTime(Col, Row, text());
    } else if (IsKeyword(Word, TKeyword::kw_astime)) {
        Table.SetCellTime(Col, Row, text());
    } else if (IsKeyword(Word, TKeyword::kw_asobject)) {
        const TVariable* variable = InterPrReadObjectParam(I);
        // The record's number: stable, never reused, 0 for Nothing.
        const std::uint64_t number = variable && variable->Obj ? variable->Obj->Number : 0;
        Table.SetCellPointer(Col, Row, qint32(number));
    } else if (IsKeyword(Word, TKeyword::kw_type)) {
        // Only the low byte is kept: 258 becomes 2, which is ctFloat. The enum has a fixed
        // one-byte base, so a number without a name, such as 44, is a valid value too.
        Table.SetCellType(Col, Row, TCellType(std::uint8_t(InterPrEvalInteger(I, true))));
    } else if (IsKeyword(Word, TKeyword::kw_tag)) {
        Table.SetCellTag(Col, Row, text());
    } else {
        throw EInterRun(3, {Word});
    }
}

// "(c, asc [, begin [, end]]" for sortcolumn, with the further pairs of sortcolumns when Pairs.
void memTableObjSort(TInterPr& I, TMemTable& Table, bool Pairs) {
    const int column = memTableObjIndexArgFirst(I);
    const bool ascending = InterPrEvalBool(I, false);
    // Without range arguments the whole table is sorted. For an empty table the end is -1, which
    // makes the range empty.
    int range[2] = {0, Table.Rows()->Count() - 1};
    QStringList spec = {QString::number(column), BoolToTrueFalse(ascending)};
    // Counts what follows the direction: 0 is the first row, 1 the last row, and from 2 on each
    // pass takes a column together with its direction. For "(0, true, 0, 9, 1, false)" the range
    // becomes 0 to 9 and the list "0,True,1,False".
    for (int argument = 0; InterPrReadNextChar(I) == u','; ++argument) {
        InterPrReadChar(I);
        if (argument < 2) {
            range[argument] = InterPrNumberToInteger(InterPrEvalNumber(I, false));
        } else if (Pairs) {
            // Pairs are passed on as text because SortColumns takes its columns in that form. The
            // comma inside a pair is read here; the loop condition sees only the commas between
            // pairs.
            spec << QString::number(InterPrNumberToInteger(InterPrEvalNumber(I, false)));
            InterPrExpectComma(I);
            spec << BoolToTrueFalse(InterPrEvalBool(I, false));
        } else {
            break;
        }
    }
    InterPrExpectCloseParen(I);
    if (Pairs)
        Table.SortColumns(spec.join(u','), range[0], range[1]);
    else
        Table.SortColumn(column, ascending, range[0], range[1]);
}

// assign(name): the rest of the line, less its last character, names the variable.
void memTableObjAssign(TInterPr& I, TMemTable& Table) {
    InterPrExpectOpenParen(I);
    // The argument is a variable's name and is taken from the raw line, not evaluated. I.S counts
    // from 1, hence the -1. A line index behind the script gives an empty line and so ends in
    // error 6.
    const QString line = I.Z < I.T.size() ? I.T[I.Z] : QString();
    // The last character is the ")"; blanks behind it are no part of the name.
    QString rest = line.mid(I.S - 1).trimmed();
    // From "other )" this leaves "other ", and the second trim gives "other", which is looked up
    // as "OTHER".
    rest.chop(1);
    const QString name = InterPrUpperCase(rest.trimmed());
    // Sets the reader just behind the last character, since the rest of the line was used without
    // moving it.
    I.S = int(line.size()) + 1;
    TVariable* variable = nullptr;
    // Local variables are searched first, so a local one hides a variable of the same name found
    // by the second search.
    if (name.isEmpty() || (!InterPrFindLocalVariable(I, variable, name, false, false) &&
                           !InterPrFindVariable(I, variable, name)))
        throw EInterRun(6);
    if (variable->Typ != vtObject || !variable->Obj)
        throw EInterRun(6);
    // An object that is no memory table is passed over without an error and the target keeps its
    // rows. Assigning a table to itself is skipped as well.
    const auto* source = dynamic_cast<const TMemTableHolder*>(variable->Obj->MultiPointer.get());
    if (source && &source->Table() != &Table)
        Table.Assign(&source->Table());
}

} // namespace

// When Load answers false or throws, the new table is destroyed on the way out and m_table is
// unchanged. On success the old table is destroyed, so references obtained from Table() before the
// call must not be used afterwards.
bool TMemTableHolder::Replace(const std::function<bool(TMemTable& Fresh)>& Load) {
    auto fresh = std::make_unique<TMemTable>();
    if (!Load(*fresh))
        return false;
    m_table = std::move(fresh);
    return true;
}

void ObjCreateMemTable(TInterPr&, TObjVariable& Obj, TObjFill&) {
    // The holder makes its table on construction and Replace only moves in an existing one, so
    // Table() can be dereferenced without a check.
    Obj.MultiPointer = std::make_unique<TMemTableHolder>();
}

bool GetMemTableObjProperty(TInterPr& I, TObjVariable& Obj, TObjProperty&, TObjValue& Result,
                            const QString& Member) {
    // Another type is turned down before the reader moves or Result changes. Past this point the
    // call either returns true or throws.
    if (!memTableObjIsOwn(Obj, Qt::CaseSensitive))
        return false;
    TMemTableHolder& holder = memTableObjHolderOf(Obj);
    // A successful stream or string load below destroys this table. That is why its branch sets
    // only Result and does not use the reference again.
    TMemTable& table = holder.Table();
    bool done = false;
    if (memTableObjLoadOrSave(I, holder, Member, done)) {
        Result = TObjValue::Boolean(done);
    } else if (IsKeyword(Member, TKeyword::kw_cell)) {
        int col = 0;
        int row = 0;
        const QString word = memTableObjCellRef(I, col, row, memTableObjReadingDelimiters);
        Result = memTableObjCellValue(table, col, row, word);
    } else if (IsKeyword(Member, TKeyword::kw_row)) {
        QString word;
        const TRow& row = memTableObjRowRef(I, table, word, memTableObjReadingDelimiters);
        // A word that is not listed gives an empty value here, whereas an unknown word behind a
        // cell raises error 3.
        if (IsKeyword(word, TKeyword::kw_index))
            Result = TObjValue::Integer(row.Index());
        else if (IsKeyword(word, TKeyword::kw_id))
            Result = TObjValue::String(row.ID().toQString());
        else if (IsKeyword(word, TKeyword::kw_key))
            Result = TObjValue::String(row.ForeignKey());
        else
            Result = TObjValue();
    } else if (IsKeyword(Member, TKeyword::kw_rows)) {
        InterPrExpectDot(I);
        if (IsKeyword(InterPrReadUpperWord(I, memTableObjReadingDelimiters), TKeyword::kw_add)) {
            // Reading "rows.add" changes the table: it appends a row and answers its index, so a
            // table of three rows answers 3.
            table.Rows()->Add();
            Result = TObjValue::Integer(table.Rows()->Count() - 1);
        } else {
            Result = TObjValue();
        }
    } else if (IsKeyword(Member, TKeyword::kw_rowcount) || IsKeyword(Member, TKeyword::kw_count)) {
        Result = TObjValue::Integer(table.Rows()->Count());
    } else if (IsKeyword(Member, TKeyword::kw_colsumofkey)) {
        // The column is read in its own statement, because the key behind it may only be read
        // afterwards.
        const int col = memTableObjIndexArgFirst(I);
        Result = TObjValue::Float(table.ColSumOfKey(col, InterPrStringArgLast(I)));
    } else if (IsKeyword(Member, TKeyword::kw_indexofid)) {
        Result = TObjValue::Integer(table.Rows()->IndexOfID(AnsiString(InterPrStringArgOnly(I))));
    } else if (IsKeyword(Member, TKeyword::kw_colcount)) {
        const int row = InterPrNumberToInteger(InterPrNumberArgOnly(I));
        // This is the length of one row, and rows may differ: after a write to cell (0, 2) of an
        // empty table, row 0 has 0 cells and row 2 has 1. A row outside the table raises
        // EListError.
        Result = TObjValue::Integer(table.Rows()->Items(row)->Cells()->Count());
    } else if (IsKeyword(Member, TKeyword::kw_maxcolcount)) {
        Result = TObjValue::Integer(table.MaxColCount());
    } else if (IsKeyword(Member, TKeyword::kw_indexof)) {
        const int col = memTableObjIndexArgFirst(I);
        Result = TObjValue::Integer(table.IndexOf(col, InterPrStringArgLast(I)));
    } else if (IsKeyword(Member, TKeyword::kw_savetostring)) {
        Result = TObjValue::String(table.SaveToString().toQString());
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

bool ExecMemTableObjMember(TInterPr& I, TObjVariable& Obj, const QString& Member) {
    if (!memTableObjIsOwn(Obj, Qt::CaseInsensitive))
        return false;
    TMemTableHolder& holder = memTableObjHolderOf(Obj);
    TMemTable& table = holder.Table();
    bool done = false;
    // As a statement the outcome of a load or save is dropped, so a script that needs it must use
    // the member in an expression. A bare savetostring has no effect and is accepted.
    if (memTableObjLoadOrSave(I, holder, Member, done) || IsKeyword(Member, TKeyword::kw_savetostring))
        return true;
    if (IsKeyword(Member, TKeyword::kw_cell)) {
        int col = 0;
        int row = 0;
        const QString word = memTableObjCellRef(I, col, row, memTableObjStatementDelimiters);
        memTableObjSetCell(I, table, col, row, word);
    } else if (IsKeyword(Member, TKeyword::kw_row)) {
        QString word;
        TRow& row = memTableObjRowRef(I, table, word, memTableObjStatementDelimiters);
        // Index and key take the value behind the "=", delete takes none. Another word changes
        // nothing and raises no error.
        if (IsKeyword(word, TKeyword::kw_index))
            row.SetIndex(InterPrEvalInteger(I, true));
        else if (IsKeyword(word, TKeyword::kw_key))
            row.SetForeignKey([&I] {
                QString value;
                InterPrEvalString(I, true, false, value);
                return value;
            }());
        else if (IsKeyword(word, TKeyword::kw_delete))
            table.Rows()->Delete(row.Index());
    } else if (IsKeyword(Member, TKeyword::kw_delete)) {
        table.Rows()->Delete(InterPrNumberToInteger(InterPrNumberArgOnly(I)));
    } else if (IsKeyword(Member, TKeyword::kw_clear)) {
        table.Rows()->ClearAndChange();
    } else if (IsKeyword(Member, TKeyword::kw_loadfromclipboard)) {
        const QString delimiter = InterPrStringArgOnly(I);
        // The arguments are read first and the gate is asked before the clipboard is touched;
        // savetoclipboard below keeps the same order.
        CheckScriptAccess(I, TScriptAccess::Clipboard, {});
        table.LoadFromClipboard(delimiter);
    } else if (IsKeyword(Member, TKeyword::kw_savetoclipboard)) {
        const QString delimiter = InterPrStringArgFirst(I);
        const bool withFormat = InterPrBoolArgLast(I);
        CheckScriptAccess(I, TScriptAccess::Clipboard, {});
        table.SaveToClipboard(delimiter, withFormat);
    } else if (IsKeyword(Member, TKeyword::kw_rowcount)) {
        // Only rowcount can be assigned. Its reading twin count is not handled here and ends in
        // error 3.
        table.SetRowCount(InterPrEvalInteger(I, true));
    } else if (IsKeyword(Member, TKeyword::kw_swaprows)) {
        // Row one is stored first so that the reader reaches the second argument in the right
        // order.
        const int row1 = memTableObjIndexArgFirst(I);
        table.SwapRows(row1, memTableObjIndexArgLast(I));
    } else if (IsKeyword(Member, TKeyword::kw_sortcolumn) || IsKeyword(Member, TKeyword::kw_sortcolumns)) {
        memTableObjSort(I, table, IsKeyword(Member, TKeyword::kw_sortcolumns));
    } else if (IsKeyword(Member, TKeyword::kw_assign)) {
        memTableObjAssign(I, table);
    } else {
        throw EInterRun(3, {Member});
    }
    return true;
}

} // namespace korvanta
