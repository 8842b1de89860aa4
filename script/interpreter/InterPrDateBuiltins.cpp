/*
 * Evaluates the date, time and locale functions of scripts. The interpreter hands a keyword to
 * InterPrEvalDateNumberBuiltin or InterPrEvalDateTextBuiltin; the matching case reads its
 * arguments from the script text, turns date texts into day numbers, computes, and gives back a
 * number or a text. Both return false for a keyword they do not handle, without having read
 * anything. Reading an argument moves the position in I, so arguments must be read in the order
 * the script writes them. Date texts are checked against one range on the way in, and calculated
 * dates again before they become text.
 */
#include "interpreter/InterPrBuiltins.h"

#include "interpreter/EInterRun.h"
#include "interpreter/InterPrEval.h"
#include "interpreter/InterPrReader.h"
#include "interpreter/Keywords.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <cmath>

// The date, time and locale branches of the numeric and text groups. Scripts hold dates as texts
// in the formats of the format settings; a text that is no date or time raises EConvertError
// naming it, which ends the run unless a try block catches it.
namespace korvanta {

namespace {

// Selects how dateBuiltinValueOf parses a text, whether the range of dates applies, and which
// message a bad text gets.
enum class TDateBuiltinText { Date, Time, DateTime };

// The dates scripts carry: 01.01.0100 up to the end of 31.12.9999. The date texts name nothing
// outside, so a date that leaves them is a bad date, never a text of dots or 30.12.1899.
constexpr double dateBuiltinFirst = -657434;
// The first day behind the range, 01.01.10000, and itself excluded. 31.12.9999 is 2958465, so with
// a time of day, as in 2958465.75, it is still below the bound.
constexpr double dateBuiltinBehindLast = 2958466;
// The same range in years, for checks made before there is a day number to compare.
constexpr int dateBuiltinFirstYear = 100;
constexpr int dateBuiltinLastYear = 9999;

[[noreturn]] void dateBuiltinBadDate(const QString& Text) {
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum").arg(Text));
}

// Value, when it is a date of that range.
double dateBuiltinChecked(double Value) {
    // Written as a negated test so that NaN is refused too: every comparison with NaN is false,
    // and the negation turns that into an error.
    if (!(Value >= dateBuiltinFirst && Value < dateBuiltinBehindLast))
        dateBuiltinBadDate(QString::number(Value, 'g', 15));
    return Value;
}

double dateBuiltinValueOf(const QString& Text, TDateBuiltinText Kind) {
    double value = 0;
    switch (Kind) {
    case TDateBuiltinText::Date:
        // InterPrTryStrToDate tests the range as well, so a well-formed date outside it gets the
        // same message as a text that is no date.
        if (InterPrTryStrToDate(Text, value))
            return value;
        // Does not return, so control cannot run on into the Time case.
        dateBuiltinBadDate(Text);
    case TDateBuiltinText::Time:
        // Times have no range check; the limits on dates do not concern them.
        if (TryStrToTime(Text, value))
            return value;
        throw EConvertError(QStringLiteral("'%1' ist keine gültige Zeit").arg(Text));
    case TDateBuiltinText::DateTime:
        break;
    }
    // The bounds are tested here because TryStrToDateTime is called directly, without the range
    // test InterPrTryStrToDate adds for plain dates.
    if (TryStrToDateTime(Text, value) && value >= dateBuiltinFirst && value < dateBuiltinBehindLast)
        return value;
    throw EConvertError(QStringLiteral("'%1' ist kein gültiges Datum und Zeit").arg(Text));
}

QString dateBuiltinDateText(double Value) {
    return DateToStr(dateBuiltinChecked(Value));
}

// Months and years moved as AddDateParts moves them must land in a year of the range: the
// foundation's arithmetic gives 0 (30.12.1899) for any other.
void dateBuiltinCheckParts(double Date, qint64 Months, qint64 Years) {
    int year = 0;
    int month = 0;
    int day = 0;
    DecodeDate(Date, year, month, day);
    // The division cuts toward zero and the remainder keeps the sign, so one step of correction is
    // enough. November 2023 plus 14 months: 2023 + 1 = 2024, month 11 + 2 = 13, so 2025. February
    // 2024 minus 3: 2024 + 0, month 2 - 3 = -1, so 2023. The sums are 64 bit because a script may
    // pass counts near the limit of 32 bits.
    qint64 targetYear = year + Years + Months / 12;
    const qint64 targetMonth = month + Months % 12;
    if (targetMonth < 1)
        --targetYear;
    else if (targetMonth > 12)
        ++targetYear;
    // The message names the date the calculation started from, as a target outside the range has
    // no text.
    if (targetYear < dateBuiltinFirstYear || targetYear > dateBuiltinLastYear)
        dateBuiltinBadDate(DateToStr(Date));
}

double dateBuiltinDate(TInterPr& I) {
    return dateBuiltinValueOf(InterPrStringArgOnly(I), TDateBuiltinText::Date);
}

double dateBuiltinTime(TInterPr& I) {
    return dateBuiltinValueOf(InterPrStringArgOnly(I), TDateBuiltinText::Time);
}

// (date1, date2) or (time1, time2).
std::pair<double, double> dateBuiltinPair(TInterPr& I, TDateBuiltinText Kind) {
    // The first text is converted before the second argument is read, so when both are bad the
    // error names the first.
    const double first = dateBuiltinValueOf(InterPrStringArgFirst(I), Kind);
    return {first, dateBuiltinValueOf(InterPrStringArgLast(I), Kind)};
}

// Counts and indexes in scripts are floating-point numbers; the conversion is left to
// InterPrNumberToInteger so that the functions here share one rule.
qint32 dateBuiltinInteger(double Value) {
    return InterPrNumberToInteger(Value);
}

double dateBuiltinNow() {
    // Takes a new reading of the clock on each call, with date and time of day in one value.
    return ToDateTime(Clock().Now());
}

// One part of the calendar span; negative when the first date lies after the second. (The
// original compared the texts, which on day-first dates gave signs at random across months.)
double dateBuiltinSpan(TInterPr& I, TKeyword Keyword) {
    const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Date);
    int days = 0;
    int months = 0;
    int years = 0;
    // The span is split into years, months and days, and just one of the three is returned. The
    // day part is therefore not the distance in days, which datediff gives by subtraction.
    DecodeDateSpan(days, months, years, first, second);
    const int part = Keyword == TKeyword::kw_daydiff     ? days
                     : Keyword == TKeyword::kw_monthdiff ? months
                                                         : years;
    // The sign comes from the dates themselves, so it is the same for whichever part was chosen.
    return first > second ? -part : part;
}

// (date, n) moved by Add, which moves months (Months 1), years (12) or days (0).
QString dateBuiltinAdd(TInterPr& I, double (*Add)(int, double), int Months = 0) {
    const double date = dateBuiltinValueOf(InterPrStringArgFirst(I), TDateBuiltinText::Date);
    const qint32 n = dateBuiltinInteger(InterPrNumberArgLast(I));
    // Months only selects the check; it is not a factor. For years n is passed on as years. The
    // check must come before Add: a failed move gives 0, which is a valid date inside the range
    // and would pass dateBuiltinDateText unnoticed. Days and weeks need no check beforehand, since
    // their result is tested below.
    if (Months == 1)
        dateBuiltinCheckParts(date, n, 0);
    else if (Months == 12)
        dateBuiltinCheckParts(date, 0, n);
    return dateBuiltinDateText(Add(n, date));
}

// (time, n) moved by Add.
QString dateBuiltinAddTime(TInterPr& I, double (*Add)(qint64, double)) {
    // The time is read in a statement of its own, ahead of the count, to keep the script's order.
    // The result goes to TimeToStr without a range check.
    const double time = dateBuiltinValueOf(InterPrStringArgFirst(I), TDateBuiltinText::Time);
    return TimeToStr(Add(dateBuiltinInteger(InterPrNumberArgLast(I)), time));
}

QString dateBuiltinEncodeDate(TInterPr& I) {
    // Scripts write day, month, year, while TryEncodeDate takes year, month, day: (24, 12, 2023)
    // becomes TryEncodeDate(2023, 12, 24, value).
    const qint32 day = dateBuiltinInteger(InterPrNumberArgFirst(I));
    const qint32 month = dateBuiltinInteger(InterPrNumberArgNext(I));
    const qint32 year = dateBuiltinInteger(InterPrNumberArgLast(I));
    double value = 0;
    // The second test refuses years below 100 even where TryEncodeDate accepts them, so that no
    // text arises that the other date functions would reject.
    if (!TryEncodeDate(year, month, day, value) || year < dateBuiltinFirstYear)
        throw EConvertError(QStringLiteral("Ungültiges Argument für Datumsverschlüsselung"));
    return DateToStr(value);
}

QString dateBuiltinEncodeTime(TInterPr& I) {
    const qint32 hour = dateBuiltinInteger(InterPrNumberArgFirst(I));
    const qint32 minute = dateBuiltinInteger(InterPrNumberArgNext(I));
    // Read without its closing character, unlike the two before it, because either a comma or the
    // parenthesis may follow.
    const qint32 second = InterPrEvalInteger(I, false);
    qint32 millisecond = 0;
    // Only looks at the next character; InterPrExpectComma then consumes it. With three arguments
    // the milliseconds stay 0.
    if (InterPrReadNextChar(I) == u',') {
        InterPrExpectComma(I);
        millisecond = InterPrEvalInteger(I, false);
    }
    InterPrExpectCloseParen(I);
    double value = 0;
    if (!TryEncodeTime(hour, minute, second, millisecond, value))
        throw EConvertError(QStringLiteral("Ungültiges Argument für Zeitverschlüsselung"));
    return TimeToStr(value);
}

// A name of the format settings' lists; empty outside 1 to Count (the month names of monthname).
QString dateBuiltinName(const QStringList& Names, qint32 Index) {
    // Scripts count from 1 and the list from 0: index 3 reads Names.at(2), while 0 or 13 in a list
    // of twelve gives an empty text.
    return Index >= 1 && Index <= Names.size() ? Names.at(Index - 1) : QString();
}

// The locale's name lists raise InterRun 72 outside 1 to Count.
QString dateBuiltinCheckedName(TInterPr& I, const QStringList& Names, qint32 Count) {
    const qint32 index = dateBuiltinInteger(InterPrNumberArgOnly(I));
    // Count is the fixed length the script is told in the error, 12 or 7. Should the list itself
    // be shorter, dateBuiltinName still guards the access and gives an empty text.
    if (index < 1 || index > Count)
        throw EInterRun(72, {index, QStringLiteral("1"), Count});
    return dateBuiltinName(Names, index);
}

QString dateBuiltinCharText(QChar C) {
    // A separator set to the null character still gives a text of length one, not an empty one.
    return C.isNull() ? QString(QChar(0)) : QString(C);
}

} // namespace

// Raises EConvertError for a bad text; InterPrTryStrToDate is the form that reports it by its
// result.
double InterPrStrToDate(const QString& Text) {
    return dateBuiltinValueOf(Text, TDateBuiltinText::Date);
}

bool InterPrTryStrToDate(const QString& Text, double& Value) {
    // The range is tested after parsing, so on false Value may already hold the number of a date
    // outside the range; use it only on true.
    return TryStrToDate(Text, Value) && Value >= dateBuiltinFirst && Value < dateBuiltinBehindLast;
}

double InterPrStrToTime(const QString& Text) {
    return dateBuiltinValueOf(Text, TDateBuiltinText::Time);
}

// Value is set only when the result is true. An argument that cannot be converted raises instead
// of returning false.
bool InterPrEvalDateNumberBuiltin(TInterPr& I, TKeyword Keyword, double& Value) {
    switch (Keyword) {
    case TKeyword::kw_yearnumber:
        Value = GetYearOfDate(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_monthnumber:
        Value = GetMonthOfDate(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_monthdaynumber:
        Value = GetDayOfDate(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_yeardaynumber:
        Value = GetDayOfYear(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_monthdays: {
        // Kept in a local because the argument can be read only once, while both year and month
        // are needed: February's length depends on the year.
        const double date = dateBuiltinDate(I);
        Value = GetDaysInMonth(GetYearOfDate(date), GetMonthOfDate(date));
        return true;
    }
    case TKeyword::kw_weeknumber:
        Value = CalcWeekOfYear(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_weekdaynumber:
        Value = GetIsoDayOfWeek(dateBuiltinDate(I));
        return true;
    case TKeyword::kw_quarter: {
        // The text 30.12.1899 has the value 0 and so gives the current quarter. The floor removes
        // the time of day, leaving a plain date as the other branch has.
        const double date = dateBuiltinDate(I);
        // The date 0 stands for today.
        Value = GetQuartalOfDate(date == 0 ? std::floor(dateBuiltinNow()) : date);
        return true;
    }
    case TKeyword::kw_hour:
        Value = GetHourOfTime(dateBuiltinTime(I));
        return true;
    case TKeyword::kw_minit:
        Value = GetMinuteOfTime(dateBuiltinTime(I));
        return true;
    case TKeyword::kw_second:
        Value = GetSecondOfTime(dateBuiltinTime(I));
        return true;
    case TKeyword::kw_datediff: {
        const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Date);
        // Day numbers subtract to whole days: 01.01.2024 to 31.01.2024 gives 30, and the reverse
        // order gives -30.
        Value = second - first;
        return true;
    }
    // The three share one evaluation; dateBuiltinSpan picks the part by the keyword.
    case TKeyword::kw_daydiff:
    case TKeyword::kw_monthdiff:
    case TKeyword::kw_yeardiff:
        Value = dateBuiltinSpan(I, Keyword);
        return true;
    case TKeyword::kw_monthsbetween: {
        const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Date);
        // The dates are passed in the script's order and no sign is applied here, unlike in
        // dateBuiltinSpan.
        Value = GetMonthsBetween(first, second);
        return true;
    }
    case TKeyword::kw_weeksbetween: {
        const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Date);
        Value = GetWeeksBetween(first, second);
        return true;
    }
    case TKeyword::kw_minutesbetween: {
        // Read as times, so a text with a date is judged by TryStrToTime and not by the date
        // rules.
        const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Time);
        Value = GetMinutesBetweenTimes(first, second);
        return true;
    }
    case TKeyword::kw_datetofloat:
        // The day number itself, which floattodate turns back into a text.
        Value = dateBuiltinDate(I);
        return true;
    case TKeyword::kw_timetofloat:
        Value = dateBuiltinTime(I);
        return true;
    case TKeyword::kw_datetimetofloat:
        Value = dateBuiltinValueOf(InterPrStringArgOnly(I), TDateBuiltinText::DateTime);
        return true;
    // The settings from here on take no argument, so nothing is read from I, not even parentheses.
    case TKeyword::kw_currencydecimals:
        Value = FormatSettings().CurrencyDecimals;
        return true;
    case TKeyword::kw_currencyformat:
        Value = FormatSettings().CurrencyFormat;
        return true;
    case TKeyword::kw_negcurrformat:
        Value = FormatSettings().NegCurrFormat;
        return true;
    // The reading position has not moved, so the caller can still try the keyword elsewhere.
    default:
        return false;
    }
}

bool InterPrEvalDateTextBuiltin(TInterPr& I, TKeyword Keyword, QString& Text) {
    const TFormatSettings& settings = FormatSettings();
    switch (Keyword) {
    case TKeyword::kw_date:
        Text = DateToStr(dateBuiltinNow());
        return true;
    case TKeyword::kw_longdate:
        // The pattern is fixed here and does not follow settings.LongDateFormat, which the script
        // reads with longdateformat.
        Text = FormatDateTime(QStringLiteral("dddd, d mmmm yyyy"), dateBuiltinNow());
        return true;
    case TKeyword::kw_datetime:
    case TKeyword::kw_now:
        Text = DateTimeToStr(dateBuiltinNow());
        return true;
    case TKeyword::kw_time:
        Text = TimeToStr(dateBuiltinNow());
        return true;
    case TKeyword::kw_shorttime:
        // Keeps the first five characters of the time text: 14:05:09 becomes 14:05.
        Text = TimeToStr(dateBuiltinNow()).left(5);
        return true;
    case TKeyword::kw_formatdatetime: {
        // Read into a local first: C++ leaves the order of a call's arguments open, and two reads
        // inside one call could take the script's arguments the wrong way round.
        const QString format = InterPrStringArgFirst(I);
        Text =
            FormatDateTime(format, dateBuiltinValueOf(InterPrStringArgLast(I), TDateBuiltinText::DateTime));
        return true;
    }
    case TKeyword::kw_floattodate:
        // A number outside the range of dates raises here instead of giving a text.
        Text = dateBuiltinDateText(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_floattotime:
        // Not range-checked, unlike the two conversions around it that give a date.
        Text = TimeToStr(InterPrNumberArgOnly(I));
        return true;
    case TKeyword::kw_floattodatetime:
        Text = DateTimeToStr(dateBuiltinChecked(InterPrNumberArgOnly(I)));
        return true;
    case TKeyword::kw_adddays:
        // Days and weeks leave Months at 0, so only the finished date is checked.
        Text = dateBuiltinAdd(I, AddDays);
        return true;
    case TKeyword::kw_addweek:
        Text = dateBuiltinAdd(I, AddWeeks);
        return true;
    case TKeyword::kw_addmonth:
        // The 1 asks dateBuiltinAdd for the check in months, the 12 below for the one in years.
        Text = dateBuiltinAdd(I, AddMonths, 1);
        return true;
    case TKeyword::kw_addyear:
        Text = dateBuiltinAdd(I, AddYears, 12);
        return true;
    case TKeyword::kw_adddate: {
        const double date = dateBuiltinValueOf(InterPrStringArgFirst(I), TDateBuiltinText::Date);
        // Days, months and years are read one by one into locals to keep the script's order, and
        // since the check needs two of them before the call.
        const qint32 days = dateBuiltinInteger(InterPrNumberArgNext(I));
        const qint32 months = dateBuiltinInteger(InterPrNumberArgNext(I));
        const qint32 years = dateBuiltinInteger(InterPrNumberArgLast(I));
        // Covers the months and years only. Days that lead out of the range are caught by
        // dateBuiltinDateText on the result.
        dateBuiltinCheckParts(date, months, years);
        Text = dateBuiltinDateText(AddDateParts(days, months, years, date));
        return true;
    }
    case TKeyword::kw_addtime: {
        const double time = dateBuiltinValueOf(InterPrStringArgFirst(I), TDateBuiltinText::Time);
        const qint32 hours = dateBuiltinInteger(InterPrNumberArgNext(I));
        const qint32 minutes = dateBuiltinInteger(InterPrNumberArgNext(I));
        // Only one argument is still read inside the call, so the order stays that of the script.
        Text = TimeToStr(AddTimeParts(hours, minutes, dateBuiltinInteger(InterPrNumberArgLast(I)), 0, time));
        return true;
    }
    case TKeyword::kw_addhour:
        Text = dateBuiltinAddTime(I, AddHours);
        return true;
    case TKeyword::kw_addminute:
        Text = dateBuiltinAddTime(I, AddMinutes);
        return true;
    case TKeyword::kw_addsecond:
        Text = dateBuiltinAddTime(I, AddSeconds);
        return true;
    case TKeyword::kw_bom:
        Text = dateBuiltinDateText(GetFirstDayOfMonth(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_eom:
        Text = dateBuiltinDateText(GetLastDayOfMonth(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_boq:
        Text = dateBuiltinDateText(GetFirstDayOfQuartal(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_eoq:
        Text = dateBuiltinDateText(GetLastDayOfQuartal(dateBuiltinDate(I)));
        return true;
    // A week can cross the edge of the range, which a month, quarter or year cannot: 31.12.9999 is
    // a Friday, and a last day beyond it is refused by dateBuiltinDateText.
    case TKeyword::kw_bow:
        Text = dateBuiltinDateText(GetFirstDayOfWeek(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_eow:
        Text = dateBuiltinDateText(GetLastDayOfWeek(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_boy:
        Text = dateBuiltinDateText(GetFirstDayOfYear(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_eoy:
        Text = dateBuiltinDateText(GetLastDayOfYear(dateBuiltinDate(I)));
        return true;
    case TKeyword::kw_encodedate:
        Text = dateBuiltinEncodeDate(I);
        return true;
    case TKeyword::kw_encodetime:
        Text = dateBuiltinEncodeTime(I);
        return true;
    case TKeyword::kw_monthname:
        // A number outside the list gives an empty text here and for shortmonthname, while
        // shortmonthnames and longmonthnames raise an error.
        Text = dateBuiltinName(settings.LongMonthNames, dateBuiltinInteger(InterPrNumberArgOnly(I)));
        return true;
    case TKeyword::kw_shortmonthname:
        Text = dateBuiltinName(settings.ShortMonthNames, dateBuiltinInteger(InterPrNumberArgOnly(I)));
        return true;
    case TKeyword::kw_weekdayname: {
        const qint32 day = dateBuiltinInteger(InterPrNumberArgFirst(I));
        // Only the value 1 switches the flag on; any other number counts as off.
        Text = WeekDayName(day, dateBuiltinInteger(InterPrNumberArgLast(I)) == 1);
        return true;
    }
    case TKeyword::kw_timediff: {
        const auto [first, second] = dateBuiltinPair(I, TDateBuiltinText::Time);
        Text = TimeToStr(GetTimeDiff(1, first, second));
        return true;
    }
    // From here to timepmstring the settings are returned as they stand and no argument is read.
    case TKeyword::kw_decimalseparator:
        Text = dateBuiltinCharText(settings.DecimalSeparator);
        return true;
    case TKeyword::kw_thousandseparator:
        Text = dateBuiltinCharText(settings.ThousandSeparator);
        return true;
    case TKeyword::kw_currencystring:
        Text = settings.CurrencyString;
        return true;
    case TKeyword::kw_dateseparator:
        Text = dateBuiltinCharText(settings.DateSeparator);
        return true;
    case TKeyword::kw_timeseparator:
        Text = dateBuiltinCharText(settings.TimeSeparator);
        return true;
    case TKeyword::kw_shortdateformat:
        Text = settings.ShortDateFormat;
        return true;
    case TKeyword::kw_longdateformat:
        Text = settings.LongDateFormat;
        return true;
    case TKeyword::kw_shorttimeformat:
        Text = settings.ShortTimeFormat;
        return true;
    case TKeyword::kw_longtimeformat:
        Text = settings.LongTimeFormat;
        return true;
    case TKeyword::kw_timeamstring:
        Text = settings.TimeAMString;
        return true;
    case TKeyword::kw_timepmstring:
        Text = settings.TimePMString;
        return true;
    // These four take an index in parentheses, unlike the settings above; 12 and 7 are the highest
    // index for months and days.
    case TKeyword::kw_shortmonthnames:
        Text = dateBuiltinCheckedName(I, settings.ShortMonthNames, 12);
        return true;
    case TKeyword::kw_longmonthnames:
        Text = dateBuiltinCheckedName(I, settings.LongMonthNames, 12);
        return true;
    case TKeyword::kw_shortdaynames:
        Text = dateBuiltinCheckedName(I, settings.ShortDayNames, 7);
        return true;
    case TKeyword::kw_longdaynames:
        Text = dateBuiltinCheckedName(I, settings.LongDayNames, 7);
        return true;
    // Text is untouched and nothing has been read, as in the number group.
    default:
        return false;
    }
}

} // namespace korvanta
