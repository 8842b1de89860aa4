#pragma once

#include "text/AnsiString.h"

#include <QDateTime>

// The date-time double and the date arithmetic of the program: parts of a value, ISO 8601 weeks,
// calendar quarters (the billing periods), month and year arithmetic with day clamping, spans and
// time rasters. The text conversions that users and files carry are in DateTimeUtils.h.
//
// A date-time is a double: whole days since 1899-12-30, the fraction is the time of day. Before
// the epoch the fraction still counts forward from midnight: -1.25 is 29.12.1899 06:00. A result
// described as "date part only" is midnight of that day.
namespace korvanta {

// ---- The date-time double ----

double ToDateTime(const QDateTime& value);
double ToDateTime(const QDate& date, const QTime& time);
// The clock's local time now (Clock().NowLocal()).
double NowAsDateTime();
QDateTime FromDateTime(double value);
// The time of day of a value, without the local date-time FromDateTime makes (whose making asks
// the time zone).
QTime TimeOfDay(double value);

// Values from 01.01.0001 to 31.12.9999, the range the format can name.
bool IsValidDateTime(double value);

// Raise EConvertError ("Invalid argument to date encode" / "... time encode") for parts that make
// no date or time; the Try forms return false instead.
double EncodeDate(int Year, int Month, int Day);
double EncodeTime(int Hour, int Minute, int Second, int MilliSecond);
bool TryEncodeDate(int Year, int Month, int Day, double& Value);
bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, double& Value);
void DecodeDate(double D, int& Year, int& Month, int& Day);
void DecodeTime(double D, int& Hour, int& Minute, int& Second, int& MilliSecond);

// The value formatted by a pattern in the original's letters, with the names and separators of the
// program's format settings:
//   d dd ddd dddd   day, two-digit day, short and long day name; ddddd / dddddd the short / long
//                   date format
//   m mm mmm mmmm   month, two-digit month, short and long month name; m or mm right after an
//                   hour means minutes
//   yy yyyy         two- and four-digit year
//   h hh n nn s ss  hour, minute, second (hours count 1 to 12 when an am/pm marker follows)
//   z zzz           milliseconds
//   t tt            the short / long time format
//   c               the short date format, then a blank and the long time format unless the time
//                   is midnight
//   am/pm a/p ampm  the marker as written, or the settings' AM and PM texts
//   / :             the date and time separators
//   "..." '...'     literal text
// Any other character stands for itself; an empty pattern means "c".
QString FormatDateTime(const QString& Format, double D);
// FormatDateTime with "c", "ddddd" and "tt".
QString DateTimeToStr(double D);
QString DateToStr(double D);
QString TimeToStr(double D);

// ---- Parts of a value and anchors ----

int GetYearOfDate(double D);
int GetMonthOfDate(double D);
int GetDayOfDate(double D);
int GetHourOfTime(double D);
int GetMinuteOfTime(double D);
int GetSecondOfTime(double D);

bool IsGregorianLeapYear(int Year);
// 0 for a month outside 1 to 12.
int GetDaysInMonth(int Year, int Month);

// Monday 1 to Sunday 7; 0 when the value is no date.
int GetIsoDayOfWeek(double D);
int GetWeekDay(double D);

double GetFirstDayOfWeek(double D); // Monday
double GetLastDayOfWeek(double D);  // Sunday
double GetFirstDayOfMonth(double D);
double GetLastDayOfMonth(double D);
double GetFirstDayOfQuartal(double D);
double GetLastDayOfQuartal(double D);
double GetFirstDayOfYear(double D);
double GetLastDayOfYear(double D);
// 1 for 1 January.
int GetDayOfYear(double D);

// The ISO 8601 week: week 1 holds the year's first Thursday, so 29.12.2014 lies in week 1 and
// 01.01.2016 in week 53.
int CalcWeekOfYear(double D);
int GetWeekOfYear(double D);

// 1 to 4; a value of exactly 0 means today.
int GetQuartalOfDate(double D);
// First day of the quarter; 0 for a quarter outside 1 to 4 or a year outside 1 to 9999.
double GetQuartalStartDate(int Year, int Quarter);

// The weekday names in the user's language, Monday first: German full names in both tables until
// the language manager replaces them with the words of the Library word list at start. Written on
// the main thread before other threads run.
inline QString ShortWeekDayNames[7] = {QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                                       QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                       QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
                                       QStringLiteral("Sonntag")};
inline QString LongWeekDayNames[7] = {QStringLiteral("Montag"),   QStringLiteral("Dienstag"),
                                      QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"),
                                      QStringLiteral("Freitag"),  QStringLiteral("Samstag"),
                                      QStringLiteral("Sonntag")};

// The German weekday name for 1 (Montag) to 7 (Sonntag), empty text otherwise. Both forms give
// the full name.
QString GetWeekDayName(int N, bool LongForm);
QString WeekDayName(int N, bool LongForm);

// ---- Arithmetic ----

// Months and years are added with the day clamped to the target month (31 January plus one month
// is 28 or 29 February), then Days; the time of day is kept. 0 when the year leaves 1 to 9999.
double AddDateParts(int Days, int Months, int Years, double D);
double AddDays(int N, double D);
double AddWeeks(int N, double D);
double AddMonths(int N, double D);
double AddYears(int N, double D);

// D + whole days of Hours + the rest as a time; a negative result gets one day added, so one hour
// before 00:30 of day 0 is 23:30 of day 0.
double AddTimeParts(qint64 Hours, qint64 Minutes, qint64 Seconds, qint64 MilliSeconds, double D);
double AddHours(qint64 N, double D);
double AddMinutes(qint64 N, double D);
double AddSeconds(qint64 N, double D);

// Whole months between the date parts, in either order: the largest M with AddMonths(M, earlier)
// not after the later date. GetMonthsFromTo counts from D1 to D2 and gives 0 when D2 lies before D1.
int GetMonthsBetween(double D1, double D2);
int GetMonthsFromTo(double D1, double D2);
// The quarters differ and D2 lies one to three months after D1.
bool IsNextQuartal(double D1, double D2);
// Whole weeks from the date part of D1 to that of D2; negative when D2 is earlier.
int GetWeeksBetween(double D1, double D2);

// The time of day of T with seconds dropped and the minute rounded to a multiple of Minutes (at
// least 1): up when the rest is above half the raster, else down. The date part is lost. A time
// that rounds up to midnight gives 1.0 (24:00), so a span that ends there keeps its length.
double RoundTimeToRaster(int Minutes, double T);
// The absolute difference of the two times of day, rounded to Raster minutes when Raster > 0.
double GetTimeDiff(int Raster, double D1, double D2);
// Hours * 60 + minutes of GetTimeDiff(1, D1, D2).
int GetMinutesBetweenTimes(double D1, double D2);

// The span between two values in years, months and days, as people count it: 31.01.2024 to
// 01.03.2024 is 1 month and 1 day.
void DecodeDateSpan(int& Days, int& Months, int& Years, double D1, double D2);

// ---- Quarter texts ----

// "2024-2" with YearFirst, else "2-2024".
AnsiString DateToQuartalStr(bool YearFirst, double D);
AnsiString DateToQuartalStrSep(bool YearFirst, const AnsiString& Sep, double D);
// Quarter, Sep, year when Ordered is false or QuarterFirst true; else year, Sep, quarter.
QString QuartalToText(bool Ordered, const QString& Sep, bool QuarterFirst, double D);
// Six characters «Q?YYYY» (second character not a digit) or «YYYY?Q»: the quarter's first day.
// Parts that are no numbers read as 0; 0 for an impossible quarter or year or another length.
double QuartalStrToDate(const AnsiString& S);
// Six characters «Q?YYYY»; a quarter that is no number reads as 1. 0 for another length.
// Raises EConvertError for a year that is no number and for an impossible quarter or year.
double TextToQuartalDate(const QString& S);
// The practice-system quarter «QYY» (year 1900 + YY, no century window) or «QYYYY»: the quarter's
// first day; 0 for another length or an impossible quarter or year. Raises EConvertError when the
// quarter or year characters are no number.
double KVQuartalToDate(const AnsiString& S);

// Text in the short date and time formats of the format settings, read as the original's run time
// did: day, month and year in the order of ShortDateFormat, separated by DateSeparator (without the
// year: the current one; a year of one or two digits falls into the century window), a time of
// hour[:minute[:second[<decimal separator>milliseconds]]] with an optional AM/PM marker. Blanks
// around the parts are allowed; anything else makes the text no date.
bool TryStrToDate(const QString& S, double& Value);
bool TryStrToTime(const QString& S, double& Value);
// A date followed by an optional time, or a time alone.
bool TryStrToDateTime(const QString& S, double& Value);

} // namespace korvanta
