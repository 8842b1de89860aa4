#pragma once

#include <QIcon>
#include <QString>

class QObject;
class QSystemTrayIcon;

// The notification-area icon of a window (the desktop's system tray). Main thread.
namespace korvanta {

// Mouse messages that the icon's callback message carries in LParam, the original's numbers.
inline constexpr int WM_LBUTTONUP = 514;
inline constexpr int WM_LBUTTONDBLCLK = 515;
inline constexpr int WM_RBUTTONUP = 517;

// Adds the window's icon (one per window, the original's id 1) with the icon and the tip (at most
// 127 characters). A click on it posts a TWindowMessageEvent with CallbackMessage to the window,
// LParam WM_LBUTTONUP, WM_LBUTTONDBLCLK or WM_RBUTTONUP. The icon goes with the window. Adding
// again replaces icon and tip.
void AddTrayIcon(QObject* Wnd, int CallbackMessage, const QIcon& Icon, const QString& Tip);
// Removes the window's icon; false when it had none.
bool DeleteTrayIcon(QObject* Wnd);
// The window's icon, nullptr when it has none.
QSystemTrayIcon* TrayIconOf(QObject* Wnd);

} // namespace korvanta
