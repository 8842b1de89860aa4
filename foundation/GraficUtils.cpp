/*
 * Changes the colour bytes of an integer by a percentage, and fits a least-squares line in two
 * passes, first the means and then the sums of deviations from them.
 */
#include "GraficUtils.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

qint32 ChangeColorByPercent(qint32 Color, qint32 Percent, bool Check, bool Clamp) {
    qint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        // 64 bits wide, so that v * Percent cannot overflow for a large Percent.
        const qint64 v = (Color >> shift) & 0xFF;
        double w = double(v) + double(v * Percent) / 100.0;
        // Tested before Clamp: with both flags, 200 + 50 % = 300 returns Color and is not cut to
        // 255.
        if (Check && (w < 0 || w > 255))
            return Color;
        if (Clamp)
            w = std::clamp(w, 0.0, 255.0);
        // Beyond 64 bits the conversion gives the indefinite integer, whose low byte is 0.
        const double rounded = std::nearbyint(w);
        const qint64 whole = std::fabs(rounded) < 9.2e18 ? qint64(rounded) : 0;
        result |= qint32(whole & 0xFF) << shift;
    }
    return result;
}

double LinearRegressionValue(TRegressionValueArray& Points, double X, double& Correlation) {
    const double n = double(Points.size());
    double sumX = 0;
    double sumY = 0;
    for (const TRegressionValueRec& p : Points) {
        sumX += p.X;
        sumY += p.Y;
    }
    // An empty array divides 0 by 0 here, and the NaN runs through to the result and Correlation.
    const double meanX = sumX / n;
    const double meanY = sumY / n;
    double sxy = 0;
    double sxx = 0;
    double syy = 0;
    for (const TRegressionValueRec& p : Points) {
        sxy += (p.X - meanX) * (p.Y - meanY);
        sxx += (p.X - meanX) * (p.X - meanX);
        syy += (p.Y - meanY) * (p.Y - meanY);
    }
    const double slope = sxy / sxx;
    const double intercept = meanY - slope * meanX;
    for (TRegressionValueRec& p : Points)
        p.ResultY = intercept + slope * p.X;
    Correlation = sxy / std::sqrt(sxx * syy);
    return intercept + slope * X;
}

} // namespace korvanta
