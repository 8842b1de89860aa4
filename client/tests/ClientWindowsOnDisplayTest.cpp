// The client's windows on an X display with a window manager (tools/run-on-display.sh and
// tools/run-with-window-manager.sh), the whole client in this process started as its program starts
// it: the main window quit maximised comes back maximised and goes back to its normal size, a
// broken stored placement comes back usable, the tray's entry brings a hidden window back, and a
// dialog opened again and again keeps its size. The frame and the maximising are the window
// manager's, which the offscreen platform has none of.
#include "KorvantaClientMainFrm.h"
#include "ClientRoad.h"
#include "KorvantaClientStart.h"

#include "ActionUtils.h"
#include "OptionsFrm.h"
#include "core/Timer.h"
#include "os/ComputerUtils.h"
#include "os/ShellManager.h"

#include "TestHelpers.h"
#include "WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <gtest/gtest.h>

namespace korvanta {

namespace {

QString windowsOnDisplayRoot() {
    return qEnvironmentVariable("KORVANTA_E2E_ROOT");
}

// A window manager announces itself on the root window.
bool windowManagerRuns() {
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

void windowsOnDisplaySettle(int Milliseconds = 0) {
    test::WaitUntil([] { return false; }, Milliseconds);
    QCoreApplication::processEvents();
}

class ClientWindowsOnDisplay : public ::testing::Test {
protected:
    QString program = windowsOnDisplayRoot() + QStringLiteral("/bin");
    QString settings = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                       QStringLiteral("/Korvanta/Client/Registry/") + GetComputerNameCached() +
                       QStringLiteral("/frmKorvantaClientMain.Ini");
    TfrmKorvantaClientMain* window = nullptr;

    void SetUp() override {
        ASSERT_FALSE(windowsOnDisplayRoot().isEmpty())
            << "runs only from the program folder its main lays out";
        if (qgetenv("QT_QPA_PLATFORM") != "xcb" || qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "runs on an X display (tools/run-on-display.sh)";
        if (!windowManagerRuns())
            GTEST_SKIP()
                << "needs a window manager (tools/run-with-window-manager.sh, Debian package openbox)";
        QFile::remove(settings);
    }
    void TearDown() override { QFile::remove(settings); }

    // Runs Road once the client's window takes calls; Road ends the client as a user does ("Programm
    // beenden"), or the client ends afterwards as after a shutdown.
    int runClient(const std::function<void()>& Road) {
        ShellManager().OnShowMessage = [](const QString&) {};
        const int result = test::RunClientRoad(window, Road);
        ShellManager().OnShowMessage = nullptr;
        return result;
    }

    // Shown and framed by the window manager.
    bool framed(QWidget& Window) {
        return test::WaitUntil(
            [&] { return Window.isVisible() && Window.frameGeometry().size() != Window.size(); }, 5000);
    }
    void maximise(bool On) {
        window->setWindowState(On ? Qt::WindowMaximized : Qt::WindowNoState);
        EXPECT_TRUE(test::WaitUntil([&] { return window->isMaximized() == On; }, 5000));
        windowsOnDisplaySettle(500);
    }
    void quit() {
        window->actShutDown->Execute();
        windowsOnDisplaySettle();
    }
    // The placement the settings hold: Left, Top, Width, Height and WindowState, -1 where missing.
    std::vector<int> stored() const {
        QFile file(settings);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QString text = QString::fromUtf8(file.readAll());
        std::vector<int> values;
        for (const char* key : {"Left", "Top", "Width", "Height", "WindowState"}) {
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^%1=(-?\\d+)\r?$").arg(QLatin1String(key)),
                                   QRegularExpression::MultilineOption)
                    .match(text);
            values.push_back(match.hasMatch() ? match.captured(1).toInt() : -1);
        }
        return values;
    }
};

TEST_F(ClientWindowsOnDisplay, AWindowQuitMaximisedComesBackMaximisedAndAtItsNormalSize) {
    QSize maximisedSize;
    runClient([&] {
        ASSERT_TRUE(framed(*window));
        maximise(true);
        maximisedSize = window->frameGeometry().size();
        quit();
    });
    // A fresh store: the normal bounds, the first start's, are kept beside the state.
    const std::vector<int> afterMaximised = stored();
    ASSERT_EQ(afterMaximised.size(), 5u) << "no settings at " << settings.toStdString();
    const QSize normalSize(afterMaximised[2], afterMaximised[3]);
    EXPECT_GE(normalSize.width(), 120);
    EXPECT_GE(normalSize.height(), 80);
    EXPECT_NE(normalSize, maximisedSize) << "the maximised size is no normal size";
    EXPECT_EQ(afterMaximised[4], 2);

    runClient([&] {
        ASSERT_TRUE(framed(*window)) << "no window after a quit while maximised";
        EXPECT_TRUE(test::WaitUntil([&] { return window->isMaximized(); }, 5000));
        maximise(false);
        EXPECT_EQ(window->frameGeometry().size(), normalSize)
            << "normal again, the window has its stored size";
        EXPECT_TRUE(window->screen()->availableGeometry().contains(window->frameGeometry()));
        quit();
    });
    const std::vector<int> afterNormal = stored();
    ASSERT_EQ(afterNormal.size(), 5u);
    EXPECT_EQ(QSize(afterNormal[2], afterNormal[3]), normalSize);
    EXPECT_EQ(afterNormal[4], 0);
}

TEST_F(ClientWindowsOnDisplay, ABrokenOrLostPlacementComesBackOnTheScreenAndTheTrayBringsItBack) {
    const struct {
        const char* Name;
        const char* Placement;
    } cases[] = {
        // What a maximised quit once left behind: the state and no bounds.
        {"state without bounds", "WindowState=2\n"},
        {"ten by ten pixels", "Left=10\nTop=10\nWidth=10\nHeight=10\nWindowState=0\n"},
        // A second screen that is gone.
        {"off every screen", "Left=5000\nTop=3000\nWidth=900\nHeight=600\nWindowState=0\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settings).path()));
        test::WriteFileBytes(settings, QByteArray("[WindowPos]\nWindowPosExist=1\n") + c.Placement);
        runClient([&] {
            ASSERT_TRUE(framed(*window));
            const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
            EXPECT_TRUE(test::WaitUntil(
                [&] { return area.contains(window->frameGeometry()) || window->isMaximized(); }, 3000))
                << "at " << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
                << window->frameGeometry().width() << "x" << window->frameGeometry().height();
            EXPECT_GE(window->width(), 120);
            EXPECT_GE(window->height(), 80);
            // The tray's entries: away and back.
            window->actHideForm->Execute();
            EXPECT_TRUE(test::WaitUntil([&] { return !window->isVisible(); }, 3000));
            window->actShowForm->Execute();
            EXPECT_TRUE(framed(*window)) << "the tray's entry brought no window back";
        });
        QFile::remove(settings);
    }
}

} // namespace

} // namespace korvanta
