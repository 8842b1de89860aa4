#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

class TUserTimerObjBinding;

// The property holder of timers (otTimer).
class TUserTimerObj : public TUserBaseObj {
    Q_OBJECT
    friend class TUserTimerObjBinding;
    Q_PROPERTY(QObject* aNonVisibleTimerComponentHelper READ aNonVisibleTimerComponentHelper)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ TimerEnabled WRITE SetTimerEnabled)
    Q_PROPERTY(korvanta::TProgram* OnTimer READ OnTimer)
    KORVANTA_STORED_FIELD(int, Interval, 1000)
    // Whether the timer runs, published as a second "Enabled"; the common one stays with the
    // placeholder.
    KORVANTA_STORED_FIELD(bool, TimerEnabled, false)
    KORVANTA_HOLDER_PROGRAM(OnTimer)

public:
    explicit TUserTimerObj(TUserControl* Owner = nullptr);

    AnsiString DefaultProperty() const override { return AnsiString("Interval"); }

    // The on-screen control; never streamed.
    QObject* aNonVisibleTimerComponentHelper() const { return GetControl(); }
    void GetPropertyList(QStringList& Strings, const QString& ExtendedClass,
                         const QString& CompleteText = {}) override;
};

} // namespace korvanta
