#pragma once

#include "drawing/GraficUtils.h"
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
    // Parent is the owning object, whose OnChanged takes the arrow's changes.
    explicit TDart(TGraficObj* Parent = nullptr);

    TGraficObj* Parent() const { return FParent; }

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
