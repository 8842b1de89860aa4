/*
 * Checks a scrolling, zooming bitmap view through its coordinate mapping, scroll bars, mouse
 * events and painting. Each test builds its own view, fixes its bounds first and then sets scale,
 * centring and bitmap size, from which the offsets and scroll ranges follow. Control coordinates
 * become bitmap coordinates by subtracting the offset and dividing by the scale, and the mouse
 * handlers receive the converted values. Painting is checked on a grabbed image of the widget as
 * well as inside the paint stage callback.
 */
#include "bitmap/ImgView32.h"

#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Keeps the arguments of one press, so that they can be checked after the event has been
// delivered.
struct ImgViewPress {
    vcl::TMouseButton Button;
    int X;
    int Y;
    TCustomLayer* Layer;
};

} // namespace

TEST(ImgView32, AtScaleTwoControlPointsMapToHalfTheirBitmapCoordinates) {
    TImgView32 view;
    view.SetBounds(0, 0, 100, 80);
    view.SetCentered(false);
    view.SetScale(2);
    view.Bitmap()->SetSize(300, 200);
    EXPECT_EQ(view.ControlToBitmap(QPoint(10, 10)), QPoint(5, 5));
    EXPECT_EQ(view.BitmapToControl(QPoint(5, 5)), QPoint(10, 10));
    EXPECT_EQ(view.ControlToBitmap(QPoint(11, 11)), QPoint(5, 5));
    // Scrolled by 40 control pixels: 20 bitmap pixels further.
    view.HScroll()->setValue(40);
    // The offset is the scroll position negated, so control x 10 lies (10 + 40) / 2 = 25 pixels
    // into the bitmap; y is not scrolled and stays 5.
    EXPECT_EQ(view.OffsetHorz(), -40);
    EXPECT_EQ(view.ControlToBitmap(QPoint(10, 10)), QPoint(25, 5));
    // A scale of 0 is ignored.
    view.SetScale(0);
    EXPECT_EQ(view.Scale(), 2);
}

TEST(ImgView32, ASmallBitmapStandsCentredOrAtTheCorner) {
    TImgView32 view;
    view.SetBounds(0, 0, 100, 80);
    view.Bitmap()->SetSize(20, 10);
    EXPECT_TRUE(view.HScroll()->isHidden());
    EXPECT_TRUE(view.VScroll()->isHidden());
    // Half of the free space on each axis: (100 - 20) / 2 = 40 and (80 - 10) / 2 = 35.
    EXPECT_EQ(view.OffsetHorz(), 40);
    EXPECT_EQ(view.OffsetVert(), 35);
    EXPECT_EQ(view.ControlToBitmap(QPoint(40, 35)), QPoint(0, 0));
    view.SetCentered(false);
    EXPECT_EQ(view.OffsetHorz(), 0);
    // Too wide for the view: the horizontal bar shows and ranges over the rest.
    view.Bitmap()->SetSize(150, 10);
    EXPECT_FALSE(view.HScroll()->isHidden());
    EXPECT_TRUE(view.VScroll()->isHidden());
    EXPECT_EQ(view.HScroll()->maximum(), 150 - view.ViewportRect().width());
    view.SetScrollBarVisibility(vcl::TScrollBarVisibility::svHidden);
    EXPECT_TRUE(view.HScroll()->isHidden());
    // With the bars hidden by setting, the viewport takes the whole control even though the bitmap
    // is still too wide.
    EXPECT_EQ(view.ViewportRect(), QRect(0, 0, 100, 80));
    // The vertical bar now shows although the 10 rows fit.
    view.SetScrollBarVisibility(vcl::TScrollBarVisibility::svAlways);
    EXPECT_FALSE(view.VScroll()->isHidden());
}

TEST(ImgView32, APressReportsBitmapCoordinatesWithoutALayer) {
    TImgView32 view;
    view.SetBounds(0, 0, 100, 80);
    view.SetCentered(false);
    view.SetScale(2);
    view.Bitmap()->SetSize(300, 200);
    view.show();
    std::vector<ImgViewPress> presses;
    view.OnMouseDown = [&](QObject* Sender, vcl::TMouseButton Button, vcl::TShiftState, int X, int Y,
                           TCustomLayer* Layer) {
        EXPECT_EQ(Sender, &view);
        presses.push_back({Button, X, Y, Layer});
    };
    std::vector<QPoint> moves;
    view.OnMouseMove = [&](QObject*, vcl::TShiftState, int X, int Y, TCustomLayer*) {
        moves.push_back({X, Y});
    };
    QPoint released;
    view.OnMouseUp = [&](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y, TCustomLayer*) {
        released = {X, Y};
    };
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(&view, QPoint(31, 20));
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(31, 20));
    // Stops here if the count is wrong, since presses[0] below would be out of range.
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].Button, vcl::TMouseButton::mbLeft);
    EXPECT_EQ(QPoint(presses[0].X, presses[0].Y), QPoint(5, 5));
    EXPECT_EQ(presses[0].Layer, nullptr);
    ASSERT_FALSE(moves.empty());
    // Only the last move is compared, so extra move events do no harm; 31 / 2 is rounded down to
    // 15.
    EXPECT_EQ(moves.back(), QPoint(15, 10));
    EXPECT_EQ(released, QPoint(15, 10));
}

TEST(ImgView32, PaintsTheScaledBitmapAndThenThePaintStage) {
    TImgView32 view;
    view.SetBounds(0, 0, 60, 40);
    view.SetCentered(false);
    view.SetScale(2);
    view.Bitmap()->SetSize(10, 10);
    view.Bitmap()->Clear(0xFF0000FF);
    // At scale 2 this single pixel covers 2..3 on both axes, which is why (3, 3) is red below and
    // (4, 4) is blue.
    view.Bitmap()->SetPixelS(1, 1, 0xFFFF0000);
    int stages = 0;
    view.OnPaintStage = [&](QObject*, TBitmap32& Buffer) {
        ++stages;
        EXPECT_EQ(Buffer.Width(), view.ViewportRect().width());
        // The bitmap is already there; the stage draws over it.
        EXPECT_EQ(Buffer.PixelS(2, 2), 0xFFFF0000u);
        // Lies right of the scaled bitmap, which ends at 20, so the green can only come from the
        // stage.
        Buffer.FillRectS(50, 0, 60, 10, 0xFF00FF00);
    };
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The number of repaints is left open; at least one must have reached the stage.
    EXPECT_GE(stages, 1);
    EXPECT_EQ(shown.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(shown.pixel(4, 4), 0xFF0000FFu);
    EXPECT_EQ(shown.pixel(55, 5), 0xFF00FF00u);
    // Beside the bitmap, the view's colour.
    view.SetColor(clWhite);
    const QImage white = view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The point (30, 30) is outside both the 20 x 20 bitmap and the green rectangle.
    EXPECT_EQ(white.pixel(30, 30), 0xFFFFFFFFu);
}
