// The drawing half of TPolygon32: Qt's raster fills and strokes on the bitmap's working copy, and
// the band of Grow from Qt's path stroker.

#include "bitmap/Bitmap32.h"
#include "bitmap/Polygon32.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <cmath>

namespace korvanta {

namespace {

QPointF polygonPointF(const TFixedPoint& P) {
    return {FixedToFloat(P.X), FixedToFloat(P.Y)};
}

QPolygonF polygonContourF(const TArrayOfFixedPoint& Contour) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(Contour.size()));
    for (const TFixedPoint& p : Contour)
        polygon.append(polygonPointF(p));
    return polygon;
}

// The contours as a path; closed ones closed.
QPainterPath polygonPath(const TArrayOfArrayOfFixedPoint& Contours, bool Closed, TPolyFillMode FillMode) {
    QPainterPath path;
    path.setFillRule(FillMode == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill);
    for (const TArrayOfFixedPoint& contour : Contours) {
        if (contour.empty())
            continue;
        path.addPolygon(polygonContourF(contour));
        if (Closed)
            path.closeSubpath();
    }
    return path;
}

// The pixels the contours may touch: their bounds (pixel centres at the corners) and one pixel of
// antialiasing or pen around.
QRect polygonArea(const TArrayOfArrayOfFixedPoint& Contours) {
    TFixed left = std::numeric_limits<TFixed>::max();
    TFixed top = left;
    TFixed right = std::numeric_limits<TFixed>::min();
    TFixed bottom = right;
    for (const TArrayOfFixedPoint& contour : Contours) {
        for (const TFixedPoint& p : contour) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            top = std::min(top, p.Y);
            bottom = std::max(bottom, p.Y);
        }
    }
    if (left > right)
        return {};
    const auto low = [](TFixed V) { return int(std::floor(FixedToFloat(V))) - 2; };
    const auto high = [](TFixed V) { return int(std::ceil(FixedToFloat(V))) + 2; };
    return QRect(QPoint(low(left), low(top)), QPoint(high(right), high(bottom)));
}

// A painter on Bitmap for the contours, with pixel centres at whole coordinates; null when the
// contours miss the bitmap.
QPainter* polygonPainter(TBitmap32& Bitmap, const TArrayOfArrayOfFixedPoint& Contours, bool Antialiased) {
    const QRect area = polygonArea(Contours);
    if (Bitmap.Empty() || !area.intersects(Bitmap.BoundsRect()))
        return nullptr;
    QPainter& painter = Bitmap.Painter(area);
    painter.translate(0.5, 0.5);
    painter.setRenderHint(QPainter::Antialiasing, Antialiased);
    return &painter;
}

} // namespace

TPolygon32 TPolygon32::Grow(TFixed Delta, double EdgeSharpness) const {
    TPolygon32 result = *this;
    result.FClosed = true;
    result.Clear();
    if (Delta <= 0)
        return result;
    QPainterPathStroker stroker;
    stroker.setWidth(2 * FixedToFloat(Delta));
    stroker.setJoinStyle(Qt::MiterJoin);
    // Qt measures the mitre in half widths from the corner; the cut comes at (1 + sharpness) widths.
    stroker.setMiterLimit(2 * (1 + std::max(EdgeSharpness, 0.0)));
    stroker.setCapStyle(Qt::FlatCap);
    // The stroke's pieces overlap at the corners; simplified() merges them into contours that
    // overlap nowhere.
    const QPainterPath band = stroker.createStroke(polygonPath(FPoints, FClosed, FFillMode)).simplified();
    for (const QPolygonF& contour : band.toSubpathPolygons()) {
        result.NewLine();
        for (const QPointF& p : contour)
            result.Add(FixedPoint(p.x(), p.y()));
    }
    return result;
}

void TPolygon32::Draw(TBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor) const {
    DrawFill(Bitmap, FillColor);
    DrawEdge(Bitmap, OutlineColor);
}

void TPolygon32::DrawFill(TBitmap32& Bitmap, TColor32 Color) const {
    if (AlphaComponent(Color) == 0)
        return;
    QPainter* painter = polygonPainter(Bitmap, FPoints, FAntialiased);
    if (!painter)
        return;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor::fromRgba(Color));
    const Qt::FillRule rule = FFillMode == TPolyFillMode::pfWinding ? Qt::WindingFill : Qt::OddEvenFill;
    if (FPoints.size() == 1)
        painter->drawPolygon(polygonContourF(FPoints.front()), rule);
    else
        painter->drawPath(polygonPath(FPoints, true, FFillMode));
    Bitmap.Changed();
}

void TPolygon32::DrawEdge(TBitmap32& Bitmap, TColor32 Color) const {
    if (AlphaComponent(Color) == 0)
        return;
    QPainter* painter = polygonPainter(Bitmap, FPoints, FAntialiased);
    if (!painter)
        return;
    // The stroke's outline filled, rather than Qt's own thin lines, whose antialiased corners stay
    // partly uncovered.
    QPainterPathStroker stroker;
    stroker.setWidth(1.0);
    stroker.setJoinStyle(Qt::MiterJoin);
    stroker.setCapStyle(Qt::SquareCap);
    painter->fillPath(stroker.createStroke(polygonPath(FPoints, FClosed, FFillMode)),
                      QColor::fromRgba(Color));
    Bitmap.Changed();
}

} // namespace korvanta
