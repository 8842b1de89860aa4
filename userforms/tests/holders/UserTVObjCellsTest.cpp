// A grid's cells, rows and formula references as event programs reach them, without a grid control.
#include "ScriptTestSupport.h"
#include "holders/UserTVObj.h"
#include "interpreter/Keywords.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/StringUtils.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Each test gets a fresh fixture and so an empty grid. Tests pass coordinates column first, row
// second, in calls and in the cell(col,row) texts of formulas alike.
class UserTVObjCells : public TScriptTest {
protected:
    // Rows of cells holding the given formulas (empty texts make formula-less cells).
    void fill(const QList<QStringList>& Formulas) {
        // The position in the outer list becomes the row and the position in the inner list the
        // column, because rows and cells are appended in turn to a grid that is still empty.
        for (const QStringList& row : Formulas) {
            TUserRow* userRow = grid.UserRows()->Add();
            for (const QString& formula : row)
                userRow->UserCells()->Add()->SetFormel(formula);
        }
    }
    // GetXYCell gives null where there is no cell, so ask only for positions that fill() has
    // created.
    QString formula(int Col, int Row) const { return grid.GetXYCell(Col, Row)->Formel(); }

    TUserTVObj grid;
};

// Rows have their own lengths. Writing (1,1) makes rows 0 and 1 and two cells in row 1. Writing
// (5,3) adds rows 2 and 3 and six cells in row 3, while row 0 stays without cells and row 1 keeps
// its two.
TEST_F(UserTVObjCells, WritingBeyondTheTableGrowsOnlyWhatIsNeeded) {
    grid.PutCellText(1, 1, QStringLiteral("keep"));
    grid.PutCellText(5, 3, QStringLiteral("x"));
    ASSERT_EQ(grid.UserRows()->Count(), 4);
    EXPECT_EQ(grid.UserRows()->GetItem(0)->UserCells()->Count(), 0);
    EXPECT_EQ(grid.UserRows()->GetItem(1)->UserCells()->Count(), 2);
    EXPECT_EQ(grid.UserRows()->GetItem(3)->UserCells()->Count(), 6);
    EXPECT_EQ(grid.GetCellText(1, 1), QStringLiteral("keep"));
    EXPECT_EQ(grid.GetCellText(5, 3), QStringLiteral("x"));

    // Reading never creates anything.
    EXPECT_EQ(grid.GetCellText(9, 9), QString());
    // A negative column is answered with 0 on reading, just like a place beyond the table. A write
    // with a negative index raises EListError instead.
    EXPECT_EQ(grid.GetCellInteger(-1, 0), 0);
    EXPECT_FALSE(grid.GetCellBoolean(0, 7));
    EXPECT_EQ(grid.GetCellPropertyString(0, 8, QStringLiteral("formula")), QString());
    EXPECT_EQ(grid.UserRows()->Count(), 4);
}

TEST_F(UserTVObjCells, NewCellsTakeTheirColumnFieldsDefaults) {
    TUserColumnField* field = grid.UserColumnFields()->AddWithDefaults();
    grid.UserColumnFields()->AddWithDefaults();
    // Only field 1 departs from the defaults, and it is set up before the first cell exists, since
    // a cell takes its field's settings when it is created.
    grid.UserColumnFields()->GetItem(1)->SetUserColumnFieldType(uftDate);
    grid.UserColumnFields()->GetItem(1)->SetCellHelpComponent(chcDate);
    grid.UserColumnFields()->GetItem(1)->SetReadOnly(true);
    Q_UNUSED(field);
    // Asking for column 2 also creates cells 0 and 1 on the way. Cell 1 must pick up field 1
    // although nobody asked for it by name, and cell 2 has no field because the fields end at
    // index 1.
    const TUserCell* cell = grid.SetXYCell(2, 0);
    const TUserCell* dated = grid.GetXYCell(1, 0);
    EXPECT_EQ(dated->CellType(), uftDate);
    EXPECT_EQ(dated->CellHelpComponent(), chcDate);
    EXPECT_TRUE(dated->ReadOnly());
    // Beyond the column fields a cell keeps the defaults of a text cell.
    EXPECT_EQ(cell->CellType(), uftString);
}

TEST_F(UserTVObjCells, TypedWritesAndReads) {
    grid.PutCellDouble(0, 0, 2.5);
    grid.PutCellCurrency(1, 0, 12.10);
    grid.PutCellInteger(2, 0, -42);
    grid.PutCellBoolean(3, 0, true);
    // Day 45000 counted from 30.12.1899 is 15.03.2023. The fraction .75 stands for 18:00 and does
    // not appear in a date cell's text.
    grid.PutCellDate(4, 0, 45000.75);
    EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("2,5"));
    EXPECT_EQ(grid.GetXYCell(0, 0)->CellType(), uftFloat);
    // The currency text carries no padding zero: 12.10 is written as "12,1", not "12,10".
    EXPECT_EQ(grid.GetCellText(1, 0), QStringLiteral("12,1"));
    EXPECT_EQ(grid.GetXYCell(1, 0)->CellType(), uftCurrency);
    EXPECT_DOUBLE_EQ(grid.GetCellCurrency(1, 0), 12.1);
    EXPECT_DOUBLE_EQ(grid.GetCellDouble(0, 0), 2.5);
    EXPECT_EQ(grid.GetCellInteger(2, 0), -42);
    EXPECT_EQ(grid.GetCellText(3, 0), QStringLiteral("True"));
    EXPECT_TRUE(grid.GetCellBoolean(3, 0));
    EXPECT_EQ(grid.GetXYCell(4, 0)->CellType(), uftDate);
    EXPECT_EQ(grid.GetCellText(4, 0), QStringLiteral("15.03.2023"));
    // A boolean cell is written as "True", but the German "Ja" must read as true as well.
    grid.PutCellText(3, 0, QStringLiteral("Ja"));
    EXPECT_TRUE(grid.GetCellBoolean(3, 0));
}

TEST_F(UserTVObjCells, CellPropertiesByMemberName) {
    grid.PutCellPropertyInteger(0, 0, QStringLiteral("BackColor"), 77);
    // A write to an unknown member is ignored without an exception, and reading it back gives 0.
    grid.PutCellPropertyInteger(0, 0, QStringLiteral("nosuchmember"), 5);
    EXPECT_EQ(grid.GetCellPropertyInteger(0, 0, QStringLiteral("backcolor")), 77);
    EXPECT_EQ(grid.GetCellPropertyInteger(0, 0, QStringLiteral("nosuchmember")), 0);

    // Member names ignore case, but the component names do not: "Date" gives chcDate, while "date"
    // leaves chcNone and reads back empty. Border names are recognised in any order, in lower case
    // and even without separators, and are read back in the fixed order Left, Top, Right, Bottom.
    const struct {
        const char* member;
        const char* written;
        const char* read;
        TCellHelpComponent help;
    } rows[] = {
        {"borderlines", "left, bottom", "Left,Bottom", chcNone},
        {"borderlines", "", "", chcNone},
        {"borderlines", "TopRightLeftBottom", "Left,Top,Right,Bottom", chcNone},
        {"cellhelpcomponent", "Date", "Date", chcDate},
        {"cellhelpcomponent", "date", "", chcNone},
        {"cellhelpcomponent", "Contacts", "Contacts", chcContacts},
        {"formula", "cell(0,1)*2", "cell(0,1)*2", chcNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.written);
        // A new grid for each entry keeps a value written by an earlier entry from satisfying a
        // later one.
        TUserTVObj g;
        g.PutCellPropertyString(1, 1, QString::fromLatin1(row.member), QString::fromLatin1(row.written));
        EXPECT_EQ(g.GetCellPropertyString(1, 1, QString::fromLatin1(row.member).toUpper()),
                  QString::fromLatin1(row.read));
        EXPECT_EQ(g.GetXYCell(1, 1)->CellHelpComponent(), row.help);
    }
    // A value without a name reads as "unknown", which keeps it apart from chcNone, whose text is
    // empty.
    grid.GetXYCell(0, 0)->SetCellHelpComponent(TCellHelpComponent(17));
    EXPECT_EQ(grid.GetCellPropertyString(0, 0, QStringLiteral("cellhelpcomponent")),
              QStringLiteral("unknown"));

    // Each font member changes one element of the style set. Switching bold on and off again must
    // leave italic in place.
    grid.PutCellPropertyBool(0, 0, QStringLiteral("fontitalic"), true);
    grid.PutCellPropertyBool(0, 0, QStringLiteral("fontbold"), true);
    grid.PutCellPropertyBool(0, 0, QStringLiteral("fontbold"), false);
    EXPECT_EQ(grid.GetXYCell(0, 0)->FontStyle(), vcl::TFontStyles(vcl::TFontStyle::fsItalic));
    EXPECT_TRUE(grid.GetCellPropertyBool(0, 0, QStringLiteral("FONTITALIC")));
    EXPECT_FALSE(grid.GetCellPropertyBool(0, 0, QStringLiteral("fontbold")));
}

TEST_F(UserTVObjCells, SumReadsEachCellByItsType) {
    // A true boolean counts 1 and any other -1, so "Ja" and "Nein" cancel out. The "9" in the
    // bitmap cell adds nothing although it is a number, and neither do the unreadable date and the
    // text "x".
    const struct {
        int col, row;
        const char* text;
        TUserColumnFieldType type;
    } cells[] = {
        {0, 1, "1,5", uftFloat},  {1, 1, "2", uftInteger},    {2, 1, "3,25", uftCurrency},
        {0, 2, "Ja", uftBoolean}, {1, 2, "Nein", uftBoolean}, {2, 2, "kein Datum", uftDate},
        {0, 3, "x", uftString},   {1, 3, "9", uftBitmap},     {2, 3, "02.01.1900", uftDate},
        {0, 6, "100", uftString}, // outside the rectangle
    };
    // The type is set after the text, so the type from the table is the one in force when the sum
    // is taken.
    for (const auto& c : cells) {
        grid.PutCellText(c.col, c.row, QString::fromLatin1(c.text));
        grid.GetXYCell(c.col, c.row)->SetCellType(c.type);
    }
    // The parts add up to 9.75. The 0 is the boolean pair, 1 for "Ja" and -1 for "Nein".
    const double expected = 1.5 + 2 + 3.25 + 0 + 3; // 02.01.1900 is day 3
    EXPECT_DOUBLE_EQ(grid.GetCellSum(0, 1, 2, 5), expected);
    // The corners may be given in any order. Here both the columns and the rows are swapped.
    EXPECT_DOUBLE_EQ(grid.GetCellSum(2, 5, 0, 1), expected);
    EXPECT_DOUBLE_EQ(grid.GetCellSum(0, 2, 1, 2), 0); // "Ja" and "Nein"
    EXPECT_DOUBLE_EQ(grid.GetCellSum(2, 2, 2, 2), 0); // an unreadable date adds nothing
}

// The sum as it was before the grid kept its values: every cell's text read again by its type.
double CellSumByReadingTexts(const TUserTVObj& Grid, int aCol1, int aRow1, int aCol2, int aRow2) {
    if (aCol2 < aCol1)
        std::swap(aCol1, aCol2);
    if (aRow2 < aRow1)
        std::swap(aRow1, aRow2);
    // Values are added row by row and from left to right. Floating-point addition depends on its
    // order, and the caller compares the bits, so another order here could report differences that
    // are only rounding.
    double sum = 0;
    // The rectangle is clipped to the table. For an empty grid lastRow is -1 and the loop does not
    // run.
    const int lastRow = std::min(aRow2, Grid.UserRows()->Count() - 1);
    for (int r = std::max(aRow1, 0); r <= lastRow; ++r) {
        const TUserCells* cells = Grid.UserRows()->GetItem(r)->UserCells();
        // The last column is worked out again for each row, because rows differ in length and may
        // have no cells at all.
        const int lastCol = std::min(aCol2, cells->Count() - 1);
        for (int c = std::max(aCol1, 0); c <= lastCol; ++c) {
            const TUserCell* cell = cells->GetItem(c);
            const QString text = cell->Item();
            double value = 0;
            switch (cell->CellType()) {
            case uftString:
            // Text cells take part in the sum as floating-point numbers. A text that is not a
            // number adds 0.
            case uftFloat:
                sum += StrToFloatDefEx(text, 0);
                break;
            case uftInteger:
                sum += StrToLongDef(text, 0);
                break;
            case uftCurrency:
                sum += StrToMoneyDef(text, 0);
                break;
            case uftBoolean:
                sum += StrToBoolean(text) ? 1 : -1;
                break;
            case uftDate:
                // An unreadable date must add nothing, so the value is used only after a
                // successful conversion.
                if (TryStrToDate(text, value))
                    sum += value;
                break;
            case uftTime:
                if (TryStrToDateTime(text, value))
                    sum += value;
                break;
            case uftNone:
            case uftCombo:
            case uftBitmap:
                break;
            }
        }
    }
    return sum;
}

// Random changes of every kind the grid's kept values must follow (texts, types, cells and rows
// added at the end and elsewhere, removed, moved, sorted, copied, loaded, the format settings),
// each followed by sums over random rectangles, compared bit for bit with reading every text.
TEST_F(UserTVObjCells, SumEqualsReadingEveryTextThroughRandomChanges) {
    // "1.000,5" and "1,000.5" use opposite separators, so their reading depends on the format
    // settings that operation 14 switches. The list also holds empty and unreadable texts,
    // currency marks and a number beyond 32 bits.
    const QStringList texts{QStringLiteral("1,5"),        QStringLiteral("2"),        QStringLiteral("-3,25"),
                            QStringLiteral("1.000,5"),    QStringLiteral("1,000.5"),  QStringLiteral("abc"),
                            QString(),                    QStringLiteral("Ja"),       QStringLiteral("nein"),
                            QStringLiteral("02.01.1900"), QStringLiteral("3.4.25"),   QStringLiteral("12:30"),
                            QStringLiteral("7"),          QStringLiteral("0.1"),      QStringLiteral("3,20 €"),
                            QStringLiteral("SFR 4,5"),    QStringLiteral("99999999999")};
    const TFormatSettings german = TFormatSettings::German();
    const TFormatSettings english = TFormatSettings::English();
    // The guard is a local object, so it is also destroyed when a failing ASSERT leaves the test
    // early, whichever settings operation 14 put in place last.
    ScopedFormatSettings restore(german);
    // The fixed seed lets a build repeat the same sequence, so the step and operation in a failure
    // message can be found again. An additional draw anywhere changes everything that follows it.
    QRandomGenerator random(2041);
    const auto text = [&] { return texts.at(random.bounded(int(texts.size()))); };
    const auto type = [&] { return TUserColumnFieldType(random.bounded(int(uftBitmap) + 1)); };
    TUserRows* rows = grid.UserRows();
    // Without rows there is no valid index to draw, so the result is null and the operations that
    // use it have to test for that.
    const auto someRow = [&]() -> TUserCells* {
        return rows->Count() ? rows->GetItem(random.bounded(rows->Count()))->UserCells() : nullptr;
    };
    for (int step = 0; step < 4000; ++step) {
        // The bound must match the case labels 0 to 17. A new case is reached only if the bound is
        // raised too.
        const int op = random.bounded(18);
        // The pointer is fetched anew in each step, because an earlier step may have deleted the
        // row it belonged to.
        TUserCells* cells = someRow();
        switch (op) {
        case 0:
        case 1:
        case 2: // mostly writes inside and just beyond the table, as programs fill it
            // The row index reaches Count() + 1, so a single write can add two rows, the first of
            // them without cells.
            grid.PutCellText(random.bounded(7), random.bounded(rows->Count() + 2), text());
            break;
        case 3:
        case 4:
            // The max keeps the bound at 1 or more when the grid is empty. GetXYCell then returns
            // null, as it does for a column that the row lacks.
            if (TUserCell* cell = grid.GetXYCell(random.bounded(7), random.bounded(std::max(1, rows->Count()))))
                cell->SetCellType(type());
            break;
        case 5: { // a row filled at the end
            TUserCells* last = rows->Add()->UserCells();
            for (int c = random.bounded(6); c > 0; --c) {
                // The cell is already in the row's list when its text and type are set, so these
                // changes have to reach the grid's kept values through the setters. The loop may
                // run zero times and leave an empty row.
                TUserCell* cell = last->Add();
                cell->SetItem(text());
                cell->SetCellType(type());
            }
            break;
        }
        case 6:
            if (rows->Count() > 0)
                rows->Delete(random.bounded(rows->Count()));
            break;
        case 7:
            if (cells && cells->Count() > 0)
                cells->Delete(random.bounded(cells->Count()));
            break;
        case 8:
            // Moving a row needs at least two of them. The drawn index can equal the old one,
            // which makes a move without effect.
            if (rows->Count() > 1)
                rows->GetItem(random.bounded(rows->Count()))->SetIndex(random.bounded(rows->Count()));
            break;
        case 9:
            if (cells && cells->Count() > 1)
                cells->GetItem(random.bounded(cells->Count()))->SetIndex(random.bounded(cells->Count()));
            break;
        case 10: // rows sorted by a key
            // Only the keys "0" to "4" are drawn, so with more than five rows the sort is certain
            // to meet equal keys.
            for (int r = 0; r < rows->Count(); ++r)
                rows->GetItem(r)->SetForeignKey(QString::number(random.bounded(5)));
            rows->Sort(QStringLiteral("ForeignKey"));
            break;
        case 11: // a cell made into a row's list, and one freed directly
            if (cells) {
                (new TUserCell(cells))->SetItem(text());
                // Nothing here calls Delete on the list, so the freed cell has to leave it through
                // its own destructor. An entry left behind would be read by the sums that follow.
                if (random.bounded(2) && cells->Count() > 0)
                    delete cells->GetItem(random.bounded(cells->Count()));
            }
            break;
        case 12:
            if (cells)
                cells->Clear();
            break;
        case 13: { // the rows copied from another grid, or loaded from their stream form
            // The other grid dies at the end of this block, so the rows must hold copies and
            // nothing that belongs to it.
            TUserTVObj other;
            other.UserRows()->Assign(rows);
            if (random.bounded(2))
                rows->Assign(other.UserRows());
            else
                ASSERT_TRUE(rows->LoadFromString(other.UserRows()->SaveToString()));
            break;
        }
        case 14:
            // No cell is touched here, yet the same texts may now mean other numbers, so values
            // kept under the old settings must not be used again.
            SetFormatSettings(random.bounded(2) ? english : german);
            break;
        case 15: // a cell's properties copied from another cell
            if (TUserCell* cell = grid.GetXYCell(random.bounded(7), random.bounded(std::max(1, rows->Count())))) {
                // The source cell belongs to no list. Text and type reach the grid's cell in one
                // Assign and not through separate setter calls from here.
                TUserCell source;
                source.SetItem(text());
                source.SetCellType(type());
                cell->Assign(&source);
            }
            break;
        case 16:
            // Clearing waits until there are more than 30 rows, so the table has time to grow
            // between two clearings but does not grow without end.
            if (rows->Count() > 30)
                rows->Clear();
            break;
        case 17: // changes inside an update bracket
            // The sums below run after EndUpdate, so a change made inside the bracket must be
            // known to the kept values by then.
            rows->BeginUpdate();
            grid.PutCellText(random.bounded(7), random.bounded(rows->Count() + 1), text());
            rows->EndUpdate();
            break;
        }
        for (int k = 0; k < 3; ++k) {
            // The upper bound is exclusive: columns run from -1 to 7 and rows from -1 to Count() +
            // 1. The rectangles therefore reach over the table's edges, and their corners are
            // often swapped.
            const int c1 = random.bounded(-1, 8), r1 = random.bounded(-1, rows->Count() + 2);
            const int c2 = random.bounded(-1, 8), r2 = random.bounded(-1, rows->Count() + 2);
            const double expected = CellSumByReadingTexts(grid, c1, r1, c2, r2);
            const double sum = grid.GetCellSum(c1, r1, c2, r2);
            // Comparing the bits is stricter than comparing doubles: 0.0 and -0.0 differ, and two
            // identical NaN values are equal.
            ASSERT_EQ(std::bit_cast<quint64>(sum), std::bit_cast<quint64>(expected))
                << "step " << step << " operation " << op << ": " << sum << " instead of " << expected;
        }
    }
}

TEST_F(UserTVObjCells, RowLookUps) {
    grid.PutCellText(1, 0, QStringLiteral("xyz"));
    grid.PutCellText(0, 1, QStringLiteral("other"));
    grid.PutCellText(1, 2, QStringLiteral("ABC"));
    grid.PutRowText(2, QStringLiteral("KEY"), QStringLiteral("K-7"));
    // Cell texts are found without regard to case: "abc" finds "ABC" in row 2.
    EXPECT_EQ(grid.IndexOfText(1, QStringLiteral("abc")), 2);
    // A missing cell counts as an empty text. Row 0 is passed over because its cell 1 holds "xyz".
    EXPECT_EQ(grid.IndexOfText(1, QString()), 1); // row 1 has no cell 1
    EXPECT_EQ(grid.IndexOfText(1, QStringLiteral("none")), -1);
    EXPECT_EQ(grid.IndexOfKey(QStringLiteral("K-7")), 2);
    // Keys, unlike cell texts, must match in case.
    EXPECT_EQ(grid.IndexOfKey(QStringLiteral("k-7")), -1);
    EXPECT_EQ(grid.GetRowPropertyText(2, QStringLiteral("key")), QStringLiteral("K-7"));

    grid.PutRowBool(1, QStringLiteral("checked"), true);
    grid.PutRowBool(1, QStringLiteral("nosuchmember"), true);
    EXPECT_TRUE(grid.GetRowPropertyBool(1, QStringLiteral("Checked")));
    // Neither the write to "checked" nor the one to an unknown member may spill over into another
    // flag of the row.
    EXPECT_FALSE(grid.GetRowPropertyBool(1, QStringLiteral("selected")));
}

TEST_F(UserTVObjCells, OutOfRangeWritesAndRowOperationsRaiseAndChangeNothing) {
    // The table now has two rows: row 0 without cells and row 1 with one. The checks after each
    // operation rely on this shape.
    grid.PutCellText(0, 1, QStringLiteral("a"));
    // In the third and fifth operation the row lies past the end, where a write would normally
    // grow the table, but the column is negative. The indexes must be checked before any row is
    // added. Row operations do not grow the table at all: index 2 already raises here, as Count()
    // is 2.
    const std::function<void()> operations[] = {
        [&] { grid.PutCellText(-1, 0, QStringLiteral("x")); },
        [&] { grid.PutCellText(0, -1, QStringLiteral("x")); },
        [&] { grid.PutCellInteger(-3, 5, 1); },
        [&] { grid.PutCellPropertyInteger(2, -1, QStringLiteral("forecolor"), 1); },
        [&] { grid.PutCellRange(-1, 4, QStringLiteral("BalanceRange;;UpToDown;Ja\nA;1")); },
        [&] { grid.GetRowPropertyText(2, QStringLiteral("key")); },
        [&] { grid.GetRowPropertyBool(-1, QStringLiteral("checked")); },
        [&] { grid.PutRowText(5, QStringLiteral("key"), QStringLiteral("k")); },
        [&] { grid.PutRowBool(2, QStringLiteral("checked"), true); },
    };
    // The shape is checked after every operation, so a partial change is reported with the index
    // of the operation that caused it.
    for (size_t i = 0; i < std::size(operations); ++i) {
        SCOPED_TRACE(i);
        EXPECT_THROW(operations[i](), EListError);
        EXPECT_EQ(grid.UserRows()->Count(), 2);
        EXPECT_EQ(grid.UserRows()->GetItem(1)->UserCells()->Count(), 1);
    }
}

TEST_F(UserTVObjCells, BalanceRangesSpreadTheirEntries) {
    // Each entry is a label and its value. UpToDown puts A at (0,0), 100 at (1,0) and B at (0,1).
    // LeftToRight puts A at (0,0), 100 at (0,1) and B at (1,0). The second value, 50, lands at
    // (1,1) in both directions.
    const struct {
        const char* direction;
        int valueCol, valueRow, secondCol, secondRow;
    } rows[] = {{"uptodown", 1, 0, 0, 1}, {"LeftToRight", 0, 1, 1, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.direction);
        TUserTVObj g;
        g.UserColumnFields()->AddWithDefaults();
        g.UserColumnFields()->AddWithDefaults();
        // The formula is there before the range is written, to show that the range replaces a
        // cell's text but leaves its formula alone.
        g.PutCellPropertyString(0, 0, QStringLiteral("formula"), QStringLiteral("1+1"));
        g.PutCellRange(
            0, 0,
            QStringLiteral("BalanceRange;x;%1;Ja\r\nA;100\r\nB;50\r\n").arg(QLatin1String(row.direction)));
        EXPECT_EQ(g.GetCellText(0, 0), QStringLiteral("A"));
        EXPECT_EQ(g.GetCellText(row.valueCol, row.valueRow), QStringLiteral("100"));
        EXPECT_EQ(g.GetCellText(row.secondCol, row.secondRow), QStringLiteral("B"));
        EXPECT_EQ(g.GetCellText(1, 1), QStringLiteral("50"));
        EXPECT_EQ(g.GetXYCell(0, 0)->Formel(), QStringLiteral("1+1"));
        EXPECT_EQ(g.GetXYCell(0, 0)->CellType(), uftString);
        EXPECT_EQ(g.GetXYCell(row.valueCol, row.valueRow)->CellType(), uftCurrency);
        EXPECT_EQ(g.GetXYCell(1, 1)->CellType(), uftCurrency);
        EXPECT_EQ(g.UserColumnFields()->GetItem(row.valueCol)->Alignment(), vcl::TAlignment::taRightJustify);
        // The line break after the last entry must not produce a further row.
        EXPECT_EQ(g.UserRows()->Count(), 2);
    }

    TUserTVObj unlabelled;
    // With "Nein" the entries consist of values alone and fill one column from the starting cell
    // down. The leading keyword is recognised in lower case, and a plain line feed separates the
    // lines.
    unlabelled.PutCellRange(2, 0, QStringLiteral("balancerange;;UpToDown;Nein\n7\n8"));
    EXPECT_EQ(unlabelled.GetCellText(2, 0), QStringLiteral("7"));
    EXPECT_EQ(unlabelled.GetCellText(2, 1), QStringLiteral("8"));
    EXPECT_EQ(unlabelled.GetXYCell(3, 0), nullptr);

    // Any other text goes into an existing cell only.
    grid.PutCellRange(0, 0, QStringLiteral("plain"));
    // On an empty grid the text is dropped without an exception, and no row is created.
    EXPECT_EQ(grid.UserRows()->Count(), 0);
    grid.PutCellInteger(0, 0, 3);
    grid.PutCellRange(0, 0, QStringLiteral("plain"));
    EXPECT_EQ(grid.GetCellText(0, 0), QStringLiteral("plain"));
    EXPECT_EQ(grid.GetXYCell(0, 0)->CellType(), uftString);
}

TEST_F(UserTVObjCells, DeletingAndInsertingRowsKeepsEveryFormulaInStep) {
    fill({{QStringLiteral("cell(0,4)+cell(1,2)")},
          {QStringLiteral("CELL(0,3)")},
          {QString()},
          {QStringLiteral("cell(0,4)*Cell(0,1)")},
          {QStringLiteral("cell(,4)")}});
    // UpdateCellLinks only rewrites formulas and removes no row, so they are still found at their
    // old positions. References to rows after 2 drop by one, those to row 2 become #REF!, and
    // those before it stay. The spelling of the keyword is kept, and a reference with an empty
    // column is adjusted too.
    grid.UpdateCellLinks(TUserCellChangedMode::uccmDeleteRow, 2, nullptr);
    EXPECT_EQ(formula(0, 0), QStringLiteral("cell(0,3)+cell(1,#REF!)"));
    EXPECT_EQ(formula(0, 1), QStringLiteral("CELL(0,2)"));
    EXPECT_EQ(formula(0, 3), QStringLiteral("cell(0,3)*Cell(0,1)"));
    EXPECT_EQ(formula(0, 4), QStringLiteral("cell(,3)"));

    // References to row 1 and later rise by one. A #REF! stays as it is: inserting a row does not
    // bring back the lost reference.
    grid.UpdateCellLinks(TUserCellChangedMode::uccmInsertRow, 1, nullptr);
    EXPECT_EQ(formula(0, 0), QStringLiteral("cell(0,4)+cell(1,#REF!)"));
    EXPECT_EQ(formula(0, 3), QStringLiteral("cell(0,4)*Cell(0,2)"));
}

TEST_F(UserTVObjCells, DeletingAndInsertingColumnsRewriteTheWholeRow) {
    fill({{QStringLiteral("cell(2,0)"), QStringLiteral("cell(1,0)"), QStringLiteral("cell(0,0)+cell(12,5)")},
          {QStringLiteral("cell(2,0)")}});
    TUserRow* row = grid.UserRows()->GetItem(0);
    // Column calls rewrite the formulas of the given row only. Deleting column 1 turns 2 into 1, 1
    // into #REF! and 12 into 11, the last even though that reference points to row 5.
    grid.UpdateCellLinks(TUserCellChangedMode::uccmDeleteCol, 1, row);
    EXPECT_EQ(formula(0, 0), QStringLiteral("cell(1,0)"));
    EXPECT_EQ(formula(1, 0), QStringLiteral("cell(#REF!,0)"));
    EXPECT_EQ(formula(2, 0), QStringLiteral("cell(0,0)+cell(11,5)"));
    EXPECT_EQ(formula(0, 1), QStringLiteral("cell(2,0)")); // another row, its own call

    grid.UpdateCellLinks(TUserCellChangedMode::uccmInsertCol, 0, row);
    EXPECT_EQ(formula(0, 0), QStringLiteral("cell(2,0)"));
    EXPECT_EQ(formula(2, 0), QStringLiteral("cell(1,0)+cell(12,5)"));
}

TEST_F(UserTVObjCells, MovingAFormulaShiftsItsReferences) {
    fill({{QStringLiteral("cell(12,345)+cell(0,0)-cell(1,1)")}});
    TUserCell* cell = grid.GetXYCell(0, 0);
    // The shift is the target minus the source: from (1,1) to (3,7) is +2 and +6, so cell(12,345)
    // becomes cell(14,351).
    TUserTVObj::UpdateCellLinksMoveColAndRow(nullptr, 1, 1, 3, 7, cell);
    EXPECT_EQ(cell->Formel(), QStringLiteral("cell(14,351)+cell(2,6)-cell(3,7)"));
    // This move starts from the formula just rewritten and shifts by -3 and -7. cell(2,6) would
    // land at (-1,-1), so both of its parts become #REF!, while cell(3,7) ends exactly at (0,0)
    // and stays valid.
    TUserTVObj::UpdateCellLinksMoveColAndRow(nullptr, 3, 7, 0, 0, cell);
    EXPECT_EQ(cell->Formel(), QStringLiteral("cell(11,344)+cell(#REF!,#REF!)-cell(0,0)"));
}

TEST_F(UserTVObjCells, ReferencesFollowTheKeywordFilesSpelling) {
    // The keyword is shared beyond this test, so its value is put back at the end. The checks in
    // between use EXPECT, which goes on after a failure, so the last line is still reached.
    const QString shipped = KeywordValue(TKeyword::kw_cell);
    SetKeywordValue(TKeyword::kw_cell, QStringLiteral("ZELLE"));
    fill({{QStringLiteral("zelle(0,3)+cell(0,3)")}});
    grid.UpdateCellLinks(TUserCellChangedMode::uccmInsertRow, 0, nullptr);
    // Once the keyword is changed, "cell(0,3)" is ordinary text to the scanner and keeps its row.
    // The new keyword is matched without regard to case.
    EXPECT_EQ(formula(0, 0), QStringLiteral("zelle(0,4)+cell(0,3)"));
    EXPECT_TRUE(TUserTVObj::ScanIsCell(u"Zelle(1,2)"));
    EXPECT_FALSE(TUserTVObj::ScanIsCell(u"cell(1,2)"));
    SetKeywordValue(TKeyword::kw_cell, shipped);
}

TEST_F(UserTVObjCells, MemberListsForTheEditor) {
    // For the same class the complete text decides the list: without an index the columns
    // collection answers with 4 members, and with "(2)" a single column answers with 3.
    const struct {
        const char* extendedClass;
        const char* completeText;
        int count;
        const char* first;
    } rows[] = {
        {"cell", "", 18, "|Double"},
        {"ROW", "", 4, "|Boolean"},
        {"Rows", "", 3, "|Integer"},
        {"header.columns", "grid.header.columns", 4, "|Integer"},
        {"Header.Columns", "grid.header.columns(2)", 3, "|String"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.extendedClass);
        QStringList lines;
        grid.GetPropertyList(lines, QString::fromLatin1(row.extendedClass),
                             QString::fromLatin1(row.completeText));
        // ASSERT stops the test on a wrong count, because first() must not be called on an empty
        // list.
        ASSERT_EQ(lines.size(), row.count);
        EXPECT_TRUE(lines.first().endsWith(QLatin1String(row.first)));
    }
    QStringList own;
    grid.GetPropertyList(own, {});
    ASSERT_EQ(own.size(), 22); // no control: the grid's own lines only
    EXPECT_TRUE(own.first().endsWith(QLatin1String("|String")));
    EXPECT_TRUE(own.last().endsWith(QLatin1String("|String")));
}

} // namespace
