#pragma once

#include "core/Font.h"

#include <QFont>

namespace korvanta {

// The Qt font to draw a TFont with: its family (a missing one falls back through the system's font
// configuration), the height as pixel size, and its style. Colour is not part of a QFont.
QFont ToQFont(const TFont& Font);

} // namespace korvanta
