// Number parsing and formatting: BaseUtils and FormatUtils under German and English settings.
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

using namespace korvanta;

namespace {

// A row that should be read uses 0 as def and expects something else, and a row that should fail
// uses 9 for both. A default returned by mistake can therefore not pass for a parsed value. The
// name becomes part of the test name, so it must be unique in its table and made of letters and
// digits.
struct LongCase {
    const char* name;
    const char* text;
    qint32 def;
    qint32 expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of LongCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LongCase& c, std::ostream* os) {
    *os << c.name;
}

class StrToLongDefCases : public ::testing::TestWithParam<LongCase> {};

TEST_P(StrToLongDefCases, ReadsLikeTheRunTimesIntegerConversion) {
    EXPECT_EQ(StrToLongDef(QString::fromUtf8(GetParam().text), GetParam().def), GetParam().expected);
}

// Hexadecimal is read as a 32-bit pattern, so "$FFFFFFFF" is -1 and "$80000000" the minimum, while
// the 33-bit "$100000000" gives the default. Decimal text must fit the signed range: 2147483647 is
// read, 2147483648 is not. Blanks may stand in front but not behind, and a tab in front already
// makes the text invalid. A sign or a prefix without digits also gives the default, as does a
// digit outside ASCII.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToLongDefCases,
    ::testing::Values(
        LongCase{"LeadingBlanks", " 42", 0, 42}, LongCase{"DollarHex", "$1F", 0, 31},
        LongCase{"SmallXHex", "x1f", 0, 31}, LongCase{"ZeroXHex", "0X10", 0, 16},
        LongCase{"NegativeHex", "-$10", 0, -16}, LongCase{"HexAllBitsIsMinusOne", "$FFFFFFFF", 0, -1},
        LongCase{"HexHighBitNegative", "$80000000", 0, std::numeric_limits<qint32>::min()},
        LongCase{"HexOverflow", "$100000000", 9, 9}, LongCase{"PlusSign", "+7", 0, 7},
        LongCase{"Minimum", "-2147483648", 0, std::numeric_limits<qint32>::min()},
        LongCase{"Maximum", "2147483647", 0, std::numeric_limits<qint32>::max()},
        LongCase{"Overflow", "2147483648", 9, 9}, LongCase{"NegativeOverflow", "-2147483649", 9, 9},
        LongCase{"HugeOverflow", "99999999999999999999999", 9, 9}, LongCase{"DecimalPoint", "4.2", 9, 9},
        LongCase{"Empty", "", 9, 9}, LongCase{"OnlyBlanks", "   ", 9, 9}, LongCase{"SignOnly", "-", 9, 9},
        LongCase{"PrefixOnly", "$", 9, 9}, LongCase{"TrailingBlank", "42 ", 9, 9},
        LongCase{"LeadingTab", "\t42", 9, 9}, LongCase{"ArabicIndicDigit", "\u0663", 9, 9},
        LongCase{"BadHexDigit", "$1G", 9, 9}),
    [](const auto& info) { return std::string(info.param.name); });

// Shared by the tables for StrToFloatDefEx and StrToMoneyDef. A changed field therefore affects
// both suites.
struct FloatCase {
    const char* name;
    const char* text;
    double def;
    double expected;
};
void PrintTo(const FloatCase& c, std::ostream* os) {
    *os << c.name;
}

class StrToFloatDefExGerman : public ::testing::TestWithParam<FloatCase> {};

// StrToFloatDefEx takes no settings argument but reads the current ones, so they must be in place
// before the call.
TEST_P(StrToFloatDefExGerman, ReadsGermanNotationTolerantly) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_DOUBLE_EQ(StrToFloatDefEx(QString::fromUtf8(GetParam().text), GetParam().def),
                     GetParam().expected);
}

// In "1.234,56" the comma marks the point as grouping, which leaves 1234,56. "1.234" has no comma,
// so its point stays the decimal point. Letters, blanks and the currency sign are dropped before
// reading, which turns "1e3" into 13. The star of "2*3" is not dropped and spoils the number, so
// the default 7 comes back, as it does for the second point of "1.2.3" and for a sign at the end.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToFloatDefExGerman,
    ::testing::Values(FloatCase{"Grouped", "1.234,56", 0, 1234.56},
                      FloatCase{"TwoGroups", "1.234.567,89", 0, 1234567.89},
                      FloatCase{"PointWithoutCommaIsDecimalPoint", "1.234", 0, 1.234},
                      FloatCase{"Comma", "1,5", 0, 1.5}, FloatCase{"BlankGrouping", "12 345,6", 0, 12345.6},
                      FloatCase{"ExponentLetterDropped", "1e3", 0, 13}, FloatCase{"Letters", "abc", 7, 7},
                      FloatCase{"TrailingSign", "1,5-", 7, 7}, FloatCase{"Negative", "-3,25", 0, -3.25},
                      FloatCase{"CurrencyAndBlanks", " 12,50 €", 0, 12.5},
                      FloatCase{"LeadingPoint", ",5", 0, 0.5}, FloatCase{"TrailingPoint", "5,", 0, 5},
                      FloatCase{"Empty", "", 7, 7}, FloatCase{"OnlyPoint", ",", 7, 7},
                      FloatCase{"TwoPoints", "1.2.3", 7, 7}, FloatCase{"Operator", "2*3", 7, 7}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both ends of the signed range and 2^40, which no longer fits 32 bits. Sixteen hexadecimal
// digits fill the 64 bits, so all F is -1; a seventeenth significant digit is an overflow.
TEST(TryStrToInt64, SixtyFourBitLimits) {
    qint64 v = 0;
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("9223372036854775807"), v));
    EXPECT_EQ(v, std::numeric_limits<qint64>::max());
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("-9223372036854775808"), v));
    EXPECT_EQ(v, std::numeric_limits<qint64>::min());
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("1099511627776"), v));
    EXPECT_EQ(v, qint64(1) << 40);
    EXPECT_TRUE(TryStrToInt64(QStringLiteral("$FFFFFFFFFFFFFFFF"), v));
    EXPECT_EQ(v, -1);
    // The value set here must survive the three failing calls below, because a failure leaves the
    // output argument untouched.
    v = 7;
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("9223372036854775808"), v));
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("$10000000000000000"), v));
    EXPECT_FALSE(TryStrToInt64(QStringLiteral("12x"), v));
    EXPECT_EQ(v, 7);
}

// The strict reading, in contrast to StrToFloatDefEx: the separator comes from the settings passed
// in, and nothing is dropped from inside the text.
TEST(TryStrToFloat, StrictRunTimeSyntaxWithTheGivenSeparator) {
    const TFormatSettings german = TFormatSettings::German();
    const TFormatSettings english = TFormatSettings::English();
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // Blanks around the number are allowed, but not between sign and digits. Grouping points are
    // refused even with a comma behind them, so "1.234,5" fails here while the tolerant reading
    // accepts such a text. An exponent needs digits, and one beyond the range of a double, as in
    // "1E999", fails instead of giving infinity.
    const Case germanCases[] = {
        {"1,5", true, 1.5},    {" -2,25 ", true, -2.25}, {"+3", true, 3},      {",5", true, 0.5},
        {"5,", true, 5},       {"1,5E3", true, 1500},    {"2e-2", true, 0.02}, {"1.5", false, 0},
        {"1.234,5", false, 0}, {"", false, 0},           {",", false, 0},      {"1E", false, 0},
        {"1,5x", false, 0},    {"1E999", false, 0},      {"- 1", false, 0},
    };
    for (const Case& c : germanCases) {
        SCOPED_TRACE(c.text);
        // No row has the value -99, so finding it afterwards proves that a failed call wrote
        // nothing.
        double v = -99;
        EXPECT_EQ(TryStrToFloat(QString::fromUtf8(c.text), v, german), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : -99);
    }
    double v = 0;
    EXPECT_TRUE(TryStrToFloat(QStringLiteral("1.5"), v, english));
    EXPECT_EQ(v, 1.5);
    EXPECT_FALSE(TryStrToFloat(QStringLiteral("1,5"), v, english));
}

// Rounds to 15 significant digits and drops zeros at the end.
TEST(FloatToStr, GeneralFormWithFifteenDigits) {
    const TFormatSettings german = TFormatSettings::German();
    struct Case {
        double value;
        const char* text;
    };
    // The rows mark where the notation changes. 123456789012345 has 15 integer digits and is
    // written out; one digit more is rounded to 1,23456789012346 and gets E15. On the small side
    // 0,00001 is still plain, but 0.0000015 becomes 1,5E-6. The exponent has neither a plus sign
    // nor leading zeros.
    const Case cases[] = {
        {1.5, "1,5"},
        {-2.25, "-2,25"},
        {0, "0"},
        {100, "100"},
        {0.1, "0,1"},
        {1.0 / 3, "0,333333333333333"},
        {123456789012345.0, "123456789012345"},
        {1234567890123456.0, "1,23456789012346E15"},
        {1e20, "1E20"},
        {0.00001, "0,00001"},
        {0.0000015, "1,5E-6"},
        {-1.5e-7, "-1,5E-7"},
        {2.0 / 3 * 1e6, "666666,666666667"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FloatToStr(c.value, german), QString::fromUtf8(c.text));
    }
    EXPECT_EQ(FloatToStr(1.5, TFormatSettings::English()), QStringLiteral("1.5"));
}

TEST(FloatToStrExact, AgreesWithFifteenDigitsAndKeepsTheRest) {
    const TFormatSettings german = TFormatSettings::German();
    // Fifteen digits are enough to identify these values, so both functions must give the same
    // text, including the choice between plain and exponent notation.
    for (double x : {1.5, -2.25, 0.1, 100.0, 1e20, 0.00001, 1.5e-7, 123456789012345.0, 45000.5}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(FloatToStrExact(x, german), FloatToStr(x, german));
    }
    // 0.1 + 0.2 is not the double nearest to 0.3 and needs 17 digits to be told from it; with
    // fifteen it would read 0,3. One third needs only 16, so the digits written depend on the
    // value.
    EXPECT_EQ(FloatToStrExact(0.1 + 0.2, german), QStringLiteral("0,30000000000000004"));
    EXPECT_EQ(FloatToStrExact(1.0 / 3, german), QStringLiteral("0,3333333333333333"));
    // Every value reads back as itself, including date-times with milliseconds.
    for (double x : {1.0 / 3, 2.0 / 3 * 1e6, 46000.123456789012, 1e-300, -1.7976931348623157e308}) {
        // The comparison is exact on purpose, since a tolerance would hide a lost last digit. The
        // lowest finite double also tests the range: rounded to 15 digits it would be
        // -1,79769313486232E308, which lies beyond the range and could not be read back.
        double back = 0;
        ASSERT_TRUE(TryStrToFloat(FloatToStrExact(x, german), back, german));
        EXPECT_EQ(back, x);
    }
}

// In the second text the comma is the English grouping character, but no decimal point is present.
// It is therefore not removed and counts as the decimal point, giving 1.5 and not 15.
TEST(StrToFloatDefEx, EnglishSettingsSwapTheSeparators) {
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_DOUBLE_EQ(StrToFloatDefEx(QStringLiteral("1,234.56"), 0), 1234.56);
    EXPECT_DOUBLE_EQ(StrToFloatDefEx(QStringLiteral("1,5"), 0), 1.5);
}

// The tolerant reading before its one-pass case for plain numbers: every step on every text.
double StrToFloatDefExByAllSteps(const QString& S, double Default) {
    // Keeps the code range from "*" to "9", which holds the digits and * + , - . and /. Blanks,
    // letters and currency signs vanish here, while an operator stays and makes the shape check
    // further down fail.
    std::string text;
    for (QChar c : S) {
        if (c.unicode() >= 0x2A && c.unicode() <= 0x39)
            text.push_back(char(c.unicode()));
    }
    const TFormatSettings& fs = FormatSettings();
    // A separator outside the kept range cannot occur in the filtered text any more. It becomes a
    // zero character, which switches the removal of grouping off.
    const auto kept = [](QChar c) {
        return c.unicode() >= 0x2A && c.unicode() <= 0x39 ? char(c.unicode()) : '\0';
    };
    const char decimalSeparator = kept(fs.DecimalSeparator);
    const char thousandSeparator = kept(fs.ThousandSeparator);
    // Grouping is removed only if the decimal separator occurs too; otherwise "1.234" under German
    // settings would become 1234.
    if (decimalSeparator && thousandSeparator && text.find(decimalSeparator) != std::string::npos) {
        for (int attempt = 0; attempt < 99; ++attempt) {
            const std::size_t p = text.find(thousandSeparator);
            // Stops at the first grouping character with fewer than three characters behind it. In
            // "1.234,56" six follow, so the point goes; in "1,2.3" only one follows, the point
            // stays and the text later fails for having two points. As p is below the size, the
            // unsigned subtraction cannot wrap.
            if (p == std::string::npos || text.size() - p - 1 < 3)
                break;
            text.erase(p, 1);
        }
    }
    // From here on only the point counts, because std::from_chars knows no locale. This also makes
    // a comma that was not removed as grouping a decimal point.
    std::replace(text.begin(), text.end(), ',', '.');
    std::size_t pos = 0;
    bool negative = false;
    // The sign is taken off first because std::from_chars accepts no leading plus. It is applied
    // to the finished value at the end, so "-0" gives negative zero.
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Checks the shape before converting: digits, at most one point, digits again, and at least
    // one digit in all. "5." and ".5" pass, a lone "." does not. Whatever stops the scan before
    // the end, such as a second sign, a second point or an operator, leads to the default.
    std::size_t digits = 0;
    std::size_t k = pos;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        ++digits;
    if (k < text.size() && text[k] == '.') {
        for (++k; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
            ++digits;
    }
    if (digits == 0 || k != text.size())
        return Default;
    // ".5" becomes "0.5", with pos now at the new zero. The pointers below must be taken after
    // this insertion, since it may move the characters in memory.
    if (text[pos] == '.')
        text.insert(pos, 1, '0');
    double value = 0;
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    // The conversion must succeed, use up the whole text and give a finite number. Too many digits
    // for a double are reported through ec.
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return Default;
    return negative ? -value : value;
}

// Random texts of signs, digits, separators and other characters, short and up to beyond the
// one-pass buffer, under German, English and settings whose two separators are the same.
TEST(StrToFloatDefEx, EqualsEveryStepOfTheReadingOnRandomTexts) {
    // With equal separators a lone comma is found as decimal and as grouping character. "1,234"
    // then loses it and becomes 1234, whereas "1,5" keeps it because only one character follows.
    TFormatSettings same = TFormatSettings::German();
    same.ThousandSeparator = same.DecimalSeparator;
    // Digits are repeated so that many texts are valid numbers. The order matters: every third
    // text below draws from the first twelve characters only, which are all digits.
    const QString alphabet = QStringLiteral("0123456789012345678901234567890123456789+-.,.,*/ e€");
    QRandomGenerator random(4721);
    for (const TFormatSettings& settings : {TFormatSettings::German(), TFormatSettings::English(), same}) {
        ScopedFormatSettings scoped(settings);
        for (int n = 0; n < 20000; ++n) {
            QString text;
            // The bound is exclusive, so every tenth text has up to 79 characters and the others
            // up to 13.
            const int length = random.bounded(n % 10 == 0 ? 80 : 14);
            for (int i = 0; i < length; ++i)
                text += alphabet.at(random.bounded(n % 3 == 0 ? 12 : int(alphabet.size())));
            const double expected = StrToFloatDefExByAllSteps(text, -7.25);
            const double value = StrToFloatDefEx(text, -7.25);
            // Compares the bits because == takes 0.0 and -0.0 for equal, and the sign of a zero
            // must agree as well. The fixed seed makes a failing text come up again in the next
            // run.
            ASSERT_EQ(std::bit_cast<quint64>(value), std::bit_cast<quint64>(expected)) << text.toStdString();
        }
    }
}

// The text has a valid shape, but its value lies above the largest double, about 1.8 * 10^308. The
// default must come back, not infinity.
TEST(StrToFloatDefEx, OutOfRangeGivesTheDefault) {
    EXPECT_DOUBLE_EQ(StrToFloatDefEx(QString(400, u'9'), 7), 7);
}

TEST(CommaToPoint, ReplacesEveryComma) {
    EXPECT_EQ(CommaToPoint(QStringLiteral("1,2,3")), QStringLiteral("1.2.3"));
}

TEST(LongToStr, WritesPlainDecimal) {
    EXPECT_EQ(LongToStr(-1234567), QStringLiteral("-1234567"));
    EXPECT_EQ(LongToStr(0), QStringLiteral("0"));
}

// The rows leave the first argument of FloatToStrDecimals out; the tests pass 10 for it
// throughout. With that, shorter results are not padded and longer ones are not cut.
struct DecimalsCase {
    const char* name;
    int decimals;
    bool strip;
    double value;
    const char* expected;
};
void PrintTo(const DecimalsCase& c, std::ostream* os) {
    *os << c.name;
}

class FloatToStrDecimalsCases : public ::testing::TestWithParam<DecimalsCase> {};

TEST_P(FloatToStrDecimalsCases, FormatsWithTheDecimalComma) {
    ScopedFormatSettings german(TFormatSettings::German());
    const DecimalsCase& c = GetParam();
    EXPECT_EQ(FloatToStrDecimals(10, c.decimals, c.strip, c.value), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FloatToStrDecimalsCases,
    ::testing::Values(DecimalsCase{"StripsTrailingZero", 2, true, 1.5, "1,5"},
                      DecimalsCase{"StripsSeparatorToo", 2, true, 2.0, "2"},
                      DecimalsCase{"KeepsZerosWithoutStrip", 2, false, 2.0, "2,00"},
                      DecimalsCase{"HalfAwayFromZero", 0, false, 2.5, "3"},
                      DecimalsCase{"NegativeHalfAwayFromZero", 0, false, -2.5, "-3"},
                      DecimalsCase{"DecimalHalfAsWritten", 2, false, 2.675, "2,68"},
                      DecimalsCase{"CarryIntoIntegerPart", 2, false, 9.999, "10,00"},
                      DecimalsCase{"NoGrouping", 2, false, 1234567.891, "1234567,89"},
                      DecimalsCase{"TinyNegativeLosesSign", 2, false, -0.001, "0,00"},
                      DecimalsCase{"ScriptDefaultTenDecimals", 10, true, 1.0 / 3.0, "0,3333333333"},
                      DecimalsCase{"ZeroDecimalsNoStrip", 0, true, 10.0, "10"},
                      DecimalsCase{"NegativeDecimalsAsZero", -3, false, 12.4, "12"},
                      DecimalsCase{"LargeValue", 1, false, 1e20, "100000000000000000000,0"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FloatToStrDecimals, NotANumberAndInfinityHaveTexts) {
    EXPECT_EQ(FloatToStrDecimals(10, 2, false, std::nan("")), QStringLiteral("NAN"));
    EXPECT_EQ(FloatToStrDecimals(10, 2, false, -INFINITY), QStringLiteral("-INF"));
}

// One digit, the separator and nine decimals already make 11 characters, so a minimum width of
// eight does not show in these results.
TEST(FloatToStrFull, NineDecimalsAtLeastEightWide) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(FloatToStrFull(1.5), QStringLiteral("1,500000000"));
    EXPECT_EQ(FloatToStrFull(-0.25), QStringLiteral("-0,250000000"));
}

// The German settings are installed so that a comma would appear if the function used them.
TEST(FloatToPointStr, UsesAPointWhateverTheSettings) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(FloatToPointStr(2, 3.14159), QStringLiteral("3.14"));
    EXPECT_EQ(FloatToPointStr(0, 7.0), QStringLiteral("7"));
}

// The first argument makes a zero come out as an empty text; with false, zero is written like
// other amounts. Rounding 999.995 carries into a fourth integer digit, so the grouping has to be
// applied after the rounding.
TEST(FloatToMoneyStr, GermanCurrencyFormat) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(FloatToMoneyStr(true, 0), AnsiString());
    EXPECT_EQ(FloatToMoneyStr(false, 0), AnsiString("0,00 €"));
    EXPECT_EQ(FloatToMoneyStr(false, 1234.5), AnsiString("1.234,50 €"));
    EXPECT_EQ(FloatToMoneyStr(false, -1234567.891), AnsiString("-1.234.567,89 €"));
    EXPECT_EQ(FloatToMoneyStr(false, 999.995), AnsiString("1.000,00 €"));
}

TEST(FloatToMoneyStr, EnglishCurrencyFormatPutsNegativesInParentheses) {
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_EQ(FloatToMoneyStr(false, 1234.5), AnsiString("$1,234.50"));
    EXPECT_EQ(FloatToMoneyStr(false, -5), AnsiString("($5.00)"));
}

TEST(FloatToMoneyStr, WithoutCurrencyIsPlainTwoDecimals) {
    ScopedFormatSettings german(TFormatSettings::German());
    // MoneyWithCurrency is a global switch. It is set back before the check so that later tests
    // get the currency sign again. Without the currency the grouping point is missing too.
    MoneyWithCurrency = false;
    const AnsiString text = FloatToMoneyStr(false, 1234.5);
    MoneyWithCurrency = true;
    EXPECT_EQ(text, AnsiString("1234,50"));
}

TEST(FloatToMoneyStr, OtherMoneyDecimalsArePaddedToEight) {
    ScopedFormatSettings german(TFormatSettings::German());
    // Also a global that must be put back for the tests after this one. The eight characters of
    // the result include the blank and the currency sign: " 1,500 €" has one leading blank.
    MoneyDecimals = 3;
    const AnsiString text = FloatToMoneyStr(false, 1.5);
    MoneyDecimals = 2;
    EXPECT_EQ(text, AnsiString(" 1,500 €"));
}

class StrToMoneyDefGerman : public ::testing::TestWithParam<FloatCase> {};

TEST_P(StrToMoneyDefGerman, ReadsAmounts) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_DOUBLE_EQ(StrToMoneyDef(QString::fromUtf8(GetParam().text), GetParam().def), GetParam().expected);
}

// Unlike StrToFloatDefEx, several points without a comma are taken as grouping, so "1.000.000" is
// a million, while the single point of "12.50" is a decimal point. The point in "SFR." belongs to
// the prefix and must not count as either. The default 99 appears only when no digit is present; a
// text with digits in a wrong form, such as "10+5" or "12,50-", gives 0.
INSTANTIATE_TEST_SUITE_P(
    Table, StrToMoneyDefGerman,
    ::testing::Values(FloatCase{"EuroAmount", "1.234,56 €", 0, 1234.56},
                      FloatCase{"Negative", "-12,50", 0, -12.5},
                      FloatCase{"SwissPrefix", "SFR. 12,50", 0, 12.5},
                      FloatCase{"SwissPrefixLowerCase", "sfr 3", 0, 3},
                      // The original lost the minus here.
                      FloatCase{"NegativeSwissPrefixKeepsSign", "-SFR. 12,50", 0, -12.5},
                      FloatCase{"AustrianPrefix", "öS 100", 0, 100},
                      FloatCase{"ParenthesesAreNotASign", "(12,50)", 0, 12.5},
                      FloatCase{"TwoOperandsGiveZero", "10+5", 99, 0}, FloatCase{"OnlyCurrency", "€", 99, 99},
                      // The original read these as 0 and 1000.
                      FloatCase{"Million", "1.000.000,00", 0, 1000000},
                      FloatCase{"MillionWithoutCents", "1.000.000", 0, 1000000},
                      FloatCase{"SinglePointIsDecimalPoint", "12.50", 0, 12.5},
                      FloatCase{"CurrencyWord", "12,50 EUR", 0, 12.5}, FloatCase{"Blanks", "  \t ", 99, 99},
                      FloatCase{"Letters", "abc", 99, 99}, FloatCase{"TrailingSign", "12,50-", 99, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The minus stands before the currency sign, so removing the sign "$" must not separate it from
// the digits. The second text has grouping commas but no decimal point.
TEST(StrToMoneyDef, EnglishSettings) {
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_DOUBLE_EQ(StrToMoneyDef(QStringLiteral("$1,234.56"), 0), 1234.56);
    EXPECT_DOUBLE_EQ(StrToMoneyDef(QStringLiteral("-$1,000,000"), 0), -1000000);
}

// With true, upper and lower case count as the same letter, umlauts included: "Ä" is found in both
// words of the last text.
TEST(CountChar, CountsWithAndWithoutCase) {
    EXPECT_EQ(CountChar(u'a', QStringLiteral("Banana"), true), 3);
    EXPECT_EQ(CountChar(u'a', QStringLiteral("Banana"), false), 3);
    EXPECT_EQ(CountChar(u'A', QStringLiteral("Banana"), false), 0);
    EXPECT_EQ(CountChar(u'b', QStringLiteral("Banana"), true), 1);
    EXPECT_EQ(CountChar(u'Ä', QString::fromUtf8("ärger Ärger"), true), 2);
    EXPECT_EQ(CountChar(u'a', QString(), true), 0);
}

} // namespace
