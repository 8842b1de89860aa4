#pragma once

#include "os/WindowAutomation.h"

#include <QByteArray>

#include <memory>

// The X11 back end of window automation: windows through the window manager's EWMH hints (or the
// root window's children where no window manager runs), key presses and clicks through XTest.
// A character that the keyboard layout lacks is typed on a spare key code bound to it for the
// moment, so any text can be typed.
namespace korvanta {

// Opens the display (empty: $DISPLAY); nullptr when it does not answer or lacks XTest.
std::unique_ptr<TWindowAutomation> OpenX11WindowAutomation(const QByteArray& DisplayName = QByteArray());

// Installs the X11 back end when $DISPLAY names a display that answers; false otherwise, and the
// back end that supports nothing stays.
bool InstallX11WindowAutomation();

} // namespace korvanta
