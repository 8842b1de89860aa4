#pragma once

#include <QString>

namespace korvanta {

class TBitmap32;
class TFont;

// Box blur in place, in 16.16 fixed point: Passes running sums over 2 * Radius + 1 pixels along
// every row, then along every column, each read position clamped to the bitmap. A bitmap narrower
// or lower than Radius / 2 (rounded, halves to even) only beeps. Nothing for a radius or a pass
// count of 0 or less, or without a bitmap.
void FastBlur(TBitmap32* Dst, int Radius, int Passes);

// The width of Text in Font, measured at four times the size for sub-pixel accuracy on a
// device-independent 96-dpi surface: width div 4 + 1; 1 for an empty text.
int TextWidth(const QString& Text, const TFont& Font);

} // namespace korvanta
