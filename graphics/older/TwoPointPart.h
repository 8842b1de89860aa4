#pragma once

#include "core/VclEnums.h"
#include "drawing/GraficUtils.h"
#include "older/GR32ObjEnums.h"
#include "stream/StreamableClass.h"

#include <QPoint>

#include <cstdint>

namespace korvanta {
class ControlCore;
class TBitmap32;
class TImgView32;
} // namespace korvanta

namespace korvanta::graphics::older {

// What arrows (TDart) and lines (TLine) share: two end points with their handle squares, a strength,
// and their editing by mouse and keyboard. The points are not stored; only the strength is, which
// the two classes publish with their own defaults.
class TTwoPointPart : public TStreamableClass {
    Q_OBJECT

public:
    int Staerke() const { return FStaerke; }
    // The outline follows.
    void SetStaerke(int Value);
    // From the first point to the second (PointAngle), and their distance, as last computed.
    double Angle() const { return FAngle; }
    double Length() const { return FLength; }

    // The outline from the two points and the strength.
    virtual void CalcPoints() = 0;
    // The handle squares: 3 pixels on each side of each point.
    void CalcGrapRects();
    // With exactly Alt and the left button mmmNone; else the first point's handle gives
    // mmmDartSpitze, the second's mmmDartEnde, each with the all-directions cursor, and none the
    // default cursor. The squares are those of the last CalcGrapRects.
    TMouseMoveMode CheckMouseMoveRects(int X, int Y, ControlCore* aWinControl, vcl::TShiftState Shift);
    // Recomputes the handle squares and draws them stippled.
    void DrawMouseRects(TBitmap32* ParentBitmap);
    void FrostMarkRect();
    // Drags one point from where it was frozen; exactly Ctrl and the left button snap it to the grid.
    // Notifies.
    void MoveCorner(TMouseMoveMode MouseMoveMode, int DivX, int DivY, vcl::TShiftState Shift);
    // Both points from where they were frozen, without notification; the view scrolls to follow.
    void MovePoints(int DivX, int DivY, bool MoveOnlyInParentRect, TImgView32* ParentImgView,
                    bool& DoBreakMouseMove);
    // Arrows and lines may leave the picture.
    bool CheckRectInParentRect(int DivX, int DivY, bool MoveOnlyInParentRect, TImgView32* ParentImgView,
                               bool OnlyXY2);
    // The arrow keys move both points by 1 (10 with Ctrl), each step after the undo event with Owner
    // and "Position"; with Shift right and left move the first point alone, down and up change the
    // strength within 1..100. Escape only notifies. False for other keys.
    bool CheckKeyDown(QObject* Owner, std::uint16_t& Key, vcl::TShiftState Shift, bool MoveOnlyInParentRect,
                      TImgView32* ParentImgView, bool& HasMoved, bool WantESCDoEmpty);

protected:
    TTwoPointPart(QObject* Owner, int Staerke, QPoint First, QPoint Second);

    // Recomputes what depends on the points after they moved.
    virtual void PointsChanged() = 0;
    // The angle and the length from the points.
    void CalcAngleAndLength();
    // In the first point's handle square, or else the second's.
    bool PtInHandles(int X, int Y) const;
    // Both points in R (left and top inside, right and bottom outside).
    bool PointsInRect(const TRect& R) const;

    QPoint FFirst;
    QPoint FSecond;

private:
    int FStaerke;
    double FAngle = 0;
    double FLength = 0;
    TRect FFirstRect;
    TRect FSecondRect;
    QPoint FFrozenFirst;
    QPoint FFrozenSecond;
};

} // namespace korvanta::graphics::older
