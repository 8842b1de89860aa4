#include "PopupMenuExEx.h"

namespace korvanta {

TPopupMenuExEx::~TPopupMenuExEx() {
    // A copy: the handler may clear the event.
    if (const TNotifyEvent handler = OnFreePopupMenu)
        handler(this);
}

} // namespace korvanta
