#pragma once

#include "runtime/WindowMessages.h"

#include <QEvent>
#include <QPointer>

namespace korvanta {

class TTCPClientItem;

// Notices of the socket server about one client; posted to the protocol manager's receiver, which
// owns the event. The item may be gone by the time the notice is handled: then TCPClientItem is null.
enum TServerSocketNotice : int {
    WM_TCPClientItemConnect = 9025,
    WM_TCPClientItemDisconnect = 9026,
    WM_TCPClientItemExpectedBytes = 9029,
    WM_TCPClientItemBlockReaded = 9030,
    WM_TCPClientItemReaded = 9031,
    WM_TCPClientItem100BlocksReaded = 9044,
};

class TIndyServerMessage : public QEvent {
public:
    TIndyServerMessage(TTCPClientItem* aTCPClientItem, quint32 aWMMessage)
        : QEvent(EventType(int(aWMMessage))), WMMessage(aWMMessage), TCPClientItem(aTCPClientItem) {}

    quint32 WMMessage;
    QPointer<TTCPClientItem> TCPClientItem;
};

} // namespace korvanta
