#pragma once

#include "core/VclEnums.h"

#include <Qt>

namespace korvanta {

// Qt's pen and brush styles for the platform's (psClear: no pen, bsClear: no brush).
Qt::PenStyle CanvasPenStyle(vcl::TPenStyle Style);
Qt::BrushStyle CanvasBrushStyle(vcl::TBrushStyle Style);

} // namespace korvanta
