/*
 * Checks the bitmap from its stored bytes up to drawing on its canvas. The golden cases compare a
 * picture built in code with a BMP fixture in both directions, writing and reading. The tests
 * after them cover refused data, files, sizing, pixel formats, the transparent colour and the
 * published properties, often on one bitmap that is changed step by step, so the order of calls
 * within a test matters. Pictures are compared as ARGB values through ArgbOf, since two images can
 * show the same colours in different storage.
 */
#include "drawing/Bitmap.h"
#include "TestHelpers.h"
#include "stream/PropManager.h"

#include <QBuffer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::MessageOf;
using vcl::TPixelFormat;

namespace {

// Reads a fixture from the test data folder, whose path the build passes in as a macro.
QByteArray BitmapFixture(const char* Name) {
    return test::ReadFileBytes(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(Name)));
}

// Fills the picture row by row from the top left. The list must hold at least Width * Height
// colours, since the iterator is not checked against its end. The colours are ARGB with the alpha
// byte first, so 0xFFFF0000 is opaque red.
QImage BitmapPixels(int Width, int Height, std::initializer_list<QRgb> Pixels) {
    QImage image(Width, Height, QImage::Format_ARGB32);
    auto it = Pixels.begin();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            image.setPixel(x, y, *it++);
    return image;
}

// The picture as ARGB pixels, row by row, for comparisons across storage formats.
std::vector<QRgb> ArgbOf(const QImage& Image) {
    // QImage::pixel looks palette indexes up in the colour table, so a 1-bit or 8-bit picture
    // gives colours here as well.
    std::vector<QRgb> pixels;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            pixels.push_back(Image.pixel(x, y));
    return pixels;
}

// A picture in one pixel format, the BMP fixture written from the format's tables by hand.
struct BitmapGoldenCase {
    const char* Name;
    const char* Fixture;
    TPixelFormat Format;
    // A function rather than an image, so the picture is built when its test runs and not while
    // the cases are registered.
    std::function<QImage()> Picture;
};

void PrintTo(const BitmapGoldenCase& c, std::ostream* os) {
    *os << c.Name;
}

class BitmapGolden : public ::testing::TestWithParam<BitmapGoldenCase> {};

} // namespace

TEST_P(BitmapGolden, WritesTheFixturesBytesAndReadsThemBack) {
    const BitmapGoldenCase& c = GetParam();
    TBitmap bitmap;
    // The picture goes in first because it brings a pixel format of its own: an ARGB32 image makes
    // the bitmap pf32bit. The format under test is then set on top of it.
    bitmap.SetImage(c.Picture());
    bitmap.SetPixelFormat(c.Format);
    // Compared as hex text, so a failure shows readable bytes.
    EXPECT_EQ(bitmap.SaveToBytes().toHex(' ').toStdString(),
              BitmapFixture(c.Fixture).toHex(' ').toStdString());

    TBitmap read;
    read.LoadFromBytes(BitmapFixture(c.Fixture));
    EXPECT_EQ(read.PixelFormat(), c.Format);
    EXPECT_EQ(read.Image().format(), StorageFormatOf(c.Format));
    EXPECT_EQ(ArgbOf(read.Image()), ArgbOf(bitmap.Image()));
    // Writing what was read must give the fixture again, so reading may not lose anything the file
    // holds.
    EXPECT_EQ(read.SaveToBytes().toHex(' ').toStdString(), BitmapFixture(c.Fixture).toHex(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, BitmapGolden,
    ::testing::Values(
        BitmapGoldenCase{"TwentyFourBitsInBlueGreenRedRowsBottomUp", "bitmap-24bit-2x2.bmp",
                         TPixelFormat::pf24bit,
                         [] {
                             // Red and green on top, blue and white below. The file starts with
                             // the lower row, and each row of 2 * 3 = 6 bytes is padded to 8.
                             return BitmapPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF});
                         }},
        BitmapGoldenCase{"OneBitWithItsTwoColourPalette", "bitmap-1bit-3x2.bmp", TPixelFormat::pf1bit,
                         [] {
                             QImage mono(3, 2, QImage::Format_Mono);
                             mono.setColorTable({0xFF000000, 0xFFFFFFFF});
                             const int bits[] = {0, 1, 0, 1, 1, 0};
                             // Index i runs row by row through three columns: i = 4 is column 1 of
                             // row 1 and gets bits[4] = 1, white.
                             for (int i = 0; i < 6; ++i)
                                 mono.setPixel(i % 3, i / 3, bits[i]);
                             return mono;
                         }},
        BitmapGoldenCase{"EightBitsWithThePaletteItUses", "bitmap-8bit-3x1.bmp", TPixelFormat::pf8bit,
                         [] {
                             QImage indexed(3, 1, QImage::Format_Indexed8);
                             // The table must be in place before the pixels are set, because
                             // QImage refuses an index beyond its colour table.
                             indexed.setColorTable(
                                 {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFF000000, 0xFF111111, 0xFF222222,
                                  0xFF333333, 0xFF444444, 0xFF555555, 0xFF666666, 0xFF777777, 0xFF888888,
                                  0xFF999999, 0xFFAAAAAA, 0xFFBBBBBB, 0xFFCCCCCC, 0xFFDDDDDD});
                             // The indexes 2, 0 and 1 give blue, red and green. All of them lie
                             // below 3, so they still fit once the table is cut to its first three
                             // colours.
                             indexed.setPixel(0, 0, 2);
                             indexed.setPixel(1, 0, 0);
                             indexed.setPixel(2, 0, 1);
                             // Seventeen colours make it 8-bit; the file keeps the three it uses.
                             indexed.setColorTable(indexed.colorTable().mid(0, 3));
                             return indexed;
                         }},
        BitmapGoldenCase{"SixteenBitsFiveSixFiveWithBitFields", "bitmap-16bit-2x1.bmp", TPixelFormat::pf16bit,
                         [] {
                             // Red fills the upper five bits, F800, and blue the lower five, 001F.
                             // The two pixels take four bytes, so the row needs no padding.
                             return BitmapPixels(2, 1, {0xFFFF0000, 0xFF0000FF});
                         }},
        BitmapGoldenCase{"ThirtyTwoBitsKeepTheFourthByte", "bitmap-32bit-2x1.bmp", TPixelFormat::pf32bit, [] {
                             // The alpha of 0x80 is what makes this case tell: it would be lost if
                             // the fourth byte were always written as 0 or as 0xFF.
                             return BitmapPixels(2, 1, {0x80FF0000, 0xFF00FF00});
                         }}));

TEST(Bitmap, RefusesWhatIsNoWholeBmpAndKeepsItsPicture) {
    const QByteArray good = BitmapFixture("bitmap-24bit-2x2.bmp");
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        BitmapPixels(1, 1, {0xFFFF0000}).save(&buffer, "PNG");
    }
    // Each entry breaks the data at another place. The 20 bytes end inside the info header, which
    // follows the 14 bytes of the file header. The bit depth stands at offset 28, so its two bytes
    // are exchanged for 7 while the length stays the same.
    const struct {
        const char* Name;
        QByteArray Bytes;
    } cases[] = {
        {"a PNG", png},
        {"cut in the pixel rows", good.left(good.size() - 3)},
        {"cut in the header", good.left(20)},
        {"an unknown bit depth", good.left(28) + QByteArray("\x07\x00", 2) + good.mid(30)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        TBitmap bitmap;
        // Starts from a picture that differs from the 24-bit fixture in width and format, so a
        // load that went half through would show.
        bitmap.LoadFromBytes(BitmapFixture("bitmap-8bit-3x1.bmp"));
        // Cleared so that a flag found set below can only come from the refused load.
        bitmap.SetModified(false);
        EXPECT_EQ(MessageOf<EInvalidGraphic>([&] { bitmap.LoadFromBytes(c.Bytes); }),
                  "Bitmap image is not valid")
            << c.Name;
        EXPECT_EQ(bitmap.Width(), 3) << c.Name;
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit) << c.Name;
        EXPECT_FALSE(bitmap.Modified()) << c.Name;
    }
}

TEST(Bitmap, FilesGoThroughTheBmpFormOnly) {
    QTemporaryDir dir;
    TBitmap bitmap;
    bitmap.SetImage(BitmapPixels(2, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF}));
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SaveToFile(dir.filePath("a.bmp"));
    EXPECT_EQ(test::ReadFileBytes(dir.filePath("a.bmp")), BitmapFixture("bitmap-24bit-2x2.bmp"));

    TBitmap read;
    read.LoadFromFile(dir.filePath("a.bmp"));
    EXPECT_EQ(ArgbOf(read.Image()), ArgbOf(bitmap.Image()));
    EXPECT_THROW(read.LoadFromFile(dir.filePath("missing.bmp")), EFOpenError);
    EXPECT_THROW(read.SaveToFile(dir.filePath("no/such/folder.bmp")), EFCreateError);
}

TEST(Bitmap, AnEmptyBitmapWritesAndReadsAsZeroByZero) {
    TBitmap bitmap;
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
    TBitmap read;
    // Gives the target a size first, so that it is the load that empties it.
    read.SetSize(4, 4);
    read.LoadFromBytes(bitmap.SaveToBytes());
    EXPECT_TRUE(read.Empty());
    // The device format does not survive the file: an empty pfDevice bitmap comes back as pf24bit.
    EXPECT_EQ(read.PixelFormat(), TPixelFormat::pf24bit);
}

TEST(Bitmap, SizingKeepsTheTopLeftAndFillsWhite) {
    TBitmap bitmap;
    int changes = 0;
    bitmap.OnChange = [&](QObject* Sender) {
        EXPECT_EQ(Sender, &bitmap);
        ++changes;
    };
    bitmap.SetImage(BitmapPixels(1, 1, {0xFFFF0000}));
    bitmap.SetPixelFormat(TPixelFormat::pf8bit);
    bitmap.SetWidth(2);
    // A negative height counts as 0 and empties the bitmap. The pixel format outlives this, but
    // the red pixel does not: the next SetSize gives two white pixels.
    bitmap.SetHeight(-5);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetSize(2, 1);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf8bit);
    EXPECT_EQ(ArgbOf(bitmap.Image()), (std::vector<QRgb>{0xFFFFFFFF, 0xFFFFFFFF}));
    bitmap.SetImage(BitmapPixels(1, 1, {0xFFFF0000}));
    bitmap.SetSize(2, 2);
    EXPECT_EQ(ArgbOf(bitmap.Image()), (std::vector<QRgb>{0xFFFF0000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}));
    bitmap.SetSize(2, 2);
    // Seven calls changed something: two SetImage, one SetPixelFormat, SetWidth, SetHeight and two
    // SetSize. The last SetSize repeats the current size and raises nothing.
    EXPECT_EQ(changes, 7);
    EXPECT_TRUE(bitmap.Modified());
}

TEST(Bitmap, ASideOfZeroKeepsTheOtherSideUntilThePictureIsReplaced) {
    TBitmap bitmap;
    // No pixels exist yet, but the width is remembered, so the later height of 3 gives a picture
    // of 20 by 3.
    bitmap.SetWidth(20);
    EXPECT_EQ(bitmap.Width(), 20);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetHeight(3);
    EXPECT_EQ(bitmap.Image().size(), QSize(20, 3));
    bitmap.SetHeight(0);
    EXPECT_EQ(bitmap.Width(), 20);
    TBitmap copy;
    copy.Assign(&bitmap);
    EXPECT_EQ(copy.Width(), 20);
    bitmap.SetImage(BitmapPixels(1, 1, {0xFFFF0000}));
    // Replacing the picture with a null image drops the remembered width as well, unlike a height
    // of 0.
    bitmap.SetImage(QImage());
    EXPECT_EQ(bitmap.Width(), 0);
}

TEST(Bitmap, PixelFormatsConvertThePicture) {
    TBitmap bitmap;
    bitmap.SetImage(BitmapPixels(3, 1, {0xFFFF0000, 0xFF808080, 0xFF123456}));
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf32bit);
    bitmap.SetPixelFormat(TPixelFormat::pf4bit);
    // Red and the grey 0x808080 are in the sixteen-colour palette and stay exact. The third pixel
    // is not in it and is left unchecked.
    EXPECT_EQ(bitmap.Image().colorCount(), 16);
    EXPECT_EQ(bitmap.Image().pixel(0, 0), 0xFFFF0000);
    EXPECT_EQ(bitmap.Image().pixel(1, 0), 0xFF808080);
    bitmap.SetMonochrome(true);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(bitmap.Image().format(), QImage::Format_Mono);
    // Leaving monochrome leads to the device format, not back to the pf4bit set before.
    bitmap.SetMonochrome(false);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
    // pfCustom is not taken over: the bitmap stays at pfDevice.
    bitmap.SetPixelFormat(TPixelFormat::pfCustom);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pfDevice);
}

TEST(Bitmap, TransparentColourIsFixedOrTheBottomLeftPixel) {
    TBitmap bitmap;
    EXPECT_EQ(bitmap.TransparentColor(), clDefault);
    bitmap.SetImage(BitmapPixels(2, 2, {0xFFFFFFFF, 0xFF0000FF, 0xFFFF0000, 0xFF00FF00}));
    EXPECT_EQ(bitmap.TransparentMode(), vcl::TTransparentMode::tmAuto);
    // In automatic mode the colour comes from the bottom left pixel, the third in the list, red.
    EXPECT_EQ(bitmap.TransparentColor(), clRed);
    // Setting a colour also switches the mode to fixed.
    bitmap.SetTransparentColor(clBlue);
    EXPECT_EQ(bitmap.TransparentMode(), vcl::TTransparentMode::tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clBlue);
    bitmap.SetTransparentMode(vcl::TTransparentMode::tmAuto);
    EXPECT_EQ(bitmap.TransparentColor(), clRed);
    // Going to fixed keeps the colour that automatic mode gave last, red, and not the blue set
    // earlier. The new green picture therefore does not change it.
    bitmap.SetTransparentMode(vcl::TTransparentMode::tmFixed);
    bitmap.SetImage(BitmapPixels(1, 1, {0xFF00FF00}));
    EXPECT_EQ(bitmap.TransparentColor(), clRed);

    bitmap.SetImage(BitmapPixels(2, 1, {0xFFFF0000, 0xFF00FF00}));
    EXPECT_EQ(ArgbOf(bitmap.TransparentImage()), ArgbOf(bitmap.Image()));
    bitmap.SetTransparent(true);
    // The red pixel becomes 0, fully transparent, while the green one keeps its value.
    EXPECT_EQ(ArgbOf(bitmap.TransparentImage()), (std::vector<QRgb>{0, 0xFF00FF00}));
}

TEST(Bitmap, PublishesItsSettingsByName) {
    TBitmap bitmap;
    bitmap.SetSize(3, 2);
    PropManager().SetProperty(&bitmap, "PixelFormat", AnsiString("pf24bit"));
    // Going through the property also switches the mode, which is why TransparentMode reads 1,
    // tmFixed, below.
    PropManager().SetProperty(&bitmap, "TransparentColor", AnsiString("255"));
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    // pf24bit is the seventh pixel format, so its ordinal is 6.
    EXPECT_EQ(PropManager().GetProperty(&bitmap, "PixelFormat"), AnsiString("6"));
    EXPECT_EQ(PropManager().GetProperty(&bitmap, "TransparentMode"), AnsiString("1"));
    EXPECT_EQ(PropManager().GetProperty(&bitmap, "Width"), AnsiString("3"));
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&bitmap, "PixelFormat"), tkEnumeration);
    EXPECT_EQ(PropManager().GetPropertyTypeKind(&bitmap, "Palette"), tkUnknown);
}

// Drawing on the canvas changes the picture in its own storage, raises OnChange per call and
// reads back through every reader; pixel formats without a painter of their own draw as well.
TEST(Bitmap, CanvasDrawsIntoThePictureAndTellsOnChange) {
    const struct {
        const char* Name;
        TPixelFormat Format;
    } cases[] = {{"24 bits", TPixelFormat::pf24bit},
                 {"32 bits", TPixelFormat::pf32bit},
                 {"8 bits", TPixelFormat::pf8bit},
                 {"device", TPixelFormat::pfDevice}};
    for (const auto& c : cases) {
        TBitmap bitmap;
        bitmap.SetSize(4, 2);
        bitmap.SetPixelFormat(c.Format);
        int changes = 0;
        // Hooked up after the size and the format are set, so only the drawing is counted.
        bitmap.OnChange = [&](QObject*) { ++changes; };
        bitmap.SetModified(false);
        TCanvas* canvas = bitmap.Canvas();
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(QRect(0, 0, 2, 1));
        canvas->Pen()->SetColor(clBlue);
        // The right and bottom edges are excluded, so this covers columns 2 and 3 in both rows. At
        // two by two pixels the outline is the whole rectangle, and all four turn blue.
        canvas->Rectangle(2, 0, 4, 2);
        EXPECT_EQ(changes, 2) << c.Name << ": once per call, nested lines counted in";
        EXPECT_TRUE(bitmap.Modified()) << c.Name;
        EXPECT_EQ(bitmap.Image().format(), StorageFormatOf(c.Format)) << c.Name;
        // Converted to RGB32 first, so that one list of expected colours fits all four storage
        // formats.
        EXPECT_EQ(ArgbOf(bitmap.Image().convertToFormat(QImage::Format_RGB32)),
                  (std::vector<QRgb>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF, 0xFFFFFFFF, 0xFFFFFFFF,
                                     0xFF0000FF, 0xFF0000FF}))
            << c.Name;
        EXPECT_EQ(canvas->Pixels(0, 0), clRed) << c.Name;

        // A raster mode after a read, and the bitmap saved with the drawing in it.
        canvas->Pen()->SetMode(vcl::TPenMode::pmXor);
        canvas->Pen()->SetColor(clWhite);
        canvas->MoveTo(0, 1);
        // White combined by exclusive or with the white background gives 0, so the pixel at (0, 1)
        // turns black.
        canvas->LineTo(1, 1);
        EXPECT_EQ(canvas->Pixels(0, 1), clBlack) << c.Name;
        TBitmap read;
        read.LoadFromBytes(bitmap.SaveToBytes());
        EXPECT_EQ(read.Image().pixelColor(0, 1), QColor(Qt::black)) << c.Name;
        EXPECT_EQ(read.Image().pixelColor(0, 0), QColor(Qt::red)) << c.Name;
    }

    TBitmap empty;
    int changes = 0;
    empty.OnChange = [&](QObject*) { ++changes; };
    // An empty bitmap still hands out a canvas; drawing on it has no effect and raises nothing.
    empty.Canvas()->FillRect(QRect(0, 0, 5, 5));
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(changes, 0) << "nothing to draw on";
    EXPECT_EQ(empty.property("Canvas").value<TCanvas*>(), empty.Canvas());
}
