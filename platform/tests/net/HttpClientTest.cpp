// The HTTP client against the HTTP stand-in: the bytes and values of GET, HEAD, POST and PUT, the
// events of a request in order, relocations, authentication, the settings as request headers,
// TLS trust, limits and the failures that end a request.

#include "net/HttpClient.h"
#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

// A client of the stand-in receiving into its buffer, recording its events as "name(arguments)".
struct HttpClientRecorder {
    HttpClientRecorder() {
        // The buffer must be open before a request writes to it, and readable so that tests can
        // look at the data.
        Received.open(QIODevice::ReadWrite);
        Http.RcvdStream = &Received;
        THttpCli& h = Http;
        // The returned handler holds copies of this and of the name pointer, so it outlives this
        // local helper. The names are string literals and stay valid.
        const auto record = [this](const char* name) {
            return [this, name] { Events << QLatin1String(name); };
        };
        h.OnStateChange = [this] { Events << QStringLiteral("state(%1)").arg(Http.State()); };
        h.OnSessionConnected = record("sessionconnected");
        h.OnSessionClosed = record("sessionclosed");
        h.OnRequestHeaderBegin = record("requestheaderbegin");
        h.OnCommand = [this](const QString& line) { Events << QStringLiteral("command(%1)").arg(line); };
        // Keeps the text of the latest request header whole, next to the single lines that
        // OnCommand records.
        h.OnBeforeHeaderSend = [this](const QString& header) {
            Header = header;
            Events << QStringLiteral("beforeheadersend");
        };
        h.OnRequestHeaderEnd = record("requestheaderend");
        h.OnSendBegin = record("sendbegin");
        h.OnSendData = [this](qint64 n) { Events << QStringLiteral("senddata(%1)").arg(n); };
        h.OnSendEnd = record("sendend");
        h.OnHeaderBegin = record("headerbegin");
        h.OnHeaderData = record("headerdata");
        h.OnCookie = [this](const QString& cookie) { Events << QStringLiteral("cookie(%1)").arg(cookie); };
        h.OnHeaderEnd = record("headerend");
        h.OnDocBegin = record("docbegin");
        h.OnDocData = [this](qint64 n) { Events << QStringLiteral("docdata(%1)").arg(n); };
        h.OnDocEnd = record("docend");
        // Location is read while the event runs, so every step of a chain is recorded with its own
        // target.
        h.OnLocationChange = [this] { Events << QStringLiteral("locationchange(%1)").arg(Http.Location); };
        h.OnLocationChangeExceeded = record("locationchangeexceeded");
        h.OnSocketError = record("socketerror");
        h.OnSocksError = [this](int code, const QString& text) {
            Events << QStringLiteral("sockserror(%1,%2)").arg(code).arg(text);
        };
        // Done is counted apart from Events, so a test may clear the events and still wait for a
        // total number of finished requests.
        h.OnRequestDone = [this](THttpRequest request, int code) {
            Events << QStringLiteral("requestdone(%1,%2)").arg(int(request)).arg(code);
            ++Done;
        };
    }
    // The events of one kind (the text before "(").
    QStringList Of(const QString& name) const {
        // The name has to match whole or up to the bracket. "locationchange" therefore does not
        // count "locationchangeexceeded", and "headerend" does not find "requestheaderend".
        QStringList found;
        for (const QString& event : Events)
            if (event == name || event.startsWith(name + QLatin1Char('(')))
                found << event;
        return found;
    }
    THttpCli Http;
    QBuffer Received;
    QStringList Events;
    QString Header;
    int Done = 0;
};

// A SOCKS 5 server on 127.0.0.1 that relays to the target it is asked for, with or without a login
// (RFC 1928, 1929); it remembers the logins and targets it saw.
class HttpClientSocks5 : public QObject {
public:
    // An empty user means that no login is asked for. The port is left to the system, so Port is
    // to be read after construction.
    explicit HttpClientSocks5(const QString& user = QString(), const QString& password = QString())
        : m_user(user), m_password(password) {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // Several connections may be waiting when the signal arrives, so the queue is emptied
            // in a loop.
            while (QTcpSocket* client = m_server.nextPendingConnection())
                serve(client);
        });
    }
    quint16 Port() const { return m_server.serverPort(); }
    // Holds "user:password" for every login attempt, the rejected ones included, since it is noted
    // before the check.
    QStringList Logins;
    QStringList Targets;

private:
    // Leads one connection through its stages: 0 waits for the greeting, 1 for the login, 2 for
    // the connect request, and 3 relays. The loop takes as many complete messages as have arrived
    // and returns when the next one is incomplete.
    void serve(QTcpSocket* client) {
        // The stage outlives this function because the handlers use it, so it lives on the heap
        // until the client socket is destroyed. The upstream socket is a child of the client and
        // goes with it.
        auto* stage = new int(0);
        auto* upstream = new QTcpSocket(client);
        connect(client, &QObject::destroyed, [stage] { delete stage; });
        connect(client, &QTcpSocket::readyRead, client, [this, client, upstream, stage] {
            for (;;) {
                // Peeking leaves the bytes in the socket. A message that arrived only in part is
                // looked at again from its start on the next readyRead, and a read removes it once
                // it is complete.
                const QByteArray in = client->peek(1024);
                if (*stage == 3) {
                    // From here on the bytes belong to the target's protocol and are passed on
                    // unread.
                    upstream->write(client->readAll());
                    return;
                }
                if (*stage == 0 && in.size() >= 2 && in.size() >= 2 + quint8(in[1])) {
                    // The greeting is the version, a count and that many method numbers. For 05 02
                    // 00 02 the length is 4 and the methods left after mid are 00 and 02.
                    const QByteArray methods = client->read(2 + quint8(in[1])).mid(2);
                    // Method 0 is no authentication and 2 is user name and password. The answer
                    // 0xFF tells the client that none of its offers is acceptable.
                    const char wanted = m_user.isEmpty() ? 0 : 2;
                    client->write(QByteArray("\x05") + (methods.contains(wanted) ? wanted : char(0xFF)));
                    *stage = wanted == 2 ? 1 : 2;
                } else if (*stage == 1 && in.size() >= 2 && in.size() >= 3 + quint8(in[1]) &&
                           in.size() >= 3 + quint8(in[1]) + quint8(in[2 + quint8(in[1])])) {
                    // The login is a version, a length, the user, a length and the password. For
                    // "korvanta" and "socks-wort" the second length stands at index 10, the
                    // password starts at 11, and the message has 3 + 8 + 10 = 21 bytes.
                    const int userLength = quint8(in[1]);
                    const int passwordLength = quint8(in[2 + userLength]);
                    client->read(3 + userLength + passwordLength);
                    const QString user = QString::fromUtf8(in.mid(2, userLength));
                    const QString password = QString::fromUtf8(in.mid(3 + userLength, passwordLength));
                    Logins << user + QLatin1Char(':') + password;
                    const bool ok = user == m_user && password == m_password;
                    // A zero in the second byte means accepted. The length is passed explicitly
                    // because a zero byte would otherwise end the array early.
                    client->write(ok ? QByteArray("\x01\x00", 2) : QByteArray("\x01\x01", 2));
                    if (!ok)
                        client->disconnectFromHost();
                    *stage = 2;
                } else if (*stage == 2 && in.size() >= 10 && in[3] == 1) {
                    // A request with an IPv4 address, type 1, has ten bytes: four of head, four of
                    // address and two of port. Other address types are not served and leave the
                    // connection waiting.
                    client->read(10);
                    // The address comes with its highest byte first: 7F 00 00 01 becomes
                    // 127.0.0.1.
                    const QHostAddress address(quint32((quint8(in[4]) << 24) | (quint8(in[5]) << 16) |
                                                       (quint8(in[6]) << 8) | quint8(in[7])));
                    // The port also has its high byte first: 1F 90 is 8080.
                    const quint16 port = quint16((quint8(in[8]) << 8) | quint8(in[9]));
                    Targets << QStringLiteral("%1:%2").arg(address.toString()).arg(port);
                    // The success reply waits until the target is really connected, since the
                    // client takes it as the sign to send its own request.
                    connect(upstream, &QTcpSocket::connected, client, [client] {
                        client->write(QByteArray("\x05\x00\x00\x01\x00\x00\x00\x00\x00\x00", 10));
                    });
                    connect(upstream, &QTcpSocket::readyRead, client,
                            [client, upstream] { client->write(upstream->readAll()); });
                    // The end of the target's stream has to reach the client, as it may be what
                    // ends an answer. disconnectFromHost still sends what was written before it
                    // closes.
                    connect(upstream, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
                    upstream->connectToHost(address, port);
                    *stage = 3;
                } else {
                    // Not enough bytes for the current stage: the next readyRead continues from
                    // here.
                    return;
                }
            }
        });
        // The socket is still emitting its signal at this point, so it is deleted later from the
        // event loop and not at once.
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
    }

    QTcpServer m_server;
    QString m_user;
    QString m_password;
};

class HttpClient : public TransferTest {
protected:
    // Starts the stand-in (with Extra); false when it did not.
    bool StartServer(const QStringList& Extra = {}) {
        // The user and password are what the server's /auth/ path asks for. Extra follows them,
        // for example the TLS arguments.
        m_http = &StartHttp(QStringList{QStringLiteral("--user"), QLatin1String(kUser),
                                        QStringLiteral("--password"), QLatin1String(kPassword)} +
                            Extra);
        return m_http->Started();
    }
    // Needs the port of the running server, so it may only be called after StartServer.
    QString Url(const QString& path, const char* scheme = "http") const {
        return QStringLiteral("%1://127.0.0.1:%2%3").arg(QLatin1String(scheme)).arg(m_http->Port()).arg(path);
    }
    // Runs a synchronous request; its exception's text, or empty.
    static QString Raised(const std::function<void()>& request) {
        // Only EHttpException becomes text. Others, such as ETransferBusy, pass through to the
        // test, which is why those calls are checked with EXPECT_THROW.
        try {
            request();
        } catch (const EHttpException& e) {
            return e.Message();
        }
        return QString();
    }

    // Set by StartServer and null before it; it points to the object StartHttp returned by
    // reference.
    TStandInProcess* m_http = nullptr;
};

TEST_F(HttpClient, GetHeadPostAndPutCarryTheExactBytes) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    HttpClientRecorder r;
    THttpCli& h = r.Http;
    // Large enough to arrive in many blocks, so the comparison also covers how they are joined.
    h.URL = Url(QStringLiteral("/bytes/300000"));
    h.Get();
    // The server's byte i is i % 251, so byte 251 is 0 again. 251 is prime and shares no factor
    // with the usual block sizes, so a lost or repeated block would shift the pattern and show up.
    QByteArray expected(300000, Qt::Uninitialized);
    for (int i = 0; i < expected.size(); ++i)
        expected[i] = char(i % 251);
    EXPECT_EQ(r.Received.data(), expected);
    EXPECT_EQ(h.StatusCode(), 200);
    EXPECT_EQ(h.RcvdCount(), 300000);
    EXPECT_EQ(h.ContentLength(), 300000);
    EXPECT_EQ(h.ContentType(), QStringLiteral("application/octet-stream"));
    // The document name is the last part of the path.
    EXPECT_EQ(h.DocName(), QStringLiteral("300000"));
    EXPECT_EQ(h.DnsResult(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(h.LastResponse(), QStringLiteral("HTTP/1.1 200 OK"));

    // Clearing the bytes does not move the position, which still stands at 300000. Without the
    // seek the next body would be written behind a gap.
    r.Received.buffer().clear();
    r.Received.seek(0);
    h.URL = Url(QStringLiteral("/bytes/1234"));
    h.Head();
    // The length comes from the header alone; a HEAD brings no body, so the buffer stays empty.
    EXPECT_EQ(h.ContentLength(), 1234);
    EXPECT_TRUE(r.Received.data().isEmpty());
    EXPECT_TRUE(r.Of(QStringLiteral("docbegin")).size() == 1); // the GET's only

    // POST and PUT send the whole stream from its start, whatever its position.
    for (const bool put : {false, true}) {
        SCOPED_TRACE(put ? "PUT" : "POST");
        // In UTF-8 the short body has 16 bytes for its 15 characters, so a count in characters
        // would not match. The 200000 bytes of the PUT do not fit one small write and test sending
        // in pieces.
        QByteArray body = put ? QByteArray(200000, 'p') : QByteArray("name=Müller&x=1");
        QBuffer send(&body);
        send.open(QIODevice::ReadOnly);
        // Placed at the end on purpose: a client that sent from the current position would send
        // nothing.
        send.seek(send.size());
        r.Received.buffer().clear();
        r.Received.seek(0);
        h.SendStream = &send;
        h.ContentTypePost = QStringLiteral("application/x-www-form-urlencoded");
        h.URL = Url(QStringLiteral("/echo"));
        put ? h.Put() : h.Post();
        EXPECT_EQ(r.Received.data(), body);
        EXPECT_EQ(h.SentCount(), body.size());
        // The echo answers with the content type it was sent, so this shows that ContentTypePost
        // applies to PUT as well.
        EXPECT_EQ(h.ContentType(), QStringLiteral("application/x-www-form-urlencoded"));
        EXPECT_EQ(h.RequestType(), put ? httpPut : httpPost);
    }
    EXPECT_TRUE(m_http->Texts("RECV").contains("PUT /echo HTTP/1.1"));
}

TEST_F(HttpClient, TheEventsOfAGetAndAPostComeInTheirOrder) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    const QString host = QStringLiteral("Host: 127.0.0.1:%1").arg(m_http->Port());
    HttpClientRecorder r;
    // Ten bytes arrive in one block, so exactly one docdata event can be expected; a larger body
    // would make the list depend on timing.
    r.Http.URL = Url(QStringLiteral("/bytes/10"));
    r.Http.Get();
    // Server, Date, Content-Type and Content-Length after the status line.
    const QStringList get{QStringLiteral("state(3)"),
                          QStringLiteral("state(4)"),
                          QStringLiteral("state(2)"),
                          QStringLiteral("sessionconnected"),
                          QStringLiteral("requestheaderbegin"),
                          QStringLiteral("command(GET /bytes/10 HTTP/1.1)"),
                          QStringLiteral("command(%1)").arg(host),
                          QStringLiteral("command(Accept: */*)"),
                          QStringLiteral("command(User-Agent: Mozilla/4.0 (compatible))"),
                          QStringLiteral("beforeheadersend"),
                          QStringLiteral("requestheaderend"),
                          QStringLiteral("state(5)"),
                          QStringLiteral("headerbegin"),
                          QStringLiteral("headerdata"),
                          QStringLiteral("headerdata"),
                          QStringLiteral("headerdata"),
                          QStringLiteral("headerdata"),
                          QStringLiteral("headerdata"),
                          QStringLiteral("headerend"),
                          QStringLiteral("state(6)"),
                          QStringLiteral("docbegin"),
                          QStringLiteral("docdata(10)"),
                          QStringLiteral("state(7)"),
                          QStringLiteral("docend"),
                          QStringLiteral("state(0)"),
                          QStringLiteral("requestdone(1,0)")};
    // Comparing the whole list checks order, number and arguments at once, and an additional event
    // fails it too.
    EXPECT_EQ(r.Events, get) << r.Events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(r.Header, QStringLiteral("GET /bytes/10 HTTP/1.1\r\n%1\r\nAccept: */*\r\n"
                                       "User-Agent: Mozilla/4.0 (compatible)\r\n")
                            .arg(host));
    // The status line counts as one of the received lines: one plus the four headers, as many as
    // there are headerdata events.
    EXPECT_EQ(r.Http.RcvdHeader().size(), 5);

    // The connection stays: no new session.
    r.Events.clear();
    QByteArray body("abc");
    QBuffer send(&body);
    send.open(QIODevice::ReadOnly);
    r.Http.SendStream = &send;
    r.Http.URL = Url(QStringLiteral("/echo"));
    r.Http.Post();
    // Compared with the GET there is no state 4, state 2 or sessionconnected, because the
    // connection is reused. New are the two content headers and the send events, which lie between
    // the end of the request header and state 5.
    const QStringList post{QStringLiteral("state(3)"),
                           QStringLiteral("requestheaderbegin"),
                           QStringLiteral("command(POST /echo HTTP/1.1)"),
                           QStringLiteral("command(%1)").arg(host),
                           QStringLiteral("command(Accept: */*)"),
                           QStringLiteral("command(User-Agent: Mozilla/4.0 (compatible))"),
                           QStringLiteral("command(Content-Type: application/x-www-form-urlencoded)"),
                           QStringLiteral("command(Content-Length: 3)"),
                           QStringLiteral("beforeheadersend"),
                           QStringLiteral("requestheaderend"),
                           QStringLiteral("sendbegin"),
                           QStringLiteral("senddata(3)"),
                           QStringLiteral("sendend"),
                           QStringLiteral("state(5)"),
                           QStringLiteral("headerbegin"),
                           QStringLiteral("headerdata"),
                           QStringLiteral("headerdata"),
                           QStringLiteral("headerdata"),
                           QStringLiteral("headerdata"),
                           QStringLiteral("headerdata"),
                           QStringLiteral("headerend"),
                           QStringLiteral("state(6)"),
                           QStringLiteral("docbegin"),
                           QStringLiteral("docdata(3)"),
                           QStringLiteral("state(7)"),
                           QStringLiteral("docend"),
                           QStringLiteral("state(0)"),
                           QStringLiteral("requestdone(2,0)")};
    EXPECT_EQ(r.Events, post) << r.Events.join(QLatin1Char('\n')).toStdString();

    // Close ends the connection.
    r.Events.clear();
    r.Http.Close();
    // Close is reported as a request of its own, number 6, after the session has gone and the
    // state is back at 0.
    EXPECT_EQ(r.Events, QStringList({QStringLiteral("state(9)"), QStringLiteral("sessionclosed"),
                                     QStringLiteral("state(0)"), QStringLiteral("requestdone(6,0)")}));
}

TEST_F(HttpClient, RelocationsAreFollowedUpToTheMaximum) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    // The limit is five relocations, which the test does not set itself. A chain of 5 reaches
    // /redirect/0 and its 200. A chain of 6 gets as far as /redirect/1 after five steps; the 302
    // received there names /redirect/0, which is no longer fetched, so count stays 5 and Location
    // holds the refused target.
    const struct {
        int Chain;
        bool Follow;
        int Status;
        int Count;
        bool Fails;
        const char* Location;
    } cases[] = {
        {3, true, 200, 3, false, "/redirect/0"},
        {5, true, 200, 5, false, "/redirect/0"},
        {6, true, 302, 5, true, "/redirect/0"},
        {2, false, 302, 0, false, "/redirect/1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Chain);
        HttpClientRecorder r;
        r.Http.FollowRelocation = c.Follow;
        r.Http.URL = Url(QStringLiteral("/redirect/%1").arg(c.Chain));
        const QString raised = Raised([&] { r.Http.Get(); });
        // Reaching the limit raises an error, while a 302 with FollowRelocation off is an ordinary
        // answer and raises none.
        EXPECT_EQ(!raised.isEmpty(), c.Fails) << raised.toStdString();
        EXPECT_EQ(r.Http.StatusCode(), c.Status);
        EXPECT_EQ(r.Http.LocationChangeCurCount(), c.Count);
        EXPECT_EQ(r.Of(QStringLiteral("locationchange")).size(), c.Count);
        EXPECT_EQ(r.Of(QStringLiteral("locationchangeexceeded")).size(), c.Fails ? 1 : 0);
        if (c.Location) {
            // Location is made absolute from the address of the request, although the server sends
            // only a path, as the raw header checked further down shows.
            EXPECT_EQ(r.Http.Location, Url(QLatin1String(c.Location)));
        }
        if (c.Fails) {
            EXPECT_EQ(r.Http.ErrorCode(), TransferErrorProtocol);
        }
        // Only the final answer is the document.
        EXPECT_EQ(r.Of(QStringLiteral("docbegin")).size(), c.Fails ? 0 : 1);
        if (!c.Follow) {
            EXPECT_TRUE(r.Http.RcvdHeader().contains(QStringLiteral("Location: /redirect/1")));
        }
    }

    // A relocation to another scheme is refused before it is followed anywhere.
    HttpClientRecorder r;
    // An address the server chose must not lead the client to local files, so the file scheme ends
    // the request with its own code and delivers nothing.
    r.Http.URL = Url(QStringLiteral("/relocate?to=file:///etc/passwd"));
    const QString raised = Raised([&] { r.Http.Get(); });
    EXPECT_EQ(r.Http.ErrorCode(), TransferErrorNotAllowed) << raised.toStdString();
    EXPECT_TRUE(r.Received.data().isEmpty());
}

TEST_F(HttpClient, SettingsBecomeRequestHeaders) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    HttpClientRecorder r;
    THttpCli& h = r.Http;
    h.Accept = QStringLiteral("text/plain");
    h.AcceptLanguage = QStringLiteral("de-DE");
    h.Reference = QStringLiteral("http://praxis.example/start");
    h.Agent = QStringLiteral("Korvanta");
    h.Sender = QStringLiteral("praxis@example.invalid");
    h.Cookie = QStringLiteral("sitzung=1; x=(2)");
    // The two ends are separate texts that are joined to "bytes=10-20".
    h.ContentRangeBegin = QStringLiteral("10");
    h.ContentRangeEnd = QStringLiteral("20");
    // The date has to come out in the fixed English form in GMT, with the weekday derived from it,
    // whatever the language of the machine.
    h.ModifiedSince = QDateTime(QDate(1994, 11, 15), QTime(12, 45, 26), Qt::UTC);
    h.NoCache = true;
    h.URL = Url(QStringLiteral("/headers"));
    h.Get();
    // The path /headers answers with the request headers it received, so the body shows what
    // really went over the line.
    const QString sent = QString::fromUtf8(r.Received.data());
    // Each line is looked up together with its line end, so a value with something appended to it
    // would not pass.
    for (const char* line :
         {"Accept: text/plain", "Accept-Language: de-DE", "Referer: http://praxis.example/start",
          "User-Agent: Korvanta", "From: praxis@example.invalid", "Cookie: sitzung=1; x=(2)",
          "Range: bytes=10-20", "If-Modified-Since: Tue, 15 Nov 1994 12:45:26 GMT", "Pragma: no-cache",
          "Cache-Control: no-cache"})
        EXPECT_TRUE(sent.contains(QLatin1String(line) + QStringLiteral("\r\n")))
            << line << " in " << sent.toStdString();

    // A line break in a setting would carry a header of its own: nothing is sent.
    const int requests = m_http->Lines("RECV").size();
    h.Agent = QStringLiteral("x\r\nX-Injected: 1");
    EXPECT_FALSE(Raised([&] { h.Get(); }).isEmpty());
    EXPECT_EQ(h.ErrorCode(), TransferErrorNotAllowed);
    // The server's count is unchanged, so the refusal came before anything was sent.
    EXPECT_EQ(m_http->Lines("RECV").size(), requests);

    // Cookies reach OnCookie as they came.
    h.Agent = QStringLiteral("Korvanta");
    // The address decodes to the cookie "a=b, c); Path=/". The comma and the bracket must not
    // split or shorten it.
    h.URL = Url(QStringLiteral("/cookie?set=a%3Db%2C%20c%29%3B%20Path%3D%2F"));
    h.Get();
    EXPECT_EQ(r.Of(QStringLiteral("cookie")), QStringList{QStringLiteral("cookie(a=b, c); Path=/)")});
}

TEST_F(HttpClient, StatusErrorsRaiseTheReasonPhraseAndAuthenticationPasses) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    HttpClientRecorder r;
    THttpCli& h = r.Http;
    h.URL = Url(QStringLiteral("/status/404"));
    // An error status raises its reason phrase, but the transfer itself worked: ErrorCode stays 0
    // and the body of the error page is still delivered.
    EXPECT_EQ(Raised([&] { h.Get(); }), QStringLiteral("Not Found"));
    EXPECT_EQ(h.StatusCode(), 404);
    EXPECT_EQ(h.ErrorCode(), TransferErrorNone);
    EXPECT_EQ(r.Received.data(), QByteArray("status 404\n"));

    // Asynchronous: error 0, status 404; the request keeps the address it started with.
    r.Events.clear();
    // The address is changed right after the start, before the request could finish. The document
    // name "404" checked at the end proves that the old address was used.
    h.GetASync();
    h.URL = Url(QStringLiteral("/bytes/10"));
    EXPECT_TRUE(h.Busy());
    EXPECT_THROW(h.Get(), ETransferBusy);
    // Two, because the synchronous request above was already counted and clearing the events does
    // not reset Done.
    ASSERT_TRUE(WaitUntil([&] { return r.Done == 2; }, 10000));
    // An asynchronous request raises nothing for a 404 and ends with code 0, so its caller has to
    // look at StatusCode as well.
    EXPECT_EQ(r.Of(QStringLiteral("requestdone")), QStringList{QStringLiteral("requestdone(1,0)")});
    EXPECT_EQ(h.StatusCode(), 404);
    EXPECT_EQ(h.DocName(), QStringLiteral("404"));

    h.URL = Url(QStringLiteral("/auth/"));
    EXPECT_EQ(Raised([&] { h.Get(); }), QStringLiteral("Unauthorized"));
    EXPECT_EQ(h.StatusCode(), 401);
    // The server's challenge is kept so that a caller can show the realm before asking for a
    // login.
    EXPECT_EQ(h.AuthorizationRequest(), QStringLiteral("Basic realm=\"standin\""));
    h.Username = QLatin1String(kUser);
    h.Password = QLatin1String(kPassword);
    r.Events.clear();
    h.Get();
    EXPECT_EQ(h.StatusCode(), 200);
    // The header is sent in full, but the event shows only stars; the next check searches all
    // events for the password.
    EXPECT_TRUE(r.Events.contains(QStringLiteral("command(Authorization: ****)")));
    EXPECT_FALSE(r.Events.join(QString()).contains(QLatin1String(kPassword)));
    // The earlier success must not carry over: the changed password is used for the new request
    // and refused.
    h.Password = QStringLiteral("falsch");
    EXPECT_EQ(Raised([&] { h.Get(); }), QStringLiteral("Unauthorized"));
}

TEST_F(HttpClient, TransferFailuresEndTheRequestWithTheirCode) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    {
        // Reset in the middle of the body.
        HttpClientRecorder r;
        r.Http.URL = Url(QStringLiteral("/reset/1000"));
        EXPECT_FALSE(Raised([&] { r.Http.Get(); }).isEmpty());
        EXPECT_EQ(r.Http.ErrorCode(), TransferErrorReset);
        EXPECT_EQ(r.Of(QStringLiteral("socketerror")).size(), 1);
        // Part of the body came, but docend is reported only for a complete document.
        EXPECT_EQ(r.Of(QStringLiteral("docend")).size(), 0);
    }
    {
        // Nobody listens.
        HttpClientRecorder r;
        // ClosedPort supplies a port on which no server accepts, so the connection is refused and
        // no session begins.
        r.Http.URL = LocalUrl("http", ClosedPort()).toString();
        EXPECT_FALSE(Raised([&] { r.Http.Get(); }).isEmpty());
        EXPECT_EQ(r.Http.ErrorCode(), TransferErrorRefused);
        EXPECT_EQ(r.Of(QStringLiteral("sessionconnected")).size(), 0);
    }
    {
        // A server that stays silent: timed out.
        TransferSettings().SetIdleTimeoutMs(300);
        HttpClientRecorder r;
        r.Http.URL = Url(QStringLiteral("/silent"));
        EXPECT_FALSE(Raised([&] { r.Http.Get(); }).isEmpty());
        EXPECT_EQ(r.Http.ErrorCode(), TransferErrorTimedOut);
        // A timeout is reported once through the socket error event, like the reset above.
        EXPECT_EQ(r.Of(QStringLiteral("socketerror")).size(), 1);
        // Restores the usual timeout, so that the blocks below do not run with only 300 ms.
        ResetTransferSettings();
    }
    {
        // More than memory may hold, announced.
        TransferSettings().SetMaxInMemoryBytes(1000);
        HttpClientRecorder r;
        // 5000 announced bytes exceed the limit of 1000, so the request ends on the header alone
        // and the buffer stays empty.
        r.Http.URL = Url(QStringLiteral("/bytes/5000"));
        EXPECT_FALSE(Raised([&] { r.Http.Get(); }).isEmpty());
        EXPECT_EQ(r.Http.ErrorCode(), TransferErrorTooLarge);
        EXPECT_TRUE(r.Received.data().isEmpty());
        // Files are not limited.
        QFile file(Path(QStringLiteral("5000.bin")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The same client and the same limit, but now a file receives the bytes: the limit applies
        // only to streams held in memory.
        r.Http.RcvdStream = &file;
        r.Http.Get();
        file.close();
        EXPECT_EQ(file.size(), 5000);
    }
    {
        // A SOCKS level that does not exist: nothing goes out.
        HttpClientRecorder r;
        r.Http.SocksServer = QStringLiteral("127.0.0.1");
        r.Http.SocksPort = QString::number(m_http->Port());
        r.Http.SocksLevel = QStringLiteral("6");
        r.Http.URL = Url(QStringLiteral("/"));
        EXPECT_FALSE(Raised([&] { r.Http.Get(); }).isEmpty());
        ASSERT_EQ(r.Of(QStringLiteral("sockserror")).size(), 1);
        EXPECT_TRUE(r.Of(QStringLiteral("sockserror")).first().contains(QLatin1String("SOCKS 6")));
    }
    // The requests above that connected: the reset, the silent one, both of /bytes/5000.
    EXPECT_EQ(m_http->Lines("RECV").size(), 4);
}

TEST_F(HttpClient, ProxiesCarryTheRequest) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    {
        // The stand-in serves an absolute request line as a proxy would.
        HttpClientRecorder r;
        r.Http.Proxy = QStringLiteral("127.0.0.1");
        r.Http.ProxyPort = QString::number(m_http->Port());
        r.Http.ProxyConnection = QStringLiteral("Keep-Alive");
        // Names under .invalid do not resolve, so the ten bytes can only arrive if the client
        // leaves the name to the proxy.
        r.Http.URL = QStringLiteral("http://praxis.example.invalid/bytes/10");
        r.Http.Get();
        EXPECT_EQ(r.Received.data().size(), 10);
        EXPECT_TRUE(m_http->Texts("RECV").contains("GET http://praxis.example.invalid/bytes/10 HTTP/1.1"));
        EXPECT_TRUE(r.Events.contains(
            QStringLiteral("command(GET http://praxis.example.invalid/bytes/10 HTTP/1.1)")));
        EXPECT_TRUE(r.Events.contains(QStringLiteral("command(Proxy-Connection: Keep-Alive)")));
        // State 8 does not occur in the direct GET of the event test; it belongs to a request
        // through a proxy.
        EXPECT_EQ(r.Of(QStringLiteral("state(8)")).size(), 1);
    }
    // In both cases the server wants a login and the client knows it. With authentication 0 the
    // client does not offer it, so no login is recorded and the connection fails before any HTTP
    // is sent.
    const struct {
        quint8 Authentication;
        bool Passes;
        const char* Login;
    } cases[] = {{1, true, "korvanta:socks-wort"}, {0, false, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.Authentication));
        // A new server for each case, so that Logins and Targets start empty.
        HttpClientSocks5 socks(QStringLiteral("korvanta"), QStringLiteral("socks-wort"));
        HttpClientRecorder r;
        r.Http.SocksServer = QStringLiteral("127.0.0.1");
        r.Http.SocksPort = QString::number(socks.Port());
        r.Http.SocksUsercode = QStringLiteral("korvanta");
        r.Http.SocksPassword = QStringLiteral("socks-wort");
        r.Http.SocksAuthentication = c.Authentication;
        r.Http.URL = Url(QStringLiteral("/bytes/20"));
        const QString raised = Raised([&] { r.Http.Get(); });
        EXPECT_EQ(raised.isEmpty(), c.Passes) << raised.toStdString();
        EXPECT_EQ(r.Received.data().size(), c.Passes ? 20 : 0);
        EXPECT_EQ(socks.Logins, c.Login ? QStringList{QLatin1String(c.Login)} : QStringList());
        if (c.Passes) {
            // The target the proxy was asked for is the HTTP server itself, which shows that the
            // request went through the relay.
            EXPECT_EQ(socks.Targets, QStringList{QStringLiteral("127.0.0.1:%1").arg(m_http->Port())});
        } else {
            EXPECT_EQ(r.Of(QStringLiteral("sockserror")).size(), 1);
        }
    }
}

TEST_F(HttpClient, AbortOrFreeingFromAHandlerEndsTheRequest) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    {
        HttpClientRecorder r;
        // Replaces the recording handler, so no docdata events are listed here. With 3000000 bytes
        // much is still outstanding when the first block arrives.
        r.Http.OnDocData = [&r](qint64) { r.Http.Abort(); };
        r.Http.URL = Url(QStringLiteral("/bytes/3000000"));
        EXPECT_EQ(Raised([&] { r.Http.Get(); }), QStringLiteral("Die Anfrage wurde abgebrochen."));
        EXPECT_EQ(r.Http.ErrorCode(), TransferErrorAborted);
        EXPECT_EQ(r.Http.State(), int(httpReady));
        // The aborted request is reported done exactly once, although Abort was called from inside
        // one of its events.
        EXPECT_EQ(r.Of(QStringLiteral("requestdone")), QStringList{QStringLiteral("requestdone(1,10053)")});
        EXPECT_EQ(r.Of(QStringLiteral("docend")).size(), 0);
        // The client serves the next request.
        r.Http.OnDocData = nullptr;
        r.Http.URL = Url(QStringLiteral("/bytes/10"));
        r.Http.Get();
        // The buffer still holds bytes of the aborted request, so the count is checked, which
        // starts anew with each request.
        EXPECT_EQ(r.Http.RcvdCount(), 10);
    }
    {
        // Aborted before it went out: nothing goes out, the next request runs alone.
        HttpClientRecorder r;
        r.Http.URL = Url(QStringLiteral("/bytes/10"));
        const int requests = m_http->Lines("RECV").size();
        r.Http.GetASync();
        // Control has not returned to the event loop since GetASync, so the request has not gone
        // out yet.
        r.Http.Abort();
        r.Http.URL = Url(QStringLiteral("/bytes/20"));
        r.Http.Get();
        // The aborted request still gets its own done event, ahead of the one of the next request.
        EXPECT_EQ(r.Of(QStringLiteral("requestdone")),
                  QStringList({QStringLiteral("requestdone(1,10053)"), QStringLiteral("requestdone(1,0)")}));
        EXPECT_EQ(r.Received.data().size(), 20);
        EXPECT_EQ(m_http->Lines("RECV").size(), requests + 1);
    }
    // Freed inside its own event: the waiting Get returns without touching it.
    auto* h = new THttpCli;
    int blocks = 0;
    // Deleting the client also destroys this handler, so nothing may follow the delete. The
    // counter lives in the test and stays readable.
    h->OnDocData = [&](qint64) {
        ++blocks;
        delete h;
    };
    h->URL = Url(QStringLiteral("/bytes/3000000"));
    // Get cannot report an error through an object that no longer exists, so it returns normally
    // and raises nothing.
    EXPECT_NO_THROW(h->Get());
    // 3000000 bytes would come in many blocks; a second one would mean that the freed client went
    // on working.
    EXPECT_EQ(blocks, 1);
}

TEST_F(HttpClient, AnUntrustedCaFailsWithItsReasonAndATrustedOnePasses) {
    KORVANTA_REQUIRE_CERTIFICATES();
    (void)StartServer(TlsArguments());
    KORVANTA_REQUIRE_STANDIN(*m_http);
    HttpClientRecorder r;
    r.Http.URL = Url(QStringLiteral("/bytes/10"), "https");
    const QString raised = Raised([&] { r.Http.Get(); });
    EXPECT_EQ(r.Http.ErrorCode(), TransferErrorTls);
    // The wording comes from the TLS library, so only the one word is expected, in any case.
    EXPECT_TRUE(raised.contains(QLatin1String("certificate"), Qt::CaseInsensitive)) << raised.toStdString();
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    // The same client passes now without being rebuilt, so the trusted certificates are taken into
    // account for each request.
    r.Http.Get();
    EXPECT_EQ(r.Received.data().size(), 10);
}

TEST_F(HttpClient, TheBandwidthLimitPacesTheReads) {
    (void)StartServer();
    KORVANTA_REQUIRE_STANDIN(*m_http);
    HttpClientRecorder r;
    // At 1000000 bytes per second the 3000000 bytes need about three seconds.
    r.Http.BandwidthLimit = 1000000;
    r.Http.URL = Url(QStringLiteral("/bytes/3000000"));
    QElapsedTimer clock;
    clock.start();
    r.Http.Get();
    // The bound leaves half a second for data that passes before the limit takes hold. There is no
    // upper bound, as a busy machine may take longer.
    EXPECT_GE(clock.elapsed(), 2500);
    EXPECT_EQ(r.Received.data().size(), 3000000);
}

} // namespace
} // namespace korvanta::test
