/*
 * Converts between QDateTime and a double that counts days, and formats such a double as text by
 * way of FromDateTime.
 */
#include "DateUtils.h"

#include "FormatSettings.h"

#include <cmath>

namespace korvanta {

namespace {
const QDate kEpoch(1899, 12, 30);
constexpr qint64 kMsPerDay = 86400000;
} // namespace

double ToDateTime(const QDateTime& value) {
    const qint64 days = kEpoch.daysTo(value.date());
    const double fraction = double(value.time().msecsSinceStartOfDay()) / double(kMsPerDay);
    // Before the epoch the fraction still counts forward from midnight: -1.25 is 29.12.1899 06:00.
    return days >= 0 ? double(days) + fraction : double(days) - fraction;
}

QDateTime FromDateTime(double value) {
    const double days = std::trunc(value);
    // The sign belongs to the day only: -1.25 gives day -1 and 0.25 of a day, 06:00.
    const qint64 ms = std::llround(std::fabs(value - days) * double(kMsPerDay));
    // Rounding can reach a full 86400000 ms, which is no valid time, so it stops at 23:59:59.999.
    return QDateTime(kEpoch.addDays(qint64(days)), QTime::fromMSecsSinceStartOfDay(int(std::min(ms, kMsPerDay - 1))));
}

QString DateTimeToStr(double value) {
    const TFormatSettings& fs = FormatSettings();
    const QDateTime dt = FromDateTime(value);
    // The quotes make Qt take the separator literally.
    const QString date = dt.toString(QStringLiteral("dd'%1'MM'%1'yyyy").arg(fs.DateSeparator));
    const QString time = dt.toString(QStringLiteral("hh'%1'mm'%1'ss").arg(fs.TimeSeparator));
    return date + QLatin1Char(' ') + time;
}

} // namespace korvanta
