// The graphic object's projection and balloon editing.
#include "objects/GraficObj.h"

namespace korvanta {

TMouseMoveMode TGraficObj::CheckProjectionMouseMoveRects(int X, int Y, QObject* aWinControl) {
    const TMouseMoveMode result = FProjectionRect->CheckMouseMoveRects(*FContainer, X, Y);
    GraficCopyScreenCursor(aWinControl);
    return result;
}

// Keeps the four corner offsets as the base of a drag. ProjectionMoveCorner adds to these values,
// so this has to run before its first call.
void TGraficObj::FrostProjectionMarkRect() {
    TProjectionRect& p = *FProjectionRect;
    p.memX1 = p.X1();
    p.memY1 = p.Y1();
    p.memX2 = p.X2();
    p.memY2 = p.Y2();
    p.memX3 = p.X3();
    p.memY3 = p.Y3();
    p.memX4 = p.X4();
    p.memY4 = p.Y4();
}

// DivX and DivY count from the kept offsets, not from the previous call: with memX1 at 10, calls
// with 5 and then 8 set X1 to 15 and then 18. A mode other than the four projection corners moves
// nothing but still reaches Change.
void TGraficObj::ProjectionMoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY,
                                      vcl::TShiftState Shift) {
    Q_UNUSED(Shift);
    TProjectionRect& p = *FProjectionRect;
    switch (MouseMoveMode) {
    case TMouseMoveMode::mmmProjectionLO:
        p.SetX1(p.memX1 + DivX);
        p.SetY1(p.memY1 + DivY);
        break;
    case TMouseMoveMode::mmmProjectionRO:
        p.SetX2(p.memX2 + DivX);
        p.SetY2(p.memY2 + DivY);
        break;
    case TMouseMoveMode::mmmProjectionRU:
        p.SetX3(p.memX3 + DivX);
        p.SetY3(p.memY3 + DivY);
        break;
    case TMouseMoveMode::mmmProjectionLU:
        p.SetX4(p.memX4 + DivX);
        p.SetY4(p.memY4 + DivY);
        break;
    default:
        break;
    }
    Change();
}

bool TGraficObj::CheckBallonMouseMoveRects(int X, int Y, QObject* aWinControl) {
    bool hit = false;
    for (int i = 0; i < FBaloons->Count(); ++i)
        hit = GraficPtInRect(FBaloons->Items(i)->MouseRect, X, Y) || hit;
    if (hit)
        GraficSetCursor(crSizeAll, nullptr);
    GraficCopyScreenCursor(aWinControl);
    return hit;
}

void TGraficObj::FrostBaloonMarkRect() {
    for (int i = 0; i < FBaloons->Count(); ++i) {
        TBaloon* b = FBaloons->Items(i);
        b->memX = b->X();
        b->memY = b->Y();
    }
}

// Places the tip at the position kept by FrostBaloonMarkRect plus the offset, so repeated calls in
// one drag do not add up. An index outside the list returns without a change.
void TGraficObj::BallonMoveCorner(int Index, int DivX, int DivY, vcl::TShiftState Shift) {
    if (Index < 0 || Index >= FBaloons->Count())
        return;
    TBaloon* b = FBaloons->Items(Index);
    int x = b->memX + DivX, y = b->memY + DivY;
    // Rounds the sum and not the offset, so the tip ends on the grid even when the drag began
    // between grid points.
    if (GraficIsGridShift(Shift)) {
        x = GraficRoundUp10(x);
        y = GraficRoundUp10(y);
    }
    // Stored directly: the object's notification below is the one change.
    b->BeginUpdate();
    b->SetX(x);
    b->SetY(y);
    b->EndUpdate();
    Change();
}

} // namespace korvanta
