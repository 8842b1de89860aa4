/*
 * Keeps a control's mask, text rectangle and frame box in step with its size, position and
 * visibility. A size change sets the region, then the text rectangle, then draws the box, while a
 * move only redraws the box.
 */
#include "FramedControl.h"

#include "RoundControlManager.h"
#include "forms/ControlCore.h"
#include "widgets/Label.h"

#include <QRegion>
#include <QWidget>

namespace korvanta {

void TFramedControl::SetRoundedRect(bool Value) {
    if (m_RoundedRect == Value)
        return;
    m_RoundedRect = Value;
    // FrameResized does not remove a mask, so an old one would go on clipping the widget.
    if (!Value)
        m_Control.Widget().clearMask();
    FrameResized();
    // Tested after FrameResized, which may just have created the box.
    if (RoundBox)
        RoundBox->SetVisible(Value && m_Control.Visible());
}

void TFramedControl::SetRoundBoxColor(TColor Value) {
    if (!RoundBox || !RoundedRect())
        return;
    RoundBox->FrameColor = Value;
    RoundBox->Repaint();
}

void TFramedControl::FrameResized() {
    const bool framed = FrameWanted();
    if (framed)
        TRoundControlManager::CreateReg(m_Control);
    SetEditRect();
    if (framed)
        TRoundControlManager::DrawRoundImage(m_Control, RoundBox, NewFrameColor());
}

void TFramedControl::FrameMoved() {
    if (FrameWanted())
        TRoundControlManager::DrawRoundImage(m_Control, RoundBox, NewFrameColor());
}

void TFramedControl::FrameVisibleChanged() {
    const bool visible = m_Control.Visible();
    if (OwnLabel)
        OwnLabel->SetVisible(visible);
    if (RoundBox)
        RoundBox->SetVisible(visible);
}

} // namespace korvanta
