// How the older graphic objects render: by structure and colour on small bitmaps.
#include "older/GraficObj.h"

#include "Bitmap32.h"
#include "Color32.h"

#include <gtest/gtest.h>

using namespace korvanta;

// Inside the namespace, so that its TLine is found before the pen settings of the same name.
namespace korvanta::graphics::older {
namespace {

// Uses limits instead of an exact colour so that smoothed edge pixels still count. White fails on
// green and blue, black fails on red, and a nearly transparent pixel fails on alpha.
bool GraficObjDrawIsRed(TColor32 C) {
    return AlphaComponent(C) > 100 && RedComponent(C) > 150 && GreenComponent(C) < 100 &&
           BlueComponent(C) < 100;
}

// The rows of column X where the pixel is not fully transparent.
QList<int> GraficObjDrawInkRows(const TBitmap32& Bitmap, int X) {
    // Collected from top to bottom, so first() and last() are the outer edges of the ink in that
    // column.
    QList<int> Rows;
    for (int Y = 0; Y < Bitmap.Height(); ++Y)
        if (AlphaComponent(Bitmap.PixelS(X, Y)) > 0)
            Rows << Y;
    return Rows;
}

TEST(GraficObjDraw, CircleFillsItsBoxWithAnEllipse) {
    TGraficObjs Objs;
    TGraficObj* Circle = Objs.AddObject(TGraficObjTyp::goCircle, false);
    Circle->Container()->SetRect({0, 0, 100, 60});
    Circle->Prepare(false);
    // The radius follows the width of 100; half the height would be only 30.
    EXPECT_EQ(Circle->Radius(), 49);
    const TBitmap32& B = *Circle->Bitmap();
    ASSERT_EQ(B.Width(), 100);
    ASSERT_EQ(B.Height(), 60);
    // Radii 48.5 and 28.5 about (50, 30): the edge near rows 1.5 and 58.5, nothing in the middle.
    const QList<int> Rows = GraficObjDrawInkRows(B, 50);
    // Stops the test here, because first() and last() must not be called on an empty list.
    ASSERT_FALSE(Rows.isEmpty());
    EXPECT_GE(Rows.first(), 0);
    EXPECT_LE(Rows.first(), 2);
    EXPECT_GE(Rows.last(), 57);
    EXPECT_LE(Rows.last(), 59);
    // Row 30 runs through the centre. No fill was switched on, so only the outline may carry ink.
    EXPECT_FALSE(Rows.contains(30));
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(50, Rows.first())));
}

TEST(GraficObjDraw, RectangleFramesItsBoxAndIsPlaced) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({10, 10, 50, 30});
    Rect->Border()->SetStaerke(2); // re-renders
    const TBitmap32& B = *Rect->Bitmap();
    ASSERT_EQ(B.Width(), 40);
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(0, 0)));
    // The second pixel from the left, which is red only if the border is really 2 wide.
    EXPECT_TRUE(GraficObjDrawIsRed(B.PixelS(1, 10)));
    // The middle of the 40 x 20 box stays transparent, which the white at (30, 20) of the parent
    // relies on below.
    EXPECT_EQ(AlphaComponent(B.PixelS(20, 10)), 0);

    TBitmap32 Parent;
    Parent.SetSize(80, 60);
    Parent.Clear(clWhite32);
    Rect->Draw(&Parent, false, false, false, false);
    // The box starts at (10, 10) in the parent, so this is its corner pixel, while (9, 10) lies
    // just outside it.
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(10, 10)));
    EXPECT_EQ(Parent.PixelS(9, 10), clWhite32);
    EXPECT_EQ(Parent.PixelS(30, 20), clWhite32);

    // Projection: the left-top corner moves by the offsets.
    Parent.Clear(clWhite32);
    // Moves the corner from (10, 10) to (5, 5), so (6, 6) falls on the second pixel of the 2 wide
    // border.
    Rect->ProjectionRect()->SetX1(-5);
    Rect->ProjectionRect()->SetY1(-5);
    Rect->Draw(&Parent, false, false, false, false);
    EXPECT_TRUE(GraficObjDrawIsRed(Parent.PixelS(6, 6)));
    EXPECT_EQ(Parent.PixelS(10 + 20, 20), clWhite32);
}

TEST(GraficObjDraw, FineRotationTurnsAboutTheBoxCentre) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    Rect->Container()->SetRect({20, 20, 60, 40});
    Rect->Flaeche()->SetWantFill(true);
    // The colour has red in its lowest byte, unlike the TColor32 pixels that are read back.
    Rect->Flaeche()->SetColor(0x0000FF);
    // The probes tell the two positions apart: (40, 12) and (40, 47) lie outside the unturned box
    // of rows 20 to 40, while (25, 30) and (55, 30) lie inside it and must be white after the
    // turn.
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

// The second object is neither prepared nor drawn by the test, so its bitmap can only come from
// loading. The images are compared as a whole, with border, fill and gradient all switched on to
// cover those paths.
TEST(GraficObjDraw, LoadingRendersTheSamePixelsAsEditing) {
    TGraficObjs Objs;
    TGraficObj* Circle = Objs.AddObject(TGraficObjTyp::goCircle, false);
    Circle->Container()->SetRect({0, 0, 70, 50});
    Circle->Border()->SetStaerke(3);
    Circle->Flaeche()->SetWantFill(true);
    Circle->Farbverlauf()->SetActive(true);
    TGraficObjs Other;
    // Added without a type; the loaded string has to supply it along with everything else.
    auto* Back = static_cast<TGraficObj*>(Other.Add());
    ASSERT_TRUE(Back->LoadFromString(Circle->SaveToString()));
    ASSERT_NE(Back->Bitmap(), nullptr);
    EXPECT_EQ(Back->Bitmap()->Image(), Circle->Bitmap()->Image());
    EXPECT_EQ(Back->Radius(), 34);
}

// The same line is drawn twice, first with rounding on, where the parent must stay fully white,
// then with it off. The second half shows that the empty result comes from the rounding and not
// from the line's position or width.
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
    // Asserts instead of expecting, so a failure stops at the first wrong pixel and does not list
    // up to 4800 of them.
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            ASSERT_EQ(Parent.PixelS(X, Y), clWhite32) << X << "," << Y;
    Line->Abrunden()->SetActive(false);
    // The parent needs no clearing, as the loop has just shown it to be all white.
    Line->Draw(&Parent, false, false, false, false);
    int Red = 0; // without rounding the band's edge
    for (int Y = 0; Y < 60; ++Y)
        for (int X = 0; X < 80; ++X)
            Red += GraficObjDrawIsRed(Parent.PixelS(X, Y)) ? 1 : 0;
    // The line spans 50 columns and is 3 thick, so a complete band gives well over 50 red pixels.
    EXPECT_GT(Red, 50);
}

TEST(GraficObjDraw, TextWithoutLinesKeepsItsBox) {
    TGraficObjs Objs;
    TGraficObj* Text = Objs.AddObject(TGraficObjTyp::goText, false);
    Text->Container()->SetRect({0, 0, 120, 40});
    Text->Prepare(true);
    EXPECT_EQ(Text->Bitmap()->Width(), 120);
    EXPECT_EQ(Text->Bitmap()->Height(), 40);
    // An exact comparison: the pixel must be fully transparent and still have white in its colour
    // bytes.
    EXPECT_EQ(Text->Bitmap()->PixelS(60, 20), TColor32(0x00FFFFFF));
}

TEST(GraficObjDraw, BlurAreaShrinksToTheParentAndBlursWhatLiesBelow) {
    TGraficObjs Objs;
    TGraficObj* Area = Objs.AddObject(TGraficObjTyp::goBlur, false);
    // Sticks out of the 40 x 60 parent on the left and at the bottom. Drawing cuts it to columns 0
    // to 30 and rows 20 to 60, which gives the 30 x 40 bitmap, and the cut rectangle stays in the
    // container.
    Area->Container()->SetRect({-10, 20, 30, 90});
    TBitmap32 Parent;
    Parent.SetSize(40, 60);
    Parent.Clear(clWhite32);
    // Black ends at row 30, inside the area that starts at row 20, so the blur has both colours to
    // mix.
    Parent.FillRectS(0, 0, 40, 30, clBlack32);
    Area->Draw(&Parent, false, false, false, false);
    EXPECT_EQ(Area->Container()->GetRect(), (TRect{0, 20, 30, 60}));
    EXPECT_EQ(Area->Bitmap()->Width(), 30);
    EXPECT_EQ(Area->Bitmap()->Height(), 40);
    // The black above the edge bleeds into the white below it.
    const TColor32 Edge = Parent.PixelS(10, 31);
    // Row 31 was pure white before. A value strictly between 0 and 255 means that it was mixed,
    // not merely overwritten with black.
    EXPECT_LT(RedComponent(Edge), 255);
    EXPECT_GT(RedComponent(Edge), 0);
}

TEST(GraficObjDraw, PictureShowsItsBlurredCopyOnlyWhileBlurIsOn) {
    TGraficObjs Objs;
    TGraficObj* Pic = Objs.AddObject(TGraficObjTyp::goBitmap, false);
    Pic->Container()->SetRect({0, 0, 20, 20});
    Pic->Bitmap()->SetSize(20, 20);
    Pic->Bitmap()->Clear(clWhite32);
    // The edge lies between columns 9 and 10, the last black and the first white one. The blur
    // must lighten the former and darken the latter.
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
    // Exact black and white must return, which shows that blurring left the picture's own pixels
    // alone. The parent is not cleared in between because the opaque picture covers all of it.
    Pic->SetBlur(false);
    Pic->Draw(&Parent, false, false, false, false);
    EXPECT_EQ(Parent.PixelS(9, 10), clBlack32);
    EXPECT_EQ(Parent.PixelS(10, 10), clWhite32);
}

TEST(GraficObjDraw, ThumbnailsAreTwentyLargerAndPutTheObjectBack) {
    TGraficObjs Objs;
    TGraficObj* Rect = Objs.AddObject(TGraficObjTyp::goRectangle, false);
    // A box of 60 x 40 far outside the thumbnail's 80 x 60, so it can appear there only if it is
    // shifted for drawing. The last check makes sure that the shift does not remain in the
    // container.
    Rect->Container()->SetRect({200, 300, 260, 340});
    TBitmap32 Thumb;
    Rect->DrawToThumbNail(&Thumb);
    EXPECT_EQ(Thumb.Width(), 80);
    EXPECT_EQ(Thumb.Height(), 60);
    EXPECT_TRUE(GraficObjDrawIsRed(Thumb.PixelS(9, 12)));
    EXPECT_EQ(Rect->Container()->GetRect(), (TRect{200, 300, 260, 340}));

    TGraficObj* Arrow = Objs.AddObject(TGraficObjTyp::goPfeil, false);
    // An arrow keeps its place in two points and not in a box, so putting it back is checked
    // separately. From 300 to 400 it is 100 long, and the thumbnail must be wider than that.
    Arrow->Dart()->CalcSpitze(300, 200);
    Arrow->Dart()->CalcEnde(400, 200);
    Arrow->DrawToThumbNail(&Thumb);
    EXPECT_GT(Thumb.Width(), 100);
    EXPECT_NE(Thumb.PixelS(1, 1), Thumb.PixelS(9, 1)); // the checkerboard
    EXPECT_EQ(Arrow->Dart()->PfeilSpitze(), QPoint(300, 200));
    EXPECT_EQ(Arrow->Dart()->PfeilEnde(), QPoint(400, 200));
}

} // namespace
} // namespace korvanta::graphics::older
