/*
 * Measures elapsed seconds as the difference of two readings of the clock's monotonic counter;
 * each query takes a fresh end reading and leaves the start alone, so one start serves many
 * queries.
 */
#include "runtime/TimeMeasure.h"

#include "runtime/Clock.h"
#include "text/FormatSettings.h"

#include <cmath>

namespace korvanta {

TTimeMeasure::TTimeMeasure() : FFrequency(1000000000), FStartTime(GetNow()), FEndTime(FStartTime) {}

void TTimeMeasure::Start() { FStartTime = GetNow(); }

qint64 TTimeMeasure::GetNow() const { return Clock().MonotonicNanoseconds(); }

double TTimeMeasure::GetTime() {
    FEndTime = GetNow();
    return double(FEndTime - FStartTime) / double(FFrequency);
}

qint64 TTimeMeasure::GetSeconds() { return qint64(std::nearbyint(GetTime())); }

QString TTimeMeasure::GetTimeStr() {
    QString text = QString::number(GetTime(), 'f', 2);
    // QString::number writes a point whatever the locale.
    text.replace(QLatin1Char('.'), FormatSettings().DecimalSeparator);
    return text;
}

} // namespace korvanta
