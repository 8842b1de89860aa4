#pragma once

#include "controls/NonVisibleComponentHelper.h"

#include "core/Timer.h"

#include <QPointer>

namespace korvanta {

// The timer of a user form, which knows the placeholder that made it.
class TTimerEx : public TTimer {
    Q_OBJECT
    Q_PROPERTY(QObject* ComponentHelper READ ComponentHelper WRITE SetComponentHelper)

public:
    using TTimer::TTimer;

    QObject* ComponentHelper() const { return FComponentHelper; }
    void SetComponentHelper(QObject* Value) { FComponentHelper = Value; }

private:
    QPointer<QObject> FComponentHelper;
};

// The placeholder of a timer: it makes the timer with its own owner and frees it with itself;
// Enabled and Interval are the timer's own.
class TNonVisibleTimerComponentHelper : public TNonVisibleComponentHelper {
    Q_OBJECT
    Q_PROPERTY(korvanta::TTimerEx* Timer READ Timer)
    Q_PROPERTY(bool Enabled READ TimerEnabled WRITE SetTimerEnabled)
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_CLASSINFO("korvanta.events", "UnknownOnTimer")

public:
    explicit TNonVisibleTimerComponentHelper(ComponentCore* Owner = nullptr);
    ~TNonVisibleTimerComponentHelper() override;

    // Null once its owner freed it.
    TTimerEx* Timer() const { return FTimer; }
    bool TimerEnabled() const { return FTimer && FTimer->Enabled(); }
    void SetTimerEnabled(bool Value);
    int Interval() const { return FTimer ? FTimer->Interval() : 0; }
    void SetInterval(int Value);

    // The handler the form's holder gives the timer; kept here only.
    TNotifyEvent UnknownOnTimer;

protected:
    ComponentCore* HelperComponent() const override { return FTimer; }
    QString HelperSuffix() const override { return QStringLiteral("_CustomTimer"); }

private:
    QPointer<TTimerEx> FTimer;
};

} // namespace korvanta
