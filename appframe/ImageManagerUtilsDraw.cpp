// The image manager's small drawings: a value written into a PNG picture, thumbnails in tree
// cells, and what it tells of a bitmap.

#include "ImageManagerUtils.h"
#include "drawing/Bitmap.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/FontConvert.h"
#include "drawing/ImageList.h"
#include "widgets/PaintBox.h"

#include <QFont>
#include <QMetaEnum>
#include <QPainter>
#include <QtEndian>

#include <cmath>

namespace korvanta {

// An index outside the list, or a missing list or box, draws nothing, so callers may pass -1 for
// "no icon".
void TImageManager::DrawDialogIcon(const TImageList* aImageList, TPaintBox* aPaintBox, int aImageIndex) {
    if (!aImageList || !aPaintBox || aImageIndex < 0 || aImageIndex >= aImageList->Count())
        return;
    aPaintBox->Canvas()->Draw(0, 0, aImageList->Image(aImageIndex));
}

// The enum's registered name is the text. A value without a name makes valueToKey return null, and
// the result is then an empty string.
QString TImageManager::GetBitmapPixelFormatStr(const TBitmap& aBitmap) const {
    return QString::fromLatin1(
        QMetaEnum::fromType<vcl::TPixelFormat>().valueToKey(int(aBitmap.PixelFormat())));
}

QString TImageManager::GetBitmapTransparentModeStr(const TBitmap& aBitmap) const {
    return QString::fromLatin1(
        QMetaEnum::fromType<vcl::TTransparentMode>().valueToKey(int(aBitmap.TransparentMode())));
}

// Recolours the pixels that match the bottom right one. The size check must come first, because
// that corner pixel does not exist in an empty bitmap.
void TImageManager::DoBitmapTransparent(TBitmap& aBitmap, TColor aColor) {
    if (aBitmap.Width() < 1 || aBitmap.Height() < 1)
        return;
    // Remembered because the edited picture goes back as 32-bit ARGB; the last step returns the
    // bitmap to this format.
    const vcl::TPixelFormat format = aBitmap.PixelFormat();
    QImage image = aBitmap.Image().convertToFormat(QImage::Format_ARGB32);
    // The comparison takes in all four bytes, alpha included: a corner of 0xFFFF00FF does not
    // match a pixel 0x80FF00FF. The replacement is fully opaque.
    const QRgb from = image.pixel(image.width() - 1, image.height() - 1);
    const QRgb to = ToQColor(aColor).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (line[x] == from)
                line[x] = to;
    }
    aBitmap.SetImage(image);
    aBitmap.SetPixelFormat(format);
}

bool TImageManager::GetBitmapInfoHeader(const TBitmap& Bitmap, TBitmapInfoHeader& BitmapInfoHeader) {
    BitmapInfoHeader = {};
    if (Bitmap.Empty())
        return false;
    // The header of the bitmap's own BMP form, in the bit depth it is stored in.
    const QByteArray bmp = Bitmap.SaveToBytes();
    // Offsets count from the start of the BMP file, whose file header takes 14 bytes. The width, 4
    // bytes into the info header, is therefore at 18. BMP numbers are little-endian on every
    // platform.
    const auto get32 = [&](int Offset) { return qFromLittleEndian<quint32>(bmp.constData() + Offset); };
    const auto get16 = [&](int Offset) { return qFromLittleEndian<quint16>(bmp.constData() + Offset); };
    BitmapInfoHeader.biSize = 40;
    BitmapInfoHeader.biWidth = qint32(get32(18));
    BitmapInfoHeader.biHeight = qint32(get32(22));
    // Planes are folded into the depth, so that biPlanes can be a fixed 1 below.
    BitmapInfoHeader.biBitCount = quint16(get16(28) * get16(26));
    BitmapInfoHeader.biPlanes = 1;
    BitmapInfoHeader.biCompression = get32(30);
    BitmapInfoHeader.biSizeImage = get32(34);
    BitmapInfoHeader.biXPelsPerMeter = qint32(get32(38));
    BitmapInfoHeader.biYPelsPerMeter = qint32(get32(42));
    BitmapInfoHeader.biClrUsed = get32(46);
    BitmapInfoHeader.biClrImportant = std::min(get32(50), BitmapInfoHeader.biClrUsed);
    // BMP allows a size of 0 for uncompressed pixels, so it is worked out here. Rows are padded to
    // 4 bytes: 5 pixels of 24 bits give (120 + 31) / 32 = 4 words, or 16 bytes. A top-down bitmap
    // has a negative height, hence the abs.
    if (BitmapInfoHeader.biSizeImage == 0) {
        const quint32 stride =
            ((quint32(BitmapInfoHeader.biWidth) * BitmapInfoHeader.biBitCount + 31) / 32) * 4;
        BitmapInfoHeader.biSizeImage = stride * quint32(std::abs(BitmapInfoHeader.biHeight));
    }
    return true;
}

// Takes the colours from the bitmap and the alpha from the PNG, so the outline of the PNG
// survives. Both must have the same size; otherwise the result is false and the PNG is untouched.
// On success the PNG comes back as ARGB32, whatever its format was.
bool TImageManager::CopyBitmapPixelToPngPixel(const TBitmap* aBitmap, QImage* aPngObject,
                                              TColor TransparentColor) {
    if (!aBitmap || !aPngObject || aBitmap->Width() != aPngObject->width() ||
        aBitmap->Height() != aPngObject->height())
        return false;
    QImage png = aPngObject->convertToFormat(QImage::Format_ARGB32);
    const QImage bitmap = aBitmap->Image().convertToFormat(QImage::Format_RGB32);
    const QRgb transparent = ToQColor(TransparentColor).rgb() & 0x00FFFFFFu;
    for (int y = 0; y < png.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(png.scanLine(y));
        const auto* source = reinterpret_cast<const QRgb*>(bitmap.constScanLine(y));
        for (int x = 0; x < png.width(); ++x) {
            // White first, the alpha left alone; then the bitmap's own pixels over it.
            const QRgb colour = (source[x] & 0x00FFFFFFu) != transparent ? source[x] : 0x00FFFFFFu;
            // With red as the colour left out, a source pixel 0xFFFF0000 over 0x80123456 gives
            // 0x80FFFFFF, and a blue one, 0xFF0000FF, gives 0x800000FF.
            line[x] = (line[x] & 0xFF000000u) | (colour & 0x00FFFFFFu);
        }
    }
    *aPngObject = png;
    return true;
}

// The text is painted on a separate red canvas and then copied over the picture. Pixels beside the
// text turn white, and only the alpha of the old picture remains. ValueColor must not be pure red,
// which counts as background.
void TImageManager::DrawValueInPng(QImage* aPngObject, const QString& Value, TColor ValueColor,
                                   int FontSize) {
    if (!aPngObject || aPngObject->isNull())
        return;
    const int width = aPngObject->width();
    const int height = aPngObject->height();
    QImage canvas(width, height, QImage::Format_RGB32);
    // Red is the background and the colour left out.
    canvas.fill(ToQColor(TColor(0x000000FF)));
    QPainter painter(&canvas);
    QFont font = FaceFont(QStringLiteral("Tahoma"), std::max(1, FontSize));
    // Smoothed edges would blend into the red and carry reddish pixels into the picture.
    font.setStyleStrategy(QFont::NoAntialias);
    painter.setFont(font);
    painter.setPen(ToQColor(ValueColor));
    // One or two characters are centred, slightly to the right. Longer text starts at the left
    // edge, so that what does not fit is cut at its end and not on both sides.
    if (Value.size() <= 2)
        painter.drawText(QRect(2, 0, width - 1 - 2, height - 1), Qt::AlignCenter | Qt::TextSingleLine, Value);
    else
        painter.drawText(QRect(0, 0, width, height), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         Value);
    painter.end();
    TBitmap bitmap;
    bitmap.SetImage(canvas);
    CopyBitmapPixelToPngPixel(&bitmap, aPngObject, TColor(0x000000FF));
}

void TImageManager::DrawValueInPngImageList(TPngImageList* aPngImageList, int aPngIndex, const QString& Value,
                                            TColor ValueColor, int FontSize) {
    if (!aPngImageList || aPngIndex < 0 || aPngIndex >= aPngImageList->Count())
        return;
    // This is a copy; the list changes only through ReplaceImage.
    QImage picture = aPngImageList->Image(aPngIndex);
    DrawValueInPng(&picture, Value, ValueColor, FontSize);
    aPngImageList->ReplaceImage(aPngIndex, picture);
}

// TargetBitmap is input as well as output: its size and pixel format must be set before the call.
// The size is that of the thumbnail, and the format is put back at the end.
void TImageManager::CalcThumbNailBitmap(const TBitmap& SourceBitmap, TBitmap& TargetBitmap, TColor ClearColor,
                                        TStretchFilter StretchFilter) {
    const int targetWidth = TargetBitmap.Width();
    const int targetHeight = TargetBitmap.Height();
    QImage target(targetWidth, targetHeight, QImage::Format_RGB32);
    if (target.isNull())
        return;
    target.fill(ToQColor(ClearColor));
    const int sourceWidth = SourceBitmap.Width();
    const int sourceHeight = SourceBitmap.Height();
    int w = sourceWidth;
    int h = sourceHeight;
    // Leaves a margin of at least 3 pixels on each side and never enlarges. The height is taken
    // from the source's proportions at each step, so rounding errors do not add up. A 100 x 50
    // source in a 40 x 40 target ends at 34 x 17 and is drawn at (3, 11). A target of 6 pixels or
    // less brings w to 0 and shows just ClearColor.
    while (w > 0 && (w > targetWidth - 6 || h > targetHeight - 6)) {
        --w;
        h = int(std::nearbyint(double(w) * sourceHeight / sourceWidth));
    }
    if (w > 0 && h > 0) {
        const bool smooth = StretchFilterSmooths(StretchFilter);
        const QImage scaled = SourceBitmap.TransparentImage().scaled(
            w, h, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
        // The temporary painter ends with this statement, before the image is handed to the
        // bitmap.
        QPainter(&target).drawImage((targetWidth - w) / 2, (targetHeight - h) / 2, scaled);
    }
    const vcl::TPixelFormat format = TargetBitmap.PixelFormat();
    TargetBitmap.SetImage(target);
    TargetBitmap.SetPixelFormat(format);
}

// The caller owns ThumbBitmap and keeps it between paints, so scaling is done once. It must pass
// Refresh when the original, the cell size or the colour has changed, or the old thumbnail is
// drawn again.
void TImageManager::DrawBitmapToCell(TColor Color, TCanvas& TargetCanvas, const QRect& CellRect,
                                     const TBitmap* OriginalBitmap, std::unique_ptr<TBitmap>& ThumbBitmap,
                                     int Position, bool Refresh) {
    Q_UNUSED(Position)
    if (!OriginalBitmap || OriginalBitmap->Empty())
        return;
    if (!ThumbBitmap) {
        ThumbBitmap = std::make_unique<TBitmap>();
        Refresh = true;
    }
    TargetCanvas.Brush()->SetColor(Color);
    TargetCanvas.FillRect(CellRect.adjusted(1, 1, -1, -1));
    if (Refresh) {
        // Two pixels less than the cell, matching the filled area: one pixel on each side stays
        // free for the cell's border.
        ThumbBitmap->SetSize(CellRect.width() - 2, CellRect.height() - 2);
        CalcThumbNailBitmap(*OriginalBitmap, *ThumbBitmap, Color, TStretchFilter::sfSpline);
    }
    TargetCanvas.Draw(CellRect.left() + 1, CellRect.top() + 1, *ThumbBitmap);
}

} // namespace korvanta
