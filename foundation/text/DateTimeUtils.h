#pragma once

#include "text/AnsiString.h"

#include <QString>
#include <QTimeZone>

// Text conversions of dates and times: what users type, what xDT files, HTTP headers and compact
// texts carry. Reading and writing follow the program's format settings (FormatSettings.h) at the
// moment of each call. The value routines are in DateUtils.h.
namespace korvanta {

// Spans and limits in days.
inline constexpr double OneSecond = 1.0 / 86400;
inline constexpr double HalfSecond = 1.0 / 172800;
inline constexpr double ThreeSeconds = 3.0 / 86400;
inline constexpr double FiveSeconds = 1.0 / 17280;
inline constexpr double TenSeconds = 1.0 / 8640;
inline constexpr double ThirtySeconds = 1.0 / 2880;
inline constexpr double OneMinute = 1.0 / 1440;
inline constexpr double TwoMinutes = 2.0 / 1440;
inline constexpr double FiveMinutes = 1.0 / 288;
inline constexpr double TenMinutes = 1.0 / 144;
inline constexpr double OneHour = 1.0 / 24;
inline constexpr double TwoHours = 1.0 / 12;
inline constexpr double EndOfDayTime = 23.0 / 24 + 59.0 / 1440 + 59.0 / 86400;
inline constexpr double FirstValidDate = 2;     // 01.01.1900
inline constexpr double LastValidDate = 109574; // 31.12.2199

// -1, 0 or 1.
int CompareDateTimes(double D1, double D2);
int CompareDateTimeValues(double D1, double D2);

// True when S reads as a date in the short date format. Otherwise false, and with ShowError the
// user is told S + " ist falsch kodiert!".
bool CheckDateStr(const QString& S, bool ShowError);

// Completes a date typed without separators; S unchanged when it holds a letter or a separator
// or has another length:
//   1 or 2 digits  the day in today's month and year («5» is «05.03.2026» in March 2026); a day
//                  that makes no date is traced and S stays as it is
//   3 digits       «153» is «15.03.2026» in 2026
//   4 digits       «0512» is «05.12.» plus the current year
//   6 digits       «051224» is «05.12.2024» ("20" before the year, no century window)
//   8 digits       «05122024» is «05.12.2024»
// Only the first form is checked; callers that need a valid date check the result.
QString InsertDotInDate(const QString& S);
// Completes a time typed without separators: «9» is «09:00:00», «930» is «9:30», «0930» is
// «09:30», «123045» is «12:30:45»; S unchanged when it holds a letter or a separator or has
// another length.
QString InsertDotInTime(const QString& S);

// Empty text for D of 0.01 or less; else D by Format, or without one the short date and long
// time (the time left out at midnight).
QString FormatDateTimeOrEmpty(const AnsiString& Format, double D);

// The zone that RFC date texts are converted into; the system's zone unless a test sets another.
QTimeZone LocalTimeZone();
class ScopedLocalTimeZone {
public:
    explicit ScopedLocalTimeZone(const QTimeZone& zone);
    ~ScopedLocalTimeZone();
    ScopedLocalTimeZone(const ScopedLocalTimeZone&) = delete;
    ScopedLocalTimeZone& operator=(const ScopedLocalTimeZone&) = delete;

private:
    QTimeZone m_saved;
};

// An RFC 822 date-time such as «Tue, 15 Dec 2026 10:20:30 GMT» in local time. Everything up to the
// first comma and the character after it is dropped; a month that is none of JAN to DEC reads as
// January, a day that is no number as 1, a year as 2000, a time as 0. The zones GMT, UT, Z, the
// North American zones (EDT, EST, CDT, CST, MDT, MST, PDT, PST), the military letters and numeric
// offsets «+hhmm» convert to local time with the offset that held at that moment; any other
// zone leaves the stamp as read. Raises EConvertError when day, month and year make no date.
double RFCDateToDateTime(const QString& S);

// S read in the short date format; 0 when it is none.
double StrToDateSafe(const QString& S);

// A date of an xDT file: «dd.mm.yyyy», «dd.mm.yy», «ddmmyyyy» or «ddmmyy». A two-digit year above
// Window is 19yy, else 20yy. With FixZeros «00000000» is 01.01.1901 and a day or month «00» the
// first. 0 for text shorter than six characters or no date; raises EConvertError for a two-digit
// year that is no number. The program passes Window 29 and FixZeros true.
double XDTDateToDate(const QString& S, int Window, bool FixZeros);
// «hhmm» or «hhmmss», separated by ":", "," or "." or not; 0 for another number of digits. Raises
// EConvertError for non-digits, hours above 23 and minutes or seconds above 59.
double XDTTimeToTime(const QString& S);
// «yyyymmdd»; 0 when the parts make no date.
double YYYYMMDDToDate(const QString& S);

} // namespace korvanta
