#pragma once

#include "drawing/GraficUtils.h"
#include "objects/GraficEdit.h"
#include "objects/GraficObjEnums.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"

namespace korvanta {

class TGraficObj;

// The arrow of an arrow object: a shaft Staerke pixels on each side of the line from the end
// (PfeilEnde) to the tip (PfeilSpitze), and a head. A new arrow points from (200, 100) to (100, 100).
class TDart : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Staerke READ Staerke WRITE SetStaerke)
    Q_PROPERTY(int PfeilSpitzeX READ PfeilSpitzeX WRITE SetPfeilSpitzeX)
    Q_PROPERTY(int PfeilSpitzeY READ PfeilSpitzeY WRITE SetPfeilSpitzeY)
    Q_PROPERTY(int PfeilEndeX READ PfeilEndeX WRITE SetPfeilEndeX)
    Q_PROPERTY(int PfeilEndeY READ PfeilEndeY WRITE SetPfeilEndeY)

    KORVANTA_STORED_FIELD(int, Staerke, 3)
    KORVANTA_STORED_FIELD(int, PfeilSpitzeX, 100)
    KORVANTA_STORED_FIELD(int, PfeilSpitzeY, 100)
    KORVANTA_STORED_FIELD(int, PfeilEndeX, 200)
    KORVANTA_STORED_FIELD(int, PfeilEndeY, 100)

public:
    // Parent is the owning object, whose OnChanged takes the arrow's changes; its box is put at
    // (100, 100)-(200, 100). The outline and handles are computed.
    explicit TDart(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }

    // Both points (0, 0) through the setters.
    void Clear();
    // Length, angle and the outline points P1 .. P6 from tip and end.
    void CalcPoints();
    // The tip (end) through the setters, then the outline and handles.
    void CalcSpitze(int X, int Y);
    void CalcEnde(int X, int Y);
    // The point lies in the outline or in a point's square grown by 2 pixels.
    bool PtInRegn(int X, int Y) const;
    // Both points lie in R.
    bool DartInRect(const TRect& R) const;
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
    // Both points moved by the drag distance through the setters; a given view scrolls a step at
    // a time while the arrow leaves its visible area in the direction of the drag.
    void MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TGraficPageView* ParentImgView,
                    bool& DoBreakMouseMove);

    // As last computed: the points a drag started from, the outline points P1 .. P6, the length,
    // the angle in degrees and the handle squares of tip and end.
    TPoint memPfeilSpitze;
    TPoint memPfeilEnde;
    TPoint P1, P2, P3, P4, P5, P6;
    double Laenge = 0;
    double Angle = 0;
    TRect PfeilSpitzeGrapRect;
    TRect PfeilEndeGrapRect;

private:
    TGraficObj* FParent;
};

} // namespace korvanta
