/*
 * Turns points about a centre and measures distance and direction between two points. Angles are
 * degrees outside and become radians only for the sine and cosine.
 */
#include "older/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace korvanta {

namespace {

double mathUtilsRadians(double Angle) {
    return Angle * std::numbers::pi / 180.0;
}

} // namespace

double RotatePointX(double X, double Y, double CX, double CY, double Angle) {
    const double a = mathUtilsRadians(Angle);
    // (10, 0) turned by 90 about (0, 0) gives x 0 here and y -10 from RotatePointY, which is above
    // the centre.
    return CX + std::cos(a) * (X - CX) + std::sin(a) * (Y - CY);
}

double RotatePointY(double X, double Y, double CX, double CY, double Angle) {
    const double a = mathUtilsRadians(Angle);
    return CY - std::sin(a) * (X - CX) + std::cos(a) * (Y - CY);
}

double PointDistance(double X1, double Y1, double X2, double Y2) {
    const double d = std::sqrt((X1 - X2) * (X1 - X2) + (Y1 - Y2) * (Y1 - Y2));
    return std::isfinite(d) ? d : 0.0;
}

double PointAngle(double X1, double Y1, double X2, double Y2) {
    const double d = PointDistance(X1, Y1, X2, Y2);
    if (d == 0.0)
        return 0.0;
    // The quotient may pass 1 by a rounding step; asin would then be undefined.
    const double a = std::asin(std::min(1.0, std::abs(Y2 - Y1) / d)) * 180.0 / std::numbers::pi;
    // From (0, 0) to (-10, -10) a is 45 and the result 180 - 45 = 135, up and to the left.
    double result;
    if (X2 < X1)
        result = Y2 <= Y1 ? 180.0 - a : 180.0 + a;
    else
        result = Y2 > Y1 ? 360.0 - a : a;
    return std::isfinite(result) ? result : 0.0;
}

} // namespace korvanta
