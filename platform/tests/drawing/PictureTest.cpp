/*
 * Checks that pictures survive loading and saving, and that the image control places them
 * correctly. The TPicture tests write files into a temporary directory or take fixtures, load
 * them, and compare pixels, bytes and the number of OnChange calls. The TImage tests set a bitmap
 * into the control's own picture and look at the rectangle, the size and the flags that follow
 * from it.
 */
#include "drawing/Picture.h"
#include "TestHelpers.h"
#include "stream/PropManager.h"
#include "widgets/Image.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using vcl::TPixelFormat;

namespace {

QString PictureFixture(const char* Name) {
    return test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(Name));
}

// The picture mixes half transparent, fully transparent and opaque pixels, so a save that drops or
// flattens the alpha channel shows up in the comparison.
QImage PictureWithAlpha() {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0x80FF0000);
    image.setPixel(1, 1, 0x00000000);
    image.setPixel(2, 0, 0xFF00FF00);
    return image;
}

} // namespace

TEST(Picture, APngWithAlphaComesBackPixelEqualAsPng) {
    QTemporaryDir dir;
    ASSERT_TRUE(PictureWithAlpha().save(dir.filePath("in.png")));
    TPicture picture;
    int changes = 0;
    picture.OnChange = [&](QObject*) { ++changes; };
    picture.LoadFromFile(dir.filePath("in.png"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.Bitmap()->PixelFormat(), TPixelFormat::pf32bit);
    EXPECT_EQ(picture.Width(), 3);
    EXPECT_EQ(picture.Height(), 2);
    picture.SaveToFile(dir.filePath("out.png"));
    EXPECT_TRUE(test::ReadFileBytes(dir.filePath("out.png")).startsWith("\x89PNG"));
    // The reader may choose another pixel layout than the one saved, so the image is converted to
    // ARGB32 before it is compared.
    EXPECT_EQ(QImage(dir.filePath("out.png")).convertToFormat(QImage::Format_ARGB32), PictureWithAlpha());
}

TEST(Picture, ABmpKeepsItsPixelFormatAndADrawnPictureSavesAsBmp) {
    QTemporaryDir dir;
    TPicture picture;
    picture.LoadFromFile(PictureFixture("bitmap-8bit-3x1.bmp"));
    EXPECT_EQ(picture.Bitmap()->PixelFormat(), TPixelFormat::pf8bit);
    picture.SaveToFile(dir.filePath("out.bmp"));
    EXPECT_EQ(test::ReadFileBytes(dir.filePath("out.bmp")),
              test::ReadFileBytes(PictureFixture("bitmap-8bit-3x1.bmp")));

    // Once the pixel format of a loaded PNG is changed, the picture is saved as a bitmap. The name
    // drawn.png does not alter that: the file starts with BM, the mark of a BMP.
    ASSERT_TRUE(PictureWithAlpha().save(dir.filePath("in.png")));
    picture.LoadFromFile(dir.filePath("in.png"));
    picture.Bitmap()->SetPixelFormat(TPixelFormat::pf24bit);
    picture.SaveToFile(dir.filePath("drawn.png"));
    EXPECT_TRUE(test::ReadFileBytes(dir.filePath("drawn.png")).startsWith("BM"));
}

TEST(Picture, AFailedLoadRaisesAndKeepsTheOldPicture) {
    QTemporaryDir dir;
    const QByteArray bmp = test::ReadFileBytes(PictureFixture("bitmap-24bit-2x2.bmp"));
    // Only the last four bytes are missing, so the header still reads well and the error shows
    // only in the pixel data.
    test::WriteFileBytes(dir.filePath("cut.bmp"), bmp.left(bmp.size() - 4));
    // The PNG signature is genuine and the rest is not, so a check of the first bytes alone would
    // let this file through.
    test::WriteFileBytes(dir.filePath("noise.png"), "\x89PNG\r\n\x1a\n garbage");
    TPicture picture;
    picture.LoadFromFile(PictureFixture("bitmap-8bit-3x1.bmp"));
    // The handler is set after the good load, so the counter sees only what the failed loads do;
    // it must stay at 0.
    int changes = 0;
    picture.OnChange = [&](QObject*) { ++changes; };
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("cut.bmp")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("noise.png")), EInvalidGraphic);
    EXPECT_THROW(picture.LoadFromFile(dir.filePath("missing.png")), EFOpenError);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picture.Width(), 3);
}

TEST(Image, PlacesItsPictureAsStretchCenterAndProportionalSay) {
    TImage image;
    image.SetBounds(0, 0, 100, 50);
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    image.Picture()->Bitmap()->SetImage(picture);
    // Centring halves the free space: (100 - 20) / 2 = 40 and (50 - 10) / 2 = 20. With proportions
    // kept, both directions allow a factor of 5, so the picture fills the control just as the
    // plain stretch does.
    const struct {
        const char* Name;
        bool Stretch, Center, Proportional;
        QRect Dest;
    } cases[] = {
        {"natural size top-left", false, false, false, {0, 0, 20, 10}},
        {"natural size centred", false, true, false, {40, 20, 20, 10}},
        {"stretched over the control", true, false, false, {0, 0, 100, 50}},
        {"stretched with its proportions", true, false, true, {0, 0, 100, 50}},
        {"proportional alone does not grow it", false, false, true, {0, 0, 20, 10}},
    };
    for (const auto& c : cases) {
        image.SetStretch(c.Stretch);
        image.SetCenter(c.Center);
        image.SetProportional(c.Proportional);
        EXPECT_EQ(image.DestRect(), c.Dest) << c.Name;
    }
    image.SetBounds(0, 0, 10, 50);
    image.SetStretch(false);
    image.SetCenter(true);
    // Proportional is still true from the last case. The width allows a factor of 10 / 20, which
    // makes the picture 10 x 5, and (50 - 5) / 2 = 22.5 is cut to 22.
    EXPECT_EQ(image.DestRect(), QRect(0, 22, 10, 5)) << "a larger picture shrinks, proportional and centred";
}

TEST(Image, AutoSizeFollowsEachNewPictureAndTransparentReachesIt) {
    TImage image;
    image.SetAutoSize(true);
    // Both flags are set while there is no picture yet, so they have to be applied when the bitmap
    // arrives.
    image.SetTransparent(true);
    QImage picture(7, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    image.Picture()->Bitmap()->SetImage(picture);
    EXPECT_EQ(QSize(image.Width(), image.Height()), QSize(7, 4));
    EXPECT_TRUE(image.Picture()->Bitmap()->Transparent());
    // The dotted path goes from the control through its picture to the bitmap, and the enumeration
    // value is given by its name.
    PropManager().SetProperty(&image, "Picture.Bitmap.PixelFormat", AnsiString("pf8bit"));
    EXPECT_EQ(image.Picture()->Bitmap()->PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&image, "Picture"), tkClass);
}
