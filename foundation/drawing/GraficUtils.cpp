/*
 * Integer rectangle helpers for zooming and hit tests, together with a percentage change of
 * colours and a regression line. Zooming rounds each edge separately through ZoomCoordinate, which
 * throws instead of wrapping. The edge rules differ: containment accepts equal edges, intersection
 * needs a real overlap, and the point test leaves out the right and bottom edges.
 */
#include "drawing/GraficUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace korvanta {

qint32 ZoomCoordinate(double Value) {
    const double rounded = std::nearbyint(Value);
    // Written as a negated range test so that NaN, which fails every comparison, throws as well.
    if (!(rounded >= double(std::numeric_limits<qint32>::min()) &&
          rounded <= double(std::numeric_limits<qint32>::max())))
        throw ERangeError(QStringLiteral("Range check error"));
    return qint32(rounded);
}

void AssignRect(qint32 Left, qint32 Top, qint32 Right, qint32 Bottom, TRect& R) {
    R = {Left, Top, Right, Bottom};
}

void NegateRectY(TRect& R) {
    // The edges are not swapped: 10 and 20 become -10 and -20, so Top is then the larger value.
    // PtInRectAbsY copes with that by comparing magnitudes; RectsIntersect would find no overlap.
    R.Top = -R.Top;
    R.Bottom = -R.Bottom;
}

bool RectInsideRect(const TRect& A, const TRect& B) {
    return A.Left >= B.Left && A.Top >= B.Top && A.Right <= B.Right && A.Bottom <= B.Bottom;
}

bool RectsIntersect(const TRect& A, const TRect& B) {
    return std::max(A.Left, B.Left) < std::min(A.Right, B.Right) &&
           std::max(A.Top, B.Top) < std::min(A.Bottom, B.Bottom);
}

bool PtInRectAbsY(qint32 X, qint32 Y, const TRect& R) {
    // Widened first, because the magnitude of the smallest qint32 does not fit in 32 bits.
    const qint64 top = std::abs(qint64(R.Top));
    const qint64 bottom = std::abs(qint64(R.Bottom));
    const qint64 y = std::abs(qint64(Y));
    return X >= R.Left && X < R.Right && y >= top && y < bottom;
}

void ZoomRect(const TRect& Src, TRect& Dst, double ZoomX, double ZoomY) {
    // All four values are computed before the assignment, so Src and Dst may be the same
    // rectangle, and a throw leaves Dst unchanged.
    Dst = {ZoomCoordinate(Src.Left * ZoomX), ZoomCoordinate(Src.Top * ZoomY),
           ZoomCoordinate(Src.Right * ZoomX), ZoomCoordinate(Src.Bottom * ZoomY)};
}

qint32 ChangeColorByPercent(qint32 Color, qint32 Percent, bool RejectOutOfRange, bool Clamp) {
    bool success = true;
    qint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // 64 bits keep c * Percent from overflowing.
        const qint64 c = (Color >> shift) & 0xFF;
        double v = double(c) + double(c * Percent) / 100.0;
        if (RejectOutOfRange && (v < 0 || v > 255)) {
            success = false;
            v = double(c);
        } else if (Clamp) {
            v = std::clamp(v, 0.0, 255.0);
            success = true;
        }
        // Beyond 64 bits the conversion gives the indefinite integer, whose low byte is 0.
        const double rounded = std::nearbyint(v);
        const qint64 whole = std::fabs(rounded) < 9.2e18 ? qint64(rounded) : 0;
        result |= qint32(whole & 0xFF) << shift;
    }
    return success ? result : Color;
}

double LinearRegressionValue(TRegressionValueArray& Points, double X, double& Correlation) {
    // Set first, so that the early return and points of equal Y both leave 0 behind.
    Correlation = 0;
    const double n = double(Points.size());
    double sumX = 0;
    double sumY = 0;
    for (const TRegressionValueRec& p : Points) {
        sumX += p.X;
        sumY += p.Y;
    }
    const double meanX = n > 0 ? sumX / n : 0;
    const double meanY = n > 0 ? sumY / n : 0;
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (const TRegressionValueRec& p : Points) {
        sxy += (p.X - meanX) * (p.Y - meanY);
        sxx += (p.X - meanX) * (p.X - meanX);
        syy += (p.Y - meanY) * (p.Y - meanY);
    }
    // No points, or one x for all of them: there is no line, and the script gets 0, not NaN.
    if (!(sxx > 0)) {
        // Clears ResultY so that no values of an earlier fit remain. A NaN in the X values also
        // ends here, because the test is negated.
        for (TRegressionValueRec& p : Points)
            p.ResultY = 0;
        return 0;
    }
    // For (0, 1) and (2, 5) the means are 1 and 3, sxy is 4 and sxx is 2: slope 2, intercept 1.
    const double slope = sxy / sxx;
    const double intercept = meanY - slope * meanX;
    for (TRegressionValueRec& p : Points)
        p.ResultY = intercept + slope * p.X;
    // Points of equal Y have no spread to divide by. In the example above syy is 8, giving 2 / (1
    // * 2) = 1, a perfect correlation.
    if (syy > 0)
        Correlation = (sxy / n) / (std::sqrt(sxx / n) * std::sqrt(syy / n));
    return intercept + slope * X;
}

} // namespace korvanta
