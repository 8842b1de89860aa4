/*
 * Exercises the picture helpers reached through ImageManager(): loading files into image lists and
 * bitmaps, turning lists and bitmaps into streams or text and back, scrambling PNG files, and
 * drawing thumbnails and values. Most tests build small pictures in memory, pass them through a
 * file, buffer or string, and check pixels, bytes or counts afterwards. The fixture gives each
 * test its own folder and a message recorder, and resets the two global error variables before and
 * after it. Stored formats are spelled out as hex, so a change in the byte layout fails here.
 */
#include "ImageManagerUtils.h"

#include "TestHelpers.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The load-error collector emptied, and messages recorded instead of shown, for one test.
class ImageManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running, so no test works with paths
        // into a folder that could not be made.
        ASSERT_TRUE(Dir.isValid());
        ImageLoadErrorCount = 0;
        ImageLoadErrors.clear();
        ShellManager().OnShowMessage = [this](const QString& Text) { Messages << Text; };
    }
    void TearDown() override {
        // The hook captured a pointer to this fixture. Left in place, a later message would be
        // written to a list that no longer exists.
        ShellManager().OnShowMessage = nullptr;
        ImageLoadErrorCount = 0;
        ImageLoadErrors.clear();
    }
    // Only joins the names. The file need not exist, which the tests for missing files rely on.
    QString Path(const QString& Name) const { return Dir.filePath(Name); }

    // Deleted with its contents when the fixture goes, so files of one test cannot be seen by the
    // next.
    QTemporaryDir Dir;
    QStringList Messages;
};

// A one-colour picture of the given size as PNG bytes, written at a compression Qt's default
// writes never use, so bytes kept unchanged are told apart from bytes encoded anew.
QByteArray imageManagerPng(QRgb Colour, int Width = 16, int Height = 16) {
    QImage image(Width, Height, QImage::Format_ARGB32);
    image.fill(Colour);
    QByteArray bytes;
    // The buffer writes straight into the byte array, which is therefore declared first and
    // complete once the writer is done.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setCompression(1);
    writer.write(image);
    return bytes;
}

TEST_F(ImageManagerTest, AMissingPngKeepsItsSlotSoLaterPicturesStayWhereTheyWouldHaveBeen) {
    TPngImageList list;
    QStringList names;
    for (int i = 1; i <= 10; ++i) {
        names << Path(QStringLiteral("p%1.png").arg(i));
        // The fourth name, index 3, gets no file. Red is 20 times the number in the name, so slot
        // 4 holds p5.png with red 100 and slot 9 holds p10.png with red 200.
        if (i != 4)
            WriteFileBytes(names.last(), imageManagerPng(qRgba(i * 20, 0, 0, 255)));
    }
    for (int i = 0; i < 10; ++i) {
        // None of the expected indexes is -2, so a call that leaves the variable unwritten fails
        // the comparison.
        int index = -2;
        // The last argument of -1 appends. The BMP test further down passes 1 instead and replaces
        // the picture at that index.
        const bool loaded = ImageManager().LoadBitmapInImageList(names[i], &list, index, clFuchsia, -1);
        EXPECT_EQ(loaded, i != 3) << i;
        EXPECT_EQ(index, i);
    }
    EXPECT_EQ(list.Count(), 10);
    EXPECT_EQ(ImageLoadErrorCount, 1);
    EXPECT_EQ(ImageLoadErrors, names[3] + QStringLiteral("\r\n"));
    EXPECT_EQ(qAlpha(list.Image(3).pixel(5, 5)), 0) << "the missing picture's slot is empty";
    EXPECT_EQ(qRed(list.Image(9).pixel(5, 5)), 200);
    EXPECT_EQ(list.PngData(4), imageManagerPng(qRgba(100, 0, 0, 255))) << "the file's own bytes are kept";
}

// One file each: what the call answers, where the picture went, and what the collector holds.
struct ImageManagerLoadCase {
    const char* Name;
    const char* File;
    QByteArray Content; // empty: the file is missing
    bool PngList;
    bool Result;
    // A damaged PNG takes a slot yet reports -1 here, whereas a missing PNG in the test above
    // reports the index of its empty slot.
    int Index;
    int Count;
    // Kept apart from the text: a missing BMP adds a line to the collector but leaves this count
    // at 0.
    int ErrorCount;
    // Given without its line end, which the test adds before comparing. An empty value means that
    // the collector must hold nothing.
    QString ErrorLine; // %1 the file's path
    QString Message;   // %1 the file's path
};

// The fixture is already a GoogleTest class, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class ImageManagerLoad : public ImageManagerTest,
                         public ::testing::WithParamInterface<ImageManagerLoadCase> {};

TEST_P(ImageManagerLoad, AnswersAndCollectsAsTheFileKindSays) {
    const ImageManagerLoadCase& c = GetParam();
    const QString file = Path(QString::fromLatin1(c.File));
    if (!c.Content.isEmpty())
        WriteFileBytes(file, c.Content);
    TPngImageList pngList;
    TImageList plainList;
    // A reference to the base type lets one call serve both kinds, so the call itself has to find
    // out which kind of list it was given.
    TImageList& list = c.PngList ? pngList : plainList;
    // No row expects 99, so an index the call never writes is noticed.
    int index = 99;
    EXPECT_EQ(ImageManager().LoadBitmapInImageList(file, &list, index, clFuchsia, -1), c.Result);
    EXPECT_EQ(index, c.Index);
    EXPECT_EQ(list.Count(), c.Count);
    EXPECT_EQ(ImageLoadErrorCount, c.ErrorCount);
    EXPECT_EQ(ImageLoadErrors,
              c.ErrorLine.isEmpty() ? QString() : c.ErrorLine.arg(file) + QStringLiteral("\r\n"));
    // Joining the messages makes an unexpected second one change the text and fail the row.
    EXPECT_EQ(Messages.join(QChar('|')), c.Message.isEmpty() ? QString() : c.Message.arg(file));
}

// Returns a blue 16 x 16 picture as the bytes that TBitmap itself saves.
QByteArray imageManagerBmp() {
    TBitmap bitmap;
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(Qt::blue);
    bitmap.SetImage(image);
    return bitmap.SaveToBytes();
}

// How a failure is reported depends on the case. A missing BMP adds only a line; a .gif file or a
// damaged PNG adds a line and counts; a damaged BMP, or a PNG meant for a plain list, shows a
// message and leaves the collector alone.
INSTANTIATE_TEST_SUITE_P(
    ImageManagerUtils, ImageManagerLoad,
    ::testing::Values(
        ImageManagerLoadCase{"MissingBmpOnlyAddsALine",
                             "gone.bmp",
                             {},
                             true,
                             false,
                             -1,
                             0,
                             0,
                             QStringLiteral("Datei nicht vorhanden! %1"),
                             {}},
        ImageManagerLoadCase{"GifIsTheWrongKind",
                             "bild.gif",
                             "GIF89a",
                             true,
                             false,
                             -1,
                             0,
                             1,
                             QStringLiteral("Falscher Dateityp %1"),
                             {}},
        ImageManagerLoadCase{"PngIntoAPlainListIsRefusedWithAMessage",
                             "a.png",
                             imageManagerPng(0xFF00FF00),
                             false,
                             false,
                             -1,
                             0,
                             0,
                             {},
                             QStringLiteral("Bilddatei %1 kann nicht in Standard-ImageList geladen werden!")},
        ImageManagerLoadCase{"DamagedPngCountsAndLeavesItsEmptySlot",
                             "bad.png",
                             "not a png",
                             true,
                             false,
                             -1,
                             1,
                             1,
                             QStringLiteral("PNG image is not valid / %1"),
                             {}},
        ImageManagerLoadCase{"BmpIntoAPlainList", "b.bmp", imageManagerBmp(), false, true, 0, 1, 0, {}, {}},
        ImageManagerLoadCase{
            "DamagedBmpShowsTheErrorAndAddsNothing",
            "d.bmp",
            "BMxx",
            true,
            false,
            -1,
            0,
            0,
            {},
            QStringLiteral("Bilddatei %1 verursacht einen Fehler!\r\nBitmap image is not valid")}),
    [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(ImageManagerTest, ABmpReplacesAPictureOfAPngListWithItsMaskColourLeftOut) {
    TPngImageList list;
    list.AddPng(imageManagerPng(0xFF00FF00));
    list.AddPng(imageManagerPng(0xFF00FF00));
    QImage image(16, 16, QImage::Format_RGB888);
    image.fill(Qt::blue);
    // One pixel in the mask colour passed to the load below. It has to come out transparent while
    // the blue around it stays.
    image.setPixel(0, 0, qRgb(255, 0, 255));
    TBitmap bitmap;
    bitmap.SetImage(image);
    bitmap.SaveToFile(Path("r.bmp"));
    int index = -1;
    EXPECT_TRUE(ImageManager().LoadBitmapInImageList(Path("r.bmp"), &list, index, clFuchsia, 1));
    // The replaced position is reported as the index, and the count stays at 2 because nothing was
    // appended.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(0, 0)), 0);
    // qRgb sets the alpha to 255, so this comparison also proves that the blue is still opaque.
    EXPECT_EQ(list.Image(1).pixel(3, 3), qRgb(0, 0, 255));
}

TEST_F(ImageManagerTest, TheExVariantOnlyCountsWhenItDoesNotLoad) {
    TPngImageList list;
    int counter = 7;
    int index = -1;
    // With false passed, the call hands out the counter's old value, 7, as the index and moves the
    // counter on to 8. No file x.png exists, and a normal load would have counted that as an
    // error.
    ImageManager().LoadBitmapInImageListEx(Path("x.png"), &list, index, false, counter);
    EXPECT_EQ(index, 7);
    EXPECT_EQ(counter, 8);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(ImageLoadErrorCount, 0);
}

TEST_F(ImageManagerTest, AFolderLoadTakesPngAndBmpFilesOnly) {
    WriteFileBytes(Path("a.png"), imageManagerPng(0xFF00FF00));
    WriteFileBytes(Path("b.bmp"), imageManagerBmp());
    // Has to be passed over before loading starts, because a file of the wrong type would raise
    // the error count, as the .gif row above shows.
    WriteFileBytes(Path("c.txt"), "text");
    QDir(Dir.path()).mkdir("sub");
    // Lies one level down. If subfolders were read too, the count would be 3 instead of 2.
    WriteFileBytes(Path("sub/d.png"), imageManagerPng(0xFF00FF00));
    TPngImageList list;
    EXPECT_TRUE(ImageManager().LoadAllBitmapsFromFolderInImageList(Dir.path(), &list));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(ImageLoadErrorCount, 0);
    EXPECT_FALSE(ImageManager().LoadAllBitmapsFromFolderInImageList(QString(), &list));
}

// The extension decides the JPEG reader; an unknown one goes to whichever reader knows the content.
TEST_F(ImageManagerTest, LoadsByExtensionAndByContent) {
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::green);
    // Saving fails when Qt has no JPEG support, so the test stops here instead of blaming the load
    // that follows.
    ASSERT_TRUE(image.save(Path("Photo.jpeg"), "JPEG"));
    // PNG bytes under a .tif name, so only the content can lead to the right reader.
    WriteFileBytes(Path("scan.tif"), imageManagerPng(0xFF0000FF, 5, 4));
    TBitmap bitmap;
    ImageManager().LoadImageAndDrawToBitmap(Path("Photo.jpeg"), &bitmap);
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 6);
    ImageManager().LoadImageAndDrawToBitmap(Path("scan.tif"), &bitmap);
    EXPECT_EQ(bitmap.Width(), 5);
    // The mask drops the top byte, so the check covers the colour alone and not the alpha.
    EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(Messages.isEmpty());

    WriteFileBytes(Path("broken.jpg"), "no jpeg");
    ImageManager().LoadImageAndDrawToBitmap(Path("broken.jpg"), &bitmap);
    // The width of 5 comes from scan.tif, the last load that worked.
    EXPECT_EQ(bitmap.Width(), 5) << "a failed load leaves the bitmap as it was";
    EXPECT_EQ(Messages.size(), 1);

    EXPECT_EQ(ImageManager().LoadImageAndTakeToBitmap(Path("none.bmp"), true), nullptr);
    QImage png;
    ImageManager().LoadImageAndAssignToPNGObject(Path("scan.tif"), &png);
    EXPECT_EQ(png.size(), QSize(5, 4));
}

// Count, then one 24-bit BMP per picture on the list's background (white): red and transparent on
// top, blue and green below, rows bottom-up and padded to four bytes.
TEST_F(ImageManagerTest, TheImageListStreamHasTheseBytes) {
    TImageList list;
    list.SetSize(2, 2);
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.setPixel(0, 0, 0xFFFF0000);
    picture.setPixel(1, 0, 0x00000000);
    picture.setPixel(0, 1, 0xFF0000FF);
    picture.setPixel(1, 1, 0xFF00FF00);
    list.AddImage(picture);
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    ImageManager().ImageListSaveToStream(&list, &stream);
    // A row is 2 x 3 = 6 bytes padded to 8, so the pixels take 16 (0x10) and the file 54 + 16 = 70
    // (0x46). Colours are stored as B, G, R: FF0000 is the blue pixel of the bottom row, and the
    // transparent one at the top right is written as white, FFFFFF.
    EXPECT_EQ(bytes.toHex(' '), Hex("01000000"
                                    "424D 46000000 00000000 36000000"
                                    "28000000 02000000 02000000 0100 1800 00000000 10000000"
                                    "00000000 00000000 00000000 00000000"
                                    "FF0000 00FF00 0000"
                                    "0000FF FFFFFF 0000")
                                    .toHex(' '));

    // Read back, each bitmap masked with its bottom-left colour (blue).
    stream.close();
    // A buffer opened for writing only cannot be read, and opening it again puts the position back
    // at the start.
    stream.open(QIODevice::ReadOnly);
    TImageList back;
    back.SetSize(2, 2);
    ImageManager().ImageListLoadFromStream(&back, &stream);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Image(0).pixel(0, 0), 0xFFFF0000);
    // 24-bit pixels carry no alpha, so the pixel that was transparent returns as opaque white. The
    // blue one turns transparent because it sits in the corner that gives the mask colour.
    EXPECT_EQ(back.Image(0).pixel(1, 0), 0xFFFFFFFF);
    EXPECT_EQ(qAlpha(back.Image(0).pixel(0, 1)), 0);

    QByteArray none;
    QBuffer noneStream(&none);
    noneStream.open(QIODevice::WriteOnly);
    // A null list still writes the four count bytes, with a count of 0.
    ImageManager().ImageListSaveToStream(nullptr, &noneStream);
    EXPECT_EQ(none, Hex("00000000"));
}

// The image-list stream of one 16 x 16 picture: the count, then a 24-bit BMP on white (file
// header, info header, sixteen rows of 48 bytes bottom-up, B G R). Corner is the bottom-left
// pixel's colour, Fill every other's.
QByteArray imageListStream16(const char* Corner, const char* Fill) {
    // A row of 16 x 3 = 48 bytes needs no padding, so the pixels take 768 bytes (0x300) and the
    // whole file 54 + 768 = 822 (0x336).
    QByteArray bytes = Hex("01000000"
                           "424D 36030000 00000000 36000000"
                           "28000000 10000000 10000000 0100 1800 00000000 00030000"
                           "00000000 00000000 00000000 00000000");
    // Row 0 is the bottom row here, so the first pixel written is the image's (0, 15).
    for (int row = 0; row < 16; ++row)
        for (int x = 0; x < 16; ++x)
            bytes += Hex(row == 0 && x == 0 ? Corner : Fill);
    return bytes;
}

// Save and load of the stream keep every picture: a one-colour picture stays whole (the corner
// rule would take its every pixel), a transparent corner comes back transparent, and a 32-bit
// picture keeps the alpha its stream carries.
TEST_F(ImageManagerTest, AnImageListStreamKeepsEveryPicture) {
    // In B, G, R order this colour reads CC6633, the form used in the expected streams below.
    const QRgb blue = 0xFF3366CC;
    QImage oneColour(16, 16, QImage::Format_ARGB32);
    oneColour.fill(blue);
    QImage corner = oneColour;
    // Bottom-left when rows are counted from the top, which is the pixel whose colour serves as
    // the mask on load.
    corner.setPixel(0, 15, 0x00000000);
    struct Case {
        const char* Name;
        QImage Picture;
        QByteArray Stream;
        // The corner pixel expected after loading. An alpha of 0 means that only its transparency
        // is compared.
        QRgb Corner;
    };
    // In the second case the transparent corner is stored as white. No other pixel is white, so
    // masking with the corner's colour brings back just that one. In the first case the corner has
    // the colour of the whole picture, and masking must not happen.
    const Case cases[] = {
        {"one colour", oneColour, imageListStream16("CC6633", "CC6633"), blue},
        {"transparent corner", corner, imageListStream16("FFFFFF", "CC6633"), 0x00000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TImageList list;
        list.SetSize(16, 16);
        list.AddImage(c.Picture);
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        ImageManager().ImageListSaveToStream(&list, &stream);
        EXPECT_EQ(bytes.toHex(' '), c.Stream.toHex(' '));
        stream.close();
        stream.open(QIODevice::ReadOnly);
        TImageList back;
        back.SetSize(16, 16);
        ImageManager().ImageListLoadFromStream(&back, &stream);
        ASSERT_EQ(back.Count(), 1);
        const QImage image = back.Image(0);
        EXPECT_EQ(qAlpha(image.pixel(0, 15)), qAlpha(c.Corner));
        // The colour behind a transparent pixel is not laid down, so the full value is compared
        // for an opaque corner only.
        if (qAlpha(c.Corner)) {
            EXPECT_EQ(image.pixel(0, 15), c.Corner);
        }
        // Two other corners and a point near the middle show that the mask did not spread beyond
        // the bottom-left pixel.
        for (const QPoint p : {QPoint(0, 0), QPoint(15, 15), QPoint(7, 8)})
            EXPECT_EQ(image.pixel(p), blue) << p.x() << "," << p.y();
    }

    // A 32-bit BMP of 2 x 1 whose fourth bytes say opaque red and half-transparent green.
    QByteArray alpha = Hex("01000000"
                           "424D 3E000000 00000000 36000000"
                           "28000000 02000000 01000000 0100 2000 00000000 08000000"
                           "00000000 00000000 00000000 00000000"
                           "0000FFFF 00FF0080");
    // 54 header bytes and 2 x 4 pixel bytes make 62 (0x3E). The picture is one row high, so its
    // left pixel is also the bottom-left corner, and its stored alpha of FF must win over the
    // corner rule.
    QBuffer stream(&alpha);
    stream.open(QIODevice::ReadOnly);
    TImageList back;
    back.SetSize(2, 1);
    ImageManager().ImageListLoadFromStream(&back, &stream);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Image(0).pixel(0, 0), 0xFFFF0000);
    EXPECT_EQ(qAlpha(back.Image(0).pixel(1, 0)), 0x80);
    EXPECT_EQ(qGreen(back.Image(0).pixel(1, 0)), 0xFF);
}

TEST_F(ImageManagerTest, ADamagedImageListStreamKeepsThePicturesReadSoFar) {
    TImageList list;
    list.SetSize(2, 2);
    list.AddImage(QImage(2, 2, QImage::Format_ARGB32));
    list.AddImage(QImage(2, 2, QImage::Format_ARGB32));
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::WriteOnly);
    ImageManager().ImageListSaveToStream(&list, &stream);
    stream.close();
    // The stream is 4 + 2 x 70 = 144 bytes long. Cutting 10 leaves the second BMP with 60 of its
    // 70 bytes.
    bytes.chop(10);
    // The count now claims 2147483647 pictures, so the load has to end where the data ends and
    // cannot rely on the count.
    bytes.replace(0, 4, Hex("FFFFFF7F"));
    stream.open(QIODevice::ReadOnly);
    TImageList back;
    back.SetSize(2, 2);
    // The error reaches the caller here, after the first picture has been added. The damaged text
    // form further down is read without an exception.
    EXPECT_ANY_THROW(ImageManager().ImageListLoadFromStream(&back, &stream));
    EXPECT_EQ(back.Count(), 1);
}

// A plain list's entry is a marker byte and a BMP; InvertEmpty turns the marker's meaning round.
// A PNG list's entry is the PNG's own bytes.
TEST_F(ImageManagerTest, OnePictureEntriesHaveTheseBytes) {
    TImageList list;
    list.SetSize(1, 1);
    QImage red(1, 1, QImage::Format_ARGB32);
    red.fill(0xFFFF0000);
    list.AddImage(red);
    // One pixel takes 3 bytes padded to 4, so the file has 54 + 4 = 58 bytes (0x3A).
    const QByteArray bmp = Hex("424D 3A000000 00000000 36000000"
                               "28000000 01000000 01000000 0100 1800 00000000 04000000"
                               "00000000 00000000 00000000 00000000"
                               "0000FF 00");
    // Without InvertEmpty, 00 announces a picture and 01 an empty entry. Index 5 lies past the
    // single picture, so those rows consist of the marker alone.
    struct {
        int Index;
        bool InvertEmpty;
        QByteArray Bytes;
    } rows[] = {
        {0, false, Hex("00") + bmp}, {0, true, Hex("01") + bmp}, {5, false, Hex("01")}, {5, true, Hex("00")}};
    for (const auto& row : rows) {
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        ImageManager().LoadBitmatFromImageListAndPutToStream(stream, &list, row.Index, 0, 0, row.InvertEmpty);
        EXPECT_EQ(bytes.toHex(' '), row.Bytes.toHex(' ')) << row.Index << row.InvertEmpty;

        stream.close();
        stream.open(QIODevice::ReadOnly);
        TImageList back;
        back.SetSize(1, 1);
        int item = -1;
        // The reader needs the same InvertEmpty as the writer. With the other value, the marker in
        // front of a BMP would mean an empty entry and the BMP would stay unread.
        ImageManager().LoadBitmatFromStreamAndPutToImageList(stream, &back, item, 1, 1, row.InvertEmpty);
        EXPECT_EQ(item, 0);
        EXPECT_EQ(back.Count(), 1) << "an entry without picture still takes a slot";
        // Nothing of the entry may be left over, or the next one in the same stream would start at
        // the wrong byte.
        EXPECT_TRUE(stream.atEnd());
    }

    TPngImageList pngList;
    const QByteArray png = imageManagerPng(0xFF123456);
    pngList.AddPng(png);
    QByteArray bytes;
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadWrite);
    ImageManager().LoadBitmatFromImageListAndPutToStream(stream, &pngList, 0, 0, 0, false);
    EXPECT_EQ(bytes, png);
    // Stands for whatever comes next in the stream. The entry has no length in front, so the
    // reader must find the end of the PNG and leave the position there.
    stream.write("tail");
    stream.seek(0);
    int item = -1;
    ImageManager().LoadBitmatFromStreamAndPutToImageList(stream, &pngList, item, 16, 16, false);
    // The source list is also the target. It already holds the original at index 0, so the copy
    // becomes index 1.
    EXPECT_EQ(item, 1);
    EXPECT_EQ(pngList.PngData(1), png);
    EXPECT_EQ(stream.read(4), QByteArray("tail")) << "the reader stops behind the PNG";
}

TEST_F(ImageManagerTest, TheTextFormPutsTwoBytesInEachCharacterAndPadsWithZeros) {
    const QString text = TImageManager::BytesToText(Hex("01 02 03"));
    // The text has one character per byte although each character holds two: 01 02 becomes 0x0201,
    // the odd 03 becomes 0x0003, and the rest is zero. The length thus records the byte count, and
    // TextToBytes gives back exactly 3 bytes.
    ASSERT_EQ(text.size(), 3);
    EXPECT_EQ(text[0].unicode(), 0x0201);
    EXPECT_EQ(text[1].unicode(), 0x0003);
    EXPECT_EQ(text[2].unicode(), 0x0000);
    EXPECT_EQ(TImageManager::TextToBytes(text), Hex("01 02 03"));
}

TEST_F(ImageManagerTest, APngListTravelsAsTextAndComesBack) {
    TPngImageList list;
    const QByteArray first = imageManagerPng(0xFFFF0000);
    const QByteArray second = imageManagerPng(0x800000FF);
    list.AddPng(first);
    list.AddPng(second);
    const QString text = ImageManager().ImageListBitmapsToString(&list);
    // The 12 are three four-byte numbers in front of the pictures: the count and the two sides,
    // low byte first, so 02000000 is 2 and 10000000 is 16.
    EXPECT_EQ(text.size(), 12 + first.size() + second.size());
    const QByteArray bytes = TImageManager::TextToBytes(text);
    EXPECT_EQ(bytes.left(12), Hex("02000000 10000000 10000000"));
    EXPECT_EQ(bytes.mid(12), first + second);

    TPngImageList back;
    back.SetSize(32, 32);
    // The target starts with a picture of another size, so the load has to drop it and take over
    // 16 x 16 from the text.
    back.AddPng(imageManagerPng(0xFF000000, 32, 32));
    ImageManager().StringBitmapsToImageList(text, &back);
    ASSERT_EQ(back.Count(), 2);
    EXPECT_EQ(back.Width(), 16);
    EXPECT_EQ(back.Height(), 16);
    EXPECT_EQ(back.PngData(1), second);
    EXPECT_EQ(ImageManager().ImageListBitmapsToString(nullptr), QString());
}

TEST_F(ImageManagerTest, ADamagedTextFormKeepsThePicturesReadSoFar) {
    TPngImageList list;
    list.AddPng(imageManagerPng(0xFFFF0000));
    list.AddPng(imageManagerPng(0xFF00FF00));
    QByteArray bytes = TImageManager::TextToBytes(ImageManager().ImageListBitmapsToString(&list));
    // A PNG ends with a 12-byte IEND chunk, so losing 5 bytes leaves the second picture without a
    // complete end.
    bytes.chop(5);
    TPngImageList back;
    ImageManager().StringBitmapsToImageList(TImageManager::BytesToText(bytes), &back);
    EXPECT_EQ(back.Count(), 1);

    // A size no list has stops the read before anything is made.
    ImageManager().StringBitmapsToImageList(TImageManager::BytesToText(Hex("05000000 FFFFFF7F 10000000")),
                                            &back);
    // The picture kept by the step before is gone too: the list is emptied even when the size is
    // refused.
    EXPECT_EQ(back.Count(), 0);
}

TEST_F(ImageManagerTest, ABitmapTravelsAsText) {
    TBitmap bitmap;
    QImage image(3, 2, QImage::Format_RGB888);
    image.fill(Qt::red);
    bitmap.SetImage(image);
    const QString text = ImageManager().BitmapToString(&bitmap);
    // The text is the complete BMP file, headers included, packed like the list's bytes.
    EXPECT_EQ(TImageManager::TextToBytes(text), bitmap.SaveToBytes());
    TBitmap back;
    EXPECT_TRUE(ImageManager().StringToBitmap(text, &back));
    EXPECT_EQ(back.Image(), bitmap.Image());
    // Empty text and a null target both answer false.
    EXPECT_FALSE(ImageManager().StringToBitmap(QString(), &back));
    EXPECT_FALSE(ImageManager().StringToBitmap(text, nullptr));
}

TEST_F(ImageManagerTest, TheBottomBarStripHoldsFourCopiesInSixteenPixelSteps) {
    TPngImageList list;
    list.AddPng(imageManagerPng(0xFF00FF00));
    TBitmap strip;
    ImageManager().DrawImageListBitmapToBitBtn(&strip, &list, 0);
    // Four copies of 16 pixels side by side make 64.
    EXPECT_EQ(strip.Width(), 64);
    EXPECT_EQ(strip.Height(), 16);
    // Samples both edges of the first copy, the start of the second, the middle of the third and
    // the last column, so a gap at one of these places shows.
    for (int x : {0, 15, 16, 40, 63})
        EXPECT_EQ(strip.Image().pixel(x, 8) & 0xFFFFFF, 0x00FF00u) << x;
    TBitmap untouched;
    // Index 1 is past the only picture, and the bitmap must then not even be given a size.
    ImageManager().DrawImageListBitmapToBitBtn(&untouched, &list, 1);
    EXPECT_TRUE(untouched.Empty());
}

TEST_F(ImageManagerTest, PicturesCopyBetweenListsOfEitherKind) {
    TPngImageList from;
    const QByteArray png = imageManagerPng(0xFF00FF00);
    from.AddPng(png);
    TPngImageList pngTarget;
    TImageList plainTarget;
    // Between PNG lists the file's own bytes are handed over; the plain list below is checked by
    // its pixels. The answer is the index in the target list.
    EXPECT_EQ(ImageManager().AddImageFromListToList(&from, &pngTarget, 0), 0);
    EXPECT_EQ(pngTarget.PngData(0), png);
    EXPECT_EQ(ImageManager().AddImageFromListToList(&from, &plainTarget, 0), 0);
    EXPECT_EQ(plainTarget.Image(0).pixel(4, 4), 0xFF00FF00);
    // An index before the first or past the last picture of the source gives -1.
    EXPECT_EQ(ImageManager().AddImageFromListToList(&from, &plainTarget, -1), -1);
    EXPECT_EQ(ImageManager().AddImageFromListToList(&from, &plainTarget, 3), -1);
}

TEST_F(ImageManagerTest, ScramblingAPngTwiceChangesItOnceAndUnscramblingGivesItBack) {
    const QString file = Path("s.png");
    const QByteArray original = imageManagerPng(0xFF00FF00);
    WriteFileBytes(file, original);

    std::unique_ptr<QBuffer> stream = ImageManager().CryptPngFile(file);
    const QByteArray scrambled = ReadFileBytes(file);
    EXPECT_FALSE(scrambled.startsWith(PngSignature));
    // The returned stream holds the same bytes as the rewritten file.
    EXPECT_EQ(stream->buffer(), scrambled);
    // A second call must leave the file alone; otherwise one unscrambling would no longer give the
    // picture back.
    ImageManager().CryptPngFile(file);
    EXPECT_EQ(ReadFileBytes(file), scrambled);

    ImageManager().UnCryptPngFile(file);
    const QByteArray back = ReadFileBytes(file);
    // Compared by its beginning because up to 15 further bytes may follow the original.
    EXPECT_TRUE(back.startsWith(original));
    EXPECT_LE(back.size() - original.size(), 15);
    QImage image;
    EXPECT_TRUE(image.loadFromData(back, "PNG")) << "readers ignore what follows the end";
    // Called on a file that is already a plain PNG, it must change nothing.
    ImageManager().UnCryptPngFile(file);
    EXPECT_EQ(ReadFileBytes(file), back);

    // The result is used without a null check: a missing file still yields a stream, just an empty
    // one.
    EXPECT_TRUE(ImageManager().CryptPngFile(Path("missing.png"))->buffer().isEmpty());
}

TEST_F(ImageManagerTest, AThumbnailShrinksTheSourceAndCentresIt) {
    TBitmap source;
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    source.SetImage(image);
    TBitmap target;
    target.SetSize(46, 46);
    // The 100 x 50 source shrinks to 40 x 20, which leaves a margin of 3 on the left and right of
    // the 46 pixels. Centred in height, it starts at (46 - 20) / 2 = 13.
    ImageManager().CalcThumbNailBitmap(source, target, clWhite, TStretchFilter::sfSpline);
    const QImage thumb = target.Image().convertToFormat(QImage::Format_RGB32);
    // 40 x 20 at (3, 13).
    EXPECT_EQ(thumb.pixel(3, 13), qRgb(0, 0, 255));
    // The last blue pixel is (3 + 40 - 1, 13 + 20 - 1) = (42, 32). The four white checks below
    // each lie one pixel outside a different side.
    EXPECT_EQ(thumb.pixel(42, 32), qRgb(0, 0, 255));
    EXPECT_EQ(thumb.pixel(2, 13), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(43, 32), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(3, 12), qRgb(255, 255, 255));
    EXPECT_EQ(thumb.pixel(3, 33), qRgb(255, 255, 255));

    // A source that fits is never enlarged.
    TBitmap small;
    QImage dot(4, 2, QImage::Format_RGB32);
    dot.fill(Qt::blue);
    small.SetImage(dot);
    ImageManager().CalcThumbNailBitmap(small, target, clWhite, TStretchFilter::sfNearest);
    // At its own size of 4 x 2 the picture starts at ((46 - 4) / 2, (46 - 2) / 2) = (21, 22) and
    // covers columns 21 to 24, so 20 and 25 are background.
    EXPECT_EQ(target.Image().pixel(21, 22) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(target.Image().pixel(20, 22) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(target.Image().pixel(25, 22) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(ImageManagerTest, ACellThumbnailIsMadeOnceAndRedrawnUntilRefreshed) {
    TBitmap source;
    QImage image(100, 50, QImage::Format_RGB32);
    image.fill(Qt::blue);
    source.SetImage(image);
    QImage cell(60, 40, QImage::Format_RGB32);
    cell.fill(Qt::black);
    TCanvas canvas;
    canvas.SetTargetImage(&cell);
    // The caller owns the thumbnail and passes an empty pointer in; the call fills it.
    std::unique_ptr<TBitmap> thumb;
    ImageManager().DrawBitmapToCell(clWhite, canvas, QRect(10, 5, 48, 32), &source, thumb, 0, false);
    // One pixel is left free on each side of the cell: 48 x 32 gives 46 x 30, drawn from (11, 6).
    ASSERT_TRUE(thumb);
    EXPECT_EQ(thumb->Width(), 46);
    EXPECT_EQ(thumb->Height(), 30);
    EXPECT_EQ(cell.pixel(10, 5), qRgb(0, 0, 0)) << "the cell's edge stays";
    EXPECT_EQ(cell.pixel(11, 6), qRgb(255, 255, 255));
    EXPECT_EQ(cell.pixel(34, 20), qRgb(0, 0, 255));

    std::unique_ptr<TBitmap> none;
    // Without a source no thumbnail is made, even with the last argument set to true.
    ImageManager().DrawBitmapToCell(clWhite, canvas, QRect(10, 5, 48, 32), nullptr, none, 0, true);
    EXPECT_FALSE(none);
}

TEST_F(ImageManagerTest, AValueIsWrittenIntoAPngInItsColourAndTheRestTurnsWhite) {
    QImage png(16, 16, QImage::Format_ARGB32);
    png.fill(qRgba(10, 20, 30, 77));
    ImageManager().DrawValueInPng(&png, QStringLiteral("7"), clBlack, 9);
    int black = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const QRgb pixel = png.pixel(x, y);
            EXPECT_EQ(qAlpha(pixel), 77) << "the alpha is left alone";
            // None of the original 10, 20, 30 may remain, and no grey either: text drawn with
            // smoothed edges would fail here.
            EXPECT_TRUE((pixel & 0xFFFFFF) == 0 || (pixel & 0xFFFFFF) == 0xFFFFFF) << x << "," << y;
            black += (pixel & 0xFFFFFF) == 0;
        }
    // The exact number depends on the font. The lower limit only makes sure that a digit was drawn
    // at all.
    EXPECT_GT(black, 4);
    TBitmap wrongSize;
    wrongSize.SetSize(3, 3);
    // A 3 x 3 bitmap does not match the 16 x 16 picture and is refused.
    EXPECT_FALSE(ImageManager().CopyBitmapPixelToPngPixel(&wrongSize, &png, clRed));
}

TEST_F(ImageManagerTest, TellsWhatABitmapIs) {
    TBitmap bitmap;
    TBitmapInfoHeader header;
    // A bitmap without a size has no header to report.
    EXPECT_FALSE(ImageManager().GetBitmapInfoHeader(bitmap, header));
    EXPECT_EQ(ImageManager().GetBitmapPixelFormatStr(bitmap), QStringLiteral("pfDevice"));
    EXPECT_EQ(ImageManager().GetBitmapTransparentModeStr(bitmap), QStringLiteral("tmAuto"));
    bitmap.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    bitmap.SetSize(3, 2);
    // Choosing a colour also switches the transparent mode from tmAuto to tmFixed, as checked
    // below.
    bitmap.SetTransparentColor(clRed);
    EXPECT_EQ(ImageManager().GetBitmapPixelFormatStr(bitmap), QStringLiteral("pf24bit"));
    EXPECT_EQ(ImageManager().GetBitmapTransparentModeStr(bitmap), QStringLiteral("tmFixed"));
    ASSERT_TRUE(ImageManager().GetBitmapInfoHeader(bitmap, header));
    EXPECT_EQ(header.biSize, 40u);
    EXPECT_EQ(header.biWidth, 3);
    EXPECT_EQ(header.biHeight, 2);
    EXPECT_EQ(header.biPlanes, 1);
    EXPECT_EQ(header.biBitCount, 24);
    // Three pixels take 9 bytes padded to 12, and two rows make 24.
    EXPECT_EQ(header.biSizeImage, 24u);

    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::green);
    image.setPixel(0, 0, qRgb(1, 2, 3));
    bitmap.SetImage(image);
    // The sampled green pixel takes the given colour while the odd one at (0, 0) stays, so the
    // call does not simply fill the picture.
    ImageManager().DoBitmapTransparent(bitmap, clRed);
    EXPECT_EQ(bitmap.Image().pixel(1, 1) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(bitmap.Image().pixel(0, 0) & 0xFFFFFF, 0x010203u);
}

TEST_F(ImageManagerTest, TheDefaultPhotoComesFromTheImagesFolder) {
    // ImagesFolder is global, so its value is kept for the tests that follow.
    const QString saved = ImagesFolder;
    ImagesFolder = Dir.path();
    EXPECT_EQ(ImageManager().LoadDefaultFoto(), nullptr);
    QDir(Dir.path()).mkdir("Bitmaps");
    TBitmap bitmap;
    bitmap.SetSize(4, 3);
    bitmap.SaveToFile(Path("Bitmaps/Foto.Bmp"));
    const std::unique_ptr<TBitmap> foto = ImageManager().LoadDefaultFoto();
    // Restored before the assertion, which leaves the test on failure and would otherwise keep the
    // global pointing at a deleted folder.
    ImagesFolder = saved;
    ASSERT_TRUE(foto);
    EXPECT_EQ(foto->Width(), 4);
}

TEST_F(ImageManagerTest, AFormIsPicturedByItself) {
    // Qt allows widgets only once a QApplication exists, so the test program has to create one
    // before the tests run.
    QWidget form;
    form.resize(40, 30);
    form.setStyleSheet("background: rgb(0, 128, 0)");
    form.show();
    EXPECT_TRUE(ImageManager().SaveFormRectToFile(&form, QRect(5, 5, 10, 8), Path("form.png")));
    QImage saved(Path("form.png"));
    EXPECT_EQ(saved.size(), QSize(10, 8));
    EXPECT_FALSE(ImageManager().SaveFormRectToFile(nullptr, QRect(0, 0, 1, 1), Path("none.png")));
    TBitmap bitmap;
    // Relies on the machine having no monitor with this number.
    EXPECT_FALSE(ImageManager().SaveMonitorToBitmap(bitmap, 99));
}

// Every picture the application frame's parts name, as the program ships it.
TEST_F(ImageManagerTest, EveryShippedPictureLoads) {
    // The build must define KORVANTA_SOURCE_DIR as a quoted string, since it is joined to the path
    // as a literal.
    const QDir folder(QStringLiteral(KORVANTA_SOURCE_DIR "/appframe/images/16x16"));
    // A name's position is its index in the list, and Empty.bmp as the 39th gives the 38 in the
    // last check, so a name put in before it shifts that number. Both tick.png and Tick.png are
    // listed, so the final count needs a file system that tells upper and lower case apart.
    const QStringList names =
        QStringLiteral("RombusAqua.png RombusBlue.png RombusBrown.png RombusOrange.png RombusPetrol.png "
                       "RombusRed.png RombusYellow.png New.bmp Edit.png Delete.png Save.png Cancel.png "
                       "tick.png Refresh.png Close.png Copy.png Paste.png FolderYellowOpen.png Optionen.png "
                       "Form.png Import.png Export.png Print.png PrintRep.png Color.bmp Background.png "
                       "Font.bmp SwitchRowColor.png FixedFirstColumn.png Documents.png Help.bmp Extras.png "
                       "Undo.png Cut.png Mac.bmp Bullet_ball_green.png Bullet_ball_red.png "
                       "Bullet_ball_yellow.png Empty.bmp Fernglas.png Up.png Down.png Taeglich.png "
                       "Woechentlich.png Monatlich.png Quartalsweise.png Jaehrlich.png Mail.png Patient.png "
                       "stop.png Tick.png TickRed.png Nothing.png White.png navigate_close.png "
                       "FolderYellow.png Left.bmp Right.bmp Head.bmp Feed.bmp Hori.bmp Verti.bmp WidthMax.bmp "
                       "WidthMin.bmp HeightMa.bmp HeightMi.bmp Groups.png Info.bmp")
            .split(QLatin1Char(' '));
    TPngImageList list;
    for (const QString& name : names) {
        int index = -1;
        EXPECT_TRUE(ImageManager().LoadBitmapInImageList(folder.filePath(name), &list, index, clFuchsia, -1))
            << name.toStdString();
    }
    EXPECT_EQ(ImageLoadErrorCount, 0) << ImageLoadErrors.toStdString();
    EXPECT_TRUE(Messages.isEmpty());
    TPngImageList all;
    EXPECT_TRUE(ImageManager().LoadAllBitmapsFromFolderInImageList(folder.path(), &all));
    // The folder and the names above must match in number, so a picture added to one has to be
    // added to the other.
    EXPECT_EQ(all.Count(), names.size()) << "nothing else in the folder";
    EXPECT_EQ(qAlpha(list.Image(38).pixel(8, 8)), 0) << "Empty.bmp is fuchsia, left out";
}

} // namespace
