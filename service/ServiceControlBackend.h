#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>
#include <vector>

namespace korvanta {

// One service as a back end lists it; Status as TServiceItem counts it (1 stopped ... 5).
struct TServiceEntry {
    QString DisplayName;
    QString ServiceName;
    quint32 Status = 0;
};

// The answer to a state question. Status 0 with an empty Error: no such service. Failed: the
// service came to a stop through a failure (a start that will not come up).
struct TServiceQuery {
    quint32 Status = 0;
    bool Failed = false;
    int ErrorCode = 0;
    QString Error;
};

// What the services manager asks of the computer's service manager: systemd or, without it, plain
// processes. Every operation answers at once; waiting for a state is the services manager's job.
// Errors come back as German text for the manager's reports.
class TServiceControlBackend {
public:
    virtual ~TServiceControlBackend() = default;

    // Every registered service, in the back end's order; false when the manager cannot be asked.
    virtual bool List(std::vector<TServiceEntry>& Entries, QString* Error) = 0;
    virtual TServiceQuery Query(const QString& ServiceName) = 0;
    // The cheaper question asked while waiting for a state; the service is known to exist.
    virtual TServiceQuery Poll(const QString& ServiceName) { return Query(ServiceName); }
    virtual bool RequestStart(const QString& ServiceName, QString* Error) = 0;
    virtual bool RequestStop(const QString& ServiceName, QString* Error) = 0;
    // Stop and start again as one job of the manager, which a service may ask for itself: the
    // caller does not wait, since the manager ends it on the way.
    virtual bool RequestRestart(const QString& ServiceName, QString* Error) = 0;
    // A service that runs ServiceFile and starts with the computer (or the user's session).
    virtual bool Register(const QString& ServiceFile, const QString& ServiceName, const QString& DisplayName,
                          QString* Error) = 0;
    virtual bool Unregister(const QString& ServiceName, QString* Error) = 0;
    virtual bool EnableAutoStart(const QString& ServiceName, QString* Error) = 0;
    virtual bool SetRestartOnFailure(const QString& ServiceName, QString* Error) = 0;
};

// Whether a name can name a service: letters, digits and ":_.-@", not starting with "." or "-" (it
// becomes a file name and a command argument).
bool IsValidServiceName(const QString& ServiceName);

// "Der Dienst <name> ist nicht vorhanden."
QString ServiceNotFoundText(const QString& ServiceName);
// "Der Dienst <name> ist bereits registriert." / "... ist nicht registriert."
QString ServiceAlreadyRegisteredText(const QString& ServiceName);
QString ServiceNotRegisteredText(const QString& ServiceName);
// Creates a folder of the back end's files; false with *Error when it cannot.
bool CreateServiceFolder(const QString& Folder, QString* Error);

// The back end for this process: systemd when its manager answers (the user's manager, the
// system's for root), else plain processes.
std::unique_ptr<TServiceControlBackend> CreateServiceControlBackend();

} // namespace korvanta
