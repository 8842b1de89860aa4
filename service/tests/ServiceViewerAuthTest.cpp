#include "ServiceViewerAuth.h"
#include "FakeClock.h"
#include "ServerFixture.h"
#include "TCPClientItemUtils.h"
#include "TestHelpers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(ServiceViewerAuthTest, OnlyLoopbackBindingsSpeakPlainTcp) {
    const std::pair<const char*, bool> cases[] = {
        {"127.0.0.1", true},        {"127.255.3.4", true},      {"::1", true},
        {"::ffff:127.0.0.1", true}, {"0.0.0.0", false},         {"::", false},
        {"192.168.1.10", false},    {"10.0.0.1", false},        {"128.0.0.1", false},
        {"fe80::1", false},         {"::ffff:10.0.0.1", false},
    };
    for (const auto& [address, loopback] : cases)
        EXPECT_EQ(IsLoopbackBinding(QHostAddress(QString::fromLatin1(address))), loopback) << address;
}

TEST(ServiceViewerAuthTest, KeyFilesAreMadeOwnerOnlyAndReadBack) {
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/ServiceViewerKey.txt");
    const auto made = LoadOrCreateKeyFile(file, 32);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->size(), 32);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray content = ReadFileBytes(file);
    EXPECT_EQ(content, made->toHex().toUpper() + "\n");
    EXPECT_EQ(LoadOrCreateKeyFile(file, 32), made);

    const std::pair<const char*, QByteArray> bad[] = {
        {"lower case", QByteArray(TServerFixture::KeyHex).toLower()},
        {"too short", QByteArray(TServerFixture::KeyHex).left(62)},
        {"not hex", QByteArray(64, 'G')},
        {"empty", QByteArray("")},
    };
    for (const auto& [name, text] : bad) {
        WriteFileBytes(file, text);
        EXPECT_FALSE(LoadOrCreateKeyFile(file, 32)) << name;
    }
}

TEST(ServiceViewerAuthTest, KnownHmacAndPsk) {
    // RFC 4231, test case 2.
    EXPECT_EQ(HmacSha256("Jefe", "what do ya want for nothing?").toHex(),
              QByteArray("5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"));
    EXPECT_TRUE(ConstantTimeEquals("abc", "abc"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_EQ(TlsPreSharedKey("k"), HmacSha256("k", "Korvanta service viewer TLS-PSK"));
}

TEST(ServiceViewerAuthTest, RefusedAnswersCloseWithNothingSent) {
    struct Case {
        const char* name;
        QStringList steps;
    };
    const Case cases[] = {
        {"wrong answer", {"auth-wrong", "send", "GetServiceState", "wait-close", "5000"}},
        {"command first", {"command-first", "wait-close", "5000"}},
    };
    for (const Case& c : cases) {
        TServerFixture f;
        int reads = 0;
        f.Server->OnReadBytes = [&](QObject*, TTCPClientItem*) { ++reads; };
        ASSERT_TRUE(f.Activate());
        EXPECT_EQ(f.RunClient(c.steps), (QStringList{"challenge", "closed 0", "done"})) << c.name;
        EXPECT_TRUE(WaitUntil([&] {
            return f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:"));
        })) << c.name;
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_FALSE(f.Receiver.HasReport(QStringLiteral("Viewer angemeldet"))) << c.name;
    }
}

TEST(ServiceViewerAuthTest, SilenceIsRefusedAtTheProofsDeadline) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
    // The challenge came: the silence begins.
    ASSERT_TRUE(WaitUntil([&] { return socket.bytesAvailable() > 0; }));
    clock.Advance(TServerSocketManager::ProofDeadlineMs - 1);
    f.Server->CheckDeadlines();
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    clock.Advance(1);
    f.Server->CheckDeadlines();
    ASSERT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")));
}

TEST(ServiceViewerAuthTest, AMalformedKeyFileRefusesEveryViewer) {
    TServerFixture f("0011\n");
    ASSERT_TRUE(f.Activate());
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("kein Viewer wird angenommen")));
    EXPECT_FALSE(f.Receiver.HasReport(QStringLiteral("0011")));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.RunClient({"wait-close", "5000"}), (QStringList{"closed 0", "done"}));
    QCoreApplication::sendPostedEvents(&f.Receiver);
    EXPECT_EQ(f.Receiver.Reports.filter(QStringLiteral("kein Viewer wird angenommen")).size(), 1);
    EXPECT_EQ(f.Receiver.Reports.filter(QStringLiteral("Anmeldung abgelehnt")).size(), 2);
}

// openssl s_client as the independent TLS peer; its output after the handshake.
QString runOpenSsl(int port, const QByteArray& psk) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral(KORVANTA_OPENSSL),
                  {QStringLiteral("s_client"), QStringLiteral("-tls1_2"), QStringLiteral("-quiet"),
                   QStringLiteral("-connect"), QStringLiteral("127.0.0.1:") + QString::number(port),
                   QStringLiteral("-psk_identity"), QString::fromLatin1(TlsPskIdentity),
                   QStringLiteral("-psk"), QString::fromLatin1(psk.toHex()), QStringLiteral("-cipher"),
                   QStringLiteral("ECDHE-PSK-CHACHA20-POLY1305")});
    process.waitForStarted();
    QByteArray output;
    WaitUntil(
        [&] {
            output += process.readAll();
            return output.contains("AuthChallenge") || process.state() == QProcess::NotRunning;
        },
        8000);
    process.kill();
    process.waitForFinished();
    return QString::fromLatin1(output + process.readAll());
}

TEST(ServiceViewerAuthTest, TlsWithTheRightPreSharedKeyOnly) {
    TServerFixture f;
    f.Server->ForceTlsForTests = true;
    ASSERT_TRUE(f.Activate());
    ASSERT_TRUE(f.Server->UsesTls());
    const QByteArray key = QByteArray::fromHex(TServerFixture::KeyHex);

    EXPECT_TRUE(runOpenSsl(f.Port(), TlsPreSharedKey(key)).contains(QStringLiteral("AuthChallenge")));
    EXPECT_FALSE(
        runOpenSsl(f.Port(), TlsPreSharedKey("another key")).contains(QStringLiteral("AuthChallenge")));
    EXPECT_TRUE(
        WaitUntil([&] { return f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")); }));

    // A plain viewer waits for the challenge in vain: the server waits for a TLS hello.
    QTcpSocket plain;
    plain.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
    WaitUntil([] { return false; }, 1000);
    EXPECT_EQ(plain.bytesAvailable(), 0);
}

} // namespace
