// The popup-menu editor on a live nested menu: the rows, cell edits over the selection, the name
// checks, New, New sub-entry, Delete, the read-only mode and the stored window settings.
#include "designer/EditPopupMenuFrm.h"

#include "EditorRegistryFolder.h"

#include "PickTV.h"
#include "ScriptTestSupport.h"
#include "TvColumnsMenu.h"
#include "TvComboEdit.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "holders/HolderClasses.h"
#include "holders/NonVisualHolderBindings.h"
#include "holders/UserPopupMenuObj.h"

#include "Languages.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include "ActionUtils.h"
#include "BitBtnEx.h"
#include "core/Font.h"
#include "widgets/GroupBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace korvanta::userforms {
namespace {

// The fixture keeps a live menu that the form owns and an editor that works on it. Most tests act
// through openEditor, select and setText, then read three places: the items themselves, the
// messages collected from ShellManager, and the count of OnChange calls. Because the editor
// changes the very objects the member pointers refer to, a test checks an edit on the item and not
// on a copy.
class EditPopupMenuFrmTest : public ::testing::Test {
protected:
    // The tests compare with German words such as "Strg+A" and with Gw texts, so the lists have to
    // be loaded before the first test. They are reset once at the end of the suite.
    static void SetUpTestSuite() { test::LoadShippedWordLists(); }
    static void TearDownTestSuite() { ResetWordLists(); }
    // File (Open, Save), Edit, View (Zoom (Deep)); owned by the user-form window.
    void SetUp() override {
        // The form owns the menu and its items, so it has to outlive the editor that points at
        // them.
        form = std::make_unique<TForm>();
        menu = new TPopupMenu(form.get());
        menu->SetName(QStringLiteral("PopupMenu1"));
        file = add(menu->Items(), "File", "&Datei");
        open = add(file, "Open", "Ö&ffnen");
        save = add(file, "Save", "Speichern");
        edit = add(menu->Items(), "Edit", "Bearbeiten");
        view = add(menu->Items(), "View", "Ansicht");
        zoom = add(view, "Zoom", "Zoom");
        deep = add(zoom, "Deep", "Tief");
        // 0x4041 is the Ctrl flag 0x4000 plus 0x41, the key A, which the shortcut column shows as
        // "Strg+A".
        open->SetShortCut(0x4041);
        // The handler in place is swapped out and kept, and message texts are collected instead of
        // being shown. The lambda holds this, so TearDown has to put the old handler back before
        // the fixture goes.
        previousMessage =
            std::exchange(ShellManager().OnShowMessage, [this](const QString& Text) { messages << Text; });
    }
    void TearDown() override {
        // The editor goes first, while the menu and the form it points at still exist.
        window.reset();
        ShellManager().OnShowMessage = previousMessage;
    }
    // The form owns the new item, and Parent->Add gives it its place in the menu. The order of the
    // calls in SetUp is therefore the order of the rows.
    TMenuItem* add(TMenuItem* Parent, const char* Name, const char* Caption) {
        auto* item = new TMenuItem(form.get());
        item->SetName(QString::fromUtf8(Name));
        item->SetCaption(QString::fromUtf8(Caption));
        Parent->Add(*item);
        return item;
    }
    // Everything the editor works on is assigned before Show. An earlier editor should be reset
    // beforehand: the assignment builds the new window first and destroys the old one afterwards,
    // so two would exist for a moment.
    TfrmEditPopupMenu& openEditor(TMenuItem* Empty = nullptr, bool ReadOnly = false) {
        window = std::make_unique<TfrmEditPopupMenu>(form.get());
        window->PopupMenu = menu;
        window->aForm = form.get();
        window->ReadOnly = ReadOnly;
        window->ActionLists = actionLists;
        window->OnChange = [this](QObject*) { ++changes; };
        // Empty serves as a flag: any item that is not null clears the whole menu, whichever item
        // was passed. It happens before Show, so the tree comes up without rows.
        if (Empty)
            menu->Items()->Clear();
        window->Show();
        // An ASSERT cannot stand here because the function returns a value, so a window that fails
        // to appear is reported and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }
    // Finds the row by walking the tree from its first node and comparing the item behind it, and
    // gives nullptr when no row shows the item. The tests look a row up again at each use instead
    // of keeping node pointers across changes.
    PVirtualNode row(const TMenuItem* Item) const {
        TVirtualStringTree* tv = window->Tv;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (window->ItemOf(node) == Item)
                return node;
        return nullptr;
    }
    // Replaces the selection by exactly these items. The list must not be empty, since its first
    // item is dereferenced to take the focus.
    void select(std::initializer_list<const TMenuItem*> Items) {
        window->Tv->ClearSelection();
        for (const TMenuItem* item : Items)
            window->Tv->SetSelected(row(item), true);
        window->Tv->SetFocusedNode(row(*Items.begin()));
    }
    // Hands the text straight to TvNewText, as the end of a cell edit would, without opening an
    // in-place editor. The row passed is that of the first item, while the whole selection is set
    // beforehand, so a test can see which rows an edit reaches.
    void setText(std::initializer_list<const TMenuItem*> Items, TColumnIndex Column, const QString& Text) {
        select(Items);
        window->TvNewText(row(*Items.begin()), Column, Text);
    }

    // Members are destroyed in reverse order, so the folder, declared first, is still there while
    // the window and the form go.
    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TForm> form;
    std::unique_ptr<TfrmEditPopupMenu> window;
    TPopupMenu* menu = nullptr;
    // These have no value until SetUp has built the menu, and they dangle once an item is deleted;
    // the deletion test uses QPointer for that reason.
    TMenuItem *file, *open, *save, *edit, *view, *zoom, *deep;
    QStringList messages;
    QList<TActionList*> actionLists;
    std::function<void(const QString&)> previousMessage;
    int changes = 0;
};

TEST_F(EditPopupMenuFrmTest, RowsMirrorTheMenu) {
    TfrmEditPopupMenu& editor = openEditor();
    EXPECT_EQ(editor.Tv->Header()->Columns()->Count(), 11);
    std::vector<QString> names;
    for (PVirtualNode node = editor.Tv->GetFirst(); node; node = editor.Tv->GetNext(node))
        names.push_back(editor.Tv->Text(node, TfrmEditPopupMenu::colName));
    // The rows come parent first, then its children: Open and Save follow File before Edit
    // appears.
    EXPECT_EQ(names, (std::vector<QString>{"File", "Open", "Save", "Edit", "View", "Zoom", "Deep"}));
    // The caption is "Ö&ffnen"; the cell leaves out the accelerator marker.
    EXPECT_EQ(editor.Tv->Text(row(open), TfrmEditPopupMenu::colText), "Öffnen");
    // The index counts from 0 within the parent, so Save, the second item under File, shows 1.
    EXPECT_EQ(editor.Tv->Text(row(save), TfrmEditPopupMenu::colIndex), "1");
    EXPECT_EQ(editor.Tv->Text(row(open), TfrmEditPopupMenu::colShortCut), "Strg+A");
    // An unchecked item shows an empty cell and not a word for no.
    EXPECT_EQ(editor.Tv->Text(row(open), TfrmEditPopupMenu::colChecked), "");
    // View is at level 0, Zoom at 1 and Deep at 2.
    EXPECT_EQ(editor.Tv->GetNodeLevel(row(deep)), 2);
    EXPECT_EQ(editor.Tv->HintText(row(open), TfrmEditPopupMenu::colText), "Öffnen");
    EXPECT_EQ(editor.windowTitle(), Gw(ApplicationLanguages(), 4022));
}

TEST_F(EditPopupMenuFrmTest, CellEditsApplyToEverySelectedRow) {
    openEditor();
    setText({open, save}, TfrmEditPopupMenu::colText, QStringLiteral("Neu"));
    EXPECT_EQ(open->Caption(), "Neu");
    EXPECT_EQ(save->Caption(), "Neu");
    // Two rows were changed, yet OnChange comes once per edit.
    EXPECT_EQ(changes, 1);

    // Both rows are given the default in turn, but a menu level holds one default item at most, so
    // Save, the later one, takes it away from Open.
    setText({open, save}, TfrmEditPopupMenu::colDefault, QStringLiteral("Ja"));
    EXPECT_FALSE(open->Default());
    EXPECT_TRUE(save->Default());

    setText({open, save}, TfrmEditPopupMenu::colHint, QStringLiteral("Hilfe"));
    EXPECT_EQ(open->Hint(), "Hilfe");
    EXPECT_EQ(save->Hint(), "Hilfe");

    // 0x6041 is Ctrl 0x4000, Shift 0x2000 and the key 0x41 added together.
    setText({open}, TfrmEditPopupMenu::colShortCut, QStringLiteral("Strg+Umsch+A"));
    EXPECT_EQ(open->ShortCut(), 0x6041);
    // Text that names no key combination clears the shortcut; the 0x6041 set just before does not
    // survive.
    setText({open}, TfrmEditPopupMenu::colShortCut, QStringLiteral("Quatsch"));
    EXPECT_EQ(open->ShortCut(), 0);
}

TEST_F(EditPopupMenuFrmTest, StateWordsAndNumbers) {
    openEditor();
    struct TCase {
        const char* Text;
        bool Yes;
    };
    // Upper and lower case count the same, and an unknown word means no. Yes and no alternate, so
    // "nein" and "x" meet an item that is checked and have to clear it; they would fail if the old
    // state were kept.
    for (const TCase& c : {TCase{"JA", true}, {"nein", false}, {"wahr", true}, {"x", false}, {"1", true}}) {
        setText({edit}, TfrmEditPopupMenu::colChecked, QString::fromUtf8(c.Text));
        EXPECT_EQ(edit->Checked(), c.Yes) << c.Text;
    }
    struct TIndexCase {
        const char* Text;
        int Index;
    };
    // With three items at the top level the valid range is 0 to 2: 99 is cut to 2 and -3 to 0.
    // Text that is no number counts as 0, and as "x" follows the case that left the item at 1, the
    // 0 shows a real move.
    for (const TIndexCase& c : {TIndexCase{"99", 2}, {"-3", 0}, {"1", 1}, {"x", 0}}) {
        setText({edit}, TfrmEditPopupMenu::colIndex, QString::fromUtf8(c.Text));
        EXPECT_EQ(edit->MenuIndex(), c.Index) << c.Text;
    }
    // The same holds for the image column: unreadable text becomes 0, a real image index, and not
    // the -1 that stands for no image.
    setText({edit}, TfrmEditPopupMenu::colImageIndex, QStringLiteral("x"));
    EXPECT_EQ(edit->ImageIndex(), 0);
}

TEST_F(EditPopupMenuFrmTest, NamesAreCheckedBeforeTheyAreTaken) {
    openEditor();
    // Both rows are offered the same name. Open is handled first and takes it, so for Save it is
    // already in use: Save keeps its name and a single message appears.
    setText({open, save}, TfrmEditPopupMenu::colName, QStringLiteral("MenuItem1"));
    EXPECT_EQ(open->Name(), "MenuItem1");
    EXPECT_EQ(save->Name(), "Save");
    EXPECT_EQ(messages, QStringList{Gw(LibraryLanguages(), 280)});

    // One name starts with a digit and the other contains a blank; neither is a valid component
    // name.
    for (const char* bad : {"1abc", "a b"}) {
        // The messages add up over the test, so they are emptied before a case that expects
        // exactly one.
        messages.clear();
        setText({edit}, TfrmEditPopupMenu::colName, QString::fromUtf8(bad));
        EXPECT_EQ(edit->Name(), "Edit") << bad;
        EXPECT_EQ(messages, QStringList{QStringLiteral("'%1' ist kein gültiger Name.").arg(bad)});
    }
    // An empty name is accepted, although it is no identifier, and it raises no refusal for the
    // item.
    setText({edit}, TfrmEditPopupMenu::colName, QString());
    EXPECT_EQ(edit->Name(), "");
}

TEST_F(EditPopupMenuFrmTest, NewItemsAndSubItems) {
    // The root item is passed merely because it is not null, which makes openEditor clear the
    // menu.
    TfrmEditPopupMenu& editor = openEditor(menu->Items());
    EXPECT_EQ(editor.Tv->GetFirst(), nullptr);
    // With no row to work on, New is the one of these three actions that is offered, since the
    // other two need an item.
    EXPECT_TRUE(editor.actNew->Enabled());
    EXPECT_FALSE(editor.actNewSubMenu->Enabled());
    EXPECT_FALSE(editor.actDelete->Enabled());

    editor.actNewExecute();
    // The checks below dereference the new item, so the test stops here if it was not made.
    ASSERT_EQ(menu->Items()->Count(), 1);
    TMenuItem* first = menu->Items()->Items(0);
    EXPECT_EQ(first->Name(), "MenuItem1");
    EXPECT_EQ(first->Caption(), "Menu1");
    EXPECT_EQ(first->ImageIndex(), -1);
    // New goes straight on into editing the name cell of the new row, which is why the next close
    // request ends an edit first.
    EXPECT_TRUE(editor.Tv->IsEditing());
    EXPECT_EQ(editor.Tv->FocusedColumn(), TfrmEditPopupMenu::colName);
    EXPECT_EQ(changes, 1);

    editor.actCloseExecute(); // the first Esc ends the edit only
    EXPECT_FALSE(editor.Tv->IsEditing());
    EXPECT_TRUE(editor.isVisible());

    // The enabled states are worked out by SetActions, so it runs before they are read.
    editor.SetActions();
    EXPECT_TRUE(editor.actNewSubMenu->Enabled());
    // The sub-entry goes under the row that New left focused.
    editor.actNewSubMenuExecute();
    ASSERT_EQ(first->Count(), 1);
    // Names are counted on across the menu, so this one is MenuItem2, while the caption number
    // starts again in each parent: the first child is Menu1 once more.
    EXPECT_EQ(first->Items(0)->Name(), "MenuItem2");
    EXPECT_EQ(first->Items(0)->Caption(), "Menu1");
    EXPECT_TRUE(editor.Tv->HasAsParent(row(first->Items(0)), row(first)));
    EXPECT_EQ(changes, 2);
}

TEST_F(EditPopupMenuFrmTest, DeleteAsksFirstAndTakesSubItemsAlong) {
    TfrmEditPopupMenu& editor = openEditor();
    // A QPointer turns null when its object is destroyed. Zoom and Deep are not selected
    // themselves, so they show whether the items below View are deleted with it.
    const QPointer<TMenuItem> zoomGuard = zoom, deepGuard = deep;
    // No comes first: the second round can select Edit and View again only if the refusal left
    // both in place.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        select({edit, view});
        QString asked;
        // The answer has to be arranged before the action runs, because the modal box holds up
        // actDeleteExecute until a button is clicked.
        test::WhenModal<QMessageBox>([&](QMessageBox& Box) {
            asked = Box.text();
            Box.button(answer)->click();
        });
        editor.actDeleteExecute();
        // The number counts the selected rows, Edit and View, and leaves out Zoom and Deep, which
        // go along with View.
        EXPECT_EQ(asked, "2 " + Gw(LibraryLanguages(), 276) + " " + Gw(LibraryLanguages(), 57));
    }
    EXPECT_EQ(menu->Items()->Count(), 1);
    EXPECT_TRUE(zoomGuard.isNull());
    EXPECT_TRUE(deepGuard.isNull());
    EXPECT_NE(row(file), nullptr);
    // The refused round reports no change, and the confirmed one reports a single change for both
    // rows.
    EXPECT_EQ(changes, 1);
}

TEST_F(EditPopupMenuFrmTest, ChoosingAnActionClearsTheAncestorsClicks) {
    TfrmEditPopupMenu& editor = openEditor();
    int clicks = 0;
    // The handlers need only be there. The test looks at whether they are still set afterwards and
    // does not read the click count.
    for (TMenuItem* item : {view, zoom, deep})
        item->OnClick = [&](QObject*) { ++clicks; };
    auto* action = new TActionEx(form.get());
    action->SetName(QStringLiteral("actZoom"));
    select({deep});
    editor.TakeAction(action);
    EXPECT_EQ(deep->Action(), action);
    // View and Zoom, the items above Deep, lose their handlers, while Deep, which takes the
    // action, still has one.
    EXPECT_FALSE(view->OnClick);
    EXPECT_FALSE(zoom->OnClick);
    EXPECT_TRUE(deep->OnClick);
    EXPECT_EQ(editor.Tv->Text(row(deep), TfrmEditPopupMenu::colAction), "actZoom");
    // TakeAction changes the item without raising OnChange, unlike an edit through TvNewText.
    EXPECT_EQ(changes, 0);

    editor.TakeAction(nullptr); // "(keine)"
    EXPECT_EQ(deep->Action(), nullptr);
    EXPECT_EQ(editor.Tv->Text(row(deep), TfrmEditPopupMenu::colAction), "");
}

TEST_F(EditPopupMenuFrmTest, TheActionPickListOffersNamedActionsPerListSorted) {
    // Lists "Zwei" (actB, actA, one unnamed) and "Eins" (actC).
    auto addList = [&](const char* Name, std::initializer_list<const char*> Actions) {
        auto* list = new TActionList(form.get());
        list->SetName(QString::fromUtf8(Name));
        for (const char* name : Actions) {
            auto* action = new TActionEx(form.get());
            action->SetName(QString::fromUtf8(name));
            // The caption is the name without its first three characters, so "actB" becomes "B".
            // That lets the list below show whether captions or names are offered.
            action->SetCaption(QString::fromUtf8(name).mid(3));
            action->SetActionList(list);
        }
        actionLists << list;
    };
    addList("Zwei", {"actB", "actA", ""});
    addList("Eins", {"actC"});
    // The action lists are handed over when the editor opens, so they have to be filled by now.
    TfrmEditPopupMenu& editor = openEditor();
    ASSERT_NE(editor.PickActionsTv, nullptr);
    TVirtualStringTree* pick = editor.PickActionsTv->TVPick();
    QStringList shown;
    // The level is written as leading blanks, which lets one list of strings check nesting, order
    // and caption together.
    for (PVirtualNode node = pick->GetFirst(); node; node = pick->GetNext(node))
        shown << QString(pick->GetNodeLevel(node), QLatin1Char(' ')) +
                     pick->GetNodeData<TPickNodeRecord>(node)->Caption;
    // Lists and actions are both sorted: Eins comes before Zwei and A before B, though they were
    // added the other way round. The action with the empty name is missing, and the entry for no
    // action stands first.
    EXPECT_EQ(shown, (QStringList{"(keine)", "Eins", " C", "Zwei", " A", " B"}));

    // Offered only in the action column of a row with an item.
    TPickTVCanVisibleAnswer answer;
    editor.PickActionsTv->OnCanVisible(editor.PickActionsTv, editor.Tv, row(deep), TfrmEditPopupMenu::colText,
                                       answer);
    EXPECT_FALSE(answer.CanVisible);
    editor.PickActionsTv->OnCanVisible(editor.PickActionsTv, editor.Tv, row(deep),
                                       TfrmEditPopupMenu::colAction, answer);
    EXPECT_TRUE(answer.CanVisible);

    select({deep});
    // The second node is the list Eins, so the third is its action C.
    PVirtualNode actC = pick->GetNext(pick->GetNext(pick->GetFirst()));
    editor.PickActionsTv->OnBeforeTake(editor.PickActionsTv, editor.Tv, row(deep),
                                       TfrmEditPopupMenu::colAction,
                                       pick->GetNodeData<TPickNodeRecord>(actC));
    ASSERT_NE(deep->Action(), nullptr);
    EXPECT_EQ(deep->Action()->Name(), "actC");
    // Taking the first entry, "(keine)", removes the action again.
    editor.PickActionsTv->OnBeforeTake(editor.PickActionsTv, editor.Tv, row(deep),
                                       TfrmEditPopupMenu::colAction,
                                       pick->GetNodeData<TPickNodeRecord>(pick->GetFirst()));
    EXPECT_EQ(deep->Action(), nullptr);
}

TEST_F(EditPopupMenuFrmTest, KeysOpenTheFocusedCellsEditor) {
    TfrmEditPopupMenu& editor = openEditor();
    struct TCase {
        Qt::Key Key;
        char Text;
        bool Opens;
    };
    // Enter, the space bar, a digit and a letter open the editor, while "#" does not. Text is
    // there for the failure output; the key press itself uses Key.
    const TCase cases[] = {
        {Qt::Key_Return, '\r', true}, {Qt::Key_Space, ' ', true},       {Qt::Key_7, '7', true},
        {Qt::Key_Q, 'q', true},       {Qt::Key_NumberSign, '#', false},
    };
    for (const TCase& c : cases) {
        // The row, the column and the keyboard focus are set anew for each key, since the editor
        // of the case before may have taken the focus.
        select({edit});
        editor.Tv->SetFocusedColumn(TfrmEditPopupMenu::colHint);
        editor.Tv->setFocus();
        QTest::keyClick(editor.Tv, c.Key, Qt::NoModifier);
        EXPECT_EQ(editor.Tv->IsEditing(), c.Opens) << c.Text;
        // Cancelling closes the editor before the next case and drops what was typed, so the hint
        // is still empty at the end.
        editor.Tv->CancelEditNode();
    }
    EXPECT_EQ(edit->Hint(), "");
}

TEST_F(EditPopupMenuFrmTest, DropKeepsTheParentAndEmptySpaceDoesNothing) {
    TfrmEditPopupMenu& editor = openEditor();
    // Save dropped onto Zoom, a row of another sub-menu at position 0: first under File.
    select({save});
    // Zoom is at position 0 under View, and that number is applied within Save's own parent: Save
    // goes from 1 to 0 under File instead of moving to View.
    editor.DropOnNode(row(zoom));
    EXPECT_EQ(save->Parent(), file);
    EXPECT_EQ(save->MenuIndex(), 0);
    EXPECT_EQ(changes, 1);
    // The row at the target's former place in tree order is selected again.
    EXPECT_TRUE(editor.Tv->Selected(row(zoom)));
    // Zoom was the sixth row, and swapping Open and Save above it leaves it the sixth. The
    // selection thus ends on the target and not on Save, the item that moved.
    EXPECT_EQ(editor.Tv->SelectedCount(), 1);

    select({edit});
    // A null target stands for empty space below the rows: nothing moves and no change is
    // reported.
    editor.DropOnNode(nullptr);
    EXPECT_EQ(edit->MenuIndex(), 1);
    EXPECT_EQ(changes, 1);
}

TEST_F(EditPopupMenuFrmTest, SortingComparesByColumn) {
    TfrmEditPopupMenu& editor = openEditor();
    // Open has to differ from Save in this column, because unchecked sorts before checked.
    open->SetChecked(true);
    struct TCase {
        TColumnIndex Column;
        const TMenuItem *A, *B;
        int Sign;
    };
    // Sign is the expected order of A against B. For the index, Save has 1 and Open 0, which gives
    // 1; for the shortcut, Save has none and so comes before Open. "Bearbeiten" follows "&Datei"
    // because "&" sorts before letters.
    const TCase cases[] = {
        {TfrmEditPopupMenu::colName, open, save, -1},
        {TfrmEditPopupMenu::colText, edit, file, 1}, // "&Datei" keeps its marker
        {TfrmEditPopupMenu::colIndex, save, open, 1},
        {TfrmEditPopupMenu::colChecked, save, open, -1},
        {TfrmEditPopupMenu::colShortCut, open, save, 1},
    };
    for (const TCase& c : cases) {
        const int result = editor.CompareNodes(row(c.A), row(c.B), c.Column);
        // The size of the result does not matter, so it is reduced to -1, 0 or 1; a result of 7,
        // for instance, counts as 1.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign) << c.Column;
    }

    // The header's right button opens the column menu with its sort sets offered.
    ASSERT_TRUE(editor.Tv->OnHeaderMouseDown);
    editor.Tv->OnHeaderMouseDown(editor.Tv->Header(), vcl::TMouseButton::mbRight, {}, 10, 1);
    EXPECT_EQ(TvColumnsMenu()->Tv, editor.Tv);
    bool canShow = false;
    // Calling an empty std::function would throw, so the handler is checked first.
    ASSERT_TRUE(TvColumnsMenu()->OnCanShowSortSubsets);
    TvColumnsMenu()->OnCanShowSortSubsets(TvColumnsMenu(), editor.Tv, canShow);
    EXPECT_TRUE(canShow);
    // The right click leaves the column menu open; it is closed so that it does not hold the
    // input.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

TEST_F(EditPopupMenuFrmTest, ReadOnlyRefusesEditsButCloses) {
    TfrmEditPopupMenu& editor = openEditor(nullptr, true);
    select({edit});
    editor.SetActions();
    EXPECT_FALSE(editor.actNew->Enabled());
    EXPECT_FALSE(editor.actNewSubMenu->Enabled());
    EXPECT_FALSE(editor.actDelete->Enabled());
    EXPECT_TRUE(editor.actClose->Enabled());
    // The disabled inputs leave the bar's Close button working.
    for (const korvanta::TBitBtnEx* button : editor.BottomBar->findChildren<korvanta::TBitBtnEx*>())
        EXPECT_EQ(button->isEnabled(), button->Action() == editor.actClose) << button->text().toStdString();
    // This call goes past the tree's own refusal to edit, so TvNewText has to check the read-only
    // mode itself. The EditNode call below covers the refusal by the tree.
    editor.TvNewText(row(edit), TfrmEditPopupMenu::colText, QStringLiteral("Neu"));
    EXPECT_EQ(edit->Caption(), "Bearbeiten");
    EXPECT_FALSE(editor.Tv->EditNode(row(edit), TfrmEditPopupMenu::colText));
    editor.TvFocusChanged(row(edit), TfrmEditPopupMenu::colShortCut);
    // The drop-down writes to the item by its own path, not through TvNewText, so it needs a check
    // of its own.
    editor.TvComboEditShortCuts->SetText(QStringLiteral("Strg+F12"));
    EXPECT_EQ(edit->ShortCut(), 0);
    EXPECT_EQ(changes, 0);
    // No cell is being edited here, so a single call closes the window.
    editor.actCloseExecute();
    EXPECT_FALSE(editor.isVisible());
}

// The buttons of the bottom bar, by their actions.
QList<TAction*> bottomBarActions(const TfrmEditPopupMenu& Editor) {
    QList<TAction*> actions;
    for (const korvanta::TBitBtnEx* button : Editor.BottomBar->findChildren<korvanta::TBitBtnEx*>())
        actions << button->Action();
    return actions;
}

TEST_F(EditPopupMenuFrmTest, SettingsDefaultThenWhatTheUserLeft) {
    TfrmEditPopupMenu& first = openEditor();
    // The registry folder belongs to this test, so the first editor finds no stored settings and
    // shows its defaults.
    EXPECT_EQ(first.Width(), 876);
    EXPECT_EQ(first.Height(), 314);
    for (const TFont* font : {first.Tv->Font(), first.Tv->Header()->Font()}) {
        EXPECT_EQ(font->Name(), "Tahoma");
        EXPECT_EQ(font->Size(), 8);
    }
    // Designed 134: the list fits its columns to their texts when it first fills, by a few pixels.
    EXPECT_NEAR(first.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colAction)->Width(), 134, 4);
    EXPECT_EQ(bottomBarActions(first).size(), 4);

    // The chooser of the bar takes "Neuer Untereintrag" away.
    TPopupMenu* chooser = first.BottomBar->PopupMenu();
    ASSERT_NE(chooser, nullptr);
    TMenuItem* choice = nullptr;
    // The search calls itself for sub-menus, which needs a named std::function captured by
    // reference. It compares captions because the chooser has items of its own, and it would keep
    // the last match.
    const std::function<void(TMenuItem*)> find = [&](TMenuItem* Parent) {
        for (int i = 0; i < Parent->Count(); ++i) {
            if (Parent->Items(i)->Caption() == first.actNewSubMenu->Caption())
                choice = Parent->Items(i);
            find(Parent->Items(i));
        }
    };
    find(chooser->Items());
    ASSERT_NE(choice, nullptr);
    choice->OnClick(choice);
    // The button is gone from the bar, but the action itself still exists.
    EXPECT_FALSE(bottomBarActions(first).contains(first.actNewSubMenu));
    EXPECT_EQ(bottomBarActions(first).size(), 3);

    // These values differ from the defaults, 876 by 314 and size 8, so the second editor cannot
    // show them by chance.
    first.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colText)->SetWidth(200);
    first.Tv->Font()->SetSize(11);
    first.SetWidth(700);
    first.SetHeight(400);
    // Where the list's fitting left it.
    const int hintWidth = first.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colHint)->Width();
    // The first editor is closed and destroyed before the second is made, so what the second shows
    // must come from the stored settings.
    first.actCloseExecute();
    window.reset();

    TfrmEditPopupMenu& second = openEditor();
    EXPECT_EQ(second.Width(), 700);
    EXPECT_EQ(second.Height(), 400);
    EXPECT_EQ(second.Tv->Font()->Size(), 11);
    EXPECT_EQ(second.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colText)->Width(), 200);
    EXPECT_EQ(second.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colHint)->Width(), hintWidth);
    EXPECT_EQ(bottomBarActions(second).size(), 3);
}

TEST_F(EditPopupMenuFrmTest, AColumnResizeClosesTheDropDownsAndThePickList) {
    TfrmEditPopupMenu& editor = openEditor();
    select({open});
    editor.Tv->SetFocusedColumn(TfrmEditPopupMenu::colAction);
    editor.PickActionsTv->DropDown();
    ASSERT_TRUE(editor.PickActionsTv->DroppedDown());
    // The resized column is Name, not the one the pick list belongs to: a width change elsewhere
    // also moves the cell away from under an open list.
    editor.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colName)->SetWidth(120);
    EXPECT_FALSE(editor.PickActionsTv->DroppedDown());

    editor.TvFocusChanged(row(open), TfrmEditPopupMenu::colShortCut);
    ASSERT_TRUE(editor.TvComboEditShortCuts->isVisible());
    // The width differs from the 120 set above, so this is a real resize again.
    editor.Tv->Header()->Columns()->Items(TfrmEditPopupMenu::colName)->SetWidth(150);
    EXPECT_FALSE(editor.TvComboEditShortCuts->isVisible());
}

TEST_F(EditPopupMenuFrmTest, TheCellDropDownsChangeOnlyTheirRowAndRaiseNoChange) {
    TfrmEditPopupMenu& editor = openEditor();
    // The list goes at the end of the test while the menu lives on, so the menu has to let go of
    // it first; the last line does that.
    auto images = std::make_unique<TImageList>(form.get());
    for (int i = 0; i < 3; ++i)
        images->AddImage(QImage(16, 16, QImage::Format_ARGB32));
    menu->SetImages(images.get());
    open->SetImageIndex(1);
    select({open, save});
    editor.TvFocusChanged(row(open), TfrmEditPopupMenu::colImageIndex);
    TTvComboEdit* combo = editor.TvComboEditImages;
    ASSERT_NE(combo, nullptr);
    EXPECT_TRUE(combo->isVisible());
    // The drop-down covers its cell exactly.
    EXPECT_EQ(combo->geometry(),
              editor.Tv->GetDisplayRect(row(open), TfrmEditPopupMenu::colImageIndex, false));
    EXPECT_EQ(combo->ItemIndex(), 1);
    // Open alone gets the new image, although Save is selected too. The drop-downs work on the
    // focused row, whereas a typed text goes to the whole selection.
    combo->SetItemIndex(2);
    EXPECT_EQ(open->ImageIndex(), 2);
    EXPECT_EQ(save->ImageIndex(), -1);
    EXPECT_EQ(changes, 0);

    // Moving to another column hides the image drop-down and brings up the one for shortcuts with
    // the row's current value.
    editor.TvFocusChanged(row(open), TfrmEditPopupMenu::colShortCut);
    EXPECT_FALSE(combo->isVisible());
    TTvComboEdit* keys = editor.TvComboEditShortCuts;
    ASSERT_NE(keys, nullptr);
    EXPECT_EQ(keys->GetText(), "Strg+A");
    keys->SetText(QStringLiteral("Strg+F12"));
    // 0x407B is Ctrl 0x4000 plus 0x7B, the key F12.
    EXPECT_EQ(open->ShortCut(), 0x407B);
    EXPECT_EQ(save->ShortCut(), 0);
    EXPECT_EQ(changes, 0);
    // Enter in the drop-down hands the focus back to the tree.
    keys->setFocus();
    QTest::keyClick(keys, Qt::Key_Return);
    EXPECT_EQ(editor.focusWidget(), editor.Tv);
    menu->SetImages(nullptr);
}

// The editor on a real holder: the stored text follows each edit byte for byte, and new items
// report their clicks to the placeholder as the holder's own items do.
class EditPopupMenuFrmHolderTest : public test::TScriptTest {
protected:
    void SetUp() override {
        test::TScriptTest::SetUp();
        // The bindings are needed before a holder is made or connected to a control, and they are
        // shared, so TearDown clears them again.
        RegisterNonVisualHolderBindings();
    }
    void TearDown() override {
        HolderBindings().Clear();
        test::TScriptTest::TearDown();
    }
    // Builds the stored text of one item with its remaining fields at fixed values. A record ends
    // with the separator, so records can be joined directly behind the leading item count, as in
    // "1|" and "2|" below.
    static QString record(const QString& Name, const QString& Caption) {
        return Name + "|" + Caption + "||0|0|0|0|0|1|0||-1|0|0|1|0|";
    }
    TForm form;
};

TEST_F(EditPopupMenuFrmHolderTest, HolderTextFollowsAndNewItemsTakeThePlaceholdersClick) {
    test::TEditorRegistryFolder registryFolder;
    std::unique_ptr<TUserPopupMenuObj> holder(
        static_cast<TUserPopupMenuObj*>(HolderClassFactories()[otPopupMenu](nullptr)));
    holder->SetMenuItemsString(AnsiString("1|" + record("mnuA", "A")));
    auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(holder->CreateControl(&form, &form));
    ASSERT_NE(helper, nullptr);
    // The control exists but gets the stored items only now; the editor needs them in the menu
    // before it opens.
    holder->CopySelfToControl();

    TfrmEditPopupMenu editor(&form);
    editor.PopupMenu = helper->PopupMenu();
    // With a holder set, edits are written back to its stored text. The other fixture leaves it
    // out, so the editor has to work both ways.
    editor.UserPopupMenuObj = holder.get();
    editor.aForm = &form;
    int changes = 0;
    editor.OnChange = [&](QObject*) { ++changes; };
    editor.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));

    PVirtualNode first = editor.Tv->GetFirst();
    // The edit goes to the selected rows, so the row is selected first.
    editor.Tv->SetSelected(first, true);
    editor.TvNewText(first, TfrmEditPopupMenu::colText, QStringLiteral("Neu"));
    EXPECT_EQ(holder->MenuItemsString().toQString().toStdString(),
              ("1|" + record("mnuA", "Neu")).toStdString());
    EXPECT_EQ(changes, 1);

    // The new item is the second at its level, hence the caption Menu2, while MenuItem1 is still a
    // free name.
    editor.actNewExecute();
    // A new item keeps the platform's "inherit" (2) for automatic hotkeys and line reduction.
    EXPECT_EQ(holder->MenuItemsString().toQString().toStdString(),
              ("2|" + record("mnuA", "Neu") + "MenuItem1|Menu2||2|2|0|0|0|1|0||-1|0|0|1|0|").toStdString());
    EXPECT_EQ(changes, 2);

    // The handler is wired after the item exists and still gets its click.
    QList<QObject*> clicked;
    // The handler is assigned after New has run, so the item's click has to look it up at the
    // moment of the click and cannot have kept an earlier copy.
    helper->UnknownOnMenuItemClick = [&](QObject* Sender) { clicked << Sender; };
    TMenuItem* added = helper->PopupMenu()->Items()->Items(1);
    ASSERT_TRUE(added->OnClick);
    added->OnClick(added);
    EXPECT_EQ(clicked, QList<QObject*>{added});
    // New left the name cell in editing; the edit ends before the control that holds the menu is
    // deleted.
    editor.Tv->CancelEditNode();
    holder->DeleteControl();
}

} // namespace
} // namespace korvanta::userforms
