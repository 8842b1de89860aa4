#include "NetTestHelpers.h"
#include "TestHelpers.h"
#include "net/CurlSession.h"
#include "net/TransferErrorCodes.h"
#include "net/TransferSettings.h"

#include <QBuffer>
#include <QDir>
#include <QTcpSocket>

#include <curl/curl.h>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace korvanta::test {
namespace {

class StandIns : public TransferTest {};

TEST_F(StandIns, AnswerOnLoopbackOnly) {
    std::vector<TStandInProcess*> standIns{&StartFtp(), &StartHttp(), &StartSmtp(), &StartPop3()};
    for (TStandInProcess* standIn : standIns) {
        KORVANTA_REQUIRE_STANDIN(*standIn);
        QTcpSocket own;
        own.connectToHost(QStringLiteral("127.0.0.1"), standIn->Port());
        EXPECT_TRUE(own.waitForConnected(3000)) << standIn->FailureText().toStdString();
        // Another loopback address reaches the machine but not a socket bound to 127.0.0.1.
        QTcpSocket other;
        other.connectToHost(QStringLiteral("127.0.0.2"), standIn->Port());
        EXPECT_FALSE(other.waitForConnected(3000));
        EXPECT_EQ(other.error(), QAbstractSocket::ConnectionRefusedError);
    }
}

void RequireMissingStandIn() {
    TStandInProcess missing;
    missing.StartPython(QStringLiteral("no_such_standin.py"), {});
    KORVANTA_REQUIRE_STANDIN(missing);
}

TEST_F(StandIns, OneThatCannotStartFailsItsTestUnderCi) {
    ScopedEnvironmentVariable ci("CI", "true");
    EXPECT_FATAL_FAILURE(RequireMissingStandIn(), "stand-in did not start");
}

// A POP3 session of the stand-in's user on its own connection.
struct Pop3 : TestSession {
    explicit Pop3(quint16 port, const char* loginOptions = nullptr)
        : TestSession(TCurlProtocol::Pop3, port), Options(loginOptions) {}
    // A command with a multi-line answer (into Buffer), or with a one-line answer.
    bool Run(const QString& command, bool multiLine) {
        Clear();
        const QByteArray request = command.toLatin1();
        return Session.Perform([&](CURL* easy) {
            if (Options)
                curl_easy_setopt(easy, CURLOPT_LOGIN_OPTIONS, Options);
            if (!request.isEmpty())
                curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, request.constData());
            curl_easy_setopt(easy, CURLOPT_NOBODY, multiLine ? 0L : 1L);
        });
    }
    const char* Options;
};

class Pop3Server : public TransferTest {
protected:
    void SetUp() override {
        TransferTest::SetUp();
        WriteServed(QStringLiteral("maildrop/1.eml"), "Subject: eins\n\nErste Zeile\n.Punkt vorn\n");
        WriteServed(QStringLiteral("maildrop/2.eml"), "Subject: zwei\r\nX-A: b\r\n\r\nZweiter Text\r\n");
        WriteServed(QStringLiteral("maildrop/3.eml"), "Subject: drei\r\n\r\nDritter Text\r\n");
    }
    int Remaining() const {
        return QDir(Folder(QStringLiteral("maildrop")))
            .entryList({QStringLiteral("*.eml")}, QDir::Files)
            .size();
    }
};

TEST_F(Pop3Server, ListsAndRetrievesTheMaildropWithCrLfAndDotStuffing) {
    TStandInProcess& pop3 = StartPop3();
    KORVANTA_REQUIRE_STANDIN(pop3);
    Pop3 client(pop3.Port());
    ASSERT_TRUE(client.Run(QString(), true)) << client.Session.ErrorText().toStdString();
    // "Subject: eins\r\n\r\nErste Zeile\r\n.Punkt vorn\r\n" is 43 octets: counted with CR LF.
    EXPECT_EQ(client.Buffer.data(), QByteArray("1 43\r\n2 39\r\n3 31\r\n"));
    client.Session.SetUrl(LocalUrl("pop3", pop3.Port(), QStringLiteral("/1")));
    ASSERT_TRUE(client.Run(QString(), true));
    EXPECT_EQ(client.Buffer.data(), QByteArray("Subject: eins\r\n\r\nErste Zeile\r\n.Punkt vorn\r\n"));
    client.Session.SetUrl(LocalUrl("pop3", pop3.Port()));
    ASSERT_TRUE(client.Run(QStringLiteral("TOP 2 0"), true));
    EXPECT_EQ(client.Buffer.data(), QByteArray("Subject: zwei\r\nX-A: b\r\n\r\n"));
    ASSERT_TRUE(client.Run(QStringLiteral("UIDL"), true));
    EXPECT_EQ(client.Buffer.data(), QByteArray("1 1\r\n2 2\r\n3 3\r\n"));
    EXPECT_EQ(pop3.Lines("CONNECT").size(), 1);
}

TEST_F(Pop3Server, DeletesOnlyAtQuitAndNotAfterReset) {
    TStandInProcess& pop3 = StartPop3();
    KORVANTA_REQUIRE_STANDIN(pop3);
    {
        Pop3 client(pop3.Port());
        ASSERT_TRUE(client.Run(QStringLiteral("DELE 1"), false));
        ASSERT_TRUE(client.Run(QStringLiteral("RSET"), false));
        ASSERT_TRUE(client.Run(QStringLiteral("QUIT"), false));
    }
    EXPECT_EQ(Remaining(), 3);
    {
        Pop3 client(pop3.Port());
        ASSERT_TRUE(client.Run(QStringLiteral("DELE 2"), false));
        EXPECT_EQ(Remaining(), 3);
        ASSERT_TRUE(client.Run(QStringLiteral("QUIT"), false));
    }
    EXPECT_EQ(Remaining(), 2);
    EXPECT_FALSE(QFile::exists(Folder(QStringLiteral("maildrop")) + QStringLiteral("/2.eml")));
    // A session that ends without QUIT deletes nothing.
    {
        Pop3 client(pop3.Port());
        ASSERT_TRUE(client.Run(QStringLiteral("DELE 1"), false));
    }
    EXPECT_TRUE(pop3.WaitFor("CLOSE"));
    EXPECT_EQ(Remaining(), 2);
}

TEST_F(Pop3Server, LogsInByApopAndSpeaksStls) {
    KORVANTA_REQUIRE_CERTIFICATES();
    TransferSettings().SetTrustedCertificatesFile(TTestCertificates::Get().CaFile);
    TStandInProcess& pop3 = StartPop3(TlsArguments());
    KORVANTA_REQUIRE_STANDIN(pop3);
    Pop3 client(pop3.Port(), "AUTH=+APOP");
    client.Session.SetTls(TCurlTls::Required);
    ASSERT_TRUE(client.Run(QStringLiteral("STAT"), false)) << client.Session.ErrorText().toStdString();
    const QList<QByteArray> received = pop3.Texts("RECV");
    ASSERT_GE(received.size(), 3);
    EXPECT_TRUE(received.contains("STLS"));
    EXPECT_TRUE(received.indexOf("STLS") < received.size() - 1 && received.last() == "STAT");
    bool apop = false;
    for (const QByteArray& line : received)
        apop = apop || line.startsWith("APOP korvanta ");
    EXPECT_TRUE(apop);
    EXPECT_EQ(pop3.Lines("TLS").size(), 1);
}

TEST_F(Pop3Server, LocksTheMaildropForOneSession) {
    TStandInProcess& pop3 = StartPop3();
    KORVANTA_REQUIRE_STANDIN(pop3);
    Pop3 first(pop3.Port());
    Pop3 second(pop3.Port());
    ASSERT_TRUE(first.Run(QStringLiteral("NOOP"), false));
    EXPECT_FALSE(second.Run(QStringLiteral("NOOP"), false));
    EXPECT_EQ(second.Session.ErrorCode(), TransferErrorLogin) << second.Session.ErrorText().toStdString();
}

TEST_F(Pop3Server, FaultSwitches) {
    TStandInProcess& pop3 = StartPop3();
    KORVANTA_REQUIRE_STANDIN(pop3);
    TransferSettings().SetIdleTimeoutMs(1000);
    Pop3 client(pop3.Port());
    ASSERT_TRUE(client.Run(QStringLiteral("NOOP"), false));
    const struct {
        QByteArray Control;
        int Expected;
    } rows[] = {{"err", TransferErrorProtocol}, {"delay 3000", TransferErrorTimedOut}};
    for (const auto& row : rows) {
        pop3.Control(row.Control);
        ASSERT_TRUE(pop3.WaitFor("CONTROL", row.Control));
        EXPECT_FALSE(client.Run(QStringLiteral("NOOP"), false)) << row.Control.toStdString();
        EXPECT_EQ(client.Session.ErrorCode(), row.Expected) << row.Control.toStdString();
    }
}

} // namespace
} // namespace korvanta::test
