#pragma once

#include "core/Cursors.h"

#include <Qt>

#include <optional>

namespace korvanta {

// The Qt shape of a cursor number; nullopt for crDefault and numbers without a shape, which leave
// the widget's own cursor. crNone is the blank cursor.
std::optional<Qt::CursorShape> CursorShapeOf(TCursor Cursor);

} // namespace korvanta
