// The "iftp" object against the FTP stand-in: commands as values and statements, its members'
// errors, events with their arguments, the gate, and commands from inside its own events.

#include "objects/FTPClientHelper.h"
#include "ScriptTestSupport.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "net/FtpClient.h"
#include "net/TransferSettings.h"
#include "objects/ObjVariable.h"
#include "runtime/ObjectRegistry.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>

namespace korvanta::test {
namespace {

// One value for the server's start, the script's login and the checks that the event texts never
// show it.
constexpr const char* ftpHelperTestPassword = "Geheim-Wort-7";

// Globals n, m (numbers), s (text), b (Boolean), f and mem (objects); f is an "iftp" object of the
// stand-in's user once Start ran.
class ScriptFtp : public TScriptTest {
protected:
    // The runtime is state shared by all tests of the process, so it is reset before the globals
    // are added and again when the fixture goes.
    ScriptFtp() {
        ResetScriptRuntime();
        for (const char* name : {"n", "m"})
            AddScriptGlobal(name, vtZahl);
        AddScriptGlobal("s", vtText);
        AddScriptGlobal("b", vtBool);
        // Both start as plain user objects, "F"/"f" and "MEM"/"mem"; a later fillobject in the
        // script gives them their kind.
        for (const char* name : {"f", "mem"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
    }
    // The program is destroyed while the runtime it ran in is still set up, and only then is the
    // runtime reset.
    ~ScriptFtp() override {
        program.reset();
        ResetScriptRuntime();
    }
    QString Served(const QString& Name) const { return m_served.filePath(Name); }

    // Starts the stand-in; false (and the test skipped or failed) when it did not start.
    bool StartServer(const QStringList& Extra = {}) {
        // Extra goes behind the fixed options, so a test can add a banner or a certificate without
        // repeating folder, user and password.
        m_ftp.StartPython(QStringLiteral("ftp_standin.py"),
                          QStringList{QStringLiteral("--root"), m_served.path(), QStringLiteral("--user"),
                                      QStringLiteral("korvanta"), QStringLiteral("--password"),
                                      QLatin1String(ftpHelperTestPassword)} +
                              Extra);
        return m_ftp.Started();
    }
    // The program: its procedures, then the filling of f and Then.
    void Start(const QString& Procedures, const QString& Then = {}) {
        // fillobject has to run before the assignments, because hostname, port and the others are
        // members of the "iftp" kind. The arg calls bind to the middle literal only, so a %1 in
        // Procedures or Then is not replaced here.
        program = InterPrCreate(Procedures + QStringLiteral("\nf.fillobject('iftp')\n") +
                                    QStringLiteral("f.hostname = '127.0.0.1'\nf.port = '%1'\n"
                                                   "f.username = 'korvanta'\nf.password = '%2'\n")
                                        .arg(m_ftp.Port())
                                        .arg(QLatin1String(ftpHelperTestPassword)) +
                                    Then,
                                nullptr);
        // The program stays in the member after this run, because events that arrive later call
        // its procedures.
        InterPrRun(*program);
    }
    // A statement in an instance of its own, as a later event program would run it.
    static void Run(const QString& Source) {
        // The instance ends with this call, but the globals stay, so f keeps its connection and
        // settings from one Run to the next. An error raised by the source is not caught here and
        // reaches the caller, which ErrorOf relies on.
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    // Only for use while f is filled as "iftp": an unfilled f has nothing to dereference, and any
    // other kind makes the reference cast throw.
    TFtpClient& Client() {
        return dynamic_cast<TFTPClientHelper&>(*ScriptGlobal("f").Obj->MultiPointer).FTPClient();
    }

    // Members are destroyed in reverse order, so the server object goes before the folder it
    // serves.
    QTemporaryDir m_served;
    QTemporaryDir m_local;
    TStandInProcess m_ftp;
    std::unique_ptr<TInterPr> program;
};

// Each command is read as a value, which runs it and gives its success as a Boolean. All steps
// share one connection opened by the first program, so their order matters.
TEST_F(ScriptFtp, CommandsReadAsValuesRunAndTellTheirSuccess) {
    ASSERT_TRUE(m_served.isValid() && m_local.isValid());
    WriteFileBytes(Served(QStringLiteral("a.txt")), "Befund");
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    Start(QString(), QStringLiteral("b = f.connect\n"));
    EXPECT_TRUE(ScriptGlobal("b").Bool) << Client().ErrorMessage().toStdString();
    // Reading cwd runs it.
    ASSERT_TRUE(QDir(m_served.path()).mkdir(QStringLiteral("sub")));
    // The folder was made after the connection was opened. The served folder is the server's "/",
    // so the result reads "/sub" and not the path on disk.
    Run(QStringLiteral("f.hostdirname = 'sub'\nb = f.cwd\ns = f.dirresult"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("/sub"));

    // get into a memory object.
    Run(QStringLiteral(
        "mem.fillobject('imemory')\nf.localstream = mem\nf.hostfilename = '/a.txt'\nb = f.get\n"
        "n = f.bytecount\nm = f.localstream"));
    EXPECT_TRUE(ScriptGlobal("b").Bool) << Client().ErrorMessage().toStdString();
    // With localstream set, the bytes land in the memory object's own stream and no local file
    // name is needed.
    EXPECT_EQ(ScriptGlobal("mem").Obj->MemoryStream->data(), QByteArray("Befund"));
    // "Befund" is six bytes long.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 6);
    // As a number, localstream reads as the registry's id of the stream. It is converted to double
    // because the script's numbers are held that way.
    EXPECT_EQ(ScriptGlobal("m").Zahl,
              double(ObjectRegistry().IdOf(ScriptGlobal("mem").Obj->MemoryStream.get())));

    // A failing command reads false, with the server's code; the statement form drops it.
    Run(QStringLiteral("f.localstream = Nothing\nf.hostfilename = 'fehlt.txt'\nb = f.dele\nn = f.statuscode\n"
                       "s = f.errormessage\nf.dele"));
    // The file does not exist, so the server answers 550. The second dele in the same source is a
    // statement; had it raised, Run would have thrown and ended the test.
    EXPECT_FALSE(ScriptGlobal("b").Bool);
    EXPECT_EQ(ScriptGlobal("n").Zahl, 550);
    EXPECT_FALSE(ScriptGlobal("s").Text.isEmpty());

    // The password reads back what was set and stays out of the member records.
    Run(QStringLiteral("s = f.password"));
    EXPECT_EQ(ScriptGlobal("s").Text, QLatin1String(ftpHelperTestPassword));
    // The object's member records are searched directly, since reading f.password goes through the
    // helper and would not show what the records hold.
    const TObjPropertyList& members = *ScriptGlobal("f").Obj->A.front().Properties;
    for (const char* secret : {"password", "username"}) {
        // Having no record at all passes too; what counts is that no record holds the password.
        if (const TObjProperty* member = members.Find(QLatin1String(secret))) {
            EXPECT_NE(member->ActValue.Text(), QLatin1String(ftpHelperTestPassword)) << secret;
        }
    }
}

// The server runs only to prove that none of these statements reaches it.
TEST_F(ScriptFtp, MembersWithoutAnOperationAndReadOnlyValuesRaise) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    Start(QString());
    // Source is run alone, Number is the error expected, and Argument its first argument; nullptr
    // leaves the arguments unchecked. The same member can fail either way: options raises 3 when
    // read and also when used as a statement.
    const struct {
        const char* Source;
        int Number;
        const char* Argument;
    } cases[] = {
        {"b = f.openasync", 3, nullptr}, {"n = f.options", 3, nullptr}, {"f.errormessage", 3, "errormessage"},
        {"f.options", 3, "options"},     {"f.name = 'x'", 22, nullptr}, {"f.statuscode = 3", 3, "statuscode"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const EInterRun error = ErrorOf([&] { Run(QString::fromLatin1(c.Source)); });
        EXPECT_EQ(error.Number(), c.Number);
        if (c.Argument) {
            // value(0) gives an empty string for an error without arguments, so a missing argument
            // fails the comparison instead of reading past the list.
            EXPECT_EQ(ArgsOf(error).value(0).toLower(), QLatin1String(c.Argument));
        }
    }
    // Nothing went to the server.
    EXPECT_TRUE(m_ftp.Lines("CONNECT").isEmpty());

    // passive was never assigned, so b shows its default. A negative resumeat is kept as it is and
    // reaches the client unchanged.
    Run(QStringLiteral("f.resumeat = -1\nn = f.resumeat\nm = f.port\nb = f.passive"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, -1);
    EXPECT_EQ(Client().ResumeAt, -1);
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    Run(QStringLiteral("f.timeout = 7.4\nn = f.timeout\nm = f.state"));
    // The fraction is dropped: 7.4 reads back as 7. state is 0 because no command has opened a
    // connection yet.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 7);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
}

// 2147483647 is the largest count that passes unchanged. One more sets the top bit of the 32 and
// reads -2147483648; 4294967295 has all 32 bits set and reads -1; 4294967301 loses 2^32 and leaves
// 5.
TEST(FtpProgressArgument, KeepsTheLow32BitsSigned) {
    const struct {
        qint64 Count;
        qint64 Argument;
    } cases[] = {
        {0, 0},
        {2147483647, 2147483647},
        {2147483648LL, -2147483648LL},
        {4294967295LL, -1},
        {4294967296LL + 5, 5},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FtpProgressArgument(c.Count), c.Argument) << c.Count;
}

// The asynchronous commands return at once, and Done runs later, from the event loop that
// WaitUntil turns.
TEST_F(ScriptFtp, EventsCallTheirProceduresWithTheirArguments) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    // Done sets s last, so once s is no longer empty, n and m already belong to the same event.
    Start(QStringLiteral("procedure Done(sender : integer; name : string; nr : integer; code : integer)\n"
                         "n = nr\nm = code\ns = name\nendprocedure\n"),
          QStringLiteral("f.onrequestdone = 'Done'\nf.openasync\n"));
    ASSERT_TRUE(WaitUntil([&] { return !ScriptGlobal("s").Text.isEmpty(); }, 10000));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("ftpOpenAsync"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
    // A request that succeeded reports code 0.
    EXPECT_EQ(ScriptGlobal("m").Zahl, 0);

    // Without clearing s, the next wait would end at once on the name left by ftpOpenAsync.
    ScriptGlobal("s").Text.clear();
    WriteFileBytes(Served(QStringLiteral("a.txt")), "a");
    Run(QStringLiteral("f.hostfilename = 'a.txt'\nf.localfilename = '%1'\nf.getasync")
            .arg(m_local.filePath(QStringLiteral("a.txt"))));
    ASSERT_TRUE(WaitUntil([&] { return !ScriptGlobal("s").Text.isEmpty(); }, 10000));
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("ftpGetAsync"));
    // nr tells the requests apart: 1 for ftpOpenAsync above, 10 for ftpGetAsync.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 10);
    EXPECT_EQ(ReadFileBytes(m_local.filePath(QStringLiteral("a.txt"))), QByteArray("a"));
}

TEST_F(ScriptFtp, DisplayAndCommandTextsArriveUnchangedAndMasked) {
    // The argument holds a backslash and an n, not a line break. The client shows it as two reply
    // lines, "220-" marking that more follows and "220 " the last.
    StartServer({QStringLiteral("--banner"), QStringLiteral("Willkommen \"Praxis\"\\nZweite Zeile")});
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    // The procedures append to s, each text followed by "|".
    Start(
        QStringLiteral("procedure Show(sender : integer; text : string)\ns = s + text + '|'\nendprocedure\n"),
        QStringLiteral("f.ondisplay = 'Show'\nb = f.open\nf.oncommand = 'Show'\nb = f.pass\n"
                       "f.ondisplay = ''\nf.oncommand = ''\n"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    // As each text ends in "|", the split gives one entry for each text and an empty one at the
    // end.
    const QStringList shown = ScriptGlobal("s").Text.split(QLatin1Char('|'));
    // ondisplay is still set when oncommand is added, so PASS arrives twice: bare from oncommand,
    // and with "> " from ondisplay. Replies carry "< ". Each line is looked up on its own, so
    // other texts may stand between them.
    const QStringList expected{QStringLiteral("< 220-Willkommen \"Praxis\""),
                               QStringLiteral("< 220 Zweite Zeile"), QStringLiteral("PASS ****"),
                               QStringLiteral("> PASS ****")};
    for (const QString& line : expected)
        EXPECT_TRUE(shown.contains(line))
            << line.toStdString() << " in " << ScriptGlobal("s").Text.toStdString();
    EXPECT_FALSE(ScriptGlobal("s").Text.contains(QLatin1String(ftpHelperTestPassword)));
    // An empty name calls nothing.
    ScriptGlobal("s").Text.clear();
    // The first program cleared both event names at its end, so the texts of this exchange must
    // not reach Show.
    Run(QStringLiteral("b = f.pwd"));
    EXPECT_TRUE(ScriptGlobal("s").Text.isEmpty());

    // The file time in the user's format.
    WriteFileBytes(Served(QStringLiteral("a.txt")), "a");
    Run(QStringLiteral("f.hostfilename = 'a.txt'\nb = f.mdtm\ns = f.remfiledt"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    // The expected text is made from the client's own time, so the test does not depend on one
    // date format.
    EXPECT_EQ(ScriptGlobal("s").Text, DateTimeToStr(ToDateTime(Client().RemFileDt())));
    // Two empty texts would also be equal, so this makes sure there was a time to compare.
    EXPECT_FALSE(ScriptGlobal("s").Text.isEmpty());
    // MD5 is not offered by this server: false with its code.
    Run(QStringLiteral("b = f.md5\nn = f.statuscode"));
    EXPECT_FALSE(ScriptGlobal("b").Bool);
    // 500 is the FTP reply for a command the server does not know.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 500);
}

// The transfer runs inside f.get, which calls Step while it waits, so Step's pwd meets a client
// that is still busy.
TEST_F(ScriptFtp, ACommandFromItsOwnProgressEventIsRefusedAndTheTransferCompletes) {
    const QByteArray bytes(300000, 'x');
    WriteFileBytes(Served(QStringLiteral("big.bin")), bytes);
    m_ftp.StartPython(QStringLiteral("ftp_standin.py"),
                      {QStringLiteral("--root"), m_served.path(), QStringLiteral("--password"),
                       QLatin1String(ftpHelperTestPassword), QStringLiteral("--rate"),
                       QStringLiteral("1000000")});
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    const QString target = m_local.filePath(QStringLiteral("big.bin"));
    // n counts the entries into Step, m the times it got past pwd. Three progress events, for
    // example, leave n at 3 and m at 0. No connect comes first: get opens the connection and logs
    // in by itself.
    Start(
        QStringLiteral("procedure Step(sender : integer; count : integer)\nn = n + 1\nb = f.pwd\nm = m + 1\n"
                       "endprocedure\n"),
        QStringLiteral("f.onprogress = 'Step'\nf.hostfilename = 'big.bin'\nf.localfilename = '%1'\n"
                       "s = 'x'\nif f.get then\ns = 'ok'\nendif\n")
            .arg(target));
    // s is 'x' before the transfer and turns 'ok' only when get reads true.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("ok")) << Client().ErrorMessage().toStdString();
    EXPECT_GT(ScriptGlobal("n").Zahl, 0);
    // Every pwd raised 107, which ended its procedure.
    EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
    EXPECT_EQ(ReadFileBytes(target), bytes);
}

// Step replaces the object whose get is still running further up the call stack, so get must
// return normally after its client has been taken away.
TEST_F(ScriptFtp, RefillingTheVariableMidTransferAbortsIt) {
    WriteFileBytes(Served(QStringLiteral("big.bin")), QByteArray(300000, 'x'));
    m_ftp.StartPython(QStringLiteral("ftp_standin.py"),
                      {QStringLiteral("--root"), m_served.path(), QStringLiteral("--password"),
                       QLatin1String(ftpHelperTestPassword), QStringLiteral("--rate"),
                       QStringLiteral("200000")});
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    // b is set to true first, so a false afterwards can only come from the aborted get.
    Start(QStringLiteral("procedure Step(sender : integer; count : integer)\nf.fillobject('imemory')\n"
                         "endprocedure\n"),
          QStringLiteral("f.onprogress = 'Step'\nf.hostfilename = 'big.bin'\nf.localfilename = '%1'\n"
                         "b = true\nb = f.get\n")
              .arg(m_local.filePath(QStringLiteral("big.bin"))));
    EXPECT_FALSE(ScriptGlobal("b").Bool);
    // f now holds a memory object, so Client() must not be called from here on.
    EXPECT_EQ(ScriptGlobal("f").Obj->ObjectTyp, QStringLiteral("IMEMORY"));
}

// auth before the login: the login runs over TLS, and no USER goes out when the CA is not trusted.
TEST_F(ScriptFtp, AuthBeforeLoginSecuresTheLogin) {
    // Leaves the test before any process is started when the test certificates cannot be had.
    KORVANTA_REQUIRE_CERTIFICATES();
    const TTestCertificates& certificates = TTestCertificates::Get();
    StartServer({QStringLiteral("--cert"), certificates.LocalhostCertificate, QStringLiteral("--key"),
                 certificates.LocalhostKey});
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    // auth and user stand as statements, so their failures are dropped and the program goes on to
    // pass, whose result and message are checked.
    Start(QString(), QStringLiteral("b = f.open\nf.auth\nf.user\nb = f.pass\ns = f.errormessage\n"));
    EXPECT_FALSE(ScriptGlobal("b").Bool);
    EXPECT_TRUE(ScriptGlobal("s").Text.contains(QLatin1String("certificate"), Qt::CaseInsensitive))
        << ScriptGlobal("s").Text.toStdString();
    // Texts gives whole lines, so this looks for exactly this command among all the server
    // received.
    EXPECT_FALSE(m_ftp.Texts("RECV").contains("USER korvanta"));

    // The trusted file is a process-wide setting. It is reset right after the command, before the
    // ASSERT below could leave the test and carry it into others.
    TransferSettings().SetTrustedCertificatesFile(certificates.CaFile);
    // No USER has reached the server so far, so pass has to bring the TLS session and the user
    // name with it.
    Run(QStringLiteral("b = f.pass"));
    ResetTransferSettings();
    EXPECT_TRUE(ScriptGlobal("b").Bool) << Client().ErrorMessage().toStdString();
    const QList<QByteArray> received = m_ftp.Texts("RECV");
    ASSERT_TRUE(received.contains("USER korvanta"));
    EXPECT_LT(received.indexOf("AUTH TLS"), received.indexOf("USER korvanta"));
    // indexOf gives -1 for a missing entry, which would satisfy the comparison above even without
    // any AUTH.
    EXPECT_GE(received.indexOf("AUTH TLS"), 0);
}

TEST_F(ScriptFtp, TheWayToTheServerIsTheOneTheScriptSet) {
    WriteFileBytes(Served(QStringLiteral("a.txt")), "Befund");
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    TStandInProcess proxy;
    proxy.StartPython(QStringLiteral("proxy_standin.py"), {});
    KORVANTA_REQUIRE_STANDIN(proxy);
    // Shared by both ways. It refills mem each time, so the bytes checked after the second run
    // cannot be left over from the first.
    const QString get = QStringLiteral("mem.fillobject('imemory')\nf.localstream = mem\n"
                                       "f.hostfilename = '/a.txt'\nf.connect\nb = f.get\n");

    // Active, from 127.0.0.2: the server connects back to the address the script named.
    Start(QString(), QStringLiteral("f.passive = false\nf.localaddr = '127.0.0.2'\n") + get);
    EXPECT_TRUE(ScriptGlobal("b").Bool) << Client().ErrorMessage().toStdString();
    EXPECT_EQ(ScriptGlobal("mem").Obj->MemoryStream->data(), QByteArray("Befund"));
    const QList<QByteArray> received = m_ftp.Texts("RECV");
    EXPECT_TRUE(std::any_of(received.cbegin(), received.cend(), [](const QByteArray& line) {
        return line.startsWith("EPRT |1|127.0.0.2|");
    })) << received.join('|').toStdString();
    // Checked before the second run, whose connections come from the proxy and not from this
    // address.
    for (const QByteArray& connect : m_ftp.Texts("CONNECT"))
        EXPECT_TRUE(connect.startsWith("127.0.0.2:")) << connect.toStdString();

    // Through SOCKS 5 (connection type 4): every connection goes by the proxy.
    Run(QStringLiteral("f.quit\nf.passive = true\nf.localaddr = ''\nf.connectiontype = 4\n"
                       "f.socksserver = '127.0.0.1'\nf.socksport = '%1'\n")
            .arg(proxy.Port()) +
        get);
    EXPECT_TRUE(ScriptGlobal("b").Bool) << Client().ErrorMessage().toStdString();
    EXPECT_EQ(ScriptGlobal("mem").Obj->MemoryStream->data(), QByteArray("Befund"));
    const QList<QByteArray> viaProxy = proxy.Texts("SOCKS5");
    // Passive mode makes the client open the data connection itself, so it appears at the proxy
    // next to the control connection.
    EXPECT_GE(viaProxy.size(), 2) << "the session and the data connection";
    for (const QByteArray& target : viaProxy)
        EXPECT_TRUE(target.startsWith("CONNECT 127.0.0.1:")) << target.toStdString();
}

TEST_F(ScriptFtp, ARefusingGateStopsEveryCommandBeforeAnyConnection) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_ftp);
    Start(QString(), QStringLiteral("f.localfilename = '%1'\n").arg(m_local.filePath(QStringLiteral("x"))));
    // The gate is set only after f is filled, so the refusals come from the commands and not from
    // the preparation.
    TScopedRecordingGate gate(true);
    // Statement, value and asynchronous forms are all refused with an error; the asynchronous ones
    // raise at the call and not in a later event.
    for (const char* command : {"f.open", "b = f.connect", "f.user", "f.pass", "f.get", "f.put", "f.dir",
                                "f.mkd", "f.quote", "f.openasync", "f.getasync", "f.execputasync"}) {
        SCOPED_TRACE(command);
        EXPECT_EQ(ErrorOf([&] { Run(QString::fromLatin1(command)); }).Number(), 103);
    }
    // The condition never holds, so this turns the event loop for the full 200 ms and gives a late
    // connection attempt time to show.
    WaitUntil([] { return false; }, 200);
    EXPECT_TRUE(m_ftp.Lines("CONNECT").isEmpty());
    // The gate is asked with the target's address and port, so a rule can tell one server from
    // another.
    EXPECT_TRUE(gate->Asked.contains(QStringLiteral("Network ftp://127.0.0.1:%1").arg(m_ftp.Port())))
        << gate->Asked.join(QLatin1Char(',')).toStdString();
}

} // namespace
} // namespace korvanta::test
