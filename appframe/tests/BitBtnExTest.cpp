/*
 * Checks which picture a button paints when it has a glyph, an image list or both. The fixture
 * sets up solid colours, red for the list picture and green for the glyph's first state, and the
 * tests render the button and count pixels of each. A glyph has to be present for a picture to
 * appear, and an image list then replaces what the glyph would show.
 */
#include "BitBtnEx.h"

#include "drawing/ImageList.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// How many pixels of the button show exactly this colour.
int bitBtnExPixels(QWidget& Button, QRgb Colour) {
    // Rendering into an image needs no visible window. The comparison masks out the top byte, so
    // callers can pass colours with or without alpha.
    const QImage image = Button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (Colour & 0xFFFFFF);
    return count;
}

// A red 16 x 16 list picture, a four-state glyph strip whose first state is green.
struct BitBtnExFixture : ::testing::Test {
    BitBtnExFixture() {
        QImage red(16, 16, QImage::Format_ARGB32);
        red.fill(0xFFFF0000);
        List.AddImage(red);
        // Four states of 16 by 16 side by side. Only the first is green and the rest are blue, so
        // a wrongly cut strip shows up as blue pixels.
        QImage strip(64, 16, QImage::Format_RGB32);
        strip.fill(0xFF0000FF);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                strip.setPixel(x, y, 0xFF00FF00);
        Strip.SetImage(strip);
        Button.resize(120, 32);
        Button.SetText(QStringLiteral("OK"));
    }
    // List and strip stand before the button so that they are destroyed after it, since the button
    // is given pointers to them.
    TPngImageList List;
    TBitmap Strip;
    TBitBtnEx Button;
};

// A full picture has 16 x 16 = 256 pixels; asking for 200 leaves some room at the edges. No image
// index is set, so the list's first picture is the one shown.
TEST_F(BitBtnExFixture, ShowsTheListPictureWhereTheGlyphWouldBe) {
    Button.SetNumGlyphs(4);
    Button.SetGlyph(&Strip);
    Button.SetImageList(&List);
    EXPECT_EQ(Button.iconSize(), QSize(16, 16));
    EXPECT_GE(bitBtnExPixels(Button, 0xFF0000), 200) << "the list's picture at full size";
    EXPECT_EQ(bitBtnExPixels(Button, 0x00FF00), 0);
}

TEST_F(BitBtnExFixture, WithoutAListTheGlyphsFirstStateShows) {
    Button.SetNumGlyphs(4);
    Button.SetGlyph(&Strip);
    EXPECT_GE(bitBtnExPixels(Button, 0x00FF00), 200);
    EXPECT_EQ(bitBtnExPixels(Button, 0x0000FF), 0) << "only the first of the four states";
}

// An index outside the list and an empty glyph both leave the picture out; the caption stays.
TEST_F(BitBtnExFixture, NoPictureForAnIndexOutsideTheListOrAnEmptyGlyph) {
    Button.SetNumGlyphs(4);
    Button.SetGlyph(&Strip);
    Button.SetImageList(&List);
    // The list holds one picture, at index 0. The green glyph does not step in for the absent one:
    // once a list is set, the glyph only reserves the space.
    Button.SetImageIndex(5);
    EXPECT_EQ(bitBtnExPixels(Button, 0xFF0000), 0);
    EXPECT_EQ(bitBtnExPixels(Button, 0x00FF00), 0);
    EXPECT_EQ(Button.iconSize(), QSize(16, 16)) << "the caption keeps its place beside the empty picture";

    // This button has a list with a picture in it but no glyph, and so it shows no picture at all.
    TBitBtnEx bare;
    bare.resize(120, 32);
    bare.SetImageList(&List);
    EXPECT_TRUE(bare.icon().isNull());
    EXPECT_EQ(bitBtnExPixels(bare, 0xFF0000), 0);
}

// The kind brings its own glyph, and that is what allows the list picture to appear on a button
// that was never given one by hand.
TEST_F(BitBtnExFixture, KindOkGivesCaptionPictureDefaultAndResult) {
    TBitBtnEx ok;
    ok.SetKind(vcl::TBitBtnKind::bkOK);
    EXPECT_EQ(ok.Text(), QStringLiteral("OK"));
    EXPECT_TRUE(ok.Default());
    EXPECT_EQ(ok.ModalResult(), 1);
    EXPECT_FALSE(ok.Glyph()->Empty());
    ok.SetImageList(&List);
    ok.resize(120, 32);
    EXPECT_GE(bitBtnExPixels(ok, 0xFF0000), 200) << "the list's picture over the kind's";
}

} // namespace
