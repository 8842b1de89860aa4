#pragma once

// For tests on an X display with a window manager (tools/run-on-display.sh,
// tools/run-with-window-manager.sh): whether one runs, and a window's frame as the X server holds
// it. Links X11.

#include "TestHelpers.h"

#include <QRect>
#include <QWidget>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korvanta::test {

// A window manager announces itself on the root window.
inline bool WindowManagerRuns() {
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
    bool found = false;
    if (check != None) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                               &format, &count, &after, &data) == Success) {
            found = type == XA_WINDOW && count == 1;
            XFree(data);
        }
    }
    XCloseDisplay(display);
    return found;
}

// The window's frame as the X server holds it: the window manager's frame window around it (Qt's
// frame geometry is its own guess, kept from the last configure event). Empty before it is mapped.
inline QRect FrameOnDisplay(QWidget& Window) {
    if (!Window.isVisible() || !Window.windowHandle())
        return {};
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    ::Window id = ::Window(Window.winId());
    QRect frame;
    for (;;) {
        ::Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, id, &root, &parent, &children, &count))
            break;
        if (children)
            XFree(children);
        if (parent == root || parent == 0) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, id, &attributes) && attributes.map_state == IsViewable)
                frame = QRect(attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                              attributes.height + 2 * attributes.border_width);
            break;
        }
        id = parent;
    }
    XCloseDisplay(display);
    return frame;
}

// The frame once the window manager has framed the window and left it alone for a while; empty
// when it never framed it.
inline QRect SettledFrameOnDisplay(QWidget& Window) {
    const auto framed = [&] {
        const QRect frame = FrameOnDisplay(Window);
        return frame.isValid() && frame.size() != Window.size();
    };
    if (!WaitUntil(framed, 5000))
        return {};
    QRect last = FrameOnDisplay(Window);
    int steady = 0;
    WaitUntil(
        [&] {
            const QRect now = FrameOnDisplay(Window);
            steady = now == last ? steady + 1 : 0;
            last = now;
            return steady >= 6;
        },
        5000);
    return last;
}

} // namespace korvanta::test
