#include "drawing/Picture.h"

#include "os/SafeFileWrite.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

namespace korvanta {

namespace {

// Larger files are refused before they are read: no picture a form shows comes near it.
constexpr qint64 PictureMaxFileSize = qint64(256) << 20;

} // namespace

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
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    if (file.size() > PictureMaxFileSize)
        throw EInvalidGraphic(QStringLiteral("Picture file too large: \"%1\"").arg(FileName));
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("BM")) {
        TBitmap read;
        read.LoadFromBytes(bytes);
        FLoading = true;
        FBitmap->Assign(&read);
        FFileFormat.clear();
        FLoading = false;
        return;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QFileInfo(FileName).suffix().toLatin1().toLower());
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        throw EInvalidGraphic(QStringLiteral("%1: %2").arg(FileName, reader.errorString()));
    FLoading = true;
    FFileFormat = reader.format();
    FBitmap->SetImage(image);
    FLoading = false;
}

void TPicture::SaveToFile(const QString& FileName) const {
    QByteArray bytes;
    if (FFileFormat.isEmpty() || FBitmap->Empty()) {
        bytes = FBitmap->SaveToBytes();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, FFileFormat);
        if (!writer.write(FBitmap->Image()))
            throw EInvalidGraphic(QStringLiteral("%1: %2").arg(FileName, writer.errorString()));
    }
    QString error;
    if (!WriteFileAtomic(FileName, bytes, false, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

void TPicture::bitmapChanged() {
    if (!FLoading)
        FFileFormat.clear();
    if (OnChange)
        OnChange(this);
}

} // namespace korvanta
