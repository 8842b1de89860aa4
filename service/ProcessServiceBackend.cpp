/*
 * Keeps services as plain programs without a service manager, from two files per service: a
 * registration that names the program, and a lock that the running program holds. Nearly every
 * request reads the registration first, since the program file named there is needed both to
 * launch the service and to recognise the lock's holder. Running is derived afresh from the lock
 * each time. The only state in memory is FStarted, which lets Query tell a start that failed from
 * a service that is merely stopped.
 */
#include "ProcessServiceBackend.h"

#include "ServicesUtils.h"
#include "os/ProcessUtils.h"
#include "os/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace korvanta {

namespace {
QString RegistrationFile(const QString& ServiceName) {
    return TProcessServiceBackend::RegistrationFolder() + QLatin1Char('/') + ServiceName +
           QStringLiteral(".conf");
}

bool ProcessAlive(qint64 Pid) {
    // Signal 0 delivers nothing and only checks that the process exists; EPERM means it exists but
    // belongs to another user. Zero and negative ids are excluded because kill would take them as
    // process groups.
    return Pid > 0 && (::kill(pid_t(Pid), 0) == 0 || errno == EPERM);
}
} // namespace

QString ServiceLockFileName(const QString& ServiceName) {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) + QLatin1Char('/') +
           ServiceName + QStringLiteral(".lock");
}

std::unique_ptr<QLockFile> TakeServiceLock(const QString& ServiceName, QLockFile::LockError* Error) {
    auto lock = std::make_unique<QLockFile>(ServiceLockFileName(ServiceName));
    // A service keeps its lock as long as it runs, so age must not make the lock stale. With Qt's
    // default of 30 seconds another process could take over a lock still in use.
    lock->setStaleLockTime(0);
    const bool locked = lock->tryLock(0);
    if (Error)
        *Error = lock->error();
    if (!locked)
        return nullptr;
    // Destroying the QLockFile releases the lock, so the caller must keep the pointer for as long
    // as the service counts as running.
    return lock;
}

QString TProcessServiceBackend::RegistrationFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/korvanta/services");
}

bool TProcessServiceBackend::ReadRegistration(const QString& ServiceName, TRegistration& Registration) {
    QFile file(RegistrationFile(ServiceName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : file.readAll().split('\n')) {
        // Only the first equals sign separates, so "ProgramFile=/opt/a=b" yields the value
        // "/opt/a=b".
        const qsizetype equal = line.indexOf('=');
        const QByteArray key = line.left(equal);
        const QString value = QString::fromUtf8(line.mid(equal + 1));
        if (key == "DisplayName")
            Registration.DisplayName = value;
        else if (key == "ProgramFile")
            Registration.ProgramFile = value;
    }
    // The display name may be missing, the program file may not.
    return !Registration.ProgramFile.isEmpty();
}

qint64 TProcessServiceBackend::LockHolder(const QString& ServiceName, const TRegistration& Registration) {
    qint64 pid = 0;
    QString host;
    QString application;
    // This only reads the lock file and never takes the lock, so asking for the status cannot keep
    // a service from starting.
    if (!QLockFile(ServiceLockFileName(ServiceName)).getLockInfo(&pid, &host, &application))
        return 0;
    // A process id means something only on the computer that wrote it.
    if (!ProcessAlive(pid) || (!host.isEmpty() && host != QSysInfo::machineHostName()))
        return 0;
    // A stale lock's id may since belong to another program, which must not count nor be stopped.
    QString exe = GetProcessExeName(pid);
    // Linux adds this suffix once the running program's file has been removed or replaced, as an
    // update does; the service must still be recognised then.
    exe.remove(QStringLiteral(" (deleted)"));
    // Only file names are compared, not folders. When the name cannot be found out, the holder is
    // accepted.
    if (!exe.isEmpty() && QFileInfo(exe).fileName() != QFileInfo(Registration.ProgramFile).fileName())
        return 0;
    return pid;
}

bool TProcessServiceBackend::List(std::vector<TServiceEntry>& Entries, QString*) {
    Entries.clear();
    const QStringList files =
        QDir(RegistrationFolder()).entryList({QStringLiteral("*.conf")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // Cuts off ".conf", so "abc.conf" gives "abc".
        const QString name = file.chopped(5);
        TRegistration registration;
        if (!IsValidServiceName(name) || !ReadRegistration(name, registration))
            continue;
        TServiceEntry entry;
        entry.ServiceName = name;
        entry.DisplayName = registration.DisplayName.isEmpty() ? name : registration.DisplayName;
        entry.Status = LockHolder(name, registration) ? ServiceRunning : ServiceStopped;
        Entries.push_back(entry);
    }
    // A missing folder gives an empty list, which is a success too.
    return true;
}

TServiceQuery TProcessServiceBackend::Query(const QString& ServiceName) {
    TServiceQuery query;
    TRegistration registration;
    if (!ReadRegistration(ServiceName, registration))
        return query;
    const auto started = FStarted.find(ServiceName);
    if (LockHolder(ServiceName, registration)) {
        query.Status = ServiceRunning;
        // Once the lock has been seen, the start has succeeded; keeping the id would make a later
        // normal stop look like a failure.
        if (started != FStarted.end())
            FStarted.erase(started);
        return query;
    }
    // A program still on its way to its lock also reads as stopped, but without Failed.
    query.Status = ServiceStopped;
    // A program started here that ended before it took its lock will not come up.
    query.Failed = started != FStarted.end() && !ProcessAlive(started->second);
    return query;
}

bool TProcessServiceBackend::RequestStart(const QString& ServiceName, QString* Error) {
    TRegistration registration;
    if (!ReadRegistration(ServiceName, registration)) {
        if (Error)
            *Error = ServiceNotRegisteredText(ServiceName);
        return false;
    }
    const QFileInfo program(registration.ProgramFile);
    qint64 pid = 0;
    // startDetached runs the program in a new session, away from the caller's terminal and signals.
    if (!program.isFile() || !program.isExecutable() ||
        !QProcess::startDetached(program.absoluteFilePath(), {}, program.absolutePath(), &pid)) {
        if (Error)
            *Error =
                QStringLiteral("Das Programm %1 kann nicht gestartet werden.").arg(registration.ProgramFile);
        return false;
    }
    // Success means only that the process was launched; Query shows whether it reaches its lock. A
    // new start replaces the id of an earlier one.
    FStarted[ServiceName] = pid;
    return true;
}

bool TProcessServiceBackend::RequestStop(const QString& ServiceName, QString* Error) {
    TRegistration registration;
    const qint64 pid =
        ReadRegistration(ServiceName, registration) ? LockHolder(ServiceName, registration) : 0;
    // This check must come before kill, where id 0 would signal the caller's own process group.
    if (pid == 0) {
        if (Error)
            *Error = QStringLiteral("Der Dienst %1 läuft nicht.").arg(ServiceName);
        return false;
    }
    // SIGTERM only asks the program to end, so Query may go on reporting it as running for a
    // while.
    if (::kill(pid_t(pid), SIGTERM) != 0) {
        if (Error)
            *Error = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return true;
}

bool TProcessServiceBackend::RequestRestart(const QString& ServiceName, QString* Error) {
    // Nothing here would start the program again once it ended.
    if (Error)
        *Error =
            QStringLiteral("Der Dienst %1 kann ohne systemd nicht neu gestartet werden.").arg(ServiceName);
    return false;
}

bool TProcessServiceBackend::Register(const QString& ServiceFile, const QString& ServiceName,
                                      const QString& DisplayName, QString* Error) {
    const QString file = RegistrationFile(ServiceName);
    if (QFileInfo::exists(file)) {
        if (Error)
            *Error = ServiceAlreadyRegisteredText(ServiceName);
        return false;
    }
    const QString program = QFileInfo(ServiceFile).absoluteFilePath();
    // The file holds one value per line: a program "/a\nDisplayName=B" would be read back as
    // program "/a" with the display name "B".
    if (program.contains(QLatin1Char('\n')) || DisplayName.contains(QLatin1Char('\n'))) {
        if (Error)
            *Error = QStringLiteral("Programmdatei und Anzeigename dürfen keine Zeilenumbrüche enthalten.");
        return false;
    }
    const QByteArray text =
        "DisplayName=" + DisplayName.toUtf8() + "\nProgramFile=" + program.toUtf8() + '\n';
    return CreateServiceFolder(RegistrationFolder(), Error) && WriteFileAtomic(file, text, true, Error);
}

bool TProcessServiceBackend::Unregister(const QString& ServiceName, QString* Error) {
    // Only the registration goes; a running program is not ended, and RequestStop no longer finds
    // it afterwards.
    if (!QFile::remove(RegistrationFile(ServiceName))) {
        if (Error)
            *Error = ServiceNotRegisteredText(ServiceName);
        return false;
    }
    // Otherwise a service registered again under this name could be reported as failed because of
    // the old start.
    FStarted.erase(ServiceName);
    return true;
}

bool TProcessServiceBackend::EnableAutoStart(const QString& ServiceName, QString* Error) {
    // Nothing starts plain programs with the session; a registered service is as far as it goes.
    return SetRestartOnFailure(ServiceName, Error);
}

bool TProcessServiceBackend::SetRestartOnFailure(const QString& ServiceName, QString* Error) {
    TRegistration registration;
    if (ReadRegistration(ServiceName, registration))
        return true;
    if (Error)
        *Error = ServiceNotFoundText(ServiceName);
    return false;
}

} // namespace korvanta
