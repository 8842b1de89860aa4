// The grid holder's cells, rows and formula references as event programs reach them.
#include "holders/UserTVObj.h"

#include "interpreter/InterCommands.h"
#include "interpreter/Keywords.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

#include <cmath>

namespace korvanta {

namespace {

// Gives event programs access to a grid holder's cells, rows and formulas by column and row
// numbers that count from zero. Reads of single cells go through GetXYCell and answer with an
// empty value when the cell is missing; typed writes go through SetXYCell, which first creates
// missing rows and cells and informs a bound grid through callbacks. Properties are chosen by
// name, compared with the interpreter's keywords without regard to case. The formula part finds
// cell references in a text and renumbers them when rows or columns are inserted, deleted or
// moved.
bool UserTVObjCellsIsMember(const QString& Name, TKeyword Keyword) {
    const QString& value = KeywordValue(Keyword);
    return !value.isEmpty() && Name.compare(value, Qt::CaseInsensitive) == 0;
}

QString UserTVObjCellsNumberText(double X) {
    return FloatToStrDecimals(10, 10, true, X);
}

// The opening of a cell reference: the keyword and its parenthesis. With an empty keyword just the
// parenthesis is left, which callers recognise by a size below 2.
QString UserTVObjCellsReference() {
    return KeywordValue(TKeyword::kw_cell) + QLatin1Char('(');
}

// Takes the place of a number whose row or column is gone. It holds no digit and no sign, so a
// later scan finds no number in it and leaves that part of the reference alone.
const QString& UserTVObjCellsRefText() {
    static const QString text = QStringLiteral("#REF!");
    return text;
}

struct UserTVObjCellsHelpName {
    TCellHelpComponent Component;
    const char* Name;
};
// Used in both directions, to name a component and to find one by name. chcNone has no entry
// because it reads as an empty text.
constexpr UserTVObjCellsHelpName UserTVObjCellsHelpNames[] = {{chcDate, "Date"},
                                                              {chcNumber, "Number"},
                                                              {chcAccountList, "AccountList"},
                                                              {chcInterRun, "InterRun"},
                                                              {chcContacts, "Contacts"}};

struct UserTVObjCellsEdge {
    TBorderLine Line;
    const char* Name;
};
// The order here is the order in which GetCellPropertyString lists the edges.
constexpr UserTVObjCellsEdge UserTVObjCellsEdges[] = {{TBorderLine::lsLeft, "Left"},
                                                      {TBorderLine::lsTop, "Top"},
                                                      {TBorderLine::lsRight, "Right"},
                                                      {TBorderLine::lsBottom, "Bottom"}};

// Rewrites every reference of Formula through Change (column and row numbers in, new texts out);
// a number that is not a whole number is left alone. Returns whether anything changed.
template <typename TChange> bool UserTVObjCellsRewrite(QString& Formula, TChange Change) {
    const QString reference = UserTVObjCellsReference();
    // With an empty keyword every opening parenthesis would pass for a reference.
    if (reference.size() < 2)
        return false;
    bool changed = false;
    qsizetype from = 0;
    while ((from = Formula.indexOf(reference, from, Qt::CaseInsensitive)) >= 0) {
        // The scanners count positions from one while indexOf counts from zero, so one is added to
        // reach the character after the parenthesis. For CELL(9,9) at the start of the text, from
        // is 0, the reference has five characters and p becomes 6, the first 9.
        int p = int(from + reference.size()) + 1;
        QString colValue, rowValue;
        int colBegin, colEnd, rowBegin, rowEnd;
        TUserTVObj::ScanCellColumn(Formula, colValue, colBegin, colEnd, p);
        // The column scan stops at a comma or at the end of the text, so no comma follows here.
        // The search goes on behind the opening parenthesis.
        if (p > Formula.size() || Formula[p - 1] != QLatin1Char(',')) {
            from += reference.size();
            continue;
        }
        ++p;
        TUserTVObj::ScanCellRow(Formula, rowValue, rowBegin, rowEnd, p);
        // Preset with the old texts, so that a part Change leaves alone compares equal below and
        // is not written.
        QString newCol = colValue, newRow = rowValue;
        bool colOk = false, rowOk = false;
        const int col = colValue.toInt(&colOk);
        const int row = rowValue.toInt(&rowOk);
        // A null pointer tells Change that this part is not a whole number; what it may write for
        // such a part is ignored.
        Change(colOk ? &col : nullptr, rowOk ? &row : nullptr, newCol, newRow);
        // Follows the closing parenthesis while replacements lengthen or shorten the text. If the
        // row of CELL(9,9) becomes 10, end moves from 9 to 10.
        int end = p;
        // The row first, so the column's positions stay valid.
        if (rowOk && newRow != rowValue) {
            TUserTVObj::ScanChangeCellValue(Formula, newRow, rowBegin, rowEnd, p);
            end += int(newRow.size() - rowValue.size());
            changed = true;
        }
        if (colOk && newCol != colValue) {
            TUserTVObj::ScanChangeCellValue(Formula, newCol, colBegin, colEnd, p);
            end += int(newCol.size() - colValue.size());
            changed = true;
        }
        // Position end counted from one is, read as an index from zero, the character behind the
        // parenthesis. The search therefore goes on after this reference and does not visit it
        // again.
        from = end;
    }
    return changed;
}

} // namespace

// Looks without creating: a negative number, a row past the end and a column past that row's own
// cells all give null. Rows may differ in length, so the column is tested against the cells of its
// row.
TUserCell* TUserTVObj::GetXYCell(int aCol, int aRow) const {
    if (aCol < 0 || aRow < 0 || aRow >= UserRows()->Count())
        return nullptr;
    TUserCells* cells = UserRows()->GetItem(aRow)->UserCells();
    return aCol < cells->Count() ? cells->GetItem(aCol) : nullptr;
}

// Adds rows until aRow exists, so aRow 4 on a grid of three rows adds rows 3 and 4. A row that is
// already there changes nothing and calls nobody.
void TUserTVObj::SetCheckRow(int aRow) {
    if (aRow < 0)
        throw EListError::OutOfBounds(aRow);
    const int before = UserRows()->Count();
    while (UserRows()->Count() <= aRow)
        UserRows()->Add();
    // Called once, after all the rows are in the list, with the index of the first new one. A
    // holder without a control just grows its data.
    if (UserRows()->Count() > before && GetControl() && OnRowsAdded)
        OnRowsAdded(this, before);
}

// Returns the cell and creates whatever is missing on the way to it, so the result is not null. A
// write far outside thus enlarges the grid.
TUserCell* TUserTVObj::SetXYCell(int aCol, int aRow) {
    // Tested before the rows grow, so that a negative column leaves no new rows behind.
    if (aCol < 0)
        throw EListError::OutOfBounds(aCol);
    SetCheckRow(aRow);
    TUserCells* cells = UserRows()->GetItem(aRow)->UserCells();
    // The column callback has to run before the cells are added: it creates the column fields from
    // which the new cells copy their properties.
    if (cells->Count() <= aCol && GetControl() && OnCheckCol)
        OnCheckCol(this, aCol);
    // Gaps are filled as well: with one cell in the row and aCol 2, cells 1 and 2 are added.
    while (cells->Count() <= aCol)
        CopyUserCellPropertiesFromUserColumnFields(cells->Add());
    return cells->GetItem(aCol);
}

void TUserTVObj::CopyUserCellPropertiesFromUserColumnFields(TUserCell* UserCell) const {
    // The cell's own index names its column, so the cell has to be in its row's list already, as
    // it is when it comes from Add.
    const int index = UserCell->Index();
    // Without a column field (a grid without control) the cell keeps the defaults of a text cell.
    if (index < 0 || index >= UserColumnFields()->Count())
        return;
    const TUserColumnField* field = UserColumnFields()->GetItem(index);
    UserCell->SetCellType(field->UserColumnFieldType());
    UserCell->SetCellHelpComponent(field->CellHelpComponent());
    UserCell->SetReadOnly(field->ReadOnly());
}

QString TUserTVObj::GetCellText(int aCol, int aRow) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    return cell ? cell->Item() : QString();
}

// A missing cell and a text that is no number both give 0, so the result alone does not tell them
// from a stored 0. The two readers below work the same way.
int TUserTVObj::GetCellInteger(int aCol, int aRow) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    return cell ? StrToLongDef(cell->Item(), 0) : 0;
}

double TUserTVObj::GetCellDouble(int aCol, int aRow) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    return cell ? StrToFloatDefEx(cell->Item(), 0) : 0;
}

double TUserTVObj::GetCellCurrency(int aCol, int aRow) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    return cell ? StrToMoneyDef(cell->Item(), 0) : 0;
}

// A missing cell counts as false.
bool TUserTVObj::GetCellBoolean(int aCol, int aRow) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    return cell && StrToBoolean(cell->Item());
}

// Common path of the typed writers below: creates the cell if needed and replaces its text and
// type. The formula is not set here.
TUserCell* TUserTVObj::writableCell(int aCol, int aRow, TUserColumnFieldType Type, const QString& Text) {
    TUserCell* cell = SetXYCell(aCol, aRow);
    cell->SetItem(Text);
    cell->SetCellType(Type);
    return cell;
}

void TUserTVObj::PutCellText(int aCol, int aRow, const QString& aText) {
    writableCell(aCol, aRow, uftString, aText);
}

void TUserTVObj::PutCellInteger(int aCol, int aRow, int aInteger) {
    writableCell(aCol, aRow, uftInteger, LongToStr(aInteger));
}

void TUserTVObj::PutCellDouble(int aCol, int aRow, double aDouble) {
    writableCell(aCol, aRow, uftFloat, UserTVObjCellsNumberText(aDouble));
}

void TUserTVObj::PutCellCurrency(int aCol, int aRow, double aDouble) {
    writableCell(aCol, aRow, uftCurrency, UserTVObjCellsNumberText(aDouble));
}

void TUserTVObj::PutCellBoolean(int aCol, int aRow, bool aBoolean) {
    writableCell(aCol, aRow, uftBoolean, aBoolean ? QStringLiteral("True") : QStringLiteral("False"));
}

void TUserTVObj::PutCellDate(int aCol, int aRow, double aDate) {
    // The fraction is the time of day and is cut off: 45000.75 is written as the date of 45000.
    writableCell(aCol, aRow, uftDate, DateToStr(std::trunc(aDate)));
}

void TUserTVObj::PutCellTime(int aCol, int aRow, double aTime) {
    // Keeps the fraction alone: of 45000.75 the 0.75 is left, three quarters of a day.
    writableCell(aCol, aRow, uftTime, TimeToStr(aTime - std::trunc(aTime)));
}

void TUserTVObj::PutCellDateTime(int aCol, int aRow, double aDateTime) {
    writableCell(aCol, aRow, uftDate, DateTimeToStr(aDateTime));
}

// Takes two forms of text. One that begins with BalanceRange has a header line and then one entry
// a line, written from the given cell on downwards or to the right; other text goes into the one
// cell as it is. An empty text changes nothing.
void TUserTVObj::PutCellRange(int aCol, int aRow, const QString& aText) {
    if (aText.isEmpty())
        return;
    if (!aText.startsWith(QLatin1String("BalanceRange"), Qt::CaseInsensitive)) {
        // Plain text goes just into a cell that exists; GetXYCell creates none, unlike the block
        // form below.
        if (TUserCell* cell = GetXYCell(aCol, aRow)) {
            cell->SetItem(aText);
            cell->SetCellType(uftString);
        }
        return;
    }
    QStringList lines = aText.split(QLatin1Char('\n'));
    // The split at the line feed leaves the carriage return of a Windows line break on the line,
    // where it would end up in the cell.
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A closing line break ends the last entry; it starts none.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    // The header is split at semicolons. Its third field gives the direction and its fourth tells
    // whether entries carry a label; the second is not used here.
    TTokenizer header(lines.first(), QStringLiteral(";"), 1);
    QStringList fields;
    while (!header.TokenEnd() && fields.size() < 4)
        fields << header.TokenNext();
    // Fills a short header up to four fields, so that the indexes read below exist.
    while (fields.size() < 4)
        fields << QString();
    const bool downwards = fields[2].compare(QLatin1String("UpToDown"), Qt::CaseInsensitive) == 0;
    const bool withLabels = StrToBoolean(fields[3]);

    int col = aCol, row = aRow;
    for (int i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // The first semicolon alone divides label and value; later ones stay in the value. With
        // labels, an entry without a semicolon is all label and its value cell becomes empty.
        const qsizetype semicolon = withLabels ? line.indexOf(QLatin1Char(';')) : -1;
        const QString label = semicolon >= 0 ? line.left(semicolon) : line;
        TUserCell* cell = SetXYCell(col, row);
        cell->SetItem(withLabels ? label : line);
        // The cell of the first entry is the one the caller named, and its formula stays; cells of
        // later entries lose theirs.
        if (i > 1)
            cell->SetFormel(QString());
        cell->SetCellType(uftString);
        if (withLabels) {
            // The value stands across the running direction. For the entry Cash;120 at column 1,
            // row 4, the label goes to that cell and 120 to column 2, row 4 when running
            // downwards, or to column 1, row 5 when running to the right.
            const int valueCol = downwards ? col + 1 : col;
            const int valueRow = downwards ? row : row + 1;
            TUserCell* value = SetXYCell(valueCol, valueRow);
            value->SetItem(semicolon >= 0 ? line.mid(semicolon + 1) : QString());
            value->SetFormel(QString());
            value->SetCellType(uftCurrency);
            // A holder without a control may have no field for this column, so the index is tested
            // first.
            if (valueCol < UserColumnFields()->Count())
                UserColumnFields()->GetItem(valueCol)->SetAlignment(vcl::TAlignment::taRightJustify);
        }
        if (downwards)
            ++row;
        else
            ++col;
    }
}

// A missing cell and an unknown property name both give 0.
int TUserTVObj::GetCellPropertyInteger(int aCol, int aRow, const QString& aInterRunProperty) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    if (!cell)
        return 0;
    const QString& p = aInterRunProperty;
    if (UserTVObjCellsIsMember(p, TKeyword::kw_forecolor))
        return cell->Color();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_backcolor))
        return cell->BackColor();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_imageindex))
        return cell->ImageIndex();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_celltype))
        return int(cell->CellType());
    if (UserTVObjCellsIsMember(p, TKeyword::kw_bordercolor))
        return cell->BorderLineColor();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_borderstyle))
        return cell->BorderLineStyle();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_borderwidth))
        return cell->BorderLineWidth();
    return 0;
}

void TUserTVObj::PutCellPropertyInteger(int aCol, int aRow, const QString& aInterRunProperty, int aInteger) {
    const QString& p = aInterRunProperty;
    // The cell is fetched before the name is looked at, so an unknown name still creates a missing
    // cell and then sets nothing.
    TUserCell* cell = SetXYCell(aCol, aRow);
    if (UserTVObjCellsIsMember(p, TKeyword::kw_forecolor))
        cell->SetColor(aInteger);
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_backcolor))
        cell->SetBackColor(aInteger);
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_imageindex))
        cell->SetImageIndex(aInteger);
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_celltype))
        cell->SetCellType(TUserColumnFieldType(aInteger));
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_bordercolor))
        cell->SetBorderLineColor(aInteger);
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_borderstyle))
        cell->SetBorderLineStyle(aInteger);
    else if (UserTVObjCellsIsMember(p, TKeyword::kw_borderwidth))
        cell->SetBorderLineWidth(aInteger);
}

QString TUserTVObj::GetCellPropertyString(int aCol, int aRow, const QString& aInterRunProperty) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    if (!cell)
        return {};
    if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_formula))
        return cell->Formel();
    if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_cellhelpcomponent)) {
        // Handled before the table, so that the text unknown is left for a component that is set
        // but has no name there.
        if (cell->CellHelpComponent() == chcNone)
            return {};
        for (const auto& help : UserTVObjCellsHelpNames)
            if (help.Component == cell->CellHelpComponent())
                return QString::fromLatin1(help.Name);
        return QStringLiteral("unknown");
    }
    if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_borderlines)) {
        QStringList names;
        // A cell with lines at the right and the left gives Left,Right, whatever order they were
        // set in.
        for (const auto& edge : UserTVObjCellsEdges)
            if (cell->BorderLines().testFlag(edge.Line))
                names << QString::fromLatin1(edge.Name);
        return names.join(QLatin1Char(','));
    }
    return {};
}

void TUserTVObj::PutCellPropertyString(int aCol, int aRow, const QString& aInterRunProperty,
                                       const QString& aString) {
    TUserCell* cell = SetXYCell(aCol, aRow);
    if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_formula)) {
        cell->SetFormel(aString);
    } else if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_cellhelpcomponent)) {
        // The name has to match in case here. A name not in the table leaves chcNone, which clears
        // the help of the cell.
        TCellHelpComponent component = chcNone;
        for (const auto& help : UserTVObjCellsHelpNames)
            if (aString == QLatin1String(help.Name))
                component = help.Component;
        cell->SetCellHelpComponent(component);
    } else if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_borderlines)) {
        // The edge names are searched for anywhere in the text, so order and separators do not
        // matter: bottom, left sets both edges and reads back as Left,Bottom. The set is built
        // anew, so edges not named are removed.
        const QString upper = aString.toUpper();
        TBorderLines lines;
        for (const auto& edge : UserTVObjCellsEdges)
            if (upper.contains(QString::fromLatin1(edge.Name).toUpper()))
                lines |= edge.Line;
        cell->SetBorderLines(lines);
    }
}

void TUserTVObj::PutCellPropertyImageFileName(int aCol, int aRow, const QString& aString) {
    TUserCell* cell = SetXYCell(aCol, aRow);
    // The bitmap belongs to the former item, so it is freed before the cell takes the new file
    // name; the flag set last asks for a new thumb.
    cell->FreeBitmap();
    cell->SetCellType(uftBitmap);
    cell->SetItem(aString);
    cell->RefreshThumbBitmap = true;
}

namespace {
// The style returned has a meaning only when Known comes back true; for other names fsBold is a
// mere filler.
vcl::TFontStyle UserTVObjCellsStyleOf(const QString& Name, bool& Known) {
    Known = true;
    if (UserTVObjCellsIsMember(Name, TKeyword::kw_fontbold))
        return vcl::TFontStyle::fsBold;
    if (UserTVObjCellsIsMember(Name, TKeyword::kw_fontitalic))
        return vcl::TFontStyle::fsItalic;
    if (UserTVObjCellsIsMember(Name, TKeyword::kw_fontunderline))
        return vcl::TFontStyle::fsUnderline;
    Known = false;
    return vcl::TFontStyle::fsBold;
}
} // namespace

// False for a missing cell, for an unknown name and for a style that is not set.
bool TUserTVObj::GetCellPropertyBool(int aCol, int aRow, const QString& aInterRunProperty) const {
    const TUserCell* cell = GetXYCell(aCol, aRow);
    bool known = false;
    const vcl::TFontStyle style = UserTVObjCellsStyleOf(aInterRunProperty, known);
    return cell && known && cell->FontStyle().testFlag(style);
}

void TUserTVObj::PutCellPropertyBool(int aCol, int aRow, const QString& aInterRunProperty, bool aBool) {
    TUserCell* cell = SetXYCell(aCol, aRow);
    bool known = false;
    const vcl::TFontStyle style = UserTVObjCellsStyleOf(aInterRunProperty, known);
    if (!known)
        return;
    // The whole set is read, one style changed and the set written back, so that setting bold
    // keeps italic and underline.
    vcl::TFontStyles styles = cell->FontStyle();
    styles.setFlag(style, aBool);
    cell->SetFontStyle(styles);
}

// Adds up a rectangle whose corners may come in any order. Parts outside the grid add nothing, and
// an empty grid gives 0.
double TUserTVObj::GetCellSum(int aCol1, int aRow1, int aCol2, int aRow2) const {
    if (aCol2 < aCol1)
        std::swap(aCol1, aCol2);
    if (aRow2 < aRow1)
        std::swap(aRow1, aRow2);
    double sum = 0;
    const TUserRows* rows = UserRows();
    // The values of all rows lie in one flat list, and RowStarts holds one entry more than there
    // are rows. With starts 0, 3 and 5, row 1 owns the values 3 and 4, so its last column is 5 - 3
    // - 1 = 1.
    const TUserRows::TSumTable& table = rows->SumTable();
    const int lastRow = std::min(aRow2, rows->Count() - 1);
    for (int r = std::max(aRow1, 0); r <= lastRow; ++r) {
        const qsizetype start = table.RowStarts[size_t(r)];
        // Limits the column by the length of this row, as a shorter row would otherwise run on
        // into the values of the next one.
        const int lastCol = std::min<qsizetype>(aCol2, table.RowStarts[size_t(r) + 1] - start - 1);
        for (int c = std::max(aCol1, 0); c <= lastCol; ++c) {
            const double value = table.Values[size_t(start + c)];
            // Dates, times and Booleans are read at each sum.
            sum += TUserRows::IsSumValueKept(value) ? value
                                                     : rows->GetItem(r)->UserCells()->GetItem(c)->SumValue();
        }
    }
    return sum;
}

QString TUserTVObj::GetRowPropertyText(int aRow, const QString& aInterRunProperty) const {
    // The row has to exist: aRow goes to GetItem without the range test that the cell methods
    // make. The other row property methods below do the same.
    const TUserRow* row = UserRows()->GetItem(aRow);
    return UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_key) ? row->ForeignKey() : QString();
}

void TUserTVObj::PutRowText(int aRow, const QString& aInterRunProperty, const QString& aText) {
    TUserRow* row = UserRows()->GetItem(aRow);
    // Other property names are ignored without a message.
    if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_key))
        row->SetForeignKey(aText);
}

bool TUserTVObj::GetRowPropertyBool(int aRow, const QString& aInterRunProperty) const {
    const TUserRow* row = UserRows()->GetItem(aRow);
    const QString& p = aInterRunProperty;
    if (UserTVObjCellsIsMember(p, TKeyword::kw_checked))
        return row->Checked();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_selected))
        return row->Selected();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_fontbold))
        return row->FontBold();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_fontitalic))
        return row->FontItalic();
    if (UserTVObjCellsIsMember(p, TKeyword::kw_fontunderline))
        return row->FontUnderLine();
    return false;
}

void TUserTVObj::PutRowBool(int aRow, const QString& aInterRunProperty, bool aBool) {
    TUserRow* row = UserRows()->GetItem(aRow);
    // Remembered because the callback has to be told which of the two flags changed.
    const bool checked = UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_checked);
    if (checked)
        row->SetChecked(aBool);
    else if (UserTVObjCellsIsMember(aInterRunProperty, TKeyword::kw_selected))
        row->SetSelected(aBool);
    else
        return;
    // Reached for the checked and selected flags alone, and also when the flag already had this
    // value. The bound grid uses it to bring the row's node in line.
    if (GetControl() && OnRowBoolChanged)
        OnRowBoolChanged(this, row, checked);
}

// Gives the first row with this key, so duplicates further down are not found, and -1 if there is
// none. Case counts here, unlike in IndexOfText.
int TUserTVObj::IndexOfKey(const QString& aKey) const {
    for (int r = 0; r < UserRows()->Count(); ++r)
        if (UserRows()->GetItem(r)->ForeignKey() == aKey)
            return r;
    return -1;
}

int TUserTVObj::IndexOfText(int aCol, const QString& aText) const {
    for (int r = 0; r < UserRows()->Count(); ++r) {
        const TUserCells* cells = UserRows()->GetItem(r)->UserCells();
        // A row too short for aCol, or a negative aCol, counts as empty text, so a search for an
        // empty text also finds rows that lack the cell.
        const QString text = aCol >= 0 && aCol < cells->Count() ? cells->GetItem(aCol)->Item() : QString();
        if (text.compare(aText, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

bool TUserTVObj::ScanIsCell(QStringView S) {
    const QString reference = UserTVObjCellsReference();
    // The size test keeps a bare parenthesis from passing as a cell reference when the keyword is
    // empty.
    return reference.size() > 1 && S.startsWith(reference, Qt::CaseInsensitive);
}

namespace {
// Collects digits and signs up to Stop and passes over other characters. P counts from one and is
// left on Stop, or one past the end if Stop is missing. In CELL( 12 ,3) with P at 6 and a comma as
// Stop, Value becomes 12, the positions 7 and 8, and P ends at 10.
bool UserTVObjCellsScanNumber(const QString& S, QChar Stop, QString& Value, int& BeginPosition,
                              int& EndPosition, int& P) {
    Value.clear();
    // Both positions stay -1 if no digit or sign is found.
    BeginPosition = -1;
    EndPosition = -1;
    for (; P <= S.size() && S[P - 1] != Stop; ++P) {
        const QChar c = S[P - 1];
        if (c == QLatin1Char('+') || c == QLatin1Char('-') ||
            (c >= QLatin1Char('0') && c <= QLatin1Char('9'))) {
            Value += c;
            if (BeginPosition < 0)
                BeginPosition = P;
            EndPosition = P;
        }
    }
    // The result is true in all cases, so callers judge by Value and by where P stands.
    return true;
}
} // namespace

// P has to stand behind the opening parenthesis. Before ScanCellRow the caller moves P past the
// comma, where this scan stops.
bool TUserTVObj::ScanCellColumn(const QString& S, QString& Value, int& BeginPosition, int& EndPosition,
                                int& P) {
    return UserTVObjCellsScanNumber(S, QLatin1Char(','), Value, BeginPosition, EndPosition, P);
}

bool TUserTVObj::ScanCellRow(const QString& S, QString& Value, int& BeginPosition, int& EndPosition, int& P) {
    return UserTVObjCellsScanNumber(S, QLatin1Char(')'), Value, BeginPosition, EndPosition, P);
}

bool TUserTVObj::ScanChangeCellValue(QString& S, const QString& Value, int BeginPosition, int EndPosition,
                                     int) {
    // Turns positions that count from one and include both ends into an index and a length: 7 and
    // 8 become index 6 and length 2. The positions must come from a scan that found a number.
    S.replace(BeginPosition - 1, EndPosition - BeginPosition + 1, Value);
    return true;
}

// Renumbers references after a row or column was inserted or deleted at Index. A row change goes
// through the formulas of all rows; a column change touches the cells of UserRow alone and does
// nothing when it is null.
void TUserTVObj::UpdateCellLinks(TUserCellChangedMode UserCellChangedMode, int Index, TUserRow* UserRow) {
    const bool rowMode = UserCellChangedMode == TUserCellChangedMode::uccmDeleteRow ||
                         UserCellChangedMode == TUserCellChangedMode::uccmInsertRow;
    const bool deleting = UserCellChangedMode == TUserCellChangedMode::uccmDeleteRow ||
                          UserCellChangedMode == TUserCellChangedMode::uccmDeleteCol;
    // Deleted: beyond Index one down, Index itself gone; inserted: from Index on one up.
    auto shift = [&](const int* Number, QString& Text) {
        if (!Number)
            return;
        // With Index 3, an insertion turns 3 into 4 and leaves 2 alone. A deletion turns 5 into 4,
        // replaces 3 by the reference error and leaves 2 alone.
        if (!deleting)
            Text = *Number >= Index ? LongToStr(*Number + 1) : Text;
        else if (*Number > Index)
            Text = LongToStr(*Number - 1);
        else if (*Number == Index)
            Text = UserTVObjCellsRefText();
    };
    auto rewriteRow = [&](TUserRow* Row) {
        TUserCells* cells = Row->UserCells();
        for (int c = 0; c < cells->Count(); ++c) {
            TUserCell* cell = cells->GetItem(c);
            if (cell->Formel().isEmpty())
                continue;
            QString formula = cell->Formel();
            const bool changed = UserTVObjCellsRewrite(
                formula, [&](const int* Col, const int* RowNo, QString& NewCol, QString& NewRow) {
                    // Passes on just the part that the mode concerns; the other number keeps its
                    // preset text and is not rewritten.
                    shift(rowMode ? RowNo : Col, rowMode ? NewRow : NewCol);
                });
            // Cells whose references did not change are not written to.
            if (changed)
                cell->SetFormel(formula);
        }
    };
    if (rowMode) {
        for (int r = 0; r < UserRows()->Count(); ++r)
            rewriteRow(UserRows()->GetItem(r));
    } else if (UserRow) {
        rewriteRow(UserRow);
    }
}

// Shifts the references of one moved cell by the distance it moved, so that they stay relative to
// it. A formula in row 2 that refers to row 1 refers to row 4 after a move to row 5.
void TUserTVObj::UpdateCellLinksMoveColAndRow(QObject*, int SourceColumn, int SourceRow, int TargetColumn,
                                              int TargetRow, TUserCell* UserCell) {
    if (!UserCell || UserCell->Formel().isEmpty())
        return;
    QString formula = UserCell->Formel();
    auto moved = [](const int* Number, int Offset, QString& Text) {
        if (!Number)
            return;
        const int target = *Number + Offset;
        // A target left of the first column or above the first row does not exist and becomes the
        // reference error.
        Text = target >= 0 ? LongToStr(target) : UserTVObjCellsRefText();
    };
    const bool changed =
        UserTVObjCellsRewrite(formula, [&](const int* Col, const int* Row, QString& NewCol, QString& NewRow) {
            moved(Col, TargetColumn - SourceColumn, NewCol);
            moved(Row, TargetRow - SourceRow, NewRow);
        });
    if (changed)
        UserCell->SetFormel(formula);
}

void TUserTVObj::AppendOwnMemberLines(QStringList& Strings) const {
    // Each pair is a member name and the text that follows it, which gives its type or marks it as
    // a procedure.
    AppendMemberLines(Strings, {{u"datasource", u"|String"},
                                {u"datatype", u"|String"},
                                {u"clear", u"|Procedure"},
                                {u"cell", u"|Class"},
                                {u"row", u"|Class"},
                                {u"rows", u"|Class"},
                                {u"range", u"|Range"},
                                {u"rowcount", u"|Integer"},
                                {u"colcount", u"|Integer"},
                                {u"checkedcount", u"|Integer"},
                                {u"selectedcount", u"|Integer"},
                                {u"selectedcol", u"|Integer"},
                                {u"selectedrow", u"|Integer"},
                                {u"selectedindex", u"|Integer"},
                                {u"sum", u"|Double"},
                                {u"refresh", u"|Procedure"},
                                {u"calculatecells", u"|Procedure"},
                                {u"updateautofunction", u"|Procedure"},
                                {u"autofunction", u"|String| ()"},
                                {u"sortcolumn", u"|String| ()"},
                                {u"sortcolumns", u"|String| ()"},
                                {u"imagelist", u"|String"}});
}

// Chooses the member list by the class name, without regard to case. A name not handled here goes
// on to the base class.
void TUserTVObj::GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                                 const QString& CompleteText) {
    auto is = [&](const char* Name) {
        return ExtendedClass.compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
    };
    if (is("Cell")) {
        AppendMemberLines(Strings, {{u"currency", u"|Double"},
                                    {u"value", u"|Double"},
                                    {u"text", u"|String"},
                                    {u"formula", u"|String"},
                                    {u"range", u"|Range"},
                                    {u"celltype", u"|Integer"},
                                    {u"cellhelpcomponent", u"|String"},
                                    {u"forecolor", u"|Integer"},
                                    {u"backcolor", u"|Integer"},
                                    {u"fontbold", u"|Boolean"},
                                    {u"fontitalic", u"|Boolean"},
                                    {u"fontunderline", u"|Boolean"},
                                    {u"borderlines", u"|String"},
                                    {u"bordercolor", u"|Integer"},
                                    {u"borderstyle", u"|Integer"},
                                    {u"borderwidth", u"|Integer"},
                                    {u"imageindex", u"|Integer"},
                                    {u"filename", u"|String"}});
    } else if (is("Row")) {
        AppendMemberLines(Strings, {{u"checked", u"|Boolean"},
                                    {u"selected", u"|Boolean"},
                                    {u"delete", u"|Procedure"},
                                    {u"index", u"|Integer"}});
    } else if (is("Rows")) {
        AppendMemberLines(Strings,
                          {{u"add", u"|Integer"}, {u"delete", u"|Procedure"}, {u"clear", u"|Procedure"}});
    } else if (is("Header.Columns")) {
        // A closing parenthesis at the end means that one column was picked by its index, so the
        // members of a single column are listed; without it those of the column list are.
        if (CompleteText.endsWith(QLatin1Char(')')))
            AppendMemberLines(Strings,
                              {{u"text", u"|String"}, {u"alignment", u"|String"}, {u"enabled", u"|Boolean"}});
        else
            AppendMemberLines(Strings, {{u"add", u"|Integer"},
                                        {u"count", u"|Integer"},
                                        {u"clear", u"|Procedure"},
                                        {u"delete", u"|Procedure"}});
    } else {
        TUserBaseObj::GetPropertyList(Strings, ExtendedClass, CompleteText);
    }
}

} // namespace korvanta
