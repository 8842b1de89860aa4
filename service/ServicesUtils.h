#pragma once

#include "ServiceControlBackend.h"
#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta {

// Service states as the manager counts them.
enum : quint32 {
    ServiceStopped = 1,
    ServiceStartPending = 2,
    ServiceStopPending = 3,
    ServiceRunning = 4,
    ServiceContinuePending = 5,
    ServicePausePending = 6,
    ServicePaused = 7,
};
// Service types: every service of ours runs in its own process.
enum : quint32 {
    ServiceKernelDriver = 1,
    ServiceFileSystemDriver = 2,
    ServiceOwnProcess = 16,
    ServiceShareProcess = 32,
};

class TServiceItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString DisplayName READ DisplayName WRITE SetDisplayName)
    Q_PROPERTY(korvanta::AnsiString ServiceName READ ServiceName WRITE SetServiceName)
    Q_PROPERTY(quint32 Status READ Status WRITE SetStatus)
    Q_PROPERTY(quint32 ServiceType READ ServiceType WRITE SetServiceType)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    AnsiString DisplayName() const { return FDisplayName; }
    void SetDisplayName(const AnsiString& Value) { SetField(FDisplayName, Value); }
    AnsiString ServiceName() const { return FServiceName; }
    void SetServiceName(const AnsiString& Value) { SetField(FServiceName, Value); }
    // 0 when not read.
    quint32 Status() const { return FStatus; }
    void SetStatus(quint32 Value) { SetField(FStatus, Value); }
    quint32 ServiceType() const { return FServiceType; }
    void SetServiceType(quint32 Value) { SetField(FServiceType, Value); }

    // "gestoppt" ... "pausiert"; empty for 0, 6 and anything unknown.
    QString DisplayState() const;
    // "Gerätetreiber", "Dateitreiber", "eigener Prozess", "teilt Prozess"; else empty.
    QString DisplayType() const;

private:
    AnsiString FDisplayName;
    AnsiString FServiceName;
    quint32 FStatus = 0;
    quint32 FServiceType = 0;
};

class TServiceItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TServiceItems(QObject* AOwner = nullptr);

    TServiceItem* Add() override;
    TServiceItem* AddItem(const AnsiString& aDisplayName, const AnsiString& aName);
    TServiceItem* Items(int Index) const;
};

// The computer's services: listing, state, start and stop with a bounded wait, registration and
// recovery. Only the local computer is served (an empty machine name or the computer's own name).
// Nothing raises: results are false, 0 or empty, and failures are reported.
class TServicesManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TServiceItems* ServiceItems READ ServiceItems)

public:
    explicit TServicesManager(QObject* AOwner = nullptr);
    ~TServicesManager() override;

    TServiceItems* ServiceItems() const { return FServiceItems; }

    // The back end chosen for the process, made on first use; tests install their own.
    TServiceControlBackend& Backend();
    void SetBackend(std::unique_ptr<TServiceControlBackend> Backend);

    // Sorted lines "display name;service name".
    QStringList EnumServices(const QString& Machine);
    bool EnumServicesEx(const QString& Machine);
    // Refills ServiceItems with names only; always false.
    bool ReadLocalServices();
    QString DisplayServicesList(const QString& Mashine);
    bool ServiceExist(const QString& Machine, const QString& Service);
    // Against ServiceItems as the last listing left it.
    bool LocalServiceExist(const QString& Service) const;

    quint32 GetStatus(const QString& Machine, const QString& Service);
    bool IsRunning(const QString& Machine, const QString& Service);
    // True when the service reached the running (stopped) state within StateWaitMs.
    bool Start(const QString& Machine, const QString& ServiceName);
    bool Stop(const QString& Machine, const QString& ServiceName);
    // Asks the local service manager to stop and start the service again, without waiting: the
    // service may ask for itself. False (and reported) when the manager refuses.
    bool RequestRestart(const QString& ServiceName);

    bool RegisterService(const QString& Machine, const QString& ServiceFile, const QString& ServiceName,
                         const QString& DisplayName);
    bool UnregisterService(const QString& Machine, const QString& ServiceName);
    bool InstallLocalService(const QString& ServiceFile, const QString& ServiceName,
                             const QString& DisplayName);
    bool UninstallLocalService(const QString& ServiceName);
    // Starts the service with the computer (the user's session).
    bool ChangeServiceConfig(const QString& Machine, const QString& ServiceName);
    // Restarts the service when it fails.
    bool ChangeServiceConfig2(const QString& Machine, const QString& ServiceName);

    // How long Start and Stop wait for the state, and how often they look.
    static constexpr int StateWaitMs = 30000;
    static constexpr int StatePollMs = 250;
    // Sleeps between two looks; tests move a fake clock instead.
    std::function<void(int Ms)> OnPollWait;

private:
    bool IsLocalMachine(const QString& Prefix, const QString& Machine) const;
    bool Register(const QString& Prefix, const QString& ServiceFile, const QString& ServiceName,
                  const QString& DisplayName);
    bool Unregister(const QString& Prefix, const QString& ServiceName);
    bool StartOrStop(bool Starting, const QString& Machine, const QString& ServiceName);

    TServiceItems* FServiceItems;
    std::unique_ptr<TServiceControlBackend> FBackend;
};

TServicesManager& ServicesManager();
// Replaces the global services manager by a fresh one (tests).
void ResetServicesManager();

} // namespace korvanta
