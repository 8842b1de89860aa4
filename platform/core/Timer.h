#pragma once

#include "core/Component.h"
#include "runtime/NotifyEvent.h"

class QTimer;

namespace korvanta {

// The class library's timer on a QTimer of the thread's event loop: OnTimer runs every Interval
// milliseconds while Enabled, Interval > 0 and a handler is set; every change of the three
// restarts the count. A new timer is enabled with an interval of 1000. The handler may free the
// timer.
class TTimer : public TComponent {
    Q_OBJECT
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_CLASSINFO("korvanta.events", "OnTimer")

public:
    explicit TTimer(ComponentCore* Owner = nullptr);
    ~TTimer() override;

    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    int Interval() const { return FInterval; }
    // A negative interval counts as 0.
    void SetInterval(int Value);
    const TNotifyEvent& OnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Handler);

private:
    void updateTimer();
    void timeout();

    bool FEnabled = true;
    int FInterval = 1000;
    TNotifyEvent FOnTimer;
    QTimer* FTimer;
};

} // namespace korvanta
