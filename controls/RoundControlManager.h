#pragma once

#include "Color.h"

#include <QPointer>

namespace korvanta {

class ControlCore;
class TPaintBox;

// The rounded frame of the program's edits and panels: the control's window is clipped to a
// rounded rectangle, and a paint box on the control's parent, one pixel around the control and
// below it, draws the outline in the colour kept in the box's Tag. It keeps no state.
class TRoundControlManager {
public:
    // Clips the control to a rounded rectangle over its bounds, corners 5 x 5.
    static void CreateReg(ControlCore& Control);
    // Creates the box when Box is null (owned by the control, Tag NewBoxColor), then puts it on the
    // control's parent at (Left - 1, Top - 1, Width + 1, Height + 1), below the control, and
    // repaints it. Nothing is placed while the control has no parent.
    static void DrawRoundImage(ControlCore& Control, QPointer<TPaintBox>& Box, TColor NewBoxColor = 0xC0C0C0);
};

} // namespace korvanta
