/*
 * Checks TBitmap32's blending, shapes, streams, conversions, stretching and text by drawing on
 * small bitmaps and reading single pixels back. Bitmap32Fill lays down known pixels, the bitmap
 * draws, and results are compared exactly or, where rounding or a lossy codec may shift a channel,
 * through Bitmap32Near. Blends are measured against Bitmap32ExactBlend, which works the formula in
 * doubles. Pixels are 0xAARRGGBB with the colour not multiplied by alpha, and the right and bottom
 * edges of rectangles are exclusive. The tests share just the two constant pixel tables, which are
 * paired by index.
 */
#include "bitmap/Bitmap32.h"
#include "TestHelpers.h"
#include "bitmap/Polygon32.h"
#include "drawing/Bitmap.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace korvanta;
using korvanta::test::MessageOf;

namespace {

// Row by row, Width x Height pixels.
void Bitmap32Fill(TBitmap32& Bitmap, int Width, int Height, std::initializer_list<TColor32> Pixels) {
    // Pixels must hold at least Width * Height values, since the iterator below is not checked
    // against the end.
    Bitmap.SetSize(Width, Height);
    auto it = Pixels.begin();
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            Bitmap.SetPixelS(x, y, *it++);
}

// Color over Ground with Color's alpha scaled by Master / 255, by the formula in doubles.
TColor32 Bitmap32ExactBlend(TColor32 Ground, TColor32 Color, int Master) {
    // For 0x800000FF over 0xFF00FF00 at master 255, a is 128 / 255 and b is 1, so alpha is 1, blue
    // 128 and green 127: the result is 0xFF007F80.
    const double a = AlphaComponent(Color) / 255.0 * Master / 255.0;
    const double b = AlphaComponent(Ground) / 255.0;
    const double alpha = a + b * (1 - a);
    // With nothing visible on either side there is no colour to compute, and the division by alpha
    // below would be by zero. The ground keeps its hidden colour.
    if (alpha == 0)
        return Ground;
    // Both colours are weighted by their share of the alpha, and the sum is divided by the
    // resulting alpha because pixels store their colour unmultiplied.
    const auto channel = [&](int Shift) {
        const double c = (Color >> Shift & 0xFF) * a + (Ground >> Shift & 0xFF) * b * (1 - a);
        return TColor32(std::lround(c / alpha)) << Shift;
    };
    return TColor32(std::lround(alpha * 255)) << 24 | channel(16) | channel(8) | channel(0);
}

// Each channel within Tolerance; gives the first difference.
::testing::AssertionResult Bitmap32Near(TColor32 Actual, TColor32 Expected, int Tolerance = 1) {
    for (int shift = 0; shift < 32; shift += 8) {
        // The casts to int matter: TColor32 is unsigned, and a difference below zero would wrap to
        // a huge value. The alpha byte is compared like the colours, in the last round.
        const int a = int(Actual >> shift & 0xFF);
        const int e = int(Expected >> shift & 0xFF);
        if (std::abs(a - e) > Tolerance)
            return ::testing::AssertionFailure()
                   << QString::number(Actual, 16).toStdString() << " instead of "
                   << QString::number(Expected, 16).toStdString();
    }
    return ::testing::AssertionSuccess();
}

// Sixteen source pixels of every kind of alpha over sixteen grounds: transparent (with a colour of
// their own), partly and fully opaque.
const std::initializer_list<TColor32> Bitmap32Sources = {
    0xFFFF0000, 0xC800FF00, 0x800000FF, 0x40FFFFFF, 0x01102030, 0x00FFFFFF, 0xFF000000, 0x80808080,
    0xFE123456, 0x7F654321, 0x10FF8000, 0xFF00FFFF, 0x33CCCCCC, 0xAA0A0B0C, 0x02FFFFFF, 0xF0F0F0F0};
// Entry i is the ground under entry i of Bitmap32Sources. Both lists need 16 entries to fill the 4
// x 4 bitmaps, and reordering one changes which pairs are tested.
const std::initializer_list<TColor32> Bitmap32Grounds = {
    0x00FFFFFF, 0x00000000, 0x80FF0000, 0xFF00FF00, 0xFF000000, 0x40123456, 0xFFFFFFFF, 0x01FEDCBA,
    0xC0C0C0C0, 0xFF808080, 0x7F7F7F7F, 0x00FF00FF, 0xFF0000FF, 0x20202020, 0xFE010203, 0x80000000};

} // namespace

TEST(Bitmap32Blend, DrawingABitmapBlendsEachPixelByItsAlphaAndTheMasterAlpha) {
    for (const int master : {255, 128, 0}) {
        SCOPED_TRACE(master);
        TBitmap32 source;
        Bitmap32Fill(source, 4, 4, Bitmap32Sources);
        // Draw mode and master alpha are set on the source bitmap, not on the target that is drawn
        // on.
        source.SetDrawMode(TDrawMode::dmBlend);
        source.SetMasterAlpha(master);
        TBitmap32 target;
        Bitmap32Fill(target, 4, 4, Bitmap32Grounds);
        target.Draw(0, 0, source);
        for (int i = 0; i < 16; ++i) {
            const TColor32 ground = Bitmap32Grounds.begin()[i];
            const TColor32 color = Bitmap32Sources.begin()[i];
            // A tolerance of 1 leaves room for integer rounding in the blend.
            EXPECT_TRUE(Bitmap32Near(target.PixelS(i % 4, i / 4), Bitmap32ExactBlend(ground, color, master)))
                << i;
        }
        // Master alpha 0 leaves every pixel exactly as it was.
        if (master == 0) {
            // Compared without tolerance, unlike above: a rounding step that changed the ground by
            // one would pass there but fails here.
            for (int i = 0; i < 16; ++i)
                EXPECT_EQ(target.PixelS(i % 4, i / 4), Bitmap32Grounds.begin()[i]);
        }
    }
}

// No draw mode is set, so this also pins dmOpaque as the default. Transparent source pixels
// overwrite too: 0x00FFFFFF replaces the ground 0x40123456 instead of leaving it.
TEST(Bitmap32Blend, AnOpaqueDrawCopiesThePixelsAlphaIncluded) {
    TBitmap32 source;
    Bitmap32Fill(source, 4, 4, Bitmap32Sources);
    source.SetMasterAlpha(128); // not used by dmOpaque
    TBitmap32 target;
    Bitmap32Fill(target, 4, 4, Bitmap32Grounds);
    target.Draw(0, 0, source);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(target.PixelS(i % 4, i / 4), Bitmap32Sources.begin()[i]) << i;
}

TEST(Bitmap32Blend, FillRectTSBlendsOverTransparentAndOpaqueGround) {
    // Covers half, full, barely visible and strong alpha, the last with black.
    for (const TColor32 color : {0x80FF8000u, 0xFF102030u, 0x01FFFFFFu, 0xC8000000u}) {
        TBitmap32 target;
        Bitmap32Fill(target, 4, 4, Bitmap32Grounds);
        target.FillRectTS(0, 0, 4, 4, color);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(Bitmap32Near(target.PixelS(i % 4, i / 4),
                                     Bitmap32ExactBlend(Bitmap32Grounds.begin()[i], color, 255)))
                << i << " " << color;
    }
    // Clipped to the bitmap and to the rectangle, right and bottom outside.
    TBitmap32 target;
    target.SetSize(4, 4);
    // Clipping leaves columns 0 and 1 of rows 2 and 3. Pixel (2, 3) is just right of the fill and
    // (1, 1) just above it; both still have the zero of a fresh bitmap.
    target.FillRectTS(-5, 2, 2, 9, clWhite32);
    EXPECT_EQ(target.PixelS(1, 3), clWhite32);
    EXPECT_EQ(target.PixelS(2, 3), 0u);
    EXPECT_EQ(target.PixelS(1, 1), 0u);
}

// Pixel k along the frame takes the colour at the whole part of k * step, modulo the three
// colours. At step 0.5 the positions 0, 0.5, 1, 1.5 give a, a, b, b; at step 2 the positions 0, 2,
// 4, 6 give a, c, b, a.
TEST(Bitmap32Shapes, TheStippleRunsClockwiseFromTheTopLeftCornerByItsStep) {
    const TColor32 a = 0xFF0000AA, b = 0xFF00BB00, c = 0xFFCC0000;
    struct Case {
        double Step;
        std::vector<TColor32> Expected; // clockwise from (0, 0)
    };
    for (const Case& k :
         {Case{1.0, {a, b, c, a, b, c, a, b, c, a}}, Case{0.5, {a, a, b, b, c, c, a, a, b, b}},
          Case{2.0, {a, c, b, a, c, b, a, c, b, a}}}) {
        SCOPED_TRACE(k.Step);
        TBitmap32 bitmap;
        bitmap.SetSize(4, 3);
        bitmap.SetStipple({a, b, c});
        bitmap.SetStippleStep(k.Step);
        bitmap.FrameRectTSP(0, 0, 4, 3);
        // The outline of 4 x 3 pixels has 2 * (4 + 3) - 4 = 10 pixels, each corner listed once.
        // The pattern runs on across corners without starting anew.
        const std::vector<QPoint> clockwise{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1},
                                            {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}};
        std::vector<TColor32> drawn;
        for (const QPoint& p : clockwise)
            drawn.push_back(bitmap.PixelS(p.x(), p.y()));
        EXPECT_EQ(drawn, k.Expected);
        // The frame's inside stays.
        EXPECT_EQ(bitmap.PixelS(1, 1), 0u);
        EXPECT_EQ(bitmap.PixelS(2, 1), 0u);
    }
}

// Half-transparent red shows a double blend: a corner shared by two sides and drawn twice would
// reach alpha 0xC0 instead of 0x80.
TEST(Bitmap32Shapes, AFrameBlendsEachPixelOnce) {
    TBitmap32 bitmap;
    bitmap.SetSize(5, 5);
    bitmap.FrameRectTS(0, 0, 5, 5, 0x80FF0000);
    for (const QPoint& p :
         {QPoint(0, 0), QPoint(4, 0), QPoint(4, 4), QPoint(0, 4), QPoint(2, 0), QPoint(0, 2)})
        EXPECT_EQ(AlphaComponent(bitmap.PixelS(p.x(), p.y())), 0x80) << p.x() << "," << p.y();
    EXPECT_EQ(bitmap.PixelS(2, 2), 0u);
    // A rectangle of one row or column is a line, its pixels once too.
    bitmap.Clear(0);
    // The rectangle covers row 1 and columns 1 to 3, so its top and bottom sides coincide, and
    // drawing both would blend twice. Column 4 is the exclusive right edge.
    bitmap.FrameRectTS(1, 1, 4, 2, 0x80FF0000);
    EXPECT_EQ(AlphaComponent(bitmap.PixelS(3, 1)), 0x80);
    EXPECT_EQ(bitmap.PixelS(4, 1), 0u);
}

// Leaving out the end pixel lets joined lines share a corner without blending it twice. The cases
// cover both directions, a diagonal, a vertical and a line of no length, which draws nothing.
TEST(Bitmap32Shapes, LinesLeaveOutTheirEndPixel) {
    struct Case {
        QLine Line;
        std::vector<QPoint> Drawn;
    };
    for (const Case& k :
         {Case{{0, 1, 3, 1}, {{0, 1}, {1, 1}, {2, 1}}}, Case{{3, 1, 0, 1}, {{3, 1}, {2, 1}, {1, 1}}},
          Case{{0, 0, 3, 3}, {{0, 0}, {1, 1}, {2, 2}}}, Case{{2, 0, 2, 3}, {{2, 0}, {2, 1}, {2, 2}}},
          Case{{1, 1, 1, 1}, {}}}) {
        TBitmap32 bitmap;
        bitmap.SetSize(4, 4);
        bitmap.LineTS(k.Line.x1(), k.Line.y1(), k.Line.x2(), k.Line.y2(), clWhite32);
        // The count together with the listed points proves that exactly these pixels are lit; the
        // points alone would not notice extra ones.
        int lit = 0;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                lit += bitmap.PixelS(x, y) == clWhite32 ? 1 : 0;
        EXPECT_EQ(lit, int(k.Drawn.size()));
        for (const QPoint& p : k.Drawn)
            EXPECT_EQ(bitmap.PixelS(p.x(), p.y()), clWhite32) << p.x() << "," << p.y();
    }
}

TEST(Bitmap32Shapes, ALineOfHugeCoordinatesDrawsItsPartOnTheBitmap) {
    TBitmap32 bitmap;
    bitmap.SetSize(8, 8);
    // Two billion steps; only the row across the bitmap is walked.
    bitmap.LineTS(-1000000000, 3, 1000000000, 3, clWhite32);
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(bitmap.PixelS(x, 3), clWhite32) << x;
    EXPECT_EQ(bitmap.PixelS(0, 2), 0u);
}

// Checks just the direction of the change against the grey ground of 128, not its amount, and
// leaves the corners open, where a light and a dark side meet.
TEST(Bitmap32Shapes, ARaisedRectangleIsLightAtTopAndLeftAndDarkAtRightAndBottom) {
    TBitmap32 bitmap;
    bitmap.SetSize(6, 6);
    bitmap.Clear(Color32(128, 128, 128));
    bitmap.RaiseRectTS(0, 0, 6, 6, 35);
    EXPECT_GT(RedComponent(bitmap.PixelS(2, 0)), 128);
    EXPECT_GT(RedComponent(bitmap.PixelS(0, 2)), 128);
    EXPECT_LT(RedComponent(bitmap.PixelS(5, 2)), 128);
    EXPECT_LT(RedComponent(bitmap.PixelS(2, 5)), 128);
    EXPECT_EQ(bitmap.PixelS(2, 2), Color32(128, 128, 128));
    // Sunk: the other way round.
    bitmap.Clear(Color32(128, 128, 128));
    bitmap.RaiseRectTS(0, 0, 6, 6, -35);
    EXPECT_LT(RedComponent(bitmap.PixelS(2, 0)), 128);
    EXPECT_GT(RedComponent(bitmap.PixelS(2, 5)), 128);
}

TEST(Bitmap32Stream, TheBitmapFileOfTwoByTwoPixelsHasTheGoldenBytesAndReadsBackWithAlpha) {
    TBitmap32 bitmap;
    Bitmap32Fill(bitmap, 2, 2, {0x80FF0000, 0xFF00FF00, 0x000000FF, 0xFF102030});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(buffer);
    // The size field 0x46 is 70: 54 bytes of headers and 4 pixels of 4 bytes. Rows of 32-bit
    // pixels need no padding. The top left pixel 0x80FF0000 appears as 00 00 ff 80, at the start
    // of the second row written.
    const QByteArray golden = test::Hex(
        // file header: "BM", size 70, reserved, pixels at 54
        "424d 46000000 0000 0000 36000000"
        // info header: 40 bytes, 2 x 2, one plane, 32 bits, no compression, 16 bytes of pixels
        "28000000 02000000 02000000 0100 2000 00000000 10000000 00000000 00000000 00000000 00000000"
        // the bottom row first, each pixel B G R A
        "ff000000 302010ff"
        "0000ff80 00ff00ff");
    EXPECT_EQ(buffer.data().toHex(' '), golden.toHex(' '));

    TBitmap32 read;
    // Closing and opening again puts the read position back to 0; the bytes stay in the buffer.
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    read.LoadFromStream(buffer);
    ASSERT_EQ(read.Width(), 2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(read.PixelS(i % 2, i / 2), bitmap.PixelS(i % 2, i / 2)) << i;

    // Pillow, another reader, sees the same colours (it leaves the fourth byte of 32-bit pixels).
    const QString python = QStringLiteral("/usr/bin/python3");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("two.bmp"));
    test::WriteFileBytes(file, buffer.data());
    QProcess pillow;
    // The script takes the file as its first argument and prints the pixels row by row from the
    // top, so the expected order is that of Bitmap32Fill and not that of the file.
    pillow.start(
        python,
        {QStringLiteral("-c"),
         QStringLiteral(
             "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
             "print(' '.join('%02x%02x%02x' % im.getpixel((x, y)) for y in range(2) for x in range(2)))"),
         file});
    // waitForFinished also returns false when the interpreter cannot be started. The skip comes
    // last, so the byte and reading checks above have already run on machines without Pillow.
    if (!pillow.waitForFinished(30000) || pillow.exitCode() != 0)
        GTEST_SKIP() << "Pillow (python3-pil) is not installed: "
                     << pillow.readAllStandardError().toStdString();
    EXPECT_EQ(pillow.readAllStandardOutput().trimmed(), QByteArray("ff0000 00ff00 0000ff 102030"));
}

TEST(Bitmap32Stream, ADamagedFileRaisesAndLeavesTheBitmapAsItWas) {
    TBitmap32 bitmap;
    Bitmap32Fill(bitmap, 2, 1, {0xFF010203, 0x80040506});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(buffer);
    const QByteArray whole = buffer.data();
    // The whole file has 54 + 2 * 4 = 62 bytes, so the first case loses half of the last pixel.
    // The others are a bare signature, a PNG signature followed by junk, and plain text.
    for (const QByteArray& damaged : {whole.left(60), QByteArray("BM"), QByteArray("\x89PNG\r\n\x1a\nxx"),
                                      QByteArray("no picture at all")}) {
        QBuffer in;
        in.setData(damaged);
        in.open(QIODevice::ReadOnly);
        TBitmap32 target;
        // The target starts with a size and colour of its own, so that a load which resizes or
        // clears before it fails would be noticed.
        Bitmap32Fill(target, 1, 1, {0xFF112233});
        EXPECT_NE(MessageOf<EInvalidGraphic>([&] { target.LoadFromStream(in); }), "<no exception>");
        EXPECT_EQ(target.Width(), 1);
        EXPECT_EQ(target.PixelS(0, 0), 0xFF112233u);
    }
    TBitmap32 target;
    // A file that cannot be opened raises EFOpenError, a different class from the EInvalidGraphic
    // of unreadable content.
    EXPECT_NE(
        MessageOf<EFOpenError>([&] { target.LoadFromFile(QStringLiteral("/nonexistent/picture.png")); }),
        "<no exception>");
}

// A stream that cannot seek and hands out a few bytes at a time, as a pipe or a socket does.
class Bitmap32Trickle : public QIODevice {
public:
    // Opens itself, so that the stream can be read as soon as it is constructed.
    explicit Bitmap32Trickle(QByteArray Bytes) : FBytes(std::move(Bytes)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // QIODevice keeps a read buffer of its own, whose bytes have to be added to those still to be
    // handed out. At most 7 are announced, the amount a single read gives.
    qint64 bytesAvailable() const override { return std::min<qint64>(FBytes.size() - FAt, 7) + QIODevice::bytesAvailable(); }
    // The base class's buffer must be empty as well; otherwise the end would be reported while
    // bytes already fetched are still unread.
    bool atEnd() const override { return FAt >= FBytes.size() && QIODevice::bytesAvailable() == 0; }

protected:
    qint64 readData(char* Data, qint64 MaxSize) override {
        // Short reads are normal here: a file of 62 bytes arrives in at least nine pieces, eight
        // of 7 and one of 6. Once all is handed out this gives 0.
        const qint64 n = std::min<qint64>({MaxSize, FBytes.size() - FAt, 7});
        std::copy_n(FBytes.constData() + FAt, n, Data);
        FAt += n;
        return n;
    }
    // QIODevice demands this override; -1 reports that writing fails.
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray FBytes;
    // Index of the next byte to hand out, between 0 and FBytes.size(); readData alone moves it.
    qint64 FAt = 0;
};

TEST(Bitmap32Stream, APictureFromASequentialStreamIsReadToItsEnd) {
    TBitmap32 bitmap;
    Bitmap32Fill(bitmap, 2, 1, {0xFF010203, 0x80040506});
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    bitmap.SaveToStream(buffer);
    Bitmap32Trickle stream(buffer.data());
    TBitmap32 read;
    read.LoadFromStream(stream);
    ASSERT_EQ(read.Width(), 2);
    // In a bitmap of one row the right pixel is the last four bytes of the file, so it is correct
    // only if reading went on through the short pieces to the end.
    EXPECT_EQ(read.PixelS(1, 0), 0x80040506u);
}

TEST(Bitmap32Stream, PngAndJpegFilesLoad) {
    TBitmap32 bitmap;
    bitmap.LoadFromFile(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("rgba.png")));
    ASSERT_EQ(bitmap.Width(), 3);
    EXPECT_EQ(bitmap.PixelS(0, 0), Color32(10, 20, 30));
    // The half-transparent pixel shows that the PNG's alpha arrives along with its colour.
    EXPECT_EQ(bitmap.PixelS(2, 2), Color32(200, 100, 50, 128));
    // A JPEG (through libjpeg): its colours within the codec's loss.
    QImage picture(16, 16, QImage::Format_RGB32);
    // A single colour over the whole picture keeps the codec's loss small; detail or edges would
    // need a wider tolerance than the 4 used below.
    picture.fill(qRgb(200, 40, 90));
    QBuffer jpeg;
    jpeg.open(QIODevice::WriteOnly);
    ASSERT_TRUE(picture.save(&jpeg, "JPEG", 95));
    jpeg.close();
    jpeg.open(QIODevice::ReadOnly);
    // The bitmap still holds the PNG, so this also checks that loading replaces the former size
    // and pixels.
    bitmap.LoadFromStream(jpeg);
    ASSERT_EQ(bitmap.Width(), 16);
    EXPECT_TRUE(Bitmap32Near(bitmap.PixelS(8, 8), Color32(200, 40, 90), 4));
}

TEST(Bitmap32Convert, APlatformBitmapComesAndGoesWithItsAlpha) {
    TBitmap32 bitmap;
    Bitmap32Fill(bitmap, 2, 1, {0x80FF0000, 0xFF00FF00});
    TBitmap platform;
    bitmap.AssignTo(platform);
    EXPECT_EQ(platform.PixelFormat(), vcl::TPixelFormat::pf32bit);
    TBitmap32 back;
    back.Assign(platform);
    EXPECT_EQ(back.PixelS(0, 0), 0x80FF0000u);
    EXPECT_EQ(back.PixelS(1, 0), 0xFF00FF00u);
    // A 24-bit bitmap drawn transparent leaves out its transparent colour.
    TBitmap opaque;
    opaque.SetSize(2, 1);
    opaque.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    opaque.Canvas()->SetPixels(0, 0, clRed);
    opaque.Canvas()->SetPixels(1, 0, clFuchsia);
    opaque.SetTransparentColor(clFuchsia);
    opaque.SetTransparent(true);
    // The platform bitmap has no alpha of its own, so alpha is derived from the transparent
    // colour: the fuchsia pixel gets 0 and the red one stays opaque.
    back.Assign(opaque);
    EXPECT_EQ(back.PixelS(0, 0), Color32(clRed));
    EXPECT_EQ(AlphaComponent(back.PixelS(1, 0)), 0);
}

// Storing pixels multiplied by their alpha would destroy these values: 0x00FFFFFF would become 0,
// and 0x01FF8040 would lose its colour to rounding. Drawing must therefore leave pixels it does
// not touch exactly as they were.
TEST(Bitmap32WorkingCopy, PixelsNoDrawingTouchedKeepTheirColourUnderAlphaZero) {
    TBitmap32 bitmap;
    bitmap.SetSize(20, 10);
    bitmap.Clear(0x00FFFFFF);
    bitmap.SetPixelS(1, 1, 0x01FF8040);
    // A polygon and a text through Qt's painter, far from those pixels.
    TPolygon32 polygon;
    polygon.SetAntialiased(true);
    for (const auto& [x, y] : {std::pair{12.0, 2.0}, {18.0, 3.0}, {15.0, 8.0}})
        polygon.Add(FixedPoint(x, y));
    polygon.DrawFill(bitmap, 0x80000000);
    EXPECT_GT(AlphaComponent(bitmap.PixelS(15, 4)), 0);
    EXPECT_EQ(bitmap.PixelS(1, 1), 0x01FF8040u);
    EXPECT_EQ(bitmap.PixelS(5, 5), 0x00FFFFFFu);
    // Inside the polygon's bounds but not under it.
    EXPECT_EQ(bitmap.PixelS(12, 7), 0x00FFFFFFu);
    // Direct writes between Qt's drawings stay too.
    bitmap.SetPixelS(2, 2, 0x00123456);
    // A second drawing after a direct write checks that the new pixel value is taken into account
    // and not overwritten from an older copy.
    polygon.DrawEdge(bitmap, clBlack32);
    EXPECT_EQ(bitmap.PixelS(2, 2), 0x00123456u);
    // Makes the pixels opaque, which brings the hidden colour to light: 0x00FFFFFF turns into
    // white. Had it been lost, this pixel would be black.
    bitmap.ResetAlpha();
    EXPECT_EQ(bitmap.PixelS(5, 5), clWhite32);
}

TEST(Bitmap32Draw, AStretchedDrawSamplesTheSourceUnderEachPixelsCentre) {
    TBitmap32 source;
    Bitmap32Fill(source, 2, 2, {0xFF000000, 0xFFFFFFFF, 0xFFFFFFFF, 0xFF000000});
    TBitmap32 target;
    target.SetSize(4, 4);
    // Target pixel x samples the source at (x + 0.5) * 2 / 4. Pixel 1 gives 0.75 and so source
    // column 0, pixel 2 gives 1.25 and so column 1; rows work alike.
    target.Draw(QRect(0, 0, 4, 4), source.BoundsRect(), source);
    EXPECT_EQ(target.PixelS(1, 1), 0xFF000000u);
    EXPECT_EQ(target.PixelS(2, 1), 0xFFFFFFFFu);
    EXPECT_EQ(target.PixelS(1, 2), 0xFFFFFFFFu);
    EXPECT_EQ(target.PixelS(3, 3), 0xFF000000u);
    // Like the draw mode, the filter is a property of the source.
    source.SetStretchFilter(TStretchFilter::sfLinear);
    target.Draw(QRect(0, 0, 4, 4), source.BoundsRect(), source);
    // Row 0 samples at x = 0.25, 0.75, 1.25, 1.75 and y = 0.25: clamped at the edges.
    const int expected[4] = {0, 64, 191, 255};
    // Source centres lie at 0.5 and 1.5, so the sample at 0.75 takes a quarter of the white
    // neighbour, about 64, and the one at 1.25 three quarters, about 191.
    for (int x = 0; x < 4; ++x)
        EXPECT_NEAR(RedComponent(target.PixelS(x, 0)), expected[x], 2) << x;
    // Drawn onto itself shifted by one: read before written.
    TBitmap32 row;
    Bitmap32Fill(row, 3, 1, {0xFF000001, 0xFF000002, 0xFF000003});
    // Copying in place from left to right would carry the first pixel along and leave 1 in column
    // 2 instead of 2. The source's last pixel falls outside and is dropped.
    row.Draw(1, 0, row);
    EXPECT_EQ(row.PixelS(1, 0), 0xFF000001u);
    EXPECT_EQ(row.PixelS(2, 0), 0xFF000002u);
}

TEST(Bitmap32Text, RenderedTextLiesAtItsPlaceInItsColour) {
    TBitmap32 bitmap;
    bitmap.SetSize(80, 30);
    bitmap.Font()->SetSize(12);
    // The place is checked against the measured size instead of fixed numbers, so the test does
    // not depend on which font is installed.
    const int width = bitmap.TextWidth(QStringLiteral("WWW"));
    const int height = bitmap.TextHeight(QStringLiteral("WWW"));
    ASSERT_GT(width, 10);
    ASSERT_GT(height, 8);
    bitmap.RenderText(5, 4, QStringLiteral("WWW"), 0, 0xFFFF0000);
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 80; ++x) {
            const TColor32 p = bitmap.PixelS(x, y);
            if (AlphaComponent(p) == 0)
                continue;
            // Smoothed edges may vary in alpha but not in colour: even a faint pixel has to be
            // pure red, with no mixture of the transparent ground's black.
            EXPECT_EQ(p & 0x00FFFFFF, 0x00FF0000u);
            (QRect(4, 3, width + 2, height + 2).contains(x, y) ? inside : outside)++;
        }
    }
    // Without a minimum inside, text that was never drawn would pass the check for nothing
    // outside.
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
}
