// The date, time and locale built-ins under German settings and a fixed clock.

#include "FakeClock.h"
#include "ScriptTestSupport.h"
#include "interpreter/EInterRun.h"
#include "interpreter/InterPrBuiltins.h"
#include "interpreter/InterPrEval.h"
#include "runtime/Exception.h"
#include "text/FormatSettings.h"

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Fixes the two things the built-ins depend on from outside, the format settings and the current
// time. The clock is declared before the scope that installs it, so it is destroyed after that
// scope has ended. The framework builds a new fixture per test, so a SetNow in one does not carry
// over.
class DateBuiltins : public TScriptTest {
protected:
    ScopedFormatSettings german{TFormatSettings::German()};
    // Saturday, 2 March 2024, 14:03:07.
    TFakeClock clock;
    ScopedClock scopedClock{clock};

    // Evaluates the source as one numeric expression in an interpreter of its own. Errors pass
    // through to the caller, which the tests for bad dates rely on.
    static double numberOf(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        return InterPrEvalNumber(*I, false);
    }
    static QString textOf(const QString& Source) {
        auto I = InterPrCreate(Source, nullptr);
        QString text;
        InterPrEvalString(*I, false, false, text);
        return text;
    }
};

TEST_F(DateBuiltins, NumbersOfDatesAndTimes) {
    // The diff functions split a span into parts: from 01.01.2020 to 15.03.2020 is 0 years, 2
    // months and 14 days, so daydiff gives 14. datediff counts whole days instead: 31 + 29 = 60 up
    // to 01.03.2020. Week numbers follow ISO 8601, so 01.01.2021 is still in week 53 and
    // 31.12.2024 already in week 1. Some rows pack several results into one number: 2 + 3 * 10 + 8
    // * 100 = 832.
    const struct {
        const char* Source;
        double Value;
    } rows[] = {
        {"daydiff('01.01.2020', '15.03.2020')", 14},
        {"monthdiff('01.01.2020', '15.03.2020')", 2},
        {"yeardiff('01.01.2020', '15.03.2020')", 0},
        {"daydiff('31.01.2020', '01.03.2020')", 1},
        {"monthdiff('31.01.2020', '01.03.2020')", 1},
        {"daydiff('01.03.2020', '31.01.2020')", -1},
        {"monthdiff('01.03.2020', '31.01.2020')", -1},
        {"yeardiff('15.06.2019', '14.06.2021')", 1},
        {"datediff('01.01.2020', '01.03.2020')", 60},
        {"weeksbetween('10.01.2020', '01.01.2020')", -1},
        {"monthsbetween('31.01.2021', '28.02.2021')", 1},
        {"weeknumber('01.01.2021')", 53},
        {"weeknumber('04.01.2021')", 1},
        {"weeknumber('31.12.2024')", 1},
        {"weekdaynumber('03.01.2021')", 7},
        {"yearnumber('29.02.2020') * 10000 + monthnumber('29.02.2020') * 100 + monthdaynumber('29.02.2020')",
         20200229},
        {"yeardaynumber('31.12.2020')", 366},
        {"monthdays('10.02.2020') + monthdays('10.02.2021')", 57},
        {"quarter('15.11.2021')", 4},
        {"quarter('30.12.1899')", 1},
        {"hour('23:04:05') * 10000 + minit('23:04:05') * 100 + second('23:04:05')", 230405},
        {"minutesbetween('10:00:30', '08:15:00')", 105},
        {"datetofloat('31.12.1899')", 1},
        {"timetofloat('12:00:00')", 0.5},
        {"datetimetofloat('31.12.1899 18:00')", 1.75},
        {"currencydecimals + currencyformat * 10 + negcurrformat * 100", 832},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        EXPECT_DOUBLE_EQ(numberOf(QString::fromUtf8(row.Source)), row.Value);
    }
}

TEST_F(DateBuiltins, TextsOfDatesAndTimes) {
    // Month ends are clamped, so 31.01.2021 plus a month is 28.02.2021. Times wrap at midnight:
    // 23:00 plus 2 hours is 01:00. A date-time without a fraction is written without its time.
    // weekdayname counts from Monday, while longdaynames and shortdaynames count from Sunday,
    // which makes entry 7 Samstag.
    const struct {
        const char* Source;
        const char* Text;
    } rows[] = {
        {"date", "02.03.2024"},
        {"longdate", "Samstag, 2 März 2024"},
        {"now", "02.03.2024 14:03:07"},
        {"datetime", "02.03.2024 14:03:07"},
        {"time", "14:03:07"},
        {"shorttime", "14:03"},
        {"formatdatetime('yyyy-mm-dd hh:nn', '05.01.2021 07:08:09')", "2021-01-05 07:08"},
        {"floattodate(1.75) + '|' + floattotime(1.75)", "31.12.1899|18:00:00"},
        {"floattodatetime(0.5)", "30.12.1899 12:00:00"},
        {"floattodatetime(2)", "01.01.1900"},
        {"adddays('28.02.2021', 1) + ' ' + addweek('28.02.2021', -1)", "01.03.2021 21.02.2021"},
        {"addmonth('31.01.2021', 1)", "28.02.2021"},
        {"addyear('29.02.2020', 1)", "28.02.2021"},
        {"adddate('31.01.2021', 1, 1, 0)", "01.03.2021"},
        {"addhour('23:00:00', 2)", "01:00:00"},
        {"addtime('10:00:00', 25, 0, 30)", "11:00:30"},
        {"addminute('00:30:00', -60) + ' ' + addsecond('10:00:00', 61)", "23:30:00 10:01:01"},
        {"bom('15.02.2020') + ' ' + eom('15.02.2020')", "01.02.2020 29.02.2020"},
        {"boq('15.05.2020') + ' ' + eoq('15.05.2020')", "01.04.2020 30.06.2020"},
        {"bow('03.01.2021') + ' ' + eow('03.01.2021')", "28.12.2020 03.01.2021"},
        {"boy('15.05.2020') + ' ' + eoy('15.05.2020')", "01.01.2020 31.12.2020"},
        {"encodedate(29, 2, 2020)", "29.02.2020"},
        {"encodetime(9, 5, 7)", "09:05:07"},
        {"encodetime(9, 5, 7, 500)", "09:05:07"},
        {"monthname(3) + shortmonthname(3)", "MärzMrz"},
        {"monthname(13) + shortmonthname(0)", ""},
        {"weekdayname(1, 0) + weekdayname(1, 1)", "MontagMontag"},
        {"weekdayname(8, 1)", ""},
        {"timediff('10:00:30', '08:15:00')", "01:45:00"},
        {"decimalseparator + thousandseparator + dateseparator + timeseparator", ",..:"},
        {"currencystring + shortdateformat + longtimeformat", "€dd.mm.yyyyhh:nn:ss"},
        {"longmonthnames(12) + shortdaynames(1) + longdaynames(7)", "DezemberSoSamstag"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        // Decoded as UTF-8 because of März and the euro sign; Latin-1 would garble both sides.
        EXPECT_EQ(textOf(QString::fromUtf8(row.Source)), QString::fromUtf8(row.Text));
    }
}

TEST_F(DateBuiltins, ShortTimeTakesFiveCharactersWhateverTheFormat) {
    TFormatSettings settings = TFormatSettings::German();
    // With a one-digit hour the long time is 9:05:07, and its first five characters are "9:05:",
    // trailing colon included. The result is cut from the long format, not built from hours and
    // minutes.
    settings.LongTimeFormat = QStringLiteral("h:nn:ss");
    ScopedFormatSettings oneDigitHour(settings);
    clock.SetNow(QDateTime(QDate(2024, 3, 2), QTime(9, 5, 7)));
    EXPECT_EQ(textOf(QStringLiteral("shorttime")), QStringLiteral("9:05:"));
}

TEST_F(DateBuiltins, TheDateZeroIsToday) {
    // 30.12.1899 is day number zero, which quarter takes as the current date. With the clock in
    // August the answer is 3; under the fixture's March date the same call gives 1.
    clock.SetNow(QDateTime(QDate(2024, 8, 20), QTime(9, 0)));
    EXPECT_EQ(numberOf(QStringLiteral("quarter('30.12.1899')")), 3);
}

TEST_F(DateBuiltins, WhatIsNoDateRaises) {
    // An empty text is refused like a malformed one; it does not count as day zero.
    for (const char* source : {"daydiff('32.01.2020', '01.01.2020')", "hour('25:00')", "datetofloat('')"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(numberOf(QString::fromLatin1(source)), EConvertError);
    }
    for (const char* source : {"encodedate(31, 2, 2021)", "encodetime(24, 0, 0)", "addmonth('x', 1)"}) {
        SCOPED_TRACE(source);
        EXPECT_THROW(textOf(QString::fromLatin1(source)), EConvertError);
    }
    try {
        textOf(QStringLiteral("adddays('32.01.2020', 1)"));
    } catch (const EConvertError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("32.01.2020")));
    }
    // Args holds the index asked for and the lowest and highest valid ones. These arrays raise 72
    // outside their range, whereas monthname and weekdayname return an empty text there.
    const struct {
        const char* Source;
        QStringList Args;
    } names[] = {
        {"longmonthnames(13)", {QStringLiteral("13"), QStringLiteral("1"), QStringLiteral("12")}},
        {"shortmonthnames(0)", {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("12")}},
        {"longdaynames(8)", {QStringLiteral("8"), QStringLiteral("1"), QStringLiteral("7")}},
    };
    for (const auto& row : names) {
        SCOPED_TRACE(row.Source);
        try {
            textOf(QString::fromLatin1(row.Source));
            // Reached only if the call returned normally; without it a missing error would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const EInterRun& e) {
            EXPECT_EQ(e.Number(), 72);
            EXPECT_EQ(ArgsOf(e), row.Args);
        }
    }
}

// The dates a script carries run from 01.01.0100 to 31.12.9999: a result outside is the bad-date
// error, never a text of dots or 30.12.1899.
TEST_F(DateBuiltins, DatesEndAt0100And9999) {
    // The rows sit on both sides of each limit. As day numbers the limits are -657434 and 2958465;
    // 2958465.99 is still the last day, 2958466 is beyond it. eow fails for 31.12.9999, a Friday,
    // because that week's Sunday falls in the year 10000, and bow fails for 01.01.0100 because its
    // Monday lies in the year 99.
    const struct {
        const char* Source;
        // Empty: the conversion error.
        const char* Text;
    } rows[] = {
        {"adddays('30.12.9999', 1)", "31.12.9999"},
        {"adddays('31.12.9999', 1)", ""},
        {"adddays('01.01.0100', -1)", ""},
        {"adddays('02.01.0100', -1)", "01.01.0100"},
        {"addweek('25.12.9999', 1)", ""},
        {"addmonth('30.11.9999', 1)", "30.12.9999"},
        {"addmonth('31.12.9999', 1)", ""},
        {"addmonth('15.01.0100', -1)", ""},
        {"addmonth('31.12.9999', -1200)", "31.12.9899"},
        {"addyear('31.12.9998', 1)", "31.12.9999"},
        {"addyear('31.12.9999', 1)", ""},
        {"addyear('01.01.0100', -1)", ""},
        {"adddate('31.12.9999', 1, 0, 0)", ""},
        {"adddate('31.12.9998', 0, 12, 0)", "31.12.9999"},
        {"adddate('31.12.9999', -1, 1, 0)", ""},
        {"eow('31.12.9999')", ""},
        {"bow('01.01.0100')", ""},
        {"floattodate(2958465)", "31.12.9999"},
        {"floattodate(2958465.99)", "31.12.9999"},
        {"floattodate(2958466)", ""},
        {"floattodate(-657434)", "01.01.0100"},
        {"floattodate(-657435)", ""},
        {"floattodatetime(2958466)", ""},
        {"floattodate(datetofloat('31.12.9999'))", "31.12.9999"},
        {"floattodate(datetofloat('01.01.0100'))", "01.01.0100"},
        {"floattodate(datetofloat('31.12.0099'))", ""},
        {"floattodate(datetofloat('01.01.10000'))", ""},
        {"encodedate(1, 1, 99)", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Source);
        const QString source = QString::fromLatin1(row.Source);
        // Looks at the first character: a row with a text expects that result, an empty one
        // expects the conversion error.
        if (*row.Text) {
            EXPECT_EQ(textOf(source), QString::fromLatin1(row.Text));
            continue;
        }
        try {
            const QString text = textOf(source);
            // Puts the text that came back into the failure message, so a wrong date can be read
            // off directly.
            ADD_FAILURE() << "gave " << text.toStdString();
        } catch (const EConvertError& e) {
            // Two wordings are accepted, since the error may speak of an invalid date or of a
            // failure to encode one.
            EXPECT_TRUE(e.Message().contains(QStringLiteral("kein gültiges Datum")) ||
                        e.Message().contains(QStringLiteral("Datumsverschlüsselung")))
                << e.Message().toStdString();
        }
    }
    bool isDate = true;
    // isdate has to answer false here and not raise, and it has to agree with datetofloat on where
    // the range begins.
    auto I = InterPrCreate(QStringLiteral("isdate('31.12.0099')"), nullptr);
    isDate = InterPrEvalBool(*I, false);
    EXPECT_FALSE(isDate) << "a date that datetofloat refuses is no date";
}

} // namespace
