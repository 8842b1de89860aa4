// The user-form window on a fixture form: its start (module before controls, the controls built
// from the tree and bound to each other), its close (what goes back into the form and the settings
// file), its programs and their run messages, and the trust of received forms.
#include "DesignerTestSupport.h"

#include "FakeScriptHost.h"
#include "ReportRecorder.h"
#include "controls/NonVisibleComponentHelper.h"
#include "controls/ToolBarEx.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/EditEx.h"
#include "inputs/LabelEx.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserFormAccessGate.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"

#include "ActionUtils.h"
#include "FileRegistry.h"
#include "core/SizeConstraints.h"
#include "core/Timer.h"
#include "drawing/ImageList.h"
#include "forms/Screen.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "stream/PropManager.h"
#include "widgets/GroupBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

namespace {

// Each test edits a form tree held in memory, lets a TfrmMDIBericht build itself from that tree,
// and then compares the holders in the tree with the live controls behind GetControl() and the
// collected run messages. SetUp builds the tree before a window exists, so a test changes sources
// and properties first and calls open() or start() afterwards. The registry folder, run manager,
// trust policy and global variables outlive a test, so TearDown resets them once the window is
// gone. Deletions may only be posted, so tests flush DeferredDelete events before they check that
// an object has gone.
struct TMdiRunMessage {
    QObject* Window;
    TProgram* Program;
    QString Text;
};

class MDIBerichtFrmTest : public TDesignerTest {
protected:
    // The base set-up runs first because userForm and host, used from here on, come from it. The
    // registry list is reset after the folder changes, so registries opened later resolve inside
    // the temporary directory.
    void SetUp() override {
        TDesignerTest::SetUp();
        savedRegistryFolder = RegistryFolder;
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ResetRegistriesList();
        userForm.SetEditModeEx(false);
        // The name reappears in the event procedures, as in Befund_OnCloseWindow, and at the start
        // of the module's failure message, so the tests depend on this exact text.
        userForm.SetName(AnsiString("Befund"));
        userForm.SetID(AnsiString("F4711"));
        // The callback captures the fixture, so TearDown has to reset the run manager before the
        // fixture is destroyed. The last argument is ignored.
        InterRunManager().OnInterRunMessage = [this](QObject* Window, TProgram* Program, const QString& Text,
                                                     bool) {
            messages.push_back({Window, Program, Text});
        };
        buildFixture();
    }
    void TearDown() override {
        // The window goes first, while its form and holders still exist. If a test has already
        // closed it, the QPointer is null and the delete does nothing.
        delete window.data();
        ResetInterRunManager();
        ResetRegistriesList();
        RegistryFolder = savedRegistryFolder;
        UserFormAccessGate() = nullptr;
        // Empty functions replace the policy of a trust test, whose answers would otherwise carry
        // over into the next test.
        FormTrustGate().SetPolicy({}, {});
        ScriptRuntime().GlobalVariableList.Clear();
        TDesignerTest::TearDown();
    }

    // Appends one node and returns its holder, which stays part of the tree and is not deleted by
    // the tests. The kind is set before O() is asked for the holder. Default bounds make controls
    // overlap, which matters only where a test looks at positions.
    TUserBaseObj* add(TUserControls* Level, TObjType Kind, const char* Name,
                      QRect Bounds = QRect(8, 8, 80, 24)) {
        TUserControl* node = Level->Add();
        node->SetObjType(Kind);
        TUserBaseObj* holder = node->O();
        holder->SetName(AnsiString(Name));
        holder->SetLeft(Bounds.left());
        holder->SetTop(Bounds.top());
        holder->SetWidth(Bounds.width());
        holder->SetHeight(Bounds.height());
        return holder;
    }
    // Writes by property name, the same route the tests use to read back through GetProperty, so
    // one helper serves holders of different kinds.
    static void set(QObject* Holder, const char* Property, const QString& Value) {
        PropManager().SetProperty(Holder, QString::fromLatin1(Property), AnsiString(Value));
    }

    // A label naming a control it may focus, a label naming a label, two edits, a read-only check
    // box, a grid, a panel with an edit inside, a tool bar with buttons on the 32-pixel program list,
    // a popup menu and an action list.
    void buildFixture() {
        TUserControls* top = userForm.UserControls();
        // Label1 names Edit1 before that holder exists. The reference is plain text here and is
        // resolved when the window binds its controls.
        label1 = add(top, otLabel, "Label1");
        set(label1, "FocusControl", QStringLiteral("Edit1"));
        label2 = add(top, otLabel, "Label2", QRect(8, 40, 80, 24));
        set(label2, "FocusControl", QStringLiteral("Label1"));
        edit1 = add(top, otEdit, "Edit1", QRect(100, 8, 120, 24));
        // The stored tab orders run against the order of creation: Edit1 comes first but has 1,
        // Edit2 comes second and has 0. Numbering the controls as they are created would therefore
        // fail the tab order checks.
        edit1->SetTabOrder(1);
        edit2 = add(top, otEdit, "Edit2", QRect(100, 40, 120, 24));
        edit2->SetTabOrder(0);
        check = add(top, otCheckBox, "CheckBox1", QRect(240, 8, 120, 24));
        check->SetReadOnly(true);
        check->SetTabOrder(2);
        add(top, otTV, "Tv1", QRect(8, 80, 200, 100))->SetTabOrder(3);
        add(top, otPanel, "Panel1", QRect(220, 80, 200, 100))->SetTabOrder(4);
        // Count() - 1 is the index of the panel just added, so Edit3 becomes its child. Another
        // add() between the two statements would put the edit under the wrong node.
        panelEdit =
            add(userForm.UserControls()->Items(top->Count() - 1)->ChildUserControls(), otEdit, "Edit3");
        toolBar = add(top, otToolBar, "ToolBar1", QRect(0, 0, 400, 40));
        toolBar->SetTabOrder(5);
        set(toolBar, "ImageListName", QStringLiteral("programmbilderliste32X32"));
        // The same last-index rule applies: the tool bar must still be the newest top-level node
        // when its buttons are added.
        TUserControls* buttons = top->Items(top->Count() - 1)->ChildUserControls();
        add(buttons, otToolButton, "ToolButton1");
        add(buttons, otToolButton, "ToolButton2");
        popup = add(top, otPopupMenu, "PopupMenu2");
        popup->SetTabOrder(6);
        actions = add(top, otActionList, "ActionList2");
        actions->SetTabOrder(7);
    }

    // Creates the window without showing it, so neither the show logic nor the start timer has
    // run. The fixture tracks only the newest window; a test that opens several deletes or closes
    // the earlier one first.
    TfrmMDIBericht* open(bool Modal = false) {
        window = new TfrmMDIBericht(nullptr, &userForm, {}, {}, {}, {}, {}, {}, Modal);
        return window;
    }
    // Shown and started as the timer starts it.
    TfrmMDIBericht* start() {
        open()->Show();
        // The start is over once the timer has switched itself off. The event loop runs for at
        // most 2000 ms, and a timeout marks the test as failed but lets it continue.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 2000));
        return window;
    }
    // Gives null both when the holder has no control and when the control is of another class.
    template <class T> static T* control(const TUserBaseObj* Holder) {
        return qobject_cast<T*>(Holder->GetControl());
    }
    // Opens a probe registry under the window's own settings name just to learn the path, then
    // resets the list so the probe leaves no entry behind. It needs a living window, so tests call
    // it before Close().
    QString settingsPath() {
        TFileRegistry probe(window, true, false, window->SettingsFileName());
        probe.Open();
        const QString path = probe.FilePath();
        ResetRegistriesList();
        return path;
    }

    // Holds the registry folder and the files written by scripts, and is removed together with the
    // fixture.
    QTemporaryDir dir;
    QString savedRegistryFolder;
    std::vector<TMdiRunMessage> messages;
    // Turns null by itself when the window is deleted, which is how the tests recognise a
    // completed close.
    QPointer<TfrmMDIBericht> window;
    // The holders belong to the tree of userForm; these are plain pointers into it, filled by
    // buildFixture().
    TUserBaseObj* label1 = nullptr;
    TUserBaseObj* label2 = nullptr;
    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* edit2 = nullptr;
    TUserBaseObj* check = nullptr;
    TUserBaseObj* panelEdit = nullptr;
    TUserBaseObj* toolBar = nullptr;
    TUserBaseObj* popup = nullptr;
    TUserBaseObj* actions = nullptr;
};

} // namespace

// The module's wait(1) ends up in the host's OnWait hook, which gives the test a look at the form
// at the very moment the module runs.
TEST_F(MDIBerichtFrmTest, TheModuleRunsBeforeTheControlsWhichAreBuiltAndBound) {
    TPngImageList list32(nullptr);
    // The list lives on this test's stack, so the host's pointer to it is set back to null at the
    // end.
    host->AppImageList = &list32;
    userForm.Modul()->SetSource(QStringLiteral("program Modul\r\nwait(1)"));
    // Starts as true so that a module that never runs fails the check as well.
    bool controlsAtModule = true;
    host->OnWait = [&] { controlsAtModule = edit1->GetControl() != nullptr; };
    start();
    EXPECT_FALSE(controlsAtModule);
    ASSERT_NE(userForm.Modul()->InterPr, nullptr) << "the module's instance stays for calls into it";

    // Every holder has its control, the panel's edit inside the panel.
    for (const TUserBaseObj* holder : {label1, edit1, edit2, check, panelEdit, toolBar})
        EXPECT_NE(holder->GetControl(), nullptr) << holder->Name().toQString().toStdString();
    EXPECT_EQ(
        AsControl(panelEdit->GetControl())->Parent(),
        AsControl(userForm.UserControls()->FullIndexOfName(QStringLiteral("Panel1"))->O()->GetControl()));

    // Tab orders as stored.
    EXPECT_EQ(AsControl(edit1->GetControl())->TabOrder(), 1);
    EXPECT_EQ(AsControl(edit2->GetControl())->TabOrder(), 0);

    // A label focuses a windowed control; one naming a label loses the name.
    EXPECT_EQ(control<TLabel>(label1)->FocusControl(), edit1->GetControl());
    EXPECT_EQ(PropManager().GetProperty(label1, QStringLiteral("FocusControl")).toQString(),
              QStringLiteral("Edit1"));
    // The name is removed from the holder itself, not merely left unresolved in the control.
    EXPECT_EQ(PropManager().GetProperty(label2, QStringLiteral("FocusControl")).toQString(), QString());

    // The 32-pixel program list by a name in other letters, kept after the buttons joined the bar.
    EXPECT_EQ(control<TToolBarEx>(toolBar)->Images(), &list32);
    EXPECT_EQ(PropManager().GetProperty(toolBar, QStringLiteral("ImageListName")).toQString(),
              QStringLiteral("programmbilderliste32X32"));

    // Placeholders show only in design mode.
    for (const TUserBaseObj* holder : {popup, actions}) {
        auto* helper = qobject_cast<TNonVisibleComponentHelper*>(holder->GetControl());
        ASSERT_NE(helper, nullptr);
        EXPECT_FALSE(helper->Visible());
    }
    // The helpers are brought in line with the new edit mode by the explicit call that follows.
    userForm.SetEditModeEx(true);
    window->VisibleNonVisibleComponentHelper();
    EXPECT_TRUE(qobject_cast<TNonVisibleComponentHelper*>(popup->GetControl())->Visible());

    // A rebuild replaces the controls, leaving no second set.
    QObject* before = edit1->GetControl();
    // The guard turns null on deletion. Comparing addresses would prove nothing, since a new
    // control may get the address of the old one.
    QPointer<QObject> beforeGuard(before);
    window->CreateControlsToForm();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(beforeGuard.isNull());
    // The search is recursive and finds Edit1, Edit2 and Edit3 inside the panel. A leftover set
    // would make it six.
    EXPECT_EQ(window->findChildren<userforms::TEditEx*>().size(), 3);
    host->AppImageList = nullptr;
}

TEST_F(MDIBerichtFrmTest, StartAndShowRules) {
    // Ctrl and Shift held skip the module; one of them alone does not.
    userForm.Modul()->SetSource(QStringLiteral("program Modul\r\nwait(1)"));
    // The rows cover both keys, one key and none, so a check that reacted to Ctrl alone would fail
    // in the second row.
    const struct {
        QSet<int> Keys;
        bool Runs;
    } keys[] = {{{VK_CONTROL, VK_SHIFT}, false}, {{VK_CONTROL}, true}, {{}, true}};
    for (const auto& c : keys) {
        int waits = 0;
        host->OnWait = [&] { ++waits; };
        host->HeldKeys = c.Keys;
        start();
        EXPECT_EQ(waits > 0, c.Runs) << c.Keys.size();
        // Each round needs a window of its own, because the module runs at a window's first start
        // and not when it is shown again.
        delete window.data();
    }
    host->HeldKeys.clear();

    // A stored Left beyond the desktop opens at its width less 40.
    userForm.SetLeft(Screen().Width() + 300);
    start();
    EXPECT_EQ(window->Left(), Screen().Width() - 40);
    EXPECT_FALSE(window->Ignore_WM_MOVE_or_SIZE);

    // Hidden and shown again: nothing runs or is read again.
    int waits = 0;
    host->OnWait = [&] { ++waits; };
    // 30 differs from the stored position, so reading the form again on the second show would move
    // the window and be noticed.
    window->SetLeft(30);
    window->Hide();
    window->Show();
    // Leaves time for a start timer to fire, had the second show switched it on again.
    QTest::qWait(150);
    EXPECT_EQ(waits, 0);
    EXPECT_EQ(window->Left(), 30);
    EXPECT_EQ(window->FormShowCounter, 1);
    delete window.data();

    // Modal: the first show is parked, the next initialises, once.
    userForm.SetLeft(50);
    // The first modal show leaves the window at -100, -100 with a size of 50 by 50 and does not
    // count. The second show raises the counter to 1 and takes over the stored Left of 50.
    open(true)->Show();
    EXPECT_EQ(window->BoundsRect(), QRect(-100, -100, 50, 50));
    EXPECT_EQ(window->FormShowCounter, 0);
    window->Hide();
    window->Show();
    EXPECT_EQ(window->FormShowCounter, 1);
    EXPECT_EQ(window->Left(), 50);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 2000));
    window->Hide();
    window->Show();
    EXPECT_EQ(window->FormShowCounter, 1);
    // A third show must leave the timer off, otherwise the start would run a second time.
    EXPECT_FALSE(window->TimerInitialisize->Enabled());
}

// The window is deleted outright instead of being closed, so the list of windows, the active
// window, the form's pointer and the holders' controls must be cleared by its destruction and not
// by the close path.
TEST_F(MDIBerichtFrmTest, TheActiveWindowIsForgottenWithTheWindow) {
    start();
    TfrmMDIBericht::SetFrameToActive(window);
    EXPECT_EQ(ActiveUserFormWindow(), window.data());
    EXPECT_EQ(UserFormWindows(), QList<TfrmMDIBericht*>{window.data()});
    EXPECT_EQ(userForm.Form, window.data());
    delete window.data();
    EXPECT_EQ(ActiveUserFormWindow(), nullptr);
    EXPECT_TRUE(UserFormWindows().isEmpty());
    EXPECT_EQ(userForm.Form, nullptr);
    EXPECT_EQ(edit1->GetControl(), nullptr);
}

TEST_F(MDIBerichtFrmTest, CloseWritesTheWindowBackIntoTheForm) {
    start();
    // These changes touch only the live controls and the window. The holders and the form keep
    // their old values until the close copies them back.
    AsControl(edit1->GetControl())->SetBounds(110, 12, 130, 26);
    AsControl(edit1->GetControl())->SetText(QStringLiteral("neuer Wert"));
    AsControl(edit1->GetControl())->SetTabOrder(0);
    window->SetText(QStringLiteral("Neuer Titel"));
    window->Constraints()->SetMinWidth(200);
    window->Constraints()->SetMaxHeight(900);
    window->SetColor(0x123456);
    window->ShowGutter = false;
    // The path is taken now because it is asked from the window, which no longer exists after the
    // close.
    const QString settings = settingsPath();

    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull()) << "a closed window is freed";
    EXPECT_EQ(QRect(edit1->Left(), edit1->Top(), edit1->Width(), edit1->Height()), QRect(110, 12, 130, 26));
    EXPECT_EQ(PropManager().GetProperty(edit1, QStringLiteral("Text")).toQString(),
              QStringLiteral("neuer Wert"));
    EXPECT_EQ(edit1->TabOrder(), 0);
    // Only Edit1 was given a new tab order. Moving it to 0 pushed Edit2 from 0 to 1, and the close
    // stores the shifted value too.
    EXPECT_EQ(edit2->TabOrder(), 1);
    EXPECT_EQ(userForm.Caption(), QStringLiteral("Neuer Titel"));
    EXPECT_EQ(userForm.Constraints()->MinWidth(), 200);
    EXPECT_EQ(userForm.Constraints()->MaxHeight(), 900);
    EXPECT_EQ(userForm.Color(), 0x123456);

    // The settings are looked for on disk only after the registry list has been saved.
    ASSERT_TRUE(TFileRegistry::SaveRegistriesList());
    QFile file(settings);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << settings.toStdString();
    const QString text = QString::fromUtf8(file.readAll());
    // Either spelling of a false switch is accepted.
    EXPECT_TRUE(text.contains(QStringLiteral("ShowGutter=0")) ||
                text.contains(QStringLiteral("ShowGutter=False")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("StayOnTop="))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("[WindowPos]"))) << text.toStdString();

    // The next window of the form reads the gutter switch back.
    start();
    EXPECT_FALSE(window->ShowGutter);
}

TEST_F(MDIBerichtFrmTest, AnUnreadableSettingsFileIsReportedAndTheFormStillTakesTheWindow) {
    start();
    const QString settings = settingsPath();
    // A directory at the file's path makes opening it as a file fail, which needs no change of
    // access rights.
    ASSERT_TRUE(QDir().mkpath(settings)) << "a folder where the file should be cannot be read";
    window->SetText(QStringLiteral("Trotzdem"));
    TReportRecorder reports;
    window->Close();
    EXPECT_TRUE(reports.Contains(ptError, settings));
    // The caption shows that the failed settings file does not stop the window from being copied
    // into the form.
    EXPECT_EQ(userForm.Caption(), QStringLiteral("Trotzdem"));
}

// The answer comes back through the var parameter CanClose, which needs a global variable for the
// duration of the close. With RegisterVar1 taken, the next number is RegisterVar2; the user's
// variable has to keep its text and the temporary one has to disappear.
TEST_F(MDIBerichtFrmTest, TheCloseProgramDecidesWithAFreeVariable) {
    // A variable of a program already holds the first number.
    AddGlobalVariable(QStringLiteral("RegisterVar1"), vtText, QStringLiteral("frei"));
    userForm.OnCloseWindow()->SetSource(QStringLiteral(
        "procedure Befund_OnCloseWindow(var CanClose : boolean)\r\nCanClose = false\r\nendprocedure"));
    start();
    window->SetText(QStringLiteral("nicht zurück"));
    AsControl(edit1->GetControl())->SetLeft(300);
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull()) << "false keeps the window open";
    EXPECT_NE(userForm.Caption(), QStringLiteral("nicht zurück"));
    // The control stands at 300 while the holder still has 100, so a refused close has written
    // nothing back.
    EXPECT_EQ(edit1->Left(), 100);
    // The first message is read only when the check fails, and in that case there is one.
    EXPECT_TRUE(messages.empty()) << messages.front().Text.toStdString();
    QString value;
    GetGlobalVariableText(QStringLiteral("RegisterVar1"), value);
    EXPECT_EQ(value, QStringLiteral("frei"));
    EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("REGISTERVAR2")), nullptr)
        << "the close's variable is gone";

    // Answering true closes.
    userForm.OnCloseWindow()->SetSource(QStringLiteral(
        "procedure Befund_OnCloseWindow(var CanClose : boolean)\r\nCanClose = true\r\nendprocedure"));
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_EQ(userForm.Caption(), QStringLiteral("nicht zurück"));
    // The edits made before the refused close were still in the controls, and the close that
    // succeeds takes them over.
    EXPECT_EQ(edit1->Left(), 300);
}

TEST_F(MDIBerichtFrmTest, AFailingProgramGivesOneRunMessage) {
    start();
    messages.clear();
    const struct {
        QString Source;
        QString Anhang;
        QString Line;
    } cases[] = {
        {QStringLiteral("program Rechnung\r\nunbekanntesWort"), QString(), QStringLiteral("Zeile: 2,")},
        // The event call is a line of its own.
        {QStringLiteral("program Rechnung\r\nprocedure p()\r\nendprocedure"),
         QStringLiteral("\r\nBefund_q()"), QStringLiteral("Zeile: 4,")},
    };
    for (const auto& c : cases) {
        messages.clear();
        // RunInterpreter takes a pointer to a changeable string, so each round passes a copy of
        // the constant table entry.
        QString source = c.Source;
        EXPECT_FALSE(window->RunInterpreter(window, QStringLiteral("Edit1.OnClick"), &source, c.Anhang));
        ASSERT_EQ(messages.size(), 1u) << c.Source.toStdString();
        EXPECT_TRUE(messages[0].Text.startsWith(QStringLiteral("Edit1.OnClick Programm Rechnung: ")))
            << messages[0].Text.toStdString();
        EXPECT_TRUE(messages[0].Text.contains(c.Line)) << messages[0].Text.toStdString();
        EXPECT_EQ(messages[0].Window, window.data());
        EXPECT_TRUE(window->InterPrError);
    }
    // An empty text and a null pointer both count as success: there is nothing to run, so nothing
    // can fail.
    QString empty;
    EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("x"), &empty, QString()));
    EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("x"), nullptr, QString()));
}

// A module failure is worded differently from that of an event program: the text begins with the
// form's name and leaves out the program part, while the Program pointer tells the receiver which
// one failed.
TEST_F(MDIBerichtFrmTest, AFailingModuleIsSwitchedOff) {
    userForm.Modul()->SetSource(QStringLiteral("program Modul\r\nunbekanntesWort"));
    start();
    EXPECT_FALSE(userForm.Modul()->Activate());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].Program, userForm.Modul());
    EXPECT_TRUE(messages[0].Text.startsWith(QStringLiteral("Befund:"))) << messages[0].Text.toStdString();
    EXPECT_FALSE(messages[0].Text.contains(QStringLiteral("Programm Modul")));
}

TEST_F(MDIBerichtFrmTest, AReceivedFormRunsAndReachesOutsideOnlyWhenItsSenderIsTrusted) {
    // The flag is shared with the policy's function, which stays installed until TearDown. The
    // test can flip it without setting a new policy.
    const auto trusted = std::make_shared<bool>(false);
    FormTrustGate().SetPolicy([trusted](const QObject*) { return *trusted; },
                              [](const QObject*) { return QStringLiteral("Praxis Nord"); });
    const QString file = dir.filePath(QStringLiteral("aus.txt"));
    // The script's only effect is a file, so the file's existence tells whether it ran.
    QString source = QStringLiteral("savetexttofile('") + file + QStringLiteral("', 'x')");
    start();
    TReportRecorder reports;
    // Not run at all: nothing failed, nothing was refused.
    EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("Befund.OnClick"), &source, QString()));
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_TRUE(messages.empty());
    EXPECT_FALSE(reports.Contains(ptWarning, QStringLiteral("Formular \"Befund\" von Praxis Nord")));
    // The controls' own gate follows the same mark.
    EXPECT_FALSE(UserFormAccessAllowed(TUserFormAccess::FileRead, edit1->GetControl(), file));

    *trusted = true;
    // Window and source are unchanged, so the sender's mark has to be asked at each run and not
    // remembered from the start or from the skipped run.
    EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("Befund.OnClick"), &source, QString()));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_TRUE(UserFormAccessAllowed(TUserFormAccess::FileRead, edit1->GetControl(), file));
}

TEST_F(MDIBerichtFrmTest, AReadOnlyCheckBoxKeepsItsState) {
    start();
    auto* box = control<userforms::TCheckBoxEx>(check);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->ReadOnly());
    const bool before = box->Checked();
    // The click goes through the widget's mouse handling, the way a user would try it, and
    // afterwards both the control and the holder must be unchanged.
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(box->Checked(), before);
    EXPECT_EQ(PropManager().GetPropertyBool(check, QStringLiteral("Checked")), before);
}

TEST_F(MDIBerichtFrmTest, TheBottomBarTakesTheListedActions) {
    start();
    // The actions are created with the window as owner, and the bar finds them by the names set
    // here.
    auto* save = new TActionEx(window);
    save->SetName(QStringLiteral("actSave"));
    save->SetCaption(QStringLiteral("Speichern"));
    auto* print = new TActionEx(window);
    print->SetName(QStringLiteral("actPrint"));
    print->SetCaption(QStringLiteral("Drucken"));
    // An empty token between two names and a name of no action.
    window->CreateBottomBar(QStringLiteral("Panel1"), QStringLiteral("actSave,,Edit1,ACTPRINT"));
    ASSERT_NE(window->UserCreateBottomBar, nullptr);
    QStringList captions;
    // The bar may contain other children, so only controls that carry an action are counted.
    for (auto* button : window->UserCreateBottomBar->findChildren<QObject*>())
        if (AsControl(button) && button->property("Action").value<QObject*>())
            captions << AsControl(button)->Text();
    EXPECT_EQ(captions.size(), 2) << captions.join(u',').toStdString();
    QPointer<TGroupBox> first = window->UserCreateBottomBar.data();
    window->CreateBottomBar(QString(), QStringLiteral("actSave"));
    // No events are processed after the call, so the earlier bar has to be deleted at once and not
    // merely posted for deletion.
    EXPECT_TRUE(first.isNull()) << "the previous bar goes";

    // A script's call hands its two texts over.
    std::unique_ptr<TInterPr> I = InterPrCreate(QStringLiteral("('Panel1', 'actPrint')"), nullptr);
    I->Z = 0;
    I->S = 1;
    QPointer<TGroupBox> second = window->UserCreateBottomBar.data();
    window->DoCreateBottomBar(*I, nullptr);
    EXPECT_TRUE(second.isNull());
    ASSERT_NE(window->UserCreateBottomBar, nullptr);
    int actionButtons = 0;
    for (auto* button : window->UserCreateBottomBar->findChildren<QObject*>())
        if (AsControl(button) && button->property("Action").value<QObject*>() == print)
            ++actionButtons;
    EXPECT_EQ(actionButtons, 1);
    // The instance came from InterPrCreate and is handed back through its counterpart.
    InterPrFree(I);
}

TEST_F(MDIBerichtFrmTest, AProgramRunAgainGivesWhatANewInstanceGives) {
    AddGlobalVariable(QStringLiteral("G"), vtZahl, QStringLiteral("0"));
    // The reference points into the global list and is used to the end of the test, so the list
    // must not be cleared before then.
    TVariable& g = *ScriptRuntime().GlobalVariableList.Find(QStringLiteral("G"));
    // The window is not shown, so no module runs and no start timer interferes with the counts.
    open();
    // A second window runs every text on a new instance: its first run of each.
    TUserForm otherForm;
    otherForm.SetName(AnsiString("Befund"));
    // Declared after its form, so it is destroyed before it.
    TfrmMDIBericht fresh(nullptr, &otherForm);
    // Repeated runs expose leftover state. In the first case n must begin at 0 each time, giving
    // 1, 2, 3 for g; a kept n would give 1, 3, 6. In the last case k adds 2 per run, giving 2, 4,
    // 6, while a kept k would give 2, 6, 12.
    const struct {
        QString Source;
        QString Anhang;
        double Step; // what one run adds to g
    } cases[] = {
        // The program's own variables start afresh.
        {QStringLiteral("var n : integer\r\nn = n + 1\r\ng = g + n"), QString(), 1},
        {QStringLiteral("procedure Edit1_OnClick()\r\n  var i : integer\r\n  for i = 1 to 3\r\n    g = g + "
                        "1\r\n  next\r\nendprocedure"),
         QStringLiteral("\r\nEdit1_OnClick()"), 3},
        {QStringLiteral("procedure Add(var x : integer)\r\n  x = x + 2\r\nendprocedure\r\nvar k : integer\r\n"
                        "Add(k)\r\ng = g + k"),
         QString(), 2},
    };
    for (const auto& c : cases) {
        g.Zahl = 0;
        for (int run = 1; run <= 3; ++run) {
            QString source = c.Source;
            EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("Edit1.OnClick"), &source, c.Anhang))
                << c.Source.toStdString() << " run " << run;
            EXPECT_EQ(g.Zahl, c.Step * run) << c.Source.toStdString() << " run " << run;
        }
    }
    EXPECT_TRUE(messages.empty());

    // A kept program that fails later names the same place as a new instance does.
    const QString failing = QStringLiteral("program Pruefung\r\nif g > 5 then\r\n  unbekanntesWort\r\nendif");
    // With 0 the branch with the unknown word is not entered, so the first run succeeds. With 9
    // the same text enters it and fails in a program that has already run.
    g.Zahl = 0;
    QString source = failing;
    EXPECT_TRUE(window->RunInterpreter(window, QStringLiteral("Edit1.OnClick"), &source, QString()));
    g.Zahl = 9;
    EXPECT_FALSE(window->RunInterpreter(window, QStringLiteral("Edit1.OnClick"), &source, QString()));
    EXPECT_FALSE(fresh.RunInterpreter(&fresh, QStringLiteral("Edit1.OnClick"), &source, QString()));
    ASSERT_EQ(messages.size(), 2u);
    // Only the texts are compared, since the two messages come from different windows.
    EXPECT_EQ(messages[0].Text, messages[1].Text);
    EXPECT_TRUE(messages[0].Text.startsWith(QStringLiteral("Edit1.OnClick Programm Pruefung: ")))
        << messages[0].Text.toStdString();
}

TEST_F(MDIBerichtFrmTest, TheCloseIsRefusedWhileLoadingAndByTheHost) {
    start();
    window->SetText(QStringLiteral("nicht zurück"));
    // The loading state belongs to the application and not to the window, so it is taken back
    // right after the attempt.
    ApplicationManager().IncludeApplicationState(asLoading);
    window->Close();
    ApplicationManager().ExcludeApplicationState(asLoading);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());

    int asked = 0;
    window->OnCloseBericht = [&](QObject* Sender, bool& CanClose) {
        ++asked;
        EXPECT_EQ(Sender, window.data());
        CanClose = false;
    };
    window->Close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(window.isNull());
    // The handler was set after the attempt made while loading, so this counts the second close
    // alone.
    EXPECT_EQ(asked, 1);
    EXPECT_NE(userForm.Caption(), QStringLiteral("nicht zurück"));
}

TEST_F(MDIBerichtFrmTest, ActionNamesAndTheMassOperations) {
    TUserBaseObj* button = add(userForm.UserControls(), otButton, "BitBtn1", QRect(8, 300, 80, 24));
    // The fixture uses tab orders 0 to 7, so the button takes the next free one.
    button->SetTabOrder(8);
    set(button, "ActionName", QStringLiteral("actFehlt"));
    start();
    // A name that finds no action is cleared.
    EXPECT_EQ(PropManager().GetProperty(button, QStringLiteral("ActionName")).toQString(), QString());

    // A renamed action is renamed in holder and control, case ignored.
    set(button, "ActionName", QStringLiteral("actAlt"));
    // No action called actAlt exists in this test. The rename is matched purely against the name
    // stored in the holder.
    window->OnNewActionName(nullptr, QStringLiteral("ACTALT"), QStringLiteral("actNeu"));
    EXPECT_EQ(PropManager().GetProperty(button, QStringLiteral("ActionName")).toQString(),
              QStringLiteral("actNeu"));
    EXPECT_EQ(button->GetControl()->property("ActionName").toString(), QStringLiteral("actNeu"));

    // A class the window does not know is named in a message and changes nothing.
    QObject stranger;
    window->UpdateControlToUserControl(&stranger);
    ASSERT_FALSE(host->Messages.isEmpty());
    EXPECT_EQ(host->Messages.last(),
              QStringLiteral(
                  "procedure TfrmMDIBericht.UpdateControlToUserControl(Sender: TObject); nicht abgefragt!!! "
                  "QObject"));

    // Clearing empties the inputs; freeing empties the tree and the window.
    AsControl(edit1->GetControl())->SetText(QStringLiteral("Wert"));
    control<userforms::TCheckBoxEx>(check)->SetChecked(true);
    window->ClearControls();
    EXPECT_EQ(AsControl(edit1->GetControl())->Text(), QString());
    EXPECT_FALSE(control<userforms::TCheckBoxEx>(check)->Checked());
    // The tree is emptied along with the window, so edit1 and the other holder pointers must not
    // be used after this call.
    window->FreeControls();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(userForm.GetUserControlCount(), 0);
    EXPECT_TRUE(window->findChildren<userforms::TEditEx*>().isEmpty());
    EXPECT_TRUE(window->findChildren<TNonVisibleComponentHelper*>().isEmpty());
}

} // namespace korvanta::test
