/*
 * Checks the image lists by changing them through their public calls and reading single pixels
 * back. A helper builds strips of plain colours, so that a picture's colour tells which one it is
 * after the list was reordered. The tests then follow transparency from the mask through drawing
 * on a canvas, and the stored bytes of PNG items up to their replacement. Each test has its own
 * list, whose size is set before pictures are added because the size decides how a strip is cut.
 */
#include "drawing/ImageList.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "forms/ControlCore.h"

#include <QBuffer>
#include <QPainter>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A bitmap of Width x 2 in pfDevice, filled column by column with Colors.
TBitmap* ImageListStrip(QObject& Owner, std::vector<QRgb> Colors, int Width) {
    // Three colours at Width 2 give an image of 6 x 2, one block of 2 x 2 for each colour.
    QImage image(Width * int(Colors.size()), 2, QImage::Format_RGB32);
    for (int i = 0; i < int(Colors.size()); ++i)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < Width; ++x)
                image.setPixel(i * Width + x, y, Colors[size_t(i)]);
    // Owner deletes the bitmap, so callers can dereference the result in place and need not free
    // it.
    auto* bitmap = new TBitmap(&Owner);
    bitmap->SetImage(image);
    return bitmap;
}

// One corner pixel is enough to identify a picture here, since each block of a strip has a single
// colour.
QRgb ImageListPixel(const TImageList& List, int Index) {
    return List.Image(Index).pixel(0, 0);
}

// Adding a strip splits it; insert, replace, move and delete keep order and size; changes tell
// OnChange; indexes outside the list are refused before anything changes.
TEST(ImageList, KeepsOrderAndSizeThroughEveryChange) {
    QObject owner;
    TImageList list;
    list.SetSize(2, 2);
    int changes = 0;
    list.OnChange = [&](QObject*) { ++changes; };
    // The strip of 6 pixels becomes three pictures; the result is the index of the first one.
    EXPECT_EQ(list.Add(*ImageListStrip(owner, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 2)), 0);
    EXPECT_EQ(list.Count(), 3);
    // Traced from red, green, blue: the insert gives red, yellow, green, blue; the replace turns
    // red into black; the move brings blue to the front, giving blue, black, yellow, green; the
    // delete takes yellow out.
    list.Insert(1, *ImageListStrip(owner, {0xFFFFFF00}, 2));
    list.Replace(0, *ImageListStrip(owner, {0xFF000000}, 2));
    list.Move(3, 0);
    list.Delete(2);
    std::vector<QRgb> colours;
    for (int i = 0; i < list.Count(); ++i) {
        EXPECT_EQ(list.Image(i).size(), QSize(2, 2));
        colours.push_back(ImageListPixel(list, i));
    }
    EXPECT_EQ(colours, (std::vector<QRgb>{0xFF0000FF, 0xFF000000, 0xFF00FF00}));
    // One notice for each of the five calls: adding three pictures in one strip counts once.
    EXPECT_EQ(changes, 5);

    // Three pictures are left, so 3 is the first index past the end for delete and move. The calls
    // are stored as functions so that one loop can check both the exception and the unchanged
    // count.
    const struct {
        const char* Name;
        std::function<void()> Call;
    } refused[] = {
        {"delete past the end", [&] { list.Delete(3); }},
        {"replace before the start", [&] { list.Replace(-1, *ImageListStrip(owner, {0xFF000000}, 2)); }},
        {"move to past the end", [&] { list.Move(0, 3); }},
        {"insert beyond the end", [&] { list.Insert(4, *ImageListStrip(owner, {0xFF000000}, 2)); }},
    };
    for (const auto& r : refused) {
        EXPECT_THROW(r.Call(), EInvalidOperation) << r.Name;
        EXPECT_EQ(list.Count(), 3) << r.Name;
    }
    // Reading is more lenient than changing: an index outside the list gives a null image and no
    // exception.
    EXPECT_TRUE(list.Image(7).isNull());

    list.SetWidth(4);
    EXPECT_EQ(list.Count(), 0) << "a new size empties the list";
}

// A mask colour or a mask bitmap makes pixels transparent; drawing keeps the alpha; a disabled
// picture is grey.
TEST(ImageList, MasksAndDrawsWithAlpha) {
    QObject owner;
    TImageList list;
    list.SetSize(2, 1);
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, 0xFFFF00FF);
    picture.setPixel(1, 0, 0xFF0000FF);
    TBitmap bitmap;
    bitmap.SetImage(picture);
    // Fuchsia is full red and full blue, so it matches the pixel 0xFFFF00FF whether red or blue is
    // stored first.
    ASSERT_EQ(list.AddMasked(bitmap, clFuchsia), 0);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(0, 0)), 0);
    EXPECT_EQ(list.Image(0).pixel(1, 0), 0xFF0000FFu);

    // In a mask bitmap black keeps the picture's pixel and white makes it transparent. The fuchsia
    // pixel therefore stays opaque this time, and the blue one vanishes.
    QImage maskImage(2, 1, QImage::Format_RGB32);
    maskImage.setPixel(0, 0, 0xFF000000);
    maskImage.setPixel(1, 0, 0xFFFFFFFF);
    TBitmap mask;
    mask.SetImage(maskImage);
    ASSERT_EQ(list.Add(bitmap, &mask), 1);
    EXPECT_EQ(list.Image(1).pixel(0, 0), 0xFFFF00FFu);
    EXPECT_EQ(qAlpha(list.Image(1).pixel(1, 0)), 0);

    QImage target(4, 1, QImage::Format_RGB32);
    target.fill(Qt::white);
    {
        // The canvas only borrows the painter: it is detached while the painter still lives, and
        // the block ends the painting before the target is read.
        QPainter painter(&target);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        // The first picture covers x 0 and 1, its disabled copy x 2 and 3. Index 5 does not exist
        // and must leave the pixels already drawn at x 0 and 1 as they are.
        list.Draw(canvas, 0, 0, 0);
        list.Draw(canvas, 2, 0, 0, false);
        list.Draw(canvas, 0, 0, 5);
        canvas.SetPainter(nullptr);
    }
    EXPECT_EQ(target.pixel(0, 0), 0xFFFFFFFFu) << "transparent pixel";
    EXPECT_EQ(target.pixel(1, 0), 0xFF0000FFu);
    const QRgb grey = target.pixel(3, 0);
    EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey)) << "disabled is grey";

    TBitmap taken;
    list.GetBitmap(0, taken);
    EXPECT_EQ(taken.Width(), 2);
    EXPECT_EQ(taken.Image().pixelColor(0, 0), QColor(Qt::white)) << "on the background";
}

// A PNG item writes the bytes it came from until it is replaced.
TEST(ImageList, PngItemsKeepTheirBytes) {
    QImage picture(2, 2, QImage::Format_ARGB32);
    picture.fill(qRgba(10, 20, 30, 128));
    QByteArray png;
    {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        // Compressed as no default write would: the bytes show whether they were kept.
        picture.save(&buffer, "PNG", 100);
    }
    TPngImageList list;
    list.SetSize(2, 2);
    // Bytes that are no PNG are refused with -1 and leave no empty item behind, as the next
    // picture still gets index 0.
    EXPECT_EQ(list.AddPng(QByteArray("no png")), -1);
    ASSERT_EQ(list.AddPng(png), 0);
    EXPECT_EQ(list.PngData(0), png);
    EXPECT_EQ(qAlpha(list.Image(0).pixel(1, 1)), 128);

    QObject owner;
    list.Replace(0, *ImageListStrip(owner, {0xFF00FF00}, 2));
    // The replacement did not come from PNG bytes, so the item must now give a newly encoded PNG
    // and not the old data.
    EXPECT_NE(list.PngData(0), png);
    EXPECT_TRUE(list.PngData(0).startsWith("\x89PNG"));
}

} // namespace
