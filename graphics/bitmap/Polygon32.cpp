#include "bitmap/Polygon32.h"

namespace korvanta {

bool PtInPolygon(const TArrayOfArrayOfFixedPoint& Contours, const TFixedPoint& P, TPolyFillMode FillMode) {
    // Winding number from the crossings left of P on its scan line. Products of two 33-bit
    // differences need more than 64 bits.
    using Wide = __int128;
    int winding = 0;
    int crossings = 0;
    for (const TArrayOfFixedPoint& contour : Contours) {
        const std::size_t count = contour.size();
        for (std::size_t i = 0; i < count; ++i) {
            TFixedPoint a = contour[i];
            TFixedPoint b = contour[(i + 1) % count];
            if (a.Y == b.Y)
                continue;
            int direction = 1;
            if (b.Y < a.Y) {
                std::swap(a, b);
                direction = -1;
            }
            if (P.Y < a.Y || P.Y >= b.Y)
                continue;
            // The crossing's x is at most P.X: (P.Y - a.Y)(b.X - a.X) <= (P.X - a.X)(b.Y - a.Y).
            const Wide along = Wide(std::int64_t(P.Y) - a.Y) * (std::int64_t(b.X) - a.X);
            const Wide across = Wide(std::int64_t(P.X) - a.X) * (std::int64_t(b.Y) - a.Y);
            if (along <= across) {
                winding += direction;
                ++crossings;
            }
        }
    }
    return FillMode == TPolyFillMode::pfWinding ? winding != 0 : crossings % 2 != 0;
}

void TPolygon32::Add(const TFixedPoint& P) {
    FPoints.back().push_back(P);
}

void TPolygon32::NewLine() {
    if (!FPoints.back().empty())
        FPoints.emplace_back();
}

void TPolygon32::Clear() {
    FPoints.assign(1, {});
}

bool TPolygon32::PtInPolygon(const TFixedPoint& P) const {
    return korvanta::PtInPolygon(FPoints, P, FFillMode);
}

TPolygon32 TPolygon32::Outline() const {
    TPolygon32 result = *this;
    result.FClosed = true;
    if (FClosed)
        return result;
    for (TArrayOfFixedPoint& contour : result.FPoints) {
        // There and back: the corners between the two ends once more, in reverse.
        for (std::size_t i = contour.size() - std::min<std::size_t>(contour.size(), 2); i > 0; --i)
            contour.push_back(contour[i]);
    }
    return result;
}

} // namespace korvanta
