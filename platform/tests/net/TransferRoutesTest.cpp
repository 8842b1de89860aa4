// The ways a connection of the FTP and HTTP clients takes, against the stand-ins: passive and
// active data connections, FTPS explicit and implicit, the FTP site proxy, SOCKS 4, 4A, 5 and an
// HTTP proxy (also one behind the other), the local address connections start from, the HTTP
// version, and the client's own trace file.

#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/FtpClient.h"
#include "net/HttpClient.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

constexpr const char* kProxyPassword = "Proxy-Wort-3";

class TransferRoutes : public TransferTest {
protected:
    // A client of the FTP stand-in's user at Port.
    static void Login(TFtpClient& Ftp, quint16 Port) {
        Ftp.HostName = QStringLiteral("127.0.0.1");
        Ftp.Port = QString::number(Port);
        Ftp.UserName = QLatin1String(kUser);
        Ftp.Password = QLatin1String(kPassword);
    }
    // Connect (the greeting on the client's own socket, then the login) and fetch a.txt.
    static QByteArray ConnectAndGet(TFtpClient& Ftp) {
        QBuffer memory;
        memory.open(QIODevice::ReadWrite);
        Ftp.LocalStream = &memory;
        Ftp.HostFileName = QStringLiteral("a.txt");
        if (!Ftp.Run(ftpConnectAsync) || !Ftp.Run(ftpGetAsync))
            return "failed: " + Ftp.ErrorMessage().toUtf8();
        return memory.data();
    }
    static QStringList Texts(TStandInProcess& Process, const QByteArray& Kind) {
        QStringList texts;
        for (const QByteArray& text : Process.Texts(Kind))
            texts << QString::fromUtf8(text);
        return texts;
    }
    static int Matching(const QStringList& Texts, const QString& Start) {
        int n = 0;
        for (const QString& text : Texts)
            n += text.startsWith(Start) ? 1 : 0;
        return n;
    }
};

TEST_F(TransferRoutes, FtpDataConnectionsArePassiveOrActiveAsSet) {
    WriteServed(QStringLiteral("ftp/a.txt"), "Befund");
    TStandInProcess& server = StartFtp();
    KORVANTA_REQUIRE_STANDIN(server);
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "passive" : "active");
        TFtpClient ftp;
        Login(ftp, server.Port());
        ftp.Passive = passive;
        const qsizetype before = server.Texts("RECV").size();
        EXPECT_EQ(ConnectAndGet(ftp), QByteArray("Befund"));
        // And back: an upload takes the same way.
        QBuffer upload;
        upload.setData("Antwort");
        upload.open(QIODevice::ReadOnly);
        ftp.LocalStream = &upload;
        ftp.HostFileName = QStringLiteral("b.txt");
        ASSERT_TRUE(ftp.Run(ftpPutAsync)) << ftp.ErrorMessage().toStdString();
        EXPECT_EQ(ReadFileBytes(Folder(QStringLiteral("ftp")) + QStringLiteral("/b.txt")),
                  QByteArray("Antwort"));
        const QStringList received = Texts(server, "RECV").mid(before);
        const int fromClient =
            Matching(received, QStringLiteral("EPSV")) + Matching(received, QStringLiteral("PASV"));
        const int fromServer =
            Matching(received, QStringLiteral("EPRT")) + Matching(received, QStringLiteral("PORT"));
        EXPECT_EQ(fromClient, passive ? 2 : 0) << received.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(fromServer, passive ? 0 : 2) << received.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(TransferRoutes, FtpsRunsExplicitlyOrImplicitly) {
    KORVANTA_REQUIRE_CERTIFICATES();
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    WriteServed(QStringLiteral("ftp/a.txt"), "vertraulich");
    const struct {
        const char* name;
        int sslType;
        QStringList arguments;
    } cases[] = {
        {"explicit", ftpSslAuthTls, {QStringLiteral("--tls-required")}},
        {"implicit", ftpSslImplicit, {QStringLiteral("--implicit-tls"), QStringLiteral("--tls-required")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStandInProcess& server = StartFtp(TlsArguments() + c.arguments);
        KORVANTA_REQUIRE_STANDIN(server);
        TFtpClient ftp;
        Login(ftp, server.Port());
        ftp.SslType = c.sslType;
        // Under TLS the client opens the data connections itself, whatever Passive says.
        ftp.Passive = false;
        EXPECT_EQ(ConnectAndGet(ftp), QByteArray("vertraulich"));
        const QList<QByteArray> received = server.Texts("RECV");
        EXPECT_EQ(received.contains("AUTH TLS"), c.sslType == ftpSslAuthTls);
        EXPECT_TRUE(received.contains("PROT P"));
        const QStringList commands = Texts(server, "RECV");
        EXPECT_EQ(Matching(commands, QStringLiteral("EPRT")) + Matching(commands, QStringLiteral("PORT")), 0);
        EXPECT_EQ(Matching(commands, QStringLiteral("EPSV")) + Matching(commands, QStringLiteral("PASV")), 1);
        // Every connection was secured; with explicit TLS the greeting comes in the clear.
        EXPECT_EQ(server.Lines("TLS").size(),
                  server.Lines("CONNECT").size() - (c.sslType == ftpSslAuthTls ? 1 : 0));
    }
    // An implicit server that the client does not trust: nothing is sent.
    TransferSettings().SetTrustedCertificatesFile(QString());
    TStandInProcess& server = StartFtp(TlsArguments() + QStringList{QStringLiteral("--implicit-tls")});
    KORVANTA_REQUIRE_STANDIN(server);
    TFtpClient ftp;
    Login(ftp, server.Port());
    ftp.SslType = ftpSslImplicit;
    EXPECT_FALSE(ftp.Run(ftpConnectAsync));
    EXPECT_TRUE(server.Texts("RECV").isEmpty());
}

TEST_F(TransferRoutes, FtpGoesThroughTheProxyOfItsConnectionType) {
    WriteServed(QStringLiteral("ftp/a.txt"), "über den Proxy");
    TStandInProcess& server = StartFtp();
    KORVANTA_REQUIRE_STANDIN(server);
    TStandInProcess& open = StartProxy();
    TStandInProcess& login = StartProxy(QLatin1String(kProxyPassword));
    KORVANTA_REQUIRE_STANDIN(open);
    KORVANTA_REQUIRE_STANDIN(login);
    const struct {
        const char* name;
        int type;
        bool withLogin;
        QString seen;
    } cases[] = {
        {"SOCKS 4", ftpSocks4, false, QStringLiteral("SOCKS4 CONNECT 127.0.0.1:")},
        {"SOCKS 4A", ftpSocks4A, false, QStringLiteral("SOCKS4A CONNECT localhost:")},
        {"SOCKS 5 with a login", ftpSocks5, true, QStringLiteral("SOCKS5 CONNECT ")},
        {"the tunnel of an HTTP proxy", ftpHttpProxy, false, QStringLiteral("HTTP CONNECT ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStandInProcess& proxy = c.withLogin ? login : open;
        const qsizetype before = proxy.Lines().size();
        TFtpClient ftp;
        Login(ftp, server.Port());
        // The proxy resolves a name for SOCKS 4A; the others get the address.
        if (c.type == ftpSocks4A)
            ftp.HostName = QStringLiteral("localhost");
        ftp.ConnectionType = c.type;
        ftp.SocksServer = ftp.ProxyServer = QStringLiteral("127.0.0.1");
        ftp.SocksPort = ftp.ProxyPort = QString::number(proxy.Port());
        if (c.withLogin) {
            ftp.SocksUsercode = QLatin1String(kUser);
            ftp.SocksPassword = QLatin1String(kProxyPassword);
        }
        EXPECT_EQ(ConnectAndGet(ftp), QStringLiteral("über den Proxy").toUtf8());
        // The greeting's connection, the session's and the download's data connection.
        QStringList seen;
        const QList<TStandInProcess::Line> lines = proxy.Lines();
        for (qsizetype i = before; i < lines.size(); ++i)
            if (lines[i].kind != "CONNECT" && lines[i].kind != "CLOSE" && lines[i].kind != "RELAY")
                seen << QString::fromUtf8(lines[i].kind + ' ' + lines[i].text);
        EXPECT_GE(Matching(seen, c.seen), 3) << seen.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(seen.join(QLatin1Char('|')).contains(QStringLiteral(":%1").arg(server.Port())));
    }

    // The site proxy: the client connects to the proxy and names the server in the user name.
    TStandInProcess& site = StartFtp({QStringLiteral("--site-proxy")});
    KORVANTA_REQUIRE_STANDIN(site);
    TFtpClient ftp;
    Login(ftp, site.Port());
    ftp.HostName = QStringLiteral("ftp.praxis.invalid");
    ftp.Port = QStringLiteral("2121");
    ftp.ConnectionType = ftpSiteProxy;
    ftp.ProxyServer = QStringLiteral("127.0.0.1");
    ftp.ProxyPort = QString::number(site.Port());
    EXPECT_EQ(ConnectAndGet(ftp), QStringLiteral("über den Proxy").toUtf8());
    EXPECT_TRUE(site.Texts("RECV").contains("USER korvanta@ftp.praxis.invalid:2121"));
    EXPECT_EQ(site.Texts("SITE-PROXY"), QList<QByteArray>{"ftp.praxis.invalid:2121"});
}

TEST_F(TransferRoutes, HttpGoesThroughSocksAndHttpProxies) {
    TStandInProcess& server = StartHttp();
    KORVANTA_REQUIRE_STANDIN(server);
    TStandInProcess& open = StartProxy();
    TStandInProcess& login = StartProxy(QLatin1String(kProxyPassword));
    KORVANTA_REQUIRE_STANDIN(open);
    KORVANTA_REQUIRE_STANDIN(login);
    const QString url = QStringLiteral("http://127.0.0.1:%1/bytes/20").arg(server.Port());
    const QString target = QStringLiteral("127.0.0.1:%1").arg(server.Port());
    enum TVia { Socks, Http, SocksThenHttp };
    const struct {
        const char* name;
        TVia via;
        const char* level;
        bool withLogin;
        // What the first proxy of the way saw.
        QString seen;
    } cases[] = {
        {"SOCKS 5 with a login", Socks, "5", true, QStringLiteral("SOCKS5 CONNECT ") + target},
        {"SOCKS 4", Socks, "4", false, QStringLiteral("SOCKS4 CONNECT ") + target},
        {"SOCKS 4A", Socks, "4A", false, QStringLiteral("SOCKS4A CONNECT ") + target},
        {"an HTTP proxy with a login", Http, nullptr, true, QStringLiteral("HTTP GET ") + url},
        {"SOCKS 5 to an HTTP proxy", SocksThenHttp, "5", false,
         QStringLiteral("SOCKS5 CONNECT 127.0.0.1:%1").arg(login.Port())},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TStandInProcess& first = c.via == Http || c.withLogin ? login : open;
        const qsizetype firstBefore = first.Lines().size();
        const qsizetype loginBefore = login.Lines().size();
        THttpCli http;
        QBuffer received;
        received.open(QIODevice::ReadWrite);
        http.RcvdStream = &received;
        http.URL = url;
        if (c.via != Http) {
            http.SocksServer = QStringLiteral("127.0.0.1");
            http.SocksPort = QString::number(first.Port());
            http.SocksLevel = QLatin1String(c.level);
            if (c.withLogin) {
                http.SocksAuthentication = 1;
                http.SocksUsercode = QLatin1String(kUser);
                http.SocksPassword = QLatin1String(kProxyPassword);
            }
        }
        if (c.via != Socks) {
            http.Proxy = QStringLiteral("127.0.0.1");
            http.ProxyPort = QString::number(login.Port());
            http.ProxyUsername = QLatin1String(kUser);
            http.ProxyPassword = QLatin1String(kProxyPassword);
        }
        try {
            http.Get();
        } catch (const EHttpException& e) {
            ADD_FAILURE() << e.Message().toStdString();
        }
        EXPECT_EQ(received.data().size(), 20);
        QStringList seen;
        const QList<TStandInProcess::Line> lines = first.Lines();
        for (qsizetype i = firstBefore; i < lines.size(); ++i)
            seen << QString::fromUtf8(lines[i].kind + ' ' + lines[i].text);
        // A proxy that asks for a login sees the request once more, with it.
        EXPECT_GE(Matching(seen, c.seen), 1) << seen.join(QLatin1Char('|')).toStdString();
        if (c.via == SocksThenHttp) {
            QStringList behind;
            const QList<TStandInProcess::Line> more = login.Lines();
            for (qsizetype i = loginBefore; i < more.size(); ++i)
                behind << QString::fromUtf8(more[i].kind + ' ' + more[i].text);
            EXPECT_GE(Matching(behind, QStringLiteral("HTTP GET ") + url), 1)
                << behind.join(QLatin1Char('|')).toStdString();
        }
    }
    // A wrong proxy password: the proxy's refusal, nothing reaches the server.
    const int requests = int(server.Texts("RECV").size());
    THttpCli http;
    http.URL = url;
    http.Proxy = QStringLiteral("127.0.0.1");
    http.ProxyPort = QString::number(login.Port());
    http.ProxyUsername = QLatin1String(kUser);
    http.ProxyPassword = QStringLiteral("falsch");
    EXPECT_THROW(http.Get(), EHttpException);
    EXPECT_EQ(http.StatusCode(), 407);
    EXPECT_EQ(server.Texts("RECV").size(), requests);
}

TEST_F(TransferRoutes, HttpsGoesThroughTheTunnelOfAnHttpProxy) {
    KORVANTA_REQUIRE_CERTIFICATES();
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    TStandInProcess& server = StartHttp(TlsArguments());
    TStandInProcess& proxy = StartProxy();
    KORVANTA_REQUIRE_STANDIN(server);
    KORVANTA_REQUIRE_STANDIN(proxy);
    THttpCli http;
    QBuffer received;
    received.open(QIODevice::ReadWrite);
    http.RcvdStream = &received;
    QStringList commands;
    http.OnCommand = [&commands](const QString& line) { commands << line; };
    http.URL = QStringLiteral("https://127.0.0.1:%1/bytes/30").arg(server.Port());
    http.Proxy = QStringLiteral("127.0.0.1");
    http.ProxyPort = QString::number(proxy.Port());
    http.Get();
    EXPECT_EQ(received.data().size(), 30);
    EXPECT_TRUE(proxy.Texts("HTTP").contains(
        QStringLiteral("CONNECT 127.0.0.1:%1 HTTP/1.1").arg(server.Port()).toUtf8()));
    // The tunnel's request is the proxy's business; the client's request is the GET.
    ASSERT_FALSE(commands.isEmpty());
    EXPECT_EQ(commands.first(), QStringLiteral("GET /bytes/30 HTTP/1.1"));
}

TEST_F(TransferRoutes, ConnectionsStartFromTheLocalAddress) {
    WriteServed(QStringLiteral("ftp/a.txt"), "von 127.0.0.2");
    TStandInProcess& ftpServer = StartFtp();
    TStandInProcess& httpServer = StartHttp();
    KORVANTA_REQUIRE_STANDIN(ftpServer);
    KORVANTA_REQUIRE_STANDIN(httpServer);
    for (const bool passive : {true, false}) {
        SCOPED_TRACE(passive ? "FTP, passive" : "FTP, active");
        const qsizetype before = ftpServer.Texts("CONNECT").size();
        TFtpClient ftp;
        Login(ftp, ftpServer.Port());
        ftp.Passive = passive;
        ftp.LocalAddr = QStringLiteral("127.0.0.2");
        EXPECT_EQ(ConnectAndGet(ftp), QByteArray("von 127.0.0.2"));
        const QStringList connects = Texts(ftpServer, "CONNECT").mid(before);
        EXPECT_EQ(connects.size(), 2);
        EXPECT_EQ(Matching(connects, QStringLiteral("127.0.0.2:")), connects.size())
            << connects.join(u'|').toStdString();
        if (!passive) {
            EXPECT_EQ(Matching(Texts(ftpServer, "RECV"), QStringLiteral("EPRT |1|127.0.0.2|")), 1);
        }
    }
    THttpCli http;
    http.URL = QStringLiteral("http://127.0.0.1:%1/bytes/5").arg(httpServer.Port());
    http.LocalAddr = QStringLiteral("127.0.0.2");
    http.Get();
    EXPECT_EQ(http.RcvdCount(), 5);
    EXPECT_EQ(Matching(Texts(httpServer, "CONNECT"), QStringLiteral("127.0.0.2:")), 1);
    // An address that is none of this computer's: the connection fails, nothing is sent.
    http.LocalAddr = QStringLiteral("192.0.2.1");
    EXPECT_THROW(http.Get(), EHttpException);
    EXPECT_EQ(httpServer.Texts("RECV").size(), 1);
}

TEST_F(TransferRoutes, RequestVerChoosesTheHttpVersion) {
    TStandInProcess& server = StartHttp();
    KORVANTA_REQUIRE_STANDIN(server);
    const struct {
        const char* version;
        const char* requestLine;
    } cases[] = {{"1.0", "GET /bytes/3 HTTP/1.0"},
                 {"HTTP/1.0", "GET /bytes/3 HTTP/1.0"},
                 {"1.1", "GET /bytes/3 HTTP/1.1"},
                 {"2.0", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        const qsizetype before = server.Texts("RECV").size();
        THttpCli http;
        http.URL = QStringLiteral("http://127.0.0.1:%1/bytes/3").arg(server.Port());
        http.RequestVer = QLatin1String(c.version);
        if (c.requestLine) {
            http.Get();
            EXPECT_EQ(server.Texts("RECV").mid(before), QList<QByteArray>{c.requestLine});
        } else {
            EXPECT_THROW(http.Get(), EHttpException);
            EXPECT_EQ(http.ErrorCode(), TransferErrorNotAllowed);
            EXPECT_EQ(server.Texts("RECV").size(), before);
        }
    }
}

TEST_F(TransferRoutes, TheTraceFileIsTheOwnersAloneAndKeepsNoPassword) {
    WriteServed(QStringLiteral("ftp/a.txt"), "a");
    TStandInProcess& server = StartFtp();
    KORVANTA_REQUIRE_STANDIN(server);
    // A trace of an earlier run, readable by all: it stays, and nobody else reads it any more.
    const QString log = Path(QStringLiteral("Logs/LogFTPGet.log"));
    const QString oldLine = QStringLiteral("2024-01-01 00:00:00.000 FTP > QUIT\r\n");
    QDir().mkpath(QFileInfo(log).absolutePath());
    WriteFileBytes(log, oldLine.toUtf8());
    QFile::setPermissions(log, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                   QFileDevice::ReadOther);
    TFtpClient ftp;
    Login(ftp, server.Port());
    ftp.LogFileName = log;
    EXPECT_EQ(ConnectAndGet(ftp), QByteArray("a"));
    EXPECT_EQ(QFileInfo(log).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString text = QString::fromUtf8(ReadFileBytes(log));
    EXPECT_TRUE(text.startsWith(oldLine));
    for (const char* line : {"FTP < 220 ", "FTP > USER korvanta", "FTP > PASS ****", "FTP > RETR "})
        EXPECT_TRUE(text.contains(QLatin1String(line))) << line << " in " << text.toStdString();
    EXPECT_FALSE(text.contains(QLatin1String(kPassword)));

    // A link in its place is not followed.
    const QString elsewhere = Path(QStringLiteral("elsewhere.txt"));
    WriteFileBytes(elsewhere, "fremd");
    const QString linked = Path(QStringLiteral("Logs/linked.log"));
    ASSERT_TRUE(QFile::link(elsewhere, linked));
    TFtpClient other;
    Login(other, server.Port());
    other.LogFileName = linked;
    EXPECT_EQ(ConnectAndGet(other), QByteArray("a"));
    EXPECT_EQ(ReadFileBytes(elsewhere), QByteArray("fremd"));
}

} // namespace
} // namespace korvanta::test
