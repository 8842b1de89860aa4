#pragma once

#include "GraficObjEnums.h"
#include "drawing/GraficUtils.h"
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
    // Parent is the owning object, whose OnChanged takes the line's changes.
    explicit TLine(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }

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
