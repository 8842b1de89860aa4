#pragma once

#include <QRect>
#include <QTransform>

#include <optional>

namespace korvanta {

class TBitmap32;

// A mapping of a source bitmap's area (SrcRect, in its pixel coordinates, whose corners are the
// pixels' corners) onto a target bitmap, for Transform.
class TTransformation {
public:
    virtual ~TTransformation() = default;

    QRect SrcRect() const { return FSrcRect; }
    void SetSrcRect(const QRect& Value) { FSrcRect = Value; }
    // Source coordinates to target coordinates; none when the mapping has no inverse.
    virtual std::optional<QTransform> Matrix() const = 0;

private:
    QRect FSrcRect;
};

// An affine mapping built from calls that compose in call order: each maps the result of those
// before it. Angles are degrees; a positive angle turns counter-clockwise on the screen (the y
// axis pointing down). A new one maps every point to itself.
//
//   TAffineTransformation t;
//   t.SetSrcRect(source.BoundsRect());
//   t.Scale(2, 2);                  // first doubled,
//   t.Translate(10, 0);             // then moved right,
//   t.Rotate(60, 40, 90);           // then turned a quarter about (60, 40)
//   Transform(target, source, t);
class TAffineTransformation : public TTransformation {
public:
    // Back to the identity.
    void Clear() { FMatrix.reset(); }
    void Translate(double Dx, double Dy);
    void Scale(double Sx, double Sy);
    void Scale(double Value) { Scale(Value, Value); }
    // About the centre (Cx, Cy).
    void Rotate(double Cx, double Cy, double Alpha);
    std::optional<QTransform> Matrix() const override;

private:
    QTransform FMatrix;
};

// The projective mapping that puts SrcRect's top-left, top-right, bottom-right and bottom-left
// corners onto (X0, Y0), (X1, Y1), (X2, Y2) and (X3, Y3). Only a convex quadrilateral is the whole
// image of a rectangle; any other (three corners in a line, a corner pointing inwards, crossed
// sides) has no mapping, and Transform draws nothing.
class TProjectiveTransformation : public TTransformation {
public:
    double X0 = 0, Y0 = 0, X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
    std::optional<QTransform> Matrix() const override;
};

// Source's SrcRect mapped onto Target: every target pixel whose centre the mapped area covers is
// sampled at the source point its centre maps back to, with Source's StretchFilter, and written by
// Source's DrawMode and MasterAlpha; the other pixels stay. Source may be Target.
void Transform(TBitmap32& Target, const TBitmap32& Source, const TTransformation& Transformation);

} // namespace korvanta
