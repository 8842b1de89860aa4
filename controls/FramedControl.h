#pragma once

#include "core/Color.h"

#include <QPointer>

#include <functional>

class QObject;

namespace korvanta {

class ControlCore;
class TLabel;
class TRoundFrameBox;

// Asked before a drop-down opens; a handler sets CanDroppedDown to false to refuse it.
using TOnBeforeDroppedDown = std::function<void(QObject* Sender, bool& CanDroppedDown)>;

// What the program's framed edits and panels share: the caption label their creator places beside
// them, and the rounded frame (RoundControlManager.h) drawn while RoundedRect is set and the control
// wants it (FrameWanted: most only without a border). Hiding or showing the control hides or shows
// label and frame box with it. A control calls FrameResized, FrameMoved and FrameVisibleChanged
// from its own size, move and visibility handling. Main thread only.
class TFramedControl {
public:
    explicit TFramedControl(ControlCore& Control) : m_Control(Control) {}
    virtual ~TFramedControl() = default;

    bool RoundedRect() const { return m_RoundedRect; }
    void SetRoundedRect(bool Value);

    // Placed and owned by the creator; null once it is gone.
    QPointer<TLabel> OwnLabel;
    // The frame box: null until the first rounded sizing; owned by the control.
    QPointer<TRoundFrameBox> RoundBox;
    // The outline of an existing frame box becomes Value, repainted while the frame is on.
    void SetRoundBoxColor(TColor Value);

protected:
    virtual bool FrameWanted() const { return m_RoundedRect; }
    // The outline colour of a new frame box.
    virtual TColor NewFrameColor() const { return 0xC0C0C0; }
    // Between the region and the box on a size change: the text rectangle of the edits.
    virtual void SetEditRect() {}

    void FrameResized();
    void FrameMoved();
    void FrameVisibleChanged();

private:
    ControlCore& m_Control;
    bool m_RoundedRect = false;
};

} // namespace korvanta
