/*
 * Holds one process-wide beep callback, which SignalBeep runs if a program has installed one.
 */
#include "BaseUtils.h"

namespace korvanta {

namespace {
std::function<void()>& beepHandler() {
    static std::function<void()> handler;
    return handler;
}
} // namespace

void SetBeepHandler(std::function<void()> handler) { beepHandler() = std::move(handler); }

void SignalBeep() {
    if (beepHandler())
        beepHandler()();
}

} // namespace korvanta
