// Turning, distance and direction of points, and transparency percentages as alpha bytes.
#include "older/MathUtils.h"
#include "older/GR32HelpClasses.h"

#include <gtest/gtest.h>

#include <limits>

using namespace korvanta;

namespace {

TEST(MathUtils, TransparencyToAlphaClampsAndRoundsHalvesToEven) {
    const struct {
        double percent;
        int alpha;
    } rows[] = {
        {-5, 255},
        {0, 255},
        {50, 128},
        {100, 0},
        {150, 0},
        {std::numeric_limits<double>::quiet_NaN(), 255},
        // 255 - 0.2 x 2.55 = 254.49 rounds down; 30 % is 178.5 and goes to the even 178.
        {0.2, 254},
        {30, 178},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.percent);
        EXPECT_EQ(TransparencyToAlpha(row.percent), row.alpha);
    }
}

TEST(MathUtils, PointAngleCountsCounterClockwiseOnTheScreen) {
    const struct {
        double x2, y2, angle;
    } rows[] = {
        {10, 0, 0},
        {0, -10, 90},
        {-10, 0, 180},
        {0, 10, 270},
        {0, 0, 0},
        // Between the axes: up-left is 135, down-right 315.
        {-10, -10, 135},
        {10, 10, 315},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.x2 << ", " << row.y2);
        EXPECT_NEAR(PointAngle(0, 0, row.x2, row.y2), row.angle, 1e-9);
    }
}

TEST(MathUtils, RotationTurnsTheWayPointAngleCounts) {
    EXPECT_NEAR(RotatePointX(10, 0, 0, 0, 90), 0, 1e-9);
    EXPECT_NEAR(RotatePointY(10, 0, 0, 0, 90), -10, 1e-9);
    // About another centre, and back by the angle PointAngle gives.
    const double x = RotatePointX(15, 7, 5, 7, 30);
    const double y = RotatePointY(15, 7, 5, 7, 30);
    EXPECT_NEAR(PointAngle(5, 7, x, y), 30, 1e-9);
    EXPECT_NEAR(PointDistance(5, 7, x, y), 10, 1e-9);
}

TEST(MathUtils, FaultyArithmeticGivesZero) {
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(PointDistance(0, 0, inf, 0), 0);
    EXPECT_EQ(PointAngle(0, 0, inf, 0), 0);
    EXPECT_EQ(PointAngle(0, 0, std::numeric_limits<double>::quiet_NaN(), 1), 0);
}

} // namespace
