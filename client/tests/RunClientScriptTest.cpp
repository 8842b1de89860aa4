// tools/run-client.sh with the client replaced (CLIENT) by a small script, on a build folder of its
// own whose bin/ links the built practice server, and the server on a free port (PORT): the
// client's end, SIGTERM and Ctrl+C stop the server too; a held port, a missing display and a
// failing server are said, end the script with an error and leave nothing running.
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

namespace korvanta {

namespace {

enum class TEnd { ClientEnds, Sigterm, CtrlC, PortHeld, NoDisplay, ServerFails };

struct RunCase {
    const char* Name;
    TEnd End;
    int ExitCode;
    const char* Says; // on standard output, or standard error for the failures
};

// Processes whose command line holds Text: the children of one run, found by its own folder.
QStringList processesWith(const QByteArray& Text) {
    QStringList found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        if (pid.toInt() <= 0 || pid.toInt() == int(::getpid()))
            continue;
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(Text))
            found << pid;
    }
    return found;
}

quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

bool portOpen(quint16 Port) {
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), Port);
    return socket.waitForConnected(1000);
}

class RunClientScript : public ::testing::TestWithParam<RunCase> {};

TEST_P(RunClientScript, StopsWhatItStartedAndSaysWhatFailed) {
    const RunCase& c = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString build = dir.filePath(QStringLiteral("build"));
    ASSERT_TRUE(QDir().mkpath(build + QStringLiteral("/bin")));
    const QString serverProgram = build + QStringLiteral("/bin/KorvantaPracticeServer");
    if (c.End == TEnd::ServerFails) {
        test::WriteFileBytes(serverProgram,
                             "#!/bin/sh\necho 'cannot read the data folder: kaputt' >&2\nexit 1\n");
        ASSERT_TRUE(
            QFile::setPermissions(serverProgram, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    } else {
        ASSERT_TRUE(QFile::link(QStringLiteral(KORVANTA_PRACTICE_SERVER), serverProgram));
    }
    // The client's stand-in: notes its process and then ends after a second, or waits.
    const QString pidFile = dir.filePath(QStringLiteral("client.pid"));
    const QString client = dir.filePath(QStringLiteral("client.sh"));
    test::WriteFileBytes(client, "#!/bin/sh\necho $$ > '" + QFile::encodeName(pidFile) + "'\n" +
                                     (c.End == TEnd::ClientEnds ? "sleep 1\nexit 0\n" : "exec sleep 60\n"));
    ASSERT_TRUE(QFile::setPermissions(client, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    QTcpServer holder;
    if (c.End == TEnd::PortHeld) {
        ASSERT_TRUE(holder.listen(QHostAddress::LocalHost, port));
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BUILD_DIR"), build);
    env.insert(QStringLiteral("CLIENT"), client);
    env.insert(QStringLiteral("PORT"), QString::number(port));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (c.End == TEnd::NoDisplay)
        env.remove(QStringLiteral("DISPLAY"));
    else
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":77"));
    QProcess script;
    script.setProcessEnvironment(env);
    // A process group of its own, as a terminal gives a command: Ctrl+C signals the whole group.
    script.setChildProcessModifier([] { ::setpgid(0, 0); });
    script.start(QStringLiteral("/bin/sh"), {QStringLiteral(KORVANTA_SOURCE_DIR "/tools/run-client.sh")});
    ASSERT_TRUE(script.waitForStarted());
    const pid_t group = pid_t(script.processId());

    if (c.End == TEnd::Sigterm || c.End == TEnd::CtrlC) {
        // The file is there before its number: a signal in between would end a client whose number
        // reads as 0, which names the test's own process group.
        ASSERT_TRUE(test::WaitUntil([&] { return !test::ReadFileBytes(pidFile).trimmed().isEmpty(); }, 20000))
            << script.readAllStandardError().toStdString();
        if (c.End == TEnd::Sigterm) {
            // As timeout ends a command: the script first, then its whole group.
            ::kill(group, SIGTERM);
            ::kill(-group, SIGTERM);
        } else {
            ::kill(-group, SIGINT);
        }
    }
    ASSERT_TRUE(script.waitForFinished(30000));
    const QString output = QString::fromUtf8(script.readAllStandardOutput());
    const QString errors = QString::fromUtf8(script.readAllStandardError());
    EXPECT_EQ(script.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(script.exitCode(), c.ExitCode) << errors.toStdString();
    EXPECT_TRUE((c.ExitCode == 0 || c.End == TEnd::Sigterm || c.End == TEnd::CtrlC ? output : errors)
                    .contains(QString::fromUtf8(c.Says)))
        << output.toStdString() << errors.toStdString();

    // Nothing of the run is left: neither the server nor the client, and the port is free again
    // (or still the holder's).
    EXPECT_EQ(processesWith(QFile::encodeName(dir.path())), QStringList());
    const bool clientStarted = QFile::exists(pidFile);
    EXPECT_EQ(clientStarted, c.ExitCode != 1);
    if (clientStarted) {
        const pid_t pid = pid_t(test::ReadFileBytes(pidFile).trimmed().toInt());
        EXPECT_NE(::kill(pid, 0), 0) << "the client runs on";
    }
    holder.close();
    EXPECT_FALSE(portOpen(port));
}

INSTANTIATE_TEST_SUITE_P(
    RunClient, RunClientScript,
    ::testing::Values(RunCase{"ClientEnds", TEnd::ClientEnds, 0, "Datenordner des Clients: "},
                      RunCase{"Sigterm", TEnd::Sigterm, 143, "Praxisserver (Stellvertreter): 127.0.0.1:"},
                      RunCase{"CtrlC", TEnd::CtrlC, 130, "Praxisserver (Stellvertreter): 127.0.0.1:"},
                      RunCase{"PortHeld", TEnd::PortHeld, 1, "ist belegt"},
                      RunCase{"NoDisplay", TEnd::NoDisplay, 1, "Keine Anzeige"},
                      RunCase{"ServerFails", TEnd::ServerFails, 1,
                              "Der Praxisserver startet nicht:\ncannot read"}),
    [](const ::testing::TestParamInfo<RunCase>& Info) { return std::string(Info.param.Name); });

} // namespace

} // namespace korvanta
