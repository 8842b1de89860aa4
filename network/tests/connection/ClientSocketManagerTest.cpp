/*
 * Drives a TIndyClientSocketManager over real loopback connections and checks its states, framing,
 * reconnects and size limits. Requests such as DoConnect return before the network has answered,
 * so the tests let WaitUntil run until the recorded events or the manager's getters show the
 * outcome. RecordedManager collects the events in lists, and the recorder of the fixture collects
 * the log reports. The peer is either a practice server steered by text commands or a plain
 * QTcpServer inside the test. With the practice server, tests that make it send first wait for its
 * CONNECT line, so that a connection exists to send on.
 */
#include "PracticeServerProcess.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "connection/IndyClientSocketManager.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::PracticeServerProcess;
using korvanta::test::TReportRecorder;
using korvanta::test::WaitUntil;

namespace {

// Numeric on purpose, because DoConnect does not look up host names.
const QString kLoopback = QStringLiteral("127.0.0.1");

// A manager with every event recorded.
struct RecordedManager {
    // The callbacks capture this, so an instance has to stay where it was built. Moving it would
    // leave them writing to the old object. The default mode puts a byte count and a semicolon
    // before each message.
    explicit RecordedManager(TSocketTransferMode mode = SocketTransferModeSizeable)
        : manager(std::make_unique<TIndyClientSocketManager>(nullptr, TCPSocketModeWinSock)) {
        manager->SetSocketTransferMode(mode);
        manager->OnClientSocketStatus = [this](TIndyClientSocketManager* sender, TIdStatus status,
                                               const QString& text) {
            EXPECT_EQ(sender, manager.get());
            statuses.append(status);
            statusTexts.append(text);
        };
        manager->OnClientSocketReadMessage = [this](TIndyClientSocketManager*, const QByteArray& bytes) {
            messages.append(bytes);
        };
        manager->OnClientSocketWorkBegin = [this](TIndyClientSocketManager*, TWorkMode, qint64 count) {
            workBegins.append(count);
        };
        // The send object is kept as a bare pointer, for comparison only; it is not dereferenced
        // here.
        manager->OnClientSocketWorkEnd = [this](TIndyClientSocketManager*, const void* sendObject,
                                                TWorkMode) { workEnds.append(sendObject); };
        manager->OnClientSocketErrorEvent = [this](QObject*, int code, const QString& text) {
            errorCodes.append(code);
            errorTexts.append(text);
        };
    }

    // DoConnect returning true means only that the attempt has begun. A request refused at once
    // returns false here without any waiting.
    bool ConnectTo(quint16 port) {
        return manager->DoConnect(kLoopback, port) && WaitUntil([&] { return manager->Connected(); });
    }

    std::unique_ptr<TIndyClientSocketManager> manager;
    QList<TIdStatus> statuses;
    QStringList statusTexts;
    QList<QByteArray> messages;
    QList<qint64> workBegins;
    QList<const void*> workEnds;
    QList<int> errorCodes;
    QStringList errorTexts;
};

// The recorder is a fixture member and so exists before any manager of a test, which lets it see
// reports from the manager's construction as well.
class ClientSocketManagerTest : public ::testing::Test {
protected:
    TReportRecorder recorder;
};

TEST_F(ClientSocketManagerTest, EmptyAddressOrPortZeroIsRefusedWithoutASocket) {
    RecordedManager m;
    EXPECT_FALSE(m.manager->DoConnect(QString(), 8091));
    EXPECT_TRUE(recorder.Contains(
        ptError, QStringLiteral("TIndyClientSocketManager.DoConnect: ungültige IP-Adresse!")));
    EXPECT_FALSE(m.manager->DoConnect(kLoopback, 0));
    EXPECT_TRUE(
        recorder.Contains(ptError, QStringLiteral("TIndyClientSocketManager.DoConnect: ungültiger Port!")));
    // 70000 is above 65535. Cut to 16 bits it would become 4464, a usable port, so the range has
    // to be checked before any narrowing.
    EXPECT_FALSE(m.manager->DoConnect(kLoopback, 70000));
    EXPECT_FALSE(m.manager->CheckConnected());
    // A refused request raises no status event, yet it still sets Active and the time of the last
    // try.
    EXPECT_TRUE(m.statuses.isEmpty());
    EXPECT_TRUE(m.manager->Active()) << "every connect request sets Active";
    EXPECT_GT(m.manager->LastTryConnect(), 0);
}

TEST_F(ClientSocketManagerTest, HostNameIsNotLookedUp) {
    RecordedManager m;
    // The name is refused inside the call itself, so no waiting is needed before the checks.
    EXPECT_FALSE(m.manager->DoConnect(QStringLiteral("localhost"), 8091));
    EXPECT_TRUE(recorder.Contains(ptError, QStringLiteral("Fehler bei Connect des Sockets! ")));
    EXPECT_FALSE(m.manager->CheckConnected());
    EXPECT_FALSE(m.manager->Connected());
}

TEST_F(ClientSocketManagerTest, SendWhileDownReturnsFalseWithAReport) {
    RecordedManager m;
    EXPECT_FALSE(m.manager->DoSendString(nullptr, "<korvanta/>"));
    EXPECT_TRUE(recorder.Contains(
        ptError, QStringLiteral("TIndyClientSocketManager.DoSendString... Die Verbindung ist "
                                "getrennt, Daten können nicht gesendet werden!")));
    EXPECT_EQ(m.manager->WriteBytes(), 0);
}

TEST_F(ClientSocketManagerTest, RefusedConnectIsReportedAsSocketError) {
    // Listening on port 0 lets the system pick a free port. The probe is destroyed at the end of
    // the block, so nothing listens there any more and the connect is refused.
    quint16 port = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }
    RecordedManager m;
    // The request succeeds although the port is closed, because the refusal only arrives later
    // through the event loop.
    ASSERT_TRUE(m.manager->DoConnect(kLoopback, port));
    EXPECT_TRUE(m.manager->IsConnecting());
    EXPECT_EQ(m.statuses, QList<TIdStatus>{hsConnecting});
    EXPECT_TRUE(
        recorder.Contains(ptSocket, QStringLiteral("Connecting to 127.0.0.1:") + QString::number(port)));
    ASSERT_TRUE(WaitUntil([&] { return !m.errorCodes.isEmpty(); }));
    EXPECT_EQ(m.errorCodes, QList<int>{-1});
    EXPECT_TRUE(recorder.Contains(ptError, QStringLiteral("Fehler bei Client-Socket-Send... ")));
    // LastIdStatus moves to hsDisconnected without a status event, so code that follows only
    // OnClientSocketStatus does not hear of a failed connect. The error event carries it.
    EXPECT_EQ(m.manager->LastIdStatus(), hsDisconnected);
    EXPECT_FALSE(m.manager->IsConnecting());
    EXPECT_FALSE(m.manager->CheckConnected());
    EXPECT_EQ(m.statuses, QList<TIdStatus>{hsConnecting}) << "the failure is no status event";
}

class AgainstPracticeServer : public ClientSocketManagerTest {
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // started server. Every test gets its own server, which is why its first connection is number
    // 1.
    void SetUp() override { ASSERT_TRUE(server.Started()) << server.StandardError().constData(); }
    PracticeServerProcess server;
};

TEST_F(AgainstPracticeServer, ConnectsAndReportsStatuses) {
    RecordedManager m;
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    EXPECT_EQ(m.statuses, (QList<TIdStatus>{hsConnecting, hsConnected}));
    EXPECT_EQ(m.statusTexts, (QStringList{QStringLiteral("connecting"), QStringLiteral("connected")}));
    EXPECT_TRUE(recorder.Contains(
        ptSocket, QStringLiteral("TIndyClientSocketManager Winsock-Client initialisieren...")));
    EXPECT_EQ(m.manager->LastIdStatus(), hsConnected);
    EXPECT_GT(m.manager->FirstConnect(), 0);
    EXPECT_EQ(m.manager->DisplayConnectionString(),
              kLoopback + QLatin1Char(':') + QString::number(server.Port()));
    EXPECT_TRUE(server.WaitFor("CONNECT"));
}

// One framing mode with a message and the exact bytes expected at the server. For the 11
// characters of "<korvanta/>" the length prefix is "11;", while the lower layer puts 0x0B before
// the text and 0x1C 0x0D after it.
struct SendCase {
    const char* name;
    TSocketTransferMode mode;
    QByteArray payload;
    QByteArray onTheWire;
};

void PrintTo(const SendCase& c, std::ostream* os) {
    *os << c.name;
}

class SendFraming : public AgainstPracticeServer, public ::testing::WithParamInterface<SendCase> {};

TEST_P(SendFraming, ServerSeesExactlyTheFramedBytes) {
    const SendCase& c = GetParam();
    RecordedManager m(c.mode);
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    // Only the address of this variable matters; it marks the first send so that it can be told
    // from the second, which passes nullptr.
    int sendObject = 0;
    ASSERT_TRUE(m.manager->DoSendString(&sendObject, c.payload));
    ASSERT_TRUE(m.manager->DoSendString(nullptr, c.payload));
    // Waiting for at least the expected size and then comparing exactly also catches surplus bytes
    // that have arrived by then.
    ASSERT_TRUE(WaitUntil([&] { return server.ReceivedBytes(1).size() >= 2 * c.onTheWire.size(); }));
    EXPECT_EQ(server.ReceivedBytes(1), c.onTheWire + c.onTheWire);
    // WriteBytes covers the latest send only: 14 for "11;<korvanta/>", not 28 for both.
    EXPECT_EQ(m.manager->WriteBytes(), c.onTheWire.size());

    // Work begin and end travel as posted events; the end comes when the bytes have left.
    ASSERT_TRUE(WaitUntil([&] { return !m.workEnds.isEmpty(); }));
    // Work begin reports the size with the frame, once for each send. The number of work ends is
    // left open, and only the last one is checked.
    EXPECT_EQ(m.workBegins, (QList<qint64>{c.onTheWire.size(), c.onTheWire.size()}));
    EXPECT_EQ(m.workEnds.last(), nullptr) << "the latest send object comes back";
    EXPECT_EQ(m.manager->IndyClientSocketWorkMode(), IndyClientSocketWorkModeEnd);
}

// The binary case gives its lengths explicitly because the data contains a zero byte, at which a
// plain literal would end. Its prefix counts 3 bytes, making 5 on the wire.
INSTANTIATE_TEST_SUITE_P(Modes, SendFraming,
                         ::testing::Values(SendCase{"LengthPrefix", SocketTransferModeSizeable, "<korvanta/>",
                                                    "11;<korvanta/>"},
                                           SendCase{"LowerLayer", SocketTransferModeLowerLayer, "<korvanta/>",
                                                    "\x0B<korvanta/>\x1C\x0D"},
                                           SendCase{"Unframed", SocketTransferModeNone, "plain", "plain"},
                                           SendCase{"Binary", SocketTransferModeSizeable,
                                                    QByteArray("a\0\xFF", 3), QByteArray("3;a\0\xFF", 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AgainstPracticeServer, JoinedMessagesArriveOneByOneWithoutTheirFrames) {
    RecordedManager m(SocketTransferModeLowerLayer);
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(server.WaitFor("CONNECT"));
    // With joining on, the server holds the first message back until the second is there, so the
    // manager has to find two frames in one stream of bytes. The server uses lower-layer frames
    // before it has heard from the client, which matches the mode chosen here.
    server.Control("join on");
    server.Control("send first");
    server.Control("send second");
    ASSERT_TRUE(WaitUntil([&] { return m.messages.size() == 2; }));
    EXPECT_EQ(m.messages, (QList<QByteArray>{"first", "second"}));
    EXPECT_EQ(server.Lines("SEND").size(), 1) << "both frames went out in one write";
}

TEST_F(AgainstPracticeServer, LowerLayerFramesStayWhenTheManagerUsesTheLengthPrefix) {
    // In this mode the manager strips nothing, so the server's lower-layer frame stays part of the
    // message: 6 characters of text plus 3 frame bytes.
    RecordedManager m(SocketTransferModeNone);
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(server.WaitFor("CONNECT"));
    server.Control("send framed");
    ASSERT_TRUE(WaitUntil([&] { return m.messages.size() == 1; }));
    // The literal is split because f is a hex digit; written together, "\x0Bf" would be read as
    // one longer escape.
    EXPECT_EQ(m.messages.first(), QByteArray("\x0B"
                                             "framed\x1C\x0D"));
}

TEST_F(AgainstPracticeServer, SplitMessageArrivesOnce) {
    RecordedManager m(SocketTransferModeSizeable);
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(m.manager->DoSendString(nullptr, "hello")); // the server answers in the client's framing
    ASSERT_TRUE(server.WaitFor("RECV", "hello"));
    // "10;0123456789" has 13 bytes, so pieces of 3 make five writes, the last with a single byte.
    server.Control("split 3");
    server.Control("send 0123456789");
    ASSERT_TRUE(WaitUntil([&] { return !m.messages.isEmpty(); }));
    // Waiting for the remaining SEND lines gives a wrongly repeated message time to show up before
    // the list is compared.
    EXPECT_TRUE(WaitUntil([&] { return server.Lines("SEND").size() >= 5; }, 1000));
    EXPECT_EQ(m.messages, QList<QByteArray>{"0123456789"});
    // TCP may join pieces on the way, so the number of reads is only bounded from below.
    EXPECT_GE(m.manager->ReadBlocks(), 2);
}

TEST_F(AgainstPracticeServer, PeerCloseIsReported) {
    RecordedManager m;
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(server.WaitFor("CONNECT"));
    server.Control("disconnect");
    ASSERT_TRUE(WaitUntil([&] { return !m.manager->Connected(); }));
    // The close raises the status, and the close of the own socket once more.
    EXPECT_EQ(m.statuses, (QList<TIdStatus>{hsConnecting, hsConnected, hsDisconnected, hsDisconnected}));
    EXPECT_FALSE(m.manager->CheckConnected());
    EXPECT_GT(m.manager->LastDisconnect(), 0);
    // After the close a send fails at once; the text is not kept for the next connection.
    EXPECT_FALSE(m.manager->DoSendString(nullptr, "late"));

    // A new connect request brings the link back.
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    EXPECT_TRUE(server.WaitFor("CONNECT"));
}

TEST_F(AgainstPracticeServer, ReconnectInsideTheCloseStatusKeepsTheNewConnection) {
    RecordedManager m;
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(server.WaitFor("CONNECT"));
    bool reconnected = false;
    // This replaces the recording callback, so m.statuses no longer grows. The flag is needed
    // because one close raises hsDisconnected twice, and the second would otherwise start another
    // connect.
    m.manager->OnClientSocketStatus = [&](TIndyClientSocketManager*, TIdStatus status, const QString&) {
        if (status == hsDisconnected && !reconnected) {
            reconnected = true;
            m.manager->DoConnect(kLoopback, server.Port());
        }
    };
    server.Control("disconnect");
    ASSERT_TRUE(WaitUntil([&] { return server.Lines("CONNECT").size() == 2; }));
    ASSERT_TRUE(WaitUntil([&] { return m.manager->Connected(); }));
    // The condition is never true, so this simply lets 100 ms of events pass. Whatever is left of
    // the old close must not take the new socket down with it.
    WaitUntil([] { return false; }, 100);
    EXPECT_TRUE(m.manager->Connected());
    // Only the first connection has ended; a second CLOSE would mean the new one was dropped too.
    EXPECT_TRUE(server.Lines("CLOSE").size() == 1);
}

TEST_F(AgainstPracticeServer, OwnDisconnectStillWritesWhatWasSent) {
    RecordedManager m;
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    // Large enough that part of it may still be waiting to be written when DoDisconnect is called.
    const QByteArray big(300000, 'b');
    ASSERT_TRUE(m.manager->DoSendString(nullptr, big));
    EXPECT_TRUE(m.manager->DoDisconnect());
    // The manager counts as disconnected right away, while the pending bytes still go out. The
    // server's CLOSE line marks the point from which all 300007 bytes can be checked.
    EXPECT_FALSE(m.manager->Connected());
    EXPECT_EQ(m.statuses.last(), hsDisconnected);
    ASSERT_TRUE(server.WaitFor("CLOSE"));
    EXPECT_EQ(server.ReceivedBytes(1), "300000;" + big);
}

TEST_F(AgainstPracticeServer, AnnouncedFourGigabytesClosesTheConnection) {
    RecordedManager m;
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    ASSERT_TRUE(server.WaitFor("CONNECT"));
    // 4294967296 is 2 to the power of 32 and would become 0 in a 32-bit count, so it has to be
    // compared with the limit in a wider type. The manager closes on the announcement alone, with
    // only three bytes of the body there.
    server.Control("raw 4294967296;abc");
    ASSERT_TRUE(WaitUntil([&] { return !m.manager->Connected(); }));
    EXPECT_TRUE(
        recorder.Contains(ptError, QStringLiteral("TIndyClientSocketManager.DoReadBytes... Nachricht von "
                                                  "4294967296 Bytes")));
    EXPECT_EQ(m.statuses.last(), hsDisconnected);
    EXPECT_TRUE(m.messages.isEmpty());
    EXPECT_TRUE(server.WaitFor("CLOSE"));
}

TEST_F(AgainstPracticeServer, AutoConnectRequestsTheConnectionAgain) {
    RecordedManager m;
    m.manager->SetAutoConnectInterval(50);
    // An interval of 50 is not taken over; the getter gives 10000.
    EXPECT_EQ(m.manager->AutoConnectInterval(), 10000);
    ASSERT_TRUE(m.ConnectTo(server.Port()));
    m.manager->SetAutoConnect(true);
    server.Control("disconnect");
    ASSERT_TRUE(WaitUntil([&] { return !m.manager->Connected(); }));
    // The timer handler is called directly to spare the test the interval. It gets no address, so
    // the manager has to reuse the one from the earlier connect.
    m.manager->OnAutoConnectTimer();
    ASSERT_TRUE(WaitUntil([&] { return m.manager->Connected(); }));

    // Clearing Active closes the running connection and also keeps the timer handler from opening
    // a new one, although auto-connect is still on.
    m.manager->SetActive(false);
    EXPECT_FALSE(m.manager->Connected());
    m.manager->OnAutoConnectTimer();
    EXPECT_FALSE(m.manager->IsConnecting()) << "an inactive manager does not reconnect";
}

// A peer of the test's own, for streams the stand-in server would not send.
class HostilePeer : public ClientSocketManagerTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        ASSERT_TRUE(m.ConnectTo(listener.serverPort()));
        ASSERT_TRUE(WaitUntil([&] { return listener.hasPendingConnections(); }));
        // The socket is a Qt child of the listener. As peer is declared after listener it is
        // destroyed first and leaves its parent, so it is not deleted twice.
        peer.reset(listener.nextPendingConnection());
    }
    QTcpServer listener;
    RecordedManager m;
    std::unique_ptr<QTcpSocket> peer;
};

TEST_F(HostilePeer, GarbageKeepsMemoryBoundedAndTheLoopRunning) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    // 8 MB of text whose counts are no numbers: each block is reported and dropped.
    const QByteArray garbage = QByteArray("<korvanta>").repeated(800 * 1024);
    qint64 maxBuffered = 0;
    peer->write(garbage);
    ASSERT_TRUE(WaitUntil(
        [&] {
            // Buffered bytes are sampled on each check of the condition, so the peak is taken
            // while data is still flowing and not just at the end.
            maxBuffered = std::max<qint64>(maxBuffered, m.manager->BufferedBytes());
            return peer->bytesToWrite() == 0 && m.manager->ReadBytes() == 0 && ticks > 10;
        },
        10000));
    EXPECT_LE(maxBuffered, 64);
    EXPECT_TRUE(m.manager->Connected());
    // Once the garbage is through, a well-formed message still comes through.
    qint32 blocks = -1;
    // An empty write queue at the peer does not mean that the manager has read everything, since
    // the system may still hold data. The loop ends once 100 ms pass without a new read; otherwise
    // "5;after" could be joined to garbage and dropped with it. The start value -1 forces at least
    // one round.
    while (blocks != m.manager->ReadBlocks()) {
        blocks = m.manager->ReadBlocks();
        WaitUntil([] { return false; }, 100);
    }
    peer->write("5;after");
    ASSERT_TRUE(WaitUntil([&] { return !m.messages.isEmpty() && m.messages.last() == "after"; }));
}

TEST_F(HostilePeer, EndlessFrameIsCutAtTheBound) {
    // The frame is opened with 0x0B but has no end mark. At 2 MiB against a bound of 1 MiB the
    // manager has to give up while still collecting, and it has to release what it had buffered.
    m.manager->SetSocketTransferMode(SocketTransferModeLowerLayer);
    m.manager->SetMaxMessageSize(1024 * 1024);
    peer->write("\x0B");
    peer->write(QByteArray(2 * 1024 * 1024, 'x'));
    ASSERT_TRUE(WaitUntil([&] { return !m.manager->Connected(); }, 10000));
    EXPECT_LE(m.manager->BufferedBytes(), 0);
    EXPECT_TRUE(m.messages.isEmpty());
    EXPECT_TRUE(
        recorder.Contains(ptError, QStringLiteral("TIndyClientSocketManager.DoReadBytes... Nachricht von ")));
}

TEST_F(HostilePeer, SlowPeerNeverStallsTheLoop) {
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(1);
    // The prefix matches the 12 characters of the text. The 15 bytes leave one at a time every 20
    // ms, about 300 ms in all.
    const QByteArray message = "12;slow message";
    int sent = 0;
    QTimer dribble;
    QObject::connect(&dribble, &QTimer::timeout, [&] {
        if (sent < message.size())
            peer->write(message.mid(sent++, 1));
    });
    dribble.start(20);
    ASSERT_TRUE(WaitUntil([&] { return !m.messages.isEmpty(); }));
    EXPECT_EQ(m.messages, QList<QByteArray>{"slow message"});
    // Both bounds are loose for slow machines: a 1 ms timer could fire some 300 times in that
    // span, and a few of the 15 bytes may be read together.
    EXPECT_GT(ticks, 50) << "the event loop went on between the bytes";
    EXPECT_GE(m.manager->ReadBlocks(), 10);
}

} // namespace
