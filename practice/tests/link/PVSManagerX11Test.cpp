// The practice-system automation against a real X server: windows found by class and program,
// brought to the front, and what arrives in them.
#include "ReportRecorder.h"
#include "ScopedOptions.h"
#include "TestHelpers.h"
#include "TransferPatient.h"
#include "link/PVSManager.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// Xlib's macros (None, Bool, KeyPress ...) after every Qt header.
#include "X11TestDesktop.h"

#include <X11/keysym.h>

#include <iostream>

using namespace korvanta;
using korvanta::test::TReportRecorder;

namespace {

// Gives each test a freshly reset PVSManager on the X test desktop. The manager is shared by the
// whole process, so it is reset both before and after a test; otherwise a window handle or hook
// from one test could reach the next.
class PVSDesktop : public test::X11Desktop {
protected:
    test::ScopedOptions options;
    std::vector<unsigned> waits;

    void SetUp() override {
        X11Desktop::SetUp();
        ResetPVSManager();
        // Requested pauses are recorded, not slept, which keeps the tests fast and lets them
        // compare the exact sequence. The lambda captures this fixture, so it must not be called
        // after the fixture is gone.
        PVSManager().Wait = [this](unsigned ms) { waits.push_back(ms); };
    }
    void TearDown() override {
        ResetPVSManager();
        X11Desktop::TearDown();
    }
    bool reported(const TReportRecorder& reports, const QString& text) {
        return std::any_of(reports.Reports().begin(), reports.Reports().end(),
                           [&](const TReportRecorder::Report& r) { return r.Text == text; });
    }
};

TEST_F(PVSDesktop, ProfimedIsFoundByItsProgramAndGetsTheNumberTyped) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A copy of sleep running under the name pmw.exe gives the window a real process whose
    // executable can be looked up.
    const test::ScopedRunningCopy profimed(QStringLiteral("/bin/sleep"),
                                           dir.filePath(QStringLiteral("pmw.exe")), {QStringLiteral("60")});
    ASSERT_NE(profimed.ProcessID(), 0);
    // Same window class as the wanted one but another title and no process, so the class alone
    // cannot decide the match.
    const Window other = makeWindow("ThunderRT6MDIForm", QStringLiteral("Isynet"), 0);
    const Window w =
        makeWindow("ThunderRT6MDIForm", QStringLiteral("Profimed – Praxis"), 300, profimed.ProcessID());

    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty()) {
        std::cout << "xdotool is not installed: the window search is not compared with it\n";
    } else {
        QProcess search;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // xdotool has to search the test's X server, not the display inherited from the
        // environment.
        environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(displayName));
        search.setProcessEnvironment(environment);
        search.start(xdotool, {QStringLiteral("search"), QStringLiteral("--class"),
                               QStringLiteral("ThunderRT6MDIForm")});
        ASSERT_TRUE(search.waitForFinished());
        const QStringList found =
            QString::fromLatin1(search.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Containment is enough here, because the other window has the same class and may be
        // listed too.
        EXPECT_TRUE(found.contains(QString::number(w)));
    }

    TReportRecorder reports;
    TTransferPatient patient;
    patient.SetAISID("0042");
    // Reads off earlier keys, so that the later comparison sees just what the switch sends.
    typed(w);
    PVSManager().SwitchPatientInPVS(nullptr, &patient);
    EXPECT_TRUE(reported(reports, QStringLiteral("PVS Profimed gefunden...")));
    EXPECT_TRUE(
        reported(reports, QStringLiteral("Exename = ") +
                              QFileInfo(dir.filePath(QStringLiteral("pmw.exe"))).canonicalFilePath()));
    EXPECT_TRUE(reported(reports, QStringLiteral("ThunderRT6MDIForm... Title = Profimed – Praxis")));
    EXPECT_EQ(PVSManager().PVSMainFormHandle, w);
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    EXPECT_EQ(focus, w);
    // The number "0042" arrives as 4 and 2: the leading zeros are dropped. F4 comes before it and
    // Return twice after it.
    EXPECT_EQ(typed(w), (std::vector<KeySym>{XK_F4, XK_4, XK_2, XK_Return, XK_Return}));
    EXPECT_EQ(waits, (std::vector<unsigned>{1000, 200, 200, 1000, 1000}));

    QRect rect;
    ASSERT_TRUE(GetWindowRect(w, rect));
    EXPECT_EQ(rect, QRect(300, 0, 200, 150));
    // The window starts at x = 300 and is 200 wide, so (310, 10) lies inside it.
    EXPECT_EQ(WindowFromPoint(310, 10), w);
    XDestroyWindow(display, other);
    XDestroyWindow(display, w);
}

TEST_F(PVSDesktop, M1GetsAClickAtItsPointAndThePostedNumber) {
    const Window w = makeWindow("UniApplication", QStringLiteral("M1"), 300);
    const Window control = makeControl(w, 40, 60, 80, 20);
    // The point counts from the window's corner. The control covers x 40 to 119 and y 60 to 79, so
    // (50, 70) hits it at 50 - 40 = 10 and 70 - 60 = 10, the position expected for the click.
    LocalOptions().SetM1X(50);
    LocalOptions().SetM1Y(70);
    TTransferPatient patient;
    patient.SetAISID("42");
    arrived(control);
    PVSManager().SwitchPatientInPVS(nullptr, &patient);
    EXPECT_EQ(PVSManager().PVSEditControlHandle, control);
    const Arrived arrivedThere = arrived(control);
    EXPECT_EQ(arrivedThere.Clicks, (std::vector<std::tuple<unsigned, int, int>>{{1, 10, 10}}));
    // Posted into the control, then Return typed where the pointer is.
    EXPECT_EQ(arrivedThere.Keys, (std::vector<KeySym>{XK_4, XK_2, XK_Return}));
    XDestroyWindow(display, w);
}

} // namespace
