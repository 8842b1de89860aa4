/*
 * Runs FormatText over a table of patterns and argument lists and compares each result with the
 * expected text. The parameterised test puts German settings in place, which is where the table's
 * decimal comma and thousands point come from, and a separate test formats a number under English
 * settings. The rows fall into two groups: patterns that convert, and patterns with a part that
 * cannot be converted and must come back as written.
 */
#include "FormatText.h"
#include "text/FormatSettings.h"

#include <gtest/gtest.h>

#include <vector>

using namespace korvanta;

namespace {

struct FormatCase {
    const char* name;
    const char* pattern;
    std::vector<TFormatArg> args;
    const char* expected;
};

class FormatTextTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(FormatTextTest, GivesTheExpectedText) {
    // Named so that it lives to the end of the body; an unnamed temporary would be destroyed
    // before FormatText runs.
    const ScopedFormatSettings german(TFormatSettings::German());
    const FormatCase& c = GetParam();
    EXPECT_EQ(FormatText(QString::fromUtf8(c.pattern), c.args), QString::fromUtf8(c.expected));
}

// An explicit index also moves the running position: in "%1:s %0:s %s" the last %s follows index
// 0, takes argument 1 and gives "b a b". A wrong kind still uses up its argument, so "%d/%s" with
// x and y gives "%d/y".
const FormatCase kCases[] = {
    {"TextAndInteger", "%d Fehler im Ordner %s", {3, "/tmp/Bilder"}, "3 Fehler im Ordner /tmp/Bilder"},
    {"PercentSign", "100%% sicher", {}, "100% sicher"},
    {"FixedTwoDecimalsByDefault", "%f", {2.5}, "2,50"},
    {"FixedWithPrecision", "%.1f", {2.25}, "2,3"},
    {"FixedTakesAnInteger", "%.1f", {7}, "7,0"},
    {"NumberWithThousands", "%.2n", {1234567.891}, "1.234.567,89"},
    {"NegativeNumberWithThousands", "%.0n", {-1234.0}, "-1.234"},
    {"HexUpperCase", "%x", {255}, "FF"},
    {"HexOfNegativeInt32", "%x", {-1}, "FFFFFFFF"},
    {"IntegerLeastDigits", "%.4d", {-42}, "-0042"},
    {"Unsigned", "%u", {-1}, "4294967295"},
    {"Scientific", "%.3e", {1234.5}, "1,23E+003"},
    {"General", "%g", {0.5}, "0,5"},
    {"WidthRightAligned", "[%5s]", {"ab"}, "[   ab]"},
    {"WidthLeftAligned", "[%-5s]", {"ab"}, "[ab   ]"},
    {"WidthFromArgument", "[%*d]", {4, 7}, "[   7]"},
    {"TextPrecisionCuts", "%.2s", {"abcdef"}, "ab"},
    {"TextTakesNumbers", "%s und %s", {5, 1.5}, "5 und 1,5"},
    {"IndexReordersArguments", "%1:s %0:s %s", {"a", "b"}, "b a b"},
    {"UpperCaseType", "%D", {9}, "9"},
    // Texts come from data: what does not fit stays as it stands, nothing is read past the list.
    {"MissingArgumentStays", "%s und %s", {"a"}, "a und %s"},
    {"NoArgumentsAtAll", "%d Dateien, %s", {}, "%d Dateien, %s"},
    {"WrongKindStaysAndUsesItsArgument", "%d/%s", {"x", "y"}, "%d/y"},
    {"FloatForIntegerStays", "%d", {1.5}, "%d"},
    {"IndexPastTheArguments", "%7:s", {"a"}, "%7:s"},
    {"UnknownTypeStays", "%p %q %s", {"a"}, "%p %q a"},
    {"LonePercentAtTheEnd", "50%", {}, "50%"},
    {"PercentBeforeBlank", "50 % mehr", {}, "50 % mehr"},
    {"HugeWidthStays", "%999999999s", {"a"}, "%999999999s"},
    {"HugePrecisionStays", "%.5000f", {1.0}, "%.5000f"},
    {"StarWithoutIntegerStays", "%*d", {"x", 1}, "%*d"},
};

// GoogleTest builds test names from this, so each row's name must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Patterns, FormatTextTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FormatText, FollowsTheProgramsSeparators) {
    const ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_EQ(FormatText(QStringLiteral("%.2n"), {1234.5}), QStringLiteral("1,234.50"));
}

} // namespace
