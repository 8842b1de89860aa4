/*
 * Provides the rectangle that older graphic objects are built on: its corners, its eight drag
 * handles, and moving and sizing by mouse or keyboard. A mouse drag starts with FrostMarkRect;
 * MoveCorner and MovePoints then compute each position from that frozen copy plus the whole drag
 * distance. Handle squares are computed when they are drawn, and the hit tests read the stored
 * squares. Methods that write the corner fields directly do not notify, whereas the property
 * setters and the finished mouse and key steps call Change. The mark box draws a variant of the
 * frame, and the projection rectangle adds an offset to each corner.
 */
#include "older/CustomBox.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "bitmap/Polygon32.h"
#include "forms/ControlCore.h"
#include "forms/Screen.h"
#include "older/GR32EventHandler.h"
#include "os/VirtualKey.h"
#include "text/WMisc.h"

#include <QScrollBar>

#include <cmath>
#include <cstdlib>
#include <utility>

namespace korvanta::graphics::older {

const QVector<TColor32> MarkBoxStipple = {0xFFFFFFFF, 0xFF007F00, 0xFFFF0000, 0xFF0000FF,
                                          0xFFFF00FF, 0xFF00FFFF, 0xFFFFFF00, 0xFF000000};

// Rounds up to the next multiple of GridSize. In C++ the remainder has the sign of the value, so
// negative values only need it subtracted. With a grid of 10, 41 becomes 50, 40 stays 40 and -17
// becomes -10.
int SnapToGrid(int Value) {
    const int rest = Value % GridSize;
    return rest > 0 ? Value - rest + GridSize : Value - rest;
}

// Compared for equality, so a further key or button in the shift state turns snapping off.
bool IsSnapShift(vcl::TShiftState Shift) {
    return Shift == (vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssLeft);
}

bool IsAltDragShift(vcl::TShiftState Shift) {
    return Shift == (vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssLeft);
}

// Left and top edges belong to the rectangle, right and bottom do not, so adjoining rectangles
// never share a point. An empty or reversed rectangle contains nothing.
bool PointInRect(const TRect& R, int X, int Y) {
    return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

void SetScreenCursor(TCursor Cursor, ControlCore* aWinControl) {
    Screen().SetCursor(Cursor);
    if (aWinControl)
        aWinControl->SetCursor(Screen().Cursor());
}

// Scrolls one unit at a time in the direction of the drag until the leading corner is visible or
// the bar stops. Leftward and upward the corner is compared with the visible origin in bitmap
// pixels; rightward and downward it is converted to control coordinates and compared with the
// viewport size.
void ScrollToFollow(TImgView32* View, int DivX, int DivY, QPoint LeftTop, QPoint RightBottom) {
    if (!View)
        return;
    // The bitmap pixel at the view's left or upper edge: an offset of -200 at scale 2 gives 100.
    const auto origin = [View](double Offset) {
        return int(std::nearbyint(std::abs(Offset) / View->Scale()));
    };
    // A step that the scroll bar does not take ends the loop.
    const auto step = [](QScrollBar* Bar, int Delta) {
        const int before = Bar->value();
        Bar->setValue(before + Delta);
        return Bar->value() != before;
    };
    if (DivX < 0)
        while (LeftTop.x() < origin(View->OffsetHorz()) && View->HScroll()->value() > 0 &&
               step(View->HScroll(), -1)) {
        }
    if (DivY < 0)
        while (LeftTop.y() < origin(View->OffsetVert()) && View->VScroll()->value() > 0 &&
               step(View->VScroll(), -1)) {
        }
    if (DivX > 0)
        while (View->BitmapToControl(RightBottom).x() > View->ViewportRect().width() &&
               step(View->HScroll(), 1)) {
        }
    if (DivY > 0)
        while (View->BitmapToControl(RightBottom).y() > View->ViewportRect().height() &&
               step(View->VScroll(), 1)) {
        }
}

TCustomBox::TCustomBox(QObject* Owner) : TStreamableClass(Owner), FFlaeche(new TFlaeche(this)) {
    FGUID = CreateGUIDHex();
    FFlaeche->OnChange = [this](QObject* Sender) { OnChanged(Sender); };
}

// Shared by the four corner setters. Refused tells that the new value would cross the opposite
// corner; it only counts while FWantCheckInvalideValues is set. A refused value leaves the field
// alone, but Change is still raised. Equal corners are accepted.
void TCustomBox::SetCorner(int& Field, int Value, bool Refused) {
    if (Field == Value)
        return;
    if (!(FWantCheckInvalideValues && Refused))
        Field = Value;
    Change();
}

void TCustomBox::SetX1(int Value) {
    SetCorner(FX1, Value, Value > FX2);
}

void TCustomBox::SetY1(int Value) {
    SetCorner(FY1, Value, Value > FY2);
}

void TCustomBox::SetX2(int Value) {
    SetCorner(FX2, Value, Value < FX1);
}

void TCustomBox::SetY2(int Value) {
    SetCorner(FY2, Value, Value < FY1);
}

void TCustomBox::SetLeft(int Value) {
    if (FX1 == Value)
        return;
    // The far edge moves first because the distance needs the old FX1. A box from 10 to 60 set to
    // 30 becomes 30 to 80, so the width is kept.
    FX2 += Value - FX1;
    FX1 = Value;
    Change();
}

void TCustomBox::SetTop(int Value) {
    if (FY1 == Value)
        return;
    FY2 += Value - FY1;
    FY1 = Value;
    Change();
}

int TCustomBox::Width() const {
    return std::abs(FX2 - FX1);
}

int TCustomBox::Height() const {
    return std::abs(FY2 - FY1);
}

// A negative width is ignored. The second edge is placed to the right of X1, so setting a width
// also turns a box around that was reversed horizontally.
void TCustomBox::SetWidth(int Value) {
    if (Value < 0 || FX2 == FX1 + Value)
        return;
    FX2 = FX1 + Value;
    Change();
}

void TCustomBox::SetHeight(int Value) {
    if (Value < 0 || FY2 == FY1 + Value)
        return;
    FY2 = FY1 + Value;
    Change();
}

// Normalized, unlike GetFloatRect, which returns the corners as stored and so may be reversed.
TRect TCustomBox::GetRect() const {
    return {std::min(FX1, FX2), std::min(FY1, FY2), std::max(FX1, FX2), std::max(FY1, FY2)};
}

std::array<double, 4> TCustomBox::GetFloatRect() const {
    return {double(FX1), double(FY1), double(FX2), double(FY2)};
}

// Takes the corners as given, without the crossing check and without notification; a caller that
// wants listeners to know must raise the change itself.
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
    SetRect({X, Y, X, Y});
}

void TCustomBox::Clear() {
    SetRect({});
}

// Puts a box that was dragged out leftward or upward into normal order, which PtInRect and the
// handle code rely on. Each axis is swapped on its own.
void TCustomBox::TestSwapIntOriginalKoordinaten() {
    if (FX2 < FX1)
        std::swap(FX1, FX2);
    if (FY2 < FY1)
        std::swap(FY1, FY2);
}

// Separate from the frozen copy of FrostMarkRect, so saving and restoring does not disturb a
// running drag.
void TCustomBox::SaveRect() {
    FSaved = {FX1, FY1, FX2, FY2};
}

void TCustomBox::RestoreRect() {
    SetRect(FSaved);
}

void TCustomBox::FrostMarkRect() {
    FFrozen = {FX1, FY1, FX2, FY2};
}

void TCustomBox::SetWidthAndHeight(int aWidth, int aHeight) {
    SetWidth(aWidth);
    SetHeight(aHeight);
}

// Both dimensions must be zero: a horizontal or vertical line with some length is not empty.
bool TCustomBox::Empty() const {
    return (FX1 == 0 && FY1 == 0 && FX2 == 0 && FY2 == 0) || (FX1 == FX2 && FY1 == FY2);
}

// Snaps the passed point in place along with all four corners. Nothing is notified.
void TCustomBox::Mod10(int& X, int& Y) {
    X = SnapToGrid(X);
    Y = SnapToGrid(Y);
    FX1 = SnapToGrid(FX1);
    FY1 = SnapToGrid(FY1);
    FX2 = SnapToGrid(FX2);
    FY2 = SnapToGrid(FY2);
}

// FAspectRatio is height divided by width: at 0.5, a width of 200 puts Y2 100 below Y1. A ratio of
// 0 means that none is set.
void TCustomBox::CheckAspectRatioY2() {
    if (FResizeFix && FAspectRatio != 0)
        FY2 = FY1 + int(std::nearbyint(FAspectRatio * (FX2 - FX1)));
}

void TCustomBox::CheckAspectRatioX2() {
    // Here the check for 0 also keeps the division valid.
    if (FResizeFix && FAspectRatio != 0)
        FX2 = FX1 + int(std::nearbyint((FY2 - FY1) / FAspectRatio));
}

// Uses the stored corners, so a reversed box contains no point until it is put in order.
bool TCustomBox::PtInRect(int X, int Y) const {
    return PointInRect({FX1, FY1, FX2, FY2}, X, Y);
}

bool TCustomBox::PtInClientRect(int X, int Y, int ClL, int CLT, int CLR, int CLB) const {
    return PointInRect({FX1 + ClL, FY1 + CLT, FX2 - CLR, FY2 - CLB}, X, Y);
}

void TCustomBox::AssignOhneGUID(const TCustomBox* Source) {
    if (!Source)
        return;
    // Set aside across Assign so that this box keeps its own identity whatever the source carries.
    const AnsiString guid = FGUID;
    Assign(Source);
    FGUID = guid;
}

void TCustomBox::DrawSelectedFrame(TBitmap32* Bitmap) {
    if (!Bitmap)
        return;
    const TRect r = GetRect();
    // Filled before framing, so the fill does not cover the frame.
    if (FFlaeche->WantFill())
        Bitmap->FillRectTS(r.Left, r.Top, r.Right, r.Bottom,
                           SetAlpha(Color32(FFlaeche->Color()), TransparencyToAlpha(FFlaeche->Alpha())));
    Bitmap->FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
}

// The squares run clockwise from the upper left corner. CheckMouseMoveRects turns the index
// straight into a move mode and a cursor, so this order must match both the enum from mmmLo on and
// the cursor list. With S 6 and a box from 0 to 100, the middle squares start at 47.
void TCustomBox::CalcMouseRects() {
    constexpr int S = MouseRectSize;
    const int cx = FX1 + (FX2 - FX1) / 2 - S / 2;
    const int cy = FY1 + (FY2 - FY1) / 2 - S / 2;
    FMouseRects = {{
        {FX1, FY1, FX1 + S, FY1 + S},
        {cx, FY1, cx + S, FY1 + S},
        {FX2 - S, FY1, FX2, FY1 + S},
        {FX2 - S, cy, FX2, cy + S},
        {FX2 - S, FY2 - S, FX2, FY2},
        {cx, FY2 - S, cx + S, FY2},
        {FX1, FY2 - S, FX1 + S, FY2},
        {FX1, cy, FX1 + S, cy + S},
    }};
}

void TCustomBox::DrawHandles(TBitmap32& Bitmap) const {
    for (const TRect& r : FMouseRects)
        Bitmap.FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
}

void TCustomBox::DrawMouseRects(TBitmap32* Bitmap) {
    // The differences are signed, so a reversed box gets no handles either.
    if (!Bitmap || FX2 - FX1 < MinMouseRectsBoxSize || FY2 - FY1 < MinMouseRectsBoxSize)
        return;
    CalcMouseRects();
    DrawHandles(*Bitmap);
}

TMouseMoveMode TCustomBox::CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl,
                                               vcl::TShiftState Shift) {
    static constexpr TCursor cursors[] = {crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE,
                                          crSizeNWSE, crSizeNS, crSizeNESW, crSizeWE};
    TMouseMoveMode result = TMouseMoveMode::mmmNone;
    TCursor cursor = crDefault;
    // With Alt and the left button, or for an empty box, no handle is looked for and the default
    // cursor is set.
    if (!IsAltDragShift(Shift) && !Empty())
        for (int i = 0; i < 8; ++i)
            if (PointInRect(FMouseRects[i], X, Y)) {
                // Index 0 is mmmLo and the following modes must be consecutive. The first hit wins
                // where squares overlap.
                result = TMouseMoveMode(int(TMouseMoveMode::mmmLo) + i);
                cursor = cursors[i];
                break;
            }
    SetScreenCursor(cursor, aWinControl);
    return result;
}

// DivX and DivY are the total distance since the drag began, added to the frozen corners and not
// to the present ones; otherwise each mouse move would add the distance again. With a grid of 10,
// a frozen edge at 100 and a distance of 7 gives 107, or 110 when snapping. FrostMarkRect must
// have been called before.
void TCustomBox::MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift) {
    const bool snap = IsSnapShift(Shift);
    const auto moved = [snap](int Frozen, int Div) { return snap ? SnapToGrid(Frozen + Div) : Frozen + Div; };
    bool widthFollows = false;
    switch (MouseMoveMode) {
    case TMouseMoveMode::mmmLo:
        FX1 = moved(FFrozen.Left, DivX);
        FY1 = moved(FFrozen.Top, DivY);
        break;
    case TMouseMoveMode::mmmMo:
        FY1 = moved(FFrozen.Top, DivY);
        widthFollows = true;
        break;
    case TMouseMoveMode::mmmRo:
        FX2 = moved(FFrozen.Right, DivX);
        FY1 = moved(FFrozen.Top, DivY);
        break;
    case TMouseMoveMode::mmmMr:
        FX2 = moved(FFrozen.Right, DivX);
        break;
    case TMouseMoveMode::mmmRu:
        FX2 = moved(FFrozen.Right, DivX);
        FY2 = moved(FFrozen.Bottom, DivY);
        break;
    case TMouseMoveMode::mmmMu:
        FY2 = moved(FFrozen.Bottom, DivY);
        widthFollows = true;
        break;
    case TMouseMoveMode::mmmLu:
        FX1 = moved(FFrozen.Left, DivX);
        FY2 = moved(FFrozen.Bottom, DivY);
        break;
    case TMouseMoveMode::mmmMl:
        FX1 = moved(FFrozen.Left, DivX);
        break;
    default:
        // A mode that is not one of the eight handles changes nothing and does not notify.
        return;
    }
    // The top and bottom middle handles change the height and the width follows; the others change
    // the width and the height follows.
    if (widthFollows)
        CheckAspectRatioX2();
    else
        CheckAspectRatioY2();
    Change();
}

void TCustomBox::MovePoints(int DivX, int DivY, bool, TImgView32* ParentImgView, bool& DoBreakMouseMove) {
    DoBreakMouseMove = false;
    // The corners go through the setters, so each one that differs notifies separately. Scrolling
    // comes last because it follows the new corners.
    SetX1(FFrozen.Left + DivX);
    SetY1(FFrozen.Top + DivY);
    SetX2(FFrozen.Right + DivX);
    SetY2(FFrozen.Bottom + DivY);
    ScrollToFollow(ParentImgView, DivX, DivY, {FX1, FY1}, {FX2, FY2});
}

// True tells the caller to carry out the step. False means that it must be dropped, because the
// box has already been placed at the edge it would have crossed. The corners are changed here
// without notification.
bool TCustomBox::CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect,
                                       TImgView32* ParentImgView, bool OnlyXY2) {
    if (!MoveOnlyInParentRect)
        return true;
    const int w = ParentImgView ? ParentImgView->Bitmap()->Width() : 0;
    const int h = ParentImgView ? ParentImgView->Bitmap()->Height() : 0;
    // X2 (Y2) at the picture's far edge, X1 (Y1) moved with it.
    const auto clampFar = [this, DivX, DivY, w, h]() {
        // X1 is shifted before X2 is overwritten, because it needs the old X2. In a picture 800
        // wide, a box from 700 to 790 with a step of 20 ends at 710 to 800. After a hit on the
        // right edge the lower one is not examined.
        if (FX2 + DivX > w) {
            FX1 += w - FX2;
            FX2 = w;
            return false;
        }
        if (FY2 + DivY > h) {
            FY1 += h - FY2;
            FY2 = h;
            return false;
        }
        return true;
    };
    if (OnlyXY2) {
        if (ParentImgView && !clampFar())
            return false;
        if (FX2 + DivX < 0)
            FX2 = 0;
        if (FY2 + DivY < 0)
            FY2 = 0;
        return true;
    }
    bool moved = false;
    // Only a step toward the edge counts, so a box already outside can still be moved back in. A
    // box at 3 with a step of -10 is moved by -3 to lie at 0 with its width kept.
    if (FX1 + DivX < 0 && DivX < 0) {
        MoveRect(-FX1, 0);
        // Close to the upper edge and without a downward step, the box goes into the corner; the
        // cleared DivY then keeps the next test from acting on the same step.
        if (FY1 < MinMouseRectsBoxSize && DivY < 1) {
            MoveRect(0, -FY1);
            DivY = 0;
        }
        moved = true;
    }
    if (FY1 + DivY < 0 && DivY < 0) {
        MoveRect(0, -FY1);
        moved = true;
    }
    if (moved)
        return false;
    if (!ParentImgView)
        return true;
    return clampFar();
}

// The result tells whether the key was dealt with, HasMoved whether the step was carried out. With
// Shift, only the second corner moves; otherwise the whole box does. Ctrl raises the step from 1
// to 10.
bool TCustomBox::CheckKeyDown(QObject* Owner, std::uint16_t& Key, vcl::TShiftState Shift,
                              bool MoveOnlyInParentRect, TImgView32* ParentImgView, bool& HasMoved,
                              bool WantESCDoEmpty) {
    HasMoved = false;
    const int step = Shift.testFlag(vcl::TShiftFlag::ssCtrl) ? 10 : 1;
    const bool sizing = Shift.testFlag(vcl::TShiftFlag::ssShift);
    int divX = 0;
    int divY = 0;
    switch (Key) {
    case VK_RIGHT:
        divX = step;
        break;
    case VK_LEFT:
        divX = -step;
        break;
    case VK_DOWN:
        divY = step;
        break;
    case VK_UP:
        divY = -step;
        break;
    case VK_ESCAPE:
        if (WantESCDoEmpty)
            Clear();
        // Reported as moved even when WantESCDoEmpty is off and the corners stay.
        HasMoved = true;
        Change();
        return true;
    default:
        return false;
    }
    // The key still counts as handled, but HasMoved remains false and no undo snapshot is taken.
    if (!CheckRectInParentRect(divX, divY, MoveOnlyInParentRect, ParentImgView, sizing))
        return true;
    // Taken before the corners change, so that undo returns to the position before this step.
    GR32EventHandler().UndoListAddScreenShot(Owner, AnsiString("Position"));
    if (sizing) {
        // A box is never sized below 2 pixels by the keyboard.
        if ((divX < 0 && FX2 + divX < FX1 + 2) || (divY < 0 && FY2 + divY < FY1 + 2))
            return false;
        FX2 += divX;
        FY2 += divY;
    } else {
        MoveRect(divX, divY);
    }
    // A horizontal step makes the height follow the width, a vertical one the reverse. Both calls
    // do nothing unless FResizeFix is set.
    if (divX != 0)
        CheckAspectRatioY2();
    else
        CheckAspectRatioX2();
    HasMoved = true;
    Change();
    return true;
}

void TMarkBox::DrawSelectedFrame(TBitmap32* Bitmap) {
    if (!Bitmap)
        return;
    // The pattern has to be on the bitmap before the base method draws the stippled frame. It is
    // not reset afterwards.
    Bitmap->SetStipple(MarkBoxStipple);
    Bitmap->SetStippleStep(0.1);
    TCustomBox::DrawSelectedFrame(Bitmap);
}

// Unlike the base method this sets no minimum size, so even a tiny mark box gets its handles.
void TMarkBox::DrawMouseRects(TBitmap32* Bitmap) {
    if (!Bitmap)
        return;
    CalcMouseRects();
    DrawHandles(*Bitmap);
}

void TProjectionRect::Clear() {
    FX1 = FY1 = FX2 = FY2 = FX3 = FY3 = FX4 = FY4 = 0;
}

// The stored values are offsets from the box corners, so all zeros give the box itself and the
// shape moves along with it. With X2 at 100, Y1 at 20 and offsets 5 and -3, the second corner is
// (105, 17). The corners go clockwise from the upper left, an order the handles and the polygon
// share.
std::array<QPoint, 4> TProjectionRect::Corners(const TCustomBox& aCustomBox) const {
    return {QPoint(aCustomBox.X1() + FX1, aCustomBox.Y1() + FY1),
            QPoint(aCustomBox.X2() + FX2, aCustomBox.Y1() + FY2),
            QPoint(aCustomBox.X2() + FX3, aCustomBox.Y2() + FY3),
            QPoint(aCustomBox.X1() + FX4, aCustomBox.Y2() + FY4)};
}

// Each square lies on the inner side of its corner as seen from an undistorted box.
void TProjectionRect::CalcMouseRects(const TCustomBox& aCustomBox) {
    constexpr int S = MouseRectSize;
    const std::array<QPoint, 4> c = Corners(aCustomBox);
    FMouseRects = {{
        {c[0].x(), c[0].y(), c[0].x() + S, c[0].y() + S},
        {c[1].x() - S, c[1].y(), c[1].x(), c[1].y() + S},
        {c[2].x() - S, c[2].y() - S, c[2].x(), c[2].y()},
        {c[3].x(), c[3].y() - S, c[3].x() + S, c[3].y()},
    }};
}

void TProjectionRect::DrawMouseRects(const TCustomBox& aCustomBox, TBitmap32* aBitmap) {
    if (!aBitmap)
        return;
    CalcMouseRects(aCustomBox);
    for (const TRect& r : FMouseRects)
        aBitmap->FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
}

// Computed from the present corners, so nothing needs to be drawn first. The corners are added in
// order around the outline, which is what makes them a quadrilateral.
bool TProjectionRect::PtInRegn(const TCustomBox& aCustomBox, int X, int Y) const {
    TPolygon32 quadrilateral;
    quadrilateral.SetFillMode(TPolyFillMode::pfAlternate);
    for (const QPoint& corner : Corners(aCustomBox))
        quadrilateral.Add(FixedPoint(corner.x(), corner.y()));
    return quadrilateral.PtInPolygon(FixedPoint(X, Y));
}

// Tests the squares from the last CalcMouseRects, which is why the box itself is not needed. The
// index is added to mmmProjectionLO, so the four projection modes must follow the corner order.
TMouseMoveMode TProjectionRect::CheckMouseMoveRects(const TCustomBox&, int X, int Y) const {
    for (int i = 0; i < 4; ++i)
        if (PointInRect(FMouseRects[i], X, Y))
            return TMouseMoveMode(int(TMouseMoveMode::mmmProjectionLO) + i);
    return TMouseMoveMode::mmmNone;
}

} // namespace korvanta::graphics::older
