/*
 * Carries out one restart job read from an ini file: waits until the client's processes have
 * ended, installs a waiting update into the program folder and starts the client again. Run calls
 * the steps in that order, because files are to be replaced only when the program no longer runs.
 * The steps return false with a text or a plain false, and Run turns this into log lines and an
 * exit code. Paths from the job are made canonical before they are compared with the program
 * folder, which is fixed at construction.
 */
#include "Restarter.h"

#include "MemIniFile.h"
#include "os/FilesAndFoldersUtils.h"
#include "text/DateUtils.h"
#include "update/UpdateInstaller.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

namespace {

const QString RestarterUpdates = QStringLiteral("Updates");
const QString RestarterRestart = QStringLiteral("Restart");

// Resolves links and "..", so two results can be compared as plain text. A path that does not
// exist gives an empty string, which callers have to check for.
QString restarterCanonical(const QString& Path) {
    return QFileInfo(Path).canonicalFilePath();
}

} // namespace

// A folder that does not exist leaves FProgramFolder empty; MoveUpdate and StartProgram then
// refuse every job.
TRestarter::TRestarter(const QString& ProgramFolder) : FProgramFolder(restarterCanonical(ProgramFolder)) {}

void TRestarter::log(const QString& Line) const {
    if (OnLog)
        OnLog(Line);
}

// Only a missing or unreadable file fails here. A missing key takes its default, such as state 0
// for no update, and the paths are checked later by the steps that use them.
bool TRestarter::Load(const QString& IniFileName, TJob& Job, QString& Error) const {
    if (!QFileInfo(IniFileName).isFile()) {
        Error = QStringLiteral("Die Datei ") + IniFileName + QStringLiteral(" gibt es nicht.");
        return false;
    }
    const TMemIniFile ini(IniFileName);
    if (!ini.ReadError().isEmpty()) {
        Error = ini.ReadError();
        return false;
    }
    Job.UpdateGUID = ini.ReadString(RestarterUpdates, QStringLiteral("UpdateGUID"), QString());
    Job.UpdateState = ini.ReadInteger(RestarterUpdates, QStringLiteral("UpdateState"), 0);
    Job.SourceFolder = ini.ReadString(RestarterUpdates, QStringLiteral("UpdateSourceFolder"), QString());
    Job.TargetFolder = ini.ReadString(RestarterUpdates, QStringLiteral("UpdateTargetFolder"), QString());
    Job.RestartFileName = ini.ReadString(RestarterRestart, QStringLiteral("RestartFileName"), QString());
    Job.RestartDateTime = ini.ReadDateTime(RestarterRestart, QStringLiteral("RestartDateTime"), 0);
    return true;
}

// Compares the canonical program path with the link /proc/<pid>/exe. A program file that does not
// exist gives an empty list, which WaitForEnd takes as ended.
QList<qint64> TRestarter::ProcessesOf(const QString& ProgramFile) {
    QList<qint64> found;
    const QString program = restarterCanonical(ProgramFile);
    if (program.isEmpty())
        return found;
    const qint64 self = QCoreApplication::applicationPid();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        // Entries such as "cpuinfo" are no process numbers. This process is left out, or a wait
        // for its own program file could only time out.
        if (!number || pid == self)
            continue;
        // The owner of /proc/<pid> shows whose process it is. A process that ended since the
        // listing makes stat fail and is skipped.
        struct stat info {};
        if (::stat(QFile::encodeName(QStringLiteral("/proc/") + entry).constData(), &info) != 0 ||
            info.st_uid != ::getuid())
            continue;
        // A program file replaced while it runs reads "... (deleted)".
        QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + entry + QStringLiteral("/exe"));
        // The suffix has 10 characters: "/opt/k/client (deleted)" becomes "/opt/k/client" and
        // still matches the new file at that path.
        if (exe.endsWith(QLatin1String(" (deleted)")))
            exe.chop(10);
        if (!exe.isEmpty() && exe == program)
            found.append(pid);
    }
    return found;
}

// Looks for processes before it looks at the time, so a program that has already ended gives true
// even with a timeout of 0. The waiting line is logged once, not at every 100 ms poll.
bool TRestarter::WaitForEnd(const QString& ProgramFile) const {
    QElapsedTimer waited;
    waited.start();
    bool told = false;
    while (!ProcessesOf(ProgramFile).isEmpty()) {
        if (waited.elapsed() >= ClientEndTimeoutMs)
            return false;
        if (!told) {
            log(QStringLiteral("Warte auf das Ende von ") + ProgramFile + QStringLiteral("..."));
            told = true;
        }
        QThread::msleep(100);
    }
    return true;
}

bool TRestarter::listFiles(const QString& Folder, QStringList& Files, QString& Error) {
    const QDir root(Folder);
    // Hidden files belong to the update too. System makes the listing include broken links and
    // special files, so they are refused below instead of being overlooked.
    QDirIterator it(Folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        // A link could lead anywhere: the files were checked where they were written, not behind it.
        if (info.isSymLink() || (!info.isDir() && !info.isFile())) {
            Error = QStringLiteral("Das Update-Verzeichnis enthält mit ") + path +
                    QStringLiteral(" keine gewöhnliche Datei.");
            return false;
        }
        if (info.isFile())
            Files.append(root.relativeFilePath(path));
    }
    // The iterator promises no order; sorting makes the order of installation and log lines
    // repeatable.
    Files.sort();
    return true;
}

// The checks and the reading of all files come before Install, so a failure up to there leaves the
// target folder untouched.
bool TRestarter::MoveUpdate(const TJob& Job, QString& Error) const {
    const QString target = restarterCanonical(Job.TargetFolder);
    if (FProgramFolder.isEmpty() || target != FProgramFolder) {
        Error = QStringLiteral("Das Zielverzeichnis \"") + Job.TargetFolder +
                QStringLiteral("\" ist nicht das Programmverzeichnis ") + FProgramFolder + QLatin1Char('.');
        return false;
    }
    const QString source = restarterCanonical(Job.SourceFolder);
    if (source.isEmpty() || !QFileInfo(source).isDir()) {
        Error = QStringLiteral("Das Update-Verzeichnis \"") + Job.SourceFolder +
                QStringLiteral("\" gibt es nicht.");
        return false;
    }
    // The installed files are deleted from the source afterwards; with one folder for both, that
    // would delete the program itself.
    if (source == target) {
        Error = QStringLiteral("Das Update-Verzeichnis ist das Programmverzeichnis.");
        return false;
    }
    QStringList paths;
    if (!listFiles(source, paths, Error))
        return false;
    // An empty folder counts as success, so Run goes on as after an installed update.
    if (paths.isEmpty()) {
        log(QStringLiteral("Das Update-Verzeichnis ist leer."));
        return true;
    }
    QList<TUpdateInstaller::TFile> files;
    for (const QString& path : std::as_const(paths)) {
        const QString name = source + QLatin1Char('/') + path;
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            Error = QStringLiteral("Die Datei ") + name + QStringLiteral(" kann nicht gelesen werden: ") +
                    file.errorString();
            return false;
        }
        // The contents are all held in memory until Install returns, so the size of an update is
        // bounded by memory.
        files.append({path, file.readAll(), GetFileDateTime(name), false});
    }
    if (!TUpdateInstaller(target, QString()).Install(files, Error))
        return false;
    // The update is in place from here on. A source file that cannot be deleted is only logged and
    // does not turn the result into a failure.
    for (const QString& path : std::as_const(paths)) {
        log(QStringLiteral("Installiert: ") + path);
        if (!QFile::remove(source + QLatin1Char('/') + path))
            log(QStringLiteral("Die Datei ") + source + QLatin1Char('/') + path +
                QStringLiteral(" kann nicht gelöscht werden."));
    }
    // The emptied sub-folders go; the update folder itself stays.
    QDirIterator folders(source, QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // The iterator names a folder before its sub-folders, and prepending reverses that: "a", "a/b"
    // becomes "a/b", "a", so the inner one goes first. rmdir removes only empty folders, so one
    // with a leftover file stays.
    QStringList emptied;
    while (folders.hasNext())
        emptied.prepend(folders.next());
    for (const QString& folder : std::as_const(emptied))
        QDir().rmdir(folder);
    return true;
}

bool TRestarter::StartProgram(const TJob& Job, QString& Error) const {
    // Links are resolved before the folder check, so a link inside the program folder that leads
    // out of it is refused.
    const QString program = restarterCanonical(Job.RestartFileName);
    const QFileInfo info(program);
    if (program.isEmpty() || FProgramFolder.isEmpty() || !IsPathInsideFolder(program, FProgramFolder) ||
        !info.isFile() || !info.isExecutable()) {
        Error = QStringLiteral("Das Programm \"") + Job.RestartFileName +
                QStringLiteral("\" ist kein Programm des Programmverzeichnisses ") + FProgramFolder +
                QLatin1Char('.');
        return false;
    }
    if (Job.RestartDateTime > 0) {
        const QDateTime at = FromDateTime(Job.RestartDateTime);
        // Negative for a time already past, which starts the program at once. A time 25 minutes
        // ahead gives 1500000 ms; with the default limit it is cut to 600000 ms, and the log names
        // 600 seconds.
        const qint64 wait = QDateTime::currentDateTime().msecsTo(at);
        if (wait > MaxRestartDelayMs)
            log(QStringLiteral("Der Neustart ist für ") + at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) +
                QStringLiteral(" verlangt; er folgt in ") + QString::number(MaxRestartDelayMs / 1000) +
                QStringLiteral(" Sekunden."));
        if (wait > 0)
            QThread::msleep(quint64(qMin<qint64>(wait, MaxRestartDelayMs)));
    }
    qint64 pid = 0;
    // Detached, the program outlives this process. It gets no arguments and the program folder as
    // its working directory.
    if (!QProcess::startDetached(program, {}, FProgramFolder, &pid)) {
        Error = QStringLiteral("Das Programm ") + program + QStringLiteral(" kann nicht gestartet werden.");
        return false;
    }
    log(QStringLiteral("Gestartet: ") + program + QStringLiteral(" (Prozess ") + QString::number(pid) +
        QStringLiteral(")"));
    return true;
}

int TRestarter::Run(const QString& IniFileName) {
    // The run's lines, beside the ini file, owner-only as the data tree is.
    QFile logFile(QFileInfo(IniFileName).absolutePath() + QStringLiteral("/Restarter.log"));
    // Each run replaces the log of the one before. If the permissions cannot be set, nothing is
    // written to the file, and the lines go only to stderr and the caller's OnLog.
    const bool logging = logFile.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) &&
                         logFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const auto outer = OnLog;
    // This handler refers to locals of Run, so each return has to go through done, which puts the
    // caller's handler back; otherwise OnLog would point at dead variables.
    OnLog = [&](const QString& Line) {
        const QByteArray text =
            QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss ")).toUtf8() +
            Line.toUtf8() + '\n';
        if (logging) {
            logFile.write(text);
            logFile.flush();
        }
        std::fputs(text.constData(), stderr);
        if (outer)
            outer(Line);
    };
    const auto done = [&](int Result) {
        OnLog = outer;
        return Result;
    };

    TJob job;
    QString error;
    if (!Load(IniFileName, job, error)) {
        log(error);
        return done(BadCall);
    }
    log(QStringLiteral("Neustart von ") + job.RestartFileName + QStringLiteral(" (Update ") + job.UpdateGUID +
        QStringLiteral(")..."));
    // With the client still running, neither step follows: its files are not replaced under it,
    // and no second instance is started.
    if (!WaitForEnd(job.RestartFileName)) {
        log(QStringLiteral("Das Programm ") + job.RestartFileName +
            QStringLiteral(" läuft noch: das Update bleibt liegen, es wird nichts gestartet."));
        return done(ClientStillRunning);
    }
    int result = Done;
    // Any other state is a plain restart. A failed move does not stop the start either, so the
    // user gets the previous program back.
    if (job.UpdateState == 1) {
        if (MoveUpdate(job, error)) {
            log(QStringLiteral("Das Update ist installiert."));
        } else {
            log(error +
                QStringLiteral(" Das Update wird nicht installiert; die bisherigen Dateien bleiben."));
            result = NotMoved;
        }
    }
    if (!StartProgram(job, error)) {
        log(error);
        // Overrides NotMoved: when both the move and the start fail, the exit code is 2, and only
        // the log tells of the failed move.
        result = NotStarted;
    }
    return done(result);
}

} // namespace korvanta
