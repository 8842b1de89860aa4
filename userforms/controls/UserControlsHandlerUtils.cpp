/*
 * Does the geometry of design mode without keeping state or drawing. The frame's handles are laid
 * out first, the hit test finds the one under the pointer, and the distance between press and
 * pointer then moves that handle's edges. The rubber rectangle and the final bounds share this
 * edge arithmetic, but only the final bounds have a minimum size, so the band can show a smaller
 * rectangle than the release gives.
 */
#include "controls/UserControlsHandlerUtils.h"

#include <algorithm>
#include <cstdlib>

namespace korvanta {

// Opposite handles pull along the same axis and so share a cursor.
TCursor FangCursor(TFangObject Handle) {
    switch (Handle) {
    case TFangObject::fTopLeft:
    case TFangObject::fBottomRight:
        return crSizeNWSE;
    case TFangObject::fTopRight:
    case TFangObject::fBottomLeft:
        return crSizeNESW;
    case TFangObject::fLeftMiddle:
    case TFangObject::fRightMiddle:
        return crSizeWE;
    case TFangObject::fTopMiddle:
    case TFangObject::fBottomMiddle:
        return crSizeNS;
    default:
        return crDefault;
    }
}

int SelectionHandleSize(const TRect& Rect, int HandleSize) {
    if (HandleSize != 0)
        return HandleSize;
    // {0, 0, 11, 21} measures 10 by 20 and gets 5; {0, 0, 10, 20} measures 9 by 19 and gets 3. The
    // absolute value serves frames whose bottom is the smaller y.
    const int width = std::abs(Rect.Right - 1 - Rect.Left);
    const int height = std::abs(Rect.Bottom - 1 - Rect.Top);
    return width >= 10 && height >= 20 ? 5 : 3;
}

// For {0, 0, 101, 51} the last column is 100, the last row 50 and the side 5. Inside, the
// top-middle handle is {48, 0, 53, 5}, centred on 50; outside, the top-left one is {-5, -5, 0, 0}
// and the bottom-right one {100, 50, 105, 55}.
TFrameRects SelectionFrameRects(const TRect& Rect, bool Outside, int HandleSize, bool UpwardY) {
    const int L = Rect.Left;
    const int T = Rect.Top;
    const int R = Rect.Right - 1;
    const int B = Rect.Bottom - 1;
    const int s = SelectionHandleSize(Rect, HandleSize);
    const int h = s / 2;
    // With UpwardY the signed height makes Bottom smaller than Top, which is why the hit test
    // compares absolute y values.
    const int v = UpwardY ? -s : s;
    const int midX = L + (R - L) / 2 - h;
    TFrameRects f;
    if (!Outside) {
        const int midY = T + (B - T) / 2 - h;
        f.TopLeftRect = {L, T, L + s, T + v};
        f.TopRightRect = {R - s, T, R, T + v};
        f.BottomRightRect = {R - s, B - v, R, B};
        f.BottomLeftRect = {L, B - v, L + s, B};
        f.LeftMiddleRect = {L, midY, L + s, midY + v};
        f.TopMiddleRect = {midX, T, midX + s, T + v};
        f.RightMiddleRect = {R - s, midY, R, midY + v};
        f.BottomMiddleRect = {midX, B - v, midX + s, B};
        return f;
    }
    // Upwards, with T 0, B -50 and side 5, this gives -23, and the handle reaches to -28, around
    // the middle at -25.
    const int midY = UpwardY ? T - std::abs((B - T) / 2) + h : T + (B - T) / 2 - h;
    f.TopLeftRect = {L - s, T - v, L, T};
    f.TopRightRect = {R, T - v, R + s, T};
    f.BottomRightRect = {R, B, R + s, B + v};
    f.BottomLeftRect = {L - s, B, L, B + v};
    f.LeftMiddleRect = {L - s, midY, L, midY + v};
    f.TopMiddleRect = {midX, T - v, midX + s, T};
    f.RightMiddleRect = {R, midY, R + s, midY + v};
    f.BottomMiddleRect = {midX, B, midX + s, B + v};
    return f;
}

// Only the returned copy is moved; Rects stays as the hit test needs it. A top-left handle {-5,
// -5, 0, 0} is drawn at {-4, -4, 1, 1}. Values that are no handle give an empty rectangle.
TRect HandlePictureRect(const TFrameRects& Rects, TFangObject Handle) {
    const auto moved = [](TRect R, int DX, int DY) {
        return TRect{R.Left + DX, R.Top + DY, R.Right + DX, R.Bottom + DY};
    };
    switch (Handle) {
    case TFangObject::fTopLeft:
        return moved(Rects.TopLeftRect, 1, 1);
    case TFangObject::fTopRight:
        return moved(Rects.TopRightRect, 0, 1);
    case TFangObject::fTopMiddle:
        return moved(Rects.TopMiddleRect, 0, 1);
    case TFangObject::fBottomLeft:
        return moved(Rects.BottomLeftRect, 1, 0);
    case TFangObject::fLeftMiddle:
        return moved(Rects.LeftMiddleRect, 1, 0);
    case TFangObject::fBottomRight:
        return Rects.BottomRightRect;
    case TFangObject::fRightMiddle:
        return Rects.RightMiddleRect;
    case TFangObject::fBottomMiddle:
        return Rects.BottomMiddleRect;
    default:
        return {};
    }
}

TCursor HitTestHandles(int X, int Y, const TFrameRects& Rects, TFangObject& Handle) {
    const auto order = Rects.InOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (PtInRectAbsY(X, Y, *order[i])) {
            // The cast holds only while InOrder lists the rectangles in the order of the first
            // eight TFangObject values.
            Handle = TFangObject(i);
            return FangCursor(Handle);
        }
    }
    Handle = TFangObject::fMiddle;
    return crDefault;
}

// With Offset 13, Value 10 becomes 23 / 8 * 8 - 13 = 3, which is 16 in the parent. A negative sum
// moves up to the next line instead: -20 gives -7 / 8 = 0 and so -13, which is 0 in the parent.
int SnapToDesignGrid(int Value, int Offset) {
    // Division truncates towards zero, as the original's div.
    return (Value + Offset) / DesignGridSize * DesignGridSize - Offset;
}

// Edges may cross: {0, 0, 50, 40} pulled at fTopLeft by DX 60 has Left 60 and Right 50.
// MoveSizeBounds limits the size afterwards.
TRect TrackedRubberRect(const TRect& Start, TFangObject Handle, int DX, int DY) {
    TRect r = Start;
    switch (Handle) {
    case TFangObject::fTopLeft:
        r.Left += DX;
        r.Top += DY;
        break;
    case TFangObject::fTopRight:
        r.Right += DX;
        r.Top += DY;
        break;
    case TFangObject::fBottomRight:
        r.Right += DX;
        r.Bottom += DY;
        break;
    case TFangObject::fBottomLeft:
        r.Left += DX;
        r.Bottom += DY;
        break;
    case TFangObject::fLeftMiddle:
        r.Left += DX;
        break;
    case TFangObject::fTopMiddle:
        r.Top += DY;
        break;
    case TFangObject::fRightMiddle:
        r.Right += DX;
        break;
    case TFangObject::fBottomMiddle:
        r.Bottom += DY;
        break;
    case TFangObject::fMiddle:
        r = {r.Left + DX, r.Top + DY, r.Right + DX, r.Bottom + DY};
        break;
    default:
        break;
    }
    return r;
}

std::optional<QRect> MoveSizeBounds(const QRect& Bounds, TFangObject Handle, int DX, int DY) {
    if (Bounds.width() < DesignGridSize || Bounds.height() < DesignGridSize)
        return std::nullopt;
    // Right and bottom are computed from the size because QRect::right() and bottom() lie one less
    // than the outside edges used here.
    const TRect r = TrackedRubberRect(
        {Bounds.x(), Bounds.y(), Bounds.x() + Bounds.width(), Bounds.y() + Bounds.height()}, Handle, DX, DY);
    // The minimum extends from Left and Top. A control from 16 to 56 pulled at its left handle by
    // 38 would be 2 wide and becomes 54 to 64, so its right edge moves too. A plain move also
    // widens a control of 8 or 9 to 10.
    constexpr int minimum = 10;
    return QRect(r.Left, r.Top, std::max(r.Right - r.Left, minimum), std::max(r.Bottom - r.Top, minimum));
}

// The flags are tested one by one and combine: MK_SHIFT with MK_LBUTTON gives ssShift and ssLeft.
vcl::TShiftState MouseKeysToShiftState(std::uint32_t Keys) {
    vcl::TShiftState shift;
    if (Keys & MK_SHIFT)
        shift |= vcl::TShiftFlag::ssShift;
    if (Keys & MK_CONTROL)
        shift |= vcl::TShiftFlag::ssCtrl;
    if (Keys & MK_LBUTTON)
        shift |= vcl::TShiftFlag::ssLeft;
    if (Keys & MK_RBUTTON)
        shift |= vcl::TShiftFlag::ssRight;
    return shift;
}

} // namespace korvanta
