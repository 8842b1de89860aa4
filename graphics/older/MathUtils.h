#pragma once

// Numeric helpers of the graphic objects: clamping, and the turning, distance and direction that
// arrows, lines and the side bar build their outlines with. Angles are degrees; screen y grows
// downwards, so a positive angle turns counter-clockwise on the screen and a point straight above
// another lies at 90 degrees from it.
namespace korvanta {

// Value limited to Minimum..Maximum.
constexpr int ClampValue(int Minimum, int Maximum, int Value) {
    return Value < Minimum ? Minimum : (Value > Maximum ? Maximum : Value);
}

// (X, Y) turned about (CX, CY) by Angle degrees: the x and the y of the turned point.
double RotatePointX(double X, double Y, double CX, double CY, double Angle);
double RotatePointY(double X, double Y, double CX, double CY, double Angle);
// 0 where the arithmetic fails (infinite or undefined coordinates).
double PointDistance(double X1, double Y1, double X2, double Y2);
// The direction from point 1 to point 2, 0 up to 360: 0 to the right, 90 up, 180 left, 270 down;
// 0 for equal points and where the arithmetic fails.
double PointAngle(double X1, double Y1, double X2, double Y2);

} // namespace korvanta
