#pragma once

#include <utility>

namespace korvanta {

// Takes an event handler off for the life of the scope and puts it back when the scope ends, also
// when an exception leaves it: a value set meanwhile raises nothing (the class library's way of
// setting a control's value without its OnChange or OnClick).
//
//   {
//       EventDetachScope silent(edit->OnChange);
//       edit->SetText(value);    // no OnChange
//   }                            // the handler is back
//
// A handler assigned to the event inside the scope is replaced by the one taken off. The event's
// owner must outlive the scope.
template <class THandler> class EventDetachScope {
public:
    explicit EventDetachScope(THandler& Event) : m_event(Event), m_saved(std::exchange(Event, THandler())) {}
    ~EventDetachScope() { m_event = std::move(m_saved); }
    EventDetachScope(const EventDetachScope&) = delete;
    EventDetachScope& operator=(const EventDetachScope&) = delete;

private:
    THandler& m_event;
    THandler m_saved;
};

} // namespace korvanta
