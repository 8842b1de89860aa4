// Colour bytes changed by a percentage, rectangles and zooming, and the least-squares line.

#include "drawing/GraficUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;

namespace {

TEST(GraficUtils, ColourBytesChangeByPercent) {
    const struct {
        const char* Name;
        qint32 Color;
        qint32 Percent;
        // With Check alone, one byte out of range rejects the whole colour: for 200, 100, 0 by 50
        // red would be 300, so green also stays 100 instead of becoming 150.
        bool Check;
        // Without Clamp and Check an overflow wraps within its own byte, 300 becoming 300 - 256 =
        // 44, and does not carry into the next channel.
        bool Clamp;
        qint32 Result;
    } rows[] = {
        {"each byte grows by its share", 0x00102030, 50, false, false, 0x00183048},
        {"a byte beyond 255 keeps its low 8 bits", 0x000000C8, 50, false, false, 44},
        {"clamping stops at 255", 0x000000C8, 50, false, true, 255},
        {"checking keeps the colour", 0x000000C8, 50, true, false, 0x000000C8},
        {"halves round to even", 0x00000005, 10, false, false, 0x00000006},
        {"2.5 rounds down to 2", 0x00000005, -50, false, false, 2},
        {"the high byte goes", 0x7F000000 | 0x10, 0, false, false, 0x10},
        {"minus 100 percent is black", 0x00FFFFFF, -100, false, false, 0},
        {"200, 100, 0 by 50 clamped", 0x000064C8, 50, false, true, 0x000096FF},
        {"200, 100, 0 by 50 rejected", 0x000064C8, 50, true, false, 0x000064C8},
        {"200, 100, 0 by -50", 0x000064C8, -50, false, false, 0x00003264},
        // The clamped green and blue set the success the rejected red cleared; red keeps 200.
        {"rejected and clamped: a later channel sets the success again", 0x000064C8, 50, true, true,
         0x000096C8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ChangeColorByPercent(row.Color, row.Percent, row.Check, row.Clamp), row.Result);
    }
}

TEST(GraficUtils, LeastSquaresLineThroughThePoints) {
    // The third member of a point is output: the call fills it with the height of the fitted line
    // at that x.
    TRegressionValueArray points = {{1, 2, 0}, {2, 4, 0}, {3, 6, 0}};
    double correlation = 0;
    EXPECT_DOUBLE_EQ(LinearRegressionValue(points, 10, correlation), 20);
    EXPECT_DOUBLE_EQ(points[1].ResultY, 4);
    EXPECT_DOUBLE_EQ(correlation, 1);

    TRegressionValueArray scattered = {{0, 1, 0}, {1, 3, 0}, {2, 2, 0}, {3, 5, 0}};
    // slope 1.1, intercept 1.1
    EXPECT_NEAR(LinearRegressionValue(scattered, 4, correlation), 5.5, 1e-12);
    // At x = 0 the fitted value is the intercept 1.1, not the measured 1.
    EXPECT_NEAR(scattered[0].ResultY, 1.1, 1e-12);

    TRegressionValueArray none;
    // The correlation still holds the value of the scattered points here, so 0 shows that it is
    // written even without points.
    EXPECT_EQ(LinearRegressionValue(none, 2, correlation), 0);
    EXPECT_EQ(correlation, 0);
    // One x for every point: no line, and never NaN.
    TRegressionValueArray upright = {{2, 1, 0}, {2, 5, 0}};
    EXPECT_EQ(LinearRegressionValue(upright, 2, correlation), 0);
    EXPECT_EQ(upright[1].ResultY, 0);
    EXPECT_EQ(correlation, 0);
    // Equal y values still define a line, hence 3 at any x; only the correlation has no spread to
    // work with and is given as 0.
    TRegressionValueArray flat = {{1, 3, 0}, {2, 3, 0}};
    EXPECT_EQ(LinearRegressionValue(flat, 9, correlation), 3);
    EXPECT_EQ(correlation, 0);
}

TEST(GraficUtils, RectanglesAndZoom) {
    // Containment includes shared edges, so a rectangle lies inside itself. The first argument is
    // the inner one.
    const TRect r{1, 1, 3, 3};
    EXPECT_TRUE(RectInsideRect(r, r));
    EXPECT_FALSE(RectInsideRect(TRect{0, 1, 3, 3}, r));
    EXPECT_TRUE(RectsIntersect(r, TRect{2, 2, 5, 5}));
    EXPECT_FALSE(RectsIntersect(r, TRect{3, 1, 5, 3})) << "touching edges share no area";
    EXPECT_TRUE(PtInRectAbsY(5, -5, TRect{0, -2, 10, -8}));
    EXPECT_FALSE(PtInRectAbsY(10, 5, TRect{0, 2, 10, 8})) << "the right edge is outside";
    TRect negated = r;
    // Only the signs change; top and bottom keep their places, so the result has its top above its
    // bottom in number.
    NegateRectY(negated);
    EXPECT_EQ(negated, (TRect{1, -1, 3, -3}));

    TRect zoomed;
    ZoomRect(r, zoomed, 2.5, 1.5);
    // 2.5 rounds to 2, 7.5 to 8, 1.5 and 4.5 to 2 and 4.
    EXPECT_EQ(zoomed, (TRect{2, 2, 8, 4}));
    // 2^30 times 4 is 2^32, which no 32-bit coordinate can hold.
    EXPECT_THROW(ZoomRect(TRect{0, 0, 1 << 30, 1}, zoomed, 4, 1), ERangeError);
    EXPECT_EQ(zoomed, (TRect{2, 2, 8, 4})) << "a failed zoom leaves the target";
}

} // namespace
