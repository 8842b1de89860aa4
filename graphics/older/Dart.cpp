/*
 * Builds the polygon of an arrow from two points and a thickness, and uses it for hit testing and
 * for drawing the selection frame. CalcPoints keeps six rounded corners, and Outline puts the tip
 * in front of them in a new polygon at each call. A changed point therefore needs CalcPoints
 * before the next Outline, as CalcSpitze and CalcEnde do.
 */
#include "older/Dart.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"
#include "older/MathUtils.h"

#include <cmath>

namespace korvanta::graphics::older {

// A virtual call in the base constructor cannot reach TDart, so the outline is computed here.
TDart::TDart(QObject* Owner) : TTwoPointPart(Owner, 3, {100, 100}, {200, 100}) {
    CalcPoints();
    CalcGrapRects();
}

void TDart::Clear() {
    FFirst = {};
    FSecond = {};
}

void TDart::CalcPoints() {
    CalcAngleAndLength();
    const int s = Staerke();
    const int ex = FSecond.x();
    const int ey = FSecond.y();
    const int xh = ex - int(std::nearbyint(Length()));
    // With s = 3, end (200, 100) and length 100, xh is 100: barbs (114, 88) and (114, 112), shaft
    // from x = 110 to 200 between y = 97 and 103.
    const int laid[6][2] = {
        {xh + 2 * s + 8, ey - 2 * s - 6}, {xh + 2 * s + 4, ey - s},         {ex, ey - s}, {ex, ey + s},
        {xh + 2 * s + 4, ey + s},         {xh + 2 * s + 8, ey + 2 * s + 6},
    };
    for (int i = 0; i < 6; ++i)
        FPoints[i] = {int(std::nearbyint(RotatePointX(laid[i][0], laid[i][1], ex, ey, Angle()))),
                      int(std::nearbyint(RotatePointY(laid[i][0], laid[i][1], ex, ey, Angle())))};
}

void TDart::CalcSpitze(int X, int Y) {
    FFirst = {X, Y};
    CalcPoints();
}

void TDart::CalcEnde(int X, int Y) {
    FSecond = {X, Y};
    CalcPoints();
}

TPolygon32 TDart::Outline() const {
    TPolygon32 outline;
    outline.SetFillMode(TPolyFillMode::pfAlternate);
    outline.Add(FixedPoint(FFirst.x(), FFirst.y()));
    for (const QPoint& p : FPoints)
        outline.Add(FixedPoint(p.x(), p.y()));
    return outline;
}

bool TDart::PtInRegn(int X, int Y) const {
    return Outline().PtInPolygon(FixedPoint(X, Y)) || PtInHandles(X, Y);
}

void TDart::DrawSelectedFrame(TBitmap32* ParentBitmap, bool Antialiased) const {
    if (!ParentBitmap)
        return;
    TPolygon32 outline = Outline();
    outline.SetAntialiased(Antialiased);
    outline.DrawEdge(*ParentBitmap, 0xFF7F7F7F);
}

} // namespace korvanta::graphics::older
