/*
 * Draws small bitmaps through affine and projective transformations and checks where known colours
 * land. A transformation gets its source rectangle first, then its turns, scales and moves or its
 * four target corners, and Transform draws the source through it onto the target. The filter, draw
 * mode and master alpha are taken from the source bitmap. Target pixels that the transformed
 * source doesn't reach must keep their value, so tests read some of those as well.
 */
#include "bitmap/Transformation.h"
#include "bitmap/Bitmap32.h"

#include <gtest/gtest.h>

#include <array>

using namespace korvanta;

namespace {

constexpr TColor32 TransformRed = 0xFFFF0000, TransformGreen = 0xFF00FF00, TransformBlue = 0xFF0000FF,
                   TransformWhite = 0xFFFFFFFF, TransformGrey = 0xFF808080;

// Size x Size grey, with Block x Block squares of red, green, blue and white in the top-left,
// top-right, bottom-right and bottom-left corners.
void TransformCorners(TBitmap32& Bitmap, int Size, int Block) {
    // The blocks may touch: with size 2 and block 1 they cover the whole bitmap and no grey is
    // left.
    Bitmap.SetSize(Size, Size);
    Bitmap.Clear(TransformGrey);
    Bitmap.FillRectS(0, 0, Block, Block, TransformRed);
    // The right and bottom bounds are exclusive, so Size ends the block at the last pixel.
    Bitmap.FillRectS(Size - Block, 0, Size, Block, TransformGreen);
    Bitmap.FillRectS(Size - Block, Size - Block, Size, Size, TransformBlue);
    Bitmap.FillRectS(0, Size - Block, Block, Size, TransformWhite);
}

// The projection of Source's whole area onto the four corners, clockwise from the top-left.
TProjectiveTransformation TransformProjection(const TBitmap32& Source,
                                              const std::array<QPointF, 4>& Corners) {
    TProjectiveTransformation projection;
    projection.SetSrcRect(Source.BoundsRect());
    // The order must match the source corners: top-left, top-right, bottom-right, bottom-left.
    // Another order would cross the sides or turn the picture.
    projection.X0 = Corners[0].x(), projection.Y0 = Corners[0].y();
    projection.X1 = Corners[1].x(), projection.Y1 = Corners[1].y();
    projection.X2 = Corners[2].x(), projection.Y2 = Corners[2].y();
    projection.X3 = Corners[3].x(), projection.Y3 = Corners[3].y();
    return projection;
}

} // namespace

TEST(Transformation, AQuarterTurnMapsCornersOntoCorners) {
    TBitmap32 source;
    TransformCorners(source, 4, 1);
    TAffineTransformation turn;
    turn.SetSrcRect(source.BoundsRect());
    // The point (2, 2) is the middle of the 4 x 4 area measured by its edges, so the turned square
    // covers exactly the same pixels.
    turn.Rotate(2, 2, 90);
    TBitmap32 target;
    target.SetSize(4, 4);
    Transform(target, source, turn);
    // Counter-clockwise on the screen: the top-left corner goes to the bottom-left.
    EXPECT_EQ(target.PixelS(0, 3), TransformRed);
    EXPECT_EQ(target.PixelS(0, 0), TransformGreen);
    EXPECT_EQ(target.PixelS(3, 0), TransformBlue);
    EXPECT_EQ(target.PixelS(3, 3), TransformWhite);
    EXPECT_EQ(target.PixelS(1, 1), TransformGrey);
}

TEST(Transformation, CallsComposeInCallOrder) {
    TBitmap32 source;
    TransformCorners(source, 2, 1);
    TBitmap32 target;
    target.SetSize(12, 12);
    // Doubled, then moved by 6: the red pixel covers 6..7.
    TAffineTransformation scaleFirst;
    scaleFirst.SetSrcRect(source.BoundsRect());
    scaleFirst.Scale(2);
    scaleFirst.Translate(6, 0);
    Transform(target, source, scaleFirst);
    // The source becomes 4 pixels wide and covers 6 to 9, red in the first half and green in the
    // second; column 5 stays empty.
    EXPECT_EQ(target.PixelS(6, 0), TransformRed);
    EXPECT_EQ(target.PixelS(7, 1), TransformRed);
    EXPECT_EQ(target.PixelS(8, 0), TransformGreen);
    EXPECT_EQ(target.PixelS(5, 0), 0u);
    // Moved by 6, then doubled: the red pixel covers 12..13, off the bitmap; nothing new left of it.
    target.Clear(0);
    TAffineTransformation moveFirst;
    moveFirst.SetSrcRect(source.BoundsRect());
    moveFirst.Translate(6, 0);
    moveFirst.Scale(2);
    Transform(target, source, moveFirst);
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(target.PixelS(x, 0), 0u) << x;
}

TEST(Transformation, AProjectionPutsTheSourceCornersOnTheQuadrilateral) {
    TBitmap32 source;
    TransformCorners(source, 40, 4);
    const std::array<QPointF, 4> corners{QPointF(10, 5), QPointF(70, 15), QPointF(65, 60), QPointF(5, 50)};
    const TProjectiveTransformation projection = TransformProjection(source, corners);
    const std::optional<QTransform> matrix = projection.Matrix();
    // The matrix is optional and dereferenced below, so the test has to stop here without one.
    ASSERT_TRUE(matrix.has_value());
    // The corners are the outer edges of the area, 0 and 40, not the centres of the first and last
    // pixels.
    const QPointF sourceCorners[4] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
    for (int i = 0; i < 4; ++i) {
        const QPointF mapped = matrix->map(sourceCorners[i]);
        EXPECT_LT(QLineF(mapped, corners[i]).length(), 0.5) << i;
    }
    TBitmap32 target;
    target.SetSize(80, 70);
    Transform(target, source, projection);
    // One pixel inside each corner, the corner's colour; outside the quadrilateral nothing.
    EXPECT_EQ(target.PixelS(11, 6), TransformRed);
    EXPECT_EQ(target.PixelS(68, 16), TransformGreen);
    EXPECT_EQ(target.PixelS(63, 58), TransformBlue);
    EXPECT_EQ(target.PixelS(6, 48), TransformWhite);
    // A projection keeps lines straight, so the source's centre lands where the diagonals of the
    // quadrilateral cross, at (37.5, 32.5), and not at the average of the corners.
    EXPECT_EQ(target.PixelS(38, 32), TransformGrey);
    EXPECT_EQ(target.PixelS(2, 2), 0u);
    EXPECT_EQ(target.PixelS(75, 65), 0u);
}

TEST(Transformation, AQuadrilateralThatIsNoConvexFigureDrawsNothing) {
    TBitmap32 source;
    TransformCorners(source, 10, 2);
    struct Case {
        const char* Name;
        std::array<QPointF, 4> Corners;
    };
    // Each shape fails to be convex in its own way. In the last, (5, 5) lies inside the triangle
    // of the other three corners, so the outline has a notch without crossing itself.
    for (const Case& c : {Case{"three in a line", {{{0, 0}, {10, 0}, {20, 0}, {0, 10}}}},
                          Case{"all in one point", {{{5, 5}, {5, 5}, {5, 5}, {5, 5}}}},
                          Case{"crossed", {{{0, 0}, {20, 0}, {0, 20}, {20, 20}}}},
                          Case{"pointing inwards", {{{0, 0}, {20, 0}, {5, 5}, {0, 20}}}}}) {
        SCOPED_TRACE(c.Name);
        const TProjectiveTransformation projection = TransformProjection(source, c.Corners);
        EXPECT_FALSE(projection.Matrix().has_value());
        TBitmap32 target;
        target.SetSize(30, 30);
        // A colour with alpha 0 but non-zero channels also reveals writes of plain transparent
        // black.
        target.Clear(0x00123456);
        Transform(target, source, projection);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 30; ++x)
                ASSERT_EQ(target.PixelS(x, y), 0x00123456u) << x << "," << y;
    }
}

TEST(Transformation, NearestCopiesPixelsWhereLinearMixesThem) {
    TBitmap32 source;
    source.SetSize(2, 2);
    source.SetPixelS(0, 0, 0xFF000000);
    source.SetPixelS(1, 0, 0xFFFFFFFF);
    source.SetPixelS(0, 1, 0xFFFFFFFF);
    source.SetPixelS(1, 1, 0xFF000000);
    TAffineTransformation doubled;
    doubled.SetSrcRect(source.BoundsRect());
    doubled.Scale(2);
    // Centres at 0.25, 0.75, 1.25, 1.75 of the source row: nearest copies, the smooth filters (the
    // stored ones beyond linear included) clamp at the edges and mix in the middle.
    const int nearest[4] = {0, 0, 255, 255};
    // Source pixel centres lie at 0.5 and 1.5. Position 0.75 is a quarter of the way, 0.25 * 255 =
    // 64, and 1.25 is three quarters, 191; the outer two positions lie beyond the centres and are
    // clamped.
    const int linear[4] = {0, 64, 191, 255};
    struct Case {
        TStretchFilter Filter;
        const int* Expected;
    };
    for (const Case& k : {Case{TStretchFilter::sfNearest, nearest}, Case{TStretchFilter::sfDraft, nearest},
                          Case{TStretchFilter::sfLinear, linear}, Case{TStretchFilter::sfSpline, linear},
                          Case{TStretchFilter::sfMitchell, linear}}) {
        SCOPED_TRACE(int(k.Filter));
        source.SetStretchFilter(k.Filter);
        TBitmap32 target;
        target.SetSize(4, 4);
        Transform(target, source, doubled);
        // The top row is enough: its centre at 0.25 is clamped to the first source row, so the
        // opposite row doesn't mix in.
        for (int x = 0; x < 4; ++x)
            EXPECT_NEAR(RedComponent(target.PixelS(x, 0)), k.Expected[x], 2) << x;
        EXPECT_EQ(AlphaComponent(target.PixelS(1, 0)), 255);
    }
}

TEST(Transformation, BlendsByTheMasterAlphaAndLeavesThePixelsOutsideAlone) {
    TBitmap32 source;
    source.SetSize(2, 2);
    source.Clear(TransformRed);
    source.SetDrawMode(TDrawMode::dmBlend);
    source.SetMasterAlpha(128);
    TAffineTransformation moved;
    moved.SetSrcRect(source.BoundsRect());
    // The 2 x 2 source now covers pixels 1 to 2, so (0, 0) and (3, 3) are outside it.
    moved.Translate(1, 1);
    TBitmap32 target;
    target.SetSize(4, 4);
    target.Clear(0x00ABCDEF);
    target.FillRectS(0, 0, 4, 4, 0xFF0000FF);
    // An outside pixel with alpha 0 shows that the pixels around the source aren't made opaque
    // either.
    target.SetPixelS(3, 3, 0x00ABCDEF);
    Transform(target, source, moved);
    const TColor32 mixed = target.PixelS(1, 1);
    // Red at 128 of 255 gives 128 and leaves 127 of the blue beneath, while the opaque target
    // stays opaque.
    EXPECT_NEAR(RedComponent(mixed), 128, 2);
    EXPECT_NEAR(BlueComponent(mixed), 127, 2);
    EXPECT_EQ(AlphaComponent(mixed), 255);
    EXPECT_EQ(target.PixelS(0, 0), 0xFF0000FFu);
    EXPECT_EQ(target.PixelS(3, 3), 0x00ABCDEFu);
    // Drawn onto itself.
    source.SetDrawMode(TDrawMode::dmOpaque);
    // Source and target are the same bitmap here, and pixel (1, 1) is drawn from (0, 0).
    Transform(source, source, moved);
    EXPECT_EQ(source.PixelS(1, 1), TransformRed);
}
