/*
 * Exercises the window functions against a live X display. The fixture supplies the connection,
 * makes top-level windows and child controls, and hands back the key and button events they
 * received. Each test makes its windows, calls the functions under test and compares the outcome
 * with what Xlib reports or with the events that arrived. Each test also destroys its windows,
 * since the listing looks at the desktop as a whole.
 */
#include "os/WindowsModule.h"

// Xlib's macros (None, Bool, KeyPress ...) after every Qt header.
#include "X11TestDesktop.h"

#include <X11/keysym.h>

using namespace korvanta;
using korvanta::test::X11Desktop;

namespace {

TEST_F(X11Desktop, WindowsAreListedTopmostFirstWithClassTitleAndProcess) {
    const Window lower = makeWindow("TfrmKorvantaClientMain", QStringLiteral("Korvanta"), 0);
    const Window upper = makeWindow("TurboMed", QStringLiteral("Befund – Müller"), 300);
    std::vector<TWindowListLine> list;
    ASSERT_TRUE(GetWindowList(&list));
    // Other windows may be open as well, so only a lower bound is required; it also guards the
    // indexing below.
    ASSERT_GE(list.size(), 2u);
    // The window made last lies on top, so it comes first. The two stand side by side, at x 0 and
    // 300, and still have a stacking order.
    EXPECT_EQ(list[0].Handle, upper);
    EXPECT_EQ(list[0].ClassName, QStringLiteral("TurboMed"));
    EXPECT_EQ(list[1].Handle, lower);

    TWindowsModule modules;
    modules.Execute(true);
    ASSERT_GE(modules.Count(), 2);
    EXPECT_EQ(modules.Items(0).Title, QStringLiteral("Befund – Müller"));
    EXPECT_EQ(modules.Items(0).ProcessID, quint32(QCoreApplication::applicationPid()));
    EXPECT_EQ(modules.Items(0).ExeName, QCoreApplication::applicationFilePath());
    XDestroyWindow(display, lower);
    XDestroyWindow(display, upper);
}

TEST_F(X11Desktop, ForceForegroundGivesTheWindowTheFocus) {
    const Window a = makeWindow("A", QStringLiteral("a"), 0);
    const Window b = makeWindow("B", QStringLiteral("b"), 300);
    // Going back to a second time shows that a window which has lost the focus can regain it.
    for (const Window w : {a, b, a}) {
        EXPECT_TRUE(ForceForegroundWindow(w));
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        EXPECT_EQ(focus, w);
    }
    EXPECT_EQ(GetWindowShowCmd(a), SW_SHOWNORMAL);
    EXPECT_TRUE(SetWindowShowCmd(b, SW_HIDE));
    // The server is asked directly, so the hiding is not judged by the module's own answer.
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, b, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    XDestroyWindow(display, a);
    XDestroyWindow(display, b);
}

TEST_F(X11Desktop, TypedTextAndKeysArriveInTheFocusedWindow) {
    const Window w = makeWindow("Praxis", QStringLiteral("Praxis"), 0);
    ASSERT_TRUE(ForceForegroundWindow(w));
    // Reading empties the record; the result is dropped so that the next comparison sees just the
    // keys typed from here on.
    typed(w);
    TypeText(QStringLiteral("aZ@1 "), 0);
    EXPECT_EQ(typed(w), (std::vector<KeySym>{XK_a, XK_Z, XK_at, XK_1, XK_space}));
    // Characters the layout lacks travel on a key bound to them for the moment.
    TypeText(QStringLiteral("€"), 0);
    EXPECT_EQ(typed(w), (std::vector<KeySym>{XK_EuroSign}));
    TypeText(QStringLiteral("Ä"), 0);
    EXPECT_EQ(typed(w), (std::vector<KeySym>{XK_Adiaeresis}));
    PressKey(VK_RETURN, 0, false);
    PressKey('G', ssShift, false);
    // The function key codes are consecutive, so F1 plus 4 is F5.
    PressKey(VK_F1 + 4, 0, false);
    EXPECT_EQ(typed(w), (std::vector<KeySym>{XK_Return, XK_G, XK_F5}));
    XDestroyWindow(display, w);
}

TEST_F(X11Desktop, KeyStateAndClicksAreRealInput) {
    const Window w = makeWindow("Praxis", QStringLiteral("Praxis"), 0);
    automation->SendVirtualKey(VK_SHIFT, true, false);
    EXPECT_TRUE(IsKeyDown(VK_SHIFT));
    automation->SendVirtualKey(VK_SHIFT, false, false);
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));

    ClickMouseAt(30, 40, true);
    ClickMouseAt(50, 60, false);
    // X numbers the left button 1 and the right button 3. The window stands at the screen's
    // origin, so window and screen coordinates agree.
    EXPECT_EQ(arrived(w).Clicks, (std::vector<std::tuple<unsigned, int, int>>{{1, 30, 40}, {3, 50, 60}}));
    EXPECT_FALSE(IsKeyDown(VK_LBUTTON));
    XDestroyWindow(display, w);
}

TEST_F(X11Desktop, RectangleAndWindowUnderAPointIncludeTheFrameAndTheDeepestControl) {
    const Window w = makeWindow("Praxis", QStringLiteral("Praxis"), 300);
    const Window control = makeControl(w, 20, 30, 50, 20);
    QRect rect;
    ASSERT_TRUE(GetWindowRect(w, rect));
    EXPECT_EQ(rect, QRect(300, 0, 200, 150));
    // A window manager's frame: left, right, top, bottom.
    const long extents[4] = {4, 6, 22, 8};
    // Xlib takes 32-bit property data as an array of long, even where long has 64 bits; the 4
    // counts elements, not bytes.
    XChangeProperty(display, w, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
    XSync(display, False);
    ASSERT_TRUE(GetWindowRect(w, rect));
    // The frame widens the rectangle on all sides: x 300 - 4 = 296, y 0 - 22 = -22, width 200 + 4
    // + 6 = 210, height 150 + 22 + 8 = 180.
    EXPECT_EQ(rect, QRect(296, -22, 210, 180));

    // On the screen the control covers x 320 to 369 and y 30 to 49, so (325, 35) hits it, while
    // (305, 5) hits just its parent.
    EXPECT_EQ(WindowFromPoint(300 + 25, 35), control);
    EXPECT_EQ(WindowFromPoint(300 + 5, 5), w);
    EXPECT_EQ(WindowFromPoint(100, 400), 0u) << "the bare desktop";
    EXPECT_EQ(WindowFromPoint(-5, 900), 0u) << "off the screen";
    EXPECT_EQ(GetListItemCount(control), -1);

    XDestroyWindow(display, w);
    XSync(display, False);
    // Cleared first, so that ENXIO can only stem from the call on the destroyed window.
    errno = 0;
    EXPECT_FALSE(GetWindowRect(w, rect));
    EXPECT_EQ(errno, ENXIO);
}

TEST_F(X11Desktop, PostedTextArrivesInItsWindowWithoutTheFocus) {
    const Window focused = makeWindow("A", QStringLiteral("a"), 0);
    const Window w = makeWindow("B", QStringLiteral("b"), 300);
    const Window control = makeControl(w, 10, 10, 50, 20);
    ASSERT_TRUE(ForceForegroundWindow(focused));
    typed(control);
    EXPECT_TRUE(PostWindowText(control, QStringLiteral("Ab1€\r")));
    // The carriage return arrives as the Return key, and the capital and the euro sign arrive as
    // their own symbols.
    EXPECT_EQ(typed(control), (std::vector<KeySym>{XK_A, XK_b, XK_1, XK_EuroSign, XK_Return}));
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, focused);
    EXPECT_FALSE(PostWindowText(0, QStringLiteral("x")));
    XDestroyWindow(display, focused);
    XDestroyWindow(display, w);
}

} // namespace
