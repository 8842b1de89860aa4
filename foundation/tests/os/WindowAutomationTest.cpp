/*
 * Tests key presses, mouse clicks, window lists and window queries against a fake back end that
 * stands in for the desktop. The free functions go to whichever back end SetWindowAutomation
 * installed, and the fake records their effects as text lines or answers from tables the test
 * fills. Window processes are partly real, because the module list reads program names from
 * running processes. The last test works without a back end and checks what callers get then.
 */
#include "os/WindowAutomation.h"
#include "FakeWindowAutomation.h"
#include "TestHelpers.h"
#include "os/WindowsModule.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::TFakeWindowAutomation;

namespace {

class WindowAutomationTest : public ::testing::Test {
protected:
    // Does not own the back end, which is handed over in SetUp; it may be used only until TearDown
    // replaces it.
    TFakeWindowAutomation* fake = nullptr;
    void SetUp() override {
        auto backEnd = std::make_unique<TFakeWindowAutomation>();
        // Taken before the move, after which backEnd is empty.
        fake = backEnd.get();
        SetWindowAutomation(std::move(backEnd));
    }
    void TearDown() override { SetWindowAutomation(nullptr); }
};

// Modifiers go down as Ctrl, Shift, Alt and come up in reverse around the key, so the key is
// released while they are still held.
TEST_F(WindowAutomationTest, PressKeyWrapsTheKeyInModifiersInTheirOrder) {
    PressKey('A', ssCtrl | ssShift | ssAlt, false);
    EXPECT_EQ(fake->Events, (QStringList{"down VK 0x11", "down VK 0x10", "down VK 0x12", "down VK 0x41",
                                         "up VK 0x41", "up VK 0x12", "up VK 0x10", "up VK 0x11"}));
    // The fake keeps adding to its list, so it is emptied before the next comparison.
    fake->Events.clear();
    PressKey(VK_DELETE, 0, true);
    EXPECT_EQ(fake->Events, (QStringList{"down VK 0x2e ext", "up VK 0x2e ext"}));
    EXPECT_FALSE(IsKeyDown(VK_DELETE));
}

TEST_F(WindowAutomationTest, TypeTextPressesWhatTheLayoutNeedsAndLeavesOutWhatItCannotType) {
    // Maps a character to its key code and the modifiers it needs. The euro sign is missing on
    // purpose: it is left out, and typing goes on with the next character.
    fake->Layout = {{QChar('a'), {38, 0}}, {QChar('B'), {56, ssShift}}, {QChar('@'), {24, ssCtrl | ssAlt}}};
    TypeText(QStringLiteral("a€B@"), 0);
    EXPECT_EQ(fake->Events, (QStringList{"down key 38", "up key 38",                               // a
                                         "down VK 0x10", "down key 56", "up key 56", "up VK 0x10", // B
                                         "down VK 0x11", "down VK 0x12", "down key 24", "up key 24",
                                         "up VK 0x12", "up VK 0x11"})); // @ with AltGr
}

TEST_F(WindowAutomationTest, ClickMovesThenPressesAndReleases) {
    // False stands for the right button and true for the left, as the recorded events show.
    ClickMouseAt(10, 20, false);
    ClickMouseAt(1, 2, true);
    EXPECT_EQ(fake->Events,
              (QStringList{"move 10,20", "down right", "up right", "move 1,2", "down left", "up left"}));
}

TEST_F(WindowAutomationTest, ForceForegroundRestoresAMinimisedWindowAndRetriesOnce) {
    fake->ShowStates[7] = SW_SHOWMINIMIZED;
    // The fake turns down one request, so success takes exactly two. With two refusals further
    // down both attempts are used up and the window in front stays the same.
    fake->RefusedActivations = 1;
    EXPECT_TRUE(ForceForegroundWindow(7));
    EXPECT_EQ(fake->Foreground, 7u);
    EXPECT_EQ(GetWindowShowCmd(7), SW_SHOWNORMAL);
    EXPECT_EQ(fake->ActivationRequests, 2);

    // A window already in front must not cause a request at all.
    fake->ActivationRequests = 0;
    EXPECT_TRUE(ForceForegroundWindow(7)) << "already in front";
    EXPECT_EQ(fake->ActivationRequests, 0);

    fake->RefusedActivations = 2;
    EXPECT_FALSE(ForceForegroundWindow(8));
    EXPECT_EQ(fake->Foreground, 7u);
}

TEST_F(WindowAutomationTest, WindowListAndModulesComeFromTheDesktop) {
    const qint64 ownPid = QCoreApplication::applicationPid();
    fake->Windows = {{"TfrmKorvantaClientMain", "Korvanta", 11, ownPid, ownPid},
                     {"Turbomed", "Praxis", 12, 0, 0}};
    EXPECT_FALSE(GetWindowList(nullptr));
    // The old line must disappear: the list is replaced, not extended, so two entries are expected
    // and not three.
    std::vector<TWindowListLine> list = {{"alt", 1}};
    ASSERT_TRUE(GetWindowList(&list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].ClassName, QStringLiteral("Turbomed"));
    EXPECT_EQ(list[1].Handle, 12u);

    TWindowsModule modules;
    // The argument decides whether program names are looked up; with false, as further down,
    // ExeName stays empty even for a readable process.
    modules.Execute(true);
    ASSERT_EQ(modules.Count(), 2);
    EXPECT_EQ(modules.Items(0).Title, QStringLiteral("Korvanta"));
    EXPECT_EQ(modules.Items(0).ProcessID, quint32(ownPid));
    EXPECT_EQ(modules.Items(0).ExeName, QCoreApplication::applicationFilePath());
    EXPECT_EQ(modules.Items(1).ExeName, QString()) << "no process to read";
    modules.Execute(false);
    EXPECT_EQ(modules.Items(0).ExeName, QString());
}

TEST_F(WindowAutomationTest, RectanglesPointsPostedTextAndListsComeFromTheBackEnd) {
    // The second rectangle lies inside the first. Point 130,95 is in both and gives the inner
    // window 8, while 110,60 is only in 7.
    fake->Rects = {{7, QRect(100, 50, 400, 300)}, {8, QRect(120, 90, 80, 20)}};
    fake->ListItemCounts = {{8, 2}};
    QRect rect;
    ASSERT_TRUE(GetWindowRect(7, rect));
    EXPECT_EQ(rect, QRect(100, 50, 400, 300));
    // Cleared first, so that ENXIO can only come from the call that follows.
    errno = 0;
    EXPECT_FALSE(GetWindowRect(9, rect));
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(WindowFromPoint(130, 95), 8u) << "the control inside the window";
    EXPECT_EQ(WindowFromPoint(110, 60), 7u);
    errno = 0;
    EXPECT_EQ(WindowFromPoint(10, 10), 0u);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(GetListItemCount(8), 2);
    // A window without a list gives -1, which keeps it apart from an empty list.
    EXPECT_EQ(GetListItemCount(7), -1);
    EXPECT_TRUE(PostWindowText(8, QStringLiteral("12\r")));
    EXPECT_EQ(fake->Events, (QStringList{"post 8 12\\r"}));
}

// The program of a window's process, as the practice systems' recipes test it: Wine's loader runs a
// Windows program named on its command line. The processes are copies of the shell (which waits
// for its sleep, so it stays the process), so that /proc names the loader's file.
TEST_F(WindowAutomationTest, WindowsOfWineProgramsNameTheWindowsProgram) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // After -c and its script the shell takes the remaining arguments as parameters and does not
    // run them, yet they stand on its command line. The colon after the sleep keeps the shell from
    // replacing itself with it.
    const QStringList arguments = {QStringLiteral("-c"), QStringLiteral("sleep 60; :"),
                                   QStringLiteral("C:\\P\\pmw.exe"), QStringLiteral("x")};
    const test::ScopedRunningCopy loader(QStringLiteral("/bin/sh"),
                                         dir.filePath(QStringLiteral("wine64-preloader")), arguments);
    // Has the same arguments as the loader, so only the name of the program file can make the
    // difference in the result.
    const test::ScopedRunningCopy native(QStringLiteral("/bin/sh"), dir.filePath(QStringLiteral("praxis")),
                                         arguments);
    ASSERT_NE(loader.ProcessID(), 0);
    ASSERT_NE(native.ProcessID(), 0);
    // No process has the last id: it cannot be read.
    const struct {
        const char* name;
        qint64 pid;
        QString expected;
    } rows[] = {
        {"loader", loader.ProcessID(), QStringLiteral("C:\\P\\pmw.exe")},
        {"native", native.ProcessID(), QFileInfo(dir.filePath(QStringLiteral("praxis"))).canonicalFilePath()},
        {"unreadable", 0x7FFFFFF0, QString()},
    };
    // Handles count up from 1, because 0 means no window. The order of the rows is kept, so the
    // index used below fits both lists.
    for (const auto& row : rows)
        fake->Windows.push_back(
            {"ThunderRT6MDIForm", row.name, TWindowHandle(fake->Windows.size() + 1), row.pid, row.pid});

    TWindowsModule modules;
    modules.Execute(true);
    ASSERT_EQ(modules.Count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(modules.Items(i).ExeName, rows[i].expected) << rows[i].name;
}

TEST(WindowAutomationUnsupported, EveryRoutineFailsAndTheReasonIsReportedOnce) {
    // Without a back end the functions still work, but report that nothing is supported.
    SetWindowAutomation(nullptr);
    ResetProtocolManager();
    QStringList reports;
    ProtocolManager().SetOnSendProtocol(
        [&](TProtocolManager&, std::unique_ptr<TProtocolClass> report) { reports << report->Text; });
    std::vector<TWindowListLine> list = {{"alt", 1}};
    EXPECT_FALSE(WindowAutomation().Supported());
    // The list counts as read but is empty, so the old entry is gone although the call returns
    // true.
    EXPECT_TRUE(GetWindowList(&list));
    EXPECT_TRUE(list.empty());
    EXPECT_FALSE(ForceForegroundWindow(5));
    EXPECT_EQ(GetWindowShowCmd(5), 0);
    EXPECT_FALSE(IsKeyDown(VK_SHIFT));
    PressKey('A', ssShift, false);
    ClickMouseAt(1, 1, true);
    QRect rect;
    // ENOTSUP tells a missing back end from an unknown window, which gives ENXIO.
    errno = 0;
    EXPECT_FALSE(GetWindowRect(5, rect));
    EXPECT_EQ(errno, ENOTSUP);
    EXPECT_EQ(WindowFromPoint(1, 1), 0u);
    EXPECT_FALSE(PostWindowText(5, QStringLiteral("1")));
    EXPECT_EQ(GetListItemCount(5), -1);
    // Many calls were made above, yet the reason is reported a single time.
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].startsWith(QStringLiteral("TWindowAutomation... ")));
    // The handler refers to the local list of reports, so it has to be removed before the test
    // returns.
    ResetProtocolManager();
}

} // namespace
