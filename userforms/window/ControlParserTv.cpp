// The grid's member words for scripts: CELL(c, r).word and ROW(r).word, the row list (ROWS.ADD),
// the header columns (HEADER.COLUMNS...) and the grid's own words (SUM, SORTCOLUMNS, DATATYPE...).
// Every cell and row goes through the holder's accessors with the member word as the property's
// name; indexes outside the holder's lists fail there, never past a list.
#include "window/ControlParser.h"

#include "controls/TvEx.h"
#include "designer/PropertyEditorManager.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "model/NamedProperty.h"

#include "TVJobs.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <QMetaEnum>

#include <algorithm>
#include <iterator>

namespace korvanta::userforms {

namespace {

// What a grid member path addresses.
enum class TControlParserTvKind { Cell, Row, Rows, HeaderColumns, HeaderColumn, Grid };

// A member path taken apart. Kind chooses the word table and the accessors, Word is the last part
// of the path. For a cell Index1 is the column and Index2 the row; for a row or a header column
// Index1 alone is used, and an index that does not apply stays 0.
struct TControlParserTvPath {
    TControlParserTvKind Kind = TControlParserTvKind::Grid;
    QString Word;
    int Index1 = 0;
    int Index2 = 0;
};

// Bit flags for the Sides of a word. The existence test accepts a word of either side;
// GetTvProperty and SetTvProperty each test their own bit, so a wrong use is turned down there and
// not earlier.
constexpr int ControlParserTvRead = 1;
constexpr int ControlParserTvWrite = 2;
constexpr int ControlParserTvBoth = ControlParserTvRead | ControlParserTvWrite;

// One line of a word table: the keyword, the type reported through Ref.PropTyp, and the directions
// in which scripts may use it.
struct TControlParserTvWord {
    TKeyword Keyword;
    TVariableTyp Typ;
    int Sides;
};

// ASBOOLEAN can be read but not assigned, RANGE assigned but not read. The date words are vtText
// because they pass as text in both directions. A word added here also needs its own case in
// controlParserTvGetCell and controlParserTvSetCell unless it is plain cell text, since both treat
// what they do not list as text.
constexpr TControlParserTvWord controlParserTvCellWords[] = {
    {TKeyword::kw_value, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_asdouble, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_asfloat, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_currency, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_asinteger, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_text, vtText, ControlParserTvBoth},
    {TKeyword::kw_asstring, vtText, ControlParserTvBoth},
    {TKeyword::kw_asdate, vtText, ControlParserTvBoth},
    {TKeyword::kw_astime, vtText, ControlParserTvBoth},
    {TKeyword::kw_asdatetime, vtText, ControlParserTvBoth},
    {TKeyword::kw_asboolean, vtBool, ControlParserTvRead},
    {TKeyword::kw_range, vtText, ControlParserTvWrite},
    {TKeyword::kw_forecolor, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_backcolor, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_imageindex, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_celltype, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_bordercolor, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_borderstyle, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_borderwidth, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_cellhelpcomponent, vtText, ControlParserTvBoth},
    {TKeyword::kw_formula, vtText, ControlParserTvBoth},
    {TKeyword::kw_borderlines, vtText, ControlParserTvBoth},
    {TKeyword::kw_filename, vtText, ControlParserTvBoth},
    {TKeyword::kw_fontbold, vtBool, ControlParserTvBoth},
    {TKeyword::kw_fontitalic, vtBool, ControlParserTvBoth},
    {TKeyword::kw_fontunderline, vtBool, ControlParserTvBoth},
};

// INDEX comes from the data index and has no write side. DELETE is a statement, hence vtProc with
// the write side alone. Words without a case of their own read as a boolean row property and, when
// written, fall into the DELETE branch, so a new writable word must get a case in
// controlParserTvSetRow.
constexpr TControlParserTvWord controlParserTvRowWords[] = {
    {TKeyword::kw_key, vtText, ControlParserTvBoth},
    {TKeyword::kw_index, vtZahl, ControlParserTvRead},
    {TKeyword::kw_backcolor, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_forecolor, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_selected, vtBool, ControlParserTvBoth},
    {TKeyword::kw_checked, vtBool, ControlParserTvBoth},
    {TKeyword::kw_fontbold, vtBool, ControlParserTvBoth},
    {TKeyword::kw_fontitalic, vtBool, ControlParserTvBoth},
    {TKeyword::kw_fontunderline, vtBool, ControlParserTvBoth},
    {TKeyword::kw_delete, vtProc, ControlParserTvWrite},
};

// ADD has both sides: read in an expression it adds a row and returns its index, as a statement it
// just adds one. CLEAR has no case of its own in SetTvProperty; it is what remains after ADD and
// DELETE.
constexpr TControlParserTvWord controlParserTvRowsWords[] = {
    {TKeyword::kw_add, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_delete, vtProc, ControlParserTvWrite},
    {TKeyword::kw_clear, vtProc, ControlParserTvWrite},
};

// Words on the column list as a whole. In SetTvProperty DELETE is the remaining branch after ADD
// and CLEAR, so another writable word would delete a column unless it is tested for first.
constexpr TControlParserTvWord controlParserTvHeaderColumnsWords[] = {
    {TKeyword::kw_count, vtZahl, ControlParserTvRead},
    {TKeyword::kw_add, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_clear, vtProc, ControlParserTvWrite},
    {TKeyword::kw_delete, vtProc, ControlParserTvWrite},
};

// Words on one column, HEADER.COLUMNS(i).word. ENABLED is the remaining branch in both directions,
// after TEXT and ALIGNMENT.
constexpr TControlParserTvWord controlParserTvHeaderColumnWords[] = {
    {TKeyword::kw_text, vtText, ControlParserTvBoth},
    {TKeyword::kw_alignment, vtText, ControlParserTvBoth},
    {TKeyword::kw_enabled, vtBool, ControlParserTvBoth},
};

// SELECTEDCOUNT is written through the shared route.
constexpr TControlParserTvWord controlParserTvGridWords[] = {
    {TKeyword::kw_sum, vtZahl, ControlParserTvRead},
    {TKeyword::kw_rowcount, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_colcount, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_selectedcol, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_selectedrow, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_selectedindex, vtZahl, ControlParserTvBoth},
    {TKeyword::kw_selectedcount, vtZahl, ControlParserTvRead},
    {TKeyword::kw_indexofkey, vtZahl, ControlParserTvRead},
    {TKeyword::kw_indexoftext, vtZahl, ControlParserTvRead},
    {TKeyword::kw_checkedcount, vtZahl, ControlParserTvRead},
    {TKeyword::kw_selectfirst, vtProc, ControlParserTvWrite},
    {TKeyword::kw_selectlast, vtProc, ControlParserTvWrite},
    {TKeyword::kw_calculatecells, vtProc, ControlParserTvWrite},
    {TKeyword::kw_clear, vtProc, ControlParserTvWrite},
    {TKeyword::kw_sortcolumn, vtProc, ControlParserTvWrite},
    {TKeyword::kw_sortcolumns, vtProc, ControlParserTvWrite},
    {TKeyword::kw_datasource, vtText, ControlParserTvBoth},
    {TKeyword::kw_datatype, vtText, ControlParserTvBoth},
};

// Searches a table from front to back and returns its entry, or nullptr for a word it does not
// hold. The tables have static lifetime, so callers may keep the pointer.
template <std::size_t N>
const TControlParserTvWord* controlParserTvFind(const TControlParserTvWord (&Table)[N], const QString& Word) {
    const auto* row = std::find_if(std::begin(Table), std::end(Table),
                                   [&](const TControlParserTvWord& Row) { return IsKeyword(Word, Row.Keyword); });
    return row == std::end(Table) ? nullptr : row;
}

// Looks the word up in the table of its own Kind, because the same word can differ by place: CLEAR
// exists for rows, columns and the grid, and TEXT for a cell and a header column.
const TControlParserTvWord* controlParserTvWordOf(const TControlParserTvPath& Path) {
    switch (Path.Kind) {
    case TControlParserTvKind::Cell:
        return controlParserTvFind(controlParserTvCellWords, Path.Word);
    case TControlParserTvKind::Row:
        return controlParserTvFind(controlParserTvRowWords, Path.Word);
    case TControlParserTvKind::Rows:
        return controlParserTvFind(controlParserTvRowsWords, Path.Word);
    case TControlParserTvKind::HeaderColumns:
        return controlParserTvFind(controlParserTvHeaderColumnsWords, Path.Word);
    case TControlParserTvKind::HeaderColumn:
        return controlParserTvFind(controlParserTvHeaderColumnWords, Path.Word);
    case TControlParserTvKind::Grid:
        return controlParserTvFind(controlParserTvGridWords, Path.Word);
    }
    return nullptr;
}

// The word behind an indexed member: the dot is skipped unchecked.
QString controlParserTvSubWord(TInterPr& I) {
    InterPrReadChar(I);
    return InterPrReadUpperWord(I, u" \t()+-*/=<>:;,.^");
}

// Converts without any range check. Negative or too large indexes pass through here and are dealt
// with where they are used.
int controlParserTvIndex(double Value) {
    return InterPrNumberToInteger(Value);
}

// Compares the leading parts and ignores what follows, so HEADER.COLUMNS.COUNT matches HEADER with
// COLUMNS. kw_abort as Second stands for no second word to check.
bool controlParserTvIsPath(const QStringList& Parts, TKeyword First, TKeyword Second = TKeyword::kw_abort) {
    return !Parts.isEmpty() && IsKeyword(Parts[0], First) &&
           (Second == TKeyword::kw_abort || (Parts.size() > 1 && IsKeyword(Parts[1], Second)));
}

// Reads the rest of the path behind Prop, as far as the member's indexes and words go.
TControlParserTvPath controlParserTvReadPath(const QString& Prop, TInterPr& I) {
    TControlParserTvPath path;
    QStringList parts = Prop.split(u'.');
    // An indexed member arrives as the bare word, with its indexes still in the script text.
    // CELL(2, 5).VALUE gives Kind Cell, Index1 2, Index2 5 and Word VALUE; ROW(4).KEY gives Kind
    // Row, Index1 4 and Word KEY.
    if (parts.size() == 1 && (IsKeyword(Prop, TKeyword::kw_cell) || IsKeyword(Prop, TKeyword::kw_row))) {
        if (InterPrReadNextChar(I) != u'(')
            throw EInterRun(32);
        if (IsKeyword(Prop, TKeyword::kw_cell)) {
            path.Kind = TControlParserTvKind::Cell;
            // The column comes first, then the row. The arguments are taken from the text one
            // after the other, so these calls must keep this order.
            path.Index1 = controlParserTvIndex(InterPrNumberArgFirst(I));
            path.Index2 = controlParserTvIndex(InterPrNumberArgLast(I));
        } else {
            path.Kind = TControlParserTvKind::Row;
            path.Index1 = controlParserTvIndex(InterPrNumberArgOnly(I));
        }
        path.Word = controlParserTvSubWord(I);
        return path;
    }
    if (controlParserTvIsPath(parts, TKeyword::kw_rows)) {
        // The word may already be part of Prop, as in ROWS.ADD, or still stand in the text behind
        // a dot. A bare ROWS leaves Word empty, which matches no table entry and makes the callers
        // report the whole Prop instead.
        if (parts.size() == 1 && InterPrReadNextChar(I) == u'.')
            parts.append(controlParserTvSubWord(I));
        path.Kind = TControlParserTvKind::Rows;
        path.Word = parts.value(1);
        return path;
    }
    if (controlParserTvIsPath(parts, TKeyword::kw_header, TKeyword::kw_columns)) {
        if (parts.size() == 2) {
            // What follows COLUMNS decides the form: a parenthesis means one column, as in
            // HEADER.COLUMNS(1).TEXT, a dot means a word on the list. Anything else goes to the
            // check for an opening parenthesis, the form a script most likely missed.
            const QChar next = InterPrReadNextChar(I);
            if (next == u'(') {
                path.Kind = TControlParserTvKind::HeaderColumn;
                path.Index1 = controlParserTvIndex(InterPrNumberArgOnly(I));
                path.Word = controlParserTvSubWord(I);
                return path;
            }
            if (next != u'.')
                InterPrExpectOpenParen(I);
            parts.append(controlParserTvSubWord(I));
        }
        // Drops HEADER and COLUMNS and keeps the rest joined: HEADER.COLUMNS.COUNT gives COUNT. A
        // longer tail keeps its dots, so it matches no keyword and is reported as unknown.
        path.Kind = TControlParserTvKind::HeaderColumns;
        path.Word = parts.mid(2).join(u'.');
        return path;
    }
    // Everything else is a word of the grid itself. No text has been read on this way, so the
    // shared route can still take the word over from the same position.
    path.Word = Prop;
    return path;
}

// The path as the existence test left it in the member reference.
TControlParserTvPath controlParserTvStoredPath(const TAppContr& Ref) {
    // Rebuilds the path for a write without touching the script text, because the existence test
    // has already read past the indexes and the word. Indexes and word come from Ref; Kind is
    // worked out again from the first words in Ref.Prop.
    TControlParserTvPath path;
    const QStringList parts = Ref.Prop.split(u'.');
    path.Index1 = Ref.aInteger;
    path.Index2 = Ref.aInteger2;
    path.Word = Ref.Prop2;
    if (parts.size() == 1 && IsKeyword(Ref.Prop, TKeyword::kw_cell))
        path.Kind = TControlParserTvKind::Cell;
    else if (parts.size() == 1 && IsKeyword(Ref.Prop, TKeyword::kw_row))
        path.Kind = TControlParserTvKind::Row;
    else if (controlParserTvIsPath(parts, TKeyword::kw_rows))
        path.Kind = TControlParserTvKind::Rows;
    else if (controlParserTvIsPath(parts, TKeyword::kw_header, TKeyword::kw_columns))
        path.Kind = Ref.Prop3.isEmpty() ? TControlParserTvKind::HeaderColumns : TControlParserTvKind::HeaderColumn;
    else
        path.Word = Ref.Prop;
    return path;
}

// Counterpart of controlParserTvStoredPath; the two must agree on which field of Ref holds what.
// Prop3 is set for the indexed column form but not reset for the others, so Ref has to arrive with
// Prop3 empty.
void controlParserTvStorePath(const TControlParserTvPath& Path, TAppContr& Ref) {
    Ref.aInteger = Path.Index1;
    Ref.aInteger2 = Path.Index2;
    // For a grid word Prop2 stays as it was, and controlParserTvStoredPath takes the word from
    // Ref.Prop.
    if (Path.Kind != TControlParserTvKind::Grid)
        Ref.Prop2 = Path.Word;
    // Marks the indexed column form, which has the same first words as the column list.
    if (Path.Kind == TControlParserTvKind::HeaderColumn)
        Ref.Prop3 = QStringLiteral("(");
}

// Wrapped to carry noreturn: callers go on to use a word pointer that is null in the branch
// calling this, so ControlParserUnknownWord has to leave by an exception.
[[noreturn]] void controlParserTvUnknown(const QString& Word) {
    ControlParserUnknownWord(Word);
}

// The position in this list is the numeric value of TDataFillType; reading DATATYPE indexes with
// the enum and writing casts the position back. dftFilterRows, for example, is 1. The order must
// follow the enum, and a new fill type needs its text at the matching place.
const QStringList& controlParserTvFillTypeTexts() {
    static const QStringList texts = {QStringLiteral("dftManual"), QStringLiteral("dftFilterRows"),
                                      QStringLiteral("dftAccountRows"), QStringLiteral("dftAddressRows")};
    return texts;
}

// Returns the row after checking the index, so callers can use the result directly. With 3 rows
// the indexes 0 to 2 are accepted; -1 and 3 raise EListError.
TUserRow* controlParserTvRow(const TUserTVObj& Holder, int Row) {
    if (Row < 0 || Row >= Holder.UserRows()->Count())
        throw EListError::OutOfBounds(Row);
    return Holder.UserRows()->GetItem(Row);
}

// The same check against the header's columns. The holder's column fields are a separate list that
// may be shorter, so an index accepted here still has to be compared with their count.
TVirtualTreeColumn* controlParserTvColumn(const TTvEx& Tv, int Column) {
    TVirtualTreeColumns* columns = Tv.Header()->Columns();
    if (Column < 0 || Column >= columns->Count())
        throw EListError::OutOfBounds(Column);
    return columns->Items(Column);
}

vt::TSortDirection controlParserTvDirection(bool Ascending) {
    return Ascending ? vt::TSortDirection::sdAscending : vt::TSortDirection::sdDescending;
}

// The date-time value of a script text; 0 for a text that reads as none.
double controlParserTvDateTime(const QString& Text) {
    // Tries the fullest form first, then a date alone, then a time alone. The explicit 0 at the
    // end keeps whatever a failed attempt left in value from being returned. A cell assigned an
    // unreadable date text therefore gets the value 0 and no error is raised.
    double value = 0;
    if (TryStrToDateTime(Text, value) || TryStrToDate(Text, value) || TryStrToTime(Text, value))
        return value;
    return 0;
}

// HEADER.COLUMNS.ADD with its optional arguments: the new column's index.
int controlParserTvAddColumn(TInterPr& I, TUserTVObj& Holder, TTvEx& Tv, bool AsStatement) {
    // The old count is the index of the new column: with 3 columns the index is 3 and the count
    // becomes 4. The column is created before the optional arguments are applied, as they are set
    // on the existing column.
    const int index = Tv.Header()->Columns()->Count();
    TUserTVObjBinding::SetColCount(Holder, index + 1);
    if (InterPrReadNextChar(I) != u'(')
        return index;
    // With a parenthesis four arguments are read in order: caption, width, alignment and type.
    // They are taken one statement at a time because each read moves the position in the script
    // text.
    const QString caption = InterPrStringArgFirst(I);
    const int width = controlParserTvIndex(InterPrNumberArgNext(I));
    const vcl::TAlignment alignment = PropertyEditorManager().LeftCenterRightToAlignment(InterPrStringArgNext(I));
    const QString type = InterPrStringArgLast(I);
    TVirtualTreeColumn* column = controlParserTvColumn(Tv, index);
    column->SetText(caption);
    column->SetWidth(width);
    column->SetAlignment(alignment);
    // The caption, width and alignment go to the visible column and, where the holder has a field
    // at the same index, width and alignment go to that field too. Both lists describe the same
    // column, so changes have to reach both.
    if (TUserColumnFields* fields = Holder.UserColumnFields(); index < fields->Count()) {
        TUserColumnField* field = fields->GetItem(index);
        field->SetAlignment(alignment);
        field->SetColumnWidht(width);
        // The type argument is the enum name without its prefix: an argument X is set as uftX.
        // Setting it by property name means this code needs no table of field types.
        SetNamedProperty(field, QStringLiteral("UserColumnFieldType"), QStringLiteral("uft") + type);
        // The field takes the caption as its name when ADD stands as a statement. When ADD is read
        // for its index, the field's name is left alone.
        if (AsStatement)
            field->SetName(caption);
    }
    return index;
}

// SORTCOLUMNS(col, ascending[, col, ascending]...): the first pair sorts, the others break ties.
void controlParserTvSortColumns(TInterPr& I, TTvEx& Tv) {
    // SORTCOLUMNS(2, true, 0, false) gives column 2 ascending as the main sort and one
    // tie-breaker, column 0 descending. That entry also carries main column 2 and its ascending
    // direction.
    InterPrExpectOpenParen(I);
    const int column = controlParserTvIndex(InterPrEvalNumber(I, false));
    InterPrExpectComma(I);
    const vt::TSortDirection direction = controlParserTvDirection(InterPrEvalBool(I, false));
    TVTHeader* header = Tv.Header();
    // Tie-breakers of an earlier call are removed first; otherwise the new ones would be appended
    // behind them.
    header->Columns()->SubSortColumns.clear();
    // Looks at the next character without taking it; the comma is consumed inside the loop. With a
    // single pair the loop does not run and the list stays empty.
    while (InterPrReadNextChar(I) == u',') {
        InterPrReadChar(I);
        TSubSortColumn sub;
        sub.ColumnIndex = controlParserTvIndex(InterPrEvalNumber(I, false));
        InterPrExpectComma(I);
        sub.SortDirection = controlParserTvDirection(InterPrEvalBool(I, false));
        sub.MainColumn = column;
        sub.MainColumnSortDirection = direction;
        header->Columns()->SubSortColumns.append(sub);
    }
    InterPrExpectCloseParen(I);
    // Header and tie-breakers are in place before the sort starts. An index outside the columns,
    // such as -1, is still stored as the sort column, but the tree is not sorted.
    header->SetSortColumn(column);
    header->SetSortDirection(direction);
    if (column >= 0 && column < header->Columns()->Count())
        Tv.SortTree(column, direction);
}

bool controlParserTvGetCell(TInterPr& I, const TUserTVObj& H, const TControlParserTvPath& P, TFuncTyp& R) {
    const int c = P.Index1;
    const int r = P.Index2;
    // A word KeywordOf does not know becomes kw_abort, which has no case here, so it ends in the
    // default. The callers have already matched the word against the cell table.
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_value:
    case TKeyword::kw_asdouble:
    case TKeyword::kw_asfloat:
        return TControlParser::ReturnNumber(I, H.GetCellDouble(c, r), R);
    case TKeyword::kw_currency:
        return TControlParser::ReturnNumber(I, H.GetCellCurrency(c, r), R);
    case TKeyword::kw_asinteger:
        return TControlParser::ReturnInteger(I, H.GetCellInteger(c, r), R);
    case TKeyword::kw_asboolean:
        return TControlParser::ReturnBoolean(I, H.GetCellBoolean(c, r), R);
    case TKeyword::kw_forecolor:
    case TKeyword::kw_backcolor:
    case TKeyword::kw_imageindex:
    case TKeyword::kw_celltype:
    case TKeyword::kw_bordercolor:
    case TKeyword::kw_borderstyle:
    case TKeyword::kw_borderwidth:
        return TControlParser::ReturnInteger(I, H.GetCellPropertyInteger(c, r, P.Word), R);
    case TKeyword::kw_cellhelpcomponent:
    case TKeyword::kw_formula:
    case TKeyword::kw_borderlines:
        return TControlParser::ReturnText(I, H.GetCellPropertyString(c, r, P.Word), R);
    case TKeyword::kw_fontbold:
    case TKeyword::kw_fontitalic:
    case TKeyword::kw_fontunderline:
        return TControlParser::ReturnBoolean(I, H.GetCellPropertyBool(c, r, P.Word), R);
    default:
        // TEXT, ASSTRING, the date words and FILENAME read the stored text.
        return TControlParser::ReturnText(I, H.GetCellText(c, r), R);
    }
}

void controlParserTvSetCell(TInterPr& I, TUserTVObj& H, const TControlParserTvPath& P) {
    const int c = P.Index1;
    const int r = P.Index2;
    // Evaluates the assigned expression as text when called, not beforehand, because evaluating
    // moves through the script text. Each branch must evaluate exactly once, with the evaluator
    // that fits its word.
    const auto text = [&I] {
        QString value;
        InterPrEvalString(I, true, false, value);
        return value;
    };
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_value:
    case TKeyword::kw_asdouble:
    case TKeyword::kw_asfloat:
        H.PutCellDouble(c, r, InterPrEvalNumber(I, true));
        return;
    case TKeyword::kw_currency:
        H.PutCellCurrency(c, r, InterPrEvalNumber(I, true));
        return;
    case TKeyword::kw_asinteger:
        H.PutCellInteger(c, r, InterPrEvalInteger(I, true));
        return;
    // The three date words convert the text in the same way and differ in the accessor that stores
    // the result.
    case TKeyword::kw_asdate:
        H.PutCellDate(c, r, controlParserTvDateTime(text()));
        return;
    case TKeyword::kw_astime:
        H.PutCellTime(c, r, controlParserTvDateTime(text()));
        return;
    case TKeyword::kw_asdatetime:
        H.PutCellDateTime(c, r, controlParserTvDateTime(text()));
        return;
    case TKeyword::kw_range:
        H.PutCellRange(c, r, text());
        return;
    case TKeyword::kw_forecolor:
    case TKeyword::kw_backcolor:
    case TKeyword::kw_imageindex:
    case TKeyword::kw_celltype:
    case TKeyword::kw_bordercolor:
    case TKeyword::kw_borderstyle:
    case TKeyword::kw_borderwidth:
        H.PutCellPropertyInteger(c, r, P.Word, InterPrEvalInteger(I, true));
        return;
    case TKeyword::kw_cellhelpcomponent:
    case TKeyword::kw_formula:
    case TKeyword::kw_borderlines:
        H.PutCellPropertyString(c, r, P.Word, text());
        return;
    // The name goes to the accessor for the cell's image file and not to the one for cell text.
    case TKeyword::kw_filename:
        H.PutCellPropertyImageFileName(c, r, text());
        return;
    case TKeyword::kw_fontbold:
    case TKeyword::kw_fontitalic:
    case TKeyword::kw_fontunderline:
        H.PutCellPropertyBool(c, r, P.Word, InterPrEvalBool(I, true));
        return;
    // TEXT and ASSTRING end here; the other writable cell words have a case above.
    default:
        H.PutCellText(c, r, text());
        return;
    }
}

bool controlParserTvGetRow(TInterPr& I, TUserTVObj& H, const TControlParserTvPath& P, TFuncTyp& R) {
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_key:
        return TControlParser::ReturnText(I, H.GetRowPropertyText(P.Index1, P.Word), R);
    case TKeyword::kw_index:
        // Passes the row number to get that row's data index; SELECTEDINDEX asks the same function
        // with -1.
        return TControlParser::ReturnInteger(I, TUserTVObjBinding::GetDataIndex(H, P.Index1), R);
    case TKeyword::kw_backcolor:
        // The colours are read from the row object itself, so the index is checked before the
        // pointer is used.
        return TControlParser::ReturnInteger(I, controlParserTvRow(H, P.Index1)->BackColor(), R);
    case TKeyword::kw_forecolor:
        return TControlParser::ReturnInteger(I, controlParserTvRow(H, P.Index1)->ForeColor(), R);
    // Left for the default are SELECTED, CHECKED and the three font words, which are all booleans.
    // DELETE has no read side and is turned down in GetTvProperty.
    default:
        return TControlParser::ReturnBoolean(I, H.GetRowPropertyBool(P.Index1, P.Word), R);
    }
}

void controlParserTvSetRow(TInterPr& I, TUserTVObj& H, const TControlParserTvPath& P) {
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_key: {
        QString value;
        InterPrEvalString(I, true, false, value);
        H.PutRowText(P.Index1, P.Word, value);
        return;
    }
    case TKeyword::kw_backcolor:
        controlParserTvRow(H, P.Index1)->SetBackColor(InterPrEvalInteger(I, true));
        return;
    case TKeyword::kw_forecolor:
        controlParserTvRow(H, P.Index1)->SetForeColor(InterPrEvalInteger(I, true));
        return;
    // Selection and check state go through the holder by property name, while the font words below
    // are set on the row object.
    case TKeyword::kw_selected:
    case TKeyword::kw_checked:
        H.PutRowBool(P.Index1, P.Word, InterPrEvalBool(I, true));
        return;
    case TKeyword::kw_fontbold:
        controlParserTvRow(H, P.Index1)->SetFontBold(InterPrEvalBool(I, true));
        return;
    case TKeyword::kw_fontitalic:
        controlParserTvRow(H, P.Index1)->SetFontItalic(InterPrEvalBool(I, true));
        return;
    case TKeyword::kw_fontunderline:
        controlParserTvRow(H, P.Index1)->SetFontUnderLine(InterPrEvalBool(I, true));
        return;
    default:
        // DELETE.
        controlParserTvRow(H, P.Index1);
        // The row lookup just above is made for its range check alone: an index outside the list
        // raises EListError before anything is deleted.
        TUserTVObjBinding::DeleteRow(H, P.Index1);
        return;
    }
}

bool controlParserTvGetGrid(TInterPr& I, TUserTVObj& H, TTvEx& Tv, const TControlParserTvPath& P, TFuncTyp& R) {
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_sum: {
        // The corners are given as column, row, column, row. Each is read in its own statement
        // because C++ leaves the order of evaluating call arguments open, and the reads must
        // follow the script text.
        const int c1 = controlParserTvIndex(InterPrNumberArgFirst(I));
        const int r1 = controlParserTvIndex(InterPrNumberArgNext(I));
        const int c2 = controlParserTvIndex(InterPrNumberArgNext(I));
        const int r2 = controlParserTvIndex(InterPrNumberArgLast(I));
        return TControlParser::ReturnNumber(I, H.GetCellSum(c1, r1, c2, r2), R);
    }
    case TKeyword::kw_rowcount:
        return TControlParser::ReturnInteger(I, H.UserRows()->Count(), R);
    case TKeyword::kw_colcount:
        return TControlParser::ReturnInteger(I, Tv.Header()->Columns()->Count(), R);
    case TKeyword::kw_selectedcol:
        return TControlParser::ReturnInteger(I, Tv.FocusedColumn(), R);
    case TKeyword::kw_selectedrow:
        return TControlParser::ReturnInteger(I, IndexOfNode(&Tv, Tv.FocusedNode()), R);
    case TKeyword::kw_selectedindex:
        return TControlParser::ReturnInteger(I, TUserTVObjBinding::GetDataIndex(H, -1), R);
    case TKeyword::kw_selectedcount:
        return TControlParser::ReturnInteger(I, Tv.SelectedCount(), R);
    case TKeyword::kw_indexofkey:
        return TControlParser::ReturnInteger(I, H.IndexOfKey(InterPrStringArgOnly(I)), R);
    case TKeyword::kw_indexoftext: {
        // Read ahead of the call for the same reason: inside the argument list the text could be
        // read before the column.
        const int column = controlParserTvIndex(InterPrNumberArgFirst(I));
        return TControlParser::ReturnInteger(I, H.IndexOfText(column, InterPrStringArgLast(I)), R);
    }
    case TKeyword::kw_checkedcount:
        return TControlParser::ReturnInteger(I, CheckedNodeCount(&Tv), R);
    case TKeyword::kw_datasource:
        return TControlParser::ReturnText(I, H.DataSource, R);
    // A fill type beyond the list of texts reads as Error and does not fail.
    case TKeyword::kw_datatype:
        return TControlParser::ReturnText(
            I, controlParserTvFillTypeTexts().value(int(H.DataFillType()), QStringLiteral("Error")), R);
    default:
        return false;
    }
}

// False for a word the shared route writes.
bool controlParserTvSetGrid(TInterPr& I, TUserTVObj& H, TTvEx& Tv, const TControlParserTvPath& P,
                            const TNotifyEvent& CalcCells) {
    const auto text = [&I] {
        QString value;
        InterPrEvalString(I, true, false, value);
        return value;
    };
    switch (KeywordOf(P.Word).value_or(TKeyword::kw_abort)) {
    case TKeyword::kw_rowcount:
        TUserTVObjBinding::SetRowCount(H, InterPrEvalInteger(I, true));
        return true;
    case TKeyword::kw_colcount:
        TUserTVObjBinding::SetColCount(H, InterPrEvalInteger(I, true));
        return true;
    case TKeyword::kw_selectedcol:
        Tv.SetFocusedColumn(InterPrEvalInteger(I, true));
        return true;
    case TKeyword::kw_selectedrow:
        // Negative numbers are raised to 0 before the conversion; -1 cast to unsigned would
        // otherwise become 4294967295.
        SelectNodeOfIndex(&Tv, unsigned(std::max(0, InterPrEvalInteger(I, true))), false);
        return true;
    case TKeyword::kw_selectedindex:
        TUserTVObjBinding::SetDataIndex(H, InterPrEvalInteger(I, true));
        return true;
    case TKeyword::kw_selectfirst:
        SelectNodeOfIndex(&Tv, 0, false);
        return true;
    case TKeyword::kw_selectlast:
        // The last node is the total less one, so 10 nodes give 9. An empty grid would give -1,
        // which is raised to 0.
        SelectNodeOfIndex(&Tv, unsigned(std::max(0, Tv.TotalCount() - 1)), false);
        return true;
    // The calculation belongs to the caller's handler, which gets the holder as sender. Without a
    // handler the word is still accepted and does nothing.
    case TKeyword::kw_calculatecells:
        if (CalcCells)
            CalcCells(&H);
        return true;
    case TKeyword::kw_clear:
        TUserTVObjBinding::RowsClear(H);
        return true;
    case TKeyword::kw_sortcolumn: {
        const int column = controlParserTvIndex(InterPrNumberArgFirst(I));
        // Read in a statement after the column, as both come from the same script text. As in
        // SORTCOLUMNS, the header takes the values in any case and the tree is sorted only for an
        // existing column.
        const vt::TSortDirection direction = controlParserTvDirection(InterPrBoolArgLast(I));
        Tv.Header()->SetSortColumn(column);
        Tv.Header()->SetSortDirection(direction);
        if (column >= 0 && column < Tv.Header()->Columns()->Count())
            Tv.SortTree(column, direction);
        return true;
    }
    case TKeyword::kw_sortcolumns:
        controlParserTvSortColumns(I, Tv);
        return true;
    case TKeyword::kw_datasource:
        TUserTVObjBinding::TakeDataSource(H, text());
        return true;
    // Accepts the names without regard to case. An unknown name raises an error before the holder
    // is changed.
    case TKeyword::kw_datatype: {
        const QString name = text();
        const QStringList& names = controlParserTvFillTypeTexts();
        const auto found = std::find_if(names.begin(), names.end(), [&](const QString& Each) {
            return Each.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (found == names.end())
            controlParserTvUnknown(P.Word);
        // The swap runs before SetDataFillType stores the new type; keep the two calls in this
        // order.
        TUserTVObjBinding::SwapDataFillType(H, TDataFillType(int(found - names.begin())));
        H.SetDataFillType(TDataFillType(int(found - names.begin())));
        return true;
    }
    default:
        return false;
    }
}

// Returns the grid only if C is a TTvEx whose Referenz is a TUserTVObj, and sets Holder in the
// same step. When the result is null Holder is null as well, so callers need to test just one of
// them.
TTvEx* controlParserTvGrid(QObject* C, TUserTVObj*& Holder) {
    auto* tv = qobject_cast<TTvEx*>(C);
    Holder = tv ? qobject_cast<TUserTVObj*>(tv->Referenz()) : nullptr;
    return Holder ? tv : nullptr;
}

} // namespace

// First step for a script's member: reads the path from the text, checks the word and leaves the
// parts in Ref for SetTvProperty. False hands the word to the shared route; an unknown word behind
// CELL, ROW, ROWS or HEADER.COLUMNS raises an error, as no other route could read on from there.
bool TControlParser::TvPropertyExists(TAppContr& Ref, TInterPr& Interpreter) {
    TUserTVObj* holder = nullptr;
    if (!controlParserTvGrid(Ref.C, holder))
        return false;
    const TControlParserTvPath path = controlParserTvReadPath(Ref.Prop, Interpreter);
    const TControlParserTvWord* word = controlParserTvWordOf(path);
    if (!word) {
        if (path.Kind == TControlParserTvKind::Grid)
            return false;
        controlParserTvUnknown(path.Word.isEmpty() ? Ref.Prop : path.Word);
    }
    controlParserTvStorePath(path, Ref);
    Ref.PropTyp = word->Typ;
    return true;
}

// Reads the path from the script text itself and needs no Ref, so the interpreter must still stand
// directly behind Word. False again means that the shared route should try.
bool TControlParser::GetTvProperty(QObject* C, TInterPr& Interpreter, const QString& Word, TFuncTyp& ResultType) {
    TUserTVObj* holder = nullptr;
    TTvEx* tv = controlParserTvGrid(C, holder);
    if (!tv)
        return false;
    const TControlParserTvPath path = controlParserTvReadPath(Word, Interpreter);
    const TControlParserTvWord* word = controlParserTvWordOf(path);
    // Of the row list only ADD reads.
    if (!word || !(word->Sides & ControlParserTvRead)) {
        if (path.Kind == TControlParserTvKind::Grid)
            return false;
        controlParserTvUnknown(path.Word.isEmpty() ? Word : path.Word);
    }
    TInterPr& I = Interpreter;
    switch (path.Kind) {
    case TControlParserTvKind::Cell:
        return controlParserTvGetCell(I, *holder, path, ResultType);
    case TControlParserTvKind::Row:
        return controlParserTvGetRow(I, *holder, path, ResultType);
    case TControlParserTvKind::Rows: {
        // The row is added to the holder's list first, then given to the tree, and its index is
        // looked up last, when it has its final place.
        TUserRow* row = holder->UserRows()->Add();
        TUserTVObjBinding::AddTvRow(*holder, row);
        return ReturnInteger(I, holder->IndexOfUserRow(row), ResultType);
    }
    case TControlParserTvKind::HeaderColumns:
        if (IsKeyword(path.Word, TKeyword::kw_count))
            return ReturnInteger(I, tv->Header()->Columns()->Count(), ResultType);
        return ReturnInteger(I, controlParserTvAddColumn(I, *holder, *tv, false), ResultType);
    case TControlParserTvKind::HeaderColumn: {
        const TVirtualTreeColumn* column = controlParserTvColumn(*tv, path.Index1);
        if (IsKeyword(path.Word, TKeyword::kw_text))
            return ReturnText(I, column->Text(), ResultType);
        if (IsKeyword(path.Word, TKeyword::kw_alignment))
            return ReturnText(I, PropertyEditorManager().AlignmentToLeftCenterRight(column->Alignment()), ResultType);
        return ReturnBoolean(I, column->Options().testFlag(vt::TVTColumnOption::coEnabled), ResultType);
    }
    case TControlParserTvKind::Grid:
        return controlParserTvGetGrid(I, *holder, *tv, path, ResultType);
    }
    // Every Kind returns inside the switch; this line satisfies the compiler.
    return false;
}

// Second step of an assignment or statement, after TvPropertyExists has filled Ref. What is still
// unread in the script text is the assigned value or the arguments of words such as DELETE and
// SORTCOLUMN.
bool TControlParser::SetTvProperty(TInterPr& Interpreter, const TNotifyEvent& CalcCells, TAppContr& Ref) {
    TUserTVObj* holder = nullptr;
    TTvEx* tv = controlParserTvGrid(Ref.C, holder);
    if (!tv)
        return false;
    const TControlParserTvPath path = controlParserTvStoredPath(Ref);
    const TControlParserTvWord* word = controlParserTvWordOf(path);
    // A word without a write side is treated like an unknown one: assigning CELL(1, 1).ASBOOLEAN
    // raises an error, while a grid word goes on to the shared route.
    if (!word || !(word->Sides & ControlParserTvWrite)) {
        if (path.Kind == TControlParserTvKind::Grid)
            return false;
        controlParserTvUnknown(path.Word);
    }
    TInterPr& I = Interpreter;
    switch (path.Kind) {
    case TControlParserTvKind::Cell:
        controlParserTvSetCell(I, *holder, path);
        break;
    case TControlParserTvKind::Row:
        controlParserTvSetRow(I, *holder, path);
        break;
    case TControlParserTvKind::Rows:
        if (IsKeyword(path.Word, TKeyword::kw_add))
            TUserTVObjBinding::SetRowCount(*holder, holder->UserRows()->Count() + 1);
        else if (IsKeyword(path.Word, TKeyword::kw_delete))
            TUserTVObjBinding::DeleteRow(*holder, controlParserTvIndex(InterPrNumberArgOnly(I)));
        else
            TUserTVObjBinding::RowsClear(*holder);
        break;
    case TControlParserTvKind::HeaderColumns:
        if (IsKeyword(path.Word, TKeyword::kw_add)) {
            controlParserTvAddColumn(I, *holder, *tv, true);
        } else if (IsKeyword(path.Word, TKeyword::kw_clear)) {
            TUserTVObjBinding::SetColCount(*holder, 0);
        } else {
            // The index of DELETE belongs to the word's own argument list, so it is read here and
            // is not in path.Index1. The column lookup that follows serves as the range check.
            const int index = controlParserTvIndex(InterPrNumberArgOnly(I));
            controlParserTvColumn(*tv, index);
            tv->Header()->Columns()->Delete(index);
            // The field at the same index goes with the column; otherwise the later fields would
            // each describe the wrong column.
            if (index < holder->UserColumnFields()->Count())
                holder->UserColumnFields()->Delete(index);
        }
        break;
    case TControlParserTvKind::HeaderColumn: {
        TVirtualTreeColumn* column = controlParserTvColumn(*tv, path.Index1);
        TUserColumnFields* fields = holder->UserColumnFields();
        // Null when the holder has no field for this column; the column itself is then the only
        // thing changed.
        TUserColumnField* field = path.Index1 < fields->Count() ? fields->GetItem(path.Index1) : nullptr;
        if (IsKeyword(path.Word, TKeyword::kw_text)) {
            QString value;
            InterPrEvalString(I, true, false, value);
            column->SetText(value);
        } else if (IsKeyword(path.Word, TKeyword::kw_alignment)) {
            QString value;
            InterPrEvalString(I, true, false, value);
            const vcl::TAlignment alignment = PropertyEditorManager().LeftCenterRightToAlignment(value);
            column->SetAlignment(alignment);
            if (field)
                field->SetAlignment(alignment);
        } else {
            const bool enabled = InterPrEvalBool(I, true);
            // Works on a copy of the option set so that coEnabled changes and the column's other
            // options stay as they are. The field stores the opposite sense, so enabled false
            // becomes disabled true.
            vt::TVTColumnOptions options = column->Options();
            options.setFlag(vt::TVTColumnOption::coEnabled, enabled);
            column->SetOptions(options);
            if (field)
                field->SetDisabled(!enabled);
        }
        break;
    }
    case TControlParserTvKind::Grid:
        if (!controlParserTvSetGrid(I, *holder, *tv, path, CalcCells))
            return false;
        break;
    }
    // Reached after each successful write, whatever the Kind, so the single branches need not ask
    // for a repaint. Qt's update schedules the painting and does not paint at once, which keeps
    // scripts writing many cells from repainting for each one.
    tv->viewport()->update();
    return true;
}

} // namespace korvanta::userforms
