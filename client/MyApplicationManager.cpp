#include "MyApplicationManager.h"

#include "KeyboardManager.h"
#include "OnlineUpdateInfoFrm.h"
#include "PaintBoxItems.h"
#include "ToolBarManagerUtils.h"
#include "WindowsManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "update/UpdateInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>

namespace korvanta {

void TMyApplicationManager::WireApplicationHooks() {
    // Through the accessor: the hub outlives any one manager.
    EventHandler().OnExecuteColorDialog = [](QObject* Sender, int aColor, int& ResultColor,
                                             TOnChangeFarbauswahl aOnChange) {
        return MyApplicationManager().ExecuteColorDialog(Sender, aColor, aOnChange, nullptr, ResultColor);
    };
    EventHandler().OnExecuteTvExport = [](QObject* Sender, QObject* aTv) {
        MyApplicationManager().ExecuteTvExport(Sender, aTv);
    };
    EventHandler().OnExecuteTvColumns = [](QObject* Sender, QObject* aTv) {
        MyApplicationManager().ExecuteEditTvColumns(Sender, aTv);
    };
    EventHandler().OnExecuteTvAnsicht = [](QObject* Sender, QObject* aTv, QObject* aZeitsprung) {
        WindowsManager().ExecuteTvAnsicht(Sender, aTv, aZeitsprung);
    };
    EventHandler().OnExecuteTvBackground = [](QObject* Sender, QObject* aTv) {
        WindowsManager().ExecuteTvBackground(Sender, aTv);
    };
    KeyboardManager().InstallHook();
    ToolBarManager().SetPaintBoxItemsFactory([] { return std::make_unique<TPaintBoxItems>(); });
}

void TMyApplicationManager::ShowfrmOnlineUpdate(QObject*) {
    if (frmOnlineUpdateInfo)
        return;
    frmOnlineUpdateInfo = new TfrmOnlineUpdateInfo();
    frmOnlineUpdateInfo->Show();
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

QString TMyApplicationManager::RestarterFileName() const {
    return (ProgramFolder.isEmpty() ? GetProgramFolder() : ProgramFolder) + QStringLiteral("/Restarter");
}

QString TMyApplicationManager::RestarterIniFileName() {
    return MyFileFolder + QStringLiteral("/Restarter.Ini");
}

bool TMyApplicationManager::ExistRestarter() const {
    try {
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

bool TMyApplicationManager::ExecuteColorDialog(QObject* Sender, int StartColor, const TOnChangeFarbauswahl&,
                                               QObject*, int& ResultColor) {
    // A callback that does nothing, so that the window manager's own is not called either.
    return WindowsManager().ExecuteColorDialog(Sender, StartColor, ResultColor, [](QObject*, int) {});
}

void TMyApplicationManager::ExecuteTvExport(QObject* Sender, QObject* aTv) {
    WindowsManager().ExecuteTvExport(Sender, aTv);
}

void TMyApplicationManager::ExecuteEditTvColumns(QObject* Sender, QObject* aTv) {
    WindowsManager().ExecuteEditTvColumns(Sender, aTv);
}

TMyApplicationManager& MyApplicationManager() {
    static TMyApplicationManager manager;
    return manager;
}

} // namespace korvanta
