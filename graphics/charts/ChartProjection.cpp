/*
 * Maps points of the chart's box to the screen. SetFlat, SetOblique or SetTurned stores the view,
 * and the mapping methods branch on the kind it left in FKind. A turned point passes through turn,
 * which rotates it about the box's centre and applies perspective, then through the scale and
 * shift that SetTurned took from the turned corners. The free functions draw, fill and judge
 * quadrilaterals such as those Map returns.
 */
#include "charts/ChartProjection.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta::graphics {

namespace {

// The remainder comes first, so 360 gives a sine of exactly 0; with the tiny sine of a rounded
// full turn, an unturned box could fail the exact comparisons in ChartFaceIsRect.
double radians(int Degrees) {
    return (Degrees % 360) * M_PI / 180;
}

} // namespace

void TChartProjection::SetFlat(const QRectF& Plot) {
    FKind = Kind::Flat;
    FPlot = Plot;
    FDepth = 0;
    FOffset = {};
}

void TChartProjection::SetOblique(const QRectF& Plot, double Depth, const QPointF& Offset) {
    // Without depth the view becomes flat, which keeps Map and Distance from dividing by a zero
    // FDepth.
    FKind = Depth > 0 ? Kind::Oblique : Kind::Flat;
    FPlot = Plot;
    FDepth = std::max(0.0, Depth);
    FOffset = FDepth > 0 ? Offset : QPointF();
}

void TChartProjection::SetTurned(const QRectF& Plot, double Depth, int Rotation, int Elevation, int Tilt,
                                 int Perspective, int Zoom, const QRectF& Area, const QPointF& Offset) {
    FKind = Kind::Turned;
    FPlot = Plot;
    FDepth = std::max(0.0, Depth);
    const double a = radians(360 - Rotation);
    const double e = radians(360 - Elevation);
    const double t = radians(Tilt);
    FCosA = std::cos(a);
    FSinA = std::sin(a);
    FCosE = std::cos(e);
    FSinE = std::sin(e);
    FCosT = std::cos(t);
    FSinT = std::sin(t);
    // The eye stands in front of the box's centre; the stronger the perspective, the nearer, but
    // never inside the box (its half diagonal).
    const double reach = std::hypot(Plot.width(), Plot.height(), FDepth) / 2;
    const int perspective = std::clamp(Perspective, 0, 100);
    // Perspective 100 puts the eye at 2 * reach, 50 at 3 * reach. A turned point lies at most
    // reach from the centre, so FEye + z2 in turn stays positive.
    FEye = perspective > 0 && reach > 0 ? reach * (1 + 100.0 / perspective) : 0;
    // Fit the turned box into the area, its centre on the area's centre.
    FScale = 1;
    FFitFrom = {};
    FFitTo = {};
    // Needs the sines, FDepth and FEye set above. Bounds of 200 x 100 in an area of 400 x 300 give
    // min(2, 3) = 2; a direction without extent is left out, as it would divide by zero.
    const QRectF bounds = cornersBounds();
    double scale = 1;
    if (bounds.width() > 0 && bounds.height() > 0)
        scale = std::min(Area.width() / bounds.width(), Area.height() / bounds.height());
    else if (bounds.width() > 0)
        scale = Area.width() / bounds.width();
    else if (bounds.height() > 0)
        scale = Area.height() / bounds.height();
    FScale = scale * std::max(1, Zoom) / 100.0;
    FFitFrom = bounds.center();
    FFitTo = Area.center() + Offset;
}

// Z grows away from the viewer. Rotation 345 arrives as 15 degrees: a point 100 right of the
// centre, at half depth, gets z1 = -25.9 and so comes nearer.
QPointF TChartProjection::turn(double X, double Y, double Z, double* Z3) const {
    const QPointF centre = FPlot.center();
    const double vx = X - centre.x();
    const double vy = Y - centre.y();
    const double vz = Z - FDepth / 2;
    // About the vertical axis, then the horizontal one, then the view's own.
    const double x1 = vx * FCosA + vz * FSinA;
    const double z1 = -vx * FSinA + vz * FCosA;
    const double y2 = vy * FCosE - z1 * FSinE;
    const double z2 = vy * FSinE + z1 * FCosE;
    const double x3 = x1 * FCosT - y2 * FSinT;
    const double y3 = x1 * FSinT + y2 * FCosT;
    if (Z3)
        *Z3 = z2;
    // Near points have a negative z2 and grow, far ones shrink: with FEye 400, z2 of -100 gives
    // 1.33 and 100 gives 0.8.
    const double f = FEye > 0 ? FEye / (FEye + z2) : 1;
    return {x3 * f, y3 * f};
}

QPointF TChartProjection::Map(double X, double Y, double Z) const {
    switch (FKind) {
    case Kind::Flat:
        return {X, Y};
    case Kind::Oblique:
        // Z / Depth first: the back face lies exactly Offset away.
        return {X + FOffset.x() * (Z / FDepth), Y + FOffset.y() * (Z / FDepth)};
    case Kind::Turned:
        break;
    }
    return FFitTo + (turn(X, Y, Z) - FFitFrom) * FScale;
}

QPolygonF TChartProjection::Map(const QRectF& Rect, double Z) const {
    return {Map(Rect.left(), Rect.top(), Z), Map(Rect.right(), Rect.top(), Z),
            Map(Rect.right(), Rect.bottom(), Z), Map(Rect.left(), Rect.bottom(), Z)};
}

// Outside the turned view a plane is only shifted, so the image of 0, 0 gives the whole transform.
// Otherwise the four corners, paired by index, determine it.
bool TChartProjection::PlaneTransform(double Z, QTransform& Transform) const {
    if (FKind != Kind::Turned) {
        const QPointF shift = Map(0, 0, Z);
        Transform = QTransform::fromTranslate(shift.x(), shift.y());
        return true;
    }
    const QRectF& plot = FPlot;
    if (plot.width() <= 0 || plot.height() <= 0)
        return false;
    const QPolygonF corners{plot.topLeft(), plot.topRight(), plot.bottomRight(), plot.bottomLeft()};
    return QTransform::quadToQuad(corners, Map(plot, Z), Transform);
}

// Flat and oblique views leave the front face in place. The screen point also comes back unchanged
// when the turned face has no inverse.
QPointF TChartProjection::Unmap(const QPointF& Screen) const {
    if (FKind != Kind::Turned)
        return Screen;
    QTransform plane;
    if (!PlaneTransform(0, plane))
        return Screen;
    bool invertible = false;
    const QTransform back = plane.inverted(&invertible);
    return invertible ? back.map(Screen) : Screen;
}

QRectF TChartProjection::cornersBounds(bool Fitted) const {
    double left = std::numeric_limits<double>::max();
    double top = left;
    double right = std::numeric_limits<double>::lowest();
    double bottom = right;
    for (const double x : {FPlot.left(), FPlot.right()})
        for (const double y : {FPlot.top(), FPlot.bottom()})
            for (const double z : {0.0, FDepth}) {
                const QPointF p = Fitted ? Map(x, y, z) : turn(x, y, z);
                left = std::min(left, p.x());
                right = std::max(right, p.x());
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF TChartProjection::Bounds() const {
    return cornersBounds(true);
}

double TChartProjection::Distance(double X, double Y, double Z) const {
    switch (FKind) {
    case Kind::Flat:
        return Z;
    case Kind::Oblique:
        // The faces the offset shows (right, top) are the near ones.
        return Z - (FOffset.x() * X + FOffset.y() * Y) / FDepth;
    case Kind::Turned:
        break;
    }
    double z3 = 0;
    turn(X, Y, Z, &z3);
    return z3;
}

// Steps one pixel from the box's centre and looks whether that comes nearer. The flat view ties,
// which <= here turns into right and < in SideY into top.
int TChartProjection::SideX() const {
    const QPointF c = FPlot.center();
    return Distance(c.x() + 1, c.y(), FDepth / 2) <= Distance(c.x(), c.y(), FDepth / 2) ? 1 : -1;
}

int TChartProjection::SideY() const {
    const QPointF c = FPlot.center();
    return Distance(c.x(), c.y() + 1, FDepth / 2) < Distance(c.x(), c.y(), FDepth / 2) ? 1 : -1;
}

// Compares exactly, so the slightest slant makes a polygon. The two halves accept a first edge
// that runs horizontally or vertically.
bool ChartFaceIsRect(const QPolygonF& Face) {
    if (Face.size() != 4)
        return false;
    const auto eq = [](double A, double B) { return A == B; };
    return (eq(Face[0].y(), Face[1].y()) && eq(Face[1].x(), Face[2].x()) && eq(Face[2].y(), Face[3].y()) &&
            eq(Face[3].x(), Face[0].x())) ||
           (eq(Face[0].x(), Face[1].x()) && eq(Face[1].y(), Face[2].y()) && eq(Face[2].x(), Face[3].x()) &&
            eq(Face[3].y(), Face[0].y()));
}

void DrawChartFace(QPainter& Painter, const QPolygonF& Face) {
    if (ChartFaceIsRect(Face))
        Painter.drawRect(Face.boundingRect());
    else
        Painter.drawPolygon(Face);
}

void FillChartFace(QPainter& Painter, const QPolygonF& Face, const QBrush& Brush) {
    if (ChartFaceIsRect(Face)) {
        Painter.fillRect(Face.boundingRect(), Brush);
        return;
    }
    // fillRect draws no outline, so the polygon must drop the pen to match; the caller gets its
    // pen and brush back.
    Painter.save();
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Brush);
    Painter.drawPolygon(Face);
    Painter.restore();
}

// Sums cross products around the face; with Y growing downwards, clockwise is positive. Corners
// (0,0), (10,0), (10,10), (0,10) give 200, the reverse order -200. An edge-on face gives 0 and
// counts as unseen.
bool ChartFaceSeen(const QPolygonF& Face) {
    double twiceArea = 0;
    for (qsizetype i = 0; i < Face.size(); ++i) {
        const QPointF& a = Face[i];
        const QPointF& b = Face[(i + 1) % Face.size()];
        twiceArea += a.x() * b.y() - b.x() * a.y();
    }
    return twiceArea > 0;
}

} // namespace korvanta::graphics
