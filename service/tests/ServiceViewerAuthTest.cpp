/*
 * Checks that a viewer is accepted only after proving that it holds the server's key, over plain
 * TCP and over TLS. The server opens with a challenge, the viewer answers with a value computed
 * from key and challenge, and its item then becomes Authenticated. The first tests call the
 * helpers for bindings, key files and HMAC directly. The others start a server and connect to it
 * with a scripted client, a bare socket, openssl or a QSslSocket. A refusal is mostly checked from
 * both ends: the connection closes, and the receiver gets a report.
 */
#include "ServiceViewerAuth.h"
#include "FakeClock.h"
#include "ServerFixture.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TestHelpers.h"
#include "connection/SocketFraming.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <random>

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
    // The mask drops the file type bits from st_mode, leaving the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const QByteArray content = ReadFileBytes(file);
    // 32 key bytes become 64 upper-case hex digits and a line feed. The second call must return
    // this same key instead of making a new one.
    EXPECT_EQ(content, made->toHex().toUpper() + "\n");
    EXPECT_EQ(LoadOrCreateKeyFile(file, 32), made);

    // Each text breaks one rule of the format: upper-case digits, the full length (62 digits are
    // only 31 bytes), hex digits only, and some content at all.
    const std::pair<const char*, QByteArray> bad[] = {
        {"lower case", QByteArray(TServerFixture::KeyHex).toLower()},
        {"too short", QByteArray(TServerFixture::KeyHex).left(62)},
        {"not hex", QByteArray(64, 'G')},
        {"empty", QByteArray("")},
    };
    for (const auto& [name, text] : bad) {
        WriteFileBytes(file, text);
        // A file that exists but cannot be used yields no key. Only a missing file leads to a new
        // one, as in the first call above.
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
    // The TLS key is derived from the viewer key with a fixed label, so both ends must use exactly
    // this text or the handshake fails.
    EXPECT_EQ(TlsPreSharedKey("k"), HmacSha256("k", "Korvanta service viewer TLS-PSK"));
}

TEST(ServiceViewerAuthTest, RefusedAnswersCloseWithNothingSent) {
    struct Case {
        const char* name;
        QStringList steps;
    };
    // The first case sends a command right after the wrong answer, so it also shows that nothing
    // behind a failed proof gets through.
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
        // The client can be finished before the report arrives, hence the wait. The searched text
        // stops after the colon because the client's port differs with each connection.
        EXPECT_TRUE(WaitUntil([&] {
            return f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:"));
        })) << c.name;
        EXPECT_EQ(reads, 0) << c.name;
        EXPECT_FALSE(f.Receiver.HasReport(QStringLiteral("Viewer angemeldet"))) << c.name;
    }
}

TEST(ServiceViewerAuthTest, SilenceIsRefusedAtTheProofsDeadline) {
    // Locals are destroyed in reverse order, so the server declared below goes first, while the
    // fake clock it runs on still exists.
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
    // The challenge came: the silence begins.
    ASSERT_TRUE(WaitUntil([&] { return socket.bytesAvailable() > 0; }));
    // One millisecond before the deadline the connection must still stand; the single millisecond
    // added further down must end it. The limit itself thus already counts as too late.
    clock.Advance(TServerSocketManager::ProofDeadlineMs - 1);
    f.Server->CheckDeadlines();
    // The condition never holds, so this simply lets 100 ms pass in which a close that came too
    // early would show.
    WaitUntil([] { return false; }, 100);
    EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
    clock.Advance(1);
    f.Server->CheckDeadlines();
    ASSERT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")));
}

TEST(ServiceViewerAuthTest, AMalformedKeyFileRefusesEveryViewer) {
    // Four hex digits are 2 bytes instead of 32, so there is no key. The server still starts, but
    // its report must not quote the file's content.
    TServerFixture f("0011\n");
    ASSERT_TRUE(f.Activate());
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("kein Viewer wird angenommen")));
    EXPECT_FALSE(f.Receiver.HasReport(QStringLiteral("0011")));
    // Here the clients print no challenge before the close, unlike those with a wrong answer:
    // without a key the server does not begin the exchange.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(f.RunClient({"wait-close", "5000"}), (QStringList{"closed 0", "done"}));
    QCoreApplication::sendPostedEvents(&f.Receiver);
    // The unusable key is reported once, however many viewers come, while each of the two
    // connections gets its own refusal.
    EXPECT_EQ(f.Receiver.Reports.filter(QStringLiteral("kein Viewer wird angenommen")).size(), 1);
    EXPECT_EQ(f.Receiver.Reports.filter(QStringLiteral("Anmeldung abgelehnt")).size(), 2);
}

// openssl s_client as the independent TLS peer; its output after the handshake.
QString runOpenSsl(int port, const QByteArray& psk) {
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The version is pinned because this PSK cipher suite belongs to TLS 1.2; TLS 1.3 has its own
    // set of suites.
    process.start(QStringLiteral(KORVANTA_OPENSSL),
                  {QStringLiteral("s_client"), QStringLiteral("-tls1_2"), QStringLiteral("-quiet"),
                   QStringLiteral("-connect"), QStringLiteral("127.0.0.1:") + QString::number(port),
                   QStringLiteral("-psk_identity"), QString::fromLatin1(TlsPskIdentity),
                   QStringLiteral("-psk"), QString::fromLatin1(psk.toHex()), QStringLiteral("-cipher"),
                   QStringLiteral("ECDHE-PSK-CHACHA20-POLY1305")});
    process.waitForStarted();
    QByteArray output;
    // Ends when the challenge arrives or when openssl exits, as it does after a failed handshake,
    // and after 8 seconds at the latest. After a good handshake openssl would keep running, so it
    // is killed below.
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
    // The test connects over loopback, where the server would otherwise speak plain TCP.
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
    // That nothing arrives cannot be waited for, so a full second has to pass before the byte
    // count means anything.
    WaitUntil([] { return false; }, 1000);
    EXPECT_EQ(plain.bytesAvailable(), 0);
}

// A viewer that proves itself on either kind of binding, then gets a frame of random bytes: a
// loopback binding serves it through a plain socket, one beyond it through TLS, and the viewer
// reads the same bytes either way.
TEST(ServiceViewerAuthTest, AProvenViewerReadsTheSameFrameOverPlainTcpAndOverTls) {
    for (const bool tls : {false, true}) {
        SCOPED_TRACE(tls ? "TLS" : "plain");
        TServerFixture f;
        f.Server->ForceTlsForTests = tls;
        ASSERT_TRUE(f.Activate());
        const QByteArray key = QByteArray::fromHex(TServerFixture::KeyHex);
        // One socket class serves both rounds: connectToHost leaves a QSslSocket unencrypted,
        // connectToHostEncrypted starts the handshake. Either way readyRead hands over plain
        // bytes.
        QSslSocket viewer;
        QByteArray received;
        QObject::connect(&viewer, &QIODevice::readyRead, [&] { received += viewer.readAll(); });
        if (tls) {
            viewer.setSslConfiguration(ServiceViewerTlsConfiguration());
            QObject::connect(&viewer, &QSslSocket::preSharedKeyAuthenticationRequired,
                             [&](QSslPreSharedKeyAuthenticator* authenticator) {
                                 authenticator->setIdentity(TlsPskIdentity);
                                 authenticator->setPreSharedKey(TlsPreSharedKey(key));
                             });
            viewer.connectToHostEncrypted(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        } else {
            viewer.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        }
        // A frame is its length in decimal, a semicolon, then that many bytes. For "5;hello" the
        // separator is at 1, so 1 + 1 + 5 = 7 bytes are needed. A position of 0 or -1 means that
        // no length has been read yet.
        ASSERT_TRUE(WaitUntil([&] {
            const qsizetype separator = received.indexOf(';');
            return separator > 0 && received.size() >= separator + 1 + received.left(separator).toLongLong();
        }));
        const qsizetype separator = received.indexOf(';');
        TSocketMessageSV challenge;
        ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(
            AnsiString::fromBytes(received.mid(separator + 1, received.left(separator).toLongLong())),
            &challenge));
        // Empties the buffer before the answer goes out, so that the later comparison starts at
        // the first byte of the payload's frame.
        received.clear();
        TSocketMessageSV answer;
        answer.SetMessageType(MessageTypeServiceViewerCommand);
        answer.SetCommand(AnsiString(AuthResponseCommand));
        answer.SetParameter1(AnsiString::fromBytes(AuthResponseFor(key, challenge.Parameter1().bytes())));
        viewer.write(InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&answer).bytes())));
        // The server handles the answer in its own time, and the payload is meant for a viewer
        // that has already proved itself.
        ASSERT_TRUE(WaitUntil([&] {
            return f.Server->TCPClientItems()->Count() == 1 && f.Server->TCPClientItems()->Items(0)->Authenticated;
        }));
        TTCPClientItem* item = f.Server->TCPClientItems()->Items(0);
        // The type of the server's own socket shows which transport is in use; equal bytes alone
        // would not tell.
        EXPECT_EQ(qobject_cast<QSslSocket*>(item->TcpSocket()) != nullptr, tls);

        std::mt19937 random(204);
        // Random bytes also contain semicolons and zeros, so the frame only arrives whole if its
        // end is found by length. With the prefix "200000;" it has 200007 bytes.
        QByteArray payload(200000, Qt::Uninitialized);
        for (char& c : payload)
            c = char(random());
        ASSERT_TRUE(item->SendString(AnsiString::fromBytes(payload)));
        const QByteArray frame = QByteArray::number(payload.size()) + ';' + payload;
        ASSERT_TRUE(WaitUntil([&] { return received.size() >= frame.size(); }));
        // Comparing inside EXPECT_TRUE keeps a failure from printing both large arrays.
        EXPECT_TRUE(received == frame);
    }
}

} // namespace
