/*
 * Translates a Qt input event into the class library's terms once, on construction, and keeps the
 * event itself for later. The constructor fills position, buttons, shift state, key and wheel
 * delta by event type. The two Run methods then hand the same event to TControlInputFilter,
 * independently of each other.
 */
#include "forms/DesignHook.h"

#include "core/Keys.h"
#include "forms/ControlCore.h"
#include "forms/ControlInputFilter_p.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include <utility>

namespace korvanta {

DesignEvent::DesignEvent(TDesignEventKind Kind, ControlCore& Control, QObject* Receiver, QEvent* Event)
    : m_Kind(Kind), m_Control(Control), m_Receiver(Receiver), m_Event(Event) {
    auto* widget = Receiver && Receiver->isWidgetType() ? static_cast<QWidget*>(Receiver) : nullptr;
    // Goes through global coordinates because the receiver may be an inner child with its own
    // origin: a press at (3, 4) in a child lying at (10, 20) of the client widget becomes (13,
    // 24).
    const auto clientPos = [&](QPointF Pos) {
        return Control.ClientWidget().mapFromGlobal(widget->mapToGlobal(Pos.toPoint()));
    };
    if (!widget || !Event)
        return;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
        const auto* mouse = static_cast<const QMouseEvent*>(Event);
        m_Button = MouseButtonFrom(mouse->button());
        m_Shift = ShiftStateFrom(mouse->modifiers(), mouse->buttons());
        if (Event->type() == QEvent::MouseButtonDblClick)
            m_Shift |= vcl::TShiftFlag::ssDouble;
        m_Pos = clientPos(mouse->position());
        break;
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<const QWheelEvent*>(Event);
        m_Shift = ShiftStateFrom(wheel->modifiers(), wheel->buttons());
        m_Pos = clientPos(wheel->position());
        m_WheelDelta = wheel->angleDelta().y();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto* key = static_cast<const QKeyEvent*>(Event);
        m_Shift = ShiftStateFrom(key->modifiers());
        m_Key = VirtualKeyFromQtKey(key->key(), key->modifiers());
        m_Text = key->text();
        break;
    }
    case QEvent::ContextMenu:
        // A context-menu event carries no button, so the right one is set here, also when the
        // keyboard asked for the menu.
        m_Button = vcl::TMouseButton::mbRight;
        m_Pos = clientPos(static_cast<const QContextMenuEvent*>(Event)->pos());
        break;
    default:
        break;
    }
}

void DesignEvent::RunPlatformHandling() {
    // The flag is set before the call, so a handler that gets back here cannot raise the events
    // twice.
    if (m_Event && !std::exchange(m_PlatformDone, true))
        TControlInputFilter::RaisePlatformEvents(m_Receiver, m_Control, m_Event);
}

void DesignEvent::RunNativeHandling() {
    if (m_Event && !std::exchange(m_NativeDone, true))
        TControlInputFilter::PassNative(m_Receiver, m_Event);
}

} // namespace korvanta
