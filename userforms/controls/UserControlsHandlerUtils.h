#pragma once

#include "core/Cursors.h"
#include "core/VclEnums.h"
#include "drawing/GraficUtils.h"

#include <QRect>

#include <array>
#include <cstdint>
#include <optional>

// The arithmetic of design mode, shared by every on-screen control of user forms and by the print
// templates: the selection frame's eight handles, the hit test on them, the 8-pixel grid, the
// rubber rectangle of a move or resize and the bounds it leaves. What draws and tracks on screen
// is in UserControlsHandlerUtilsGui.h.
namespace korvanta {

// The step of the design grid, in pixels; the form window draws its grid with it too.
inline constexpr int DesignGridSize = 8;

// The handle a press grabbed (or the pointer hovers over); fMiddle moves the whole control.
enum class TFangObject : std::uint8_t {
    fTopLeft,
    fTopRight,
    fBottomRight,
    fBottomLeft,
    fLeftMiddle,
    fTopMiddle,
    fRightMiddle,
    fBottomMiddle,
    fMiddle,
    fLinienKlickRect,
    fNone,
};

// The handle rectangles of the frame last drawn, in the order of TFangObject (the hit test's).
struct TFrameRects {
    TRect TopLeftRect;
    TRect TopRightRect;
    TRect BottomRightRect;
    TRect BottomLeftRect;
    TRect LeftMiddleRect;
    TRect TopMiddleRect;
    TRect RightMiddleRect;
    TRect BottomMiddleRect;
    bool operator==(const TFrameRects&) const = default;

    std::array<const TRect*, 8> InOrder() const {
        return {&TopLeftRect,    &TopRightRect,  &BottomRightRect, &BottomLeftRect,
                &LeftMiddleRect, &TopMiddleRect, &RightMiddleRect, &BottomMiddleRect};
    }
};

// The cursor shown over a handle; the default cursor for fMiddle and the rest.
TCursor FangCursor(TFangObject Handle);

// The side of the handles: HandleSize, or when it is 0, 5 for a frame at least 10 wide and 20 high
// (measured on Rect less its last row and column), else 3.
int SelectionHandleSize(const TRect& Rect, int HandleSize);

// The eight handles of a frame around Rect (right and bottom the first coordinates outside): inside
// its corners and edge middles, or with Outside around them. UpwardY for a drawing whose y axis
// points upwards (the print templates' metric mapping): the handles grow downwards, to smaller y.
TFrameRects SelectionFrameRects(const TRect& Rect, bool Outside, int HandleSize, bool UpwardY);

// Where a handle's picture is drawn: its rectangle moved as the frame drawing has it (top-left by
// (+1, +1), top-right and top-middle by (0, +1), bottom-left and left-middle by (+1, 0)).
TRect HandlePictureRect(const TFrameRects& Rects, TFangObject Handle);

// The first handle of Rects containing (X, Y), corners before edge middles, with |Y| tested against
// |Top| and |Bottom|; fMiddle when none does. Answers the cursor to show.
TCursor HitTestHandles(int X, int Y, const TFrameRects& Rects, TFangObject& Handle);

// A pointer coordinate moved to the grid line at or before it in the parent, Offset being the
// control's Left (for X) or Top (for Y) there.
int SnapToDesignGrid(int Value, int Offset);

// The rubber rectangle of a move or resize by Handle: Start with the handle's edges moved by
// (DX, DY); unchanged for fNone and fLinienKlickRect.
TRect TrackedRubberRect(const TRect& Start, TFangObject Handle, int DX, int DY);

// The bounds (Left, Top, Width, Height) that a move or resize by Handle leaves, never narrower or
// lower than 10; none for a control narrower or lower than 8, which is never changed.
std::optional<QRect> MoveSizeBounds(const QRect& Bounds, TFangObject Handle, int DX, int DY);

// The key flags of a mouse message of the original platform.
inline constexpr std::uint32_t MK_LBUTTON = 0x0001;
inline constexpr std::uint32_t MK_RBUTTON = 0x0002;
inline constexpr std::uint32_t MK_SHIFT = 0x0004;
inline constexpr std::uint32_t MK_CONTROL = 0x0008;
inline constexpr std::uint32_t MK_MBUTTON = 0x0010;

// Shift, Ctrl, the left and the right button from such flags; Alt and the middle button never.
vcl::TShiftState MouseKeysToShiftState(std::uint32_t Keys);

} // namespace korvanta
