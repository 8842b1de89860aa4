#pragma once

#include "GlobalDefines.h"

#include <QtGlobal>

// Colour arithmetic and the least-squares line, as the script built-ins and the charts use them.
namespace korvanta {

// Each of red, green and blue (v) becomes v + v * Percent / 100, the product taken as an integer
// and the quotient exact. With Check a byte that leaves 0 to 255 returns Color unchanged; with
// Clamp it is kept within 0 to 255. Each byte is rounded (halves to even) and only its low 8 bits
// stay, so without both flags 200 + 50 % wraps to 44. The result has no high byte: red + 256 green
// + 65536 blue.
qint32 ChangeColorByPercent(qint32 Color, qint32 Percent, bool Check, bool Clamp);

// The value at X of the least-squares line through Points (slope = sum (xi - mean x)(yi - mean y)
// / sum (xi - mean x)^2, intercept = mean y - slope * mean x); fills in each point's ResultY (the
// line at its X) and the points' correlation. Points that all share one x give NaN, as the
// division does.
double LinearRegressionValue(TRegressionValueArray& Points, double X, double& Correlation);

} // namespace korvanta
