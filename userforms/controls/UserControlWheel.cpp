/*
 * Turns one Qt wheel event into at most two handler calls, which share one handled flag.
 */
#include "controls/UserControlWheel.h"

#include "core/Keys.h"

#include <QWheelEvent>

namespace korvanta {

bool RaiseMouseWheelEvents(
    QObject* Sender, const QWheelEvent& Event, const TMouseWheelEvent* OnMouseWheel,
    const TMouseWheelUpDownEvent& OnMouseWheelDown, const TMouseWheelUpDownEvent& OnMouseWheelUp,
    const std::function<void(const char* Name, const std::function<void()>& Run)>& Call) {
    const int delta = Event.angleDelta().y();
    if (delta == 0)
        return false;
    const vcl::TShiftState shift = ShiftStateFrom(Event.modifiers(), Event.buttons());
    const QPoint at = Event.position().toPoint();
    bool handled = false;
    // The pointer is null for a control without this event, and the function behind it is empty
    // when no handler is set; either way the turn goes on to the up or down event.
    if (OnMouseWheel && *OnMouseWheel)
        Call("OnMouseWheel", [&] { (*OnMouseWheel)(Sender, shift, delta, at, handled); });
    if (handled)
        return true;
    // The delta is not 0 here, so its sign decides: -120 goes to OnMouseWheelDown, 120 to
    // OnMouseWheelUp.
    const TMouseWheelUpDownEvent& upDown = delta < 0 ? OnMouseWheelDown : OnMouseWheelUp;
    if (upDown)
        Call(delta < 0 ? "OnMouseWheelDown" : "OnMouseWheelUp", [&] { upDown(Sender, shift, at, handled); });
    return handled;
}

} // namespace korvanta
