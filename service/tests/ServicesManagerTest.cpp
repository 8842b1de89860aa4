/*
 * Drives TServicesManager through its systemd backend against a scripted systemctl, and checks
 * both what the manager answers and the command lines it issues. A test writes the table of units
 * the fake reads, calls the manager, then reads back the log of calls and the recorded reports.
 * Waits run on a fake clock, so a timeout of 30 s costs no real time. The environment has to be in
 * place before the manager asks its first question, since the fake is found through PATH. Two
 * tests without the fixture use the real systemd tools and skip themselves where those cannot run.
 */
#include "FakeClock.h"
#include "ReportRecorder.h"
#include "ServicesUtils.h"
#include "SystemdServiceBackend.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The services manager on systemd, with a fake systemctl first on PATH and the user's unit folder
// in a folder of its own; waits move a fake clock.
class SystemdServicesTest : public ::testing::Test {
protected:
    // The initialisers use Dir and Clock, so both have to be declared ahead of the scoped members.
    // The old PATH is read before the variable is replaced and follows the fake's folder:
    // PATH=/usr/bin becomes DIR/bin:/usr/bin, so systemctl resolves to the fake while other
    // programs are still found.
    SystemdServicesTest()
        : m_path("PATH", (Dir.path() + QStringLiteral("/bin:")).toUtf8() + qgetenv("PATH")),
          m_config("XDG_CONFIG_HOME", (Dir.path() + QStringLiteral("/config")).toUtf8()),
          m_fake("FAKE_SYSTEMCTL_DIR", Dir.path().toUtf8()), m_scopedClock(Clock) {
        QDir(Dir.path()).mkpath(QStringLiteral("bin"));
        QFile::link(QStringLiteral(KORVANTA_FAKE_SYSTEMCTL), Dir.path() + QStringLiteral("/bin/systemctl"));
        // The argument true picks the user's manager, which is why the expected command lines
        // below begin with --user. The backend is made in the body, after the initialisers have
        // set the environment.
        Manager.SetBackend(std::make_unique<TSystemdServiceBackend>(true));
        // The manager waits between polls through this hook. Moving the clock by the same
        // milliseconds is what lets a timeout be reached when a unit does not settle.
        Manager.OnPollWait = [this](int Ms) { Clock.Advance(Ms); };
    }

    // Table rows: unit, ActiveState, description[, state after start[, state after stop]].
    void Units(const QStringList& rows) {
        WriteFileBytes(Dir.path() + QStringLiteral("/units"),
                       (rows.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    }
    // The argument vectors systemctl was called with, those of the given verbs only when named.
    QList<QStringList> Calls(const QStringList& verbs = {}) const {
        // The log holds one argument per line and a marker line after each call. The lines --user,
        // start, --no-block, --, Run.service and the marker become one list of five.
        QList<QStringList> calls;
        QStringList current;
        const QString text = QString::fromUtf8(ReadFileBytes(Dir.path() + QStringLiteral("/calls")));
        for (const QString& line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line != QLatin1String("<end>")) {
                current.append(line);
                continue;
            }
            // Index 1 is the verb because --user comes first. value(1) gives an empty string for a
            // shorter list, where at(1) would be out of range.
            if (verbs.isEmpty() || verbs.contains(current.value(1)))
                calls.append(current);
            // Calls that were filtered out are cleared too, or their arguments would run into the
            // next call.
            current.clear();
        }
        return calls;
    }
    QString UnitFolder() const { return Dir.path() + QStringLiteral("/config/systemd/user"); }

    // Members are destroyed in reverse order: the clock override and the environment variables
    // first, then the manager whose hook uses Clock, and the folder last.
    QTemporaryDir Dir;
    TFakeClock Clock;
    TReportRecorder Reports;
    TServicesManager Manager;

private:
    ScopedEnvironmentVariable m_path;
    ScopedEnvironmentVariable m_config;
    ScopedEnvironmentVariable m_fake;
    ScopedClock m_scopedClock;
};

TEST_F(SystemdServicesTest, ListsUnitsWithStatesAndDescriptions) {
    // The stopped unit is not loaded: its description comes from a separate question.
    Units({"zeta.service\tactive\tA Daemon", "KorvantaTest.service\tinactive\tKorvanta Test",
           "getty@.service\tinactive\tTemplate"});
    // The template getty@ is left out. A row is description, name without .service, state and kind
    // of process, and the last row ends in CR LF as well.
    EXPECT_EQ(Manager.DisplayServicesList(QString()),
              QStringLiteral("A Daemon;zeta;gestartet;eigener Prozess\r\n"
                             "Korvanta Test;KorvantaTest;gestoppt;eigener Prozess\r\n"));
    EXPECT_EQ(Manager.EnumServices(QString()),
              QStringList({QStringLiteral("A Daemon;zeta"), QStringLiteral("Korvanta Test;KorvantaTest")}));
    // Lookup ignores case, while the list keeps the spelling of the unit.
    EXPECT_TRUE(Manager.ServiceExist(QString(), QStringLiteral("korvantatest")));
    EXPECT_FALSE(Manager.ServiceExist(QString(), QStringLiteral("getty@")));
    EXPECT_TRUE(Reports.Reports().empty());
}

TEST_F(SystemdServicesTest, StatesOfUnits) {
    const std::pair<const char*, quint32> cases[] = {
        {"inactive", 1},     {"failed", 1}, {"activating", 2},
        {"deactivating", 3}, {"active", 4}, {"reloading", 5},
    };
    // failed shares 1 with inactive, so a crashed unit counts as stopped. Just 4 counts as
    // running, so a reloading unit (5) does not.
    for (const auto& [state, status] : cases) {
        Units({QStringLiteral("KorvantaTest.service\t%1\tKorvanta Test").arg(QLatin1String(state))});
        EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("KorvantaTest")), status) << state;
        EXPECT_EQ(Manager.IsRunning(QString(), QStringLiteral("KorvantaTest")), status == 4) << state;
    }
    // Unknown units and names that cannot be units are simply absent.
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("NoSuchUnit")), 0u);
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("../../x")), 0u);
    EXPECT_TRUE(Reports.Reports().empty());
}

TEST_F(SystemdServicesTest, StartAndStopWaitForTheStateWithinTheBound) {
    // The fourth column decides how a start ends: Run has none and becomes active, Stuck stays in
    // activating, Broken turns to failed.
    Units({"Run.service\tinactive\tRuns", "Active.service\tactive\tIs active",
           "Stuck.service\tinactive\tHangs\tactivating", "Broken.service\tinactive\tBreaks\tfailed"});
    EXPECT_TRUE(Manager.Start(QString(), QStringLiteral("Run")));
    EXPECT_EQ(Manager.GetStatus(QString(), QStringLiteral("Run")), 4u);
    EXPECT_TRUE(Manager.Stop(QString(), QStringLiteral("Run")));
    // A running service refuses the start, a stopped one the stop: nothing is asked of systemd.
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Active")));
    EXPECT_FALSE(Manager.Stop(QString(), QStringLiteral("Broken")));
    // reset-failed goes first so that an earlier failure does not stand in the way of the start.
    // With --no-block systemctl returns once the job is queued, so the manager has to poll for the
    // state itself. The log grows through the test, so this check has to stand before Broken and
    // Stuck are started.
    EXPECT_EQ(Calls({"reset-failed", "start", "stop"}),
              QList<QStringList>({{"--user", "reset-failed", "--", "Run.service"},
                                  {"--user", "start", "--no-block", "--", "Run.service"},
                                  {"--user", "stop", "--no-block", "--", "Run.service"}}));
    EXPECT_TRUE(Reports.Reports().empty());
    // A failed start ends the wait at once.
    const qint64 before = Clock.MonotonicNanoseconds();
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Broken")));
    EXPECT_LT(Clock.MonotonicNanoseconds() - before, qint64(1000000000));
    EXPECT_TRUE(Reports.Reports().empty());
    // One that hangs in "activating" is given up after 30 s.
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Stuck")));
    // Counted from before the start of Broken, so that short wait is included. The sum may exceed
    // 30000 ms by at most one poll step, because the timeout is noticed at a poll.
    const qint64 waitedMs = (Clock.MonotonicNanoseconds() - before) / 1000000;
    EXPECT_GE(waitedMs, 30000);
    EXPECT_LE(waitedMs, 30000 + TServicesManager::StatePollMs);
    ASSERT_EQ(Reports.Reports().size(), 1u);
    EXPECT_EQ(Reports.Reports()[0].Type, ptError);
    EXPECT_EQ(Reports.Reports()[0].Text,
              QStringLiteral("ServicesManager.Start Service Stuck: Zeitüberschreitung"));
}

TEST_F(SystemdServicesTest, RestartIsAskedOfSystemdWithoutWaiting) {
    // The service asks for itself: the job is queued and nothing waits for its end.
    Units({"Run.service\tactive\tRuns"});
    EXPECT_TRUE(Manager.RequestRestart(QStringLiteral("Run")));
    // is-active is among the verbs to show by its absence that no state was polled. A service
    // restarting itself could not wait for the end, as it is stopped on the way.
    EXPECT_EQ(Calls({"restart", "is-active"}),
              QList<QStringList>({{"--user", "restart", "--no-block", "--", "Run.service"}}));
    EXPECT_TRUE(Reports.Reports().empty());
    EXPECT_FALSE(Manager.RequestRestart(QStringLiteral("Missing")));
    EXPECT_TRUE(Reports.Contains(ptError, QStringLiteral("ServicesManager.RequestRestart Missing: ")));
    EXPECT_FALSE(Manager.RequestRestart(QStringLiteral("-x")));
    // Two calls after three requests: Run and Missing. The name -x begins like an option and is
    // turned away before systemctl is called.
    EXPECT_EQ(Calls({"restart"}).size(), 2);
}

TEST_F(SystemdServicesTest, StartOfAMissingUnitIsReported) {
    EXPECT_FALSE(Manager.Start(QString(), QStringLiteral("Missing")));
    EXPECT_TRUE(Reports.Contains(ptError, QStringLiteral("ServicesManager.Start Service Missing: ")));
    // The missing unit is noticed before the start verb is sent. GetStatus answers 0 for such a
    // unit silently, but a start that cannot happen is reported.
    EXPECT_TRUE(Calls({"start"}).isEmpty());
}

TEST_F(SystemdServicesTest, RegistrationWritesTheUnitAndRemovalTakesItAway) {
    // The blank in the path is why ExecStart is quoted in the expected unit; unquoted, systemd
    // would end the program name at "Program" and read the rest as an argument.
    const QString program = Dir.path() + QStringLiteral("/Program Files/KorvantaClientService");
    EXPECT_FALSE(Manager.LocalServiceExist(QStringLiteral("KorvantaTest")));
    ASSERT_TRUE(Manager.InstallLocalService(program, QStringLiteral("KorvantaTest"),
                                            QStringLiteral("Korvanta Test")));
    EXPECT_TRUE(Manager.LocalServiceExist(QStringLiteral("korvantatest")));
    // Compared byte for byte, so a change to the unit text, its comment line included, has to be
    // made here as well. With Type=notify systemd counts the service as started when it reports
    // itself ready.
    EXPECT_EQ(ReadFileBytes(UnitFolder() + QStringLiteral("/KorvantaTest.service")),
              "[Unit]\nDescription=Korvanta Test\n\n[Service]\nType=notify\nExecStart=\"" + program.toUtf8() +
                  "\"\nRestart=on-failure\nRestartSec=5\n# Viewers, the practice server and the store each "
                  "take descriptors; room for a crowd of them.\nLimitNOFILE=65536\n\n[Install]\nWantedBy="
                  "default.target\n");
    // The restart settings go into a drop-in, which systemd merges over the unit without the unit
    // file being rewritten.
    ASSERT_TRUE(Manager.ChangeServiceConfig2(QString(), QStringLiteral("KorvantaTest")));
    EXPECT_EQ(ReadFileBytes(UnitFolder() + QStringLiteral("/KorvantaTest.service.d/failure.conf")),
              "[Service]\nRestart=on-failure\nRestartSec=5\n");
    EXPECT_TRUE(Manager.ChangeServiceConfig(QString(), QStringLiteral("KorvantaTest")));
    // A second registration of the same name is refused and changes nothing.
    EXPECT_FALSE(Manager.InstallLocalService(QStringLiteral("/bin/other"), QStringLiteral("KorvantaTest"),
                                             QStringLiteral("Other")));
    EXPECT_TRUE(Reports.Contains(
        ptError,
        QStringLiteral(
            "TServicesManager.InstallLocalService... Der Dienst KorvantaTest ist bereits registriert.")));
    ASSERT_TRUE(Manager.UninstallLocalService(QStringLiteral("KorvantaTest")));
    EXPECT_FALSE(Manager.LocalServiceExist(QStringLiteral("KorvantaTest")));
    EXPECT_FALSE(QFileInfo::exists(UnitFolder() + QStringLiteral("/KorvantaTest.service")));
    // The drop-in folder has to go with the unit: systemd would apply a leftover failure.conf to a
    // later unit of the same name.
    EXPECT_FALSE(QFileInfo::exists(UnitFolder() + QStringLiteral("/KorvantaTest.service.d")));

    // The calls of the whole test in order: two for the registration, one for the drop-in, one for
    // ChangeServiceConfig and two for the removal. The refused second registration adds none.
    const QList<QStringList> expected = {
        {"--user", "daemon-reload"},
        {"--user", "enable", "--", "KorvantaTest.service"},
        {"--user", "daemon-reload"}, // the drop-in
        {"--user", "enable", "--", "KorvantaTest.service"},
        {"--user", "disable", "--", "KorvantaTest.service"},
        {"--user", "daemon-reload"},
    };
    EXPECT_EQ(Calls({"daemon-reload", "enable", "disable"}), expected);
}

TEST_F(SystemdServicesTest, RefusesWhatItCannotServe) {
    // Other computers, names that would leave the unit folder or read as options, units not ours.
    EXPECT_FALSE(Manager.Start(QStringLiteral("praxis-pc-2"), QStringLiteral("KorvantaTest")));
    EXPECT_TRUE(Reports.Contains(
        ptError, QStringLiteral("ServicesManager.Start... Rechner praxis-pc-2 wird nicht unterstützt!")));
    // A unit name becomes both a file name and a systemctl argument, so slashes, blanks and a
    // leading dash are refused.
    for (const char* name : {"../evil", "-evil", "", "a/b", "x y"})
        EXPECT_FALSE(Manager.InstallLocalService(QStringLiteral("/bin/true"), QLatin1String(name),
                                                 QStringLiteral("x")))
            << name;
    // A line break would end ExecStart and begin another setting, while quotes and backslashes
    // have a meaning of their own in a unit's command line.
    for (const char* program : {"/bin/true\nExecStartPre=/bin/evil", "/opt/\"a\"/b", "/opt/a\\b", "/opt/a'b"})
        EXPECT_FALSE(Manager.InstallLocalService(QString::fromUtf8(program), QStringLiteral("KorvantaTest"),
                                                 QStringLiteral("x")))
            << program;
    EXPECT_FALSE(Manager.InstallLocalService(QStringLiteral("/bin/true"), QStringLiteral("KorvantaTest"),
                                             QStringLiteral("Zeile\n[Service]")));
    Units({"dbus.service\tactive\tD-Bus"});
    // systemctl knows dbus, but the user's folder holds no unit file for it, and that is what
    // removal requires.
    EXPECT_FALSE(Manager.UninstallLocalService(QStringLiteral("dbus")));
    // Not even the folder exists after these attempts: the checks come before the first write.
    EXPECT_FALSE(QFileInfo::exists(UnitFolder()));
    EXPECT_TRUE(Calls({"daemon-reload", "enable", "disable"}).isEmpty());
}

TEST(SystemdUnitTest, WrittenUnitPassesVerification) {
    const QString analyze = QStandardPaths::findExecutable(QStringLiteral("systemd-analyze"));
    if (analyze.isEmpty())
        GTEST_SKIP() << "systemd-analyze is not installed";
    // A program path with blanks, "%" and "$" names exactly that file.
    QTemporaryDir dir;
    // In a unit file "%" starts a specifier and "$" a variable, so UnitText has to escape both.
    // Otherwise systemd would look for a different path, for example one with the home folder in
    // place of $HOME.
    const QString program = dir.path() + QStringLiteral("/Korvanta Neu 100% $HOME/KorvantaClientService");
    QDir().mkpath(QFileInfo(program).path());
    WriteFileBytes(program, "#!/bin/sh\n");
    // Verification looks for an existing, executable program, so the script needs its execute bit
    // although it is not run.
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QString error;
    const QString unit = dir.path() + QStringLiteral("/KorvantaTest.service");
    WriteFileBytes(unit,
                   TSystemdServiceBackend::UnitText(program, QStringLiteral("Korvanta 100%"), false, &error));
    QProcess verify;
    verify.start(analyze, {QStringLiteral("verify"), unit});
    ASSERT_TRUE(verify.waitForFinished(60000));
    const QString output = QString::fromUtf8(verify.readAllStandardError() + verify.readAllStandardOutput());
    // This failure lies in the surroundings and says nothing about the unit, so it skips; other
    // non-zero exits fall through to the check below.
    if (verify.exitCode() != 0 && output.contains(QLatin1String("Failed to initialize manager")))
        GTEST_SKIP() << "systemd-analyze cannot run here: " << output.toStdString();
    EXPECT_EQ(verify.exitCode(), 0) << output.toStdString();
    // The unit the service program registers for itself.
    const QString serviceUnit = dir.path() + QStringLiteral("/KorvantaClientServiceModul.service");
    WriteFileBytes(serviceUnit, TSystemdServiceBackend::UnitText(QStringLiteral(KORVANTA_SERVICE_PROGRAM),
                                                                 QStringLiteral("Korvanta Client Service"),
                                                                 false, &error));
    verify.start(analyze, {QStringLiteral("verify"), serviceUnit});
    ASSERT_TRUE(verify.waitForFinished(60000));
    EXPECT_EQ(verify.exitCode(), 0) << QString::fromUtf8(verify.readAllStandardError()).toStdString();
    // Pointed at a file that is not there, verification fails: the quoting reached the path.
    QFile::remove(program);
    verify.start(analyze, {QStringLiteral("verify"), unit});
    ASSERT_TRUE(verify.waitForFinished(60000));
    EXPECT_NE(verify.exitCode(), 0);
}

// A user unit starts with the computer only when its user lingers: loginctl's word counts, and a
// loginctl that knows nothing of the user (neither logged in nor lingering) means no.
TEST_F(SystemdServicesTest, LingeringIsWhatLoginctlSaysOfTheUser) {
    // The script stores its arguments one per line and answers from FAKE_LINGER; a value other
    // than yes or no takes the error branch with exit code 1. The redirection overwrites the file,
    // so it holds the latest call.
    WriteFileBytes(
        Dir.path() + QStringLiteral("/bin/loginctl"),
        "#!/bin/sh\n"
        "printf '%s\\n' \"$@\" >\"$FAKE_SYSTEMCTL_DIR/loginctl-calls\"\n"
        "case \"$FAKE_LINGER\" in\n"
        "  yes|no) echo \"$FAKE_LINGER\" ;;\n"
        "  *) echo 'Failed to get user: not logged in or lingering is not enabled.' >&2; exit 1 ;;\n"
        "esac\n");
    // Without the execute bit the search on PATH would pass over this file and could reach a real
    // loginctl.
    QFile::setPermissions(Dir.path() + QStringLiteral("/bin/loginctl"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* Answer;
        bool Lingers;
    } cases[] = {{"yes", true}, {"no", false}, {"unknown-user", false}};
    for (const auto& c : cases) {
        ScopedEnvironmentVariable answer("FAKE_LINGER", c.Answer);
        EXPECT_EQ(TSystemdServiceBackend::LingerEnabled(QStringLiteral("korvanta-test-user")), c.Lingers)
            << c.Answer;
    }
    // --value makes loginctl print the bare yes or no, and the user name stands after -- so that
    // it cannot be read as an option.
    EXPECT_EQ(ReadFileBytes(Dir.path() + QStringLiteral("/loginctl-calls")),
              "show-user\n--property=Linger\n--value\n--\nkorvanta-test-user\n");
}

TEST(SystemdUnitTest, RealUserManagerAnswersReadOnlyQuestions) {
    if (!TSystemdServiceBackend::ManagerAnswers(true))
        GTEST_SKIP() << "no systemd user manager answers here";
    // Only questions: the test registers, starts and stops nothing.
    TReportRecorder reports;
    TServicesManager manager;
    manager.SetBackend(std::make_unique<TSystemdServiceBackend>(true));
    EXPECT_TRUE(manager.EnumServicesEx(QString()));
    EXPECT_EQ(manager.GetStatus(QString(), QStringLiteral("korvanta-test-no-such-unit")), 0u);
    for (int i = 0; i < manager.ServiceItems()->Count(); ++i) {
        // The units of a real machine are not known beforehand, so the loop checks that the texts
        // are there, not what they say.
        const TServiceItem* item = manager.ServiceItems()->Items(i);
        EXPECT_FALSE(item->DisplayName().toQString().isEmpty());
        EXPECT_FALSE(item->DisplayState().isEmpty()) << item->ServiceName().toQString().toStdString();
    }
    EXPECT_TRUE(reports.Reports().empty());
}

} // namespace
