#pragma once

#include "core/Cursors.h"
#include "core/VclEnums.h"
#include "drawing/GraficUtils.h"
#include "objects/GraficObjEnums.h"

#include <QObject>

#include <initializer_list>

// What the mouse and keyboard editing of the print layout's graphic objects needs from the editor,
// kept headless: the cursor it shows and the page view it scrolls. The editor registers its cursor
// sink; the gui library adapts the image view (GraficPageViewAdapter.h).
namespace korvanta {

// Stored corners as floats, in the order they are stored (not normalized).
struct TFloatRect {
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
};

// The editor's cursors: the screen cursor, and the cursor of a control an operation names.
class TGraficCursorSink {
public:
    virtual ~TGraficCursorSink() = default;
    virtual TCursor ScreenCursor() const = 0;
    virtual void SetScreenCursor(TCursor Cursor) = 0;
    virtual void SetControlCursor(QObject* Control, TCursor Cursor) = 0;
};

// The registered sink; null until an editor registers (the service, tests without one).
TGraficCursorSink* GraficCursorSink();
void SetGraficCursorSink(TGraficCursorSink* Sink);
// The screen cursor becomes Cursor; a given control takes the screen cursor.
void GraficSetCursor(TCursor Cursor, QObject* aWinControl);
// A given control takes the current screen cursor.
void GraficCopyScreenCursor(QObject* aWinControl);

// The page view an object is edited in: the page bitmap's size limits moves, and an arrow's drag
// scrolls it.
class TGraficPageView {
public:
    virtual ~TGraficPageView() = default;
    virtual int BitmapWidth() const = 0;
    virtual int BitmapHeight() const = 0;
    // Where the bitmap's origin lies in the control (negative when scrolled) and its zoom.
    virtual double OffsetHorz() const = 0;
    virtual double OffsetVert() const = 0;
    virtual double Scale() const = 0;
    virtual int ClientWidth() const = 0;
    virtual int ClientHeight() const = 0;
    virtual TPoint BitmapToControl(TPoint P) const = 0;
    virtual int HorzScrollPosition() const = 0;
    virtual int VertScrollPosition() const = 0;
    // One scroll step in the direction of the signs (-1, 0 or 1 each).
    virtual void ScrollStep(int Dx, int Dy) = 0;
};

// Exactly Ctrl and the left button: the drag snaps to the 10-pixel grid.
bool GraficIsGridShift(vcl::TShiftState Shift);
// Exactly Alt and the left button: no handle is offered.
bool GraficIsAltDragShift(vcl::TShiftState Shift);
// Up to the next multiple of 10 (negative values towards 0); a value on the grid stays.
int GraficRoundUp10(int Value);
// Nearest integer, halves to even, held within 32 bits.
int GraficRound(double Value);
// Held within 32 bits: coordinates from other practices' streams may lie anywhere.
int GraficClampInt(qint64 Value);
// The Windows rule: left and top edges inside, right and bottom outside.
bool GraficPtInRect(const TRect& R, int X, int Y);
// R grown by D pixels on every side.
TRect GraficInflateRect(const TRect& R, int D);
// The square of side MouseRectSize around a point.
TRect GraficPointSquare(int X, int Y);
// Whether the pixel (X, Y) lies in the polygon region through Corners (alternate fill), as a
// region of the device interface counts it: the pixel's centre is tested.
bool GraficPtInRegion(std::initializer_list<TPoint> Corners, int X, int Y);

// The angle in degrees (0 up to 360) of Tip as seen from End, such that Tip = End + L x (-cos, sin)
// in screen coordinates: 0 when the tip lies left of the end, 270 straight above it; 0 for equal
// points.
double GraficTipAngle(TPoint Tip, TPoint End);
// (X, Y) turned about C by Angle degrees (counter-clockwise on the screen), rounded.
TPoint GraficRotateAbout(double X, double Y, TPoint C, double Angle);

// The point handles of an arrow or line: the first (second) point's square grown by 2 pixels gives
// mmmDartSpitze (mmmDartEnde) and the move-all cursor, else none and the default cursor; none with
// the shift state exactly Alt and left button (a given control untouched then, else it takes the
// screen cursor).
TMouseMoveMode GraficCheckPointHandles(const TRect& First, const TRect& Second, int X, int Y,
                                       QObject* aWinControl, vcl::TShiftState Shift);
// The step of an arrow key (Left, Up, Right, Down): 1, or 10 with Ctrl; false for other keys.
bool GraficArrowKeyStep(int Key, vcl::TShiftState Shift, int& Dx, int& Dy);
// Scrolls View one step at a time so that a dragged area (Min to Max in page pixels) stays in
// sight, only in the directions of the drag: left (up) while Min lies before the visible origin
// and the scroll position is above 0; right (down) while Max lies beyond the client area. Each
// loop ends when the position no longer changes. Nothing without a view.
void GraficScrollToFollow(TGraficPageView* View, int DivX, int DivY, TPoint Min, TPoint Max);

} // namespace korvanta
