/*
 * Checks that a TFontItem puts its font, angle and colours on a canvas, and that nested MakeFont
 * calls need as many DestroyFont calls before the canvas has its earlier font and brush back.
 */
#include "FontItem.h"

#include "core/Font.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "text/BaseUtils.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(FontItemDrawTest, MakeFontLendsTheDescriptionToTheCanvasUntilDestroyFont) {
    TCanvas canvas;
    canvas.Font()->SetName("Arial");
    canvas.Brush()->SetColor(clRed);
    TFontItem item;
    item.SetFontName(AnsiString("Verdana"));
    item.SetSize(9);
    item.SetEscapement(450);
    item.SetForeColor(0x00FF00);
    item.SetBackColor(0x0000FF);
    item.SetTransparent(false);
    item.SetWeight(700);
    int beeps = 0;
    // The handler refers to the local counter, so it must be removed before the test returns.
    SetBeepHandler([&](int) { ++beeps; });

    item.MakeFont(&canvas, 1.5, 7, true, 1.5);
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Verdana"));
    // Printer size round(9 x 1.5) = 14 (13.5 to even), height round(14 x 1.5) = 21.
    EXPECT_EQ(canvas.Font()->Height(), 21);
    // The angle reaches the canvas with its sign turned: 450 becomes -450.
    EXPECT_EQ(canvas.Font()->Orientation(), -450);
    EXPECT_EQ(canvas.Font()->Color(), 0x00FF00);
    EXPECT_EQ(canvas.Font()->Style(), vcl::TFontStyles(vcl::TFontStyle::fsBold));
    EXPECT_EQ(canvas.Brush()->Color(), 0x0000FF);
    EXPECT_EQ(canvas.Brush()->Style(), vcl::TBrushStyle::bsSolid);

    // With all factors at 1 the size 9 passes through unchanged. This is the second open call.
    item.MakeFont(&canvas, 1, 1, false, 1);
    EXPECT_EQ(canvas.Font()->Height(), 9);
    item.MakeFont(&canvas, 1, 1, false, 1);
    EXPECT_EQ(beeps, 1) << "a third open call only beeps";

    item.DestroyFont();
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Verdana")) << "one call is still open";
    item.DestroyFont();
    EXPECT_EQ(canvas.Font()->Name(), QStringLiteral("Arial"));
    EXPECT_EQ(canvas.Brush()->Color(), clRed);
    // The third MakeFont opened nothing, so this call finds nothing left to close.
    item.DestroyFont();
    SetBeepHandler(nullptr);
}
