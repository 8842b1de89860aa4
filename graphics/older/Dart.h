#pragma once

#include "older/TwoPointPart.h"

#include <array>

namespace korvanta {
class TPolygon32;
}

namespace korvanta::graphics::older {

// An arrow from its end (PfeilEnde) to its tip (PfeilSpitze): a shaft Staerke pixels on each side
// of its middle and a head, as the seven-cornered outline tip, P1 .. P6 turned to the arrow's
// direction. Only Staerke is stored; a new or loaded arrow points from (200, 100) to (100, 100).
class TDart : public TTwoPointPart {
    Q_OBJECT
    Q_PROPERTY(int Staerke READ Staerke WRITE SetStaerke)

public:
    explicit TDart(QObject* Owner = nullptr);

    QPoint PfeilSpitze() const { return FFirst; }
    QPoint PfeilEnde() const { return FSecond; }
    // P1 .. P6 as last computed: outer barb, head meeting the shaft, shaft end, on one side, then
    // the same back on the other.
    const std::array<QPoint, 6>& Points() const { return FPoints; }
    // The closed outline: tip, P1 .. P6.
    TPolygon32 Outline() const;

    // Tip and end at (0, 0); the outline stays as it was.
    void Clear();
    // The outline laid along the x axis from the end, turned about the end by the angle from the
    // tip to the end, each point rounded (halves to even).
    void CalcPoints() override;
    void CalcSpitze(int X, int Y);
    void CalcEnde(int X, int Y);
    // In the outline (odd-even rule), or in the handle square of the tip or the end.
    bool PtInRegn(int X, int Y) const;
    // The outline's edge in grey.
    void DrawSelectedFrame(TBitmap32* ParentBitmap, bool Antialiased) const;
    // Tip and end in R.
    bool DartInRect(const TRect& R) const { return PointsInRect(R); }

private:
    void PointsChanged() override { CalcPoints(); }

    std::array<QPoint, 6> FPoints{};
};

} // namespace korvanta::graphics::older
