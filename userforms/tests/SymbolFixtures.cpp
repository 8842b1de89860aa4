/*
 * Produces small pictures as encoded bytes in memory and can write such bytes to disk. Plain
 * pictures pass through a QImage and an encoder, while image lists are filled picture by picture
 * and saved by the image manager, so they have the program's own stream format.
 */
#include "SymbolFixtures.h"

#include "ImageManagerUtils.h"
#include "TestHelpers.h"
#include "drawing/Bitmap.h"
#include "drawing/ImageList.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>

namespace korvanta::test {

namespace {

QByteArray symbolFixtureEncoded(const QImage& Image, const char* Format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Image.save(&buffer, Format);
    return bytes;
}

} // namespace

QByteArray SymbolPng(QColor Colour, int Size) {
    QImage image(Size, Size, QImage::Format_ARGB32);
    image.fill(Colour);
    return symbolFixtureEncoded(image, "PNG");
}

QByteArray SymbolBmp(const QImage& Image) {
    // The conversion to three 8-bit channels drops any alpha before encoding.
    return EncodeBmp(Image.convertToFormat(QImage::Format_RGB888), vcl::TPixelFormat::pf24bit);
}

QByteArray SymbolImageList(int Count, int Size) {
    TImageList list;
    list.SetSize(Size, Size);
    for (int i = 0; i < Count; ++i) {
        QImage image(Size, Size, QImage::Format_ARGB32);
        // Count can be at most 7: picture 6 has red 240, and the next would need 280, beyond a
        // channel's range.
        image.fill(QColor(i * 40, 0, 200));
        // The bottom-left pixel is the transparent colour of a bitmap read back from the stream.
        image.setPixelColor(0, Size - 1, Qt::white);
        list.AddImage(image);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ImageManager().ImageListSaveToStream(&list, &buffer);
    return bytes;
}

// JPEG is lossy, so decoded pixels may differ slightly from the fill colour.
QByteArray SymbolJpeg() {
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return symbolFixtureEncoded(image, "JPEG");
}

void WriteSymbolFile(const QString& FileName, const QByteArray& Bytes) {
    QDir().mkpath(QFileInfo(FileName).path());
    WriteFileBytes(FileName, Bytes);
}

} // namespace korvanta::test
