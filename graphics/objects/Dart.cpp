/*
 * Keeps the geometry of an arrow that is stored as two points and a shaft width. The setters
 * change the stored values; CalcPoints then derives length, angle and outline, and CalcGrapRects
 * the two handle squares. Hit tests read these derived values, so both calculations have to follow
 * a change of the points. A drag starts with FrostMarkRect, after which MoveCorner or MovePoints
 * take the distance from the frozen points. Mouse and key handling lean on the helpers of
 * GraficEdit, and changes reach the parent object through OnChange.
 */
#include "objects/Dart.h"

#include "objects/GR32EventHandler.h"
#include "objects/GraficObj.h"
#include "older/MathUtils.h"

#include "os/VirtualKey.h"

#include <algorithm>

namespace korvanta {

// The parent's container must exist already, since its box is set here to span the default points.
// The closing calculations give a new arrow a usable outline and handles before anyone changes a
// point.
TDart::TDart(TGraficObj* Parent) : TStreamableClass(Parent), FParent(Parent) {
    if (Parent) {
        OnChange = [Parent](QObject* Sender) { Parent->OnChanged(Sender); };
        Parent->Container()->SetRect({100, 100, 200, 100});
    }
    CalcPoints();
    CalcGrapRects();
}

void TDart::Clear() {
    SetPfeilSpitzeX(0);
    SetPfeilSpitzeY(0);
    SetPfeilEndeX(0);
    SetPfeilEndeY(0);
    CalcPoints();
    CalcGrapRects();
}

// Builds the arrow as if it lay horizontally with its tip on the left, then turns each corner
// about the end. With tip (100, 100), end (200, 100) and width 3 the length is 100 and the angle
// 0, so head is 106 and the corners are P1 (114, 88), P2 (110, 97), P3 (200, 97), P4 (200, 103),
// P5 (110, 103) and P6 (114, 112). The tip itself is no corner here; PtInRegn adds it.
void TDart::CalcPoints() {
    const TPoint tip{FPfeilSpitzeX, FPfeilSpitzeY};
    const TPoint end{FPfeilEndeX, FPfeilEndeY};
    Laenge = PointDistance(tip.X, tip.Y, end.X, end.Y);
    Angle = GraficTipAngle(tip, end);
    // The outline of an arrow pointing towards -x from the end, turned about the end.
    // In doubles: a stored width or point may lie anywhere.
    const double lr = GraficRound(Laenge);
    const double s = FStaerke;
    const double ex = end.X, ey = end.Y;
    const double head = ex - lr + 2 * s;
    const auto turn = [this, end](double X, double Y) { return GraficRotateAbout(X, Y, end, Angle); };
    P1 = turn(head + 8, ey - 2 * s - 6);
    P2 = turn(head + 4, ey - s);
    P3 = turn(ex, ey - s);
    P4 = turn(ex, ey + s);
    P5 = turn(head + 4, ey + s);
    P6 = turn(head + 8, ey + 2 * s + 6);
}

void TDart::CalcSpitze(int X, int Y) {
    SetPfeilSpitzeX(X);
    SetPfeilSpitzeY(Y);
    CalcPoints();
    CalcGrapRects();
}

void TDart::CalcEnde(int X, int Y) {
    SetPfeilEndeX(X);
    SetPfeilEndeY(Y);
    CalcPoints();
    CalcGrapRects();
}

void TDart::CalcGrapRects() {
    PfeilSpitzeGrapRect = GraficPointSquare(FPfeilSpitzeX, FPfeilSpitzeY);
    PfeilEndeGrapRect = GraficPointSquare(FPfeilEndeX, FPfeilEndeY);
}

// The outline runs from the tip through P1 to P6 and back to the tip. The handle squares widen the
// target at both points.
bool TDart::PtInRegn(int X, int Y) const {
    const TPoint tip{FPfeilSpitzeX, FPfeilSpitzeY};
    return GraficPtInRegion({tip, P1, P2, P3, P4, P5, P6, tip}, X, Y) ||
           GraficPtInRect(GraficInflateRect(PfeilSpitzeGrapRect, 2), X, Y) ||
           GraficPtInRect(GraficInflateRect(PfeilEndeGrapRect, 2), X, Y);
}

// The right and bottom edges of R count as outside: an arrow from (200, 100) to (100, 100) does
// not lie in a rectangle whose Right is 200.
bool TDart::DartInRect(const TRect& R) const {
    return GraficPtInRect(R, FPfeilSpitzeX, FPfeilSpitzeY) && GraficPtInRect(R, FPfeilEndeX, FPfeilEndeY);
}

TMouseMoveMode TDart::CheckMouseMoveRects(int X, int Y, QObject* aWinControl, vcl::TShiftState Shift) {
    return GraficCheckPointHandles(PfeilSpitzeGrapRect, PfeilEndeGrapRect, X, Y, aWinControl, Shift);
}

// Must run before a drag. The moves add their distance to these copies and not to the current
// points, so repeated calls with a growing distance do not add up.
void TDart::FrostMarkRect() {
    memPfeilSpitze = {FPfeilSpitzeX, FPfeilSpitzeY};
    memPfeilEnde = {FPfeilEndeX, FPfeilEndeY};
}

void TDart::MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift) {
    const bool tip = MouseMoveMode == TMouseMoveMode::mmmDartSpitze;
    if (!tip && MouseMoveMode != TMouseMoveMode::mmmDartEnde)
        return;
    const TPoint from = tip ? memPfeilSpitze : memPfeilEnde;
    int x = from.X + DivX, y = from.Y + DivY;
    // The resulting coordinate is snapped, not the distance: a frozen x of 103 dragged by 4 gives
    // 107 and lands on 110.
    if (GraficIsGridShift(Shift)) {
        x = GraficRoundUp10(x);
        y = GraficRoundUp10(y);
    }
    if (tip)
        CalcSpitze(x, y);
    else
        CalcEnde(x, y);
    Change();
}

void TDart::MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                       bool& DoBreakMouseMove) {
    Q_UNUSED(MoveOnlyInParentRect);
    DoBreakMouseMove = false;
    SetPfeilSpitzeX(memPfeilSpitze.X + DivX);
    SetPfeilSpitzeY(memPfeilSpitze.Y + DivY);
    SetPfeilEndeX(memPfeilEnde.X + DivX);
    SetPfeilEndeY(memPfeilEnde.Y + DivY);
    CalcPoints();
    CalcGrapRects();
    // The points have moved by now, so the view follows the new position. The area handed over
    // spans the two points, without the width of the head.
    GraficScrollToFollow(ParentImgView, DivX, DivY,
                         {std::min(FPfeilSpitzeX, FPfeilEndeX), std::min(FPfeilSpitzeY, FPfeilEndeY)},
                         {std::max(FPfeilSpitzeX, FPfeilEndeX), std::max(FPfeilSpitzeY, FPfeilEndeY)});
}

bool TDart::CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect,
                                  TGraficPageView* ParentImgView, bool OnlyXY2) {
    Q_UNUSED(DivX);
    Q_UNUSED(DivY);
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    Q_UNUSED(OnlyXY2);
    return true;
}

bool TDart::CheckKeyDown(QObject* Owner, int& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                         TGraficPageView* ParentImgView, bool& HasMoved, bool WantESCDoEmpty) {
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    Q_UNUSED(WantESCDoEmpty);
    HasMoved = false;
    if (Key == VK_ESCAPE) {
        HasMoved = true;
        Change();
        return true;
    }
    int dx = 0, dy = 0;
    if (!GraficArrowKeyStep(Key, Shift, dx, dy))
        return false;
    // The snapshot must come before the setters, or undo would restore the moved arrow.
    GR32EventHandler().UndoListAddScreenShot(Owner, "Position");
    // With Shift, the width changes by 1 whatever the step: Ctrl+Shift+Down gives dy = 10, yet
    // width 3 becomes 4. At 1 or 100 the clamp holds it.
    if (!Shift.testFlag(vcl::TShiftFlag::ssShift)) {
        SetPfeilSpitzeX(FPfeilSpitzeX + dx);
        SetPfeilSpitzeY(FPfeilSpitzeY + dy);
        SetPfeilEndeX(FPfeilEndeX + dx);
        SetPfeilEndeY(FPfeilEndeY + dy);
    } else if (dx != 0)
        SetPfeilSpitzeX(FPfeilSpitzeX + dx);
    else
        SetStaerke(std::clamp(FStaerke + (dy < 0 ? -1 : 1), 1, 100));
    CalcPoints();
    CalcGrapRects();
    HasMoved = true;
    Change();
    return true;
}

} // namespace korvanta
