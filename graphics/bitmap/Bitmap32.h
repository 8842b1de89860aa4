#pragma once

#include "StretchFilter.h"
#include "bitmap/Color32.h"
#include "runtime/NotifyEvent.h"

#include <QImage>
#include <QObject>
#include <QRect>
#include <QVector>

#include <memory>

class QIODevice;
class QPainter;

namespace korvanta {

class TBitmap;
class TFont;

// How a bitmap goes onto another (Draw, Transform): dmOpaque copies its pixels, alpha included;
// dmBlend lays them over the target (source-over) with their alpha scaled by MasterAlpha.
enum class TDrawMode { dmOpaque, dmBlend };

// A 32-bit ARGB picture to draw on (the platform's TBitmap32): pixels of straight alpha in a QImage
// of Format_ARGB32, blended drawing, stippled frames, antialiased text, and the way the bitmap
// itself is drawn onto others (DrawMode, MasterAlpha, StretchFilter).
//
// Rectangles are given as X1, Y1, X2, Y2 with X2 and Y2 the first column and row outside; every
// drawing call clips to the bitmap. "TS" calls blend (source-over with the colour's alpha), "S"
// calls copy. Blending is exact within 1 per channel: the source alpha a (pixel alpha x master
// alpha / 255 where a bitmap is drawn), the target's alpha b, the result alpha a + b (1 - a) and
// the colour (c a + d b (1 - a)) / that alpha.
//
// Qt's drawing (text, polygons, transformations, Painter) works on a premultiplied working copy
// that goes back into the pixels, rounded to nearest, when they are next read or written, and only
// where it changed them: a pixel that no drawing touched keeps its colour even at alpha 0.
//
// A new bitmap is empty (0 x 0), dmOpaque, master alpha 255, sfNearest. Every change raises
// OnChange. Main thread only.
class TBitmap32 : public QObject {
    Q_OBJECT

public:
    explicit TBitmap32(QObject* Parent = nullptr);
    ~TBitmap32() override;

    // Picture, draw mode, master alpha, filter, font and stipple of Source.
    void Assign(const TBitmap32& Source);
    // A platform bitmap as it is drawn (its transparent colour left out when Transparent); a pf32bit
    // picture keeps its alpha, the others are opaque.
    void Assign(const TBitmap& Source);
    // Into a pf32bit platform bitmap, alpha kept.
    void AssignTo(TBitmap& Dest) const;

    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    bool Empty() const { return FImage.isNull(); }
    QRect BoundsRect() const { return FImage.rect(); }
    // Negative sizes count as 0; a new size leaves every pixel 0 (transparent black).
    void SetSize(int AWidth, int AHeight);

    void Clear(TColor32 Color = clBlack32);
    // Every pixel's alpha becomes Alpha (clamped to 0..255), colours kept.
    void ResetAlpha(int Alpha = 255);

    TDrawMode DrawMode() const { return FDrawMode; }
    void SetDrawMode(TDrawMode Value);
    int MasterAlpha() const { return FMasterAlpha; }
    // Clamped to 0..255.
    void SetMasterAlpha(int Value);
    TStretchFilter StretchFilter() const { return FStretchFilter; }
    void SetStretchFilter(TStretchFilter Value);

    // Owned: the font of TextWidth, TextHeight and RenderText.
    TFont* Font() const { return FFont; }
    int TextWidth(const QString& Text) const;
    int TextHeight(const QString& Text) const;
    // Text with its top-left corner at (X, Y), blended in Color; antialiased unless AALevel is
    // negative (every level from 0 up is Qt's antialiasing).
    void RenderText(int X, int Y, const QString& Text, int AALevel, TColor32 Color);

    // 0 outside the bitmap.
    TColor32 PixelS(int X, int Y) const;
    // Nothing outside the bitmap.
    void SetPixelS(int X, int Y, TColor32 Value);
    void SetPixelTS(int X, int Y, TColor32 Value);
    // Row Y (0 <= Y < Height), Width pixels. The writable one is for code that changes pixels
    // directly; it calls Changed when done.
    TColor32* ScanLine(int Y);
    const TColor32* ScanLine(int Y) const;

    void FillRectS(int X1, int Y1, int X2, int Y2, TColor32 Color);
    void FillRectTS(int X1, int Y1, int X2, int Y2, TColor32 Color);
    // The one-pixel frame along the rectangle's inner edge, each pixel once.
    void FrameRectTS(int X1, int Y1, int X2, int Y2, TColor32 Color);
    // The frame in the stipple colours: starting with the first colour at the top-left pixel and
    // going clockwise, each pixel takes the colour the counter stands on, and the counter advances
    // by StippleStep (wrapping around the colours). Nothing without stipple colours.
    void FrameRectTSP(int X1, int Y1, int X2, int Y2);
    QVector<TColor32> Stipple() const { return FStipple; }
    void SetStipple(const QVector<TColor32>& Colors) { FStipple = Colors; }
    double StippleStep() const { return FStippleStep; }
    void SetStippleStep(double Value) { FStippleStep = Value; }
    // From (X1, Y1) towards (X2, Y2), the end pixel left out.
    void LineTS(int X1, int Y1, int X2, int Y2, TColor32 Color);
    // A bevel on the frame: top and left edges white, right and bottom black, with alphas of
    // Contrast x 512 / 100 and Contrast x 255 / 100 (clamped to 0..255); a negative Contrast sinks
    // the rectangle (black top and left, white right and bottom); 0 draws nothing.
    void RaiseRectTS(int X1, int Y1, int X2, int Y2, int Contrast);

    // Source by its DrawMode and MasterAlpha, at (DstX, DstY) or SrcRect of it into DstRect:
    // scaled by Source's StretchFilter, each target pixel sampled at the source point under its
    // centre. Source may be this bitmap.
    void Draw(int DstX, int DstY, const TBitmap32& Source);
    void Draw(const QRect& DstRect, const QRect& SrcRect, const TBitmap32& Source);

    // A BMP of any kind (32-bit pixels keep their fourth byte as alpha unless it is 0 everywhere),
    // or any picture QImageReader reads (PNG, JPEG ...) within its allocation limit. EFOpenError
    // when the file cannot be read, EInvalidGraphic for bytes that are no picture or a damaged
    // one; the bitmap then keeps what it held.
    void LoadFromFile(const QString& FileName);
    void LoadFromStream(QIODevice& Stream);
    // A 32-bit bitmap file: 14-byte file header, 40-byte info header (positive height, 32 bits, no
    // compression, image size Width x Height x 4), rows bottom-up as B G R A.
    void SaveToStream(QIODevice& Stream) const;

    // The pixels (Format_ARGB32; null when empty).
    const QImage& Image() const;
    // The pixels as Draw lays them over an opaque ground, for painters that blend by alpha: every
    // alpha 255 for dmOpaque (a view shows an opaque copy's colours whatever its alpha), each alpha
    // scaled by MasterAlpha for dmBlend. Format_ARGB32; null when empty.
    QImage DrawnImage() const;
    // Takes Image's picture (converted to straight ARGB).
    void SetImage(const QImage& Image);

    // A painter for Qt's own drawing calls on the bitmap (the working copy above), in Qt's
    // default state each time; not for an empty bitmap. Area bounds what the drawing changes: what
    // it draws outside Area is lost when the copy goes back into the pixels. Call Changed when done.
    QPainter& Painter(const QRect& Area);
    // The pixels premultiplied, for Qt's drawing of this bitmap onto another.
    const QImage& PremultipliedImage() const;

    // Raises OnChange.
    void Changed();

    TNotifyEvent OnChange;

private:
    // The working copy's drawings go back into the pixels; the painter ends.
    void Settle() const;
    // After the pixels of Area changed directly: a valid working copy follows.
    void PixelsChanged(const QRect& Area);
    // The picture was replaced: no working copy.
    void DropWork();
    // Blends Color over the pixel (in the bitmap).
    void BlendPixel(int X, int Y, TColor32 Color);

    mutable QImage FImage;
    mutable QImage FWork;
    mutable bool FWorkValid = false;
    // Where the working copy may be ahead of the pixels.
    mutable QRect FWorkAhead;
    mutable std::unique_ptr<QPainter> FPainter;
    TDrawMode FDrawMode = TDrawMode::dmOpaque;
    int FMasterAlpha = 255;
    TStretchFilter FStretchFilter = TStretchFilter::sfNearest;
    TFont* FFont;
    QVector<TColor32> FStipple;
    double FStippleStep = 1.0;
};

// Color laid over Ground (source-over) with Color's alpha scaled by MasterAlpha / 255, as above.
TColor32 BlendColor32(TColor32 Ground, TColor32 Color, int MasterAlpha = 255);

} // namespace korvanta
