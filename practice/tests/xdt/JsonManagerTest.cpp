// Dates and date-times in the text forms of JSON data.
#include "xdt/JsonManager.h"
#include "ReportRecorder.h"
#include "text/DateUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(JsonDates, ReadsTheDatePartOnly) {
    // Zero stands for "no date". Hyphens and slashes both separate, outer spaces are ignored, and
    // so is a time after the date. The year 1900 is the first accepted, which makes 1899-12-31
    // give 0, and a day has to exist in its month.
    const std::pair<const char*, double> cases[] = {
        {"2021-07-15", EncodeDate(2021, 7, 15)},
        {"2021/07/15", EncodeDate(2021, 7, 15)},
        {"2021-07-15T10:30:00Z", EncodeDate(2021, 7, 15)},
        {"  2021-07-15  ", EncodeDate(2021, 7, 15)},
        {"1900-01-01", EncodeDate(1900, 1, 1)},
        {"1899-12-31", 0},
        {"2021-13-01", 0},
        {"2021-00-10", 0},
        {"2021-02-30", 0},
        {"2021-02-00", 0},
        {"15.07.2021", 0},
        {"2021", 0},
        {"", 0},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(JsonManager().ConvertJsonDateToDate(QString::fromLatin1(text)), date) << text;
}

TEST(JsonDates, ReadsDateAndTimeWithoutTimeZone) {
    const double day = EncodeDate(2021, 7, 15);
    // The zone is dropped, not applied: 10:30:05+02:00 stays 10:30:05. Fractions of a second are
    // dropped too, and a date alone means midnight. An impossible time such as 24:00:00 makes the
    // whole result 0, not just its time part.
    const std::pair<const char*, double> cases[] = {
        {"2021-07-15T10:30:05Z", day + EncodeTime(10, 30, 5, 0)},
        {"2021-07-15 10:30:05+02:00", day + EncodeTime(10, 30, 5, 0)},
        {"2021-07-15T10:30:05.123Z", day + EncodeTime(10, 30, 5, 0)},
        {"2021-07-15", day},
        {"2021-07-15T23:59:59", day + EncodeTime(23, 59, 59, 0)},
        {"2021-07-15T24:00:00", 0},
        {"2021-07-15T10:60:00", 0},
        {"2021-07-15T10:30:60", 0},
        {"2021-02-30T10:00:00", 0},
        {"", 0},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(JsonManager().ConvertJsonDateToDateTime(QString::fromLatin1(text)), value) << text;
}

TEST(JsonDates, WritesDatesAndLocalTimesWithZ) {
    const double value = EncodeDate(2021, 7, 15) + EncodeTime(10, 30, 5, 0);
    EXPECT_EQ(JsonManager().ConvertDateToJsonDate(value), QStringLiteral("2021-07-15"));
    EXPECT_EQ(JsonManager().ConvertDateToJsonDateTime(value), QStringLiteral("2021-07-15T10:30:05Z"));
    EXPECT_EQ(JsonManager().ConvertDateToJsonDateTime(EncodeDate(1999, 1, 2)),
              QStringLiteral("1999-01-02T00:00:00Z"));
    // The round trip works because neither side shifts the time for the "Z". The doubles are
    // compared exactly.
    EXPECT_EQ(JsonManager().ConvertJsonDateToDateTime(JsonManager().ConvertDateToJsonDateTime(value)), value);
}

TEST(JsonDates, SelfTestReportsEveryPairOfThePractices) {
    // The recorder has to exist before Test() runs, since the reports are the only result this
    // test can look at.
    test::TReportRecorder reports;
    JsonManager().Test();
    int infos = 0;
    // Counts the info reports alone, so that reports of other kinds do not change the number.
    for (const auto& report : reports.Reports())
        infos += report.Type == ptInfo ? 1 : 0;
    EXPECT_EQ(infos, 16);
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("id : 1")));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("city : Fürth")));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("zipcode : 90402")));
}

} // namespace
