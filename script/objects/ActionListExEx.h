#pragma once

#include "core/ActionList.h"
#include "runtime/NotifyEvent.h"

// The action list behind a script's "iactionlist" object. It tells its holder when it goes
// (OnFreeActionList, raised first thing in its destruction: an owner window may destroy it before
// the object). Main thread only.
namespace korvanta {

class TActionListExEx : public TActionList {
public:
    using TActionList::TActionList;
    ~TActionListExEx() override;

    TNotifyEvent OnFreeActionList;
};

} // namespace korvanta
