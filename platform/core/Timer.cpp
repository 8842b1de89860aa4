/*
 * Drives a notify event from a QTimer owned as a child object. The setters funnel into
 * updateTimer, which decides from the three settings whether the timer runs.
 */
#include "core/Timer.h"

#include <QTimer>

#include <algorithm>

namespace korvanta {

TTimer::TTimer(ComponentCore* Owner) : TComponent(Owner), FTimer(new QTimer(this)) {
    connect(FTimer, &QTimer::timeout, this, &TTimer::timeout);
}

TTimer::~TTimer() {
    Destroying();
    FTimer->stop();
}

void TTimer::SetEnabled(bool Value) {
    if (Value != FEnabled) {
        FEnabled = Value;
        updateTimer();
    }
}

void TTimer::SetInterval(int Value) {
    Value = std::max(Value, 0);
    if (Value != FInterval) {
        FInterval = Value;
        updateTimer();
    }
}

void TTimer::SetOnTimer(TNotifyEvent Handler) {
    FOnTimer = std::move(Handler);
    updateTimer();
}

void TTimer::updateTimer() {
    // Stopping first covers the case where a condition no longer holds.
    FTimer->stop();
    // Interval 0 means off here, whereas a QTimer started with 0 would fire continuously.
    if (FEnabled && FInterval > 0 && FOnTimer)
        FTimer->start(FInterval);
}

void TTimer::timeout() {
    if (ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return;
    // A copy: the handler may replace itself or free the timer.
    const TNotifyEvent handler = FOnTimer;
    if (handler)
        handler(this);
}

} // namespace korvanta
