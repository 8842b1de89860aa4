// One 32-bit bitmap drawn onto another, at its size or scaled, by its draw mode and master alpha.

#include "bitmap/Bitmap32.h"

#include <cmath>
#include <vector>

namespace korvanta {

namespace {

// Where the centres of the target pixels First .. First + Count - 1 fall in the source, along one
// axis: DstStart .. DstStart + DstSize maps onto SrcStart .. SrcStart + SrcSize.
struct DrawAxisSample {
    int Near; // the source pixel under the centre
    int Low;  // the two pixels a linear sample mixes (inside Clamp), and the share of High
    int High;
    int HighShare; // 0 .. 256
};

std::vector<DrawAxisSample> drawAxisSamples(int First, int Count, int DstStart, int DstSize, int SrcStart,
                                            int SrcSize, int ClampLow, int ClampHigh) {
    std::vector<DrawAxisSample> samples(std::size_t(std::max(Count, 0)));
    for (int i = 0; i < Count; ++i) {
        const double at = SrcStart + (First + i - DstStart + 0.5) * double(SrcSize) / DstSize;
        DrawAxisSample& s = samples[std::size_t(i)];
        s.Near = int(std::floor(at));
        const double centre = std::clamp(at - 0.5, double(ClampLow), double(ClampHigh));
        s.Low = int(std::floor(centre));
        s.High = std::min(s.Low + 1, ClampHigh);
        s.HighShare = int(std::lround((centre - s.Low) * 256));
    }
    return samples;
}

// The linear mix of four pixels by their shares (out of 256 x 256), weighted by their alphas.
TColor32 drawMix(const TColor32 Pixels[4], const int Shares[4]) {
    qint64 alpha = 0;
    qint64 channels[3] = {0, 0, 0};
    for (int i = 0; i < 4; ++i) {
        const qint64 weighted = qint64(Shares[i]) * AlphaComponent(Pixels[i]);
        alpha += weighted;
        channels[0] += weighted * RedComponent(Pixels[i]);
        channels[1] += weighted * GreenComponent(Pixels[i]);
        channels[2] += weighted * BlueComponent(Pixels[i]);
    }
    if (alpha == 0)
        return 0;
    const auto colour = [&](qint64 Sum) { return std::uint8_t((Sum + alpha / 2) / alpha); };
    return Color32(colour(channels[0]), colour(channels[1]), colour(channels[2]),
                   std::uint8_t((alpha + 32768) / 65536));
}

} // namespace

void TBitmap32::Draw(int DstX, int DstY, const TBitmap32& Source) {
    Draw(QRect(DstX, DstY, Source.Width(), Source.Height()), Source.BoundsRect(), Source);
}

void TBitmap32::Draw(const QRect& DstRect, const QRect& SrcRect, const TBitmap32& Source) {
    const bool opaque = Source.DrawMode() == TDrawMode::dmOpaque;
    const int master = Source.MasterAlpha();
    const QRect target = DstRect & FImage.rect();
    const QRect area = SrcRect & Source.BoundsRect();
    if (DstRect.isEmpty() || SrcRect.isEmpty() || target.isEmpty() || area.isEmpty() ||
        (!opaque && master == 0))
        return;
    // A copy that shares the pixels: when Source is this bitmap, the writes below leave it as it was.
    const QImage source = Source.Image();
    Settle();
    const bool linear = StretchFilterSmooths(Source.StretchFilter());
    const std::vector<DrawAxisSample> columns =
        drawAxisSamples(target.left(), target.width(), DstRect.left(), DstRect.width(), SrcRect.left(),
                        SrcRect.width(), area.left(), area.right());
    const std::vector<DrawAxisSample> rows =
        drawAxisSamples(target.top(), target.height(), DstRect.top(), DstRect.height(), SrcRect.top(),
                        SrcRect.height(), area.top(), area.bottom());
    const bool scaled = DstRect.size() != SrcRect.size();
    for (int j = 0; j < target.height(); ++j) {
        const DrawAxisSample& row = rows[std::size_t(j)];
        if (row.Near < area.top() || row.Near > area.bottom())
            continue;
        auto* line = reinterpret_cast<TColor32*>(FImage.scanLine(target.top() + j)) + target.left();
        const auto* near = reinterpret_cast<const TColor32*>(source.constScanLine(row.Near));
        const auto* low = reinterpret_cast<const TColor32*>(source.constScanLine(row.Low));
        const auto* high = reinterpret_cast<const TColor32*>(source.constScanLine(row.High));
        for (int i = 0; i < target.width(); ++i) {
            const DrawAxisSample& column = columns[std::size_t(i)];
            if (column.Near < area.left() || column.Near > area.right())
                continue;
            TColor32 pixel = near[column.Near];
            if (linear && scaled) {
                const TColor32 four[4] = {low[column.Low], low[column.High], high[column.Low],
                                          high[column.High]};
                const int across = column.HighShare;
                const int down = row.HighShare;
                const int shares[4] = {(256 - across) * (256 - down), across * (256 - down),
                                       (256 - across) * down, across * down};
                pixel = drawMix(four, shares);
            }
            line[i] = opaque ? pixel : BlendColor32(line[i], pixel, master);
        }
    }
    PixelsChanged(target);
    Changed();
}

} // namespace korvanta
