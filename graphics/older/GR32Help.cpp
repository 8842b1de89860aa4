#include "older/GR32Help.h"

#include "Bitmap32.h"
#include "Color32.h"
#include "PngPicture.h"
#include "drawing/Picture.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {

// The colour type byte of the IHDR chunk, which follows the signature as a PNG's first chunk.
constexpr qsizetype gr32PngColorTypeOffset = 25;

bool gr32PngHasAlphaChannel(const QByteArray& Bytes) {
    const int colorType = Bytes.size() > gr32PngColorTypeOffset ? uchar(Bytes[gr32PngColorTypeOffset]) : -1;
    return colorType == 4 || colorType == 6;
}

} // namespace

bool LoadPNGIntoBitmap32(TBitmap32& Bitmap, const QString& FileName, bool& HasTransparency) {
    TPngPicture png;
    QByteArray bytes;
    try {
        bytes = ReadPictureFile(FileName);
        png = ReadPngPicture(bytes);
    } catch (const Exception& E) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("LoadPNGIntoBitmap32... ") + E.Message());
        return false;
    }
    QImage image = png.Picture;
    const TPngTransparency& transparency = png.Transparency;
    const bool keyed = transparency.Mode == TPngTransparencyMode::ptmBit;
    const bool withAlpha =
        transparency.Mode == TPngTransparencyMode::ptmPartial && gr32PngHasAlphaChannel(bytes);
    const QRgb key = Color32(transparency.TransparentColor) & 0x00FFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb rgb = line[x] & 0x00FFFFFFu;
            // The decoder has already cleared the key pixels' alpha.
            if (keyed && (rgb == key || qAlpha(line[x]) == 0))
                line[x] = key;
            else if (!withAlpha)
                line[x] = rgb | 0xFF000000u;
        }
    }
    Bitmap.SetImage(image);
    HasTransparency = keyed || withAlpha;
    return true;
}

} // namespace korvanta
