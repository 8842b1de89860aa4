// The box's geometry, handles, drags and keyboard steps, and the projection handles.
#include "objects/CustomBox.h"
#include "objects/GR32EventHandler.h"

#include "os/VirtualKey.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

// Corners as stored, without the sorting that GetRect does.
TFloatRect TCustomBox::GetFloatRect() const {
    return {double(FX1), double(FY1), double(FX2), double(FY2)};
}

bool TCustomBox::Empty() const {
    // Empty means that both corners coincide; a box of width 0 that still has a height is not
    // empty.
    return (FX1 == 0 && FY1 == 0 && FX2 == 0 && FY2 == 0) || (FX1 == FX2 && FY1 == FY2);
}

TRect TCustomBox::GetRectWM() const {
    // The margins go onto the stored corners before sorting, so the left margin belongs to X1 even
    // when X1 is the right-hand corner.
    const int x1 = FX1 - FMarginLeft, y1 = FY1 - FMarginTop;
    const int x2 = FX2 + FMarginRight, y2 = FY2 + FMarginBottom;
    return {std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

void TCustomBox::SetRectWM(const TRect& R) {
    // Undoes GetRectWM as long as that call had no corners to swap.
    FX1 = R.Left + FMarginLeft;
    FY1 = R.Top + FMarginTop;
    FX2 = R.Right - FMarginRight;
    FY2 = R.Bottom - FMarginBottom;
}

void TCustomBox::SetLeftWM(int Value) {
    if (Value == GetLeftWM())
        return;
    const int x1 = Value + FMarginLeft;
    // X2 takes the shift before FX1 is overwritten. With a left margin of 5, a box from 20 to 60
    // and Value 30, X1 becomes 35 and X2 75.
    FX2 += x1 - FX1;
    FX1 = x1;
    Change();
}

void TCustomBox::SetRect(const TRect& R) {
    FX1 = R.Left;
    FY1 = R.Top;
    FX2 = R.Right;
    FY2 = R.Bottom;
}

void TCustomBox::MoveRect(int MoveX, int MoveY) {
    FX1 += MoveX;
    FX2 += MoveX;
    FY1 += MoveY;
    FY2 += MoveY;
}

void TCustomBox::Initialisize(int X, int Y) {
    FX1 = FX2 = X;
    FY1 = FY2 = Y;
}

void TCustomBox::Clear() {
    FX1 = FY1 = FX2 = FY2 = 0;
}

void TCustomBox::ClearMargins() {
    FMarginLeft = FMarginTop = FMarginRight = FMarginBottom = 0;
}

void TCustomBox::TestSwapIntOriginalKoordinaten() {
    SetRect(GetRect());
}

// These copies are separate from the mem corners, so starting a drag with FrostMarkRect does not
// overwrite a saved box.
void TCustomBox::SaveRect() {
    saveX1 = FX1;
    saveY1 = FY1;
    saveX2 = FX2;
    saveY2 = FY2;
}

void TCustomBox::RestoreRect() {
    FX1 = saveX1;
    FY1 = saveY1;
    FX2 = saveX2;
    FY2 = saveY2;
}

void TCustomBox::Mod10(int& X, int& Y) {
    for (int* v : {&X, &Y, &FX1, &FY1, &FX2, &FY2})
        *v = GraficRoundUp10(*v);
}

void TCustomBox::CheckAspectRatioX2() {
    // The subtraction is done in double and the sum in 64 bits before clamping, so distant corners
    // cannot overflow an int. With ratio 0.5, height 100 and X1 10, X2 becomes 210. The sign of
    // the height carries over to the width.
    if (FResizeFix && FAspectRatio != 0)
        FX2 = GraficClampInt(qint64(GraficRound((double(FY2) - FY1) / FAspectRatio)) + FX1);
}

void TCustomBox::CheckAspectRatioY2() {
    // The counterpart for the height, with Y1 as the fixed edge: ratio 0.5 and width 200 put Y2 at
    // Y1 + 100.
    if (FResizeFix && FAspectRatio != 0)
        FY2 = GraficClampInt(qint64(GraficRound(FAspectRatio * (double(FX2) - FX1))) + FY1);
}

void TCustomBox::AssignOhneGUID(const QObject* Source) {
    // A null source or one of another class leaves the box unchanged.
    if (!qobject_cast<const TCustomBox*>(Source))
        return;
    // Needs to be a copy taken before Assign, which overwrites FGUID.
    const AnsiString guid = FGUID;
    Assign(Source);
    FGUID = guid;
}

bool TCustomBox::PtInRect(int X, int Y) const {
    return GraficPtInRect({FX1, FY1, FX2, FY2}, X, Y);
}

bool TCustomBox::PtInClientRect(int X, int Y, int ClL, int CLT, int CLR, int CLB) const {
    return GraficPtInRect({FX1 + ClL, FY1 + CLT, FX2 - CLR, FY2 - CLB}, X, Y);
}

bool TCustomBox::CalcMouseRects() {
    if (FX2 - FX1 < MinMouseRectsBoxSize || FY2 - FY1 < MinMouseRectsBoxSize)
        return false;
    constexpr int S = MouseRectSize;
    // The squares lie inside the box against its edges; the middle ones are centred by stepping
    // back half a square from the midpoint.
    const int mx = FX1 + (FX2 - FX1) / 2 - S / 2;
    const int my = FY1 + (FY2 - FY1) / 2 - S / 2;
    Rlo = {FX1, FY1, FX1 + S, FY1 + S};
    Rmo = {mx, FY1, mx + S, FY1 + S};
    Rro = {FX2 - S, FY1, FX2, FY1 + S};
    Rmr = {FX2 - S, my, FX2, my + S};
    Rru = {FX2 - S, FY2 - S, FX2, FY2};
    Rmu = {mx, FY2 - S, mx + S, FY2};
    Rlu = {FX1, FY2 - S, FX1 + S, FY2};
    Rml = {FX1, my, FX1 + S, my + S};
    return true;
}

TMouseMoveMode TCustomBox::CheckMouseMoveRects(int X, int Y, QObject* aWinControl, vcl::TShiftState Shift) {
    // The handles tested below are the stored squares, so CalcMouseRects has to have run since the
    // box last changed.
    if (GraficIsAltDragShift(Shift) || Empty()) {
        GraficSetCursor(crDefault, nullptr);
        return TMouseMoveMode::mmmNone;
    }
    struct Handle {
        const TRect& R;
        TMouseMoveMode Mode;
        TCursor Cursor;
    };
    using M = TMouseMoveMode;
    // The entries refer to the members without copying them. Where squares overlap, the earlier
    // entry wins.
    const Handle handles[] = {{Rlo, M::mmmLo, crSizeNWSE}, {Rmo, M::mmmMo, crSizeNS},
                              {Rro, M::mmmRo, crSizeNESW}, {Rmr, M::mmmMr, crSizeWE},
                              {Rru, M::mmmRu, crSizeNWSE}, {Rmu, M::mmmMu, crSizeNS},
                              {Rlu, M::mmmLu, crSizeNESW}, {Rml, M::mmmMl, crSizeWE}};
    for (const Handle& h : handles)
        if (GraficPtInRect(h.R, X, Y)) {
            GraficSetCursor(h.Cursor, aWinControl);
            return h.Mode;
        }
    GraficSetCursor(crDefault, aWinControl);
    return M::mmmNone;
}

// Call this once when a drag begins: MoveCorner and MovePoints add the whole drag distance to
// these corners, not the distance since the last mouse move.
void TCustomBox::FrostMarkRect() {
    memX1 = FX1;
    memY1 = FY1;
    memX2 = FX2;
    memY2 = FY2;
}

void TCustomBox::MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift) {
    using M = TMouseMoveMode;
    const bool grid = GraficIsGridShift(Shift);
    // The grid applies to the resulting coordinate, not to the distance: a frozen edge at 43
    // dragged by 4 lands on 50.
    const auto place = [grid](int& Field, int Value) { Field = grid ? GraficRoundUp10(Value) : Value; };
    // A corner handle moves one edge in each direction and a middle handle a single edge. Modes
    // that match none of the four, such as those of the projection handles, return below without
    // notification.
    const bool movesX1 = MouseMoveMode == M::mmmLo || MouseMoveMode == M::mmmLu || MouseMoveMode == M::mmmMl;
    const bool movesX2 = MouseMoveMode == M::mmmRo || MouseMoveMode == M::mmmMr || MouseMoveMode == M::mmmRu;
    const bool movesY1 = MouseMoveMode == M::mmmLo || MouseMoveMode == M::mmmMo || MouseMoveMode == M::mmmRo;
    const bool movesY2 = MouseMoveMode == M::mmmRu || MouseMoveMode == M::mmmMu || MouseMoveMode == M::mmmLu;
    if (!(movesX1 || movesX2 || movesY1 || movesY2))
        return;
    // Writing the fields directly bypasses the order check of the setters, so an edge may cross
    // the opposite one, and it leaves one notification for the whole step. Starting from the
    // frozen corners keeps rounding from adding up over many mouse moves.
    if (movesX1)
        place(FX1, memX1 + DivX);
    if (movesX2)
        place(FX2, memX2 + DivX);
    if (movesY1)
        place(FY1, memY1 + DivY);
    if (movesY2)
        place(FY2, memY2 + DivY);
    // The middle of the top or bottom side changes only the height: the width follows it.
    if (MouseMoveMode == M::mmmMo || MouseMoveMode == M::mmmMu)
        CheckAspectRatioX2();
    else
        CheckAspectRatioY2();
    Change();
}

void TCustomBox::MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                            bool& DoBreakMouseMove) {
    Q_UNUSED(MoveOnlyInParentRect);
    Q_UNUSED(ParentImgView);
    DoBreakMouseMove = false;
    // Each setter notifies by itself when its value differs, so one call can report up to four
    // changes.
    SetX1(memX1 + DivX);
    SetY1(memY1 + DivY);
    SetX2(memX2 + DivX);
    SetY2(memY2 + DivY);
}

bool TCustomBox::CheckKeyDown(QObject* Owner, int& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                              TGraficPageView* ParentImgView, bool& HasMoved, bool WantESCDoEmpty) {
    HasMoved = false;
    // Escape counts as handled and moved even when WantESCDoEmpty is off and the box keeps its
    // corners.
    if (Key == VK_ESCAPE) {
        if (WantESCDoEmpty)
            Clear();
        HasMoved = true;
        Change();
        return true;
    }
    // The two modifiers combine: Ctrl and Shift with the right arrow widen the box by 10.
    const int step = Shift.testFlag(vcl::TShiftFlag::ssCtrl) ? 10 : 1;
    const bool resize = Shift.testFlag(vcl::TShiftFlag::ssShift);
    int dx = 0, dy = 0;
    switch (Key) {
    case VK_DOWN:
        dy = step;
        break;
    case VK_UP:
        dy = -step;
        break;
    case VK_LEFT:
        dx = -step;
        break;
    case VK_RIGHT:
        dx = step;
        break;
    default:
        return false;
    }
    // Lets the refused case below tell a box just put against the edge from one already there.
    // Either way the key is handled, with HasMoved false and no undo entry.
    const TRect before{FX1, FY1, FX2, FY2};
    if (!CheckRectInParentRect(dx, dy, MoveOnlyInParentRect, ParentImgView, resize)) {
        // Put against the page edge instead of the step: a change all the same.
        if (before != TRect{FX1, FY1, FX2, FY2})
            Change();
        return true;
    }
    // Must come before the corners change, so that the snapshot holds the old position.
    GR32EventHandler().UndoListAddScreenShot(Owner, "Position");
    if (resize) {
        // Only shrinking is checked. With X1 at 10, X2 may go from 13 to 12, but a further step to
        // 11 is refused.
        if (dx < 0 && FX2 + dx < FX1 + 2)
            return false;
        if (dy < 0 && FY2 + dy < FY1 + 2)
            return false;
        FX2 += dx;
        FY2 += dy;
    } else
        MoveRect(dx, dy);
    // A vertical step makes the width follow the height, a horizontal one the reverse. This also
    // runs after a plain move, so with ResizeFix a box that is off its ratio is refitted then.
    if (dy != 0)
        CheckAspectRatioX2();
    else
        CheckAspectRatioY2();
    HasMoved = true;
    Change();
    return true;
}

bool TCustomBox::CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect,
                                       TGraficPageView* ParentImgView, bool OnlyXY2) {
    if (!MoveOnlyInParentRect)
        return true;
    // A corner beyond the page's right or bottom edge is put on it, the box keeping its size.
    const auto limitFar = [this, DivX, DivY, ParentImgView]() {
        // On a page 800 wide, a box from 700 to 790 with a step of 20 would reach 810, so it is
        // put at 710 to 800 and the step is refused. The bottom edge is then not looked at in the
        // same call.
        if (FX2 + DivX > ParentImgView->BitmapWidth()) {
            const int d = ParentImgView->BitmapWidth() - FX2;
            FX2 += d;
            FX1 += d;
            return false;
        }
        if (FY2 + DivY > ParentImgView->BitmapHeight()) {
            const int d = ParentImgView->BitmapHeight() - FY2;
            FY2 += d;
            FY1 += d;
            return false;
        }
        return true;
    };
    if (OnlyXY2) {
        if (ParentImgView && !limitFar())
            return false;
        if (FX2 + DivX < 0)
            FX2 = 0;
        if (FY2 + DivY < 0)
            FY2 = 0;
        return true;
    }
    bool flush = false;
    // The sign test lets a box that already lies beyond the left edge still move right or
    // vertically. X1 3 and X2 43 with a step of -10 become 0 and 40; X2 is shifted first because
    // it needs the old X1.
    if (FX1 + DivX < 0 && DivX < 0) {
        FX2 -= FX1;
        FX1 = 0;
        // A box close to the top goes right into the page corner, unless the step leads downwards.
        if (FY1 < MinMouseRectsBoxSize && DivY <= 0) {
            FY2 -= FY1;
            FY1 = 0;
        }
        flush = true;
    }
    if (FY1 + DivY < 0 && DivY < 0) {
        FY2 -= FY1;
        FY1 = 0;
        flush = true;
    }
    if (flush)
        return false;
    // Reached only when neither the left nor the top edge stopped the step. Without a page view
    // there is no far limit.
    return !ParentImgView || limitFar();
}

void TProjectionRect::CalcMouseRects(const TCustomBox& aCustomBox) {
    constexpr int S = MouseRectSize;
    const int x1 = aCustomBox.X1(), y1 = aCustomBox.Y1(), x2 = aCustomBox.X2(), y2 = aCustomBox.Y2();
    // Each square has its outer corner on the distorted corner and extends towards the inside of
    // the box. With the box's X2 at 300 and FX2 at -20, the top-right handle ends at 280.
    memLO = {x1 + FX1, y1 + FY1, x1 + FX1 + S, y1 + FY1 + S};
    memRO = {x2 + FX2 - S, y1 + FY2, x2 + FX2, y1 + FY2 + S};
    memRU = {x2 + FX3 - S, y2 + FY3 - S, x2 + FX3, y2 + FY3};
    memLU = {x1 + FX4, y2 + FY4 - S, x1 + FX4 + S, y2 + FY4};
}

TMouseMoveMode TProjectionRect::CheckMouseMoveRects(const TCustomBox& aCustomBox, int X, int Y) {
    // Unlike the box's own handle test, this one refreshes the squares itself and needs no earlier
    // call. The first hit in the order below wins.
    CalcMouseRects(aCustomBox);
    using M = TMouseMoveMode;
    if (GraficPtInRect(memLO, X, Y))
        return M::mmmProjectionLO;
    if (GraficPtInRect(memRO, X, Y))
        return M::mmmProjectionRO;
    if (GraficPtInRect(memRU, X, Y))
        return M::mmmProjectionRU;
    if (GraficPtInRect(memLU, X, Y))
        return M::mmmProjectionLU;
    return M::mmmNone;
}

bool TProjectionRect::PtInRegn(const TCustomBox& aCustomBox, int X, int Y) const {
    const int x1 = aCustomBox.X1(), y1 = aCustomBox.Y1(), x2 = aCustomBox.X2(), y2 = aCustomBox.Y2();
    // The corners are listed in order around the outline; any order that jumped across would make
    // the sides intersect. They come from the current offsets, not from the handle squares.
    return GraficPtInRegion(
        {{x1 + FX1, y1 + FY1}, {x2 + FX2, y1 + FY2}, {x2 + FX3, y2 + FY3}, {x1 + FX4, y2 + FY4}}, X, Y);
}

} // namespace korvanta
