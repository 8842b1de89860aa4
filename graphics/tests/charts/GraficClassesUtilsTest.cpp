// The stored drawing settings: a rectangle's size follows its edges, a background's border
// reports its changes to the background.
#include "charts/GraficClassesUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

TEST(RectEx, WidthAndHeightMoveTheFarEdgesAndFollowTheNearOnes) {
    TRectEx rect;
    rect.SetLeft(10);
    rect.SetWidth(30);
    EXPECT_EQ(rect.Right(), 40);
    rect.SetLeft(20);
    EXPECT_EQ(rect.Width(), 20);
    rect.SetTop(5);
    rect.SetHeight(7);
    EXPECT_EQ(rect.Bottom(), 12);

    int notifications = 0;
    rect.OnChange = [&notifications](QObject*) { ++notifications; };
    rect.SetWidth(20); // Right stays 40
    EXPECT_EQ(notifications, 0);
    rect.SetWidth(21);
    EXPECT_EQ(notifications, 1);
}

TEST(BackGroundBitmap, ShowsWithoutBorderUntilToldAndHearsItsBorder) {
    TBackGroundBitmap background;
    EXPECT_TRUE(background.Show());
    EXPECT_EQ(background.DrawStyle(), TBitmapDrawStyle::bdsNone);
    EXPECT_EQ(background.ImageMode(), TImageMode::imBitmap);
    EXPECT_EQ(background.Border()->Width(), 0);

    int notifications = 0;
    background.OnChange = [&notifications](QObject*) { ++notifications; };
    background.Border()->SetLeft(3);
    EXPECT_EQ(notifications, 1);

    TBackGroundBitmap copy;
    copy.Assign(&background);
    EXPECT_EQ(copy.Border()->Left(), 3);
}

} // namespace
