#pragma once

#include "runtime/SpeicherManager.h"

#include <QString>
#include <QtGlobal>

namespace korvanta {

// Elapsed-time measurement of a traced method, on the program clock's monotonic counter.
class TTimeMeasure : private TCountedObject {
public:
    TTimeMeasure();
    void Start();
    // Seconds since the start.
    double GetTime();
    // The same rounded to the nearest integer, halves to even.
    qint64 GetSeconds();
    // The seconds with two decimals and the program's decimal separator.
    QString GetTimeStr();
    qint64 GetNow() const;
    qint64 GetStartTime() const { return FStartTime; }
    qint64 GetFrequency() const { return FFrequency; }

private:
    qint64 FFrequency;
    qint64 FStartTime;
    qint64 FEndTime;
};

} // namespace korvanta
