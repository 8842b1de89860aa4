#pragma once

#include "drawing/GraficUtils.h"
#include "objects/GraficEdit.h"
#include "objects/GraficObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

// The line of a line object; apart from the pen settings graphics::TLine.
namespace korvanta {

class TGraficObj;

// A band Staerke pixels wide from P1 to P2, held horizontal or vertical by LineHoldMode. A new line
// runs horizontally from (100, 100) to (200, 100).
class TLine : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int P1X READ P1X WRITE SetP1X)
    Q_PROPERTY(int P1Y READ P1Y WRITE SetP1Y)
    Q_PROPERTY(int P2X READ P2X WRITE SetP2X)
    Q_PROPERTY(int P2Y READ P2Y WRITE SetP2Y)
    Q_PROPERTY(int Staerke READ Staerke WRITE SetStaerke)
    Q_PROPERTY(korvanta::GraficObjEnums::TLineHoldMode LineHoldMode READ LineHoldMode WRITE SetLineHoldMode)

    KORVANTA_STORED_FIELD(int, P1X, 100)
    KORVANTA_STORED_FIELD(int, P1Y, 100)
    KORVANTA_STORED_FIELD(int, P2X, 200)
    KORVANTA_STORED_FIELD(int, P2Y, 100)
    KORVANTA_STORED_FIELD(int, Staerke, 1)
    KORVANTA_STORED_FIELD(TLineHoldMode, LineHoldMode, TLineHoldMode::LineHoldModeHorizontal)

public:
    // Parent is the owning object, whose OnChanged takes the line's changes. The band and
    // handles are computed.
    explicit TLine(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }

    // Both points (0, 0) through the setters.
    void Clear();
    // The band's corners by the hold mode; nothing below a width of 2 (such a line is drawn from
    // its points).
    void CalcPoints();
    // P1 stored without notification, P2 through the setters; then the band and handles.
    void CalcP1(int X, int Y);
    void CalcP2(int X, int Y);
    // The points as a rectangle (not normalized), for the layout; with the margins of the owner's
    // box ("WM", normalized). None of them notifies.
    TRect GetRect() const;
    void SetRect(const TRect& R);
    TRect GetRectWM() const;
    void SetRectWM(const TRect& R);
    // The point lies in the band (width above 1) or in a point's square grown by 2 pixels.
    bool PtInRegn(int X, int Y) const;
    // Both points lie in R.
    bool LineInRect(const TRect& R) const;
    // The handle squares of both points.
    void CalcGrapRects();
    // In a point's square grown by 2 pixels: its mode and the move-all cursor; none and the
    // default cursor otherwise, and with the shift state exactly Alt and left button (the control
    // then untouched). A given control takes the screen cursor.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, QObject* aWinControl, vcl::TShiftState Shift);
    // The points a drag starts from.
    void FrostMarkRect();
    // mmmDartSpitze moves the first point, mmmDartEnde the second, by the drag distance from the
    // frozen points, snapped to the grid with the shift state exactly Ctrl and left button.
    void MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    // No page limit: always true.
    bool CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                               bool OnlyXY2);
    // Arrow keys move both points by 1 (with Ctrl 10); with Shift, Left and Right move the first
    // point's x, Up and Down make Staerke smaller or larger within 1 .. 100. Each step after an
    // undo snapshot "Position" for Owner. Escape clears nothing. False for other keys.
    bool CheckKeyDown(QObject* Owner, int& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                      TGraficPageView* ParentImgView, bool& HasMoved, bool WantESCDoEmpty);
    // Both points moved by the drag distance through the setters.
    void MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                    bool& DoBreakMouseMove);

    // As last computed: the points a drag started from, the band's corners, the length, the angle
    // in degrees and the handle squares of both points.
    TPoint memP1;
    TPoint memP2;
    TPoint P1PointOben, P2PointOben, P2PointUnten, P1PointUnten;
    double Laenge = 0;
    double Angle = 0;
    TRect P1GrapRect;
    TRect P2GrapRect;

private:
    TGraficObj* FParent;
};

} // namespace korvanta
