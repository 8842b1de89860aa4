/*
 * Holds the geometry of a straight line: two end points, and derived from them the four corners of
 * its outline and a grab square at each end, which serve for hit tests. Whoever changes the points
 * must run CalcPoints and CalcGrapRects afterwards, or hits are tested against the old position. A
 * mouse drag first stores the points with FrostMarkRect; MoveCorner and MovePoints then apply the
 * whole offset to those stored points.
 */
#include "objects/Line.h"

#include "objects/GR32EventHandler.h"
#include "objects/GraficObj.h"
#include "older/MathUtils.h"

#include "os/VirtualKey.h"

#include <algorithm>

namespace korvanta {

TLine::TLine(TGraficObj* Parent) : TStreamableClass(Parent), FParent(Parent) {
    // The handler keeps the bare Parent pointer, so the parent must live as long as the line can
    // notify.
    if (Parent)
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
    CalcPoints();
    CalcGrapRects();
}

void TLine::Clear() {
    SetP1X(0);
    SetP1Y(0);
    SetP2X(0);
    SetP2Y(0);
    CalcGrapRects();
}

void TLine::CalcPoints() {
    // Below a thickness of 2 the corners keep their former values; PtInRegn ignores them in that
    // case.
    const int s = FStaerke;
    if (s < 2)
        return;
    switch (FLineHoldMode) {
    case TLineHoldMode::LineHoldModeHorizontal: {
        // The line grows downwards from P1's y: at y 100 and thickness 4 it covers 100 to 103. The
        // sum is formed in 64 bits so that it cannot overflow before it is clamped.
        const int below = GraficClampInt(qint64(FP1Y) + s - 1);
        P1PointOben = {FP1X, FP1Y};
        P2PointOben = {FP2X, FP1Y};
        P2PointUnten = {FP2X, below};
        P1PointUnten = {FP1X, below};
        return;
    }
    case TLineHoldMode::LineHoldModeVertikal: {
        const int right = GraficClampInt(qint64(FP1X) + s - 1);
        P1PointOben = {FP1X, FP1Y};
        P2PointOben = {right, FP1Y};
        P2PointUnten = {right, FP2Y};
        P1PointUnten = {FP1X, FP2Y};
        return;
    }
    default: {
        // As an arrow with P1 for the tip and P2 for the end: a band 2s wide.
        const TPoint end{FP2X, FP2Y};
        Laenge = PointDistance(FP1X, FP1Y, FP2X, FP2Y);
        Angle = GraficTipAngle({FP1X, FP1Y}, end);
        const double lr = GraficRound(Laenge);
        const double ex = end.X, ey = end.Y;
        const auto turn = [this, end](double X, double Y) { return GraficRotateAbout(X, Y, end, Angle); };
        // The band is first laid out level, reaching from the end point to the left by the rounded
        // length, and each corner is then turned about the end point by Angle.
        P1PointOben = turn(ex - lr, ey - s);
        P2PointOben = turn(ex, ey - s);
        P2PointUnten = turn(ex, ey + s);
        P1PointUnten = turn(ex - lr, ey + s);
    }
    }
}

void TLine::CalcP1(int X, int Y) {
    FP1X = X;
    FP1Y = Y;
    CalcPoints();
    CalcGrapRects();
}

void TLine::CalcP2(int X, int Y) {
    SetP2X(X);
    SetP2Y(Y);
    CalcPoints();
    CalcGrapRects();
}

// The points as they are, without sorting: Left is greater than Right when P1 lies to the right of
// P2.
TRect TLine::GetRect() const {
    return {FP1X, FP1Y, FP2X, FP2Y};
}

void TLine::SetRect(const TRect& R) {
    FP1X = R.Left;
    FP1Y = R.Top;
    FP2X = R.Right;
    FP2Y = R.Bottom;
}

// Widens by the parent's margins, then sorts the edges. Points (20, 50) and (100, 50) with margins
// of 5 give 15, 45, 105, 55. Without a parent the margins count as 0.
TRect TLine::GetRectWM() const {
    const TCustomBox* box = FParent ? FParent->Container() : nullptr;
    const int x1 = FP1X - (box ? box->MarginLeft() : 0), y1 = FP1Y - (box ? box->MarginTop() : 0);
    const int x2 = FP2X + (box ? box->MarginRight() : 0), y2 = FP2Y + (box ? box->MarginBottom() : 0);
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Undoes GetRectWM as long as that had no edges to swap, since P1 always takes the left top and P2
// the right bottom.
void TLine::SetRectWM(const TRect& R) {
    const TCustomBox* box = FParent ? FParent->Container() : nullptr;
    FP1X = R.Left + (box ? box->MarginLeft() : 0);
    FP1Y = R.Top + (box ? box->MarginTop() : 0);
    FP2X = R.Right - (box ? box->MarginRight() : 0);
    FP2Y = R.Bottom - (box ? box->MarginBottom() : 0);
}

void TLine::CalcGrapRects() {
    P1GrapRect = GraficPointSquare(FP1X, FP1Y);
    P2GrapRect = GraficPointSquare(FP2X, FP2Y);
}

// A line of thickness 1 has no outline to test, so only the end squares, grown by 2, can be hit.
bool TLine::PtInRegn(int X, int Y) const {
    return (FStaerke > 1 && GraficPtInRegion({P1PointOben, P2PointOben, P2PointUnten, P1PointUnten}, X, Y)) ||
           GraficPtInRect(GraficInflateRect(P1GrapRect, 2), X, Y) ||
           GraficPtInRect(GraficInflateRect(P2GrapRect, 2), X, Y);
}

// With both ends inside a rectangle, everything between them is inside too; the thickness is not
// considered.
bool TLine::LineInRect(const TRect& R) const {
    return GraficPtInRect(R, FP1X, FP1Y) && GraficPtInRect(R, FP2X, FP2Y);
}

TMouseMoveMode TLine::CheckMouseMoveRects(int X, int Y, QObject* aWinControl, vcl::TShiftState Shift) {
    return GraficCheckPointHandles(P1GrapRect, P2GrapRect, X, Y, aWinControl, Shift);
}

void TLine::FrostMarkRect() {
    memP1 = {FP1X, FP1Y};
    memP2 = {FP2X, FP2Y};
}

void TLine::MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift) {
    const bool first = MouseMoveMode == TMouseMoveMode::mmmDartSpitze;
    if (!first && MouseMoveMode != TMouseMoveMode::mmmDartEnde)
        return;
    // DivX and DivY count from the start of the drag, not from the last mouse position, so
    // rounding errors do not add up.
    const TPoint from = first ? memP1 : memP2;
    int x = from.X + DivX, y = from.Y + DivY;
    // Rounds the resulting position rather than the offset, so the point lands on the grid
    // wherever it started.
    if (GraficIsGridShift(Shift)) {
        x = GraficRoundUp10(x);
        y = GraficRoundUp10(y);
    }
    // The held direction: the other point follows the moved one's y (x).
    if (FLineHoldMode == TLineHoldMode::LineHoldModeHorizontal)
        first ? SetP2Y(y) : SetP1Y(y);
    else if (FLineHoldMode == TLineHoldMode::LineHoldModeVertikal)
        first ? SetP2X(x) : SetP1X(x);
    // The other point has already followed, so the corners are computed from both new positions.
    if (first)
        CalcP1(x, y);
    else
        CalcP2(x, y);
    Change();
}

// Both points shift by the same amount, so length and angle are kept. The page does not limit the
// move, and the caller is never asked to stop.
void TLine::MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                       bool& DoBreakMouseMove) {
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    DoBreakMouseMove = false;
    SetP1X(memP1.X + DivX);
    SetP1Y(memP1.Y + DivY);
    SetP2X(memP2.X + DivX);
    SetP2Y(memP2.Y + DivY);
    CalcPoints();
    CalcGrapRects();
}

bool TLine::CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect,
                                  TGraficPageView* ParentImgView, bool OnlyXY2) {
    Q_UNUSED(DivX);
    Q_UNUSED(DivY);
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    Q_UNUSED(OnlyXY2);
    return true;
}

bool TLine::CheckKeyDown(QObject* Owner, int& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                         TGraficPageView* ParentImgView, bool& HasMoved, bool WantESCDoEmpty) {
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    Q_UNUSED(WantESCDoEmpty);
    HasMoved = false;
    // Escape is reported as handled and moved, although the points stay where they are.
    if (Key == VK_ESCAPE) {
        HasMoved = true;
        Change();
        return true;
    }
    int dx = 0, dy = 0;
    if (!GraficArrowKeyStep(Key, Shift, dx, dy))
        return false;
    // Must come before the first change so that undo has the old state, and after the key test so
    // that other keys leave no undo entry.
    GR32EventHandler().UndoListAddScreenShot(Owner, "Position");
    // With Shift, a horizontal step moves only P1's x, while a vertical one changes the thickness
    // by 1 and stops at 1 and 100.
    if (!Shift.testFlag(vcl::TShiftFlag::ssShift)) {
        SetP1X(FP1X + dx);
        SetP1Y(FP1Y + dy);
        SetP2X(FP2X + dx);
        SetP2Y(FP2Y + dy);
    } else if (dx != 0)
        SetP1X(FP1X + dx);
    else
        SetStaerke(std::clamp(FStaerke + (dy < 0 ? -1 : 1), 1, 100));
    CalcPoints();
    CalcGrapRects();
    HasMoved = true;
    Change();
    return true;
}

} // namespace korvanta
