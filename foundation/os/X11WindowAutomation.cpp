/*
 * Drives other programs' windows over one Xlib connection: it reads window properties and
 * attributes, sends requests to the window manager and fakes input through XTest.
 * InstallX11WindowAutomation opens the display, checks for XTest, sets the error handler and hands
 * the back end to the program-wide slot. Operations that report X errors clear g_lastError, issue
 * their requests, wait for the server and then read g_lastError. Text goes character by character
 * from a key symbol to a key code, and a spare key code is rebound for characters that the first
 * two levels of the layout lack.
 */
#include "os/X11WindowAutomation.h"

#include <QDeadlineTimer>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>

namespace korvanta {

namespace {

// A window may vanish between listing and asking about it; Xlib's default handler would end the
// program. Errors are recorded instead, and the operations check them after a sync.
std::atomic<int> g_lastError{0};
// Xlib ignores the return value. Only the latest error code is kept, which is enough because the
// operations merely compare it with 0.
int recordError(Display*, XErrorEvent* event) {
    g_lastError = event->error_code;
    return 0;
}

// Letters map to the lower-case symbols, which sit on the unshifted level of their key: 'C' gives
// XK_a + 2, which is XK_c. The digit and function key ranges are contiguous on both sides, so an
// offset suffices. Shift, Ctrl and Alt map to their left-hand keys. NoSymbol means that there is
// no counterpart here.
KeySym keySymForVirtualKey(int vk) {
    if (vk >= 'A' && vk <= 'Z')
        return XK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return XK_0 + (vk - '0');
    if (vk >= VK_F1 && vk <= VK_F24)
        return XK_F1 + (vk - VK_F1);
    switch (vk) {
    case VK_BACK:
        return XK_BackSpace;
    case VK_TAB:
        return XK_Tab;
    case VK_RETURN:
        return XK_Return;
    case VK_SHIFT:
        return XK_Shift_L;
    case VK_CONTROL:
        return XK_Control_L;
    case VK_MENU:
        return XK_Alt_L;
    case VK_ESCAPE:
        return XK_Escape;
    case VK_SPACE:
        return XK_space;
    case VK_PRIOR:
        return XK_Prior;
    case VK_NEXT:
        return XK_Next;
    case VK_END:
        return XK_End;
    case VK_HOME:
        return XK_Home;
    case VK_LEFT:
        return XK_Left;
    case VK_UP:
        return XK_Up;
    case VK_RIGHT:
        return XK_Right;
    case VK_DOWN:
        return XK_Down;
    case VK_INSERT:
        return XK_Insert;
    case VK_DELETE:
        return XK_Delete;
    default:
        return NoSymbol;
    }
}

// Latin-1 characters are their own key symbols; every other character has a Unicode key symbol.
KeySym keySymForCharacter(QChar c) {
    const char16_t u = c.unicode();
    if (u == u'\r' || u == u'\n')
        return XK_Return;
    if (u == u'\t')
        return XK_Tab;
    if ((u >= 0x20 && u <= 0x7E) || (u >= 0xA0 && u <= 0xFF))
        return u;
    if (u == 0x20AC)
        return XK_EuroSign;
    // A QChar holds one UTF-16 unit, so a character beyond U+FFFF arrives as two surrogates.
    // Neither half has a key symbol, and such a character is left out of the text.
    if (u < 0x20 || c.isSurrogate())
        return NoSymbol;
    // Unicode key symbols are the code point plus 0x01000000: U+0416 becomes 0x01000416.
    return 0x01000000 | u;
}

// Owns the display connection from construction until the destructor closes it.
class TX11WindowAutomation final : public TWindowAutomation {
public:
    explicit TX11WindowAutomation(Display* display) : m_display(display), m_root(DefaultRootWindow(display)) {
        m_spareKeyCode = findSpareKeyCode();
    }
    ~TX11WindowAutomation() override {
        // The keyboard mapping belongs to the X server and outlives this connection. The spare key
        // code is therefore emptied again, and this has to happen before the display is closed.
        if (m_spareBound) {
            KeySym none[2] = {NoSymbol, NoSymbol};
            XChangeKeyboardMapping(m_display, m_spareKeyCode, 2, none, 1);
        }
        XCloseDisplay(m_display);
    }

    bool Supported() const override { return true; }

    std::vector<TTopLevelWindow> TopLevelWindows() override {
        std::vector<Window> windows;
        const std::vector<unsigned long> stacking =
            cardinals(m_root, atom("_NET_CLIENT_LIST_STACKING"), XA_WINDOW);
        // The property lists the windows bottom first, so it is copied in reverse to give topmost
        // first. The fallback below counts down for the same reason.
        if (!stacking.empty()) {
            windows.assign(stacking.rbegin(), stacking.rend());
        } else {
            // No window manager: the programs' windows are the root's children, bottom first.
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned count = 0;
            if (XQueryTree(m_display, m_root, &root, &parent, &children, &count)) {
                for (unsigned i = count; i-- > 0;)
                    windows.push_back(children[i]);
                XFree(children);
            }
        }
        std::vector<TTopLevelWindow> result;
        for (const Window w : windows) {
            XClassHint hint{};
            // Windows without a class hint are skipped, and so is one that vanished after it was
            // listed. The two strings of the hint are separate allocations and are freed one by
            // one.
            if (!XGetClassHint(m_display, w, &hint))
                continue;
            TTopLevelWindow window;
            window.ClassName = QString::fromLocal8Bit(hint.res_class);
            XFree(hint.res_name);
            XFree(hint.res_class);
            window.Title = title(w);
            window.Handle = w;
            const std::vector<unsigned long> pid = cardinals(w, atom("_NET_WM_PID"), XA_CARDINAL);
            // _NET_WM_PID is set by the program itself; where it is absent the process id stays 0.
            window.ProcessID = pid.empty() ? 0 : qint64(pid[0]);
            window.ThreadID = window.ProcessID;
            result.push_back(window);
        }
        return result;
    }

    TWindowHandle ForegroundWindow() override {
        if (windowManagerRuns()) {
            const std::vector<unsigned long> active =
                cardinals(m_root, atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
            return active.empty() ? 0 : active[0];
        }
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(m_display, &focus, &revert);
        // PointerRoot is a focus mode, not a window, so it counts as no foreground window. None is
        // already 0.
        return focus == PointerRoot ? 0 : TWindowHandle(focus);
    }

    bool ActivateWindow(TWindowHandle Wnd) override {
        if (!windowManagerRuns()) {
            // With no window manager the requests act on the window directly. It is mapped first
            // because the server refuses the focus to a window that is not viewable, and each
            // XSync brings pending errors in before g_lastError is read.
            g_lastError = 0;
            XMapRaised(m_display, Wnd);
            XSync(m_display, False);
            XSetInputFocus(m_display, Wnd, RevertToParent, CurrentTime);
            XSync(m_display, False);
            return g_lastError == 0;
        }
        // Source 2: a pager, whose requests window managers follow without focus-stealing checks.
        sendToRoot(Wnd, atom("_NET_ACTIVE_WINDOW"), {2, CurrentTime, 0});
        // The window manager acts on the message in its own time, so the active window is polled
        // every 10 ms for up to a second. The result comes from a last look at the active window,
        // not from g_lastError, which ForegroundWindow resets through cardinals.
        QDeadlineTimer deadline(1000);
        while (ForegroundWindow() != Wnd && !deadline.hasExpired())
            QThread::msleep(10);
        return ForegroundWindow() == Wnd;
    }

    int ShowState(TWindowHandle Wnd) override {
        XWindowAttributes attributes{};
        g_lastError = 0;
        // This request waits for a reply, so an error for a vanished window is already recorded
        // without an extra XSync. It has to be checked before the calls to cardinals below, which
        // clear g_lastError.
        if (!XGetWindowAttributes(m_display, Wnd, &attributes) || g_lastError)
            return 0;
        const Atom wmState = atom("WM_STATE");
        // The WM_STATE property has the type WM_STATE, hence the same atom twice.
        const std::vector<unsigned long> state = cardinals(Wnd, wmState, wmState);
        const std::vector<unsigned long> net = cardinals(Wnd, atom("_NET_WM_STATE"), XA_ATOM);
        auto has = [&](const char* name) { return std::count(net.begin(), net.end(), atom(name)) > 0; };
        // Minimised is tested first because a minimised window can keep its maximised hints.
        // Maximised needs both directions; a window stretched only vertically counts as normal.
        if ((!state.empty() && state[0] == IconicState) || has("_NET_WM_STATE_HIDDEN"))
            return SW_SHOWMINIMIZED;
        if (has("_NET_WM_STATE_MAXIMIZED_VERT") && has("_NET_WM_STATE_MAXIMIZED_HORZ"))
            return SW_SHOWMAXIMIZED;
        return SW_SHOWNORMAL;
    }

    bool SetShowState(TWindowHandle Wnd, int ShowCmd) override {
        const long maxVert = long(atom("_NET_WM_STATE_MAXIMIZED_VERT"));
        const long maxHorz = long(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
        g_lastError = 0;
        switch (ShowCmd) {
        case SW_HIDE:
            XUnmapWindow(m_display, Wnd);
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            XIconifyWindow(m_display, Wnd, DefaultScreen(m_display));
            break;
        case SW_SHOWMAXIMIZED:
            // The first value is the EWMH action: 1 adds the two maximised states, 0 in the
            // restore case below removes them. XMapRaised then also brings back a minimised or
            // hidden window.
            sendToRoot(Wnd, atom("_NET_WM_STATE"), {1, maxVert, maxHorz});
            XMapRaised(m_display, Wnd);
            break;
        case SW_SHOWNORMAL:
        case SW_RESTORE:
            sendToRoot(Wnd, atom("_NET_WM_STATE"), {0, maxVert, maxHorz});
            XMapRaised(m_display, Wnd);
            break;
        default:
            return false;
        }
        // True means that the server raised no error up to this point. The window manager may
        // carry out the change later, so ShowState can still give the old state right afterwards.
        XSync(m_display, False);
        return g_lastError == 0;
    }

    bool IsVirtualKeyDown(int VirtualKey) override {
        if (VirtualKey == VK_LBUTTON || VirtualKey == VK_RBUTTON) {
            Window root = 0, child = 0;
            int rootX = 0, rootY = 0, x = 0, y = 0;
            unsigned mask = 0;
            XQueryPointer(m_display, m_root, &root, &child, &rootX, &rootY, &x, &y, &mask);
            return mask & (VirtualKey == VK_LBUTTON ? Button1Mask : Button3Mask);
        }
        const KeyCode code = XKeysymToKeycode(m_display, keySymForVirtualKey(VirtualKey));
        if (!code)
            return false;
        char keys[32];
        XQueryKeymap(m_display, keys);
        // The key map is a field of 256 bits, one per key code: code 38 is bit 6 of byte 4.
        return keys[code / 8] & (1 << (code % 8));
    }

    void SendVirtualKey(int VirtualKey, bool Down, bool) override {
        const KeySym symbol = keySymForVirtualKey(VirtualKey);
        // A symbol that no key carries yields key code 0, which SendNativeKey ignores. The
        // extended flag has no effect, since the key symbol alone chooses the key.
        if (symbol != NoSymbol)
            SendNativeKey(XKeysymToKeycode(m_display, symbol), Down);
    }

    // The result may be the spare key code, which the next call can bind to another character.
    // Callers must therefore use the key before asking for the next one.
    bool KeyForCharacter(QChar Character, quint32& NativeKey, TShiftState& Shift) override {
        const KeySym symbol = keySymForCharacter(Character);
        if (symbol == NoSymbol)
            return false;
        if (const KeyCode code = XKeysymToKeycode(m_display, symbol)) {
            // Level 0 is the plain key, level 1 the key with Shift: 'A' is found on level 1 of the
            // key for 'a' and gives ssShift. Symbols on higher levels fall through to the spare
            // key.
            for (int level = 0; level < 2; ++level)
                if (XkbKeycodeToKeysym(m_display, code, 0, level) == symbol) {
                    NativeKey = code;
                    Shift = level == 1 ? ssShift : 0;
                    return true;
                }
        }
        // Not on the layout, or only behind AltGr: bind the spare key code to it for this key.
        if (!m_spareKeyCode)
            return false;
        // The symbol is bound to both levels, so the key types it whether or not Shift is down.
        KeySym symbols[2] = {symbol, symbol};
        XChangeKeyboardMapping(m_display, m_spareKeyCode, 2, symbols, 1);
        XSync(m_display, False);
        m_spareBound = true;
        NativeKey = m_spareKeyCode;
        Shift = 0;
        return true;
    }

    void SendNativeKey(quint32 NativeKey, bool Down) override {
        if (NativeKey == 0)
            return;
        XTestFakeKeyEvent(m_display, NativeKey, Down, CurrentTime);
        XSync(m_display, False);
    }

    void MoveMouseTo(int X, int Y) override {
        // Screen -1 stands for the screen the pointer is on; X and Y are absolute there.
        XTestFakeMotionEvent(m_display, -1, X, Y, CurrentTime);
        XSync(m_display, False);
    }

    void SendMouseButton(bool Left, bool Down) override {
        // X numbers the buttons 1 left, 2 middle, 3 right.
        XTestFakeButtonEvent(m_display, Left ? 1 : 3, Down, CurrentTime);
        XSync(m_display, False);
    }

    bool WindowRect(TWindowHandle Wnd, QRect& Rect) override {
        XWindowAttributes attributes{};
        Window child = 0;
        int x = 0, y = 0;
        g_lastError = 0;
        if (!Wnd || !XGetWindowAttributes(m_display, Wnd, &attributes) || g_lastError ||
            !XTranslateCoordinates(m_display, Wnd, m_root, 0, 0, &x, &y, &child) || g_lastError)
            return false;
        // The window manager's frame lies outside the client window, as on Windows the caption and
        // border belong to the window's rectangle.
        const std::vector<unsigned long> frame = cardinals(Wnd, atom("_NET_FRAME_EXTENTS"), XA_CARDINAL);
        const int border = attributes.border_width;
        int left = border, right = border, top = border, bottom = border;
        // The extents come in the order left, right, top, bottom. A client area of 800 x 600 at
        // (100, 130) with extents 4, 4, 26, 4 and no border gives a rectangle at (96, 104) of 808
        // x 630. Without the property only the X border is added.
        if (frame.size() >= 4) {
            left += int(frame[0]);
            right += int(frame[1]);
            top += int(frame[2]);
            bottom += int(frame[3]);
        }
        Rect = QRect(x - left, y - top, attributes.width + left + right, attributes.height + top + bottom);
        return true;
    }

    TWindowHandle WindowAt(int X, int Y) override {
        Window current = m_root;
        g_lastError = 0;
        // Each pass asks which child of the current window contains the point and steps down into
        // it, until there is none. The point is translated from the root each time, so no offsets
        // add up. A window that vanishes on the way ends the search with 0.
        for (;;) {
            Window child = None;
            int x = 0, y = 0;
            if (!XTranslateCoordinates(m_display, m_root, current, X, Y, &x, &y, &child) || g_lastError)
                return 0;
            if (child == None)
                break;
            current = child;
        }
        return current == m_root ? 0 : TWindowHandle(current);
    }

    bool PostText(TWindowHandle Wnd, const QString& Text) override {
        if (!Wnd)
            return false;
        for (const QChar c : Text) {
            quint32 code = 0;
            TShiftState shift = 0;
            if (!KeyForCharacter(c, code, shift))
                continue;
            XEvent event{};
            XKeyEvent& key = event.xkey;
            key.display = m_display;
            key.window = Wnd;
            key.root = m_root;
            key.subwindow = None;
            key.time = CurrentTime;
            key.same_screen = True;
            key.keycode = code;
            // KeyForCharacter gives no modifier but Shift, so ShiftMask is the only state needed.
            // The modifier travels in the event itself and no Shift key is pressed.
            key.state = (shift & ssShift) ? ShiftMask : 0;
            g_lastError = 0;
            key.type = KeyPress;
            XSendEvent(m_display, Wnd, True, KeyPressMask, &event);
            key.type = KeyRelease;
            XSendEvent(m_display, Wnd, True, KeyReleaseMask, &event);
            XSync(m_display, False);
            // Checked after each character, so a failure stops the text there; characters before
            // it have already been sent. An empty text gives true without asking the server about
            // the window.
            if (g_lastError)
                return false;
        }
        return true;
    }

    // X11 has no list controls of its own: what a program shows as a list is its own drawing.
    int ListItemCount(TWindowHandle) override { return -1; }

private:
    Atom atom(const char* name) { return XInternAtom(m_display, name, False); }

    // Reads a 32-bit property of any type, window and atom lists included. A missing property,
    // another type or a vanished window gives an empty list. It clears g_lastError, so a caller
    // must check its own requests first.
    std::vector<unsigned long> cardinals(Window w, Atom property, Atom type) {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> result;
        g_lastError = 0;
        if (XGetWindowProperty(m_display, w, property, 0, 1 << 16, False, type, &actualType, &format, &count,
                               &after, &data) == Success &&
            data) {
            if (format == 32) {
                // Xlib hands out format 32 data as an array of C longs, even where a long has 64
                // bits; reading it as 32-bit integers would misplace the values.
                const auto* values = reinterpret_cast<const unsigned long*>(data);
                result.assign(values, values + count);
            }
            XFree(data);
        }
        return result;
    }

    QString title(Window w) {
        Atom actualType = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        QString result;
        if (XGetWindowProperty(m_display, w, atom("_NET_WM_NAME"), 0, 1 << 16, False, atom("UTF8_STRING"),
                               &actualType, &format, &count, &after, &data) == Success &&
            data) {
            result = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(count));
            XFree(data);
            return result;
        }
        // Without the UTF-8 title the older WM_NAME property serves, read as Latin-1.
        char* name = nullptr;
        if (XFetchName(m_display, w, &name) && name) {
            result = QString::fromLatin1(name);
            XFree(name);
        }
        return result;
    }

    // Window managers that follow EWMH keep this property on the root window. It is read anew on
    // each call, so one that starts or ends later is noticed.
    bool windowManagerRuns() {
        return !cardinals(m_root, atom("_NET_SUPPORTING_WM_CHECK"), XA_WINDOW).empty();
    }

    // The message carries at most five values; those not given stay 0. It goes to the root with
    // the event masks a window manager listens on. XFlush does not wait for the server, so callers
    // sync or poll themselves.
    void sendToRoot(Window w, Atom type, std::initializer_list<long> values) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = type;
        event.xclient.format = 32;
        int i = 0;
        for (const long v : values)
            event.xclient.data.l[i++] = v;
        XSendEvent(m_display, m_root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_display);
    }

    // A key code without symbols, for characters the layout lacks.
    KeyCode findSpareKeyCode() {
        int minCode = 0, maxCode = 0, perCode = 0;
        XDisplayKeycodes(m_display, &minCode, &maxCode);
        KeySym* map = XGetKeyboardMapping(m_display, KeyCode(minCode), maxCode - minCode + 1, &perCode);
        if (!map)
            return 0;
        KeyCode spare = 0;
        for (int code = maxCode; code >= minCode && !spare; --code) {
            // The map holds perCode symbols for each key code, starting at minCode: with minCode 8
            // and perCode 7, code 10 begins at index 14. A code counts as spare when all its
            // symbols are empty. 0 is no valid key code and means that none was found.
            const KeySym* symbols = map + (code - minCode) * perCode;
            if (std::all_of(symbols, symbols + perCode, [](KeySym s) { return s == NoSymbol; }))
                spare = KeyCode(code);
        }
        XFree(map);
        return spare;
    }

    Display* m_display;
    Window m_root;
    KeyCode m_spareKeyCode = 0;
    // Set once the spare key code has been bound, so that the destructor leaves an untouched
    // mapping alone.
    bool m_spareBound = false;
};

} // namespace

std::unique_ptr<TWindowAutomation> OpenX11WindowAutomation(const QByteArray& DisplayName) {
    Display* display = XOpenDisplay(DisplayName.isEmpty() ? nullptr : DisplayName.constData());
    if (!display)
        return nullptr;
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        XCloseDisplay(display);
        return nullptr;
    }
    // The handler holds for the whole process, so errors from other Xlib connections also land in
    // g_lastError.
    XSetErrorHandler(recordError);
    return std::make_unique<TX11WindowAutomation>(display);
}

bool InstallX11WindowAutomation() {
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    std::unique_ptr<TWindowAutomation> automation = OpenX11WindowAutomation();
    if (!automation)
        return false;
    SetWindowAutomation(std::move(automation));
    return true;
}

} // namespace korvanta
