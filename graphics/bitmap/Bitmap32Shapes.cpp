// The shapes of the 32-bit bitmap: rectangles, frames, stippled frames, lines, bevels and text.

#include "bitmap/Bitmap32.h"

#include "core/Font.h"
#include "drawing/FontConvert.h"

#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace korvanta {

namespace {

// Calls Pixel(x, y) for each pixel of the frame along the inner edge of X1, Y1, X2, Y2, once each,
// clockwise from the top-left corner: the top row, the right column, the bottom row backwards, the
// left column upwards.
template <class TPixel> void shapesForEachFramePixel(int X1, int Y1, int X2, int Y2, const TPixel& Pixel) {
    if (X2 <= X1 || Y2 <= Y1)
        return;
    for (int x = X1; x < X2; ++x)
        Pixel(x, Y1);
    for (int y = Y1 + 1; y < Y2; ++y)
        Pixel(X2 - 1, y);
    if (Y2 - 1 > Y1) {
        for (int x = X2 - 2; x >= X1; --x)
            Pixel(x, Y2 - 1);
    }
    if (X2 - 1 > X1) {
        for (int y = Y2 - 2; y > Y1; --y)
            Pixel(X1, y);
    }
}

// The pixels a frame call may change: the rectangle clipped to the bitmap.
QRect shapesFrameArea(int X1, int Y1, int X2, int Y2, const QRect& Bounds) {
    return QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)) & Bounds;
}

} // namespace

void TBitmap32::FillRectS(int X1, int Y1, int X2, int Y2, TColor32 Color) {
    const QRect area = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)) & FImage.rect();
    if (X2 <= X1 || Y2 <= Y1 || area.isEmpty())
        return;
    Settle();
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::fill_n(reinterpret_cast<TColor32*>(FImage.scanLine(y)) + area.left(), area.width(), Color);
    PixelsChanged(area);
    Changed();
}

void TBitmap32::FillRectTS(int X1, int Y1, int X2, int Y2, TColor32 Color) {
    const QRect area = QRect(QPoint(X1, Y1), QPoint(X2 - 1, Y2 - 1)) & FImage.rect();
    if (X2 <= X1 || Y2 <= Y1 || area.isEmpty() || AlphaComponent(Color) == 0)
        return;
    Settle();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* line = reinterpret_cast<TColor32*>(FImage.scanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            line[x] = BlendColor32(line[x], Color);
    }
    PixelsChanged(area);
    Changed();
}

void TBitmap32::FrameRectTS(int X1, int Y1, int X2, int Y2, TColor32 Color) {
    const QRect area = shapesFrameArea(X1, Y1, X2, Y2, FImage.rect());
    if (X2 <= X1 || Y2 <= Y1 || area.isEmpty())
        return;
    Settle();
    const QRect bounds = FImage.rect();
    shapesForEachFramePixel(X1, Y1, X2, Y2, [&](int X, int Y) {
        if (bounds.contains(X, Y))
            BlendPixel(X, Y, Color);
    });
    PixelsChanged(area);
    Changed();
}

void TBitmap32::FrameRectTSP(int X1, int Y1, int X2, int Y2) {
    const QRect area = shapesFrameArea(X1, Y1, X2, Y2, FImage.rect());
    if (X2 <= X1 || Y2 <= Y1 || area.isEmpty() || FStipple.isEmpty())
        return;
    Settle();
    const QRect bounds = FImage.rect();
    const double count = double(FStipple.size());
    double counter = 0;
    shapesForEachFramePixel(X1, Y1, X2, Y2, [&](int X, int Y) {
        if (bounds.contains(X, Y))
            BlendPixel(X, Y, FStipple[std::min(int(counter), int(FStipple.size()) - 1)]);
        // The pattern runs on off the bitmap too, so a frame cut by the edge keeps its phase.
        counter = std::fmod(counter + FStippleStep, count);
        if (counter < 0)
            counter += count;
    });
    PixelsChanged(area);
    Changed();
}

void TBitmap32::LineTS(int X1, int Y1, int X2, int Y2, TColor32 Color) {
    const qint64 dx = qint64(X2) - X1;
    const qint64 dy = qint64(Y2) - Y1;
    const qint64 steps = std::max(std::abs(dx), std::abs(dy));
    if (steps == 0 || Empty())
        return;
    // Step i lies at (X1, Y1) + i / steps x (dx, dy), rounded; only the steps near the bitmap are
    // walked, so a line of huge coordinates costs no more than one across the bitmap.
    qint64 first = 0;
    qint64 last = steps - 1;
    const auto keepNear = [&](qint64 Start, qint64 Delta, int Size) {
        if (Delta == 0) {
            if (Start < 0 || Start >= Size)
                last = -1;
            return;
        }
        const double low = double(-1 - Start) * double(steps) / double(Delta);
        const double high = double(Size - Start) * double(steps) / double(Delta);
        first = std::max(first, qint64(std::floor(std::min(low, high))) - 1);
        last = std::min(last, qint64(std::ceil(std::max(low, high))) + 1);
    };
    keepNear(X1, dx, Width());
    keepNear(Y1, dy, Height());
    if (first > last)
        return;
    Settle();
    // Round half away from zero, the same way in every direction.
    const auto along = [&](qint64 Start, qint64 Delta, qint64 I) {
        const __int128 n = __int128(2) * I * Delta;
        return Start + qint64((n >= 0 ? n + steps : n - steps) / (2 * steps));
    };
    const QRect bounds = FImage.rect();
    QRect area;
    for (qint64 i = std::max<qint64>(first, 0); i <= last; ++i) {
        const qint64 x = along(X1, dx, i);
        const qint64 y = along(Y1, dy, i);
        if (x >= 0 && y >= 0 && x < bounds.width() && y < bounds.height()) {
            BlendPixel(int(x), int(y), Color);
            area |= QRect(int(x), int(y), 1, 1);
        }
    }
    if (area.isEmpty())
        return;
    PixelsChanged(area);
    Changed();
}

void TBitmap32::RaiseRectTS(int X1, int Y1, int X2, int Y2, int Contrast) {
    const QRect area = shapesFrameArea(X1, Y1, X2, Y2, FImage.rect());
    if (Contrast == 0 || X2 <= X1 || Y2 <= Y1 || area.isEmpty())
        return;
    const int strength = std::abs(Contrast);
    TColor32 light = SetAlpha(clWhite32, strength * 512 / 100);
    TColor32 dark = SetAlpha(clBlack32, strength * 255 / 100);
    if (Contrast < 0)
        std::swap(light, dark);
    Settle();
    const QRect bounds = FImage.rect();
    // Top row and left column light; the right column and the bottom row, with the corners they
    // share with the others, dark.
    shapesForEachFramePixel(X1, Y1, X2, Y2, [&](int X, int Y) {
        if (!bounds.contains(X, Y))
            return;
        const bool isDark = X == X2 - 1 || (Y == Y2 - 1 && Y > Y1);
        BlendPixel(X, Y, isDark ? dark : light);
    });
    PixelsChanged(area);
    Changed();
}

int TBitmap32::TextWidth(const QString& Text) const {
    return QFontMetrics(ToQFont(*FFont)).horizontalAdvance(Text);
}

int TBitmap32::TextHeight(const QString& Text) const {
    Q_UNUSED(Text) // every text of a font is one line high
    return QFontMetrics(ToQFont(*FFont)).height();
}

void TBitmap32::RenderText(int X, int Y, const QString& Text, int AALevel, TColor32 Color) {
    if (Empty() || Text.isEmpty() || AlphaComponent(Color) == 0)
        return;
    QFont font = ToQFont(*FFont);
    if (AALevel < 0)
        font.setStyleStrategy(QFont::NoAntialias);
    const QFontMetrics metrics(font);
    const QPoint baseline(X, Y + metrics.ascent());
    // Italic and overhanging glyphs reach past the advance; a margin of a character height covers them.
    const int margin = metrics.height();
    const QRect area =
        metrics.boundingRect(Text).translated(baseline).adjusted(-margin, -margin, margin, margin);
    if (!area.intersects(FImage.rect()))
        return;
    QPainter& painter = Painter(area);
    painter.setRenderHint(QPainter::TextAntialiasing, AALevel >= 0);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(Color));
    painter.drawText(baseline, Text);
    Changed();
}

} // namespace korvanta
