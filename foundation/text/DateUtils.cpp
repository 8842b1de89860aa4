/*
 * Calculates with dates held as a double: whole days from 30.12.1899 plus the time of day as a
 * fraction. A few helpers carry most of it: dateOf and timeOfDayMs split a value, fromDate and
 * combine put one together. Formatting walks a pattern letter by letter in appendFormat, while
 * reading moves a Scanner over the text in scanDate and scanTime. Both ask FormatSettings during
 * the call, so a settings change affects the next text at once. Values outside the years 1 to 9999
 * become an invalid QDate, which many functions answer with 0.
 */
#include "text/DateUtils.h"

#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {
// 30.12.1899 as a constant, so dates encode right also while other files' globals are initialised.
constexpr QDate kEpoch = QDate::fromJulianDay(2415019);
constexpr qint64 kMsPerDay = 86400000;
// 01.01.0001 and 31.12.9999 as date-time values.
constexpr double kMinDateTime = -693593.0;
// The day after 31.12.9999, which is 2958465 itself. It is an exclusive limit, so that the last
// day can still carry a time.
constexpr double kMaxDateTime = 2958466.0;

// Milliseconds of the time of day; a fraction that rounds to a whole day stays on its day.
qint64 timeOfDayMs(double value) {
    // trunc cuts toward zero and the fraction is taken without its sign, so -1.25 is 06:00 on
    // 29.12.1899, not 18:00 on the day before.
    const double days = std::trunc(value);
    return std::min(std::llround(std::fabs(value - days) * double(kMsPerDay)), kMsPerDay - 1);
}

// Gives an invalid QDate for a value out of range or not finite; callers test isValid() or rely on
// Qt's answers for an invalid date, such as 0 for its year.
QDate dateOf(double value) {
    if (!IsValidDateTime(value))
        return {};
    return kEpoch.addDays(qint64(std::trunc(value)));
}

// daysTo gives 0 when the date is invalid, so the anchor functions below return 0 for a value that
// dateOf refuses.
double fromDate(const QDate& date) {
    return double(kEpoch.daysTo(date));
}

// A date part and a time of day joined as the format keeps them (see the header).
double combine(double date, double time) {
    // Before the epoch the time is subtracted, so that it grows away from zero: day -1 at 06:00 is
    // -1.25. A plain sum would give -0.75, which reads back as day 0.
    return date < 0 ? date - time : date + time;
}

double timeFraction(double value) {
    return std::fabs(value - std::trunc(value));
}

// number with leading zeros to at least digits places; written in place, as every time stamp of a
// report passes here.
void appendNumber(QString& out, int number, int digits) {
    char16_t buffer[16];
    char16_t* end = buffer + std::size(buffer);
    char16_t* at = end;
    const bool negative = number < 0;
    // Negating as unsigned also works for the smallest int, whose positive counterpart does not
    // fit an int.
    unsigned value = negative ? 0u - unsigned(number) : unsigned(number);
    do {
        *--at = char16_t(u'0' + value % 10);
        value /= 10;
    } while (value != 0);
    const qsizetype length = (end - at) + (negative ? 1 : 0);
    for (qsizetype pad = length; pad < digits; ++pad)
        out += u'0';
    if (negative)
        out += u'-';
    out.append(reinterpret_cast<const QChar*>(at), end - at);
}

bool startsWithNoCase(QStringView text, qsizetype pos, QLatin1StringView what) {
    return text.mid(pos).startsWith(what, Qt::CaseInsensitive);
}

// The formatting of the original's run time, letter by letter. Nested patterns (c, t, ddddd) are
// expanded once more at most, as there.
void appendFormat(QString& out, QStringView format, double value, int nesting) {
    // Ends the recursion when a format from the settings itself contains c, t or ddddd; without it
    // such a format could expand itself forever.
    if (nesting > 1)
        return;
    const TFormatSettings& fs = FormatSettings();
    const QDate date = dateOf(value);
    // Each of QDate's year(), month() and day() converts the whole date again.
    int year = 0;
    int month = 0;
    int day = 0;
    date.getDate(&year, &month, &day);
    const qint64 ms = timeOfDayMs(value);
    const int hour = int(ms / 3600000);
    const int minute = int(ms / 60000 % 60);
    const int second = int(ms / 1000 % 60);
    const int milli = int(ms % 1000);

    char16_t lastToken = 0;
    qsizetype i = 0;
    const qsizetype n = format.size();
    while (i < n) {
        const QChar starter = format[i++];
        // Repeats of the very same character, as the original counted them.
        auto count = [&] {
            int c = 1;
            for (; i < n && format[i] == starter; ++i)
                ++c;
            return c;
        };
        char16_t token = starter.toUpper().unicode();
        if (token >= u'A' && token <= u'Z') {
            // An m right after an hour means minutes. Separators are no letters and leave
            // lastToken alone, so in "hh:mm dd.mm" the first mm is minutes and the second the
            // month.
            if (token == u'M' && lastToken == u'H')
                token = u'N';
            lastToken = token;
        }
        switch (token) {
        case u'Y': {
            const int c = count();
            // One or two letters give the two-digit year, three or more the full one: 2026 is 26
            // or 2026.
            if (date.isValid())
                appendNumber(out, c <= 2 ? year % 100 : year, c <= 2 ? 2 : 4);
            break;
        }
        case u'M': {
            const int c = count();
            if (!date.isValid())
                break;
            // One letter writes the bare number, two pad it to two digits, three take the short
            // name and more the long name.
            if (c <= 2)
                appendNumber(out, month, c);
            else
                out += (c == 3 ? fs.ShortMonthNames : fs.LongMonthNames).value(month - 1);
            break;
        }
        case u'D': {
            const int c = count();
            if (c == 5) {
                appendFormat(out, fs.ShortDateFormat, value, nesting + 1);
            } else if (c >= 6) {
                appendFormat(out, fs.LongDateFormat, value, nesting + 1);
            } else if (date.isValid()) {
                if (c <= 2)
                    appendNumber(out, day, c);
                else
                    out += (c == 3 ? fs.ShortDayNames : fs.LongDayNames).value(date.dayOfWeek() % 7);
            }
            break;
        }
        case u'H': {
            const int c = count();
            // A 12-hour clock when an am/pm marker comes before the next hour.
            bool twelveHour = false;
            bool quoted = false;
            // Looks ahead without moving i, because the marker stands behind the hour it affects.
            // Quoted text is passed over, and the first unquoted "a" settles the question.
            for (qsizetype p = i; p < n; ++p) {
                const char16_t u = format[p].unicode();
                if (u == u'\'' || u == u'"') {
                    quoted = !quoted;
                } else if (!quoted && (u == u'a' || u == u'A')) {
                    twelveHour = startsWithNoCase(format, p, QLatin1StringView("am/pm")) ||
                                 startsWithNoCase(format, p, QLatin1StringView("a/p")) ||
                                 startsWithNoCase(format, p, QLatin1StringView("ampm"));
                    break;
                } else if (!quoted && (u == u'h' || u == u'H')) {
                    break;
                }
            }
            int h = hour;
            // Midnight and noon both show as 12, and 13 to 23 as 1 to 11.
            if (twelveHour)
                h = h == 0 ? 12 : h > 12 ? h - 12 : h;
            appendNumber(out, h, std::min(c, 2));
            break;
        }
        case u'N':
            appendNumber(out, minute, std::min(count(), 2));
            break;
        case u'S':
            appendNumber(out, second, std::min(count(), 2));
            break;
        case u'Z':
            // The letters set the least width, not a precision: 5 milliseconds are "5" with z and
            // "005" with zzz.
            appendNumber(out, milli, std::min(count(), 3));
            break;
        case u'T':
            appendFormat(out, count() == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, nesting + 1);
            break;
        case u'C':
            // Called only to step over repeated letters; the number itself does not matter here.
            count();
            appendFormat(out, fs.ShortDateFormat, value, nesting + 1);
            // Tests the rounded milliseconds, so a value less than half a millisecond past
            // midnight still prints as a date alone.
            if (ms != 0) {
                out += u' ';
                appendFormat(out, fs.LongTimeFormat, value, nesting + 1);
            }
            break;
        case u'A': {
            // The starter is already consumed, so the marker begins one position back.
            const qsizetype p = i - 1;
            const bool pm = hour >= 12;
            // For am/pm and a/p the output is copied from the pattern itself, which keeps its
            // case: "AM/PM" gives PM and "am/pm" gives pm. Only ampm takes the texts of the
            // settings. The four-letter day name is tested before the three-letter one, which is
            // its prefix.
            if (startsWithNoCase(format, p, QLatin1StringView("am/pm"))) {
                out += format.mid(pm ? p + 3 : p, 2);
                i = p + 5;
            } else if (startsWithNoCase(format, p, QLatin1StringView("a/p"))) {
                out += format.mid(pm ? p + 2 : p, 1);
                i = p + 3;
            } else if (startsWithNoCase(format, p, QLatin1StringView("ampm"))) {
                out += pm ? fs.TimePMString : fs.TimeAMString;
                i = p + 4;
            } else if (date.isValid() && startsWithNoCase(format, p, QLatin1StringView("aaaa"))) {
                out += fs.LongDayNames.value(date.dayOfWeek() % 7);
                i = p + 4;
            } else if (date.isValid() && startsWithNoCase(format, p, QLatin1StringView("aaa"))) {
                out += fs.ShortDayNames.value(date.dayOfWeek() % 7);
                i = p + 3;
            } else {
                out += starter;
            }
            break;
        }
        case u'/':
            out += fs.DateSeparator;
            break;
        case u':':
            out += fs.TimeSeparator;
            break;
        case u'\'':
        case u'"': {
            // The closing quote must be the same character as the opening one, so each kind can
            // enclose the other. Without a closing quote the rest of the pattern is literal.
            const qsizetype close = format.indexOf(starter, i);
            const qsizetype end = close < 0 ? n : close;
            out += format.mid(i, end - i);
            i = close < 0 ? n : close + 1;
            break;
        }
        default:
            out += starter;
        }
    }
}

} // namespace

// Takes date and time as they stand in the value; its time zone is not converted.
double ToDateTime(const QDateTime& value) {
    return ToDateTime(value.date(), value.time());
}

double ToDateTime(const QDate& date, const QTime& time) {
    const qint64 days = kEpoch.daysTo(date);
    const double fraction = double(time.msecsSinceStartOfDay()) / double(kMsPerDay);
    return combine(double(days), fraction);
}

double NowAsDateTime() {
    // Both parts come from a single call; two calls around midnight could join one day's date with
    // the next day's time.
    const auto [date, time] = Clock().NowLocal();
    return ToDateTime(date, time);
}

QDateTime FromDateTime(double value) {
    return QDateTime(dateOf(value), TimeOfDay(value));
}

QTime TimeOfDay(double value) {
    return QTime::fromMSecsSinceStartOfDay(int(timeOfDayMs(value)));
}

bool IsValidDateTime(double value) {
    return std::isfinite(value) && value >= kMinDateTime && value < kMaxDateTime;
}

bool TryEncodeDate(int Year, int Month, int Day, double& Value) {
    // The month is tested before GetDaysInMonth is asked. Value is written only on success, so a
    // caller's preset stays after a refusal.
    if (Year < 1 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > GetDaysInMonth(Year, Month))
        return false;
    Value = fromDate(QDate(Year, Month, Day));
    return true;
}

bool TryEncodeTime(int Hour, int Minute, int Second, int MilliSecond, double& Value) {
    if (Hour < 0 || Hour > 23 || Minute < 0 || Minute > 59 || Second < 0 || Second > 59 || MilliSecond < 0 ||
        MilliSecond > 999)
        return false;
    // Summed as whole milliseconds and divided once, which keeps rounding small. The largest sum,
    // 86399999 for 23:59:59.999, fits an int. 06:00 gives 21600000 / 86400000 = 0.25.
    Value = double(((Hour * 60 + Minute) * 60 + Second) * 1000 + MilliSecond) / double(kMsPerDay);
    return true;
}

double EncodeDate(int Year, int Month, int Day) {
    double value = 0;
    if (!TryEncodeDate(Year, Month, Day, value))
        throw EConvertError(QStringLiteral("Invalid argument to date encode"));
    return value;
}

double EncodeTime(int Hour, int Minute, int Second, int MilliSecond) {
    double value = 0;
    if (!TryEncodeTime(Hour, Minute, Second, MilliSecond, value))
        throw EConvertError(QStringLiteral("Invalid argument to time encode"));
    return value;
}

void DecodeDate(double D, int& Year, int& Month, int& Day) {
    const QDate date = dateOf(D);
    // All three parts are 0 for a value outside the valid range, which no real date can produce.
    Year = date.isValid() ? date.year() : 0;
    Month = date.isValid() ? date.month() : 0;
    Day = date.isValid() ? date.day() : 0;
}

void DecodeTime(double D, int& Hour, int& Minute, int& Second, int& MilliSecond) {
    // Splits the same rounded millisecond count that formatting uses, so the parts agree with the
    // printed time.
    const qint64 ms = timeOfDayMs(D);
    Hour = int(ms / 3600000);
    Minute = int(ms / 60000 % 60);
    Second = int(ms / 1000 % 60);
    MilliSecond = int(ms % 1000);
}

QString FormatDateTime(const QString& Format, double D) {
    QString out;
    out.reserve(std::max<qsizetype>(32, 2 * Format.size()));
    // An empty format means the same as "c": the short date, then the long time unless it is
    // midnight.
    appendFormat(out, Format.isEmpty() ? QStringView(u"c") : QStringView(Format), D, 0);
    return out;
}

QString DateTimeToStr(double D) {
    return FormatDateTime(QStringLiteral("c"), D);
}

QString DateToStr(double D) {
    // Five letters d stand for the short date format of the settings.
    return FormatDateTime(QStringLiteral("ddddd"), D);
}

QString TimeToStr(double D) {
    return FormatDateTime(QStringLiteral("tt"), D);
}

// ---- Parts of a value and anchors ----

int GetYearOfDate(double D) {
    return dateOf(D).year();
}

int GetMonthOfDate(double D) {
    return dateOf(D).month();
}

int GetDayOfDate(double D) {
    return dateOf(D).day();
}

int GetHourOfTime(double D) {
    return int(timeOfDayMs(D) / 3600000);
}

int GetMinuteOfTime(double D) {
    return int(timeOfDayMs(D) / 60000 % 60);
}

int GetSecondOfTime(double D) {
    return int(timeOfDayMs(D) / 1000 % 60);
}

bool IsGregorianLeapYear(int Year) {
    return Year % 4 == 0 && (Year % 100 != 0 || Year % 400 == 0);
}

int GetDaysInMonth(int Year, int Month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has 0 days, and this test also guards the table index below.
    if (Month < 1 || Month > 12)
        return 0;
    return Month == 2 && IsGregorianLeapYear(Year) ? 29 : kDays[Month - 1];
}

int GetIsoDayOfWeek(double D) {
    const QDate date = dateOf(D);
    return date.isValid() ? date.dayOfWeek() : 0;
}

int GetWeekDay(double D) {
    return GetIsoDayOfWeek(D);
}

double GetFirstDayOfWeek(double D) {
    const QDate date = dateOf(D);
    // Weeks start on Monday: from a Wednesday, day 3, it goes back 2 days. The time of day is
    // dropped, as in the other anchors.
    return fromDate(date.addDays(1 - date.dayOfWeek()));
}

double GetLastDayOfWeek(double D) {
    const QDate date = dateOf(D);
    return fromDate(date.addDays(7 - date.dayOfWeek()));
}

double GetFirstDayOfMonth(double D) {
    const QDate date = dateOf(D);
    return fromDate(QDate(date.year(), date.month(), 1));
}

double GetLastDayOfMonth(double D) {
    const QDate date = dateOf(D);
    return fromDate(QDate(date.year(), date.month(), date.daysInMonth()));
}

double GetFirstDayOfQuartal(double D) {
    const QDate date = dateOf(D);
    // The integer division finds the quarter's first month: for August (8 - 1) / 3 * 3 + 1 = 7.
    return fromDate(QDate(date.year(), (date.month() - 1) / 3 * 3 + 1, 1));
}

double GetLastDayOfQuartal(double D) {
    const QDate date = dateOf(D);
    // The first of the quarter's last month, used only to ask that month for its length.
    const QDate last(date.year(), (date.month() - 1) / 3 * 3 + 3, 1);
    return fromDate(QDate(last.year(), last.month(), last.daysInMonth()));
}

double GetFirstDayOfYear(double D) {
    return fromDate(QDate(dateOf(D).year(), 1, 1));
}

double GetLastDayOfYear(double D) {
    return fromDate(QDate(dateOf(D).year(), 12, 31));
}

int GetDayOfYear(double D) {
    return dateOf(D).dayOfYear();
}

int CalcWeekOfYear(double D) {
    // From the week's Sunday: its day number counts the week within the year whose 1 January week
    // decides whether that first week is week 1 (Sunday on 4 January or later) or still the
    // previous year's last week.
    double sunday = GetLastDayOfWeek(D);
    int d = GetDayOfYear(sunday);
    // A Sunday on 1 to 3 January ends a week that belongs to the old year, so the count goes on
    // from the Sunday before. For 01.01.2021 that Sunday is 27.12.2020, day 362, and d becomes
    // 369.
    if (d <= 3) {
        sunday -= 7;
        d = GetDayOfYear(sunday) + 7;
    }
    const int firstSunday = GetDayOfYear(GetLastDayOfWeek(GetFirstDayOfYear(sunday)));
    // In 2020 the first Sunday was 5 January, so its week is week 1 and 369 gives 368 / 7 + 1 =
    // 53. In 2021 it was 3 January, so counting starts a week later and the Sunday on day 10 gives
    // 2 / 7 + 1 = 1.
    return firstSunday > 3 ? (d - 1) / 7 + 1 : (d - 8) / 7 + 1;
}

int GetWeekOfYear(double D) {
    return CalcWeekOfYear(D);
}

int GetQuartalOfDate(double D) {
    // 0 stands for today here, not for 30.12.1899.
    const QDate date = D == 0 ? Clock().Now().date() : dateOf(D);
    return (date.month() - 1) / 3 + 1;
}

double GetQuartalStartDate(int Year, int Quarter) {
    double value = 0;
    // Month 1, 4, 7 or 10 for the quarters 1 to 4. A quarter or year out of range gives 0 instead
    // of raising.
    if (Quarter < 1 || Quarter > 4 || !TryEncodeDate(Year, (Quarter - 1) * 3 + 1, 1, value))
        return 0;
    return value;
}

QString GetWeekDayName(int N, bool LongForm) {
    Q_UNUSED(LongForm);
    static const char* const kNames[7] = {"Montag",  "Dienstag", "Mittwoch", "Donnerstag",
                                          "Freitag", "Samstag",  "Sonntag"};
    // 1 is Monday, matching GetIsoDayOfWeek; any number outside 1 to 7 gives empty text.
    return N >= 1 && N <= 7 ? QString::fromLatin1(kNames[N - 1]) : QString();
}

QString WeekDayName(int N, bool LongForm) {
    return GetWeekDayName(N, LongForm);
}

// ---- Arithmetic ----

double AddDateParts(int Days, int Months, int Years, double D) {
    const QDate date = dateOf(D);
    if (!date.isValid())
        return 0;
    // The remainder keeps the sign of Months, so the sum lies between -10 and 23 and one
    // correction by 12 is enough. January 2026 less 14 months: 1 - 2 = -1 becomes 11, and the year
    // drops by 1 twice to 2024.
    qint64 month = date.month() + Months % 12;
    qint64 year = qint64(date.year()) + Years + Months / 12;
    if (month <= 0) {
        month += 12;
        --year;
    } else if (month > 12) {
        month -= 12;
        ++year;
    }
    if (year < 1 || year > 9999)
        return 0;
    // The day is cut to the length of the target month, so 31.01. plus one month is 28.02. or
    // 29.02. Days are added only after that.
    const int day = std::min(date.day(), GetDaysInMonth(int(year), int(month)));
    return combine(fromDate(QDate(int(year), int(month), day)), timeFraction(D)) + Days;
}

double AddDays(int N, double D) {
    return D + N;
}

double AddWeeks(int N, double D) {
    return D + 7.0 * N;
}

double AddMonths(int N, double D) {
    // With N = 0 the value comes back untouched, even one out of range that AddDateParts would
    // turn into 0.
    return N == 0 ? D : AddDateParts(0, N, 0, D);
}

double AddYears(int N, double D) {
    return N == 0 ? D : AddDateParts(0, 0, N, D);
}

double AddTimeParts(qint64 Hours, qint64 Minutes, qint64 Seconds, qint64 MilliSeconds, double D) {
    // 64-bit sums: a count of minutes or seconds beyond 32 bits of milliseconds must not wrap.
    const qint64 ms = Hours % 24 * 3600000 + Minutes * 60000 + Seconds * 1000 + MilliSeconds;
    double result = D + double(Hours / 24) + double(ms) / double(kMsPerDay);
    // Lets a bare time run back over midnight: 00:30 less one hour is about -0.0208 and becomes
    // 0.9792, which is 23:30. The day is added only once.
    if (result < 0)
        result += 1;
    return result;
}

double AddHours(qint64 N, double D) {
    return AddTimeParts(N, 0, 0, 0, D);
}

double AddMinutes(qint64 N, double D) {
    return AddTimeParts(0, N, 0, 0, D);
}

double AddSeconds(qint64 N, double D) {
    return AddTimeParts(0, 0, N, 0, D);
}

int GetMonthsFromTo(double D1, double D2) {
    // Only whole days count; a later time on the first day must not cost a month.
    const double from = std::trunc(D1);
    const double to = std::trunc(D2);
    if (to < from)
        return 0;
    const QDate a = dateOf(from);
    const QDate b = dateOf(to);
    if (!a.isValid() || !b.isValid())
        return 0;
    // The month difference, or one less when the clamped day of the last month lies beyond.
    int months = (b.year() - a.year()) * 12 + b.month() - a.month();
    // From 15.01. to 14.02. the difference is 1, but 15.01. plus one month is past the end, so 0
    // remains. From 31.01. to 28.02. the clamped day fits and 1 stays.
    if (months > 0 && AddMonths(months, from) > to)
        --months;
    return months;
}

int GetMonthsBetween(double D1, double D2) {
    return D1 <= D2 ? GetMonthsFromTo(D1, D2) : GetMonthsFromTo(D2, D1);
}

bool IsNextQuartal(double D1, double D2) {
    const int months = GetMonthsFromTo(D1, D2);
    // The quarter number alone would also differ across years, hence the limit on full months.
    // 15.02. to 20.04. is 2 months and passes; 31.03. to 01.04. is 0 and does not. A D2 before D1
    // gives 0 months and false.
    return GetQuartalOfDate(D1) != GetQuartalOfDate(D2) && months >= 1 && months <= 3;
}

int GetWeeksBetween(double D1, double D2) {
    // Full weeks between the two days; negative when D2 lies before D1.
    return int((std::trunc(D2) - std::trunc(D1)) / 7);
}

double RoundTimeToRaster(int Minutes, double T) {
    const int raster = std::max(Minutes, 1);
    const qint64 ms = timeOfDayMs(T);
    const int minute = int(ms / 60000 % 60);
    // The raster starts anew at each full hour and seconds are dropped. With 15 minutes, 10:07
    // leaves 7, which is not above 15 / 2 = 7, and goes down to 10:00; 10:08 goes up to 10:15.
    const int rest = minute % raster;
    qint64 total = ms / 3600000 * 60 + minute - rest;
    if (rest > raster / 2)
        total += raster;
    // Returns a time without its date. Rounding up near midnight can reach a whole day: 23:55 on a
    // raster of 15 gives 1440 / 1440 = 1.
    return double(total) / 1440.0;
}

double GetTimeDiff(int Raster, double D1, double D2) {
    // Compares only the times of day and ignores the dates, so 23:00 and 01:00 are 22 hours apart,
    // whichever comes first.
    const double diff = double(std::llabs(timeOfDayMs(D1) - timeOfDayMs(D2))) / double(kMsPerDay);
    return Raster > 0 ? RoundTimeToRaster(Raster, diff) : diff;
}

int GetMinutesBetweenTimes(double D1, double D2) {
    // A raster of 1 cuts the seconds off; llround then removes the rounding error of the division
    // by 1440.
    return int(std::llround(GetTimeDiff(1, D1, D2) * 1440.0));
}

void DecodeDateSpan(int& Days, int& Months, int& Years, double D1, double D2) {
    // The arguments may come in either order; the span has no sign.
    const QDate earlier = dateOf(std::min(D1, D2));
    const QDate later = dateOf(std::max(D1, D2));
    Days = 0;
    Months = 0;
    Years = later.year() - earlier.year();
    // Borrows a year for the months first, as the day step below may still take one month away.
    // From 20.12.2025 to 05.01.2026: 1 year becomes 0 years and 12 + 1 - 12 = 1 month.
    if (later.month() < earlier.month()) {
        Months = 12;
        --Years;
    }
    Months += later.month() - earlier.month();
    if (later.day() < earlier.day()) {
        // Borrows one month with the length of the earlier date's month. In the same example 31 +
        // 5 - 20 = 16 days remain and the months drop to 0.
        Days = earlier.daysInMonth();
        if (--Months < 0) {
            Months = 11;
            --Years;
        }
    }
    Days += later.day() - earlier.day();
}

// ---- Quarter texts ----

namespace {
// Unlike GetQuartalOfDate it reads 0 as 30.12.1899, so that the quarter and the year of a text
// come from the same date.
int quarterOfMonth(double D) {
    return (GetMonthOfDate(D) - 1) / 3 + 1;
}
} // namespace

AnsiString DateToQuartalStr(bool YearFirst, double D) {
    return DateToQuartalStrSep(YearFirst, "-", D);
}

AnsiString DateToQuartalStrSep(bool YearFirst, const AnsiString& Sep, double D) {
    const AnsiString year(QString::number(GetYearOfDate(D)));
    const AnsiString quarter(QString::number(quarterOfMonth(D)));
    return YearFirst ? year + Sep + quarter : quarter + Sep + year;
}

QString QuartalToText(bool Ordered, const QString& Sep, bool QuarterFirst, double D) {
    const QString year = QString::number(GetYearOfDate(D));
    const QString quarter = QString::number(quarterOfMonth(D));
    // The year leads only when Ordered is set and QuarterFirst is not.
    return !Ordered || QuarterFirst ? quarter + Sep + year : year + Sep + quarter;
}

double QuartalStrToDate(const AnsiString& S) {
    if (S.size() != 6)
        return 0;
    const QString text = S.toQString();
    // A second character that is no digit must be the separator after a one-digit quarter, as in
    // 2-2026; otherwise the text is read like 2026-2. Which character separates is not checked.
    const bool quarterFirst = !(text[1] >= u'0' && text[1] <= u'9');
    const int quarter = StrToLongDef(quarterFirst ? text.left(1) : text.mid(5, 1), 0);
    const int year = StrToLongDef(quarterFirst ? text.mid(2, 4) : text.left(4), 0);
    return GetQuartalStartDate(year, quarter);
}

double TextToQuartalDate(const QString& S) {
    if (S.size() != 6)
        return 0;
    // An unreadable quarter counts as 1, but an unreadable year raises EConvertError, and so does
    // EncodeDate for a quarter outside 1 to 4.
    const int quarter = StrToLongDef(S.left(1), 1);
    const int year = StrToInt(S.mid(2, 4));
    return EncodeDate(year, (quarter - 1) * 3 + 1, 1);
}

double KVQuartalToDate(const AnsiString& S) {
    const QString text = S.toQString();
    if (text.size() != 3 && text.size() != 5)
        return 0;
    const int quarter = StrToInt(text.left(1));
    // Three characters carry a year of the 1900s, five a full year: 399 is 01.07.1999 and 32026 is
    // 01.07.2026. A part that is no number raises; a quarter outside 1 to 4 gives 0.
    const int year = text.size() == 3 ? 1900 + StrToInt(text.mid(1, 2)) : StrToInt(text.mid(1, 4));
    return GetQuartalStartDate(year, quarter);
}

namespace {

// A cursor over the text, with the original's scanning steps.
struct Scanner {
    // Held by reference, so the text must outlive the scanner.
    const QString& s;
    qsizetype pos = 0;

    void blanks() {
        while (pos < s.size() && s[pos] == u' ')
            ++pos;
    }
    bool atEnd() const { return pos >= s.size(); }
    bool character(QChar c) {
        // Blanks before the character are skipped even when it does not match; the character
        // itself is consumed only on a match.
        blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    // Up to four digits.
    bool number(int& value, int& length) {
        qsizetype i = pos;
        int n = 0;
        // Stops as soon as the value reaches 1000, which leaves the last digit of 20261 unread and
        // keeps n from overflowing. Blanks are not skipped here, so callers do that first.
        while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && n < 1000) {
            n = n * 10 + (s[i].unicode() - u'0');
            ++i;
        }
        if (i == pos)
            return false;
        length = int(i - pos);
        value = n;
        pos = i;
        return true;
    }
    // -1 without a marker, else 0 for AM and 12 for PM.
    int amPm() {
        blanks();
        const TFormatSettings& fs = FormatSettings();
        const std::pair<QString, int> markers[] = {{fs.TimeAMString, 0},
                                                   {fs.TimePMString, 12},
                                                   {QStringLiteral("AM"), 0},
                                                   {QStringLiteral("PM"), 12}};
        for (const auto& [marker, base] : markers) {
            // An empty marker must be left out: every text starts with it, so it would match
            // anywhere.
            if (!marker.isEmpty() && QStringView(s).mid(pos).startsWith(marker, Qt::CaseInsensitive)) {
                pos += marker.size();
                return base;
            }
        }
        return -1;
    }
};

enum class DateOrder { DMY, MDY, YMD };

DateOrder dateOrder(const QString& format) {
    // The first d, m or y in the format decides the order; what follows it plays no part.
    for (QChar c : format) {
        const char16_t u = c.toLower().unicode();
        if (u == u'd')
            return DateOrder::DMY;
        if (u == u'm')
            return DateOrder::MDY;
        if (u == u'y')
            return DateOrder::YMD;
    }
    return DateOrder::DMY;
}

bool scanDate(Scanner& sc, double& value) {
    const TFormatSettings& fs = FormatSettings();
    int n1 = 0, n2 = 0, n3 = 0, l1 = 0, l2 = 0, l3 = 0;
    sc.blanks();
    if (!(sc.number(n1, l1) && sc.character(fs.DateSeparator) && (sc.blanks(), sc.number(n2, l2))))
        return false;
    const DateOrder order = dateOrder(fs.ShortDateFormat);
    int year = 0, month = 0, day = 0;
    // Asked only when the text needs it: reading the clock costs more than scanning a date.
    const auto currentYear = [] { return Clock().Now().date().year(); };
    if (sc.character(fs.DateSeparator)) {
        sc.blanks();
        if (!sc.number(n3, l3))
            return false;
        int yearLength = l3;
        switch (order) {
        case DateOrder::MDY:
            year = n3, month = n1, day = n2;
            break;
        case DateOrder::DMY:
            year = n3, month = n2, day = n1;
            break;
        case DateOrder::YMD:
            year = n1, month = n2, day = n3, yearLength = l1;
            break;
        }
        // Sliding century window. In 2026 with a window of 50 the base is 1976: 80 becomes 1980
        // and stays, while 26 becomes 1926, lies below the base and moves to 2026. With a window
        // of 0 the current century is taken.
        if (yearLength <= 2) {
            const int centuryBase = currentYear() - fs.TwoDigitYearCenturyWindow;
            year += centuryBase / 100 * 100;
            if (fs.TwoDigitYearCenturyWindow > 0 && year < centuryBase)
                year += 100;
        }
    } else {
        year = currentYear();
        month = order == DateOrder::MDY ? n1 : n2;
        day = order == DateOrder::MDY ? n2 : n1;
    }
    // A separator after the full date is accepted, as in "05.03.2026.". Whatever follows is left
    // for the caller, which expects the end or a time.
    sc.character(fs.DateSeparator);
    sc.blanks();
    return TryEncodeDate(year, month, day, value);
}

bool scanTime(Scanner& sc, double& value) {
    const TFormatSettings& fs = FormatSettings();
    // The am/pm marker may stand before or after the time; the second place is tried only when the
    // first has none.
    int baseHour = sc.amPm();
    int hour = 0, minute = 0, second = 0, msec = 0, length = 0;
    sc.blanks();
    if (!sc.number(hour, length))
        return false;
    if (sc.character(fs.TimeSeparator)) {
        sc.blanks();
        if (!sc.number(minute, length))
            return false;
        if (sc.character(fs.TimeSeparator)) {
            sc.blanks();
            if (!sc.number(second, length))
                return false;
            if (sc.character(fs.DecimalSeparator) && !sc.number(msec, length))
                return false;
        }
    }
    if (baseHour < 0)
        baseHour = sc.amPm();
    if (baseHour >= 0) {
        // With a marker only the hours 1 to 12 are valid. 12 counts as 0 before the base is added,
        // so 12 AM is 0, 12 PM is 12 and 3 PM is 15.
        if (hour == 0 || hour > 12)
            return false;
        hour = (hour == 12 ? 0 : hour) + baseHour;
    }
    sc.blanks();
    return TryEncodeTime(hour, minute, second, msec, value);
}

} // namespace

bool TryStrToDate(const QString& S, double& Value) {
    Scanner sc{S};
    double date = 0;
    // Text left over after the date is a failure, and Value then stays as it was.
    if (!scanDate(sc, date) || !sc.atEnd())
        return false;
    Value = date;
    return true;
}

bool TryStrToTime(const QString& S, double& Value) {
    Scanner sc{S};
    double time = 0;
    if (!scanTime(sc, time) || !sc.atEnd())
        return false;
    Value = time;
    return true;
}

bool TryStrToDateTime(const QString& S, double& Value) {
    Scanner sc{S};
    double date = 0;
    double time = 0;
    if (!scanDate(sc, date)) {
        // The first scanner may have moved before the date failed, so the time is read from the
        // start with a new one. The result then has day 0.
        Scanner timeOnly{S};
        if (!scanTime(timeOnly, time) || !timeOnly.atEnd())
            return false;
        Value = time;
        return true;
    }
    if (!sc.atEnd() && (!scanTime(sc, time) || !sc.atEnd()))
        return false;
    // combine rather than a sum, so that dates before 30.12.1899 get the right time.
    Value = combine(date, time);
    return true;
}

} // namespace korvanta
