/*
 * Runs TServicesManager over TProcessServiceBackend with real child processes, from installation
 * through start, status and stop to removal. The fixture points the XDG folders at a temporary
 * directory and hands the program its service name through the environment. The tests learn the
 * process ID from the lock file, as the manager's calls do not return it. Status values seen here
 * are 0 for unknown, 1 for stopped and 4 for running.
 */
#include "ProcessServiceBackend.h"
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "ServicesUtils.h"
#include "TestHelpers.h"
#include "os/ProcessUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The session a process belongs to, from /proc/<pid>/stat (the field after the parent and group).
qint64 SessionOf(qint64 pid) {
    // The program name in parentheses may itself hold spaces or parentheses, so the split begins
    // after the last one. "42 (a b) S 1 42 42" leaves "S 1 42 42", whose field 3 is the session;
    // with too few fields the result is 0.
    const QByteArray stat = ReadFileBytes(QStringLiteral("/proc/%1/stat").arg(pid));
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    return fields.value(3).toLongLong();
}

// The services manager on plain processes, with the user's configuration and run-time folders of
// its own; the service is the lock holder. Waits move a fake clock and let a little real time pass.
class ProcessServicesTest : public ::testing::Test {
protected:
    ProcessServicesTest()
        : m_config("XDG_CONFIG_HOME", (Dir.path() + QStringLiteral("/config")).toUtf8()),
          m_runtime("XDG_RUNTIME_DIR", Dir.path().toUtf8()),
          m_name("SERVICE_LOCK_HOLDER_NAME", "KorvantaTest"), m_scopedClock(Clock) {
        // The XDG rules want the run-time folder accessible to its owner alone (mode 0700).
        QFile::setPermissions(Dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        Manager.SetBackend(std::make_unique<TProcessServiceBackend>());
        // The clock moves by the full wait while the thread sleeps a tenth of it: 100 ms cost 10
        // ms, and below 10 ms the sleep is 0. The real share lets the child process take its lock
        // or end between two polls.
        Manager.OnPollWait = [this](int Ms) {
            Clock.Advance(Ms);
            QThread::msleep(ulong(Ms / 10));
        };
    }
    ~ProcessServicesTest() override {
        // Whatever a failed test left running goes with it.
        qint64 pid = 0;
        // The lock file can outlive its process and the system may reuse the process ID, so the
        // signal goes out only if that ID now runs a program with the holder's file name. The
        // environment members still exist here, as a destructor's body runs before its members
        // end.
        if (QLockFile(ServiceLockFileName(QStringLiteral("KorvantaTest")))
                .getLockInfo(&pid, nullptr, nullptr) &&
            QFileInfo(GetProcessExeName(pid)).fileName() == QFileInfo(Holder).fileName())
            ::kill(pid_t(pid), SIGKILL);
    }
    // Measures on the fake clock, so the result is the sum of the waits asked for, not the real
    // time spent.
    qint64 WaitedMs(qint64 sinceNs) const { return (Clock.MonotonicNanoseconds() - sinceNs) / 1000000; }

    const QString Holder = QStringLiteral(KORVANTA_SERVICE_LOCK_HOLDER);
    // Dir and Clock stay declared above the scoped members, which are initialised from them and
    // must end before them.
    QTemporaryDir Dir;
    TFakeClock Clock;
    TReportRecorder Reports;
    TServicesManager Manager;

private:
    ScopedEnvironmentVariable m_config;
    ScopedEnvironmentVariable m_runtime;
    ScopedEnvironmentVariable m_name;
    ScopedClock m_scopedClock;
};

TEST_F(ProcessServicesTest, StartRunsTheProgramAndStopEndsIt) {
    EXPECT_FALSE(Manager.LocalServiceExist(QStringLiteral("KorvantaTest")));
    ASSERT_TRUE(
        Manager.InstallLocalService(Holder, QStringLiteral("KorvantaTest"), QStringLiteral("Korvanta Test")));
    EXPECT_TRUE(Manager.LocalServiceExist(QStringLiteral("KorvantaTest")));
    EXPECT_EQ(QFileInfo(TProcessServiceBackend::RegistrationFolder() + QStringLiteral("/KorvantaTest.conf"))
                      .permissions() &
                  (QFile::ReadGroup | QFile::ReadOther),
              0);
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 1u);
    // One installed service gives exactly one line: display name, service name, state and type,
    // ended by CR LF.
    EXPECT_EQ(Manager.DisplayServicesList(QString()),
              QStringLiteral("Korvanta Test;KorvantaTest;gestoppt;eigener Prozess\r\n"));

    ASSERT_TRUE(Manager.Start(QString(), QStringLiteral("KorvantaTest")));
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 4u);
    qint64 pid = 0;
    ASSERT_TRUE(
        QLockFile(ServiceLockFileName(QStringLiteral("KorvantaTest"))).getLockInfo(&pid, nullptr, nullptr));
    // A session of its own keeps the service out of reach of the terminal signals that the session
    // of its starter gets.
    EXPECT_NE(SessionOf(pid), SessionOf(::getpid()));
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("KorvantaTest")));

    ASSERT_TRUE(Manager.Stop(QString(), QStringLiteral("KorvantaTest")));
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 1u);
    // Signal 0 delivers nothing and only asks whether the process exists. A zombie would still
    // answer, so the ended program must also have been reaped by now.
    EXPECT_NE(::kill(pid_t(pid), 0), 0);
    // The lock file of the ended program stays behind; it counts as stopped, and a new start wins.
    EXPECT_TRUE(QFileInfo::exists(ServiceLockFileName(QStringLiteral("KorvantaTest"))));
    ASSERT_TRUE(Manager.Start(QString(), QStringLiteral("KorvantaTest")));
    ASSERT_TRUE(Manager.Stop(QString(), QStringLiteral("KorvantaTest")));
    // The refused second start above is covered too: it returns false without a report.
    EXPECT_TRUE(Reports.Reports().empty());

    ASSERT_TRUE(Manager.UninstallLocalService(QStringLiteral("KorvantaTest")));
    EXPECT_FALSE(Manager.LocalServiceExist(QStringLiteral("KorvantaTest")));
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 0u);
}

TEST_F(ProcessServicesTest, StaleLockOfAKilledProgramCountsAsStopped) {
    ASSERT_TRUE(
        Manager.InstallLocalService(Holder, QStringLiteral("KorvantaTest"), QStringLiteral("Korvanta Test")));
    QProcess holder;
    // Started past the manager, so the status 4 below cannot come from anything the manager
    // remembers of a start.
    holder.start(Holder);
    ASSERT_TRUE(
        WaitUntil([this] { return Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")) == 4; }));
    // SIGKILL cannot be caught, so the program has no chance to remove its lock file.
    holder.kill();
    // Reaps the child; until then its process ID would still count as existing.
    holder.waitForFinished();
    EXPECT_TRUE(QFileInfo::exists(ServiceLockFileName(QStringLiteral("KorvantaTest"))));
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 1u);
    EXPECT_FALSE(Manager.Stop(QString(), QStringLiteral("KorvantaTest")));
}

TEST_F(ProcessServicesTest, WaitsEndWithinTheBound) {
    // A program that ignores SIGTERM is given up after 30 s.
    ScopedEnvironmentVariable ignoreTerm("SERVICE_LOCK_HOLDER_IGNORE_TERM", "1");
    ASSERT_TRUE(
        Manager.InstallLocalService(Holder, QStringLiteral("KorvantaTest"), QStringLiteral("Korvanta Test")));
    // The variable is set before this start because a child gets its environment when it is
    // created.
    ASSERT_TRUE(Manager.Start(QString(), QStringLiteral("KorvantaTest")));
    qint64 since = Clock.MonotonicNanoseconds();
    EXPECT_FALSE(Manager.Stop(QString(), QStringLiteral("KorvantaTest")));
    EXPECT_GE(WaitedMs(since), 30000);
    EXPECT_TRUE(Reports.Contains(
        ptError, QStringLiteral("ServicesManager.Stop Service KorvantaTest: Zeitüberschreitung")));
    // Giving up does not kill the program: it still runs, and the fixture's destructor ends it.
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), 4u);

    // A program that ends without taking its lock fails the start at once.
    ASSERT_TRUE(Manager.InstallLocalService(QStringLiteral("/bin/false"), QStringLiteral("Fails"),
                                            QStringLiteral("Fails")));
    // Taken anew, since the stop above has already moved the clock by 30 s or more. Staying below
    // that bound tells an early end from a timeout.
    since = Clock.MonotonicNanoseconds();
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Fails")));
    EXPECT_LT(WaitedMs(since), 30000);
    // One that cannot run at all is reported.
    ASSERT_TRUE(Manager.InstallLocalService(Dir.path() + QStringLiteral("/missing"),
                                            QStringLiteral("Missing"), QStringLiteral("Missing")));
    // Installing accepted the path although no such file exists; the failure shows only at the
    // start.
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Missing")));
    EXPECT_TRUE(
        Reports.Contains(ptError, QStringLiteral("ServicesManager.Start Service Missing: Das Programm")));
}

} // namespace
