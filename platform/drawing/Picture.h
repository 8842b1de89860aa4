#pragma once

#include "drawing/Bitmap.h"

#include <QByteArray>
#include <QObject>

namespace korvanta {

// The picture of an image control (the class library's TPicture): one bitmap, filled from any
// picture file Qt reads. A picture read from a file is written back in its own kind (a PNG as PNG),
// one that was drawn or assigned as BMP.
//
// LoadFromFile reads BMP files through the bitmap (keeping their pixel format) and every other kind
// through QImageReader within its allocation limit, with alpha as pf32bit; a file that cannot be
// read or decoded raises (EFOpenError, EInvalidGraphic) and the old picture stays. OnChange follows
// every change of the bitmap. Main thread only.
class TPicture : public QObject {
    Q_OBJECT
    Q_PROPERTY(korvanta::TBitmap* Bitmap READ Bitmap WRITE SetBitmap)
    Q_PROPERTY(int Width READ Width STORED false)
    Q_PROPERTY(int Height READ Height STORED false)
    Q_CLASSINFO("korvanta.events", "OnChange")

public:
    explicit TPicture(QObject* Parent = nullptr);

    // Owned; the setter takes the picture of the one given (null empties it).
    TBitmap* Bitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);
    void Assign(const TPicture* Source);

    int Width() const { return FBitmap->Width(); }
    int Height() const { return FBitmap->Height(); }
    bool Empty() const { return FBitmap->Empty(); }

    void LoadFromFile(const QString& FileName);
    // EFCreateError when the file cannot be written; the old file then stays.
    void SaveToFile(const QString& FileName) const;

    TNotifyEvent OnChange;

private:
    void bitmapChanged();

    TBitmap* FBitmap;
    // The Qt image format the picture came in ("png", "jpeg"); empty for BMP and drawn pictures.
    QByteArray FFileFormat;
    bool FLoading = false;
};

// Larger picture files and streams are refused before they are read: no picture a form shows comes
// near it.
inline constexpr qint64 PictureMaxFileSize = qint64(256) << 20;

// The bytes of a picture file: EFOpenError when it cannot be read, EInvalidGraphic when it is larger
// than PictureMaxFileSize.
QByteArray ReadPictureFile(const QString& FileName);
// The Qt image format a picture file's extension names: "png" for ".png", "jpeg" for ".jpg" and
// ".jpeg" (any case); empty for every other name, which the callers write as BMP.
QByteArray PictureFileFormat(const QString& FileName);
// Writes Bytes as the whole file, replacing it only once they are all written; EFCreateError when
// it cannot be written.
void WritePictureBytes(const QString& FileName, const QByteArray& Bytes);
// Image encoded in Format (a Qt image format) and written as WritePictureBytes does;
// EInvalidGraphic when it cannot be encoded.
void WritePictureFile(const QString& FileName, const QImage& Image, const QByteArray& Format);
// A picture of any kind QImageReader reads, told by its content (FormatHint, a file suffix, helps),
// within the reader's allocation limit; EInvalidGraphic for bytes it cannot decode. Format, when
// given, receives the kind it was ("png", "jpeg").
QImage DecodePicture(const QByteArray& Bytes, const QByteArray& FormatHint, QByteArray* Format = nullptr);

} // namespace korvanta
