/*
 * Sends mouse clicks to the header of a three-column tree and checks the sort state, row order,
 * sort glyphs, column width and group column that follow. The fixture wires the tree through
 * SetDefaultEvents and logs OnFillTv. click() posts the mouse event to the header's viewport, and
 * state() turns the sort column and the sub-sort list into one string to compare. The sort state
 * lives in the tree, so clicks within a test build on each other, while each test starts with a
 * new fixture.
 */
#include "NamedTree.h"
#include "TVJobs.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A tree of columns A, B, C wired by the hub, its header shown; events the hub passes on are
// logged.
class TVJobsHeaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        tv = tree.Tree.get();
        for (int i = 0; i < 3; ++i)
            tv->Header()->Columns()->Items(i)->SetText(QString(QChar(u'A' + i)));
        tv->Header()->SetOptions(tv->Header()->Options() | vt::TVTHeaderOption::hoVisible |
                                 vt::TVTHeaderOption::hoOwnerDraw);
        // The null arguments stand where callbacks for actions and for moving a node can go;
        // header clicks need none of them.
        TVGlobalEventHandler().SetDefaultEvents(tv, nullptr, nullptr, true, true, true, true, true, true,
                                                true, true, true, true, true, true, true, nullptr);
        tv->OnFillTv = [this](TBaseVirtualTree*, TColumnIndex Column) {
            log << QStringLiteral("FillTv %1").arg(Column);
        };
        // Ties in column 1 are broken by column 2.
        tree.Add(nullptr, QStringLiteral("x"), {3, 1, 9});
        tree.Add(nullptr, QStringLiteral("y"), {2, 1, 5});
        // z has the smallest number in column 1 and leads an ascending sort; x and y both have 1
        // there, and only 9 against 5 in column 2 separates them.
        tree.Add(nullptr, QStringLiteral("z"), {1, 0, 7});
        tree.Settle();
    }
    void click(TColumnIndex Column, Qt::KeyboardModifiers Modifiers) {
        QHeaderView* header = tv->header();
        // 50 pixels in is the middle of a 100 pixel column, well away from the column edges.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Modifiers,
                          QPoint(header->sectionViewportPosition(Column) + 50, 5));
    }
    static const char* direction(vt::TSortDirection Direction) {
        return Direction == vt::TSortDirection::sdAscending ? "asc" : "desc";
    }
    // "sort 1 asc; sub 2 asc (1 asc)".
    QString state() const {
        QString text = QStringLiteral("sort %1 %2; sub")
                           .arg(tv->Header()->SortColumn())
                           .arg(direction(tv->Header()->SortDirection()));
        // The brackets show the main column and direction stored in the entry itself. They can
        // differ from the current sort, as in "sort 1 desc; sub 0 asc (1 asc)" after the main
        // column was flipped.
        for (const TSubSortColumn& e : tv->Header()->Columns()->SubSortColumns)
            text += QStringLiteral(" %1 %2 (%3 %4)")
                        .arg(e.ColumnIndex)
                        .arg(direction(e.SortDirection))
                        .arg(e.MainColumn)
                        .arg(direction(e.MainColumnSortDirection));
        return text;
    }

    TNamedTree tree;
    TVirtualStringTree* tv = nullptr;
    QStringList log;
};

TEST_F(TVJobsHeaderTest, ClicksWithModifiersBuildAndEmptyTheSubSortList) {
    const struct {
        const char* What;
        TColumnIndex Column;
        Qt::KeyboardModifiers Modifiers;
        const char* State;
        const char* Log;
    } steps[] = {
        {"plain click sorts", 1, Qt::NoModifier, "sort 1 asc; sub", ""},
        {"Shift appends", 2, Qt::ShiftModifier, "sort 1 asc; sub 2 asc (1 asc)", ""},
        {"Shift again flips", 2, Qt::ShiftModifier, "sort 1 asc; sub 2 desc (1 asc)", ""},
        {"Ctrl removes", 2, Qt::ControlModifier, "sort 1 asc; sub", ""},
        {"Ctrl on a column not in the list does nothing", 0, Qt::ControlModifier, "sort 1 asc; sub", ""},
        {"Shift appends again", 0, Qt::ShiftModifier, "sort 1 asc; sub 0 asc (1 asc)", ""},
        {"Shift on the sort column flips it", 1, Qt::ShiftModifier, "sort 1 desc; sub 0 asc (1 asc)", ""},
        {"Alt alone does nothing", 2, Qt::AltModifier, "sort 1 desc; sub 0 asc (1 asc)", ""},
        {"Shift+Ctrl takes the sort off and refills", 2, Qt::ShiftModifier | Qt::ControlModifier,
         "sort -1 desc; sub 0 asc (1 asc)", "FillTv -1"},
        {"a plain click empties the list", 2, Qt::NoModifier, "sort 2 desc; sub", ""},
    };
    // Each step starts from the state the previous one left, so the rows cannot be reordered or
    // run alone. The last row shows this: column 2 sorts descending because the direction survived
    // while the sort column was -1.
    for (const auto& step : steps) {
        log.clear();
        click(step.Column, step.Modifiers);
        EXPECT_EQ(state(), QLatin1String(step.State)) << step.What;
        // Joining with a bar makes a second refill visible, and an empty string proves that the
        // step caused none.
        EXPECT_EQ(log.join(QLatin1Char('|')), QLatin1String(step.Log)) << step.What;
    }
}

TEST_F(TVJobsHeaderTest, SubSortColumnsBreakTiesAndShowTheirGlyph) {
    click(1, Qt::NoModifier);
    EXPECT_EQ(tree.Children(), "z x y") << "x and y tie in column 1 and keep their order";
    click(2, Qt::ShiftModifier);
    EXPECT_EQ(tree.Children(), "z y x");

    // Column 2 is in the sub-sort list by now and column 0 is not, so only column 2 may ask for a
    // glyph. The handler is called directly, without painting.
    for (TColumnIndex column : {0, 2}) {
        THeaderPaintInfo info;
        info.Column = tv->Header()->Columns()->Items(column);
        vt::THeaderPaintElements elements;
        tv->OnHeaderDrawQueryElements(tv->Header(), info, elements);
        EXPECT_EQ(info.ShowSortGlyph, column == 2) << column;
    }
    // Here Column is left unset, which the handler has to accept without asking for a glyph.
    THeaderPaintInfo noColumn;
    vt::THeaderPaintElements elements;
    tv->OnHeaderDrawQueryElements(tv->Header(), noColumn, elements);
    EXPECT_FALSE(noColumn.ShowSortGlyph);
}

TEST_F(TVJobsHeaderTest, WithoutBothHeaderDrawHandlersShiftOnTheSortColumnDoesNothing) {
    click(1, Qt::NoModifier);
    tv->OnAdvancedHeaderDraw = nullptr;
    // With both handlers in place this click would flip the sort to descending, as in the table of
    // steps above.
    click(1, Qt::ShiftModifier);
    EXPECT_EQ(state(), "sort 1 asc; sub");
    // Plain clicks do not depend on the handler and still flip the direction.
    click(1, Qt::NoModifier);
    EXPECT_EQ(state(), "sort 1 desc; sub");
}

TEST_F(TVJobsHeaderTest, DoubleClickFitsAColumnAndGroupClicksToggleTheGroupColumn) {
    tree.Row(tree.Node(QStringLiteral("x")))->Name =
        QStringLiteral("a much longer name than the column shows");
    QHeaderView* header = tv->header();
    // Near the right edge: the clicked column itself.
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                       QPoint(header->sectionViewportPosition(0) + 95, 5));
    EXPECT_EQ(tv->Header()->Columns()->Items(0)->Width(), tv->GetMaxColumnWidth(0));
    // Guards against a fit that changes nothing: the column starts at 100, and the long name needs
    // more.
    EXPECT_GT(tv->Header()->Columns()->Items(0)->Width(), 100);

    TVGlobalEventHandler().OnGroupColumnClick(nullptr, tv, 2);
    EXPECT_EQ(tv->ActiveGroupColumn, 2);
    // The second click on the same column resets the group column to -1, yet the refill is still
    // reported with the clicked column, 2.
    TVGlobalEventHandler().OnGroupColumnClick(nullptr, tv, 2);
    EXPECT_EQ(tv->ActiveGroupColumn, -1);
    EXPECT_EQ(log, QStringList({"FillTv 2", "FillTv 2"}));
}

} // namespace
