// Programs that run inside a fixture form through the window's own runner: a run fired by another
// run's assignment, the objects a run made when it ends, the failures of object events, the keys
// that end a program that never waits, and the bounds of what a program may make.
#include "DesignerTestSupport.h"

#include "FakeScriptHost.h"
#include "FakeWindowAutomation.h"
#include "GuiScriptHost.h"
#include "inputs/EditEx.h"
#include "interpreter/EInterRun.h"
#include "interpreter/FormTrustGate.h"
#include "interpreter/InterPr.h"
#include "interpreter/InterPrStatements.h"
#include "interpreter/Program.h"
#include "interpreter/ScriptRuntime.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"
#include "objects/ObjStreamTypes.h"
#include "objects/ObjVariable.h"
#include "window/InterRunManager.h"
#include "window/MDIBerichtFrm.h"

#include "WordLists.h"
#include "core/Timer.h"
#include "os/ProcessUtils.h"
#include "os/VirtualKey.h"
#include "os/WindowAutomation.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace korvanta::test {

namespace {

// Runs script programs inside a real form window and checks what they leave behind. SetUp fills
// the user form with three edits and a combo box and collects the interpreter's reports in
// messages. setProgram puts a source text into an event of a holder, start opens the window, and
// click fires the event through the window's own handler. A program may be exchanged while the
// window stays open. The trust gate, run manager, window automation and script runtime are shared
// by the whole process, so TearDown puts them back for the next test.
class MDIBerichtFrmRunTest : public TDesignerTest {
protected:
    void SetUp() override {
        TDesignerTest::SetUp();
        userForm.SetEditModeEx(false);
        userForm.SetName(AnsiString("Befund"));
        // The practice's own form: its programs may read files.
        FormTrustGate().SetPolicy([](const QObject*) { return true; }, {});
        // The handler captures the fixture, so it must not be called after the test has ended;
        // TearDown resets the manager for that reason.
        InterRunManager().OnInterRunMessage = [this](QObject*, TProgram*, const QString& Text, bool) {
            messages.append(Text);
        };
        TUserControls* top = userForm.UserControls();
        // The programs address the controls by these names, as in Edit3.Text, so a renamed holder
        // breaks the scripts and not the compilation.
        edit1 = AddHolder(top, otEdit, "Edit1", QRect(8, 8, 120, 24));
        edit2 = AddHolder(top, otEdit, "Edit2", QRect(8, 40, 120, 24));
        edit3 = AddHolder(top, otEdit, "Edit3", QRect(8, 72, 120, 24));
        combo = AddHolder(top, otCombobox, "Combo1", QRect(8, 104, 120, 24));
    }
    // The window goes first, while the form and the interpreter state it works with still exist,
    // and the base class comes last. A test that failed before start() leaves window null, which
    // delete accepts.
    void TearDown() override {
        delete window.data();
        SetWindowAutomation(nullptr);
        FormTrustGate().SetPolicy({}, {});
        ResetInterRunManager();
        // The list belongs to the process-wide runtime; variables left in it would be visible to
        // the next test's programs.
        ScriptRuntime().GlobalVariableList.Clear();
        TDesignerTest::TearDown();
    }

    // The program is found through the holder's property named like the event. ASSERT_NE leaves
    // only this function, so after a failure here the calling test goes on with the old source.
    static void setProgram(const TUserBaseObj* Holder, const char* Event, const QString& Source) {
        auto* program = Holder->property(Event).value<TProgram*>();
        ASSERT_NE(program, nullptr) << Event;
        program->SetSource(Source);
    }
    // Shown and started as the window's timers start it (the module runs then); what the start
    // reported is dropped unless asked to keep it.
    void start(bool KeepMessages = false) {
        // Both waits run the event loop, which lets the window's timers fire. Initialisation is
        // awaited first and the autofill refresh second, each for at most two seconds. A failed
        // wait ends start() but not the test that called it.
        window = new TfrmMDIBericht(nullptr, &userForm);
        window->Show();
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerInitialisize->Enabled(); }, 2000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !window->TimerRefreshAutoFill->Enabled(); }, 2000));
        if (!KeepMessages)
            messages.clear();
    }
    // Reads the live control and not the holder, so it needs start() first. The cast gives null
    // for a control that is not an edit, hence it must not be used with combo.
    static QString text(const TUserBaseObj* Holder) {
        return qobject_cast<userforms::TEditEx*>(Holder->GetControl())->Text();
    }
    // A direct call, not a posted event: the program has ended when click returns, so the tests
    // can look at texts and messages at once.
    void click(const TUserBaseObj* Holder) { window->PWinContrClick(Holder->GetControl()); }
    QString allMessages() const { return messages.join(u'\n'); }

    QStringList messages;
    // Turns null when the window is destroyed by other hands, so TearDown cannot delete it twice.
    // The bounds test also reads null as "not started yet".
    QPointer<TfrmMDIBericht> window;
    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* edit2 = nullptr;
    TUserBaseObj* edit3 = nullptr;
    TUserBaseObj* combo = nullptr;
};

} // namespace

// Assigning Edit1.Text inside the try block fires Edit1's OnChange, which runs to its end before
// raise('e') is reached. The outer try must still be there then: if the inner run had cleared the
// shared stack, 'e' would show up in messages and Edit2 would not read "gefangen".
TEST_F(MDIBerichtFrmRunTest, ARunFiredInsideAnotherLeavesItsTryBlockStanding) {
    setProgram(edit1, "OnChange",
               QStringLiteral("procedure Edit1_OnChange\r\n  Edit3.Text = Edit3.Text + 'c'\r\nendprocedure"));
    setProgram(edit2, "OnClick",
               QStringLiteral("procedure Edit2_OnClick\r\n  try\r\n    Edit1.Text = 'x'\r\n    raise('e')\r\n"
                              "  except\r\n    Edit2.Text = 'gefangen'\r\n  endtry\r\nendprocedure"));
    start();
    click(edit2);
    EXPECT_EQ(text(edit3), QStringLiteral("c")) << "the OnChange program ran once";
    EXPECT_EQ(text(edit2), QStringLiteral("gefangen")) << allMessages().toStdString();
    EXPECT_TRUE(messages.isEmpty()) << allMessages().toStdString();
    // Once the outer run is over too, the shared runtime must be level again: no open try block
    // and no nested run counted.
    EXPECT_TRUE(ScriptRuntime().TryStack.isEmpty());
    EXPECT_EQ(ScriptRuntime().RunNesting, 0);
}

TEST_F(MDIBerichtFrmRunTest, ObjectsOfAClickEndWithItAndTheModulesStay) {
    // The module's own timer writes 'm' into Edit2 and serves as the counter-check: it shows that
    // timers do tick during the wait, so an empty Edit3 means something.
    userForm.Modul()->SetSource(
        QStringLiteral("var m : object\r\nvar k : object\r\n"
                       "procedure MTick(n : integer)\r\n  Edit2.Text = 'm'\r\nendprocedure\r\n"
                       "m.fillobject('itimer')\r\nm.interval = 10\r\nm.ontimer = 'MTick'"));
    // The click's timers: one in the click program's own variable, one it puts in the module's.
    setProgram(
        edit1, "OnClick",
        QStringLiteral("var t : object\r\nprocedure Tick(n : integer)\r\n  Edit3.Text = Edit3.Text + 'k'\r\n"
                       "endprocedure\r\nprocedure Edit1_OnClick\r\n  t.fillobject('itimer')\r\n"
                       "  t.interval = 10\r\n  t.ontimer = 'Tick'\r\n  k.fillobject('itimer')\r\n"
                       "  k.interval = 10\r\n  k.ontimer = 'Tick'\r\nendprocedure"));
    start();
    click(edit1);
    // The second click fills k while it still holds the object from the first click, so replacing
    // an object handed to the module is covered as well.
    click(edit1);
    // Time for about twenty ticks at an interval of 10 ms. Each tick of a surviving click timer
    // would append a 'k' to Edit3.
    QTest::qWait(200);
    EXPECT_EQ(text(edit3), QString()) << "no timer of an ended click ticks";
    EXPECT_EQ(text(edit2), QStringLiteral("m")) << "the module's timer ticks on";
    // The variable is declared as k but looked up in capitals, the form in which the list is
    // searched here.
    TVariable* kept = userForm.Modul()->InterPr->VariablenListe.Find(QStringLiteral("K"));
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(kept->Obj->MultiPointer) << "the object the click handed to the module stays";
    EXPECT_TRUE(messages.isEmpty()) << allMessages().toStdString();
}

TEST_F(MDIBerichtFrmRunTest, AFailingTimerProcedureIsReportedOnceWithItsNameAndLine) {
    userForm.Modul()->SetSource(
        QStringLiteral("var m : object\r\nprocedure MTick(n : integer)\r\n"
                       "  unbekanntesWort\r\nendprocedure\r\n"
                       "m.fillobject('itimer')\r\nm.interval = 10\r\nm.ontimer = 'MTick'"));
    // The module runs during start() and its timer ticks every 10 ms, so the failure may be
    // reported before start() returns. Clearing the list would lose the one message the test waits
    // for.
    start(true);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !messages.isEmpty(); }, 2000));
    // Leaves room for about ten more failing ticks, so a repeated report would be in the list
    // before it is counted.
    QTest::qWait(100);
    ASSERT_EQ(messages.size(), 1) << "the same failure at every tick is told once";
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("MTick "))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Zeile: 3"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("UNBEKANNTESWORT"))) << messages[0].toStdString();
}

TEST_F(MDIBerichtFrmRunTest, ShiftAndAltEndAProgramThatNeverWaits) {
    // The desktop's script host, the keys as the platform reports them: Shift and Alt go down a
    // while after the click, when the program loops without taking events.
    SetScriptHost(std::make_unique<TGuiScriptHost>());
    auto automation = std::make_unique<TFakeWindowAutomation>();
    // Taken before the move below: the automation passes to its new owner, but the object stays
    // where it is and the reference remains valid.
    TFakeWindowAutomation& keys = *automation;
    SetWindowAutomation(std::move(automation));
    setProgram(edit1, "OnClick",
               QStringLiteral("procedure Edit1_OnClick\r\n  while true\r\n  wend\r\nendprocedure"));
    setProgram(edit2, "OnClick",
               QStringLiteral("procedure Edit2_OnClick\r\n  Edit2.Text = 'weiter'\r\nendprocedure"));
    start();
    QElapsedTimer clock;
    clock.start();
    // Both keys read as up for the first 300 ms and as held from then on. The click follows at
    // once, so the loop is already running when they go down.
    keys.KeyState = [&clock](int Key) {
        return (Key == VK_SHIFT || Key == VK_MENU) && clock.elapsed() > 300;
    };
    click(edit1);
    const qint64 stoppedAfter = clock.elapsed();
    // 300 ms until the keys go down plus the one second allowed for noticing them.
    EXPECT_LT(stoppedAfter, 1300) << "within a second of the keys going down";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Edit1.OnClick ")));
    // The expected text comes from the library's word list, so the check does not depend on the
    // language in use.
    EXPECT_TRUE(messages[0].contains(Gw(LibraryLanguages(), 523))) << messages[0].toStdString();

    // With the keys still held, the next program could be ended as well and the form would seem
    // dead.
    keys.KeyState = {};
    click(edit2);
    EXPECT_EQ(text(edit2), QStringLiteral("weiter")) << "the form goes on working";
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(MDIBerichtFrmRunTest, WhatAProgramMakesStaysWithinItsBounds) {
    QTemporaryDir dir;
    const QString large = dir.filePath(QStringLiteral("gross.bin"));
    {
        // Sparse: 300 MiB that take no disk.
        QFile file(large);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(300) << 20));
    }
    // The same number as the literal 1099511627776 in the statements below; the two must be
    // changed together.
    const qint64 tooLarge = qint64(1) << 40;
    // Each expected error is built from its number and arguments: the value asked for, then the
    // limit. Loading 300 MiB is refused with the same error 113 as setting the size, with
    // 314572800 as the value. The row with "b =" checks that a refused load is reported in an
    // expression too.
    const struct {
        const char* Name;
        QString Statement;
        QString Error;
    } rows[] = {
        {"stream size 2^40", QStringLiteral("m.size = 1099511627776"),
         EInterRun(113, {tooLarge, ObjMemoryMaxSize}).Message()},
        {"stream position -1", QStringLiteral("m.position = -1"),
         EInterRun(114, {-1, ObjMemoryMaxSize}).Message()},
        {"stream position 2^40", QStringLiteral("m.position = 1099511627776"),
         EInterRun(114, {tooLarge, ObjMemoryMaxSize}).Message()},
        {"loadfromfile of 300 MiB", QStringLiteral("m.loadfromfile('%1')").arg(large),
         EInterRun(113, {qint64(300) << 20, ObjMemoryMaxSize}).Message()},
        {"loadfromfile of 300 MiB in an expression", QStringLiteral("b = m.loadfromfile('%1')").arg(large),
         EInterRun(113, {qint64(300) << 20, ObjMemoryMaxSize}).Message()},
        {"FillMonthRange of 10^8 months",
         QStringLiteral("Combo1.FillMonthRange('01.01.2000', 100000000, true)"),
         EInterRun(110, {100000000, InterPrMaxListCount}).Message()},
    };
    // A reading of zero would let every memory check in the loop pass, so the measurement itself
    // is tested first.
    const qint64 before = GetProcessMemoryUsage();
    ASSERT_GT(before, 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Replaces the whole source for each row, with a fresh memory object ahead of the
        // statement under test.
        setProgram(edit1, "OnClick",
                   QStringLiteral("var m : object\r\nvar b : boolean\r\nprocedure Edit1_OnClick\r\n"
                                  "  m.fillobject('imemory')\r\n  ") +
                       row.Statement + QStringLiteral("\r\nendprocedure"));
        // Only the first row opens the window, after its program is set; later rows exchange the
        // program in the open window.
        if (!window)
            start();
        messages.clear();
        click(edit1);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(row.Error)) << messages[0].toStdString();
        // The limit of 500 MiB holds for the whole process, not for the growth since before.
        EXPECT_LT(GetProcessMemoryUsage(), qint64(500) << 20);
    }
}

} // namespace korvanta::test
