#pragma once

#include "core/PopupMenu.h"
#include "runtime/NotifyEvent.h"

// The popup menu behind a script's "ipopupmenu" object. It tells its holder when it goes
// (OnFreePopupMenu, raised first thing in its destruction: an owner window may destroy it before
// the object). Main thread only.
namespace korvanta {

class TPopupMenuExEx : public TPopupMenu {
public:
    using TPopupMenu::TPopupMenu;
    ~TPopupMenuExEx() override;

    TNotifyEvent OnFreePopupMenu;
};

} // namespace korvanta
