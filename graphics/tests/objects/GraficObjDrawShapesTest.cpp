// The shapes the drawing library puts straight onto the page (balloons, arrows, lines, frames),
// the thumbnails of arrows and lines, and the bounds a layout from outside meets.
#include "objects/GraficObjDraw.h"

#include "ReportRecorder.h"
#include "bitmap/Color32.h"
#include "bitmap/ImageEffects.h"
#include "objects/GraficObjs.h"
#include "older/GR32Help.h"

#include "core/Font.h"
#include "runtime/ApplicationUtils.h"
#include "text/BaseUtils.h"

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace korvanta;

namespace {

// TColor keeps red in its low byte and blue in its high one, while TColor32 is alpha, red, green,
// blue; this red is therefore looked for as 0xFFFF0000 in the pixels, and the blue below as
// 0xFF0000FF.
constexpr TColor GraficObjDrawShapesTestRed = 0x0000FF;
constexpr TColor GraficObjDrawShapesTestBlue = 0xFF0000;

// Hands back the page it was given, so a test can clear and pass it in one expression. Tests that
// draw twice on one bitmap rely on the clearing: a colour left by the first drawing would
// otherwise satisfy the second check.
TBitmap32& GraficObjDrawShapesTestPage(TBitmap32& Page) {
    Page.SetSize(200, 150);
    Page.Clear(0xFFFFFFFF);
    return Page;
}

// Whether a pixel of column X between Y0 and Y1 (or of row Y between X0 and X1) is within
// Tolerance per channel of Expected.
bool GraficObjDrawShapesTestHas(const TBitmap32& Bitmap, const QRect& Area, TColor32 Expected,
                                int Tolerance) {
    // QRect's bottom() and right() are the last row and column inside, hence the <=: QRect(120,
    // 55, 1, 4) looks at rows 55 to 58. An empty area gives false.
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const TColor32 c = Bitmap.PixelS(x, y);
            // All four channels, alpha included, have to match in the same pixel; a red from one
            // pixel and a blue from its neighbour do not add up to a hit.
            bool near = true;
            for (int shift = 0; shift < 32; shift += 8)
                near =
                    near && std::abs(int((c >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) <= Tolerance;
            if (near)
                return true;
        }
    return false;
}

// Sums over the contours, so a polygon without contours and one whose contours are empty both
// count as 0, which the tests read as "no outline kept".
std::size_t GraficObjDrawShapesTestPointCount(const TPolygon32& Polygon) {
    std::size_t count = 0;
    for (const auto& contour : Polygon.Points())
        count += contour.size();
    return count;
}

// Compares exactly, alpha included, so even a faintly antialiased pixel fails. An empty area
// counts as white.
bool GraficObjDrawShapesTestWhite(const TBitmap32& Bitmap, const QRect& Area) {
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x)
            if (Bitmap.PixelS(x, y) != 0xFFFFFFFFu)
                return false;
    return true;
}

class GraficObjDrawShapesTest : public ::testing::Test {
protected:
    // Objs is a member and so already exists when this runs, but the objects the tests add all
    // come after the drawing has been installed.
    void SetUp() override { InstallGraficObjDraw(); }

    // Gives objects known colours and turns antialiasing off, so that pixels can be compared with
    // fixed values. The colours alone show nothing: whether fill and border are drawn is left to
    // the tests, through SetWantFill and SetWantDraw.
    TGraficObj* Add(TGraficObjTyp Typ) {
        TGraficObj* obj = Objs.AddObject(Typ, false);
        obj->SetAntialiased(false);
        obj->Flaeche()->SetColor(GraficObjDrawShapesTestRed);
        obj->Border()->SetColor(GraficObjDrawShapesTestBlue);
        return obj;
    }

    // Clears the page first, so it is no use where a test needs something already lying under the
    // object; those tests call Draw themselves. The flags are, as the tests use them: selection
    // and handles (the first two), edit mode, ignoring visibility, the grey border frame, and
    // printing.
    static void DrawPlain(TGraficObj* Obj, TBitmap32& Page) {
        TGraficObjDraw::Draw(*Obj, &GraficObjDrawShapesTestPage(Page), false, false, false, false, false,
                             false);
    }

    TGraficObjs Objs;
};

} // namespace

TEST_F(GraficObjDrawShapesTest, BalloonTailsTakeTheTextsFillAndShowFocusAndSelection) {
    // Box (20, 30)-(120, 70), tip (70, 120): the tail's base is the middle of the bottom side,
    // (60, 69)-(80, 69); at y = 100 its left edge lies near x = 66.
    struct Case {
        const char* Name;
        bool Fill;
        bool Selected;
        bool Focused;
        int FineRotate;
        TColor32 Inside; // at (70, 90)
        // The left edge falls from (60, 69) to (70, 120), so on row 100 it is at 60 + 10 * 31 /
        // 51, about 66.1; seven columns around that leave room for rounding.
        TColor32 Edge;   // somewhere on row 100 between x 63 and 69; 0 for none
    };
    // The edge colour tells the states apart: dark green for selected, blue for focused, none for
    // neither. The last row asks for fill and selection and still expects white, because a fine
    // rotation suppresses the tail altogether.
    const Case cases[] = {
        {"filled", true, false, false, 0, 0xFFFF0000, 0},
        {"selected", false, true, false, 0, 0xFFFFFFFF, 0xFF007F00},
        {"focused", false, true, true, 0, 0xFFFFFFFF, 0xFF0000FF},
        {"turned text has none", true, true, false, 10, 0xFFFFFFFF, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TGraficObj* text = Add(TGraficObjTyp::goText);
        text->Container()->SetRect({20, 30, 120, 70});
        text->Flaeche()->SetWantFill(k.Fill);
        // Add made the border blue, the same blue that is expected on a focused tail; with the
        // border off the two cannot be confused.
        text->Border()->SetWantDraw(false);
        text->SetFineRotate(k.FineRotate);
        TBaloon* baloon = text->Baloons()->Add();
        baloon->SetX(70);
        baloon->SetY(120);
        // A focused balloon gets SetFocused alone, so the Selected value in its row of the table
        // is not applied.
        if (k.Focused)
            baloon->SetFocused(true);
        else
            baloon->SetSelected(k.Selected);
        text->Prepare(true);
        TBitmap32 page;
        DrawPlain(text, page);
        // The box is centred on x = 70 and the base reaches 10 to either side, giving 60 and 80.
        // Its row is 69 because the box's bottom, 70, is exclusive.
        if (k.FineRotate == 0) {
            EXPECT_EQ(baloon->P1.X, 60);
            EXPECT_EQ(baloon->P2.X, 80);
            EXPECT_EQ(baloon->P1.Y, 69);
        }
        // On row 90 the tail spans roughly x 64 to 76, so x = 70 is well inside it and clear of
        // both edges.
        EXPECT_EQ(page.PixelS(70, 90), k.Inside);
        // Without an edge colour, (68, 100) is probed instead: it lies between the tail's sides at
        // about 66 and 74, so it must show the fill, or the bare page when there is no tail.
        if (k.Edge)
            EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(63, 100, 7, 1), k.Edge, 1));
        else
            EXPECT_EQ(page.PixelS(68, 100), k.Inside);
        // This area starts below the box and right of the tail, whose right side is already left
        // of x = 80 on row 75, so paint here would mean a tail that is too wide.
        EXPECT_TRUE(GraficObjDrawShapesTestWhite(page, QRect(85, 75, 20, 40)));
    }
}

TEST_F(GraficObjDrawShapesTest, ArrowsAndLinesAreFilledAndEdgedOnThePage) {
    TBitmap32 page;
    // An arrow from (160, 60) to its tip at (40, 60), shaft 3 on each side: filled red, a border of
    // 4 grown 1.2 pixels about the edge and kept as the outline.
    TGraficObj* arrow = Add(TGraficObjTyp::goPfeil);
    arrow->Dart()->CalcSpitze(40, 60);
    arrow->Dart()->CalcEnde(160, 60);
    arrow->Flaeche()->SetWantFill(true);
    arrow->Border()->SetWantDraw(true);
    arrow->Border()->SetStaerke(4);
    DrawPlain(arrow, page);
    // Row 60 is the middle of the shaft. Its upper edge is at 57, and growing that by 1.2 covers
    // about 55.8 to 58.2, which is why blue is sought in rows 55 to 58 and row 50 must be
    // untouched.
    EXPECT_EQ(page.PixelS(120, 60), 0xFFFF0000u);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(120, 55, 1, 4), 0xFF0000FF, 1));
    EXPECT_EQ(page.PixelS(120, 50), 0xFFFFFFFFu);
    EXPECT_GT(GraficObjDrawShapesTestPointCount(arrow->Outline), 0u);
    // With a border of 1 the edge is drawn and no outline kept.
    arrow->Border()->SetStaerke(1);
    DrawPlain(arrow, page);
    EXPECT_EQ(page.PixelS(120, 60), 0xFFFF0000u);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(120, 55, 1, 4), 0xFF0000FF, 1));
    // It is the same arrow as before, so an outline kept from the drawing with border 4 has to be
    // dropped here, not merely left unmade.
    EXPECT_EQ(GraficObjDrawShapesTestPointCount(arrow->Outline), 0u);

    // A line of width 1 is its two points; a wider one its band below P1's row.
    TGraficObj* line = Add(TGraficObjTyp::goLinie);
    line->Border()->SetWantDraw(true);
    line->Border()->SetStaerke(1);
    line->Line()->CalcP1(30, 100);
    line->Line()->CalcP2(170, 100);
    DrawPlain(line, page);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(100, 98, 1, 5), 0xFF0000FF, 1));
    EXPECT_TRUE(GraficObjDrawShapesTestWhite(page, QRect(100, 104, 1, 10)));
    // This is the line's own width, separate from the border width set above. P1 is set again
    // after it, with the same coordinates, so that the point is taken with the new width in place.
    line->Line()->SetStaerke(6);
    line->Line()->CalcP1(30, 100);
    line->Flaeche()->SetWantFill(true);
    line->Border()->SetWantDraw(false);
    DrawPlain(line, page);
    // A band of 6 below row 100 ends at about 106: row 102 is inside it and row 108 beyond it. The
    // border is off, so the red comes from the fill.
    EXPECT_EQ(page.PixelS(100, 102), 0xFFFF0000u);
    EXPECT_EQ(page.PixelS(100, 108), 0xFFFFFFFFu);
    // Nothing without a page.
    TGraficObjDraw::DrawLine(*line, nullptr);
    // There is no expectation for these two calls: they pass by returning at all when the page is
    // null.
    TGraficObjDraw::DrawDart(*arrow, nullptr);
}

TEST_F(GraficObjDrawShapesTest, SelectedArrowsAndLinesGetAGreyOutlineAndPointHandles) {
    TGraficObj* arrow = Add(TGraficObjTyp::goPfeil);
    arrow->Dart()->CalcSpitze(40, 60);
    arrow->Dart()->CalcEnde(160, 60);
    TBitmap32 page;
    // The arrow is not marked as selected yet; called directly, the frame is drawn regardless. It
    // is an outline only, so the middle of the shaft stays white.
    TGraficObjDraw::DrawSelectedFrame(*arrow->Dart(), &GraficObjDrawShapesTestPage(page), false);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(120, 55, 1, 4), 0xFF7F7F7F, 1));
    EXPECT_EQ(page.PixelS(120, 60), 0xFFFFFFFFu);

    TGraficObj* line = Add(TGraficObjTyp::goLinie);
    line->Line()->CalcP1(30, 100);
    line->Line()->CalcP2(170, 100);
    TGraficObjDraw::DrawSelectedFrame(*line->Line(), &GraficObjDrawShapesTestPage(page), false);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(100, 98, 1, 5), 0xFF7F7F7F, 1));

    // Drawn selected with handles: the point squares around tip and end, not the box's.
    TBitmap32 unselected;
    // Drawn before SetSelected, so that it shows the arrow in its unselected state and can serve
    // as the picture to compare with.
    DrawPlain(arrow, unselected);
    arrow->SetSelected(true);
    TGraficObjDraw::Draw(*arrow, &GraficObjDrawShapesTestPage(page), true, true, false, false, true, false);
    // The handles are 7 pixels wide and centred on their point: 40 - 3 = 37 and 160 - 3 = 157.
    EXPECT_EQ(arrow->Dart()->PfeilSpitzeGrapRect.Left, 37);
    EXPECT_EQ(arrow->Dart()->PfeilEndeGrapRect.Left, 157);
    // The stipple's first ten steps are white: the frames differ further round.
    for (const QRect handle : {QRect(37, 57, 7, 7), QRect(157, 57, 7, 7)})
        EXPECT_NE(page.Image().copy(handle), unselected.Image().copy(handle)) << handle.x();
    // No light-grey border frame for two-point objects.
    const TRect box = arrow->Container()->GetRect();
    EXPECT_FALSE(
        GraficObjDrawShapesTestHas(page, QRect(box.Left, box.Top, box.Right - box.Left, 1), 0xFFC0C0C0, 0));
}

TEST_F(GraficObjDrawShapesTest, HandlesOfDistortionAndBalloonTipsFollowTheObjectsState) {
    // A text at (20, 30)-(120, 70), its top-left corner pulled 5 pixels right, a balloon tip at
    // (150, 120): the handles are stippled frames, so the selected page differs there.
    struct Case {
        const char* Name;
        int FineRotate;
        bool TipHandle;
    };
    const Case cases[] = {{"plain", 0, true}, {"turned: no tip handle", 10, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        TGraficObj* text = Add(TGraficObjTyp::goText);
        text->Container()->SetRect({20, 30, 120, 70});
        text->ProjectionRect()->SetX1(5);
        text->SetFineRotate(k.FineRotate);
        TBaloon* baloon = text->Baloons()->Add();
        baloon->SetX(150);
        baloon->SetY(120);
        text->Prepare(true);
        TBitmap32 unselected;
        DrawPlain(text, unselected);
        // The unselected page has to be drawn before this; it holds what text and tail paint
        // anyway, and only the differences from it count as handles.
        text->SetSelected(true);
        TBitmap32 page;
        TGraficObjDraw::Draw(*text, &GraficObjDrawShapesTestPage(page), true, true, false, false, false,
                             false);
        // The pull is an offset from the box's corner: 20 + 5 = 25. The same value is expected in
        // both cases, so the fine rotation does not move this handle.
        const TRect lo = text->ProjectionRect()->memLO;
        EXPECT_EQ(lo.Left, 25);
        EXPECT_NE(page.Image().copy(QRect(25, 30, 6, 6)), unselected.Image().copy(QRect(25, 30, 6, 6)));
        // The comparison's result is itself compared with TipHandle: a plain text must differ in
        // the 7 pixels around (150, 120), and a turned one must be identical there.
        EXPECT_EQ(page.Image().copy(QRect(147, 117, 7, 7)) != unselected.Image().copy(QRect(147, 117, 7, 7)),
                  k.TipHandle);
    }
}

TEST_F(GraficObjDrawShapesTest, BoxFramesFillAndStippleAsTheirKindSays) {
    const QVector<TColor32> eight = {0xFFFFFFFF, 0xFF007F00, 0xFFFF0000, 0xFF0000FF,
                                     0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00, 0xFF000000};
    const QVector<TColor32> two = {0xFF0000FF, 0xFF000000};
    TBitmap32 page;
    // The selection box takes the eight colours whatever the page held; its fill goes inside.
    TMarkBox mark;
    mark.SetRect({20, 20, 120, 80});
    mark.Flaeche()->SetWantFill(true);
    mark.Flaeche()->SetColor(GraficObjDrawShapesTestBlue);
    // The page is given a different pattern beforehand, so finding the eight colours afterwards
    // shows that the drawing put them there.
    GraficObjDrawShapesTestPage(page).SetStipple(two);
    TGraficObjDraw::DrawSelectedFrame(mark, &page);
    EXPECT_EQ(page.Stipple(), eight);
    // A step of 0.1 keeps each colour for ten pixels, so the second one, dark green, turns up well
    // within the 100 pixels of the top row.
    EXPECT_DOUBLE_EQ(page.StippleStep(), 0.1);
    EXPECT_EQ(page.PixelS(60, 50), 0xFF0000FFu);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(page, QRect(20, 20, 100, 1), 0xFF007F00, 0));

    // A plain box keeps the page's stipple.
    TCustomBox box;
    box.SetRect({20, 20, 120, 80});
    GraficObjDrawShapesTestPage(page).SetStipple(two);
    // With a step of 1 the colour changes at every pixel, so two neighbouring pixels at the corner
    // are enough to see both colours in their order.
    page.SetStippleStep(1);
    TGraficObjDraw::DrawSelectedFrame(box, &page);
    EXPECT_EQ(page.Stipple(), two);
    EXPECT_EQ(page.PixelS(20, 20), 0xFF0000FFu);
    EXPECT_EQ(page.PixelS(21, 20), 0xFF000000u);
    EXPECT_EQ(page.PixelS(60, 50), 0xFFFFFFFFu);

    // The border frame is light grey; a box under 8 pixels gets no handles.
    TGraficObjDraw::DrawBorderFrame(box, &GraficObjDrawShapesTestPage(page));
    // Left and top belong to the box, right and bottom do not: the frame of (20, 20)-(120, 80) has
    // its last pixel at (119, 79).
    EXPECT_EQ(page.PixelS(20, 50), 0xFFC0C0C0u);
    EXPECT_EQ(page.PixelS(119, 79), 0xFFC0C0C0u);
    // 27 - 20 = 7, one pixel short of the width from which handles are drawn.
    box.SetRect({20, 20, 27, 80});
    TGraficObjDraw::DrawMouseRects(box, &GraficObjDrawShapesTestPage(page));
    EXPECT_TRUE(GraficObjDrawShapesTestWhite(page, page.BoundsRect()));
    box.SetRect({20, 20, 120, 80});
    TGraficObjDraw::DrawMouseRects(box, &page);
    // The page was left white by the call before, so it needs no clearing. Blue is the first
    // colour of the two-colour pattern the page was given, found at the handle's top-left pixel.
    EXPECT_EQ(page.PixelS(box.Rru.Left, box.Rru.Top), 0xFF0000FFu);
}

TEST_F(GraficObjDrawShapesTest, ThumbnailsOfArrowsAndLinesSpanTheirPointsOnACheckerboard) {
    TGraficObj* arrow = Add(TGraficObjTyp::goPfeil);
    arrow->Flaeche()->SetWantFill(true);
    arrow->Dart()->CalcSpitze(400, 300);
    arrow->Dart()->CalcEnde(520, 360);
    const TDart& d = *arrow->Dart();
    // The expected size is built from the arrow's own corner points, because how far its head
    // spreads is worked out by the arrow and not given by the test.
    int minX = d.PfeilSpitzeX(), maxX = minX, minY = d.PfeilSpitzeY(), maxY = minY;
    for (const TPoint& p : {d.P1, d.P2, d.P3, d.P4, d.P5, d.P6}) {
        minX = std::min(minX, p.X);
        maxX = std::max(maxX, p.X);
        minY = std::min(minY, p.Y);
        maxY = std::max(maxY, p.Y);
    }
    TBitmap32 thumbnail;
    TGraficObjDraw::DrawToThumbNail(*arrow, &thumbnail);
    // The 20 is a margin of 10 on every side.
    EXPECT_EQ(thumbnail.Width(), maxX - minX + 20);
    EXPECT_EQ(thumbnail.Height(), maxY - minY + 20);
    EXPECT_EQ(thumbnail.PixelS(0, 0), 0xFFF5F5F5u);
    EXPECT_EQ(thumbnail.PixelS(8, 0), 0xFFFFFFFFu);
    EXPECT_TRUE(GraficObjDrawShapesTestHas(thumbnail, thumbnail.BoundsRect(), 0xFFFF0000, 0));
    // d refers to the live arrow, so this reads its points after the thumbnail was drawn: they
    // must be back where they were, whatever was done to fit them into the small picture.
    EXPECT_EQ(d.PfeilSpitzeX(), 400);
    EXPECT_EQ(d.PfeilEndeY(), 360);

    TGraficObj* line = Add(TGraficObjTyp::goLinie);
    line->Border()->SetWantDraw(true);
    line->Line()->CalcP1(300, 200);
    line->Line()->CalcP2(420, 260);
    TGraficObjDraw::DrawToThumbNail(*line, &thumbnail);
    // 420 - 300 + 20 = 140 and 260 - 200 + 20 = 80. The middle of the line is then at (70, 40),
    // the centre of the area probed below.
    EXPECT_EQ(thumbnail.Width(), 140);
    EXPECT_EQ(thumbnail.Height(), 80);
    // The line runs from (10, 10) to (130, 70) in the thumbnail.
    EXPECT_TRUE(GraficObjDrawShapesTestHas(thumbnail, QRect(68, 38, 5, 5), 0xFF0000FF, 1));
    EXPECT_EQ(line->Line()->GetRect().Left, 300);
    EXPECT_EQ(line->Line()->GetRect().Bottom, 260);

    // Points from a layout from outside: no thumbnail beyond the allocation limit, one report.
    line->Line()->CalcP1(-2000000000, 0);
    // The points are now 4,000,000,000 apart, more than a 32-bit int can hold, so a width worked
    // out in int would overflow before it could be compared with a limit.
    line->Line()->CalcP2(2000000000, 0);
    test::TReportRecorder reports;
    TGraficObjDraw::DrawToThumbNail(*line, &thumbnail);
    EXPECT_EQ(reports.Reports().size(), 1u);
    // The refused thumbnail leaves the bitmap as the previous one made it, 140 wide, and the line
    // keeps its coordinates.
    EXPECT_EQ(thumbnail.Width(), 140);
    EXPECT_EQ(line->Line()->GetRect().Left, -2000000000);
}

TEST_F(GraficObjDrawShapesTest, APictureBeyondTheAllocationLimitIsNotMade) {
    TGraficObj* rectangle = Add(TGraficObjTyp::goRectangle);
    rectangle->Flaeche()->SetWantFill(true);
    // 30000 * 30000 is 900 million pixels, 3.6 billion bytes at four bytes each.
    rectangle->Container()->SetRect({0, 0, 30000, 30000});
    // Recording starts after the box was set, so the single report counted below comes from
    // Prepare.
    test::TReportRecorder reports;
    rectangle->Prepare(false);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptError);
    EXPECT_EQ(rectangle->Bitmap()->Width(), 0);
    TBitmap32 page;
    // An object whose picture is empty must still be drawable and simply leave the page alone.
    DrawPlain(rectangle, page);
    EXPECT_TRUE(GraficObjDrawShapesTestWhite(page, page.BoundsRect()));
    // Within the limit it is made again.
    rectangle->Container()->SetRect({0, 0, 50, 40});
    rectangle->Prepare(false);
    EXPECT_EQ(rectangle->Bitmap()->Width(), 50);
}

TEST_F(GraficObjDrawShapesTest, PictureBlurThroughTheObjectBeepsOnANarrowPictureAndSkipsRadiusZero) {
    struct Case {
        const char* Name;
        int Width;
        int Radius;
        int Beeps;
        bool Changed;
    };
    const Case cases[] = {
        {"narrow", 1, 3, 1, false}, {"radius 0", 8, 0, 0, false}, {"blurred", 8, 1, 0, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Name);
        int beeps = 0;
        // The handler holds a reference to a variable of this loop pass, so it has to be removed
        // before the pass ends; that is done right after the call under test, ahead of the
        // assertion that can leave the test.
        SetBeepHandler([&beeps](int) { ++beeps; });
        TGraficObj* picture = Add(TGraficObjTyp::goBitmap);
        // Set before the pixels: the setters rebuild the blurred copy.
        picture->SetBlurRadius(k.Radius);
        picture->SetBlurPasses(1);
        picture->SetBlur(true);
        TBitmap32& pixels = *GraficObjPixels(picture->Bitmap());
        pixels.SetSize(k.Width, 8);
        pixels.Clear(0xFFFFFFFF);
        // One black pixel gives the blur something to spread; on a uniformly white picture a
        // blurred copy would look the same as the source.
        pixels.SetPixelS(0, 0, 0xFF000000);
        // Beeps raised while the object was being set up do not count, only those of
        // PrepareBitmap.
        beeps = 0;
        GraficObjPainter()->PrepareBitmap(*picture);
        SetBeepHandler(nullptr);
        EXPECT_EQ(beeps, k.Beeps);
        TBitmap32* blurred = GraficObjPixels(picture->FBlurBitmap.get());
        // A copy is expected even where nothing is blurred: for the narrow picture and for radius
        // 0 it exists and equals the source.
        ASSERT_NE(blurred, nullptr);
        EXPECT_EQ(blurred->Image() != pixels.Image(), k.Changed);
    }
}

TEST_F(GraficObjDrawShapesTest, ResetBlurObjectsMakesTheNextDrawBlurWhatNowLiesBelow) {
    TGraficObj* blur = Add(TGraficObjTyp::goBlur);
    blur->Container()->SetRect({20, 20, 80, 60});
    blur->SetBlurRadius(3);
    blur->SetBlurPasses(1);
    TBitmap32 page;
    DrawPlain(blur, page);
    // The blurred pixels are stored as the object's own picture, 80 - 20 = 60 wide; a width of 0
    // is how the test recognises that they were dropped.
    ASSERT_EQ(blur->Bitmap()->Width(), 60);
    // Kept: a changed page shows the blur as it was.
    GraficObjDrawShapesTestPage(page).FillRectS(50, 0, 200, 150, 0xFF000000);
    // Draw is called directly because DrawPlain would wipe the black just painted. The pixel
    // checked next, at x = 60, lies over that black and still has to show the earlier white.
    TGraficObjDraw::Draw(*blur, &page, false, false, false, false, false, false);
    // White but for the 16.16 weights' truncation.
    EXPECT_GE(page.PixelS(60, 40) & 0xFF, 253u);
    Objs.ResetBlurObjects();
    EXPECT_EQ(blur->Bitmap()->Width(), 0);
    // The page is built up again because the last drawing covered part of the black with the kept
    // white blur.
    GraficObjDrawShapesTestPage(page).FillRectS(50, 0, 200, 150, 0xFF000000);
    TGraficObjDraw::Draw(*blur, &page, false, false, false, false, false, false);
    // x = 70 is 20 pixels away from the black edge at 50, out of reach of one pass of radius 3, so
    // it is pure black; at the edge itself black and white mix.
    EXPECT_EQ(page.PixelS(70, 40) & 0xFF, 0u);
    const TColor32 edge = page.PixelS(50, 40);
    EXPECT_GT(edge & 0xFF, 0u);
    EXPECT_LT(edge & 0xFF, 255u);

    // PrepareObjects rebuilds every picture from its look.
    TGraficObj* rectangle = Add(TGraficObjTyp::goRectangle);
    rectangle->Container()->SetRect({100, 20, 140, 50});
    rectangle->Flaeche()->SetWantFill(true);
    // Emptied on purpose, so that a width of 40 afterwards can only come from a rebuild.
    GraficObjPixels(rectangle->Bitmap())->SetSize(0, 0);
    Objs.PrepareObjects();
    ASSERT_EQ(rectangle->Bitmap()->Width(), 40);
    EXPECT_EQ(GraficObjPixels(rectangle->Bitmap())->PixelS(20, 15), 0xFFFF0000u);
}

TEST_F(GraficObjDrawShapesTest, APictureComesBackPixelEqualInAFreshlyLoadedLayout) {
    QTemporaryDir data;
    // The application folder is a global, pointed at a temporary directory while pictures are
    // saved and loaded and put back at the end.
    const QString savedFolder = std::exchange(MyAppFolder, data.path());
    TGraficObj* picture = Add(TGraficObjTyp::goBitmap);
    picture->Container()->SetRect({10, 10, 50, 40});
    TBitmap32& pixels = *GraficObjPixels(picture->Bitmap());
    pixels.SetSize(40, 30);
    // Red grows with x and green with y, up to 39 * 6 = 234 and 29 * 8 = 232, so both fit their
    // byte and no two positions share a colour; shifted or mirrored pixels would be noticed.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.SetPixelS(x, y, 0xFF000000u | TColor32(x * 6) << 16 | TColor32(y * 8) << 8 | 0x40u);
    // One half-transparent pixel, to show that alpha survives and that the colour beside it is not
    // altered by it.
    pixels.SetPixelS(5, 6, 0x80102030u);
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    ASSERT_TRUE(Objs.SaveToStream(stream));
    // Saving leaves the buffer positioned behind the data, so it has to be rewound before loading.
    stream.seek(0);
    TGraficObjs loaded;
    ASSERT_TRUE(loaded.LoadFromStream(stream));
    ASSERT_EQ(loaded.Count(), 1);
    const TBitmap32* back = GraficObjPixels(loaded.Items(0)->Bitmap());
    ASSERT_NE(back, nullptr);
    ASSERT_EQ(back->Width(), 40);
    ASSERT_EQ(back->Height(), 30);
    EXPECT_EQ(back->Image(), pixels.Image());
    MyAppFolder = savedFolder;
}

TEST_F(GraficObjDrawShapesTest, AJpegLoadsNothingButTheRatioIsTakenFromTheBox) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("foto.jpg"));
    // The photo's height to width is 20 / 80 = 0.25, the box's is 50 / 100 = 0.5. The two differ
    // so that the ratio read below shows which of them was used.
    QImage photo(80, 20, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(file, "JPEG"));
    TGraficObj* picture = Add(TGraficObjTyp::goBitmap);
    picture->Container()->SetRect({10, 10, 110, 60});
    picture->LoadPictureFromFile(file);
    EXPECT_EQ(picture->Bitmap()->Width(), 0);
    EXPECT_EQ(picture->Container()->AspectRatio(), 0.5);
    TBitmap32 page;
    DrawPlain(picture, page);
    EXPECT_TRUE(GraficObjDrawShapesTestWhite(page, page.BoundsRect()));
}

TEST(GraficObjDrawTextWidth, TextWidthIsTheFourfoldMeasureDividedByFourPlusOne) {
    TFontClass fontClass;
    fontClass.SetName(AnsiString("Arial"));
    fontClass.SetSize(10);
    TFont font;
    // Both measurements must use the same font: TextWidth takes the font class, GetTextWidth the
    // font made from it here.
    FontClassToFont(&fontClass, &font);
    const QString text = QStringLiteral("Seite 12 von 40");
    const int plain = TGraficObjDraw::GetTextWidth(text, &font);
    EXPECT_GT(plain, 0);
    // The fourfold measure keeps the fraction the plain one rounds away: at most one apart.
    EXPECT_LE(std::abs(TGraficObjDraw::TextWidth(text, &fontClass) - (plain + 1)), 1);
    // An empty text measures 0, and 0 / 4 + 1 = 1, so the result is not 0 even without text; the
    // plain measure without a font is 0.
    EXPECT_EQ(TGraficObjDraw::TextWidth(QString(), &fontClass), 1);
    EXPECT_EQ(TGraficObjDraw::GetTextWidth(text, nullptr), 0);
}
