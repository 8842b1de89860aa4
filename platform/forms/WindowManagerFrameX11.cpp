/*
 * Asks the X server, over the display connection Qt already holds, for the frame margins a window
 * manager has stated for a window. Both public functions need that display and a window with a
 * platform handle, and otherwise return without a frame. The request sends a client message to the
 * root window and then polls the same property the plain query reads, so it blocks the calling
 * thread for up to the wait limit.
 */
#include "forms/WindowManagerFrame_p.h"

#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QHash>
#include <QThread>
#include <QWindow>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace korvanta {

namespace {

// How long a window about to show waits for the window manager to state its frame.
constexpr int FrameRequestWaitMs = 200;

Display* frameDisplay() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->display() : nullptr;
}

// The program has one display; its atoms are asked for once.
Atom frameAtom(Display* X, const char* Name) {
    // Keyed by the text of the name, so a repeated name costs no round trip to the server.
    static QHash<QByteArray, Atom> atoms;
    auto found = atoms.find(Name);
    if (found == atoms.end())
        found = atoms.insert(Name, XInternAtom(X, Name, False));
    return *found;
}

std::optional<QMargins> frameExtents(Display* X, ::Window Id) {
    const Atom extents = frameAtom(X, "_NET_FRAME_EXTENTS");
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::optional<QMargins> result;
    // A missing property still returns Success, with type None, so the type, format and count
    // checks are what reject it. The length of 4 counts 32-bit items, not bytes.
    if (XGetWindowProperty(X, Id, extents, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        type == XA_CARDINAL && format == 32 && count == 4) {
        // Left, right, top, bottom; Xlib hands 32-bit items as longs.
        const auto* values = reinterpret_cast<const long*>(data);
        // QMargins takes left, top, right, bottom, so the two middle values change places: a
        // property of 1, 2, 30, 4 becomes left 1, top 30, right 2, bottom 4.
        result = QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
    }
    // Xlib may hand out a buffer even when the checks above fail, so it is freed outside them,
    // after the values were copied.
    if (data)
        XFree(data);
    return result;
}

bool windowManagerOffers(Display* X, const char* Name) {
    const Atom supported = frameAtom(X, "_NET_SUPPORTED");
    const Atom wanted = frameAtom(X, Name);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(X, DefaultRootWindow(X), supported, 0, 1024, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        type == XA_ATOM && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i)
            found = atoms[i] == wanted;
    }
    if (data)
        XFree(data);
    return found;
}

} // namespace

std::optional<QMargins> WindowManagerFrame(const QWindow& Window) {
    Display* x = frameDisplay();
    if (!x || !Window.handle())
        return std::nullopt;
    return frameExtents(x, ::Window(Window.winId()));
}

bool RequestWindowManagerFrame(const QWindow& Window) {
    Display* x = frameDisplay();
    if (!x || !Window.handle() || !windowManagerOffers(x, "_NET_REQUEST_FRAME_EXTENTS"))
        return false;
    const ::Window id = ::Window(Window.winId());
    // A frame already stated needs no request and no wait.
    if (frameExtents(x, id))
        return true;
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = id;
    request.xclient.message_type = frameAtom(x, "_NET_REQUEST_FRAME_EXTENTS");
    request.xclient.format = 32;
    // The event goes to the root window with the substructure masks, which a window manager
    // selects there; the window it concerns is named inside the event.
    XSendEvent(x, DefaultRootWindow(x), False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(x);
    // The answer is a property of the window: asked for until it is there (Qt reads the events).
    const QDeadlineTimer deadline(FrameRequestWaitMs);
    // Each try is a round trip of its own and needs no Qt event handling. With 2 ms between tries,
    // 200 ms allows at most about 100 of them.
    while (!deadline.hasExpired()) {
        if (frameExtents(x, id))
            return true;
        QThread::msleep(2);
    }
    return false;
}

} // namespace korvanta
