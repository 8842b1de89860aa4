#pragma once

#include "ServiceControlBackend.h"

#include <QString>

#include <map>
#include <memory>

#include <QLockFile>

namespace korvanta {

// Services as plain programs, for computers without systemd: a service is registered by the file
// "<ServiceName>.conf" in "$XDG_CONFIG_HOME/korvanta/services" (display name and program file) and
// runs while a live process of that program holds the lock "<ServiceName>.lock" in the user's
// run-time folder (TakeServiceLock). Start runs the program in a session of its own; stop sends it
// SIGTERM. Nothing starts the services with the session, and nothing restarts a failed one.
class TProcessServiceBackend : public TServiceControlBackend {
public:
    static QString RegistrationFolder();

    bool List(std::vector<TServiceEntry>& Entries, QString* Error) override;
    TServiceQuery Query(const QString& ServiceName) override;
    bool RequestStart(const QString& ServiceName, QString* Error) override;
    bool RequestStop(const QString& ServiceName, QString* Error) override;
    bool RequestRestart(const QString& ServiceName, QString* Error) override;
    bool Register(const QString& ServiceFile, const QString& ServiceName, const QString& DisplayName,
                  QString* Error) override;
    bool Unregister(const QString& ServiceName, QString* Error) override;
    bool EnableAutoStart(const QString& ServiceName, QString* Error) override;
    bool SetRestartOnFailure(const QString& ServiceName, QString* Error) override;

private:
    struct TRegistration {
        QString DisplayName;
        QString ProgramFile;
    };
    static bool ReadRegistration(const QString& ServiceName, TRegistration& Registration);
    // The live process of the service's program that holds its lock; 0 when none.
    static qint64 LockHolder(const QString& ServiceName, const TRegistration& Registration);

    // Processes started here and not yet seen holding their lock.
    std::map<QString, qint64> FStarted;
};

// "<ServiceName>.lock" in the user's run-time folder.
QString ServiceLockFileName(const QString& ServiceName);
// The lock a service program holds while it runs; null when another process holds it or the lock
// file cannot be made (*Error tells which).
std::unique_ptr<QLockFile> TakeServiceLock(const QString& ServiceName, QLockFile::LockError* Error = nullptr);

} // namespace korvanta
