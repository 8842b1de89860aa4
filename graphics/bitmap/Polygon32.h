#pragma once

#include "bitmap/Color32.h"
#include "bitmap/FixedPoint.h"

#include <vector>

namespace korvanta {

class TBitmap32;

// pfAlternate: a point is inside when a ray from it crosses the contours an odd number of times;
// pfWinding: when they wind around it at all.
enum class TPolyFillMode { pfAlternate, pfWinding };
// Kept for the callers that choose one; every mode draws with Qt's raster antialiasing.
enum class TAntialiasMode { am32times, am16times, am8times, am4times, am2times, am1times };

using TArrayOfFixedPoint = std::vector<TFixedPoint>;
using TArrayOfArrayOfFixedPoint = std::vector<TArrayOfFixedPoint>;

// Whether P lies inside the contours by the fill rule; each contour counts as closed. A point on
// the scan line of a corner belongs to the edge going down from it (the half-open rule of Qt's
// QPolygonF::containsPoint). Exact in 16.16 coordinates.
bool PtInPolygon(const TArrayOfArrayOfFixedPoint& Contours, const TFixedPoint& P, TPolyFillMode FillMode);

// A polygon of one or more contours with 16.16 fixed-point corners (the platform's TPolygon32).
// Coordinates name pixel centres: a contour through (0, 0) and (9, 0) runs through the middle of
// the pixels 0 to 9 of row 0, so its edge lights them fully, and a fill from 0 to 9 covers the
// pixels 1 to 8 and half of 0 and 9.
//
//   TPolygon32 polygon;                      // closed, pfAlternate, not antialiased
//   polygon.Add(FixedPoint(0, 0));
//   polygon.Add(FixedPoint(9, 0));
//   polygon.Add(FixedPoint(9, 9));
//   polygon.NewLine();                       // a second contour: a hole by the alternate rule
//   ...
//   polygon.Draw(bitmap, clBlack32, Color32(clYellow));
//
// The model (contours, settings, the point test, Outline) needs no display; Grow and the drawing
// calls are in korvanta_graphics_gui (Polygon32Draw.cpp).
class TPolygon32 {
public:
    // To the last contour.
    void Add(const TFixedPoint& P);
    // Starts a new contour (an empty last contour stays the one Add fills).
    void NewLine();
    // No contours, the settings kept.
    void Clear();
    const TArrayOfArrayOfFixedPoint& Points() const { return FPoints; }

    // An open polygon's edge leaves out the segment from the last corner back to the first; its
    // fill and point test close it all the same.
    bool Closed() const { return FClosed; }
    void SetClosed(bool Value) { FClosed = Value; }
    TPolyFillMode FillMode() const { return FFillMode; }
    void SetFillMode(TPolyFillMode Value) { FFillMode = Value; }
    bool Antialiased() const { return FAntialiased; }
    void SetAntialiased(bool Value) { FAntialiased = Value; }
    TAntialiasMode AntialiasMode() const { return FAntialiasMode; }
    void SetAntialiasMode(TAntialiasMode Value) { FAntialiasMode = Value; }

    bool PtInPolygon(const TFixedPoint& P) const;

    // The edges as closed contours, for Grow: a closed contour as it is, an open one as the way
    // there and back (its band then has no closing side). Settings are taken over, Closed is set.
    TPolygon32 Outline() const;
    // The band of width 2 x Delta along each contour (its sides Delta from the contour), as
    // contours that overlap nowhere, so either fill rule fills it; corners are mitred unless the
    // mitre would reach beyond (1 + EdgeSharpness) x the band width, then cut off. Delta <= 0
    // gives no contour. Settings are taken over.
    TPolygon32 Grow(TFixed Delta, double EdgeSharpness = 0) const;

    // Source-over with the colour's alpha, antialiased when Antialiased. Draw fills, then edges.
    void Draw(TBitmap32& Bitmap, TColor32 OutlineColor, TColor32 FillColor) const;
    void DrawFill(TBitmap32& Bitmap, TColor32 Color) const;
    // A line one pixel wide through the corners.
    void DrawEdge(TBitmap32& Bitmap, TColor32 Color) const;

private:
    TArrayOfArrayOfFixedPoint FPoints{{}};
    bool FClosed = true;
    TPolyFillMode FFillMode = TPolyFillMode::pfAlternate;
    bool FAntialiased = false;
    TAntialiasMode FAntialiasMode = TAntialiasMode::am8times;
};

} // namespace korvanta
