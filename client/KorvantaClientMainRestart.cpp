// How the client ends and restarts itself, and its help call.
#include "KorvantaClientMainFrm.h"

#include "DialogManager.h"
#include "HelpFrm.h"
#include "MemIniFile.h"
#include "MyApplicationManager.h"
#include "connection/KorvantaInterface.h"
#include "core/Timer.h"
#include "forms/Screen.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/WMisc.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace korvanta {

// Prepares a restart but does not start it. The handler writes the restarter's ini file and sets
// asRestart; TimerRestartTimer sees that state on a later tick and starts the restarter. With
// asExitProcess set there is nothing to prepare, since that timer then relaunches the client
// itself without the restarter.
void TfrmKorvantaClientMain::OnDoRestart(QObject*) {
    if (ApplicationManager().HasApplicationState({asExitProcess}))
        return;
    try {
        // The folder holding the restarter serves twice below, as the target of the update and as
        // the place of the client to start again.
        const QString programFolder = QFileInfo(MyApplicationManager().RestarterFileName()).absolutePath();
        const QString fileName = TMyApplicationManager::RestarterIniFileName();
        // Written anew, so that the keys stand in their order whatever an older file held.
        QFile::remove(fileName);
        TMemIniFile ini(fileName);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateGUID"), CreateGUIDHex().toQString());
        ini.WriteInteger(QStringLiteral("Updates"), QStringLiteral("UpdateState"), 1);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateSourceFolder"), UpdatesFolder);
        ini.WriteString(QStringLiteral("Updates"), QStringLiteral("UpdateTargetFolder"), programFolder);
        ini.WriteString(QStringLiteral("Restart"), QStringLiteral("RestartFileName"),
                        programFolder + QStringLiteral("/KorvantaClient"));
        // The restart time lies 30 seconds ahead: written at 12:00:00, it reads 12:00:30.
        ini.WriteDateTime(QStringLiteral("Restart"), QStringLiteral("RestartDateTime"),
                          ToDateTime(Clock().Now().addSecs(30)));
        QString error;
        // A failed write comes back as false with a text, so it is turned into an exception to
        // reach the same report as the other failures.
        if (!ini.UpdateFile(&error))
            throw Exception(error);
        ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Updates werden in Kürze installiert..."));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException, QStringLiteral("TfrmKorvantaClientMain.OnDoRestart... ") + ExceptionMessage(e));
    }
    ApplicationManager().IncludeApplicationState(asRestart);
}

// Polls two states. asExitProcess is tested first and wins over asRestart: the client saves,
// starts its successor and exits. With asRestart alone the separate restarter takes over and the
// window closes the normal way. With neither, the tick does nothing and the timer keeps running.
void TfrmKorvantaClientMain::TimerRestartTimer(QObject*) {
    if (ApplicationManager().HasApplicationState({asExitProcess})) {
        // The client restarts itself: no close query, no settings-store sweep, no store close.
        TimerRestart->SetEnabled(false);
        // DisableAllTimer does not cover TimerRestart, which is why that one is switched off
        // separately.
        DisableAllTimer();
        ApplicationManager().IncludeApplicationState(asShutDown);
        // ExitProcess below bypasses Close, so changed values and the log have to be written here.
        SaveChangedValues();
        if (Logger().Active()) {
            Logger().Write(QStringLiteral("Applikation wird neu gestartet..."));
            Logger().Done();
            Logger().SaveToFile();
        }
        // The new process finds the lock free, or is let through by "IgnoreMutex.txt".
        if (ReleaseMutex && ReleaseMutex())
            waitProcessingMessages(1000);
        QString error;
        if (!WriteFileAtomic(MyAppFolder + QStringLiteral("/IgnoreMutex.txt"), QByteArray("Restart..."), true,
                             &error))
            ProtocolManager().SendToMainThread(
                ptError, QStringLiteral("TfrmKorvantaClientMain.TimerRestartTimer... ") + error);
        // Started detached, because the new process has to outlive this one.
        if (!QProcess::startDetached(RestartProgramFile, {}))
            ProtocolManager().SendToMainThread(
                ptError, QStringLiteral("TfrmKorvantaClientMain.TimerRestartTimer... ") + RestartProgramFile +
                             QStringLiteral(" kann nicht gestartet werden"));
        ExitProcess(0);
        return;
    }
    if (!ApplicationManager().HasApplicationState({asRestart}))
        return;
    if (MyApplicationManager().ExistRestarter()) {
        // Off before the start, so that a further tick cannot launch a second restarter.
        TimerRestart->SetEnabled(false);
        KorvantaInterface().DoActivate(false);
        if (MyApplicationManager().StartRestarter())
            TimerShutdownInFiveSeconds->SetEnabled(true);
    } else {
        // The timer stays on in this branch. Were asRestart left set, every tick would report the
        // missing restarter again.
        ApplicationManager().ExcludeApplicationState(asRestart);
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("Das Restarter-Programm ist nicht installiert!"));
    }
}

void TfrmKorvantaClientMain::TimerShutdownInFiveSecondsTimer(QObject*) {
    // One shot: the timer must not fire again while Close is at work.
    TimerShutdownInFiveSeconds->SetEnabled(false);
    Close();
}

void TfrmKorvantaClientMain::DoShutDownInFiveSeconds() {
    // The periodic work stops first; the shutdown timer is not among those DisableAllTimer
    // switches off.
    DisableAllTimer();
    TimerShutdownInFiveSeconds->SetEnabled(true);
    ProtocolManager().SendToMainThread(ptInfo, QStringLiteral("Client wird beendet..."), true);
}

void TfrmKorvantaClientMain::actShutDownExecute(QObject*) {
    Close();
}

// F1 reaches the window as this action's shortcut (the key is then no key press any more), and the
// side bar's "Hilfe" entry runs it: both open the help.
void TfrmKorvantaClientMain::actHelpExecute(QObject*) {
    DoOpenHelpFile();
}

void TfrmKorvantaClientMain::DoOpenHelpFile() {
    if (ApplicationManager().WantShutDown())
        return;
    try {
        // The call ID tells the help where it was called from: "MainForm" if this window is the
        // active form, "?" for another form or none.
        const QString callID =
            Screen().ActiveForm() == this ? QStringLiteral("MainForm") : QStringLiteral("?");
        const QString fileName = HelpFolder + QStringLiteral("/HelpFile.Bin");
        // A false result brings up a warning that names the file, while an exception goes to the
        // protocol only.
        if (!OpenHelpFile(this, fileName, callID))
            DialogManager().ShowWarning(QStringLiteral("Die Hilfedatei:\n") + fileName +
                                        QStringLiteral("\nkann nicht geöffnet werden!"));
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, ExceptionMessage(e));
    }
}

} // namespace korvanta
