#pragma once

#include "ServiceControlBackend.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvanta {

// Services as systemd units "<ServiceName>.service", driven by systemctl with an argument vector.
// The user's manager (systemctl --user, units in the user's unit folder) or, for root, the system's.
class TSystemdServiceBackend : public TServiceControlBackend {
public:
    // UnitFolder: where registration writes units; the manager's own folder when empty.
    explicit TSystemdServiceBackend(bool UserManager, const QString& UnitFolder = QString());

    // Whether systemctl is there and its manager answers.
    static bool ManagerAnswers(bool UserManager);
    // "$XDG_CONFIG_HOME/systemd/user", or "/etc/systemd/system" for the system's manager.
    static QString DefaultUnitFolder(bool UserManager);
    // The shipped unit with the program, the display name and the manager's target filled in; empty
    // with *Error when a text cannot stand in a unit file (control characters, or quotes and
    // backslashes in the program's path, which systemd refuses).
    static QByteArray UnitText(const QString& ServiceFile, const QString& DisplayName, bool UserManager,
                               QString* Error);
    // A program path as one quoted word of a unit's command line ("%" doubled); the path holds no
    // quotes or backslashes.
    static QString QuoteExecPath(const QString& Path);
    // Whether the user's manager runs without a login of UserName (systemd's lingering): loginctl's
    // word for the user; where loginctl gives none (it knows no user that is neither logged in nor
    // lingering), whether logind keeps the user's linger mark. Meaningful for user units only.
    static bool LingerEnabled(const QString& UserName);
    // The user's manager rather than the system's.
    bool UserManager() const { return FUserManager; }

    bool List(std::vector<TServiceEntry>& Entries, QString* Error) override;
    TServiceQuery Query(const QString& ServiceName) override;
    TServiceQuery Poll(const QString& ServiceName) override;
    bool RequestStart(const QString& ServiceName, QString* Error) override;
    bool RequestStop(const QString& ServiceName, QString* Error) override;
    bool RequestRestart(const QString& ServiceName, QString* Error) override;
    bool Register(const QString& ServiceFile, const QString& ServiceName, const QString& DisplayName,
                  QString* Error) override;
    bool Unregister(const QString& ServiceName, QString* Error) override;
    bool EnableAutoStart(const QString& ServiceName, QString* Error) override;
    bool SetRestartOnFailure(const QString& ServiceName, QString* Error) override;

private:
    struct TRun {
        int ExitCode = -1;
        QByteArray Output;
        QString Error; // empty on success
    };
    TRun Run(const QStringList& Arguments) const;
    bool RunOk(const QStringList& Arguments, QString* Error) const;
    QString UnitFile(const QString& ServiceName) const;
    QString DropInFile(const QString& ServiceName) const;

    bool FUserManager;
    QString FUnitFolder;
};

} // namespace korvanta
