/*
 * Checks the conversion of column numbers to letters, including both ends of its range, and of
 * German number formats to the notation used in files.
 */
#include "ExcelHlp.h"

#include "runtime/Exception.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(ExcelColumnLetters, NumbersBecomeOneOrTwoLettersAndStopAtZZ) {
    const struct {
        int Column;
        const char* Letters;
    } cases[] = {{1, "A"},   {26, "Z"},   {27, "AA"},  {52, "AZ"},
                 {53, "BA"}, {702, "ZZ"}, {703, "ZZ"}, {5000, "ZZ"}};
    for (const auto& c : cases)
        EXPECT_EQ(GetExcelColString(c.Column), QLatin1String(c.Letters)) << c.Column;
}

TEST(ExcelColumnLetters, NumbersBelowOneRaise) {
    for (int column : {0, -1}) {
        try {
            GetExcelColString(column);
            // Reached only when nothing was thrown; it records a failure without ending the loop.
            ADD_FAILURE() << column;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("function GetExcelColString... Celle ist kleiner 1"));
        }
    }
}

TEST(ExcelNumberFormat, GermanNumberFormatsBecomeTheFilesNotation) {
    const struct {
        const char* German;
        const char* File;
    } cases[] = {
        {"0,00", "0.00"}, {"0", "0"}, {"#.##0,00 \"€\"", "#,##0.00 \"€\""}, {"\"a,b\" 0,0", "\"a,b\" 0.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(ExcelNumberFormatOf(QString::fromUtf8(c.German)), QString::fromUtf8(c.File)) << c.German;
}

} // namespace
