/*
 * Keeps one notification-area icon and routes its activation signal to the two handlers and the
 * menu given at setup. Setup removes the former icon before building the next, and a balloon is
 * shown through whichever icon is current. The icon is a child of its owner, so the QPointer to it
 * turns null by itself when the owner is destroyed first.
 */
#include "TrayIconManagerUtils.h"

#include "core/PopupMenu.h"
#include "drawing/ImageList.h"
#include "runtime/Globals.h"

#include <QCursor>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace korvanta {

namespace {
constinit GlobalSlot<TTrayIconManager> g_trayIconManager;
} // namespace

void TTrayIconManager::InitialisizeTrayIcon(QObject* aOwner, const QString& aHint,
                                            const QString& aBalloonTitle, const QString& aBalloonHint,
                                            const TImageList* aImageList, TPopupMenu* aPopupMenu,
                                            int aImageIndex, TNotifyEvent aOnMouseUp,
                                            TNotifyEvent aOnDblClick) {
    UninitialisizeTrayIcon();
    FOwner = aOwner;
    FBalloonTitle = aBalloonTitle;
    FBalloonHint = aBalloonHint;
    auto* icon = new QSystemTrayIcon(aOwner);
    // Without a list or with an index outside it, such as -1, the icon is still made and shown,
    // just with no picture.
    if (aImageList && aImageIndex >= 0 && aImageIndex < aImageList->Count())
        icon->setIcon(QIcon(QPixmap::fromImage(aImageList->Image(aImageIndex))));
    icon->setToolTip(aHint);
    QPointer<TPopupMenu> menu(aPopupMenu);
    // The icon is also the connection's context, so the captured handlers go with it. The menu is
    // held by QPointer because it may be destroyed earlier.
    QObject::connect(icon, &QSystemTrayIcon::activated, icon,
                     [icon, menu, aOnMouseUp, aOnDblClick](QSystemTrayIcon::ActivationReason Reason) {
                         if (Reason == QSystemTrayIcon::DoubleClick) {
                             if (aOnDblClick)
                                 aOnDblClick(icon);
                             return;
                         }
                         if (Reason != QSystemTrayIcon::Trigger && Reason != QSystemTrayIcon::Context)
                             return;
                         // Runs before the menu opens, so the handler can still change the
                         // entries.
                         if (aOnMouseUp)
                             aOnMouseUp(icon);
                         if (Reason == QSystemTrayIcon::Context && menu) {
                             const QPoint at = QCursor::pos();
                             menu->Popup(at.x(), at.y());
                         }
                     });
    icon->show();
    FTrayIcon = icon;
}

void TTrayIconManager::UninitialisizeTrayIcon() {
    QSystemTrayIcon* icon = FTrayIcon;
    FTrayIcon = nullptr;
    delete icon;
}

void TTrayIconManager::ShowBaloon(const QString& Text) {
    if (!FTrayIcon)
        return;
    FBalloonHint = Text;
    FTrayIcon->showMessage(FBalloonTitle, Text, QSystemTrayIcon::Information);
}

TTrayIconManager& TrayIconManager() {
    return g_trayIconManager.Get();
}

} // namespace korvanta
