#pragma once

#include "bitmap/PngTransparency.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace korvanta {

// A PNG file read with what Qt's decoding leaves out: the picture (Format_ARGB32, the file's
// transparency already applied to the pixels' alpha) and the transparency mode and key colour
// (PngTransparencyOf).
struct TPngPicture {
    QImage Picture;
    TPngTransparency Transparency;
};

// EInvalidGraphic for bytes that are no whole PNG or that the decoder refuses (within
// QImageReader's allocation limit).
TPngPicture ReadPngPicture(const QByteArray& Bytes);
// The same from a file; EFOpenError when it cannot be read.
TPngPicture LoadPngPicture(const QString& FileName);

} // namespace korvanta
