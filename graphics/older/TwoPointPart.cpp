/*
 * Edits two end points and a strength, and signals the changes. A drag starts with FrostMarkRect;
 * MoveCorner and MovePoints then add the whole offset since that moment to the frozen points, so
 * repeated calls do not add up. Once points have moved, the subclass's PointsChanged brings the
 * derived values up to date. The hit tests read stored handle squares, which stay at the old place
 * until CalcGrapRects runs again.
 */
#include "older/TwoPointPart.h"

#include "bitmap/Bitmap32.h"
#include "older/CustomBox.h"
#include "older/GR32EventHandler.h"
#include "older/MathUtils.h"
#include "os/VirtualKey.h"

#include <algorithm>

namespace korvanta::graphics::older {

// CalcPoints is not called here, because the subclass's override is not reachable while its base
// is being built. Angle and length stay 0 until they are computed.
TTwoPointPart::TTwoPointPart(QObject* Owner, int Staerke, QPoint First, QPoint Second)
    : TStreamableClass(Owner), FFirst(First), FSecond(Second), FStaerke(Staerke) {}

void TTwoPointPart::SetStaerke(int Value) {
    // An equal value ends here, with neither recalculation nor notification.
    if (FStaerke == Value)
        return;
    FStaerke = Value;
    CalcPoints();
    Change();
}

// Nothing in this class calls it; a subclass has to after a move, or Angle and Length keep their
// old values.
void TTwoPointPart::CalcAngleAndLength() {
    FAngle = PointAngle(FFirst.x(), FFirst.y(), FSecond.x(), FSecond.y());
    FLength = PointDistance(FFirst.x(), FFirst.y(), FSecond.x(), FSecond.y());
}

void TTwoPointPart::CalcGrapRects() {
    // With half at 3, a point at (10, 20) gets the square from (7, 17) to (13, 23).
    constexpr int half = MouseRectSize / 2;
    FFirstRect = {FFirst.x() - half, FFirst.y() - half, FFirst.x() + half, FFirst.y() + half};
    FSecondRect = {FSecond.x() - half, FSecond.y() - half, FSecond.x() + half, FSecond.y() + half};
}

TMouseMoveMode TTwoPointPart::CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl,
                                                  vcl::TShiftState Shift) {
    TMouseMoveMode result = TMouseMoveMode::mmmNone;
    if (!IsAltDragShift(Shift)) {
        // Where the two squares overlap, the first point wins.
        if (PointInRect(FFirstRect, X, Y))
            result = TMouseMoveMode::mmmDartSpitze;
        else if (PointInRect(FSecondRect, X, Y))
            result = TMouseMoveMode::mmmDartEnde;
    }
    SetScreenCursor(result == TMouseMoveMode::mmmNone ? crDefault : crSizeAll, aWinControl);
    return result;
}

void TTwoPointPart::DrawMouseRects(TBitmap32* ParentBitmap) {
    // Comes before the null check, so the squares are fresh for hit testing even without a bitmap.
    CalcGrapRects();
    if (!ParentBitmap)
        return;
    for (const TRect& r : {FFirstRect, FSecondRect})
        ParentBitmap->FrameRectTSP(r.Left, r.Top, r.Right, r.Bottom);
}

void TTwoPointPart::FrostMarkRect() {
    FFrozenFirst = FFirst;
    FFrozenSecond = FSecond;
}

void TTwoPointPart::MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift) {
    QPoint* point = nullptr;
    QPoint frozen;
    if (MouseMoveMode == TMouseMoveMode::mmmDartSpitze) {
        point = &FFirst;
        frozen = FFrozenFirst;
    } else if (MouseMoveMode == TMouseMoveMode::mmmDartEnde) {
        point = &FSecond;
        frozen = FFrozenSecond;
    } else {
        return;
    }
    *point = frozen + QPoint(DivX, DivY);
    // Snaps the resulting position, not the offset, so a point frozen off the grid still lands on
    // it.
    if (IsSnapShift(Shift))
        *point = {SnapToGrid(point->x()), SnapToGrid(point->y())};
    // Derived values come first, so that whoever Change notifies finds them matching the points.
    PointsChanged();
    Change();
}

void TTwoPointPart::MovePoints(int DivX, int DivY, bool, TImgView32* ParentImgView, bool& DoBreakMouseMove) {
    DoBreakMouseMove = false;
    FFirst = FFrozenFirst + QPoint(DivX, DivY);
    FSecond = FFrozenSecond + QPoint(DivX, DivY);
    PointsChanged();
    // The corners span both points: (50, 10) and (20, 40) give (20, 10) and (50, 40).
    ScrollToFollow(ParentImgView, DivX, DivY,
                   {std::min(FFirst.x(), FSecond.x()), std::min(FFirst.y(), FSecond.y())},
                   {std::max(FFirst.x(), FSecond.x()), std::max(FFirst.y(), FSecond.y())});
}

bool TTwoPointPart::CheckRectInParentRect(int, int, bool, TImgView32*, bool) {
    return true;
}

bool TTwoPointPart::CheckKeyDown(QObject* Owner, std::uint16_t& Key, vcl::TShiftState Shift, bool,
                                 TImgView32*, bool& HasMoved, bool) {
    HasMoved = false;
    const int step = Shift.testFlag(vcl::TShiftFlag::ssCtrl) ? 10 : 1;
    const bool shift = Shift.testFlag(vcl::TShiftFlag::ssShift);
    switch (Key) {
    case VK_RIGHT:
    case VK_LEFT:
    case VK_DOWN:
    case VK_UP: {
        // Raised before anything changes, while points and strength still hold their old values.
        GR32EventHandler().UndoListAddScreenShot(Owner, AnsiString("Position"));
        const int sign = Key == VK_RIGHT || Key == VK_DOWN ? 1 : -1;
        const bool horizontal = Key == VK_RIGHT || Key == VK_LEFT;
        // Y grows downwards, so Ctrl with Up gives (0, -10).
        const QPoint delta = horizontal ? QPoint(sign * step, 0) : QPoint(0, sign * step);
        if (!shift) {
            FFirst += delta;
            FSecond += delta;
        } else if (horizontal) {
            FFirst += delta;
        } else if (sign > 0 && FStaerke < 100) {
            ++FStaerke;
        } else if (sign < 0 && FStaerke > 1) {
            // Written directly, as SetStaerke would notify here and Change does so again below.
            // Ctrl has no effect on the strength, which moves by 1.
            --FStaerke;
        }
        PointsChanged();
        break;
    }
    case VK_ESCAPE:
        break;
    default:
        return false;
    }
    HasMoved = true;
    Change();
    return true;
}

bool TTwoPointPart::PtInHandles(int X, int Y) const {
    return PointInRect(FFirstRect, X, Y) || PointInRect(FSecondRect, X, Y);
}

bool TTwoPointPart::PointsInRect(const TRect& R) const {
    return PointInRect(R, FFirst.x(), FFirst.y()) && PointInRect(R, FSecond.x(), FSecond.y());
}

} // namespace korvanta::graphics::older
