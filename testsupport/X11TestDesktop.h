#pragma once

#include "os/X11WindowAutomation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <tuple>
#include <vector>

// Tests of window automation against a real X server of their own: Xvfb, without a window manager,
// started once per test suite. A test connection makes the windows and reads what arrives in them;
// the X11 back end is installed for each test. Without Xvfb every test skips with a message.
// Header only: a test that includes it links X11 and korvanta_foundation_x11.
namespace korvanta::test {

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
        // -noreset: a server resets when its last client leaves, and refuses connections meanwhile;
        // every test closes its connections, so the next one would fail to connect now and then.
        server->start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("640x480x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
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

    // A mapped 200 x 150 top-level at (x, 0) with WM_CLASS, title and _NET_WM_PID (the test's own
    // process unless another is named), reading key presses and clicks.
    Window makeWindow(const char* className, const QString& title, int x, qint64 pid = 0) {
        const Window w = XCreateSimpleWindow(display, DefaultRootWindow(display), x, 0, 200, 150, 0, 0, 0);
        XClassHint hint{const_cast<char*>("probe"), const_cast<char*>(className)};
        XSetClassHint(display, w, &hint);
        const QByteArray utf8 = title.toUtf8();
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_NAME", False),
                        XInternAtom(display, "UTF8_STRING", False), 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.constData()), int(utf8.size()));
        const long owner = long(pid > 0 ? pid : QCoreApplication::applicationPid());
        XChangeProperty(display, w, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&owner), 1);
        XSelectInput(display, w, KeyPressMask | ButtonPressMask);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }

    // A mapped child window (a control) at a point of its parent, reading key presses and clicks.
    Window makeControl(Window parent, int x, int y, int width, int height) {
        const Window w =
            XCreateSimpleWindow(display, parent, x, y, unsigned(width), unsigned(height), 0, 0, 0);
        XSelectInput(display, w, KeyPressMask | ButtonPressMask);
        XMapWindow(display, w);
        XSync(display, False);
        return w;
    }

    // What reached w since the last call: the key symbols of its key presses (modifiers left out)
    // and its clicks as (button, x, y) in its own coordinates.
    struct Arrived {
        std::vector<KeySym> Keys;
        std::vector<std::tuple<unsigned, int, int>> Clicks;
    };
    Arrived arrived(Window w) {
        XSync(display, False);
        Arrived result;
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
            if (event.type == ButtonPress && event.xbutton.window == w)
                result.Clicks.emplace_back(event.xbutton.button, event.xbutton.x, event.xbutton.y);
            if (event.type != KeyPress || event.xkey.window != w)
                continue;
            KeySym symbol = NoSymbol;
            char text[8];
            XLookupString(&event.xkey, text, sizeof text, &symbol, nullptr);
            if (!IsModifierKey(symbol))
                result.Keys.push_back(symbol);
        }
        return result;
    }
    std::vector<KeySym> typed(Window w) { return arrived(w).Keys; }
};

} // namespace korvanta::test
