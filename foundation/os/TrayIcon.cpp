/*
 * Keeps one tray icon per window as a named child object and turns clicks on it into posted window
 * messages. The functions find the icon through TrayIconOf, so no separate list of icons is
 * needed.
 */
#include "os/TrayIcon.h"

#include "runtime/WindowMessages.h"

#include <QCoreApplication>
#include <QSystemTrayIcon>

namespace korvanta {

namespace {
// The icon is a child of its window, found again by this name.
const QString IconName = QStringLiteral("korvanta_tray_icon_1");
} // namespace

QSystemTrayIcon* TrayIconOf(QObject* Wnd) {
    return Wnd ? Wnd->findChild<QSystemTrayIcon*>(IconName, Qt::FindDirectChildrenOnly) : nullptr;
}

void AddTrayIcon(QObject* Wnd, int CallbackMessage, const QIcon& Icon, const QString& Tip) {
    if (!Wnd)
        return;
    QSystemTrayIcon* icon = TrayIconOf(Wnd);
    if (!icon) {
        icon = new QSystemTrayIcon(Wnd);
        icon->setObjectName(IconName);
    }
    // Drops the connection of an earlier call; otherwise each click would post one message per
    // call, the old ones with the old CallbackMessage.
    icon->disconnect(Wnd);
    QObject::connect(icon, &QSystemTrayIcon::activated, Wnd, [Wnd, CallbackMessage](auto reason) {
        qintptr button = 0;
        switch (reason) {
        case QSystemTrayIcon::Trigger:
            button = WM_LBUTTONUP;
            break;
        case QSystemTrayIcon::DoubleClick:
            button = WM_LBUTTONDBLCLK;
            break;
        case QSystemTrayIcon::Context:
            button = WM_RBUTTONUP;
            break;
        // Other reasons, such as a middle click, post nothing.
        default:
            return;
        }
        // The event queue takes ownership of the event.
        QCoreApplication::postEvent(Wnd, new TWindowMessageEvent(CallbackMessage, 1, button));
    });
    icon->setIcon(Icon);
    icon->setToolTip(Tip.left(127));
    icon->show();
}

bool DeleteTrayIcon(QObject* Wnd) {
    QSystemTrayIcon* icon = TrayIconOf(Wnd);
    if (!icon)
        return false;
    icon->hide();
    // Deleted at once, so TrayIconOf finds nothing afterwards and a new icon can be added.
    delete icon;
    return true;
}

} // namespace korvanta
