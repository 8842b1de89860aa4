// The "ihttp" object against the HTTP stand-in: documents into memory objects and local files, its
// events with their arguments, relocations, the members' errors, the gate, and requests from
// inside its own events.

#include "objects/HTTPClientHelper.h"
#include "ScriptTestSupport.h"
#include "StandInProcess.h"
#include "TestHelpers.h"
#include "interpreter/EInterRun.h"
#include "interpreter/ScriptHost.h"
#include "interpreter/ScriptRuntime.h"
#include "interpreter/Variable.h"
#include "net/HttpClient.h"
#include "objects/ObjVariable.h"
#include "runtime/ObjectRegistry.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

namespace korvanta::test {
namespace {

constexpr const char* httpHelperTestPassword = "Geheim-Wort-7";

// Globals n, m (numbers), s, t (texts), b (Boolean), h and mem (objects); h is an "ihttp" object
// once Start ran.
class ScriptHttp : public TScriptTest {
protected:
    // GoogleTest builds a new fixture for each test, so this runs before every one of them. The
    // reset has to come first, because the globals added below belong to the runtime it starts
    // over.
    ScriptHttp() {
        ResetScriptRuntime();
        for (const char* name : {"n", "m"})
            AddScriptGlobal(name, vtZahl);
        for (const char* name : {"s", "t"})
            AddScriptGlobal(name, vtText);
        AddScriptGlobal("b", vtBool);
        // Both begin as plain user objects. They take on a type when a script calls fillobject on
        // them, so members such as MultiPointer or MemoryStream must not be used before that.
        for (const char* name : {"h", "mem"})
            AddScriptGlobal(name, vtObject)
                ->Obj.Reset(NewUserObject(QString::fromLatin1(name).toUpper(), QString::fromLatin1(name)));
    }
    ~ScriptHttp() override {
        // Members are destroyed after this body has run, so without this line the program would
        // outlive the runtime reset on the next line.
        program.reset();
        ResetScriptRuntime();
    }

    // Starts the stand-in; the caller checks KORVANTA_REQUIRE_STANDIN.
    void StartServer() {
        // Url reads the port of this process, so the start has to come before a test builds its
        // script text.
        m_http.StartPython(QStringLiteral("http_standin.py"),
                           {QStringLiteral("--user"), QStringLiteral("korvanta"),
                            QStringLiteral("--password"), QLatin1String(httpHelperTestPassword)});
    }
    // Path goes in last. An escape in it such as %20 would be taken for a place marker by a later
    // arg call, which is also why callers insert the finished address in their own last arg.
    QString Url(const QString& Path) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_http.Port()).arg(Path);
    }
    // The program: its procedures, then the filling of h and Then.
    void Start(const QString& Procedures, const QString& Then = {}) {
        // The procedures come first in the text, then fillobject, then Then, which can therefore
        // use the members of h. The instance stays in program after the run, since statements
        // executed later through Run still raise events that name procedures from this text. A
        // second Start replaces the program and fills h again.
        program = InterPrCreate(Procedures + QStringLiteral("\nh.fillobject('ihttp')\n") + Then, nullptr);
        InterPrRun(*program);
    }
    // A statement in an instance of its own, as a later event program would run it.
    static void Run(const QString& Source) {
        // The instance ends with this call, even if getasync has left a request running. What
        // statements share is the globals and h, so settings made in one Run stay in force for the
        // next.
        auto I = InterPrCreate(Source, nullptr);
        InterPrRun(*I);
    }
    // The text of what Source raised; empty when it raised nothing.
    static QString Raised(const QString& Source) {
        // An empty result means that nothing was raised, provided the message itself is not empty.
        // Exceptions not derived from Exception pass through and fail the test.
        try {
            Run(Source);
        } catch (const Exception& e) {
            return e.Message();
        }
        return QString();
    }
    // Valid once Start has filled h. The cast is to a reference, so a helper of another type
    // throws std::bad_cast instead of giving a wrong client. Do not keep the result across another
    // fillobject on h.
    THttpCli& Client() {
        return dynamic_cast<THTTPClientHelper&>(*ScriptGlobal("h").Obj->MultiPointer).HttpClient();
    }
    QString Local(const char* Name) const { return m_local.filePath(QLatin1String(Name)); }

    // The directory is new for each fixture and is deleted with its contents afterwards, so a
    // doc.txt from one test cannot satisfy the file checks of another.
    QTemporaryDir m_local;
    TStandInProcess m_http;
    std::unique_ptr<TInterPr> program;
};

// Refuses to write files, allows everything else, and remembers the refused files.
class httpHelperFileGate : public TScriptGate {
public:
    QStringList Refused;
    bool Allow(const TInterPr&, TScriptAccess Access, const QString& Target) override {
        // Network access and file reads pass, so the request and the file functions in DocEnd
        // still work and the refused write is the sole difference.
        if (Access != TScriptAccess::FileWrite)
            return true;
        Refused << Target;
        return false;
    }
};

QByteArray httpHelperPattern(int Count) {
    // The array starts without defined contents, and the loop writes each index once. A Count of 0
    // gives an empty array.
    QByteArray bytes(Count, Qt::Uninitialized);
    for (int i = 0; i < Count; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

// The stages share one h. ondocend and localfilename are set in the first and stay in force to the
// end, so the later stages differ just by the stream, the address and the gate.
TEST_F(ScriptHttp, DocumentsReachTheMemoryObjectAndTheLocalFileBeforeDocEnd) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // DocEnd reads the local file as it stands then (as text lines); t counts its calls.
    Start(QStringLiteral("procedure DocEnd(sender : integer)\nt = t + 'x'\n"
                         "if fileexists('%1') then\ns = loadtextfromfile('%1')\nendif\nendprocedure\n")
              .arg(Local("doc.txt")),
          QStringLiteral("h.ondocend = 'DocEnd'\nh.localfilename = '%1'\nh.url = '%2'\nh.get\n")
              .arg(Local("doc.txt"), Url(QStringLiteral("/"))));
    // s is assigned nowhere but in DocEnd, so the full text here means the file was complete when
    // the event ran, not merely when get returned.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Korvanta HTTP stand-in\r\n"));
    // A second document replaces the first in the file.
    Run(QStringLiteral("h.url = '%1'\nh.get").arg(Url(QStringLiteral("/status/200"))));
    // This document is shorter than the first, 10 characters of text against 22, so remains of the
    // old contents would show if the file were not cut to the new length.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("status 200\r\n"));

    // Into a memory object: its exact bytes, the file this document only.
    Run(QStringLiteral(
            "mem.fillobject('imemory')\nh.rcvdstream = mem\nh.url = '%1'\nh.get\nn = h.rcvdstream\n"
            "m = h.rcvdcount")
            .arg(Url(QStringLiteral("/bytes/70000"))));
    // The stream is compared as bytes, and so is the file below. DocEnd also loads the file as
    // text into s, but that copy plays no part here.
    EXPECT_EQ(ScriptGlobal("mem").Obj->MemoryStream->data(), httpHelperPattern(70000));
    EXPECT_EQ(ReadFileBytes(Local("doc.txt")), httpHelperPattern(70000));
    // Read from a script, rcvdstream is a number: the registry's id of the memory stream inside
    // mem, not of mem itself.
    EXPECT_EQ(ScriptGlobal("n").Zahl,
              double(ObjectRegistry().IdOf(ScriptGlobal("mem").Obj->MemoryStream.get())));
    EXPECT_EQ(ScriptGlobal("m").Zahl, 70000);

    // Without a stream: no file, DocEnd still runs.
    ASSERT_TRUE(QFile::remove(Local("doc.txt")));
    // t holds "xxx" by now, one x for each of the three documents. Once it is cleared, a single x
    // shows that the next get called DocEnd exactly once.
    ScriptGlobal("t").Text.clear();
    // Assigning Nothing differs from never assigning a stream: in the first stage the property was
    // untouched and the file was written. localfilename still names doc.txt, so it is the missing
    // stream that keeps the file away.
    Run(QStringLiteral("h.rcvdstream = Nothing\nn = h.rcvdstream\nh.get"));
    EXPECT_EQ(ScriptGlobal("t").Text, QStringLiteral("x"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    EXPECT_FALSE(QFileInfo::exists(Local("doc.txt")));

    // A refused file: no file, DocEnd runs, the request succeeds.
    auto* gate = new httpHelperFileGate;
    // The host owns the gate from here on. The raw pointer remains usable because the object is
    // handed back into a local that lives until the test ends.
    ScriptHost().SetGate(std::unique_ptr<TScriptGate>(gate));
    ScriptGlobal("t").Text.clear();
    // mem is set as the stream again. Without that the file would be absent for the reason of the
    // previous stage, and its absence would say nothing about the gate.
    const QString raised =
        Raised(QStringLiteral("h.rcvdstream = mem\nh.url = '%1'\nh.get").arg(Url(QStringLiteral("/"))));
    // Taken back, not replaced: replacing it would free the gate whose record is read below.
    const std::unique_ptr<TScriptGate> used = ScriptHost().TakeGate();
    EXPECT_TRUE(raised.isEmpty()) << raised.toStdString();
    EXPECT_EQ(ScriptGlobal("t").Text, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(Local("doc.txt")));
    // Shows that the gate was really asked for this path. How often it was asked is left open.
    EXPECT_TRUE(gate->Refused.contains(Local("doc.txt")));
}

// The events of a GET and a POST with every procedure named: names and arguments in order.
TEST_F(ScriptHttp, EventsCallTheirProceduresWithTheirArguments) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // Member, and its arguments after the sender: "" none, "t" a text, "n" a number.
    const struct {
        const char* Member;
        const char* Arguments;
    } events[] = {
        {"onlocationchangeexceeded", ""},
        {"ontrace", ""},
        {"onsessionconnected", ""},
        {"onsessionclosed", ""},
        {"onheaderdata", ""},
        {"oncommand", "t"},
        {"onheaderbegin", ""},
        {"onheaderend", ""},
        {"onrequestheaderbegin", ""},
        {"onrequestheaderend", ""},
        {"ondocbegin", ""},
        {"ondocdata", "n"},
        {"ondocend", ""},
        {"onsendbegin", ""},
        {"onsenddata", "n"},
        {"onsendend", ""},
        {"onstatechange", ""},
        {"onrequestdone", "nn"},
        {"onlocationchange", ""},
        {"oncookie", "t"},
        {"ondatapush", "n"},
        {"ondatapush2", ""},
        {"onsocksconnected", ""},
        {"onsocksauthstate", "n"},
        {"onsockserror", "nt"},
        {"onsocketerror", ""},
        {"onbeforeheadersend", "t"},
    };
    // Each procedure appends "member(sender=..., arguments)|" to s; the sender is checked apart.
    QString procedures;
    QString assignments;
    // Builds one procedure and one assignment per event. For onrequestdone with "nn" the name
    // without its first two letters is requestdone, the parameters become "sender : integer; a1 :
    // integer; a2 : integer", and the body appends 'requestdone(' + inttostr(a1) + ',' +
    // inttostr(a2) + ')|' to s.
    for (const auto& e : events) {
        const QString member = QLatin1String(e.Member);
        QString parameters = QStringLiteral("sender : integer");
        QString text = QStringLiteral("s = s + '%1('").arg(member.mid(2));
        int index = 0;
        // The temporary array lives as long as the loop. Empty Arguments give no pass, which
        // leaves the sender as the one parameter.
        for (const char kind : QByteArray(e.Arguments)) {
            const QString name = QStringLiteral("a%1").arg(++index);
            parameters += QStringLiteral("; %1 : %2")
                              .arg(name, kind == 't' ? QStringLiteral("string") : QStringLiteral("integer"));
            text += (index > 1 ? QStringLiteral(" + ',' + ") : QStringLiteral(" + ")) +
                    (kind == 't' ? name : QStringLiteral("inttostr(%1)").arg(name));
        }
        // The three texts go in with a single arg call, so nothing inside them is read as a place
        // marker. Each procedure overwrites n, which therefore keeps the sender of the last event
        // alone.
        procedures += QStringLiteral("procedure P%1(%2)\n%3 + ')|'\nn = sender\nendprocedure\n")
                          .arg(member, parameters, text);
        assignments += QStringLiteral("h.%1 = 'P%1'\n").arg(member);
    }
    Start(procedures,
          assignments + QStringLiteral("h.url = '%1'\nh.get\n").arg(Url(QStringLiteral("/bytes/10"))));
    const QString host = QStringLiteral("Host: 127.0.0.1:%1").arg(m_http.Port());
    // Every request line sent gives a command and then its trace, while beforeheadersend receives
    // the header block as one text. The five traces of the answer's header lines come before
    // headerbegin, and the five headerdata after it. docdata carries the 10 bytes of the document.
    // In requestdone the first number is the request: 1 for this GET, 2 for the POST below.
    const QString get =
        QStringLiteral(
            "statechange()|statechange()|statechange()|sessionconnected()|requestheaderbegin()|"
            "command(GET /bytes/10 HTTP/1.1)|trace()|command(%1)|trace()|command(Accept: */*)|trace()|"
            "command(User-Agent: Mozilla/4.0 (compatible))|trace()|"
            "beforeheadersend(GET /bytes/10 HTTP/1.1\r\n%1\r\nAccept: */*\r\n"
            "User-Agent: Mozilla/4.0 (compatible)\r\n)|requestheaderend()|statechange()|"
            "trace()|trace()|trace()|trace()|trace()|headerbegin()|headerdata()|headerdata()|headerdata()|"
            "headerdata()|headerdata()|"
            "headerend()|statechange()|docbegin()|docdata(10)|statechange()|docend()|"
            "statechange()|requestdone(1,0)|")
            .arg(host);
    EXPECT_EQ(ScriptGlobal("s").Text, get) << ScriptGlobal("s").Text.toStdString();
    // requestdone came last, so n is the sender it received: the registry's id of the client, not
    // of the script object h.
    EXPECT_EQ(ScriptGlobal("n").Zahl, double(ObjectRegistry().IdOf(&Client())));

    ScriptGlobal("s").Text.clear();
    // The procedures assigned before stay attached, so the POST reports through the same ones. mem
    // now supplies the body, and no stream takes the answer.
    Run(QStringLiteral(
            "mem.fillobject('imemory')\nmem.writestring('abc')\nh.sendstream = mem\nh.rcvdstream = Nothing\n"
            "h.url = '%1'\nh.post")
            .arg(Url(QStringLiteral("/echo"))));
    const QString post = ScriptGlobal("s").Text;
    // The expected number is the client's own count, read after the request. As the three events
    // must follow each other directly, the whole body was reported by one senddata.
    EXPECT_TRUE(
        post.contains(QStringLiteral("|sendbegin()|senddata(%1)|sendend()|").arg(Client().SentCount())))
        << post.toStdString();
    EXPECT_TRUE(post.endsWith(QStringLiteral("|docend()|statechange()|requestdone(2,0)|")))
        << post.toStdString();
    // The GET left its connection open and the POST uses it again, so no session is opened a
    // second time.
    EXPECT_FALSE(post.contains(QLatin1String("sessionconnected")));

    // A cookie with ",", ")" and a quote arrives as it came (nothing of it runs), and an empty name
    // calls nothing.
    ScriptGlobal("s").Text.clear();
    // Decoded, the query reads a="b", c); Path=/ and comes back as the cookie. The escapes survive
    // because the address goes in through the only arg call, which does not scan inserted text
    // again.
    Run(QStringLiteral(
            "h.oncommand = ''\nh.onstatechange = ''\nh.onheaderdata = ''\nh.onbeforeheadersend = ''\n"
            "h.url = '%1'\nh.get")
            .arg(Url(QStringLiteral("/cookie?set=a%3D%22b%22%2C%20c%29%3B%20Path%3D%2F"))));
    EXPECT_TRUE(ScriptGlobal("s").Text.contains(QStringLiteral("|cookie(a=\"b\", c); Path=/)|")))
        << ScriptGlobal("s").Text.toStdString();
    // oncommand had a procedure until the empty name took it away, so a single command( left in s
    // would mean the old one is still called.
    EXPECT_FALSE(ScriptGlobal("s").Text.contains(QLatin1String("command(")));
}

TEST_F(ScriptHttp, RelocationsStatusAndAuthentication) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // The procedures are declared together here, but most are attached by name in later
    // statements. n, t and s serve several of them, so their values are checked or cleared before
    // the next use.
    Start(QStringLiteral(
              "procedure Moved(sender : integer)\nt = t + h.location + '|'\nendprocedure\n"
              "procedure Exceeded(sender : integer)\nb = true\nendprocedure\n"
              "procedure Command(sender : integer; line : string)\ns = s + line + '|'\nendprocedure\n"
              "procedure Done(sender : integer; kind : integer; code : integer)\nn = code\nm = "
              "kind\nendprocedure\n"
              "procedure Socks(sender : integer; code : integer; text : string)\nt = text\nendprocedure\n"),
          QStringLiteral("h.onlocationchange = 'Moved'\nh.onlocationchangeexceeded = 'Exceeded'\n"
                         "h.url = '%1'\nh.get\nn = h.locationchangecurcount\n")
              .arg(Url(QStringLiteral("/redirect/3"))));
    // /redirect/3 leads over 2 and 1 to 0, which makes three relocations.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 3);
    // Moved reads h.location during the event, so the list also shows that the member already
    // holds the new address at that moment.
    EXPECT_EQ(ScriptGlobal("t").Text,
              QStringLiteral("%1|%2|%3|")
                  .arg(Url(QStringLiteral("/redirect/2")), Url(QStringLiteral("/redirect/1")),
                       Url(QStringLiteral("/redirect/0"))));
    // Three relocations were followed above and six are too many. The statement raises, and the
    // event has set b as well.
    EXPECT_FALSE(
        Raised(QStringLiteral("h.url = '%1'\nh.get").arg(Url(QStringLiteral("/redirect/6")))).isEmpty());
    EXPECT_TRUE(ScriptGlobal("b").Bool);
    // With following switched off, a 302 is an ordinary result: get raises nothing, and location
    // holds the address that was not visited. The setting stays off for the rest of the test.
    Run(QStringLiteral("h.followrelocation = false\nh.url = '%1'\nh.get\nn = h.statuscode\ns = h.location")
            .arg(Url(QStringLiteral("/redirect/2"))));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 302);
    EXPECT_EQ(ScriptGlobal("s").Text, Url(QStringLiteral("/redirect/1")));

    // 404: the statement raises the reason phrase; the asynchronous form reports 0 and the status.
    EXPECT_EQ(Raised(QStringLiteral("h.url = '%1'\nh.get").arg(Url(QStringLiteral("/status/404")))),
              QStringLiteral("Not Found"));
    Run(QStringLiteral("n = h.statuscode"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 404);
    // The procedure is attached and n set before the request starts. Done stores 0 here, so n
    // needs a starting value that differs from 0, or the wait below would end before the event
    // came.
    Run(QStringLiteral("h.onrequestdone = 'Done'\nn = -1\nh.getasync"));
    ASSERT_TRUE(WaitUntil([&] { return ScriptGlobal("n").Zahl != -1; }, 10000));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 1);
    EXPECT_EQ(Client().StatusCode(), 404);

    // Basic authentication; the command shows no credentials.
    ScriptGlobal("s").Text.clear();
    // The names are attached and the login set before get, because the command events arrive while
    // get is still running.
    Run(QStringLiteral(
            "h.oncommand = 'Command'\nh.onrequestdone = ''\nh.username = 'korvanta'\nh.password = '%1'\n"
            "h.url = '%2'\nh.get\nn = h.statuscode")
            .arg(QLatin1String(httpHelperTestPassword), Url(QStringLiteral("/auth/"))));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 200);
    // The bars on both sides pin the whole line: the header name is shown, and its value is masked
    // entirely.
    EXPECT_TRUE(ScriptGlobal("s").Text.contains(QStringLiteral("|Authorization: ****|")));
    EXPECT_FALSE(ScriptGlobal("s").Text.contains(QLatin1String(httpHelperTestPassword)));
    // The member records are a second place where the login could appear in plain text. A member
    // without a record has stored nothing there, so it needs no check.
    const TObjPropertyList& members = *ScriptGlobal("h").Obj->A.front().Properties;
    for (const char* secret : {"password", "username"}) {
        if (const TObjProperty* member = members.Find(QLatin1String(secret))) {
            EXPECT_NE(member->ActValue.Text(), QLatin1String(httpHelperTestPassword)) << secret;
        }
    }

    // A SOCKS level that does not exist reaches onsockserror with its reason; nothing went out.
    const int requests = m_http.Lines("RECV").size();
    ScriptGlobal("t").Text.clear();
    // The asynchronous form is used, so the failure is awaited through the event's text, not as an
    // exception from the statement.
    Run(QStringLiteral(
        "h.onsockserror = 'Socks'\nh.socksserver = '127.0.0.1'\nh.sockslevel = '6'\nh.getasync"));
    ASSERT_TRUE(WaitUntil([&] { return ScriptGlobal("t").Text.contains(QLatin1String("SOCKS 6")); }, 10000));
    // The count was taken before the attempt. If it has not changed, no further request line
    // reached the server.
    EXPECT_EQ(m_http.Lines("RECV").size(), requests);
}

TEST_F(ScriptHttp, LastModifiedInTheUsersFormat) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // Fixes the local zone until the test ends, so the expected time does not depend on the
    // machine.
    const ScopedLocalTimeZone zone(QTimeZone("Europe/Berlin"));
    Start(QString(),
          QStringLiteral("h.url = '%1'\nh.get\ns = h.lastmodified\n")
              .arg(Url(QStringLiteral("/lastmodified?value=Tue,%2015%20Nov%201994%2012:45:26%20GMT"))));
    // Berlin is one hour ahead of GMT in November, so 12:45:26 GMT reads as 13:45:26. Building the
    // expected text with DateTimeToStr keeps the check independent of the user's date format.
    EXPECT_EQ(ScriptGlobal("s").Text,
              DateTimeToStr(ToDateTime(QDateTime(QDate(1994, 11, 15), QTime(13, 45, 26)))));
    Run(QStringLiteral("h.url = '%1'\nh.get\ns = h.lastmodified\nt = h.modifiedsince")
            .arg(Url(QStringLiteral("/"))));
    // An answer without the header gives the zero date, shown without a time because it falls on
    // midnight. modifiedsince reads the same while nothing has been assigned to it.
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("30.12.1899"));
    EXPECT_EQ(ScriptGlobal("t").Text, QStringLiteral("30.12.1899"));
}

TEST_F(ScriptHttp, MembersWithoutAnOperationAndBadValuesRaise) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    Start(QString());
    // Argument is the error's first argument, and nullptr leaves it unchecked. The first row shows
    // that get gives no value: using it in an assignment raises an error.
    const struct {
        const char* Source;
        int Number;
        const char* Argument;
    } cases[] = {
        {"b = h.get", 3, nullptr},       {"n = h.options", 3, nullptr},
        {"h.options = 1", 3, "options"}, {"h.statuscode = 5", 3, "statuscode"},
        {"h.name = 'x'", 22, nullptr},   {"h.lastresponse = 'x'", 3, "lastresponse"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Source);
        const EInterRun error = ErrorOf([&] { Run(QString::fromLatin1(c.Source)); });
        EXPECT_EQ(error.Number(), c.Number);
        if (c.Argument) {
            // value(0) gives an empty text when the error has no arguments, so such a case fails
            // the comparison instead of reading past the end. Lower case on both sides leaves the
            // spelling of the member open.
            EXPECT_EQ(ArgsOf(error).value(0).toLower(), QLatin1String(c.Argument));
        }
    }
    // Numbers are fitted to the member, not refused: 257 reads back as 1, which is 257 - 256, and
    // 2.5 as 2. agent and followrelocation were not assigned, so these are their defaults.
    Run(QStringLiteral("h.socksauthentication = 257\nn = h.socksauthentication\nh.bandwidthlimit = 2.5\n"
                       "m = h.bandwidthlimit\ns = h.agent\nb = h.followrelocation"));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 1);
    EXPECT_EQ(ScriptGlobal("m").Zahl, 2);
    EXPECT_EQ(ScriptGlobal("s").Text, QStringLiteral("Mozilla/4.0 (compatible)"));
    EXPECT_TRUE(ScriptGlobal("b").Bool);

    // A date that does not read stores nothing.
    Run(QStringLiteral("h.modifiedsince = '15.11.1994 12:45:26'"));
    // Kept so that the failed assignment below can be compared with it. The date is taken as local
    // time, with no shift between text and value.
    const QDateTime set = Client().ModifiedSince;
    EXPECT_EQ(set, QDateTime(QDate(1994, 11, 15), QTime(12, 45, 26)));
    EXPECT_EQ(Raised(QStringLiteral("h.modifiedsince = 'kein Datum'")),
              QStringLiteral("'kein Datum' ist kein gültiges Datum und Zeit"));
    EXPECT_EQ(Client().ModifiedSince, set);
    // A stream that is no memory object.
    EXPECT_EQ(ErrorOf([] { Run(QStringLiteral("h.rcvdstream = h")); }).Number(), 6);
    // Holds for the whole test: neither the statements that raised nor the assignments that worked
    // sent a request.
    EXPECT_TRUE(m_http.Lines("RECV").isEmpty());
}

TEST_F(ScriptHttp, TheWayAndTheVersionAreTheOnesTheScriptSet) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // A second process with a password of its own, so the proxy's login cannot be mistaken for the
    // server's.
    TStandInProcess proxy;
    proxy.StartPython(QStringLiteral("proxy_standin.py"),
                      {QStringLiteral("--user"), QStringLiteral("korvanta"), QStringLiteral("--password"),
                       QStringLiteral("Proxy-Wort")});
    KORVANTA_REQUIRE_STANDIN(proxy);
    const QString url = Url(QStringLiteral("/bytes/7"));

    // HTTP/1.0 from 127.0.0.2.
    Start(QString(), QStringLiteral("h.requestver = '1.0'\nh.localaddr = '127.0.0.2'\nh.url = '%1'\nh.get\n"
                                    "n = h.rcvdcount")
                         .arg(url));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 7);
    // The whole list is compared, so this is also the one request received so far.
    EXPECT_EQ(m_http.Texts("RECV"), QList<QByteArray>{"GET /bytes/7 HTTP/1.0"});
    const QList<QByteArray> connects = m_http.Texts("CONNECT");
    ASSERT_EQ(connects.size(), 1);
    EXPECT_TRUE(connects.front().startsWith("127.0.0.2:")) << connects.front().toStdString();

    // Through the HTTP proxy with its login, then SOCKS 5 to the server.
    Run(QStringLiteral("h.localaddr = ''\nh.proxy = '127.0.0.1'\nh.proxyport = '%1'\n"
                       "h.proxyusername = 'korvanta'\nh.proxypassword = 'Proxy-Wort'\nh.get\nn = h.rcvdcount")
            .arg(proxy.Port()));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 7);
    // A proxy is given the full address in the request line, where the server above got just the
    // path. The version is still the 1.0 set in the first statement.
    EXPECT_TRUE(proxy.Texts("HTTP").contains(QStringLiteral("GET %1 HTTP/1.0").arg(url).toUtf8()))
        << proxy.Texts("HTTP").join('|').toStdString();
    Run(QStringLiteral("h.proxy = ''\nh.socksserver = '127.0.0.1'\nh.socksport = '%1'\nh.sockslevel = '5'\n"
                       "h.socksauthentication = 1\nh.socksusercode = 'korvanta'\n"
                       "h.sockspassword = 'Proxy-Wort'\nh.get\nn = h.rcvdcount")
            .arg(proxy.Port()));
    EXPECT_EQ(ScriptGlobal("n").Zahl, 7);
    // The target in the proxy's record is the server's own address and port, so the request went
    // through SOCKS and was not sent directly.
    EXPECT_TRUE(
        proxy.Texts("SOCKS5").contains(QStringLiteral("CONNECT 127.0.0.1:%1").arg(m_http.Port()).toUtf8()))
        << proxy.Texts("SOCKS5").join('|').toStdString();
}

// Through the SOCKS stand-in: the handshake's steps before the session's, each line traced after
// its own event, and a refused login before the SOCKS error.
TEST_F(ScriptHttp, TheSocksStepsAndTheTraceArriveInOrderWithTheirArguments) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    TStandInProcess guarded;
    guarded.StartPython(QStringLiteral("proxy_standin.py"),
                        {QStringLiteral("--user"), QStringLiteral("korvanta"), QStringLiteral("--password"),
                         QStringLiteral("Proxy-Wort")});
    KORVANTA_REQUIRE_STANDIN(guarded);
    TStandInProcess open;
    open.StartPython(QStringLiteral("proxy_standin.py"), {});
    KORVANTA_REQUIRE_STANDIN(open);

    // Each appends "name(arguments)|" to s.
    const QString procedures = QStringLiteral(
        "procedure Trace(sender : integer)\ns = s + 'trace()|'\nendprocedure\n"
        "procedure Connected(sender : integer)\ns = s + 'socksconnected()|'\nendprocedure\n"
        "procedure Auth(sender : integer; state : integer)\ns = s + 'socksauthstate(' + inttostr(state) + "
        "')|'\n"
        "endprocedure\n"
        "procedure SocksError(sender : integer; code : integer; text : string)\ns = s + 'sockserror()|'\n"
        "endprocedure\n"
        "procedure Session(sender : integer)\ns = s + 'sessionconnected()|'\nendprocedure\n"
        "procedure Command(sender : integer; line : string)\ns = s + 'command(' + line + ')|'\nendprocedure\n"
        "procedure Done(sender : integer; request : integer; code : integer)\n"
        "s = s + 'requestdone(' + inttostr(request) + ')|'\nendprocedure\n");
    const QString events = QStringLiteral(
        "h.ontrace = 'Trace'\nh.onsocksconnected = 'Connected'\nh.onsocksauthstate = 'Auth'\n"
        "h.onsockserror = 'SocksError'\nh.onsessionconnected = 'Session'\nh.oncommand = 'Command'\n"
        "h.onrequestdone = 'Done'\n");
    const QString url = Url(QStringLiteral("/bytes/7"));
    const QString host = QStringLiteral("Host: 127.0.0.1:%1").arg(m_http.Port());
    // The request's four lines, each traced, and the answer's five header lines.
    const QString exchange =
        QStringLiteral("sessionconnected()|command(GET /bytes/7 HTTP/1.1)|trace()|command(%1)|trace()|"
                       "command(Accept: */*)|trace()|command(User-Agent: Mozilla/4.0 (compatible))|trace()|"
                       "trace()|trace()|trace()|trace()|trace()|requestdone(1)|")
            .arg(host);
    // The expected texts show the meaning of the states: 0 comes first whenever a login is
    // configured, then 1 if it was accepted, 2 if it was refused, or 3 if the proxy wanted none.
    // With Authentication 0 the event does not occur. After a refusal there is no session, but
    // requestdone still comes.
    const struct {
        const char* Name;
        TStandInProcess* Proxy;
        const char* Level;
        int Authentication;
        const char* Password;
        QString Events;
    } cases[] = {
        {"SOCKS 5 with its login", &guarded, "5", 1, "Proxy-Wort",
         QStringLiteral("socksauthstate(0)|socksauthstate(1)|socksconnected()|") + exchange},
        {"SOCKS 5 that wants no login", &open, "5", 1, "Proxy-Wort",
         QStringLiteral("socksauthstate(0)|socksauthstate(3)|socksconnected()|") + exchange},
        {"SOCKS 5 without login", &open, "5", 0, "", QStringLiteral("socksconnected()|") + exchange},
        {"SOCKS 4", &open, "4", 0, "", QStringLiteral("socksconnected()|") + exchange},
        {"a refused login", &guarded, "5", 1, "falsch",
         QStringLiteral("socksauthstate(0)|socksauthstate(2)|trace()|sockserror()|requestdone(1)|")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Has to happen before Start, because the program it runs already ends with getasync.
        ScriptGlobal("s").Text.clear();
        const QString settings =
            QStringLiteral(
                "h.socksserver = '127.0.0.1'\nh.socksport = '%1'\nh.sockslevel = '%2'\n"
                "h.socksauthentication = %3\nh.socksusercode = 'korvanta'\nh.sockspassword = '%4'\n"
                "h.url = '%5'\nh.getasync\n")
                .arg(c.Proxy->Port())
                .arg(QLatin1String(c.Level))
                .arg(c.Authentication)
                .arg(QLatin1String(c.Password), url);
        // Fills h anew for each case, so the events are attached again before the settings and the
        // request follow.
        Start(procedures, events + settings);
        // requestdone ends every expected text, so once it is in s the sequence is complete and
        // can be compared as a whole.
        ASSERT_TRUE(
            WaitUntil([&] { return ScriptGlobal("s").Text.contains(QLatin1String("requestdone")); }, 10000));
        EXPECT_EQ(ScriptGlobal("s").Text, c.Events);
    }
    // The proxy's own record confirms that the last case failed at the login and not at an earlier
    // step.
    EXPECT_TRUE(guarded.Texts("SOCKS5").contains("LOGIN korvanta refused"));
}

TEST_F(ScriptHttp, ARefusingGateStopsEveryMethodBeforeAnyRequest) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    Start(QString(), QStringLiteral("h.url = 'http://korvanta:%1@127.0.0.1:%2/'\n")
                         .arg(QLatin1String(httpHelperTestPassword))
                         .arg(m_http.Port()));
    // The URL's password stays out of the member records, which scripts save.
    const TObjProperty* url = ScriptGlobal("h").Obj->A.front().Properties->Find(QStringLiteral("url"));
    // An assertion, not an expectation, as the next line dereferences the pointer.
    ASSERT_NE(url, nullptr);
    // Just the password is dropped from the stored address; the user name stays.
    EXPECT_EQ(url->ActValue.Text(), QStringLiteral("http://korvanta@127.0.0.1:%1/").arg(m_http.Port()));
    // Installed after Start, so filling h and setting the address are not refused, and the errors
    // below come from the methods themselves.
    TScopedRecordingGate gate(true);
    for (const char* method : {"h.get", "h.post", "h.put", "h.head", "h.close", "h.getasync", "h.postasync",
                               "h.putasync", "h.headasync", "h.closeasync"}) {
        SCOPED_TRACE(method);
        EXPECT_EQ(ErrorOf([&] { Run(QString::fromLatin1(method)); }).Number(), 103);
    }
    // The condition never holds, so this simply lets 200 ms pass. A request that an asynchronous
    // method had started in spite of its error would get time to connect.
    WaitUntil([] { return false; }, 200);
    // Checks connections, not request lines, so even a connection opened without sending anything
    // would be noticed.
    EXPECT_TRUE(m_http.Lines("CONNECT").isEmpty());
    // The address shown to the gate carries neither the user name nor the password.
    EXPECT_TRUE(gate->Asked.contains(QStringLiteral("Network http://127.0.0.1:%1/").arg(m_http.Port())))
        << gate->Asked.join(QLatin1Char(',')).toStdString();
}

TEST_F(ScriptHttp, ARequestFromItsOwnDocDataEventIsRefusedAndTheDocumentCompletes) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // Step counts the block before it calls get and raises m after it. The two globals thus tell
    // whether the procedure ran and whether it got past the inner request.
    Start(QStringLiteral(
              "procedure Step(sender : integer; length : integer)\nn = n + length\nh.get\nm = m + 1\n"
              "endprocedure\n"),
          QStringLiteral(
              "mem.fillobject('imemory')\nh.rcvdstream = mem\nh.ondocdata = 'Step'\nh.url = '%1'\nh.get\n")
              .arg(Url(QStringLiteral("/bytes/500000"))));
    // The sum of the block lengths equals the document's size, so the event kept coming after each
    // refusal. The error stays inside the event: the outer get goes on and Start returns normally.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 500000);
    // Every get raised 107, which ended its procedure.
    EXPECT_EQ(ScriptGlobal("m").Zahl, 0);
    // The inner attempts neither cleared the stream nor mixed other data into it.
    EXPECT_EQ(ScriptGlobal("mem").Obj->MemoryStream->data(), httpHelperPattern(500000));
}

TEST_F(ScriptHttp, ASendStreamFreedDuringTheUploadLeavesTheBodyWhole) {
    StartServer();
    KORVANTA_REQUIRE_STANDIN(m_http);
    // Begun turns mem into another kind of object while the client is about to send from it, which
    // releases the memory stream set as sendstream. The body must still go out complete.
    Start(QStringLiteral("procedure Begun(sender : integer)\nmem.fillobject('itextfile')\nendprocedure\n"),
          QStringLiteral("mem.fillobject('imemory')\nmem.writestring('%1')\nh.sendstream = mem\n"
                         "h.onsendbegin = 'Begun'\nh.url = '%2'\nh.post\nn = h.sendstream\n")
              .arg(QString(200000, QLatin1Char('x')), Url(QStringLiteral("/echo"))));
    // Shows that Begun really ran. Without the change of type, the checks below would not concern
    // a freed stream.
    EXPECT_EQ(ScriptGlobal("mem").Obj->ObjectTyp, QStringLiteral("ITEXTFILE"));
    // No rcvdstream was assigned, so the echoed answer lies in the helper's own stream. Counting
    // the x finds the 200000 sent, whatever else the echo contains.
    EXPECT_EQ(dynamic_cast<THTTPClientHelper&>(*ScriptGlobal("h").Obj->MultiPointer)
                  .OwnRcvdStream()
                  .data()
                  .count('x'),
              200000);
    // The property no longer refers to the released stream and reads as 0, like one without a
    // stream.
    EXPECT_EQ(ScriptGlobal("n").Zahl, 0);
}

// Calls the function directly, so it needs no script runtime and no server and does not use the
// fixture.
TEST(HttpLastModifiedText, TakesTheFirstLineThatNamesIt) {
    // In UTC the GMT times of the header lines come out unchanged.
    const ScopedLocalTimeZone zone(QTimeZone::utc());
    // No lines give the zero date. Of two matching lines the first counts, and the case of the
    // name does not matter. The third row shows that the name may stand inside a longer one, that
    // the weekday "Mo" is accepted, and that midnight is written without a time.
    const struct {
        QStringList Lines;
        QString Expected;
    } cases[] = {
        {{}, QStringLiteral("30.12.1899")},
        {{QStringLiteral("HTTP/1.1 200 OK"), QStringLiteral("last-modified: Tue, 15 Nov 1994 12:45:26 GMT"),
          QStringLiteral("Last-Modified: Wed, 16 Nov 1994 12:45:26 GMT")},
         QStringLiteral("15.11.1994 12:45:26")},
        {{QStringLiteral("X-Last-Modified-By: Mo, 01 Jan 2001 00:00:00 GMT")}, QStringLiteral("01.01.2001")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HttpLastModifiedText(c.Lines), c.Expected) << c.Lines.join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace korvanta::test
