// How the older graphic objects render: by structure and colour on small bitmaps.
#include "older/GraficObj.h"

#include "ReportRecorder.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "bitmap/ImageEffects.h"
#include "core/Font.h"
#include "runtime/Exception.h"

#include <gtest/gtest.h>

using namespace korvanta;

// Inside the namespace, so that its TLine is found before the pen settings of the same name.
namespace korvanta::graphics::older {
namespace {

// The limits leave room for antialiased and blended edges, so a pixel that is mostly red still
// counts. White fails on its green and blue of 255, and a transparent pixel fails on alpha. On an
// opaque parent the alpha test always passes and the colour alone decides.
bool GraficObjDrawIsRed(TColor32 C) {
    return AlphaComponent(C) > 100 && RedComponent(C) > 150 && GreenComponent(C) < 100 &&
           BlueComponent(C) < 100;
}

// The rows of column X where the pixel is not fully transparent.
QList<int> GraficObjDrawInkRows(const TBitmap32& Bitmap, int X) {
    // Rows are collected from top to bottom, so first() and last() are the upper and lower edge of
    // the drawing in that column. A column without ink gives an empty list, which callers must
    // rule out before asking for either end.
    QList<int> Rows;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        if (AlphaComponent(Bitmap.PixelS(X, Y)) > 0)
            Rows << Y;
    return Rows;
}

// Checks the ring through its middle column instead of comparing whole images, so small changes in
// antialiasing do not break the test. No fill is switched on, hence the centre has to stay
// transparent.
TEST(GraficObjDraw, CircleFillsItsBoxWithAnEllipse) {
    TGraficObjs Objs;
    TGraficObj* Circle = Objs.AddObject(TGraficObjTyp::goCircle, false);
    Circle->Container()->SetRect({0, 0, 100, 60});
    Circle->Prepare(false);
    // Half the width less one: 100 / 2 - 1 = 49. The loading test further down gets 34 from a box
    // 70 wide with a border of 3, so the border's thickness does not enter.
    EXPECT_EQ(Circle->Radius(), 49);
    const TBitmap32& B = *Circle->Bitmap();
    ASSERT_EQ(B.Width(), 100);
    ASSERT_EQ(B.Height(), 60);
    // Radii 48.5 and 28.5 about (50, 30): the edge near rows 1.5 and 58.5, nothing in the middle.
    const QList<int> Rows = GraficObjDrawInkRows(B, 50);
    // Fatal on purpose: first() and last() below must not be called on an empty list.
    ASSERT_FALSE(Rows.isEmpty());
    EXPECT_GE(Rows.first(), 0);
    EXPECT_LE(Rows.first(), 2);
    EXPECT_GE(Rows.last(), 57);
    EXPECT_LE(Rows.last(), 59);
    EXPECT_FALSE(Rows.contains(30));
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(50, Rows.first())));
}

// Looks at the object's own bitmap first, where the box starts at (0, 0), and then at a parent,
// where the same pixels appear shifted by the box's left-top corner (10, 10).
TEST(GraficObjDraw, RectangleFramesItsBoxAndIsPlaced) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({10, 10, 50, 30});
    Rect->Border()->SetStaerke(2); // re-renders
    const TBitmap32& B = *Rect->Bitmap();
    ASSERT_EQ(B.Width(), 40);
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(0, 0)));
    // Column 1 is the second column of the 2 pixel border, so this fails if the bitmap still shows
    // the thinner border from before SetStaerke.
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(1, 10)));
    EXPECT_EQ(AlphaComponent(B.PixelS(20, 10)), 0);

    TBitmap32 Parent;
    Parent.SetSize(80, 60);
    Parent.Clear(clWhite32);
    Rect->Draw(&Parent, false, false, false, false);
    // Bitmap pixel (0, 0) lands on (10, 10). The column before it stays white, and (30, 20) is
    // bitmap pixel (20, 10), whose transparency must let the parent show through.
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(10, 10)));
    EXPECT_EQ(Parent.PixelS(9, 10), clWhite32);
    EXPECT_EQ(Parent.PixelS(30, 20), clWhite32);

    // Projection: the left-top corner moves by the offsets.
    Parent.Clear(clWhite32);
    // The offsets are added to the corner of the box: 10 - 5 = 5, so the frame now begins near (5,
    // 5). Pixel (6, 6) lies outside the unprojected box and can be red only through the
    // projection, while the middle stays open.
    Rect->ProjectionRect()->SetX1(-5);
    Rect->ProjectionRect()->SetY1(-5);
    Rect->Draw(&Parent, false, false, false, false);
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(6, 6)));
    EXPECT_EQ(Parent.PixelS(10 + 20, 20), clWhite32);
}

// Gives each corner a different offset, so that a mix-up of corner numbers or of x and y shows.
// The numbers run clockwise from left-top: 1 left-top, 2 right-top, 3 right-bottom, 4 left-bottom.
TEST(GraficObjDraw, ProjectionPutsTheFourCornersWhereTheOffsetsSay) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({20, 20, 80, 80});
    Rect->Flaeche()->SetWantFill(true);
    // The same red as the border, so that one colour test serves for the frame and the area inside
    // it.
    Rect->Flaeche()->SetColor(0x0000FF);
    // Each corner slides along one edge: left-top right, right-top down, right-bottom left,
    // left-bottom up.
    TProjectionRect& P = *Rect->ProjectionRect();
    // With the box 20 .. 80 this gives 20 + 20 = 40 for the left-top x, 40 for the right-top y, 80
    // - 20 = 60 for the right-bottom x and 60 for the left-bottom y. The result is a square
    // standing askew within the old box.
    P.SetX1(20);
    P.SetY2(20);
    P.SetX3(-20);
    P.SetY4(-20);
    TBitmap32 Parent;
    Parent.SetSize(100, 100);
    Parent.Clear(clWhite32);
    Rect->Draw(&Parent, false, false, false, false);
    struct Corner {
        QPoint Inside, Cut;
    };
    // A point just inside each new corner is covered; the old corner it left is not.
    const Corner Corners[] = {
        {{42, 22}, {22, 22}}, // left-top now at (40, 20)
        {{77, 42}, {77, 22}}, // right-top now at (80, 40)
        {{58, 77}, {77, 77}}, // right-bottom now at (60, 80)
        {{22, 58}, {22, 77}}, // left-bottom now at (20, 60)
    };
    for (const Corner& C : Corners) {
        // Packs the point into one number for the failure message: (42, 22) is shown as 42022.
        SCOPED_TRACE(C.Inside.x() * 1000 + C.Inside.y());
        // For the first corner, the new upper edge runs from (40, 20) to (80, 40) and passes x =
        // 42 at y = 21, so (42, 22) is just covered. The old corner region at (22, 22) is cut off.
        EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(C.Inside.x(), C.Inside.y())));
        EXPECT_EQ(Parent.PixelS(C.Cut.x(), C.Cut.y()), clWhite32);
    }
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(50, 50)));
}

// Proves the right-aligned position without knowing any glyph: the same text is rendered
// left-aligned at the calculated place and the two images must be equal. This way the test does
// not depend on which font the machine supplies.
TEST(GraficObjDraw, RightAlignedTextEndsTwelveBeforeTheBoxEdgePlusItsOffset) {
    TGraficObjs Objs;
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    Text->Container()->SetRect({0, 0, 200, 40});
    Text->Border()->SetStaerke(2); // counts although the border is not drawn
    Text->Text()->SetLines({QStringLiteral("Befund")});
    const int Width = TextWidth(QStringLiteral("Befund"), *Text->Text()->Font());
    Text->Text()->SetAlignment(vcl::TAlignment::taRightJustify);
    Text->Text()->SetXOffset(5);
    // Taken before the next setters run, because changing the alignment or the offset renders the
    // object's bitmap again.
    const QImage Right = Text->Bitmap()->Image();
    // A left-aligned line starts at border + 10 + XOffset: moved to 200 - width - 2 - 10 + 5 it
    // must give the very same pixels (with width 50, x = 138 + 5).
    Text->Text()->SetAlignment(vcl::TAlignment::taLeftJustify);
    // Solves start = 2 + 10 + XOffset for the wanted start. With a width of 50 the line has to
    // start at 200 - 50 - 2 - 10 + 5 = 143, so the offset is 143 - 12 = 131.
    Text->Text()->SetXOffset(200 - Width - 2 - 10 + 5 - 12);
    EXPECT_EQ(Text->Bitmap()->Image(), Right);
    // One pixel further must give another image. Without this check two blank bitmaps would also
    // pass as equal.
    Text->Text()->SetXOffset(200 - Width - 2 - 10 + 5 - 12 + 1);
    EXPECT_NE(Text->Bitmap()->Image(), Right);
}

// The lens takes its picture from the parent it is drawn on, so the parent has to be painted
// before Draw. The box 30 .. 70 has its centre at (50, 50), the fixed point of the enlargement.
TEST(GraficObjDraw, MagnifierEnlargesAboutTheBoxCentreAndBevelsItsEdge) {
    TGraficObjs Objs;
    TGraficObj* Lens = Objs.AddObject(TGraficObjTyp::goMagnifier, false);
    Lens->Container()->SetRect({30, 30, 70, 70});
    Lens->SetMagnification(2);
    TBitmap32 Parent;
    Parent.SetSize(100, 100);
    Parent.Clear(clWhite32);
    Parent.FillRectS(46, 46, 54, 54, clBlack32); // 8 pixels about the centre (50, 50)
    Lens->Draw(&Parent, false, false, false, false);
    // Twice as large: black now spans 42 .. 58.
    EXPECT_LT(RedComponent(Parent.PixelS(44, 50)), 60);
    // Column 56 and row 44 both lie outside or at the rim of what the black square covered before
    // (46 .. 53), so the dark pixel shows growth in width and height. The limits 60 and 200 allow
    // for softened edges.
    EXPECT_LT(RedComponent(Parent.PixelS(56, 44)), 60);
    EXPECT_GT(RedComponent(Parent.PixelS(39, 50)), 200);
    EXPECT_GT(RedComponent(Parent.PixelS(61, 50)), 200);
    EXPECT_EQ(Parent.PixelS(20, 50), clWhite32); // outside the lens
    EXPECT_EQ(AlphaComponent(Parent.PixelS(50, 50)), 255);
    // Five bevels: the right column darkest at the edge, lighter inwards, plain inside.
    EXPECT_LT(RedComponent(Parent.PixelS(69, 35)), RedComponent(Parent.PixelS(67, 35)));
    EXPECT_LT(RedComponent(Parent.PixelS(67, 35)), 255);
    EXPECT_EQ(Parent.PixelS(64, 35), clWhite32);
}

// Uses one parent for both kinds: the pen's bitmap has the size of its box and is placed pixel for
// pixel, the brush's is smaller than its box and gets stretched.
TEST(GraficObjDraw, PenAndBrushArePlacedOnTheirBoxWithTheirOpacity) {
    TGraficObjs Objs;
    TGraficObj* Pen = Objs.AddObject(TGraficObjTyp::goStift, false);
    Pen->Container()->SetRect({10, 20, 30, 40});
    Pen->SetBitmapSize(20, 20);
    Pen->Stift()->NewPoint(3, 4, 0x0000FF, 0);
    // The new point shows in the bitmap after this call, which is why the pixels are read after it
    // and not straight after NewPoint.
    Pen->PrepareStift(TPrepareModus::pmNone);
    EXPECT_TRUE(GraficObjDrawIsRed(Pen->Bitmap()->PixelS(3, 4)));
    EXPECT_EQ(AlphaComponent(Pen->Bitmap()->PixelS(4, 4)), 0);
    TBitmap32 Parent;
    Parent.SetSize(60, 60);
    Parent.Clear(clWhite32);
    Pen->Draw(&Parent, false, false, false, false);
    // The point (3, 4) plus the box's corner (10, 20) gives (13, 24).
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(13, 24)));
    EXPECT_EQ(Parent.PixelS(14, 24), clWhite32);
    // Points drawn in parent coordinates go into the box's and back.
    Pen->PrepareStift(TPrepareModus::pmBeforeDrawAgainst);
    EXPECT_EQ(Pen->Stift()->PointItems()->Items(0)->X(), 13);
    EXPECT_EQ(Pen->Stift()->PointItems()->Items(0)->Y(), 24);
    // Undoes the shift of the call before, 13 - 10 = 3, and the bitmap must show the point at its
    // old place again. The two modes belong together as a pair; one without the other would leave
    // the points displaced.
    Pen->PrepareStift(TPrepareModus::pmAfterDraw);
    EXPECT_EQ(Pen->Stift()->PointItems()->Items(0)->X(), 3);
    EXPECT_TRUE(GraficObjDrawIsRed(Pen->Bitmap()->PixelS(3, 4)));

    TGraficObj* Brush = Objs.AddObject(TGraficObjTyp::goBrush, false);
    Brush->Container()->SetRect({40, 0, 60, 20});
    Brush->SetBitmapSize(10, 10);
    Brush->Bitmap()->Clear(Color32(0x0000FF));
    Brush->SetMasterAlpha(50);
    Brush->Draw(&Parent, false, false, false, false);
    // Offset (18, 18) within the box lies outside the 10 x 10 bitmap, so there is colour here only
    // if it was stretched.
    const TColor32 Half = Parent.PixelS(58, 18); // stretched to the box, half transparent
    EXPECT_EQ(RedComponent(Half), 255);
    // The master alpha is a percentage: half red over white leaves green at about 255 / 2 = 127.
    // Read on a scale up to 255, a value of 50 would leave about 205.
    EXPECT_NEAR(GreenComponent(Half), 127, 2);
    EXPECT_EQ(Parent.PixelS(39, 10), clWhite32);
}

// Provokes failures through OnChange handlers that throw, first on the object's own bitmap and
// then on the parent. It fixes which errors end as a report and which ones reach the caller.
TEST(GraficObjDraw, FailuresAreReportedByPreparationAndSwallowedByDrawingAsTheKindSays) {
    struct Case {
        TGraficObjTyp Typ;
        const char* Prefix;
    };
    const Case Cases[] = {
        {TGraficObjTyp::goText, "PrepareTextBitmap... "},
        {TGraficObjTyp::goRectangle, "PrepareRectangleBitmap... "},
        {TGraficObjTyp::goCircle, "PrepareCircleBitmap... "},
        {TGraficObjTyp::goStift, "PrepareStift... "},
    };
    const auto Broken = [](QObject*) { throw Exception(QStringLiteral("kaputt")); };
    TGraficObjs Objs;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Prefix);
        // A new recorder for each kind, so that the count below covers this object's failure
        // alone.
        test::TReportRecorder Reports;
        TGraficObj* Obj = Objs.AddObject(C.Typ, false);
        Obj->Container()->SetRect({0, 0, 30, 20});
        Obj->SetBitmapSize(30, 20);
        // Attached last, after the bitmap has its size, so that the exception arises inside
        // Prepare and not in the set-up.
        Obj->Bitmap()->OnChange = Broken;
        EXPECT_NO_THROW(Obj->Prepare(true));
        ASSERT_EQ(Reports.Reports().size(), 1u);
        EXPECT_EQ(Reports.Reports()[0].Type, ptException);
        EXPECT_EQ(Reports.Reports()[0].Text, QString::fromUtf8(C.Prefix) + QStringLiteral("kaputt"));
    }
    {
        test::TReportRecorder Reports;
        TGraficObj* Area = Objs.AddObject(TGraficObjTyp::goBlur, false);
        Area->Container()->SetRect({0, 0, 30, 20});
        Area->Bitmap()->OnChange = Broken;
        TBitmap32 Parent;
        Parent.SetSize(40, 40);
        EXPECT_NO_THROW(Area->Draw(&Parent, false, false, false, false));
        EXPECT_TRUE(Reports.Contains(ptException, QStringLiteral("DrawBlur... kaputt")));
    }
    // A parent that fails: rectangles and pictures go on, arrows and lines reach the caller.
    TBitmap32 Failing;
    Failing.SetSize(40, 40);
    Failing.OnChange = Broken;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({0, 0, 30, 20});
    EXPECT_NO_THROW(Rect->Draw(&Failing, false, false, false, false));
    TGraficObj* Arrow = Objs.AddObject(TGraficObjTyp::goPfeil, false);
    // Both ends lie inside the 40 x 40 parent, so that drawing really changes it and runs into the
    // failing handler.
    Arrow->Dart()->CalcSpitze(5, 5);
    Arrow->Dart()->CalcEnde(35, 5);
    EXPECT_THROW(Arrow->Draw(&Failing, false, false, false, false), Exception);
}

// A quarter turn of an evenly filled box looks the same in both directions, so the expected pixels
// hold whichever way the angle counts.
TEST(GraficObjDraw, FineRotationTurnsAboutTheBoxCentre) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({20, 20, 60, 40});
    Rect->Flaeche()->SetWantFill(true);
    Rect->Flaeche()->SetColor(0x0000FF);
    Rect->SetFineRotate(90);
    TBitmap32 Parent;
    Parent.SetSize(80, 60);
    Parent.Clear(clWhite32);
    Rect->Draw(&Parent, false, false, false, false);
    // 40 x 20 about (40, 30) becomes 20 x 40: x 30..50, y 10..50.
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(40, 12)));
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(40, 47)));
    EXPECT_EQ(Parent.PixelS(25, 30), clWhite32);
    EXPECT_EQ(Parent.PixelS(55, 30), clWhite32);
}

// Setters render at once when editing, and a load fills many properties in a row. The test holds
// the load to a single rendering at its end, also for arrows and lines, which own no bitmap.
TEST(GraficObjDraw, LoadingRendersEachObjectOnce) {
    TGraficObjs Objs;
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    Text->Text()->SetLines({QStringLiteral("Hallo")});
    Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Objs.AddObject(TGraficObjTyp::goCircle, false);
    Objs.AddObject(TGraficObjTyp::goPfeil, false);
    Objs.AddObject(TGraficObjTyp::goLinie, false);
    Objs.AddObject(TGraficObjTyp::goStift, false);
    for (int I = 0; I < Objs.Count(); ++I) {
        TGraficObj* Obj = Objs.Items(I);
        Obj->Container()->SetRect({0, 0, 60, 40});
        // Each of these would render the object again outside a load.
        Obj->Border()->SetStaerke(3);
        Obj->Border()->SetAlpha(20);
        Obj->Flaeche()->SetWantFill(true);
        Obj->Flaeche()->SetColor(0x00FF00);
        Obj->Abrunden()->SetActive(true);
        Obj->Farbverlauf()->SetActive(true);
    }
    TGraficObjs Other;
    for (int I = 0; I < Objs.Count(); ++I) {
        SCOPED_TRACE(I);
        auto* Back = static_cast<TGraficObj*>(Other.Add());
        // The new object has no kind yet; loading sets it and creates the matching parts before
        // the properties are read into it.
        ASSERT_TRUE(Back->LoadFromString(Objs.Items(I)->SaveToString()));
        EXPECT_EQ(Back->RenderCount(), 1);
        Back->Flaeche()->SetColor(0xFF0000);
        // The setter after the load must render again, so the suppression ends with the load. The
        // colour differs from the stored one, making it a real change.
        EXPECT_EQ(Back->RenderCount(), 2);
    }
}

// The single rendering after a load has to see the finished state of all properties. If it came
// too early, the picture would miss, say, the gradient or the border of 3 and differ from the
// edited one.
TEST(GraficObjDraw, LoadingRendersTheSamePixelsAsEditing) {
    TGraficObjs Objs;
    TGraficObj* Circle = Objs.AddObject(TGraficObjTyp::goCircle, false);
    Circle->Container()->SetRect({0, 0, 70, 50});
    Circle->Border()->SetStaerke(3);
    Circle->Flaeche()->SetWantFill(true);
    Circle->Farbverlauf()->SetActive(true);
    TGraficObjs Other;
    auto* Back = static_cast<TGraficObj*>(Other.Add());
    ASSERT_TRUE(Back->LoadFromString(Circle->SaveToString()));
    ASSERT_NE(Back->Bitmap(), nullptr);
    EXPECT_EQ(Back->Bitmap()->Image(), Circle->Bitmap()->Image());
    EXPECT_EQ(Back->Radius(), 34);
}

// Fixes the behaviour that a line of thickness 3 with rounding active leaves the parent untouched.
// The thickness is that of the line part, not of the border.
TEST(GraficObjDraw, ThickRoundedLineDrawsNothing) {
    TGraficObjs Objs;
    TGraficObj* Line = Objs.AddObject(TGraficObjTyp::goLinie, false);
    Line->Line()->CalcP1(10, 10);
    Line->Line()->CalcP2(60, 40);
    Line->Line()->SetStaerke(3);
    Line->Abrunden()->SetActive(true);
    TBitmap32 Parent;
    Parent.SetSize(80, 60);
    Parent.Clear(clWhite32);
    Line->Draw(&Parent, false, false, false, false);
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            ASSERT_EQ(Parent.PixelS(X, Y), clWhite32) << X << "," << Y;
    // The counter-check: the same line without rounding is visible, so the blank parent above
    // comes from the rounding and not from a wrong position. The line is about 58 long (50 across,
    // 30 down), and more than 50 red pixels are asked for.
    Line->Abrunden()->SetActive(false);
    Line->Draw(&Parent, false, false, false, false);
    int Red = 0; // without rounding the band's edge
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            Red += GraficObjDrawIsRed(Parent.PixelS(X, Y)) ? 1 : 0;
    EXPECT_GT(Red, 50);
}

TEST(GraficObjDraw, TextWithoutLinesKeepsItsBox) {
    TGraficObjs Objs;
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    Text->Container()->SetRect({0, 0, 120, 40});
    Text->Prepare(true);
    EXPECT_EQ(Text->Bitmap()->Width(), 120);
    EXPECT_EQ(Text->Bitmap()->Height(), 40);
    // Compares the whole value, colour channels included: alpha is 0 and the colour below it is
    // white, not black.
    EXPECT_EQ(Text->Bitmap()->PixelS(60, 20), TColor32(0x00FFFFFF));
}

// GetTextWidth measures the font as given, TextWidth measures at four times the size and scales
// down. A big width of 403, for example, gives 403 / 4 + 1 = 101; the empty text gives 0 / 4 + 1 =
// 1.
TEST(GraficObjDraw, TextWidthsMeasureTheFontAndCalcWidthAndHeightChangesNothing) {
    TGraficObjs Objs;
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    Text->Container()->SetRect({0, 0, 160, 40});
    Text->Text()->SetLines({QStringLiteral("Befund vom 4.3."), QStringLiteral("Labor")});
    const TFont& Font = *Text->Text()->Font();
    const QString Line = QStringLiteral("Befund vom 4.3.");
    // The font at four times its size, measured as it stands: the line's width div 4 + 1.
    TFont Big;
    Big.Assign(Font);
    Big.SetHeight(Font.Height() * 4);
    EXPECT_GT(TGraficObj::GetTextWidth(Line, Font), 40);
    EXPECT_EQ(TGraficObj::TextWidth(Line, Font), TGraficObj::GetTextWidth(Line, Big) / 4 + 1);
    EXPECT_EQ(TGraficObj::TextWidth(QString(), Font), 1);
    EXPECT_EQ(TGraficObj::GetTextWidth(QString(), Font), 0);

    Text->PrepareTextBitmap(true, false);
    const QImage Plain = Text->Bitmap()->Image();
    // The second argument asks for width and height to be calculated, yet the box stays 160 x 40
    // and the pixels stay the same.
    Text->PrepareTextBitmap(true, true);
    EXPECT_EQ(Text->Container()->Width(), 160);
    EXPECT_EQ(Text->Container()->Height(), 40);
    EXPECT_EQ(Text->Bitmap()->Image(), Plain);
}

// The box reaches beyond the parent on the left and at the bottom. Drawing cuts it to the 40 x 60
// parent and writes the result back into the container, so the object itself is changed by Draw.
TEST(GraficObjDraw, BlurAreaShrinksToTheParentAndBlursWhatLiesBelow) {
    TGraficObjs Objs;
    TGraficObj* Area = Objs.AddObject(TGraficObjTyp::goBlur, false);
    Area->Container()->SetRect({-10, 20, 30, 90});
    TBitmap32 Parent;
    Parent.SetSize(40, 60);
    Parent.Clear(clWhite32);
    Parent.FillRectS(0, 0, 40, 30, clBlack32);
    Area->Draw(&Parent, false, false, false, false);
    EXPECT_EQ(Area->Container()->GetRect(), (TRect{0, 20, 30, 60}));
    EXPECT_EQ(Area->Bitmap()->Width(), 30);
    EXPECT_EQ(Area->Bitmap()->Height(), 40);
    // The black above the edge bleeds into the white below it.
    const TColor32 Edge = Parent.PixelS(10, 31);
    // Black fills rows 0 .. 29, so row 31 was pure white before. A value strictly between the two
    // shows mixing; either extreme would mean no blur or a plain copy.
    EXPECT_LT(RedComponent(Edge), 255);
    EXPECT_GT(RedComponent(Edge), 0);
}

// The black and white halves meet between columns 9 and 10, where a blur shows first. The blurred
// picture must be kept apart from the bitmap, or the original colours could not come back when
// blur is switched off.
TEST(GraficObjDraw, PictureShowsItsBlurredCopyOnlyWhileBlurIsOn) {
    TGraficObjs Objs;
    TGraficObj* Pic = Objs.AddObject(TGraficObjTyp::goBitmap, false);
    Pic->Container()->SetRect({0, 0, 20, 20});
    Pic->Bitmap()->SetSize(20, 20);
    Pic->Bitmap()->Clear(clWhite32);
    Pic->Bitmap()->FillRectS(0, 0, 10, 20, clBlack32);
    Pic->SetBlurRadius(3);
    Pic->SetBlurPasses(2);
    Pic->SetBlur(true);
    TBitmap32 Parent;
    Parent.SetSize(20, 20);
    Parent.Clear(clWhite32);
    Pic->Draw(&Parent, false, false, false, false);
    EXPECT_GT(RedComponent(Parent.PixelS(9, 10)), 0);
    EXPECT_LT(RedComponent(Parent.PixelS(10, 10)), 255);
    Pic->SetBlur(false);
    // The parent needs no clearing: the opaque picture has its full size and covers the first
    // drawing.
    Pic->Draw(&Parent, false, false, false, false);
    EXPECT_EQ(Parent.PixelS(9, 10), clBlack32);
    EXPECT_EQ(Parent.PixelS(10, 10), clWhite32);
}

// For a thumbnail the object is moved into a small bitmap and afterwards returned to its old
// position. The 60 x 40 box becomes 80 x 60, which leaves about 10 on each side, and the frame
// shows up there instead of at (200, 300).
TEST(GraficObjDraw, ThumbnailsAreTwentyLargerAndPutTheObjectBack) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({200, 300, 260, 340});
    TBitmap32 Thumb;
    Rect->DrawToThumbNail(&Thumb);
    EXPECT_EQ(Thumb.Width(), 80);
    EXPECT_EQ(Thumb.Height(), 60);
    EXPECT_TRUE(GraficObjDrawIsRed(Thumb.PixelS(9, 12)));
    EXPECT_EQ(Rect->Container()->GetRect(), (TRect{200, 300, 260, 340}));

    TGraficObj* Area = Objs.AddObject(TGraficObjTyp::goBlur, false);
    Area->Container()->SetRect({150, 160, 190, 190});
    Area->DrawToThumbNail(&Thumb);
    EXPECT_EQ(Thumb.Width(), 60); // the box, not the (emptied) bitmap
    EXPECT_EQ(Thumb.Height(), 50);
    EXPECT_EQ(Area->Container()->GetRect(), (TRect{150, 160, 190, 190}));

    TGraficObj* Arrow = Objs.AddObject(TGraficObjTyp::goPfeil, false);
    Arrow->Dart()->CalcSpitze(300, 200);
    Arrow->Dart()->CalcEnde(400, 200);
    Arrow->DrawToThumbNail(&Thumb);
    EXPECT_GT(Thumb.Width(), 100);
    EXPECT_NE(Thumb.PixelS(1, 1), Thumb.PixelS(9, 1)); // the checkerboard
    // An arrow's place is held in its two end points and not in the container's box, so these are
    // what must be unchanged here.
    EXPECT_EQ(Arrow->Dart()->PfeilSpitze(), QPoint(300, 200));
    EXPECT_EQ(Arrow->Dart()->PfeilEnde(), QPoint(400, 200));
}

} // namespace
} // namespace korvanta::graphics::older
