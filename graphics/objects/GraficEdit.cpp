/*
 * Supplies the arithmetic behind mouse and keyboard editing: cursor changes, shift state tests,
 * rounding, hit tests, arrow angles, handle picking, key steps and scrolling. The registered
 * cursor sink is the one piece of state kept here. Coordinates are worked out in 64 bits or
 * doubles and brought back into the range of int by GraficRound and GraficClampInt. GraficTipAngle
 * and GraficRotateAbout must keep the same sense of rotation, because an arrow's outline is built
 * flat and then turned by that angle.
 */
#include "objects/GraficEdit.h"

#include "bitmap/Polygon32.h"
#include "objects/GraficObjEnums.h"
#include "older/MathUtils.h"

#include "os/VirtualKey.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace korvanta {

namespace {

// Not owned: nothing here deletes it, so whoever registers a sink has to set null again before the
// sink goes.
TGraficCursorSink* graficEditCursorSink = nullptr;
constexpr int graficEditFixedLimit = 32000;

} // namespace

TGraficCursorSink* GraficCursorSink() {
    return graficEditCursorSink;
}

void SetGraficCursorSink(TGraficCursorSink* Sink) {
    graficEditCursorSink = Sink;
}

// The screen cursor is set first because the control then copies what the sink reports as the
// screen cursor.
void GraficSetCursor(TCursor Cursor, QObject* aWinControl) {
    if (!graficEditCursorSink)
        return;
    graficEditCursorSink->SetScreenCursor(Cursor);
    GraficCopyScreenCursor(aWinControl);
}

void GraficCopyScreenCursor(QObject* aWinControl) {
    if (graficEditCursorSink && aWinControl)
        graficEditCursorSink->SetControlCursor(aWinControl, graficEditCursorSink->ScreenCursor());
}

// The comparison is for equality, so a further key such as Shift held down turns the snapping off.
bool GraficIsGridShift(vcl::TShiftState Shift) {
    return Shift == (vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft);
}

bool GraficIsAltDragShift(vcl::TShiftState Shift) {
    return Shift == (vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssLeft);
}

int GraficRoundUp10(int Value) {
    // 64 bits: the next multiple above the largest int does not fit, so it stays the last one.
    qint64 v = Value;
    // Integer division cuts towards 0: 101 becomes 110 / 10 * 10 = 110, 110 stays 110, and -15
    // becomes -10. For 2147483647 the result 2147483650 is too large and drops back to 2147483640.
    qint64 r = v >= 0 ? (v + 9) / 10 * 10 : v / 10 * 10;
    if (r > std::numeric_limits<int>::max())
        r -= 10;
    return int(r);
}

int GraficRound(double Value) {
    constexpr double lo = std::numeric_limits<int>::min();
    constexpr double hi = std::numeric_limits<int>::max();
    // The negated comparison is also true for NaN, which becomes 0. Converting a double outside
    // the range of int is undefined, hence the limits before the cast. Halves go to the even
    // neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
    if (!(Value >= lo))
        return Value != Value ? 0 : std::numeric_limits<int>::min();
    if (Value > hi)
        return std::numeric_limits<int>::max();
    return int(std::nearbyint(Value));
}

int GraficClampInt(qint64 Value) {
    return int(std::clamp<qint64>(Value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

bool GraficPtInRect(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

// The sums are made in 64 bits, as an edge near the limits of int would overflow when grown.
TRect GraficInflateRect(const TRect& R, int D) {
    return {GraficClampInt(qint64(R.Left) - D), GraficClampInt(qint64(R.Top) - D),
            GraficClampInt(qint64(R.Right) + D), GraficClampInt(qint64(R.Bottom) + D)};
}

TRect GraficPointSquare(int X, int Y) {
    constexpr int half = MouseRectSize / 2;
    return {GraficClampInt(qint64(X) - half), GraficClampInt(qint64(Y) - half),
            GraficClampInt(qint64(X) + half), GraficClampInt(qint64(Y) + half)};
}

bool GraficPtInRegion(std::initializer_list<TPoint> Corners, int X, int Y) {
    TArrayOfFixedPoint contour;
    contour.reserve(Corners.size());
    // 16.16 fixed point holds no more; pages are far smaller.
    const auto clamp = [](int v) { return std::clamp(v, -graficEditFixedLimit, graficEditFixedLimit); };
    for (const TPoint& p : Corners)
        contour.push_back(FixedPoint(clamp(p.X), clamp(p.Y)));
    // The added half keeps whole-numbered horizontal and vertical edges from running through the
    // tested point.
    return PtInPolygon({contour}, FixedPoint(clamp(X) + 0.5, clamp(Y) + 0.5), TPolyFillMode::pfAlternate);
}

// The arcsine gives an angle from 0 to 90, which the signs of dx and dy place in the right
// quadrant. Tip (100, 200) and end (200, 100) give dx = -100, dy = 100 and f = 45, so the result
// is 45; a tip straight above the end has f = 90 and gives 360 - 90 = 270.
double GraficTipAngle(TPoint Tip, TPoint End) {
    const double dx = double(Tip.X) - End.X;
    const double dy = double(Tip.Y) - End.Y;
    const double l = PointDistance(Tip.X, Tip.Y, End.X, End.Y);
    if (l == 0)
        return 0;
    // The quotient may pass 1 by a rounding step.
    const double f = std::asin(std::min(1.0, std::abs(dy) / l)) * 180.0 / std::numbers::pi;
    if (dx <= 0)
        return dy >= 0 ? f : 360.0 - f;
    return dy >= 0 ? 180.0 - f : 180.0 + f;
}

TPoint GraficRotateAbout(double X, double Y, TPoint C, double Angle) {
    return {GraficRound(RotatePointX(X, Y, C.X, C.Y, Angle)),
            GraficRound(RotatePointY(X, Y, C.X, C.Y, Angle))};
}

// Where both squares overlap, the first point wins. The margin of 2 matches TDart::PtInRegn, so a
// position that picks a handle also hits the arrow.
TMouseMoveMode GraficCheckPointHandles(const TRect& First, const TRect& Second, int X, int Y,
                                       QObject* aWinControl, vcl::TShiftState Shift) {
    if (GraficIsAltDragShift(Shift)) {
        GraficSetCursor(crDefault, nullptr);
        return TMouseMoveMode::mmmNone;
    }
    if (GraficPtInRect(GraficInflateRect(First, 2), X, Y)) {
        GraficSetCursor(crSizeAll, aWinControl);
        return TMouseMoveMode::mmmDartSpitze;
    }
    if (GraficPtInRect(GraficInflateRect(Second, 2), X, Y)) {
        GraficSetCursor(crSizeAll, aWinControl);
        return TMouseMoveMode::mmmDartEnde;
    }
    GraficSetCursor(crDefault, aWinControl);
    return TMouseMoveMode::mmmNone;
}

// Dx and Dy are set to 0 even when the result is false, and at most one of them is non-zero. Other
// modifiers do not matter here; TDart::CheckKeyDown interprets Shift itself.
bool GraficArrowKeyStep(int Key, vcl::TShiftState Shift, int& Dx, int& Dy) {
    const int step = Shift.testFlag(vcl::TShiftFlag::ssCtrl) ? 10 : 1;
    Dx = Dy = 0;
    switch (Key) {
    case VK_LEFT:
        Dx = -step;
        return true;
    case VK_RIGHT:
        Dx = step;
        return true;
    case VK_UP:
        Dy = -step;
        return true;
    case VK_DOWN:
        Dy = step;
        return true;
    default:
        return false;
    }
}

void GraficScrollToFollow(TGraficPageView* View, int DivX, int DivY, TPoint Min, TPoint Max) {
    if (!View)
        return;
    // Turns the view's offset into the page pixel at its left or top edge: an offset of -50 at
    // scale 0.5 gives 100. A scale of 0 or less gives 0 and avoids the division.
    const auto origin = [View](double Offset) {
        return View->Scale() > 0 ? GraficRound(std::abs(Offset) / View->Scale()) : 0;
    };
    // A step the view does not take ends the loop.
    const auto step = [View](int Dx, int Dy) {
        // The position is compared on the scrolled axis, and each loop passes a step on one axis.
        // Without this check a view that refuses to scroll would keep the loop running forever.
        const int before = Dx != 0 ? View->HorzScrollPosition() : View->VertScrollPosition();
        View->ScrollStep(Dx, Dy);
        return (Dx != 0 ? View->HorzScrollPosition() : View->VertScrollPosition()) != before;
    };
    if (DivX < 0)
        while (Min.X < origin(View->OffsetHorz()) && View->HorzScrollPosition() > 0 && step(-1, 0)) {
        }
    if (DivY < 0)
        while (Min.Y < origin(View->OffsetVert()) && View->VertScrollPosition() > 0 && step(0, -1)) {
        }
    if (DivX > 0)
        while (View->BitmapToControl(Max).X > View->ClientWidth() && step(1, 0)) {
        }
    if (DivY > 0)
        while (View->BitmapToControl(Max).Y > View->ClientHeight() && step(0, 1)) {
        }
}

} // namespace korvanta
