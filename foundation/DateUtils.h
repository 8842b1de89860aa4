#pragma once

#include <QDateTime>

namespace korvanta {

// The date-time double: days since 1899-12-30 00:00 local time, the fraction is the time of day.
double ToDateTime(const QDateTime& value);
QDateTime FromDateTime(double value);

// Date and time as "dd.mm.yyyy hh:nn:ss" with the program's date and time separators.
QString DateTimeToStr(double value);

} // namespace korvanta
