// The cell format editor on a manual grid of five typed columns and six rows: it formats the
// focused column of the selected rows only, completes short rows with typed cells, keeps its
// border boxes consistent, shows the stored colours, lets the help component set type and
// alignment, and leaves everything alone without a focused column or at a row without its row.
#include "designer/EditTVCellFormatFrm.h"

#include "GridDialogFixture.h"

#include "controls/TvEx.h"
#include "holders/UserFieldsClas.h"
#include "holders/UserTVObj.h"

#include "ColorPickPanel.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/RadioGroup.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {
namespace {

using userforms::TfrmEditTVCellFormat;

// Each test selects rows and a focused column first and then opens the editor, which shows the
// state of that cell. Ticks and choices in its boxes then go to the holder's cells, which the
// tests read back through cell and lines.
class EditTVCellFormatFrmTest : public TGridDialogTest {
protected:
    void TearDown() override {
        // The editor points at the tree and the holder, so it goes before the base class takes
        // those down.
        editor.reset();
        TGridDialogTest::TearDown();
    }
    // The form, the tree and the holder are set before Show, because the editor already reads the
    // focused cell when it appears.
    TfrmEditTVCellFormat& open() {
        editor = std::make_unique<TfrmEditTVCellFormat>();
        editor->aUserForm = &userForm;
        editor->aTv = tv;
        editor->aUserTvObj = holder;
        editor->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
        return *editor;
    }
    // Ticks or unticks a box as a click does (its OnClick follows the state).
    static void tick(TCheckBox* Box, bool On) { Box->SetChecked(On); }
    // The cell has to exist, since a short row gives null for a missing one.
    TBorderLines lines(int Column, int Row) const { return cell(Column, Row)->BorderLines(); }

    std::unique_ptr<TfrmEditTVCellFormat> editor;
};

TEST_F(EditTVCellFormatFrmTest, BoldReachesTheFocusedColumnOfTheSelectedRowsOnly) {
    selectRows({2, 5}, 3);
    TfrmEditTVCellFormat& e = open();
    tick(e.chkfsBold, true);
    // The whole grid is checked, not just the two targets: bold may stand at column 3 of rows 2
    // and 5 and nowhere else. Rows that are too short have no cell there and are passed over.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 5; ++c) {
            if (TUserCell* made = cell(c, r)) {
                EXPECT_EQ(made->FontStyle().testFlag(vcl::TFontStyle::fsBold), c == 3 && (r == 2 || r == 5))
                    << r << "," << c;
            }
        }
    tick(e.chkfsBold, false);
    EXPECT_FALSE(cell(3, 2)->FontStyle().testFlag(vcl::TFontStyle::fsBold));
}

TEST_F(EditTVCellFormatFrmTest, AShortRowGetsCellsUpToTheColumnTypedLikeTheirFields) {
    selectRows({4}, 3);
    TfrmEditTVCellFormat& e = open();
    // Row 4 starts with two cells. Showing column 3 fills it up to index 3, which makes four
    // cells, and the fifth column stays without one. The new cells take the types of their
    // columns, date and float.
    ASSERT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 4) << "the shown cell exists";
    EXPECT_EQ(cell(2, 4)->CellType(), uftDate);
    EXPECT_EQ(cell(3, 4)->CellType(), uftFloat);
    EXPECT_EQ(e.RadioGroupCellType->ItemIndex(), int(uftFloat));
    tick(e.chkfsItalic, true);
    EXPECT_TRUE(cell(3, 4)->FontStyle().testFlag(vcl::TFontStyle::fsItalic));
    // The cell was made on opening, so the change itself adds none.
    EXPECT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 4);
}

TEST_F(EditTVCellFormatFrmTest, TheBorderBoxesStayConsistentWithTheLines) {
    selectRows({1, 2}, 0);
    TfrmEditTVCellFormat& e = open();
    ASSERT_TRUE(e.chkBorderLinesNone->Checked());
    tick(e.chkBorderLinesFull, true);
    EXPECT_FALSE(e.chkBorderLinesNone->Checked());
    EXPECT_TRUE(e.chkchkBorderLinesLeft->Checked());
    // Taking one side away from the full frame leaves three. Neither Full nor None fits that, so
    // both boxes have to be off.
    tick(e.chkchkBorderLinesLeft, false);
    const TBorderLines three = TBorderLine::lsTop | TBorderLine::lsRight | TBorderLine::lsBottom;
    EXPECT_EQ(lines(0, 1), three);
    EXPECT_EQ(lines(0, 2), three);
    EXPECT_FALSE(e.chkBorderLinesFull->Checked());
    EXPECT_FALSE(e.chkBorderLinesNone->Checked());
    // After these two the bottom line is left, so None must still be off; it comes on when that
    // last side goes.
    for (TCheckBox* side : {e.chkchkBorderLinesTop, e.chkchkBorderLinesRight})
        tick(side, false);
    EXPECT_FALSE(e.chkBorderLinesNone->Checked());
    tick(e.chkchkBorderLinesBottom, false);
    EXPECT_TRUE(e.chkBorderLinesNone->Checked()) << "the last side unticked";
    EXPECT_EQ(lines(0, 1), TBorderLines());
    EXPECT_EQ(lines(0, 3), TBorderLines()) << "an unselected row";
}

TEST_F(EditTVCellFormatFrmTest, TheColourPanelsShowTheStoredColours) {
    struct TCase {
        int Stored;
        int Shown;
    };
    // A stored 1 is shown as white, while 0x00336699 is shown as it is. The stored value must come
    // through unchanged, so the panel may not write back what it displays.
    for (const TCase c : {TCase{1, 0x00FFFFFF}, TCase{0x00336699, 0x00336699}}) {
        cell(2, 0)->SetBackColor(c.Stored);
        cell(2, 0)->SetColor(0x000000FF);
        selectRows({0}, 2);
        TfrmEditTVCellFormat& e = open();
        EXPECT_EQ(e.ColorPickPanelBackColor->ForeColor(), c.Shown) << c.Stored;
        EXPECT_EQ(e.ColorPickPanelColor->ForeColor(), 0x000000FF);
        EXPECT_EQ(cell(2, 0)->BackColor(), c.Stored) << "showing changes nothing";
        // The next colours are set with no editor open and are then read by a new one.
        editor.reset();
    }
}

TEST_F(EditTVCellFormatFrmTest, TheHelpComponentSetsTypeAlignmentAndTheShownType) {
    selectRows({0, 1}, 3);
    TfrmEditTVCellFormat& e = open();
    // Centred is neither of the alignments expected below, so both results prove that the choice
    // set them.
    tv->Header()->Columns()->Items(3)->SetAlignment(vcl::TAlignment::taCenter);
    e.RadioGroupHelpComponents->SetItemIndex(chcDate);
    for (int r : {0, 1}) {
        EXPECT_EQ(cell(3, r)->CellType(), uftDate) << r;
        EXPECT_EQ(cell(3, r)->CellHelpComponent(), chcDate) << r;
    }
    // Type and help component reach the selected rows alone, whereas the alignment belongs to the
    // column and thus shows for all rows.
    EXPECT_EQ(cell(3, 2)->CellType(), uftString) << "an unselected row";
    EXPECT_EQ(tv->Header()->Columns()->Items(3)->Alignment(), vcl::TAlignment::taLeftJustify);
    // The type box follows the help component, so the two groups do not contradict each other.
    EXPECT_EQ(e.RadioGroupCellType->ItemIndex(), int(uftDate));
    EXPECT_EQ(e.RadioGroupCellType->Items()->Strings(int(uftDate)), QStringLiteral("Datum"));

    e.RadioGroupHelpComponents->SetItemIndex(chcNumber);
    EXPECT_EQ(cell(3, 0)->CellType(), uftInteger);
    EXPECT_EQ(tv->Header()->Columns()->Items(3)->Alignment(), vcl::TAlignment::taRightJustify);
}

TEST_F(EditTVCellFormatFrmTest, WithoutAFocusedColumnNothingChanges) {
    selectRows({0, 4}, 0);
    // Without columns the focused column is negative, and the editor has no cell to format.
    tv->Header()->Columns()->Clear();
    ASSERT_LT(tv->FocusedColumn(), 0);
    TfrmEditTVCellFormat& e = open();
    tick(e.chkfsBold, true);
    tick(e.chkBorderLinesFull, true);
    // Row 4 keeps its two cells: the filling up of short rows is skipped as well.
    EXPECT_EQ(holder->UserRows()->GetItem(4)->UserCells()->Count(), 2);
    EXPECT_FALSE(cell(0, 0)->FontStyle().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(lines(0, 0), TBorderLines());
}

TEST_F(EditTVCellFormatFrmTest, ARowWithoutItsRowEndsTheChangeThere) {
    // This node exists in the tree alone, with no row behind it in the holder. It is added last,
    // so the change reaches row 0 first and ends at the orphan, without undoing what was done.
    PVirtualNode orphan = tv->AddChild(nullptr);
    tv->ClearSelection();
    tv->SetSelected(node(0), true);
    tv->SetSelected(orphan, true);
    tv->SetFocusedNode(node(0));
    tv->SetFocusedColumn(1);
    TfrmEditTVCellFormat& e = open();
    tick(e.chkReadOnly, true);
    EXPECT_TRUE(cell(1, 0)->ReadOnly()) << "the rows before it keep the change";
}

} // namespace
} // namespace korvanta::test
