/*
 * Works out which days of a given year are German holidays or special days and answers questions
 * about single dates from that. A query turns its date into a day of the year, has
 * FeiertageBerechnen refill FTage for that year and reads one signed code: positive for a holiday,
 * negative for a special day, 0 for neither. The movable days are counted in days from Easter
 * Sunday or from fixed dates near them. A day holds one code, so the order of the writes decides
 * which name wins when two fall together.
 */
#include "CalendarManager.h"

#include "WordLists.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "text/DateUtils.h"

#include <cmath>

namespace korvanta {

namespace {
constinit GlobalSlot<TCalendarManager> g_calendarManager;

// Holiday codes 1 to 19, then special-day codes -1 to -24.
const char* const holidayNames[] = {
    "Neujahr",          "Maifeiertag",       "Tag der deutschen Einheit",
    "Allerheiligen",    "Totensonntag",      "Volkstrauertag",
    "1. Weihnachtstag", "2. Weihnachtstag",  "Karfreitag",
    "Ostersonntag",     "Ostermontag",       "Christi Himmelfahrt",
    "Pfingstsonntag",   "Pfingstmontag",     "Fronleichnam",
    "Heilige 3 Könige", "Mariä Himmelfahrt", "Reformationstag",
    "Buß- und Bettag",
};
const char* const specialDayNames[] = {
    "Mariä Lichtmeß",  "Valentinstag",       "Weiberfastnacht", "Rosenmontag",      "Fastnacht",
    "Aschermittwoch",  "Mariä Verkündigung", "Palmsonntag",     "Gründonnerstag",   "Muttertag",
    "Peter und Paul",  "Mariä Geburt",       "Erntedankfest",   "Mariä Empfängnis", "Silvester",
    "1. Advent",       "2. Advent",          "3. Advent",       "4. Advent",        "Heiligabend",
    "Frühlingsanfang", "Sommeranfang",       "Herbstanfang",    "Winteranfang",
};

// Holiday 5 reads index 4, "Totensonntag"; special day -10 reads index 9, "Muttertag".
// FeiertageBerechnen uses the codes as bare numbers, so a name inserted in the middle of a table
// would shift the names of the codes behind it. Code 0 gives an empty string.
QString codeName(int code) {
    if (code >= 1 && code <= 19)
        return QString::fromUtf8(holidayNames[code - 1]);
    if (code <= -1 && code >= -24)
        return QString::fromUtf8(specialDayNames[-code - 1]);
    return {};
}

// Easter Sunday by Gauss's rule. The rule as the original wrote it carried the constants of the
// years 1900 to 2099 (M = 24, N = 5) and gave wrong dates outside them; the constants are computed
// from the century here, which gives the same dates within those years. Raises EConvertError for a
// year that makes no date.
double ostersonntag(int Y) {
    // For 2024, k = 20, p = 6 and q = 5 give M = 24 and N = 5; a = 10, b = 0 and c = 1 give d = 4
    // and e = 5, so Easter is 31 March. For 2025, d = 23 and e = 6 make day 51, which the branch
    // below turns into 20 April.
    const int k = Y / 100;
    const int p = (13 + 8 * k) / 25;
    const int q = k / 4;
    const int M = (15 + k - p - q) % 30;
    const int N = (4 + k - q) % 7;
    const int a = Y % 19;
    const int b = Y % 4;
    const int c = Y % 7;
    const int d = (19 * a + M) % 30;
    const int e = (2 * b + 4 * c + 6 * d + N) % 7;
    int month = 3;
    int day = 22 + d + e;
    if (day > 31) {
        month = 4;
        day = d + e - 9;
        // Two exceptions move Easter back a week: 1981 has d = 29 and e = 6, so 26 April becomes
        // 19 April; 1954 has d = 28 and e = 6, so 25 April becomes 18 April.
        if (day == 26)
            day = 19;
        else if (day == 25 && d == 28 && e == 6 && (11 * M + 11) % 30 < 19)
            day = 18;
    }
    return EncodeDate(Y, month, day);
}

// Monday 1 ... Sunday 7.
int isoWeekday(double date) {
    return GetIsoDayOfWeek(date);
}
} // namespace

TCalendarManager& CalendarManager() {
    return g_calendarManager.Get();
}

TCalendarManager::TCalendarManager(QObject* parent) : TStreamableClass(parent) {}

quint16 TCalendarManager::TagImJahr(double Datum) {
    if (!std::isfinite(Datum) || !IsValidDateTime(Datum))
        return 0;
    return quint16(GetDayOfYear(Datum));
}

// A later call for the same day replaces the earlier code. Only the day of the year is kept, so
// the date must lie in the year being filled.
void TCalendarManager::put(double date, int code) {
    if (const int day = TagImJahr(date))
        FTage[day] = std::int8_t(code);
}

void TCalendarManager::FeiertageBerechnen(int Y) {
    FTage.fill(0);
    try {
        const double easter = ostersonntag(Y);
        put(EncodeDate(Y, 2, 2), -1);
        put(EncodeDate(Y, 2, 14), -2);
        // Easter minus 45 is a Thursday; its Monday is Easter minus 48, and the other carnival
        // days count from there.
        const double ash = easter - 45;
        const double rosenmontag = ash - (isoWeekday(ash) - 1);
        put(rosenmontag - 4, -3);
        put(rosenmontag, -4);
        put(rosenmontag + 1, -5);
        put(rosenmontag + 2, -6);
        put(EncodeDate(Y, 3, 25), -7);
        put(easter - 7, -8);
        put(easter - 3, -9);
        const double april30 = EncodeDate(Y, 4, 30);
        // The second Sunday in May, also when 30 April is itself a Sunday.
        double muttertag = april30 - isoWeekday(april30) % 7 + 14;
        // In 2008, 30 April is a Wednesday, so 3 days back and 14 forward give 11 May, which is
        // also Pfingstsonntag (23 March + 49); Muttertag then moves to 4 May.
        if (muttertag == easter + 49)
            muttertag -= 7;
        put(muttertag, -10);
        put(EncodeDate(Y, 6, 29), -11);
        put(EncodeDate(Y, 9, 8), -12);
        const double october1 = EncodeDate(Y, 10, 1);
        put(october1 + (8 - isoWeekday(october1)) % 7, -13);
        put(EncodeDate(Y, 12, 8), -14);
        put(EncodeDate(Y, 12, 31), -15);
        // The last Sunday before 25 December.
        const double december24 = EncodeDate(Y, 12, 24);
        const double advent4 = december24 - isoWeekday(december24) % 7;
        put(advent4 - 35, 6);
        put(advent4 - 21, -16);
        put(advent4 - 14, -17);
        put(advent4 - 7, -18);
        put(advent4, -19);
        // Written after the fourth Advent, so a 24 December that is a Sunday counts as
        // Heiligabend.
        put(december24, -20);
        put(EncodeDate(Y, 3, (Y == 2007 || Y == 2011) ? 21 : 20), -21);
        put(EncodeDate(Y, 6, Y == 2020 ? 20 : 21), -22);
        const bool earlyAutumn = Y == 2008 || Y == 2009 || Y == 2012 || Y == 2013 || Y == 2016 || Y == 2017 ||
                                 Y == 2020 || Y == 2021;
        put(EncodeDate(Y, 9, earlyAutumn ? 22 : 23), -23);
        const bool earlyWinter = earlyAutumn || Y == 2018 || Y == 2022;
        put(EncodeDate(Y, 12, earlyWinter ? 21 : 22), -24);
        // The remaining holidays follow the special days and so win a shared day. Among themselves
        // the later call wins: in 2008, 1 May is also Easter + 39 and ends with code 12.
        put(EncodeDate(Y, 1, 1), 1);
        put(EncodeDate(Y, 5, 1), 2);
        if (Y >= 1990)
            put(EncodeDate(Y, 10, 3), 3);
        put(EncodeDate(Y, 11, 1), 4);
        put(advent4 - 28, 5);
        if (Sachsen() || Y < 1995)
            put(advent4 - 32, 19);
        put(EncodeDate(Y, 12, 25), 7);
        put(EncodeDate(Y, 12, 26), 8);
        put(easter - 2, 9);
        put(easter, 10);
        put(easter + 1, 11);
        put(easter + 39, 12);
        put(easter + 49, 13);
        put(easter + 50, 14);
        if (BadenWuerttemberg() || Bayern() || Hessen() || NordrheinWestfalen() || RheinlandPfalz() ||
            Saarland() || Sachsen() || Thueringen())
            put(easter + 60, 15);
        if (BadenWuerttemberg() || Bayern() || SachsenAnhalt())
            put(EncodeDate(Y, 1, 6), 16);
        if (Bayern() || Saarland())
            put(EncodeDate(Y, 8, 15), 17);
        if (Brandenburg() || MecklenburgVorpommern() || Sachsen() || SachsenAnhalt() || Thueringen())
            put(EncodeDate(Y, 10, 31), 18);
    } catch (const Exception&) {
        // A year that makes no date: the entries written so far stay.
    }
}

int TCalendarManager::codeOf(double aDate) {
    const int day = TagImJahr(aDate);
    if (day == 0)
        return 0;
    // The table is refilled on each query, so a changed state flag counts from the next query on.
    FeiertageBerechnen(GetYearOfDate(aDate));
    return FTage[day];
}

bool TCalendarManager::IsFeiertag(double aDate) {
    return codeOf(aDate) > 0;
}

bool TCalendarManager::IsFeiertagEx(QString& FeiertagName, double aDate) {
    const int code = codeOf(aDate);
    FeiertagName = code > 0 ? codeName(code) : QString();
    return code > 0;
}

bool TCalendarManager::IsSondertag(double aDate) {
    return codeOf(aDate) < 0;
}

bool TCalendarManager::IsSondertagEx(QString& SonderName, double aDate) {
    const int code = codeOf(aDate);
    SonderName = code < 0 ? codeName(code) : QString();
    return code < 0;
}

bool TCalendarManager::IsWochenende(double aDate) {
    return WeekDayOfDate(aDate) >= 5;
}

int TCalendarManager::WeekDayOfDate(double aDate) {
    if (!std::isfinite(aDate) || !IsValidDateTime(aDate))
        return 0;
    const int iso = GetIsoDayOfWeek(aDate);
    return iso == 0 ? 0 : iso - 1;
}

QString TCalendarManager::DisplayWeekDay(int aWeekDay, bool ShortString, bool Plural) {
    if (aWeekDay < 0 || aWeekDay > 6)
        return {};
    // Both sets of names are seven consecutive word numbers, Monday first: short 753 to 759, long
    // 116 to 122.
    if (ShortString)
        return Gw(LibraryLanguages(), 753 + aWeekDay);
    return Gw(LibraryLanguages(), 116 + aWeekDay) + (Plural ? QStringLiteral("s") : QString());
}

} // namespace korvanta
