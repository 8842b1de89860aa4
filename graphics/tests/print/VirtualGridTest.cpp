// The value grid: its stored block, the cell rules with ragged rows, and the two count rules.
#include "print/VirtualGrid.h"

#include "ReportBytes.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using korvanta::graphics::TVirtualGrid;
using korvanta::graphics::TVirtualValueType;

// Reads the stored length of each row instead of ColCount(), so a ragged grid shows up as unequal
// numbers in the comparison.
QList<int> VirtualGridCellCounts(const TVirtualGrid& Grid) {
    QList<int> counts;
    for (int i = 0; i < Grid.Rows()->Count(); ++i)
        counts << Grid.Rows()->Items(i)->Cols()->Count();
    return counts;
}

// Sets the columns first, so that the rows appended by SetRowCount already have Cols cells. Each
// text is the row letter plus the column index: row 1, column 0 holds "b0".
void VirtualGridFill(TVirtualGrid& Grid, int Rows, int Cols) {
    Grid.SetColCount(Cols);
    Grid.SetRowCount(Rows);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Cols; ++c)
            Grid.SetCellValue(r, c, QStringLiteral("%1%2").arg(QChar('a' + r)).arg(c));
}

TEST(VirtualGridTest, StoresTwoByTwoWithHeaderAsWrittenByHand) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 2);
    grid.Header()->Items(0)->SetCaption(QStringLiteral("Ä"));
    grid.Header()->Items(1)->SetWidth(80);
    grid.Header()->Items(1)->SetAlignment(korvanta::vcl::TAlignment::taCenter);
    grid.Header()->Items(1)->SetVirtualValueType(TVirtualValueType::VirtualValueTypeIntger);
    grid.Rows()->Items(1)->SetVisible(false);

    // The expected bytes are put together by hand, nested as the grid is: the grid block holds row
    // blocks, each of which holds its cell blocks. Each position returned by Begin goes to the End
    // of the same block.
    korvanta::test::TReportBytes b;
    const int gridAt = b.Begin();
    b.Int(0).Int(2).Int(2); // Integer1, RowCount, ColCount
    b.Int(2);               // rows
    for (int r = 0; r < 2; ++r) {
        const int rowAt = b.Begin();
        b.Int(0).Int(2); // IntegerA, cells
        for (int c = 0; c < 2; ++c) {
            const int cellAt = b.Begin();
            b.Int(0).Unicode(QStringLiteral("%1%2").arg(QChar('a' + r)).arg(c));
            b.End(cellAt);
        }
        // Row 1 was hidden above, so its second flag is 0 while row 0 has 1; both rows stay
        // enabled.
        b.Int(1).Int(r == 0 ? 1 : 0); // Enabled, Visible
        b.End(rowAt);
    }
    b.Int(2); // header
    int colAt = b.Begin();
    b.Int(0).Unicode(QStringLiteral("Ä")).Int(0).Int(0).Int(0);
    b.End(colAt);
    colAt = b.Begin();
    // The second column never got a caption, so an empty text is expected, followed by the three
    // values set on it above.
    b.Int(0).Unicode({}).Int(80).Int(2).Int(1);
    b.End(colAt);
    b.Int(0); // IsInit
    b.End(gridAt);

    EXPECT_EQ(grid.SaveToString().bytes(), b.Bytes);

    TVirtualGrid read;
    ASSERT_TRUE(read.LoadFromString(korvanta::AnsiString::fromBytes(b.Bytes)));
    EXPECT_EQ(read.RowCount(), 2);
    EXPECT_EQ(read.ColCount(), 2);
    EXPECT_EQ(read.GetCellValue(1, 1), QStringLiteral("b1"));
    EXPECT_EQ(read.Header()->Items(0)->Caption(), QStringLiteral("Ä"));
    // Saving the loaded grid again covers what is not checked one by one, such as the hidden row
    // and the column's width and alignment.
    EXPECT_EQ(read.SaveToString().bytes(), b.Bytes);
}

TEST(VirtualGridTest, SetCellValueOnEmptyGridWidensEveryRow) {
    TVirtualGrid grid;
    // Row index 5 needs six rows and column index 2 needs three columns. Rows 0 to 4 exist only to
    // reach row 5, yet they get the full width too.
    grid.SetCellValue(5, 2, QStringLiteral("x"));
    EXPECT_EQ(grid.Rows()->Count(), 6);
    EXPECT_EQ(grid.RowCount(), 6);
    EXPECT_EQ(grid.ColCount(), 3);
    EXPECT_EQ(grid.Header()->Count(), 3);
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({3, 3, 3, 3, 3, 3}));
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(grid.GetCellValue(r, c), r == 5 && c == 2 ? QStringLiteral("x") : QString()) << r << c;
}

TEST(VirtualGridTest, SetCellValueBeyondAnExistingRowLengthensThatRowAlone) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 2);
    // Row 0 exists already, so it alone grows, from 2 to 5 cells; ColCount and the header stay at
    // 2.
    grid.SetCellValue(0, 4, QStringLiteral("y"));
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({5, 2}));
    EXPECT_EQ(grid.ColCount(), 2);
    EXPECT_EQ(grid.Header()->Count(), 2);
    EXPECT_EQ(grid.GetCellValue(0, 4), QStringLiteral("y"));
    EXPECT_EQ(grid.GetCellValue(1, 4), QString());

    // A new row below takes ColCount cells; a column beyond it widens the whole grid.
    grid.SetCellValue(3, 3, QStringLiteral("z"));
    // Row 0 keeps its 5 cells, being longer than the new width of 4. Row 1 grows from 2 to 4, and
    // rows 2 and 3 are created with 4.
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({5, 4, 4, 4}));
    EXPECT_EQ(grid.ColCount(), 4);
    EXPECT_EQ(grid.Header()->Count(), 4);
}

TEST(VirtualGridTest, ReadsOutsideTheCellsAreEmpty) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 2);
    // Negative indexes, the first index past each end, and one far outside.
    const struct { int Row, Col; } cases[] = {{-1, 0}, {0, -1}, {2, 0}, {0, 2}, {100, 100}};
    for (const auto& c : cases)
        EXPECT_EQ(grid.GetCellValue(c.Row, c.Col), QString()) << c.Row << "," << c.Col;
    // Writing at a negative index is ignored, unlike writing past the end, which grows the grid.
    grid.SetCellValue(-1, 0, QStringLiteral("no"));
    grid.SetCellValue(0, -1, QStringLiteral("no"));
    EXPECT_EQ(grid.Rows()->Count(), 2);
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({2, 2}));
}

TEST(VirtualGridTest, RowCountDeletesAndAppendsRowsAndKeepsTheHeader) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 2);
    grid.SetRowCount(0);
    EXPECT_EQ(grid.Rows()->Count(), 0);
    EXPECT_EQ(grid.Header()->Count(), 2);
    grid.SetRowCount(3);
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({2, 2, 2}));
    // Row 0 is a new row here; the old "a0" went with the deleted one.
    EXPECT_EQ(grid.GetCellValue(0, 0), QString());
    // A negative count changes nothing, so the three rows stay.
    grid.SetRowCount(-1);
    EXPECT_EQ(grid.RowCount(), 3);
}

TEST(VirtualGridTest, ColCountCutsHeaderAndEveryRow) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 3);
    // Makes row 0 six cells long while ColCount is 3, so the cut has to shorten a row that reaches
    // beyond the column count.
    grid.SetCellValue(0, 5, QStringLiteral("ragged"));
    grid.SetColCount(1);
    EXPECT_EQ(grid.ColCount(), 1);
    EXPECT_EQ(grid.Header()->Count(), 1);
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({1, 1}));
    EXPECT_EQ(grid.GetCellValue(1, 0), QStringLiteral("b0"));

    int changes = 0;
    grid.OnChange = [&](QObject*) { ++changes; };
    // Setting the present count must not raise OnChange.
    grid.SetColCount(grid.ColCount());
    EXPECT_EQ(changes, 0);
    grid.SetColCount(2);
    EXPECT_EQ(VirtualGridCellCounts(grid), QList<int>({2, 2}));
    EXPECT_GT(changes, 0);
}

TEST(VirtualGridTest, ClearEmptiesRowsHeaderAndCounts) {
    TVirtualGrid grid;
    VirtualGridFill(grid, 2, 2);
    grid.Clear();
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_EQ(grid.Rows()->Count(), 0);
    EXPECT_EQ(grid.Header()->Count(), 0);
}

TEST(VirtualGridTest, StoredCountsFollowWhatWasRead) {
    // A block whose counts claim far more than its rows hold reads as the rows it holds.
    korvanta::test::TReportBytes b;
    const int at = b.Begin();
    // After the two huge counts come zero rows, zero header columns and an IsInit of 1. The last
    // value shows that reading went on to the end of the block.
    b.Int(0).Int(0x7FFFFFFF).Int(0x7FFFFFFF).Int(0).Int(0).Int(1);
    b.End(at);
    TVirtualGrid grid;
    ASSERT_TRUE(grid.LoadFromString(korvanta::AnsiString::fromBytes(b.Bytes)));
    EXPECT_EQ(grid.RowCount(), 0);
    EXPECT_EQ(grid.ColCount(), 0);
    EXPECT_TRUE(grid.IsInit());
}

} // namespace
