// The date arithmetic: weeks, quarters, month clamping, spans, rasters, quarter texts and the
// formatting of date-time values.
#include "text/DateUtils.h"
#include "FakeClock.h"
#include "TestHelpers.h"
#include "runtime/Exception.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace korvanta;
using korvanta::test::D;
using korvanta::test::Ms;

namespace {

// ---- ISO weeks ----

struct WeekCase {
    int y, m, d;
    // The ISO week belongs to the year that holds its Thursday, so a day near New Year can carry a
    // week of the neighbouring year: Monday 2014-12-29 is in week 1 of 2015, and Friday 2016-01-01
    // is still in week 53 of 2015.
    int week;
};

// Expected weeks as `date -d <day> +%V` prints them.
const WeekCase kWeeksOfDateCommand[] = {
    {2014, 12, 29, 1},  {2016, 1, 1, 53},  {2026, 12, 31, 53}, {2027, 1, 4, 1},    {2015, 12, 31, 53},
    {2020, 12, 31, 53}, {2021, 1, 3, 53},  {2021, 1, 4, 1},    {2008, 12, 29, 1},  {2010, 1, 3, 53},
    {2012, 1, 1, 52},   {2018, 12, 31, 1}, {2024, 12, 30, 1},  {2032, 12, 31, 53}, {2037, 1, 1, 1},
    {1900, 1, 1, 1},    {2000, 1, 2, 52},  {2199, 12, 31, 1},
};

// Encoded while the globals of the test files are initialised, before any test runs.
const double kEncodedAtStart = EncodeDate(2024, 1, 1);

// The constant has a dynamic initialiser, and C++ leaves the order of such initialisers between
// source files open. EncodeDate therefore has to work without relying on a global that another
// file may not have set up yet. Day 0 is 1899-12-30, which makes 2024-01-01 day 45292.
TEST(EncodeDate, GivesTheDayNumberAlsoDuringStaticInitialisation) {
    EXPECT_EQ(kEncodedAtStart, 45292.0);
}

TEST(IsoWeek, MatchesTheDateCommand) {
    for (const WeekCase& c : kWeeksOfDateCommand) {
        SCOPED_TRACE(QStringLiteral("%1-%2-%3").arg(c.y).arg(c.m).arg(c.d).toStdString());
        EXPECT_EQ(CalcWeekOfYear(D(c.y, c.m, c.d)), c.week);
        // One second before midnight must still count as the same day. An implementation that
        // rounded the day number instead of cutting it off would report the week of the following
        // day here.
        EXPECT_EQ(GetWeekOfYear(D(c.y, c.m, c.d, 23, 59, 59)), c.week);
    }
}

TEST(IsoWeek, MatchesQtForEveryDayOfTheValidRange) {
    for (QDate day(1900, 1, 1); day <= QDate(2199, 12, 31); day = day.addDays(1)) {
        // Noon lies half a day from either midnight, so a tiny floating-point error in the
        // conversion cannot move the value to a neighbouring day and blur the comparison.
        const int week = CalcWeekOfYear(ToDateTime(QDateTime(day, QTime(12, 0))));
        // The loop covers 109573 days. ASSERT stops at the first day that differs, where EXPECT
        // could print one failure per day.
        ASSERT_EQ(week, day.weekNumber()) << day.toString(Qt::ISODate).toStdString();
    }
}

TEST(IsoWeek, WeekdaysAndWeekAnchors) {
    EXPECT_EQ(GetIsoDayOfWeek(D(2026, 12, 20)), 7);
    EXPECT_EQ(GetIsoDayOfWeek(D(2026, 12, 14, 8)), 1);
    EXPECT_EQ(GetWeekDay(D(2026, 12, 17)), 4);
    // A value outside the calendar and a value that is no number both give 0, which cannot be
    // mistaken for a weekday because those run from 1 for Monday to 7 for Sunday.
    EXPECT_EQ(GetIsoDayOfWeek(1e12), 0);
    EXPECT_EQ(GetIsoDayOfWeek(NAN), 0);
    // The week anchors drop the time of day: 15:00 on Sunday goes in and midnight of the Monday
    // six days earlier comes out.
    EXPECT_EQ(GetFirstDayOfWeek(D(2026, 12, 20, 15)), D(2026, 12, 14));
    EXPECT_EQ(GetLastDayOfWeek(D(2026, 12, 14, 15)), D(2026, 12, 20));
    EXPECT_EQ(GetWeekDayName(1, false), QStringLiteral("Montag"));
    EXPECT_EQ(WeekDayName(7, true), QStringLiteral("Sonntag"));
    // Numbers outside 1 to 7 give an empty name. They neither wrap round to another weekday nor
    // raise.
    EXPECT_EQ(GetWeekDayName(0, true), QString());
    EXPECT_EQ(GetWeekDayName(8, true), QString());
}

// ---- Quarters ----

struct QuarterCase {
    int y, m, d;
    int quarter; // `date -d <day> +%q`
    // The expected bounds of the quarter: it starts on day 1 of firstMonth and ends on lastDay of
    // lastMonth. For quarter q the first month is 3q - 2, so quarter 3 starts in month 7.
    int firstMonth, lastMonth, lastDay;
};

// The cases take the first and the last day of each quarter, where an error of one in the month
// division would show. The time 17:30 checks that both bounds come back without a time of day.
TEST(Quarters, NumberAndBoundsOfEachQuarter) {
    const QuarterCase cases[] = {
        {2024, 1, 1, 1, 1, 3, 31},    {2024, 3, 31, 1, 1, 3, 31},    {2024, 4, 1, 2, 4, 6, 30},
        {2024, 6, 30, 2, 4, 6, 30},   {2024, 7, 1, 3, 7, 9, 30},     {2024, 9, 30, 3, 7, 9, 30},
        {2024, 10, 1, 4, 10, 12, 31}, {2024, 12, 31, 4, 10, 12, 31},
    };
    for (const QuarterCase& c : cases) {
        const double day = D(c.y, c.m, c.d, 17, 30);
        SCOPED_TRACE(DateTimeToStr(day).toStdString());
        EXPECT_EQ(GetQuartalOfDate(day), c.quarter);
        EXPECT_EQ(GetFirstDayOfQuartal(day), D(c.y, c.firstMonth, 1));
        EXPECT_EQ(GetLastDayOfQuartal(day), D(c.y, c.lastMonth, c.lastDay));
        EXPECT_EQ(GetQuartalStartDate(c.y, c.quarter), D(c.y, c.firstMonth, 1));
    }
    // An impossible quarter or year gives 0 here, whereas EncodeDate raises for impossible parts.
    // Callers have to test the result, since 0 is also the valid day number of 1899-12-30.
    EXPECT_EQ(GetQuartalStartDate(2024, 0), 0);
    EXPECT_EQ(GetQuartalStartDate(2024, 5), 0);
    EXPECT_EQ(GetQuartalStartDate(0, 1), 0);
}

// The clock is set to August, so the expected answer is 3. Were 0 taken as the date it encodes,
// 1899-12-30, the answer would be 4. The clock object is declared before the scope that refers to
// it and so outlives it.
TEST(Quarters, ZeroMeansTodaysQuarter) {
    test::TFakeClock clock(QDateTime(QDate(2024, 8, 15), QTime(9, 0)));
    ScopedClock scoped(clock);
    EXPECT_EQ(GetQuartalOfDate(0), 3);
}

// Both conditions are needed, and the months counted are whole ones. From January 1 to April 30
// there are three, the upper limit, while March 31 to April 1 changes the quarter but holds none.
// The order of the arguments matters too: the later date given first is refused.
TEST(Quarters, NextQuarterNeedsOtherQuarterAndOneToThreeMonths) {
    EXPECT_TRUE(IsNextQuartal(D(2024, 3, 15), D(2024, 4, 15)));
    EXPECT_TRUE(IsNextQuartal(D(2024, 1, 1), D(2024, 4, 30)));
    EXPECT_FALSE(IsNextQuartal(D(2024, 4, 1), D(2024, 5, 1)));  // same quarter
    EXPECT_FALSE(IsNextQuartal(D(2024, 3, 31), D(2024, 4, 1))); // no whole month
    EXPECT_FALSE(IsNextQuartal(D(2024, 1, 1), D(2024, 5, 1)));  // four months
    EXPECT_FALSE(IsNextQuartal(D(2024, 4, 15), D(2024, 3, 15)));
}

// ---- Parts, anchors and leap years ----

TEST(DateParts, SplitAndAnchors) {
    // A leap day one millisecond before the next minute. The parts have to be cut off and not
    // rounded, or 13:45:59.999 would be read as 13:46:00.
    const double v = D(2024, 2, 29, 13, 45, 59, 999);
    EXPECT_EQ(GetYearOfDate(v), 2024);
    EXPECT_EQ(GetMonthOfDate(v), 2);
    EXPECT_EQ(GetDayOfDate(v), 29);
    EXPECT_EQ(GetHourOfTime(v), 13);
    EXPECT_EQ(GetMinuteOfTime(v), 45);
    EXPECT_EQ(GetSecondOfTime(v), 59);
    EXPECT_EQ(GetFirstDayOfMonth(v), D(2024, 2, 1));
    EXPECT_EQ(GetLastDayOfMonth(v), D(2024, 2, 29));
    EXPECT_EQ(GetLastDayOfMonth(D(2023, 2, 3)), D(2023, 2, 28));
    EXPECT_EQ(GetFirstDayOfYear(v), D(2024, 1, 1));
    EXPECT_EQ(GetLastDayOfYear(v), D(2024, 12, 31));
    // The count starts at 1 for January 1: 31 days of January plus 29 of February make 60.
    EXPECT_EQ(GetDayOfYear(v), 60);
    EXPECT_EQ(GetDayOfYear(D(2024, 12, 31)), 366);
}

TEST(DateParts, LeapYearsAndMonthLengths) {
    EXPECT_TRUE(IsGregorianLeapYear(2024));
    EXPECT_TRUE(IsGregorianLeapYear(2000));
    // A year divisible by 100 is a leap year only if 400 divides it as well, which separates 1900
    // from 2000.
    EXPECT_FALSE(IsGregorianLeapYear(1900));
    EXPECT_FALSE(IsGregorianLeapYear(2023));
    EXPECT_EQ(GetDaysInMonth(2024, 2), 29);
    EXPECT_EQ(GetDaysInMonth(1900, 2), 28);
    EXPECT_EQ(GetDaysInMonth(2023, 4), 30);
    EXPECT_EQ(GetDaysInMonth(2023, 12), 31);
    // A month outside 1 to 12 has 0 days instead of raising, so a caller that divides by the
    // length or loops over it must expect 0.
    EXPECT_EQ(GetDaysInMonth(2023, 0), 0);
    EXPECT_EQ(GetDaysInMonth(2023, 13), 0);
}

// Day 0 is a valid result, namely 1899-12-30, so EncodeDate could not report an error by returning
// 0 and raises EConvertError instead. EncodeTime refuses hour 24 in the same way.
TEST(DateParts, EncodingRejectsImpossibleParts) {
    EXPECT_EQ(EncodeDate(1899, 12, 30), 0);
    EXPECT_EQ(EncodeDate(1900, 1, 1), 2);
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    EXPECT_THROW(EncodeDate(0, 1, 1), EConvertError);
    EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
    // EXPECT_THROW checks the type alone, so the text of the message needs a try block. FAIL()
    // reports the case in which nothing is raised.
    try {
        EncodeDate(2021, 2, 31);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Invalid argument to date encode"));
    }
}

// ---- Month and year arithmetic ----

struct AddCase {
    const char* name;
    double start;
    int days, months, years;
    double expected;
};

// Months and years are applied first, then the day is clamped to the length of the month reached,
// and the days are added last. January 31, 2024 plus one month is February 29, and one more day
// gives March 1. In AllParts, 2020-05-10 moves to 2023-07-10 and ten days back to June 30. A
// result past the year 9999 gives 0.
TEST(DateArithmetic, MonthsAndYearsClampTheDay) {
    const AddCase cases[] = {
        {"JanuaryEndPlusOneMonthLeap", D(2024, 1, 31, 10), 0, 1, 0, D(2024, 2, 29, 10)},
        {"JanuaryEndPlusOneMonth", D(2023, 1, 31), 0, 1, 0, D(2023, 2, 28)},
        {"MinusOneMonthIntoLastYear", D(2024, 1, 15), 0, -1, 0, D(2023, 12, 15)},
        {"LeapDayPlusOneYear", D(2024, 2, 29), 0, 0, 1, D(2025, 2, 28)},
        {"ThirteenMonths", D(2024, 12, 31), 0, 13, 0, D(2026, 1, 31)},
        {"MinusTwentyFiveMonths", D(2024, 3, 31, 6), 0, -25, 0, D(2022, 2, 28, 6)},
        {"DaysAfterClamping", D(2024, 1, 31), 1, 1, 0, D(2024, 3, 1)},
        {"AllParts", D(2020, 5, 10, 12), -10, 2, 3, D(2023, 6, 30, 12)},
        {"YearOutOfRange", D(9999, 12, 1), 0, 1, 0, 0},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ms(AddDateParts(c.days, c.months, c.years, c.start)), Ms(c.expected));
    }
    EXPECT_EQ(Ms(AddMonths(1, D(2024, 1, 31, 10))), Ms(D(2024, 2, 29, 10)));
    EXPECT_EQ(AddMonths(-1, D(2024, 1, 15)), D(2023, 12, 15));
    EXPECT_EQ(AddYears(1, D(2024, 2, 29)), D(2025, 2, 28));
    // No months: the value comes back as it is, whatever it is.
    EXPECT_EQ(AddMonths(0, 1e12), 1e12);
    EXPECT_EQ(AddDays(3, D(2024, 2, 28)), D(2024, 3, 2));
    EXPECT_EQ(AddWeeks(-2, D(2024, 3, 1)), D(2024, 2, 16));
}

// Half past midnight on day zero minus one hour would be -0:30, a negative value. The expected
// result is 23:30 of the same day zero, so a pure time of day, whose date part is 0, stays one. On
// later dates the hours carry into the neighbouring day as usual.
TEST(DateArithmetic, TimePartsWrapNegativeResultsIntoDayZero) {
    EXPECT_EQ(Ms(AddHours(-1, D(1899, 12, 30, 0, 30))), Ms(D(1899, 12, 30, 23, 30)));
    EXPECT_EQ(Ms(AddHours(25, D(2024, 3, 1, 10))), Ms(D(2024, 3, 2, 11)));
    EXPECT_EQ(Ms(AddMinutes(-90, D(2024, 3, 1, 10))), Ms(D(2024, 3, 1, 8, 30)));
    EXPECT_EQ(Ms(AddSeconds(61, D(2024, 3, 1, 10))), Ms(D(2024, 3, 1, 10, 1, 1)));
    EXPECT_EQ(Ms(AddTimeParts(1, 2, 3, 4, D(2024, 3, 1))), Ms(D(2024, 3, 1, 1, 2, 3, 4)));
    // Beyond the 32-bit range of milliseconds.
    EXPECT_EQ(Ms(AddMinutes(60 * 24 * 1000, D(2024, 3, 1))), Ms(D(2024, 3, 1) + 1000));
}

// ---- Spans ----

TEST(DateSpans, WholeMonthsAndWeeks) {
    // The month counts as whole because January 31 plus one month, clamped, is February 29. One
    // day earlier, on February 28, the count is still 0.
    EXPECT_EQ(GetMonthsBetween(D(2024, 1, 31), D(2024, 2, 29)), 1);
    EXPECT_EQ(GetMonthsBetween(D(2024, 2, 29), D(2024, 1, 31)), 1);
    // GetMonthsFromTo gives 0 when the end lies before the start, while GetMonthsBetween accepts
    // the two dates in either order.
    EXPECT_EQ(GetMonthsFromTo(D(2024, 2, 29), D(2024, 1, 31)), 0);
    EXPECT_EQ(GetMonthsFromTo(D(2024, 1, 31), D(2024, 2, 28)), 0);
    // The time of day is ignored: 18:00 to 06:00 a month later is a few hours short of a month and
    // still counts as one.
    EXPECT_EQ(GetMonthsFromTo(D(2024, 1, 15, 18), D(2024, 2, 15, 6)), 1);
    EXPECT_EQ(GetMonthsFromTo(D(2020, 5, 10), D(2024, 5, 9)), 47);
    EXPECT_EQ(GetMonthsFromTo(D(2024, 5, 10), D(2024, 5, 10)), 0);
    EXPECT_EQ(GetWeeksBetween(D(2024, 1, 1), D(2024, 1, 14, 23)), 1);
    EXPECT_EQ(GetWeeksBetween(D(2024, 1, 15), D(2024, 1, 1)), -2);
    // Weeks are cut off towards zero, not rounded down: -13 days are -1 week, and -14 days are -2.
    EXPECT_EQ(GetWeeksBetween(D(2024, 1, 14), D(2024, 1, 1)), -1);
}

struct SpanCase {
    double a, b;
    int years, months, days;
};

// Either order of the dates gives the same span. The expected days fit a borrow of the length of
// the earlier date's month: from 2020-05-10 to 2024-05-09 the days are 9 - 10 + 31 = 30, next to 3
// years and 11 months. AddDateParts adds months before days, so adding this span back gives
// 2024-05-10 and not the end date; the two functions are not inverses.
TEST(DateSpans, DecodeDateSpanCountsAsPeopleDo) {
    const SpanCase cases[] = {
        {D(2024, 1, 31), D(2024, 3, 1), 0, 1, 1},   {D(2024, 3, 1), D(2024, 1, 31), 0, 1, 1},
        {D(2020, 5, 10), D(2024, 5, 10), 4, 0, 0},  {D(2020, 5, 10), D(2024, 5, 9), 3, 11, 30},
        {D(2023, 11, 20), D(2024, 2, 5), 0, 2, 15}, {D(2024, 2, 5), D(2024, 2, 5), 0, 0, 0},
        {D(2023, 12, 31), D(2024, 1, 1), 0, 0, 1},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE((DateToStr(c.a) + u' ' + DateToStr(c.b)).toStdString());
        // Starting at -1 makes an output that was never written visible, because 0 is a legitimate
        // expected value.
        int days = -1, months = -1, years = -1;
        DecodeDateSpan(days, months, years, c.a, c.b);
        EXPECT_EQ(years, c.years);
        EXPECT_EQ(months, c.months);
        EXPECT_EQ(days, c.days);
    }
}

// ---- Time rasters ----

struct RasterCase {
    int raster;
    int h, n, s;
    int expectedH, expectedN;
};

// Seconds are cut off before the minute is rounded. With a raster of 5, 10:02:59 counts as minute
// 2 and goes down to 10:00, while 10:03:00 goes up to 10:05. With 15, 10:07:30 is exactly half way
// and goes down. A raster of 0 or below leaves the minute alone and still drops the seconds.
TEST(TimeRaster, RoundsTheMinuteHalfDown) {
    const RasterCase cases[] = {
        {5, 10, 2, 59, 10, 0},  {5, 10, 3, 0, 10, 5},  {15, 10, 53, 0, 11, 0}, {15, 10, 7, 30, 10, 0},
        {15, 10, 8, 0, 10, 15}, {0, 10, 7, 59, 10, 7}, {-3, 9, 59, 0, 9, 59},  {10, 0, 4, 0, 0, 0},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2:%3:%4").arg(c.raster).arg(c.h).arg(c.n).arg(c.s).toStdString());
        // The expected value is a bare time, so the result must have lost the date of its input.
        EXPECT_EQ(Ms(RoundTimeToRaster(c.raster, D(2024, 3, 1, c.h, c.n, c.s))),
                  Ms(EncodeTime(c.expectedH, c.expectedN, 0, 0)));
    }
    // Rounding up past the last hour gives 24:00 rather than the start of the day.
    EXPECT_EQ(RoundTimeToRaster(5, D(2024, 3, 1, 23, 58)), 1.0);
}

TEST(TimeRaster, DifferencesOfTimesOfDay) {
    // The dates are ignored, although they are four years apart. A raster of 0 keeps the seconds
    // here, unlike in RoundTimeToRaster.
    EXPECT_EQ(Ms(GetTimeDiff(0, D(2024, 3, 1, 10, 0, 30), D(2020, 1, 1, 8, 30))),
              Ms(EncodeTime(1, 30, 30, 0)));
    // The earlier time may come first, as the difference is taken without sign: 2:10 is rounded on
    // the raster of 15 minutes to 2:15.
    EXPECT_EQ(Ms(GetTimeDiff(15, D(2024, 3, 1, 8), D(2024, 3, 1, 10, 10))), Ms(EncodeTime(2, 15, 0, 0)));
    EXPECT_EQ(GetMinutesBetweenTimes(D(2024, 3, 1, 8, 0, 0), D(2024, 3, 1, 10, 10, 59)), 130);
    EXPECT_EQ(GetMinutesBetweenTimes(D(2024, 3, 1, 17), D(2024, 3, 1, 8)), 540);
}

// ---- Quarter texts ----

TEST(QuarterTexts, WriteYearAndQuarterInEitherOrder) {
    EXPECT_EQ(DateToQuartalStr(true, D(2024, 5, 3)), AnsiString("2024-2"));
    EXPECT_EQ(DateToQuartalStr(false, D(2024, 5, 3)), AnsiString("2-2024"));
    EXPECT_EQ(DateToQuartalStrSep(false, "/", D(2024, 12, 3)), AnsiString("4/2024"));
    EXPECT_EQ(QuartalToText(true, QStringLiteral("-"), false, D(2024, 8, 1)), QStringLiteral("2024-3"));
    EXPECT_EQ(QuartalToText(false, QStringLiteral("/"), false, D(2024, 8, 1)), QStringLiteral("3/2024"));
    // The last flag puts the quarter in front even though the first one asks for the year in
    // front.
    EXPECT_EQ(QuartalToText(true, QStringLiteral(" "), true, D(2024, 8, 1)), QStringLiteral("3 2024"));
}

struct QuarterTextCase {
    const char* text;
    double expected;
};

// The quarter is one digit and the year four, in either order, and the result is the first day of
// the quarter. Text that fits neither pattern gives 0 without raising, including a year of two
// digits and a text with one digit too many.
TEST(QuarterTexts, QuartalStrToDateReadsBothPatterns) {
    const QuarterTextCase cases[] = {
        {"2/2024", D(2024, 4, 1)},
        {"2024-2", D(2024, 4, 1)},
        {"4 1999", D(1999, 10, 1)},
        {"5/2024", 0},
        {"0/2024", 0},
        {"2024-x", 0},
        {"2/abcd", 0},
        {"2/24", 0},
        {"2024-21", 0},
        {"", 0},
    };
    for (const QuarterTextCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(QuartalStrToDate(AnsiString(c.text)), c.expected);
    }
}

// The first character is the quarter and the rest is the year. A year of two digits is counted
// from 1900, so "324" is the third quarter of 1924. An impossible quarter gives 0, but a character
// that is no digit raises, so callers have to handle both.
TEST(QuarterTexts, KVQuarterHasNoCenturyWindow) {
    EXPECT_EQ(KVQuartalToDate("324"), D(1924, 7, 1));
    EXPECT_EQ(KVQuartalToDate("12024"), D(2024, 1, 1));
    EXPECT_EQ(KVQuartalToDate("524"), 0);
    EXPECT_EQ(KVQuartalToDate("0024"), 0);
    EXPECT_EQ(KVQuartalToDate(""), 0);
    EXPECT_THROW(KVQuartalToDate("x24"), EConvertError);
    EXPECT_THROW(KVQuartalToDate("3a4"), EConvertError);
}

// Bad input has three outcomes. A quarter that is no digit is read as quarter 1, a year that is
// not four characters long gives 0, and an impossible quarter or a year with letters raises.
TEST(QuarterTexts, TextToQuartalDateRaisesOnImpossibleParts) {
    EXPECT_EQ(TextToQuartalDate(QStringLiteral("3/2024")), D(2024, 7, 1));
    EXPECT_EQ(TextToQuartalDate(QStringLiteral("Q/2024")), D(2024, 1, 1));
    EXPECT_EQ(TextToQuartalDate(QStringLiteral("3/24")), 0);
    EXPECT_THROW(TextToQuartalDate(QStringLiteral("5/2024")), EConvertError);
    EXPECT_THROW(TextToQuartalDate(QStringLiteral("3/20x4")), EConvertError);
    try {
        TextToQuartalDate(QStringLiteral("1/abcd"));
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("'abcd' is not a valid integer value"));
    }
}

// ---- Formatting ----

struct FormatCase {
    const char* format;
    const char* expected;
};

// The test sets no format settings itself and relies on German ones being in force. The letter m
// means minutes after an hour and the month otherwise, and a slash stands for the date separator,
// here a point. An am/pm marker switches the hour to the 12-hour clock. Quoted text is copied, an
// unclosed quote runs to the end, and an empty format equals "c".
TEST(FormatDateTime, OriginalLettersWithGermanSettings) {
    const double v = D(2026, 3, 5, 14, 7, 9, 45);
    const FormatCase cases[] = {
        {"dd.mm.yyyy", "05.03.2026"},
        {"d.m.yy", "5.3.26"},
        {"dd/mm/yyyy hh:nn", "05.03.2026 14:07"},
        {"hh:mm:ss", "14:07:09"},
        {"ddd, dd. mmm yyyy", "Do, 05. Mrz 2026"},
        {"dddd, d. mmmm yyyy", "Donnerstag, 5. März 2026"},
        {"ddddd", "05.03.2026"},
        {"dddddd", "Donnerstag, 5. März 2026"},
        {"yyyy_mm_dd-hh_nn", "2026_03_05-14_07"},
        {"hh:nn:ss.zzz", "14:07:09.045"},
        {"h:n:s.z", "14:7:9.45"},
        {"t", "14:07"},
        {"tt", "14:07:09"},
        {"c", "05.03.2026 14:07:09"},
        {"h am/pm", "2 pm"},
        {"hh A/P", "02 P"},
        {"'dd' \"mm\" dd", "dd mm 05"},
        {"yyyy'unclosed", "2026unclosed"},
        {"[x]", "[x]"},
        {"", "05.03.2026 14:07:09"},
    };
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FormatDateTime(QString::fromUtf8(c.format), v), QString::fromUtf8(c.expected));
    }
}

TEST(FormatDateTime, MidnightLeavesTheTimeOut) {
    EXPECT_EQ(DateTimeToStr(D(2024, 3, 2)), QStringLiteral("02.03.2024"));
    EXPECT_EQ(DateTimeToStr(D(2024, 3, 2, 0, 0, 1)), QStringLiteral("02.03.2024 00:00:01"));
    EXPECT_EQ(DateToStr(D(2024, 3, 2, 10)), QStringLiteral("02.03.2024"));
    EXPECT_EQ(TimeToStr(D(2024, 3, 2, 9, 5)), QStringLiteral("09:05:00"));
    // In a negative value the whole part counts days backwards, but the fraction is still a time
    // running forwards: -1.25 is day -1, 1899-12-29, at a quarter of a day, 06:00.
    EXPECT_EQ(DateTimeToStr(-1.25), QStringLiteral("29.12.1899 06:00:00"));
}

// The numbers of a formatted value, short and padded, as Qt writes the same date and time, over
// the whole range of years.
TEST(FormatDateTime, NumbersMatchQtOnRandomValues) {
    // The constant seed repeats the same values on each run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937 random(204);
    // The limits are 0001-01-01 and the last minutes of 9999-12-31, expressed as day numbers.
    std::uniform_real_distribution<double> values(-693593.0, 2958465.999);
    for (int i = 0; i < 5000; ++i) {
        const double v = values(random);
        const QDateTime qt = FromDateTime(v);
        SCOPED_TRACE(qt.toString(Qt::ISODateWithMs).toStdString());
        // The two patterns ask for the same fields in different letters: the month is m here and M
        // in Qt, the minute is n here and m in Qt.
        ASSERT_EQ(FormatDateTime(QStringLiteral("d.m.yy h:n:s|dd.mm.yyyy hh:nn:ss.zzz"), v),
                  qt.toString(QStringLiteral("d.M.yy h:m:s|dd.MM.yyyy hh:mm:ss.zzz")));
    }
}

TEST(FormatDateTime, FollowsOtherFormatSettings) {
    ScopedFormatSettings english(TFormatSettings::English());
    const double v = D(2026, 3, 5, 14, 7, 9);
    EXPECT_EQ(DateTimeToStr(v), QStringLiteral("03/05/2026 2:07:09 PM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dd/mm/yyyy"), v), QStringLiteral("05/03/2026"));
    // The 12-hour clock has no hour 0, so half past midnight is written as 12:30 AM.
    EXPECT_EQ(FormatDateTime(QStringLiteral("hh:nn ampm"), D(2026, 3, 5, 0, 30)), QStringLiteral("12:30 AM"));
    EXPECT_EQ(FormatDateTime(QStringLiteral("dddd mmmm"), v), QStringLiteral("Thursday March"));
}

} // namespace
