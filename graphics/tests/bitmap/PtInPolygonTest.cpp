/*
 * Tests whether points lie in a polygon, without drawing anything. The answer depends on the fill
 * mode and on all contours taken together, but not on the closed flag. That flag matters to
 * Outline, which returns closed contours unchanged and turns an open line into a closed path.
 */
#include "Pentagram.h"
#include "bitmap/Polygon32.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(PtInPolygon, ThePentagramsMiddleIsOutByTheAlternateRuleAndInByWinding) {
    TPolygon32 pentagram = test::Pentagram();
    const TFixedPoint middle = FixedPoint(50, 50);
    const TFixedPoint arm = FixedPoint(50, 20);
    const TFixedPoint outside = FixedPoint(5, 95);
    EXPECT_FALSE(pentagram.PtInPolygon(middle));
    EXPECT_TRUE(pentagram.PtInPolygon(arm));
    EXPECT_FALSE(pentagram.PtInPolygon(outside));
    pentagram.SetFillMode(TPolyFillMode::pfWinding);
    EXPECT_TRUE(pentagram.PtInPolygon(middle));
    EXPECT_TRUE(pentagram.PtInPolygon(arm));
    EXPECT_FALSE(pentagram.PtInPolygon(outside));
    // An open polygon is tested as if closed.
    pentagram.SetClosed(false);
    EXPECT_TRUE(pentagram.PtInPolygon(middle));
}

TEST(PtInPolygon, ASecondContourCutsAHoleByTheAlternateRule) {
    TPolygon32 polygon;
    for (const auto& [x, y] : {std::pair{0, 0}, {100, 0}, {100, 100}, {0, 100}})
        polygon.Add(FixedPoint(x, y));
    // Later points go into a new contour, so the inner square is not joined to the outer one.
    polygon.NewLine();
    for (const auto& [x, y] : {std::pair{25, 25}, {75, 25}, {75, 75}, {25, 75}})
        polygon.Add(FixedPoint(x, y));
    EXPECT_EQ(polygon.Points().size(), 2u);
    EXPECT_TRUE(polygon.PtInPolygon(FixedPoint(10, 50)));
    EXPECT_FALSE(polygon.PtInPolygon(FixedPoint(50, 50)));
    // Both contours run the same way: winding twice around the middle.
    polygon.SetFillMode(TPolyFillMode::pfWinding);
    EXPECT_TRUE(polygon.PtInPolygon(FixedPoint(50, 50)));
}

TEST(PtInPolygon, HugeCoordinatesDoNotOverflow) {
    TPolygon32 polygon;
    // This is 32767.0 in 16.16. The width of the square, twice that, no longer fits a signed
    // 32-bit value, so differences between corners need a wider type.
    const TFixed far = 0x7FFF0000;
    polygon.Add({-far, -far});
    polygon.Add({far, -far});
    polygon.Add({far, far});
    polygon.Add({-far, far});
    // Inside by the smallest step, 1/65536.
    EXPECT_TRUE(polygon.PtInPolygon({far - 1, far - 1}));
    EXPECT_TRUE(polygon.PtInPolygon({-far + 1, 0}));
    EXPECT_FALSE(polygon.PtInPolygon({far, 0x7FFFFFFF}));
}

TEST(PtInPolygon, TheOutlineOfAnOpenPolygonGoesThereAndBack) {
    TPolygon32 polygon;
    polygon.SetClosed(false);
    for (int i = 0; i < 4; ++i)
        polygon.Add(FixedPoint(i, i * i));
    const TPolygon32 outline = polygon.Outline();
    EXPECT_TRUE(outline.Closed());
    // The turning point and the start appear once each: four points out and two back, with the
    // closing side completing the way.
    const TArrayOfFixedPoint expected{FixedPoint(0, 0), FixedPoint(1, 1), FixedPoint(2, 4),
                                      FixedPoint(3, 9), FixedPoint(2, 4), FixedPoint(1, 1)};
    EXPECT_EQ(outline.Points().front(), expected);
    // A closed polygon's outline is its own contours.
    polygon.SetClosed(true);
    EXPECT_EQ(polygon.Outline().Points(), polygon.Points());
}
