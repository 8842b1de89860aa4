// The drawing settings on device contexts: pens and fonts made and given back, the font texts,
// and the four placements of a background picture, by pixel probes.
#include "charts/BackGroundImage.h"
#include "charts/GraficClassesUtils.h"

#include "core/Font.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/Pen.h"
#include "runtime/ObjectRegistry.h"
#include "widgets/Panel.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

// TColor keeps blue in its high byte and red in its low one, so 0xFF0000 is blue here and 0x0000FF
// is red. ToQColor and FromQColor convert between this order and Qt's.
constexpr TColor GraficDrawBlue = 0xFF0000;
constexpr TColor GraficDrawRed = 0x0000FF;
constexpr TColor GraficDrawWhite = 0xFFFFFF;

// The drawing settings take their device context as a number, not as a canvas. The registry's id
// for a canvas serves as that number, so a test can pass in its own canvas and then read the
// canvas's pen, font or pixels.
std::uint32_t graficDrawDC(TCanvas& Canvas) {
    return ObjectRegistry().IdOf(&Canvas);
}

// A picture W x H in red with a blue top-left pixel, so each copy shows where it starts.
void graficDrawPicture(TBitmap& Bitmap, int W, int H) {
    // RGB32 has no transparency, so a copied pixel can be compared exactly with the colour it was
    // filled with.
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(ToQColor(GraficDrawRed));
    image.setPixelColor(0, 0, ToQColor(GraficDrawBlue));
    Bitmap.SetImage(image);
}

// Converts back to TColor, so that a probe compares directly with the constants above.
TColor graficDrawPixel(TBitmap& Bitmap, int X, int Y) {
    return FromQColor(Bitmap.Image().pixelColor(X, Y));
}

} // namespace

// The makes and destroys behave like a count of open calls: only a make at zero sets a pen, and
// the first destroy after it restores the old one, even if other calls are still open. The count
// here runs 1, 2, 1, 2, 1, 0 before the unknown DC is tried.
TEST(GraficLine, MakeTwiceDestroyOnceGivesThePreviousPenBack) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas& canvas = *bitmap.Canvas();
    canvas.Pen()->SetColor(GraficDrawBlue);
    // Colour and width both differ from what the line will set, so the restored pen can be told
    // from the line's own.
    canvas.Pen()->SetWidth(3);

    graphics::TLine line;
    line.SetColor(GraficDrawRed);
    line.SetWidth(2);
    // The width comes from the first factor alone: 2 x 2.6 = 5.2, which gives 5. The 9 does not
    // enter into it.
    line.MakePen(graficDrawDC(canvas), true, 2.6, 9, true);
    EXPECT_EQ(canvas.Pen()->Color(), GraficDrawRed);
    EXPECT_EQ(canvas.Pen()->Width(), 5); // 2 x 2.6, rounded
    // A pen made by the next call would be white, so red afterwards proves that the call left the
    // canvas alone.
    line.SetColor(GraficDrawWhite);
    line.MakePen(graficDrawDC(canvas), false, 1, 1, false);
    EXPECT_EQ(canvas.Pen()->Color(), GraficDrawRed); // the second make makes nothing

    line.DestroyPen();
    EXPECT_EQ(canvas.Pen()->Color(), GraficDrawBlue);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    // The second call is still open: a make now makes nothing, and its destroy gives nothing back.
    line.MakePen(graficDrawDC(canvas), false, 1, 1, false);
    // Still blue, not the line's white: the make was only counted.
    EXPECT_EQ(canvas.Pen()->Color(), GraficDrawBlue);
    // Two destroys close the two calls still open. With one fewer, the make at the end of this
    // test would again set nothing.
    line.DestroyPen();
    line.DestroyPen();

    // An unknown DC draws nothing and leaves nothing open.
    line.MakePen(987654321, false, 1, 1, false);
    line.DestroyPen();
    line.MakePen(graficDrawDC(canvas), false, 1, 1, false);
    // White is the line's present colour, so this make took effect and nothing was left open by
    // the unknown DC.
    EXPECT_EQ(canvas.Pen()->Color(), GraficDrawWhite);
    line.DestroyPen();
}

// Two rules for bold exist side by side. The style text and GetStyle already count 400 as bold,
// while the font filled by FontAttrsExToFont is not bold at 400 but is at 700. Changing one rule
// to match the other breaks this test.
TEST(GraficFontAttrs, StyleTextsAndThePlatformFontDisagreeOnBoldAsStored) {
    TFontAttrsEx attrs;
    EXPECT_EQ(attrs.StyleToString(), QString());
    EXPECT_EQ(attrs.DisplayText().toQString(), QStringLiteral("Times New Roman (8)"));
    // The blank after the size stays even when no style text follows it.
    EXPECT_EQ(attrs.DisplayString(), QStringLiteral("Times New Roman 8 "));

    attrs.SetWeight(400);
    EXPECT_EQ(attrs.StyleToString(), QStringLiteral("fett"));
    attrs.SetUnderLine(1);
    EXPECT_EQ(attrs.StyleToString(), QStringLiteral("fett,unterstrichen"));
    EXPECT_TRUE(attrs.GetStyle().testFlag(vcl::TFontStyle::fsBold));
    TFont font;
    attrs.FontAttrsExToFont(&font);
    EXPECT_FALSE(font.Style().testFlag(vcl::TFontStyle::fsBold));
    attrs.SetWeight(700);
    attrs.FontAttrsExToFont(&font);
    EXPECT_TRUE(font.Style().testFlag(vcl::TFontStyle::fsBold));

    // A fresh object still has its light starting weight, so "fett" does not appear among its
    // styles.
    TFontAttrsEx styled;
    styled.SetItalic(1);
    styled.SetStrikeOut(1);
    EXPECT_EQ(styled.StyleToString(), QStringLiteral("kursiv,durchgestrichen"));
    styled.SetEscapement(900);
    EXPECT_EQ(styled.DisplayString(),
              QStringLiteral("Times New Roman 8 kursiv,durchgestrichen,Abgeschnitten"));

    // Values outside their ranges are ignored.
    styled.SetWeight(2500);
    styled.SetItalic(2);
    // 50 is the starting weight, as no valid weight was set on this object. An out-of-range value
    // is neither clamped nor taken as "on": the 2 leaves Italic at the 1 set before.
    EXPECT_EQ(styled.Weight(), 50);
    EXPECT_EQ(styled.Italic(), 1);

    const TFontAttrs record = styled.FontAttrsExToFontAttr();
    // The background colour was not set here, so white is the value an untouched object hands on.
    EXPECT_EQ(record.BColor, GraficDrawWhite);
    EXPECT_EQ(record.Escapement, 900);
    EXPECT_EQ(record.Italic, 1);
    EXPECT_EQ(record.FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(record.Format, qint32(styled.Format()->GetFormat()));
    EXPECT_TRUE(record.Transparent);
}

TEST(GraficFontAttrs, PrinterFontsTakeTheProgramWideFactor) {
    TBitmap bitmap;
    bitmap.SetSize(10, 10);
    TCanvas& canvas = *bitmap.Canvas();
    TFontAttrsEx attrs;
    attrs.SetSize(10);
    attrs.SetEscapement(450);

    // The factor is shared by the whole program, so it is put back at the end. The check for 0
    // also relies on no earlier test in the same process having left it changed.
    const double saved = PrinterFontFactor;
    EXPECT_EQ(saved, 0); // before any print template ran
    attrs.MakeFont(graficDrawDC(canvas), 1, 1, true);
    // The height is the size times the factor: 10 x 0 = 0.
    EXPECT_EQ(canvas.Font()->Height(), 0);
    attrs.DestroyFont();

    PrinterFontFactor = 2.6;
    attrs.MakeFont(graficDrawDC(canvas), 1, 1, true);
    // 10 x 2.6 = 26, a positive height. The escapement arrives with its sign turned, 450 as -450.
    EXPECT_EQ(canvas.Font()->Height(), 26);
    EXPECT_EQ(canvas.Font()->Orientation(), -450);
    attrs.DestroyFont();
    // Reached even when a check above fails, since EXPECT does not leave the test.
    PrinterFontFactor = saved;
}

TEST(GraficFontAttrs, TheDialogTakesBackWhatTheChooserGivesOrNothing) {
    TFontAttrsEx attrs;
    int notifications = 0;
    attrs.OnChange = [&notifications](QObject*) { ++notifications; };
    // The chooser is a program-wide hook. Setting one returns the one before, which is kept to be
    // restored at the end. This one first checks that the font it is given already carries the
    // settings' name.
    const TFontItemChooser previous = SetFontItemChooser([](TFont& Font, QWidget*) {
        EXPECT_EQ(Font.Name(), QStringLiteral("Times New Roman"));
        Font.SetName(QStringLiteral("Verdana"));
        Font.SetSize(12);
        Font.SetColor(GraficDrawRed);
        Font.SetStyle(vcl::TFontStyle::fsBold | vcl::TFontStyle::fsUnderline);
        return true;
    });
    EXPECT_TRUE(attrs.OpenDialog());
    EXPECT_EQ(attrs.FontName().toQString(), QStringLiteral("Verdana"));
    EXPECT_EQ(attrs.Size(), 12);
    EXPECT_EQ(attrs.ForeColor(), GraficDrawRed);
    // The font knows only bold or not, so bold comes back as weight 700, the value that also makes
    // a bold font on the way out.
    EXPECT_EQ(attrs.Weight(), 700);
    EXPECT_EQ(attrs.UnderLine(), 1);
    EXPECT_EQ(attrs.Italic(), 0);
    // Name, size, colour, bold and underline all changed, yet listeners hear of it once.
    EXPECT_EQ(notifications, 1);

    // Changes the font and then declines. The 30 must not show up in the settings, so the
    // chooser's font cannot be written back before its answer is known.
    SetFontItemChooser([](TFont& Font, QWidget*) {
        Font.SetSize(30);
        return false;
    });
    EXPECT_FALSE(attrs.OpenDialog());
    EXPECT_EQ(attrs.Size(), 12);
    EXPECT_EQ(notifications, 1);
    SetFontItemChooser(previous);
}

TEST(GraficColProps, AFontChangeOfAColumnReachesTheList) {
    TColProps props;
    int notifications = 0;
    props.OnChange = [&notifications](QObject*) { ++notifications; };
    TColProp* prop = props.Add();
    // Adding may notify by itself, so the count is taken afterwards and only the header's change
    // is measured.
    const int afterAdd = notifications;
    prop->Header()->SetSize(11);
    EXPECT_EQ(notifications, afterAdd + 1);
    // Header and column have separate fonts: the header's 11 leaves the column at 8.
    EXPECT_EQ(props.Items(0)->Column()->Size(), 8);
}

namespace {

struct GraficPlacementCase {
    const char* Name;
    TBitmapDrawStyle Style;
    QRect Border; // left, top, right, bottom as the border's four values
    struct Probe {
        int X;
        int Y;
        TColor Color;
    };
    // Probes sit on both sides of an edge. For the centred case the picture starts at (100 - 40) /
    // 2 = 30 and (50 - 20) / 2 = 15 and covers 30 to 69 by 15 to 34, so 29 and 70 across and 35
    // down must stay white.
    std::vector<Probe> Probes;
};

// Background white; picture red with a blue top-left pixel; control 100 x 50, picture 40 x 20.
const GraficPlacementCase GraficPlacementCases[] = {
    {"centre",
     TBitmapDrawStyle::bdsCenter,
     {},
     {{30, 15, GraficDrawBlue},
      {29, 15, GraficDrawWhite},
      {69, 34, GraficDrawRed},
      {70, 34, GraficDrawWhite},
      {69, 35, GraficDrawWhite}}},
    {"centre moved by the border",
     TBitmapDrawStyle::bdsCenter,
     {4, 2, 0, 0},
     {{34, 17, GraficDrawBlue}, {33, 17, GraficDrawWhite}}},
    {"none at the border's corner",
     TBitmapDrawStyle::bdsNone,
     {7, 3, 0, 0},
     {{7, 3, GraficDrawBlue}, {6, 3, GraficDrawWhite}, {46, 22, GraficDrawRed}, {47, 22, GraficDrawWhite}}},
    // Tiles from 5, 5 every 40 x 20, cut at 100 - 10 and 50 - 10.
    {"tiles",
     TBitmapDrawStyle::bdsFill,
     {5, 5, 10, 10},
     {{5, 5, GraficDrawBlue},
      {45, 5, GraficDrawBlue},
      {85, 5, GraficDrawBlue},
      {5, 25, GraficDrawBlue},
      {85, 25, GraficDrawBlue},
      {89, 39, GraficDrawRed},
      {90, 30, GraficDrawWhite},
      {50, 40, GraficDrawWhite},
      {4, 10, GraficDrawWhite},
      {10, 4, GraficDrawWhite}}},
    {"stretch over the whole control",
     TBitmapDrawStyle::bdsStretch,
     {5, 5, 10, 10},
     {{0, 0, GraficDrawBlue},
      {1, 1, GraficDrawBlue},
      {3, 0, GraficDrawRed},
      {0, 3, GraficDrawRed},
      {99, 49, GraficDrawRed}}},
};

} // namespace

TEST(GraficBackGround, TheFourPlacementsByPixelProbes) {
    for (const GraficPlacementCase& c : GraficPlacementCases) {
        SCOPED_TRACE(c.Name);
        TPanel panel;
        panel.SetBounds(0, 0, 100, 50);
        TControlBackGround background(&panel);
        graficDrawPicture(*background.Bitmap(), 40, 20);
        background.SetDrawStyle(c.Style);
        background.Border()->SetLeft(c.Border.left());
        background.Border()->SetTop(c.Border.top());
        // The case's QRect is built from left, top, width and height, so the border's right and
        // bottom values are read back through width() and height(), not right() and bottom().
        background.Border()->SetRight(c.Border.width());
        background.Border()->SetBottom(c.Border.height());
        // An inactive background draws nothing, and the white probes would then pass without
        // proving anything.
        ASSERT_TRUE(background.Active());

        TBitmap target;
        target.SetSize(100, 50);
        target.Canvas()->Brush()->SetColor(GraficDrawWhite);
        target.Canvas()->FillRect(QRect(0, 0, 100, 50));
        background.Draw(graficDrawDC(*target.Canvas()));
        // In the stretched case each picture pixel grows to 100 / 40 = 2.5 by 50 / 20 = 2.5, so
        // the blue one still shows at 1, 1 but no longer at 3, 0 or 0, 3.
        for (const auto& probe : c.Probes) {
            EXPECT_EQ(graficDrawPixel(target, probe.X, probe.Y), probe.Color) << probe.X << ", " << probe.Y;
        }

        // The concatenated picture places it the same way on its own size.
        background.DrawToConcatBitmap(QRect(0, 0, 100, 50));
        for (const auto& probe : c.Probes) {
            // White stands for pixels the picture did not touch. The concatenated bitmap is not
            // filled with white here, so only the picture's own pixels are compared.
            if (probe.Color != GraficDrawWhite) {
                EXPECT_EQ(graficDrawPixel(*background.BitmapConcat(), probe.X, probe.Y), probe.Color);
            }
        }
    }
}

TEST(GraficBackGround, NothingWithoutAPictureOrAWindowControl) {
    TPanel panel;
    panel.SetBounds(0, 0, 100, 50);
    TBitmap target;
    target.SetSize(100, 50);
    target.Canvas()->Brush()->SetColor(GraficDrawWhite);
    target.Canvas()->FillRect(QRect(0, 0, 100, 50));

    TControlBackGround empty(&panel);
    EXPECT_FALSE(empty.Active());
    // In image mode with no picture, drawing on DC 0 only has to return.
    empty.SetImageMode(TImageMode::imImage);
    empty.Draw(0);
    empty.SetImageMode(TImageMode::imBitmap);
    empty.Draw(graficDrawDC(*target.Canvas()));
    EXPECT_EQ(graficDrawPixel(target, 0, 0), GraficDrawWhite);

    // The holder's kind: no window control, no image control, nothing drawn.
    QObject holder;
    // The owner is a plain QObject. Active() still says true because a picture is there, so it
    // alone does not tell whether anything will be drawn.
    TBackGroundBitmap detached(&holder);
    graficDrawPicture(*detached.Bitmap(), 40, 20);
    EXPECT_TRUE(detached.Active());
    detached.SetImageMode(TImageMode::imImage);
    detached.CreateImage();
    EXPECT_EQ(detached.Image(), nullptr);
    detached.SetImageMode(TImageMode::imBitmap);
    detached.Draw(graficDrawDC(*target.Canvas()));
    EXPECT_EQ(graficDrawPixel(target, 0, 0), GraficDrawWhite);

    // Hidden, a picture draws nothing either.
    TControlBackGround hidden(&panel);
    graficDrawPicture(*hidden.Bitmap(), 40, 20);
    hidden.SetShow(false);
    EXPECT_FALSE(hidden.Active());
    hidden.Draw(graficDrawDC(*target.Canvas()));
    EXPECT_EQ(graficDrawPixel(target, 0, 0), GraficDrawWhite);
}

// In image mode the picture is held by a control of its own on the panel. That control exists only
// while the mode is imImage and the background is shown; hiding removes it and showing brings it
// back.
TEST(GraficBackGround, ImageModeLiesBelowTheChildrenAndHandsTheMouseToTheControl) {
    TPanel panel;
    panel.SetBounds(0, 0, 100, 50);
    TPanel child(&panel);
    child.SetParent(&panel);
    // Covers 60 to 79 by 10 to 29, clear of the mouse points used below.
    child.SetBounds(60, 10, 20, 20);
    QPoint moved(-1, -1);
    QPoint pressed(-1, -1);
    int presses = 0;
    int releases = 0;
    panel.OnMouseMove = [&moved](QObject*, vcl::TShiftState, int X, int Y) { moved = QPoint(X, Y); };
    panel.OnMouseDown = [&](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        ++presses;
        pressed = QPoint(X, Y);
    };
    panel.OnMouseUp = [&releases](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { ++releases; };

    TControlBackGround background(&panel);
    graficDrawPicture(*background.Bitmap(), 40, 20);
    background.SetImageMode(TImageMode::imImage);
    EXPECT_NE(background.Image(), nullptr);
    background.SetShow(false);
    EXPECT_EQ(background.Image(), nullptr);
    // Leaves image mode first, so that setting it again is a real change made while hidden.
    background.SetImageMode(TImageMode::imBitmap);
    background.SetImageMode(TImageMode::imImage); // hidden: still none
    EXPECT_EQ(background.Image(), nullptr);
    background.SetShow(true);
    // Fetched after the last change of visibility, because a pointer taken before hiding must not
    // be used again.
    TBackGroundImage* image = background.Image();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->WinControl(), &panel);
    // Index 0 is the back of the stacking order, although the child was on the panel first.
    EXPECT_EQ(panel.Controls(0), image);
    // The image covers the panel from its origin, so a point on the image is the same point on the
    // panel and the handlers below see the coordinates unchanged.
    EXPECT_EQ(image->BoundsRect(), QRect(0, 0, 100, 50));
    EXPECT_EQ(FromQColor(image->Picture()->Bitmap()->Image().pixelColor(0, 0)), GraficDrawBlue);

    panel.Widget().show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.Widget()));
    // The events go to the image itself, so the panel's handlers run only if the image passes them
    // on.
    QTest::mouseMove(image, QPoint(12, 7));
    EXPECT_EQ(moved, QPoint(12, 7));
    QTest::mousePress(image, Qt::LeftButton, {}, QPoint(20, 9));
    QTest::mouseRelease(image, Qt::LeftButton, {}, QPoint(20, 9));
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(pressed, QPoint(20, 9));
    EXPECT_EQ(releases, 1);
    // A right press stays with the image control.
    QTest::mousePress(image, Qt::RightButton, {}, QPoint(20, 9));
    QTest::mouseRelease(image, Qt::RightButton, {}, QPoint(20, 9));
    EXPECT_EQ(presses, 1);
}
