// The drawing routines of the older graphic objects: checkerboard, gradients, rounded and square
// borders, pen paths, and PNG files with their transparency.
#include "older/GR32Help.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A transparent bitmap, so that a blended pixel shows its own colour and alpha.
void gr32HelpClearBitmap(TBitmap32& Bitmap, int Width, int Height) {
    // The tests reuse one bitmap for several drawings, so the clear after sizing matters: without
    // it, pixels left by an earlier drawing could satisfy or spoil a later expectation.
    Bitmap.SetSize(Width, Height);
    Bitmap.Clear(0);
}

// Flattens the contours in order into one list, so the borders between contours are lost.
// Coordinates are 16.16 fixed point; the shift by 16 drops the fraction, so 786432 becomes 12. A
// polygon without points gives an empty list.
std::vector<QPoint> gr32HelpPolygonPoints(const TPolygon32& Polygon) {
    std::vector<QPoint> points;
    for (const TArrayOfFixedPoint& contour : Polygon.Points())
        for (const TFixedPoint& p : contour)
            points.emplace_back(p.X >> 16, p.Y >> 16);
    return points;
}

// The samples fit cells of 8 pixels, grey where the cell's column and row numbers add up to an
// even number: (16, 16) is cell 2, 2 and grey, (19, 8) is cell 2, 1 and white. The bitmap's 20
// pixels are no multiple of 8, so cut-off cells at the edge are covered too.
TEST(GR32Help, TheCheckerboardStartsGreyAtTheTopLeft) {
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 20, 20);
    DrawCheckerboard(&bitmap, 3);
    const TColor32 grey = 0xFFF5F5F5u;
    const TColor32 white = 0xFFFFFFFFu;
    const struct {
        int x, y;
        TColor32 color;
    } rows[] = {{0, 0, grey}, {7, 7, grey},   {8, 0, white}, {0, 8, white},
                {8, 8, grey}, {19, 8, white}, {16, 16, grey}};
    for (const auto& row : rows)
        EXPECT_EQ(bitmap.PixelS(row.x, row.y), row.color) << row.x << "," << row.y;
    // A null bitmap must be accepted; the check is simply that the call returns.
    DrawCheckerboard(nullptr, 3);
}

TEST(GR32Help, AGradientStepsFromTheStartColourToTheEndColourWithFallingAlpha) {
    // Left inactive, the rounding object gives lines with straight ends. It still has to be
    // passed, because a null one suppresses the drawing, as the end of this test shows.
    TAbrunden square;
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 20, 10);
    // Black to red (a colour value, red in the low byte), opaque to invisible, over ten columns.
    DrawGradient(&bitmap, {0, 0, 10, 5}, 0x000000, 0x0000FF, 0, 100, TGradientDirection::gdLeftToRight,
                 &square);
    EXPECT_EQ(bitmap.PixelS(0, 0), 0xFF190000u) << "one step (255 / 10 = 25) on, alpha 255";
    EXPECT_EQ(bitmap.PixelS(0, 4), 0xFF190000u);
    EXPECT_EQ(bitmap.PixelS(0, 5), 0u) << "the line ends before the bottom";
    EXPECT_EQ(bitmap.PixelS(4, 0), 0x997F0000u) << "5 x 255 div 10 = 127, alpha 255 - 4 x 25.5 = 153";
    // Colour and alpha count differently: column x is x + 1 colour steps on but only x alpha
    // steps. The last column therefore has the full 10 x 255 div 10 = 255 of red, while its alpha
    // is 255 - 9 x 25.5 = 25.5 and not yet 0.
    EXPECT_EQ(bitmap.PixelS(9, 0), 0x1AFF0000u) << "the end colour exactly, alpha 25.5 rounded to even 26";
    // The right edge of the rectangle is exclusive, so column 10 stays untouched.
    EXPECT_EQ(bitmap.PixelS(10, 0), 0u);

    // Reversed: the end colour comes first and the alphas swap.
    gr32HelpClearBitmap(bitmap, 20, 10);
    DrawGradient(&bitmap, {0, 0, 10, 5}, 0x000000, 0x0000FF, 0, 100, TGradientDirection::gdRightToLeft,
                 &square);
    // Only the alpha is checked here: the invisible end of the gradient now lies at the first
    // column.
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(0, 0)), 0);
    EXPECT_EQ(RedComponent(bitmap.PixelS(9, 0)), 0);
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(9, 0)), 230) << "229.5 rounded to even";

    // Vertical, top to bottom: rows instead of columns.
    gr32HelpClearBitmap(bitmap, 20, 10);
    DrawGradient(&bitmap, {2, 0, 12, 4}, 0xFF0000, 0x000000, 0, 0, TGradientDirection::gdTopToBottom,
                 &square);
    // -255 / 4 is -63.75. Truncating gives -63 and so 192 (0xC0); rounding down would give -64 and
    // 191.
    EXPECT_EQ(bitmap.PixelS(2, 0), 0xFF0000C0u) << "blue 255 + (-255 div 4) = 192: the division truncates";
    // The fourth of four rows has taken the whole difference, 255 - 255 = 0. Column 11 is the last
    // inside the rectangle from 2 to 12.
    EXPECT_EQ(bitmap.PixelS(11, 3), 0xFF000000u);
    EXPECT_EQ(bitmap.PixelS(12, 3), 0u);

    // Nothing for a width of 0 or without a rounding object.
    gr32HelpClearBitmap(bitmap, 20, 10);
    DrawGradient(&bitmap, {5, 0, 5, 10}, 0, 0xFFFFFF, 0, 0, TGradientDirection::gdLeftToRight, &square);
    DrawGradient(&bitmap, {0, 0, 10, 10}, 0, 0xFFFFFF, 0, 0, TGradientDirection::gdLeftToRight, nullptr);
    // One scan serves both calls. Row 0 is enough because both rectangles begin at the top, where
    // an unrounded gradient would leave its mark.
    for (int x = 0; x < 20; ++x)
        EXPECT_EQ(bitmap.PixelS(x, 0), 0u);
}

// The first row a gradient column covers and the first it leaves, by column.
std::vector<std::pair<int, int>> gr32HelpColumnSpans(const TBitmap32& Bitmap, int Columns) {
    std::vector<std::pair<int, int>> spans;
    for (int x = 0; x < Columns; ++x) {
        // -1 in both places marks a column without a visible pixel. The end is exclusive, so {5,
        // 15} stands for rows 5 to 14. Only the outermost rows are recorded; a gap between them
        // would go unnoticed.
        int first = -1;
        int end = -1;
        for (int y = 0; y < Bitmap.Height(); ++y)
            if (AlphaComponent(Bitmap.PixelS(x, y)) != 0) {
                if (first < 0)
                    first = y;
                end = y + 1;
            }
        spans.emplace_back(first, end);
    }
    return spans;
}

// Both alphas are 0, which means opaque, so each painted pixel counts for the column spans.
TEST(GR32Help, ARoundedGradientShortensItsFirstAndLastFiveLines) {
    TAbrunden rounding;
    rounding.SetActive(true);
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 12, 20);
    DrawGradient(&bitmap, {0, 0, 12, 20}, 0, 0xFFFFFF, 0, 0, TGradientDirection::gdLeftToRight, &rounding);
    // From the outside inwards the lines lose 5, 3, 2, 1 and 1 pixels at each end, so the second
    // column of 20 rows runs from 3 to 17. With 12 columns the two groups of five do not meet,
    // which leaves columns 5 and 6 at full length.
    const std::vector<std::pair<int, int>> insets = {{5, 15}, {3, 17}, {2, 18}, {1, 19}, {1, 19}, {0, 20},
                                                     {0, 20}, {1, 19}, {1, 19}, {2, 18}, {3, 17}, {5, 15}};
    EXPECT_EQ(gr32HelpColumnSpans(bitmap, 12), insets);

    // Ignored corners keep their ends: the left-top at the first lines' tops, the right-bottom at
    // the last lines' bottoms.
    rounding.SetIgnoreLeftTop(true);
    rounding.SetIgnoreRightBottom(true);
    gr32HelpClearBitmap(bitmap, 12, 20);
    DrawGradient(&bitmap, {0, 0, 12, 20}, 0, 0xFFFFFF, 0, 0, TGradientDirection::gdLeftToRight, &rounding);
    // The two corners that are not ignored are still cut: the left-bottom one ends column 0 at 15,
    // the right-top one starts column 11 at 5.
    const std::vector<std::pair<int, int>> ignored = {{0, 15}, {0, 17}, {0, 18}, {0, 19}, {0, 19}, {0, 20},
                                                      {0, 20}, {1, 20}, {1, 20}, {2, 20}, {3, 20}, {5, 20}};
    EXPECT_EQ(gr32HelpColumnSpans(bitmap, 12), ignored);

    // Three lines: 1 and 3 are first and last with 5, line 2 the second with 3; the right-top
    // corner, ignored, tells the last line from a first one.
    TAbrunden three;
    three.SetActive(true);
    three.SetIgnoreRightTop(true);
    gr32HelpClearBitmap(bitmap, 12, 20);
    DrawGradient(&bitmap, {0, 0, 3, 20}, 0, 0xFFFFFF, 0, 0, TGradientDirection::gdLeftToRight, &three);
    // With so few lines each column is near both sides, and the nearer side decides. Column 0 is
    // also third from the right, yet it gets 5 and not 2. Column 2 likewise gets 5, seen only at
    // its bottom (20 - 5 = 15), as its top belongs to the ignored corner.
    const std::vector<std::pair<int, int>> short3 = {{5, 15}, {3, 17}, {0, 15}};
    EXPECT_EQ(gr32HelpColumnSpans(bitmap, 3), short3);
}

TEST(GR32Help, ARoundedBorderOfStrengthOneKeepsAnIgnoredCornerSquare) {
    TFlaeche fill;
    TBorder border;
    border.SetWantDraw(true);
    border.SetColor(0x0000FF);
    TAbrunden rounding;
    rounding.SetActive(true);
    rounding.SetIgnoreLeftTop(true);
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 30, 40);
    TPolygon32 outline;
    // A point put in beforehand shows that the routine replaces the outline and does not append to
    // it: (1, 1) is absent from the expected points.
    outline.Add(FixedPoint(1, 1));
    DrawBorderInBitmap(&bitmap, &fill, &border, &rounding, false, false, &outline);

    // The last pixel column and row of the 30 x 40 bitmap, from which the right and bottom corners
    // are measured.
    const int q = 29;
    const int r = 39;
    // The order counts, since whole lists are compared: clockwise from the left-top, one point for
    // the square corner and seven for each rounded one. The curve matches the gradient's insets of
    // 5, 3, 2, 1, 1 and 0 for the columns 0 to 5.
    const std::vector<QPoint> expected = {
        {0, 0}, // square
        {q - 5, 0},     {q - 4, 1},     {q - 3, 1},     {q - 2, 2},     {q - 1, 3},
        {q - 1, 4},     {q, 5}, // right-top
        {q, r - 5},     {q - 1, r - 4}, {q - 1, r - 3}, {q - 2, r - 2}, {q - 3, r - 1},
        {q - 4, r - 1}, {q - 5, r},     {5, r},         {4, r - 1},     {3, r - 1},
        {2, r - 2},     {1, r - 3},     {1, r - 4},     {0, r - 5}, // left-bottom
    };
    EXPECT_EQ(gr32HelpPolygonPoints(outline), expected);
    EXPECT_EQ(bitmap.PixelS(0, 0), 0xFFFF0000u) << "the square corner is edged";
    EXPECT_EQ(bitmap.PixelS(q, 0), 0u) << "the rounded corner is cut";
    EXPECT_EQ(bitmap.PixelS(q, 20), 0xFFFF0000u);
    EXPECT_EQ(bitmap.PixelS(15, 20), 0u) << "no fill without WantFill";

    // Filled only: the fill colour whatever WantFill says, and no edge.
    fill.SetColor(0x00FF00);
    gr32HelpClearBitmap(bitmap, 30, 40);
    // The border still has WantDraw set and its red colour, so the missing edge is due to the
    // fill-only flag alone. The outline is optional and may be null.
    DrawBorderInBitmap(&bitmap, &fill, &border, &rounding, true, false, nullptr);
    EXPECT_EQ(bitmap.PixelS(15, 20), 0xFF00FF00u);
    EXPECT_NE(bitmap.PixelS(q, 20), 0xFFFF0000u);
}

TEST(GR32Help, AThickRoundedBorderRoundsEveryCornerInNestedRings) {
    TFlaeche fill;
    fill.SetWantFill(true);
    fill.SetColor(0x00FF00);
    TBorder border;
    border.SetWantDraw(true);
    border.SetColor(0x0000FF);
    border.SetStaerke(3);
    TAbrunden rounding;
    rounding.SetActive(true);
    // Set on purpose: at strength 1 this flag keeps the corner square, at strength 3 it has no
    // effect.
    rounding.SetIgnoreLeftTop(true);
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 40, 40);
    TPolygon32 outline;
    DrawBorderInBitmap(&bitmap, &fill, &border, &rounding, false, false, &outline);

    EXPECT_EQ(bitmap.PixelS(0, 0), 0u) << "rounded in spite of the flag";
    EXPECT_EQ(bitmap.PixelS(0, 20), 0xFFFF0000u) << "the outer ring";
    // Strength 3 gives rings at the insets 0, 1 and 2, so column 2 is the last one in the border
    // colour at mid-height.
    EXPECT_EQ(bitmap.PixelS(2, 20), 0xFFFF0000u) << "the innermost ring";
    EXPECT_EQ(bitmap.PixelS(20, 20), 0xFF00FF00u) << "the innermost ring is filled";
    // The innermost ring (inset 2) comes back, from its top-left run on.
    const std::vector<QPoint> points = gr32HelpPolygonPoints(outline);
    // Four corners of ten points each, clockwise, so the runs start at the indices 0, 10, 20 and
    // 30.
    ASSERT_EQ(points.size(), 40u);
    // At inset 2 each run spans 10 pixels both ways: the first goes from (2, 2 + 10) to (2 + 10,
    // 2). The other corners are mirrored at 39, the last coordinate of the 40 pixel bitmap.
    EXPECT_EQ(points.front(), QPoint(2, 12));
    EXPECT_EQ(points[9], QPoint(12, 2));
    EXPECT_EQ(points[10], QPoint(39 - 12, 2)) << "the right-top run mirrors the left-top one";
    EXPECT_EQ(points[20], QPoint(39 - 2, 39 - 12));
    EXPECT_EQ(points.back(), QPoint(2, 39 - 12));
}

TEST(GR32Help, ASmallBitmapGetsTheSquareFrameEvenWithoutWantDraw) {
    TFlaeche fill;
    fill.SetWantFill(true);
    TBorder border;
    border.SetStaerke(2);
    border.SetColor(0x0000FF);
    border.SetAlpha(50);
    TAbrunden rounding;
    // Rounding is switched on, yet the frame comes out square: at a width of 18 the size of the
    // bitmap overrides the setting.
    rounding.SetActive(true);
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 18, 100);
    TPolygon32 outline;
    outline.Add(FixedPoint(1, 1));
    DrawBorderInBitmap(&bitmap, &fill, &border, &rounding, false, false, &outline);
    // An alpha of 50 is half transparent: 127.5 becomes 128, which is 0x80.
    EXPECT_EQ(bitmap.PixelS(0, 0), 0x80FF0000u);
    EXPECT_EQ(bitmap.PixelS(1, 50), 0x80FF0000u);
    // The bottom right corner of the second frame, one pixel in from (17, 99).
    EXPECT_EQ(bitmap.PixelS(16, 98), 0x80FF0000u);
    EXPECT_EQ(bitmap.PixelS(2, 50), 0u) << "two frames, no fill";
    // The outline had a point before the call. On this path it comes back without points, so a
    // caller cannot count on getting a shape to fill.
    EXPECT_TRUE(gr32HelpPolygonPoints(outline).empty());
}

TEST(GR32Help, APenPathDrawsSinglePixelsOrAJoinedLine) {
    TStift pen;
    pen.SetColor(0x0000FF);
    pen.NewPoint(2, 2, 0x00FF00, 0);
    // Each point has its own colour and alpha. They count only while the points are drawn singly;
    // the pen's red is used for the joined line.
    pen.NewPoint(12, 2, 0xFF0000, 50);
    TBitmap32 bitmap;
    gr32HelpClearBitmap(bitmap, 16, 8);
    pen.Draw(bitmap);
    EXPECT_EQ(bitmap.PixelS(2, 2), 0xFF00FF00u);
    EXPECT_EQ(bitmap.PixelS(12, 2), 0x800000FFu);
    EXPECT_EQ(bitmap.PixelS(7, 2), 0u);

    pen.SetPunkteVerbinden(true);
    // Without this clear, the single pixels of the first drawing would remain under the line.
    gr32HelpClearBitmap(bitmap, 16, 8);
    pen.Draw(bitmap);
    EXPECT_EQ(bitmap.PixelS(7, 2), 0xFFFF0000u) << "the joined path in the pen's colour";
    EXPECT_EQ(bitmap.PixelS(7, 4), 0u);
}

TEST(GR32Help, FontsAreCopiedWithTheirStyle) {
    TFontClass fontClass;
    fontClass.SetName("Verdana");
    fontClass.SetSize(14);
    fontClass.SetColor(0x123456);
    fontClass.SetItalic(true);
    TFont font;
    // The target starts out bold and the source is not, so the later check for exactly italic
    // proves that the style is replaced and not merged.
    font.SetStyle(vcl::TFontStyle::fsBold);
    FontClassToFont(&fontClass, &font);
    EXPECT_EQ(font.Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(font.Size(), 14);
    EXPECT_EQ(font.Color(), 0x123456);
    EXPECT_EQ(font.Style(), vcl::TFontStyles(vcl::TFontStyle::fsItalic));

    TFont copy;
    AssignFont(&font, &copy);
    EXPECT_EQ(copy.Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(copy.Style(), font.Style());
    // A null source or a null target must be tolerated; what the copy holds afterwards is not
    // checked.
    AssignFont(nullptr, &copy);
    FontClassToFont(&fontClass, nullptr);
}

TEST(GR32Help, LoadPNGIntoBitmap32AppliesKeyAndAlphaOnly) {
    // Every fixture is 3 x 3; the key colour (where there is one) sits in the middle and in the
    // last row and column.
    const struct {
        const char* file;
        bool hasTransparency;
        std::vector<std::pair<QPoint, int>> alphas;
    } rows[] = {
        {"rgb_trns.png",
         true,
         {{{1, 1}, 0}, {{2, 2}, 0}, {{2, 0}, 0}, {{0, 2}, 0}, {{0, 0}, 255}, {{1, 0}, 255}}},
        {"grey_trns.png", true, {{{1, 1}, 0}, {{2, 2}, 0}, {{0, 0}, 255}}},
        {"palette_key.png", true, {{{1, 1}, 0}, {{2, 2}, 0}, {{1, 0}, 255}}},
        {"grey_alpha.png", true, {{{1, 1}, 64}, {{0, 0}, 255}}},
        {"rgba.png", true, {{{2, 2}, 128}, {{0, 0}, 255}}},
        // Partial alpha of a palette is not applied.
        {"palette_partial.png", false, {{{1, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}}},
        {"rgb_none.png", false, {{{1, 1}, 255}, {{2, 2}, 255}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        TBitmap32 bitmap;
        // Starts as the opposite of the expected value, so the check passes only if the loader
        // really writes the result.
        bool hasTransparency = !row.hasTransparency;
        ASSERT_TRUE(LoadPNGIntoBitmap32(
            bitmap, test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(row.file)),
            hasTransparency));
        EXPECT_EQ(hasTransparency, row.hasTransparency);
        ASSERT_EQ(bitmap.BoundsRect().size(), QSize(3, 3));
        for (const auto& [point, alpha] : row.alphas)
            EXPECT_EQ(qAlpha(bitmap.PixelS(point.x(), point.y())), alpha) << point.x() << "," << point.y();
    }
    TBitmap32 bitmap;
    bool hasTransparency = false;
    LoadPNGIntoBitmap32(bitmap,
                        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("palette_partial.png")),
                        hasTransparency);
    // The mask leaves out the alpha, which the table above already checks as 255 for this pixel.
    EXPECT_EQ(bitmap.PixelS(1, 0) & 0xFFFFFFu, 0xC86432u) << "the colour stays, made opaque";
}

TEST(GR32Help, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    // Created before the load, so that it is in place when the failure is reported.
    test::TReportRecorder reports;
    TBitmap32 bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Clear(0xFF102030u);
    // Preset to true, because a loader that reset the flag to false on failure would otherwise go
    // unnoticed. The bitmap's size and colour serve the same purpose.
    bool hasTransparency = true;
    EXPECT_FALSE(LoadPNGIntoBitmap32(
        bitmap, test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("missing.png")), hasTransparency));
    EXPECT_TRUE(hasTransparency);
    EXPECT_EQ(bitmap.BoundsRect().size(), QSize(2, 2));
    EXPECT_EQ(bitmap.PixelS(1, 1), 0xFF102030u);
    // Exactly one report is expected, and the assertion also protects the access to the first
    // entry below.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptException);
    // Only the prefix with the routine's name is compared; the rest of the message is left open.
    EXPECT_TRUE(reports.Reports()[0].Text.startsWith(QStringLiteral("LoadPNGIntoBitmap32... ")));
}

} // namespace
