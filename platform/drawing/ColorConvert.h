#pragma once

#include "core/Color.h"

#include <QColor>

namespace korvanta {

// The colour to draw with: system colours through ColorToRGB's fixed table; clNone and clDefault
// mean "whatever the place of use takes", given as ForNoneOrDefault.
QColor ToQColor(TColor Color, const QColor& ForNoneOrDefault = Qt::transparent);

// The colour value of an RGB colour; alpha is dropped.
TColor FromQColor(const QColor& Color);

} // namespace korvanta
