#include "bitmap/Transformation.h"

#include "bitmap/Bitmap32.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace korvanta {

void TAffineTransformation::Translate(double Dx, double Dy) {
    FMatrix *= QTransform::fromTranslate(Dx, Dy);
}

void TAffineTransformation::Scale(double Sx, double Sy) {
    FMatrix *= QTransform::fromScale(Sx, Sy);
}

void TAffineTransformation::Rotate(double Cx, double Cy, double Alpha) {
    double c = std::cos(Alpha * M_PI / 180);
    double s = std::sin(Alpha * M_PI / 180);
    // Quarter turns exactly, so that corners land on corners.
    if (std::fmod(Alpha, 90) == 0) {
        c = std::round(c);
        s = std::round(s);
    }
    // x' = c x + s y, y' = -s x + c y: counter-clockwise with y pointing down.
    FMatrix *= QTransform::fromTranslate(-Cx, -Cy) * QTransform(c, -s, s, c, 0, 0) *
               QTransform::fromTranslate(Cx, Cy);
}

std::optional<QTransform> TAffineTransformation::Matrix() const {
    if (!FMatrix.isInvertible())
        return std::nullopt;
    return FMatrix;
}

std::optional<QTransform> TProjectiveTransformation::Matrix() const {
    const QRectF source(SrcRect());
    const QPolygonF from{source.topLeft(), source.topRight(), source.bottomRight(), source.bottomLeft()};
    const QPolygonF to{QPointF(X0, Y0), QPointF(X1, Y1), QPointF(X2, Y2), QPointF(X3, Y3)};
    QTransform matrix;
    if (source.isEmpty() || !QTransform::quadToQuad(from, to, matrix) || !matrix.isInvertible())
        return std::nullopt;
    // The projective divisor must keep its sign over the whole rectangle (it is linear, so its
    // corners tell): where it changed sign, part of the rectangle would go through infinity.
    int positive = 0;
    for (const QPointF& corner : from) {
        const double w = matrix.m13() * corner.x() + matrix.m23() * corner.y() + matrix.m33();
        if (std::abs(w) < 1e-9)
            return std::nullopt;
        positive += w > 0 ? 1 : 0;
    }
    if (positive != 0 && positive != 4)
        return std::nullopt;
    return matrix;
}

void Transform(TBitmap32& Target, const TBitmap32& Source, const TTransformation& Transformation) {
    const std::optional<QTransform> matrix = Transformation.Matrix();
    const QRect sourceArea = Transformation.SrcRect() & Source.BoundsRect();
    const bool opaque = Source.DrawMode() == TDrawMode::dmOpaque;
    if (!matrix || sourceArea.isEmpty() || Target.Empty() || (!opaque && Source.MasterAlpha() == 0))
        return;
    const QRect area =
        matrix->mapRect(QRectF(sourceArea)).toAlignedRect().adjusted(-1, -1, 1, 1) & Target.BoundsRect();
    if (area.isEmpty())
        return;
    QImage source = Source.PremultipliedImage();
    // Drawn onto itself: the painter must not read what it writes.
    if (&Source == &Target)
        source = source.copy();
    QPainter& painter = Target.Painter(area);
    painter.setTransform(*matrix);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, StretchFilterSmooths(Source.StretchFilter()));
    if (opaque)
        painter.setCompositionMode(QPainter::CompositionMode_Source);
    else
        painter.setOpacity(Source.MasterAlpha() / 255.0);
    painter.drawImage(QRectF(sourceArea), source, QRectF(sourceArea));
    Target.Changed();
}

} // namespace korvanta
