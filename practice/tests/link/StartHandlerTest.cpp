/*
 * Checks how a call text is taken apart into a command and a file name, how the command is mapped
 * to a kind, and how an event hub passes calls on to its handlers. TakeCall and TakeWatchedFile
 * fill one record inside the handler, which Command, GDTDateiname and Startparameter read back, so
 * several calls on one handler show what is replaced and what stays. CommandKind and
 * PatientFormName need no handler and work on the command text alone. The hub is called once with
 * nothing assigned and once with lambdas that note what reaches them.
 */
#include "link/StartHandler.h"
#include "link/MyEventHandler.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The text is split at semicolons. Without one, the whole text is the file and the command is
// empty; of "cmd;file;extra" the third part goes into neither, though Startparameter still holds
// the full text.
TEST(StartHandler, SplitsACallIntoCommandAndFile) {
    struct Case {
        const char* call;
        const char* command;
        const char* file;
    };
    const Case cases[] = {
        {"C:\\GDT\\x.gdt", "", "C:\\GDT\\x.gdt"},
        {"Befundversand;a.gdt", "Befundversand", "a.gdt"},
        {"cmd;file;extra", "cmd", "file"},
        {"openorcreatepatientform(Bericht);b.gdt", "openorcreatepatientform(Bericht)", "b.gdt"},
    };
    for (const Case& c : cases) {
        TStartHandler handler;
        // Set beforehand to show that TakeCall does not touch it. Even the row with
        // "openorcreatepatientform(Bericht)" expects "kept": the form name stays inside the
        // command text.
        handler.SetGDTPatientFormID(QStringLiteral("kept"));
        ASSERT_TRUE(handler.TakeCall(QString::fromUtf8(c.call))) << c.call;
        EXPECT_EQ(handler.Command(), QString::fromUtf8(c.command)) << c.call;
        EXPECT_EQ(handler.GDTDateiname(), QString::fromUtf8(c.file)) << c.call;
        EXPECT_EQ(handler.Startparameter(), QString::fromUtf8(c.call));
        // A later call without the form command still finds the previous patient form.
        EXPECT_EQ(handler.GDTPatientFormID(), QStringLiteral("kept"));
    }
}

// The false result is the only sign of an empty call, since the record still shows the previous
// command and file. A caller that ignores the result would handle the old call again.
TEST(StartHandler, AnEmptyCallLeavesTheRecordAsItWas) {
    TStartHandler handler;
    handler.TakeCall(QStringLiteral("Befundversand;a.gdt"));
    EXPECT_FALSE(handler.TakeCall(QString()));
    EXPECT_EQ(handler.Command(), QStringLiteral("Befundversand"));
    EXPECT_EQ(handler.GDTDateiname(), QStringLiteral("a.gdt"));
    EXPECT_EQ(handler.Startparameter(), QStringLiteral("Befundversand;a.gdt"));
}

TEST(StartHandler, ANewCallReplacesTheCommandOfTheLastOne) {
    TStartHandler handler;
    handler.TakeCall(QStringLiteral("Befundversand;a.gdt"));
    handler.TakeCall(QStringLiteral("b.gdt"));
    // A call without a command has to clear the old one, or b.gdt would be treated as a
    // Befundversand.
    EXPECT_EQ(handler.Command(), QString());
    EXPECT_EQ(handler.GDTDateiname(), QStringLiteral("b.gdt"));
    // A watched file brings no command text of its own; the handler enters "DirectoryWatch", which
    // CommandKind maps to ckDirectoryWatch.
    handler.TakeWatchedFile(QStringLiteral("c.GDT"));
    EXPECT_EQ(handler.Command(), QStringLiteral("DirectoryWatch"));
    EXPECT_EQ(handler.GDTDateiname(), QStringLiteral("c.GDT"));
}

// Plain commands must match as a whole, so "Befundversand2" falls back to ckDefault. The form
// command is recognised by its beginning, with or without a bracket after it.
TEST(StartHandler, RecognisesTheCommandsWithoutRegardToCase) {
    struct Case {
        const char* command;
        TStartHandler::TCallKind kind;
        const char* formName;
    };
    const Case cases[] = {
        {"", TStartHandler::ckDefault, ""},
        {"Irgendwas", TStartHandler::ckDefault, ""},
        {"befundVERSAND", TStartHandler::ckBefundversand, ""},
        {"Befundversand2", TStartHandler::ckDefault, ""},
        {"vertragfürth", TStartHandler::ckVertragFuerth, ""},
        {"directorywatch", TStartHandler::ckDirectoryWatch, ""},
        {"openorcreatepatientform(Bericht)", TStartHandler::ckOpenOrCreatePatientForm, "Bericht"},
        {"OpenOrCreatePatientForm(Arzt Brief/2)", TStartHandler::ckOpenOrCreatePatientForm, "Arzt Brief"},
        {"OPENORCREATEPATIENTFORM(A|B)", TStartHandler::ckOpenOrCreatePatientForm, "A"},
        {"OPENORCREATEPATIENTFORM(offen", TStartHandler::ckOpenOrCreatePatientForm, "offen"},
        {"OPENORCREATEPATIENTFORM", TStartHandler::ckOpenOrCreatePatientForm, ""},
    };
    for (const Case& c : cases) {
        const QString command = QString::fromUtf8(c.command);
        EXPECT_EQ(TStartHandler::CommandKind(command), c.kind) << c.command;
        if (c.kind == TStartHandler::ckOpenOrCreatePatientForm) {
            // The name starts after the opening bracket and ends at ")", "/" or "|": "Arzt
            // Brief/2" gives "Arzt Brief" and "A|B" gives "A". Without a closing bracket the rest
            // of the text counts, and without an opening one the name is empty.
            EXPECT_EQ(TStartHandler::PatientFormName(command), QString::fromUtf8(c.formName)) << c.command;
        }
    }
}

TEST(MyEventHandler, UnassignedEventsAnswerFalseOrDoNothing) {
    test::TReportRecorder reports;
    TMyEventHandler hub;
    EXPECT_FALSE(hub.ImportKorvantaDocument(nullptr, nullptr));
    EXPECT_FALSE(hub.GetKorvantaReceiver(nullptr, nullptr, nullptr, nullptr, AnsiString("x")));
    hub.RepaintTvPatients(nullptr);
    hub.NewGDTImportPatient(nullptr, nullptr);
    hub.DoCheckOnlineUpdateNow();
    EXPECT_TRUE(reports.Reports().empty());
    // Only the restart tells that nobody listens.
    hub.InfoRestartApp(nullptr);
    // A fatal check, because the next lines index the first report.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptError);
    EXPECT_EQ(reports.Reports()[0].Text, QStringLiteral("TMyEventHandler.InfoRestartApp... not Assigned!"));
}

TEST(MyEventHandler, AssignedEventsGetTheirArgumentsAndGiveTheirAnswer) {
    TMyEventHandler hub;
    QObject sender;
    std::vector<QObject*> senders;
    hub.OnImportKorvantaDocument = [&](QObject* s, TTransferDocument*) {
        senders.push_back(s);
        return true;
    };
    AnsiString receiver;
    hub.OnGetKorvantaReceiver = [&](QObject*, TTransferDocument*, TBDTDatei*, TTransferMail*,
                                    const AnsiString& r) {
        receiver = r;
        return true;
    };
    hub.OnCheckOnlineUpdateNow = [&](QObject* s) { senders.push_back(s); };
    hub.OnInfoRestartApp = [&](QObject* s) { senders.push_back(s); };
    EXPECT_TRUE(hub.ImportKorvantaDocument(&sender, nullptr));
    EXPECT_TRUE(hub.GetKorvantaReceiver(&sender, nullptr, nullptr, nullptr, AnsiString("BSNR1")));
    EXPECT_EQ(receiver, AnsiString("BSNR1"));
    hub.DoCheckOnlineUpdateNow();
    hub.InfoRestartApp(&sender);
    // DoCheckOnlineUpdateNow takes no sender and passes the hub itself, hence &hub in the middle.
    // The receiver handler adds nothing to this list.
    EXPECT_EQ(senders, (std::vector<QObject*>{&sender, &hub, &sender}));
}

} // namespace
