/*
 * Checks the German holiday calendar against dates worked out separately. The helpers turn a QDate
 * into the calendar's day number and return the name of the holiday or special day, which are two
 * separate queries. Easter comes from a different algorithm than the calendar's own, and the
 * movable feasts are counted from it, so an error in one computation shows up against the other.
 * Further tests cover the state flags and their stored form, values that are no date, and weekday
 * names, which are read from the program-wide word lists.
 */
#include "CalendarManager.h"

#include "WordLists.h"
#include "text/DateUtils.h"

#include <QBuffer>
#include <QDate>
#include <QScopeGuard>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>

using namespace korvanta;

namespace {

// The calendar takes days as floating-point numbers: the whole part is the day and the fraction
// the time of day.
double dateOf(int y, int m, int d) {
    return EncodeDate(y, m, d);
}

// Easter by the anonymous Gregorian algorithm (Meeus/Jones/Butcher), independent of the Gauss rule
// the calendar uses.
QDate easterMeeus(int y) {
    // Position in the 19-year lunar cycle. For 2025 this is 11, with b = 20 and c = 25.
    const int a = y % 19;
    const int b = y / 100;
    const int c = y % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    // Places the spring full moon, counted from 22 March minus one day; 2025 gives (209 + 20 - 5 -
    // 6 + 15) % 30 = 23.
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    // Days to add to reach the Sunday after that moon; for 2025 this is 20 % 7 = 6.
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    // Is 1 in the rare years whose date would fall a week too late. In 1954, h = 28 and l = 6 give
    // 456 / 451 = 1, which moves Easter from 25 to 18 April.
    const int m = (a + 11 * h + 22 * l) / 451;
    // Month and day come from the same sum: for 2025 it is 23 + 6 + 114 = 143, so 143 / 31 = 4 and
    // 143 % 31 + 1 = 20, which is 20 April.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(y, month, day);
}

// The Sunday (dayOfWeek 7) in the seven days starting at first.
QDate sundayFrom(QDate first) {
    // Qt counts Monday as 1 and Sunday as 7. A start that is itself a Sunday is returned
    // unchanged, so the loop runs at most six times.
    while (first.dayOfWeek() != 7)
        first = first.addDays(1);
    return first;
}

// The holiday's name as UTF-8, empty when the day is none.
std::string feiertag(TCalendarManager& calendar, QDate date) {
    // Filled beforehand so that a query which returns false without clearing the name is caught by
    // the comparison below.
    QString name = QStringLiteral("<none>");
    const bool is = calendar.IsFeiertagEx(name, dateOf(date.year(), date.month(), date.day()));
    EXPECT_EQ(is, !name.isEmpty()) << date.toString(Qt::ISODate).toStdString();
    return name.toStdString();
}

std::string sondertag(TCalendarManager& calendar, QDate date) {
    // Same check as for holidays: the returned flag and a non-empty name have to agree.
    QString name = QStringLiteral("<none>");
    const bool is = calendar.IsSondertagEx(name, dateOf(date.year(), date.month(), date.day()));
    EXPECT_EQ(is, !name.isEmpty()) << date.toString(Qt::ISODate).toStdString();
    return name.toStdString();
}

} // namespace

// Uses one calendar object for all the years, so moving on to the next year must not leave
// holidays of the previous one behind.
TEST(CalendarManager, HolidaysOfEveryYearFrom1954To2076AgreeWithAnIndependentComputation) {
    TCalendarManager calendar;
    for (int y = 1954; y <= 2076; ++y) {
        const QDate easter = easterMeeus(y);
        // The national holidays, later entries on the same day winning as the calendar writes them.
        std::map<QDate, std::string> expected;
        // Assigning through the index operator replaces an earlier name on the same date, so the
        // order of these lines decides which holiday wins.
        expected[QDate(y, 1, 1)] = "Neujahr";
        expected[QDate(y, 5, 1)] = "Maifeiertag";
        if (y >= 1990)
            expected[QDate(y, 10, 3)] = "Tag der deutschen Einheit";
        expected[QDate(y, 11, 1)] = "Allerheiligen";
        // The Sunday from 20 to 26 November. Volkstrauertag is the one from 13 to 19 November,
        // exactly a week earlier.
        expected[sundayFrom(QDate(y, 11, 20))] = "Totensonntag";
        expected[sundayFrom(QDate(y, 11, 13))] = "Volkstrauertag";
        // Four days before Totensonntag is a Wednesday; in 1993 that is 21 - 4 = 17 November. From
        // 1995 on the day needs a state flag, and none is set here.
        if (y < 1995)
            expected[sundayFrom(QDate(y, 11, 20)).addDays(-4)] = "Buß- und Bettag";
        expected[QDate(y, 12, 25)] = "1. Weihnachtstag";
        expected[QDate(y, 12, 26)] = "2. Weihnachtstag";
        expected[easter.addDays(-2)] = "Karfreitag";
        expected[easter] = "Ostersonntag";
        expected[easter.addDays(1)] = "Ostermontag";
        // Has to come after 1 May: in 2008 Easter is 23 March, and 39 days later is 1 May, so
        // Ascension replaces Maifeiertag.
        expected[easter.addDays(39)] = "Christi Himmelfahrt";
        expected[easter.addDays(49)] = "Pfingstsonntag";
        expected[easter.addDays(50)] = "Pfingstmontag";

        // Goes through every day and not just the expected ones, so a holiday too many fails as
        // well. The assertion ends the test at the first wrong day instead of reporting thousands.
        for (QDate day(y, 1, 1); day.year() == y; day = day.addDays(1)) {
            const auto it = expected.find(day);
            const std::string want = it == expected.end() ? std::string() : it->second;
            ASSERT_EQ(feiertag(calendar, day), want) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST(CalendarManager, EasterOutsideTheTwentiethAndTwentyFirstCenturies) {
    // Gauss's rule with the constants of 1900 to 2099 alone would miss these years.
    TCalendarManager calendar;
    // Picks years on both sides of that range, among them century years with a leap day (2400) and
    // without (1700, 2100, 2200).
    for (int y : {1583, 1700, 1818, 1876, 1899, 2100, 2106, 2200, 2285, 2400, 4099}) {
        const QDate easter = easterMeeus(y);
        EXPECT_EQ(feiertag(calendar, easter), "Ostersonntag") << y;
        EXPECT_EQ(feiertag(calendar, easter.addDays(-2)), "Karfreitag") << y;
    }
}

// A false holiday flag with an empty name means an ordinary day, one that neither query names. The
// text in what becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct NamedDay {
    const char* what;
    QDate date;
    bool holiday;
    const char* name;
};

class CalendarNamedDays : public testing::TestWithParam<NamedDay> {};

TEST_P(CalendarNamedDays, WithAllStateFlagsFalse) {
    const NamedDay& c = GetParam();
    TCalendarManager calendar;
    if (c.holiday) {
        EXPECT_EQ(feiertag(calendar, c.date), c.name);
    } else {
        // A special day must not count as a holiday too, so both queries are asked.
        EXPECT_EQ(feiertag(calendar, c.date), "");
        EXPECT_EQ(sondertag(calendar, c.date), c.name);
    }
}

// Many rows sit where two rules meet. Mother's Day is the second Sunday in May, but in 2008 that
// is 11 May, 49 days after Easter and so Whit Sunday, and it moves to 4 May. In 2024 Ash
// Wednesday, 46 days before 31 March, falls on 14 February and hides Valentine's Day. In 2023 the
// Sunday of 24 December is named Heiligabend and not fourth Advent.
INSTANTIATE_TEST_SUITE_P(
    Calendar, CalendarNamedDays,
    testing::Values(
        NamedDay{"Easter2008", QDate(2008, 3, 23), true, "Ostersonntag"},
        NamedDay{"Easter2021", QDate(2021, 4, 4), true, "Ostersonntag"},
        NamedDay{"Easter2024", QDate(2024, 3, 31), true, "Ostersonntag"},
        NamedDay{"Easter2025", QDate(2025, 4, 20), true, "Ostersonntag"},
        NamedDay{"Easter2038WithD29NeedsNoException", QDate(2038, 4, 25), true, "Ostersonntag"},
        NamedDay{"Easter1981MovesFrom26To19April", QDate(1981, 4, 19), true, "Ostersonntag"},
        NamedDay{"Easter2076MovesFrom26To19April", QDate(2076, 4, 19), true, "Ostersonntag"},
        NamedDay{"Easter1954MovesFrom25To18April", QDate(1954, 4, 18), true, "Ostersonntag"},
        NamedDay{"Easter2049MovesFrom25To18April", QDate(2049, 4, 18), true, "Ostersonntag"},
        NamedDay{"AscensionOnFirstMay2008WinsOverMayDay", QDate(2008, 5, 1), true, "Christi Himmelfahrt"},
        NamedDay{"AllSaintsCountsWithoutAState", QDate(2025, 11, 1), true, "Allerheiligen"},
        NamedDay{"RepentanceDay1993CountsBefore1995", QDate(1993, 11, 17), true, "Buß- und Bettag"},
        NamedDay{"RepentanceDay2025NeedsSaxony", QDate(2025, 11, 19), false, ""},
        NamedDay{"TotensonntagOf2025", QDate(2025, 11, 23), true, "Totensonntag"},
        NamedDay{"TotensonntagOf2023", QDate(2023, 11, 26), true, "Totensonntag"},
        NamedDay{"VolkstrauertagOf2025", QDate(2025, 11, 16), true, "Volkstrauertag"},
        NamedDay{"EpiphanyNeedsAState", QDate(2025, 1, 6), false, ""},
        NamedDay{"CorpusChristiNeedsAState", QDate(2025, 6, 19), false, ""},
        NamedDay{"AssumptionNeedsAState", QDate(2025, 8, 15), false, ""},
        NamedDay{"ReformationDayNeedsAState", QDate(2025, 10, 31), false, ""},
        NamedDay{"UnityDayNotBefore1990", QDate(1989, 10, 3), false, ""},
        NamedDay{"FourthAdvent2025", QDate(2025, 12, 21), false, "4. Advent"},
        NamedDay{"WinterStarts22December2025", QDate(2025, 12, 22), false, "Winteranfang"},
        NamedDay{"WinterStarts21December2022", QDate(2022, 12, 21), false, "Winteranfang"},
        NamedDay{"FirstAdvent2025", QDate(2025, 11, 30), false, "1. Advent"},
        NamedDay{"MothersDay2025", QDate(2025, 5, 11), false, "Muttertag"},
        NamedDay{"MothersDay2023WhenApril30IsASunday", QDate(2023, 5, 14), false, "Muttertag"},
        NamedDay{"MothersDayMovesOffWhitSunday2008", QDate(2008, 5, 4), false, "Muttertag"},
        NamedDay{"ChristmasEveOnASundayIsNotFourthAdvent", QDate(2023, 12, 24), false, "Heiligabend"},
        NamedDay{"Weiberfastnacht2024", QDate(2024, 2, 8), false, "Weiberfastnacht"},
        NamedDay{"Rosenmontag2024", QDate(2024, 2, 12), false, "Rosenmontag"},
        NamedDay{"Fastnacht2024", QDate(2024, 2, 13), false, "Fastnacht"},
        NamedDay{"AshWednesdayWinsOverValentine2024", QDate(2024, 2, 14), false, "Aschermittwoch"},
        NamedDay{"Valentine2025", QDate(2025, 2, 14), false, "Valentinstag"},
        NamedDay{"Candlemas", QDate(2025, 2, 2), false, "Mariä Lichtmeß"},
        NamedDay{"Annunciation", QDate(2025, 3, 25), false, "Mariä Verkündigung"},
        NamedDay{"PalmSunday2025", QDate(2025, 4, 13), false, "Palmsonntag"},
        NamedDay{"MaundyThursday2025", QDate(2025, 4, 17), false, "Gründonnerstag"},
        NamedDay{"PeterAndPaul", QDate(2025, 6, 29), false, "Peter und Paul"},
        NamedDay{"NativityOfMary", QDate(2025, 9, 8), false, "Mariä Geburt"},
        NamedDay{"HarvestIsTheFirstMondayOfOctober2024", QDate(2024, 10, 7), false, "Erntedankfest"},
        NamedDay{"HarvestOnFirstOctoberWhenAMonday2029", QDate(2029, 10, 1), false, "Erntedankfest"},
        NamedDay{"ImmaculateConception", QDate(2025, 12, 8), false, "Mariä Empfängnis"},
        NamedDay{"NewYearsEve", QDate(2025, 12, 31), false, "Silvester"},
        NamedDay{"SpringStarts21March2011", QDate(2011, 3, 21), false, "Frühlingsanfang"},
        NamedDay{"SpringStarts20March2025", QDate(2025, 3, 20), false, "Frühlingsanfang"},
        NamedDay{"SummerStarts20June2020", QDate(2020, 6, 20), false, "Sommeranfang"},
        NamedDay{"SummerStarts21June2025", QDate(2025, 6, 21), false, "Sommeranfang"},
        NamedDay{"AutumnStarts22September2021", QDate(2021, 9, 22), false, "Herbstanfang"},
        NamedDay{"AutumnStarts23September2025", QDate(2025, 9, 23), false, "Herbstanfang"},
        NamedDay{"AnOrdinaryDay", QDate(2025, 7, 8), false, ""}),
    [](const testing::TestParamInfo<NamedDay>& info) { return std::string(info.param.what); });

TEST(CalendarManager, StateFlagsAddTheirRegionalHolidays) {
    TCalendarManager calendar;
    calendar.SetBayern(true);
    EXPECT_EQ(feiertag(calendar, QDate(2025, 1, 6)), "Heilige 3 Könige");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 6, 19)), "Fronleichnam");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 8, 15)), "Mariä Himmelfahrt");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 10, 31)), "");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 11, 19)), "");

    // The calendar has already answered for 2025 at this point, so changing a flag must also take
    // effect for a year it has worked out before. Epiphany disappears again, while Corpus Christi
    // stays because Saxony brings it too.
    calendar.SetBayern(false);
    calendar.SetSachsen(true);
    EXPECT_EQ(feiertag(calendar, QDate(2025, 10, 31)), "Reformationstag");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 11, 19)), "Buß- und Bettag");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 6, 19)), "Fronleichnam");
    EXPECT_EQ(feiertag(calendar, QDate(2025, 1, 6)), "");
}

// Pins the byte layout, so reordering the flags or changing their width breaks this test and with
// it the reading of stored data.
TEST(CalendarManager, StoresItsSixteenFlagsInDeclarationOrder) {
    TCalendarManager calendar;
    calendar.SetBayern(true);
    calendar.SetThueringen(true);
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    ASSERT_TRUE(calendar.SaveToStream(buffer));

    QByteArray expected;
    const auto int32 = [&expected](qint32 v) {
        // Least significant byte first, whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            expected.append(char((v >> (8 * i)) & 0xFF));
    };
    // 72, which is the length of the whole block including this field.
    int32(4 + 4 + 16 * 4); // end of the block
    int32(0);              // Integer1
    for (int state = 0; state < 16; ++state)
        int32(state == 1 || state == 15 ? 1 : 0);
    EXPECT_EQ(buffer.data(), expected);

    TCalendarManager loaded;
    // Saving leaves the position at the end of the buffer, so reading has to start again from the
    // front.
    buffer.seek(0);
    ASSERT_TRUE(loaded.LoadFromStream(buffer));
    EXPECT_TRUE(loaded.Bayern());
    EXPECT_TRUE(loaded.Thueringen());
    EXPECT_FALSE(loaded.Sachsen());
}

TEST(CalendarManager, WeekdaysAndDaysOfTheYear) {
    // 9 to 15 June 2025 run from Monday to Sunday.
    for (int i = 0; i < 7; ++i) {
        // Monday is 0 and Sunday 6, so the weekend starts at 5. Adding 0.75 makes it 18:00, which
        // must not carry Friday into the weekend.
        const double day = dateOf(2025, 6, 9 + i);
        EXPECT_EQ(TCalendarManager::WeekDayOfDate(day), i);
        EXPECT_EQ(TCalendarManager::IsWochenende(day + 0.75), i >= 5);
    }
    // A late hour on the first day still counts as day 1, and the leap year 2024 ends on day 366.
    EXPECT_EQ(TCalendarManager::TagImJahr(dateOf(2024, 1, 1) + 0.75), 1);
    EXPECT_EQ(TCalendarManager::TagImJahr(dateOf(2024, 12, 31)), 366);
    EXPECT_EQ(TCalendarManager::TagImJahr(dateOf(2025, 12, 31)), 365);
    // Before 1900 the fraction counts forward from the day's midnight: 29.12.1899 06:00.
    EXPECT_EQ(TCalendarManager::TagImJahr(-1.25), 363);
}

// Covers not-a-number, infinity and numbers far beyond the calendar's range in both directions.
// The name is set to "old" each time to show that it is cleared and not just left alone.
TEST(CalendarManager, AValueThatIsNoDateGivesFalseAndNoName) {
    TCalendarManager calendar;
    for (double value :
         {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 1e9, -1e9}) {
        QString name = QStringLiteral("old");
        EXPECT_FALSE(calendar.IsFeiertagEx(name, value));
        EXPECT_TRUE(name.isEmpty());
        name = QStringLiteral("old");
        EXPECT_FALSE(calendar.IsSondertagEx(name, value));
        EXPECT_TRUE(name.isEmpty());
        EXPECT_FALSE(calendar.IsFeiertag(value));
        EXPECT_FALSE(calendar.IsSondertag(value));
        EXPECT_FALSE(TCalendarManager::IsWochenende(value));
        // Zero is also the answer for a Monday, so this result alone does not reveal an invalid
        // date. For the day of the year, 0 lies outside the normal 1 to 366.
        EXPECT_EQ(TCalendarManager::WeekDayOfDate(value), 0);
        EXPECT_EQ(TCalendarManager::TagImJahr(value), 0);
    }
}

TEST(CalendarManager, WeekdayNamesComeFromTheLibraryWordList) {
    ResetWordLists();
    // Word lists are shared by the whole program; the guard restores them however the test is
    // left.
    const auto reset = qScopeGuard([] { ResetWordLists(); });
    auto library = std::make_unique<TLanguages>(nullptr, QString());
    TLanguage& german = library->Add();
    // The highest word asked for is number 759, so 760 entries are needed. Each text carries its
    // own index, which makes the looked-up position readable in the result.
    for (int i = 0; i < 760; ++i)
        german.WordItems().Add().SetText(QStringLiteral("W%1").arg(i));
    // Must happen before the move below, after which the local pointer is empty.
    library->SetActiveLanguageGUID(german.GUID());
    WordLists().Library = std::move(library);

    // Short names start at word 753 and long ones at 116, each with the weekday added: 116 + 6 =
    // 122. The last argument appends an "s" to a long name but has no effect on a short one. Days
    // outside 0 to 6 give an empty text.
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(0, true, true), QStringLiteral("W753"));
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(6, true, false), QStringLiteral("W759"));
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(0, false, false), QStringLiteral("W116"));
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(6, false, true), QStringLiteral("W122s"));
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(7, false, false), QString());
    EXPECT_EQ(TCalendarManager::DisplayWeekDay(-1, true, false), QString());
}
