/*
 * Draws polygons in 16.16 fixed-point coordinates into bitmaps and checks single pixels, and
 * compares the point test with Qt's. Fill mode, antialiasing and the closed flag are state of the
 * polygon and are read when it is drawn or tested, so tests change them between draws on the same
 * object. Outline followed by Grow turns a contour into a band polygon, which is then filled like
 * any other. Pixel expectations rest on pixel centres lying at whole coordinates.
 */
#include "bitmap/Polygon32.h"
#include "Pentagram.h"
#include "bitmap/Bitmap32.h"

#include <QPolygonF>
#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// The corners run clockwise on the screen, and the last side, back to the first corner, is not
// added as a point.
TPolygon32 Polygon32Rectangle(double Left, double Top, double Right, double Bottom) {
    TPolygon32 polygon;
    polygon.Add(FixedPoint(Left, Top));
    polygon.Add(FixedPoint(Right, Top));
    polygon.Add(FixedPoint(Right, Bottom));
    polygon.Add(FixedPoint(Left, Bottom));
    return polygon;
}

} // namespace

TEST(Polygon32Fill, ThePentagramsMiddleIsEmptyByTheAlternateRuleAndFilledByWinding) {
    for (const bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased);
        TPolygon32 pentagram = test::Pentagram();
        pentagram.SetAntialiased(antialiased);
        TBitmap32 bitmap;
        bitmap.SetSize(100, 100);
        pentagram.DrawFill(bitmap, clWhite32);
        // The star's outline goes twice around its middle: even, so empty by the alternate rule,
        // but not zero, so filled by winding.
        EXPECT_EQ(bitmap.PixelS(50, 50), 0u);
        EXPECT_EQ(bitmap.PixelS(50, 20), clWhite32);
        EXPECT_EQ(bitmap.PixelS(5, 95), 0u);
        pentagram.SetFillMode(TPolyFillMode::pfWinding);
        // The second fill goes over the first without clearing, as only the middle has to change.
        pentagram.DrawFill(bitmap, clWhite32);
        EXPECT_EQ(bitmap.PixelS(50, 50), clWhite32);
    }
}

TEST(Polygon32Fill, ThePointTestAgreesWithQtsOnSeededPoints) {
    // The fixed seed gives the same points in each run, so a failure can be repeated.
    QRandomGenerator random(71);
    // Values run from -10 up to 110, converted to fixed point.
    const auto coordinate = [&] { return Fixed(random.bounded(120.0) - 10); };
    for (int shape = 0; shape < 2; ++shape) {
        TPolygon32 polygon = shape == 0 ? test::Pentagram() : TPolygon32();
        if (shape == 1) {
            // Twelve corners at random: a tangle of crossing edges.
            for (int i = 0; i < 12; ++i)
                polygon.Add({coordinate(), coordinate()});
        }
        // Built from the converted values rather than the random doubles, so both point tests see
        // exactly the same corners.
        QPolygonF qt;
        for (const TFixedPoint& p : polygon.Points().front())
            qt << QPointF(FixedToFloat(p.X), FixedToFloat(p.Y));
        int inside = 0;
        for (int i = 0; i < 10000; ++i) {
            const TFixedPoint p{coordinate(), coordinate()};
            const QPointF q(FixedToFloat(p.X), FixedToFloat(p.Y));
            for (const auto& [mode, rule] : {std::pair{TPolyFillMode::pfAlternate, Qt::OddEvenFill},
                                             std::pair{TPolyFillMode::pfWinding, Qt::WindingFill}}) {
                ASSERT_EQ(PtInPolygon(polygon.Points(), p, mode), qt.containsPoint(q, rule))
                    << "shape " << shape << " at " << q.x() << ", " << q.y();
            }
            // The member function uses the polygon's own fill mode, while the free function above
            // is given one.
            inside += polygon.PtInPolygon(p) ? 1 : 0;
        }
        // The points fell on both sides.
        EXPECT_GT(inside, 500);
        // Between 5 and 95 percent must be inside; otherwise agreement could come from points that
        // all lie on one side.
        EXPECT_LT(inside, 9500);
    }
}

TEST(Polygon32Fill, AnEdgeThroughAPixelsMiddleCoversItHalf) {
    TPolygon32 polygon = Polygon32Rectangle(0, 0, 10, 4);
    polygon.SetAntialiased(true);
    TBitmap32 bitmap;
    bitmap.SetSize(16, 6);
    polygon.DrawFill(bitmap, clWhite32);
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(5, 2)), 255);
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(9, 2)), 255);
    // Pixel 10 spans 9.5 to 10.5 and the edge runs at 10, so half of it is covered, about 128 of
    // 255.
    EXPECT_NEAR(AlphaComponent(bitmap.PixelS(10, 2)), 128, 16);
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(11, 2)), 0);
    // Without antialiasing a pixel is in or out.
    polygon.SetAntialiased(false);
    // The half-covered pixels of the first draw would otherwise show through in the second.
    bitmap.Clear(0);
    polygon.DrawFill(bitmap, clWhite32);
    // The edge passes exactly through the pixel's centre, so either answer is accepted, but
    // nothing in between.
    const int edge = AlphaComponent(bitmap.PixelS(10, 2));
    EXPECT_TRUE(edge == 0 || edge == 255) << edge;
}

TEST(Polygon32Edge, AnEdgeThroughWholeCoordinatesLightsThosePixels) {
    for (const bool antialiased : {false, true}) {
        SCOPED_TRACE(antialiased);
        TPolygon32 polygon = Polygon32Rectangle(1, 1, 8, 5);
        polygon.SetAntialiased(antialiased);
        TBitmap32 bitmap;
        bitmap.SetSize(10, 7);
        polygon.DrawEdge(bitmap, clWhite32);
        // The sides run through pixel centres, so even the antialiased line gives these pixels its
        // full colour and its neighbours none.
        for (const QPoint& p :
             {QPoint(1, 1), QPoint(4, 1), QPoint(8, 3), QPoint(4, 5), QPoint(1, 3), QPoint(8, 5)})
            EXPECT_EQ(bitmap.PixelS(p.x(), p.y()), clWhite32) << p.x() << "," << p.y();
        EXPECT_EQ(bitmap.PixelS(4, 3), 0u);
        EXPECT_EQ(bitmap.PixelS(4, 0), 0u);
        EXPECT_EQ(bitmap.PixelS(9, 3), 0u);
        // Open, the side from the last corner back to the first is left out.
        polygon.SetClosed(false);
        // The closed outline already lit the left side, so it must be wiped before its absence can
        // be seen.
        bitmap.Clear(0);
        polygon.DrawEdge(bitmap, clWhite32);
        EXPECT_EQ(bitmap.PixelS(4, 1), clWhite32);
        EXPECT_EQ(bitmap.PixelS(1, 3), 0u);
    }
}

TEST(Polygon32Grow, TheGrownOutlineIsABandOfTwiceTheDeltaAlongTheContour) {
    TPolygon32 square = Polygon32Rectangle(0, 0, 100, 100);
    square.SetAntialiased(true);
    // Around the side at x = 100 the band reaches from 98 to 102. Pixels 99 to 101 lie wholly
    // inside, 98 and 102 are cut in half, and 96 and 104 are clear of it.
    const TPolygon32 band = square.Outline().Grow(Fixed(2));
    EXPECT_TRUE(band.Antialiased());
    TBitmap32 bitmap;
    bitmap.SetSize(110, 110);
    band.DrawFill(bitmap, clWhite32);
    const auto alpha = [&](int X) { return AlphaComponent(bitmap.PixelS(X, 50)); };
    for (int x = 99; x <= 101; ++x)
        EXPECT_EQ(alpha(x), 255) << x;
    EXPECT_GT(alpha(98), 0);
    EXPECT_GT(alpha(102), 0);
    EXPECT_EQ(alpha(95), 0);
    EXPECT_EQ(alpha(96), 0);
    EXPECT_EQ(alpha(104), 0);
    EXPECT_EQ(alpha(105), 0);
    // Inside the band the square stays empty; its corners are mitred, not cut off.
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(50, 50)), 0);
    // A corner cut straight from (102, 100) to (100, 102) would leave this point outside.
    EXPECT_TRUE(band.PtInPolygon(FixedPoint(101.8, 101.8)));
    // The same band by either fill rule.
    TPolygon32 winding = band;
    winding.SetFillMode(TPolyFillMode::pfWinding);
    TBitmap32 other;
    other.SetSize(110, 110);
    winding.DrawFill(other, clWhite32);
    // Equal pictures mean that the winding number in the middle is zero, not two, so the band's
    // inner side must run against the outer one.
    EXPECT_EQ(other.Image(), bitmap.Image());
    // No band for nothing.
    EXPECT_TRUE(square.Outline().Grow(0).Points().front().empty());
}

TEST(Polygon32Grow, AnOpenLineGrowsIntoABandWithoutAClosingSide) {
    TPolygon32 line;
    line.SetClosed(false);
    line.Add(FixedPoint(10, 10));
    line.Add(FixedPoint(40, 10));
    line.Add(FixedPoint(40, 40));
    const TPolygon32 band = line.Outline().Grow(Fixed(1.5));
    // One unit from the line at y = 10, within the delta of 1.5; the next point is likewise one
    // unit from x = 40.
    EXPECT_TRUE(band.PtInPolygon(FixedPoint(25, 11)));
    EXPECT_TRUE(band.PtInPolygon(FixedPoint(39, 25)));
    // Where a closing side from (40, 40) to (10, 10) would run.
    EXPECT_FALSE(band.PtInPolygon(FixedPoint(25, 25)));
}
