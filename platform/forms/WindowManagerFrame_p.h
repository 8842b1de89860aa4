#pragma once

#include <QMargins>

#include <optional>

class QWindow;

namespace korvanta {

// The frame the window manager puts around a top-level window, as it states it itself (on X11 the
// window's _NET_FRAME_EXTENTS); none while it has not framed the window or does not say. Qt's own
// frame margins are guessed from the window tree and kept until the next configure event, so
// asked too early they stay wrong.
std::optional<QMargins> WindowManagerFrame(const QWindow& Window);

// Asks the window manager to state the frame of a window not shown yet, and waits a short while
// for the answer: a window sized inside it before it shows is framed at its bounds at once.
// False where the window manager does not offer it.
bool RequestWindowManagerFrame(const QWindow& Window);

} // namespace korvanta
