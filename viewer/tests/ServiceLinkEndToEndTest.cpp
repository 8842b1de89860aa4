// The viewer's link against the real KorvantaClientService, run as its own process on a temporary
// data tree: the service takes the viewer's proof, answers its greeting and sends its properties.
#include "ServiceConnectorUtils.h"

#include "ReportRecorder.h"
#include "ServiceProgramFixture.h"
#include "ServiceViewerAuth.h"
#include "TestHelpers.h"
#include "TransferClientServiceProperties.h"

#include <gtest/gtest.h>

namespace korvanta {

namespace {

using test::WaitUntil;

class ViewerAndService : public test::ServiceProgramFixture {};

TEST_F(ViewerAndService, TheServiceTakesTheViewersProofAnswersItAndSendsItsProperties) {
    withWordLists();
    write(QStringLiteral("LocalPort.txt"), "0");
    ASSERT_TRUE(start());
    const int port = activateViewerServer();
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

} // namespace

} // namespace korvanta
