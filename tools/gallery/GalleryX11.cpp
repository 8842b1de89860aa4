// Whether a window manager runs on the X display: apart from the rest, as Xlib's names (None,
// Bool, Status) would clash with Qt's.
#include "Gallery.h"

#include <QGuiApplication>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

bool korvanta::gallery::GalleryWindowManagerRuns() {
    static const bool runs = [] {
        const auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
        Display* display = x11 ? x11->display() : nullptr;
        if (!display)
            return false;
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == 0)
            return false;
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool found = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                              &type, &format, &count, &after, &data) == Success &&
                           data && count > 0;
        if (data)
            XFree(data);
        return found;
    }();
    return runs;
}
