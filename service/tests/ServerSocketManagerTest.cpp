#include "FakeClock.h"
#include "IndyServerMessagesUtils.h"
#include "ReportRecorder.h"
#include "ServerFixture.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TestHelpers.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The message notices that follow the connect notice of a proven client.
std::vector<int> messageNotices(const TServerFixture& f) {
    std::vector<int> result;
    for (int n : f.Receiver.Notices)
        if (n == WM_TCPClientItemExpectedBytes || n == WM_TCPClientItemBlockReaded ||
            n == WM_TCPClientItemReaded)
            result.push_back(n);
    return result;
}

TEST(ServerSocketManagerTest, CutsMessagesOfBothFramingsAndPostsTheirNotices) {
    constexpr int E = WM_TCPClientItemExpectedBytes, B = WM_TCPClientItemBlockReaded,
                  R = WM_TCPClientItemReaded;
    struct Case {
        const char* name;
        QStringList steps;
        QStringList commands;
        std::vector<int> notices;
    };
    const Case cases[] = {
        {"one block", {"auth", "send", "A"}, {"A"}, {E, B, R}},
        {"two blocks", {"auth", "split", "B"}, {"B"}, {E, B, B, R}},
        {"two in one block", {"auth", "two", "C", "D"}, {"C", "D"}, {E, B, R, E, B, R}},
        {"framed", {"auth-framed", "framed", "E"}, {"E"}, {R}},
    };
    for (const Case& c : cases) {
        TServerFixture f;
        ASSERT_TRUE(f.Activate());
        const QStringList out = f.RunClient(c.steps + QStringList{"sleep", "300"});
        EXPECT_EQ(out, (QStringList{"challenge", "done"})) << c.name;
        WaitUntil([&] { return f.Commands.size() >= c.commands.size(); });
        QCoreApplication::sendPostedEvents(&f.Receiver);
        EXPECT_EQ(f.Commands, c.commands) << c.name;
        EXPECT_EQ(messageNotices(f), c.notices) << c.name;
        EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Viewer angemeldet (127.0.0.1:"))) << c.name;
        ASSERT_EQ(f.Server->TCPClientItems()->Count(), 1) << c.name;
        EXPECT_EQ(f.Receiver.Notices.front(), WM_TCPClientItemConnect) << c.name;
    }
}

TEST(ServerSocketManagerTest, RefusesClientsBeyondMaxConnectionsOrByItsHandler) {
    {
        TServerFixture f;
        f.Server->MaxConnections = 1;
        ASSERT_TRUE(f.Activate());
        // The first stays until it is killed; a loaded machine may take seconds to start Python.
        auto first = f.StartClient({"auth", "sleep", "30000"});
        ASSERT_TRUE(WaitUntil([&] { return f.Server->TCPClientItems()->ConnectedCount() == 1; }, 30000));
        QElapsedTimer timer;
        timer.start();
        const QStringList second = f.RunClient({"wait-close", "5000"});
        EXPECT_EQ(second, (QStringList{"closed 0", "done"}));
        EXPECT_GE(timer.elapsed(), 900);
        EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("To much Connections (127.0.0.1:")));
        first->kill();
        first->waitForFinished();
    }
    {
        TServerFixture f;
        f.Server->OnClientConnect = [](QObject*, TTCPClientItem*, bool& canConnect) { canConnect = false; };
        ASSERT_TRUE(f.Activate());
        EXPECT_EQ(f.RunClient({"wait-close", "5000"}), (QStringList{"closed 0", "done"}));
        EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Refuse Socket 127.0.0.1:")));
    }
}

TEST(ServerSocketManagerTest, ClosedClientsLeaveAfterFifteenSeconds) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    int disconnects = 0;
    f.Server->OnClientDisconnect = [&](QObject*, TTCPClientItem*) { ++disconnects; };
    ASSERT_TRUE(f.Activate());
    f.RunClient({"auth"});
    ASSERT_TRUE(WaitUntil([&] { return disconnects == 1; }));
    TTCPClientItem* item = f.Server->TCPClientItems()->Items(0);
    EXPECT_FALSE(item->Connected());
    EXPECT_EQ(item->Socket(), -1);
    EXPECT_EQ(f.Server->TCPClientItems()->TCPClientItemOfSocket(-1), nullptr);
    EXPECT_TRUE(item->DisplayHint().endsWith(QStringLiteral("Connected: Nein")));

    clock.Advance(14999);
    f.Server->PurgeClosedItems();
    EXPECT_EQ(f.Server->TCPClientItems()->Count(), 1);
    clock.Advance(2);
    f.Server->PurgeClosedItems();
    EXPECT_EQ(f.Server->TCPClientItems()->Count(), 0);
    // The disconnect notice still arrives, without its item.
    QCoreApplication::sendPostedEvents(&f.Receiver);
    EXPECT_EQ(
        std::count(f.Receiver.Notices.begin(), f.Receiver.Notices.end(), int(WM_TCPClientItemDisconnect)), 1);
    EXPECT_EQ(disconnects, 1);
}

TEST(ServerSocketManagerTest, BindFailureIsReported) {
    TServerFixture first;
    ASSERT_TRUE(first.Activate());
    TServerFixture f;
    QString error;
    f.Server->OnSocketError = [&](QObject*, int code, const AnsiString& text) {
        EXPECT_EQ(code, -1);
        error = text.toQString();
    };
    f.Server->SetLocalPort(first.Port());
    EXPECT_FALSE(f.Activate());
    EXPECT_FALSE(f.Server->Active());
    EXPECT_TRUE(error.startsWith(QStringLiteral("Fehler bei Bind des ServerSockets! ")));
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Bind to 127.0.0.1:") + QString::number(first.Port())));
}

// A framed viewer command.
QByteArray commandFrame(const QString& Command) {
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceViewerCommand);
    message.SetCommand(AnsiString(Command));
    return InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&message).bytes()));
}

// A connection of this test that never answers, from a loopback address of its choice.
std::unique_ptr<QTcpSocket> silentPeer(const TServerFixture& f, const QString& From) {
    auto socket = std::make_unique<QTcpSocket>();
    socket->bind(QHostAddress(From), 0);
    socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
    return socket;
}

// A proven in-process client, for what the server sends. ReceiveBuffer bounds what its socket
// takes in (0: no bound), so that a client that does not read makes the server's queue grow.
class TProvenClient {
public:
    explicit TProvenClient(TServerFixture& f, int ReceiveBuffer = 0) : m_fixture(f) {
        if (ReceiveBuffer > 0) {
            m_socket.setReadBufferSize(ReceiveBuffer);
            m_socket.setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, ReceiveBuffer);
        }
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        QList<QByteArray> frames;
        WaitUntil([&] {
            if (m_socket.bytesAvailable())
                (void)m_reader.ReadBlock(m_socket.readAll(), frames);
            return !frames.isEmpty();
        });
        m_port = m_socket.localPort();
        TSocketMessageSV challenge;
        if (frames.isEmpty() ||
            !TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frames.front()), &challenge))
            return;
        TSocketMessageSV answer;
        answer.SetMessageType(MessageTypeServiceViewerCommand);
        answer.SetCommand(AnsiString(AuthResponseCommand));
        answer.SetParameter1(AnsiString::fromBytes(
            AuthResponseFor(QByteArray::fromHex(TServerFixture::KeyHex), challenge.Parameter1().bytes())));
        m_socket.write(InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&answer).bytes())));
        WaitUntil([&] { return item() && (item()->Authenticated || !item()->Connected()); });
    }

    // The server's item of this connection.
    TTCPClientItem* item() const {
        auto* items = m_fixture.Server->TCPClientItems();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->RemotePort() == m_port)
                return items->Items(i);
        return nullptr;
    }
    // The connection's own port, also after it was closed.
    quint16 Port() const { return m_port; }
    bool Proven() const { return item() && item()->Authenticated && item()->Connected(); }
    QTcpSocket& Socket() { return m_socket; }

private:
    TServerFixture& m_fixture;
    QTcpSocket m_socket;
    TSocketReader m_reader{SocketTransferModeSizeable};
    quint16 m_port = 0;
};

// A server with one proven, length-prefixed client.
class ProvenClientTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(f.Activate());
        client = std::make_unique<TProvenClient>(f);
        item = client->item();
        ASSERT_TRUE(item && item->Authenticated);
        item->SetSocketTransferMode(SocketTransferModeSizeable);
    }

    TServerFixture f;
    std::unique_ptr<TProvenClient> client;
    TTCPClientItem* item = nullptr;
};

TEST_F(ProvenClientTest, SendStringWaitsAHundredMillisecondsAndCountsWrittenBytes) {
    const int before = item->WriteBytes();

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(item->SendString(AnsiString("0123456789")));
    QByteArray received;
    WaitUntil([&] {
        received += client->Socket().readAll();
        return received.size() >= 13;
    });
    EXPECT_GE(timer.elapsed(), 100);
    EXPECT_EQ(received, QByteArray("10;0123456789"));
    WaitUntil([&] { return item->WriteBytes() - before == 13; });
    EXPECT_EQ(item->WriteBytes() - before, 13);

    EXPECT_FALSE(item->SendString(AnsiString()));
}

// A frame whose pause ends within a millisecond goes with the write at hand rather than in a
// wake-up of its own a moment later; one due later than that waits, however long the loop runs.
TEST_F(ProvenClientTest, AFrameLeavesAMillisecondBeforeItsPauseEndsAtTheEarliest) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    QByteArray received;
    const auto receivedWithin = [&](int Ms) {
        WaitUntil(
            [&] {
                received += client->Socket().readAll();
                return false;
            },
            Ms);
        return received;
    };
    ASSERT_TRUE(item->SendString(AnsiString("A")));
    clock.Advance(98);
    ASSERT_TRUE(item->SendString(AnsiString("B")));
    EXPECT_EQ(receivedWithin(150), QByteArray());

    clock.Advance(1);
    ASSERT_TRUE(item->SendString(AnsiString("C")));
    EXPECT_EQ(receivedWithin(150), QByteArray("1;A"));

    // B is due at 198 ms, C at 199 ms.
    clock.Advance(97);
    EXPECT_EQ(receivedWithin(150), QByteArray("1;A"));
    clock.Advance(1);
    EXPECT_EQ(receivedWithin(150), QByteArray("1;A1;B"));
    clock.Advance(1);
    EXPECT_EQ(receivedWithin(150), QByteArray("1;A1;B1;C"));
}

TEST_F(ProvenClientTest, QueuedSendsKeepTheirOrderAndASlowReaderLosesNothing) {
    const QByteArray big(256 * 1024, 'x');
    qint64 expected = 0;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray payload = QByteArray::number(i) + (i % 100 == 0 ? big : QByteArray());
        ASSERT_TRUE(item->SendString(AnsiString::fromBytes(payload)));
        expected += InsertLengthOfString(payload).size();
    }
    // The reader sleeps while the server writes.
    WaitUntil([] { return false; }, 500);
    TSocketReader reader(SocketTransferModeSizeable);
    QList<QByteArray> messages;
    WaitUntil(
        [&] {
            if (client->Socket().bytesAvailable()) {
                EXPECT_TRUE(reader.ReadBlock(client->Socket().readAll(), messages));
            }
            return messages.size() >= 1000;
        },
        30000);
    ASSERT_EQ(messages.size(), 1000);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(messages[i].startsWith(QByteArray::number(i))) << i;
    WaitUntil([&] { return item->WriteBytes() >= expected; });
    EXPECT_GE(item->WriteBytes(), expected);
}

// Before its proof a client may send an answer and nothing larger; what follows the answer in the
// same block is read as the proven client's, under the usual bound.
TEST(ServerSocketManagerTest, BeforeItsProofAClientMaySendNoMoreThanAnAnswer) {
    TSocketMessageSV large;
    large.SetMessageType(MessageTypeServiceViewerCommand);
    large.SetCommand(AnsiString("Gross"));
    large.SetData(AnsiString::fromBytes(QByteArray(100000, 'x')));
    const QByteArray largeFrame =
        InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&large).bytes()));
    const struct {
        const char* Name;
        bool Answer;
        QStringList Commands;
    } cases[] = {
        {"a large message instead of the answer", false, {}},
        {"the answer and a large message in one block", true, {QStringLiteral("Gross")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        TServerFixture f;
        ASSERT_TRUE(f.Activate());
        QTcpSocket socket;
        socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        TSocketReader reader(SocketTransferModeSizeable);
        QList<QByteArray> frames;
        ASSERT_TRUE(WaitUntil([&] {
            if (socket.bytesAvailable())
                (void)reader.ReadBlock(socket.readAll(), frames);
            return !frames.isEmpty();
        }));
        TSocketMessageSV challenge;
        ASSERT_TRUE(TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(frames.front()), &challenge));
        TSocketMessageSV answer;
        answer.SetMessageType(MessageTypeServiceViewerCommand);
        answer.SetCommand(AnsiString(AuthResponseCommand));
        answer.SetParameter1(AnsiString::fromBytes(
            AuthResponseFor(QByteArray::fromHex(TServerFixture::KeyHex), challenge.Parameter1().bytes())));
        socket.write(
            (c.Answer ? InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&answer).bytes()))
                      : QByteArray()) +
            largeFrame);
        if (c.Answer) {
            ASSERT_TRUE(WaitUntil([&] { return f.Commands.size() == 1; }));
            EXPECT_EQ(f.Commands, c.Commands);
            EXPECT_TRUE(f.Server->TCPClientItems()->Items(0)->Authenticated);
            EXPECT_EQ(socket.state(), QAbstractSocket::ConnectedState);
        } else {
            ASSERT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
            EXPECT_TRUE(f.Commands.isEmpty());
            EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("überschreitet die Höchstgröße von 512 Bytes")));
            EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Anmeldung abgelehnt (127.0.0.1:")));
        }
    }
}

// Received messages wait in their client and go out one of each client in turn: a flood delays
// only its sender.
TEST(ServerSocketManagerTest, MessagesOfEveryClientAreDeliveredInTurn) {
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    TProvenClient flooder(f), other(f);
    ASSERT_TRUE(flooder.Proven() && other.Proven());
    QByteArray flood;
    for (int i = 0; i < 3000; ++i)
        flood += commandFrame(QStringLiteral("A-%1").arg(i));
    flooder.Socket().write(flood);
    flooder.Socket().flush();
    other.Socket().write(commandFrame(QStringLiteral("B")));
    other.Socket().flush();
    ASSERT_TRUE(WaitUntil([&] { return f.Commands.size() == 3001; }, 30000)) << f.Commands.size();
    EXPECT_LT(f.Commands.indexOf(QStringLiteral("B")), 10);
    QStringList floodSeen = f.Commands;
    floodSeen.removeAll(QStringLiteral("B"));
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(floodSeen[i], QStringLiteral("A-%1").arg(i));
}

// A client with more waiting for it than its bound has none of its messages delivered until it
// drains; while one holds more than twice that in memory, no client's are.
TEST(ServerSocketManagerTest, AClientWithAFullQueueWaitsAndOneFarBehindHoldsUpEveryone) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    TProvenClient full(f, 4096), other(f);
    ASSERT_TRUE(full.Proven() && other.Proven());
    // Nothing leaves while the clock stands: the queue is what was sent.
    const AnsiString megabyte = AnsiString::fromBytes(QByteArray(1024 * 1024, 'x'));
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(full.item()->SendString(megabyte));
    EXPECT_GT(full.item()->QueuedBytes(), TTCPClientItem::MaxQueuedBytes);
    full.Socket().write(commandFrame(QStringLiteral("voll-1")));
    other.Socket().write(commandFrame(QStringLiteral("frei-1")));
    ASSERT_TRUE(WaitUntil([&] { return f.Commands.contains(QStringLiteral("frei-1")); }));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(f.Commands, QStringList{QStringLiteral("frei-1")});

    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(full.item()->SendString(megabyte));
    EXPECT_GT(full.item()->QueuedMemoryBytes(), TTCPClientItem::MaxQueuedMemoryBytes);
    other.Socket().write(commandFrame(QStringLiteral("frei-2")));
    WaitUntil([] { return false; }, 300);
    EXPECT_EQ(f.Commands, QStringList{QStringLiteral("frei-1")});

    // Time goes on and the client reads: both wait no longer, and the full one loses nothing.
    clock.Advance(200);
    full.Socket().setReadBufferSize(0);
    qint64 received = 0;
    ASSERT_TRUE(WaitUntil(
        [&] {
            received += full.Socket().readAll().size();
            return f.Commands.size() == 3;
        },
        20000));
    // The other one's waits only until the full one is back within twice its bound.
    EXPECT_EQ(f.Commands.first(), QStringLiteral("frei-1"));
    EXPECT_TRUE(f.Commands.contains(QStringLiteral("frei-2")));
    EXPECT_TRUE(f.Commands.contains(QStringLiteral("voll-1")));
    ASSERT_TRUE(WaitUntil([&] {
        received += full.Socket().readAll().size();
        return received >= 9 * (megabyte.size() + 8);
    }));
}

// Above its bound a client is dropped only when its socket has taken nothing for ten seconds; one
// that drains, however slowly, stays.
TEST(ServerSocketManagerTest, AClientAboveItsBoundIsDroppedOnlyWhenItStopsDraining) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    TProvenClient stopped(f, 4096), slow(f, 4096);
    ASSERT_TRUE(stopped.Proven() && slow.Proven());
    const AnsiString megabyte = AnsiString::fromBytes(QByteArray(1024 * 1024, 'x'));
    for (TProvenClient* client : {&stopped, &slow})
        for (int i = 0; i < 16; ++i)
            ASSERT_TRUE(client->item()->SendString(megabyte));
    clock.Advance(200);
    // The system's buffers fill; what stays is far above the bound.
    WaitUntil([] { return false; }, 500);
    ASSERT_GT(stopped.item()->QueuedBytes(), TTCPClientItem::MaxQueuedBytes);
    const QString dropped = QStringLiteral("Verbindung 127.0.0.1:") + QString::number(stopped.Port()) +
                            QStringLiteral(" wird getrennt: die Gegenstelle liest seit 10 s nicht mit");
    for (int second = 1; second <= 11; ++second) {
        clock.Advance(1000);
        // The slow client takes a little each second.
        for (int reads = 0; reads < 4; ++reads) {
            WaitUntil([&] { return slow.Socket().bytesAvailable() > 0; }, 200);
            slow.Socket().read(4096);
        }
        f.Server->CheckDeadlines();
        SCOPED_TRACE(second);
        ASSERT_EQ(stopped.item()->Connected(), second < 10);
        ASSERT_TRUE(slow.item()->Connected());
        ASSERT_GT(slow.item()->QueuedBytes(), TTCPClientItem::MaxQueuedBytes);
    }
    EXPECT_TRUE(f.Receiver.HasReport(dropped));
    EXPECT_FALSE(
        f.Receiver.HasReport(QStringLiteral("Verbindung 127.0.0.1:") + QString::number(slow.Port())));
}

// Peers without proof: at most four from one address and sixteen in all; a full share or house
// turns newcomers away while its oldest has just begun, and lets the oldest give way after that.
TEST(ServerSocketManagerTest, PeersWithoutProofShareThePlacesByAddressAndTheOldestGivesWay) {
    TFakeClock clock;
    ScopedClock scoped(clock);
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    const auto open = [](const std::vector<std::unique_ptr<QTcpSocket>>& Peers) {
        return std::count_if(Peers.begin(), Peers.end(), [](const auto& peer) {
            return peer->state() == QAbstractSocket::ConnectedState;
        });
    };
    std::vector<std::unique_ptr<QTcpSocket>> crowd;
    for (int i = 0; i < 6; ++i)
        crowd.push_back(silentPeer(f, QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(WaitUntil([&] { return f.Server->UnprovenCount() == 4 && open(crowd) == 4; }))
        << f.Server->UnprovenCount() << " " << open(crowd);
    EXPECT_TRUE(f.Receiver.HasReport(
        QStringLiteral("Zu viele Verbindungen ohne Anmeldung (höchstens 16, 4 je Adresse): 1 abgewiesen")));
    // Another address finds its own share free.
    TProvenClient viewer(f);
    EXPECT_TRUE(viewer.Proven());

    // Sixteen places in all: a newcomer from a fifth address is turned away while all are young.
    for (int address = 3; address <= 5; ++address)
        for (int i = 0; i < 4; ++i)
            crowd.push_back(silentPeer(f, QStringLiteral("127.0.0.%1").arg(address)));
    ASSERT_TRUE(WaitUntil([&] { return f.Server->UnprovenCount() == 16; }));
    auto late = silentPeer(f, QStringLiteral("127.0.0.6"));
    ASSERT_TRUE(WaitUntil([&] { return late->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(open(crowd), 16);

    // Once they have had their half second, a newcomer takes the place of the oldest: of its own
    // address when its share is full, else of all.
    clock.Advance(TServerSocketManager::ProofGraceMs);
    const QTcpSocket* oldest = crowd.front().get();
    crowd.push_back(silentPeer(f, QStringLiteral("127.0.0.2")));
    ASSERT_TRUE(WaitUntil([&] { return oldest->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(WaitUntil([&] { return crowd.back()->state() == QAbstractSocket::ConnectedState; }));
    auto later = silentPeer(f, QStringLiteral("127.0.0.6"));
    ASSERT_TRUE(WaitUntil([&] { return later->state() == QAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(WaitUntil([&] { return crowd[1]->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(open(crowd), 15);
    EXPECT_EQ(f.Server->UnprovenCount(), 16);

    // The proof's deadline ends every one of them; the viewer stays.
    clock.Advance(TServerSocketManager::ProofDeadlineMs);
    f.Server->CheckDeadlines();
    EXPECT_EQ(f.Server->UnprovenCount(), 0);
    EXPECT_TRUE(
        WaitUntil([&] { return open(crowd) == 0 && later->state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(viewer.Proven());
}

// Clients with proof: no more than 256 at once, and none may send a message above a megabyte.
TEST(ServerSocketManagerTest, ProvenClientsAreBoundInNumberAndInWhatTheySend) {
    TServerFixture f;
    ASSERT_TRUE(f.Activate());
    std::vector<std::unique_ptr<TProvenClient>> viewers;
    for (int i = 0; i < TServerSocketManager::MaxProvenConnections; ++i) {
        viewers.push_back(std::make_unique<TProvenClient>(f));
        ASSERT_TRUE(viewers.back()->Proven()) << i;
    }
    TProvenClient extra(f);
    const quint16 extraPort = extra.Port();
    EXPECT_FALSE(extra.Proven());
    EXPECT_TRUE(WaitUntil([&] { return extra.Socket().state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(
        f.Receiver.HasReport(QStringLiteral("Zu viele angemeldete Viewer (höchstens 256): 127.0.0.1:") +
                             QString::number(extraPort) + QStringLiteral(" abgewiesen")));

    EXPECT_EQ(f.Server->ProvenCount(), TServerSocketManager::MaxProvenConnections);

    // A message of a megabyte goes through; one byte more is refused at its announcement.
    TSocketMessageSV large;
    large.SetMessageType(MessageTypeServiceViewerCommand);
    large.SetCommand(AnsiString("Gross"));
    const qsizetype overhead = TSocketMessageSV::WrapMessage(&large).size();
    large.SetData(
        AnsiString::fromBytes(QByteArray(TServerSocketManager::MaxViewerMessageBytes - overhead, 'x')));
    const QByteArray frame =
        InsertLengthOfString(QByteArrayView(TSocketMessageSV::WrapMessage(&large).bytes()));
    ASSERT_EQ(frame.size(), TServerSocketManager::MaxViewerMessageBytes + 8);
    viewers[0]->Socket().write(frame);
    ASSERT_TRUE(WaitUntil([&] { return f.Commands.contains(QStringLiteral("Gross")); }));
    const quint16 refusedPort = viewers[1]->Port();
    viewers[1]->Socket().write(QByteArray::number(TServerSocketManager::MaxViewerMessageBytes + 1) + ";" +
                               QByteArray(100000, 'x'));
    EXPECT_TRUE(WaitUntil([&] { return viewers[1]->Socket().state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_TRUE(f.Receiver.HasReport(QStringLiteral("Verbindung getrennt: ungültige Daten (127.0.0.1:") +
                                     QString::number(refusedPort) + QLatin1Char(')')));
    EXPECT_EQ(viewers[0]->Socket().state(), QAbstractSocket::ConnectedState);
}

TEST(ServerSocketManagerTest, ClientItemsLookUps) {
    TTCPClientItems items;
    TTCPClientItem* a = items.Add();
    a->SetID(AnsiString("ABCDEF"));
    a->SetConnected(true);
    items.Add()->SetID(AnsiString("123"));
    EXPECT_EQ(items.IndexOfId(AnsiString("abcdef")), 0);
    EXPECT_EQ(items.IndexOfId(AnsiString("x")), -1);
    EXPECT_EQ(items.ConnectedCount(), 1);
    EXPECT_EQ(items.TCPClientItemOfSocket(-1), nullptr);
    EXPECT_EQ(a->Parent(), &items);

    TReportRecorder reports;
    TTCPClientItem* closed = items.Items(1);
    EXPECT_FALSE(closed->SendString(AnsiString("x")));
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("TTCPClientItem.SendString... not connected!")));
    EXPECT_TRUE(closed->DisplayHint().endsWith(QStringLiteral("\r\nConnected: Nein")));
}

} // namespace
