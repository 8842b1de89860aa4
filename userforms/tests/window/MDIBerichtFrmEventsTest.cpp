// The event programs of the user-form window on a fixture form: the call line of every event, the
// out variables a program changes, the keys of grids, the work an event does with or without a
// program, paint and resize programs, the auto-fill refresh and the validation of fields.
#include "DesignerTestSupport.h"

#include "FakeScriptHost.h"
#include "GuiScriptHost.h"
#include "controls/NonVisibleActionListComponentHelper.h"
#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "controls/NonVisibleTimerComponentHelper.h"
#include "controls/PanelEx.h"
#include "controls/TvEx.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"
#include "inputs/CheckBoxEx.h"
#include "inputs/EditEx.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPrProcedures.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "model/AutoFill.h"
#include "model/FormHistories.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "model/UserFormAccessGate.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"

#include "ValidationManager.h"
#include "charts/Chart.h"
#include "charts/ChartSeries.h"
#include "core/Action.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/Timer.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ObjectRegistry.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace korvanta::test {

namespace {

// One recorded program run. Aufruf names the source of the run, such as "Edit1.OnKeyDown". Anhang
// is the script text that calls the procedure; it starts with a line break, as in
// "\r\nEdit1_OnKeyDown(13,True,False,False)", and shows the arguments as the program gets them.
struct TMdiEventCall {
    QString Aufruf;
    QString Anhang;
};

// Builds the form before any window exists, so a test can set program sources and holder options
// first and then call start(), or open() when the calls made while opening matter. The holder
// pointers refer into userForm, and the fixture does not delete them itself.
class MDIBerichtFrmEventsTest : public TDesignerTest {
protected:
    // The form runs in run mode here; tests that need edit mode switch it on themselves. The name
    // Befund is part of the expected call lines, both as "Befund.OnClick" and as "Befund_OnClick".
    void SetUp() override {
        TDesignerTest::SetUp();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Befund"));
        userForm.SetID(AnsiString("F4712"));
        // Interpreter errors land in messages, so an empty list shows that no program failed. The
        // lambda holds this fixture, and the manager outlives a single test, which is why TearDown
        // resets it.
        InterRunManager().OnInterRunMessage = [this](QObject*, TProgram*, const QString& Text, bool) {
            messages.append(Text);
        };
        TUserControls* top = userForm.UserControls();
        // The position matters later: the move test expects Left to be still 100 after the running
        // control has moved.
        edit1 = add(top, otEdit, "Edit1", QRect(100, 8, 120, 24));
        check = add(top, otCheckBox, "CheckBox1", QRect(240, 8, 120, 24));
        picker = add(top, otDateTimePicker, "DateTimePicker1", QRect(240, 40, 120, 24));
        tv = add(top, otTV, "Tv1", QRect(8, 80, 200, 100));
        chart = add(top, otChart, "Chart1", QRect(8, 200, 200, 100));
        popup = add(top, otPopupMenu, "PopupMenu2");
        actions = add(top, otActionList, "ActionList2");
        timer = add(top, otTimer, "Timer1");
    }
    // The window goes first, while the form it was given still exists. The remaining steps put
    // back state shared by the whole process: a policy or a menu presenter left behind would reach
    // into the next test, and the presenter of one test refers to that test's local variables.
    void TearDown() override {
        // The QPointer is null when the window is already gone or was not opened, and deleting
        // null does nothing.
        delete window.data();
        ResetInterRunManager();
        UserFormAccessGate() = nullptr;
        FormTrustGate().SetPolicy({}, {});
        SetPopupMenuPresenter({});
        // The key test leaves its own GlobKey behind on purpose; left in the list, it would stop
        // the key press programs of a later test.
        ScriptRuntime().GlobalVariableList.Clear();
        TDesignerTest::TearDown();
    }

    // Creates a node on the level and fills the holder behind it. The kind is set before O() is
    // asked for the holder, because the holder belongs to the kind: the refresh test casts the one
    // made for otTV to TUserTVObj.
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
    // Looks the program up by its event name through the Qt property system. A misspelt name
    // yields null, and the expectation then reports that name.
    static TProgram* program(const TUserBaseObj* Holder, const char* Event) {
        auto* result = Holder->property(Event).value<TProgram*>();
        EXPECT_NE(result, nullptr) << Event;
        return result;
    }
    // Shown and started as the timers start it, 100 ms and again 100 ms after the show; the
    // calls of every program run are recorded.
    void open() {
        window = new TfrmMDIBericht(nullptr, &userForm);
        // Connected before Show, so that programs run while the window opens are recorded as well;
        // the refresh test counts on that.
        window->OnEventCall = [this](const QString& Aufruf, const QString& Anhang) {
            calls.push_back({Aufruf, Anhang});
        };
        window->Show();
        // The two waits must stay in this order. The refresh timer belongs to the second step, so
        // asking for it first could find it not yet running and return before the start is
        // through. Each wait gives up after 2000 ms and then fails the expectation.
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 2000));
        EXPECT_TRUE(QTest::qWaitFor([this] { return !window->TimerRefreshAutoFill->Enabled(); }, 2000));
    }
    // Opens the window and forgets what the opening recorded, so the counts in a test cover its
    // own events only. Messages of the interpreter are dropped too, those of the script host are
    // not.
    TfrmMDIBericht* start() {
        open();
        calls.clear();
        messages.clear();
        return window;
    }
    // Gives the control behind a holder as the wanted class, or null when it is of another class.
    template <class T> static T* control(const TUserBaseObj* Holder) {
        return qobject_cast<T*>(Holder->GetControl());
    }

    QStringList messages;
    std::vector<TMdiEventCall> calls;
    QPointer<TfrmMDIBericht> window;
    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* check = nullptr;
    TUserBaseObj* picker = nullptr;
    TUserBaseObj* tv = nullptr;
    TUserBaseObj* chart = nullptr;
    TUserBaseObj* popup = nullptr;
    TUserBaseObj* actions = nullptr;
    TUserBaseObj* timer = nullptr;
};

constexpr auto mdiEventsShiftKey = vcl::TShiftFlag::ssShift;
constexpr auto mdiEventsCtrlKey = vcl::TShiftFlag::ssCtrl;

} // namespace

// Calls the window's handlers directly, one table row per event, and compares the last recorded
// call with the expected name and call line.
TEST_F(MDIBerichtFrmEventsTest, EveryEventCallsItsProgramWithItsArguments) {
    // The same program on every event: what counts here is the call line.
    const QString source = QStringLiteral("var x : integer");
    // The source defines no procedure with the name of an event. That does not matter, since the
    // call line is recorded for the run and only its text is compared.
    for (const auto& [holder, event] :
         std::initializer_list<std::pair<TUserBaseObj*, const char*>>{{edit1, "OnKeyPress"},
                                                                      {edit1, "OnKeyDown"},
                                                                      {edit1, "OnKeyUp"},
                                                                      {edit1, "OnMouseDown"},
                                                                      {edit1, "OnMouseMove"},
                                                                      {edit1, "OnMouseUp"},
                                                                      {edit1, "OnClick"},
                                                                      {edit1, "OnChange"},
                                                                      {edit1, "OnEnter"},
                                                                      {edit1, "OnExit"},
                                                                      {chart, "OnAfterDraw"},
                                                                      {chart, "OnClickSeries"},
                                                                      {chart, "OnClickAxis"},
                                                                      {chart, "OnClickBackground"},
                                                                      {popup, "OnMenuItemClick"},
                                                                      {popup, "OnPopup"},
                                                                      {actions, "OnExecute"},
                                                                      {timer, "OnTimer"}})
        program(holder, event)->SetSource(source);
    // The form's own programs have accessors, so they need no lookup by property name.
    for (TProgram* form :
         {userForm.OnClick(), userForm.OnKeyDown(), userForm.OnMouseDown(), userForm.OnResize()})
        form->SetSource(source);
    start();
    QObject* edit = edit1->GetControl();
    auto* chartControl = control<graphics::TChart>(chart);
    ASSERT_NE(chartControl, nullptr);
    auto* menu = control<TNonVisiblePopupMenuComponentHelper>(popup)->PopupMenu();
    // The third caption carries an accelerator mark. The row for the menu item expects index 2 and
    // "Datei", so the mark must be gone from the program's argument.
    for (const char* caption : {"Neu", "Öffnen", "&Datei"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(QString::fromUtf8(caption));
        menu->Items()->Add(*item);
    }
    // The only action in the list, which is why the action row expects the index 0 beside the
    // name.
    auto* action = new TAction(window);
    action->SetName(QStringLiteral("actNeu"));
    action->SetActionList(control<TNonVisibleActionListComponentHelper>(actions)->ActionList());
    // Belongs to no chart, so the search for its index fails and the call line shows -1 as the
    // series.
    graphics::TLineSeries foreign(nullptr);

    // The lambdas refer to the locals above, so the table must not outlive this test. In the
    // expected lines the three truth values stand for Shift, Ctrl and Alt in that order, and the
    // mouse button is written as 0 for left, 1 for right and 2 for middle.
    const struct {
        const char* Event;
        std::function<void()> Raise;
        QString Aufruf;
        QString Anhang;
    } rows[] = {
        {"key press",
         [&] {
             // The character itself does not appear in the call line. The program gets the global
             // variable GlobKey instead, so that it can change the key.
             QChar key(u'a');
             window->PWinContrKeyPress(edit, key);
         },
         "Edit1.OnKeyPress", "\r\nEdit1_OnKeyPress(GlobKey)"},
        {"key down",
         [&] {
             // Return has the code 13, and Shift alone gives True,False,False. The key is a
             // variable because the handler takes it by reference and may clear it, as the grid
             // test shows.
             std::uint16_t key = VK_RETURN;
             window->PWinContrKeyDown(edit, key, mdiEventsShiftKey);
         },
         "Edit1.OnKeyDown", "\r\nEdit1_OnKeyDown(13,True,False,False)"},
        {"key up",
         [&] {
             // The counterpart with Ctrl alone: the second truth value is set, giving
             // 65,False,True,False.
             std::uint16_t key = 65;
             window->PWinContrKeyUp(edit, key, mdiEventsCtrlKey);
         },
         "Edit1.OnKeyUp", "\r\nEdit1_OnKeyUp(65,False,True,False)"},
        {"mouse down", [&] { window->PWinContrMouseDown(edit, vcl::TMouseButton::mbRight, {}, 5, 7); },
         "Edit1.OnMouseDown", "\r\nEdit1_OnMouseDown(5,7,1,False,False,False)"},
        {"mouse move", [&] { window->PWinContrMouseMove(edit, mdiEventsCtrlKey, 3, 4); }, "Edit1.OnMouseMove",
         "\r\nEdit1_OnMouseMove(3,4,False,True,False)"},
        {"mouse up",
         [&] {
             // Two modifiers at once show that they are tested separately: 0,9 is the position, 2
             // the middle button, then True,True,False.
             window->PWinContrMouseUp(edit, vcl::TMouseButton::mbMiddle, mdiEventsShiftKey | mdiEventsCtrlKey,
                                      0, 9);
         },
         "Edit1.OnMouseUp", "\r\nEdit1_OnMouseUp(0,9,2,True,True,False)"},
        {"click", [&] { window->PWinContrClick(edit); }, "Edit1.OnClick", "\r\nEdit1_OnClick"},
        {"change names the form", [&] { window->PWinContrChange(edit); }, "Befund.OnChange",
         "\r\nEdit1_OnChange"},
        {"enter", [&] { window->PWinContrEnter(edit); }, "Edit1.OnEnter", "\r\nEdit1_OnEnter"},
        {"exit", [&] { window->PWinContrExit(edit); }, "Edit1.OnExit", "\r\nEdit1_OnExit"},
        {"chart after draw", [&] { window->PWinContrChartAfterDraw(chartControl); }, "Chart1.OnAfterDraw",
         "\r\nChart1_OnAfterDraw"},
        {"series not in the chart",
         [&] { window->PWinContrChartClickSeries(chartControl, &foreign, 4, Qt::LeftButton, 10, 20); },
         "Chart1.OnClickSeries", "\r\nChart1_OnClickSeries(-1,4,0,False,False,False,10,20)"},
        {"bottom axis",
         [&] {
             // The axis is passed as a number, 3 for the bottom one. Then follow 1 for the right
             // button, the three modifiers and the position 1,2.
             window->PWinContrChartClickAxis(chartControl, chartControl->BottomAxis(), Qt::RightButton, 1, 2);
         },
         "Chart1.OnClickAxis", "\r\nChart1_OnClickAxis(3,1,False,False,False,1,2)"},
        {"background", [&] { window->PWinContrChartClickBackground(chartControl, Qt::LeftButton, 6, 8); },
         "Chart1.OnClickBackground", "\r\nChart1_OnClickBackground(0,False,False,False,6,8)"},
        {"menu item", [&] { window->PWinContrMenuItemClick(menu->Items()->Items(2)); },
         "PopupMenu2.OnMenuItemClick", "\r\nPopupMenu2_ONMENUITEMCLICK(2,\"Datei\")"},
        {"popup", [&] { window->PWinContrPopup(menu); }, "PopupMenu2.OnPopup", "\r\nPopupMenu2_OnPopup"},
        {"action", [&] { window->PWinContrExecute(action); }, "ActionList2.OnExecute",
         "\r\nActionList2_OnExecute(0,\"actNeu\")"},
        {"timer", [&] { window->PWinContrTimer(control<TNonVisibleTimerComponentHelper>(timer)->Timer()); },
         "Timer1.OnTimer", "\r\nTimer1_OnTimer"},
        {"form click", [&] { window->FormClick(); }, "Befund.OnClick", "\r\nBefund_OnClick"},
        {"form key down",
         [&] {
             std::uint16_t key = 27;
             window->FormKeyDown(key, {});
         },
         "Befund.OnKeyDown", "\r\nBefund_OnKeyDown(27,False,False,False)"},
        {"form mouse down",
         [&] { window->FormMouseDown(vcl::TMouseButton::mbLeft, mdiEventsShiftKey, 11, 12); },
         "Befund.OnMouseDown", "\r\nBefund_OnMouseDown(11,12,0,True,False,False)"},
        {"form resize", [&] { window->FormResize(); }, "Befund.OnResize", "\r\nBefund_OnResize"},
    };
    for (const auto& row : rows) {
        calls.clear();
        // An error left standing by an earlier row would hold back later programs such as the
        // after-draw one, so each row starts without it.
        window->InterPrError = false;
        row.Raise();
        // A press first focuses the control, whose enter has a program of its own.
        ASSERT_FALSE(calls.empty()) << row.Event;
        EXPECT_EQ(calls.back().Aufruf, row.Aufruf) << row.Event;
        EXPECT_EQ(calls.back().Anhang, row.Anhang) << row.Event;
    }

    // No timer program while the program shuts down.
    calls.clear();
    // The state belongs to the application object, not to the window, so it is taken back right
    // after the call; otherwise the following tests would run as if the program were closing.
    ApplicationManager().IncludeApplicationState(asClosing);
    window->PWinContrTimer(control<TNonVisibleTimerComponentHelper>(timer)->Timer());
    ApplicationManager().ExcludeApplicationState(asClosing);
    EXPECT_TRUE(calls.empty());
}

// The handler puts the key into GlobKey, runs the program, reads the variable back into the key
// and removes it again. The tests follow that path for results of different length, for a failing
// program, for real typing and for the form's own event.
TEST_F(MDIBerichtFrmEventsTest, TheKeyIsWhatTheProgramLeavesInGlobKey) {
    start();
    QObject* edit = edit1->GetControl();
    // An empty text becomes the null character, and of a longer text only the first character
    // counts, so 'AB' gives A. In the last case the program fails after its assignment, and the
    // value assigned before the failure still comes back.
    const struct {
        QString Body;
        QChar Expected;
    } cases[] = {
        {QStringLiteral("Key = 'b'"), u'b'},
        {QStringLiteral("Key = ''"), QChar()},
        {QStringLiteral("Key = 'AB'"), u'A'},
        {QStringLiteral("Key = 'c'\r\nunbekanntesWort"), u'c'},
    };
    for (const auto& c : cases) {
        program(edit1, "OnKeyPress")
            ->SetSource(QStringLiteral("procedure Edit1_OnKeyPress(var Key : string)\r\n") + c.Body +
                        QStringLiteral("\r\nendprocedure"));
        // Starts from 'a' in each round, a value no case expects, so the result can only come from
        // the program.
        QChar key(u'a');
        window->PWinContrKeyPress(edit, key);
        EXPECT_EQ(key, c.Expected) << c.Body.toStdString();
        // The variable must be gone after the run, also after the failing one, since a leftover
        // would make the next key press throw.
        EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QStringLiteral("GLOBKEY")), nullptr)
            << c.Body.toStdString();
    }
    // Four programs ran, but only the last contains an unknown word, so exactly one message may
    // have arrived.
    EXPECT_EQ(messages.size(), 1) << "the failing program";

    // Typed into the edit, the key goes through the program on its way.
    program(edit1, "OnKeyPress")
        ->SetSource(
            QStringLiteral("procedure Edit1_OnKeyPress(var Key : string)\r\nKey = 'b'\r\nendprocedure"));
    auto* typed = control<userforms::TEditEx>(edit1);
    // Emptied first, so that the text afterwards consists of the one typed character.
    typed->SetText(QString());
    QTest::keyClick(typed, Qt::Key_A);
    EXPECT_EQ(typed->Text(), QStringLiteral("b"));

    // The form's key press goes the same way.
    userForm.OnKeyPress()->SetSource(
        QStringLiteral("procedure Befund_OnKeyPress(var Key : string)\r\nKey = 'z'\r\nendprocedure"));
    QChar key(u'a');
    window->FormKeyPress(key);
    EXPECT_EQ(key, u'z');

    // A name already taken stops the handler with the interpreter's error.
    AddGlobalVariable(QStringLiteral("GlobKey"), vtText, QStringLiteral("frei"));
    // The handler cannot create its variable beside the existing one, and the exception leaves the
    // handler instead of being turned into a message.
    EXPECT_ANY_THROW(window->PWinContrKeyPress(edit, key));
}

// The events here hand values to the program in global variables and take them back after the run.
// The call line therefore shows plain numbers for the inputs and variable names for the results.
TEST_F(MDIBerichtFrmEventsTest, ChartProgramsAnswerThroughTheirVariables) {
    // Text is input and result in one: "Serie" goes in, the program appends a blank and the index
    // 3, and "Serie 3" comes out.
    program(chart, "OnGetLegendText")
        ->SetSource(QStringLiteral("procedure Chart1_OnGetLegendText(Index : integer; var Text : string)\r\n"
                                   "Text = Text + ' ' + inttostr(Index)\r\nendprocedure"));
    // With index 4 and value 1.25 the program doubles the value to 2.5, and because 4 is greater
    // than 2 it also sets Stop.
    program(chart, "OnGetNextAxisLabel")
        ->SetSource(QStringLiteral("procedure Chart1_OnGetNextAxisLabel(Index : integer; var Value : double; "
                                   "var Stop : boolean)\r\nValue = Value * 2\r\nif Index > 2\r\nStop = "
                                   "true\r\nendif\r\nendprocedure"));
    program(chart, "OnMouseWheel")
        ->SetSource(QStringLiteral("procedure Chart1_OnMouseWheel(S : boolean; C : boolean; A : boolean; "
                                   "Delta : integer; var Handled : boolean)\r\nif Delta < 0\r\nHandled = "
                                   "false\r\nendif\r\nendprocedure"));
    start();
    auto* chartControl = control<graphics::TChart>(chart);
    QString legend = QStringLiteral("Serie");
    window->PWinContrChartGetLegendText(chartControl, 3, legend);
    EXPECT_EQ(legend, QStringLiteral("Serie 3"));
    EXPECT_EQ(calls.back().Anhang, QStringLiteral("\r\nChart1_OnGetLegendText(3,GlobLegendText)"));

    double value = 1.25;
    bool stop = false;
    // The sender is the axis, not the chart; the handler still has to find the program of Chart1
    // from it.
    window->PWinContrChartGetNextAxisLabel(chartControl->LeftAxis(), 4, value, stop);
    EXPECT_DOUBLE_EQ(value, 2.5);
    EXPECT_TRUE(stop);
    EXPECT_EQ(calls.back().Anhang,
              QStringLiteral("\r\nChart1_OnGetNextAxisLabel(4,GlobLabelValue,GlobStop)"));

    // Starts as true, so the false expected below must come from the program, which clears it for
    // a negative Delta such as -120.
    bool handled = true;
    window->PWinContrChartMouseWheel(chartControl, -120, {}, handled);
    EXPECT_FALSE(handled);
    EXPECT_EQ(calls.back().Anhang,
              QStringLiteral("\r\nChart1_OnMouseWheel(False,False,False,-120,GlobHandled)"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // Edit mode: the wheel is taken and nothing runs.
    calls.clear();
    userForm.SetEditModeEx(true);
    // Starts as false this time, so the true below is the handler's own answer and not a value
    // left over.
    handled = false;
    window->PWinContrChartMouseWheel(chartControl, 120, {}, handled);
    EXPECT_TRUE(handled);
    EXPECT_TRUE(calls.empty());
    userForm.SetEditModeEx(false);
    // Each of the four result variables must be removed after its run, or the next event of the
    // same kind would find the name taken.
    for (const char* name : {"GLOBLEGENDTEXT", "GLOBLABELVALUE", "GLOBSTOP", "GLOBHANDLED"})
        EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(name)), nullptr) << name;

    // While a program's failure stands, the after-draw programs wait for the next press.
    program(chart, "OnAfterDraw")->SetSource(QStringLiteral("var d : integer"));
    // Set by hand in place of a real failure. The program itself is valid, so an empty call list
    // shows that the standing error alone holds it back.
    window->InterPrError = true;
    window->PWinContrAfterDraw(chartControl, 7);
    EXPECT_TRUE(calls.empty());
    // Holding back the program does not stop the rest: the chart is still known as the last
    // selected control.
    EXPECT_EQ(window->LastSelectControl, chartControl);
}

// The program receives the new width, the new height and the permission as variables, and what it
// leaves there replaces the values of the caller.
TEST_F(MDIBerichtFrmEventsTest, TheResizeProgramDecidesSizeAndPermission) {
    // Both sizes end in one half, to show the rounding: 300.5 goes down to 300 and 201.5 goes up
    // to 202, each to the even neighbour. Plain rounding up would give 301 for the first.
    userForm.OnCanResize()->SetSource(
        QStringLiteral("procedure Befund_OnCanResize(var W : double; var H : double; var C : boolean)\r\n"
                       "W = 300.5\r\nH = 201.5\r\nC = false\r\nendprocedure"));
    start();
    int width = 500;
    int height = 400;
    bool resize = true;
    window->FormCanResize(width, height, resize);
    EXPECT_EQ(width, 300) << "halves to even";
    EXPECT_EQ(height, 202);
    EXPECT_FALSE(resize);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    for (const char* name : {"GLOBNEWWIDTH", "GLOBNEWHEIGHT", "GLOBCANRESIZE"})
        EXPECT_EQ(ScriptRuntime().GlobalVariableList.Find(QString::fromLatin1(name)), nullptr) << name;
}

// Goes through the work the handlers do themselves: storing the text, showing the history button,
// opening the picker's menu and turning back clicks in edit mode. None of it may depend on a
// program being present or switched on.
TEST_F(MDIBerichtFrmEventsTest, TheEventsWorkWithoutAProgram) {
    edit1->SetWantHistories(true);
    THistoryValueControl* history = userForm.FormHistories()->HistoryValueControls()->Add();
    // The history entry finds its control by this name, so it has to match the name of the edit.
    history->SetControlName(AnsiString("Edit1"));
    // A position no press in this test produces; it marks that no menu was opened. It is set again
    // before the second press.
    QPoint poppedAt(-1, -1);
    // Takes the place of showing a real menu and only notes the position. It holds a reference to
    // a local variable, so TearDown must remove it.
    SetPopupMenuPresenter([&](TPopupMenu&, QPoint At) { poppedAt = At; });
    // Switched off or empty: the programs do not run, the work is done all the same.
    program(edit1, "OnChange")->SetSource(QStringLiteral("unbekanntesWort"));
    // The source would fail if it ran. The empty message list at the end of the test is therefore
    // the proof that a switched off program stays off.
    program(edit1, "OnChange")->SetActivate(false);
    start();
    auto* edit = control<userforms::TEditEx>(edit1);

    edit->SetText(QStringLiteral("geändert"));
    window->PWinContrChange(edit);
    // The handler writes the control's text back into the holder, which is where the form's value
    // is read from.
    EXPECT_EQ(edit1->property("Text").toString(), QStringLiteral("geändert"));

    window->PWinContrEnter(edit);
    ASSERT_NE(history->TvHistoryButton, nullptr);
    EXPECT_TRUE(qobject_cast<QWidget*>(history->TvHistoryButton.data())->isVisible());
    // Hidden by hand, so that the next expectation shows the mouse move bringing the button back,
    // now that the histories of the whole form are wanted as well.
    AsControl(history->TvHistoryButton.data())->SetVisible(false);
    userForm.FormHistories()->SetWantHistories(true);
    window->PWinContrMouseMove(edit, {}, 1, 1);
    EXPECT_TRUE(qobject_cast<QWidget*>(history->TvHistoryButton.data())->isVisible());
    EXPECT_EQ(window->LastMouseMoveControl, edit);

    // A date picker's right button opens the menu in both modes.
    window->PWinContrMouseUp(picker->GetControl(), vcl::TMouseButton::mbRight, {}, 2, 2);
    EXPECT_NE(poppedAt, QPoint(-1, -1));
    poppedAt = QPoint(-1, -1);
    userForm.SetEditModeEx(true);
    window->PWinContrMouseUp(picker->GetControl(), vcl::TMouseButton::mbRight, {}, 2, 2);
    EXPECT_NE(poppedAt, QPoint(-1, -1));

    // Edit mode: a check box click is turned back, and the turn raises no second click.
    auto* box = control<userforms::TCheckBoxEx>(check);
    int clicks = 0;
    // Counts the clicks and passes them on to the window. SetChecked(true) raises the first click,
    // and the handler then sets the box back to unchecked. Were that second change to raise a
    // click too, the count would be 2 and the handler would be entered again from within itself.
    box->OnClick = [&](QObject* Sender) {
        ++clicks;
        window->PWinContrClick(Sender);
    };
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(box->Checked());
    userForm.SetEditModeEx(false);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
}

// A move reaches the holder only in edit mode. While the form runs, the control may stand
// elsewhere without changing the stored layout.
TEST_F(MDIBerichtFrmEventsTest, MovesGoIntoTheHolderAndChartAxesNeverScroll) {
    start();
    ControlCore* edit = AsControl(edit1->GetControl());
    // Running, the stored layout waits for the close.
    edit->SetLeft(170);
    window->ControlEventHandler().OnMove(edit1->GetControl());
    EXPECT_EQ(edit1->Left(), 100);
    userForm.SetEditModeEx(true);
    edit->SetLeft(180);
    window->ControlEventHandler().OnMove(edit1->GetControl());
    EXPECT_EQ(edit1->Left(), 180);
    // A move in edit mode also marks the window as changed, together with the new Left of 180 in
    // the holder.
    EXPECT_TRUE(window->Changed);
    userForm.SetEditModeEx(false);
    double low = 0;
    double high = 10;
    bool allow = true;
    // No chart is passed and allow starts as true, so the refusal depends neither on the chart nor
    // on the range from 0 to 10.
    window->ControlEventHandler().OnChartAllowScroll(nullptr, low, high, allow);
    EXPECT_FALSE(allow);
}

// The rule check itself is replaced by a callback with a settable answer. The test covers what the
// window does around it: when it asks, and when it creates or removes the error box.
TEST_F(MDIBerichtFrmEventsTest, ExitValidatesTheFieldAgainstItsCatalogueEntry) {
    start();
    auto* edit = control<userforms::TEditEx>(edit1);
    int asked = 0;
    QString answer;
    // An empty answer means valid. Any other text makes the field invalid and becomes the error
    // text. The counter shows whether the window asked at all.
    window->OnCheckValidationRouleFromField = [&](QObject*, TUserControl* UserControl, QString& ErrorText) {
        ++asked;
        EXPECT_EQ(UserControl, edit1->UserControl);
        ErrorText = answer;
        return answer.isEmpty();
    };
    // Without a content type: valid, the box (made by someone else) stays.
    ValidationManager().CreateErrorBox(edit, QStringLiteral("alt"));
    window->PWinContrExit(edit);
    // A field without a content type has nothing to check against, so leaving it asks nobody.
    EXPECT_EQ(asked, 0);
    EXPECT_NE(ValidationManager().FindErrorBox(edit, false), nullptr);
    // Removed here, so that the box found further down can only come from the failed check.
    ValidationManager().DeleteErrorBox(edit);

    // Catalogue and object together give the field its content type; from now on the window asks.
    edit1->ContentType()->SetCatalog(AnsiString("Labor"));
    edit1->ContentType()->SetObjectID(AnsiString("HB"));
    answer = QStringLiteral("Wert außerhalb des Bereichs");
    EXPECT_FALSE(window->CheckValidationRoules(edit));
    TErrorShape* box = ValidationManager().FindErrorBox(edit, false);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->property("Hint").toString(), answer);
    // The field counts as valid again, so leaving it must take away the box of the failed check.
    // The count is then 2, one from the direct check and one from the exit.
    answer.clear();
    window->PWinContrExit(edit);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(ValidationManager().FindErrorBox(edit, false), nullptr);
}

// Keys on a focused grid cell start editing, and keys of the shared table are handled before the
// grid's own program gets a chance.
TEST_F(MDIBerichtFrmEventsTest, GridKeysEditCellsOrGoToTheSharedKeyTable) {
    start();
    auto* grid = control<TTvEx>(tv);
    ASSERT_NE(grid, nullptr);
    // Gives the grid a program that would be recorded if it ran; without it the empty call list at
    // the end would show nothing.
    program(tv, "OnKeyDown")->SetSource(QStringLiteral("var x : integer"));
    ASSERT_NE(grid->GetFirst(), nullptr) << "a new manual grid shows sample rows";
    // Editing needs a cell to work on, so both a row and a column get the focus.
    grid->SetFocusedNode(grid->GetFirst());
    grid->SetFocusedColumn(0);
    // Editable as the grid's run time makes it.
    grid->SetMiscOptions(grid->MiscOptions() | vt::TVTMiscOption::toEditable);
    // Return and an ordinary character both open the editor, and in both cases the key is cleared
    // so that it is not handled a second time.
    for (QChar typed : {QChar(u'\r'), QChar(u'x')}) {
        // Ends the editing of the round before; otherwise IsEditing would be true without this key
        // press having done anything.
        grid->CancelEditNode();
        QChar key = typed;
        window->PWinContrKeyPress(grid, key);
        EXPECT_TRUE(key.isNull());
        EXPECT_TRUE(grid->IsEditing()) << QString(typed).toStdString();
    }
    grid->CancelEditNode();
    // A group heading swallows the key and edits nothing.
    TUserTVObjBinding::NodeRecord(grid, grid->GetFirst())->IsGroupHeading = true;
    QChar key(u'x');
    window->PWinContrKeyPress(grid, key);
    EXPECT_TRUE(key.isNull());
    EXPECT_FALSE(grid->IsEditing());

    // A key of the shared table is consumed and no program runs.
    std::uint16_t down = '7';
    // Alt and 7 form a key of the shared table. The handler sets the code to 0 to show that it was
    // consumed, and the grid's program is not called.
    window->PWinContrKeyDown(grid, down, vcl::TShiftFlag::ssAlt);
    EXPECT_EQ(down, 0);
    EXPECT_TRUE(calls.empty());
}

// Follows the refresh from the opening of the window on: the after-open program, the auto-fill
// programs, the recalculation of the grids and at last the form's OnRefresh.
TEST_F(MDIBerichtFrmEventsTest, TheRefreshRunsAutoFillAndRecalculatesGrids) {
    edit1->AutoFill()->aProgram()->SetSource(QStringLiteral("var a : integer"));
    TUserBaseObj* manual = add(userForm.UserControls(), otEdit, "Edit2");
    manual->AutoFill()->aProgram()->SetSource(QStringLiteral("var b : integer"));
    // Takes the second edit out of the automatic calculation, while the first keeps its default.
    manual->AutoFill()->SetAutoCalc(false);
    int recalculated = 0;
    userForm.OnAfterOpenWindow()->SetSource(
        QStringLiteral("procedure Befund_OnAfterOpenWindow()\r\nendprocedure"));
    // Switched off on purpose: the expectation after opening shows that this program runs anyway,
    // as long as it has a source.
    userForm.OnAfterOpenWindow()->SetActivate(false);

    // The start: after-open program once, 100 ms later, then the refresh.
    open();
    EXPECT_EQ(window->TimerRefreshAutoFill->Interval(), 100);
    ASSERT_EQ(calls.size(), 1u) << "switched off, it runs for its source";
    EXPECT_EQ(calls[0].Anhang, QStringLiteral("\r\nBefund_OnAfterOpenWindow"));
    EXPECT_TRUE(edit1->AutoFill()->aProgram()->Activate()) << "switched on at the start";
    // The window's recalculation, counted from here on.
    auto* grid = static_cast<TUserTVObj*>(tv);
    // The capture copies the old handler before the assignment replaces it, so the window's own
    // recalculation still runs after the counting.
    grid->OnCalcCells = [&recalculated, calc = grid->OnCalcCells](TUserTVObj* Holder) {
        ++recalculated;
        calc(Holder);
    };

    // AutoCalc only: the run of the one program shows as its prepared instance. The refresh with
    // an empty OnRefresh refreshes all the same.
    calls.clear();
    // The grid is recalculated exactly once. No call is recorded, since OnRefresh has no source
    // yet.
    window->RefreshUserForm();
    EXPECT_EQ(recalculated, 1);
    EXPECT_TRUE(calls.empty());
    // Shift held: no auto-fill program, the grids still recalculate.
    edit1->AutoFill()->aProgram()->SetSource(QStringLiteral("unbekanntesWort"));
    // The fake host reports Shift as held, which is how the refresh learns of it without a real
    // keyboard.
    host->HeldKeys = {VK_SHIFT};
    window->RefreshAutoFill();
    EXPECT_EQ(recalculated, 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // With Shift released the same refresh runs the program, and its failure arrives as one
    // message beginning with "AutoFunction".
    host->HeldKeys.clear();
    window->RefreshAutoFill();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("AutoFunction"))) << messages[0].toStdString();
    // A failing program must not leave the window with its painting switched off.
    EXPECT_TRUE(window->updatesEnabled());

    userForm.OnRefresh()->SetSource(QStringLiteral("procedure Befund_OnRefresh()\r\nendprocedure"));
    calls.clear();
    window->RefreshUserForm();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].Anhang, QStringLiteral("\r\nBefund_OnRefresh"));
}

// A paint event comes again and again, so a failing program would report its error at each
// repaint. It is switched off after the first failure instead.
TEST_F(MDIBerichtFrmEventsTest, AFailingPaintProgramIsSwitchedOffAndADrawingOneDraws) {
    userForm.OnPaint()->SetSource(QStringLiteral("unbekanntesWort"));
    // Opened without clearing, so the counts below include any paint during the opening. One
    // message and one call in total means that the program failed once and did not run again.
    open();
    window->repaint();
    for (int paint = 0; paint < 3; ++paint)
        window->WMPaint();
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(calls.size(), 1u);
    EXPECT_FALSE(userForm.OnPaint()->Activate());
    // A press on the window clears the error; the program stays off.
    window->FormMouseDown(vcl::TMouseButton::mbLeft, {}, 1, 1);
    // Only the error is cleared by the press. Switching the program on again is left to whoever
    // corrects it, as the test does below.
    EXPECT_FALSE(window->InterPrError);
    EXPECT_FALSE(userForm.OnPaint()->Activate());

    // The call names the window canvas as the device context.
    userForm.OnPaint()->SetSource(QStringLiteral("var p : integer"));
    userForm.OnPaint()->SetActivate(true);
    calls.clear();
    window->WMPaint();
    ASSERT_EQ(calls.size(), 1u);
    // The argument is the number under which the object registry knows the canvas, because a
    // script can hold a number but not the object.
    EXPECT_EQ(calls[0].Anhang, QStringLiteral("\r\nBefund_OnPaint(") +
                                   QString::number(ObjectRegistry().IdOf(window->Canvas())) + u')');
}

TEST_F(MDIBerichtFrmEventsTest, APaintProgramDrawsOnTheWindow) {
    // Draws one vertical line at x = 10 from y = 10 down to y = 60.
    userForm.OnPaint()->SetSource(QStringLiteral("procedure Befund_OnPaint(dc : integer)\r\nmoveto(dc, 10, "
                                                 "10)\r\nlineto(dc, 10, 60)\r\nendprocedure"));
    // A white ground makes the line easy to tell apart by its grey value.
    userForm.SetColor(0xFFFFFF);
    start();
    // The drawing built-ins of the desktop's host reach the window canvas by its number.
    SetScriptHost(std::make_unique<TGuiScriptHost>());
    // Taking the picture paints the window, and that runs the program with the host set just
    // before.
    const QImage picture = window->grab().toImage();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    // The point 10,35 lies on the line, halfway between its ends, and must be dark. The point
    // 30,35 lies 20 pixels beside it and must have kept the light ground.
    EXPECT_LT(qGray(picture.pixel(10, 35)), 100);
    EXPECT_GT(qGray(picture.pixel(30, 35)), 200);
}

// A form the trust policy does not trust (one received from a practice not marked trusted) runs
// none of its programs: neither its module at the start nor an event; the window says so once,
// naming the sender and how to trust it, and the form still takes its values. Trusted, the event
// runs; untrusted again, it stops.
TEST_F(MDIBerichtFrmEventsTest, AnUntrustedFormRunsNoProgramAndSaysSoOnce) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("aus.txt"));
    const QString modulFile = dir.filePath(QStringLiteral("modul.txt"));
    // Hides the host of the fixture within this test. The refusal is reported through the script
    // host, so it is looked for here and not in messages.
    TScopedFakeScriptHost host;
    // Shared and captured by value, because the policy stays registered until TearDown, when the
    // locals of the test are already gone.
    const auto trusted = std::make_shared<bool>(false);
    FormTrustGate().SetPolicy([trusted](const QObject*) { return *trusted; },
                              [](const QObject*) { return QStringLiteral("Praxis Nord"); });
    // The module and the event program each write a file of their own. A file that exists proves
    // that its program ran, without relying on recorded calls.
    userForm.Modul()->SetActivate(true);
    userForm.Modul()->SetSource(QStringLiteral("program Modul\r\nsavetexttofile('") + modulFile +
                                QStringLiteral("', 'x')"));
    program(edit1, "OnChange")
        ->SetSource(QStringLiteral("procedure Edit1_OnChange()\r\nsavetexttofile('") + file +
                    QStringLiteral("', 'x')\r\nendprocedure"));
    start();
    auto* edit = control<userforms::TEditEx>(edit1);
    edit->SetText(QStringLiteral("neu"));
    // A second change, so that the single message checked below covers the start and both events.
    edit->SetText(QStringLiteral("neuer"));
    EXPECT_FALSE(QFile::exists(modulFile));
    EXPECT_FALSE(QFile::exists(file));
    // A refused program is not a failed one: the interpreter reports nothing.
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_EQ(host->Messages.size(), 1);
    EXPECT_TRUE(host->Messages[0].contains(QStringLiteral("Praxis Nord"))) << host->Messages[0].toStdString();
    EXPECT_TRUE(host->Messages[0].contains(QStringLiteral("\"Absender vertrauen\"")));
    EXPECT_EQ(edit1->property("Text").toString(), QStringLiteral("neuer")) << "the value still goes back";

    *trusted = true;
    // The flag alone has changed and the window is still the same, so the policy is asked again at
    // the event and not just once at the start.
    edit->SetText(QStringLiteral("vertraut"));
    EXPECT_TRUE(QFile::exists(file));

    *trusted = false;
    // Removed, so that a file found afterwards could only come from a new run.
    QFile::remove(file);
    edit->SetText(QStringLiteral("wieder"));
    EXPECT_FALSE(QFile::exists(file));
    // The trust was given and taken away in between, yet the notice is not repeated for this
    // window.
    EXPECT_EQ(host->Messages.size(), 1);
}

} // namespace korvanta::test
