#pragma once

#include "runtime/Exception.h"
#include "runtime/GlobalDefines.h"

#include <QtGlobal>

#include <vector>

// The drawing code's arithmetic: rectangles in the device's integer coordinates, zooming, colour
// brightness and the least-squares line, as the charts, the print layout and the script built-ins
// use them. The routines that draw live in GraficUtilsDraw.h (foundation's GUI target).
namespace korvanta {

// A zoomed coordinate outside the 32-bit range: "Range check error".
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

// How the drawing code that uses this unit stores an image.
enum class TKompressMode { kmNone, kmJPeg };

struct TPoint {
    qint32 X = 0;
    qint32 Y = 0;
};
using TPointArray = std::vector<TPoint>;

// A rectangle as the device interface has it: right and bottom are the first coordinates outside.
struct TRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const TRect&) const = default;
};

// Value rounded to the nearest integer (halves to even); ERangeError outside 32 bits.
qint32 ZoomCoordinate(double Value);

void AssignRect(qint32 Left, qint32 Top, qint32 Right, qint32 Bottom, TRect& R);
// Top and Bottom negated, for mapping modes whose y grows upwards.
void NegateRectY(TRect& R);
// A lies wholly inside B; edges may touch.
bool RectInsideRect(const TRect& A, const TRect& B);
// The two rectangles share a non-empty area.
bool RectsIntersect(const TRect& A, const TRect& B);
// The point lies in R (left and top inclusive, right and bottom exclusive) once Top, Bottom and Y
// are taken as their absolute values.
bool PtInRectAbsY(qint32 X, qint32 Y, const TRect& R);
// Left and Right times ZoomX, Top and Bottom times ZoomY, each rounded; ERangeError beyond 32 bits.
void ZoomRect(const TRect& Src, TRect& Dst, double ZoomX, double ZoomY);

// Each of red, green and blue (c) becomes c + c * Percent / 100, the product taken as an integer
// and the quotient exact, rounded (halves to even). With RejectOutOfRange a channel that leaves 0
// to 255 keeps its value and clears the success; otherwise with Clamp it is kept within 0 to 255
// and sets the success again. Without success the result is Color unchanged, else the three
// channels, each modulo 256 (so without either flag 200 + 50 % wraps to 44), without high byte.
qint32 ChangeColorByPercent(qint32 Color, qint32 Percent, bool RejectOutOfRange, bool Clamp);

// The value at X of the least-squares line through Points (slope Sxy / Sxx, intercept mean y -
// slope * mean x); fills in each point's ResultY (the line at its X) and the points' correlation
// (Pearson's R). No points, or points that all share one x (no line), give 0 everywhere; points
// that all share one y give the flat line and R 0.
double LinearRegressionValue(TRegressionValueArray& Points, double X, double& Correlation);

} // namespace korvanta
