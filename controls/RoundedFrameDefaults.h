#pragma once

#include "runtime/TreeViewTypes.h"

// The look of the program's rounded frames (option pages, framed edits, user-form panels): frame
// width and corner ellipse in pixels, outer and inner colour (TColor, red in the low byte).
namespace korvanta {

inline int DynBorderSize = 4;
inline int DynCornerSize = 14;
inline TColor DynOutColor = 0xFFE9E4;
inline TColor DynInColor = 0xFFF7F2;

} // namespace korvanta
