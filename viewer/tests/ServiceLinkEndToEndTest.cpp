// The viewer's link against the real KorvantaClientService, run as its own process on a temporary
// data tree: the service takes the viewer's proof, answers its greeting and sends its properties.
#include "ServiceConnectorUtils.h"

#include "ReportRecorder.h"
#include "ServiceProgramFixture.h"
#include "ServiceViewerAuth.h"
#include "TestHelpers.h"
#include "TransferClientServiceProperties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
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

// Two hundred viewers at once: the service lets only so many wait for their proof, the others are
// closed at accept or kept waiting, say so and come again with their timer; within a minute every
// one is in, or has said it is not and is trying again.
TEST_F(ViewerAndService, TwoHundredViewersAtOnceGetInOrSaySoAndTryAgain) {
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
    for (auto& viewer : viewers)
        viewer->SetActive(true);
    const auto in = [&] {
        return std::count_if(viewers.begin(), viewers.end(),
                             [](const auto& viewer) { return viewer->LinkUp(); });
    };
    WaitUntil([&] { return in() == 200; }, 60000);
    const auto said = [&](const QString& Text) {
        return std::count_if(recorder.Reports().begin(), recorder.Reports().end(), [&](const auto& report) {
            return report.ID == 0 && report.Text.startsWith(Text);
        });
    };
    // Those still out have been told why, and tried more than once.
    const qsizetype out = 200 - in();
    EXPECT_GE(said(QStringLiteral("Disconnect from ")) + said(QStringLiteral("Der Dienst 127.0.0.1:")) +
                  said(QStringLiteral("SocketError: ")),
              out);
    for (const auto& viewer : viewers)
        EXPECT_TRUE(viewer->LinkUp() || viewer->Tries >= 2) << viewer->Tries;
    EXPECT_GE(in(), 16);
    // The service said once a minute how many it turned away, not one line each.
    EXPECT_LE(errors().count(QStringLiteral("Zu viele Verbindungen ohne Anmeldung")), 2);
    for (auto& viewer : viewers)
        viewer->SetActive(false);
    EXPECT_EQ(stop(), 0);
}

} // namespace

} // namespace korvanta
