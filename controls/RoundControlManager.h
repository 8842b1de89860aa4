#pragma once

#include "core/Color.h"
#include "widgets/PaintBox.h"

#include <QPointer>

namespace korvanta {

class ControlCore;

// The frame behind a rounded control: a paint box on the control's parent, one pixel around the
// control and below it. The outline colour is a field of its own: Tag stays free for the box's
// users.
class TRoundFrameBox : public TPaintBox {
public:
    using TPaintBox::TPaintBox;
    TColor FrameColor = 0xC0C0C0;
};

// The rounded frame of the program's edits and panels: the control's window is clipped to a
// rounded rectangle, and a frame box draws the outline. It keeps no state.
class TRoundControlManager {
public:
    // Clips the control to a rounded rectangle over its bounds, corners 5 x 5.
    static void CreateReg(ControlCore& Control);
    // Creates the box when Box is null (owned by the control, outline NewBoxColor), then puts it on
    // the control's parent at (Left - 1, Top - 1, Width + 1, Height + 1), below the control, and
    // repaints it. The box is filled with RoundedControlParentColor. Nothing is placed while the
    // control has no parent.
    static void DrawRoundImage(ControlCore& Control, QPointer<TRoundFrameBox>& Box,
                               TColor NewBoxColor = 0xC0C0C0);
};

} // namespace korvanta
