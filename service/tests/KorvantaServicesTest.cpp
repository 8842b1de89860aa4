#include "KorvantaServicesUtils.h"
#include "ProcessServiceBackend.h"
#include "ReportRecorder.h"
#include "ServicesUtils.h"
#include "TestHelpers.h"
#include "os/ProcessUtils.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <map>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A service manager in memory that records what is asked of it besides questions.
class TRecordingBackend : public TServiceControlBackend {
public:
    std::map<QString, quint32> States;
    QStringList Calls;

    bool List(std::vector<TServiceEntry>& Entries, QString*) override {
        for (const auto& [name, state] : States)
            Entries.push_back({name, name, state});
        return true;
    }
    TServiceQuery Query(const QString& ServiceName) override {
        const auto found = States.find(ServiceName);
        return TServiceQuery{found == States.end() ? 0u : found->second, false, 0, QString()};
    }
    bool RequestStart(const QString& ServiceName, QString*) override {
        return Change("RequestStart", ServiceName, 4);
    }
    bool RequestStop(const QString& ServiceName, QString*) override {
        return Change("RequestStop", ServiceName, 1);
    }
    bool Register(const QString&, const QString& ServiceName, const QString&, QString*) override {
        return Change("Register", ServiceName, 1);
    }
    bool Unregister(const QString& ServiceName, QString*) override {
        return Change("Unregister", ServiceName, 0);
    }
    bool EnableAutoStart(const QString& ServiceName, QString*) override {
        return Change("EnableAutoStart", ServiceName, Query(ServiceName).Status);
    }
    bool SetRestartOnFailure(const QString& ServiceName, QString*) override {
        return Change("SetRestartOnFailure", ServiceName, Query(ServiceName).Status);
    }

private:
    bool Change(const char* call, const QString& ServiceName, quint32 state) {
        Calls.append(QLatin1String(call) + QLatin1Char(' ') + ServiceName);
        if (!States.count(ServiceName))
            return false;
        States[ServiceName] = state;
        return true;
    }
};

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
    QTemporaryDir dir;
    const QString program = dir.path() + QStringLiteral("/KorvantaSrvCtrl");
    ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_SERVICE_LOCK_HOLDER), program));
    ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", dir.path().toUtf8());
    ScopedEnvironmentVariable name("SERVICE_LOCK_HOLDER_NAME", "KorvantaController");
    QProcess process;
    process.start(program);
    ASSERT_TRUE(process.waitForStarted());
    ASSERT_TRUE(WaitUntil([] { return IsProcessRunning(QStringLiteral("korvantasrvctrl"), false); }));
    EXPECT_EQ(KillKorvantaService(QStringLiteral("korvanta-service-controller")),
              QStringLiteral("Dienst korvanta-service-controller wurde gekillt..."));
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
}

} // namespace
