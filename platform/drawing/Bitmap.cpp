/*
 * Keeps a picture in two forms: FImage in the storage of its pixel format, and FWork, a 32-bit
 * copy that exists only while the canvas uses it. The canvas gets FWork through the target source
 * set in the constructor; Settle converts it back into FImage, and DropDrawing discards it when
 * the picture is replaced. Code that reads or converts FImage has to settle first, or drawings
 * still in FWork are missed. Changes end in Changed, which sets the modified flag and raises
 * OnChange.
 */
#include "drawing/Bitmap.h"

#include "drawing/ColorConvert.h"
#include "os/SafeFileWrite.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>

namespace korvanta {

namespace {

// The sixteen colours of a 4-bit picture without a palette of its own: the system's standard ones.
QList<QRgb> bitmapVgaPalette() {
    return {qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
            qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
            qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
            qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
}

// Pictures larger than this are refused when sized (4 GiB of 32-bit pixels would not fit an int).
constexpr qint64 BitmapMaxPixels = qint64(1) << 28;

// A picture drawn in 32 bits, stored in the format's storage; indexed formats keep Palette when
// it is given.
QImage bitmapStore(const QImage& Drawn, vcl::TPixelFormat Format, const QList<QRgb>& Palette) {
    if ((Format == vcl::TPixelFormat::pf4bit || Format == vcl::TPixelFormat::pf8bit ||
         Format == vcl::TPixelFormat::pf1bit) &&
        !Palette.isEmpty())
        return Drawn.convertToFormat(StorageFormatOf(Format), Palette, Qt::ThresholdDither | Qt::AvoidDither);
    return ConvertToPixelFormat(Drawn, Format);
}

} // namespace

// The mapping is not one to one: pf4bit and pf8bit share Indexed8, since QImage has no 4-bit
// storage, and PixelFormatOf tells them apart by the number of colours.
QImage::Format StorageFormatOf(vcl::TPixelFormat Format) {
    switch (Format) {
    case vcl::TPixelFormat::pf1bit:
        return QImage::Format_Mono;
    case vcl::TPixelFormat::pf4bit:
    case vcl::TPixelFormat::pf8bit:
        return QImage::Format_Indexed8;
    case vcl::TPixelFormat::pf15bit:
        return QImage::Format_RGB555;
    case vcl::TPixelFormat::pf16bit:
        return QImage::Format_RGB16;
    case vcl::TPixelFormat::pf24bit:
        return QImage::Format_RGB888;
    case vcl::TPixelFormat::pf32bit:
        return QImage::Format_ARGB32;
    default:
        return QImage::Format_RGB32;
    }
}

vcl::TPixelFormat PixelFormatOf(const QImage& Image) {
    switch (Image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        return vcl::TPixelFormat::pf1bit;
    case QImage::Format_Indexed8:
        // The palette's size decides, not the indices in use: 16 entries give pf4bit, 17 give
        // pf8bit.
        return Image.colorCount() <= 16 ? vcl::TPixelFormat::pf4bit : vcl::TPixelFormat::pf8bit;
    case QImage::Format_RGB555:
        return vcl::TPixelFormat::pf15bit;
    case QImage::Format_RGB16:
        return vcl::TPixelFormat::pf16bit;
    case QImage::Format_RGB888:
        return vcl::TPixelFormat::pf24bit;
    case QImage::Format_RGB32:
        return vcl::TPixelFormat::pfDevice;
    default:
        return Image.hasAlphaChannel() ? vcl::TPixelFormat::pf32bit : vcl::TPixelFormat::pfDevice;
    }
}

QImage ConvertToPixelFormat(const QImage& Image, vcl::TPixelFormat Format) {
    if (Image.isNull())
        return Image;
    // ThresholdDither takes the closest colour for each pixel instead of spreading the error over
    // its neighbours, so flat areas stay flat.
    const Qt::ImageConversionFlags exact = Qt::ThresholdDither | Qt::AvoidDither;
    switch (Format) {
    case vcl::TPixelFormat::pf1bit:
        // A two-colour palette stays in its order (Qt's own conversion would make it black, white).
        if (Image.format() == QImage::Format_Indexed8 && Image.colorCount() == 2)
            return Image.convertToFormat(QImage::Format_Mono, Image.colorTable(), exact);
        return Image.convertToFormat(QImage::Format_Mono, exact);
    case vcl::TPixelFormat::pf4bit:
        if (Image.format() == QImage::Format_Indexed8 && Image.colorCount() <= 16)
            return Image;
        // Two colours fit into sixteen, so a monochrome picture keeps its own palette here rather
        // than being matched to the standard one.
        if (Image.format() == QImage::Format_Mono || Image.format() == QImage::Format_MonoLSB)
            return Image.convertToFormat(QImage::Format_Indexed8);
        return Image.convertToFormat(QImage::Format_Indexed8, bitmapVgaPalette(), exact);
    case vcl::TPixelFormat::pf8bit:
        return Image.convertToFormat(QImage::Format_Indexed8, exact);
    default:
        return Image.convertToFormat(StorageFormatOf(Format));
    }
}

TBitmap::TBitmap(QObject* Parent) : QObject(Parent), FCanvas(new TCanvas(this)) {
    // Runs when the canvas needs a painter and has none, so FWork is made on first use and again
    // after a Settle. The null of an empty bitmap makes the canvas draw nothing.
    FCanvas->SetTargetSource([this]() -> QImage* {
        if (FImage.isNull())
            return nullptr;
        // Indexed and 16-bit storages take no painter, and raster modes need 32 bits.
        if (FWork.isNull())
            FWork = FImage.convertToFormat(FPixelFormat == vcl::TPixelFormat::pf32bit ? QImage::Format_ARGB32
                                                                                      : QImage::Format_RGB32);
        return &FWork;
    });
    FCanvas->OnChange = [this](QObject*) { Changed(); };
}

TBitmap::~TBitmap() {
    // The canvas goes after us and its painter must not outlive the working copy.
    FCanvas->OnChange = nullptr;
    // This also releases the painter while FWork still exists: members are destroyed before the
    // QObject base deletes the canvas as a child.
    FCanvas->SetTargetSource({});
}

void TBitmap::Settle() const {
    if (FWork.isNull())
        return;
    // The painter is open on FWork, so it has to end before FWork is read and cleared. The canvas
    // asks the target source for a new copy at its next drawing.
    FCanvas->ReleasePainter();
    // A monochrome picture keeps its two colours; other indexed ones take the colours drawn.
    FImage = bitmapStore(FWork, FPixelFormat,
                         FPixelFormat == vcl::TPixelFormat::pf1bit ? FImage.colorTable() : QList<QRgb>());
    FWork = QImage();
}

// FImage is left alone and no event is raised: the caller stores the new picture and calls Changed
// afterwards.
void TBitmap::DropDrawing() {
    FCanvas->ReleasePainter();
    FWork = QImage();
    FEmptySize = QSize(0, 0);
}

void TBitmap::Assign(const TBitmap* Source) {
    if (Source == this)
        return;
    DropDrawing();
    // A null Source clears the picture but leaves pixel format and transparency settings as they
    // are.
    if (!Source) {
        FImage = QImage();
    } else {
        // Image() settles Source first, so drawings still in its working copy are taken along.
        FImage = Source->Image();
        FEmptySize = Source->FEmptySize;
        FPixelFormat = Source->FPixelFormat;
        FTransparent = Source->FTransparent;
        FTransparentColor = Source->FTransparentColor;
        FTransparentMode = Source->FTransparentMode;
    }
    Changed();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == Width() && AHeight == Height())
        return;
    // Multiplied in 64 bits because two int sides can overflow an int. 16384 x 16384 is exactly
    // the limit and passes; a refused size leaves the bitmap unchanged.
    if (qint64(AWidth) * AHeight > BitmapMaxPixels)
        throw EInvalidGraphic(QStringLiteral("Bitmap too large (%1 x %2)").arg(AWidth).arg(AHeight));
    Settle();
    if (AWidth == 0 || AHeight == 0) {
        FImage = QImage();
        // From 0 x 0, SetWidth(100) records 100 x 0 without pixels, and SetHeight(50) then makes a
        // white 100 x 50 picture.
        FEmptySize = QSize(AWidth, AHeight);
        Changed();
        return;
    }
    // Drawn in 32 bits and converted back, so indexed formats keep their palette's colours.
    QImage sized(AWidth, AHeight,
                 FPixelFormat == vcl::TPixelFormat::pf32bit ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    sized.fill(Qt::white);
    if (!FImage.isNull()) {
        QPainter painter(&sized);
        // Source mode copies pixels with their alpha; blending would mix translucent ones with the
        // white below.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(0, 0, FImage.convertToFormat(sized.format()));
    }
    // FImage still holds the old picture here, so its palette can be passed on.
    FImage = bitmapStore(sized, FPixelFormat, FImage.colorTable());
    FEmptySize = QSize(0, 0);
    Changed();
}

void TBitmap::SetPixelFormat(vcl::TPixelFormat Value) {
    if (Value == FPixelFormat || Value == vcl::TPixelFormat::pfCustom)
        return;
    // Settle stores by FPixelFormat, so it must run before the new format is set.
    Settle();
    FPixelFormat = Value;
    FImage = ConvertToPixelFormat(FImage, Value);
    Changed();
}

void TBitmap::SetMonochrome(bool Value) {
    if (Value)
        SetPixelFormat(vcl::TPixelFormat::pf1bit);
    else if (Monochrome())
        SetPixelFormat(vcl::TPixelFormat::pfDevice);
}

void TBitmap::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    Changed();
}

TColor TBitmap::TransparentColor() const {
    if (FTransparentMode == vcl::TTransparentMode::tmFixed)
        return FTransparentColor;
    if (Monochrome())
        return clWhite;
    if (FImage.isNull())
        return clDefault;
    const QImage& image = Image();
    return FromQColor(image.pixelColor(0, image.height() - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
    FTransparentColor = Value;
    FTransparentMode = Value == clDefault ? vcl::TTransparentMode::tmAuto : vcl::TTransparentMode::tmFixed;
    Changed();
}

void TBitmap::SetTransparentMode(vcl::TTransparentMode Value) {
    if (Value == FTransparentMode)
        return;
    // TransparentColor() is read while the mode is still tmAuto, which freezes the current pixel's
    // colour. An empty bitmap that is not monochrome yields clDefault and so stays in tmAuto.
    SetTransparentColor(Value == vcl::TTransparentMode::tmFixed ? TransparentColor() : clDefault);
}

void TBitmap::SetImage(const QImage& Image) {
    DropDrawing();
    FPixelFormat = PixelFormatOf(Image);
    FImage = ConvertToPixelFormat(Image, FPixelFormat);
    Changed();
}

QImage TBitmap::TransparentImage() const {
    Settle();
    if (!FTransparent || FImage.isNull())
        return FImage;
    // Alpha is masked off on both sides, so a pf32bit pixel matches by colour alone, whatever its
    // fourth byte.
    const QRgb transparent = ToQColor(TransparentColor(), Qt::white).rgb() & 0x00FFFFFFu;
    QImage image = FImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0x00FFFFFFu) == transparent)
                line[x] = 0;
    }
    return image;
}

void TBitmap::LoadFromStream(QIODevice& Stream) {
    LoadFromBytes(Stream.readAll());
}

void TBitmap::SaveToStream(QIODevice& Stream) const {
    const QByteArray bytes = SaveToBytes();
    // A device can take fewer bytes than offered or report -1; both count as an error.
    if (Stream.write(bytes) != bytes.size())
        throw EFCreateError(QStringLiteral("Stream write error"));
}

QByteArray TBitmap::SaveToBytes() const {
    return EncodeBmp(Image(), FPixelFormat);
}

void TBitmap::LoadFromBytes(const QByteArray& Bytes) {
    // Decoding works on local variables, so an exception leaves picture, format and pending
    // drawings as they were.
    vcl::TPixelFormat format = FPixelFormat;
    QImage image = DecodeBmp(Bytes, format);
    DropDrawing();
    FImage = std::move(image);
    FPixelFormat = format;
    Changed();
}

void TBitmap::LoadFromFile(const QString& FileName) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TBitmap::SaveToFile(const QString& FileName) const {
    QString error;
    if (!WriteFileAtomic(FileName, SaveToBytes(), false, &error))
        throw EFCreateError(QStringLiteral("Cannot create file \"%1\". %2").arg(FileName, error));
}

void TBitmap::Changed() {
    FModified = true;
    if (OnChange)
        OnChange(this);
}

} // namespace korvanta
