#include "KorvantaServicesUtils.h"
#include "ProcessServiceBackend.h"
#include "RecordingServiceBackend.h"
#include "ReportRecorder.h"
#include "ServicesUtils.h"
#include "StandInService.h"
#include "TestHelpers.h"
#include "os/ProcessUtils.h"

#include <QProcess>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

class KorvantaServicesTest : public ::testing::Test {
protected:
    KorvantaServicesTest() {
        auto backend = std::make_unique<TRecordingBackend>();
        Backend = backend.get();
        ServicesManager().SetBackend(std::move(backend));
    }
    ~KorvantaServicesTest() override { ResetServicesManager(); }

    TRecordingBackend* Backend;
    TReportRecorder Reports;
};

TEST_F(KorvantaServicesTest, LinesAndWhatTheyAskOfTheManager) {
    using Routine = QString (*)(const QString&);
    struct Case {
        Routine routine;
        const char* key;
        quint32 state; // of "KorvantaClientServiceModul"; 0: not registered
        const char* line;
        TProtocolType type;
        QStringList calls;
    };
    const QString client = QStringLiteral("KorvantaClientServiceModul");
    const Case cases[] = {
        {StartKorvantaService,
         "korvanta-client-service",
         1,
         "Dienst korvanta-client-service wurde gestartet...",
         ptInfo,
         {"SetRestartOnFailure " + client, "RequestStart " + client}},
        {StartKorvantaService,
         "Korvanta-Client-Service",
         4,
         "Dienst Korvanta-Client-Service ist bereits gestartet!",
         ptError,
         {}},
        {StartKorvantaService,
         "Korvanta-Client-Service",
         0,
         "Dienst Korvanta-Client-Service konnte nicht gestartet werden!",
         ptInfo,
         {"SetRestartOnFailure " + client}},
        {StopKorvantaService,
         "KORVANTA-CLIENT-SERVICE",
         4,
         "Dienst KORVANTA-CLIENT-SERVICE wurde beendet...",
         ptInfo,
         {"RequestStop " + client}},
        {StopKorvantaService,
         "Korvanta-Client-Service",
         1,
         "Dienst Korvanta-Client-Service war nicht gestartet!",
         ptError,
         {}},
        {StartKorvantaService, "Korvanta-Client-Service ", 1, "", ptUnknown, {}},
        {StopKorvantaService, "Korvanta-Client-Service ", 4, "", ptUnknown, {}},
        {KillKorvantaService, "Korvanta-Client-Service ", 4, "", ptUnknown, {}},
        {StartKorvantaService, "KorvantaClientServiceModul", 1, "", ptUnknown, {}},
    };
    for (const Case& c : cases) {
        Backend->States.clear();
        Backend->Calls.clear();
        Reports.Clear();
        if (c.state)
            Backend->States[client] = c.state;
        const QString line = c.routine(QLatin1String(c.key));
        EXPECT_EQ(line, QLatin1String(c.line)) << c.key;
        EXPECT_EQ(Backend->Calls, c.calls) << c.line;
        if (line.isEmpty()) {
            EXPECT_TRUE(Reports.Reports().empty()) << c.key;
            continue;
        }
        ASSERT_FALSE(Reports.Reports().empty()) << c.line;
        EXPECT_EQ(Reports.Reports().back().Type, c.type) << c.line;
        EXPECT_EQ(Reports.Reports().back().Text, line);
    }
}

TEST_F(KorvantaServicesTest, KillEndsTheFirstProcessOfTheProgram) {
    if (IsProcessRunning(QStringLiteral("KorvantaSrvCtrl"), false))
        GTEST_SKIP() << "a KorvantaSrvCtrl runs on this computer; the test would end it";
    EXPECT_EQ(KillKorvantaService(QStringLiteral("Korvanta-Service-Controller")),
              QStringLiteral("Dienst Korvanta-Service-Controller konnte nicht gekillt werden!"));
    EXPECT_TRUE(Reports.Contains(ptInfo, QStringLiteral("konnte nicht gekillt werden!")));

    // A program of that name, here the lock holder under the controller's program name.
    TStandInService controller(QStringLiteral("KorvantaSrvCtrl"), "KorvantaController");
    ASSERT_TRUE(controller.Started());
    EXPECT_EQ(KillKorvantaService(QStringLiteral("korvanta-service-controller")),
              QStringLiteral("Dienst korvanta-service-controller wurde gekillt..."));
    ASSERT_TRUE(controller.Process.waitForFinished(5000));
    EXPECT_EQ(controller.Process.exitStatus(), QProcess::CrashExit);
}

} // namespace
