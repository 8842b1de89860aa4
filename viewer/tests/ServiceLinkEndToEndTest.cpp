// The viewer's link against the real KorvantaClientService, run as its own process on a temporary
// data tree: the service takes the viewer's proof, answers its greeting and sends its properties.
#include "ServiceConnectorUtils.h"

#include "ReportRecorder.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceProgramFixture.h"
#include "ServiceViewerAuth.h"
#include "TestHelpers.h"
#include "TransferClientServiceProperties.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <numeric>
#include <vector>

namespace korvanta {

namespace {

using test::WaitUntil;

class ViewerAndService : public test::ServiceProgramFixture {
protected:
    // The service, listening for viewers on a loopback port of the system's choice; that port.
    int listenForViewers() {
        withWordLists();
        write(QStringLiteral("LocalPort.txt"), "0");
        return start() ? activateViewerServer() : 0;
    }
};

TEST_F(ViewerAndService, TheServiceTakesTheViewersProofAnswersItAndSendsItsProperties) {
    const int port = listenForViewers();
    ASSERT_GT(port, 0) << errors().toStdString();

    test::TReportRecorder recorder;
    TServiceConnector connector;
    // The viewer beside the service finds the key the service made in its data tree.
    EXPECT_EQ(ServiceViewerKeyFileFor(Program), path(QStringLiteral("ServiceViewerKey.txt")));
    connector.SetKeyFile(ServiceViewerKeyFileFor(Program));
    TTransferClientServiceProperties received;
    connector.OnGetServiceProperties = [&](TServiceConnector*, TTransferClientServiceProperties* Properties) {
        received.Assign(Properties);
    };
    connector.SetIP(QStringLiteral("127.0.0.1"));
    connector.SetPort(port);
    connector.SetActive(true);
    ASSERT_TRUE(waitForError(QStringLiteral("Viewer angemeldet (127.0.0.1:"))) << errors().toStdString();
    const auto heard = [&](const QString& Text) {
        for (const auto& report : recorder.Reports())
            if (report.ID == 1 && report.Text.contains(Text))
                return true;
        return false;
    };
    EXPECT_TRUE(WaitUntil([&] { return heard(QStringLiteral("Welcome to Korvanta Client ;-")); }, 10000));

    ASSERT_FALSE(ask(QStringLiteral("fire TimerSendStatus"), QStringLiteral("fired")).isEmpty());
    EXPECT_TRUE(WaitUntil([&] { return !received.BinaryPath().isEmpty(); }, 10000));
    EXPECT_EQ(received.BinaryPath(), Program);
    connector.SetActive(false);
    EXPECT_EQ(stop(), 0);
}

// A viewer link that counts its tries.
class TCountingConnector : public TServiceConnector {
public:
    void DoConnect(const QString& aIP, int aPort) override {
        ++Tries;
        TServiceConnector::DoConnect(aIP, aPort);
    }
    int Tries = 0;
};

// Two hundred viewers at once, all from this computer: the service lets only a few of one address
// wait for their proof and turns the others away at accept; each comes again within a second, and
// within ten seconds every one is in.
TEST_F(ViewerAndService, TwoHundredViewersAtOnceAreAllInWithinTenSeconds) {
    const int port = listenForViewers();
    ASSERT_GT(port, 0) << errors().toStdString();
    test::TReportRecorder recorder;
    std::vector<std::unique_ptr<TCountingConnector>> viewers;
    for (int i = 0; i < 200; ++i) {
        auto viewer = std::make_unique<TCountingConnector>();
        viewer->SetKeyFile(ServiceViewerKeyFileFor(Program));
        viewer->SetIP(QStringLiteral("127.0.0.1"));
        viewer->SetPort(port);
        viewers.push_back(std::move(viewer));
    }
    const auto in = [&] {
        return std::count_if(viewers.begin(), viewers.end(),
                             [](const auto& viewer) { return viewer->LinkUp(); });
    };
    QElapsedTimer took;
    took.start();
    for (auto& viewer : viewers)
        viewer->SetActive(true);
    EXPECT_TRUE(WaitUntil([&] { return in() == 200; }, 10000)) << in() << " in";
    const qint64 tries = std::accumulate(viewers.begin(), viewers.end(), qint64(0),
                                         [](qint64 sum, const auto& viewer) { return sum + viewer->Tries; });
    std::cout << "200 viewers in after " << took.elapsed() << " ms, " << tries << " tries\n";
    ASSERT_TRUE(waitForError(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")));
    // The service said once a minute how many it turned away, not one line each.
    EXPECT_LE(errors().count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 2);
    EXPECT_TRUE(WaitUntil([&] { return errors().count(QStringLiteral("Viewer angemeldet (")) == 200; }));
    for (auto& viewer : viewers)
        viewer->SetActive(false);
    EXPECT_EQ(stop(), 0);
}

// A peer that holds twenty silent connections keeps no viewer out: from another address it has
// only its share of the places, however often it comes again; from the viewer's own address its
// oldest give way to the viewer. The viewer is in within two seconds.
TEST_F(ViewerAndService, TwentySilentConnectionsOfOneAddressKeepNoViewerOut) {
    const int port = listenForViewers();
    ASSERT_GT(port, 0) << errors().toStdString();
    const struct {
        const char* Name;
        QString From;
        bool ComesAgain;
    } cases[] = {
        {"another address, coming again at once", QStringLiteral("127.0.0.2"), true},
        {"the viewer's address, holding on", QStringLiteral("127.0.0.1"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::unique_ptr<QTcpSocket>> silent(20);
        bool done = false;
        std::function<void(size_t)> open = [&](size_t Index) {
            if (done)
                return;
            auto socket = std::make_unique<QTcpSocket>();
            socket->bind(QHostAddress(c.From), 0);
            if (c.ComesAgain)
                QObject::connect(socket.get(), &QTcpSocket::disconnected, socket.get(),
                                 [&open, Index] { QTimer::singleShot(0, [&open, Index] { open(Index); }); });
            socket->connectToHost(QStringLiteral("127.0.0.1"), quint16(port));
            silent[Index] = std::move(socket);
        };
        for (size_t i = 0; i < silent.size(); ++i)
            open(i);
        const auto held = [&] {
            return std::count_if(silent.begin(), silent.end(), [](const auto& socket) {
                return socket && socket->state() == QAbstractSocket::ConnectedState;
            });
        };
        ASSERT_TRUE(WaitUntil([&] { return held() >= TServerSocketManager::MaxUnprovenPerAddress; }));
        test::WaitUntil([] { return false; }, 300);

        TServiceConnector connector;
        connector.SetKeyFile(ServiceViewerKeyFileFor(Program));
        connector.SetIP(QStringLiteral("127.0.0.1"));
        connector.SetPort(port);
        QElapsedTimer took;
        took.start();
        connector.SetActive(true);
        ASSERT_TRUE(WaitUntil([&] { return connector.LinkUp(); }, 5000));
        std::cout << c.Name << ": in after " << took.elapsed() << " ms\n";
        EXPECT_LT(took.elapsed(), 2000);
        // On the viewer's address the oldest of the peer's share gave way to it.
        if (!c.ComesAgain) {
            EXPECT_EQ(held(), TServerSocketManager::MaxUnprovenPerAddress - 1);
        }
        connector.SetActive(false);
        // Tries still due come to nothing, and closing calls no more.
        done = true;
        for (auto& socket : silent)
            socket->disconnect();
        test::WaitUntil([] { return false; }, 100);
        silent.clear();
    }
    EXPECT_EQ(stop(), 0);
}

} // namespace

} // namespace korvanta
