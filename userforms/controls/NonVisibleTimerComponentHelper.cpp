/*
 * Creates a timer beside its placeholder and forwards Enabled and Interval to it, dropping writes
 * once the timer is gone.
 */
#include "controls/NonVisibleTimerComponentHelper.h"

namespace korvanta {

TNonVisibleTimerComponentHelper::TNonVisibleTimerComponentHelper(ComponentCore* Owner)
    : TNonVisibleComponentHelper(Owner), FTimer(new TTimerEx(Owner)) {
    FTimer->SetComponentHelper(this);
}

TNonVisibleTimerComponentHelper::~TNonVisibleTimerComponentHelper() {
    // Null if the owner freed the timer first; the delete then does nothing.
    delete FTimer.data();
}

void TNonVisibleTimerComponentHelper::SetTimerEnabled(bool Value) {
    if (FTimer)
        FTimer->SetEnabled(Value);
}

void TNonVisibleTimerComponentHelper::SetInterval(int Value) {
    if (FTimer)
        FTimer->SetInterval(Value);
}

} // namespace korvanta
