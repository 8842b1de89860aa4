/*
 * Turns dates and times written as text into day counts held in a double, whole days before the
 * point and the time of day after it, and completes digits typed without separators. Scanning and
 * range checks are left to the routines of DateUtils.h; the functions here first bring the text
 * into a shape those accept, for instance by adding separators or a century. The zone for RFC
 * stamps comes from one static optional, which ScopedLocalTimeZone overrides for its lifetime.
 * Depending on the function, bad input comes back unchanged, as 0 or as EConvertError.
 */
#include "text/DateTimeUtils.h"

#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "text/StringUtils.h"

#include <optional>

namespace korvanta {

namespace {

// Function-local, so it is built on first use, even when that happens while other globals are
// being initialised. Empty means the system's zone.
std::optional<QTimeZone>& injectedZone() {
    static std::optional<QTimeZone> zone;
    return zone;
}

// Minutes east of universal time for the zones of RFC 822; nullopt for a zone it does not name.
std::optional<int> rfcZoneOffset(const QString& zone) {
    struct Named {
        const char* name;
        int minutes;
    };
    // The military letters were given with inverted signs in RFC 822; RFC 1123 says to read them
    // as universal time.
    static constexpr Named kZones[] = {{"GMT", 0},       {"UT", 0},        {"Z", 0},         {"EDT", -4 * 60},
                                       {"EST", -5 * 60}, {"CDT", -5 * 60}, {"CST", -6 * 60}, {"MDT", -6 * 60},
                                       {"MST", -7 * 60}, {"PDT", -7 * 60}, {"PST", -8 * 60}, {"M", 0},
                                       {"A", 0},         {"N", 0},         {"Y", 0}};
    // The compare is case-sensitive, so the caller passes the zone in upper case.
    for (const Named& z : kZones) {
        if (zone == QLatin1StringView(z.name))
            return z.minutes;
    }
    if (zone.size() == 5 && (zone[0] == u'+' || zone[0] == u'-')) {
        int hhmm = 0;
        for (qsizetype i = 1; i < 5; ++i) {
            if (zone[i] < u'0' || zone[i] > u'9')
                return std::nullopt;
            hhmm = hhmm * 10 + (zone[i].unicode() - u'0');
        }
        // The first two digits are hours, the last two minutes: +0530 reads as 530, which gives 5
        // * 60 + 30 = 330.
        const int minutes = hhmm / 100 * 60 + hhmm % 100;
        return zone[0] == u'-' ? -minutes : minutes;
    }
    return std::nullopt;
}

} // namespace

int CompareDateTimes(double D1, double D2) {
    // An exact compare without tolerance: two values that differ only by a rounding error are not
    // equal.
    return D1 < D2 ? -1 : D1 > D2 ? 1 : 0;
}

int CompareDateTimeValues(double D1, double D2) {
    return CompareDateTimes(D1, D2);
}

bool CheckDateStr(const QString& S, bool ShowError) {
    double value = 0;
    if (TryStrToDate(S, value))
        return true;
    if (ShowError)
        ShellManager().ShowMessage(S + QStringLiteral(" ist falsch kodiert!"));
    return false;
}

QString InsertDotInDate(const QString& S) {
    const TFormatSettings& fs = FormatSettings();
    if (HasAlphaChar(S) || S.contains(fs.DateSeparator))
        return S;
    const QString sep(fs.DateSeparator);
    const QDate today = Clock().Now().date();
    switch (S.size()) {
    case 1:
    case 2: {
        // The month and year of today's date in the short date format.
        const QString text = S + sep + DateToStr(ToDateTime(QDateTime(today, QTime()))).mid(3, 10);
        double value = 0;
        if (!TryStrToDate(text, value)) {
            Logger().WriteException(-1,
                                    QStringLiteral("InsertDotInDate... '%1' is not a valid date").arg(text));
            return S;
        }
        return DateToStr(value);
    }
    case 3:
        // Two digits of day and one of month; the year is cut from today's date written as
        // dd.mm.yyyy, where it starts at position 6.
        return S.left(2) + QStringLiteral(".0") + S[2] + u'.' +
               DateToStr(ToDateTime(QDateTime(today, QTime()))).mid(6, 4);
    case 4:
        return S.left(2) + sep + S.mid(2, 2) + sep + QString::number(today.year());
    case 6:
        return S.left(2) + sep + S.mid(2, 2) + sep + QStringLiteral("20") + S.mid(4, 2);
    case 8:
        return S.left(2) + sep + S.mid(2, 2) + sep + S.mid(4);
    default:
        return S;
    }
}

QString InsertDotInTime(const QString& S) {
    const TFormatSettings& fs = FormatSettings();
    if (HasAlphaChar(S) || S.contains(fs.TimeSeparator))
        return S;
    const QString sep(fs.TimeSeparator);
    switch (S.size()) {
    case 1:
    case 2: {
        double value = 0;
        if (!TryStrToTime(S, value)) {
            Logger().WriteException(-1, QStringLiteral("InsertDotInTime... '%1' is not a valid time").arg(S));
            return S;
        }
        return TimeToStr(value);
    }
    case 3:
    case 4:
        // The last two digits are the minutes, so 930 splits into 9 and 30, and 0930 into 09 and
        // 30.
        return S.left(S.size() - 2) + sep + S.right(2);
    case 6:
        return S.left(2) + sep + S.mid(2, 2) + sep + S.mid(4);
    default:
        return S;
    }
}

QString FormatDateTimeOrEmpty(const AnsiString& Format, double D) {
    // 0.01 of a day is 14 minutes 24 seconds, so a bare time up to 00:14:24 counts as empty just
    // like 0.
    if (D <= 0.01)
        return {};
    return Format.isEmpty() ? DateTimeToStr(D) : FormatDateTime(Format.toQString(), D);
}

QTimeZone LocalTimeZone() {
    return injectedZone().value_or(QTimeZone::systemTimeZone());
}

// The initialiser reads the zone in force before the body replaces it, so nested scopes give back
// the outer scope's zone as they end in reverse order.
ScopedLocalTimeZone::ScopedLocalTimeZone(const QTimeZone& zone) : m_saved(LocalTimeZone()) {
    injectedZone() = zone;
}

ScopedLocalTimeZone::~ScopedLocalTimeZone() {
    injectedZone() = m_saved;
}

double RFCDateToDateTime(const QString& S) {
    static const char* const kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                            "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    QString text = S;
    const qsizetype comma = text.indexOf(u',');
    if (comma >= 0)
        text.remove(0, comma + 2);
    const QStringList parts = Trim(text).split(u' ', Qt::SkipEmptyParts);
    // value() gives empty text for a missing part, so a short text falls to the defaults below.
    const QString part[5] = {parts.value(0), parts.value(1), parts.value(2), parts.value(3), parts.value(4)};

    int month = 1;
    const QString monthToken = AnsiUpperCase(part[1]);
    for (int m = 0; m < 12; ++m) {
        if (monthToken == QLatin1StringView(kMonths[m])) {
            month = m + 1;
            break;
        }
    }
    const double date = EncodeDate(StrToLongDef(part[2], 2000), month, StrToLongDef(part[0], 1));
    double time = 0;
    if (!TryStrToTime(part[3], time))
        time = 0;
    const double stamp = date + time;

    const std::optional<int> offset = rfcZoneOffset(AnsiUpperCase(part[4]));
    if (!offset)
        return stamp;
    // The offset that held at that moment, not today's, so a summer stamp read in winter keeps its hour.
    QDateTime utc = FromDateTime(stamp);
    // Only the zone changes here; date and time stay as read. Taking the offset away then gives
    // universal time: 10:20 EST, at -300 minutes, becomes 15:20.
    utc.setTimeZone(QTimeZone::utc());
    const QDateTime local = utc.addSecs(-qint64(*offset) * 60).toTimeZone(LocalTimeZone());
    return ToDateTime(QDateTime(local.date(), local.time()));
}

double StrToDateSafe(const QString& S) {
    double value = 0;
    return TryStrToDate(S, value) ? value : 0;
}

double XDTDateToDate(const QString& S, int Window, bool FixZeros) {
    if (S.size() < 6)
        return 0;
    QString text = S;
    if (!text.contains(u'.')) {
        if (FixZeros) {
            // Must come before the two replacements below: they would make 01010000 of it, and
            // year 0 does not parse.
            if (text == QStringLiteral("00000000"))
                text = QStringLiteral("01011901");
            if (text.left(2) == QStringLiteral("00"))
                text.replace(0, 2, QStringLiteral("01"));
            if (text.mid(2, 2) == QStringLiteral("00"))
                text.replace(2, 2, QStringLiteral("01"));
        }
        // mid(4, 4) takes what is there, so ddmmyy keeps its two-digit year for the century step
        // below.
        text = text.left(2) + u'.' + text.mid(2, 2) + u'.' + text.mid(4, 4);
    }
    const qsizetype first = text.indexOf(u'.');
    const qsizetype second = first < 0 ? -1 : text.indexOf(u'.', first + 1);
    if (second >= 0) {
        const QString year = text.mid(second + 1, 4);
        if (year.size() == 2) {
            // The century is settled before parsing, so the format settings' own window does not
            // apply to it. With Window 29, the year 29 becomes 2029 and 30 becomes 1930.
            const int yy = StrToInt(year);
            text = text.left(second + 1) + (yy > Window ? QStringLiteral("19") : QStringLiteral("20")) + year;
        }
    }
    return StrToDateSafe(text);
}

double XDTTimeToTime(const QString& S) {
    QString digits = S;
    digits.remove(u':').remove(u',').remove(u'.');
    // Counted after the separators are gone, so 9:05 has three digits and gives 0.
    if (digits.size() != 4 && digits.size() != 6)
        return 0;
    const int second = digits.size() == 6 ? StrToInt(digits.mid(4, 2)) : 0;
    return EncodeTime(StrToInt(digits.left(2)), StrToInt(digits.mid(2, 2)), second, 0);
}

double YYYYMMDDToDate(const QString& S) {
    double value = 0;
    // A part that is no number becomes 0, which the range check refuses. Characters after the
    // eighth are ignored.
    if (!TryEncodeDate(StrToLongDef(S.left(4), 0), StrToLongDef(S.mid(4, 2), 0), StrToLongDef(S.mid(6, 2), 0),
                       value))
        return 0;
    return value;
}

} // namespace korvanta
