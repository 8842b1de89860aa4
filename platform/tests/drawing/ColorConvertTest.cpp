/*
 * Checks the conversion between TColor, which keeps red in its low byte, and QColor in both
 * directions, including system colours and the two marker values.
 */
#include "drawing/ColorConvert.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(ToQColor, TakesRedFromTheLowByte) {
    EXPECT_EQ(ToQColor(0x00F0FFFF), QColor(255, 255, 240));
    EXPECT_EQ(ToQColor(clRed), QColor(255, 0, 0));
    EXPECT_EQ(ToQColor(clBlue), QColor(0, 0, 255));
}

TEST(ToQColor, ResolvesSystemColoursThroughTheFixedTable) {
    EXPECT_EQ(ToQColor(clBtnFace), QColor(240, 240, 240));
    EXPECT_EQ(ToQColor(clWindowText), QColor(0, 0, 0));
}

TEST(ToQColor, TheMarkersGiveTheCallersColour) {
    EXPECT_EQ(ToQColor(clNone), QColor(Qt::transparent));
    // The second argument is used only for the markers; without one, clNone gives transparent.
    EXPECT_EQ(ToQColor(clDefault, QColor(1, 2, 3)), QColor(1, 2, 3));
    EXPECT_EQ(ToQColor(clNone, QColor(Qt::white)), QColor(Qt::white));
}

TEST(FromQColor, GivesTheColourValueWithoutAlpha) {
    EXPECT_EQ(FromQColor(QColor(255, 255, 240)), TColor(0x00F0FFFF));
    // The alpha of 40 is dropped.
    EXPECT_EQ(FromQColor(QColor(10, 20, 30, 40)), RGBToColor(10, 20, 30));
    EXPECT_EQ(FromQColor(QColor::fromHsv(0, 255, 255)), clRed);
}
