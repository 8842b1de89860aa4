/*
 * Setters store the value, numbers limited only from below, then call OnChange if one is set, even
 * when the value stayed the same.
 */
#include "core/ControlScrollBar.h"

#include <algorithm>

namespace korvanta {

void TControlScrollBar::SetIncrement(int Value) {
    m_Increment = std::max(1, Value);
    changed();
}

void TControlScrollBar::SetPosition(int Value) {
    m_Position = std::max(0, Value);
    changed();
}

void TControlScrollBar::SetRange(int Value) {
    m_Range = std::max(0, Value);
    changed();
}

void TControlScrollBar::SetVisible(bool Value) {
    m_Visible = Value;
    changed();
}

void TControlScrollBar::changed() {
    if (OnChange)
        OnChange();
}

} // namespace korvanta
