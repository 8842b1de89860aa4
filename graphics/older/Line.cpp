/*
 * Keeps a line as two end points and works out from them the band a thicker line covers. Setting
 * either point recomputes angle, length, band and handle squares through PointsChanged. The hit
 * test and the selection frame then use the stored corners, so a change that bypasses it leaves
 * them out of date.
 */
#include "older/Line.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"
#include "older/MathUtils.h"

#include <cmath>

namespace korvanta::graphics::older {

TLine::TLine(QObject* Owner) : TTwoPointPart(Owner, 1, {100, 100}, {200, 100}) {
    PointsChanged();
}

void TLine::PointsChanged() {
    CalcPoints();
    CalcGrapRects();
}

void TLine::Clear() {
    FFirst = {};
    FSecond = {};
    CalcGrapRects();
}

void TLine::CalcPoints() {
    CalcAngleAndLength();
    const int s = Staerke();
    if (s < 2)
        return;
    // With P1 (100, 100), P2 (200, 100) and a Staerke of 3 the length is 100 and the band spans y
    // 97 to 103; at angle 0 the turn leaves it there.
    const int x2 = FSecond.x();
    const int y2 = FSecond.y();
    const int x1 = x2 - int(std::nearbyint(Length()));
    const int laid[4][2] = {{x1, y2 - s}, {x2, y2 - s}, {x2, y2 + s}, {x1, y2 + s}};
    for (int i = 0; i < 4; ++i)
        FBand[i] = {int(std::nearbyint(RotatePointX(laid[i][0], laid[i][1], x2, y2, Angle()))),
                    int(std::nearbyint(RotatePointY(laid[i][0], laid[i][1], x2, y2, Angle())))};
}

void TLine::CalcP1(int X, int Y) {
    FFirst = {X, Y};
    PointsChanged();
}

void TLine::CalcP2(int X, int Y) {
    FSecond = {X, Y};
    PointsChanged();
}

TPolygon32 TLine::BandPolygon() const {
    TPolygon32 band;
    band.SetFillMode(TPolyFillMode::pfAlternate);
    for (const QPoint& p : FBand)
        band.Add(FixedPoint(p.x(), p.y()));
    return band;
}

// A line of Staerke 1 can be hit at its handle squares only.
bool TLine::PtInRegn(int X, int Y) const {
    return (Staerke() > 1 && BandPolygon().PtInPolygon(FixedPoint(X, Y))) || PtInHandles(X, Y);
}

void TLine::DrawSelectedFrame(TBitmap32* ParentBitmap, bool Antialiased) const {
    if (!ParentBitmap)
        return;
    TPolygon32 edge;
    if (Staerke() > 1) {
        edge = BandPolygon();
    } else {
        edge.SetClosed(false);
        edge.Add(FixedPoint(FFirst.x(), FFirst.y()));
        edge.Add(FixedPoint(FSecond.x(), FSecond.y()));
    }
    edge.SetFillMode(TPolyFillMode::pfAlternate);
    edge.SetAntialiased(Antialiased);
    edge.DrawEdge(*ParentBitmap, 0xFF7F7F7F);
}

} // namespace korvanta::graphics::older
