// Text conversions of dates and times: typed input, xDT dates and times, RFC stamps with their
// zones, and the constants.
#include "text/DateTimeUtils.h"
#include "FakeClock.h"
#include "TestHelpers.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;
using korvanta::test::D;
using korvanta::test::Ms;

namespace {

// Where expected equals input, the text could not be completed and must come back untouched.
struct TextCase {
    const char* input;
    const char* expected;
};

// ---- Typed input ----

class TypedInput : public ::testing::Test {
protected:
    // Supplies the parts a typed date leaves out, here March and 2026. It must be declared before
    // scoped, which is built from it and is destroyed first.
    test::TFakeClock clock{QDateTime(QDate(2026, 3, 15), QTime(9, 30))};
    ScopedClock scoped{clock};
};

TEST_F(TypedInput, InsertDotInDateCompletesDigits) {
    // One or two digits are a day, four add the month, six a two-digit year and eight a full one.
    // Two-digit years land in this century, even 99. Five or seven digits, an impossible day such
    // as 35, and text with letters or dots stay as typed.
    const TextCase cases[] = {
        {"5", "05.03.2026"},    {"15", "15.03.2026"},     {"153", "15.03.2026"},
        {"0512", "05.12.2026"}, {"051224", "05.12.2024"}, {"05122024", "05.12.2024"},
        {"35", "35"},           {"12.5.", "12.5."},       {"heute", "heute"},
        {"1a", "1a"},           {"12345", "12345"},       {"", ""},
        {"0512202", "0512202"}, {"051299", "05.12.2099"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(InsertDotInDate(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST_F(TypedInput, InsertDotInTimeCompletesDigits) {
    // A bare hour gains minutes and seconds, but "930" and "0930" gain only the separator, so the
    // first keeps its one-digit hour. 25 is no hour and five digits are ambiguous, so both stay.
    const TextCase cases[] = {
        {"9", "09:00:00"}, {"23", "23:00:00"}, {"930", "9:30"}, {"0930", "09:30"},  {"123045", "12:30:45"},
        {"25", "25"},      {"9:30", "9:30"},   {"9h", "9h"},    {"12345", "12345"}, {"", ""},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(InsertDotInTime(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected));
    }
}

TEST_F(TypedInput, SeparatorsComeFromTheFormatSettings) {
    TFormatSettings settings = TFormatSettings::German();
    settings.DateSeparator = u'-';
    // The slash in the format stands for DateSeparator, so the expected dates carry the hyphen.
    settings.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    settings.TimeSeparator = u'.';
    ScopedFormatSettings scopedSettings(settings);
    EXPECT_EQ(InsertDotInDate(QStringLiteral("0512")), QStringLiteral("05-12-2026"));
    EXPECT_EQ(InsertDotInDate(QStringLiteral("7")), QStringLiteral("07-03-2026"));
    EXPECT_EQ(InsertDotInDate(QStringLiteral("12-5")), QStringLiteral("12-5"));
    EXPECT_EQ(InsertDotInTime(QStringLiteral("0930")), QStringLiteral("09.30"));
}

TEST(DateText, StrToDateSafeAndCheckDateStr) {
    EXPECT_EQ(StrToDateSafe(QStringLiteral("29.02.2024")), D(2024, 2, 29));
    // A day the month lacks and an empty text both give 0 instead of raising.
    EXPECT_EQ(StrToDateSafe(QStringLiteral("30.02.2024")), 0);
    EXPECT_EQ(StrToDateSafe(QString()), 0);
    EXPECT_TRUE(CheckDateStr(QStringLiteral("01.03.2024"), true));

    QStringList shown;
    // The handler holds a reference to the local list, so it has to be cleared again before the
    // test ends.
    ShellManager().OnShowMessage = [&](const QString& text) { shown << text; };
    // The second argument decides whether a bad date is also reported to the user; the result is
    // false either way.
    EXPECT_FALSE(CheckDateStr(QStringLiteral("31.02.2024"), false));
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(CheckDateStr(QStringLiteral("31.02.2024"), true));
    ShellManager().OnShowMessage = nullptr;
    EXPECT_EQ(shown, QStringList{QStringLiteral("31.02.2024 ist falsch kodiert!")});
}

TEST(DateText, FormatDateTimeOrEmpty) {
    // Values close to zero count as no date: 0.01 day is 14.4 minutes and gives empty text, while
    // 0.02 day is 28 minutes 48 seconds and is shown on day zero, 30.12.1899.
    EXPECT_EQ(FormatDateTimeOrEmpty("dd/mm/yyyy", 0.005), QString());
    EXPECT_EQ(FormatDateTimeOrEmpty("", 0.01), QString());
    EXPECT_EQ(FormatDateTimeOrEmpty("", 0.02), QStringLiteral("30.12.1899 00:28:48"));
    EXPECT_EQ(FormatDateTimeOrEmpty("dd/mm/yyyy hh:nn", D(2024, 3, 2, 14, 3)),
              QStringLiteral("02.03.2024 14:03"));
    // With an empty format the time appears only when there is one, so midnight shows the date
    // alone.
    EXPECT_EQ(FormatDateTimeOrEmpty("", D(2024, 3, 2)), QStringLiteral("02.03.2024"));
    EXPECT_EQ(FormatDateTimeOrEmpty("", D(2024, 3, 2, 8)), QStringLiteral("02.03.2024 08:00:00"));
}

// ---- xDT dates and times ----

struct XdtDateCase {
    const char* text;
    // A day number, where 0 means that no date could be read.
    double expected;
};

TEST(XdtDates, ReadEveryFormWithTheCenturyWindow) {
    // With the window at 29, year 29 is 2029 and 30 is 1930. Fixing turns a zero day or month into
    // 1, so "15002024" is 15 January. A wrong length, a missing dot or 29 February in a common
    // year gives 0.
    const XdtDateCase cases[] = {
        {"010130", D(1930, 1, 1)},
        {"010129", D(2029, 1, 1)},
        {"00000000", D(1901, 1, 1)},
        {"000524", D(2024, 5, 1)},
        {"15002024", D(2024, 1, 15)},
        {"01012024", D(2024, 1, 1)},
        {"01.01.2024", D(2024, 1, 1)},
        {"01.01.24", D(2024, 1, 1)},
        {"31.12.99", D(1999, 12, 31)},
        {"29022023", 0},
        {"12345", 0},
        {"", 0},
        {"01.012024", 0},
    };
    for (const XdtDateCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Whole days are exact in a double, so no rounding through Ms is needed here.
        EXPECT_EQ(XDTDateToDate(QString::fromUtf8(c.text), 29, true), c.expected);
    }
    // Without fixing, zeros make no date.
    EXPECT_EQ(XDTDateToDate(QStringLiteral("00000000"), 29, false), 0);
    // The window's limit is inclusive: at 50, year 50 is still 2050.
    EXPECT_EQ(XDTDateToDate(QStringLiteral("010150"), 50, true), D(2050, 1, 1));
    // The length is right but a letter stands among the digits, which raises, unlike a wrong
    // length.
    EXPECT_THROW(XDTDateToDate(QStringLiteral("0101a4"), 29, true), EConvertError);
}

TEST(XdtTimes, FourOrSixDigits) {
    // Times are fractions of a day, so they are compared through Ms to keep differences in the
    // last bits from failing the test.
    EXPECT_EQ(Ms(XDTTimeToTime(QStringLiteral("12:30"))), Ms(EncodeTime(12, 30, 0, 0)));
    EXPECT_EQ(Ms(XDTTimeToTime(QStringLiteral("1230:45"))), Ms(EncodeTime(12, 30, 45, 0)));
    EXPECT_EQ(Ms(XDTTimeToTime(QStringLiteral("23.59,59"))), Ms(EncodeTime(23, 59, 59, 0)));
    // Separators do not count: three or seven digits give 0. Four digits that form no time, such
    // as hour 24, minute 60 or a letter, raise instead.
    EXPECT_EQ(XDTTimeToTime(QStringLiteral("123")), 0);
    EXPECT_EQ(XDTTimeToTime(QStringLiteral("12:30:45:1")), 0);
    EXPECT_THROW(XDTTimeToTime(QStringLiteral("2400")), EConvertError);
    EXPECT_THROW(XDTTimeToTime(QStringLiteral("1260")), EConvertError);
    EXPECT_THROW(XDTTimeToTime(QStringLiteral("12a0")), EConvertError);
}

TEST(CompactDates, YYYYMMDD) {
    EXPECT_EQ(YYYYMMDDToDate(QStringLiteral("20240229")), D(2024, 2, 29));
    EXPECT_EQ(YYYYMMDDToDate(QStringLiteral("20230229")), 0);
    EXPECT_EQ(YYYYMMDDToDate(QStringLiteral("2024")), 0);
    // Letters give 0 here, whereas XDTDateToDate raises on them.
    EXPECT_EQ(YYYYMMDDToDate(QStringLiteral("abcdefgh")), 0);
}

// ---- RFC stamps ----

struct RfcCase {
    const char* name;
    const char* text;
    // The moment in Berlin time, not in the zone written in the text.
    double expected;
};

TEST(RfcDates, ConvertToTheLocalZoneOfThatMoment) {
    // Fixes the local zone, so the results do not depend on the machine: one hour ahead of GMT in
    // winter, two in summer.
    ScopedLocalTimeZone berlin(QTimeZone("Europe/Berlin"));
    // A system without time zone data would yield an invalid zone, and every case below would then
    // fail misleadingly.
    ASSERT_TRUE(LocalTimeZone().isValid());
    // The offset is that of the moment itself: 00:59:59 GMT on 29 March is 01:59:59, and one
    // second later it is 03:00:00. EST is five hours behind, so 10:20:30 is 15:20:30 GMT and
    // 16:20:30 in Berlin. A military letter counts as GMT, while an unknown, malformed or absent
    // zone leaves the time as written. Unreadable parts fall back to January, the first, 2000 or
    // midnight.
    const RfcCase cases[] = {
        {"WinterGmt", "Tue, 15 Dec 2026 10:20:30 GMT", D(2026, 12, 15, 11, 20, 30)},
        {"SummerGmt", "Mon, 15 Jun 2026 10:20:30 GMT", D(2026, 6, 15, 12, 20, 30)},
        {"UtAndZ", "15 Jun 2026 10:20:30 UT", D(2026, 6, 15, 12, 20, 30)},
        {"Z", "15 Jan 2026 23:30:00 Z", D(2026, 1, 16, 0, 30)},
        {"LowerCase", "tue, 15 dec 2026 10:20:30 gmt", D(2026, 12, 15, 11, 20, 30)},
        {"BeforeSpringForward", "Sun, 29 Mar 2026 00:59:59 GMT", D(2026, 3, 29, 1, 59, 59)},
        {"AfterSpringForward", "Sun, 29 Mar 2026 01:00:00 GMT", D(2026, 3, 29, 3, 0, 0)},
        {"Est", "15 Dec 2026 10:20:30 EST", D(2026, 12, 15, 16, 20, 30)},
        {"Pdt", "15 Jun 2026 10:20:30 PDT", D(2026, 6, 15, 19, 20, 30)},
        {"NumericPlus", "15 Jun 2026 10:20:30 +0200", D(2026, 6, 15, 10, 20, 30)},
        {"NumericMinus", "15 Dec 2026 10:20:30 -0130", D(2026, 12, 15, 12, 50, 30)},
        {"MilitaryLetter", "15 Dec 2026 10:20:30 N", D(2026, 12, 15, 11, 20, 30)},
        {"UnknownZoneAsRead", "15 Dec 2026 10:20:30 CET", D(2026, 12, 15, 10, 20, 30)},
        {"BadNumericZoneAsRead", "15 Dec 2026 10:20:30 +02x0", D(2026, 12, 15, 10, 20, 30)},
        {"NoZoneAsRead", "15 Dec 2026 10:20:30", D(2026, 12, 15, 10, 20, 30)},
        {"ExtraBlanks", "Tue,  15   Dec 2026  10:20:30 GMT ", D(2026, 12, 15, 11, 20, 30)},
        {"UnknownMonthIsJanuary", "15 Foo 2026 10:00:00", D(2026, 1, 15, 10)},
        {"BadDayIsFirst", "x Dec 2026 10:00:00", D(2026, 12, 1, 10)},
        {"BadYearIs2000", "15 Dec yyyy 10:00:00", D(2000, 12, 15, 10)},
        {"BadTimeIsMidnight", "15 Dec 2026 25:00:00", D(2026, 12, 15)},
    };
    for (const RfcCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Ms(RFCDateToDateTime(QString::fromUtf8(c.text))), Ms(c.expected));
    }
    // Each part is readable by itself, so no fallback applies, and the impossible date raises.
    EXPECT_THROW(RFCDateToDateTime(QStringLiteral("Tue, 31 Feb 2026 10:20:30 GMT")), EConvertError);
}

TEST(RfcDates, FollowTheInjectedZone) {
    ScopedLocalTimeZone newYork(QTimeZone("America/New_York"));
    EXPECT_EQ(Ms(RFCDateToDateTime(QStringLiteral("Tue, 15 Dec 2026 10:20:30 GMT"))),
              Ms(D(2026, 12, 15, 5, 20, 30)));
    // Overrides the New York zone, which is still in scope; the same text now reads 10:20:30
    // instead of 05:20:30.
    ScopedLocalTimeZone utc(QTimeZone::utc());
    EXPECT_EQ(Ms(RFCDateToDateTime(QStringLiteral("Tue, 15 Dec 2026 10:20:30 GMT"))),
              Ms(D(2026, 12, 15, 10, 20, 30)));
}

TEST(DateConstants, LimitsAndSpans) {
    EXPECT_EQ(FirstValidDate, EncodeDate(1900, 1, 1));
    EXPECT_EQ(LastValidDate, EncodeDate(2199, 12, 31));
    EXPECT_EQ(TimeToStr(EndOfDayTime), QStringLiteral("23:59:59"));
    // The constants are fractions of a day that binary doubles cannot hold exactly, so their
    // multiples are compared through Ms.
    EXPECT_EQ(Ms(OneHour * 24), Ms(1));
    EXPECT_EQ(Ms(HalfSecond * 2), Ms(OneSecond));
    EXPECT_EQ(CompareDateTimes(1, 2), -1);
    EXPECT_EQ(CompareDateTimeValues(2, 2), 0);
    EXPECT_EQ(CompareDateTimes(3, 2), 1);
}

} // namespace
