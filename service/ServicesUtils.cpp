/*
 * Controls the services of this computer through a single back end and keeps a collection of
 * service items beside it. EnumServices, ServiceExist, GetStatus and the start and stop calls ask
 * the back end each time; LocalServiceExist looks only into the collection, which EnumServicesEx
 * and ReadLocalServices fill and a successful registration or removal reads anew. Methods that
 * take a machine name refuse any but this computer before they reach the back end. Start and Stop
 * block the caller until the state is reached, the service fails or the time runs out.
 */
#include "ServicesUtils.h"

#include "os/ComputerUtils.h"
#include "runtime/Clock.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#include <QThread>

#include <algorithm>

namespace korvanta {

namespace {
constinit GlobalSlot<TServicesManager> g_servicesManager;
} // namespace

// Gives the German text of the state; a status outside the six known ones, 0 included, gives an
// empty text.
QString TServiceItem::DisplayState() const {
    switch (FStatus) {
    case ServiceStopped:
        return QStringLiteral("gestoppt");
    case ServiceStartPending:
        return QStringLiteral("wird gestartet");
    case ServiceStopPending:
        return QStringLiteral("wird gestoppt");
    case ServiceRunning:
        return QStringLiteral("gestartet");
    case ServiceContinuePending:
        return QStringLiteral("wird fortgesetzt");
    case ServicePaused:
        return QStringLiteral("pausiert");
    default:
        return QString();
    }
}

QString TServiceItem::DisplayType() const {
    switch (FServiceType) {
    case ServiceKernelDriver:
        return QStringLiteral("Gerätetreiber");
    case ServiceFileSystemDriver:
        return QStringLiteral("Dateitreiber");
    case ServiceOwnProcess:
        return QStringLiteral("eigener Prozess");
    case ServiceShareProcess:
        return QStringLiteral("teilt Prozess");
    default:
        return QString();
    }
}

TServiceItems::TServiceItems(QObject* AOwner)
    : TStreamableCollection(TItemClass::Of<TServiceItem>(), AOwner) {}

TServiceItem* TServiceItems::Add() {
    return static_cast<TServiceItem*>(TStreamableCollection::Add());
}

TServiceItem* TServiceItems::AddItem(const AnsiString& aDisplayName, const AnsiString& aName) {
    TServiceItem* item = Add();
    item->SetDisplayName(aDisplayName);
    item->SetServiceName(aName);
    return item;
}

TServiceItem* TServiceItems::Items(int Index) const {
    return static_cast<TServiceItem*>(TStreamableCollection::Items(Index));
}

// The wait between two polls is a replaceable function. Unless it is replaced, it puts the calling
// thread to sleep, so Start and Stop should not be called where that thread must keep responding.
TServicesManager::TServicesManager(QObject* AOwner)
    : TStreamableClass(AOwner), OnPollWait([](int Ms) { QThread::msleep(ulong(Ms)); }),
      FServiceItems(new TServiceItems(this)) {}

TServicesManager::~TServicesManager() = default;

// The back end is chosen at the first use. When SetBackend has installed one before that, systemd
// is not asked at all.
TServiceControlBackend& TServicesManager::Backend() {
    if (!FBackend)
        FBackend = CreateServiceControlBackend();
    return *FBackend;
}

// Destroys the former back end, so it must not be called while StartOrStop waits, which holds a
// reference to it. A null pointer makes the next Backend() call choose one again.
void TServicesManager::SetBackend(std::unique_ptr<TServiceControlBackend> Backend) {
    FBackend = std::move(Backend);
}

// An empty name means this computer, and its own name matches in any case. Prefix names the
// calling method in the report about any other machine.
bool TServicesManager::IsLocalMachine(const QString& Prefix, const QString& Machine) const {
    if (Machine.isEmpty() || Machine.compare(GetComputerNameCached(), Qt::CaseInsensitive) == 0)
        return true;
    Report(ptError,
           Prefix + QStringLiteral("Rechner ") + Machine + QStringLiteral(" wird nicht unterstützt!"));
    return false;
}

QStringList TServicesManager::EnumServices(const QString& Machine) {
    QStringList lines;
    if (!IsLocalMachine(QStringLiteral("TServicesManager.EnumServices... "), Machine))
        return lines;
    std::vector<TServiceEntry> entries;
    // The error text is not asked for: a failed listing gives an empty list, just like a computer
    // without services. EnumServicesEx is the call that reports the failure.
    if (!Backend().List(entries, nullptr))
        return lines;
    for (const TServiceEntry& entry : entries)
        lines.append(entry.DisplayName + QLatin1Char(';') + entry.ServiceName);
    lines.sort();
    return lines;
}

bool TServicesManager::EnumServicesEx(const QString& Machine) {
    const QString prefix = QStringLiteral("TServicesManager.EnumServicesEx... ");
    // Cleared before the checks, so that after a refused machine or a failed listing the
    // collection is empty and does not show an earlier state.
    FServiceItems->Clear();
    if (!IsLocalMachine(prefix, Machine))
        return false;
    std::vector<TServiceEntry> entries;
    QString error;
    if (!Backend().List(entries, &error)) {
        Report(ptException, prefix + error);
        return false;
    }
    for (const TServiceEntry& entry : entries) {
        TServiceItem* item =
            FServiceItems->AddItem(AnsiString(entry.DisplayName), AnsiString(entry.ServiceName));
        item->SetStatus(entry.Status);
        // The back end's entries carry no type, so each item is given this one, and DisplayType
        // shows "eigener Prozess" for it.
        item->SetServiceType(ServiceOwnProcess);
    }
    return true;
}

// Fills the collection with names only; the status comes from EnumServicesEx, which has to run
// before DisplayState can tell what the back end reported.
bool TServicesManager::ReadLocalServices() {
    const QStringList lines = EnumServices(QString());
    FServiceItems->Clear();
    for (const QString& line : lines) {
        // Split at the last semicolon, since a display name may contain one but a name that passes
        // IsValidServiceName cannot: "Druck;Fax;druckfax" gives "Druck;Fax" and "druckfax".
        const qsizetype separator = line.lastIndexOf(QLatin1Char(';'));
        FServiceItems->AddItem(AnsiString(line.left(separator)), AnsiString(line.mid(separator + 1)));
    }
    return false;
}

QString TServicesManager::DisplayServicesList(const QString& Mashine) {
    // The result is not needed: after a failure the collection is empty, and so is the text. A
    // running service gives a line such as "Druckdienst;druck;gestartet;eigener Prozess".
    EnumServicesEx(Mashine);
    QString text;
    for (int i = 0; i < FServiceItems->Count(); ++i) {
        const TServiceItem* item = FServiceItems->Items(i);
        text += item->DisplayName().toQString() + QLatin1Char(';') + item->ServiceName().toQString() +
                QLatin1Char(';') + item->DisplayState() + QLatin1Char(';') + item->DisplayType() +
                QStringLiteral("\r\n");
    }
    return text;
}

// Takes the service name after the last semicolon of each line and compares it without regard to
// case. The back end is asked anew, so a service registered by another program is found as well.
bool TServicesManager::ServiceExist(const QString& Machine, const QString& Service) {
    const QStringList lines = EnumServices(Machine);
    return std::any_of(lines.begin(), lines.end(), [&](const QString& line) {
        return line.mid(line.lastIndexOf(QLatin1Char(';')) + 1).compare(Service, Qt::CaseInsensitive) == 0;
    });
}

// Sees only what was last loaded. Before the first load it finds nothing, and it does not notice
// services that others add or remove.
bool TServicesManager::LocalServiceExist(const QString& Service) const {
    for (int i = 0; i < FServiceItems->Count(); ++i)
        if (FServiceItems->Items(i)->ServiceName().toQString().compare(Service, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// 0 stands for another machine, an invalid name, an unknown service and a query that gave no
// status. Only the other machine and a query with an error text leave a report.
quint32 TServicesManager::GetStatus(const QString& Machine, const QString& Service) {
    const QString prefix = QStringLiteral("TServicesManager.GetStatus... ");
    if (!IsLocalMachine(prefix, Machine) || !IsValidServiceName(Service))
        return 0;
    const TServiceQuery query = Backend().Query(Service);
    if (!query.Error.isEmpty())
        Report(ptError, prefix + QString::number(query.ErrorCode) + QLatin1Char(' ') + query.Error);
    return query.Status;
}

bool TServicesManager::IsRunning(const QString& Machine, const QString& Service) {
    return GetStatus(Machine, Service) == ServiceRunning;
}

bool TServicesManager::Start(const QString& Machine, const QString& ServiceName) {
    return StartOrStop(true, Machine, ServiceName);
}

bool TServicesManager::Stop(const QString& Machine, const QString& ServiceName) {
    return StartOrStop(false, Machine, ServiceName);
}

bool TServicesManager::RequestRestart(const QString& ServiceName) {
    // Set beforehand for the case where the name check fails and the back end is not called; a
    // back end that refuses puts its own text in its place.
    QString error = QStringLiteral("Ungültiger Dienstname \"%1\".").arg(ServiceName);
    if (IsValidServiceName(ServiceName) && Backend().RequestRestart(ServiceName, &error))
        return true;
    Report(ptError,
           QStringLiteral("ServicesManager.RequestRestart ") + ServiceName + QStringLiteral(": ") + error);
    return false;
}

// Queries the state, sends the request only from the opposite resting state, then polls until the
// target is reached. True means the service was seen in the target state, not merely that the
// request was accepted.
bool TServicesManager::StartOrStop(bool Starting, const QString& Machine, const QString& ServiceName) {
    const QString prefix = Starting ? QStringLiteral("ServicesManager.Start Service ")
                                    : QStringLiteral("ServicesManager.Stop Service ");
    if (!IsLocalMachine(Starting ? QStringLiteral("ServicesManager.Start... ")
                                 : QStringLiteral("ServicesManager.Stop... "),
                        Machine))
        return false;
    TServiceControlBackend& backend = Backend();
    // An invalid name does not reach the back end; the default query has status 0, so it is
    // reported as a service that does not exist.
    const TServiceQuery before =
        IsValidServiceName(ServiceName) ? backend.Query(ServiceName) : TServiceQuery();
    if (before.Status == 0) {
        Report(ptError, prefix + ServiceName + QStringLiteral(": ") +
                            (before.Error.isEmpty() ? ServiceNotFoundText(ServiceName) : before.Error));
        return false;
    }
    // A service that is not at rest refuses the request, as the service manager did.
    const quint32 from = Starting ? quint32(ServiceStopped) : quint32(ServiceRunning);
    const quint32 target = Starting ? quint32(ServiceRunning) : quint32(ServiceStopped);
    // Returns without a report. Starting a running service therefore gives false, as does starting
    // or stopping one in a pending state.
    if (before.Status != from)
        return false;
    QString error;
    if (!(Starting ? backend.RequestStart(ServiceName, &error) : backend.RequestStop(ServiceName, &error))) {
        Report(ptError, prefix + ServiceName + QStringLiteral(": ") + error);
        return false;
    }
    // A service may hang in a pending state; the wait is bounded and then reported.
    const qint64 startNs = Clock().MonotonicNanoseconds();
    for (;;) {
        // Polled before the first wait, so a service that is already there returns without
        // sleeping.
        const TServiceQuery now = backend.Poll(ServiceName);
        if (now.Status == target)
            return true;
        // Failed ends only a start, which will not come up any more. On a stop the wait goes on,
        // because what counts is that the service reaches ServiceStopped.
        if (!now.Error.isEmpty() || (Starting && now.Failed))
            return false;
        // Nanoseconds are divided down to milliseconds. The limit is checked after the poll, so a
        // service that arrives in the last interval still counts as a success.
        if ((Clock().MonotonicNanoseconds() - startNs) / 1000000 >= StateWaitMs) {
            Report(ptError, prefix + ServiceName + QStringLiteral(": Zeitüberschreitung"));
            return false;
        }
        OnPollWait(StatePollMs);
    }
}

// The shared part of RegisterService and InstallLocalService, which differ in the machine check
// and in the Prefix of the report.
bool TServicesManager::Register(const QString& Prefix, const QString& ServiceFile, const QString& ServiceName,
                                const QString& DisplayName) {
    QString error = QStringLiteral("Ungültiger Dienstname \"%1\".").arg(ServiceName);
    if (IsValidServiceName(ServiceName) &&
        Backend().Register(ServiceFile, ServiceName, DisplayName, &error)) {
        // Read again only after success, so that LocalServiceExist knows the new service; after a
        // failure the collection keeps its content.
        ReadLocalServices();
        return true;
    }
    Report(ptError, Prefix + error);
    return false;
}

bool TServicesManager::Unregister(const QString& Prefix, const QString& ServiceName) {
    // Stands when the name is invalid and the back end is not asked: such a name cannot belong to
    // a registered service.
    QString error = ServiceNotFoundText(ServiceName);
    if (IsValidServiceName(ServiceName) && Backend().Unregister(ServiceName, &error)) {
        ReadLocalServices();
        return true;
    }
    Report(ptError, Prefix + error);
    return false;
}

bool TServicesManager::RegisterService(const QString& Machine, const QString& ServiceFile,
                                       const QString& ServiceName, const QString& DisplayName) {
    const QString prefix = QStringLiteral("TServicesManager.RegisterService... ");
    // The order matters: for another machine IsLocalMachine has made its report, and Register is
    // not reached.
    return IsLocalMachine(prefix, Machine) && Register(prefix, ServiceFile, ServiceName, DisplayName);
}

bool TServicesManager::UnregisterService(const QString& Machine, const QString& ServiceName) {
    const QString prefix = QStringLiteral("TServicesManager.UnregisterService... ");
    return IsLocalMachine(prefix, Machine) && Unregister(prefix, ServiceName);
}

bool TServicesManager::InstallLocalService(const QString& ServiceFile, const QString& ServiceName,
                                           const QString& DisplayName) {
    return Register(QStringLiteral("TServicesManager.InstallLocalService... "), ServiceFile, ServiceName,
                    DisplayName);
}

bool TServicesManager::UninstallLocalService(const QString& ServiceName) {
    return Unregister(QStringLiteral("TServicesManager.UninstallLocalService... "), ServiceName);
}

// Turns on the automatic start of an existing service. The collection is not read again, since it
// holds names that this does not change.
bool TServicesManager::ChangeServiceConfig(const QString& Machine, const QString& ServiceName) {
    const QString prefix = QStringLiteral("ServicesManager.ChangeServiceConfig... ");
    if (!IsLocalMachine(prefix, Machine))
        return false;
    QString error = ServiceNotFoundText(ServiceName);
    if (IsValidServiceName(ServiceName) && Backend().EnableAutoStart(ServiceName, &error))
        return true;
    Report(ptError, prefix + error);
    return false;
}

// Asks the back end to restart the service after a failure; the start setting is left to
// ChangeServiceConfig.
bool TServicesManager::ChangeServiceConfig2(const QString& Machine, const QString& ServiceName) {
    const QString prefix = QStringLiteral("ServicesManager.ChangeServiceConfig... ");
    if (!IsLocalMachine(QStringLiteral("ServicesManager.ChangeServiceConfig2... "), Machine))
        return false;
    QString error = ServiceNotFoundText(ServiceName);
    if (IsValidServiceName(ServiceName) && Backend().SetRestartOnFailure(ServiceName, &error))
        return true;
    Report(ptError, prefix + error);
    return false;
}

TServicesManager& ServicesManager() {
    return g_servicesManager.Get();
}

// Drops the manager together with its back end and collection, so references from
// ServicesManager() must not be kept across this call.
void ResetServicesManager() {
    g_servicesManager.Reset();
}

} // namespace korvanta
