#include "text/FormatSettings.h"

#include <gtest/gtest.h>

using namespace korvanta;

// A set of values switched to again is the object published before: a script that toggles the
// decimal separator in a loop keeps two objects instead of one per change (300 000 changes held
// 310 MB), and every reference handed out stays valid.
TEST(FormatSettings, ASetOfValuesSwitchedToAgainIsTheObjectPublishedBefore) {
    const TFormatSettings& start = FormatSettings();
    TFormatSettings point = start;
    point.DecimalSeparator = u'.';
    const ScopedFormatSettings scope(point);
    const TFormatSettings* first = &FormatSettings();
    for (int i = 0; i < 1000; ++i) {
        SetFormatSettings(start);
        SetFormatSettings(point);
    }
    EXPECT_EQ(&FormatSettings(), first);
    SetFormatSettings(start);
    EXPECT_EQ(&FormatSettings(), &start);
    EXPECT_EQ(first->DecimalSeparator, u'.');

    TFormatSettings euro = point;
    euro.CurrencyString = QStringLiteral("EUR");
    SetFormatSettings(euro);
    EXPECT_NE(&FormatSettings(), first) << "another set of values is another object";
    EXPECT_EQ(FormatSettings(), euro);
}
