// The "ipop3" object against the POP3 stand-in (three messages): counts and sizes, retrieval into
// the slots, deletion marks, APOP and STLS, the slots' bounds, its events, members and the gate.

#include "objects/Pop3Helper.h"

#include "ObjTestSupport.h"
#include "ScriptTestSupport.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "net/TransferSettings.h"
#include "objects/IdMessage.h"
#include "objects/IdPOP3.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace korvanta::test {
namespace {

// Used both on the server's command line and inside a quoted script text, so it must not contain a
// single quote. One test also searches the member listing for it, which needs a word that does not
// turn up there by chance.
constexpr const char* pop3HelperTestPassword = "Geheim-Wort-7";

// The maildrop's messages as the server sends them (it turns LF into CR LF).
const QByteArray pop3HelperMessages[] = {
    "From: a@example.org\nSubject: Eins\n\nErster Text\n",
    "From: b@example.org\nSubject: Zwei mit Anhang\nMIME-Version: 1.0\n"
    "Content-Type: multipart/mixed; boundary=\"XX\"\n\n--XX\nContent-Type: text/plain\n\nText zwei\n"
    "--XX\nContent-Type: application/pdf\nContent-Disposition: attachment; filename=\"befund.pdf\"\n"
    "Content-Transfer-Encoding: base64\n\nJVBERi0xLjQK\n--XX--\n",
    "From: c@example.org\nSubject: Drei\n\n.Punkt am Anfang\nDritter Text\n",
};

// Gives the form in which sizes and raw texts are compared. The text must have bare LF line ends,
// since a CR LF in it would become CR CR LF. It is taken by value because replace changes it in
// place.
QByteArray pop3HelperCrLf(QByteArray Text) {
    return Text.replace("\n", "\r\n");
}

// Globals n (number), s (text), b (Boolean), p and m (objects); p is an "ipop3" object of the
// stand-in's user once Start ran.
class ScriptPop3 : public TScriptTest {
protected:
    // The mails are written before any server runs, and the server is left to the tests because
    // they start it with different options.
    ScriptPop3() {
        ResetScriptRuntime();
        AddScriptGlobal("n", vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        for (const char* name : {"p", "m"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
        // The files are numbered from 1, so 2.eml is the server's message 2 and the array's
        // element 1.
        int number = 0;
        for (const QByteArray& text : pop3HelperMessages)
            WriteFileBytes(m_maildrop.filePath(QStringLiteral("%1.eml").arg(++number)), text);
    }
    // The interpreter goes before the globals its program worked on. The transfer settings are
    // shared too, and the TLS test changes them.
    ~ScriptPop3() override {
        program.reset();
        ResetScriptRuntime();
        ResetTransferSettings();
    }
    // Extra is appended to the maildrop and password options that each server needs. The tests
    // ignore the result and check the server through KORVANTA_REQUIRE_STANDIN instead.
    bool StartServer(const QStringList& Extra = {}) {
        m_pop3.StartPop3Server(QStringList{QStringLiteral("--maildrop"), m_maildrop.path(),
                                           QStringLiteral("--password"),
                                           QLatin1String(pop3HelperTestPassword)} +
                               Extra);
        return m_pop3.Started();
    }
    // Joins the procedures, the settings for p and the test's own statements into one program. It
    // does not connect by itself, so a test that passes no connect stays off the network. The arg
    // calls apply to the settings text only, which leaves percent signs in Procedures and Then
    // alone.
    void Start(const QString& Procedures, const QString& Then = {}) {
        // The interpreter is kept in a member because p's events name procedures declared in this
        // source, and programs started later with Run can still trigger them.
        program = InterPrCreate(Procedures +
                                    QStringLiteral("\np.fillobject('ipop3')\np.host = '127.0.0.1'\n"
                                                   "p.port = '%1'\np.username = 'korvanta'\n"
                                                   "p.password = '%2'\n")
                                        .arg(m_pop3.Port())
                                        .arg(QLatin1String(pop3HelperTestPassword)) +
                                    Then,
                                nullptr);
        InterPrRun(*program);
    }
    // Each call uses an interpreter of its own that ends with the call. The globals stay, and with
    // them p and its open connection, so a test can continue one session over several calls.
    static void Run(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    // The cast throws if p is not an "ipop3" object, so Start must have run first.
    TPop3Helper& Helper() { return dynamic_cast<TPop3Helper&>(*ScriptGlobal("p").Obj->MultiPointer); }
    // The server removes a mail's file when a deletion is committed, so the number of files is the
    // number of mails still held.
    int FilesLeft() const { return int(QDir(m_maildrop.path()).entryList(QDir::Files).size()); }

    // Members are destroyed in reverse order, so the server ends before the folder it reads from
    // is removed.
    QTemporaryDir m_maildrop;
    TStandInProcess m_pop3;
    std::unique_ptr<TInterPr> program;
};

TEST_F(ScriptPop3, CountsSizesAndRetrievalsReadWhatTheServerHolds) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    Start({}, QStringLiteral("p.connect\nn = p.messages.count\n"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 3);
    Run(QStringLiteral("s = p.capabilities\nb = p.hascapa\nn = p.socket"));
    // The answer is split into lines so that UIDL must be a line of its own and not part of
    // another one.
    EXPECT_TRUE(ScriptGlobal("s").Text.split(QStringLiteral("\r\n")).contains(QStringLiteral("UIDL")))
        << ScriptGlobal("s").Text.toStdString();
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    EXPECT_GT(ScriptGlobal("n").Zahl, 0);
    Run(QStringLiteral("n = p.message(2).retrievemsgsize"));
    // Sizes count the line ends as CR LF, so they are larger than the file on disk by one byte for
    // each line.
    EXPECT_EQ(ScriptGlobal("n").Zahl, pop3HelperCrLf(pop3HelperMessages[1]).size());
    Run(QStringLiteral("n = p.retrievemailboxsize"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, pop3HelperCrLf(pop3HelperMessages[0]).size() +
                                          pop3HelperCrLf(pop3HelperMessages[1]).size() +
                                          pop3HelperCrLf(pop3HelperMessages[2]).size());

    // The attachment is counted and named from the retrieved mail: the multipart message has one
    // text part and one PDF part, and only the PDF counts as an attachment.
    Run(QStringLiteral(
        "p.message(2).retrieve\ns = p.message(2).subject\nn = p.message(2).attachments.count"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Zwei mit Anhang"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
    Run(QStringLiteral("s = p.message(2).attachment(0).filename"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("befund.pdf"));
    // Clearing takes the parts of every slot; its header stays.
    Run(QStringLiteral("p.messages.clear\nn = p.message(2).attachments.count\ns = p.message(2).subject"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Zwei mit Anhang"));
    // Slot 1 stays empty: retrieving fills the slot of the message's own number.
    Run(QStringLiteral("s = p.message(1).subject"));
    EXPECT_EQ(ScriptGlobal("s").Text, QString());

    Run(QStringLiteral(
        "p.message(3).retrieveheader\ns = p.message(3).subject\nb = p.message(3).isbodyempty"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Drei"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    // The header is fetched with TOP and zero body lines, not with a full RETR, which is why the
    // body is empty afterwards.
    EXPECT_TRUE(m_pop3.Texts("RECV").contains("TOP 3 0"));

    // The raw text as sent, the dot-stuffed line restored.
    Run(QStringLiteral("s = p.message(3).retrieveraw\np.quit"));
    // The third mail has a line that begins with a dot. POP3 sends such a line with a second dot
    // in front, and the raw text must come back with the single one.
    EXPECT_EQ(ScriptGlobal("s").Text, QString::fromLatin1(pop3HelperCrLf(pop3HelperMessages[2])));
    // Retrieving alone marks nothing, so the quit leaves all three mails.
    EXPECT_EQ(FilesLeft(), 3);
}

TEST_F(ScriptPop3, DeletionMarksStandUntilQuitUnlessReset) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // The reset takes back the mark set just before, so the quit has nothing to commit.
    Start({}, QStringLiteral("p.connect\np.message(1).delete\np.reset\np.quit\n"));
    // The server is a separate process, so its files are counted only once it has reported the end
    // of the session.
    ASSERT_TRUE(m_pop3.WaitFor("CLOSE"));
    EXPECT_EQ(FilesLeft(), 3);
    // The second session marks the mail through p itself instead of through its slot. The first
    // session has already logged a CLOSE, so the test waits for the DELETE entry here.
    Run(QStringLiteral("p.connect\np.delete(1)\nn = p.messages.count\np.quit"));
    ASSERT_TRUE(m_pop3.WaitFor("DELETE"));
    EXPECT_EQ(FilesLeft(), 2);
}

TEST_F(ScriptPop3, ApopAndStlsLogIn) {
    KORVANTA_REQUIRE_CERTIFICATES();
    const TTestCertificates& certificates = TTestCertificates::Get();
    // The server offers both login methods, so the absence of USER further down is the client's
    // choice and not forced by the server.
    StartServer({QStringLiteral("--login"), QStringLiteral("user,apop"), QStringLiteral("--cert"),
                 certificates.LocalhostCertificate, QStringLiteral("--key"), certificates.LocalhostKey});
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // The server's certificate is signed by the test CA, which the client has to know before it
    // connects.
    TransferSettings().SetTrustedCertificatesFile(certificates.CaFile);
    Start({}, QStringLiteral("p.authtype = 1\np.usetls = 2\np.connect\nn = p.messages.count\np.quit\n"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 3);
    const QList<QByteArray> received = m_pop3.Texts("RECV");
    const auto apop = std::find_if(received.begin(), received.end(),
                                   [](const QByteArray& line) { return line.startsWith("APOP korvanta "); });
    EXPECT_NE(apop, received.end());
    // The position of STLS is compared with that of APOP because the login has to run over the
    // connection that is already encrypted.
    EXPECT_LT(received.indexOf("STLS"), int(apop - received.begin()));
    EXPECT_FALSE(received.contains("USER korvanta"));
}

TEST_F(ScriptPop3, SlotsComeOnFirstUseWithinTheirBounds) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    Start({}, QStringLiteral("s = p.message(3).subject\n"));
    EXPECT_EQ(ScriptGlobal("s").Text, QString());
    // Asking for slot 3 creates the slots up to it, 0 to 3, which makes four.
    EXPECT_EQ(Helper().MessageCount(), 4);
    // The indexes lie below and above the allowed range, one of them far above. The last row shows
    // that a command on a slot is refused in the same way as a reading.
    for (const char* source :
         {"s = p.message(-1).subject", "s = p.message(2000000000).subject", "p.message(10001).retrieve"}) {
        SCOPED_TRACE(source);
        EXPECT_TRUE(
            MessageOf<EListError>([&] { Run(QString::fromLatin1(source)); }).startsWith("List index"));
    }
    // A refused index must not make the list grow. The missing CONNECT entry shows that the bounds
    // are checked before the command would open a connection.
    EXPECT_EQ(Helper().MessageCount(), 4);
    EXPECT_TRUE(m_pop3.Lines("CONNECT").isEmpty());
}

TEST_F(ScriptPop3, StatusAndWorkEventsCallTheirProcedures) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // Status collects the names in order. Work overwrites n at each call, so n ends at the last
    // count reported, which must be the full size of message 2. Zeige keeps only the first text it
    // gets, because it writes to s only while s is empty.
    Start(QStringLiteral("procedure Status(sender : integer; name : string; text : string)\n"
                         "s = s + name + '|'\nendprocedure\n"
                         "procedure Work(sender : integer; art : string; bytes : integer)\n"
                         "n = bytes\nif art = 'wmRead' then b = true endif\nendprocedure\n"
                         "procedure Zeige(sender : integer; name : string; wort : string)\n"
                         "if s = '' then s = wort endif\nendprocedure\n"),
          QStringLiteral(
              "p.onstatus = 'Status'\np.onwork = 'Work'\np.connect\np.message(2).retrieve\np.quit\n"));
    EXPECT_EQ(ScriptGlobal("s").Text,
              QStringLiteral("hsResolving|hsConnecting|hsConnected|hsDisconnecting|hsDisconnected|"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, pop3HelperCrLf(pop3HelperMessages[1]).size());
    EXPECT_TRUE(ScriptGlobal("b").Bool);

    // A status text with a double quote arrives as it is.
    Run(QStringLiteral("s = ''\np.onstatus = 'Zeige'\np.host = 'a\"b.invalid'\n"));
    EXPECT_FALSE(MessageOf<Exception>([] { Run(QStringLiteral("p.connect")); }).isEmpty());
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Resolving hostname a\"b.invalid."));
}

TEST_F(ScriptPop3, ACommandFromItsOwnWorkEventIsRefusedAndTheRetrievalCompletes) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // The procedure asks for the message count while the retrieval that called it is still reading
    // from the same connection. The refusal keeps the two commands from mixing their answers.
    Start(QStringLiteral("procedure Work(sender : integer; art : string; bytes : integer)\n"
                         "s = 'vor'\nn = p.messages.count\ns = 'nach'\nendprocedure\n"),
          QStringLiteral("p.onwork = 'Work'\np.connect\np.message(2).retrieve\n"));
    // The count raised 107, which ended the procedure.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("vor"));
    // The error stayed inside the event: the mail arrived whole and was parsed into its slot, and
    // the session still accepts the quit below.
    EXPECT_EQ(Helper().GetIdMessage(2).Subject, QStringLiteral("Zwei mit Anhang"));
    Run(QStringLiteral("p.quit"));
}

TEST_F(ScriptPop3, MembersWithoutAnOperationAndRefusedValuesRaise) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // m is an SMTP object, so that members both kinds share can be checked on each. A port that is
    // no number reads back as 0.
    Start({}, QStringLiteral("m.fillobject('ismtp')\np.port = 'x'\ns = p.port\n"));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("0"));
    struct Case {
        const char* Source;
        int Number;
        const char* Argument;
    };
    // Three kinds of refusal: 3 for a member that has no operation here, with its name as the
    // argument, 22 for assigning the name, and 109 for a number that does not stand for a suitable
    // object, with that number as the argument.
    const Case cases[] = {
        {"s = p.uidl", 3, "UIDL"},
        {"p.top", 3, "TOP"},
        {"s = p.lastcmdresult", 3, "LASTCMDRESULT"},
        {"m.delete", 3, "DELETE"},
        {"s = p.messages.add", 3, "ADD"},
        {"p.name = 'x'", 22, nullptr},
        {"m.name = 'x'", 22, nullptr},
        {"p.greeting = 5", 109, "5"},
        {"m.greeting = 5", 109, "5"},
        {"p.saslmechanisms = 5", 109, "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Source);
        const EInterRun error = ErrorOf([&] { Run(QString::fromLatin1(c.Source)); });
        EXPECT_EQ(error.Number(), c.Number);
        // The rows for 22 leave the argument open. The others are compared in upper case, so the
        // spelling in the error does not matter.
        if (c.Argument) {
            EXPECT_EQ(ArgsOf(error).value(0).toUpper(), QLatin1String(c.Argument));
        }
    }
    // The object's own mechanism list is a living list of that kind.
    Run(QStringLiteral("n = p.saslmechanisms\np.saslmechanisms = n"));
    EXPECT_GT(ScriptGlobal("n").Zahl, 0);
    // Secrets read back but stay out of the member records.
    Run(QStringLiteral("s = p.password"));
    EXPECT_EQ(ScriptGlobal("s").Text, QLatin1String(pop3HelperTestPassword));
    const QString members = ObjMembers(*ScriptGlobal("p").Obj).join(QLatin1Char('|'));
    EXPECT_FALSE(members.contains(QLatin1String(pop3HelperTestPassword))) << members.toStdString();
    // The host must appear in the same listing; this shows that the listing has content and that
    // the password is left out of it on purpose.
    EXPECT_TRUE(members.contains(QLatin1String("127.0.0.1"))) << members.toStdString();
    EXPECT_TRUE(m_pop3.Lines("CONNECT").isEmpty());
}

// The fetch loop of a script: each mail retrieved, stored in a file of its own and deleted once
// stored; Skip names a subject that is not stored (nor deleted).
QString pop3HelperFetchLoop(const QString& Folder, const QString& Skip = QStringLiteral("-")) {
    // The deletion mark is set only after fileexists has confirmed the stored copy. Both
    // placeholders are replaced in one step, so a percent sign in the folder's path is not taken
    // for a placeholder. The default "-" matches none of the subjects, so nothing is skipped.
    return QStringLiteral("var i : integer\np.connect\nn = p.messages.count\n"
                          "for i = 1 to n\n"
                          "  p.message(i).retrieve\n"
                          "  if p.message(i).subject <> '%2' then\n"
                          "    p.message(i).savetofile('%1/' + inttostr(i) + '.eml')\n"
                          "    if fileexists('%1/' + inttostr(i) + '.eml') then p.message(i).delete endif\n"
                          "  endif\n"
                          "next\n")
        .arg(Folder, Skip);
}

// Five mails; the server refuses the fourth RETR. Whatever the script does then (its run ends, or
// it catches the error and says quit), the session ends without committing the marks of the first
// three: every mail stays on the server, and nothing runs on a connection opened in its place.
TEST_F(ScriptPop3, AFailedRetrievalEndsTheSessionAndEveryMailStays) {
    // FilesLeft is asked anew for each mail, so the names continue the numbering: 3 + 1 gives
    // 4.eml, then 4 + 1 gives 5.eml.
    for (const char* subject : {"Vier", "Fuenf"})
        WriteFileBytes(m_maildrop.filePath(QStringLiteral("%1.eml").arg(FilesLeft() + 1)),
                       QByteArray("From: d@example.org\nSubject: ") + subject + "\n\nText\n");
    struct Case {
        const char* Name;
        bool Caught;
    };
    // Both cases use the same five mails, which works only because the first one must leave them
    // all in place. Each has its own server and its own folder for the stored copies.
    for (const Case& c :
         {Case{"the run ends at the error", false}, Case{"the script catches it and quits", true}}) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir stored;
        // The server is told to answer the fourth RETR with a fault, by which time mails 1 to 3
        // are stored and marked for deletion.
        StartServer({QStringLiteral("-c"), QStringLiteral("fail RETR 4")});
        KORVANTA_REQUIRE_STANDIN(m_pop3);
        const QString loop = pop3HelperFetchLoop(stored.path());
        const QString source = c.Caught ? QStringLiteral("try\n") + loop +
                                              QStringLiteral("except\n  s = 'gefangen'\nendtry\np.quit\n"
                                                             "b = p.connected\n")
                                        : loop + QStringLiteral("p.quit\n");
        // In the caught case the program goes on after the error, so it can report through s that
        // the handler ran and through b that p is no longer connected after the quit. In the other
        // case the error leaves the run and carries the server's text.
        if (c.Caught) {
            Start({}, source);
            EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("gefangen"));
            EXPECT_FALSE(ScriptGlobal("b").Bool);
        } else {
            EXPECT_TRUE(
                MessageOf<Exception>([&] { Start({}, source); }).contains(QStringLiteral("stand-in fault")));
        }
        ASSERT_TRUE(m_pop3.WaitFor("CLOSE"));
        EXPECT_EQ(FilesLeft(), 5);
        EXPECT_TRUE(m_pop3.Lines("DELETE").isEmpty());
        const QList<QByteArray> received = m_pop3.Texts("RECV");
        // In POP3 the QUIT is what commits deletion marks. As the server never got one, the three
        // marks lapse with the connection.
        EXPECT_FALSE(received.contains("QUIT"));
        // A single connection means that the script's p.quit after the failure did not open a new
        // session just to end it.
        EXPECT_EQ(m_pop3.Lines("CONNECT").size(), 1);
        // What was stored before the failure is there; the refused mail is not.
        EXPECT_TRUE(QFileInfo::exists(stored.filePath(QStringLiteral("3.eml"))));
        EXPECT_FALSE(QFileInfo::exists(stored.filePath(QStringLiteral("4.eml"))));
        // The interpreter and the server end here so that the next case begins with a new server,
        // whose log is counted from zero.
        program.reset();
        m_pop3.Stop();
    }
}

// A whole run deletes at its QUIT what it stored, and only that.
TEST_F(ScriptPop3, AWholeRunDeletesTheStoredMailsOnly) {
    QTemporaryDir stored;
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    // Mail 1 is stored and marked, mail 2 is skipped because of its subject, and mail 3 is stored
    // and marked. The quit then commits two deletions and leaves 2.eml.
    Start({},
          pop3HelperFetchLoop(stored.path(), QStringLiteral("Zwei mit Anhang")) + QStringLiteral("p.quit\n"));
    ASSERT_TRUE(m_pop3.WaitFor("CLOSE"));
    EXPECT_EQ(m_pop3.Lines("DELETE").size(), 2);
    EXPECT_EQ(QDir(m_maildrop.path()).entryList(QDir::Files), QStringList{QStringLiteral("2.eml")});
    for (const char* name : {"1.eml", "3.eml"}) {
        TIdMessage message;
        // The stored files are read back as messages, which shows that they hold a readable mail
        // and not just that they exist.
        message.LoadFromFile(stored.filePath(QLatin1String(name)));
        EXPECT_FALSE(message.Subject.isEmpty()) << name;
    }
    EXPECT_FALSE(QFileInfo::exists(stored.filePath(QStringLiteral("2.eml"))));
}

TEST_F(ScriptPop3, ARefusingGateStopsEveryCommandBeforeAnyConnection) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_pop3);
    Start({});
    // The gate is put in place after Start, so the settings are made without it and only the
    // commands below meet the refusal.
    TScopedRecordingGate gate(true);
    // p is not connected at any point, so the list also covers commands such as quit, reset and
    // keepalive that would otherwise need an open session. Each must raise 103 by itself.
    for (const char* command :
         {"p.connect", "n = p.messages.count", "n = p.message(1).retrievemsgsize",
          "s = p.message(1).retrieveraw", "p.message(1).retrieve", "p.message(1).retrieveheader",
          "p.message(1).delete", "p.delete(1)", "p.reset", "p.keepalive", "p.quit",
          "n = p.retrievemailboxsize", "p.checkforgracefuldisconnect"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ErrorOf([&] { Run(QString::fromLatin1(command)); }).Number(), 103);
    }
    // The condition is never true, so this waits the full 200 ms. It gives a connection made by
    // mistake time to appear in the log of the separate server process.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(m_pop3.Lines("CONNECT").isEmpty());
    // The gate is asked with the full target, including the protocol and the server's port, so its
    // decision can depend on them.
    EXPECT_TRUE(gate->Asked.contains(QStringLiteral("Network pop3://127.0.0.1:%1").arg(m_pop3.Port())))
        << gate->Asked.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace korvanta::test
