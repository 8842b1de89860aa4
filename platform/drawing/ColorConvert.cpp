/*
 * Converts between TColor and QColor through 8-bit red, green and blue; only the caller's
 * ForNoneOrDefault can carry transparency into the result of ToQColor.
 */
#include "drawing/ColorConvert.h"

namespace korvanta {

QColor ToQColor(TColor Color, const QColor& ForNoneOrDefault) {
    if (Color == clNone || Color == clDefault)
        return ForNoneOrDefault;
    const TColor rgb = ColorToRGB(Color);
    return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

TColor FromQColor(const QColor& Color) {
    const QColor rgb = Color.toRgb();
    return RGBToColor(std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()));
}

} // namespace korvanta
