#pragma once

#include "older/TwoPointPart.h"

#include <array>

namespace korvanta {
class TPolygon32;
}

namespace korvanta::graphics::older {

// A line from P1 to P2: thin for a Staerke of 1, else a band Staerke pixels on each side. Only
// Staerke is stored; a new or loaded line runs from (100, 100) to (200, 100). (Apart from the pen
// settings graphics::TLine.)
class TLine : public TTwoPointPart {
    Q_OBJECT
    Q_PROPERTY(int Staerke READ Staerke WRITE SetStaerke)

public:
    explicit TLine(QObject* Owner = nullptr);

    QPoint P1() const { return FFirst; }
    QPoint P2() const { return FSecond; }
    // The band's corners as last computed for a Staerke of 2 or more: near P1 above, near P2
    // above, near P2 below, near P1 below.
    const std::array<QPoint, 4>& Band() const { return FBand; }
    // The closed band.
    TPolygon32 BandPolygon() const;

    // Both points at (0, 0), the handle squares with them.
    void Clear();
    // Angle and length; for a Staerke of 2 or more the band, laid along the x axis from P2 and
    // turned about it (a thinner line keeps the last band).
    void CalcPoints() override;
    // A point set; the band and the handle squares follow.
    void CalcP1(int X, int Y);
    void CalcP2(int X, int Y);
    // In the band (Staerke above 1), or in the handle square of P1 or P2.
    bool PtInRegn(int X, int Y) const;
    // The segment (Staerke 1) or the band's edge in grey.
    void DrawSelectedFrame(TBitmap32* ParentBitmap, bool Antialiased) const;
    bool LineInRect(const TRect& R) const { return PointsInRect(R); }

private:
    void PointsChanged() override;

    std::array<QPoint, 4> FBand{};
};

} // namespace korvanta::graphics::older
