/*
 * Turns bitmap bytes or a picture file into a picture with its size. Bytes pass the header check
 * before a registered codec decodes them; without a codec they are kept unchanged. A file goes
 * straight to the codec when there is one, otherwise its content takes the path for bytes.
 */
#include "print/ReportPicture.h"

#include "runtime/Exception.h"

#include <QFile>
#include <QtEndian>

#include <cstdlib>

namespace korvanta::graphics {

namespace {

// Not owned: registering another codec replaces the pointer without deleting, so a codec must live
// as long as it is registered.
TReportPictureCodec* ReportPictureCodecInstance = nullptr;

// As the image readers' default allocation limit: 256 MB of 32-bit pixels.
constexpr qint64 ReportPictureMaxBytes = qint64(256) << 20;

// At + Size must lie within Bytes; the caller checks that.
qint32 ReportPictureInt(const QByteArray& Bytes, int At, int Size) {
    return Size == 2 ? qFromLittleEndian<qint16>(Bytes.constData() + At)
                     : qFromLittleEndian<qint32>(Bytes.constData() + At);
}

} // namespace

TReportPictureCodec* ReportPictureCodec() {
    return ReportPictureCodecInstance;
}

void SetReportPictureCodec(TReportPictureCodec* Codec) {
    ReportPictureCodecInstance = Codec;
}

TReportPicture ReadReportBitmap(const QByteArray& Bytes) {
    // File header (14 bytes) and the info header's size.
    if (Bytes.size() < 18 || !Bytes.startsWith("BM"))
        throw Exception(QStringLiteral("Keine Bitmap-Datei"));
    const qint32 infoSize = ReportPictureInt(Bytes, 14, 4);
    const int fieldSize = infoSize == 12 ? 2 : 4;
    if ((infoSize != 12 && infoSize < 40) || Bytes.size() < 14 + (infoSize == 12 ? 12 : 40))
        throw Exception(QStringLiteral("Unvollständiger Bitmap-Kopf"));
    const qint64 width = ReportPictureInt(Bytes, 18, fieldSize);
    // A negative height marks rows stored top-down. Widened to 64 bits first, even -2147483648 has
    // an absolute value. The limit below allows 67108864 pixels: 8192 x 8192 passes, 8193 x 8192
    // does not.
    const qint64 height = std::llabs(ReportPictureInt(Bytes, 18 + fieldSize, fieldSize));
    // Width and height come from 32-bit fields: their product times four may pass 64 bits.
    if (width <= 0 || height <= 0 || width > ReportPictureMaxBytes / 4 / height)
        throw Exception(QStringLiteral("Ungültige Bildgröße %1 x %2").arg(width).arg(height));
    if (TReportPictureCodec* codec = ReportPictureCodec())
        return codec->ReadBitmap(Bytes);
    return {Bytes, int(width), int(height)};
}

TReportPicture ReadReportPictureFile(const QString& FileName) {
    if (TReportPictureCodec* codec = ReportPictureCodec())
        return codec->ReadPictureFile(FileName);
    QFile file(FileName);
    // The size is asked before reading, so an oversized file is not loaded into memory.
    if (file.size() > ReportPictureMaxBytes || !file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Die Datei %1 kann nicht gelesen werden").arg(FileName));
    return ReadReportBitmap(file.readAll());
}

} // namespace korvanta::graphics
