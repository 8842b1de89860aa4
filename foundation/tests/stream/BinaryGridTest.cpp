/*
 * Pins down the byte form of a TBinaryGrid and its rows, then cell access, searching, sorting and
 * the progress display. A grid holds a list of columns and a list of rows; the columns give the
 * order and type of a row's cells, so the tests add columns first and rows second. Saved rows are
 * a count followed by one block per row, and each block opens with the offset of its end, which
 * lets a reader step over what it does not know. Cells of a class column hold a number from the
 * ObjectRegistry. The progress manager, the saving stop and the format settings are shared, so
 * tests that change them put them back.
 */
#include "stream/BinaryGrid.h"

#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProgressManager.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <QBuffer>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <tuple>

using namespace korvanta;

namespace {

// Writes the lowest byte first whatever the machine's own order: 300 becomes 2C 01 00 00 and -2
// becomes FE FF FF FF. The cast to unsigned makes the shift well defined for negative numbers.
QByteArray int32(qint32 v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i)
        b[i] = char((quint32(v) >> (8 * i)) & 0xFF);
    return b;
}

// A text is its length in four bytes and then its characters, with no terminator: "ab" takes 6
// bytes and an empty text 4.
QByteArray ansi(const QByteArray& text) {
    return int32(qint32(text.size())) + text;
}

// A grid with a string column "Name" and an integer column "Alter".
std::unique_ptr<TBinaryGrid> nameAgeGrid() {
    // Most row tests share this shape, and addRow relies on it: column 0 takes text and column 1
    // an integer.
    auto grid = std::make_unique<TBinaryGrid>();
    grid->Add("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid->Add("Alter", BinaryValueTypeInteger, TBinaryColumn::taRightJustify, 50, false, 0);
    return grid;
}

void addRow(TBinaryGrid& grid, const AnsiString& name, qint32 age) {
    // A row gets its cells from the columns present at this moment, so the grid's columns have to
    // be complete before.
    TBinaryRow* row = grid.BinaryRows()->Add();
    row->SetStr(0, name);
    row->SetInt(1, age);
}

// The three rows of the golden stream form below.
const QByteArray threeRows = int32(3) +                           //
                             int32(18) + ansi("ab") + int32(1) +  // row 0: bytes 4 to 18
                             int32(32) + ansi("cd") + int32(-2) + // row 1: bytes 18 to 32
                             int32(46) + ansi("ef") + int32(300); // row 2: bytes 32 to 46

} // namespace

// ---- the stream form of the rows -------------------------------------------------------------------

TEST(BinaryGridRows, ThreeRowsOfAStringAndAnIntegerAreFortySixGoldenBytes) {
    auto grid = nameAgeGrid();
    addRow(*grid, "ab", 1);
    addRow(*grid, "cd", -2);
    addRow(*grid, "ef", 300);
    const AnsiString saved = grid->BinaryRows()->SaveToString();
    // 4 bytes of count and three blocks of 14: 4 for the end offset, 6 for the text, 4 for the
    // integer. Offsets count from the start of the stream, so the first block ends at 4 + 14 = 18.
    EXPECT_EQ(saved.size(), 46);
    EXPECT_EQ(saved.bytes(), threeRows);

    auto loaded = nameAgeGrid();
    // Loading replaces the rows and does not append to them; with this one kept, the count would
    // be 4.
    addRow(*loaded, "old", 9);
    ASSERT_TRUE(loaded->BinaryRows()->LoadFromString(AnsiString::fromBytes(threeRows)));
    ASSERT_EQ(loaded->BinaryRows()->Count(), 3);
    EXPECT_EQ(loaded->BinaryRows()->GetItem(1)->GetStr(0), AnsiString("cd"));
    EXPECT_EQ(loaded->BinaryRows()->GetItem(1)->GetInt(1), -2);
    EXPECT_EQ(loaded->BinaryRows()->GetItem(2)->GetInt(1), 300);
}

TEST(BinaryGridRows, EveryTypeHasItsEncoding) {
    TBinaryGrid grid;
    grid.Add("B", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("D", BinaryValueTypeDate, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("L", BinaryValueTypeClass, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("O", BinaryValueTypeClass, TBinaryColumn::taLeftJustify, 10, false, 0);
    TBinaryStringList lines;
    lines.Lines = {"eins", "zwei"};
    QObject other;
    TBinaryRow* row = grid.BinaryRows()->Add();
    row->SetBool(0, true);
    row->SetFloat(1, 1.5);
    // The cell stores the list's registry number, not a pointer, and the row does not own the
    // list.
    row->SetInt(2, qint32(ObjectRegistry().IdOf(&lines)));
    row->SetInt(3, qint32(ObjectRegistry().IdOf(&other)));

    // A double is stored as its eight bytes in memory, so the expected bytes are copied from one.
    QByteArray half(8, '\0');
    const double value = 1.5;
    std::memcpy(half.data(), &value, 8);
    // Boolean one byte, date a double, a string list its text, another object nothing.
    const QByteArray cells = QByteArray(1, '\1') + half + ansi("eins\r\nzwei\r\n");
    // A row saved alone counts its end from its own start, the offset's 4 bytes included. The
    // cells take 1 + 8 + 16 + 0 = 25 bytes, so the offset is 29.
    EXPECT_EQ(row->SaveToString().bytes(), int32(4 + cells.size()) + cells);

    lines.Lines.clear();
    // The text is put into the list that the cell's number already names, so the row has to hold
    // that number before it is loaded. No new list object is made.
    ASSERT_TRUE(row->LoadFromString(AnsiString::fromBytes(int32(4 + cells.size()) + cells)));
    EXPECT_EQ(lines.Lines, QStringList({"eins", "zwei"}));
}

TEST(BinaryGridRows, ABlockWithOneColumnMoreIsReadAndSkipped) {
    TBinaryGrid wider;
    wider.Add("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    wider.Add("Alter", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 100, false, 0);
    wider.Add("Notiz", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    for (const char* name : {"ab", "cd"}) {
        TBinaryRow* row = wider.BinaryRows()->Add();
        row->SetStr(0, name);
        row->SetInt(1, 7);
        row->SetStr(2, "eine Notiz");
    }
    auto grid = nameAgeGrid();
    // Each wider block is 4 + 6 + 4 + 14 = 28 bytes, of which this grid reads the first 14. It
    // finds the second row by the end offset, 4 + 28 = 32; reading straight on would take the
    // note's length for an offset.
    ASSERT_TRUE(grid->BinaryRows()->LoadFromString(wider.BinaryRows()->SaveToString()));
    ASSERT_EQ(grid->BinaryRows()->Count(), 2);
    EXPECT_EQ(grid->BinaryRows()->GetItem(1)->GetStr(0), AnsiString("cd"));
    EXPECT_EQ(grid->BinaryRows()->GetItem(1)->GetInt(1), 7);
    EXPECT_EQ(grid->BinaryRows()->GetItem(1)->V.size(), 2u);
}

TEST(BinaryGridRows, ABlockWithOneColumnFewerReportsFalseAndLeavesTheLastCell) {
    // The block ends at 4 + 6 = 10, right after the text, so nothing is there for the integer.
    const QByteArray shortRow = int32(10) + ansi("ab");
    auto grid = nameAgeGrid();
    addRow(*grid, "xy", 99);
    TBinaryRow* row = grid->BinaryRows()->GetItem(0);
    // The cells are filled one by one, so the text is already replaced when the missing integer
    // makes the call return false; the 99 is left as it was.
    EXPECT_FALSE(row->LoadFromString(AnsiString::fromBytes(shortRow)));
    EXPECT_EQ(row->GetStr(0), AnsiString("ab"));
    EXPECT_EQ(row->GetInt(1), 99);

    // In a list, the short rows are kept and the next one is read from its own block.
    const QByteArray list = int32(2) + int32(14) + ansi("ab") + int32(24) + ansi("cd");
    // The result is false although both rows are taken over: a block that is merely short does not
    // throw the load away, as damaged bytes do. The caller cannot read false as "nothing changed".
    ASSERT_FALSE(grid->BinaryRows()->LoadFromString(AnsiString::fromBytes(list)));
    ASSERT_EQ(grid->BinaryRows()->Count(), 2);
    EXPECT_EQ(grid->BinaryRows()->GetItem(1)->GetStr(0), AnsiString("cd"));
    // The row was newly made by the load, so its unread integer is 0.
    EXPECT_EQ(grid->BinaryRows()->GetItem(1)->GetInt(1), 0);
}

TEST(BinaryGridRows, AColumnAddedAfterTheRowsWritesItsEmptyValue) {
    auto grid = nameAgeGrid();
    addRow(*grid, "ab", 1);
    grid->Add("Neu", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    TBinaryRow* row = grid->BinaryRows()->GetItem(0);
    // Rows do not grow with the columns: this one keeps two cells, and access to a third is
    // ignored on writing and empty on reading.
    EXPECT_EQ(row->V.size(), 2u);
    row->SetStr(2, "ignored");
    EXPECT_EQ(row->GetStr(2), AnsiString());
    // The missing cell is still written, as an empty text of 4 bytes, so the block fits the grid's
    // present columns: 4 + 6 + 4 + 4 = 18.
    EXPECT_EQ(row->SaveToString().bytes(), int32(18) + ansi("ab") + int32(1) + ansi(""));
}

TEST(BinaryGridRows, DamagedStreamsFailWithAReportAndKeepTheRows) {
    // Each stream breaks one rule. A block starting at 4 cannot end at 2. With an end of 12, the
    // text "abcdef" would run from 12 to 18 and so out of its block. Cut at 25 bytes, the second
    // row still claims to end at 32. A count or length taken from the stream has to be checked
    // against the bytes present before it is used.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"count beyond the bytes", int32(1000000) + int32(8) + int32(0)},
        {"end before the block", int32(1) + int32(2) + ansi("ab") + int32(1)},
        {"end beyond the stream", int32(1) + int32(4000) + ansi("ab") + int32(1)},
        {"string longer than its block", int32(1) + int32(12) + ansi("abcdef") + int32(1)},
        {"string beyond the stream", int32(1) + int32(14) + int32(100000) + QByteArray("ab")},
        {"cut inside the second row", threeRows.left(25)},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so a report from an earlier stream cannot satisfy the check.
        test::TReportRecorder reports;
        auto grid = nameAgeGrid();
        addRow(*grid, "old", 9);
        EXPECT_FALSE(grid->BinaryRows()->LoadFromString(AnsiString::fromBytes(c.bytes))) << c.what;
        EXPECT_TRUE(reports.Contains(ptException, QStringLiteral("TBinaryRows.LoadFromStream... ")))
            << c.what;
        // The old row is still there and nothing was added, not even the sound first row of the
        // cut stream.
        ASSERT_EQ(grid->BinaryRows()->Count(), 1) << c.what;
        EXPECT_EQ(grid->BinaryRows()->GetItem(0)->GetStr(0), AnsiString("old")) << c.what;
    }
}

TEST(BinaryGridRows, NothingIsSavedWhileSavingIsStopped) {
    auto grid = nameAgeGrid();
    addRow(*grid, "ab", 1);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.bin"));
    SpeicherManager().GlobalApplicationError = true;
    // The flag stops saving in the whole process, so it is cleared however the test is left.
    const auto restore = qScopeGuard([] { SpeicherManager().GlobalApplicationError = false; });
    EXPECT_TRUE(grid->BinaryRows()->SaveToString().isEmpty());
    EXPECT_TRUE(grid->BinaryRows()->GetItem(0)->SaveToString().isEmpty());
    EXPECT_FALSE(grid->BinaryRows()->SaveToFile(file));
    // The stop is checked before the file is opened; not even an empty file appears.
    EXPECT_FALSE(QFile::exists(file));
}

TEST(BinaryGridRows, FilesHoldTheBareStreamForm) {
    auto grid = nameAgeGrid();
    addRow(*grid, "ab", 1);
    addRow(*grid, "cd", -2);
    addRow(*grid, "ef", 300);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("rows.bin"));
    ASSERT_TRUE(grid->BinaryRows()->SaveToFile(file));
    // The file is byte for byte what SaveToString gives, with no header or version in front.
    EXPECT_EQ(test::ReadFileBytes(file), threeRows);

    auto loaded = nameAgeGrid();
    ASSERT_TRUE(loaded->BinaryRows()->LoadFromFile(file));
    EXPECT_EQ(loaded->BinaryRows()->Count(), 3);
    // A missing file returns false and leaves the three loaded rows alone.
    EXPECT_FALSE(loaded->BinaryRows()->LoadFromFile(dir.filePath(QStringLiteral("missing.bin"))));
    EXPECT_EQ(loaded->BinaryRows()->Count(), 3);
}

TEST(BinaryGridRows, ARowWithoutListNeitherReadsNorWrites) {
    // Without a list the row has no way to the columns, and so knows neither the number nor the
    // types of its cells.
    TBinaryRow row(nullptr);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_FALSE(row.SaveToStream(buffer));
    // Not even the end offset may be written, or the stream would hold a block without contents.
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_FALSE(row.LoadFromString(AnsiString::fromBytes(int32(4))));
    EXPECT_EQ(row.ION("ID"), -1);
}

// ---- the grid's object form -------------------------------------------------------------------------

TEST(BinaryGrid, TheObjectFormHoldsColumnsAndTextsButNoRows) {
    TBinaryGrid grid;
    grid.Add("ID", BinaryValueTypeString, TBinaryColumn::taCenter, 80, true, 5);
    grid.SetConcatColumns("0");
    // This row is there to show that it leaves no mark in the bytes compared below.
    grid.BinaryRows()->Add()->SetStr(0, "4711");

    const QByteArray column = int32(0) + ansi("ID") + int32(BinaryValueTypeString) + int32(2) + int32(80) +
                              int32(1) + int32(1) + int32(5);
    // Offsets count from the start of the grid's stream: its own end, a 0 and the column count
    // fill 12 bytes, the column's offset 4 more, and the column itself 34, so it ends at 50.
    const QByteArray columnBlock = int32(4 + 4 + 4 + 4 + column.size()) + column;
    const QByteArray body = int32(0) + int32(1) + columnBlock + ansi("0") + ansi("") + ansi("");
    // The body is 4 + 4 + 38 + 5 + 4 + 4 = 59 bytes, which puts the end at 63.
    EXPECT_EQ(grid.SaveToString().bytes(), int32(4 + body.size()) + body);

    TBinaryGrid loaded;
    ASSERT_TRUE(loaded.LoadFromString(grid.SaveToString()));
    ASSERT_EQ(loaded.BinaryColumns()->Count(), 1);
    EXPECT_EQ(loaded.BinaryColumns()->Items(0)->Name(), AnsiString("ID"));
    EXPECT_EQ(loaded.BinaryColumns()->Items(0)->Alignment(), TBinaryColumn::taCenter);
    EXPECT_EQ(loaded.ConcatColumns(), AnsiString("0"));
    EXPECT_EQ(loaded.BinaryRows()->Count(), 0);
}

TEST(BinaryGrid, NewColumnsAreVisibleAndNamesCompareWithoutCase) {
    auto grid = nameAgeGrid();
    const TBinaryColumn* added = grid->BinaryColumns()->Add();
    EXPECT_TRUE(added->Visible());
    EXPECT_EQ(added->Width(), 100);
    EXPECT_EQ(grid->BinaryColumnOfName("ALTER"), grid->BinaryColumns()->Items(1));
    EXPECT_EQ(grid->BinaryColumnOfName("Gewicht"), nullptr);

    addRow(*grid, "ab", 1);
    // Clear empties the rows only; all three columns stay, so new rows can be added at once.
    grid->Clear();
    EXPECT_EQ(grid->BinaryRows()->Count(), 0);
    EXPECT_EQ(grid->BinaryColumns()->Count(), 3);
}

// ---- cells: typed and display access ----------------------------------------------------------------

TEST(BinaryGridCells, NamesFindColumnsWithoutRegardToCase) {
    test::TReportRecorder reports;
    auto grid = nameAgeGrid();
    addRow(*grid, "Meier", 42);
    TBinaryRow* row = grid->BinaryRows()->GetItem(0);
    EXPECT_EQ(row->GetIntEx("alter"), 42);
    EXPECT_TRUE(reports.Reports().empty());

    // An unknown name gives the type's empty value and one error report and does not throw, so a
    // misspelt field shows up in the protocol alone.
    EXPECT_EQ(row->GetIntEx("Gewicht"), 0);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptError);
    EXPECT_EQ(reports.Reports()[0].Text,
              QStringLiteral("TBinaryRows.ION... Feldname Gewicht kann nicht aufgelöst werden!"));

    // An empty name is no column, without a report.
    EXPECT_EQ(row->ION(""), -1);
    EXPECT_EQ(reports.Reports().size(), 1u);
}

TEST(BinaryGridCells, TypedAccessIgnoresTheColumnTypeAndTheRowsEnd) {
    TBinaryGrid grid;
    grid.Add("F", BinaryValueTypeDouble, TBinaryColumn::taLeftJustify, 10, false, 0);
    TBinaryRow* row = grid.BinaryRows()->Add();
    row->SetFloat(0, 1.0);
    // 1.0 is 00 00 00 00 00 00 F0 3F: its first four bytes are 0; the Boolean reads its first byte.
    EXPECT_EQ(row->GetInt(0), 0);
    EXPECT_FALSE(row->GetBool(0));
    // The next double after 2, with the bytes 01 00 00 00 00 00 00 40. Its first byte is 1, so
    // read as an integer it is 1 and as a Boolean true. Cells are raw bytes, and calling the
    // accessor that fits the column is up to the caller.
    row->SetFloat(0, 2.0000000000000004);
    EXPECT_EQ(row->GetInt(0), 1);
    EXPECT_TRUE(row->GetBool(0));

    // The row has one cell, so these are the nearest indexes outside it on either side. Typed
    // setters do nothing there and typed getters return the empty value.
    for (int index : {-1, 1}) {
        row->SetStr(index, "x");
        row->SetInt(index, 1);
        row->SetBool(index, true);
        row->SetFloat(index, 1);
        EXPECT_EQ(row->GetStr(index), AnsiString());
        EXPECT_EQ(row->GetInt(index), 0);
        EXPECT_EQ(row->GetFloat(index), 0.0);
        EXPECT_FALSE(row->GetBool(index));
    }
    // The display accessors are stricter than the typed ones: for the same index they throw.
    EXPECT_THROW(row->GetValue(1), EListError);
    EXPECT_THROW(row->SetValue(1, "1"), EListError);
}

// One stored value and the text it must show. The value is a double for all types and is converted
// when it is stored.
struct DisplayCase {
    const char* what;
    TBinaryValueType type;
    double stored;
    const char* text;
};

class BinaryGridDisplay : public testing::TestWithParam<DisplayCase> {};

TEST_P(BinaryGridDisplay, GetValueInGermanSettings) {
    const DisplayCase& c = GetParam();
    // Decimal comma, thousands point, euro sign and date order come from these settings, so the
    // test does not depend on the machine's own.
    ScopedFormatSettings german(TFormatSettings::German());
    TBinaryGrid grid;
    grid.Add("C", c.type, TBinaryColumn::taLeftJustify, 10, false, 0);
    TBinaryRow* row = grid.BinaryRows()->Add();
    // The setter has to match the column: a double written into an integer cell would leave only
    // part of its bytes' meaning to be read.
    if (c.type == BinaryValueTypeInteger)
        row->SetInt(0, qint32(c.stored));
    else if (c.type == BinaryValueTypeBoolean)
        row->SetBool(0, c.stored != 0);
    else
        row->SetFloat(0, c.stored);
    EXPECT_EQ(row->GetValue(0), AnsiString(c.text));
}

// Dates count days from 30 December 1899, the time of day being the fraction: 44623.5 is noon on 3
// March 2022 and 0.75 is 18:00. A date of 0.01 still counts as no date and shows nothing.
INSTANTIATE_TEST_SUITE_P(
    BinaryGrid, BinaryGridDisplay,
    testing::Values(DisplayCase{"IntegerInDecimal", BinaryValueTypeInteger, -42, "-42"},
                    DisplayCase{"DoubleWithoutTrailingZeros", BinaryValueTypeDouble, 1234.5, "1234,5"},
                    DisplayCase{"DoubleToTenDecimals", BinaryValueTypeDouble, 1.0 / 3, "0,3333333333"},
                    DisplayCase{"CurrencyAsMoney", BinaryValueTypeCurrency, 1234.5, "1.234,50 €"},
                    DisplayCase{"BooleanTrue", BinaryValueTypeBoolean, 1, "True"},
                    DisplayCase{"BooleanFalse", BinaryValueTypeBoolean, 0, "False"},
                    DisplayCase{"DateWithTheDateSeparator", BinaryValueTypeDate, 44623.5, "03.03.2022"},
                    DisplayCase{"DateOfZeroIsEmpty", BinaryValueTypeDate, 0, ""},
                    DisplayCase{"DateUpToAHundredthIsEmpty", BinaryValueTypeDate, 0.01, ""},
                    DisplayCase{"DateTimeOfZeroIsEmpty", BinaryValueTypeDateTime, 0, ""},
                    DisplayCase{"DateTime", BinaryValueTypeDateTime, 44623.5, "03.03.2022 12:00:00"},
                    DisplayCase{"Time", BinaryValueTypeTime, 0.75, "18:00:00"},
                    DisplayCase{"ProzentWithPercentSign", BinaryValueTypeProzent, 12.5, "12,5%"},
                    DisplayCase{"ClassIsEmpty", BinaryValueTypeClass, 0, ""}),
    [](const testing::TestParamInfo<DisplayCase>& info) { return std::string(info.param.what); });

TEST(BinaryGridCells, SetValueParsesTheDisplayText) {
    ScopedFormatSettings german(TFormatSettings::German());
    TBinaryGrid grid;
    grid.Add("P", BinaryValueTypeProzent, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("I", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("B", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("D", BinaryValueTypeDate, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("T", BinaryValueTypeTime, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("M", BinaryValueTypeCurrency, TBinaryColumn::taLeftJustify, 10, false, 0);
    TBinaryRow* row = grid.BinaryRows()->Add();

    // The percent sign may be missing on input; the number is stored as typed, 12.5 and not 0.125,
    // and the sign is added for display.
    row->SetValue(0, "12,5");
    EXPECT_EQ(row->GetFloat(0), 12.5);
    EXPECT_EQ(row->GetValue(0), AnsiString("12,5%"));
    // A text that is no integer quietly becomes 0, whereas a wrong date or time further down
    // throws.
    row->SetValue(1, "abc");
    EXPECT_EQ(row->GetInt(1), 0);
    row->SetValue(2, "Ja");
    EXPECT_TRUE(row->GetBool(2));
    row->SetValue(3, "03.03.2022");
    EXPECT_EQ(row->GetFloat(3), EncodeDate(2022, 3, 3));
    row->SetValue(4, "18:00");
    EXPECT_EQ(row->GetFloat(4), 0.75);
    // The thousands point and the currency sign are dropped, so a displayed amount can be put back
    // unchanged.
    row->SetValue(5, "1.234,50 €");
    EXPECT_EQ(row->GetFloat(5), 1234.5);

    EXPECT_THROW(row->SetValue(3, "kein Datum"), EConvertError);
    EXPECT_THROW(row->SetValue(4, "25:99"), EConvertError);
}

TEST(BinaryGridCells, TextsOfARow) {
    ScopedFormatSettings german(TFormatSettings::German());
    auto grid = nameAgeGrid();
    grid->Add("Aktiv", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, 0);
    addRow(*grid, "Meier", 42);
    TBinaryRow* row = grid->BinaryRows()->GetItem(0);
    // A semicolon follows each cell, the last one included.
    EXPECT_EQ(row->ToString(), AnsiString("Meier;42;False;"));
    EXPECT_EQ(row->GetConcatString(), AnsiString());
    // The columns are joined in the order listed, here 1 before 0, with a space between them.
    grid->SetConcatColumns("1;0");
    EXPECT_EQ(row->GetConcatString(), AnsiString("42 Meier"));
    // A part that is no number stands for column 0.
    grid->SetConcatColumns("1;x");
    EXPECT_EQ(row->GetConcatString(), AnsiString("42 Meier"));
    // 7 is a number but names no column, so unlike the "x" above it is not replaced and throws.
    grid->SetConcatColumns("1;7");
    EXPECT_THROW(row->GetConcatString(), EListError);
}

TEST(BinaryGridCells, SizeEstimate) {
    TBinaryGrid grid;
    grid.Add("S", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("I", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("B", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("D", BinaryValueTypeDouble, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("L", BinaryValueTypeClass, TBinaryColumn::taLeftJustify, 10, false, 0);
    TBinaryStringList lines;
    lines.Lines = {"ab", "c"};
    TBinaryRow* row = grid.BinaryRows()->Add();
    row->SetStr(0, "abc");
    row->SetInt(4, qint32(ObjectRegistry().IdOf(&lines)));
    // 3 + 4 + 0 + 8 + the 7 characters of "ab\r\nc\r\n".
    EXPECT_EQ(row->Size(), 22);
    // The row's 22 and 4 more for the list itself.
    EXPECT_EQ(grid.BinaryRows()->Size(), 26);
}

// ---- searching ----------------------------------------------------------------------------------------

TEST(BinaryGridSearch, RowsAreFoundByTheirID) {
    ScopedFormatSettings german(TFormatSettings::German());
    TBinaryGrid grid;
    grid.Add("ID", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("ImageIndex", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("Betrag", BinaryValueTypeDouble, TBinaryColumn::taLeftJustify, 10, false, 0);
    // The two IDs differ only in case. They are looked up exactly, so both rows can be found,
    // although column names are compared without case.
    for (const auto& [id, name, image] : {std::tuple{"a1", "Meier", 3}, std::tuple{"A1", "Huber", 5}}) {
        TBinaryRow* row = grid.BinaryRows()->Add();
        row->SetID(id);
        row->SetStrEx("Name", name);
        row->SetImageIndex(image);
        row->SetFloat(3, 2.5);
    }
    TBinaryRows& rows = *grid.BinaryRows();
    EXPECT_EQ(rows.IndexOfID("A1"), 1);
    EXPECT_EQ(rows.IndexOfID("a1"), 0);
    // An empty ID finds nothing and does not match rows at random; -1 is the answer for any ID
    // that is not found.
    EXPECT_EQ(rows.IndexOfID(""), -1);
    EXPECT_EQ(rows.IndexOfID("b"), -1);
    EXPECT_EQ(rows.BinaryRowOfID("A1"), rows.GetItem(1));
    EXPECT_EQ(rows.BinaryRowOfID("b"), nullptr);
    EXPECT_EQ(rows.ImageIndexOfID("A1"), 5);
    EXPECT_EQ(rows.ImageIndexOfID("b"), -1);

    // No display fields are set yet, so the text is empty although the row exists.
    EXPECT_EQ(rows.DisplayStringOfID("A1"), AnsiString());
    rows.DisplayFields = "1";
    EXPECT_EQ(rows.DisplayStringOfID("A1"), AnsiString("Huber"));
    // One column gives its stored text, a list the display texts.
    rows.DisplayFields = "3";
    EXPECT_EQ(rows.DisplayStringOfID("A1"), AnsiString());
    // With two columns listed, the same 2.5 that gave nothing on its own is formatted and appears
    // as 2,5.
    rows.DisplayFields = "1;3";
    EXPECT_EQ(rows.DisplayStringOfID("A1"), AnsiString("Huber 2,5"));
}

TEST(BinaryGridSearch, RowsMoveAndCopy) {
    auto grid = nameAgeGrid();
    addRow(*grid, "a", 1);
    addRow(*grid, "b", 2);
    addRow(*grid, "c", 3);
    TBinaryRows& rows = *grid->BinaryRows();
    TBinaryRow* c = rows.GetItem(2);
    // Moves c to the front, so the order is now c, a, b.
    c->SetIndex(0);
    EXPECT_EQ(rows.GetIndex(c), 0);
    EXPECT_EQ(rows.GetItem(1)->GetStr(0), AnsiString("a"));
    // Copies b's values into the second row, giving c, b, b. The rows stay separate objects, since
    // sharing one pointer would have the list own it twice.
    rows.SetItem(1, rows.GetItem(2));
    EXPECT_EQ(rows.GetItem(1)->GetStr(0), AnsiString("b"));
    EXPECT_NE(rows.GetItem(1), rows.GetItem(2));
    rows.Delete(0);
    ASSERT_EQ(rows.Count(), 2);
    EXPECT_EQ(rows.GetItem(0)->GetStr(0), AnsiString("b"));
    EXPECT_THROW(rows.Delete(5), EListError);
    EXPECT_THROW(rows.GetItem(-1), EListError);

    auto copy = nameAgeGrid();
    // Makes new rows that belong to the copy; the Parent check below would fail if they still
    // pointed to the source list.
    copy->BinaryRows()->Assign(rows);
    ASSERT_EQ(copy->BinaryRows()->Count(), 2);
    EXPECT_EQ(copy->BinaryRows()->GetItem(0)->GetStr(0), AnsiString("b"));
    EXPECT_EQ(copy->BinaryRows()->GetItem(0)->Parent, copy->BinaryRows());
}

// ---- sorting -----------------------------------------------------------------------------------------

namespace {

// The column "Tag" says which row a cell set came from.
QList<qint32> tags(const TBinaryGrid& grid, int column) {
    QList<qint32> result;
    for (int i = 0; i < grid.BinaryRows()->Count(); ++i)
        result.append(grid.BinaryRows()->GetItem(i)->GetInt(column));
    return result;
}

} // namespace

TEST(BinaryGridSort, TextsSortByTheGermanCollationWithoutCaseAndStably) {
    auto grid = nameAgeGrid();
    int tag = 0;
    // Three spellings of one name tie when case is ignored, while "Äpfel" sorts beside "apfel" and
    // not after Z. The tags number the rows as they were added.
    for (const char* name : {"Zander", "meier", "Äpfel", "Meier", "apfel", "Bauer", "MEIER"})
        addRow(*grid, name, tag++);
    TBinaryRow* first = grid->BinaryRows()->GetItem(0);
    grid->Sort(0, true);
    EXPECT_EQ(tags(*grid, 1), QList<qint32>({4, 2, 5, 1, 3, 6, 0}));
    // The row objects stay in place; their values move.
    EXPECT_EQ(grid->BinaryRows()->GetItem(0), first);
    EXPECT_EQ(first->GetStr(0), AnsiString("apfel"));

    // Not simply the reverse of the ascending order: the equal names stay 1, 3, 6, whereas apfel
    // and Äpfel (4 and 2) change places, so the umlaut does count as a difference.
    grid->Sort(0, false);
    EXPECT_EQ(tags(*grid, 1), QList<qint32>({0, 1, 3, 6, 5, 2, 4}));
}

TEST(BinaryGridSort, NumbersBooleansAndDates) {
    TBinaryGrid grid;
    grid.Add("I", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("B", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("D", BinaryValueTypeDate, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("Tag", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    const struct {
        qint32 i;
        bool b;
        double d;
    } rows[] = {{5, true, 3}, {-2147483647 - 1, false, -1}, {2147483647, true, std::nan("")}, {-1, false, 2}};
    for (int tag = 0; tag < 4; ++tag) {
        TBinaryRow* row = grid.BinaryRows()->Add();
        row->SetInt(0, rows[tag].i);
        row->SetBool(1, rows[tag].b);
        row->SetFloat(2, rows[tag].d);
        row->SetInt(3, tag);
    }
    grid.Sort(0, true);
    EXPECT_EQ(tags(grid, 3), QList<qint32>({1, 3, 0, 2}));
    // Each sort starts from the order the last one left. The false rows 1 and 3 already stand
    // before the true rows 0 and 2, so nothing moves.
    grid.Sort(1, true);
    EXPECT_EQ(tags(grid, 3), QList<qint32>({1, 3, 0, 2}));
    // NaN compares false with any number, which would break a plain less-than; it is given a fixed
    // place before all numbers, so row 2 comes first.
    grid.Sort(2, true);
    EXPECT_EQ(tags(grid, 3), QList<qint32>({2, 1, 3, 0}));
    // Starts from 2, 1, 3, 0. The true rows come first as 2, 0 and the false ones follow as 1, 3,
    // each pair in the order it had.
    grid.Sort(1, false);
    EXPECT_EQ(tags(grid, 3), QList<qint32>({2, 0, 1, 3}));
}

TEST(BinaryGridSort, EqualRowsKeepTheirOrderInEitherDirection) {
    TBinaryGrid grid;
    grid.Add("Key", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    grid.Add("Tag", BinaryValueTypeInteger, TBinaryColumn::taLeftJustify, 10, false, 0);
    for (int tag = 0; tag < 1000; ++tag) {
        TBinaryRow* row = grid.BinaryRows()->Add();
        // Spreads the keys as 0, 2, 4, 1, 3 and over again, so each of the five values occurs 200
        // times, with rising tags.
        row->SetInt(0, (tag * 7) % 5);
        row->SetInt(1, tag);
    }
    for (bool ascending : {true, false}) {
        grid.Sort(0, ascending);
        for (int i = 1; i < 1000; ++i) {
            const TBinaryRow* a = grid.BinaryRows()->GetItem(i - 1);
            const TBinaryRow* b = grid.BinaryRows()->GetItem(i);
            ASSERT_TRUE(ascending ? a->GetInt(0) <= b->GetInt(0) : a->GetInt(0) >= b->GetInt(0)) << i;
            if (a->GetInt(0) == b->GetInt(0)) {
                // Holds for the descending pass as well, so that direction may not be made by
                // sorting upwards and reversing the list.
                ASSERT_LT(a->GetInt(1), b->GetInt(1)) << i;
            }
        }
    }
}

TEST(BinaryGridSort, NothingHappensWithoutAnOrderableColumn) {
    auto grid = nameAgeGrid();
    grid->Add("Objekt", BinaryValueTypeClass, TBinaryColumn::taLeftJustify, 10, false, 0);
    addRow(*grid, "b", 0);
    addRow(*grid, "a", 1);
    // -1 and 3 lie outside the three columns, and 2 holds objects, which have no order.
    for (int column : {-1, 2, 3})
        grid->Sort(column, true);
    EXPECT_EQ(tags(*grid, 1), QList<qint32>({0, 1}));

    TBinaryGrid empty;
    empty.Sort(0, true);
}

// ---- progress ----------------------------------------------------------------------------------------

namespace {

// Logs the calls in order, so a test can check the steps on the way and not just the final state.
class RowsRecordingBar : public IProgressBar {
public:
    void SetVisible(bool) override {}
    void SetRange(int min, int max) override {
        events.push_back(QStringLiteral("range %1 %2").arg(min).arg(max));
    }
    int Minimum() const override { return 0; }
    void SetPosition(int p) override { events.push_back(QStringLiteral("position %1").arg(p)); }
    void SetHint(const QString& h) override {
        // Empty hints are left out, so the log holds only texts that would be shown.
        if (!h.isEmpty())
            events.push_back(h);
    }
    void SetBounds(int, int, int, int) override {}
    void SetWidth(int) override {}

    QStringList events;
};

class BinaryGridProgress : public testing::Test {
protected:
    BinaryGridProgress() { ProgressManager().Initialisize(&bar, 0, nullptr, 0); }
    // Runs before the member bar is destroyed; the shared manager would otherwise keep a pointer
    // to a dead bar for later tests.
    ~BinaryGridProgress() override { ProgressManager().Initialisize(nullptr, 0, nullptr, 0); }

    RowsRecordingBar bar;
};

} // namespace

TEST_F(BinaryGridProgress, AThousandRowsShowNone) {
    auto grid = nameAgeGrid();
    // Exactly the limit: the display starts with the 1001st row, so neither saving nor loading may
    // touch the bar.
    for (int i = 0; i < 1000; ++i)
        addRow(*grid, "x", i);
    const AnsiString saved = grid->BinaryRows()->SaveToString();
    ASSERT_TRUE(grid->BinaryRows()->LoadFromString(saved));
    EXPECT_TRUE(bar.events.isEmpty());
}

TEST_F(BinaryGridProgress, AboveAThousandRowsTheDisplayMovesEveryTwoHundred) {
    auto grid = nameAgeGrid();
    for (int i = 0; i < 1001; ++i)
        addRow(*grid, "x", i);
    const AnsiString saved = grid->BinaryRows()->SaveToString();
    // Rows 0 to 1000 are passed, and those divisible by 200 move the bar: six positions.
    const QStringList steps = {"position 0",   "position 200", "position 400",
                               "position 600", "position 800", "position 1000"};
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten speichern...")));
    // Saving runs to the last index, 1000, while loading below runs to the count, 1001.
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 0 1000")));
    // The first position comes from starting the display, so it is skipped; taking six also leaves
    // out what stopping it adds.
    EXPECT_EQ(bar.events.filter(QStringLiteral("position")).mid(1, 6), steps);

    // Otherwise the steps logged while saving would answer for the load.
    bar.events.clear();
    ASSERT_TRUE(grid->BinaryRows()->LoadFromString(saved));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("Daten laden...")));
    EXPECT_TRUE(bar.events.contains(QStringLiteral("range 0 1001")));
    EXPECT_EQ(bar.events.filter(QStringLiteral("position")).mid(1, 6), steps);
}
