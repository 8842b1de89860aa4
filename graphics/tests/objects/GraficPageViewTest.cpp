// The image view as the page an arrow is dragged on.
#include "objects/GraficPageView.h"
#include "bitmap/ImgView32.h"
#include "objects/Dart.h"

#include <QScrollBar>

#include <gtest/gtest.h>

using namespace korvanta;

TEST(GraficImgPageView, AnArrowDraggedOutOfSightScrollsTheViewAfterIt) {
    TImgView32 view;
    view.SetBounds(0, 0, 100, 80);
    view.SetCentered(false);
    view.Bitmap()->SetSize(300, 200);
    TGraficImgPageView page(view);
    EXPECT_EQ(page.BitmapWidth(), 300);
    EXPECT_EQ(page.BitmapHeight(), 200);
    ASSERT_GT(page.ClientWidth(), 0);

    TDart dart;
    dart.CalcSpitze(10, 10);
    dart.CalcEnde(60, 10);
    dart.FrostMarkRect();
    bool doBreak = true;
    dart.MovePoints(100, 0, false, &page, doBreak);
    // Scrolled by the view's own steps until the end at 160 is in sight, and no step further.
    const int step = view.HScroll()->singleStep();
    const int endX = view.BitmapToControl(QPoint(160, 10)).x();
    EXPECT_LE(endX, page.ClientWidth());
    EXPECT_GT(endX + step, page.ClientWidth());
    EXPECT_EQ(view.HScroll()->value() % step, 0);

    // Back to the start: the view follows the tip to the left edge.
    dart.MovePoints(0, 0, false, &page, doBreak);
    dart.MovePoints(-5, 0, false, &page, doBreak);
    EXPECT_LE(view.HScroll()->value(), 5);
    EXPECT_GT(view.HScroll()->value() + step, 5);
}
