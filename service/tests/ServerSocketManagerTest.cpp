#include "FakeClock.h"
#include "IndyServerMessagesUtils.h"
#include "ReportRecorder.h"
#include "ServerFixture.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "TestHelpers.h"

#include <QElapsedTimer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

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

// A proven in-process client, for what the server sends.
class TProvenClient {
public:
    TProvenClient(TServerFixture& f) : m_fixture(f) {
        m_socket.connectToHost(QStringLiteral("127.0.0.1"), quint16(f.Port()));
        QList<QByteArray> frames;
        WaitUntil([&] {
            if (m_socket.bytesAvailable())
                (void)m_reader.ReadBlock(m_socket.readAll(), frames);
            return !frames.isEmpty();
        });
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
        WaitUntil([&] { return item() && item()->Authenticated; });
    }

    TTCPClientItem* item() const {
        auto* items = m_fixture.Server->TCPClientItems();
        return items->Count() > 0 ? items->Items(0) : nullptr;
    }
    QTcpSocket& Socket() { return m_socket; }

private:
    TServerFixture& m_fixture;
    QTcpSocket m_socket;
    TSocketReader m_reader{SocketTransferModeSizeable};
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
