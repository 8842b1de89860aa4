#pragma once

#include <functional>

namespace korvanta {

// A placeholder that callers invoke in empty branches.
inline void NoOperation() {}

// The system's default sound. The GUI programs install the handler (QApplication::beep); without
// one the call does nothing.
void SignalBeep();
void SetBeepHandler(std::function<void()> handler);

} // namespace korvanta
