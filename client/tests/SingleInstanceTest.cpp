/*
 * Starts the client as real processes and judges them by their exit codes and the lines they
 * print, such as "started", "ready" and "import:". Each test works in a temporary folder of its
 * own, whose paths reach the clients through the environment. What a client prints is gathered in
 * its process object's "seen" property, which the waiting and the reading helper share, so a line
 * taken from the pipe by one is still there for the other. Option files have to be written before
 * the start that should use them, and a test waits for the first client's line before it starts
 * the second.
 */
#include "OptionsUtils.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationUtils.h"

#include "ShippedWordLists.h"
#include "TestHelpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include <unistd.h>

using namespace korvanta;

namespace {

// Two real client starts in a program folder, home and run-time folder of their own. The program
// is a hard link of the start helper in that folder, so its data tree lies there as well.
class TwoClients : public ::testing::Test {
protected:
    // Declared first and so destroyed last: the process objects are gone before the folder is
    // removed.
    QTemporaryDir root;
    QString program;
    QString programFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Held by pointer because start() hands out references: when the vector grows the pointers
    // move, while the processes stay where they are. A test can thus keep using the first client
    // after starting a second.
    std::vector<std::unique_ptr<QProcess>> processes;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        programFolder = root.filePath(QStringLiteral("KorvantaClient"));
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        ASSERT_TRUE(QDir().mkpath(programFolder));
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(test::CopyShippedWordLists(programFolder));
        // A run-time folder is expected to be open to its owner alone, which mkpath does not
        // ensure.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        program = programFolder + QStringLiteral("/KorvantaClient");
        const QByteArray helper = QFile::encodeName(QStringLiteral(KORVANTA_CLIENT_START_HELPER));
        // A hard link cannot cross file systems, so the helper is copied when the temporary folder
        // lies on another one.
        if (::link(helper.constData(), QFile::encodeName(program).constData()) != 0) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(KORVANTA_CLIENT_START_HELPER), program));
        }
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        // The XDG folders are set as well as HOME, because values inherited from the tester's own
        // session would take precedence over it.
        environment.insert(QStringLiteral("HOME"), root.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           root.filePath(QStringLiteral("home/.local/share")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("home/.config")));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    // A first client usually runs on until it is killed here. Waiting for its end keeps it from
    // using the folder while that is being removed.
    void TearDown() override {
        for (auto& process : processes) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

    // Starts a client without waiting for it; the fixture keeps the process. The extra variables
    // go into a copy of the environment, so they hold for this one start and not for later ones.
    QProcess& start(const QStringList& arguments,
                    const std::vector<std::pair<QString, QString>>& extra = {}) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = environment;
        for (const auto& [name, value] : extra)
            env.insert(name, value);
        process->setProcessEnvironment(env);
        // Error output goes straight to the test's own, which leaves just the standard output to
        // be searched for lines.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, arguments);
        processes.push_back(std::move(process));
        return *processes.back();
    }

    // Waits for a line of the process's output; false when it does not come in time.
    static bool waitForLine(QProcess& process, const QString& line, int timeoutMs = 20000) {
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Searches all output so far, so a line that arrived together with an earlier one is
            // found at once. Whole lines are compared: "import:|x.gdt" is not found in
            // "import:Befundversand|x.gdt".
            const QStringList lines = QString::fromUtf8(process.property("seen").toByteArray()).split(u'\n');
            if (lines.contains(line))
                return true;
            if (timer.elapsed() > timeoutMs)
                return false;
            // Output may already lie in the buffer when no new data comes, as after the process
            // has ended. It is taken in first, and an ended process counts as a failure once
            // nothing is left to read.
            if (process.waitForReadyRead(100) || process.bytesAvailable() > 0)
                process.setProperty("seen", process.property("seen").toByteArray() + process.readAll());
            else if (process.state() == QProcess::NotRunning)
                return false;
        }
    }
    // Takes in what has arrived without waiting for more. It is added to "seen" because readAll
    // removes it from the process, and a later waitForLine would miss it.
    static QString output(QProcess& process) {
        process.setProperty("seen", process.property("seen").toByteArray() + process.readAll());
        return QString::fromUtf8(process.property("seen").toByteArray());
    }

    // Must run before the start it is meant for. The options are saved where the client looks for
    // them below its program folder, with the run mode as the one value changed.
    void writeRunMode(TRunMode mode) {
        TOptions options;
        options.SetRunMode(mode);
        ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Database")));
        ASSERT_TRUE(options.SaveToFile(programFolder + QStringLiteral("/Database/Options.Bin")));
    }
};

TEST_F(TwoClients, ASecondStartHandsItsCallOverAndEndsOnlyOnceTheRunningClientTookIt) {
    // A handles a hand-over only once the gate file exists.
    const QString gate = root.filePath(QStringLiteral("gate"));
    QProcess& a = start({}, {{QStringLiteral("KORVANTA_TEST_HANDOVER_GATE"), gate}});
    ASSERT_TRUE(waitForLine(a, QStringLiteral("ready")));
    QProcess& b = start({QStringLiteral("Befundversand;x.gdt")});
    // A's import is given the call split; while A still handles it, B waits.
    ASSERT_TRUE(waitForLine(a, QStringLiteral("import:Befundversand|x.gdt")));
    // A still holds the call, so B must not have ended after half a second. Creating the gate
    // file, left empty, then lets A finish.
    EXPECT_FALSE(b.waitForFinished(500));
    QFile(gate).open(QIODevice::WriteOnly);
    ASSERT_TRUE(b.waitForFinished(20000));
    EXPECT_EQ(b.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_FALSE(output(b).contains(QStringLiteral("started")));
}

TEST_F(TwoClients, EachHandedOverCallReachesTheImportSplitAndANameOutsideTheImportFolderIsRefused) {
    TOptions options;
    options.SetGDTImportFolder(AnsiString(programFolder + QStringLiteral("/GDTImport")));
    ASSERT_TRUE(QDir().mkpath(programFolder + QStringLiteral("/Database")));
    ASSERT_TRUE(options.SaveToFile(programFolder + QStringLiteral("/Database/Options.Bin")));
    // Lies beside the import folder, so "../x.gdt" and the full path both name this existing file:
    // they are refused for the place, not because the file is missing.
    const QString outside = programFolder + QStringLiteral("/x.gdt");
    QFile(outside).open(QIODevice::WriteOnly);
    QProcess& a = start({});
    ASSERT_TRUE(waitForLine(a, QStringLiteral("ready")));
    const struct {
        QString call;
        QString seen;
    } calls[] = {
        {QStringLiteral("x.gdt"), QStringLiteral("import:|x.gdt")},
        {QStringLiteral("Befundversand;x.gdt"), QStringLiteral("import:Befundversand|x.gdt")},
        {QStringLiteral("A;b.gdt;c"), QStringLiteral("import:A|b.gdt")},
        {QStringLiteral("../x.gdt"),
         QStringLiteral("report:WMCopyData... GDT-Importdatei ../x.gdt ist ungültig!")},
        {outside, QStringLiteral("report:WMCopyData... GDT-Importdatei ") + outside +
                      QStringLiteral(" ist ungültig!")},
    };
    // B ends with 0 for the refused names too, as the handing over itself worked; the refusal is
    // reported by A. In "A;b.gdt;c" the third part is dropped.
    for (const auto& c : calls) {
        QProcess& b = start({c.call});
        ASSERT_TRUE(b.waitForFinished(20000)) << c.call.toStdString();
        EXPECT_EQ(b.exitCode(), 0) << c.call.toStdString();
        EXPECT_TRUE(waitForLine(a, c.seen)) << c.call.toStdString();
    }
    // Three of the five calls reach the import, and the refused file is still there.
    EXPECT_EQ(output(a).count(QStringLiteral("import:")), 3);
    EXPECT_TRUE(QFile::exists(outside));
}

TEST_F(TwoClients, ASecondStartWithoutParameterShowsTheMessageAndTheRunningClientGetsNothing) {
    QProcess& a = start({});
    ASSERT_TRUE(waitForLine(a, QStringLiteral("ready")));
    QProcess& b = start({});
    ASSERT_TRUE(b.waitForFinished(20000));
    EXPECT_EQ(b.exitCode(), 0);
    EXPECT_TRUE(
        output(b).contains(QStringLiteral("message:Dieses Programm kann nur einmal gestartet werden!")));
    EXPECT_FALSE(output(b).contains(QStringLiteral("started")));
    // Gives a call handed over by mistake a moment to arrive, since output() does not wait.
    a.waitForReadyRead(300);
    EXPECT_FALSE(output(a).contains(QStringLiteral("import:")));
}

TEST_F(TwoClients, ACallDuringTheRunningClientsStartWaitsForItsWindow) {
    QProcess& a = start({}, {{QStringLiteral("KORVANTA_TEST_DELAY_MS"), QStringLiteral("1500")}});
    // "started" comes before the delay and "ready" after it, so B's call arrives while A has no
    // window yet.
    ASSERT_TRUE(waitForLine(a, QStringLiteral("started")));
    QProcess& b = start({QStringLiteral("early.gdt")});
    ASSERT_TRUE(waitForLine(a, QStringLiteral("import:|early.gdt")));
    EXPECT_LT(output(a).indexOf(QStringLiteral("ready")), output(a).indexOf(QStringLiteral("import:")));
    ASSERT_TRUE(b.waitForFinished(20000));
    EXPECT_EQ(b.exitCode(), 0);
}

TEST_F(TwoClients, ACallThatNoRunningClientTakesIsReportedAndEndsWithAnError) {
    // The lock is held, but nobody receives: the second start tries for 10 s, then gives up.
    test::ScopedEnvironmentVariable runtime{
        "XDG_RUNTIME_DIR", environment.value(QStringLiteral("XDG_RUNTIME_DIR")).toLocal8Bit()};
    // The run-time folder is switched before the lock is taken, so that this test process holds
    // the same lock the client will try. It stays held until the test ends.
    TMutexHandle lock = ShellManager().TryCreateMutex(QStringLiteral("KorvantaClientMutex"));
    ASSERT_TRUE(lock);
    QProcess& b = start({QStringLiteral("lost.gdt")});
    ASSERT_TRUE(b.waitForFinished(30000));
    EXPECT_EQ(b.exitCode(), 1);
    EXPECT_FALSE(output(b).contains(QStringLiteral("started")));
}

TEST_F(TwoClients, IgnoreMutexLetsOneStartWithoutParameterRunBesideTheOther) {
    QProcess& a = start({});
    ASSERT_TRUE(waitForLine(a, QStringLiteral("ready")));
    const QString marker = programFolder + QStringLiteral("/IgnoreMutex.txt");
    // An empty file is enough. The start that makes use of it removes it, which is why the third
    // start below gets the message again.
    QFile(marker).open(QIODevice::WriteOnly);

    // A start with a parameter leaves the file alone and hands over.
    QProcess& withCall = start({QStringLiteral("c.gdt")});
    ASSERT_TRUE(withCall.waitForFinished(20000));
    EXPECT_EQ(withCall.exitCode(), 0);
    EXPECT_TRUE(waitForLine(a, QStringLiteral("import:|c.gdt")));
    EXPECT_TRUE(QFile::exists(marker));

    // The next start without one runs, once.
    QProcess& second = start({}, {{QStringLiteral("KORVANTA_TEST_QUIT_WHEN_READY"), QStringLiteral("1")}});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_TRUE(output(second).contains(QStringLiteral("ready")));
    EXPECT_TRUE(output(second).contains(QStringLiteral("scripthost:gui")));
    EXPECT_FALSE(QFile::exists(marker));
    QProcess& third = start({});
    ASSERT_TRUE(third.waitForFinished(20000));
    EXPECT_TRUE(
        output(third).contains(QStringLiteral("message:Dieses Programm kann nur einmal gestartet werden!")));
}

TEST_F(TwoClients, ANewInstanceRunModeTakesNoLock) {
    writeRunMode(RunModeNeueInstanzStartenUndNichtBeenden);
    // Despite its parameter this start becomes a client of its own and reaches "ready".
    QProcess& withCall = start({QStringLiteral("d.gdt")});
    ASSERT_TRUE(waitForLine(withCall, QStringLiteral("ready")));
    // It holds no lock: a start without parameter runs beside it.
    QProcess& plain = start({}, {{QStringLiteral("KORVANTA_TEST_QUIT_WHEN_READY"), QStringLiteral("1")}});
    ASSERT_TRUE(plain.waitForFinished(20000));
    EXPECT_TRUE(output(plain).contains(QStringLiteral("ready")));
}

TEST_F(TwoClients, AnInstanceThatEndsAgainHandlesItsCallAndEndsWithoutShowingItsWindow) {
    writeRunMode(RunModeNeueInstanzStartenUndWiederBeenden);
    QElapsedTimer elapsed;
    // Started before the process, so the time measured includes the whole run, which must last at
    // least 2 seconds.
    elapsed.start();
    QProcess& withCall = start({QStringLiteral("d.gdt")});
    ASSERT_TRUE(withCall.waitForFinished(20000));
    EXPECT_EQ(withCall.exitCode(), 0);
    EXPECT_GE(elapsed.elapsed(), 2000);
    EXPECT_TRUE(output(withCall).contains(QStringLiteral("started")));
    EXPECT_FALSE(output(withCall).contains(QStringLiteral("ready")));
}

} // namespace
