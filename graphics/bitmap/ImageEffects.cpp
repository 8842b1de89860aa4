/*
 * Blurs a bitmap in place, samples a magnifier's view, draws nested bevels and measures text. The
 * blur runs one line routine over the rows and then the columns, so the column passes read pixels
 * already blurred along the rows. Both text widths go through one helper and differ in the font
 * size measured and in rounding.
 */
#include "bitmap/ImageEffects.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Transformation.h"
#include "core/Font.h"
#include "drawing/FontConvert.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"

#include <QFontMetrics>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace korvanta {

namespace {

// One pass over a line of N pixels (Stride apart): each pixel becomes the weighted sum of the
// window around it. Line is a copy of the source so the window reads unblurred values.
void ImageEffectsBlurLine(TColor32* Pixels, int N, std::ptrdiff_t Stride, int Radius, std::uint32_t Weight,
                          std::vector<TColor32>& Line) {
    for (int I = 0; I < N; ++I)
        Line[std::size_t(I)] = Pixels[I * Stride];
    const auto At = [&](int Pos) { return Line[std::size_t(std::clamp(Pos, 0, N - 1))]; };
    std::uint32_t Sum[4] = {0, 0, 0, 0};
    for (int Pos = -Radius; Pos <= Radius; ++Pos) {
        const TColor32 C = At(Pos);
        for (int Ch = 0; Ch < 4; ++Ch)
            Sum[Ch] += (C >> (8 * Ch)) & 0xFF;
    }
    for (int X = 0; X < N; ++X) {
        TColor32 Out = 0;
        for (int Ch = 0; Ch < 4; ++Ch) {
            // A weight rounded up can carry a full window past 255 at large radii.
            const std::uint64_t V = (std::uint64_t(Sum[Ch]) * Weight) >> 16;
            Out |= TColor32(std::min<std::uint64_t>(V, 255)) << (8 * Ch);
        }
        Pixels[X * Stride] = Out;
        // The window slides on by one addition and one subtraction per channel, so the cost does
        // not grow with Radius. With Radius 2 at X = 10, pixel 13 enters and pixel 8 leaves.
        const TColor32 In = At(X + Radius + 1);
        const TColor32 Gone = At(X - Radius);
        for (int Ch = 0; Ch < 4; ++Ch)
            Sum[Ch] = Sum[Ch] + ((In >> (8 * Ch)) & 0xFF) - ((Gone >> (8 * Ch)) & 0xFF);
    }
}

// Text's advance on a device-independent surface, so that the screen never changes a layout.
int ImageEffectsAdvance(const QString& Text, const QFont& Font) {
    static const QImage Surface(1, 1, QImage::Format_ARGB32);
    return QFontMetrics(Font, &Surface).horizontalAdvance(Text);
}

} // namespace

void FastBlur(TBitmap32* Dst, int Radius, int Passes) {
    if (Radius <= 0 || Passes <= 0 || !Dst)
        return;
    const int MinSize = int(std::nearbyint(Radius / 2.0));
    if (Dst->Width() < MinSize || Dst->Height() < MinSize) {
        SignalBeep();
        return;
    }
    const int W = Dst->Width();
    const int H = Dst->Height();
    // Radius 1 gives a minimum of 0, so an empty bitmap gets past the size check and has to stop
    // here.
    if (W == 0 || H == 0)
        return;
    // Radius 1 gives 65536 / 3 = 21845; three channel values of 255 sum to 765, and 765 * 21845 >>
    // 16 is 254.
    const auto Weight = std::uint32_t(std::nearbyint(65536.0 / (2 * Radius + 1)));
    std::vector<TColor32> Line;
    try {
        Line.resize(std::size_t(std::max(W, H)));
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("FastBlur(2)... ") + ExceptionMessage(E));
        return;
    }
    for (int Y = 0; Y < H; ++Y)
        for (int P = 0; P < Passes; ++P)
            ImageEffectsBlurLine(Dst->ScanLine(Y), W, 1, Radius, Weight, Line);
    const std::ptrdiff_t Stride = H > 1 ? Dst->ScanLine(1) - Dst->ScanLine(0) : 0;
    for (int X = 0; X < W; ++X)
        for (int P = 0; P < Passes; ++P)
            ImageEffectsBlurLine(Dst->ScanLine(0) + X, H, Stride, Radius, Weight, Line);
}

void MagnifierSample(TBitmap32& Parent, TBitmap32& Lens, const TRect& Box, double Magnification) {
    const int W = Box.Right - Box.Left;
    const int H = Box.Bottom - Box.Top;
    const double Hw = W / 2.0;
    const double Hh = H / 2.0;
    Lens.SetSize(W, H);
    double Left = Box.Left - Hh;
    double Top = Box.Top - Hw;
    if (Left * Magnification < 0)
        Left = 0;
    if (Top * Magnification < 0)
        Top = 0;
    TAffineTransformation T;
    // A box 40 wide and 20 high at 100, 50 reads x 90 to 149 and y 30 to 89; QRect's corner points
    // are inclusive, hence the - 1.
    T.SetSrcRect(
        QRect(QPoint(int(Left), int(Top)), QPoint(int(Box.Right + Hh) - 1, int(Box.Bottom + Hw) - 1)));
    // The order matters: the box's centre is moved to 0, 0, scaled there and moved back. With the
    // box's left at 100, a width of 40 and a magnification of 2, source x 125 lands at 5 * 2 + 20
    // = 30.
    T.Translate(-Box.Left, -Box.Top);
    T.Translate(-Hw, -Hh);
    T.Scale(Magnification);
    T.Translate(Hw, Hh);
    Lens.Clear(clBlack32);
    Parent.SetStretchFilter(TStretchFilter::sfLinear);
    Parent.SetDrawMode(TDrawMode::dmOpaque);
    Transform(Lens, Parent, T);
    // Parent is left with sfNearest and dmOpaque, whatever it had before.
    Parent.SetStretchFilter(TStretchFilter::sfNearest);
    Lens.ResetAlpha();
}

void RaiseBevels(TBitmap32& Bitmap, const TRect& R, const std::vector<int>& Contrasts) {
    int I = 0;
    for (const int Contrast : Contrasts) {
        Bitmap.RaiseRectTS(R.Left + I, R.Top + I, R.Right - I, R.Bottom - I, Contrast);
        ++I;
    }
}

int GetTextWidth(const QString& Text, const TFont& Font) {
    return ImageEffectsAdvance(Text, ToQFont(Font));
}

int TextWidth(const QString& Text, const TFont& Font) {
    if (Text.isEmpty())
        return 1;
    QFont Big = ToQFont(Font);
    // A font sized in points reports a pixel size of -1, so the unit it was set in is the one
    // enlarged.
    if (Big.pixelSize() > 0)
        Big.setPixelSize(Big.pixelSize() * 4);
    else
        Big.setPointSizeF(Big.pointSizeF() * 4);
    // A measured 43 gives 43 / 4 + 1 = 11.
    return ImageEffectsAdvance(Text, Big) / 4 + 1;
}

} // namespace korvanta
