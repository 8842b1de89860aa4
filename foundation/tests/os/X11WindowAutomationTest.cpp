#include "os/X11WindowAutomation.h"
#include "os/WindowsModule.h"

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

using namespace korvanta;

namespace {

// The back end against a real X server of its own (Xvfb, no window manager): a test connection
// makes the windows and reads what arrives in them.
class X11Desktop : public ::testing::Test {
protected:
    static inline QProcess* server = nullptr;
    static inline QByteArray displayName;
    static inline QString skipReason;

    static void SetUpTestSuite() {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            skipReason =
                QStringLiteral("Xvfb is not installed (Debian package xvfb): the X11 back end is not tested");
            return;
        }
        server = new QProcess;
        // -displayfd 1: the server takes a free display and writes its number to standard output.
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp")});
        if (!server->waitForReadyRead(15000)) {
            skipReason = QStringLiteral("Xvfb did not start: ") +
                         QString::fromLocal8Bit(server->readAllStandardError());
            return;
        }
        displayName = ":" + server->readLine().trimmed();
    }
    static void TearDownTestSuite() {
        if (server) {
            server->terminate();
            server->waitForFinished(5000);
            delete server;
            server = nullptr;
        }
    }

    Display* display = nullptr;
    TWindowAutomation* automation = nullptr;

    void SetUp() override {
        if (!skipReason.isEmpty())
            GTEST_SKIP() << skipReason.toStdString();
        display = XOpenDisplay(displayName.constData());
        ASSERT_TRUE(display);
        std::unique_ptr<TWindowAutomation> backEnd = OpenX11WindowAutomation(displayName);
        ASSERT_TRUE(backEnd);
        automation = backEnd.get();
        SetWindowAutomation(std::move(backEnd));
    }
    void TearDown() override {
        SetWindowAutomation(nullptr);
        if (display)
            XCloseDisplay(display);
    }

    Window makeWindow(const char* className, const QString& title, int x) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 0, 200, 150, 0, 0, 0);
        XClassHint hint{const_cast<char*>("probe"), const_cast<char*>(className)};
        XSetClassHint(display, w, &hint);
        const QByteArray utf8 = title.toUtf8();
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
        const long pid = long(QCoreApplication::applicationPid());
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
        XSelectInput(display, w, KeyPressMask | ButtonPressMask);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }

    // The key symbols of the key presses that reached w, as the window reads them.
    std::vector<KeySym> typed(Window w) {
        XSync(display, False);
        std::vector<KeySym> result;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            if (event.type != KeyPress || event.xkey.window != w)
                continue;
            KeySym symbol = NoSymbol;
            char text[8];
            XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
            if (!IsModifierKey(symbol))
                result.push_back(symbol);
        }
        return result;
    }
};

TEST_F(X11Desktop, WindowsAreListedTopmostFirstWithClassTitleAndProcess) {
    const Window lower = makeWindow("TfrmKorvantaClientMain", QStringLiteral("Korvanta"), 0);
    const Window upper = makeWindow("TurboMed", QStringLiteral("Befund – Müller"), 300);
    std::vector<TWindowListLine> list;
    ASSERT_TRUE(GetWindowList(&list));
    ASSERT_GE(list.size(), 2u);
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
    for (const Window w : {a, b, a}) {
        EXPECT_TRUE(ForceForegroundWindow(w));
        Window focus = 0;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        EXPECT_EQ(focus, w);
    }
    EXPECT_EQ(GetWindowShowCmd(a), SW_SHOWNORMAL);
    EXPECT_TRUE(SetWindowShowCmd(b, SW_HIDE));
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, b, &attributes);
    EXPECT_EQ(attributes.map_state, IsUnmapped);
    XDestroyWindow(display, a);
    XDestroyWindow(display, b);
}

TEST_F(X11Desktop, TypedTextAndKeysArriveInTheFocusedWindow) {
    const Window w = makeWindow("Praxis", QStringLiteral("Praxis"), 0);
    ASSERT_TRUE(ForceForegroundWindow(w));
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
    XSync(display, False);
    std::vector<std::tuple<unsigned, int, int>> clicks;
    while (XPending(display)) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == ButtonPress && event.xbutton.window == w)
            clicks.emplace_back(event.xbutton.button, event.xbutton.x, event.xbutton.y);
    }
    EXPECT_EQ(clicks, (std::vector<std::tuple<unsigned, int, int>>{{1, 30, 40}, {3, 50, 60}}));
    EXPECT_FALSE(IsKeyDown(VK_LBUTTON));
    XDestroyWindow(display, w);
}

} // namespace
