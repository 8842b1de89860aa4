// The openers of the image-list, panel, cell-format and trigger editors, on a user-form window in
// edit mode: each editor gets the window's component, its holder and its form, and the holder
// follows the edits.
#include "EigenschaftenFixture.h"

#include "WhenModal.h"
#include "controls/NonVisibleImageListComponentHelper.h"
#include "controls/StatusBarEx.h"
#include "controls/TvEx.h"
#include "designer/ComponentEditorOpeners.h"
#include "designer/EditImageListFrm.h"
#include "designer/EditTVCellFormatFrm.h"
#include "designer/MessageTriggerFrm.h"
#include "designer/StatusBarPanelsFrm.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/UserImageListObj.h"
#include "holders/UserStatusObj.h"
#include "holders/UserTVObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "window/UserFormEditorOpeners.h"

#include "WindowManager.h"
#include "drawing/ImageList.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/RadioGroup.h"

#include <QCoreApplication>

#include <utility>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// The holders are created before the window, and their components exist once open() has built it.
// A test therefore calls open() before it asks a holder for its control.
class ComponentEditorOpenersTest : public TEigenschaftenFixture {
protected:
    void SetUp() override {
        TEigenschaftenFixture::SetUp();
        // Fills the table of openers that UserFormEditorOpeners() returns. The inspector and the
        // window reach the editors through it, and some tests call its entries directly.
        userforms::RegisterComponentEditorOpeners();
        images = AddHolder(userForm.UserControls(), otImageList, "ImageList1", QRect(10, 10, 24, 24));
        status = AddHolder(userForm.UserControls(), otStatusBar, "StatusBar1", QRect(0, 0, 200, 20));
        grid = AddHolder(userForm.UserControls(), otTV, "Tv1", QRect(10, 40, 300, 150));
        grid2 = AddHolder(userForm.UserControls(), otTV, "Tv2", QRect(320, 40, 300, 150));
        // Two number columns of two rows each.
        for (TUserBaseObj* each : {grid, grid2}) {
            auto* holder = static_cast<TUserTVObj*>(each);
            // Fields and cells have to match: two integer fields, F0 and F1, and two integer cells
            // in each of the two rows. The integer type is the starting point from which the help
            // component test sees a change of type.
            for (int c = 0; c < 2; ++c) {
                TUserColumnField* field = holder->UserColumnFields()->Add();
                field->SetName(QStringLiteral("F%1").arg(c));
                field->SetUserColumnFieldType(uftInteger);
            }
            for (int r = 0; r < 2; ++r) {
                TUserCells* cells = holder->UserRows()->Add()->UserCells();
                for (int c = 0; c < 2; ++c)
                    cells->Add()->SetCellType(uftInteger);
            }
        }
    }
    void TearDown() override {
        // The table is shared by the whole program, so it is emptied for the next test before the
        // base class takes its own objects down.
        UserFormEditorOpeners() = {};
        TEigenschaftenFixture::TearDown();
    }
    TUserBaseObj* images = nullptr;
    TUserBaseObj* status = nullptr;
    TUserBaseObj* grid = nullptr;
    TUserBaseObj* grid2 = nullptr;
};

TEST_F(ComponentEditorOpenersTest, TheImageListEditorWorksOnTheComponentAndItsHolder) {
    open();
    auto* helper = qobject_cast<TNonVisibleImageListComponentHelper*>(images->GetControl());
    ASSERT_TRUE(helper);
    showControl(images);
    // Cleared after the window is open and the component shown, so a change seen later comes from
    // the editor.
    userForm.SetChanged(false);
    // The checks inside the handler run only if the editor really opens. Without this flag a
    // missing editor would let the test pass.
    bool opened = false;
    WhenModal<userforms::TfrmEditImageList>([&](userforms::TfrmEditImageList& Editor) {
        opened = true;
        EXPECT_EQ(Editor.ImageList, helper->ImageList());
        EXPECT_EQ(Editor.UserImageListObj, images);
        EXPECT_FALSE(Editor.ReadOnly);
        // A picture that arrived from elsewhere, then one completed change.
        helper->ImageList()->AddImage(QImage(16, 16, QImage::Format_ARGB32));
        Editor.Change();
        Editor.actCloseExecute();
    });
    inspector->ChangeControlsBilderliste(tree(), row(QStringLiteral("Symbolliste")));
    EXPECT_TRUE(opened);
    EXPECT_TRUE(userForm.Changed()) << "the form hears of the change";
    EXPECT_FALSE(static_cast<TUserImageListObj*>(images)->IconsString().isEmpty());
}

TEST_F(ComponentEditorOpenersTest, ThePanelsReachTheHolderAfterTheEditorClosed) {
    open();
    auto* bar = qobject_cast<TStatusBarEx*>(status->GetControl());
    ASSERT_TRUE(bar);
    showControl(status);
    WhenModal<userforms::TfrmStatusBarPanels>([&](userforms::TfrmStatusBarPanels& Editor) {
        EXPECT_EQ(Editor.aStatusBar, bar);
        EXPECT_EQ(Editor.aBericht, &userForm);
        Editor.actNewExecute();
        // The panel text is entered as an expression and stored as its result: 'Dr. '+'A' becomes
        // Dr. A. With the width 80 the holder's entry begins "Dr. A|80".
        Editor.TvNewText(Editor.Tv->GetFirst(), userforms::TfrmStatusBarPanels::colText,
                         QStringLiteral("'Dr. '+'A'"));
        Editor.TvNewText(Editor.Tv->GetFirst(), userforms::TfrmStatusBarPanels::colBreite,
                         QStringLiteral("80"));
        // The holder's list is still empty here and is filled when the editor has closed, so code
        // that reads the holder meanwhile sees the old panels.
        EXPECT_TRUE(static_cast<TUserStatusObj*>(status)->aPanelList.isEmpty()) << "not while it is open";
        Editor.actCloseExecute();
    });
    inspector->ChangeControlsStatusbarPanels(tree(), row(QStringLiteral("Bereiche")));
    EXPECT_EQ(static_cast<TUserStatusObj*>(status)->aPanelList, QStringList{QStringLiteral("Dr. A|80|0")});
    EXPECT_FALSE(static_cast<TUserStatusObj*>(status)->SimplePanel());
}

TEST_F(ComponentEditorOpenersTest, TheCellFormatEditorWorksOnTheWindowsGridAndHolder) {
    open();
    auto* tv = qobject_cast<TTvEx*>(grid->GetControl());
    ASSERT_TRUE(tv);
    // The grid needs a focused and selected cell before the editor opens, so the row and the
    // column are both set here.
    tv->SetFocusedNode(tv->GetFirst());
    tv->SetSelected(tv->GetFirst(), true);
    tv->SetFocusedColumn(1);
    bool opened = false;
    WhenModal<userforms::TfrmEditTVCellFormat>([&](userforms::TfrmEditTVCellFormat& Editor) {
        opened = true;
        EXPECT_EQ(Editor.aUserForm, &userForm);
        EXPECT_EQ(Editor.aTv, tv);
        EXPECT_EQ(Editor.aUserTvObj, grid);
        EXPECT_FALSE(Editor.ReadOnly);
        Editor.actCloseExecute();
    });
    // Calls the registered opener directly, with the window and the grid, without going through
    // the inspector.
    UserFormEditorOpeners().EditTvCellFormat(*window, tv);
    EXPECT_TRUE(opened);

    opened = false;
    // A grid made here belongs to no holder of the window, so the opener has nothing to edit and
    // must return without a dialog.
    TTvEx stranger;
    UserFormEditorOpeners().EditTvCellFormat(*window, &stranger);
    EXPECT_FALSE(opened) << "a grid without holder in the window opens nothing";
}

TEST_F(ComponentEditorOpenersTest, TheGridPropertiesOpenForAGridWithItsHolderOnly) {
    open();
    auto* tv = qobject_cast<TTvEx*>(grid->GetControl());
    ASSERT_TRUE(tv);
    showControl(grid);
    bool opened = false;
    WhenModal<userforms::TfrmTVEigenschaften>([&](userforms::TfrmTVEigenschaften& Dialog) {
        opened = true;
        EXPECT_EQ(Dialog.SelectTv, tv);
        EXPECT_EQ(Dialog.UserTvObj, grid);
        EXPECT_FALSE(Dialog.ReadOnly);
        EXPECT_TRUE(Dialog.FOnSetTvValue);
        // The window has to be cast to the base class of the owner so that both sides are pointers
        // of the same type.
        EXPECT_EQ(Dialog.Owner(), static_cast<ComponentCore*>(window.data()));
        Dialog.actCloseExecute();
    });
    inspector->ChangeControlsTvEigenschaften(tree(), row(QStringLiteral("Eigenschaften")));
    // Lets pending events run before the flag is read, so a dialog opened from the event queue is
    // counted too.
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);

    opened = false;
    TTvEx stranger;
    UserFormEditorOpeners().EditTv(*window, &stranger);
    EXPECT_FALSE(opened) << "a grid without holder in the window opens nothing";
}

// The dialog reports first, so the window's rule reaches the other selected grid; then the dialog
// applies its own to its grid.
TEST_F(ComponentEditorOpenersTest, EachSelectedGridTakesTheHelpComponentByItsOwnRule) {
    open();
    auto* tv1 = qobject_cast<TTvEx*>(grid->GetControl());
    auto* tv2 = qobject_cast<TTvEx*>(grid2->GetControl());
    ASSERT_TRUE(tv1 && tv2);
    selectControls({grid, grid2});
    // Both columns start centred. The dialog's own rule moves its grid to the left, and the other
    // grid has to stay centred, so the two rules can be told apart.
    for (TTvEx* tv : {tv1, tv2})
        tv->Header()->Columns()->Items(0)->SetAlignment(vcl::TAlignment::taCenter);
    QList<QObject*> programCentre;
    // Each request to open the program window is recorded by the grid it is for, and no window
    // appears. The handler refers to a local list, so the former one is put back right after the
    // dialog.
    auto previous = std::exchange(WindowManager().OnOpenWindow, [&](ComponentCore* Owner, const AnsiString&) {
        programCentre << WindowManager().Control1;
        EXPECT_TRUE(Owner);
    });
    WhenModal<userforms::TfrmTVEigenschaften>([&](userforms::TfrmTVEigenschaften& Dialog) {
        // Column 0 is the focused one, so the choices below apply to it and column 1 must stay as
        // it is.
        ASSERT_EQ(Dialog.FocusedColumnOf(Dialog.TvColumns), 0);
        // Two choices in a row: contacts turn the column of the dialog's grid into left-aligned
        // text, and the second choice replaces the help component but not that type. This is why
        // the grid ends with chcInterRun and uftString together.
        Dialog.RadioGroupHelpComponents->SetItemIndex(int(chcContacts));
        Dialog.RadioGroupHelpComponents->SetItemIndex(int(chcInterRun));
        Dialog.actCloseExecute();
    });
    // Opened for the first grid while both are selected, so the changes have to reach the second
    // one through the window.
    window->DoEditTv(tv1);
    WindowManager().OnOpenWindow = previous;

    const auto* own = static_cast<TUserTVObj*>(grid);
    const auto* other = static_cast<TUserTVObj*>(grid2);
    for (const TUserTVObj* holder : {own, other})
        EXPECT_EQ(holder->UserRows()->GetItem(1)->UserCells()->GetItem(0)->CellHelpComponent(), chcInterRun);
    EXPECT_EQ(own->UserRows()->GetItem(1)->UserCells()->GetItem(0)->CellType(), uftString)
        << "contacts are text in the dialog's grid";
    EXPECT_EQ(tv1->Header()->Columns()->Items(0)->Alignment(), vcl::TAlignment::taLeftJustify);
    EXPECT_EQ(other->UserRows()->GetItem(1)->UserCells()->GetItem(0)->CellType(), uftInteger)
        << "the other grid keeps its types";
    EXPECT_EQ(tv2->Header()->Columns()->Items(0)->Alignment(), vcl::TAlignment::taCenter);
    EXPECT_EQ(other->UserRows()->GetItem(0)->UserCells()->GetItem(1)->CellHelpComponent(), chcNone)
        << "an unselected column stays";
    // "manuell" asks once for each grid's empty program.
    EXPECT_EQ(programCentre, (QList<QObject*>{tv2, tv1}));
}

TEST_F(ComponentEditorOpenersTest, TheTriggerDialogWorksOnTheWindowsForm) {
    open();
    bool opened = false;
    WhenModal<userforms::TfrmMessageTrigger>([&](userforms::TfrmMessageTrigger& Dialog) {
        opened = true;
        EXPECT_EQ(Dialog.aBericht, &userForm);
        Dialog.actCloseExecute();
    });
    // The opener gets the form from the window, and the dialog must work on that same object and
    // not on a copy.
    UserFormEditorOpeners().EditMessageTriggers(*window, window->Bericht());
    EXPECT_TRUE(opened);
}

} // namespace
} // namespace korvanta::test
