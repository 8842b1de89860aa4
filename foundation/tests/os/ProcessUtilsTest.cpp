/*
 * Checks the process routines against real processes: a sleep child started for the purpose and
 * the test program itself. The child has to be seen in the listings before it is killed, since the
 * later steps end it.
 */
#include "os/ProcessUtils.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvanta;

namespace {

TEST(ProcessUtils, ListingFindsOwnChildAndKillEndsIt) {
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("60")});
    ASSERT_TRUE(child.waitForStarted());
    const qint64 pid = child.processId();
    // The listing reports the file that really runs, so links on the way to sleep are resolved
    // before comparing.
    const QString program =
        QFileInfo(QStandardPaths::findExecutable(QStringLiteral("sleep"))).canonicalFilePath();

    const std::vector<TProcessEntry> entries = GetProcessEntries();
    const auto entry =
        std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.ProcessID == pid; });
    ASSERT_NE(entry, entries.end());
    EXPECT_EQ(entry->ExeName, program);

    QStringList lines = {QStringLiteral("schon da")};
    GetProcessList(&lines, true);
    EXPECT_EQ(lines.first(), QStringLiteral("schon da")) << "lines are appended";
    EXPECT_TRUE(lines.contains(program));
    EXPECT_TRUE(lines.contains(QCoreApplication::applicationFilePath()));

    EXPECT_TRUE(IsProcessRunning(QStringLiteral("SLEEP"), false));
    EXPECT_TRUE(IsProcessRunning(program.toUpper(), true));
    EXPECT_FALSE(IsProcessRunning(QStringLiteral("sleep"), true)) << "full paths compare whole";

    EXPECT_TRUE(KillProcess(pid));
    ASSERT_TRUE(child.waitForFinished(5000));
    // Qt reports CrashExit for a process ended by a signal; a sleep that ran out would give
    // NormalExit.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
}

// The last id, 2 to the power of 40, has only zeros in its low 32 bits, so cutting it to a 32-bit
// pid would turn it into 0.
TEST(ProcessUtils, KillRefusesIdsThatAreNoSingleProcess) {
    // 0 and negative ids would reach the own process group or every process.
    for (const qint64 id : {qint64(0), qint64(-1), qint64(-2), qint64(1) << 40})
        EXPECT_FALSE(KillProcess(id)) << id;
}

TEST(ProcessUtils, WithoutListNothingHappensAndOwnProgramIsKnown) {
    GetProcessList(nullptr);
    EXPECT_EQ(GetProcessExeName(QCoreApplication::applicationPid()), QCoreApplication::applicationFilePath());
    EXPECT_EQ(GetProcessExeName(0), QString());
    EXPECT_GT(GetProcessMemoryUsage(), 0);
}

} // namespace
