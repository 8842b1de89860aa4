// The in-memory table: cells made on write, typed conversions, sorting against the literal
// per-comparison quicksort, search, sums, the clipboard text and the streamed form.

#include "objects/MemTable.h"

#include "FakeScriptHost.h"
#include "ScriptTestSupport.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "objects/MemTableObj.h"
#include "objects/ObjVariable.h"
#include "runtime/Exception.h"
#include "stream/TypeInfo.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// Column 0 of every row, as text.
QStringList memTableColumn(const TMemTable& T, int Col) {
    // Col selects the column. A row too short to have it contributes an empty text, because
    // reading outside the table gives one.
    QStringList result;
    for (int r = 0; r < T.Rows()->Count(); ++r)
        result << T.GetCellString(Col, r);
    return result;
}

// Rows as "a|b|c" lines, with the types: "1:5|0:x".
QStringList memTableDump(const TMemTable& T) {
    // Just the cells that exist are listed: a row without cells gives an empty line, while a row
    // with one empty text cell gives "0:". Two tables of equal visible text but different row
    // lengths therefore dump differently.
    QStringList result;
    for (int r = 0; r < T.Rows()->Count(); ++r) {
        QStringList cells;
        for (int c = 0; c < T.Rows()->Items(r)->Cells()->Count(); ++c)
            cells << T.GetCellFormat(c, r) + u':' + T.GetCellString(c, r);
        result << cells.join(u'|');
    }
    return result;
}

// Writes from row 0 downwards and relies on the table to make missing rows. Rows beyond the given
// texts stay as they are.
void memTableFillColumn(TMemTable& T, int Col, const QStringList& Texts) {
    for (int r = 0; r < Texts.size(); ++r)
        T.SetCellString(Col, r, Texts[r], TCell::ctString);
}

// The first argument is the column and the second the row. Writing to column 3 of row 5 makes rows
// 0 to 5, but cells 0 to 3 in row 5 alone; rows 0 to 4 stay without cells.
TEST(MemTable, WritingACellMakesItsRowsAndCellsAndReadingOutsideGivesEmpty) {
    TMemTable t;
    t.SetCellString(3, 5, QStringLiteral("x"), TCell::ctString);
    EXPECT_EQ(t.Rows()->Count(), 6);
    EXPECT_EQ(t.Rows()->Items(5)->Cells()->Count(), 4);
    EXPECT_EQ(t.Rows()->Items(0)->Cells()->Count(), 0);
    EXPECT_EQ(t.MaxColCount(), 4);
    EXPECT_EQ(TMemTable().MaxColCount(), 0);
    EXPECT_EQ(t.GetCellInteger(9, 9), 0);
    EXPECT_EQ(t.GetCellString(9, 9), QString());
    // A missing cell reads as an empty text cell, and the number of the text type is 0. Even the
    // date getter answers with an empty text here instead of a conversion error.
    EXPECT_EQ(t.GetCellType(9, 9), TCell::ctString);
    EXPECT_EQ(t.GetCellFormat(9, 9), QStringLiteral("0"));
    EXPECT_EQ(t.GetCellID(9, 9), QString());
    EXPECT_EQ(t.GetCellDate(-1, 0), QString());
    EXPECT_EQ(t.GetCell(0, -1), nullptr);
    // Every cell and row its own id.
    EXPECT_EQ(t.GetCellID(3, 5).size(), 32);
    // Cell (2, 5) was not written itself; it came into being on the way to column 3 and has an id
    // nonetheless.
    EXPECT_NE(t.GetCellID(3, 5), t.GetCellID(2, 5));
    EXPECT_NE(t.Rows()->Items(0)->ID(), t.Rows()->Items(1)->ID());
    // Negative positions are harmless to read but raise on writing. Swapping makes no rows either:
    // with six rows, index 6 is one past the end and raises.
    EXPECT_THROW(t.SetCell(-1, 0), EListError);
    EXPECT_THROW(t.SetCellTag(0, -1, QStringLiteral("t")), EListError);
    EXPECT_THROW(t.SwapRows(0, 6), EListError);
}

TEST(MemTable, TypedCellsConvertOnEveryReadAndWrite) {
    TMemTable t;
    // One typed write into cell (0, 0), with the text and the type it must leave behind. The cases
    // share one table, so each write also has to replace the type left by the case before it.
    struct Case {
        std::function<void(TMemTable&)> Write;
        const char* Stored;
        TCellType Type;
    };
    // The texts are normalised on writing: a decimal comma, no decimals for 3.0, nine decimals for
    // the long fraction, two-digit days and months, and seconds added to 3:04. The pointer is kept
    // as a decimal number.
    const Case cases[] = {
        {[](TMemTable& m) { m.SetCellFloat(0, 0, 2.5); }, "2,5", TCell::ctFloat},
        {[](TMemTable& m) { m.SetCellFloat(0, 0, 3.0); }, "3", TCell::ctFloat},
        {[](TMemTable& m) { m.SetCellFloat(0, 0, -0.1234567890123); }, "-0,123456789", TCell::ctFloat},
        {[](TMemTable& m) { m.SetCellInteger(0, 0, -42); }, "-42", TCell::ctInteger},
        {[](TMemTable& m) { m.SetCellBoolean(0, 0, true); }, "True", TCell::ctBoolean},
        {[](TMemTable& m) { m.SetCellBoolean(0, 0, false); }, "False", TCell::ctBoolean},
        {[](TMemTable& m) { m.SetCellDate(0, 0, QStringLiteral("1.2.2024")); }, "01.02.2024", TCell::ctDate},
        {[](TMemTable& m) { m.SetCellDateTime(0, 0, QStringLiteral("1.2.2024 3:04")); },
         "01.02.2024 03:04:00", TCell::ctDateTime},
        {[](TMemTable& m) { m.SetCellTime(0, 0, QStringLiteral("3:4:5")); }, "03:04:05", TCell::ctTime},
        {[](TMemTable& m) { m.SetCellPointer(0, 0, 17); }, "17", TCell::ctPointer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Stored);
        c.Write(t);
        EXPECT_EQ(t.GetCellString(0, 0), QString::fromUtf8(c.Stored));
        EXPECT_EQ(t.GetCellType(0, 0), c.Type);
    }
    // The same text reads differently by getter: "ja" is true as a Boolean and 0 as an integer,
    // without an error.
    t.SetCellString(0, 0, QStringLiteral("ja"), TCell::ctString);
    EXPECT_TRUE(t.GetCellBoolean(0, 0));
    EXPECT_EQ(t.GetCellInteger(0, 0), 0);
    t.SetCellString(0, 0, QStringLiteral("2,75"), TCell::ctString);
    EXPECT_DOUBLE_EQ(t.GetCellFloat(0, 0), 2.75);
    // A text that is no date: the cell keeps its content, a read raises.
    t.SetCellDate(1, 0, QStringLiteral("5.6.2023"));
    // The text is converted before the cell is touched, so the failed write leaves 05.06.2023 in
    // place.
    EXPECT_THROW(t.SetCellDate(1, 0, QStringLiteral("kein Datum")), EConvertError);
    EXPECT_EQ(t.GetCellString(1, 0), QStringLiteral("05.06.2023"));
    EXPECT_EQ(t.GetCellDate(1, 0), QStringLiteral("05.06.2023"));
    // Cell (0, 0) still holds "2,75", which is no time. Numbers fall back to 0 for unreadable
    // text, times raise.
    EXPECT_THROW(t.GetCellTime(0, 0), EConvertError);
    // An explicit type leaves the value; any byte is kept.
    t.SetCellType(1, 0, TCellType(200));
    EXPECT_EQ(t.GetCellFormat(1, 0), QStringLiteral("200"));
    EXPECT_EQ(t.GetCellString(1, 0), QStringLiteral("05.06.2023"));
}

// A negative count is ignored. Shrinking to 2 keeps the first two rows themselves, as the
// unchanged id shows, and growing to 4 appends rows that read as empty.
TEST(MemTable, RowCountAppendsOrDeletesAtTheEnd) {
    TMemTable t;
    memTableFillColumn(t, 0, {"a", "b", "c", "d", "e"});
    const QString id1 = t.Rows()->Items(1)->ID().toQString();
    t.SetRowCount(-1);
    EXPECT_EQ(t.Rows()->Count(), 5);
    t.SetRowCount(2);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"a", "b"}));
    EXPECT_EQ(t.Rows()->Items(1)->ID().toQString(), id1);
    t.SetRowCount(4);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"a", "b", "", ""}));
}

// A swap exchanges the cell lists while id and foreign key stay with the position. Code that holds
// on to a row by its id therefore finds other cells there after a swap or a sort.
TEST(MemTable, SwappingMovesCellsButNotTheRows) {
    TMemTable t;
    memTableFillColumn(t, 0, {"a", "b", "c", "d"});
    t.Rows()->Items(0)->SetForeignKey(QStringLiteral("K0"));
    const QString id0 = t.Rows()->Items(0)->ID().toQString();
    t.SwapRows(0, 1);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"b", "a", "c", "d"}));
    EXPECT_EQ(t.Rows()->Items(0)->ForeignKey(), QStringLiteral("K0"));
    EXPECT_EQ(t.Rows()->Items(0)->ID().toQString(), id0);
    // Swapping a range reverses it, both ends included: rows 1 to 3 go from a, c, d to d, c, a. A
    // range whose start lies behind its end changes nothing.
    t.SwapRowRange(1, 3);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"b", "d", "c", "a"}));
    t.SwapRowRange(3, 1);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"b", "d", "c", "a"}));
    // A change of a swapped cell list still reaches its new row and the table.
    t.Changed = false;
    t.Rows()->Items(0)->Cells()->Items(0)->SetData(QStringLiteral("z"));
    EXPECT_TRUE(t.Changed);
}

// Each case fills a fresh table and sorts the whole of column 0. The first cell decides how every
// value of the column is read, including cells of another type.
TEST(MemTable, SortingFollowsTheTypeOfTheColumnsFirstCell) {
    struct Case {
        const char* Name;
        std::function<void(TMemTable&)> Fill;
        bool Ascending;
        QStringList Expected;
    };
    const Case cases[] = {
        {"text: upper case first",
         [](TMemTable& t) {
             // Comparison goes by character code, so the capital Z (90) comes before the small a
             // (97).
             memTableFillColumn(t, 0, {"apple", "Zebra", "mango"});
         },
         true,
         {"Zebra", "apple", "mango"}},
        {"integer first: text reads 0",
         [](TMemTable& t) {
             // The integer in row 0 makes the column numeric: 10, "9" and "x" read as 10, 9 and 0,
             // which gives x, 9, 10.
             t.SetCellInteger(0, 0, 10);
             t.SetCellString(0, 1, QStringLiteral("9"), TCell::ctString);
             t.SetCellString(0, 2, QStringLiteral("x"), TCell::ctString);
         },
         true,
         {"x", "9", "10"}},
        {"text first",
         [](TMemTable& t) {
             // With a text in front the digits are compared as characters, so "10" comes before
             // "9".
             memTableFillColumn(t, 0, {"10", "9", "x"});
         },
         true,
         {"10", "9", "x"}},
        {"descending integers",
         [](TMemTable& t) {
             // The row count serves as the next free row: it is read before the write that makes
             // the row, so the values land in rows 0 to 3.
             for (int v : {3, -1, 20, 7})
                 t.SetCellInteger(0, t.Rows()->Count(), v);
         },
         false,
         {"20", "7", "3", "-1"}},
        {"dates by value, not text",
         [](TMemTable& t) {
             // A text that is no date counts as 0 and comes first. Compared as text, "kaputt"
             // would come last.
             t.SetCellDate(0, 0, QStringLiteral("02.01.2024"));
             t.SetCellDate(0, 1, QStringLiteral("01.02.2023"));
             t.SetCellString(0, 2, QStringLiteral("kaputt"), TCell::ctString);
         },
         true,
         {"kaputt", "01.02.2023", "02.01.2024"}},
        {"Booleans false first",
         [](TMemTable& t) {
             t.SetCellBoolean(0, 0, true);
             t.SetCellBoolean(0, 1, false);
         },
         true,
         {"False", "True"}},
        {"one row", [](TMemTable& t) { memTableFillColumn(t, 0, {"b"}); }, true, {"b"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TMemTable t;
        c.Fill(t);
        // The last two arguments are the first and the last row, both included, hence the count
        // less one.
        t.SortColumn(0, c.Ascending, 0, t.Rows()->Count() - 1);
        EXPECT_EQ(memTableColumn(t, 0), c.Expected);
    }
}

// Column 0 holds three rows each of 0, 1 and 2, and column 1 remembers the original row. Rows with
// equal keys must come out reversed too, so sorting with a turned-round comparison instead of
// reversing the ascending result could fail here.
TEST(MemTable, DescendingIsTheAscendingResultReversed) {
    TMemTable ascending;
    TMemTable descending;
    for (TMemTable* t : {&ascending, &descending}) {
        for (int r = 0; r < 9; ++r) {
            t->SetCellString(0, r, QString::number(r % 3), TCell::ctString);
            t->SetCellString(1, r, QString::number(r), TCell::ctString);
        }
    }
    ascending.SortColumn(0, true, 0, 8);
    descending.SortColumn(0, false, 0, 8);
    QStringList reversed = memTableColumn(ascending, 1);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_EQ(memTableColumn(descending, 1), reversed);
}

TEST(MemTable, SortColumnsRefinesRunsOfEqualTextWithinTheRange) {
    TMemTable t;
    const QStringList col0 = {"b", "a", "b", "a", "a", "0"};
    const QStringList col1 = {"1", "2", "3", "4", "9", "8"};
    memTableFillColumn(t, 0, col0);
    memTableFillColumn(t, 1, col1);
    // Without any column named nothing is sorted.
    t.SortColumns(QString(), 0, 5);
    EXPECT_EQ(memTableColumn(t, 0), col0);
    // Rows 0 to 3 become a, a, b, b by column 0. Column 1 is then sorted downwards inside each
    // run: 2 and 4 become 4, 2, and 1 and 3 become 3, 1. The "a" in row 4 lies outside the range
    // and does not join the run above it.
    t.SortColumns(QStringLiteral("0,True,1,False"), 0, 3);
    EXPECT_EQ(memTableColumn(t, 0), QStringList({"a", "a", "b", "b", "a", "0"}));
    EXPECT_EQ(memTableColumn(t, 1), QStringList({"4", "2", "3", "1", "9", "8"}));
    // A missing direction is descending; three levels.
    TMemTable three;
    memTableFillColumn(three, 0, {"x", "x", "x", "x"});
    memTableFillColumn(three, 1, {"1", "2", "1", "2"});
    memTableFillColumn(three, 2, {"a", "b", "c", "d"});
    three.SortColumns(QStringLiteral("0,ja,1,nein,2"), 0, 3);
    EXPECT_EQ(memTableColumn(three, 1), QStringList({"2", "2", "1", "1"}));
    EXPECT_EQ(memTableColumn(three, 2), QStringList({"d", "b", "c", "a"}));
}

// The table mixes types within a column, since the type of the cell, not of the column, decides
// how the value is compared.
TEST(MemTable, IndexOfComparesByTheCellsOwnType) {
    TMemTable t;
    t.SetCellString(0, 0, QStringLiteral("Herr Müller"), TCell::ctString);
    t.SetCellString(0, 1, QStringLiteral("Müller"), TCell::ctString);
    t.SetCellInteger(1, 0, 12);
    t.SetCellFloat(1, 1, 2.5);
    t.SetCellBoolean(2, 1, false);
    t.SetCellDate(3, 0, QStringLiteral("03.04.2024"));
    t.SetCellPointer(4, 0, 5);
    struct Case {
        int Col;
        const char* Value;
        int Expected;
    };
    // Text matches at its beginning and without regard to case: "mü" finds "Müller" in row 1 but
    // not "Herr Müller" in row 0. The date is found by its first part, "03.04". An empty value, a
    // pointer cell and a column that does not exist all give -1.
    const Case cases[] = {
        {0, "mü", 1},    {0, "HERR", 0}, {0, "", -1},    {0, "x", -1},     {1, "12", 0},
        {1, "2,5", 1},   {1, "3", -1},   {2, "nein", 1}, {2, "FALSCH", 1}, {2, "ja", -1},
        {3, "03.04", 0}, {4, "5", -1},   {9, "a", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Value);
        EXPECT_EQ(t.IndexOf(c.Col, QString::fromUtf8(c.Value)), c.Expected);
    }
    // A value that cannot be converted to the type of a number or Boolean cell raises instead of
    // giving -1.
    EXPECT_THROW(t.IndexOf(1, QStringLiteral("zwölf")), EConvertError);
    EXPECT_THROW(t.IndexOf(2, QStringLiteral("vielleicht")), EConvertError);
}

// Keys are compared with case, so the 100 under "a" is left out and 1.5 + 2 + 0.25 = 3.75 remains.
TEST(MemTable, ColSumOfKeyTakesTheExactKey) {
    TMemTable t;
    const struct {
        const char* Key;
        double Value;
    } rows[] = {{"A", 1.5}, {"a", 100}, {"A", 2}, {"B", 7}, {"A", 0.25}};
    for (const auto& row : rows) {
        // The index is taken before the write. SetCellFloat then makes exactly this row, and the
        // key can be set on it afterwards.
        const int r = t.Rows()->Count();
        t.SetCellFloat(2, r, row.Value);
        t.Rows()->Items(r)->SetForeignKey(QString::fromLatin1(row.Key));
    }
    // This row has the right key but no cells. It must add 0 and not raise.
    t.Rows()->Add()->SetForeignKey(QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(t.ColSumOfKey(2, QStringLiteral("A")), 3.75);
    EXPECT_DOUBLE_EQ(t.ColSumOfKey(2, QStringLiteral("C")), 0);
}

TEST(MemTable, ClipboardTextCarriesTypesAndPadsShortRows) {
    // The fake host stands in for the real clipboard, so the test can read and replace its text.
    TScopedFakeScriptHost host;
    TMemTable t;
    t.SetCellInteger(0, 0, 5);
    t.SetCellString(1, 0, QStringLiteral("x"), TCell::ctString);
    t.SetCellString(0, 1, QStringLiteral("y"), TCell::ctString);
    EXPECT_TRUE(t.SaveToClipboard(QStringLiteral(";"), true));
    // With types, a cell is its type number, the character U+00FA, its text and the delimiter,
    // which also follows the last cell. Row 1 has one cell and is padded to the widest row with an
    // empty text cell.
    EXPECT_EQ(host->Clipboard, QStringLiteral("1\u00FA5;0\u00FAx;\r\n0\u00FAy;0\u00FA;\r\n"));
    EXPECT_EQ(t.ClipboardText(QStringLiteral(";"), false), QStringLiteral("5;x;\r\ny;;\r\n"));

    TMemTable loaded;
    EXPECT_TRUE(loaded.LoadFromClipboard(QStringLiteral(";")));
    // The padding has become a real cell after loading: row 1 now has two cells where the saved
    // table had one.
    EXPECT_EQ(memTableDump(loaded), QStringList({"1:5|0:x", "0:y|0:"}));
    // An empty clipboard leaves the table.
    host->Clipboard.clear();
    loaded.LoadFromClipboard(QStringLiteral(";"));
    EXPECT_EQ(loaded.Rows()->Count(), 2);

    struct Case {
        const char* Text;
        const char* Delimiter;
        QStringList Expected;
    };
    // A delimiter at the end of a line adds no cell, but an empty place in the middle does. After
    // the type and the text a further U+00FA part is dropped, and a type that is no number, such
    // as x, becomes 0. An empty first line gives a row without cells, while the final line break
    // adds no row.
    const Case cases[] = {
        {"a;;b;\r\n", ";", {"0:a|0:|0:b"}},
        {"a,b c\r\nd", "", {"0:a|0:b|0:c", "0:d"}},
        {"3\u00FAja\u00FArest|x\u00FAy|\u00FA", "|", {"3:ja|0:y|0:"}},
        {"\r\nq\r\n", ";", {"", "0:q"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // The same table is loaded again for each case, so a load has to replace the former rows
        // and not append to them.
        loaded.LoadFromClipboardText(QString::fromUtf8(c.Text), QString::fromUtf8(c.Delimiter));
        EXPECT_EQ(memTableDump(loaded), c.Expected);
    }
}

// The stored properties of each class end in this order, behind those of its base.
TEST(MemTable, StoredPropertiesFollowTheirBases) {
    // Gives the names in the order of the property list, leaving out entries not marked as
    // published.
    const auto names = [](const QMetaObject* Class) {
        QStringList result;
        for (const TPropInfo& info : GetStreamableProperties(Class)) {
            if (info.Published)
                result << QString::fromLatin1(info.Name);
        }
        return result;
    };
    // The expected list is the base's own list plus these names, so a change in a base class does
    // not break the test, while a new, missing or moved property of the class itself does. The
    // collection classes add none.
    const struct {
        const QMetaObject* Class;
        const QMetaObject* Base;
        QStringList Own;
    } cases[] = {
        {&TCell::staticMetaObject,
         &TVisibleCollectionItem::staticMetaObject,
         {"Data", "CellType", "ReadOnly", "Tag"}},
        {&TRow::staticMetaObject,
         &TVisibleCollectionItem::staticMetaObject,
         {"Cells", "Checked", "ForeignKey"}},
        {&TMemTable::staticMetaObject, &TStreamableClass::staticMetaObject, {"Rows", "ReadOnly"}},
        {&TCells::staticMetaObject, &TVisibleCollection::staticMetaObject, {}},
        {&TRows::staticMetaObject, &TVisibleCollection::staticMetaObject, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Class->className());
        EXPECT_EQ(names(c.Class), names(c.Base) + c.Own);
    }
    // The property lists of the classes add nothing.
    QStringList list{QStringLiteral("kept")};
    TCell::GetPropertyList(list);
    TCells::GetPropertyList(list);
    TRow::GetPropertyList(list);
    TRows::GetPropertyList(list);
    EXPECT_EQ(list, QStringList{QStringLiteral("kept")});
}

// The table combines what could get lost: a date, a number, a tag with umlauts, a type number set
// directly, a foreign key, a checked row, the read-only mark and rows of different length.
TEST(MemTable, StreamedFormRoundTripsToEqualBytes) {
    TMemTable t;
    t.SetCellDate(0, 0, QStringLiteral("01.02.2024"));
    t.SetCellFloat(2, 0, 2.5);
    t.SetCellTag(1, 1, QStringLiteral("Grüße"));
    t.SetCellType(0, 1, TCellType(9));
    t.Rows()->Items(1)->SetForeignKey(QStringLiteral("K"));
    t.Rows()->Items(1)->SetChecked(true);
    t.SetReadOnly(true);
    const AnsiString saved = t.SaveToString();
    ASSERT_FALSE(saved.isEmpty());
    TMemTable loaded;
    ASSERT_TRUE(loaded.LoadFromString(saved));
    EXPECT_EQ(memTableDump(loaded), memTableDump(t));
    EXPECT_EQ(loaded.GetCellTag(1, 1), QStringLiteral("Grüße"));
    // Ids travel in the stream, so a loaded cell has the id of the saved one. The equal bytes
    // below depend on this.
    EXPECT_EQ(loaded.GetCellID(2, 0), t.GetCellID(2, 0));
    EXPECT_EQ(loaded.Rows()->Items(1)->ForeignKey(), QStringLiteral("K"));
    EXPECT_TRUE(loaded.Rows()->Items(1)->Checked());
    EXPECT_TRUE(loaded.ReadOnly());
    EXPECT_EQ(loaded.SaveToString(), saved);
    // A damaged form is refused.
    TMemTable damaged;
    // Half of the bytes must lead to the answer false, not to an exception.
    EXPECT_FALSE(damaged.LoadFromString(AnsiString::fromBytes(saved.bytes().left(saved.size() / 2))));
}

// The sort as first written: every comparison reads the cells again through the typed getters.
int memTableLiteralCompare(const TMemTable& T, int A, int B, int Col, TCellType Type) {
    // Get reads the cell as text and raises when it holds no such value; Parse turns that text
    // into a number. Either failure counts as 0, which puts unreadable cells before dates of later
    // value.
    const auto dateValue = [&](int Row, bool (*Parse)(const QString&, double&),
                               QString (TMemTable::*Get)(int, int) const) {
        double value = 0;
        try {
            if (!Parse((T.*Get)(Col, Row), value))
                return 0.0;
        } catch (const EConvertError&) {
            return 0.0;
        }
        return value;
    };
    // Gives -1, 0 or 1 using the less-than operator alone, so one helper serves integers, floats
    // and Booleans cast to int.
    const auto cmp = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    switch (Type) {
    case TCell::ctInteger:
        return cmp(T.GetCellInteger(Col, A), T.GetCellInteger(Col, B));
    case TCell::ctFloat:
        return cmp(T.GetCellFloat(Col, A), T.GetCellFloat(Col, B));
    case TCell::ctBoolean:
        return cmp(int(T.GetCellBoolean(Col, A)), int(T.GetCellBoolean(Col, B)));
    case TCell::ctDate:
        return cmp(dateValue(A, TryStrToDate, &TMemTable::GetCellDate),
                   dateValue(B, TryStrToDate, &TMemTable::GetCellDate));
    case TCell::ctDateTime:
        return cmp(dateValue(A, TryStrToDateTime, &TMemTable::GetCellDateTime),
                   dateValue(B, TryStrToDateTime, &TMemTable::GetCellDateTime));
    case TCell::ctTime:
        return cmp(dateValue(A, TryStrToTime, &TMemTable::GetCellTime),
                   dateValue(B, TryStrToTime, &TMemTable::GetCellTime));
    // Types without a case of their own, pointers among them, are ordered by their text, with
    // case.
    default:
        return T.GetCellString(Col, A).compare(T.GetCellString(Col, B), Qt::CaseSensitive);
    }
}

void memTableLiteralQuickSort(TMemTable& T, int L, int R, int Col, TCellType Type) {
    // Sorts rows L to R, both included, upwards. Rows with equal keys may change their order, and
    // the table under test must change it in the same way, so the exact sequence of comparisons
    // and exchanges matters here.
    int i = 0;
    int j = 0;
    do {
        i = L;
        j = R;
        // The pivot is remembered as a row number, not as a value, because each comparison reads
        // the cells again. For rows 0 to 5 it is row 2.
        int m = int(unsigned(L + R) >> 1);
        do {
            // The comparisons are strict, so both scans stop at a key equal to the pivot and such
            // rows are exchanged too.
            while (memTableLiteralCompare(T, i, m, Col, Type) < 0)
                ++i;
            while (memTableLiteralCompare(T, j, m, Col, Type) > 0)
                --j;
            // The exchange also takes place when i and j are the same row.
            if (i <= j) {
                T.SwapRows(i, j);
                // If the pivot's own row was exchanged, m has to follow it. With b, c, a the pivot
                // is c in row 1; i stops at 1 and j at 2, and after the exchange c is in row 2, so
                // m becomes 2. Without this step the later comparisons would use a different key.
                if (m == i)
                    m = j;
                else if (m == j)
                    m = i;
                ++i;
                --j;
            }
        } while (i <= j);
        // The left part is sorted by recursion and the right part by the next turn of the outer
        // loop.
        if (L < j)
            memTableLiteralQuickSort(T, L, j, Col, Type);
        L = i;
    } while (i < R);
}

void memTableLiteralRefine(TMemTable& T, const QList<QPair<int, bool>>& Columns, int Level, int B, int E) {
    // Level must be at least 1, since the runs are found in the column of the level before. The
    // caller has sorted rows B to E by that column already.
    const auto [col, asc] = Columns[Level];
    // The type comes from the whole range and is fixed before any run is sorted. It holds for all
    // runs of this call, even where a run begins with a cell of another type.
    const TCellType type = T.CheckFirstColumnCellType(col, B, E);
    // A run is a stretch of rows whose text in the previous column equals that of its first row.
    // With a, a, b, b from row 0 the runs are 0 to 1 and 2 to 3. Text is compared here whatever
    // the type, so "1" and "1,0" would be different runs.
    for (int start = B; start <= E;) {
        int end = start;
        while (end < E && T.GetCellString(Columns[Level - 1].first, end + 1) ==
                              T.GetCellString(Columns[Level - 1].first, start))
            ++end;
        // A run of one row has nothing to sort. Longer runs are sorted upwards, reversed for a
        // descending column, and only then split further by the next column.
        if (end > start) {
            memTableLiteralQuickSort(T, start, end, col, type);
            if (!asc)
                T.SwapRowRange(start, end);
            if (Level + 1 < Columns.size())
                memTableLiteralRefine(T, Columns, Level + 1, start, end);
        }
        start = end + 1;
    }
}

// The ranges are small on purpose of the comparison: equal keys come up often, which is where two
// sorts can differ. Integers run from -5 to 5 and floats from -7,5 to 7,25 in quarters.
QString memTableRandomValue(QRandomGenerator& Random, TCellType Type) {
    switch (Type) {
    case TCell::ctInteger:
        return QString::number(Random.bounded(-5, 6));
    case TCell::ctFloat:
        return QString::number(Random.bounded(-30, 30) / 4.0).replace(u'.', u',');
    case TCell::ctBoolean:
        // The two words are of different kinds, so sorting must go by the Boolean they read as and
        // not by a fixed spelling.
        return Random.bounded(2) ? QStringLiteral("True") : QStringLiteral("nein");
    case TCell::ctDate:
        // Days end at 28, which keeps each date valid in February too.
        return QStringLiteral("%1.%2.202%3")
            .arg(Random.bounded(1, 29))
            .arg(Random.bounded(1, 4))
            .arg(Random.bounded(3));
    case TCell::ctDateTime:
        return QStringLiteral("0%1.01.2024 1%2:00:00").arg(Random.bounded(1, 4)).arg(Random.bounded(4));
    case TCell::ctTime:
        return QStringLiteral("1%1:0%2:00").arg(Random.bounded(4)).arg(Random.bounded(3));
    default:
        break;
    }
    // The texts mix case, an umlaut, digits and an empty one, so that reading them under another
    // type's rule gives 0 or false for some and a value for others.
    static const char* const texts[] = {"a", "B", "b", "ä", "", "10", "9", "x", "Z", "kaputt"};
    return QString::fromUtf8(texts[Random.bounded(10)]);
}

TEST(MemTable, SortingEqualsTheLiteralPerComparisonSortOnRandomTables) {
    // The fixed seed makes each run produce the same tables, so the round number in a failure
    // message is enough to find the case again.
    QRandomGenerator random(20241218);
    int failed = 0;
    for (int round = 0; round < 10000; ++round) {
        TMemTable production;
        const int rows = random.bounded(1, 14);
        const int cols = random.bounded(1, 4);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                // About one cell in six is left out. A later write in the same row fills the gap
                // with an empty cell; at the end of a row it leaves the row short.
                if (random.bounded(6) == 0)
                    continue;
                const TCellType type = TCellType(random.bounded(9));
                production.SetCellString(c, r, memTableRandomValue(random, type), type);
            }
        }
        TMemTable literal;
        // The copy goes through the streamed form, so both sorts start from the same cells, types
        // and row lengths.
        ASSERT_TRUE(literal.LoadFromString(production.SaveToString()));
        QList<QPair<int, bool>> columns;
        QStringList spec;
        // One to three levels are drawn. The column may be one past the last, and a column may
        // come up twice. The list serves the literal sort and the text the table's own.
        for (int k = random.bounded(1, 4); k > 0; --k) {
            columns.append({random.bounded(cols + 1), random.bounded(2) == 1});
            spec << QString::number(columns.last().first) << BoolToTrueFalse(columns.last().second);
        }
        // Rows whose cells were all skipped at the end were never made.
        const int made = production.Rows()->Count();
        if (made == 0)
            continue;
        const int begin = random.bounded(made);
        // Now and then past the last row: both stop with the list error at the same exchange.
        const int end = random.bounded(begin, made + (round % 10 == 0 ? 3 : 0));
        bool productionFailed = false;
        bool literalFailed = false;
        try {
            production.SortColumns(spec.join(u','), begin, end);
        } catch (const EListError&) {
            productionFailed = true;
        }
        try {
            // A table with fewer than two rows is not sorted at all, whatever range is given.
            // Otherwise the order is sort, reverse if descending, then refine by the further
            // columns.
            if (literal.Rows()->Count() > 1) {
                const TCellType type = literal.CheckFirstColumnCellType(columns[0].first, begin, end);
                memTableLiteralQuickSort(literal, begin, end, columns[0].first, type);
                if (!columns[0].second)
                    literal.SwapRowRange(begin, end);
                if (columns.size() > 1)
                    memTableLiteralRefine(literal, columns, 1, begin, end);
            }
        } catch (const EListError&) {
            literalFailed = true;
        }
        ASSERT_EQ(productionFailed, literalFailed) << "round " << round;
        failed += productionFailed ? 1 : 0;
        // The tables are compared after a failed sort too, so the exchanges made before the error
        // have to match as well.
        ASSERT_EQ(memTableDump(production), memTableDump(literal))
            << "round " << round << ": " << spec.join(u',').toStdString();
    }
    // If no round had failed, the error path would not have been compared at all.
    EXPECT_GT(failed, 0);
}

// The objects t and t2 (tables), m (memory), tm (timer) and the variables n, s, b, as globals.
class MemTableScript : public TScriptTest {
protected:
    // The objects are made and filled by script, as a user's script would do it. The timer is
    // there as an object that is no table, for the test of assign.
    MemTableScript() {
        ResetScriptRuntime();
        for (const char* name : {"t", "t2", "m", "tm"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        Run(QStringLiteral("t.fillobject('imemtable')\nt2.fillobject('imemtable')\nm.fillobject('imemory')\n"
                           "tm.fillobject('itimer')"));
    }
    ~MemTableScript() override { ResetScriptRuntime(); }

    // The cast is unchecked, so the name must be that of a global filled with 'imemtable', which
    // here means t or t2.
    static TMemTable& Table(const char* Name = "t") {
        return static_cast<TMemTableHolder&>(*ScriptGlobal(Name).Obj->MultiPointer).Table();
    }
    // Errors of the script pass through to the caller; InterRunNumber and Failure build on that.
    static void Run(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    // Text, Number and Bool assign the expression to the global of their type and read it back.
    // The expression is evaluated once per call, which matters for those with an effect, such as
    // t.rows.add.
    static QString Text(const QString& Expression) {
        Run(QStringLiteral("s = ") + Expression);
        return ScriptGlobal("s").Text;
    }
    static double Number(const QString& Expression) {
        Run(QStringLiteral("n = ") + Expression);
        return ScriptGlobal("n").Zahl;
    }
    static bool Bool(const QString& Expression) {
        Run(QStringLiteral("b = ") + Expression);
        return ScriptGlobal("b").Bool;
    }
    // For sources expected to fail with an interpreter error; the answer is its number.
    static int InterRunNumber(const QString& Source) {
        return ErrorOf([&] { Run(Source); }).Number();
    }
    // Gives the message of whatever exception the script raises, for errors that come from the
    // table and not from the interpreter. The fixed text in angle brackets stands for a run that
    // passed.
    static QString Failure(const QString& Source) {
        try {
            Run(Source);
        } catch (const std::exception& e) {
            return ExceptionMessage(e);
        }
        return QStringLiteral("<no error>");
    }
};

TEST_F(MemTableScript, MembersReadAndWriteCellsRowsAndTheShape) {
    Run(QStringLiteral("t.cell(3, 5).asstring = 'x'"));
    struct Case {
        const char* Expression;
        double Expected;
    };
    // The order of the entries counts: t.rows.add gives 6, the index of the new row, and raises
    // the row count that the next entry checks from 6 to 7.
    const Case numbers[] = {
        {"t.rowcount", 6},          {"t.count", 6},        {"t.colcount(5)", 4},
        {"t.colcount(0)", 0},       {"t.maxcolcount", 4},  {"t.cell(9, 9).asinteger", 0},
        {"t.cell(9, 9).type", 0},   {"t.rows.add", 6},     {"t.rowcount", 7},
        {"t.cell(2.5, 5).type", 0}, {"t.row(4).index", 4},
    };
    for (const Case& c : numbers) {
        SCOPED_TRACE(c.Expression);
        EXPECT_EQ(Number(QString::fromLatin1(c.Expression)), c.Expected);
    }
    EXPECT_EQ(Text(QStringLiteral("t.cell(9, 9).asstring")), QString());
    EXPECT_EQ(Text(QStringLiteral("t.cell(9, 9).id")), QString());
    EXPECT_EQ(Text(QStringLiteral("t.cell(3, 5).guid")), Table().GetCellID(3, 5));
    EXPECT_EQ(Text(QStringLiteral("t.row(5).id")), Table().Rows()->Items(5)->ID().toQString());
    // A row is found by its id; an unknown id gives -1.
    EXPECT_EQ(Number(QStringLiteral("t.indexofid('") + Table().Rows()->Items(5)->ID().toQString() + "')"), 5);
    EXPECT_EQ(Number(QStringLiteral("t.indexofid('nein')")), -1);

    // One script writes through the members, and the checks below read back partly by script and
    // partly from the table itself, so a mistake that cancels out between writing and reading
    // would still show.
    Run(QStringLiteral(
        "t.cell(0, 0).asfloat = 2.5\nt.cell(1, 0).asfloat = 3.0\nt.cell(2, 0).asstring = 'ja'\n"
        "t.cell(3, 0).asboolean = true\nt.cell(4, 0).asinteger = 7.5\nt.cell(5, 0).type = 258\n"
        "t.cell(0, 1).asdate = '1.2.2024'\nt.cell(1, 1).tag = 'Etikett'\nt.cell(2, 1).asobject m\n"
        "t.cell(3, 1).asobject nothing\nt.row(1).key = 'K'"));
    EXPECT_EQ(Table().GetCellString(0, 0), QStringLiteral("2,5"));
    EXPECT_EQ(Table().GetCellString(1, 0), QStringLiteral("3"));
    EXPECT_TRUE(Bool(QStringLiteral("t.cell(2, 0).asboolean")));
    EXPECT_EQ(Table().GetCellString(3, 0), QStringLiteral("True"));
    // The integer member rounds, so 7.5 is stored as 8.
    EXPECT_EQ(Table().GetCellString(4, 0), QStringLiteral("8"));
    // The type is kept in one byte: 258 - 256 = 2.
    EXPECT_EQ(Number(QStringLiteral("t.cell(5, 0).type")), 2);
    EXPECT_EQ(Text(QStringLiteral("t.cell(0, 1).asdate")), QStringLiteral("01.02.2024"));
    EXPECT_EQ(Text(QStringLiteral("t.cell(1, 1).tag")), QStringLiteral("Etikett"));
    // An object is stored as its number, and nothing as 0. The check after it makes sure that m's
    // number is not 0, so that the two can be told apart.
    EXPECT_EQ(Number(QStringLiteral("t.cell(2, 1).asobject")), double(ScriptGlobal("m").Obj->Number));
    EXPECT_NE(ScriptGlobal("m").Obj->Number, 0u);
    EXPECT_EQ(Number(QStringLiteral("t.cell(3, 1).asobject")), 0);
    EXPECT_EQ(Text(QStringLiteral("t.row(1).key")), QStringLiteral("K"));
    // Row 1 has the key, but its cell in column 0 holds a date, which adds 0 to the sum.
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("t.colsumofkey(0, 'K')")), 0);

    // Moving, deleting and clearing rows.
    Run(QStringLiteral("t.row(1).index = 3"));
    EXPECT_EQ(Text(QStringLiteral("t.row(3).key")), QStringLiteral("K"));
    // Of seven rows the two deletions leave five, and the new count cuts these to two.
    Run(QStringLiteral("t.row(3).delete\nt.delete(0)\nt.rowcount = 2"));
    EXPECT_EQ(Table().Rows()->Count(), 2);
    Run(QStringLiteral("t.rowcount = -1"));
    EXPECT_EQ(Table().Rows()->Count(), 2);
    Run(QStringLiteral("t.clear"));
    EXPECT_EQ(Table().Rows()->Count(), 0);
}

TEST_F(MemTableScript, SortSearchAndSumMembers) {
    // The arguments are the first column and its direction, the range, then further pairs of
    // column and direction. Rows 0 to 3 become a4, a2, b3, b1, and row 4 stays last.
    Run(QStringLiteral("t.cell(0, 0).asstring = 'b'\nt.cell(1, 0).asstring = '1'\n"
                       "t.cell(0, 1).asstring = 'a'\nt.cell(1, 1).asstring = '2'\n"
                       "t.cell(0, 2).asstring = 'b'\nt.cell(1, 2).asstring = '3'\n"
                       "t.cell(0, 3).asstring = 'a'\nt.cell(1, 3).asstring = '4'\n"
                       "t.cell(0, 4).asstring = '0'\nt.cell(1, 4).asstring = '9'\n"
                       "t.sortcolumns(0, true, 0, 3, 1, false)"));
    EXPECT_EQ(memTableColumn(Table(), 1), QStringList({"4", "2", "3", "1", "9"}));
    // Without a range the whole table is sorted, row 4 included.
    Run(QStringLiteral("t.sortcolumn(1, false)"));
    EXPECT_EQ(memTableColumn(Table(), 1), QStringList({"9", "4", "3", "2", "1"}));
    Run(QStringLiteral("t.sortcolumn(1, true, 1, 3)"));
    EXPECT_EQ(memTableColumn(Table(), 1), QStringList({"9", "2", "3", "4", "1"}));
    // The swap puts the value 2 under the key in row 0 while the keys stay in place. The rows with
    // 'A' are then 0 and 2 with 2 + 3 = 5; had the keys moved along, the sum would be 9 + 3 = 12.
    Run(QStringLiteral("t.row(0).key = 'A'\nt.row(1).key = 'a'\nt.row(2).key = 'A'\nt.swaprows(0, 1)"));
    EXPECT_EQ(Text(QStringLiteral("t.row(0).key")), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(Number(QStringLiteral("t.colsumofkey(1, 'A')")), 5);
    Run(QStringLiteral("t.cell(2, 1).asstring = 'Herr Müller'\nt.cell(2, 3).asstring = 'Müller'"));
    // Row 1 merely contains the word further on, so the match at the beginning is in row 3.
    EXPECT_EQ(Number(QStringLiteral("t.indexof(2, 'mü')")), 3);
}

// The script members must give the same text as the direct calls, padding and types included, and
// an empty clipboard must again leave the table as it was.
TEST_F(MemTableScript, ClipboardMembersGoThroughTheHostAndTheGate) {
    Run(QStringLiteral(
        "t.cell(0, 0).asinteger = 5\nt.cell(1, 0).asstring = 'x'\nt.cell(0, 1).asstring = 'y'\n"
        "t.savetoclipboard(';', true)"));
    EXPECT_EQ(host->Clipboard, QStringLiteral("1\u00FA5;0\u00FAx;\r\n0\u00FAy;0\u00FA;\r\n"));
    Run(QStringLiteral("t2.loadfromclipboard(';')"));
    EXPECT_EQ(memTableDump(Table("t2")), QStringList({"1:5|0:x", "0:y|0:"}));
    host->Clipboard.clear();
    Run(QStringLiteral("t2.loadfromclipboard(';')"));
    EXPECT_EQ(Table("t2").Rows()->Count(), 2);
}

TEST_F(MemTableScript, StreamsStringsAndAssign) {
    // Row 1 is made in passing and has no cells. It has to survive each way of copying below.
    Run(QStringLiteral("t.cell(1, 0).asinteger = 5\nt.row(0).key = 'K'\nt.cell(0, 2).asstring = 'z'"));
    const QStringList original = memTableDump(Table());
    EXPECT_TRUE(Bool(QStringLiteral("t.savetostream(m)")));
    // Saving leaves the position behind the written data, so it is set back before reading.
    Run(QStringLiteral("m.position = 0"));
    EXPECT_TRUE(Bool(QStringLiteral("t2.loadfromstream(m)")));
    EXPECT_EQ(memTableDump(Table("t2")), original);
    EXPECT_EQ(Table("t2").SaveToString().bytes(), Table().SaveToString().bytes());
    EXPECT_FALSE(Bool(QStringLiteral("t2.savetostream(nothing)")));
    EXPECT_FALSE(Bool(QStringLiteral("t2.loadfromstream(nothing)")));
    EXPECT_EQ(memTableDump(Table("t2")), original);
    // A damaged stream leaves the table.
    Run(QStringLiteral("m.size = 5\nm.position = 0"));
    EXPECT_FALSE(Bool(QStringLiteral("t2.loadfromstream(m)")));
    EXPECT_EQ(memTableDump(Table("t2")), original);

    // The blanks inside and after the brackets belong to the test: the name must be found despite
    // them.
    Run(QStringLiteral("t2.clear\nt2.assign( t ) "));
    EXPECT_EQ(memTableDump(Table("t2")), original);
    EXPECT_EQ(Table("t2").Rows()->Items(0)->ForeignKey(), QStringLiteral("K"));
    // Assigning from an object that is no table changes nothing and raises nothing, whereas an
    // unknown name or a plain number gives error 6.
    Run(QStringLiteral("t2.assign(tm)"));
    EXPECT_EQ(memTableDump(Table("t2")), original);
    EXPECT_EQ(InterRunNumber(QStringLiteral("t2.assign(nirgends)")), 6);
    EXPECT_EQ(InterRunNumber(QStringLiteral("t2.assign(n)")), 6);

    // The saved form is put straight into the script's text variable. Bool writes its result to b,
    // so s stays intact for the load.
    ScriptGlobal("s").Text = Table().SaveToString().toQString();
    Run(QStringLiteral("t2.clear"));
    EXPECT_TRUE(Bool(QStringLiteral("t2.loadfromstring(s)")));
    EXPECT_EQ(memTableDump(Table("t2")), original);
    EXPECT_FALSE(Bool(QStringLiteral("t2.loadfromstring('kaputt')")));
    EXPECT_EQ(memTableDump(Table("t2")), original);
}

TEST_F(MemTableScript, FilesRoundTripAndADamagedFileAnswersFalse) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("tabelle.bin"));
    Run(QStringLiteral("t.cell(1, 1).asfloat = 2.25"));
    EXPECT_TRUE(Bool(QStringLiteral("t.savetofile('%1')").arg(name)));
    EXPECT_TRUE(Bool(QStringLiteral("t2.loadfromfile('%1')").arg(name)));
    EXPECT_EQ(memTableDump(Table("t2")), memTableDump(Table()));
    // The good file is replaced by a few bytes that are no table. The load must answer false, and
    // t2 must keep the rows of the successful load before it.
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("kaputt");
    file.close();
    EXPECT_FALSE(Bool(QStringLiteral("t2.loadfromfile('%1')").arg(name)));
    EXPECT_EQ(memTableDump(Table("t2")), memTableDump(Table()));
}

TEST_F(MemTableScript, ErrorsAsTheMembersPromise) {
    Run(QStringLiteral("t.cell(0, 1).asstring = 'x'"));
    struct Case {
        const char* Source;
        int InterRun;
    };
    // An unknown word after cell(...) gives error 3 for both reading and writing. t.rows.add is
    // refused as a statement, although it works as an expression.
    const Case cases[] = {
        // Words of the type's list that the place does not serve.
        {"t.key = 1", 3},
        {"n = t.sortcolumn", 3},
        {"t.cell(0, 0).bogus = 1", 3},
        {"s = t.cell(0, 0).bogus", 3},
        {"t.rows.add", 3},
        {"t.rowcount 3", 78},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        EXPECT_EQ(InterRunNumber(QString::fromLatin1(c.Source)), c.InterRun);
    }
    // The table has two rows, so index 2 is the first one outside. A negative column raises on
    // writing here as it does in a direct call.
    for (const char* source : {"s = t.row(5).key", "t.row(5).key = 'x'", "t.delete(2)", "t.swaprows(0, 2)",
                               "n = t.colcount(2)", "t.row(0).index = 2", "t.cell(-1, 0).asstring = 'x'"})
        EXPECT_TRUE(
            Failure(QString::fromLatin1(source)).startsWith(QStringLiteral("List index out of bounds")))
            << source;
    EXPECT_NE(Failure(QStringLiteral("t.cell(0, 1).asdate = 'kein Datum'")), QStringLiteral("<no error>"));
    // The refused date must leave the old text in the cell.
    EXPECT_EQ(Table().GetCellString(0, 1), QStringLiteral("x"));
    // Other words after row(r) and rows give nothing.
    Run(QStringLiteral("t.row(0).bogus = 1"));
    EXPECT_EQ(Text(QStringLiteral("t.row(0).bogus")), QString());
}

TEST_F(MemTableScript, ARefusingGateTouchesNeitherFileNorClipboard) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.bin"));
    Run(QStringLiteral("t.cell(0, 0).asstring = 'bleibt'"));
    host->Clipboard = QStringLiteral("neu;\r\n");
    // The gate is set up after the table and the clipboard have their contents, so the refusals
    // below apply to the file and clipboard members alone.
    TScopedRecordingGate gate(true);
    // The file members are tried as statements and as expressions, so that neither way of calling
    // them gets past the gate.
    for (const char* statement :
         {"t.savetofile('%1')", "b = t.savetofile('%1')", "t.loadfromfile('%1')", "b = t.loadfromfile('%1')",
          "t.loadfromclipboard(';')", "t.savetoclipboard(';', true)"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(InterRunNumber(QString::fromLatin1(statement).replace(QStringLiteral("%1"), name)), 103);
    }
    // No file may have been made, the clipboard must keep its text, and the table must not have
    // taken over the clipboard's "neu".
    EXPECT_FALSE(QFile::exists(name));
    EXPECT_EQ(host->Clipboard, QStringLiteral("neu;\r\n"));
    EXPECT_EQ(memTableDump(Table()), QStringList({"0:bleibt"}));
}

} // namespace
} // namespace korvanta::test
