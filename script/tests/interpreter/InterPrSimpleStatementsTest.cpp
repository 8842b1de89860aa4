// The statements that each do one thing: form messages, the locale's formats, the registry key,
// mail, debug, the cursor, waiting, the program's name, raise, form members and the screen; and
// what a refusing gate keeps them from doing.

#include "interpreter/InterPrSimpleStatements.h"
#include "ScriptTestSupport.h"
#include "TestHelpers.h"
#include "interpreter/ScriptRuntime.h"
#include "os/ERegistry.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"
#include "text/FormatSettings.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Runs short scripts through the interpreter and checks what each statement leaves behind:
// messages in a recording window, calls noted by the inherited host, the shared format settings,
// the open registry key and the questions put to a gate. A test hands its source to Run, which
// ties the program to programWindow and executes it, or to FailureOf, which returns the error
// instead. Tests that need callbacks or an editor window create the program themselves, because
// these have to be set before the run starts. The registry folder and the script runtime are
// shared by the whole process, so the fixture redirects or resets them before each test and puts
// the folder back afterwards.
class SimpleStatements : public TScriptTest {
protected:
    // The tests count on German start values, such as the decimal comma and "Januar" that the
    // threaded test expects to find unchanged.
    ScopedFormatSettings german{TFormatSettings::German()};
    TScriptMessageRecorder programWindow;
    QTemporaryDir dir;
    // Initialised before the constructor body runs, so it still gets the folder that was set
    // before the test.
    QString savedRegistryFolder = RegistryFolder;

    SimpleStatements() {
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        ScriptRuntime().ResetRunState();
    }
    ~SimpleStatements() override {
        // The open key goes first, while its folder still exists: dir is destroyed only after this
        // body and removes the directory with it.
        ScriptRuntime().ScriptRegistry.reset();
        RegistryFolder = savedRegistryFolder;
    }

    // Returns the program so that a test can look at its state after the run. When the run raises,
    // the program is destroyed on the way out and only the error reaches the caller.
    std::unique_ptr<TInterPr> Run(const QString& Source, QObject* Parent = nullptr) {
        auto I = InterPrCreate(Source, Parent);
        I->ProgrammHandle = programWindow.Handle();
        InterPrRun(*I);
        return I;
    }
    EInterRun FailureOf(const QString& Source, QObject* Parent = nullptr) {
        return ErrorOf([&] { Run(Source, Parent); });
    }
};

// A form name without a dot gets ".Frm" appended, one with a dot stays as it is ("a.b"). The mode
// is compared without regard to case: "modal" and "Modal" both give a WParam of 1, "normal" gives
// 0.
TEST_F(SimpleStatements, FormStatementsMessageTheProgramWindowWithTheFileName) {
    const QString existing = dir.filePath(QStringLiteral("Befund.Frm"));
    WriteFileBytes(existing, "x");
    // Six statements, but only five messages are expected: %1 names a file that does not exist, %2
    // one that does, given without its extension. Both paths are filled in by one call of arg, so
    // a percent sign in the first path is not taken for a place marker.
    Run(QStringLiteral(
            "openform('Patient', 'modal')\nopenform('Patient', 'normal')\nopenform('a.b', 'Modal')\n"
            "closeform('Patient')\nloadmodal('%1')\nloadmodal('%2')")
            .arg(dir.filePath(QStringLiteral("Fehlt")), dir.filePath(QStringLiteral("Befund"))));
    const struct {
        int Message;
        qintptr WParam;
        QString Text;
    } expected[] = {
        {6525, 1, QStringLiteral("Patient.Frm")},
        {6525, 0, QStringLiteral("Patient.Frm")},
        {6525, 1, QStringLiteral("a.b")},
        {6544, 0, QStringLiteral("Patient.Frm")},
        {6530, 0, existing},
    };
    // Must stop the test on a mismatch, since the loop below indexes Received by the rows of the
    // table.
    ASSERT_EQ(programWindow.Received.size(), std::size(expected)) << "a missing form file is not loaded";
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(programWindow.Received[i].Message, expected[i].Message);
        EXPECT_EQ(programWindow.Received[i].WParam, expected[i].WParam);
        EXPECT_EQ(programWindow.Received[i].LParam, 0);
        EXPECT_EQ(programWindow.Received[i].Text, expected[i].Text);
    }
}

TEST_F(SimpleStatements, TheLocaleFormatsAreSet) {
    // Covers the edge values too: an empty text sets the separator to the null character, and of
    // the two characters in "'x" only the first is taken. Fractions round half to even, so 2.5
    // becomes 2 and 3.5 becomes 4.
    Run(QStringLiteral("decimalseparator = ''\nthousandseparator = \"'x\"\ncurrencystring = 'EUR'\n"
                       "currencydecimals = 2.5\nnegcurrformat = 3.5\nshortmonthnames(1) = 'Jän'\n"
                       "longdaynames(1) = 'Sonntag!'\nshortdaynames(1) = 'Sn'\nshortdaynames(7) = "
                       "'Sb'\nshortdateformat = 'd/m/yy'\n"
                       "timeamstring = 'vorm.'"));
    // Fetched after the run on purpose: a reference taken earlier keeps showing the old values, as
    // the next test checks.
    const TFormatSettings& settings = FormatSettings();
    EXPECT_EQ(settings.DecimalSeparator, QChar(0));
    EXPECT_EQ(settings.ThousandSeparator, u'\'');
    EXPECT_EQ(settings.CurrencyString, QStringLiteral("EUR"));
    EXPECT_EQ(settings.CurrencyDecimals, 2) << "halves to the even neighbour";
    EXPECT_EQ(settings.NegCurrFormat, 4);
    EXPECT_EQ(settings.ShortMonthNames.at(0), QStringLiteral("Jän")) << "index 1 is January";
    EXPECT_EQ(settings.LongDayNames.at(0), QStringLiteral("Sonntag!")) << "index 1 is Sunday";
    EXPECT_EQ(settings.ShortDayNames.at(0), QStringLiteral("Sn"));
    EXPECT_EQ(settings.ShortDayNames.at(6), QStringLiteral("Sb"));
    EXPECT_EQ(settings.ShortDateFormat, QStringLiteral("d/m/yy"));
    EXPECT_EQ(settings.TimeAMString, QStringLiteral("vorm."));
}

// Other threads format numbers and dates while a script changes the settings: what one of them
// holds stays whole (run under the address sanitizer, a settings object changed or freed under a
// reader shows).
TEST_F(SimpleStatements, AChangeOfTheFormatsLeavesWhatOthersHoldIntact) {
    // Held across the whole run; the checks at the end expect it to show the comma and "Januar"
    // although the script has changed both.
    const TFormatSettings& before = FormatSettings();
    std::atomic<bool> done = false;
    std::atomic<int> torn = 0;
    std::thread reader([&] {
        while (!done) {
            // One fetch copied into a local list, so the size and the first name are judged on the
            // same state. Fetching twice could mix two states, both of them whole.
            const QStringList names = FormatSettings().LongMonthNames;
            if (names.size() != 12 ||
                (names.at(0) != u"A" && names.at(0) != u"B" && names.at(0) != u"Januar"))
                ++torn;
        }
    });
    // 200 passes with two changes each give the reader 400 changes to run into; the last one
    // leaves "B".
    Run(QStringLiteral("var i: integer\nfor i = 1 to 200\n  longmonthnames(1) = 'A'\n"
                       "  longmonthnames(1) = 'B'\nnext\ndecimalseparator = '.'"));
    done = true;
    // The thread works on done and torn by reference, so it has to end before torn is judged and
    // before these locals go out of scope.
    reader.join();
    EXPECT_EQ(before.DecimalSeparator, u',');
    EXPECT_EQ(before.LongMonthNames.at(0), QStringLiteral("Januar"));
    EXPECT_EQ(FormatSettings().DecimalSeparator, u'.');
    EXPECT_EQ(FormatSettings().LongMonthNames.at(0), QStringLiteral("B"));
    EXPECT_EQ(torn, 0);
}

TEST_F(SimpleStatements, ErrorsOfTheStatements) {
    const struct {
        const char* Source;
        int Number;
        QStringList Args;
    } rows[] = {
        {"shortmonthnames(13) = 'x'", 72, {"13", "1", "12"}},
        {"longdaynames(0) = 'x'", 72, {"0", "1", "7"}},
        {"program Eins\nprogram Zwei", 69, {}},
        {"refresh", 68, {}},
        {"registrywritestring('Name', 'x')", 42, {}},
        {"screen.width = 1", 56, {"width"}},
        {"screen.size = 1", 48, {"SIZE"}},
        {"unbekannt = 1", 70, {"1", "10", "UNBEKANNT"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const EInterRun error = FailureOf(QString::fromUtf8(row.Source));
        EXPECT_EQ(error.Number(), row.Number) << error.Message().toStdString();
        if (!row.Args.isEmpty()) {
            EXPECT_EQ(ArgsOf(error), row.Args);
        }
    }
    // The refused indexes 13 and 0 must not have lengthened or shortened the list of months.
    EXPECT_EQ(FormatSettings().ShortMonthNames.size(), 12);
}

TEST_F(SimpleStatements, ProgramNamesTheRunAndRaiseIsCaughtWithItsText) {
    auto I = Run(
        QStringLiteral("program Befund-2.x\ntry\n  raise('Nein')\n  msg('nie')\nexcept\n  msg('gefangen')\n"
                       "endtry"));
    EXPECT_EQ(I->ProgramName, QStringLiteral("Befund-2.x")) << "the name ends at a blank only";
    EXPECT_EQ(ScriptRuntime().LastExceptionMessage, QStringLiteral("Nein"));
    EXPECT_EQ(host->Messages, QStringList{QStringLiteral("gefangen")});
    // Without a try block the raised text comes out as the error's message, with nothing added.
    EXPECT_EQ(FailureOf(QStringLiteral("raise('Halt!')")).Message(), QStringLiteral("Halt!"));
}

TEST_F(SimpleStatements, HostStatementsReachTheHost) {
    QObject window;
    // Each cursor statement changes one coordinate and takes the other from the host. From (3,4),
    // cursorx = 10.5 gives (10,4), and cursory = 7 then gives (10,7), keeping the 10 set just
    // before.
    host->Cursor = QPoint(3, 4);
    // The window is passed as parent because refresh raises error 68 without one.
    Run(QStringLiteral(
            "cursorx = 10.5\ncursory = 7\nmessagebeep(48)\nbeep\nshowhint('Tipp', 5, 6)\nrefresh\n"
            "WRITESCREEN(9, 'Zeile', 2)\nputclipboardtext('Kopie')\ndoevents\nsleep(20)\nwait(30)\n"
            "okbox('ok')\nsm('sm')"),
        &window);
    EXPECT_EQ(host->Calls, (QStringList{"SetCursorPos(10,4)", "SetCursorPos(10,7)", "Beep(48)", "Beep(0)",
                                        "ShowHint(Tipp,5,6)", "RepaintWindow()", "TextOutOnWindow(9,Zeile,2)",
                                        "SetClipboardText(Kopie)", "ProcessEvents()", "Sleep(20)"}));
    // The host notes wait apart from Calls, which is why sleep(20) appears in the list above and
    // wait(30) does not.
    EXPECT_EQ(host->Waits, std::vector<int>{30});
    EXPECT_EQ(host->Messages, (QStringList{"ok", "sm"}));
}

TEST_F(SimpleStatements, HooksAndTheFormObjectCallbackAreCalledOnlyWhenAssigned) {
    const QString source = QStringLiteral(
        "createobject\nshowmodal\nprinttemplate('Rezept', 'Text', true, false)\nprinterror('kaputt')");
    // First run with no hook and no callback set: the four statements must pass without an error.
    Run(source);
    QStringList calls;
    TScriptRuntime& runtime = ScriptRuntime();
    runtime.ShowModalHook = [&](TInterPr&) {
        calls << QStringLiteral("showmodal");
        return 1;
    };
    runtime.PrintTemplateHook = [&](const QString& Name, const QString& Text, bool Flag1, bool Flag2) {
        calls << QStringLiteral("printtemplate %1 %2 %3 %4").arg(Name, Text).arg(Flag1).arg(Flag2);
        return true;
    };
    runtime.PrintErrorHook = [&](int Number, const QString& Text) {
        calls << QStringLiteral("printerror %1 %2").arg(Number).arg(Text);
    };
    // The hooks capture locals of this test by reference, while the runtime outlives it. The guard
    // clears them however the test is left, so that no later script calls into a dead stack frame.
    const auto resetHooks = qScopeGuard([&] {
        runtime.ShowModalHook = nullptr;
        runtime.PrintTemplateHook = nullptr;
        runtime.PrintErrorHook = nullptr;
    });
    auto I = InterPrCreate(source, nullptr);
    I->FOnCreateFormObject = [&](PInterPr InterPr) {
        // The comparison yields 1 when the callback is given the very program that is running.
        calls << QStringLiteral("createobject %1").arg(InterPr == I.get());
    };
    InterPrRun(*I);
    EXPECT_EQ(calls, (QStringList{"createobject 1", "showmodal", "printtemplate Rezept Text 1 0",
                                  "printerror 0 kaputt"}));
}

TEST_F(SimpleStatements, CloseAsksTheParentWindowToCloseAndEndsTheRun) {
    TScriptMessageRecorder parent;
    Run(QStringLiteral("close\nmsg('nie')"), &parent);
    // The close message is posted, not delivered at once, so it has to be flushed before the
    // recorder shows it.
    QCoreApplication::sendPostedEvents(&parent);
    ASSERT_EQ(parent.Received.size(), 1u);
    EXPECT_EQ(parent.Received[0].Message, 6128);
    EXPECT_EQ(std::tie(parent.Received[0].WParam, parent.Received[0].LParam), std::make_tuple(0, 0));
    EXPECT_TRUE(host->Messages.isEmpty());
    Run(QStringLiteral("close\nmsg('nie')"));
    EXPECT_TRUE(host->Messages.isEmpty()) << "without a parent the run ends all the same";
}

TEST_F(SimpleStatements, RegistryWritesGoToTheOneOpenKey) {
    Run(QStringLiteral("registryopen('Software\\Test')\nregistrywritestring('Name', 'Wert')\n"
                       "registrywritenumber('Zahl', 1.5)\nregistrywriteboolean('Ja', true)"));
    // Reads through the same key object the script opened, which stays in the runtime after the
    // run. Each default below differs from the value written, so a missing entry cannot pass for a
    // stored one.
    TERegistry& registry = *ScriptRuntime().ScriptRegistry;
    EXPECT_EQ(registry.ReadString(QStringLiteral("Name"), {}), QStringLiteral("Wert"));
    EXPECT_EQ(registry.ReadFloat(QStringLiteral("Zahl"), 0), 1.5);
    EXPECT_TRUE(registry.ReadBool(QStringLiteral("Ja"), false));
}

TEST_F(SimpleStatements, SendMailHandsTheAttachmentsInOrder) {
    // Started with false, the gate notes each question and lets the action go on, so the mails
    // still reach the host.
    const TScopedRecordingGate gate(false);
    // The attachment text is split at each comma and empty parts are kept: "a.pdf,,b.pdf" gives
    // three entries, and the gate is asked about the empty one as well. With no attachments only
    // the mail itself is asked about. The optional fifth argument becomes the last field of the
    // call, 0 when left out.
    const struct {
        const char* Source;
        const char* Call;
        // What the gate was asked, joined by "|".
        const char* Asked;
    } rows[] = {
        {"sendmail('a@b.de', 'Betreff', 'Text', 'a.pdf,b.pdf')",
         "SendMail(a@b.de,Betreff,Text,a.pdf|b.pdf,0)", "Mail a@b.de|FileRead a.pdf|FileRead b.pdf"},
        {"sendmail('a@b.de', 'Betreff', 'Text', 'a.pdf,,b.pdf', true)",
         "SendMail(a@b.de,Betreff,Text,a.pdf||b.pdf,1)",
         "Mail a@b.de|FileRead a.pdf|FileRead |FileRead b.pdf"},
        {"sendmail('a@b.de', 'Betreff', 'Text')", "SendMail(a@b.de,Betreff,Text,,0)", "Mail a@b.de"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        // Both records are compared whole for each row, so nothing from the row before may remain.
        host->Calls.clear();
        gate->Asked.clear();
        Run(QString::fromUtf8(row.Source));
        EXPECT_EQ(host->Calls, QStringList{QString::fromUtf8(row.Call)});
        EXPECT_EQ(gate->Asked, QString::fromUtf8(row.Asked).split(u'|'));
    }
}

TEST_F(SimpleStatements, DebugTellsTheEditorAndPauses) {
    TScriptMessageRecorder editor;
    QObject memo;
    auto I = InterPrCreate(QStringLiteral("msg('a')\ndebug = true\nmsg('b')\nmsg('c')"), nullptr);
    I->EditorHwnd = editor.Handle();
    I->DCMemo = &memo;
    InterPrRun(*I);
    // Only a lower bound, since the messages after the third are not checked; it protects the
    // indexing below.
    ASSERT_GE(editor.Received.size(), 3u);
    EXPECT_EQ(editor.Received[0].Message, WM_INTERPR_DEBUGMODE);
    EXPECT_EQ(editor.Received[0].WParam, 1);
    // The memo travels as its number in the object registry, not as a pointer.
    EXPECT_EQ(editor.Received[0].LParam, qintptr(ObjectRegistry().IdOf(&memo)));
    EXPECT_EQ(editor.Received[2].Message, WM_INTERPR_SHOWPOSITION);
    EXPECT_EQ(editor.Received[2].LParam, 2) << "the pause at the debug statement's line";
}

TEST_F(SimpleStatements, AFormMemberStatementIsTheHosts) {
    auto I = InterPrCreate(QStringLiteral("Edit1.Text = 'x'\nmsg('weiter')"), nullptr);
    QStringList asked;
    // Asked with the word in capitals. Exists becomes true for EDIT1 alone, so msg on the second
    // line is still run as an ordinary statement.
    I->FOnIfFormPropertyExist = [&](PInterPr, const QString& Word, TAppContr& Control, bool& Exists) {
        Exists = Word == u"EDIT1";
        Control.Prop = QStringLiteral("Text");
    };
    // The callback has to read the rest of the statement itself. Z counts lines from 0 and S
    // columns from 1, hence S - 1 for mid: S is 6 on entry, just behind "Edit1". Setting it to the
    // length plus one, here 17, marks the line as used up, and the run goes on with the next.
    I->FOnSetFormProperty = [&](PInterPr InterPr, const QString& Word, TAppContr& Control) {
        const QString& line = InterPr->T.at(InterPr->Z);
        asked << Word << Control.Prop << line.mid(InterPr->S - 1);
        InterPr->S = int(line.size()) + 1;
        return true;
    };
    InterPrRun(*I);
    EXPECT_EQ(asked, (QStringList{"EDIT1", "Text", ".Text = 'x'"}));
    EXPECT_EQ(host->Messages, QStringList{QStringLiteral("weiter")});
}

TEST_F(SimpleStatements, SleepDeliversNoPostedEventWhileWaitDoes) {
    // Takes the recording host away, because this test needs real posting and real waiting instead
    // of noted calls.
    SetScriptHost(nullptr);
    TScriptMessageRecorder receiver;
    for (const char* statement : {"sleep(1)", "wait(1)"}) {
        SCOPED_TRACE(statement);
        receiver.Received.clear();
        ScriptHost().PostMessage(receiver.Handle(), 7000, 0, 0);
        Run(QString::fromUtf8(statement));
        EXPECT_EQ(receiver.Received.size(), statement[0] == 'w' ? 1u : 0u);
        // Removes the event that sleep left in the queue; otherwise the pass for wait would
        // receive two instead of one.
        QCoreApplication::removePostedEvents(&receiver);
    }
}

TEST_F(SimpleStatements, ARefusingGateStopsWhatReachesOutside) {
    const TScopedRecordingGate gate(false);
    // Opened while the gate still allows it, and the key stays open for the later runs. Without an
    // open key the registry writes would fail with 42 and never show the gate's 103.
    Run(QStringLiteral("registryopen('Software\\Test')"));
    const QString folder = dir.filePath(QStringLiteral("neu/tiefer"));
    const char* const rows[] = {"registrywritestring('Name', 'x')",
                                "registrywritenumber('Zahl', 1)",
                                "registrywriteboolean('Ja', true)",
                                "forcedirectories('%1')",
                                "sendmail('a@b.de', 'B', 'T')",
                                "halt",
                                "putclipboardtext('x')"};
    gate->Refuse = true;
    for (const char* row : rows) {
        SCOPED_TRACE(row);
        // Only the row with %1 takes the folder; in the others arg finds no marker and leaves the
        // text unchanged.
        EXPECT_EQ(FailureOf(QString::fromUtf8(row).arg(folder)).Number(), 103);
    }
    // Checked once after all rows, so a single mail, halt or clipboard call that got through to
    // the host would show here.
    EXPECT_TRUE(host->Calls.isEmpty());
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_FALSE(ScriptRuntime().ScriptRegistry->ValueExists(QStringLiteral("Name")));
}

} // namespace
