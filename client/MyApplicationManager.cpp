/*
 * Shows the progress window of an online update and starts the separate Restarter program. The
 * update code reaches the window through the EventHandler() hooks, so WireOnlineUpdateHooks has to
 * run before an update reports anything. The three window methods share frmOnlineUpdateInfo: show
 * creates it, update and close do nothing without it.
 */
#include "MyApplicationManager.h"

#include "EventHandlerUtils.h"
#include "OnlineUpdateInfoFrm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "update/UpdateInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

namespace korvanta {

void TMyApplicationManager::ShowfrmOnlineUpdate(QObject*) {
    // A repeated show keeps the existing window instead of creating a second one.
    if (frmOnlineUpdateInfo)
        return;
    frmOnlineUpdateInfo = new TfrmOnlineUpdateInfo();
    frmOnlineUpdateInfo->Show();
    // Lets the new window paint itself now, before the caller goes on with work that may keep the
    // event loop waiting.
    QApplication::processEvents();
}

void TMyApplicationManager::UpdatefrmOnlineUpdate(QObject*, QObject* UpdateInfo) {
    if (frmOnlineUpdateInfo)
        frmOnlineUpdateInfo->UpdateView(qobject_cast<TUpdateInfo*>(UpdateInfo));
}

void TMyApplicationManager::ClosefrmOnlineUpdate(QObject*) {
    if (frmOnlineUpdateInfo)
        frmOnlineUpdateInfo->Close();
}

// The handlers capture nothing and fetch the shared manager on each call, so they act on that one
// whichever instance wired them. Handlers set earlier are replaced.
void TMyApplicationManager::WireOnlineUpdateHooks() {
    EventHandler().OnShowfrmOnlineUpdate = [](QObject* Sender) {
        MyApplicationManager().ShowfrmOnlineUpdate(Sender);
    };
    EventHandler().OnUpdatefrmOnlineUpdate = [](QObject* Sender, QObject* UpdateInfo) {
        MyApplicationManager().UpdatefrmOnlineUpdate(Sender, UpdateInfo);
    };
    EventHandler().OnClosefrmOnlineUpdate = [](QObject* Sender) {
        MyApplicationManager().ClosefrmOnlineUpdate(Sender);
    };
}

// A set ProgramFolder takes precedence over GetProgramFolder(): "/opt/app" gives
// "/opt/app/Restarter".
QString TMyApplicationManager::RestarterFileName() const {
    return (ProgramFolder.isEmpty() ? GetProgramFolder() : ProgramFolder) + QStringLiteral("/Restarter");
}

QString TMyApplicationManager::RestarterIniFileName() {
    return MyFileFolder + QStringLiteral("/Restarter.Ini");
}

bool TMyApplicationManager::ExistRestarter() const {
    try {
        // A folder of that name does not count. An exception is reported and answered like a
        // missing Restarter.
        return QFileInfo(RestarterFileName()).isFile();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException, QStringLiteral("TMyApplicationManager.RestarterExist... ") + ExceptionMessage(e));
    }
    return false;
}

bool TMyApplicationManager::StartRestarter() const {
    Logger().Write(QStringLiteral("TMyApplicationManager.StartRestarter..."));
    if (!ExistRestarter()) {
        ProtocolManager().SendToMainThread(
            ptError,
            QStringLiteral("TMyApplicationManager.StartRestarter... Das Restarter-Programm ist nicht "
                           "installiert!"));
        return false;
    }
    // The Restarter gets its ini file as the sole argument and runs in its own folder. Started
    // detached, it outlives both this local QProcess and the program itself.
    QProcess process;
    process.setProgram(RestarterFileName());
    process.setArguments({RestarterIniFileName()});
    process.setWorkingDirectory(QFileInfo(RestarterFileName()).absolutePath());
    if (!process.startDetached())
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("TMyApplicationManager.StartRestarter... Fehler beim starten des "
                                    "Restarters... ") +
                         process.errorString());
    return true;
}

TMyApplicationManager& MyApplicationManager() {
    // Created on the first call and kept until the program ends.
    static TMyApplicationManager manager;
    return manager;
}

} // namespace korvanta
