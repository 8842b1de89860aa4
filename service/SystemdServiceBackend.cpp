/*
 * Drives systemd services by running systemctl as a child process and turning its text output into
 * states, lists and error messages. The service operations reach the manager through Run, whose
 * empty Error means success; RunOk reduces that to a bool for callers that need no output.
 * Registration writes a unit file from a template into FUnitFolder, then reloads the manager and
 * enables the unit, and unregistration undoes this in reverse. Start, stop and restart only queue
 * a job, so their outcome has to be read afterwards with Poll or Query.
 */
#include "SystemdServiceBackend.h"

#include "ServiceUnitTemplate.h"
#include "ServicesUtils.h"
#include "os/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStandardPaths>

namespace korvanta {

namespace {
// Applies to each child process, not to a whole operation: List can run three in a row and so
// block its caller for nearly 45 seconds.
constexpr int SystemctlTimeoutMs = 15000;

QString UnitName(const QString& ServiceName) {
    return ServiceName + QStringLiteral(".service");
}

// A unit's ActiveState as the manager counts it; 0 for a state we do not know.
quint32 StatusOf(const QByteArray& ActiveState) {
    // "inactive" and "failed" share one status here; QueryOf keeps them apart through its Failed
    // flag.
    static const QHash<QByteArray, quint32> states = {
        {"inactive", ServiceStopped},        {"failed", ServiceStopped},
        {"activating", ServiceStartPending}, {"deactivating", ServiceStopPending},
        {"active", ServiceRunning},          {"reloading", ServiceContinuePending},
    };
    return states.value(ActiveState, 0);
}

// "failed" gives ServiceStopped with Failed set. An unknown word gives status 0 with an error
// text, which lets callers tell it from a missing service, where the error is empty.
TServiceQuery QueryOf(const QByteArray& ActiveState) {
    TServiceQuery query;
    query.Status = StatusOf(ActiveState);
    query.Failed = ActiveState == "failed";
    if (query.Status == 0)
        query.Error = QStringLiteral("Unbekannter Zustand \"%1\"").arg(QString::fromUtf8(ActiveState));
    return query;
}

// A line break in a value would end its line in the unit file and let the rest be read as a
// further setting. Umlauts and other characters above 0x7f pass.
bool HasControlCharacter(const QString& Text) {
    for (const QChar c : Text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    return false;
}

// "key=value" lines of systemctl show, blocks of several units split by empty lines.
QList<QHash<QByteArray, QByteArray>> ShowBlocks(const QByteArray& Output) {
    // Starting with one empty block keeps last() valid from the first line on.
    QList<QHash<QByteArray, QByteArray>> blocks(1);
    for (const QByteArray& line : Output.split('\n')) {
        if (line.isEmpty()) {
            // Several empty lines in a row open only one new block.
            if (!blocks.last().isEmpty())
                blocks.append(QHash<QByteArray, QByteArray>());
            continue;
        }
        // Only the first "=" separates, so "Description=a=b" yields the value "a=b". Lines without
        // "=" or with nothing before it are dropped.
        const qsizetype equal = line.indexOf('=');
        if (equal > 0)
            blocks.last().insert(line.left(equal), line.mid(equal + 1));
    }
    // Drops the block opened by a trailing empty line. Empty output therefore gives an empty list,
    // which callers must check before using first().
    if (blocks.last().isEmpty())
        blocks.removeLast();
    return blocks;
}
} // namespace

// UnitFolder changes only where unit files are written and looked for; the manager that systemctl
// talks to still follows from UserManager.
TSystemdServiceBackend::TSystemdServiceBackend(bool UserManager, const QString& UnitFolder)
    : FUserManager(UserManager),
      FUnitFolder(UnitFolder.isEmpty() ? DefaultUnitFolder(UserManager) : UnitFolder) {}

QString TSystemdServiceBackend::DefaultUnitFolder(bool UserManager) {
    if (!UserManager)
        return QStringLiteral("/etc/systemd/system");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/systemd/user");
}

// "show" without a unit asks the manager itself for its properties, so it succeeds only when
// systemctl is found and can reach that manager. It may block for the full timeout.
bool TSystemdServiceBackend::ManagerAnswers(bool UserManager) {
    return TSystemdServiceBackend(UserManager)
        .Run({QStringLiteral("show"), QStringLiteral("--property=Version")})
        .Error.isEmpty();
}

// systemd expands "%" sequences in command lines, so "/opt/50%/app" must be written as
// "/opt/50%%/app" to reach the real file.
QString TSystemdServiceBackend::QuoteExecPath(const QString& Path) {
    return QLatin1Char('"') + QString(Path).replace(QLatin1Char('%'), QStringLiteral("%%")) +
           QLatin1Char('"');
}

// An empty result is the failure signal that Register tests for. Both texts are checked before
// anything is put into the template.
QByteArray TSystemdServiceBackend::UnitText(const QString& ServiceFile, const QString& DisplayName,
                                            bool UserManager, QString* Error) {
    if (HasControlCharacter(ServiceFile) || HasControlCharacter(DisplayName)) {
        if (Error)
            *Error = QStringLiteral("Programmdatei und Anzeigename dürfen keine Steuerzeichen enthalten.");
        return QByteArray();
    }
    // systemd runs no program whose path holds quotes or backslashes.
    for (const QChar c : {QLatin1Char('"'), QLatin1Char('\''), QLatin1Char('\\')})
        if (ServiceFile.contains(c)) {
            if (Error)
                *Error = QStringLiteral("Der Pfad der Programmdatei darf kein %1 enthalten.").arg(c);
            return QByteArray();
        }
    QString text = QString::fromUtf8(ServiceUnitTemplate);
    // replace() changes its string in place, hence the copy of DisplayName. Descriptions undergo
    // "%" expansion too, so "100% Test" is written as "100%% Test".
    text.replace(QStringLiteral("@DESCRIPTION@"),
                 QString(DisplayName).replace(QLatin1Char('%'), QStringLiteral("%%")));
    // A relative path is resolved against this process's current directory, because the manager
    // does not share that directory.
    text.replace(QStringLiteral("@EXEC_START@"), QuoteExecPath(QFileInfo(ServiceFile).absoluteFilePath()));
    // "enable" links the unit into this target. A user's manager has no multi-user.target, so a
    // unit naming it there would not be started automatically.
    text.replace(QStringLiteral("@WANTED_BY@"),
                 UserManager ? QStringLiteral("default.target") : QStringLiteral("multi-user.target"));
    return text.toUtf8();
}

bool TSystemdServiceBackend::LingerEnabled(const QString& UserName) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("loginctl"));
    if (!program.isEmpty()) {
        QProcess process;
        // "--" ends the options, so a name beginning with a dash is still taken as a user.
        process.start(program, {QStringLiteral("show-user"), QStringLiteral("--property=Linger"),
                                QStringLiteral("--value"), QStringLiteral("--"), UserName});
        // A false wait can mean a timeout or a program that did not start; the state check below
        // picks out the one still running, which has to be killed and reaped before process is
        // destroyed.
        if (process.waitForFinished(SystemctlTimeoutMs) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0) {
            const QByteArray word = process.readAllStandardOutput().trimmed();
            if (word == "yes" || word == "no")
                return word == "yes";
        } else if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Reached when loginctl is missing, fails, or answers with neither "yes" nor "no".
    return QFileInfo::exists(QStringLiteral("/var/lib/systemd/linger/") + UserName);
}

// Error is empty exactly when the exit code is 0. Output is kept even for a failing exit, which
// Poll relies on; a missing program or a timeout leaves Output empty and ExitCode at -1.
TSystemdServiceBackend::TRun TSystemdServiceBackend::Run(const QStringList& Arguments) const {
    TRun run;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("systemctl"));
    if (program.isEmpty()) {
        run.Error = QStringLiteral("systemctl wurde nicht gefunden.");
        return run;
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(FUserManager ? QStringList{QStringLiteral("--user")} + Arguments : Arguments);
    process.start();
    if (!process.waitForFinished(SystemctlTimeoutMs)) {
        process.kill();
        process.waitForFinished();
        run.Error = QStringLiteral("systemctl antwortet nicht.");
        return run;
    }
    run.Output = process.readAllStandardOutput();
    // After a crash exitCode() has no valid meaning, so -1 stands in and takes the error path
    // below.
    run.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (run.ExitCode != 0) {
        run.Error = QString::fromUtf8(process.readAllStandardError()).trimmed();
        // A command can fail without printing anything. Without this text its empty Error would be
        // read as success.
        if (run.Error.isEmpty())
            run.Error = QStringLiteral("systemctl endete mit dem Code %1.").arg(run.ExitCode);
    }
    return run;
}

// *Error is written only on failure, so an earlier text survives a successful call. Error may be
// null.
bool TSystemdServiceBackend::RunOk(const QStringList& Arguments, QString* Error) const {
    const TRun run = Run(Arguments);
    if (!run.Error.isEmpty() && Error)
        *Error = run.Error;
    return run.Error.isEmpty();
}

QString TSystemdServiceBackend::UnitFile(const QString& ServiceName) const {
    return FUnitFolder + QLatin1Char('/') + UnitName(ServiceName);
}

// systemd merges the .conf files of a folder named after the unit plus ".d", so "foo" leads to
// "foo.service.d/failure.conf" in the unit folder.
QString TSystemdServiceBackend::DropInFile(const QString& ServiceName) const {
    return UnitFile(ServiceName) + QStringLiteral(".d/failure.conf");
}

// Walks the installed unit files and adds state and description from the loaded units. A unit that
// is loaded but has no unit file does not appear. Entries is replaced only on success.
bool TSystemdServiceBackend::List(std::vector<TServiceEntry>& Entries, QString* Error) {
    const QStringList noLegend = {QStringLiteral("--type=service"), QStringLiteral("--no-legend")};
    const TRun files = Run(QStringList{QStringLiteral("list-unit-files")} + noLegend);
    const TRun units = files.Error.isEmpty()
                           ? Run(QStringList{QStringLiteral("list-units"), QStringLiteral("--all"),
                                             QStringLiteral("--plain")} +
                                 noLegend)
                           : TRun();
    if (!files.Error.isEmpty() || !units.Error.isEmpty()) {
        if (Error)
            *Error = files.Error.isEmpty() ? units.Error : files.Error;
        return false;
    }
    // Loaded units: "unit load active sub description"; a unit that is not loaded is inactive.
    QHash<QByteArray, std::pair<QByteArray, QByteArray>> loaded;
    for (const QByteArray& line : units.Output.split('\n')) {
        // simplified() turns the column padding into single spaces. "● foo.service loaded failed
        // failed Foo Daemon" loses its mark, then gives "foo.service", state "failed" at index 2
        // and "Foo Daemon" from index 4 on.
        QList<QByteArray> words = line.simplified().split(' ');
        if (!words.isEmpty() && !words.first().endsWith(".service"))
            words.removeFirst(); // the mark of a failed unit
        // Also skips blank lines, whose single empty word was removed just above.
        if (words.size() < 4)
            continue;
        loaded.insert(words[0], {words[2], words.mid(4).join(' ')});
    }
    QStringList withoutDescription;
    std::vector<TServiceEntry> entries;
    for (const QByteArray& line : files.Output.split('\n')) {
        const QByteArray unit = line.simplified().split(' ').first();
        // Templates ("name@.service") are no services of their own.
        if (!unit.endsWith(".service") || unit.endsWith("@.service"))
            continue;
        TServiceEntry entry;
        // Cuts the eight characters of ".service": "cron.service" becomes "cron".
        entry.ServiceName = QString::fromUtf8(unit.chopped(8));
        const auto found = loaded.constFind(unit);
        entry.Status = found == loaded.constEnd() ? ServiceStopped : StatusOf(found->first);
        entry.DisplayName = found == loaded.constEnd() ? QString() : QString::fromUtf8(found->second);
        if (found == loaded.constEnd())
            withoutDescription.append(QString::fromUtf8(unit));
        entries.push_back(entry);
    }
    if (!withoutDescription.isEmpty()) {
        // One call fetches all missing descriptions. Its failure is not fatal, since names fill
        // the gaps below. Blocks are matched by Id, not position; an alias reports the Id of its
        // main unit, so it finds no description and falls back to its own name.
        const TRun show = Run(QStringList{QStringLiteral("show"), QStringLiteral("--property=Id,Description"),
                                          QStringLiteral("--")} +
                              withoutDescription);
        QHash<QString, QString> descriptions;
        for (const auto& block : ShowBlocks(show.Output))
            descriptions.insert(QString::fromUtf8(block.value("Id")),
                                QString::fromUtf8(block.value("Description")));
        for (TServiceEntry& entry : entries)
            if (entry.DisplayName.isEmpty())
                entry.DisplayName = descriptions.value(UnitName(entry.ServiceName));
    }
    for (TServiceEntry& entry : entries)
        if (entry.DisplayName.isEmpty())
            entry.DisplayName = entry.ServiceName;
    Entries = std::move(entries);
    return true;
}

TServiceQuery TSystemdServiceBackend::Query(const QString& ServiceName) {
    // "show" succeeds even for a unit that does not exist, so LoadState has to be asked for as
    // well.
    const TRun run = Run({QStringLiteral("show"), QStringLiteral("--property=LoadState,ActiveState"),
                          QStringLiteral("--"), UnitName(ServiceName)});
    if (!run.Error.isEmpty())
        return TServiceQuery{0, false, run.ExitCode, run.Error};
    const QList<QHash<QByteArray, QByteArray>> blocks = ShowBlocks(run.Output);
    if (blocks.isEmpty() || blocks.first().value("LoadState") == "not-found")
        return TServiceQuery();
    return QueryOf(blocks.first().value("ActiveState"));
}

TServiceQuery TSystemdServiceBackend::Poll(const QString& ServiceName) {
    // is-active answers with a non-zero code for every state but active; its word counts.
    const TRun run = Run({QStringLiteral("is-active"), QStringLiteral("--"), UnitName(ServiceName)});
    // The error is used only when no word was printed. A stopped service exits with a failure code
    // but prints "inactive", which becomes ServiceStopped without an error.
    const QByteArray state = run.Output.trimmed();
    if (state.isEmpty())
        return TServiceQuery{0, false, run.ExitCode, run.Error};
    return QueryOf(state);
}

bool TSystemdServiceBackend::RequestStart(const QString& ServiceName, QString* Error) {
    // A unit that failed before would read as failed until the new job runs.
    Run({QStringLiteral("reset-failed"), QStringLiteral("--"), UnitName(ServiceName)});
    // With --no-block, true means that the job was queued, not that the service runs. The result
    // of reset-failed is ignored; this call alone decides.
    return RunOk(
        {QStringLiteral("start"), QStringLiteral("--no-block"), QStringLiteral("--"), UnitName(ServiceName)},
        Error);
}

bool TSystemdServiceBackend::RequestStop(const QString& ServiceName, QString* Error) {
    return RunOk(
        {QStringLiteral("stop"), QStringLiteral("--no-block"), QStringLiteral("--"), UnitName(ServiceName)},
        Error);
}

bool TSystemdServiceBackend::RequestRestart(const QString& ServiceName, QString* Error) {
    // This also starts a unit that is not running at the time.
    return RunOk({QStringLiteral("restart"), QStringLiteral("--no-block"), QStringLiteral("--"),
                  UnitName(ServiceName)},
                 Error);
}

bool TSystemdServiceBackend::Register(const QString& ServiceFile, const QString& ServiceName,
                                      const QString& DisplayName, QString* Error) {
    const QString file = UnitFile(ServiceName);
    if (QFileInfo::exists(file)) {
        if (Error)
            *Error = ServiceAlreadyRegisteredText(ServiceName);
        return false;
    }
    const QByteArray text = UnitText(ServiceFile, DisplayName, FUserManager, Error);
    if (text.isEmpty())
        return false;
    // The folder comes first, as a user's unit folder need not exist yet.
    if (!CreateServiceFolder(FUnitFolder, Error) || !WriteFileAtomic(file, text, false, Error))
        return false;
    if (RunOk({QStringLiteral("daemon-reload")}, Error) &&
        RunOk({QStringLiteral("enable"), QStringLiteral("--"), UnitName(ServiceName)}, Error))
        return true;
    // Nothing half-registered stays behind.
    QFile::remove(file);
    // Makes the manager forget the removed unit. No Error is passed, so the caller keeps the
    // message of the step that failed.
    Run({QStringLiteral("daemon-reload")});
    return false;
}

bool TSystemdServiceBackend::Unregister(const QString& ServiceName, QString* Error) {
    // Only units that registration wrote are removed.
    const QString file = UnitFile(ServiceName);
    if (!QFileInfo::exists(file)) {
        if (Error)
            *Error = ServiceNotRegisteredText(ServiceName);
        return false;
    }
    // Must run while the unit file still exists, because disable looks the unit up by name. If it
    // fails, all files stay in place.
    if (!RunOk({QStringLiteral("disable"), QStringLiteral("--"), UnitName(ServiceName)}, Error))
        return false;
    // The drop-in exists only after SetRestartOnFailure, so a failed removal is no error. rmdir
    // takes only an empty folder, which keeps drop-ins from elsewhere.
    QFile::remove(DropInFile(ServiceName));
    QDir().rmdir(QFileInfo(DropInFile(ServiceName)).path());
    if (!QFile::remove(file)) {
        if (Error)
            *Error = QStringLiteral("Die Datei %1 kann nicht gelöscht werden.").arg(file);
        return false;
    }
    // A false from here comes after the files are already gone.
    return RunOk({QStringLiteral("daemon-reload")}, Error);
}

bool TSystemdServiceBackend::EnableAutoStart(const QString& ServiceName, QString* Error) {
    return RunOk({QStringLiteral("enable"), QStringLiteral("--"), UnitName(ServiceName)}, Error);
}

bool TSystemdServiceBackend::SetRestartOnFailure(const QString& ServiceName, QString* Error) {
    // Asking first keeps a drop-in from being written for a unit that does not exist. The unit
    // itself may lie outside FUnitFolder.
    const TServiceQuery query = Query(ServiceName);
    if (query.Status == 0) {
        if (Error)
            *Error = query.Error.isEmpty() ? ServiceNotFoundText(ServiceName) : query.Error;
        return false;
    }
    const QString file = DropInFile(ServiceName);
    // Each step runs only if the one before succeeded; the manager sees the new settings only
    // after the reload. An existing failure.conf is replaced.
    return CreateServiceFolder(QFileInfo(file).path(), Error) &&
           WriteFileAtomic(file, "[Service]\nRestart=on-failure\nRestartSec=5\n", false, Error) &&
           RunOk({QStringLiteral("daemon-reload")}, Error);
}

} // namespace korvanta
