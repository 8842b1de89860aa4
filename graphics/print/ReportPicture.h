#pragma once

#include <QByteArray>
#include <QString>

// Pictures of print-template objects. The model holds a picture as the bytes of a bitmap file and
// its size; the drawing library decodes and draws it. Templates travel inside forms from other
// practices, so a bitmap's header is checked before anything is made of it.
namespace korvanta::graphics {

struct TReportPicture {
    QByteArray Bytes; // a whole bitmap file
    int Width = 0;
    int Height = 0;
};

// What the drawing library does for the template pictures once it registered itself.
class TReportPictureCodec {
public:
    virtual ~TReportPictureCodec() = default;
    // Any picture file the image readers know, within their allocation limit, as the bitmap
    // layer's 32-bit bitmap file. Throws Exception with the reason.
    virtual TReportPicture ReadPictureFile(const QString& FileName) = 0;
    // The bytes of any bitmap file, decoded. Throws Exception with the reason.
    virtual TReportPicture ReadBitmap(const QByteArray& Bytes) = 0;
};

// The registered codec, null until the drawing library registers one. Without it only bitmap
// files are taken, as they stand, after their header was checked.
TReportPictureCodec* ReportPictureCodec();
void SetReportPictureCodec(TReportPictureCodec* Codec);

// The picture in a bitmap file's bytes, through the codec or by the header check. Throws
// Exception when the bytes are no bitmap file or claim a size beyond the readers' limit.
TReportPicture ReadReportBitmap(const QByteArray& Bytes);
// The picture in a file, as ReadReportBitmap for a bitmap file without a codec. Throws Exception.
TReportPicture ReadReportPictureFile(const QString& FileName);

} // namespace korvanta::graphics
