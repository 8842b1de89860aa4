/*
 * Resolves a stored colour, then reorders its bytes into an opaque pixel.
 */
#include "bitmap/Color32.h"

namespace korvanta {

TColor32 Color32(TColor Color) {
    const TColor rgb = ColorToRGB(Color);
    return korvanta::Color32(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

} // namespace korvanta
