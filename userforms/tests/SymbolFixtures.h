#pragma once

// Small picture files of a symbol collection, made in memory: PNG, BMP, saved image lists and a
// JPEG, with damaged forms of each.

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>

namespace korvanta::test {

// A PNG of Size x Size in one colour.
QByteArray SymbolPng(QColor Colour, int Size = 16);
// A 24-bit BMP of Image.
QByteArray SymbolBmp(const QImage& Image);
// An image-list stream (a count, then one BMP file per picture) of Count pictures of Size x Size,
// picture i in the colour (i * 40, 0, 200) with a white bottom-left pixel.
QByteArray SymbolImageList(int Count, int Size);
QByteArray SymbolJpeg();
// Writes the bytes into the file, its folder made first.
void WriteSymbolFile(const QString& FileName, const QByteArray& Bytes);

} // namespace korvanta::test
