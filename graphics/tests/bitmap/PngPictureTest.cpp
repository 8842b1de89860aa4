/*
 * Loads small PNG fixtures and checks the decoded picture together with the transparency
 * information returned beside it. The expected pixels show how the two agree: in bit mode key
 * pixels have alpha 0, in partial mode intermediate alpha values survive, and without transparency
 * everything stays opaque. Damaged data and a missing file must end in exceptions of different
 * types.
 */
#include "bitmap/PngPicture.h"
#include "TestHelpers.h"
#include "drawing/Bitmap.h"

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::MessageOf;

namespace {

QString PngPictureFixture(const char* Name) {
    return test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(Name));
}

} // namespace

TEST(PngPicture, GivesThePictureWithItsTransparencyModeAndKeyColour) {
    // A colour key: the picture's key pixels are transparent, the key colour is told.
    const TPngPicture keyed = LoadPngPicture(PngPictureFixture("rgb_trns.png"));
    EXPECT_EQ(int(keyed.Transparency.Mode), int(TPngTransparencyMode::ptmBit));
    EXPECT_EQ(keyed.Transparency.TransparentColor, clFuchsia);
    // The size is settled first, as the pixel reads below need coordinates inside the picture.
    ASSERT_EQ(keyed.Picture.size(), QSize(3, 3));
    EXPECT_EQ(keyed.Picture.format(), QImage::Format_ARGB32);
    for (const QPoint& p : {QPoint(1, 1), QPoint(2, 2), QPoint(2, 0), QPoint(0, 2)})
        EXPECT_EQ(qAlpha(keyed.Picture.pixel(p)), 0) << p.x() << "," << p.y();
    EXPECT_EQ(keyed.Picture.pixel(0, 0), qRgba(10, 20, 30, 255));

    const TPngPicture palette = LoadPngPicture(PngPictureFixture("palette_key.png"));
    EXPECT_EQ(int(palette.Transparency.Mode), int(TPngTransparencyMode::ptmBit));
    EXPECT_EQ(palette.Transparency.TransparentColor, clFuchsia);
    EXPECT_EQ(qAlpha(palette.Picture.pixel(2, 2)), 0);
    EXPECT_EQ(palette.Picture.pixel(1, 0), qRgba(200, 100, 50, 255));

    const TPngPicture partial = LoadPngPicture(PngPictureFixture("palette_partial.png"));
    EXPECT_EQ(int(partial.Transparency.Mode), int(TPngTransparencyMode::ptmPartial));
    EXPECT_EQ(qAlpha(partial.Picture.pixel(1, 0)), 128);

    const TPngPicture alpha = LoadPngPicture(PngPictureFixture("grey_alpha.png"));
    EXPECT_EQ(int(alpha.Transparency.Mode), int(TPngTransparencyMode::ptmPartial));
    // The colour is not multiplied by the alpha: grey 90 stays 90 at alpha 64.
    EXPECT_EQ(alpha.Picture.pixel(1, 1), qRgba(90, 90, 90, 64));

    const TPngPicture none = LoadPngPicture(PngPictureFixture("rgb_none.png"));
    EXPECT_EQ(int(none.Transparency.Mode), int(TPngTransparencyMode::ptmNone));
    // This is the same colour as the key in the files above, yet it stays opaque because this file
    // declares no transparency.
    EXPECT_EQ(none.Picture.pixel(1, 1), qRgba(255, 0, 255, 255));
}

TEST(PngPicture, ATruncatedFileRaises) {
    const QByteArray whole = test::ReadFileBytes(PngPictureFixture("rgba.png"));
    // The cuts fall in the last checksum byte, one byte before the 12-byte end chunk, inside the
    // header of the second chunk (the signature and IHDR take 33 bytes), and right after the
    // signature.
    for (const qsizetype keep : {whole.size() - 1, whole.size() - 13, qsizetype(40), qsizetype(8)}) {
        EXPECT_NE(MessageOf<EInvalidGraphic>([&] { ReadPngPicture(whole.left(keep)); }), "<no exception>")
            << keep;
    }
    EXPECT_NE(MessageOf<EFOpenError>([&] { LoadPngPicture(PngPictureFixture("missing.png")); }),
              "<no exception>");
}
