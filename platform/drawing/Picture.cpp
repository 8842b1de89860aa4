/*
 * Reads, decodes and writes picture files, and keeps a bitmap together with the file format it
 * came from. An empty FFileFormat makes SaveToFile write bitmap bytes; otherwise the image is
 * encoded in that format. The bitmap's OnChange leads to bitmapChanged, which forgets the format
 * after an outside edit but keeps it while FLoading marks a change made by the picture itself.
 */
#include "drawing/Picture.h"

#include "os/SafeFileWrite.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace korvanta {

TPicture::TPicture(QObject* Parent) : QObject(Parent), FBitmap(new TBitmap(this)) {
    FBitmap->OnChange = [this](QObject*) { bitmapChanged(); };
}

void TPicture::SetBitmap(TBitmap* Value) {
    FBitmap->Assign(Value);
}

void TPicture::Assign(const TPicture* Source) {
    if (Source == this)
        return;
    FLoading = true;
    FBitmap->Assign(Source ? Source->FBitmap : nullptr);
    FFileFormat = Source ? Source->FFileFormat : QByteArray();
    FLoading = false;
}

void TPicture::LoadFromFile(const QString& FileName) {
    const QByteArray bytes = ReadPictureFile(FileName);
    if (bytes.startsWith("BM")) {
        // Read into a local bitmap first, so an exception from the reading leaves the current
        // picture and its format as they were.
        TBitmap read;
        read.LoadFromBytes(bytes);
        FLoading = true;
        FBitmap->Assign(&read);
        FFileFormat.clear();
        FLoading = false;
        return;
    }
    QByteArray format;
    QImage image;
    try {
        image = DecodePicture(bytes, QFileInfo(FileName).suffix().toLatin1().toLower(), &format);
    } catch (const EInvalidGraphic& e) {
        // DecodePicture sees only bytes, so the file name is added to the message here.
        throw EInvalidGraphic(QStringLiteral("%1: %2").arg(FileName, e.Message()));
    }
    FLoading = true;
    // Set before SetImage, so an OnChange handler already finds the new format; FLoading keeps
    // bitmapChanged from clearing it.
    FFileFormat = format;
    FBitmap->SetImage(image);
    FLoading = false;
}

void TPicture::SaveToFile(const QString& FileName) const {
    if (FFileFormat.isEmpty() || FBitmap->Empty())
        WritePictureBytes(FileName, FBitmap->SaveToBytes());
    else
        WritePictureFile(FileName, FBitmap->Image(), FFileFormat);
}

QByteArray PictureFileFormat(const QString& FileName) {
    const QString suffix = QFileInfo(FileName).suffix().toLower();
    if (suffix == u"png")
        return QByteArrayLiteral("png");
    if (suffix == u"jpg" || suffix == u"jpeg")
        return QByteArrayLiteral("jpeg");
    return {};
}

void WritePictureBytes(const QString& FileName, const QByteArray& Bytes) {
    QString error;
    if (!WriteFileAtomic(FileName, Bytes, false, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

// Encodes in memory first, so a failed encoding never touches the target file.
void WritePictureFile(const QString& FileName, const QImage& Image, const QByteArray& Format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, Format);
    if (!writer.write(Image))
        throw EInvalidGraphic(QStringLiteral("%1: %2").arg(FileName, writer.errorString()));
    WritePictureBytes(FileName, bytes);
}

QByteArray ReadPictureFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    // Checked before readAll, so a file over the limit is not loaded into memory.
    if (file.size() > PictureMaxFileSize)
        throw EInvalidGraphic(QStringLiteral("Picture file too large: \"%1\"").arg(FileName));
    return file.readAll();
}

QImage DecodePicture(const QByteArray& Bytes, const QByteArray& FormatHint, QByteArray* Format) {
    QBuffer buffer;
    buffer.setData(Bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, FormatHint);
    // The content outweighs the hint: a JPEG named .png is still decoded, and Format receives the
    // format found, not the suffix.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(reader.errorString());
    if (Format)
        *Format = reader.format();
    return image;
}

void TPicture::bitmapChanged() {
    // OnChange follows in both cases; only the loss of the format depends on FLoading.
    if (!FLoading)
        FFileFormat.clear();
    if (OnChange)
        OnChange(this);
}

} // namespace korvanta
