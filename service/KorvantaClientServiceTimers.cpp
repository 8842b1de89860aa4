// The service module's periodic work and its restart.
#include "KorvantaClientServiceUnit.h"

#include "ExchangeTimerSteps.h"
#include "KorvantaClientUtils.h"
#include "MessageHandlerUtils.h"
#include "MyUpdateManager.h"
#include "ServiceViewManagerUtils.h"
#include "ServicesUtils.h"
#include "connection/KorvantaInterface.h"
#include "core/Timer.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"

#include <QFileInfo>
#include <QProcess>

#include <utility>

#include <exception>

namespace korvanta {

namespace {

void timerReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, Text);
}

// The steps both import timers share: the trace text; nothing more while the network interface is
// off; otherwise the request (answers come later) or, without a connection, the error.
void importTick(TTimer& Timer, const char* TraceText, const char* ConnectionText, const char* FailurePrefix,
                bool (TKorvantaInterface::*Request)()) {
    timerReport(ptDebug, QLatin1String(TraceText));
    TKorvantaInterface& network = KorvantaInterface();
    if (!network.Active())
        return;
    Timer.SetEnabled(false);
    try {
        if (network.Connected())
            (network.*Request)();
        else
            timerReport(ptError, QString::fromUtf8(ConnectionText));
    } catch (const std::exception& e) {
        timerReport(ptException, QLatin1String(FailurePrefix) + ExceptionMessage(e));
    }
    Timer.SetEnabled(true);
}

// Whether systemd runs this process as a unit's service (it names each run).
bool underSystemd() {
    return !qEnvironmentVariableIsEmpty("INVOCATION_ID");
}

} // namespace

void TKorvantaClientServiceModul::TimerImportKorvantaDocumentsTimer(QObject*) {
    importTick(*TimerImportKorvantaDocuments,
               "TKorvantaClientServiceModul.TimerImportKorvantaDocumentsTimer...",
               "Die Verbindung zum Korvanta-Derudi-Server ist unterbrochen. Neue Dokumente können nicht "
               "importiert werden!",
               "TfrmKorvantaClient.TimerImportKorvantaDocumentsTimer... ",
               &TKorvantaInterface::CheckImportReceiveDocuments);
}

void TKorvantaClientServiceModul::TimerImportConfirmationsTimer(QObject*) {
    importTick(*TimerImportConfirmations, "TKorvantaClientServiceModul.TimerImportConfirmationsTimer...",
               "Die Verbindung zum Korvanta-Derudi-Server ist unterbrochen. Neue Lesebestätigungen können "
               "nicht importiert werden!",
               "TfrmKorvantaClient.TimerImportConfirmationsTimer... ",
               &TKorvantaInterface::CheckImportReceiveConfirmations);
}

void TKorvantaClientServiceModul::TimerSendDocumentsTimer(QObject*) {
    SendDocumentsTick(*TimerSendDocuments, QStringLiteral("TfrmKorvantaClient.TimerSendDocumentsTimer... "));
}

void TKorvantaClientServiceModul::TimerSendStatusTimer(QObject*) {
    TimerSendStatus->SetEnabled(false);
    try {
        ServiceViewManager().SendProperties();
        if (Logger().Active())
            Logger().SaveToFile();
    } catch (const std::exception& e) {
        timerReport(ptException,
                    QStringLiteral("TKorvantaService.TimerSendStatusTimer... ") + ExceptionMessage(e));
    }
    TimerSendStatus->SetEnabled(true);
}

void TKorvantaClientServiceModul::TimerSaveTimer(QObject*) {
    TimerSave->SetEnabled(false);
    ApplicationManager().IncludeApplicationState(asRunningCriticalProcess);
    try {
        SaveChangedValues();
    } catch (...) {
        // SaveChangedValues reports its own failures; the state goes and the timer runs on.
    }
    ApplicationManager().ExcludeApplicationState(asRunningCriticalProcess);
    TimerSave->SetEnabled(true);
}

void TKorvantaClientServiceModul::TimerOnlineUpdateTimer(QObject*) {
    TimerOnlineUpdate->SetEnabled(false);
    try {
        MyUpdateManager().CheckOnTimer(KorvantaClientManager().GetUpdateOptionsBinFile(),
                                       [this] { return SaveChangedValues(); });
    } catch (const std::exception& e) {
        timerReport(ptException, QStringLiteral("TKorvantaClientServiceModul.TimerOnlineUpdateTimer... ") +
                                     ExceptionMessage(e));
    }
    TimerOnlineUpdate->SetEnabled(true);
}

void TKorvantaClientServiceModul::TimerRestartTimer(QObject*) {
    const bool systemd = underSystemd();
    const QString script = ProgramFolder + QStringLiteral("/Restart.sh");
    if (!systemd && !QFileInfo::exists(script)) {
        // The timer stays on: the check repeats every second until the script is there, said once
        // (a line a second would bury every other report).
        if (!std::exchange(FRestartScriptMissingReported, true))
            timerReport(ptError, QStringLiteral("TKorvantaClientServiceModul.TimerRestartTimer... ") +
                                     script + QStringLiteral(" nicht vorhanden!"));
        return;
    }
    FRestartScriptMissingReported = false;
    // systemd stops the service and starts it again; a refusal (reported) leaves it working and
    // the request is repeated in a second.
    if (systemd && !ServicesManager().RequestRestart(QLatin1String(ServiceName)))
        return;
    TimerRestart->SetEnabled(false);
    timerReport(ptInfoDetail, QStringLiteral("Restart Client-Service..."));
    restartPrepare();
    if (!systemd && !QProcess::startDetached(script, {}, ProgramFolder))
        ProtocolManager().SendToMainThread(
            ptError,
            QStringLiteral("TKorvantaClientServiceModul.TimerRestartTimer... ") + script +
                QStringLiteral(" kann nicht gestartet werden"),
            false, true);
}

void TKorvantaClientServiceModul::restartPrepare() {
    for (TTimer* timer : Timers())
        timer->SetEnabled(false);
    ApplicationManager().IncludeApplicationState(asRestart);
    MessageHandler().DeactivateSocketServer();
    SaveChangedValues();
    closeDatabaseEngine();
    if (Logger().Active()) {
        Logger().Write(QStringLiteral("Dienst wird neu gestartet..."));
        closeTrace();
    }
}

} // namespace korvanta
