#pragma once

#include <QEvent>

namespace korvanta {

// The original's posted window messages become Qt events that keep their numbers.
enum TWindowMessage : int {
    WM_TOOLWINDOWCLOSED = 1034,  // a designer tool window is gone (WParam: which one)
    WM_RUNBERICHTEMODUL = 1062,  // a form's script runs its report module (WParam 1: silent)
    WM_CHANGEEDITMODE = 1524,    // a user-form window switches its edit mode
    WM_PROTOCOL = 2024,          // a report (TProtocolEvent)
    WM_CLOSEMDIFORM = 2424,      // a user-form or BDT window closes
    WM_TRAYICON = 2324,          // notification-area icon
    WM_SOCKETEVENT = 9054,       // socket-thread event
    WM_CONNECTORRESPONSE = 9143, // connector response
};

constexpr QEvent::Type EventType(int message) { return QEvent::Type(message); }

// A posted message without a payload object: the number and its two arguments.
class TWindowMessageEvent : public QEvent {
public:
    TWindowMessageEvent(int message, qintptr wParam, qintptr lParam)
        : QEvent(EventType(message)), WParam(wParam), LParam(lParam) {}
    qintptr WParam;
    qintptr LParam;
};

} // namespace korvanta
