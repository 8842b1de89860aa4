#pragma once

#include "runtime/NotifyEvent.h"
#include "runtime/SpeicherManager.h"

#include <QPointer>
#include <QString>

class QObject;
class QSystemTrayIcon;

// A notification-area icon with a balloon hint (QSystemTrayIcon). Until InitialisizeTrayIcon the
// manager holds none, and showing a balloon does nothing. Main thread.
namespace korvanta {

class TImageList;
class TPopupMenu;

class TTrayIconManager : private TCountedObject {
public:
    // Makes the icon, owned by aOwner (replacing one made before): picture aImageIndex of
    // aImageList, tip aHint, the balloon's title and text, and visible. A right click shows
    // aPopupMenu at the cursor; releases of either button call aOnMouseUp, a double click
    // aOnDblClick.
    void InitialisizeTrayIcon(QObject* aOwner, const QString& aHint, const QString& aBalloonTitle,
                              const QString& aBalloonHint, const TImageList* aImageList,
                              TPopupMenu* aPopupMenu, int aImageIndex, TNotifyEvent aOnMouseUp,
                              TNotifyEvent aOnDblClick);
    // Frees the icon.
    void UninitialisizeTrayIcon();
    // The balloon with Text (an information balloon); nothing without an icon.
    void ShowBaloon(const QString& Text);

    QObject* Owner() const { return FOwner; }
    // The icon; null until set up or after its owner went.
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }
    QString BalloonTitle() const { return FBalloonTitle; }
    QString BalloonHint() const { return FBalloonHint; }

private:
    QPointer<QObject> FOwner;
    QPointer<QSystemTrayIcon> FTrayIcon;
    QString FBalloonTitle;
    QString FBalloonHint;
};

TTrayIconManager& TrayIconManager();

} // namespace korvanta
