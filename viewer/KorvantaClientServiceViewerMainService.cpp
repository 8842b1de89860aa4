// The viewer main window's control of the client service (install, uninstall, start, stop) and its
// notification-area icon with the taskbar menu.
#include "KorvantaClientServiceViewerMainFrm.h"

#include "ActionUtils.h"
#include "ImageListTables.h"
#include "ImageManagerUtils.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "ServicesUtils.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "os/ComputerUtils.h"
#include "os/TrayIcon.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ProtocolManager.h"

#include <QApplication>
#include <QCursor>

namespace korvanta {

namespace {

// Gives the service's name as a QString, so that every query and command here addresses the same
// service.
QString serviceName() {
    return QLatin1String(ViewerServiceName);
}

} // namespace

// ---- The service ----

bool TfrmKorvantaDorqServiceViewerMain::ServiceListed() const {
    return ServicesManager().LocalServiceExist(serviceName());
}

// The first test spares the manager a question about a service that is not there. False therefore
// means either stopped or not installed, and callers that need the difference must ask
// ServiceListed as well.
bool TfrmKorvantaDorqServiceViewerMain::ServiceRunning() const {
    return ServiceListed() && ServicesManager().IsRunning(GetComputerNameCached(), serviceName());
}

// Enables just the commands that fit the service's state. Installed and stopped allows start and
// uninstall; installed and running allows only stop; not installed allows only install. While
// loading, all four are off.
void TfrmKorvantaDorqServiceViewerMain::setServiceActions(bool Loading) {
    try {
        const bool listed = ServiceListed();
        // Uses the answer already in listed; calling ServiceRunning would look the service up a
        // second time.
        const bool running = listed && ServicesManager().IsRunning(GetComputerNameCached(), serviceName());
        actRunService->SetEnabled(!Loading && listed && !running);
        actStopService->SetEnabled(!Loading && listed && running);
        actInstallService->SetEnabled(!Loading && !listed);
        actUninstallService->SetEnabled(!Loading && listed && !running);
    } catch (const std::exception&) {
        // When the state cannot be read, the commands are offered instead of locked, except while
        // loading. Their handlers check the state again before acting.
        for (TActionEx* action : {actRunService, actStopService, actInstallService, actUninstallService})
            action->SetEnabled(!Loading);
    }
}

void TfrmKorvantaDorqServiceViewerMain::actRunServiceExecute(QObject*) {
    // A service that is not installed counts as not running, so it passes this check, and the
    // result of Start decides which message appears.
    if (ServiceRunning()) {
        Report(ptError, QStringLiteral("Dienst ist bereits gestartet!"));
        return;
    }
    const QString machine = GetComputerNameCached();
    // Restarts after a failure; the start is tried also when they cannot be set.
    ServicesManager().ChangeServiceConfig2(machine, serviceName());
    // The wait for the state is bounded (30 s); the window waits with it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Blocks until the manager answers. The cursor is put back before the report, since Qt stacks
    // override cursors and each one set needs its own restore.
    const bool started = ServicesManager().Start(machine, serviceName());
    QApplication::restoreOverrideCursor();
    if (started)
        Report(ptInfo, QStringLiteral("Dienst wurde gestartet..."));
    else
        Report(ptError, QStringLiteral("Dienst konnte nicht gestartet werden!"));
}

void TfrmKorvantaDorqServiceViewerMain::actStopServiceExecute(QObject*) {
    // Also true for a service that is not installed, which gets the same message.
    if (!ServiceRunning()) {
        Report(ptError, QStringLiteral("Dienst war nicht gestartet!"));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool stopped = ServicesManager().Stop(GetComputerNameCached(), serviceName());
    QApplication::restoreOverrideCursor();
    if (stopped)
        Report(ptInfo, QStringLiteral("Dienst wurde beendet..."));
    else
        Report(ptError, QStringLiteral("Dienst konnte nicht beendet werden!"));
}

void TfrmKorvantaDorqServiceViewerMain::actInstallServiceExecute(QObject*) {
    // An installed service is left untouched, without a message.
    if (ServiceListed() || ServiceRunning())
        return;
    // The viewer is installed beside the service.
    const QString programFile = ProgramFolder + QLatin1Char('/') + QLatin1String(ViewerServiceProgram);
    if (ServicesManager().InstallLocalService(programFile, serviceName(),
                                              QLatin1String(ViewerServiceDisplayName)))
        Report(ptInfo, QStringLiteral("Der Dienst wurde erfolgreich installiert..."));
    else
        Report(ptError, QStringLiteral("Der Dienst konnte nicht installiert werden!"));
    // Read again after success and failure alike, so later queries do not rest on the services as
    // they were before the attempt.
    ServicesManager().ReadLocalServices();
}

// Running and listed are equal in two cases: both true, a running service, or both false, one that
// is not installed. Either way it returns silently. Only listed and not running goes on to the
// removal.
void TfrmKorvantaDorqServiceViewerMain::actUninstallServiceExecute(QObject*) {
    // Only a service that is there and stands still.
    if (ServiceRunning() == ServiceListed())
        return;
    if (ServicesManager().UninstallLocalService(serviceName()))
        Report(ptInfo, QStringLiteral("Der Dienst wurde erfolgreich deinstalliert..."));
    else
        Report(ptError, QStringLiteral("Der Dienst konnte nicht deinstalliert werden!"));
    ServicesManager().ReadLocalServices();
}

// ---- The notification area ----

void TfrmKorvantaDorqServiceViewerMain::CreateTaskbarMenu() {
    TMenuManager& menus = MenuManager();
    PopupMenuTaskbar->SetImages(ImageList16x16());
    // Adds one entry at the end of the given parent, or at the top level when the parent is null.
    // With an action the caption can stay empty; a null action with "-" makes a separator.
    const auto add = [&](TMenuItem* Parent, TActionEx* Action, const QString& Caption = {}) {
        menus.CreatePopupMenuItem(this, PopupMenuTaskbar, Parent, Action, Caption);
    };
    add(nullptr, actShowForm);
    add(nullptr, actHideForm);
    add(nullptr, nullptr, QStringLiteral("-"));
    // The returned item becomes the parent of the service commands below, so it must be created
    // before them.
    TMenuItemEx* service = menus.CreateDefaultPopupMenuItem(
        this, PopupMenuTaskbar, nullptr, QStringLiteral("Dienst"), {}, 0, true, false,
        ImageListTable16x16().IndexOf(QStringLiteral("gear.png")));
    add(service, actRunService);
    add(service, actStopService);
    add(service, nullptr, QStringLiteral("-"));
    add(service, actInstallService);
    add(service, actUninstallService);
    add(nullptr, nullptr, QStringLiteral("-"));
    // Choosing it only closes the menu.
    menus.CreateDefaultPopupMenuItem(this, PopupMenuTaskbar, nullptr, QStringLiteral("Abbrechen"), {}, 0,
                                     true, false, ImageIndexCancel);
    add(nullptr, nullptr, QStringLiteral("-"));
    add(nullptr, actShutDown);
}

void TfrmKorvantaDorqServiceViewerMain::TrayIconMessage(qintptr MouseMessage) {
    // A release of either button opens the menu; everything else, double clicks included, does
    // nothing.
    if (MouseMessage != WM_LBUTTONUP && MouseMessage != WM_RBUTTONUP)
        return;
    // The message tells only which button was released, not where, so the menu opens at the
    // cursor's current screen position.
    const QPoint at = QCursor::pos();
    PopupMenuTaskbar->Popup(at.x(), at.y());
}

} // namespace korvanta
