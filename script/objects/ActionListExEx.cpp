#include "objects/ActionListExEx.h"

namespace korvanta {

TActionListExEx::~TActionListExEx() {
    // A copy: the handler may clear the event.
    if (const TNotifyEvent handler = OnFreeActionList)
        handler(this);
}

} // namespace korvanta
