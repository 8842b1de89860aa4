// The service module in the test's process: what "Tesk.ini" and "LocalPort.txt" change, the viewer
// server's bindings and its TLS beyond loopback, the import and send steps, the restart, and the
// saving of changed settings.
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "MessageHandlerUtils.h"
#include "PracticeServerProcess.h"
#include "RecordingServiceBackend.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceModulFixture.h"
#include "ServicesUtils.h"
#include "StandardErrorCapture.h"
#include "SystemUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "core/Timer.h"
#include "exchange/KorvantaFormManager.h"
#include "runtime/ApplicationManager.h"
#include "transfer/ArchivManager.h"
#include "update/UpdateOptions.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// ---- Tesk.ini ----

struct TeskCase {
    const char* Name;
    const char* Ini;
    const char* IP;
    int Port;
    bool ExportToStarcArchiv;
    const char* StarcArchiveFolder;
    const char* StarcFeldtrennzeichen;
};

class TeskIni : public ServiceModulFixture, public ::testing::WithParamInterface<TeskCase> {};

TEST_P(TeskIni, OverridesOnlyTheKeysItNamesThroughTheSetters) {
    // As the settings files gave them.
    KorvantaInterface().SetIP("127.0.0.5");
    KorvantaInterface().SetPort(8095);
    Options().SetExportToStarcArchiv(false);
    Options().SetStarcArchiveFolder("/starc");
    Options().SetStarcFeldtrennzeichen(";");
    KorvantaInterface().Changed = false;
    write(QStringLiteral("Tesk.ini"), GetParam().Ini);
    startAndInitialise();
    const TeskCase& expected = GetParam();
    EXPECT_EQ(KorvantaInterface().IP(), AnsiString(expected.IP));
    EXPECT_EQ(KorvantaInterface().Port(), expected.Port);
    // A changed value is saved with the next save: the setters marked it.
    EXPECT_EQ(KorvantaInterface().Changed,
              expected.Port != 8095 || AnsiString(expected.IP) != AnsiString("127.0.0.5"));
    EXPECT_EQ(Options().ExportToStarcArchiv(), expected.ExportToStarcArchiv);
    EXPECT_EQ(Options().StarcArchiveFolder(), AnsiString(expected.StarcArchiveFolder));
    EXPECT_EQ(Options().StarcFeldtrennzeichen(), AnsiString(expected.StarcFeldtrennzeichen));
}

INSTANTIATE_TEST_SUITE_P(
    Service, TeskIni,
    ::testing::Values(TeskCase{"OnlyThePort", "[Default]\r\nKorvantaInterface.Port=9001\r\n", "127.0.0.5",
                               9001, false, "/starc", ";"},
                      TeskCase{"EveryKeyAndAYesWord",
                               "[default]\nKorvantaInterface.IP=127.0.0.9\nOptions.ExportToStarcArchiv=Ja\n"
                               "Options.StarcArchiveFolder=/archiv\nOptions.StarcFeldtrennzeichen=|\n",
                               "127.0.0.9", 8095, true, "/archiv", "|"},
                      TeskCase{"ValuesThatDoNotReadKeepTheLoadedOnes",
                               "[Default]\nKorvantaInterface.Port=viele\nOptions.ExportToStarcArchiv=\n",
                               "127.0.0.5", 8095, false, "/starc", ";"},
                      TeskCase{"AnotherSectionChangesNothing", "[Andere]\nKorvantaInterface.Port=9001\n",
                               "127.0.0.5", 8095, false, "/starc", ";"}),
    [](const ::testing::TestParamInfo<TeskCase>& Info) { return std::string(Info.param.Name); });

// ---- Bindings of the viewer server ----

struct BindingsCase {
    const char* Name;
    // Address, port, active of "LocalBindings.Bin"; none: no file.
    std::vector<std::tuple<const char*, int, bool>> Stored;
    // Content of "LocalPort.txt"; null: no file.
    const char* LocalPort;
    QStringList Expected;
};

class ViewerBindings : public ServiceModulFixture, public ::testing::WithParamInterface<BindingsCase> {};

TEST_P(ViewerBindings, AreLoopbackByDefaultAndTakeTheServicePortOrTheLocalPort) {
    const BindingsCase& c = GetParam();
    if (!c.Stored.empty()) {
        TLocalBindings stored;
        for (const auto& [ip, port, active] : c.Stored) {
            TLocalBinding* binding = stored.Add();
            binding->SetIP(AnsiString(ip));
            binding->SetPort(port);
            binding->SetActive(active);
        }
        QDir().mkpath(path(QStringLiteral("Database")));
        ASSERT_TRUE(stored.SaveToFile(path(QStringLiteral("Database/LocalBindings.Bin"))));
    }
    if (c.LocalPort)
        write(QStringLiteral("LocalPort.txt"), c.LocalPort);
    startAndInitialise();
    const TLocalBindings* bindings = MessageHandler().GetLocalBindings();
    ASSERT_NE(bindings, nullptr);
    QStringList actual;
    for (int i = 0; i < bindings->Count(); ++i)
        actual << QStringLiteral("%1:%2:%3")
                      .arg(bindings->Items(i)->IP().toQString())
                      .arg(bindings->Items(i)->Port())
                      .arg(bindings->Items(i)->Active() ? QStringLiteral("on") : QStringLiteral("off"));
    EXPECT_EQ(actual, c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Service, ViewerBindings,
    ::testing::Values(BindingsCase{"NoSettingListensOnLoopback", {}, nullptr, {"127.0.0.1:8093:on"}},
                      BindingsCase{"StoredPortsBecomeTheServicePort",
                                   {{"127.0.0.1", 8091, true}, {"192.168.10.5", 9000, false}},
                                   nullptr,
                                   {"127.0.0.1:8093:on", "192.168.10.5:8093:off"}},
                      BindingsCase{"LocalPortChangesOnlyThePort", {}, "8100\n", {"127.0.0.1:8100:on"}},
                      BindingsCase{"LocalPortKeepsAStoredAddress",
                                   {{"10.0.0.7", 8091, true}},
                                   "8100",
                                   {"10.0.0.7:8100:on"}},
                      BindingsCase{"LocalPortThatIsNoNumberGivesZero", {}, "acht", {"127.0.0.1:0:on"}},
                      BindingsCase{"EmptyLocalPortChangesNothing", {}, "", {"127.0.0.1:8093:on"}}),
    [](const ::testing::TestParamInfo<BindingsCase>& Info) { return std::string(Info.param.Name); });

// A binding beyond loopback speaks TLS only; tests never bind there, so the server's TLS hook makes
// a loopback binding speak as one would.
struct TlsCase {
    const char* Name;
    bool Tls;
};

class ViewerServerTransport : public ServiceModulFixture, public ::testing::WithParamInterface<TlsCase> {};

TEST_P(ViewerServerTransport, ABindingThatSpeaksTlsRefusesAPlainViewerAndIsReported) {
    write(QStringLiteral("LocalPort.txt"), "0");
    startAndInitialise();
    MessageHandler().ServerSocketManager()->ForceTlsForTests = GetParam().Tls;
    Modul->TimerActivateSocketServerTimer(Modul->TimerActivateSocketServer);
    const TServerSocketManager* server = MessageHandler().ServerSocketManager();
    ASSERT_TRUE(server->Active());
    const QString address = QStringLiteral("127.0.0.1:") + QString::number(server->ListeningPort());
    EXPECT_EQ(Reports->Contains(ptWarning,
                                QStringLiteral("Dienst ist aus dem Netzwerk erreichbar (TLS): ") + address),
              GetParam().Tls);
    // The viewer key lies in the data root before anyone can connect.
    const QString keyFile = KorvantaClientManager().GetServiceViewerKeyFile();
    ASSERT_TRUE(QFileInfo::exists(keyFile));

    // A plain viewer: over TLS its first frame is no handshake, and nothing plain ever came back.
    QStringList steps{QStringLiteral("auth"), QStringLiteral("wait-close"), QStringLiteral("500")};
    if (GetParam().Tls)
        steps = {QStringLiteral("send"), QStringLiteral("GetServiceState"), QStringLiteral("wait-close"),
                 QStringLiteral("5000")};
    QProcess viewer;
    viewer.start(QStringLiteral(KORVANTA_PYTHON3),
                 QStringList{QStringLiteral(KORVANTA_VIEWER_CLIENT), QStringLiteral("--port"),
                             QString::number(server->ListeningPort()), QStringLiteral("--key-file"),
                             keyFile} +
                     steps);
    ASSERT_TRUE(WaitUntil([&] { return viewer.state() == QProcess::NotRunning; }, 20000));
    const QString output = QString::fromUtf8(viewer.readAllStandardOutput());
    EXPECT_EQ(output, GetParam().Tls ? QStringLiteral("closed 0\ndone\n")
                                     : QStringLiteral("challenge\nopen\ndone\n"));
    EXPECT_EQ(Reports->Contains(ptWarning, QStringLiteral("Anmeldung abgelehnt")), GetParam().Tls);
}

INSTANTIATE_TEST_SUITE_P(Service, ViewerServerTransport,
                         ::testing::Values(TlsCase{"Loopback", false}, TlsCase{"BeyondLoopback", true}),
                         [](const ::testing::TestParamInfo<TlsCase>& Info) {
                             return std::string(Info.param.Name);
                         });

using ServiceThreadWindow = ServiceModulFixture;

// Reports made in one pass reach the thread window together: their journal lines are all there once
// the window has them, in order, each as it would be alone.
TEST_F(ServiceThreadWindow, ReportsHandedOverTogetherAreAllInTheJournalAfterwards) {
    ScopedEnvironmentVariable journal("JOURNAL_STREAM", "8:123456");
    start();
    QObject* window = Modul->ThreadWindowHandle();
    ProtocolManager().SetThreadWindowHandle(window);
    // What the start left for the window goes first.
    QCoreApplication::sendPostedEvents(window);
    TStandardErrorCapture capture;
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("eins"));
    ProtocolManager().SendToMainThread(ptInfoDetail, QStringLiteral("zwei"));
    ProtocolManager().SendToMainThread(ptWarning, QStringLiteral("drei"));
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("vier"));
    ProtocolManager().SendToMainThread(ptSocket, QStringLiteral("fünf"));
    EXPECT_EQ(capture.Bytes().toStdString(), "");
    QCoreApplication::sendPostedEvents(window);
    EXPECT_EQ(capture.Bytes().toStdString(), "<6>Information: eins\n<7>Detail-Information: zwei\n<4>Warnung: drei\n"
                                             "<6>Information: vier\n<6>Verbindungen: f\xC3\xBCnf\n");
    ProtocolManager().SetThreadWindowHandle(nullptr);
}

// ---- Import and send steps ----

using ServiceTimers = ServiceModulFixture;

TEST_F(ServiceTimers, ImportTimersWithoutNetworkLinkOnlyTraceAndStayArmed) {
    startAndInitialise();
    KorvantaInterface().SetActive(false);
    Reports->Clear();
    Modul->TimerImportKorvantaDocumentsTimer(Modul->TimerImportKorvantaDocuments);
    Modul->TimerImportConfirmationsTimer(Modul->TimerImportConfirmations);
    ASSERT_EQ(Reports->Reports().size(), 2u);
    EXPECT_EQ(Reports->Reports()[0].Type, ptDebug);
    EXPECT_EQ(Reports->Reports()[0].Text,
              QStringLiteral("TKorvantaClientServiceModul.TimerImportKorvantaDocumentsTimer..."));
    EXPECT_EQ(Reports->Reports()[1].Text,
              QStringLiteral("TKorvantaClientServiceModul.TimerImportConfirmationsTimer..."));
    EXPECT_TRUE(Modul->TimerImportKorvantaDocuments->Enabled());
    EXPECT_EQ(Modul->TimerImportKorvantaDocuments->Interval(), 30000);
    EXPECT_TRUE(Modul->TimerImportConfirmations->Enabled());
    EXPECT_EQ(Modul->TimerImportConfirmations->Interval(), 60000);

    // Switched on but not connected: the error, and still armed.
    KorvantaInterface().SetActive(true);
    KorvantaInterface().DoActivate(false);
    Modul->TimerImportKorvantaDocumentsTimer(Modul->TimerImportKorvantaDocuments);
    EXPECT_TRUE(Reports->Contains(ptError, QStringLiteral("Neue Dokumente können nicht importiert werden!")));
    EXPECT_TRUE(Modul->TimerImportKorvantaDocuments->Enabled());
}

TEST_F(ServiceTimers, SendingSkipsTicksWhileTheExportFolderIsEmptyAndResumesOnceItIsSet) {
    PracticeServerProcess server({QStringLiteral("--data"), QStringLiteral(KORVANTA_PRACTICE_SERVER_DATA)});
    ASSERT_TRUE(server.Started()) << server.StandardError().constData();
    KorvantaInterface().SetActive(true);
    KorvantaInterface().SetPort(server.Port());
    Options().SetKorvantaExportFolder(AnsiString());
    startAndInitialise();
    ASSERT_TRUE(WaitUntil([] { return KorvantaInterface().Connected(); }));

    Modul->TimerSendDocumentsTimer(Modul->TimerSendDocuments);
    EXPECT_TRUE(Modul->TimerSendDocuments->Enabled());

    const QString exportFolder = path(QStringLiteral("KorvantaExport"));
    Options().SetKorvantaExportFolder(AnsiString(exportFolder));
    TTransferDocument document;
    document.SetDocumentKorvantaID("22222222222222222222222222222222");
    document.SetKorvantaReceiverID("0D3E7B14C95A4F2E8B61A7C3D2E9F482");
    document.TransferPatient()->SetNachname("Müller");
    document.SetDocumentFileName("Befund.txt");
    document.SetDocumentFileExtension("txt");
    document.SetDocumentData("Befund\r\n");
    document.SetDocumentFileSize(8);
    ASSERT_TRUE(ArchivManager().DoArchiveKorvantaExportDocument(&document, [](const QString& FileName) {
        WriteFileBytes(FileName, "01380006301\r\n");
        return true;
    }));
    Modul->TimerSendDocumentsTimer(Modul->TimerSendDocuments);
    EXPECT_TRUE(WaitUntil([&] { return server.AnsweredCommands().contains("senddocument"); }));
    EXPECT_TRUE(Modul->TimerSendDocuments->Enabled());
}

// ---- Restart ----

struct RestartCase {
    const char* Name;
    bool UnderSystemd;
    bool WithScript;
};

class ServiceRestart : public ServiceModulFixture, public ::testing::WithParamInterface<RestartCase> {};

TEST_P(ServiceRestart, HandsOverToSystemdOrTheScriptElseReportsTheMissingScriptOnceAndWorksOn) {
    const RestartCase& c = GetParam();
    auto backend = std::make_unique<TRecordingBackend>();
    TRecordingBackend& services = *backend;
    services.States[QStringLiteral("KorvantaClientServiceModul")] = 4;
    ServicesManager().SetBackend(std::move(backend));
    std::unique_ptr<ScopedEnvironmentVariable> invocation;
    if (c.UnderSystemd)
        invocation = std::make_unique<ScopedEnvironmentVariable>("INVOCATION_ID", "0123456789abcdef");
    const QString marker = path(QStringLiteral("restarted"));
    if (c.WithScript) {
        // The marker appears whole (written beside it, then renamed): the test reads it as soon as
        // it exists.
        const QByteArray to = QFile::encodeName(marker);
        write(QStringLiteral("Restart.sh"),
              "#!/bin/sh\necho \"$@\" > \"" + to + ".part\" && mv \"" + to + ".part\" \"" + to + "\"\n");
        QFile::setPermissions(path(QStringLiteral("Restart.sh")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    startAndInitialise();
    const std::vector<bool> running = timersOn();
    Modul->OnInfoRestartApp(nullptr);
    EXPECT_TRUE(
        Reports->Contains(ptInfoDetail, QStringLiteral("TKorvantaClientServiceModul.OnInfoRestartApp... "
                                                       "Dienst sollte neu gestartet werden!")));
    ASSERT_TRUE(Modul->TimerRestart->Enabled());
    EXPECT_EQ(Modul->TimerRestart->Interval(), 1000);
    // Three ticks of the timer, as long as it is on.
    for (int tick = 0; tick < 3 && Modul->TimerRestart->Enabled(); ++tick)
        Modul->TimerRestartTimer(Modul->TimerRestart);

    const QString missing = QStringLiteral("TKorvantaClientServiceModul.TimerRestartTimer... ") + Program +
                            QStringLiteral("/Restart.sh nicht vorhanden!");
    int missingReports = 0;
    for (const TReportRecorder::Report& report : Reports->Reports())
        missingReports += report.Type == ptError && report.Text == missing;
    const bool handedOver = c.UnderSystemd || c.WithScript;
    EXPECT_EQ(missingReports, handedOver ? 0 : 1);
    EXPECT_EQ(services.Calls.contains(QStringLiteral("RequestRestart KorvantaClientServiceModul")),
              c.UnderSystemd);
    EXPECT_EQ(ApplicationManager().HasApplicationState({asRestart}), handedOver);
    if (handedOver) {
        for (const bool on : timersOn())
            EXPECT_FALSE(on);
        EXPECT_FALSE(MessageHandler().ServerSocketManager()->Active());
    } else {
        // The service works on: only the restart timer came on.
        std::vector<bool> expected = running;
        expected.back() = true;
        EXPECT_EQ(timersOn(), expected);
    }
    // The script runs without arguments, only when systemd does not run the service.
    EXPECT_EQ(
        WaitUntil([&] { return QFileInfo::exists(marker); }, c.WithScript && !c.UnderSystemd ? 5000 : 200),
        c.WithScript && !c.UnderSystemd);
    if (QFileInfo::exists(marker)) {
        EXPECT_EQ(ReadFileBytes(marker), "\n");
    }
}

INSTANTIATE_TEST_SUITE_P(Service, ServiceRestart,
                         ::testing::Values(RestartCase{"NeitherSystemdNorScript", false, false},
                                           RestartCase{"Script", false, true},
                                           RestartCase{"SystemdBeforeTheScript", true, true}),
                         [](const ::testing::TestParamInfo<RestartCase>& Info) {
                             return std::string(Info.param.Name);
                         });

// ---- Saving ----

using ServiceSaving = ServiceModulFixture;

TEST_F(ServiceSaving, WritesTheSevenObjectsInOrderWhenChangedAndStopsAtTheFirstFailure) {
    startAndInitialise();
    const TKorvantaClientManager& files = KorvantaClientManager();
    const QStringList inOrder{files.GetMandantenBinFile(),     files.GetKorvantaInterfaceBinFile(),
                              files.GetKorvantaFormsBinFile(), files.GetOptionsBinFile(),
                              files.GetLocalOptionsBinFile(),  files.GetUpdateOptionsBinFile(),
                              files.GetSystemBinFile()};
    for (const QString& file : inOrder)
        QFile::remove(file);
    Mandanten().Changed = true;
    KorvantaInterface().Changed = true;
    KorvantaFormManager().Changed = true;
    Options().Changed = true;
    LocalOptions().Changed = true;
    UpdateOptions().Changed = true;
    SystemClas().Changed = true;
    // The options cannot be written: their file's place is a folder.
    ASSERT_TRUE(QDir().mkpath(files.GetOptionsBinFile()));
    EXPECT_FALSE(Modul->SaveChangedValues());
    for (int i = 0; i < inOrder.size(); ++i) {
        if (i != 3) {
            EXPECT_EQ(QFileInfo(inOrder[i]).isFile(), i < 3) << inOrder[i].toStdString();
        }
    }
    EXPECT_TRUE(
        Reports->Contains(ptException, QStringLiteral("SaveChangedValues... ") + files.GetOptionsBinFile()));

    // The periodic save writes the rest and leaves the critical state again.
    QDir(files.GetOptionsBinFile()).removeRecursively();
    Modul->TimerSaveTimer(Modul->TimerSave);
    for (const QString& file : inOrder)
        EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
    EXPECT_TRUE(Modul->TimerSave->Enabled());
    EXPECT_FALSE(ApplicationManager().HasApplicationState({asRunningCriticalProcess}));
}

} // namespace
