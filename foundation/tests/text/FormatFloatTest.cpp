// FormatFloat against the texts an independent run time (Free Pascal's FormatFloat with a decimal
// comma and a thousands point) writes for the same formats and values.
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

struct FormatFloatCase {
    const char* name;
    const char* format;
    double value;
    const char* expected;
};
// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. Without it a failing case would be printed as raw bytes instead of by its name.
void PrintTo(const FormatFloatCase& c, std::ostream* os) {
    *os << c.name;
}

class FormatFloatCases : public ::testing::TestWithParam<FormatFloatCase> {};

// The settings are switched inside the test body, so each case is formatted with the decimal comma
// and the thousands point that the expected texts contain.
TEST_P(FormatFloatCases, WritesWhatTheReferenceRunTimeWrites) {
    ScopedFormatSettings german(TFormatSettings::German());
    const FormatFloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// The comma turns grouping on wherever it stands among the digits. The section after the semicolon
// serves negative values and has to bring its own minus, because none is added in front of it.
const char* const euro = ",0.00 €;-,0.00 €";

// The section is chosen from the value before rounding: 0.001 is written as 0,00 and not as
// "zero", and -0.004 keeps its minus. Rounding looks at the stored binary value, so 2.675, which
// is held slightly below that, gives 2,67, while a true half such as 2.5 goes away from zero to 3.
// A value as large as 1e20 leaves the format aside. The case names become test names and must be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FormatFloatCases,
    ::testing::Values(FormatFloatCase{"EuroZero", euro, 0, "0,00 €"},
                      FormatFloatCase{"EuroGroupsThousands", euro, 1234.5, "1.234,50 €"},
                      FormatFloatCase{"EuroNegativeSection", euro, -1234.5, "-1.234,50 €"},
                      FormatFloatCase{"EuroMillions", euro, 1234567.891, "1.234.567,89 €"},
                      FormatFloatCase{"EuroRoundsHalfUp", euro, 0.005, "0,01 €"},
                      FormatFloatCase{"NegativeSectionKeptWhenRoundedToZero", euro, -0.004, "-0,00 €"},
                      FormatFloatCase{"RoundsTheExactBinaryValue", euro, 2.675, "2,67 €"},
                      FormatFloatCase{"BinaryBelowHalf", "0.00", 1.005, "1,00"},
                      FormatFloatCase{"MinusBeforeTheFirstSection", "0.00", -0.001, "-0,00"},
                      FormatFloatCase{"NegativeSectionWithoutMinus", "0.00;(0.00);\"zero\"", -5.5, "(5,50)"},
                      FormatFloatCase{"ZeroSectionForZero", "0.00;(0.00);\"zero\"", 0, "zero"},
                      FormatFloatCase{"ZeroSectionOnlyForExactZero", "0.00;(0.00);\"zero\"", 0.001, "0,00"},
                      FormatFloatCase{"OptionalDecimals", "#,##0.##", 1234567.8, "1.234.567,8"},
                      FormatFloatCase{"OptionalDecimalsDropTheSeparator", "#,##0.##", 1000, "1.000"},
                      FormatFloatCase{"NoIntegerZero", "#.###", 0.5, ",5"},
                      FormatFloatCase{"HashAloneForZero", "#", 0, ""},
                      FormatFloatCase{"HalfAwayFromZero", "0", 2.5, "3"},
                      FormatFloatCase{"HalfAwayFromZeroOdd", "0", 3.5, "4"},
                      FormatFloatCase{"NegativeHalfAwayFromZero", "0", -2.5, "-3"},
                      FormatFloatCase{"LeadingZeros", "000", 7, "007"},
                      FormatFloatCase{"ExponentWithPlus", "0.0E+00", 12345, "1,2E+04"},
                      FormatFloatCase{"ExponentMinusOnly", "0.00E-0", 0.000123, "1,23E-4"},
                      FormatFloatCase{"NegativeMantissa", "0.00E+0", -0.000123, "-1,23E-4"},
                      FormatFloatCase{"ExponentDigits", "#.##E+000", 1234, "1,23E+003"},
                      FormatFloatCase{"DoubleQuotedLiteral", "\"Preis: \"0.00", 3, "Preis: 3,00"},
                      FormatFloatCase{"SingleQuotedLiteral", "'Nr. '0", 12, "Nr. 12"},
                      FormatFloatCase{"PlainCharacters", "0 %", 45, "45 %"},
                      FormatFloatCase{"EmptyFormatIsGeneral", "", 1234.5, "1234,5"},
                      FormatFloatCase{"HugeValueIsGeneral", "0.0", 1e20, "1E20"},
                      FormatFloatCase{"CommaFirst", ",0", 1234567, "1.234.567"},
                      FormatFloatCase{"CommaAfterTheDigits", "0,", 1234567, "1.234.567"},
                      FormatFloatCase{"GroupedNegative", "#,##0", -1234567, "-1.234.567"},
                      FormatFloatCase{"SomeDecimalsRequired", "0.00##", 3.14159, "3,1416"},
                      FormatFloatCase{"RequiredDecimalsKept", "0.00##", 3.1, "3,10"},
                      FormatFloatCase{"ZeroBeforePointFromTheLastPlace", "##0.0", 0.04, "0,0"},
                      FormatFloatCase{"NegativeSectionRoundedToZero", "0;-0;0", -0.4, "-0"}),
    [](const ::testing::TestParamInfo<FormatFloatCase>& info) { return std::string(info.param.name); });

// A section that is present but empty counts as missing. The first section then serves the
// negative value and a minus is put in front, and in the second format the empty zero section
// likewise hands 0 to the first.
TEST(FormatFloat, AnEmptyNegativeSectionIsServedByTheFirst) {
    ScopedFormatSettings german(TFormatSettings::German());
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00;;\"zero\""), -5.5), QStringLiteral("-5,50"));
    EXPECT_EQ(FormatFloat(QStringLiteral("0.00;\"neg\";"), 0), QStringLiteral("0,00"));
}

// Comma and point in the format are symbols with a constant meaning, grouping and decimal place.
// The characters written come from the settings, so German ones would turn the same format into
// 1.234,50.
TEST(FormatFloat, TakesTheSeparatorsOfTheFormatSettings) {
    ScopedFormatSettings english(TFormatSettings::English());
    EXPECT_EQ(FormatFloat(QStringLiteral("#,##0.00"), 1234.5), QStringLiteral("1,234.50"));
}

} // namespace
