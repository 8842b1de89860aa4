// KorvantaClientService, as the process it runs as, against crowds and hostile peers: peers without
// proof may send no more than an answer and wait only so many at once, idle peers on a TLS binding
// go after ten seconds, and a viewer that stops reading is dropped before the service grows. The
// peers and viewers are this test's own sockets; the service's memory is read from /proc.
#include "ServiceProgramFixture.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TestHelpers.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketFraming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Resident memory of a process in KiB now, and its peak since the last ResetPeak.
struct TMemory {
    qint64 ResidentKb = 0;
    qint64 PeakKb = 0;
};

TMemory memoryOf(qint64 Pid) {
    TMemory memory;
    QFile status(QStringLiteral("/proc/%1/status").arg(Pid));
    if (!status.open(QIODevice::ReadOnly))
        return memory;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        if (words.size() < 2)
            continue;
        if (words[0] == "VmRSS:")
            memory.ResidentKb = words[1].toLongLong();
        else if (words[0] == "VmHWM:")
            memory.PeakKb = words[1].toLongLong();
    }
    return memory;
}

// The kernel's "5": the peak resident size starts again from the present one.
bool resetPeak(qint64 Pid) {
    QFile refs(QStringLiteral("/proc/%1/clear_refs").arg(Pid));
    return refs.open(QIODevice::WriteOnly) && refs.write("5") == 1;
}

QByteArray framed(TSocketMessageSV& Message) {
    return InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&Message).bytes()));
}

QByteArray command(const QString& Command) {
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceViewerCommand);
    message.SetCommand(AnsiString(Command));
    return framed(message);
}

// The framed answer to a challenge message, keyed with Key.
QByteArray answerTo(const TSocketMessageSV& Challenge, const QByteArray& Key) {
    TSocketMessageSV answer;
    answer.SetMessageType(MessageTypeServiceViewerCommand);
    answer.SetCommand(AnsiString(AuthResponseCommand));
    answer.SetParameter1(AnsiString::fromBytes(AuthResponseFor(Key, Challenge.Parameter1().bytes())));
    return framed(answer);
}

// A viewer of this test: answers the challenge with the service's key (in TLS with the pre-shared
// key when asked), then reads every message and keeps the texts of the "Protocol" lines.
class TTestViewer {
public:
    TTestViewer(const QString& Host, int Port, const QByteArray& Key, bool Tls = false) : FKey(Key) {
        FClock.start();
        QObject::connect(&FSocket, &QTcpSocket::readyRead, [this] { read(); });
        QObject::connect(&FSocket, &QTcpSocket::disconnected, [this] { FClosed = true; });
        if (Tls) {
            FSocket.setSslConfiguration(ServiceViewerTlsConfiguration());
            QObject::connect(&FSocket, &QSslSocket::preSharedKeyAuthenticationRequired,
                             [this](QSslPreSharedKeyAuthenticator* Authenticator) {
                                 Authenticator->setIdentity(TlsPskIdentity);
                                 Authenticator->setPreSharedKey(TlsPreSharedKey(FKey));
                             });
            FSocket.connectToHostEncrypted(Host, quint16(Port));
        } else {
            FSocket.connectToHost(Host, quint16(Port));
        }
    }

    bool WaitProven(int TimeoutMs = 10000) {
        return WaitUntil([this] { return FProven || FClosed; }, TimeoutMs) && FProven;
    }
    bool Proven() const { return FProven; }
    bool Closed() const { return FClosed; }
    // Milliseconds from the connect to the challenge; -1 before it.
    qint64 ChallengeMs() const { return FChallengeMs; }
    // Lines that begin so; counted on from where the last question stopped.
    int Count(const QString& Beginning) {
        auto& [scanned, count] = FCounts[Beginning];
        for (; scanned < FLines.size(); ++scanned)
            count += FLines[scanned].startsWith(Beginning) ? 1 : 0;
        return count;
    }
    const QStringList& Lines() const { return FLines; }
    void Send(const QByteArray& Bytes) { FSocket.write(Bytes); }
    quint16 LocalPort() const { return FSocket.localPort(); }

private:
    void read() {
        QList<QByteArray> frames;
        if (!FReader.ReadBlock(FSocket.readAll(), frames))
            FSocket.abort();
        for (const QByteArray& frame : std::as_const(frames)) {
            TSocketMessageSV message;
            if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frame), &message))
                continue;
            if (!FProven) {
                FChallengeMs = FClock.elapsed();
                FSocket.write(answerTo(message, FKey));
                FProven = true;
            } else if (message.Command() == AnsiString("Protocol")) {
                FLines << message.Parameter3().toQString();
            }
        }
    }

    QByteArray FKey;
    QSslSocket FSocket;
    TSocketReader FReader{SocketTransferModeSizeable};
    QElapsedTimer FClock;
    qint64 FChallengeMs = -1;
    bool FProven = false;
    bool FClosed = false;
    QStringList FLines;
    std::map<QString, std::pair<qsizetype, int>> FCounts;
};

// A viewer that answers its challenge and then never reads again, on a socket whose receive
// buffer is small: whatever the service sends it piles up on the service's side.
class TStoppedViewer {
public:
    TStoppedViewer(int Port, const QByteArray& Key) {
        FSocket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int small = 4096;
        ::setsockopt(FSocket, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_port = htons(quint16(Port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(FSocket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0)
            return;
        const timeval timeout{10, 0};
        ::setsockopt(FSocket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        TSocketReader reader(SocketTransferModeSizeable);
        QList<QByteArray> frames;
        char buffer[4096];
        while (frames.isEmpty()) {
            const ssize_t count = ::recv(FSocket, buffer, sizeof buffer, 0);
            if (count <= 0 || !reader.ReadBlock(QByteArrayView(buffer, count), frames))
                return;
        }
        TSocketMessageSV challenge;
        if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frames.front()), &challenge))
            return;
        const QByteArray bytes = answerTo(challenge, Key);
        FAnswered = ::send(FSocket, bytes.constData(), size_t(bytes.size()), MSG_NOSIGNAL) == bytes.size();
        sockaddr_in local = {};
        socklen_t length = sizeof local;
        ::getsockname(FSocket, reinterpret_cast<sockaddr*>(&local), &length);
        FLocalPort = ntohs(local.sin_port);
    }
    ~TStoppedViewer() { ::close(FSocket); }
    TStoppedViewer(const TStoppedViewer&) = delete;
    TStoppedViewer& operator=(const TStoppedViewer&) = delete;

    bool Answered() const { return FAnswered; }
    quint16 LocalPort() const { return FLocalPort; }

private:
    int FSocket = -1;
    bool FAnswered = false;
    quint16 FLocalPort = 0;
};

// This thread in a network namespace of its own for the object's life, with loopback up and the
// address Address on it: sockets made meanwhile, and the programs started meanwhile, live there.
class TScopedNetworkNamespace {
public:
    explicit TScopedNetworkNamespace(const QString& Address) {
        FOriginal = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
        if (FOriginal < 0 || ::unshare(CLONE_NEWNET) != 0) {
            FWhyNot = QStringLiteral("no network namespace of its own (needs root): ") +
                      QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        FEntered = true;
        for (const QStringList& arguments :
             {QStringList{QStringLiteral("link"), QStringLiteral("set"), QStringLiteral("lo"),
                          QStringLiteral("up")},
              QStringList{QStringLiteral("addr"), QStringLiteral("add"), Address + QStringLiteral("/32"),
                          QStringLiteral("dev"), QStringLiteral("lo")}}) {
            QProcess ip;
            ip.start(QStringLiteral("ip"), arguments);
            if (!ip.waitForFinished(10000) || ip.exitCode() != 0) {
                FWhyNot = QStringLiteral("ip %1: %2")
                              .arg(arguments.join(QLatin1Char(' ')),
                                   QString::fromLocal8Bit(ip.readAllStandardError()) + ip.errorString());
                return;
            }
        }
        FReady = true;
    }
    ~TScopedNetworkNamespace() {
        if (FEntered)
            ::setns(FOriginal, CLONE_NEWNET);
        if (FOriginal >= 0)
            ::close(FOriginal);
    }
    TScopedNetworkNamespace(const TScopedNetworkNamespace&) = delete;
    TScopedNetworkNamespace& operator=(const TScopedNetworkNamespace&) = delete;

    bool Ready() const { return FReady; }
    QString WhyNot() const { return FWhyNot; }

private:
    int FOriginal = -1;
    bool FEntered = false;
    bool FReady = false;
    QString FWhyNot;
};

class ServiceUnderLoad : public ServiceProgramFixture {
protected:
    // The service listening for viewers on Address (port chosen by the system); its port.
    int startListening(const QString& Address = QStringLiteral("127.0.0.1")) {
        withWordLists();
        write(QStringLiteral("LocalPort.txt"), "0");
        if (Address != QLatin1String("127.0.0.1")) {
            TLocalBindings bindings;
            TLocalBinding* binding = bindings.Add();
            binding->SetIP(AnsiString(Address));
            binding->SetActive(true);
            QDir().mkpath(path(QStringLiteral("Database")));
            EXPECT_TRUE(bindings.SaveToFile(path(QStringLiteral("Database/LocalBindings.Bin"))));
        }
        if (!start())
            return 0;
        const int port = activateViewerServer();
        const std::optional<QByteArray> key = LoadKeyFile(path(QStringLiteral("ServiceViewerKey.txt")), 32);
        if (key)
            Key = *key;
        return key ? port : 0;
    }
    int count(const QString& Text) { return int(errors().count(Text)); }

    QByteArray Key;
};

TEST_F(ServiceUnderLoad, PeersWithoutProofSendNoMoreThanAnAnswerAndCrowdOutNoViewer) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    TTestViewer first(QStringLiteral("127.0.0.1"), port, Key);
    ASSERT_TRUE(first.WaitProven()) << errors().toStdString();
    ASSERT_TRUE(waitForError(QStringLiteral("Viewer angemeldet (127.0.0.1:")));
    WaitUntil([] { return false; }, 500);
    const qint64 before = memoryOf(pid).ResidentKb;
    ASSERT_TRUE(resetPeak(pid));

    // Fifty peers announce the largest frame there is and send a megabyte of it.
    const QByteArray megabyte = QByteArray("67108864;") + QByteArray(1 << 20, 'x');
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 50; ++i) {
        auto peer = std::make_unique<QTcpSocket>();
        QTcpSocket* socket = peer.get();
        QObject::connect(socket, &QTcpSocket::connected, [socket, &megabyte] { socket->write(megabyte); });
        socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
        peers.push_back(std::move(peer));
    }
    // A viewer amid them is answered within a second: closed at accept while the room is taken, it
    // comes again at once, as a viewer does with its timer.
    QElapsedTimer amid;
    amid.start();
    std::unique_ptr<TTestViewer> second;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!second || second->Closed())
                second = std::make_unique<TTestViewer>(QStringLiteral("127.0.0.1"), port, Key);
            return second->Proven();
        },
        5000));
    EXPECT_LT(amid.elapsed(), 1000);
    const auto closed = [&] {
        return std::count_if(peers.begin(), peers.end(), [](const auto& peer) {
            return peer->state() == QAbstractSocket::UnconnectedState;
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return closed() == 50; }, 20000)) << closed() << " closed";
    const TMemory after = memoryOf(pid);
    EXPECT_LT(after.PeakKb - before, 16 * 1024) << before << " KiB before, peak " << after.PeakKb;

    // Both viewers hear the service on: the refusals reach them as lines.
    EXPECT_TRUE(
        WaitUntil([&] { return first.Count(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")) > 0; }));
    second->Send(command(QStringLiteral("InitialisizeConnection")));
    EXPECT_TRUE(
        WaitUntil([&] { return second->Count(QStringLiteral("Welcome to Korvanta Client ;-")) == 1; }));
    EXPECT_FALSE(first.Closed());
    // Peers turned away for want of room are told once a minute, not one by one.
    EXPECT_LE(count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 1);
    EXPECT_EQ(stop(), 0);
}

TEST_F(ServiceUnderLoad, IdlePeersOnATlsBindingWaitAtMostSixteenAtOnceAndGoAfterTenSeconds) {
    const QString address = QStringLiteral("10.188.0.1");
    TScopedNetworkNamespace network(address);
    if (!network.Ready())
        GTEST_SKIP() << network.WhyNot().toStdString();
    const int port = startListening(address);
    ASSERT_GT(port, 0) << errors().toStdString();
    ASSERT_TRUE(waitForError(QStringLiteral("Dienst ist aus dem Netzwerk erreichbar (TLS): ") + address));
    TTestViewer first(address, port, Key, true);
    ASSERT_TRUE(first.WaitProven()) << errors().toStdString();
    ASSERT_TRUE(waitForError(QStringLiteral("Viewer angemeldet (") + address));

    // Forty peers connect and never begin their handshake.
    QElapsedTimer since;
    since.start();
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 40; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(address, quint16(port));
    }
    const auto open = [&] {
        return std::count_if(peers.begin(), peers.end(), [](const auto& peer) {
            return peer->state() == QAbstractSocket::ConnectedState;
        });
    };
    ASSERT_TRUE(WaitUntil([&] { return open() == 16; }, 5000)) << open() << " open";
    // What did not fit was closed at accept, and told once.
    WaitUntil([] { return false; }, 500);
    EXPECT_EQ(open(), 16);
    EXPECT_EQ(count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung (höchstens 16): 1 abgewiesen")), 1)
        << errors().toStdString();
    EXPECT_EQ(count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 1);

    // A viewer that tries meanwhile finds no room until the silent ones go, and then gets in.
    std::unique_ptr<TTestViewer> second;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!second || second->Closed())
                second = std::make_unique<TTestViewer>(address, port, Key, true);
            return second->Proven();
        },
        15000));
    EXPECT_GE(since.elapsed(), 9000);
    ASSERT_TRUE(WaitUntil([&] { return open() == 0; }, 3000)) << open() << " open";
    EXPECT_LT(since.elapsed(), 12000);
    // The first viewer was served all along.
    EXPECT_TRUE(WaitUntil([&] { return first.Count(QStringLiteral("Anmeldung abgelehnt (")) >= 16; }));
    EXPECT_FALSE(first.Closed());
    EXPECT_EQ(stop(), 0);
}

// Out of descriptors, an accept fails and the server stops accepting; it must not stay deaf once
// descriptors are free again.
TEST_F(ServiceUnderLoad, AfterRunningOutOfDescriptorsTheServiceAcceptsViewersAgain) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const pid_t pid = pid_t(Service->processId());
    rlimit saved = {};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, nullptr, &saved), 0);
    const rlim_t open = rlim_t(QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files).size());
    const rlimit tight{open + 1, saved.rlim_max};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &tight, nullptr), 0);
    std::vector<std::unique_ptr<QTcpSocket>> peers;
    for (int i = 0; i < 3; ++i) {
        peers.push_back(std::make_unique<QTcpSocket>());
        peers.back()->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
    }
    ASSERT_TRUE(waitForError(QStringLiteral("ServerSocket-Error Fehler bei Accept eines ClientSockets! ")))
        << errors().toStdString();
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &saved, nullptr), 0);
    peers.clear();
    TTestViewer viewer(QStringLiteral("127.0.0.1"), port, Key);
    EXPECT_TRUE(viewer.WaitProven()) << errors().toStdString();
    EXPECT_EQ(stop(), 0);
}

TEST_F(ServiceUnderLoad, AViewerThatStopsReadingIsDroppedPastFourMegabytesAndTheServiceStaysSmall) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    TTestViewer reader(QStringLiteral("127.0.0.1"), port, Key);
    ASSERT_TRUE(reader.WaitProven());
    TStoppedViewer stopped(port, Key);
    ASSERT_TRUE(stopped.Answered());
    ASSERT_TRUE(WaitUntil([&] { return count(QStringLiteral("Viewer angemeldet (127.0.0.1:")) == 2; }));
    WaitUntil([] { return false; }, 500);
    const qint64 before = memoryOf(pid).ResidentKb;
    ASSERT_TRUE(resetPeak(pid));

    // 15 000 commands the service does not know, each told in two lines to every viewer: 30 000
    // reports of some 500 bytes. The reading viewer keeps up: at most 500 commands go out ahead of
    // the lines it has read, whatever the machine's load.
    const QString padding(400, QLatin1Char('x'));
    constexpr int Commands = 15000;
    const QString unknown = QStringLiteral("Unbekanntes Command (Unbekannt-");
    for (int sent = 0; sent < Commands;) {
        ASSERT_TRUE(WaitUntil([&] { return reader.Count(unknown) >= sent - 500; }, 30000))
            << reader.Count(unknown) << " of " << sent;
        QByteArray batch;
        for (int i = 0; i < 100; ++i, ++sent)
            batch += command(QStringLiteral("Unbekannt-%1-").arg(sent) + padding);
        reader.Send(batch);
    }
    ASSERT_TRUE(WaitUntil([&] { return reader.Count(unknown) == Commands; }, 60000))
        << reader.Count(unknown) << " lines";
    const TMemory after = memoryOf(pid);
    EXPECT_LT(after.PeakKb - before, 20 * 1024) << before << " KiB before, peak " << after.PeakKb;
    EXPECT_EQ(count(QStringLiteral("Verbindung 127.0.0.1:") + QString::number(stopped.LocalPort()) +
                    QStringLiteral(" wird getrennt: mehr als 4 MB warten auf Versand")),
              1)
        << errors().right(4000).toStdString();
    EXPECT_EQ(count(QStringLiteral("Verbindung 127.0.0.1:") + QString::number(reader.LocalPort()) +
                    QStringLiteral(" wird getrennt")),
              0);
    EXPECT_FALSE(reader.Closed());
    EXPECT_EQ(stop(), 0);
}

} // namespace
