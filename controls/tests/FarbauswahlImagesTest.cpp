/*
 * Checks the images and conversions behind the colour picker: the shade square, the hue strip, the
 * brightness bar and the hex texts. Expected colours are built with Rgb and compared with pixels
 * read back through FarbauswahlPixelAt, so both helpers must use the same channel order.
 */
#include "FarbauswahlImages.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// QRgb keeps red in the higher byte, whereas the TColor values here keep it in the lowest, so the
// channels are repacked before comparing.
TColor FarbauswahlPixelAt(const QImage& Image, int X, int Y) {
    const QRgb pixel = Image.pixel(X, Y);
    return TColor(qRed(pixel) | (qGreen(pixel) << 8) | (qBlue(pixel) << 16));
}

TColor Rgb(int Red, int Green, int Blue) {
    return TColor(Red | (Green << 8) | (Blue << 16));
}

TEST(FarbauswahlImagesTest, TheShadeSquareRunsFromWhiteAndTheColourToBlack) {
    const QImage red = MakeGradient(Rgb(255, 0, 0));
    ASSERT_EQ(red.size(), QSize(255, 256));
    const struct {
        int X, Y;
        TColor Color;
    } pixels[] = {
        {0, 0, Rgb(255, 255, 255)},
        {254, 0, Rgb(255, 0, 0)},
        {127, 0, Rgb(255, 127, 127)},
        {0, 128, Rgb(127, 127, 127)},
    };
    for (const auto& p : pixels)
        EXPECT_EQ(FarbauswahlPixelAt(red, p.X, p.Y), p.Color) << p.X << "," << p.Y;
    // An ASSERT stops at the first wrong column instead of reporting up to 255 of them.
    for (int x = 0; x < 255; ++x)
        ASSERT_EQ(FarbauswahlPixelAt(red, x, 255), 0) << "bottom row, column " << x;
    // Other colours keep their corners; their bottom row may keep a channel of 1 where a start value
    // stopped shrinking below its step.
    for (TColor color : {Rgb(12, 200, 99), Rgb(0, 0, 0), Rgb(255, 255, 255)}) {
        const QImage square = MakeGradient(color);
        EXPECT_EQ(FarbauswahlPixelAt(square, 0, 0), Rgb(255, 255, 255)) << color;
        EXPECT_EQ(FarbauswahlPixelAt(square, 254, 0), color) << color;
    }
    // A negative colour yields a null image, not a black square.
    EXPECT_TRUE(MakeGradient(-1).isNull());
}

TEST(FarbauswahlImagesTest, HueStripRowsFollowTheSixRuns) {
    const struct {
        int Row;
        TColor Color;
    } rows[] = {
        {0, Rgb(255, 0, 0)},    {41, Rgb(255, 0, 246)},  {42, Rgb(255, 0, 253)},
        {43, Rgb(252, 0, 255)}, {86, Rgb(0, 6, 255)},    {128, Rgb(0, 255, 252)},
        {171, Rgb(6, 255, 0)},  {213, Rgb(255, 252, 0)}, {255, Rgb(255, 0, 0)},
    };
    // Six runs share 256 rows, about 42.7 each, which is why the samples sit around rows 42, 86,
    // 128, 171 and 213. The strip begins and ends in red.
    const QImage strip = MakeHueStrip();
    ASSERT_EQ(strip.size(), QSize(19, 256));
    for (const auto& r : rows) {
        EXPECT_EQ(HueStripColor(r.Row), r.Color) << r.Row;
        EXPECT_EQ(FarbauswahlPixelAt(strip, 18, r.Row), r.Color) << r.Row;
    }
}

TEST(FarbauswahlImagesTest, TheBrightnessBarHasTheBaseColourAtColumn128AndBlackAtColumn0) {
    const TColor base = Rgb(200, 100, 50);
    const QImage bar = MakeHelligkeitsImage(base, 19, 128);
    ASSERT_EQ(bar.size(), QSize(255, 19));
    EXPECT_EQ(FarbauswahlPixelAt(bar, 128, 19 / 2), base);
    EXPECT_EQ(FarbauswahlPixelAt(bar, 0, 19 / 2), 0);
    // For red, 200 + 126 * 55 / 128 is about 254.1, giving 254; green comes to about 252.6 and
    // gives 253.
    EXPECT_EQ(HelligkeitsColumnColor(base, 254), Rgb(254, 253, 252)) << "126 steps of (255 - c) / 128";
    // Column 64 is half of 128, so each base channel is halved.
    EXPECT_EQ(HelligkeitsColumnColor(base, 64), Rgb(100, 50, 25));
    EXPECT_EQ(FarbauswahlPixelAt(bar, 128, 1), 0) << "the marker's black triangle";
    EXPECT_EQ(FarbauswahlPixelAt(bar, 125, 0), Rgb(255, 255, 255)) << "its white outline";
}

TEST(FarbauswahlImagesTest, HexEditsShowAndReadTheStoredAndTheWebOrder) {
    EXPECT_EQ(ColorToHexEditText(Rgb(255, 0, 0)), "0000FF");
    EXPECT_EQ(ColorToHexWebEditText(Rgb(255, 0, 0)), "FF0000");
    EXPECT_EQ(ColorToHexEditText(TColor(0x01ABCDEF)), "1ABCDEF") << "at least six digits";
    EXPECT_EQ(ColorFromHexWebEditText(QStringLiteral("FF0000")), 255);
    EXPECT_EQ(ColorFromHexEditText(QStringLiteral("FF0000")), 16711680);
    EXPECT_EQ(ColorFromHexEditText(QStringLiteral("xyz")), 0);
    // Short web text is not padded to six digits first: \"12\" gives 0x12, not 0x120000.
    EXPECT_EQ(ColorFromHexWebEditText(QStringLiteral("12")), 0x12);
}

} // namespace
