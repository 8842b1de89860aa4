// The storage of the 32-bit bitmap: straight pixels, the premultiplied working copy of Qt's
// drawing, pixel access, loading and saving.

#include "bitmap/Bitmap32.h"

#include "core/Font.h"
#include "drawing/Picture.h"

#include <QFileInfo>
#include <QPainter>

namespace korvanta {

namespace {

// A BMP of any kind through the platform's reader (which keeps 32-bit pixels' fourth byte), any
// other picture through Qt's.
QImage bitmap32Decode(const QByteArray& Bytes, const QByteArray& FormatHint) {
    vcl::TPixelFormat format;
    // The first two bytes pick the reader, so FormatHint counts only for bytes that do not start
    // with "BM".
    const QImage image = Bytes.startsWith("BM") ? DecodeBmp(Bytes, format) : DecodePicture(Bytes, FormatHint);
    // One 32-bit format for every source, because the rows are read and written as TColor32.
    return image.convertToFormat(QImage::Format_ARGB32);
}

} // namespace

TColor32 BlendColor32(TColor32 Ground, TColor32 Color, int MasterAlpha) {
    // Both alphas combine into one, rounded to nearest: 128 with MasterAlpha 128 gives (16384 +
    // 127) / 255 = 64.
    const int a = (AlphaComponent(Color) * MasterAlpha + 127) / 255;
    if (a <= 0)
        return Ground;
    if (a >= 255)
        return Color | 0xFF000000u;
    const int b = AlphaComponent(Ground);
    // One channel as the weighted mean of both colours; Sum / 2 rounds it to nearest, and Sum is
    // the total of both weights.
    const auto channel = [&](int Shift, int Weight, int Sum) {
        const int c = int(Color >> Shift & 0xFF);
        const int d = int(Ground >> Shift & 0xFF);
        return TColor32((c * a * 255 + d * Weight + Sum / 2) / Sum) << Shift;
    };
    // On an opaque ground the alpha stays 255 and the divisor is fixed: white at alpha 128 over
    // black gives 0xFF808080.
    if (b == 255)
        return 0xFF000000u | channel(16, 255 * (255 - a), 255 * 255) |
               channel(8, 255 * (255 - a), 255 * 255) | channel(0, 255 * (255 - a), 255 * 255);
    // Weights times 255: the source a x 255, the ground b x (255 - a); their sum is the alpha x 255.
    const int weight = b * (255 - a);
    // Never 0, since a is at least 1 here. With a and b both 128: 32640 + 16256 = 48896, which
    // gives a result alpha of 192.
    const int sum = a * 255 + weight;
    return TColor32((sum + 127) / 255) << 24 | channel(16, weight, sum) | channel(8, weight, sum) |
           channel(0, weight, sum);
}

TBitmap32::TBitmap32(QObject* Parent) : QObject(Parent), FFont(new TFont(this)) {}

TBitmap32::~TBitmap32() = default;

void TBitmap32::Assign(const TBitmap32& Source) {
    if (&Source == this)
        return;
    DropWork();
    // Image() settles Source first, so drawing still pending in its working copy comes along.
    FImage = Source.Image();
    // The fields are set directly rather than through the setters, so the whole copy raises
    // OnChange once, at the end.
    FDrawMode = Source.FDrawMode;
    FMasterAlpha = Source.FMasterAlpha;
    FStretchFilter = Source.FStretchFilter;
    FFont->Assign(*Source.FFont);
    FStipple = Source.FStipple;
    FStippleStep = Source.FStippleStep;
    Changed();
}

void TBitmap32::Assign(const TBitmap& Source) {
    SetImage(Source.Empty() ? QImage() : Source.TransparentImage());
}

void TBitmap32::AssignTo(TBitmap& Dest) const {
    Dest.SetImage(Image());
}

void TBitmap32::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    // An unchanged size keeps the pixels and raises no OnChange.
    if (AWidth == Width() && AHeight == Height())
        return;
    DropWork();
    if (AWidth == 0 || AHeight == 0) {
        FImage = QImage();
    } else {
        FImage = QImage(AWidth, AHeight, QImage::Format_ARGB32);
        // A new QImage's memory is uninitialised.
        FImage.fill(0);
    }
    Changed();
}

void TBitmap32::Clear(TColor32 Color) {
    if (Empty())
        return;
    // Pending drawing is discarded rather than settled, as every pixel is overwritten; the painter
    // ends before the image it paints on is refilled.
    if (FPainter)
        FPainter.reset();
    FWorkAhead = QRect();
    FImage.fill(Color);
    // A valid working copy is filled to match, which saves converting the whole picture at the
    // next Painter call.
    if (FWorkValid)
        FWork.fill(qPremultiply(Color));
    Changed();
}

void TBitmap32::ResetAlpha(int Alpha) {
    if (Empty())
        return;
    Settle();
    const TColor32 alpha = TColor32(std::clamp(Alpha, 0, 255)) << 24;
    for (int y = 0; y < Height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(FImage.scanLine(y));
        for (int x = 0; x < Width(); ++x)
            line[x] = (line[x] & 0x00FFFFFFu) | alpha;
    }
    PixelsChanged(FImage.rect());
    Changed();
}

void TBitmap32::SetDrawMode(TDrawMode Value) {
    if (Value == FDrawMode)
        return;
    FDrawMode = Value;
    Changed();
}

void TBitmap32::SetMasterAlpha(int Value) {
    // Clamped before the comparison, so 300 on a bitmap already at 255 counts as no change.
    Value = std::clamp(Value, 0, 255);
    if (Value == FMasterAlpha)
        return;
    FMasterAlpha = Value;
    Changed();
}

void TBitmap32::SetStretchFilter(TStretchFilter Value) {
    if (Value == FStretchFilter)
        return;
    FStretchFilter = Value;
    Changed();
}

TColor32 TBitmap32::PixelS(int X, int Y) const {
    if (!FImage.rect().contains(X, Y))
        return 0;
    Settle();
    return reinterpret_cast<const TColor32*>(FImage.constScanLine(Y))[X];
}

void TBitmap32::SetPixelS(int X, int Y, TColor32 Value) {
    if (!FImage.rect().contains(X, Y))
        return;
    // Pending drawing goes in first; settled after the write, the older working pixel would
    // replace Value.
    Settle();
    reinterpret_cast<TColor32*>(FImage.scanLine(Y))[X] = Value;
    PixelsChanged(QRect(X, Y, 1, 1));
    Changed();
}

void TBitmap32::SetPixelTS(int X, int Y, TColor32 Value) {
    if (!FImage.rect().contains(X, Y))
        return;
    Settle();
    BlendPixel(X, Y, Value);
    PixelsChanged(QRect(X, Y, 1, 1));
    Changed();
}

// Checks no bounds and leaves the working copy alone: callers settle and clip beforehand, then
// call PixelsChanged and Changed once for the whole shape.
void TBitmap32::BlendPixel(int X, int Y, TColor32 Color) {
    TColor32& pixel = reinterpret_cast<TColor32*>(FImage.scanLine(Y))[X];
    pixel = BlendColor32(pixel, Color);
}

TColor32* TBitmap32::ScanLine(int Y) {
    // Must come before DropWork, which would throw pending drawing away.
    Settle();
    // Writes through the row cannot be followed: the working copy is made again when needed.
    DropWork();
    return reinterpret_cast<TColor32*>(FImage.scanLine(Y));
}

const TColor32* TBitmap32::ScanLine(int Y) const {
    Settle();
    return reinterpret_cast<const TColor32*>(FImage.constScanLine(Y));
}

void TBitmap32::LoadFromFile(const QString& FileName) {
    // Decoding finishes before SetImage touches anything, so an exception leaves the old picture
    // in place.
    SetImage(bitmap32Decode(ReadPictureFile(FileName), QFileInfo(FileName).suffix().toLatin1().toLower()));
}

void TBitmap32::LoadFromStream(QIODevice& Stream) {
    // One byte more than allowed is requested, to tell a stream of exactly the maximum size from a
    // longer one.
    const QByteArray bytes = Stream.read(PictureMaxFileSize + 1);
    if (bytes.size() > PictureMaxFileSize)
        throw EInvalidGraphic(QStringLiteral("Picture too large"));
    SetImage(bitmap32Decode(bytes, QByteArray()));
}

void TBitmap32::SaveToStream(QIODevice& Stream) const {
    Stream.write(EncodeBmp(Image(), vcl::TPixelFormat::pf32bit));
}

const QImage& TBitmap32::Image() const {
    Settle();
    return FImage;
}

QImage TBitmap32::DrawnImage() const {
    // Shares its pixels with FImage until the first scanLine call below detaches it, so the bitmap
    // itself is not altered.
    QImage drawn = Image();
    if (drawn.isNull() || (FDrawMode == TDrawMode::dmBlend && FMasterAlpha == 255))
        return drawn;
    for (int y = 0; y < drawn.height(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(drawn.scanLine(y));
        for (int x = 0; x < drawn.width(); ++x) {
            const TColor32 alpha =
                FDrawMode == TDrawMode::dmOpaque ? 255 : (line[x] >> 24) * FMasterAlpha / 255;
            line[x] = (line[x] & 0x00FFFFFFu) | (alpha << 24);
        }
    }
    return drawn;
}

void TBitmap32::SetImage(const QImage& Image) {
    // Image may be this bitmap's own picture: it is settled, and stays as it is here.
    DropWork();
    FImage = Image.isNull() || Image.width() == 0 || Image.height() == 0
                 ? QImage()
                 : Image.convertToFormat(QImage::Format_ARGB32);
    Changed();
}

QPainter& TBitmap32::Painter(const QRect& Area) {
    // Converted only when no valid copy exists; consecutive calls go on drawing on the same copy
    // without settling in between.
    if (!FWorkValid) {
        FWork = FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        FWorkValid = true;
    }
    if (!FPainter) {
        FPainter = std::make_unique<QPainter>(&FWork);
    } else {
        FPainter->resetTransform();
        FPainter->setOpacity(1.0);
        FPainter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        FPainter->setRenderHints(
            QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform, false);
        FPainter->setPen(QPen());
        FPainter->setBrush(Qt::NoBrush);
        FPainter->setClipping(false);
    }
    // The union is a bounding rectangle: 10 x 10 areas at (0, 0) and (50, 50) become 60 x 60.
    // Settle therefore also visits pixels no drawing touched.
    FWorkAhead |= Area & FImage.rect();
    return *FPainter;
}

const QImage& TBitmap32::PremultipliedImage() const {
    Settle();
    if (!FWorkValid) {
        FWork = FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        FWorkValid = true;
    }
    return FWork;
}

void TBitmap32::Changed() {
    if (OnChange)
        OnChange(this);
}

void TBitmap32::Settle() const {
    // The painter ends before FWork is read, even when no area is pending.
    FPainter.reset();
    if (FWorkAhead.isEmpty())
        return;
    const QRect area = FWorkAhead;
    FWorkAhead = QRect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* pixels = reinterpret_cast<TColor32*>(FImage.scanLine(y));
        const auto* work = reinterpret_cast<const TColor32*>(FWork.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            // Compared in premultiplied form because converting back loses colour: 0x01640000
            // premultiplies to 0x01000000, and unpremultiplying that would turn its red to 0.
            const TColor32 drawn = work[x];
            // Opaque pixels are the same in both forms.
            if (qAlpha(drawn) == 255)
                pixels[x] = drawn;
            // Untouched pixels keep their exact colour, also where alpha 0 hides it.
            else if (drawn != qPremultiply(pixels[x]))
                pixels[x] = qUnpremultiply(drawn);
        }
    }
}

// Copies the opposite way to Settle, so callers settle before changing pixels; otherwise pending
// drawing inside Area would be overwritten here. Without a valid copy nothing is needed, as the
// next use converts afresh.
void TBitmap32::PixelsChanged(const QRect& Area) {
    if (!FWorkValid)
        return;
    const QRect area = Area & FImage.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* pixels = reinterpret_cast<const TColor32*>(FImage.constScanLine(y));
        auto* work = reinterpret_cast<TColor32*>(FWork.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            work[x] = qPremultiply(pixels[x]);
    }
}

// Pending drawing is lost, so callers that still need it settle first. The painter goes before
// FWork, the image it paints on.
void TBitmap32::DropWork() {
    FPainter.reset();
    FWorkAhead = QRect();
    FWork = QImage();
    FWorkValid = false;
}

} // namespace korvanta
