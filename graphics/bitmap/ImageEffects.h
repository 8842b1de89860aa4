#pragma once

#include "drawing/GraficUtils.h"

#include <QString>

#include <vector>

namespace korvanta {

class TBitmap32;
class TFont;

// Box blur in place, in 16.16 fixed point: Passes running sums over 2 * Radius + 1 pixels along
// every row, then along every column, each read position clamped to the bitmap. A bitmap narrower
// or lower than Radius / 2 (rounded, halves to even) only beeps. Nothing for a radius or a pass
// count of 0 or less, or without a bitmap.
void FastBlur(TBitmap32* Dst, int Radius, int Passes);

// A magnifier's lens: Lens is sized to Box and filled with Parent's pixels about Box's centre,
// enlarged Magnification times about that centre with linear filtering, and made opaque. The source
// is Box widened by half its height to the left and right and half its width above and below (its
// left or top edge held at 0 where it would fall below).
void MagnifierSample(TBitmap32& Parent, TBitmap32& Lens, const TRect& Box, double Magnification);

// Raised bevels from R inwards, one ring per contrast, each ring one pixel inside the one before.
void RaiseBevels(TBitmap32& Bitmap, const TRect& R, const std::vector<int>& Contrasts);

// The width of Text in Font as it stands, on the same device-independent 96-dpi surface.
int GetTextWidth(const QString& Text, const TFont& Font);

// The width of Text in Font, measured at four times the size for sub-pixel accuracy on a
// device-independent 96-dpi surface: width div 4 + 1; 1 for an empty text.
int TextWidth(const QString& Text, const TFont& Font);

} // namespace korvanta
