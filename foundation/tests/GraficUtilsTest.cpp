// Colour bytes changed by a percentage, and the least-squares line.

#include "GraficUtils.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace korvanta;

namespace {

TEST(GraficUtils, ColourBytesChangeByPercent) {
    // Worked rows: 0xC8 is 200, and 50 percent more is 300. Unclamped, 300 - 256 = 44 remains;
    // Clamp gives 255; Check returns the colour unchanged. For the halves, 5.5 becomes 6 and 2.5
    // becomes 2.
    const struct {
        const char* Name;
        qint32 Color;
        qint32 Percent;
        bool Check;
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
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        EXPECT_EQ(ChangeColorByPercent(row.Color, row.Percent, row.Check, row.Clamp), row.Result);
    }
}

TEST(GraficUtils, LeastSquaresLineThroughThePoints) {
    // The points lie on y = 2x, so x = 10 gives 20 and the correlation is 1. ResultY, 0 on entry,
    // receives the line's value at each point.
    TRegressionValueArray points = {{1, 2, 0}, {2, 4, 0}, {3, 6, 0}};
    double correlation = 0;
    EXPECT_DOUBLE_EQ(LinearRegressionValue(points, 10, correlation), 20);
    EXPECT_DOUBLE_EQ(points[1].ResultY, 4);
    EXPECT_DOUBLE_EQ(correlation, 1);

    // The means are 1.5 and 2.75; the deviation products sum to 5.5 and the squared x deviations
    // to 5.
    TRegressionValueArray scattered = {{0, 1, 0}, {1, 3, 0}, {2, 2, 0}, {3, 5, 0}};
    // slope 1.1, intercept 1.1
    EXPECT_NEAR(LinearRegressionValue(scattered, 4, correlation), 5.5, 1e-12);
    EXPECT_NEAR(scattered[0].ResultY, 1.1, 1e-12);

    // Equal x values leave no spread to divide by, hence NaN.
    TRegressionValueArray upright = {{2, 1, 0}, {2, 5, 0}};
    EXPECT_TRUE(std::isnan(LinearRegressionValue(upright, 2, correlation)));
}

} // namespace
