/*
 * Runs the built service program as a child process in a temporary folder and steers it through
 * its standard streams. The constructor lays out the program folder and an environment that the
 * service and the helper programs share. A test then prepares files or a practice server, calls
 * start(), sends commands with ask() and ends the service with stop(). Standard output is consumed
 * line by line by ask(), while standard error is collected separately and kept whole.
 */
#include "ServiceProgramFixture.h"

#include "ShippedWordLists.h"
#include "Sqlite3Rows.h"
#include "TestHelpers.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <unistd.h>

namespace korvanta::test {

ServiceProgramFixture::ServiceProgramFixture() {
    Program = Root.path() + QStringLiteral("/KorvantaClientService");
    QDir().mkpath(Program);
    const QString copy = path(QStringLiteral("KorvantaClientService"));
    // A hard link where the file system allows it; a copy else.
    if (::link(QFile::encodeName(QStringLiteral(KORVANTA_SERVICE_PROGRAM)).constData(),
               QFile::encodeName(copy).constData()) != 0) {
        // link() fails across file systems, among other cases, and the copy then gets the owner's
        // execute right explicitly.
        EXPECT_TRUE(QFile::copy(QStringLiteral(KORVANTA_SERVICE_PROGRAM), copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QDir().mkpath(Home.path() + QStringLiteral("/run"));
    // A run-time directory is expected to be accessible to its owner alone.
    QFile::setPermissions(Home.path() + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    Environment = QProcessEnvironment::systemEnvironment();
    // No systemd around the service: it neither notifies nor restarts through it, and writes plain lines.
    for (const char* name : {"INVOCATION_ID", "NOTIFY_SOCKET", "JOURNAL_STREAM", "KORVANTA_SERVICE_DIR"})
        Environment.remove(QLatin1String(name));
    Environment.insert(QStringLiteral("HOME"), Home.path());
    Environment.insert(QStringLiteral("XDG_DATA_HOME"), Home.path() + QStringLiteral("/.local/share"));
    Environment.insert(QStringLiteral("XDG_CONFIG_HOME"), Home.path() + QStringLiteral("/.config"));
    Environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), Home.path() + QStringLiteral("/run"));
    Environment.insert(QStringLiteral("KORVANTA_SERVICE_TEST_CONTROL"), QStringLiteral("1"));
}

ServiceProgramFixture::~ServiceProgramFixture() {
    // Reached with a live process when a test ends without stop(), or when stop() timed out.
    // SIGKILL cannot be ignored, so the wait is normally short.
    if (Service && Service->state() != QProcess::NotRunning) {
        Service->kill();
        Service->waitForFinished(5000);
    }
}

void ServiceProgramFixture::withWordLists() {
    ASSERT_TRUE(CopyShippedWordLists(Program));
}

void ServiceProgramFixture::serve(const QString& Data) {
    Server = std::make_unique<PracticeServerProcess>(QStringList{QStringLiteral("--data"), Data});
    ASSERT_TRUE(Server->Started()) << Server->StandardError().constData();
    const TRun setup = run(QStringLiteral(KORVANTA_DEMO_SETUP),
                           {Program, QStringLiteral("--server"),
                            QStringLiteral("127.0.0.1:") + QString::number(Server->Port())});
    ASSERT_EQ(setup.ExitCode, 0) << setup.Errors.toStdString();
}

bool ServiceProgramFixture::start() {
    Service = std::make_unique<QProcess>();
    Service->setProcessEnvironment(Environment);
    Service->setWorkingDirectory(Program);
    Service->start(path(QStringLiteral("KorvantaClientService")), {});
    // This shows only that the process was launched; the answer to the first command shows that it
    // also reads its input and replies.
    if (!Service->waitForStarted(10000))
        return false;
    return !ask(QStringLiteral("timers"), QStringLiteral("timers end")).isEmpty();
}

// Sends one command and returns the first later line that begins with Expect, or a null string on
// timeout or when the program has ended. Lines before the match are dropped, and what follows it
// stays in m_output for the next call. With "a", "timers end" and an unfinished "fir" buffered,
// asking for "timers end" drops "a", returns the second and keeps "fir".
QString ServiceProgramFixture::ask(const QString& Command, const QString& Expect, int TimeoutMs) {
    Service->write((Command + QLatin1Char('\n')).toUtf8());
    const QDeadlineTimer deadline(TimeoutMs);
    while (!deadline.hasExpired()) {
        m_output += Service->readAllStandardOutput();
        qsizetype end;
        while ((end = m_output.indexOf('\n')) >= 0) {
            const QString line = QString::fromUtf8(m_output.left(end));
            m_output.remove(0, end + 1);
            if (line.startsWith(Expect))
                return line;
        }
        // Checked only after the buffered lines, so an answer written just before the program
        // ended is still found.
        if (Service->state() == QProcess::NotRunning)
            return QString();
        // Short waits let the loop notice the deadline and the end of the program even when no
        // output comes.
        Service->waitForReadyRead(50);
    }
    return QString();
}

int ServiceProgramFixture::activateViewerServer() {
    if (ask(QStringLiteral("fire TimerIniApplication"), QStringLiteral("fired")).isEmpty() ||
        ask(QStringLiteral("fire TimerActivateSocketServer"), QStringLiteral("fired")).isEmpty())
        return 0;
    // Takes what follows the first colon, so a line ending in ":4711" gives 4711. No answer or no
    // number gives 0, the same value as a failed timer command.
    return ask(QStringLiteral("server"), QStringLiteral("server ")).section(QLatin1Char(':'), 1).toInt();
}

QString ServiceProgramFixture::errors() {
    // Reading empties the process's buffer, so the bytes are added to m_errors. Decoding the whole
    // collection each time keeps a character intact that was split between two reads.
    if (Service)
        m_errors += Service->readAllStandardError();
    return QString::fromUtf8(m_errors);
}

bool ServiceProgramFixture::waitForError(const QString& Text, int TimeoutMs) {
    // Searches everything collected so far, so text that came before this call counts too.
    return WaitUntil([&] { return errors().contains(Text); }, TimeoutMs);
}

// Call it only while the service runs: processId() is 0 otherwise, and kill() takes 0 as the
// caller's own process group. The result is the exit code, or -1 if the program outlasts twenty
// seconds or is ended by a signal instead of exiting itself.
int ServiceProgramFixture::stop() {
    ::kill(pid_t(Service->processId()), SIGTERM);
    if (!Service->waitForFinished(20000))
        return -1;
    // Collects the last messages the program wrote while shutting down.
    errors();
    return Service->exitStatus() == QProcess::NormalExit ? Service->exitCode() : -1;
}

void ServiceProgramFixture::write(const QString& Name, const QByteArray& Content) const {
    QDir().mkpath(QFileInfo(path(Name)).path());
    WriteFileBytes(path(Name), Content);
}

QStringList ServiceProgramFixture::rows(const QString& Sql) const {
    return Sqlite3Rows(path(QStringLiteral("Database/KorvantaClient.Fdb")), Sql);
}

ServiceProgramFixture::TRun ServiceProgramFixture::run(const QString& ProgramFile,
                                                       const QStringList& Arguments) const {
    QProcess process;
    process.setProcessEnvironment(Environment);
    process.start(ProgramFile, Arguments);
    TRun result;
    // Also false when the program could not be started; the caller then gets a TRun with its
    // initial values and no output.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Output = QString::fromUtf8(process.readAllStandardOutput());
    result.Errors = QString::fromUtf8(process.readAllStandardError());
    return result;
}

} // namespace korvanta::test
