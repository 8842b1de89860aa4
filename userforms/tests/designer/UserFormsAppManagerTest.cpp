// The designer glue: windows opened and commanded by class name, the keys of a window in design
// mode, the tool windows' actions and small status-bar buttons, and the code editor's words.
#include "DesignerToolsFixture.h"

#include "designer/Eigenschaften.h"
#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"
#include "designer/SynGeneralSynEx.h"
#include "designer/UserFormsAppManager.h"
#include "inputs/BitBtnEx.h"
#include "interpreter/InterCommands.h"
#include "interpreter/Program.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForms.h"

#include "ActionButtons.h"
#include "ActionUtils.h"
#include "KeyboardManager.h"
#include "WindowManager.h"
#include "core/ActionList.h"
#include "runtime/WindowMessages.h"
#include "tree/VirtualStringTree.h"
#include "widgets/StatusBar.h"

#include <QKeyEvent>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

namespace {

using userforms::TUserFormsAppManager;
using userforms::UserFormsAppManager;

// The host's main window: a status bar of three panels (100, 50 and 10 wide) and an action list;
// on the closing notice of a tool window it puts the small buttons in step.
struct TAppHost {
    // Both the action list and the status bar get Form as their owner, so the raw pointers below
    // are valid only as long as Form is.
    TAppHost() {
        Form.SetBounds(0, 0, 400, 300);
        Actions = new TActionList(&Form);
        StatusBar = new TStatusBar(&Form);
        StatusBar->SetParent(&Form);
        StatusBar->SetAlign(vcl::TAlign::alBottom);
        for (int width : {100, 50, 10})
            StatusBar->Panels()->Add()->SetWidth(width);
    }
    TForm Form;
    TActionList* Actions;
    TStatusBar* StatusBar;
};

// Gives the designer glue a host to work in and wraps the questions the tests ask of it: which
// small buttons exist, what the inspector shows, what a key press did. The glue is reached through
// UserFormsAppManager() and not built here, so SetUp hands it the new host for each test. The
// inspector helpers read frmEigenschaften() without a null check, so the window has to be open
// before they are called.
class UserFormsAppManagerTest : public TDesignerToolsFixture {
protected:
    void SetUp() override {
        TDesignerToolsFixture::SetUp();
        host = std::make_unique<TAppHost>();
        UserFormsAppManager().Initialisize(&host->Form, host->Actions, nullptr);
        // Plays the host's part of the closing notice: a tool window reports that it has gone, and
        // only this handler brings the small buttons back in step. Without it a button would stay
        // down after its window was closed.
        mainWindow.OnMessage = [](int Message, qintptr) {
            if (Message == WM_TOOLWINDOWCLOSED)
                UserFormsAppManager().SetStatusbarMiniButtonsDown();
        };
    }
    // The base fixture is taken down first, while the host form, action list and status bar handed
    // to the glue still exist.
    void TearDown() override {
        TDesignerToolsFixture::TearDown();
        host.reset();
    }
    static TUserFormsAppManager& glue() { return UserFormsAppManager(); }
    // Only direct children of the status bar count, so a button nested in some other control there
    // would not be found.
    QList<userforms::TBitBtnEx*> miniButtons() const {
        return host->StatusBar->findChildren<userforms::TBitBtnEx*>(Qt::FindDirectChildrenOnly);
    }
    // The name of the control whose node the inspector's component tree has focused.
    QString componentShown() const {
        userforms::TfrmEigenschaften* shown = userforms::frmEigenschaften();
        const TUserControl* item = shown->ComponentNodeControl(shown->TVKomponenten->FocusedNode());
        return item ? item->O()->Name().toQString() : QString();
    }
    // Walks the inspector's rows for an exact, case-sensitive property name. The marker text at
    // the end keeps a missing row apart from a row whose value is empty.
    QString rowValue(const char* Property) const {
        userforms::TfrmEigenschaften* shown = userforms::frmEigenschaften();
        for (PVirtualNode node = shown->TVEigenschaften->GetFirst(); node;
             node = shown->TVEigenschaften->GetNext(node)) {
            const auto* row = shown->TVEigenschaften->GetNodeData<userforms::TPropertyRecord>(node);
            if (row && row->VclProperty == QLatin1String(Property))
                return row->Value;
        }
        return QStringLiteral("<no row>");
    }
    static bool key(int Key, Qt::KeyboardModifiers Modifiers = {}) {
        QKeyEvent event(QEvent::KeyPress, Key, Modifiers);
        // Starts as true, so a key that is not the designer's passes only if the glue clears the
        // flag itself. The return value and the flag must then agree.
        bool handled = true;
        const bool result = glue().HandledKeyDownEvent(event, handled);
        EXPECT_EQ(result, handled);
        return handled;
    }
    // Drops the old selection, then selects the given controls and marks the first of them. The
    // order of the list therefore matters: {panel1, label2} marks panel1. An empty list leaves
    // nothing selected and nothing marked.
    void select(const std::vector<TUserBaseObj*>& Holders) {
        userforms::ControlHandler().SetComponentsProperties(window, stSelect, false);
        window->MarkObject = nullptr;
        for (TUserBaseObj* holder : Holders) {
            userforms::SetExControlState(holder->GetControl(), stSelect, AnsiString("True"));
            if (!window->MarkObject)
                window->MarkObject = holder->GetControl();
        }
    }

    std::unique_ptr<TAppHost> host;
};

// --- windows by class name ---

TEST_F(UserFormsAppManagerTest, OpenWindowOpensTheInspectorByItsClassInAnyCaseAndNothingElse) {
    openWindow();
    // The order of the rows matters: the inspector stays open once it has been opened, so the two
    // names that must open nothing come first. The last name is in lower case and still has to
    // find TfrmEigenschaften.
    const struct {
        const char* Class;
        bool Opens;
    } cases[] = {{"TfrmUnbekannt", false}, {"", false}, {"tfrmeigenschaften", true}};
    for (const auto& c : cases) {
        // The control the inspector is to show is passed through the window manager, not through
        // OnOpenWindow, so it is set before the call.
        WindowManager().Control1 = qobject_cast<QWidget*>(edit1->GetControl());
        glue().OnOpenWindow(nullptr, AnsiString(c.Class));
        ASSERT_EQ(userforms::frmEigenschaften() != nullptr, c.Opens) << c.Class;
    }
    userforms::TfrmEigenschaften* opened = userforms::frmEigenschaften();
    EXPECT_TRUE(opened->isVisible());
    // The first show filled the form's rows just now: the control's come at the end of the pause.
    EXPECT_TRUE(QTest::qWaitFor([&] { return opened->LastFillTvControl == edit1->GetControl(); }, 1000));
    EXPECT_EQ(rowValue("Name"), QStringLiteral("Edit1"));
}

TEST_F(UserFormsAppManagerTest, TheProgramCentreOpensWithTheHostsInfosAndIsRefreshedByItsCommand) {
    openWindow();
    TUserForms forms;
    int fills = 0;
    // The glue asks the host for the list and the application name through this callback. It must
    // be in place before the window is opened, as the checks below expect both values in the new
    // window.
    glue().OnGetProgrammCenterInfos = [&forms](QObject*, TUserForms*& List, QString& AppName) {
        List = &forms;
        AppName = QStringLiteral("Praxis");
    };
    // Counts the fills, which makes a refresh visible without looking into the trees.
    glue().OnFillApplicationEvents = [&fills](TVirtualStringTree*, TVirtualStringTree*, PVirtualNode,
                                              PVirtualNode) { ++fills; };
    WindowManager().Control1 = qobject_cast<QWidget*>(edit1->GetControl());
    WindowManager().Program1 = edit1->property("OnClick").value<TProgram*>();
    glue().OnOpenWindow(nullptr, AnsiString("TfrmMDIProgramCenter"));
    userforms::TfrmMDIProgramCenter* centre = glue().ProgramCenter();
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->isVisible());
    EXPECT_EQ(centre->ApplicationName, QStringLiteral("Praxis"));
    EXPECT_EQ(centre->Berichte, &forms);
    // Opening may already have filled the lists, so the count is taken afterwards and only fills
    // caused by the command are compared.
    const int before = fills;
    glue().OnExecuteWindow(nullptr, AnsiString("tfrmmdiprogramcenter"),
                           AnsiString("RefreshProgrammingCenter"));
    EXPECT_GT(fills, before);
    const int after = fills;
    // The window is known but the command is not: nothing may be filled, and the call must not
    // fail.
    glue().OnExecuteWindow(nullptr, AnsiString("TfrmMDIProgramCenter"), AnsiString("Unbekannt"));
    EXPECT_EQ(fills, after);
    // A new list reaches both windows.
    glue().OnOpenWindow(nullptr, AnsiString("TfrmEigenschaften"));
    TUserForms other;
    glue().ChangeUserFormList(&other);
    EXPECT_EQ(centre->Berichte, &other);
    EXPECT_EQ(userforms::frmEigenschaften()->Berichte, &other);
}

TEST_F(UserFormsAppManagerTest, TheInspectorFollowsTheWindowsSelectionAndItsNewControls) {
    openWindow();
    bindHub();
    glue().OnOpenWindow(nullptr, AnsiString("TfrmEigenschaften"));
    // Moves the fixture's clock on by 1000 before selecting, so that the pause after the last fill
    // is over and the rows can be read straight away, without waiting.
    clock.Advance(1000);
    window->SelectComponent(edit2->GetControl());
    EXPECT_EQ(rowValue("Name"), QStringLiteral("Edit2"));
    EXPECT_EQ(componentShown(), QStringLiteral("Edit2"));
    // A control the palette's mode makes joins the component tree, chosen there.
    CreateObjectMode() = TCreateObjectMode::cmLabel;
    clock.Advance(1000);
    window->CreateObjectOverMouseKoords(window, 300, 220, 300, 220);
    // A new control is appended to the form's list, so the last entry is the one just made. Its
    // type is checked before its name is compared with the tree.
    const TUserControl* made = userForm.UserControls()->Items(userForm.UserControls()->Count() - 1);
    ASSERT_EQ(made->ObjType(), otLabel);
    EXPECT_EQ(componentShown(), made->O()->Name().toQString());
}

// --- keys ---

TEST_F(UserFormsAppManagerTest, ArrowKeysMoveAndSizeTheSelectedControlsOfTheActiveDesignWindow) {
    openWindow();
    activateWindow();
    // Taken before the first case, as the cases move panel1 and compare label2 with its starting
    // place.
    const QRect panelAt = bounds(panel1), label2At = bounds(label2);
    // The cases build on each other and must stay in this order. label1 starts at 16,16 with a
    // size of 80 by 21: a step of 8 to the right gives left 24, one down gives top 17, and one
    // less in height gives 20. The cases that fall through then expect 24,17,80,20 unchanged.
    const struct {
        const char* Name;
        std::vector<TUserBaseObj*> Selected;
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Handled;
        TUserBaseObj* Watched;
        QRect Expected;
    } cases[] = {
        {"Ctrl+Shift+Right moves by 8",
         {label1},
         Qt::Key_Right,
         Qt::ControlModifier | Qt::ShiftModifier,
         true,
         label1,
         {24, 16, 80, 21}},
        {"Ctrl+Down moves by 1", {label1}, Qt::Key_Down, Qt::ControlModifier, true, label1, {24, 17, 80, 21}},
        {"Shift+Up sizes by 1", {label1}, Qt::Key_Up, Qt::ShiftModifier, true, label1, {24, 17, 80, 20}},
        {"Ctrl+Left moves only the outer of two selected",
         {panel1, label2},
         Qt::Key_Left,
         Qt::ControlModifier,
         true,
         label2,
         label2At},
        {"Alt+Left falls through", {label1}, Qt::Key_Left, Qt::AltModifier, false, label1, {24, 17, 80, 20}},
        {"a plain arrow falls through", {label1}, Qt::Key_Left, {}, false, label1, {24, 17, 80, 20}},
        {"no marked control", {}, Qt::Key_Left, Qt::ControlModifier, false, label1, {24, 17, 80, 20}},
    };
    for (const auto& c : cases) {
        select(c.Selected);
        EXPECT_EQ(key(c.Key, c.Modifiers), c.Handled) << c.Name;
        EXPECT_EQ(bounds(c.Watched), c.Expected) << c.Name;
    }
    // label2 lies in panel1 and is carried along by it. Had it been moved as well, its own bounds
    // would have changed in the case above; so only the panel goes one pixel to the left.
    EXPECT_EQ(bounds(panel1), panelAt.translated(-1, 0));
    EXPECT_EQ(panel1->Left(), panelAt.left() - 1) << "the holder takes the new bounds";
    EXPECT_EQ(label1->Height(), 20);
    // In run mode no key is the designer's.
    window->DoChangeEditMode();
    ASSERT_FALSE(userForm.EditMode());
    // Marked again after the change of mode, so that the refusal below comes from run mode and not
    // from a missing mark.
    window->MarkObject = label1->GetControl();
    EXPECT_FALSE(key(Qt::Key_Right, Qt::ControlModifier));
    EXPECT_EQ(bounds(label1).left(), 24);
}

TEST_F(UserFormsAppManagerTest, TheInspectorsRowsFollowAKeyMove) {
    openWindow();
    glue().OnOpenWindow(nullptr, AnsiString("TfrmEigenschaften"));
    activateWindow();
    select({label1});
    clock.Advance(1000);
    // Fills the rows from label1 before any key is pressed; the next line makes sure that the
    // starting value of 16 is really there, as otherwise the later 24 would prove little.
    userforms::frmEigenschaften()->FillTv(label1->GetControl(), true);
    ASSERT_EQ(rowValue("Left"), QStringLiteral("16"));
    // Each key must reach the rows with no further fill by the test: 16 + 8 gives 24 for Left, and
    // 21 - 1 gives 20 for Height.
    EXPECT_TRUE(key(Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier));
    EXPECT_EQ(rowValue("Left"), QStringLiteral("24"));
    EXPECT_TRUE(key(Qt::Key_Up, Qt::ShiftModifier));
    EXPECT_EQ(rowValue("Height"), QStringLiteral("20"));
    EXPECT_EQ(rowValue("Position"), QStringLiteral("24,16,80,20")) << "the group's head follows its rows";
}

TEST_F(UserFormsAppManagerTest, EscapeMarksTheParentOfTheMarkedControl) {
    openWindow();
    activateWindow();
    const struct {
        const char* Name;
        TUserBaseObj* Marked;
        TUserBaseObj* NewMark; // null: none
    } cases[] = {{"on the window", edit1, nullptr}, {"inside a panel", label2, panel1}};
    for (const auto& c : cases) {
        // edit3 is selected as a second control, so the count has to fall from two to one for the
        // parent panel, or to none when the marked control lies directly on the window. A
        // selection that was merely extended would show up here.
        select({c.Marked, edit3});
        EXPECT_TRUE(key(Qt::Key_Escape)) << c.Name;
        EXPECT_EQ(window->MarkObject.data(), c.NewMark ? c.NewMark->GetControl() : nullptr) << c.Name;
        EXPECT_EQ(window->SelectObjects(), c.NewMark ? 1 : 0) << c.Name;
        if (c.NewMark)
            EXPECT_TRUE(window->IsSelected(c.NewMark->GetControl())) << c.Name;
    }
    window->MarkObject = nullptr;
    EXPECT_FALSE(key(Qt::Key_Escape)) << "nothing marked";
}

TEST_F(UserFormsAppManagerTest, TheKeyHookTakesTheKeysItHandlesAndPassesTheOthers) {
    openWindow();
    activateWindow();
    glue().InstallKeyHook();
    select({label1});
    // The hook sees events sent through the application, so the key needs a receiver. When no
    // widget has the focus, the design window takes its place.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    QKeyEvent moved(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(target, &moved);
    // One step to the right from 16.
    EXPECT_EQ(bounds(label1).left(), 17);
    glue().RemoveKeyHook();
    QKeyEvent again(QEvent::KeyPress, Qt::Key_Right, Qt::ControlModifier);
    QApplication::sendEvent(target, &again);
    EXPECT_EQ(bounds(label1).left(), 17) << "without the hook the key is not the designer's";
}

// The global shortcuts' hook goes in with the designer's and stays as the removal found it, so that
// nothing of the designer's keys outlives it.
TEST_F(UserFormsAppManagerTest, RemovingTheKeyHookLeavesTheGlobalShortcutsAsFound) {
    // The loop compares with the state found at the start, so a hook left over from elsewhere
    // would spoil the first round.
    ASSERT_FALSE(KeyboardManager().HookInstalled());
    for (const bool before : {false, true}) {
        if (before)
            KeyboardManager().InstallHook();
        // With no hook before, removal has to take the shortcuts' hook out again; with one already
        // installed, removal has to leave it in.
        glue().InstallKeyHook();
        EXPECT_TRUE(KeyboardManager().HookInstalled()) << before;
        glue().RemoveKeyHook();
        EXPECT_EQ(KeyboardManager().HookInstalled(), before);
    }
    // The second round ends with the hook still installed, as it should; it is taken out here so
    // that it does not reach into later tests.
    KeyboardManager().RemoveHook();
}

// --- actions and small buttons ---

TEST_F(UserFormsAppManagerTest, SmallButtonsStandFromThePanelsLeftEdgeOncePerAction) {
    // The left edge adds up the panels before the chosen one, with 3 for each, and starts at 2
    // when there are none. For panel 2 that is 100 + 3 + 50 + 3 = 156, so its three buttons stand
    // at 156, 169 and 182.
    const struct {
        int PanelIndex;
        int FirstLeft;
    } cases[] = {{0, 2}, {2, 100 + 3 + 50 + 3}};
    for (const auto& c : cases) {
        // The round before has left its panel 10 wide. Without this reset panel 0 would no longer
        // have the 100 that the second case counts on.
        for (int i = 0; i < 3; ++i)
            host->StatusBar->Panels()->Items(i)->SetWidth(QList<int>{100, 50, 10}.at(i));
        glue().CreateMiniStatusbarButtons(host->StatusBar, c.PanelIndex);
        // The second call is deliberate: it must find the buttons of the first and add none, so
        // the count stays at three.
        glue().CreateMiniStatusbarButtons(host->StatusBar, c.PanelIndex);
        const QList<userforms::TBitBtnEx*> buttons = miniButtons();
        ASSERT_EQ(buttons.size(), 3) << c.PanelIndex;
        const QList<TActionEx*> actions = {glue().actShowEigenschaften, glue().actShowKomponenten,
                                           glue().actShowAusrichten};
        for (int i = 0; i < 3; ++i) {
            // Looks the button up by its action, which ties the order on the bar to the order in
            // the list above. A missing button and one of another class both give null here.
            auto* b =
                qobject_cast<userforms::TBitBtnEx*>(GetActionBitBtnOverAction(&host->Form, actions.at(i)));
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->BoundsRect(), QRect(c.FirstLeft + 13 * i, 4, 13, 13)) << c.PanelIndex;
            EXPECT_TRUE(b->Text().isEmpty());
        }
        // The width no longer depends on the start, which was 100 for panel 0 and 10 for panel 2.
        // Destroying the buttons sets 10 in both cases, so panel 0 does not get its 100 back.
        EXPECT_EQ(host->StatusBar->Panels()->Items(c.PanelIndex)->Width(), 58);
        glue().DestroyMiniStatusbarButtons(host->StatusBar, c.PanelIndex);
        EXPECT_TRUE(miniButtons().isEmpty());
        EXPECT_EQ(host->StatusBar->Panels()->Items(c.PanelIndex)->Width(), 10);
    }
}

TEST_F(UserFormsAppManagerTest, TheTogglesShowAndHideTheirWindowsAndTheButtonsFollowEvenAClose) {
    glue().CreateMiniStatusbarButtons(host->StatusBar, 0);
    const struct {
        const char* Name;
        TActionEx* Action;
        // A function and not a pointer, because the window changes during the test: it may not
        // exist before the first Execute, and it is null again after a close.
        std::function<TCustomForm*()> Window;
        bool ClosingNotice;
    } cases[] = {
        {"palette", glue().actShowKomponenten, [] { return userforms::frmKomponenten(); }, true},
        {"alignment window", glue().actShowAusrichten, [] { return userforms::frmAusrichten(); }, true},
        {"inspector", glue().actShowEigenschaften, [] { return userforms::frmEigenschaften(); }, false},
    };
    for (const auto& c : cases) {
        auto* b = qobject_cast<userforms::TBitBtnEx*>(GetActionBitBtnOverAction(&host->Form, c.Action));
        ASSERT_NE(b, nullptr);
        c.Action->Execute();
        ASSERT_NE(c.Window(), nullptr) << c.Name;
        EXPECT_TRUE(c.Window()->isVisible()) << c.Name;
        EXPECT_TRUE(c.Action->Checked()) << c.Name;
        EXPECT_TRUE(b->Down()) << c.Name;
        // The same action hides the window again. It is only hidden, not destroyed, so asking it
        // for its visibility is still allowed here.
        c.Action->Execute();
        EXPECT_FALSE(c.Window()->isVisible()) << c.Name;
        EXPECT_FALSE(b->Down()) << c.Name;
        // For the inspector the test ends with the toggle; the part below relies on the notice
        // that only the other two windows are listed as sending.
        if (!c.ClosingNotice)
            continue;
        c.Action->Execute();
        ASSERT_TRUE(b->Down()) << c.Name;
        // Closed, it tells the host, which puts the buttons in step.
        c.Window()->Close();
        // Close leaves the deletion to the event loop, which does not run here. Sending the
        // pending deletions by hand makes the window go now, so the pointer can be checked for
        // null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(c.Window(), nullptr) << c.Name;
        EXPECT_FALSE(c.Action->Checked()) << c.Name;
        EXPECT_FALSE(b->Down()) << c.Name;
    }
}

// --- words for the code editor ---

TEST_F(UserFormsAppManagerTest, KeywordsGoIntoTheHighlighterOnceKeepingASpellingItHasAlready) {
    const TInterCommand* first = InterCommands().GetItem(0);
    ASSERT_FALSE(first->Commmand().isEmpty());
    userforms::TSynGeneralSynEx syn;
    // Picks a spelling that differs from the command's own only in case: upper case if the word is
    // all lower case, otherwise lower case. The fill must recognise it as the same word and keep
    // this form.
    const QString spelling = first->UserCommmand().toLower() == first->UserCommmand()
                                 ? first->UserCommmand().toUpper()
                                 : first->UserCommmand().toLower();
    syn.AddKeyword(spelling);
    glue().FillInterRunKeywordsToSyntaxParser(nullptr, &syn);
    EXPECT_EQ(syn.KeywordOf(first->UserCommmand()), spelling);
    // Works out the expected count apart from the glue: words that differ only in case or outer
    // blanks count once, and commands lacking a name or a word are left out. The keyword added
    // beforehand belongs to the first command and so does not raise the number.
    QSet<QString> distinct;
    for (int i = 0; i < InterCommands().Count(); ++i)
        if (const TInterCommand* c = InterCommands().GetItem(i);
            !c->Commmand().isEmpty() && !c->UserCommmand().trimmed().isEmpty())
            distinct.insert(c->UserCommmand().trimmed().toLower());
    EXPECT_EQ(syn.KeywordCount(), distinct.size());
}

TEST_F(UserFormsAppManagerTest, FormControlAndMemberNamesGoIntoTheHighlighter) {
    openWindow();
    auto list = std::make_unique<TUserForms>();
    TUserForm* second = list->Add();
    second->SetName(AnsiString("Anamnese"));
    // The list is handed over as a plain pointer and still belongs to this test. After the fill
    // the glue keeps that pointer in UserForms, which is checked below.
    glue().OnGetUserForms = [&](QObject*, TUserForms*& List) { List = list.get(); };
    userforms::TSynGeneralSynEx syn;
    glue().FillUserFormsToSyntaxParser(nullptr, &syn);
    EXPECT_EQ(syn.KeywordOf(QStringLiteral("anamnese")), QStringLiteral("Anamnese"));
    EXPECT_EQ(glue().UserForms, list.get());
    // The window's form: names on every level and the members of the controls shown.
    userforms::TSynGeneralSynEx words;
    glue().FillUserFormToSyntaxParser(&userForm, &words);
    // Label2 lies inside Panel1, so finding it shows that the walk goes below the top level. Left,
    // Text and Caption are members, not control names.
    for (const char* name : {"Befund", "Edit1", "Panel1", "Label2", "Left", "Text", "Caption"})
        EXPECT_FALSE(words.KeywordOf(QString::fromLatin1(name)).isEmpty()) << name;
}

TEST_F(UserFormsAppManagerTest, CompletionOffersAControlsMembersAfterItsNameAndADotElseTheKeywords) {
    openWindow();
    TProgram program;
    QWidget parent;
    // Declared after the program and the parent widget it is given, so it is destroyed before
    // them.
    userforms::TSynEditControl editor(nullptr, nullptr, nullptr, &program, nullptr, &parent);
    editor.CreateEditor(&parent);
    editor.UserForm = &userForm;
    // Members are offered only when a dot follows the name and the name belongs to a control of
    // the form. "Edit1.Te" still counts with a word begun after the dot; "Edit1 Te" has no dot,
    // and "Unbekannt." has one but names no control.
    const struct {
        const char* Text;
        const char* Previous;
        bool Members;
    } cases[] = {{"Edit1.", "Edit1", true},
                 {"Edit1.Te", "Edit1", true},
                 {"Edit1 Te", "Edit1", false},
                 {"Unbekannt.", "Unbekannt", false}};
    for (const auto& c : cases) {
        editor.SynEdit->setPlainText(QString::fromLatin1(c.Text));
        // Setting the text leaves the cursor at the start, where there would be no name and no dot
        // before it.
        editor.SynEdit->moveCursor(QTextCursor::End);
        glue().FillSynCompletionProposal(nullptr, &editor, editor.SynCompletionProposal,
                                         QString::fromLatin1(c.Previous));
        const QStringList& offered = editor.SynCompletionProposal->InsertList;
        // The two checks are opposites, so a list that mixed members and keywords would fail in
        // every case.
        EXPECT_EQ(offered.contains(QStringLiteral("Text")), c.Members) << c.Text;
        EXPECT_EQ(offered.contains(InterCommands().GetItem(0)->UserCommmand()), !c.Members) << c.Text;
    }
}

} // namespace

} // namespace korvanta::test
