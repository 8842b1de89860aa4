/*
 * Checks a PNG's chunk structure before decoding it, then pairs the decoded ARGB pixels with the
 * transparency found in the same bytes; loading from a file takes the same path.
 */
#include "bitmap/PngPicture.h"

#include "drawing/Picture.h"

namespace korvanta {

TPngPicture ReadPngPicture(const QByteArray& Bytes) {
    const std::optional<TPngTransparency> transparency = PngTransparencyOf(Bytes);
    if (!transparency)
        throw EInvalidGraphic(QStringLiteral("PNG image is not valid"));
    const QImage picture = DecodePicture(Bytes, "png");
    return {picture.convertToFormat(QImage::Format_ARGB32), *transparency};
}

TPngPicture LoadPngPicture(const QString& FileName) {
    return ReadPngPicture(ReadPictureFile(FileName));
}

} // namespace korvanta
