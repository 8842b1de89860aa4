// The action-list editor on a live list: rows, renames with their callback, refused names, New,
// the index clamp and the read-only mode.
#include "designer/EditActionListFrm.h"

#include "EditorRegistryFolder.h"

#include "ScriptTestSupport.h"
#include "TvComboEdit.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "holders/HolderClasses.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserActionListObj.h"

#include "ActionUtils.h"
#include "BitBtnEx.h"
#include "Languages.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace korvanta::userforms {
namespace {

// A form with a list of three actions, and the action-list editor opened on it by openEditor. The
// tests call the editor's own handlers, such as TvNewText, DropOnNode and actNewExecute, instead
// of sending keys or mouse events, then read the result from the live list. What the editor
// reports back gathers in renames, messages and changes.
class EditActionListFrmTest : public ::testing::Test {
protected:
    // The word lists must be in place before a test runs: the expected messages and the German
    // cell texts such as "wahr" and "Strg+F12" depend on them.
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    static void TearDownTestSuite() { ResetWordLists(); }
    void SetUp() override {
        form = std::make_unique<TForm>();
        list = new TActionList(form.get());
        list->SetName(QStringLiteral("ActionList1"));
        for (const char* name : {"actOpen", "actSave", "actPrint"}) {
            auto* action = new TActionEx(form.get());
            action->SetName(QString::fromUtf8(name));
            // Joining the list in this order fixes the indexes the tests count on: actOpen 0,
            // actSave 1, actPrint 2.
            action->SetActionList(list);
        }
        // Message texts land in messages instead of a dialog. The handler captures this fixture,
        // so TearDown has to put the previous one back before the fixture goes.
        previousMessage =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    }
    // The window goes first, while the list and form it points to still exist.
    void TearDown() override {
        window.reset();
        ShellManager().OnShowMessage = previousMessage;
    }
    TfrmEditActionList& openEditor(bool Empty = false, bool ReadOnly = false) {
        // Deleting an action takes it out of the list, so index 0 is the next one each time and
        // the loop ends at a count of zero.
        if (Empty)
            while (list->ActionCount() > 0)
                delete list->Actions(0);
        // A second call would build the new window before the assignment destroys the old one. A
        // test that reopens the editor therefore resets window first.
        window = std::make_unique<TfrmEditActionList>(form.get());
        window->ActionList = list;
        window->aForm = form.get();
        window->ReadOnly = ReadOnly;
        window->OnChange = [this](QObject*) { ++changes; };
        // The suffix shows the order of events: if action 0 already bears the new name when the
        // callback runs, the entry ends in " (after)". A plain "actOpen->actNeu" thus proves that
        // the callback came before the rename.
        window->OnNewActionName = [this](QObject*, const QString& Old, const QString& New) {
            renames << Old + "->" + New + (list->Actions(0)->Name() == New ? " (after)" : "");
        };
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    // Rows are found by position at the time of the call, so after a move row(0) is whichever
    // action is then on top. Index must lie within the list.
    PVirtualNode row(int Index) const {
        PVirtualNode node = window->Tv->GetFirst();
        for (int i = 0; i < Index; ++i)
            node = window->Tv->GetNext(node);
        return node;
    }
    // Selects all the given rows but sends a single TvNewText for the first of them, as one cell
    // edit does; reaching the other rows is the editor's work. Rows must not be empty, since its
    // first element is read.
    void setText(std::initializer_list<int> Rows, TColumnIndex Column, const QString& Text) {
        window->Tv->ClearSelection();
        for (int r : Rows)
            window->Tv->SetSelected(row(r), true);
        window->TvNewText(row(*Rows.begin()), Column, Text);
    }

    // Declared first, so it is set up before the form and window and outlives them both.
    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TForm> form;
    std::unique_ptr<TfrmEditActionList> window;
    TActionList* list = nullptr;
    QStringList messages, renames;
    std::function<void(const QString&)> previousMessage;
    int changes = 0;
};

TEST_F(EditActionListFrmTest, RenameRaisesTheCallbackOnceBeforeTheRename) {
    TfrmEditActionList& editor = openEditor();
    EXPECT_EQ(editor.Tv->Text(row(2), TfrmEditActionList::colName), "actPrint");
    EXPECT_EQ(editor.Tv->Text(row(2), TfrmEditActionList::colIndex), "2");
    EXPECT_EQ(editor.Tv->HintText(row(2), TfrmEditActionList::colName), "actPrint");

    // One name for two selected rows: row 0 takes it, row 1 is refused with one message and stays
    // actSave.
    setText({0, 1}, TfrmEditActionList::colName, QStringLiteral("actNeu"));
    EXPECT_EQ(renames, QStringList{"actOpen->actNeu"});
    EXPECT_EQ(list->Actions(0)->Name(), "actNeu");
    EXPECT_EQ(list->Actions(1)->Name(), "actSave");
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 280)});
    // One edit raises one change, however many rows were selected.
    EXPECT_EQ(changes, 1);

    // A leading digit and a blank inside are both refused before the callback is raised, so
    // renames stays empty. Both lists are cleared on each pass to keep the counts apart.
    for (const char* bad : {"1abc", "a b"}) {
        renames.clear();
        messages.clear();
        setText({2}, TfrmEditActionList::colName, QString::fromUtf8(bad));
        EXPECT_TRUE(renames.isEmpty()) << bad;
        EXPECT_EQ(messages, QStringList{QStringLiteral("'%1' ist kein gültiger Name.").arg(bad)});
        EXPECT_EQ(list->Actions(2)->Name(), "actPrint") << bad;
    }
}

TEST_F(EditActionListFrmTest, CellEditsAndIndexClamp) {
    openEditor();
    // Rows 0 and 2 are selected with a gap between them, which shows that the edit follows the
    // selection and not the range.
    setText({0, 2}, TfrmEditActionList::colChecked, QStringLiteral("wahr"));
    EXPECT_TRUE(list->Actions(0)->Checked());
    EXPECT_FALSE(list->Actions(1)->Checked());
    EXPECT_TRUE(list->Actions(2)->Checked());
    setText({0}, TfrmEditActionList::colShortCut, QStringLiteral("Strg+F12"));
    // 0x4000 for Ctrl plus 0x7B, the virtual key code of F12.
    EXPECT_EQ(list->Actions(0)->ShortCut(), 0x407B);

    // The pointer is kept because the move changes what Actions(0) returns.
    TAction* first = list->Actions(0);
    setText({0}, TfrmEditActionList::colIndex, QStringLiteral("99"));
    // 99 is beyond the end and becomes the last index, 2 with three actions.
    EXPECT_EQ(first->Index(), 2);
}

TEST_F(EditActionListFrmTest, NewOnAnEmptyList) {
    TfrmEditActionList& editor = openEditor(true);
    editor.actNewExecute();
    ASSERT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(list->Actions(0)->Name(), "Action1");
    EXPECT_EQ(list->Actions(0)->Caption(), "Action1");
    EXPECT_NE(qobject_cast<TActionEx*>(list->Actions(0)), nullptr);
    // New leaves the tree editing a cell, ready for the user to type.
    EXPECT_TRUE(editor.Tv->IsEditing());
    // Closing hides the window but does not destroy it, so the same editor can go on to add
    // Action2. The close itself adds nothing to changes.
    editor.actCloseExecute();
    editor.actNewExecute();
    EXPECT_EQ(list->Actions(1)->Name(), "Action2");
    EXPECT_EQ(changes, 2);
}

TEST_F(EditActionListFrmTest, TheCellDropDownsChangeOnlyTheirRowAndRaiseNoChange) {
    TfrmEditActionList& editor = openEditor();
    auto images = std::make_unique<TImageList>(form.get());
    for (int i = 0; i < 3; ++i)
        images->AddImage(QImage(16, 16, QImage::Format_ARGB32));
    list->SetImages(images.get());
    // Both rows start at image 1, so a later change that reached beyond its own row would show.
    // This edit raises OnChange, hence the reset of changes after it.
    setText({0, 1}, TfrmEditActionList::colImageIndex, QStringLiteral("1"));
    changes = 0;
    // Focusing a cell of this column brings up the combo with the row's present value, 1.
    editor.TvFocusChanged(row(0), TfrmEditActionList::colImageIndex);
    TTvComboEdit* combo = editor.TvComboEditImages;
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->ItemIndex(), 1);
    combo->SetItemIndex(2);
    EXPECT_EQ(list->Actions(0)->ImageIndex(), 2);
    EXPECT_EQ(list->Actions(1)->ImageIndex(), 1);

    // Moving to another column hides the image combo and brings up the one for short cuts.
    editor.TvFocusChanged(row(1), TfrmEditActionList::colShortCut);
    EXPECT_FALSE(combo->isVisible());
    editor.TvComboEditShortCuts->SetText(QStringLiteral("Esc"));
    EXPECT_EQ(list->Actions(1)->ShortCut(), 0x001B);
    EXPECT_EQ(list->Actions(0)->ShortCut(), 0);
    EXPECT_EQ(changes, 0);
    // The image list is a local and dies at the end of this test, before the action list, so it is
    // detached first.
    list->SetImages(nullptr);
}

TEST_F(EditActionListFrmTest, DropSortAndDelete) {
    TfrmEditActionList& editor = openEditor();
    // actPrint dropped onto actOpen's row takes the first place; a drop on empty space does nothing.
    editor.Tv->ClearSelection();
    editor.Tv->SetSelected(row(2), true);
    editor.Tv->SetFocusedNode(row(2));
    editor.DropOnNode(row(0));
    EXPECT_EQ(list->Actions(0)->Name(), "actPrint");
    // The selection follows the moved action to its new row.
    EXPECT_TRUE(editor.Tv->Selected(row(0)));
    editor.DropOnNode(nullptr);
    EXPECT_EQ(list->Actions(0)->Name(), "actPrint");
    EXPECT_EQ(changes, 1);

    // The order is now actPrint, actOpen, actSave, so this checks actOpen. It is set on the action
    // directly and does not pass through the editor.
    list->Actions(1)->SetChecked(true);
    struct TCase {
        TColumnIndex Column;
        int A, B, Sign;
    };
    // Each pair is chosen to compare greater: actPrint after actOpen, index 2 after 1, and checked
    // row 1 after unchecked row 2.
    for (const TCase& c : {TCase{TfrmEditActionList::colName, 0, 1, 1},
                           {TfrmEditActionList::colIndex, 2, 1, 1},
                           {TfrmEditActionList::colChecked, 1, 2, 1}}) {
        // The size of the result carries no meaning, so it is reduced to -1, 0 or 1.
        const int result = editor.CompareNodes(row(c.A), row(c.B), c.Column);
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.Column;
    }

    // No comes first and must leave all three actions, since the second pass selects rows 0 and 2
    // again. Yes then removes actPrint and actSave; with the drop that makes two changes.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        editor.Tv->ClearSelection();
        editor.Tv->SetSelected(row(0), true);
        editor.Tv->SetSelected(row(2), true);
        // The answer is arranged beforehand because the delete does not return until its box is
        // closed.
        test::WhenModal<QMessageBox>([&](QMessageBox& Box) { Box.button(answer)->click(); });
        editor.actDeleteExecute();
    }
    ASSERT_EQ(list->ActionCount(), 1);
    EXPECT_EQ(list->Actions(0)->Name(), "actOpen");
    EXPECT_EQ(changes, 2);
}

TEST_F(EditActionListFrmTest, SettingsDefaultThenWhatTheUserLeft) {
    TfrmEditActionList& first = openEditor();
    EXPECT_EQ(first.Width(), 686);
    EXPECT_EQ(first.Height(), 314);
    for (const TFont* font : {first.Tv->Font(), first.Tv->Header()->Font()}) {
        EXPECT_EQ(font->Name(), "Tahoma");
        EXPECT_EQ(font->Size(), 8);
    }
    EXPECT_EQ(first.Tv->Header()->Columns()->Items(TfrmEditActionList::colHint)->Width(), 109);
    EXPECT_EQ(first.BottomBar->findChildren<korvanta::TBitBtnEx*>().size(), 3);

    // Three kinds of setting are altered here: a column width, a button of the bottom bar and the
    // window height. All three must come back in the second window.
    first.Tv->Header()->Columns()->Items(TfrmEditActionList::colText)->SetWidth(150);
    first.actDelete->SetShowInBottomBar(false);
    first.SetHeight(350);
    first.actCloseExecute();
    window.reset();

    TfrmEditActionList& second = openEditor();
    EXPECT_EQ(second.Height(), 350);
    EXPECT_EQ(second.Tv->Header()->Columns()->Items(TfrmEditActionList::colText)->Width(), 150);
    EXPECT_EQ(second.BottomBar->findChildren<korvanta::TBitBtnEx*>().size(), 2);

    // A column resize hides the drop-down.
    second.TvFocusChanged(row(0), TfrmEditActionList::colShortCut);
    ASSERT_TRUE(second.TvComboEditShortCuts->isVisible());
    second.Tv->Header()->Columns()->Items(TfrmEditActionList::colName)->SetWidth(120);
    EXPECT_FALSE(second.TvComboEditShortCuts->isVisible());
}

TEST_F(EditActionListFrmTest, ReadOnlyRefusesEditsButCloses) {
    TfrmEditActionList& editor = openEditor(false, true);
    EXPECT_FALSE(editor.actNew->Enabled());
    EXPECT_FALSE(editor.actDelete->Enabled());
    // Calling the handler directly goes past the tree's own refusal to edit, so the handler has to
    // refuse by itself. EditNode below tests the other way in.
    setText({0}, TfrmEditActionList::colText, QStringLiteral("Neu"));
    EXPECT_EQ(list->Actions(0)->Caption(), "");
    EXPECT_FALSE(editor.Tv->EditNode(row(0), TfrmEditActionList::colText));
    EXPECT_EQ(changes, 0);
    editor.actCloseExecute();
    EXPECT_FALSE(editor.isVisible());
}

// The editor on a real holder: the stored text follows each edit byte for byte.
class EditActionListFrmHolderTest : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        RegisterNonVisualHolderBindings();
    }
    void TearDown() override {
        // The bindings registered in SetUp are cleared before the base class is torn down, the
        // reverse of the order of setting up.
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    TForm form;
};

TEST_F(EditActionListFrmHolderTest, HolderTextFollowsEveryEdit) {
    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TUserActionListObj> holder(
        static_cast<TUserActionListObj*>(HolderClassFactories()[otActionList](nullptr)));
    // The text is a count followed by eight fields for each action, every one closed by a bar.
    holder->SetActionsString(AnsiString(QStringLiteral("1|actOpen|Öffnen|0|1|opens|3|49217|1|")));
    auto* helper = qobject_cast<TNonVisibleActionListComponentHelper*>(holder->CreateControl(&form, &form));
    ASSERT_NE(helper, nullptr);
    // Fills the live list from the stored text; the editor is given that list afterwards.
    holder->CopySelfToControl();

    TfrmEditActionList editor(&form);
    editor.ActionList = helper->ActionList();
    // The editor gets the holder besides the list, and it is the holder's text that is checked
    // after each edit.
    editor.UserActionListObj = holder.get();
    editor.aForm = &form;
    int changes = 0;
    editor.OnChange = [&](QObject*) { ++changes; };
    editor.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    PVirtualNode first = editor.Tv->GetFirst();
    editor.Tv->SetSelected(first, true);
    editor.TvNewText(first, TfrmEditActionList::colHint, QStringLiteral("öffnet"));
    EXPECT_EQ(holder->ActionsString().toQString().toStdString(), "1|actOpen|Öffnen|0|1|öffnet|3|49217|1|");
    // The count goes from 1 to 2 and eight fields are appended. Here the name is Action1 but the
    // caption Action2, unlike on an empty list, where both are equal.
    editor.actNewExecute();
    EXPECT_EQ(holder->ActionsString().toQString().toStdString(),
              "2|actOpen|Öffnen|0|1|öffnet|3|49217|1|Action1|Action2|0|1||-1|0|1|");
    EXPECT_EQ(changes, 2);
    // New left a cell in editing, which is ended before the control with its list is deleted.
    editor.Tv->CancelEditNode();
    holder->DeleteControl();
}

} // namespace
} // namespace korvanta::userforms
