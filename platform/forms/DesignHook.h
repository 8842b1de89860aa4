#pragma once

#include "core/VclEnums.h"

#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>

class QEvent;

namespace korvanta {

class ControlCore;
class TCanvas;

enum class TDesignEventKind {
    MouseDown,
    MouseMove,
    MouseUp,
    // The second press of a double click; MouseDown does not follow.
    DblClick,
    MouseWheel,
    // A key pressed (its typed character in Text) or let go.
    KeyDown,
    KeyUp,
    Enter,
    Exit,
    ContextPopup,
    // A press the hook saw will see no release: the control goes, or its window lost the activation.
    CaptureLost,
};

// One input event of a control in design mode, as its hook receives it: mouse positions in the
// control's client coordinates (also for its Qt-internal children), buttons, shift state and keys
// as the class library's events carry them. Nothing happens to the control unless the hook asks:
// RunPlatformHandling raises the control's events (OnMouseDown ..., OnKeyDown and OnKeyPress,
// OnEnter, the popup menu) and RunNativeHandling lets the widget react as it would in run mode
// (caret, selection, toggle, drop-down, list or tab change); each runs at most once, in the order
// the hook calls them. Valid while the hook's HandleEvent runs.
class DesignEvent {
public:
    DesignEvent(TDesignEventKind Kind, ControlCore& Control, QObject* Receiver = nullptr,
                QEvent* Event = nullptr);
    DesignEvent(const DesignEvent&) = delete;
    DesignEvent& operator=(const DesignEvent&) = delete;

    TDesignEventKind Kind() const { return m_Kind; }
    ControlCore& Control() const { return m_Control; }
    vcl::TMouseButton Button() const { return m_Button; }
    vcl::TShiftState Shift() const { return m_Shift; }
    QPoint Pos() const { return m_Pos; }
    // Wheel steps: positive away from the user.
    int WheelDelta() const { return m_WheelDelta; }
    // The virtual-key code of a key event, and the text it types.
    std::uint16_t Key() const { return m_Key; }
    QString Text() const { return m_Text; }

    void RunPlatformHandling();
    void RunNativeHandling();

private:
    const TDesignEventKind m_Kind;
    ControlCore& m_Control;
    QPointer<QObject> m_Receiver;
    QEvent* const m_Event;
    vcl::TMouseButton m_Button = vcl::TMouseButton::mbLeft;
    vcl::TShiftState m_Shift;
    QPoint m_Pos;
    int m_WheelDelta = 0;
    std::uint16_t m_Key = 0;
    QString m_Text;
    bool m_PlatformDone = false;
    bool m_NativeDone = false;
};

// What design mode puts between a control and its input (ControlCore::SetDesignHook): while set,
// every mouse, key, focus and context-menu event of the control and of its Qt-internal children
// goes to HandleEvent instead; drags and drops do not, so drops still reach designed controls.
// PaintOver draws on top of the control's own painting after each of its repaints, below its
// child controls. Moved and Sized come after the platform moved or resized the control.
class IDesignHook {
public:
    virtual ~IDesignHook() = default;
    virtual void HandleEvent(DesignEvent& Event) = 0;
    virtual void PaintOver(ControlCore& Control, TCanvas& Canvas) = 0;
    virtual void Moved(ControlCore& Control) { Q_UNUSED(Control); }
    virtual void Sized(ControlCore& Control) { Q_UNUSED(Control); }
};

} // namespace korvanta
