// KorvantaClientService, as the process it runs as, against crowds, floods and hostile peers: peers
// without proof may send no more than an answer and hold only a share of the places, a viewer that
// reads is never dropped however far behind it is, one that stops reading is, proven viewers are
// bound in number and in what they send, and one viewer's flood delays only itself. The peers and
// viewers are this test's own sockets; the service's memory is read from /proc.
#include "ServerSocketManagerUtils.h"
#include "ServiceProgramFixture.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TestHelpers.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketFraming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QHostAddress>
#include <QProcess>
#include <QSocketNotifier>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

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
#include <iostream>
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
// key when asked), then reads every message and keeps the texts of the "Protocol" lines with the
// time they arrived, and the commands of the other messages.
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
    // It has answered the challenge.
    bool Proven() const { return FProven; }
    bool Closed() const { return FClosed; }
    // Milliseconds since the viewer was made.
    qint64 Elapsed() const { return FClock.elapsed(); }
    // Lines that begin so; counted on from where the last question stopped.
    int Count(const QString& Beginning) {
        auto& [scanned, count] = FCounts[Beginning];
        for (; scanned < FLines.size(); ++scanned)
            count += FLines[scanned].startsWith(Beginning) ? 1 : 0;
        return count;
    }
    const QStringList& Lines() const { return FLines; }
    // When the first line that is Text arrived (Elapsed), -1 before.
    qint64 ArrivalOf(const QString& Text) const {
        const qsizetype at = FLines.indexOf(Text);
        return at < 0 ? -1 : FArrivals[at];
    }
    // Messages other than "Protocol" by their command.
    int Answers(const QString& Command) const { return FAnswers.value(Command); }
    qint64 ReceivedBytes() const { return FReceived; }
    void Send(const QByteArray& Bytes) { FSocket.write(Bytes); }
    quint16 LocalPort() const { return FSocket.localPort(); }
    QSslSocket& Socket() { return FSocket; }

private:
    void read() {
        const QByteArray block = FSocket.readAll();
        FReceived += block.size();
        QList<QByteArray> frames;
        if (!FReader.ReadBlock(block, frames))
            FSocket.abort();
        for (const QByteArray& frame : std::as_const(frames)) {
            TSocketMessageSV message;
            if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frame), &message))
                continue;
            if (!FProven) {
                FSocket.write(answerTo(message, FKey));
                FProven = true;
            } else if (message.Command() == AnsiString("Protocol")) {
                FLines << message.Parameter3().toQString();
                FArrivals.push_back(FClock.elapsed());
            } else {
                ++FAnswers[message.Command().toQString()];
            }
        }
    }

    QByteArray FKey;
    QSslSocket FSocket;
    TSocketReader FReader{SocketTransferModeSizeable};
    QElapsedTimer FClock;
    bool FProven = false;
    bool FClosed = false;
    qint64 FReceived = 0;
    QStringList FLines;
    std::vector<qint64> FArrivals;
    QHash<QString, int> FAnswers;
    std::map<QString, std::pair<qsizetype, int>> FCounts;
};

// A viewer on a socket of its own whose receive buffer is small: it answers its challenge and then
// reads only when told, so that whatever it leaves piles up on the service's side. What it reads
// it cuts into messages and keeps the "Protocol" lines of.
class TRawViewer {
public:
    TRawViewer(int Port, const QByteArray& Key) {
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
        QList<QByteArray> frames;
        char buffer[4096];
        while (frames.isEmpty()) {
            const ssize_t count = ::recv(FSocket, buffer, sizeof buffer, 0);
            if (count <= 0 || !FReader.ReadBlock(QByteArrayView(buffer, count), frames))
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
        FNotifier = std::make_unique<QSocketNotifier>(FSocket, QSocketNotifier::Read);
        FNotifier->setEnabled(false);
        QObject::connect(FNotifier.get(), &QSocketNotifier::activated, [this] { Read(1 << 20); });
    }
    ~TRawViewer() { ::close(FSocket); }
    TRawViewer(const TRawViewer&) = delete;
    TRawViewer& operator=(const TRawViewer&) = delete;

    bool Answered() const { return FAnswered; }
    quint16 LocalPort() const { return FLocalPort; }
    // Takes at most Max bytes of what has come, without waiting.
    void Read(qint64 Max) {
        QByteArray block(Max, Qt::Uninitialized);
        const ssize_t count = ::recv(FSocket, block.data(), size_t(block.size()), MSG_DONTWAIT);
        if (count == 0)
            FClosed = true;
        if (count <= 0)
            return;
        FReceived += count;
        QList<QByteArray> frames;
        (void)FReader.ReadBlock(QByteArrayView(block.constData(), count), frames);
        for (const QByteArray& frame : std::as_const(frames)) {
            TSocketMessageSV message;
            if (TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frame), &message) &&
                message.Command() == AnsiString("Protocol"))
                FLines << message.Parameter3().toQString();
        }
    }
    // From now on reads whatever comes.
    void ReadAlong() { FNotifier->setEnabled(true); }
    int Count(const QString& Beginning) const {
        return int(std::count_if(FLines.begin(), FLines.end(),
                                 [&](const QString& line) { return line.startsWith(Beginning); }));
    }
    qint64 ReceivedBytes() const { return FReceived; }
    bool Closed() const { return FClosed; }

private:
    int FSocket = -1;
    bool FAnswered = false;
    bool FClosed = false;
    quint16 FLocalPort = 0;
    qint64 FReceived = 0;
    TSocketReader FReader{SocketTransferModeSizeable};
    std::unique_ptr<QSocketNotifier> FNotifier;
    QStringList FLines;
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
    // A viewer on loopback that has answered its challenge; one turned away at accept (a crowd of
    // peers without proof) comes again at once, as the program's viewer does within a second.
    std::unique_ptr<TTestViewer> viewer(int Port, int TimeoutMs = 10000) {
        std::unique_ptr<TTestViewer> result;
        WaitUntil(
            [&] {
                if (!result || (result->Closed() && !result->Proven()))
                    result = std::make_unique<TTestViewer>(QStringLiteral("127.0.0.1"), Port, Key);
                return result->Proven();
            },
            TimeoutMs);
        return result;
    }
    // Serves the event loop for Ms.
    static void pass(int Ms) {
        WaitUntil([] { return false; }, Ms);
    }

    QByteArray Key;
};

// The peak of resident memory while Work runs, above what the service held before, in MiB.
template <typename F> double peakGrowthMiB(qint64 Pid, F&& Work) {
    const qint64 before = memoryOf(Pid).ResidentKb;
    EXPECT_TRUE(resetPeak(Pid));
    Work();
    return double(memoryOf(Pid).PeakKb - before) / 1024.0;
}

TEST_F(ServiceUnderLoad, PeersWithoutProofSendNoMoreThanAnAnswerAndCrowdOutNoViewer) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    std::unique_ptr<TTestViewer> first = viewer(port);
    ASSERT_TRUE(first && first->Proven()) << errors().toStdString();
    ASSERT_TRUE(waitForError(QStringLiteral("Viewer angemeldet (127.0.0.1:")));
    pass(500);

    std::vector<std::unique_ptr<QTcpSocket>> peers;
    std::unique_ptr<TTestViewer> second;
    qint64 amidMs = 0;
    const double growth = peakGrowthMiB(pid, [&] {
        // Fifty peers announce the largest frame there is and send a megabyte of it.
        const QByteArray megabyte = QByteArray("67108864;") + QByteArray(1 << 20, 'x');
        for (int i = 0; i < 50; ++i) {
            auto peer = std::make_unique<QTcpSocket>();
            QTcpSocket* socket = peer.get();
            QObject::connect(socket, &QTcpSocket::connected,
                             [socket, &megabyte] { socket->write(megabyte); });
            socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            peers.push_back(std::move(peer));
        }
        // A viewer amid them, from the same address, gets in.
        QElapsedTimer amid;
        amid.start();
        second = viewer(port, 5000);
        amidMs = amid.elapsed();
        const auto closed = [&] {
            return std::count_if(peers.begin(), peers.end(), [](const auto& peer) {
                return peer->state() == QAbstractSocket::UnconnectedState;
            });
        };
        ASSERT_TRUE(WaitUntil([&] { return closed() == 50; }, 20000)) << closed() << " closed";
    });
    ASSERT_TRUE(second && second->Proven());
    EXPECT_LT(amidMs, 2000);
    EXPECT_LT(growth, 16.0);

    // Both viewers hear the service on: the refusals reach them as lines.
    EXPECT_TRUE(
        WaitUntil([&] { return first->Count(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")) > 0; }));
    second->Send(command(QStringLiteral("InitialisizeConnection")));
    EXPECT_TRUE(
        WaitUntil([&] { return second->Count(QStringLiteral("Welcome to Korvanta Client ;-")) == 1; }));
    EXPECT_FALSE(first->Closed());
    // Peers turned away for want of room are told once a minute, not one by one.
    EXPECT_LE(count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 1);
    EXPECT_EQ(stop(), 0);
}

TEST_F(ServiceUnderLoad, IdlePeersOnATlsBindingHoldOnlyTheirShareAndGiveWayToAViewer) {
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

    // Forty peers of the viewers' own address connect and never begin their handshake.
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
    ASSERT_TRUE(WaitUntil([&] { return open() == TServerSocketManager::MaxUnprovenPerAddress; }, 5000))
        << open() << " open";
    QElapsedTimer since;
    since.start();
    // What did not fit was closed at accept, and told once.
    EXPECT_TRUE(waitForError(
        QStringLiteral("Zu viele Verbindungen ohne Anmeldung (höchstens 16, 4 je Adresse): 1 abgewiesen")));
    EXPECT_EQ(count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 1);

    // A viewer that tries meanwhile takes the place of the oldest once it has had its half second.
    std::unique_ptr<TTestViewer> second;
    ASSERT_TRUE(WaitUntil(
        [&] {
            if (!second || second->Closed())
                second = std::make_unique<TTestViewer>(address, port, Key, true);
            return second->Proven();
        },
        5000));
    EXPECT_LT(since.elapsed(), 2000);
    EXPECT_TRUE(WaitUntil([&] { return second->Count(QStringLiteral("Viewer angemeldet (")) > 0; }));
    // The silent ones go at the proof's deadline.
    ASSERT_TRUE(WaitUntil([&] { return open() == 0; }, 5000)) << open() << " open";
    EXPECT_FALSE(first.Closed());
    EXPECT_FALSE(second->Closed());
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

// As fast as it can, one viewer sends ten thousand commands while another reads: each command's two
// lines reach both, nobody is dropped, and the service stays small.
TEST_F(ServiceUnderLoad, TenThousandCommandsAtOnceDropNoReaderAndEveryLineArrives) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    std::unique_ptr<TTestViewer> flooder = viewer(port), reader = viewer(port);
    ASSERT_TRUE(flooder && reader);
    // The first hears both proofs.
    ASSERT_TRUE(WaitUntil([&] { return flooder->Count(QStringLiteral("Viewer angemeldet (")) == 2; }));
    pass(300);
    constexpr int Commands = 10000;
    const QString unknown = QStringLiteral("Unbekanntes Command (Flut-");
    QElapsedTimer took;
    const double growth = peakGrowthMiB(pid, [&] {
        QByteArray flood;
        for (int i = 0; i < Commands; ++i)
            flood += command(QStringLiteral("Flut-%1-").arg(i) + QString(100, QLatin1Char('x')));
        took.start();
        flooder->Send(flood);
        ASSERT_TRUE(WaitUntil(
            [&] { return reader->Count(unknown) == Commands && flooder->Count(unknown) == Commands; },
            120000))
            << reader->Count(unknown) << " and " << flooder->Count(unknown) << " lines";
    });
    std::cout << "10 000 commands: " << took.elapsed() << " ms, peak growth " << growth << " MiB\n";
    EXPECT_LT(growth, 48.0);
    // In order, each told twice.
    const QStringList& lines = reader->Lines();
    int next = 0;
    for (const QString& line : lines) {
        if (!line.startsWith(unknown))
            continue;
        ASSERT_TRUE(line.startsWith(unknown + QString::number(next++) + QLatin1Char('-')))
            << line.toStdString();
    }
    EXPECT_EQ(reader->Count(QStringLiteral("Service-Viewer-Command Flut-")), Commands);
    EXPECT_FALSE(reader->Closed());
    EXPECT_FALSE(flooder->Closed());
    EXPECT_EQ(count(QStringLiteral(" wird getrennt")), 0);
    EXPECT_EQ(stop(), 0);
}

// A viewer that stops reading is dropped once more than the bound has waited for it ten seconds,
// and gets in again; one that takes a little now and then, as far behind as the stopped one, stays
// and misses nothing.
TEST_F(ServiceUnderLoad, AStoppedViewerIsDroppedAfterTheBoundAndComesBackWhileASlowOneStays) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    std::unique_ptr<TTestViewer> flooder = viewer(port);
    ASSERT_TRUE(flooder);
    auto stopped = std::make_unique<TRawViewer>(port, Key);
    TRawViewer slow(port, Key);
    ASSERT_TRUE(stopped->Answered() && slow.Answered());
    ASSERT_TRUE(WaitUntil([&] { return flooder->Count(QStringLiteral("Viewer angemeldet (")) == 3; }));
    pass(300);
    const QString droppedLine = QStringLiteral("Verbindung 127.0.0.1:") +
                                QString::number(stopped->LocalPort()) +
                                QStringLiteral(" wird getrennt: die Gegenstelle liest seit 10 s nicht mit");
    // Some 12 MB of lines for each viewer.
    constexpr int Commands = 6000;
    const QString unknown = QStringLiteral("Unbekanntes Command (Langsam-");
    qint64 slowBytesAtDrop = -1;
    const double growth = peakGrowthMiB(pid, [&] {
        // The slow one takes 4 KB twice a second.
        QTimer trickle;
        QObject::connect(&trickle, &QTimer::timeout, [&] { slow.Read(4096); });
        trickle.start(500);
        QByteArray flood;
        for (int i = 0; i < Commands; ++i)
            flood += command(QStringLiteral("Langsam-%1-").arg(i) + QString(900, QLatin1Char('x')));
        flooder->Send(flood);
        ASSERT_TRUE(
            WaitUntil([&] { return flooder->Count(QStringLiteral("Verbindung 127.0.0.1:")) > 0; }, 60000));
        slowBytesAtDrop = slow.ReceivedBytes();
        trickle.stop();
        slow.ReadAlong();
        ASSERT_TRUE(WaitUntil(
            [&] { return slow.Count(unknown) == Commands && flooder->Count(unknown) == Commands; }, 120000))
            << slow.Count(unknown) << " and " << flooder->Count(unknown) << " lines";
    });
    std::cout << "peak growth " << growth << " MiB; the slow viewer had read " << slowBytesAtDrop
              << " bytes when the stopped one was dropped\n";
    EXPECT_LT(growth, 64.0);
    EXPECT_EQ(count(droppedLine), 1) << errors().right(4000).toStdString();
    EXPECT_EQ(count(QStringLiteral(" wird getrennt")), 1);
    // The slow viewer had had about as little as the stopped one when that one went.
    EXPECT_LT(slowBytesAtDrop, 1024 * 1024);
    EXPECT_FALSE(slow.Closed());
    EXPECT_FALSE(flooder->Closed());
    // The dropped viewer connects again and is let in.
    stopped.reset();
    std::unique_ptr<TTestViewer> back = viewer(port);
    ASSERT_TRUE(back && back->Proven());
    back->Send(command(QStringLiteral("InitialisizeConnection")));
    EXPECT_TRUE(WaitUntil([&] { return back->Count(QStringLiteral("Welcome to Korvanta Client ;-")) == 1; }));
    EXPECT_EQ(stop(), 0);
}

// Proven viewers are bound too: eight that send 60 MB bodies are closed at the announcement and the
// service does not grow; of three hundred more, 256 are let in.
TEST_F(ServiceUnderLoad, ProvenViewersAreBoundInWhatTheySendAndInNumber) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    std::vector<std::unique_ptr<TTestViewer>> senders;
    for (int i = 0; i < 8; ++i) {
        senders.push_back(viewer(port));
        ASSERT_TRUE(senders.back());
    }
    ASSERT_TRUE(WaitUntil([&] { return count(QStringLiteral("Viewer angemeldet (")) == 8; }));
    pass(300);
    const double growth = peakGrowthMiB(pid, [&] {
        // Each writes 60 MB as its socket takes them, a megabyte at a time.
        const auto piece = std::make_shared<QByteArray>(1024 * 1024, 'x');
        for (auto& sender : senders) {
            QSslSocket* socket = &sender->Socket();
            auto written = std::make_shared<int>(0);
            const auto more = [socket, written, piece] {
                while (*written < 60 && socket->state() == QAbstractSocket::ConnectedState &&
                       socket->bytesToWrite() < 2 * piece->size()) {
                    socket->write(*piece);
                    ++*written;
                }
            };
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
            socket->write(QByteArray::number(60 * 1024 * 1024 + 100) + ';');
            more();
        }
        ASSERT_TRUE(WaitUntil(
            [&] {
                return std::all_of(senders.begin(), senders.end(), [](const auto& s) { return s->Closed(); });
            },
            20000));
    });
    std::cout << "8 senders of 60 MB: peak growth " << growth << " MiB\n";
    EXPECT_LT(growth, 16.0);
    EXPECT_TRUE(WaitUntil([&] {
        return count(QStringLiteral("Verbindung getrennt: ungültige Daten (127.0.0.1:")) == 8;
    })) << count(QStringLiteral("Verbindung getrennt: ungültige Daten (127.0.0.1:"));

    // Three hundred more: 256 are let in, the others told so.
    std::vector<std::unique_ptr<TTestViewer>> crowd;
    for (int i = 0; i < 300; ++i) {
        crowd.push_back(viewer(port));
        ASSERT_TRUE(crowd.back()) << i;
    }
    const int cap = TServerSocketManager::MaxProvenConnections;
    ASSERT_TRUE(WaitUntil(
        [&] { return count(QStringLiteral("Zu viele angemeldete Viewer (höchstens 256): ")) == 300 - cap; }));
    EXPECT_TRUE(WaitUntil([&] { return count(QStringLiteral("Viewer angemeldet (")) == 8 + cap; }))
        << count(QStringLiteral("Viewer angemeldet ("));
    EXPECT_TRUE(WaitUntil([&] {
        return std::count_if(crowd.begin(), crowd.end(), [](const auto& v) { return v->Closed(); }) ==
               300 - cap;
    }));
    EXPECT_TRUE(std::none_of(crowd.begin(), crowd.begin() + cap, [](const auto& v) { return v->Closed(); }));
    EXPECT_EQ(stop(), 0);
}

// While one viewer sends three thousand commands a second, another's commands are told back within
// a second: each viewer's commands take their turn.
TEST_F(ServiceUnderLoad, AFloodOfThreeThousandCommandsASecondLeavesAnotherViewerServedWithinASecond) {
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    std::unique_ptr<TTestViewer> flooder = viewer(port), other = viewer(port);
    ASSERT_TRUE(flooder && other);
    ASSERT_TRUE(WaitUntil([&] { return flooder->Count(QStringLiteral("Viewer angemeldet (")) == 2; }));
    pass(300);
    // Three commands each millisecond, caught up on every tick.
    int sent = 0;
    QElapsedTimer flooding;
    flooding.start();
    QTimer flood;
    flood.setTimerType(Qt::PreciseTimer);
    QObject::connect(&flood, &QTimer::timeout, [&] {
        QByteArray batch;
        while (sent < 3 * flooding.elapsed())
            batch += command(QStringLiteral("Flut-%1").arg(sent++));
        flooder->Send(batch);
    });
    flood.start(10);
    // Five seconds of it; the other viewer asks every 200 ms.
    std::vector<qint64> asked;
    for (int ping = 0; ping < 25; ++ping) {
        asked.push_back(other->Elapsed());
        other->Send(command(QStringLiteral("Ping-%1").arg(ping)));
        pass(200);
    }
    flood.stop();
    ASSERT_TRUE(WaitUntil(
        [&] { return other->ArrivalOf(QStringLiteral("Service-Viewer-Command Ping-24")) >= 0; }, 20000));
    qint64 longest = 0;
    for (int ping = 0; ping < 25; ++ping) {
        const qint64 arrived = other->ArrivalOf(QStringLiteral("Service-Viewer-Command Ping-%1").arg(ping));
        ASSERT_GE(arrived, 0) << ping;
        longest = std::max(longest, arrived - asked[ping]);
    }
    const int told = flooder->Count(QStringLiteral("Service-Viewer-Command Flut-"));
    std::cout << sent << " commands sent in 5 s, " << told
              << " told by then; the other viewer's longest wait " << longest << " ms\n";
    EXPECT_LT(longest, 1000);
    EXPECT_GE(sent, 12000);
    ASSERT_TRUE(WaitUntil(
        [&] { return other->Count(QStringLiteral("Service-Viewer-Command Flut-")) == sent; }, 60000));
    EXPECT_FALSE(flooder->Closed());
    EXPECT_FALSE(other->Closed());
    EXPECT_EQ(count(QStringLiteral(" wird getrennt")), 0);
    EXPECT_EQ(stop(), 0);
}

// With tracing on, a viewer asks for the log five thousand times at once: the answers go out one
// after another as it reads them, the service stays small, and another viewer is served meanwhile.
TEST_F(ServiceUnderLoad, FiveThousandLogRequestsWithTracingOnKeepTheServiceSmall) {
    write(QStringLiteral("KorvantaClient.log"), QByteArray());
    const int port = startListening();
    ASSERT_GT(port, 0) << errors().toStdString();
    const qint64 pid = Service->processId();
    std::unique_ptr<TTestViewer> asker = viewer(port), other = viewer(port);
    ASSERT_TRUE(asker && other);
    ASSERT_TRUE(WaitUntil([&] { return asker->Count(QStringLiteral("Viewer angemeldet (")) == 2; }));
    pass(300);
    qint64 longest = 0;
    const double growth = peakGrowthMiB(pid, [&] {
        QByteArray requests;
        for (int i = 0; i < 5000; ++i)
            requests += command(QStringLiteral("GetLogFile"));
        asker->Send(requests);
        for (int ping = 0; ping < 40; ++ping) {
            const qint64 asked = other->Elapsed();
            const QString line = QStringLiteral("Service-Viewer-Command Ping-%1").arg(ping);
            other->Send(command(QStringLiteral("Ping-%1").arg(ping)));
            ASSERT_TRUE(WaitUntil([&] { return other->ArrivalOf(line) >= 0; }, 10000)) << ping;
            longest = std::max(longest, other->ArrivalOf(line) - asked);
            pass(250);
        }
    });
    const int answers = asker->Answers(QStringLiteral("GetLogFile"));
    std::cout << answers << " log answers (" << asker->ReceivedBytes() / (1024 * 1024)
              << " MiB) in 10 s; peak growth " << growth << " MiB; the other viewer's longest wait "
              << longest << " ms\n";
    EXPECT_GT(answers, 10);
    EXPECT_LT(growth, 64.0);
    // Each command of the asker runs whole (the log's checksum, the TCP table): the other waits
    // for at most one of them, which a loaded machine may stretch.
    EXPECT_LT(longest, 3000);
    EXPECT_FALSE(asker->Closed());
    EXPECT_EQ(other->Answers(QStringLiteral("GetLogFile")), 0);
    asker.reset();
    EXPECT_EQ(stop(), 0);
}

} // namespace
