// A manual grid's shape changed by event programs (offscreen): rows with their nodes, also in a
// sorted grid, columns with their column fields, and cell writes that grow the grid.

#include "holders/UserTVObjBinding.h"

#include "Languages.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "controls/TvEx.h"
#include "forms/CustomForm.h"
#include "interpreter/Keywords.h"
#include "runtime/Exception.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Registering the binding is what lets the holder create a real grid on the form. The holder owns
// rows and columns, the grid shows them as nodes and header columns, and each test changes the
// holder's shape and then compares both sides.
class UserTVObjBindingRowsTest : public ::testing::Test {
protected:
    UserTVObjBindingRowsTest() {
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        form.SetBounds(0, 0, 500, 400);
    }
    ~UserTVObjBindingRowsTest() override {
        // The grid goes first, while its binding is still registered and before the holder and the
        // form are destroyed as members.
        holder.DeleteControl();
        HolderBindings().Clear();
        for (const auto& [keyword, value] : savedKeywords)
            SetKeywordValue(keyword, value);
    }
    // The member names that script programs use, as the keyword file spells them.
    void useKeywords() {
        // Keyword spellings are shared by the whole program, so the old ones are saved here and
        // put back by the destructor. Call this at most once per test, or the second call saves
        // the changed spellings.
        for (TKeyword keyword : {TKeyword::kw_checked, TKeyword::kw_selected}) {
            savedKeywords.emplace_back(keyword, KeywordValue(keyword));
            SetKeywordValue(keyword, QString(KeywordName(keyword)).toUpper());
        }
    }

    // One text column and rows with these first cells, shown in a grid.
    TTvEx* gridWith(const QStringList& FirstCells) {
        // The column must exist before the grid is created, because a manual holder with neither
        // columns nor rows is filled with a sample table.
        holder.UserColumnFields()->AddWithDefaults();
        for (const QString& text : FirstCells)
            holder.UserRows()->Add()->UserCells()->Add()->SetItem(text);
        auto* tv = qobject_cast<TTvEx*>(holder.CreateControl(&form, &form));
        holder.CopySelfToControl();
        return tv;
    }
    // The first cells of the rows the nodes show, in tree order.
    QStringList shown(TTvEx* Tv) const {
        QStringList result;
        for (PVirtualNode n = Tv->GetFirst(); n; n = Tv->GetNext(n)) {
            // A node without a row is listed as "<freed>", so a node left behind by a deleted row
            // shows up in the comparison.
            TUserRow* row = TUserTVObjBinding::NodeRecord(Tv, n)->Row;
            result << (row ? (row->UserCells()->Count() ? row->UserCells()->GetItem(0)->Item() : QString())
                           : QStringLiteral("<freed>"));
        }
        return result;
    }

    TForm form;
    TUserTVObj holder;
    std::vector<std::pair<TKeyword, QString>> savedKeywords;
};

TEST_F(UserTVObjBindingRowsTest, WritingACellGrowsRowsNodesAndColumns) {
    TTvEx* tv = gridWith({});
    ASSERT_EQ(tv->RootNodeCount(), 0);
    holder.PutCellText(0, 1, QStringLiteral("keep"));
    // The column comes first, then the row. Writing to column 5 of row 3 extends the list to 4
    // rows and that row to 6 cells, while row 1 keeps its single cell.
    holder.PutCellText(5, 3, QStringLiteral("x"));
    ASSERT_EQ(holder.UserRows()->Count(), 4);
    EXPECT_EQ(tv->RootNodeCount(), 4);
    EXPECT_EQ(holder.UserRows()->GetItem(3)->UserCells()->Count(), 6);
    EXPECT_EQ(holder.UserRows()->GetItem(1)->UserCells()->Count(), 1);
    EXPECT_EQ(holder.GetCellText(0, 1), QStringLiteral("keep"));
    EXPECT_GE(tv->Header()->Columns()->Count(), 6);
    EXPECT_EQ(holder.UserColumnFields()->Count(), tv->Header()->Columns()->Count());
    EXPECT_TRUE(holder.UserColumnFields()->GetItem(5)->Name().startsWith(Gw(ApplicationLanguages(), 1913)));
    EXPECT_EQ(tv->Text(NodeOfIndex(tv, 3), 5), QStringLiteral("x"));
}

// Growing from 2 to 4 adds rows and nodes together, and shrinking to 1 cuts from the end, so "a"
// stays. A negative count throws before anything is changed.
TEST_F(UserTVObjBindingRowsTest, RowCountAddsAndRemovesRowsWithTheirNodes) {
    TTvEx* tv = gridWith({QStringLiteral("a"), QStringLiteral("b")});
    TUserTVObjBinding::SetRowCount(holder, 4);
    EXPECT_EQ(holder.UserRows()->Count(), 4);
    EXPECT_EQ(tv->RootNodeCount(), 4);
    TUserTVObjBinding::SetRowCount(holder, 1);
    EXPECT_EQ(holder.UserRows()->Count(), 1);
    EXPECT_EQ(shown(tv), QStringList{QStringLiteral("a")});
    EXPECT_THROW(TUserTVObjBinding::SetRowCount(holder, -1), EListError);
    EXPECT_EQ(holder.UserRows()->Count(), 1);
}

TEST_F(UserTVObjBindingRowsTest, DeletingARowOfASortedGridTakesItsOwnNode) {
    holder.SetWantSortColumns(true);
    holder.SetSortDirection(vt::TSortDirection::sdDescending);
    TTvEx* tv = gridWith({QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")});
    tv->Header()->SetSortColumn(0);
    // The sort column was set on the header only. It has to be copied into the holder so that the
    // following CopySelfToControl sorts by it.
    TUserTVObjBinding::CopyHeaderToSelf(holder);
    holder.CopySelfToControl();
    ASSERT_EQ(shown(tv), (QStringList{"c", "b", "a"}));

    // The index counts the holder's rows and not the nodes on screen. Row 0 is "a", shown last in
    // descending order, so its node must go; deleting by screen position would have removed "c".
    TUserTVObjBinding::DeleteRow(holder, 0);
    EXPECT_EQ(holder.UserRows()->Count(), 2);
    EXPECT_EQ(holder.GetCellText(0, 0), QStringLiteral("c"));
    EXPECT_EQ(shown(tv), (QStringList{"c", "b"}));

    TUserTVObjBinding::DeleteRow(holder, 7); // outside the rows: nothing
    EXPECT_EQ(holder.UserRows()->Count(), 2);

    useKeywords();
    // After the deletion the rows are "c" and "b", which is also the order on screen, so row 1
    // belongs to the second node.
    holder.PutRowBool(1, QStringLiteral("checked"), true);
    PVirtualNode nodeOfB = TUserTVObjBinding::NodeOfRow(tv, holder.UserRows()->GetItem(1));
    EXPECT_EQ(nodeOfB, NodeOfIndex(tv, 1));
    EXPECT_TRUE(IsNodeChecked(nodeOfB));
    EXPECT_FALSE(IsNodeChecked(NodeOfIndex(tv, 0)));
    holder.PutRowBool(0, QStringLiteral("selected"), true);
    EXPECT_TRUE(tv->Selected(NodeOfIndex(tv, 0)));

    TUserTVObjBinding::RowsClear(holder);
    EXPECT_EQ(holder.UserRows()->Count(), 0);
    EXPECT_EQ(tv->RootNodeCount(), 0);
}

TEST_F(UserTVObjBindingRowsTest, ColumnCountAddsSeventyPixelColumnsAndCutsFromTheEnd) {
    TTvEx* tv = gridWith({QStringLiteral("a")});
    // Writing to column 2 widens the grid from one column to three, which is where n gets its
    // value.
    holder.PutCellText(2, 0, QStringLiteral("c"));
    const int n = tv->Header()->Columns()->Count();
    ASSERT_EQ(n, 3);
    TUserTVObjBinding::SetColCount(holder, n + 1);
    ASSERT_EQ(tv->Header()->Columns()->Count(), n + 1);
    EXPECT_EQ(tv->Header()->Columns()->Items(n)->Width(), 70);
    EXPECT_EQ(holder.UserColumnFields()->Count(), n + 1);

    // Cutting to one column also drops the column fields and the cells behind it, so row 0 goes
    // from three cells back to one and keeps "a".
    TUserTVObjBinding::SetColCount(holder, 1);
    EXPECT_EQ(tv->Header()->Columns()->Count(), 1);
    EXPECT_EQ(holder.UserColumnFields()->Count(), 1);
    EXPECT_EQ(holder.UserRows()->GetItem(0)->UserCells()->Count(), 1);
    EXPECT_EQ(holder.GetCellText(0, 0), QStringLiteral("a"));
}

// The row and column operations act on manual grids only. A cell write still reaches the holder's
// rows, and row 2 makes the count 3, but it adds neither nodes nor columns to the grid.
TEST_F(UserTVObjBindingRowsTest, ShapeOperationsLeaveGridsOfOtherFillTypesAlone) {
    TTvEx* tv = gridWith({QStringLiteral("a")});
    holder.SetDataFillType(TDataFillType::dftAccountRows);
    TUserTVObjBinding::SetRowCount(holder, 3);
    TUserTVObjBinding::DeleteRow(holder, 0);
    TUserTVObjBinding::RowsClear(holder);
    TUserTVObjBinding::SetColCount(holder, 0);
    holder.PutCellText(0, 2, QStringLiteral("row without node")); // the owner shows its own nodes
    EXPECT_EQ(holder.UserRows()->Count(), 3);
    EXPECT_EQ(tv->RootNodeCount(), 1);
    EXPECT_EQ(tv->Header()->Columns()->Count(), 1);
}

} // namespace
