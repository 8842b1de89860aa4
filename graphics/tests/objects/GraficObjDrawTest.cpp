// The pictures the drawing library prepares for the print layout's objects, probed pixel by pixel.
#include "objects/GraficObjDraw.h"

#include "FakeClock.h"
#include "ReportRecorder.h"
#include "bitmap/Color32.h"
#include "objects/GR32EventHandler.h"
#include "objects/GraficObjs.h"

#include "runtime/ApplicationUtils.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utility>

#include <cstdlib>

using namespace korvanta;

namespace {

constexpr TColor GraficObjDrawTestRed = 0x0000FF;
constexpr TColor GraficObjDrawTestBlue = 0xFF0000;

// Turns a colour and a transparency into the pixel to expect. Transparency runs opposite to alpha:
// 0 is opaque, so red at 0 gives 0xFFFF0000.
TColor32 GraficObjDrawTestColor(TColor Color, int Transparency) {
    return SetAlpha(Color32(Color), TransparencyToAlpha(Transparency));
}

// Within 1 per channel.
::testing::AssertionResult GraficObjDrawTestNear(TColor32 Actual, TColor32 Expected) {
    // Alpha is compared like the colours. The bytes are cast to int before subtracting, since as
    // unsigned values 0 - 1 would wrap to a huge number instead of giving a distance of 1.
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((Actual >> shift) & 0xFF) - int((Expected >> shift) & 0xFF)) > 1)
            return ::testing::AssertionFailure() << QString::number(Actual, 16).toStdString() << " is not "
                                                 << QString::number(Expected, 16).toStdString();
    return ::testing::AssertionSuccess();
}

// Contours without points add nothing, so 0 means there is no outline to speak of, whether or not
// the polygon holds contours.
std::size_t GraficObjDrawTestPointCount(const TPolygon32& Polygon) {
    std::size_t count = 0;
    for (const auto& contour : Polygon.Points())
        count += contour.size();
    return count;
}

// Where dark, mostly opaque pixels lie inside Area: their left, right, top and bottom edges;
// an empty rectangle when none.
QRect GraficObjDrawTestInk(const TBitmap32& Bitmap, const QRect& Area) {
    // Starts as a null rectangle; uniting that with another yields the other, so the first dark
    // pixel found becomes the box and later ones widen it.
    QRect ink;
    for (int y = Area.top(); y <= Area.bottom(); ++y)
        for (int x = Area.left(); x <= Area.right(); ++x) {
            const TColor32 c = Bitmap.PixelS(x, y);
            // The three channels must sum to less than 384, an average below 128: grey 127 gives
            // 381 and counts, grey 128 gives 384 and does not. Thin antialiased fringes drop out
            // through the alpha limit.
            if ((c >> 24) >= 128 && ((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 384)
                ink |= QRect(x, y, 1, 1);
        }
    return ink;
}

// Where Text's ink lies when rendered at (0, 0) in Bitmap's font.
QRect GraficObjDrawTestGlyphInk(const TBitmap32& Bitmap, const QString& Text) {
    // The result tells how far the glyphs' ink is from the point the text is drawn at, which
    // callers add to the position they expect. The font is copied from the bitmap, so the object
    // has to be prepared before this is called.
    TBitmap32 probe;
    probe.Font()->Assign(*Bitmap.Font());
    // The 20 extra pixels leave room for ink that reaches beyond the measured width or height.
    probe.SetSize(Bitmap.TextWidth(Text) + 20, Bitmap.TextHeight(Text) + 20);
    probe.Clear(0x00FFFFFF);
    probe.RenderText(0, 0, Text, 0, 0xFF000000);
    return GraficObjDrawTestInk(probe, probe.BoundsRect());
}

class GraficObjDrawTest : public ::testing::Test {
protected:
    void SetUp() override { InstallGraficObjDraw(); }

    // Puts every object at (20, 30), so on a page a picture of 40 by 30 covers columns 20 to 59
    // and rows 30 to 59. Tests that need another place move it afterwards.
    TGraficObj* Add(TGraficObjTyp Typ, int Width, int Height) {
        TGraficObj* obj = Objs.AddObject(Typ, false);
        obj->Container()->SetLeft(20);
        obj->Container()->SetTop(30);
        obj->Container()->SetWidthAndHeight(Width, Height);
        return obj;
    }
    // The object's own picture, not a copy. It is fetched anew after a later Prepare in the tests
    // that prepare more than once.
    static const TBitmap32& Pixels(TGraficObj* Obj) { return *GraficObjPixels(Obj->Bitmap()); }

    TGraficObjs Objs;
};

} // namespace

TEST_F(GraficObjDrawTest, RectangleFramesItsBorderAndFillsInside) {
    struct Case {
        int Staerke;
        bool WantDraw;
        bool WantFill;
        int FillTransparency;
    };
    // The third case has a border width of 3 that is not drawn. Its space is still kept free:
    // columns 0 to 2 stay transparent and the fill begins at column 3.
    const Case cases[] = {{1, true, true, 0}, {3, true, true, 50}, {3, false, true, 0}, {2, true, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Staerke " << c.Staerke << " draw " << c.WantDraw << " fill " << c.WantFill);
        TGraficObj* obj = Add(TGraficObjTyp::goRectangle, 40, 30);
        obj->Border()->SetStaerke(c.Staerke);
        obj->Border()->SetWantDraw(c.WantDraw);
        obj->Border()->SetColor(GraficObjDrawTestBlue);
        obj->Flaeche()->SetWantFill(c.WantFill);
        obj->Flaeche()->SetColor(GraficObjDrawTestRed);
        // Despite its name the value is a transparency, which is why the expected colour goes
        // through TransparencyToAlpha.
        obj->Flaeche()->SetAlpha(c.FillTransparency);
        obj->Prepare(false);
        const TBitmap32& pixels = Pixels(obj);
        ASSERT_EQ(pixels.Width(), 40);
        ASSERT_EQ(pixels.Height(), 30);
        EXPECT_DOUBLE_EQ(obj->Container()->AspectRatio(), 30.0 / 40.0);
        // Parts that are not drawn are transparent white, 0x00FFFFFF, and not zero.
        const TColor32 border = c.WantDraw ? GraficObjDrawTestColor(GraficObjDrawTestBlue, 0) : 0x00FFFFFF;
        const TColor32 fill =
            c.WantFill ? GraficObjDrawTestColor(GraficObjDrawTestRed, c.FillTransparency) : 0x00FFFFFF;
        EXPECT_TRUE(GraficObjDrawTestNear(pixels.PixelS(0, 0), border));
        EXPECT_TRUE(GraficObjDrawTestNear(pixels.PixelS(39, 29), border));
        // Staerke - 1 is the last column of the border and Staerke the first one inside, so this
        // pair pins the exact place where one ends and the other begins.
        EXPECT_TRUE(GraficObjDrawTestNear(pixels.PixelS(c.Staerke - 1, 15), border));
        EXPECT_TRUE(GraficObjDrawTestNear(pixels.PixelS(c.Staerke, 15), fill));
        EXPECT_TRUE(GraficObjDrawTestNear(pixels.PixelS(20, 15), fill));
    }
}

TEST_F(GraficObjDrawTest, RectangleGradientRunsFromStartToEndAndRoundingCutsCorners) {
    TGraficObj* obj = Add(TGraficObjTyp::goRectangle, 50, 30);
    // Without a border the outermost columns, 0 and 49, show the gradient itself.
    obj->Border()->SetWantDraw(false);
    obj->Farbverlauf()->SetStartColor(GraficObjDrawTestRed);
    obj->Farbverlauf()->SetEndColor(GraficObjDrawTestBlue);
    obj->Farbverlauf()->SetActive(true);
    obj->Prepare(false);
    // The first column is already one step of fifty on from red.
    EXPECT_TRUE(GraficObjDrawTestNear(Pixels(obj).PixelS(0, 15), 0xFFFA0005));
    // Each of the fifty columns moves a channel by 255 / 50 = 5.1. After one step red is 249.9,
    // rounded to 0xFA, and blue 0x05; column 49 is the fiftieth step and so fully blue.
    EXPECT_TRUE(
        GraficObjDrawTestNear(Pixels(obj).PixelS(49, 15), GraficObjDrawTestColor(GraficObjDrawTestBlue, 0)));

    obj->Farbverlauf()->SetActive(false);
    obj->Flaeche()->SetWantFill(true);
    obj->Flaeche()->SetColor(GraficObjDrawTestRed);
    obj->Abrunden()->SetActive(true);
    obj->Prepare(false);
    // Only alpha is looked at: rounding takes the corner pixel out of the picture, and its colour
    // does not matter then.
    EXPECT_EQ(Pixels(obj).PixelS(0, 0) >> 24, 0u);
    EXPECT_TRUE(
        GraficObjDrawTestNear(Pixels(obj).PixelS(25, 15), GraficObjDrawTestColor(GraficObjDrawTestRed, 0)));
}

TEST_F(GraficObjDrawTest, CircleFitsItsBoxAndGrowsAWideBorder) {
    TGraficObj* obj = Add(TGraficObjTyp::goCircle, 101, 60);
    obj->Flaeche()->SetWantFill(true);
    obj->Flaeche()->SetColor(GraficObjDrawTestRed);
    obj->Border()->SetWantDraw(true);
    obj->Border()->SetColor(GraficObjDrawTestBlue);
    obj->Border()->SetStaerke(1);
    obj->Prepare(false);
    EXPECT_DOUBLE_EQ(obj->Radius(), 49);
    const TBitmap32& pixels = Pixels(obj);
    // The corners of the box lie outside the ellipse and must stay transparent.
    EXPECT_EQ(pixels.PixelS(0, 0) >> 24, 0u);
    EXPECT_EQ(pixels.PixelS(100, 59) >> 24, 0u);
    EXPECT_TRUE(
        GraficObjDrawTestNear(pixels.PixelS(50, 30), GraficObjDrawTestColor(GraficObjDrawTestRed, 0)));
    // A border of 1 leaves no outline behind; the wider border below does.
    EXPECT_EQ(GraficObjDrawTestPointCount(obj->Outline), 0u);

    // Width 3: rx = 49 - 1.5, the ring 1.5 either side of x = 97.5 on the centre row.
    obj->Border()->SetStaerke(3);
    obj->Prepare(false);
    EXPECT_GT(GraficObjDrawTestPointCount(obj->Outline), 0u);
    // The centre is at x = 50, so the border's middle is at 50 + 47.5 = 97.5 and the ring covers
    // 96 to 99: column 97 is blue, column 100 is outside it.
    EXPECT_TRUE(
        GraficObjDrawTestNear(Pixels(obj).PixelS(97, 30), GraficObjDrawTestColor(GraficObjDrawTestBlue, 0)));
    EXPECT_TRUE(
        GraficObjDrawTestNear(Pixels(obj).PixelS(50, 30), GraficObjDrawTestColor(GraficObjDrawTestRed, 0)));
    EXPECT_EQ(Pixels(obj).PixelS(100, 30) >> 24, 0u);
}

TEST_F(GraficObjDrawTest, MarkersFrameTheirBoxInTheKindsStipple) {
    struct Case {
        TGraficObjTyp Typ;
        // The colour following white, with which the pattern starts for all four kinds.
        TColor32 Second;
    };
    const Case cases[] = {{TGraficObjTyp::goSpaceChar, 0xFF007F00},
                          {TGraficObjTyp::goSpaceLine, 0xFF0000FF},
                          {TGraficObjTyp::goNextPage, 0xFF7F0000},
                          {TGraficObjTyp::goRepeater, 0xFF007F00}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.Typ));
        TGraficObj* obj = Add(c.Typ, 30, 12);
        obj->Prepare(false);
        const TBitmap32& pixels = Pixels(obj);
        ASSERT_EQ(pixels.Width(), 30);
        // Step 0.5: two pixels per colour, clockwise from the top-left.
        EXPECT_EQ(pixels.PixelS(0, 0), 0xFFFFFFFFu);
        EXPECT_EQ(pixels.PixelS(1, 0), 0xFFFFFFFFu);
        EXPECT_EQ(pixels.PixelS(2, 0), c.Second);
        // The middle of the 30 by 12 box is transparent white, so the marker is a frame and
        // nothing more.
        EXPECT_EQ(pixels.PixelS(15, 6), 0x00FFFFFFu);
    }
}

TEST_F(GraficObjDrawTest, EmptyLineMarkerStaysBlankWhilePrinting) {
    TGraficObj* obj = Add(TGraficObjTyp::goSpaceLine, 30, 12);
    // Has to be set before Prepare, since it decides what goes into the picture.
    obj->IsPrinting = true;
    obj->Prepare(false);
    const TBitmap32& pixels = Pixels(obj);
    // The picture is still made at full size while printing, only empty. Row 0 is where the
    // frame's upper side would be.
    ASSERT_EQ(pixels.Width(), 30);
    for (int x = 0; x < 30; ++x)
        EXPECT_EQ(pixels.PixelS(x, 0), 0x00FFFFFFu);
}

TEST_F(GraficObjDrawTest, PictureGetsABlurredCopyWithBoundedPasses) {
    TGraficObj* obj = Add(TGraficObjTyp::goBitmap, 8, 8);
    TBitmap32& pixels = *GraficObjPixels(obj->Bitmap());
    pixels.SetSize(8, 8);
    pixels.Clear(0xFFFFFFFF);
    pixels.SetPixelS(0, 0, 0xFF000000);
    // Radius 1 is valid; it is the pass count of 1000 set next that is out of bounds. That costs
    // one error report, but a blurred copy is still made.
    obj->SetBlurRadius(1);
    obj->SetBlurPasses(1000);
    obj->SetBlur(true);
    // Created after the setters, so the one report counted is that of PrepareBitmap.
    test::TReportRecorder reports;
    GraficObjPainter()->PrepareBitmap(*obj);
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptError);
    TBitmap32* blurred = GraficObjPixels(obj->FBlurBitmap.get());
    ASSERT_NE(blurred, nullptr);
    ASSERT_EQ(blurred->Width(), 8);
    // The blur works on a copy: the source keeps its black pixel, while in FBlurBitmap that pixel
    // has been mixed with its white neighbours.
    EXPECT_EQ(pixels.PixelS(0, 0), 0xFF000000u);
    EXPECT_NE(blurred->PixelS(0, 0), 0xFF000000u);
}

TEST_F(GraficObjDrawTest, TextPlacesItsLinesByAlignmentAndMeasuredWidth) {
    struct Case {
        vcl::TAlignment Alignment;
        bool Raised;
    };
    const Case cases[] = {{vcl::TAlignment::taLeftJustify, false},
                          {vcl::TAlignment::taLeftJustify, true},
                          {vcl::TAlignment::taCenter, false},
                          {vcl::TAlignment::taRightJustify, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "alignment " << int(c.Alignment) << " raised " << c.Raised);
        TGraficObj* obj = Add(TGraficObjTyp::goText, 200, 60);
        obj->Border()->SetWantDraw(false);
        // The border is not drawn, yet its width still shifts the text: it is the 1 in the
        // expected left and top positions.
        obj->Border()->SetStaerke(1);
        obj->Flaeche()->SetWantFill(false);
        obj->SetRaisedRahmenStaerke(3);
        obj->SetRaisedRahmen(c.Raised);
        obj->Text()->SetAlignment(c.Alignment);
        obj->Text()->SetLines({QStringLiteral("Hxh")});
        obj->Prepare(true);
        const TBitmap32& pixels = Pixels(obj);
        // Taken after Prepare, because it uses the font the picture was drawn with.
        const QRect glyph = GraficObjDrawTestGlyphInk(pixels, QStringLiteral("Hxh"));
        const int width = TGraficObjDraw::TextWidth(QStringLiteral("Hxh"), obj->Text()->FontClass());
        // From the left it is raised frame, border width, then a margin of 10: 11 without the
        // frame, 14 with it. For a width of 40 the centred text would start at (200 - 40 - 1) / 2
        // = 79 and the right-aligned one at 200 - 40 - 1 - 10 = 149.
        int left = (c.Raised ? 3 : 0) + 1 + 10;
        if (c.Alignment == vcl::TAlignment::taCenter)
            left = (200 - width - 1) / 2;
        else if (c.Alignment == vcl::TAlignment::taRightJustify)
            left = 200 - width - 1 - 10;
        // Leaves out the outer three pixels on every side, columns 0 to 2 and 197 to 199 for
        // instance, so that the raised frame is not taken for ink.
        const QRect ink = GraficObjDrawTestInk(pixels, QRect(3, 3, 194, 54));
        ASSERT_FALSE(ink.isEmpty());
        EXPECT_NEAR(ink.left(), left + glyph.left(), 1);
        EXPECT_NEAR(ink.top(), (c.Raised ? 3 : 0) + 1 + glyph.top(), 1);
        if (c.Raised) {
            // Three rings of contrast 6, 3 and 0: the innermost is drawn as nothing.
            EXPECT_GT(pixels.PixelS(0, 30) >> 24, pixels.PixelS(1, 30) >> 24);
            EXPECT_GT(pixels.PixelS(1, 30) >> 24, 0u);
            EXPECT_EQ(pixels.PixelS(2, 30) >> 24, 0u);
        }
    }
}

TEST_F(GraficObjDrawTest, TextCentresVerticallyAndPutsPreAndPostTextOnTheOuterLines) {
    TGraficObj* obj = Add(TGraficObjTyp::goText, 300, 120);
    obj->Border()->SetWantDraw(false);
    obj->Border()->SetStaerke(1);
    obj->Flaeche()->SetWantFill(false);
    obj->Text()->SetVAlignment(TVAlignment::vaCenter);
    obj->Text()->SetLines({QStringLiteral("Hi")});
    obj->Prepare(true);
    const TBitmap32& pixels = Pixels(obj);
    // The text height depends on the font installed, so the expected top is worked out from it:
    // for a height of 16 it would be (120 - 16) / 2 - 3 + 1 = 50, plus the gap above the glyphs.
    const int h = pixels.TextHeight(QStringLiteral("Hi"));
    const QRect glyph = GraficObjDrawTestGlyphInk(pixels, QStringLiteral("Hi"));
    EXPECT_NEAR(GraficObjDrawTestInk(pixels, pixels.BoundsRect()).top(), (120 - h) / 2 - 3 + 1 + glyph.top(),
                1);

    // No lines: one blank line, no ink.
    obj->Text()->SetLines({});
    obj->Prepare(false);
    EXPECT_TRUE(GraficObjDrawTestInk(Pixels(obj), Pixels(obj).BoundsRect()).isEmpty());

    obj->Text()->SetVAlignment(TVAlignment::vaTop);
    // Two identical lines, so that a difference between their right ends can only come from the
    // text put before or after them.
    obj->Text()->SetLines({QStringLiteral("i"), QStringLiteral("i")});
    // Finds the right end of the ink in one line, reading the picture afresh at each call. Lines
    // start at row 1, below the border width, and follow each other at the measured height.
    const auto lineRight = [&](int Line) {
        const int lh = Pixels(obj).TextHeight(QStringLiteral("WWWWi"));
        return GraficObjDrawTestInk(Pixels(obj), QRect(0, 1 + lh * Line, 300, lh)).right();
    };
    obj->SetVortext(AnsiString("WWWW"));
    obj->Prepare(false);
    // The leading text joins the first line only, pushing its end beyond that of the second.
    EXPECT_GT(lineRight(0), lineRight(1) + 20);
    // The leading text has to go first; otherwise both lines would be longer and the comparison
    // would say nothing about the trailing one.
    obj->SetVortext(AnsiString());
    obj->SetNachtext(AnsiString("WWWW"));
    obj->Prepare(false);
    EXPECT_GT(lineRight(1), lineRight(0) + 20);
}

TEST_F(GraficObjDrawTest, AutoTextsNameThePageAndTheClocksTime) {
    // Pins the time the texts are made from, for as long as the ScopedClock below lives. Day,
    // month, hour and minute are single digits, so missing leading zeros would show.
    test::TFakeClock clock(QDateTime(QDate(2024, 3, 5), QTime(8, 7)));
    ScopedClock scoped(clock);
    struct Case {
        TAutoText AutoText;
        QString Line;
    };
    const Case cases[] = {{TAutoText::AutoTextNone, QStringLiteral("bleibt")},
                          {TAutoText::AutoTextSeiteX, QStringLiteral("Seite 1")},
                          {TAutoText::AutoTextSeiteXvonY, QStringLiteral("Seite 1 / 3")},
                          {TAutoText::AutoTextDate, QStringLiteral("05.03.2024")},
                          {TAutoText::AutoTextTime, QStringLiteral("08:07")},
                          {TAutoText::AutoTextDateTime, QStringLiteral("05.03.2024 08:07")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Line.toStdString());
        TGraficObj* obj = Add(TGraficObjTyp::goText, 200, 40);
        obj->Text()->SetLines({QStringLiteral("bleibt")});
        obj->Text()->SetAutoText(c.AutoText);
        // The page is passed as an index from 0 and shown from 1, so index 0 of 3 pages reads
        // "Seite 1 / 3". Without an auto text the object's own line stays as it is.
        TGraficObjDraw::UpdateAutoText(*obj, 0, 3);
        EXPECT_EQ(obj->Text()->Lines(), QStringList{c.Line});
    }
}

namespace {

// An opaque white background makes blended results easy to predict: what shows through adds 255 to
// each channel in proportion.
TBitmap32& GraficObjDrawTestPage(TBitmap32& Page) {
    Page.SetSize(200, 150);
    Page.Clear(0xFFFFFFFF);
    return Page;
}

} // namespace

TEST_F(GraficObjDrawTest, DrawPlacesThePictureInItsBoxBlendedAtItsTransparency) {
    TGraficObj* obj = Add(TGraficObjTyp::goRectangle, 40, 30);
    obj->Border()->SetWantDraw(true);
    obj->Border()->SetStaerke(1);
    obj->Border()->SetColor(GraficObjDrawTestBlue);
    obj->Flaeche()->SetWantFill(true);
    obj->Flaeche()->SetColor(GraficObjDrawTestRed);
    TBitmap32 page;
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, false, false, false);
    // The first and last pixel of the picture, (20, 30) and (59, 59), carry the border; their
    // diagonal neighbours outside, (19, 29) and (60, 60), must still be page.
    EXPECT_EQ(page.PixelS(20, 30), 0xFF0000FFu);
    EXPECT_EQ(page.PixelS(59, 59), 0xFF0000FFu);
    EXPECT_EQ(page.PixelS(40, 45), 0xFFFF0000u);
    EXPECT_EQ(page.PixelS(19, 29), 0xFFFFFFFFu);
    EXPECT_EQ(page.PixelS(60, 60), 0xFFFFFFFFu);

    obj->SetMasterAlpha(50);
    // The page is cleared again before this, as the half-transparent picture would otherwise be
    // blended onto the opaque one drawn earlier.
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, false, false, false);
    const int a = TransparencyToAlpha(50);
    // Red over white keeps the red channel at 255 and lets 255 - a of the page through in green
    // and blue; an alpha of 128 would give 0xFFFF7F7F.
    const TColor32 half = 0xFFFF0000u | TColor32(255 - a) << 8 | TColor32(255 - a);
    EXPECT_TRUE(GraficObjDrawTestNear(page.PixelS(40, 45), half));

    // Hidden: only with IgnoreVisible; the grey border frame on request.
    obj->SetMasterAlpha(0);
    obj->SetVisible(false);
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, false, false, false);
    EXPECT_EQ(page.PixelS(40, 45), 0xFFFFFFFFu);
    // The object's own border lies on the same column 20 as the grey frame; switching it off
    // leaves the grey as the only line to be found there.
    obj->Border()->SetWantDraw(false);
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, true, true, false);
    EXPECT_EQ(page.PixelS(40, 45), 0xFFFF0000u);
    EXPECT_EQ(page.PixelS(20, 45), 0xFFC0C0C0u);
}

TEST_F(GraficObjDrawTest, MarkersAreNotDrawnWhilePrinting) {
    TGraficObj* obj = Add(TGraficObjTyp::goSpaceChar, 30, 12);
    obj->Prepare(false);
    TBitmap32 page;
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, false, false, false);
    // This is column 2 of the picture, the first pixel in the pattern's second colour. The two
    // before it are white and could not be told from the page.
    EXPECT_EQ(page.PixelS(22, 30), 0xFF007F00u);
    // The marker's picture was prepared with its frame, so it is the printing flag of Draw alone
    // that keeps it off the page.
    TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), false, false, false, false, false, true);
    EXPECT_EQ(page.PixelS(22, 30), 0xFFFFFFFFu);
}

TEST_F(GraficObjDrawTest, SelectionStippleFollowsFocusEditModeAndOddCounter) {
    const QVector<TColor32> a = {0xFFFFFFFF, 0xFF007F00, 0xFFFF0000, 0xFF0000FF,
                                 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00, 0xFF000000};
    const QVector<TColor32> b = {0xFFFFFFFF, 0xFF0000FF};
    // The same eight colours as in a, with the first three pairs swapped, so alternating between
    // the two makes the frame appear to move.
    const QVector<TColor32> c = {0xFF007F00, 0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000,
                                 0xFF00FFFF, 0xFFFF00FF, 0xFFFFFF00, 0xFF000000};
    struct Case {
        bool Focused;
        bool EditMode;
        int OddCounter;
        QVector<TColor32> Pattern;
    };
    // Focus without edit mode gives the two-colour pattern. In edit mode OddCounter picks the
    // pattern: 1 gives a and 2 gives c.
    const Case cases[] = {{false, false, 0, a}, {true, false, 0, b}, {true, true, 1, a}, {true, true, 2, c}};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.Focused << k.EditMode << k.OddCounter);
        TGraficObj* obj = Add(TGraficObjTyp::goRectangle, 60, 40);
        obj->SetFocused(k.Focused);
        obj->SetSelected(true);
        // Checked before drawing because SetSelected was called after SetFocused; if selecting had
        // changed the focus, the wrong pattern would be blamed on the drawing.
        ASSERT_EQ(obj->Focused(), k.Focused);
        obj->OddCounter = k.OddCounter;
        TBitmap32 page;
        TGraficObjDraw::Draw(*obj, &GraficObjDrawTestPage(page), true, true, k.EditMode, false, false, false);
        EXPECT_EQ(page.Stipple(), k.Pattern);
        EXPECT_DOUBLE_EQ(page.StippleStep(), 0.1);
        // The handles are framed in the pattern, its first colour at their top-left pixel.
        const TRect handle = obj->Container()->Rlo;
        EXPECT_EQ(page.PixelS(handle.Left, handle.Top), k.Pattern[0]);
    }
}

TEST_F(GraficObjDrawTest, AnObjectMovedOverALaterBlurAreaMakesItBlurTheNewPixels) {
    TGraficObj* mover = Add(TGraficObjTyp::goRectangle, 10, 10);
    // Moved to columns 150 to 159, well away from the blur area at columns 20 to 59, so the first
    // check finds no overlap and leaves the blurred picture in place.
    mover->Container()->SetLeft(150);
    TGraficObj* blur = Add(TGraficObjTyp::goBlur, 40, 30);
    blur->SetBlurRadius(3);
    blur->SetBlurPasses(1);
    TBitmap32 page;
    TGraficObjDraw::Draw(*blur, &GraficObjDrawTestPage(page), false, false, false, false, false, false);
    ASSERT_EQ(blur->Bitmap()->Width(), 40);
    EXPECT_FALSE(Objs.CheckObjectRectInBlurRects(0));
    EXPECT_EQ(blur->Bitmap()->Width(), 40);

    mover->Container()->SetLeft(35);
    // The argument is the mover's index, 0. At left 35 it now lies over the blur area, which was
    // added after it; the check reports that and empties the blur's picture, so the next Draw has
    // to make it again.
    EXPECT_TRUE(Objs.CheckObjectRectInBlurRects(0));
    EXPECT_EQ(blur->Bitmap()->Width(), 0);
    GraficObjDrawTestPage(page).FillRectS(40, 0, 200, 150, 0xFF000000);
    // Drawn without clearing, since the black from column 40 on is what the new blur must pick up.
    // At that edge black and white mix; column 30 is ten pixels away, beyond the radius of 3.
    TGraficObjDraw::Draw(*blur, &page, false, false, false, false, false, false);
    const TColor32 edge = page.PixelS(40, 45);
    EXPECT_GT(edge & 0xFF, 0u);
    EXPECT_LT(edge & 0xFF, 255u);
    // Away from the edge white stays white but for the 16.16 weights' truncation, once per pass.
    EXPECT_GE(page.PixelS(30, 45) & 0xFF, 253u);
}

TEST_F(GraficObjDrawTest, PicturesAreKeptAsPngFilesNamedByTheirGuid) {
    QTemporaryDir data;
    const QString savedFolder = std::exchange(MyAppFolder, data.path());
    TGraficObj* obj = Add(TGraficObjTyp::goBitmap, 40, 30);
    TBitmap32& pixels = *GraficObjPixels(obj->Bitmap());
    pixels.SetSize(40, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x)
            pixels.SetPixelS(x, y, 0xFF000000u | TColor32(x * 6) << 16 | TColor32(y * 8) << 8 | 0x80u);
    pixels.SetPixelS(3, 4, 0x40112233u);
    // Saving also empties the picture in memory, as the width of 0 shows, so the pixels compared
    // further down must have come from the file.
    obj->SavePicture(true, false);
    EXPECT_EQ(obj->Bitmap()->Width(), 0);
    EXPECT_TRUE(
        QFileInfo::exists(data.filePath(QStringLiteral("GraficObjPictures/") +
                                        obj->Container()->GUID().toQString() + QStringLiteral(".png"))));

    // A layout loaded afresh: another object of the same GUID.
    TGraficObjs loaded;
    TGraficObj* copy = loaded.AddObject(TGraficObjTyp::goBitmap, false);
    // The GUID is the only thing the two objects share, and it is enough for LoadPicture to find
    // the file.
    copy->Container()->SetGUID(obj->Container()->GUID());
    copy->LoadPicture();
    const TBitmap32& back = *GraficObjPixels(copy->Bitmap());
    ASSERT_EQ(back.Width(), 40);
    ASSERT_EQ(back.Height(), 30);
    for (const QPoint p : {QPoint(0, 0), QPoint(39, 29), QPoint(17, 11)})
        EXPECT_EQ(back.PixelS(p.x(), p.y()),
                  0xFF000000u | TColor32(p.x() * 6) << 16 | TColor32(p.y() * 8) << 8 | 0x80u)
            << p.x();
    // A colour multiplied by its alpha and divided again would not survive this: 0x11 at alpha
    // 0x40 becomes 4 and comes back as 0x10.
    EXPECT_EQ(back.PixelS(3, 4), 0x40112233u);

    // A name that is no GUID writes nothing and keeps the pixels.
    copy->Container()->SetGUID(AnsiString("../x"));
    copy->SavePicture(true, false);
    // In contrast to the successful save above, a refused one leaves the pixels in memory, where
    // they are the only copy.
    EXPECT_EQ(copy->Bitmap()->Width(), 40);
    // Used as a path, this name would have ended up one level above the picture folder, so that is
    // checked for files too; the picture folder itself still holds just the first object's file.
    EXPECT_EQ(QDir(data.path()).entryList(QDir::Files).size(), 0);
    EXPECT_EQ(QDir(data.filePath(QStringLiteral("GraficObjPictures"))).entryList(QDir::Files).size(), 1);

    MyAppFolder = savedFolder;
}

TEST_F(GraficObjDrawTest, ThumbnailIsTheTextPlusTwentyAndTheObjectStaysWhereItWas) {
    TGraficObj* obj = Add(TGraficObjTyp::goText, 120, 40);
    obj->Container()->SetLeft(300);
    obj->Container()->SetTop(400);
    obj->Flaeche()->SetWantFill(true);
    obj->Flaeche()->SetColor(GraficObjDrawTestRed);
    obj->Text()->SetLines({QStringLiteral("Thumb")});
    TBitmap32 thumbnail;
    TGraficObjDraw::DrawToThumbNail(*obj, &thumbnail);
    // Measured against the picture as it is after the thumbnail was made, not against the box of
    // 120 by 40.
    ASSERT_EQ(thumbnail.Width(), obj->Bitmap()->Width() + 20);
    ASSERT_EQ(thumbnail.Height(), obj->Bitmap()->Height() + 20);
    // The filled text begins at column 9 and at row 10, one pixel further left than down; the
    // pixels just before are still background.
    EXPECT_EQ(thumbnail.PixelS(8, 20), 0xFFFFFFFFu);
    EXPECT_NE(thumbnail.PixelS(9, 20), 0xFFFFFFFFu);
    EXPECT_EQ(thumbnail.PixelS(60, 9), 0xFFFFFFFFu);
    EXPECT_NE(thumbnail.PixelS(60, 10), 0xFFFFFFFFu);
    EXPECT_EQ(obj->Container()->X1(), 300);
    EXPECT_EQ(obj->Container()->Y1(), 400);
}

TEST_F(GraficObjDrawTest, MagnifierEnlargesOneAndAHalfTimesAndBevelsFiveRings) {
    TGraficObj* lens = Add(TGraficObjTyp::goMagnifier, 40, 40);
    lens->Container()->SetLeft(30);
    lens->Container()->SetTop(30);
    TBitmap32 page;
    // The right and bottom limits are exclusive, so this covers 42 to 57 both ways. The lens spans
    // 30 to 69 and shares its centre, so the enlargement grows evenly: 8 * 1.5 = 12 to either side
    // of 50.
    GraficObjDrawTestPage(page).FillRectS(42, 42, 58, 58, 0xFF000000); // 16 pixels about (50, 50)
    TGraficObjDraw::Draw(*lens, &page, false, false, false, false, false, false);
    // 1.5 times as large: black now spans 38 .. 62, beyond the lens's inner rings.
    EXPECT_LT(page.PixelS(40, 50) & 0xFF, 60u);
    EXPECT_LT(page.PixelS(50, 40) & 0xFF, 60u);
    // Left of the lens, where the page must be as it was.
    EXPECT_EQ(page.PixelS(20, 50), 0xFFFFFFFFu);
    // Five rings on the white corner: the lightening of the top row falls ring by ring, none inside.
    page.FillRectS(0, 0, 200, 150, 0xFF808080);
    TGraficObjDraw::Draw(*lens, &page, false, false, false, false, false, false);
    // Ring r has its corner at (30 + r, 30 + r); two columns further right the pixel is still on
    // that ring's upper side but away from the corner. Four comparisons cover the five rings.
    for (int ring = 0; ring < 4; ++ring)
        EXPECT_GT(page.PixelS(32 + ring, 30 + ring) & 0xFF, page.PixelS(33 + ring, 31 + ring) & 0xFF) << ring;
    // The corner of the innermost ring: the faintest of the five, yet still lighter than the grey.
    // The centre of the lens must not be lightened at all.
    EXPECT_GT(page.PixelS(34, 34) & 0xFF, 0x80u);
    EXPECT_TRUE(GraficObjDrawTestNear(page.PixelS(50, 50), 0xFF808080));
}
