#pragma once

namespace korvanta {

// How a picture is resampled when it is drawn scaled or transformed (the thumbnails of the image
// manager, the 32-bit bitmaps), by the ordinals stored callers use (4 is sfSpline).
enum class TStretchFilter { sfNearest, sfDraft, sfLinear, sfCosine, sfSpline, sfLanczos, sfMitchell };

// Nearest and draft copy pixels; the others filter smoothly (bilinear).
constexpr bool StretchFilterSmooths(TStretchFilter Filter) {
    return Filter != TStretchFilter::sfNearest && Filter != TStretchFilter::sfDraft;
}

} // namespace korvanta
