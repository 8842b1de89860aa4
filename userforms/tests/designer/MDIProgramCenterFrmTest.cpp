/*
 * Tests the window in which the event programs of user forms are listed in two trees and edited in
 * tabs. A fixture builds one form and plays the host: FillTv calls its handler, which passes each
 * form to FillKomponenten to fill the trees. Programs are then opened through OpenNode or
 * CreateTabSheet, which link program, tab and editor to each other, and the tests check those
 * links, the trees and the tab count after each action. Hooks for password, messages, beeps,
 * printer and modal dialogs stand in for the user, so a hook has to be set before the action that
 * triggers it.
 */
#include "designer/MDIProgramCenterFrm.h"
#include "designer/ProgramCenterEvents.h"
#include "designer/SynEditControl.h"
#include "designer/SynEditView.h"

#include "ActionUtils.h"
#include "EditorRegistryFolder.h"
#include "FakeClock.h"
#include "Languages.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "WhenModal.h"
#include "WordLists.h"
#include "core/Font.h"
#include "holders/UserActionListObj.h"
#include "interpreter/EventTemplates.h"
#include "interpreter/Program.h"
#include "interpreter/ProgramLibraryList.h"
#include "interpreter/ScriptRuntime.h"
#include "menus/ActionLink.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"

#include <QAbstractButton>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QPrinter>
#include <QTextBlock>
#include <QUrl>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using namespace korvanta::userforms;

namespace {

// The kind is set before the name because the object behind O() goes with it: for otActionList it
// is the TUserActionListObj that a later test casts to. The name is put on that object, not on the
// control.
TUserControl* addProgramCenterControl(TUserControls& Controls, TObjType Kind, const char* Name) {
    TUserControl* control = Controls.Add();
    control->SetObjType(Kind);
    control->O()->SetName(AnsiString(Name));
    return control;
}

// Programs are found as properties of the object, under the event's name. A name that the object
// does not have gives a null pointer, and the callers dereference the result at once, so the event
// must exist for the control's kind.
TProgram* programOf(const TUserControl* Control, const char* Event) {
    return Control->O()->property(Event).value<TProgram*>();
}

// A form "Anamnese" with a label (OnClick written, OnDblClick inactive), a panel whose programs
// are all hidden holding a button with a written OnClick, and an action list; the centre lists it
// under both roots as a host would.
class ProgramCenter : public test::TScriptTest {
protected:
    void SetUp() override {
        form = forms.Add();
        form->SetName(AnsiString("Anamnese"));
        TUserControls& controls = *form->UserControls();
        label = addProgramCenterControl(controls, otLabel, "Label1");
        // A source that is not empty is what makes a program count as written and brings it into
        // TvVerwendet.
        programOf(label, "OnClick")->SetSource(QStringLiteral("x"));
        programOf(label, "OnDblClick")->SetActivate(false);
        panel = addProgramCenterControl(controls, otPanel, "Panel1");
        for (TComponentEventType event : ProgramCenterEventList(otPanel))
            programOf(panel, ComponentEventName(event).toLatin1().constData())->SetHide(true);
        // The button goes into the panel's own child list, so tests can tell nesting in the model
        // from the flat listing in the trees.
        button = addProgramCenterControl(*panel->ChildUserControls(), otButton, "Button1");
        programOf(button, "OnClick")->SetSource(QStringLiteral("y"));
        actions = addProgramCenterControl(controls, otActionList, "ActionList1");

        centre = std::make_unique<TfrmMDIProgramCenter>();
        centre->Berichte = &forms;
        centre->ApplicationName = QStringLiteral("Praxis");
        // The handler reads forms when the trees are filled, not now, so changes a test makes to
        // the form show up at the next FillTv.
        centre->OnFillApplicationEvents = [this](TVirtualStringTree*, TVirtualStringTree*, PVirtualNode Root,
                                                 PVirtualNode RootVerwendet) {
            for (int i = 0; i < forms.Count(); ++i)
                centre->FillKomponenten(forms.GetItem(i), Root, RootVerwendet);
        };
    }
    void TearDown() override {
        // The window holds a pointer to forms through Berichte, so it is destroyed here while the
        // list still exists.
        centre.reset();
        // The prompt is global, and the password test sets a lambda that refers to its local
        // variables. Left in place, it would be called with dangling references by a later test.
        UserFormPasswordPrompt() = nullptr;
    }

    // The captions of a tree in node order, children indented by two blanks per level.
    QStringList Captions(TVirtualStringTree* Tree) const {
        QStringList lines;
        // GetNext goes down into a node's children before it moves on to the next sibling, so one
        // loop yields the whole tree. A program at level 2 gets four blanks, as in "    Beim
        // Klick".
        for (PVirtualNode node = Tree->GetFirst(); node; node = Tree->GetNext(node))
            lines << QString(2 * Tree->GetNodeLevel(node), u' ') +
                         Tree->GetNodeData<TProgramNodeData>(node)->Caption;
        return lines;
    }
    // Searches by program, not by caption, since captions such as "Beim Klick" occur under several
    // controls. Null means that the tree does not list the program, which the tests use to check
    // removal.
    PVirtualNode NodeOf(TVirtualStringTree* Tree, const TProgram* Program) const {
        for (PVirtualNode node = Tree->GetFirst(); node; node = Tree->GetNext(node))
            if (Tree->GetNodeData<TProgramNodeData>(node)->Program == Program)
                return node;
        return nullptr;
    }
    // Reads the style through the tree's cell appearance for column 0, so it includes what the
    // window sets for each node. The program must be listed in the tree.
    vcl::TFontStyles StyleOf(TVirtualStringTree* Tree, const TProgram* Program) const {
        TCellAppearance cell;
        Tree->GetCellAppearance(NodeOf(Tree, Program), 0, cell);
        return cell.Font.Style();
    }
    int TabCount() const { return centre->PageControl1->PageCount(); }

    test::TEditorRegistryFolder registryFolder;
    // Declared ahead of the window that points to it, so even without TearDown the list would be
    // destroyed after the window. The raw pointers below come from Add and are not deleted by the
    // tests.
    TUserForms forms;
    TUserForm* form;
    TUserControl* label;
    TUserControl* panel;
    TUserControl* button;
    TUserControl* actions;
    std::unique_ptr<TfrmMDIProgramCenter> centre;
};

TEST_F(ProgramCenter, TreesListControlsFlatWithWrittenProgramsInBoth) {
    centre->FillTv();
    // A control without a written program gets no node in this tree: Panel1 is absent, yet its
    // child Button1 is there, at the same level as Label1.
    EXPECT_EQ(Captions(centre->TvVerwendet),
              (QStringList{"Praxis", "  Label1", "    Beim Klick", "  Button1", "    Beim Klick"}));
    const QStringList all = Captions(centre->Tv);
    EXPECT_EQ(all.mid(0, 7), (QStringList{"Praxis", "  Label1", "    Beim Klick", "    Beim Doppelklick",
                                          "    Beim Drücken der Maus", "    Beim Bewegen der Maus",
                                          "    Beim Loslassen der Maus"}));
    // The panel's programs are all hidden: its node stays, empty; the button sits beside it.
    EXPECT_EQ(all.mid(7, 3), (QStringList{"  Panel1", "  Button1", "    Beim Klick"}));
    // Index 18 is what precedes the action list: the root, Label1 with five programs, the empty
    // Panel1, and Button1 with nine, so 1 + 6 + 1 + 10.
    EXPECT_EQ(all.mid(18), (QStringList{"  ActionList1", "    Beim Auslösen einer Aktion"}));

    const TProgram* click = programOf(label, "OnClick");
    // Bold marks a written program, in both trees. Below, italic marks one that is switched off,
    // and a program that is active but empty keeps the plain style.
    for (TVirtualStringTree* tree : {centre->Tv, centre->TvVerwendet})
        EXPECT_EQ(StyleOf(tree, click), vcl::TFontStyles(vcl::TFontStyle::fsBold));
    EXPECT_EQ(StyleOf(centre->Tv, programOf(label, "OnDblClick")), vcl::TFontStyles(vcl::TFontStyle::fsItalic));
    EXPECT_EQ(StyleOf(centre->Tv, programOf(label, "OnMouseUp")), vcl::TFontStyles());
}

// FillTv makes the root of each tree itself, from ApplicationName. Everything below the roots
// comes from the handler, and a null handler is allowed.
TEST_F(ProgramCenter, WithoutTheHostOnlyTheRootsAreShown) {
    centre->OnFillApplicationEvents = nullptr;
    centre->FillTv();
    EXPECT_EQ(Captions(centre->Tv), QStringList{"Praxis"});
    EXPECT_EQ(Captions(centre->TvVerwendet), QStringList{"Praxis"});
}

TEST_F(ProgramCenter, CreateNodesRefusesListsOfDifferentLength) {
    centre->FillTv();
    const QString message = test::MessageOf<Exception>([&] {
        // Two captions and two events come with one program. The lists belong together by index,
        // so the call throws rather than leave the second event without its program.
        centre->CreateNodes(nullptr, nullptr, {QStringLiteral("a"), QStringLiteral("b")}, {cetOnClick, cetOnDblClick},
                            {programOf(label, "OnClick")});
    });
    EXPECT_EQ(message, QStringLiteral("procedure CreateNodes... ") + Gw(LibraryLanguages(), 92));
}

TEST_F(ProgramCenter, TheHeaderNamesDayDateAndTime) {
    // The 33 seconds show that the header stops at the minute: 9:05:33 becomes 09:05. The clock is
    // declared before the scope that installs it, so it outlives its use.
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 5, 33)));
    ScopedClock scoped(clock);
    EXPECT_EQ(TfrmMDIProgramCenter::HeaderLine(),
              u'|' + Gw(ApplicationLanguages(), 1016) + QStringLiteral(" Montag, 4 März 2024 - 09:05"));
}

TEST_F(ProgramCenter, NewProgramsGetTheirCaptionAndTemplate) {
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 4), QTime(9, 5)));
    ScopedClock scoped(clock);
    const QString header = u'|' + Gw(ApplicationLanguages(), 1016) + QStringLiteral(" Montag, 4 März 2024 - 09:05");
    // It opens with a line break of its own. Where the action blocks already end in one, an empty
    // line therefore stands between the last EndIf and the closing part.
    const QString end = QStringLiteral("\r\n  | Ihre Programmzeilen\r\nendprocedure");
    auto* list = static_cast<TUserActionListObj*>(actions->O());
    auto* emptyList = static_cast<TUserActionListObj*>(
        addProgramCenterControl(*form->UserControls(), otActionList, "ActionList2")->O());
    // The leading 2 is the number of actions, and each action then takes eight fields. The first
    // field, A1 and A2, is the name that the template compares in its If blocks.
    list->SetActionsString(AnsiString("2|A1|Eins|0|1||-1|0|1|A2|Zwei|0|1||-1|0|1|"));
    // With no actions the template has no If blocks and goes straight from the procedure line to
    // the closing part.
    emptyList->SetActionsString(AnsiString("0|"));
    // The templates differ by program: the module gets the form's name above the dated header and
    // a procedure called Example, the window events get their var parameter, and the form's own
    // OnClick has no header. Button1 already has a source, so its text must stay "y".
    const struct {
        TProgram* Program;
        const char* Caption;
        QString Source;
    } cases[] = {
        {form->Modul(), "Modul", QStringLiteral("|Anamnese\r\n") + header + QStringLiteral("\r\nProcedure Example") + end},
        {form->OnOpenWindow(), "Anamnese_OnOpenWindow",
         header + QStringLiteral("\r\nProcedure Anamnese_OnOpenWindow(var CanOpen : Boolean)") + end},
        {form->OnCloseWindow(), "Anamnese_OnCloseWindow",
         header + QStringLiteral("\r\nProcedure Anamnese_OnCloseWindow(var CanClose : Boolean)") + end},
        {form->OnRefresh(), "Anamnese_OnRefresh", header + QStringLiteral("\r\nProcedure Anamnese_OnRefresh") + end},
        {form->OnClick(), "Anamnese_OnClick", QStringLiteral("procedure Anamnese_OnClick") + end},
        {list->OnExecute(), "ActionList1_OnExecute",
         GetEventProcedureHeader(QStringLiteral("ActionList1"), cetOnExecute) +
             QStringLiteral("\r\n"
                        "  If Name = \"A1\"\r\n    |Ihre Programmzeilen...\r\n    Exit\r\n  EndIf\r\n\r\n"
                        "  If Name = \"A2\"\r\n    |Ihre Programmzeilen...\r\n    Exit\r\n  EndIf\r\n") +
             end},
        {emptyList->OnExecute(), "ActionList2_OnExecute", GetEventProcedureHeader(QStringLiteral("ActionList2"), cetOnExecute) + end},
        {programOf(button, "OnClick"), "Button1_OnClick", QStringLiteral("y")},
    };
    for (const auto& c : cases) {
        // Creating the tab fills an empty program with its template. A program that has text keeps
        // it.
        TTabSheetSynEdit* tab = centre->CreateTabSheet(c.Program, false);
        ASSERT_TRUE(tab) << c.Caption;
        EXPECT_EQ(tab->Text(), QString::fromUtf8(c.Caption));
        // The template is stored in the program itself, not just displayed, so the program counts
        // as written from then on.
        EXPECT_EQ(c.Program->Source(), c.Source) << c.Caption;
        EXPECT_EQ(tab->SynEditControl->Source(), c.Source);
        // The program points back to its tab and editor. These links are how an open program can
        // be recognised, and closing the tab has to clear them.
        EXPECT_EQ(c.Program->TabSheet, tab);
        EXPECT_EQ(c.Program->Editor, tab->SynEditControl->SynEdit);
        EXPECT_EQ(tab->SynEditControl->UserForm, form);
    }
    EXPECT_TRUE(form->Modul()->IsModul);
}

TEST_F(ProgramCenter, OpeningAnOpenProgramActivatesItsTab) {
    centre->FillTv();
    centre->OpenNode(nullptr, programOf(label, "OnClick"));
    centre->OpenNode(nullptr, programOf(button, "OnClick"));
    ASSERT_EQ(TabCount(), 2);
    // The program is already open, so its tab comes to the front and the count stays at 2.
    centre->OpenNode(nullptr, programOf(label, "OnClick"));
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(centre->PageControl1->ActivePage()->Text(), QStringLiteral("Label1_OnClick"));
    EXPECT_EQ(centre->PageControlTVs->ActivePage(), centre->TabSheetEreignisse);
    // A program without a node only switches the page.
    TProgram stranger;
    centre->OpenNode(nullptr, &stranger);
    EXPECT_EQ(TabCount(), 2);
}

TEST_F(ProgramCenter, AProtectedFormNeedsItsEditPassword) {
    form->SetEditPassword(QStringLiteral("Sesam"));
    int asked = 0;
    bool answer = false;
    // Each call is counted, and the answer can be changed later in the test because the lambda
    // refers to the local variable.
    UserFormPasswordPrompt() = [&](const QString&, const QString&) {
        ++asked;
        return answer;
    };
    // The host lists the form's own click program beside its controls.
    centre->OnFillApplicationEvents = [this](TVirtualStringTree* Tv, TVirtualStringTree*, PVirtualNode Root,
                                             PVirtualNode RootVerwendet) {
        centre->CreateNode(Tv, Root, QStringLiteral("Klick"), 0, form->OnClick(), nullptr, cetOnClick, false);
        centre->FillKomponenten(form, Root, RootVerwendet);
    };
    centre->FillTv();
    // The refused password makes FillKomponenten add nothing. "Klick" is still listed because the
    // host created that node directly, without going through the form's controls.
    EXPECT_EQ(Captions(centre->Tv), (QStringList{"Praxis", "  Klick"}));
    EXPECT_EQ(Captions(centre->TvVerwendet), QStringList{"Praxis"});
    EXPECT_FALSE(centre->CreateTabSheet(programOf(label, "OnClick"), false));
    centre->OpenNode(nullptr, form->OnClick());
    EXPECT_EQ(TabCount(), 0);
    // Filling the trees, creating a tab and opening a node have each asked once: a refusal is not
    // remembered, so the next attempt asks again.
    EXPECT_EQ(asked, 3);

    answer = true;
    centre->FillTv();
    EXPECT_GT(Captions(centre->Tv).size(), 1);
    EXPECT_TRUE(centre->CreateTabSheet(programOf(label, "OnClick"), false));
    // The fourth question came from FillTv. Its accepted answer is kept by the window, so
    // CreateTabSheet opened the tab without a fifth.
    EXPECT_EQ(asked, 4) << "asked once per window";

    // A form in design mode was asked for it on the way there: another window does not ask again.
    form->SetEditModeEx(true);
    TfrmMDIProgramCenter other;
    other.Berichte = &forms;
    other.OnFillApplicationEvents = [&other, this](TVirtualStringTree*, TVirtualStringTree*, PVirtualNode Root,
                                                   PVirtualNode RootVerwendet) {
        other.FillKomponenten(form, Root, RootVerwendet);
    };
    other.FillTv();
    EXPECT_TRUE(other.CreateTabSheet(programOf(button, "OnClick"), false));
    // The second window has had no answer of its own, so the unchanged count shows that design
    // mode alone lets it through.
    EXPECT_EQ(asked, 4);
    form->SetEditModeEx(false);
}

TEST_F(ProgramCenter, OwningFormThroughNestedControls) {
    // The button sits in a panel, so the search has to climb through the panel to reach the form.
    // The form's own programs lead to it without a control between.
    EXPECT_EQ(TfrmMDIProgramCenter::GetUserFormOverProgram(programOf(button, "OnClick")), form);
    EXPECT_EQ(TfrmMDIProgramCenter::GetUserFormOverProgram(form->OnRefresh()), form);
    EXPECT_EQ(TfrmMDIProgramCenter::GetUserFormOverProgram(nullptr), nullptr);
    TUserControl* deep = panel;
    // The climb is limited in depth. Below 33 more nested panels it gives up and returns null,
    // just as for a null program, so callers must be ready for no form.
    for (int i = 0; i < 33; ++i)
        deep = addProgramCenterControl(*deep->ChildUserControls(), otPanel, "Deep");
    EXPECT_EQ(TfrmMDIProgramCenter::GetUserFormOverProgram(programOf(deep, "OnClick")), nullptr);
}

TEST_F(ProgramCenter, ExamplesOpenOnceAndReportWhatIsMissing) {
    QTemporaryDir folder;
    centre->ExamplesFolder = folder.path();
    // The doubled On belongs to the file names looked up for these two kinds; cetOnClick further
    // down looks for plain OnClick.Txt. The byte E4 is a single-byte ä, and the escape ends there
    // because r is no hex digit.
    for (const char* name : {"OnOnBeforeDrawSeries.Txt", "OnOnClickAxis.Txt"})
        test::WriteFileBytes(folder.filePath(QString::fromLatin1(name)), QByteArray("M\xe4rz"));
    TProgram series;
    series.ComponentEventType = cetOnBeforeDrawSeries;
    TProgram axis;
    axis.ComponentEventType = cetOnClickAxis;
    centre->ShowExample(&series);
    centre->ShowExample(&axis);
    // Asking for the first example again brings its tab to the front instead of adding a third.
    centre->ShowExample(&series);
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(centre->PageControl1->ActivePage()->Text(),
              Gw(LibraryLanguages(), 361) + QStringLiteral(" OnOnBeforeDrawSeries"));
    // The umlaut survives only if the file is read in a single-byte encoding, since a lone E4 is
    // not valid UTF-8.
    EXPECT_EQ(centre->ActiveSynEditControl()->Source(), QStringLiteral("März"));

    // Two different failures: for cetOnTimer a fixed text without a path is shown, while for
    // cetOnClick the message names the full path of the file that was not found.
    const struct {
        TComponentEventType Kind;
        QString Message;
    } missing[] = {
        {cetOnTimer, Gw(ApplicationLanguages(), 907)},
        {cetOnClick, Gw(ApplicationLanguages(), 908) + folder.filePath(QStringLiteral("OnClick.Txt")) +
                         Gw(ApplicationLanguages(), 909)},
    };
    for (const auto& m : missing) {
        TProgram program;
        program.ComponentEventType = m.Kind;
        QString shown;
        ShellManager().OnShowMessage = [&shown](const QString& Text) { shown = Text; };
        centre->ShowExample(&program);
        // The hook refers to shown, which ends with this pass of the loop, so it is removed
        // straight after the call.
        ShellManager().OnShowMessage = nullptr;
        EXPECT_EQ(shown, m.Message);
        EXPECT_EQ(TabCount(), 2);
    }
}

TEST_F(ProgramCenter, TabsGoAndTheEditActionsFollow) {
    centre->FillTv();
    for (const char* event : {"OnClick", "OnDblClick", "OnMouseUp"})
        centre->CreateTabSheet(programOf(label, event), false);
    ASSERT_EQ(TabCount(), 3);
    // Closes the three tabs, the written OnClick program among them, and the program's pointer to
    // its tab is cleared with it.
    centre->CheckInvalideTabSheets();
    EXPECT_EQ(TabCount(), 0);
    EXPECT_EQ(programOf(label, "OnClick")->TabSheet, nullptr);
    // The edit actions work on the active editor. With no tab left there is none, so recalculating
    // them has to switch off all five.
    centre->SetActions();
    for (TActionEx* action : {centre->actUndoSynEdit, centre->actRedoSynEdit, centre->actCutSynEdit,
                              centre->actCopySynEdit, centre->actPasteSynEdit})
        EXPECT_FALSE(action->Enabled()) << action->Name().toStdString();

    centre->CreateTabSheet(programOf(label, "OnClick"), false);
    centre->ChangeUserFormList(&forms);
    EXPECT_EQ(TabCount(), 1) << "the same list keeps its tabs";
    TUserForms other;
    // The open tabs belong to programs of the old list, so a change to another list closes them
    // before the window goes on with the new one.
    centre->ChangeUserFormList(&other);
    EXPECT_EQ(TabCount(), 0);
    EXPECT_EQ(centre->Berichte, &other);
}

TEST_F(ProgramCenter, ClosingAnEditorAndDeletingAControlFreeTheirTabs) {
    centre->FillTv();
    centre->CreateTabSheet(programOf(button, "OnClick"), false);
    centre->CreateTabSheet(programOf(label, "OnClick"), false);
    // The button still exists at this point: the call takes its tab and its nodes in both trees
    // away, so that nothing in the window refers to the control once it is deleted. The label's
    // tab is not touched.
    centre->CheckDeleteUserControl(button);
    EXPECT_EQ(TabCount(), 1);
    EXPECT_FALSE(NodeOf(centre->Tv, programOf(button, "OnClick")));
    EXPECT_FALSE(NodeOf(centre->TvVerwendet, programOf(button, "OnClick")));

    // Works from the program to its tab: the tab is closed and the program's Editor pointer is
    // reset to null.
    centre->DeleteEditor(programOf(label, "OnClick"));
    EXPECT_EQ(TabCount(), 0);
    EXPECT_EQ(programOf(label, "OnClick")->Editor, nullptr);
}

TEST_F(ProgramCenter, ActivateAndClearSourceAct) {
    centre->FillTv();
    TProgram* click = programOf(label, "OnClick");
    centre->CreateTabSheet(click, false);
    // As the context menu leaves them for a program.
    centre->actActivateProgram->SetReference(click);
    centre->actActivateProgram->SetEnabled(true);
    // The action works on its reference and reverses the program's state. SetUp left OnClick
    // active, so one run switches it off.
    centre->actActivateProgram->Execute();
    EXPECT_FALSE(click->Activate());
    centre->actClearSource->SetReference(click);
    // The answer is arranged before Execute, because the question box runs modally and Execute
    // does not return until it is closed.
    test::WhenModal<QMessageBox>([](QMessageBox& Box) { Box.button(QMessageBox::Yes)->click(); });
    centre->actClearSource->Execute();
    EXPECT_TRUE(click->Source().isEmpty());
    // Clearing the source also closes the program's tab, so no editor is left showing the old
    // text.
    EXPECT_EQ(TabCount(), 0);
}

TEST_F(ProgramCenter, HideTakesTheSelectedProgramsOutOfTheTrees) {
    centre->FillTv();
    TProgram* click = programOf(label, "OnClick");
    // The action applies to the selected nodes, so any selection left from filling the tree is
    // dropped first.
    centre->Tv->ClearSelection();
    centre->Tv->SetSelected(NodeOf(centre->Tv, click), true);
    centre->actHide->Execute();
    EXPECT_TRUE(click->Hide());
    EXPECT_FALSE(NodeOf(centre->Tv, click));
}

TEST_F(ProgramCenter, ShowingHiddenProgramsAgainFollowsTheSelectedControl) {
    centre->FillTv();
    TProgram* click = programOf(label, "OnClick");
    click->SetHide(true);
    // The tree is filled again because the flag was set directly on the program, without the
    // action that would update the nodes.
    centre->FillTv();
    ASSERT_FALSE(NodeOf(centre->Tv, click));
    // A selected control node, and a program node standing for its control.
    const auto nodeOf = [&](const char* Caption) {
        for (PVirtualNode node = centre->Tv->GetFirst(); node; node = centre->Tv->GetNext(node))
            if (centre->Tv->GetNodeData<TProgramNodeData>(node)->Caption == QLatin1String(Caption))
                return node;
        // The lambda's return type is deduced, so this return has to have the same type as the one
        // in the loop. A bare nullptr would not compile.
        return PVirtualNode(nullptr);
    };
    centre->Tv->ClearSelection();
    // The hidden program has no node to select. Its sibling OnDblClick stands for Label1, and the
    // action shows that control's hidden programs again.
    centre->Tv->SetSelected(NodeOf(centre->Tv, programOf(label, "OnDblClick")), true);
    centre->actNotHide->Execute();
    EXPECT_FALSE(click->Hide());
    EXPECT_TRUE(NodeOf(centre->Tv, click));
    centre->Tv->ClearSelection();
    // Panel1 keeps its node although its programs are all hidden. Without that node there would be
    // nothing to select to bring them back.
    centre->Tv->SetSelected(nodeOf("Panel1"), true);
    centre->actNotHide->Execute();
    for (TComponentEventType event : ProgramCenterEventList(otPanel))
        EXPECT_FALSE(programOf(panel, ComponentEventName(event).toLatin1().constData())->Hide());
    EXPECT_TRUE(NodeOf(centre->Tv, programOf(panel, "OnClick")));

    // The root shows every form's programs again.
    programOf(button, "OnClick")->SetHide(true);
    centre->FillTv();
    centre->Tv->ClearSelection();
    // The first node is the root, so the action reaches Button1 even though that control is not
    // selected itself.
    centre->Tv->SetSelected(centre->Tv->GetFirst(), true);
    centre->actNotHide->Execute();
    EXPECT_FALSE(programOf(button, "OnClick")->Hide());
}

TEST_F(ProgramCenter, StrgJPutsTheCaretAtTheStartOfTheLineAsked) {
    centre->FillTv();
    TProgram* click = programOf(label, "OnClick");
    click->SetSource(QStringLiteral("eins\r\nzwei\r\ndrei"));
    TTabSheetSynEdit* tab = centre->CreateTabSheet(click, false);
    ASSERT_TRUE(tab && tab->SynEditControl);
    TSynEditView* edit = tab->SynEditControl->SynEdit;
    const struct {
        const char* Typed;
        int Line;
        int Beeps;
    } cases[] = {{"3", 3, 0}, {" 2 ", 2, 0}, {"0", 2, 1}, {"4", 2, 1}, {"zwei", 2, 1}};
    int beeps = 0;
    SetBeepHandler([&](int) { ++beeps; });
    for (const auto& c : cases) {
        QString prompt;
        // Registered anew for every case, ahead of the modal Execute that waits for it. The prompt
        // is read before the dialog closes.
        test::WhenModal<QInputDialog>([&](QInputDialog& Dialog) {
            prompt = Dialog.labelText();
            Dialog.setTextValue(QString::fromLatin1(c.Typed));
            Dialog.accept();
        });
        centre->actStrgJ->Execute();
        EXPECT_EQ(prompt, QStringLiteral("Zeile (1 bis 3):")) << c.Typed;
        // Block numbers count from 0 and the lines typed by the user from 1.
        EXPECT_EQ(edit->textCursor().blockNumber() + 1, c.Line) << c.Typed;
        EXPECT_EQ(edit->textCursor().positionInBlock(), 0) << c.Typed;
        EXPECT_EQ(beeps, c.Beeps) << c.Typed;
        beeps = 0;
    }
    // Cancelled, the caret stays.
    test::WhenModal<QInputDialog>([](QInputDialog& Dialog) {
        Dialog.setTextValue(QStringLiteral("1"));
        Dialog.reject();
    });
    centre->actStrgJ->Execute();
    EXPECT_EQ(edit->textCursor().blockNumber(), 1);
    // The handler refers to the local counter, so it must not outlast the test.
    SetBeepHandler(nullptr);
}

TEST_F(ProgramCenter, PrintingPrintsTheActiveTabOnThePrinterChosen) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("druck.pdf"));
    QString docName;
    int asked = 0;
    // Takes the place of the printer dialog. The printer arrives with its document name already
    // set, and sending the output to a PDF file lets the test run without a real printer. The
    // return value decides whether printing goes on.
    centre->OnChoosePrinter = [&](QPrinter& Printer) {
        ++asked;
        docName = Printer.docName();
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return true;
    };
    // Without a tab no printer is asked for.
    centre->actPrintSynEdit->Execute();
    EXPECT_EQ(asked, 0);

    centre->FillTv();
    centre->CreateTabSheet(programOf(label, "OnClick"), false);
    centre->actPrintSynEdit->Execute();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(docName, centre->PageControl1->ActivePage()->Text());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // A PDF file starts with these four characters, so the check shows that a document was written
    // and not just an empty file.
    EXPECT_TRUE(file.read(4) == "%PDF");
    file.close();

    // Refused, nothing is printed.
    QFile::remove(pdf);
    // The PDF target is set even though the answer is no. If the window printed all the same, the
    // file would appear and the last check would fail.
    centre->OnChoosePrinter = [&](QPrinter& Printer) {
        Printer.setOutputFormat(QPrinter::PdfFormat);
        Printer.setOutputFileName(pdf);
        return false;
    };
    centre->actPrintSynEdit->Execute();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(ProgramCenter, LibraryFilesDroppedOnAnEditorOpenInTabsOfTheirOwn) {
    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("Werkzeuge.prg"));
    {
        // The library is written by SaveToFile so that it has the format a program is stored in.
        // The plain text file below has the same extension but not that format, so the extension
        // alone must not be enough.
        TProgram program;
        program.SetSource(QStringLiteral("var geteilt : integer = 1"));
        ASSERT_TRUE(program.SaveToFile(library));
    }
    const QString text = dir.filePath(QStringLiteral("kein.prg"));
    {
        QFile out(text);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("kein Programm");
    }
    centre->FillTv();
    TTabSheetSynEdit* tab = centre->CreateTabSheet(programOf(label, "OnClick"), false);
    ASSERT_TRUE(tab && tab->SynEditControl);
    TSynEditView* edit = tab->SynEditControl->SynEdit;
    const QString before = edit->toPlainText();

    // As the desktop delivers a drop: enter, move, drop, on the editor's text area or a tree.
    const auto drop = [&](QMimeData& Data, QWidget* target) {
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &Data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &dropped);
        return enter.isAccepted();
    };
    QMimeData files;
    // One library, one file that is no program and one path that does not exist: the two bad
    // entries must be passed over without stopping the good one.
    files.setUrls({QUrl::fromLocalFile(library), QUrl::fromLocalFile(text),
                   QUrl::fromLocalFile(dir.filePath(QStringLiteral("fehlt.prg")))});
    // The viewport is the target because scrolling widgets receive their drag and drop events
    // there, not on the outer widget.
    EXPECT_TRUE(drop(files, edit->viewport()));
    ASSERT_EQ(TabCount(), 2) << "only the library opens";
    EXPECT_EQ(centre->PageControl1->ActivePage()->Text(), library);
    TProgram* opened = ProgramLibraryList().Find(library);
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->IsUsed);
    EXPECT_EQ(opened->Source(), QStringLiteral("var geteilt : integer = 1"));
    // A text editor can insert dropped links as text by default, so the window has to take the
    // drop before the editor handles it.
    EXPECT_EQ(edit->toPlainText(), before) << "no file name is typed into the editor";

    // Dropped again, on a tree, its tab is shown, not opened twice; plain text is no drop of the
    // window's.
    centre->PageControl1->SetActivePage(tab);
    // The first tab was brought to the front before this drop, so the library's tab being active
    // afterwards is the work of the drop.
    EXPECT_TRUE(drop(files, centre->Tv->viewport()));
    EXPECT_EQ(TabCount(), 2);
    EXPECT_EQ(centre->PageControl1->ActivePage()->Text(), library);
    QMimeData plain;
    plain.setText(QStringLiteral("uses"));
    EXPECT_TRUE(centre->DroppedFiles(&plain).isEmpty());
    // The list of loaded libraries is shared by the whole process and would otherwise carry this
    // one into later tests.
    ProgramLibraryList().Clear();
}

TEST_F(ProgramCenter, StrgEnterOnAUsesLineOpensTheLibraryItNames) {
    QTemporaryDir dir;
    // The uses line gives bare file names, which are looked up in this folder. It is a global
    // setting and is cleared at the end.
    ScriptRuntime().ScriptLibraryFolder = dir.path();
    {
        TProgram program;
        program.SetSource(QStringLiteral("var geteilt : integer = 2"));
        ASSERT_TRUE(program.SaveToFile(dir.filePath(QStringLiteral("Werte.prg"))));
    }
    TProgram* click = programOf(label, "OnClick");
    click->SetSource(QStringLiteral("uses 'Fehlt.prg', 'Werte.prg'\r\nx = geteilt"));
    // The keys reach the actions as in the programs, which give every action its view.
    InstallActionViews();
    // The destructor takes the views away again even when a failed ASSERT leaves the test early.
    struct TViews {
        ~TViews() { RemoveActionViews(); }
    } views;
    // The handler is copied before the old window is replaced. It goes through the fixture's
    // centre member when called, so it fills the new window without being changed.
    const auto fill = centre->OnFillApplicationEvents;
    centre = std::make_unique<TfrmMDIProgramCenter>();
    centre->Berichte = &forms;
    centre->OnFillApplicationEvents = fill;
    centre->show();
    centre->activateWindow();
    // Key events reach shortcuts only in an active window, so the test waits for the activation
    // before it types.
    ASSERT_TRUE(QTest::qWaitForWindowActive(centre.get()));
    centre->FillTv();
    TTabSheetSynEdit* tab = centre->CreateTabSheet(click, false);
    ASSERT_TRUE(tab && tab->SynEditControl);
    TSynEditView* edit = tab->SynEditControl->SynEdit;
    // Focus may arrive with a delay, so it is requested again on each try until the editor has it.
    ASSERT_TRUE(test::WaitUntil([&] {
        edit->setFocus();
        return edit->hasFocus();
    }));
    // The first block starts at position 0 of the document, so a column in it can be used directly
    // as the cursor position.
    const auto caretAt = [&](int Column) {
        QTextCursor cursor(edit->document()->firstBlock());
        cursor.setPosition(Column);
        edit->setTextCursor(cursor);
    };
    // On the missing library nothing opens; on the other its own tab.
    caretAt(8);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(TabCount(), 1);
    caretAt(22);
    QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(TabCount(), 2);
    EXPECT_EQ(centre->PageControl1->ActivePage()->Text(), dir.filePath(QStringLiteral("Werte.prg")));
    // Strg+Enter must be used up by the action: had the editor handled the key too, a line break
    // could have ended up in the source.
    EXPECT_EQ(click->Source(), QStringLiteral("uses 'Fehlt.prg', 'Werte.prg'\r\nx = geteilt"));
    ProgramLibraryList().Clear();
    ScriptRuntime().ScriptLibraryFolder.clear();
}

} // namespace
