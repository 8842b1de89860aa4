#pragma once

#include "core/VclEnums.h"

#include <QPoint>

#include <functional>

class QObject;
class QWheelEvent;

// The wheel events of the user-form controls that publish them (panel, picture box).
namespace korvanta {

// Handled true ends the wheel's further handling (the parent does not scroll).
using TMouseWheelEvent = std::function<void(QObject* Sender, vcl::TShiftState Shift, int WheelDelta,
                                            QPoint MousePos, bool& Handled)>;
using TMouseWheelUpDownEvent =
    std::function<void(QObject* Sender, vcl::TShiftState Shift, QPoint MousePos, bool& Handled)>;

// OnMouseWheel (when the control has one) with the turn (120 a notch, positive away from the user),
// then, unless it took the turn, OnMouseWheelDown or OnMouseWheelUp by the turn's direction. Call
// runs each handler as the control runs its own events (ControlCore::CallHandler). True when a
// handler took the turn; a sideways turn raises nothing.
bool RaiseMouseWheelEvents(
    QObject* Sender, const QWheelEvent& Event, const TMouseWheelEvent* OnMouseWheel,
    const TMouseWheelUpDownEvent& OnMouseWheelDown, const TMouseWheelUpDownEvent& OnMouseWheelUp,
    const std::function<void(const char* Name, const std::function<void()>& Run)>& Call);

} // namespace korvanta
