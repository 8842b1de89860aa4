#pragma once

#include "runtime/SpeicherManager.h"

#include <QPointer>

class QSystemTrayIcon;

// The viewer's notification-area icon with its balloon hint. Until the icon is set up
// (InitialisizeTrayIcon, which comes with the tray menu) the manager holds none. Main thread.
namespace korvanta {

class TTrayIconManager : private TCountedObject {
public:
    // The icon; not owned (its owner is the window that set it up), null until set up.
    QSystemTrayIcon* TrayIcon() const { return FTrayIcon; }

private:
    QPointer<QSystemTrayIcon> FTrayIcon;
};

TTrayIconManager& TrayIconManager();

} // namespace korvanta
