#pragma once

#include "stream/StreamableClass.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QString>

// A log of socket connections, one entry per accepted connection, stored as a streamed object file
// whose name follows the day, week or month of its first load or save.
namespace korvanta {
namespace ConnectionProtocolUtils {
Q_NAMESPACE

enum TSaveMode : int {
    SaveModeDay = 0,
    SaveModeWeek = 1,
    SaveModeMonth = 2,
};
Q_ENUM_NS(TSaveMode)

enum TSocketType : int {
    SocketTypeClient = 0,
    SocketTypeServer = 1,
};
Q_ENUM_NS(TSocketType)

} // namespace ConnectionProtocolUtils
using namespace ConnectionProtocolUtils;

class TSocketConnections;

class TSocketConnection : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(double Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(double Disconnected READ Disconnected WRITE SetDisconnected)
    Q_PROPERTY(korvanta::AnsiString RemoteIP READ RemoteIP WRITE SetRemoteIP)
    Q_PROPERTY(int RemotePort READ RemotePort WRITE SetRemotePort)
    Q_PROPERTY(korvanta::AnsiString RemoteKorvantaID READ RemoteKorvantaID WRITE SetRemoteKorvantaID)
    Q_PROPERTY(int ReadBytes READ ReadBytes WRITE SetReadBytes)
    Q_PROPERTY(int WriteBytes READ WriteBytes WRITE SetWriteBytes)

public:
    using TStreamableCollectionItem::TStreamableCollectionItem;

    TSocketConnections* Parent() const;

    double Connected() const { return FConnected; }
    void SetConnected(double Value) { SetField(FConnected, Value); }
    // 0 while the connection is open.
    double Disconnected() const { return FDisconnected; }
    void SetDisconnected(double Value) { SetField(FDisconnected, Value); }
    AnsiString RemoteIP() const { return FRemoteIP; }
    void SetRemoteIP(const AnsiString& Value) { SetField(FRemoteIP, Value); }
    int RemotePort() const { return FRemotePort; }
    void SetRemotePort(int Value) { SetField(FRemotePort, Value); }
    AnsiString RemoteKorvantaID() const { return FRemoteKorvantaID; }
    void SetRemoteKorvantaID(const AnsiString& Value) { SetField(FRemoteKorvantaID, Value); }
    int ReadBytes() const { return FReadBytes; }
    void SetReadBytes(int Value) { SetField(FReadBytes, Value); }
    int WriteBytes() const { return FWriteBytes; }
    void SetWriteBytes(int Value) { SetField(FWriteBytes, Value); }

    // The duration as a date-time difference: Disconnected (or now while it is not above 1) minus
    // Connected.
    double CalcTime() const;

private:
    double FConnected = 0;
    double FDisconnected = 0;
    AnsiString FRemoteIP;
    int FRemotePort = 0;
    AnsiString FRemoteKorvantaID;
    int FReadBytes = 0;
    int FWriteBytes = 0;
};

class TSocketConnections : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TSocketConnections(QObject* AOwner = nullptr);

    TSocketConnection* Add() override;
    TSocketConnection* Items(int Index) const;
    // A new entry connected now.
    TSocketConnection* AddItem(const AnsiString& aRemoteIP, int aRemotePort);
    // Marks the latest entry of that address and port disconnected now; without one, a new entry
    // that holds only its disconnect time.
    void Disconnect(const AnsiString& aRemoteIP, int aRemotePort);
    // The last entry of exactly that address (case counts) and port; -1 when none.
    int IndexOfIPAndPort(const AnsiString& aRemoteIP, int aRemotePort) const;
};

class TConnectionProtocol : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::TSocketConnections* SocketConnections READ SocketConnections)
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(korvanta::AnsiString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(korvanta::ConnectionProtocolUtils::TSaveMode SaveMode READ SaveMode WRITE SetSaveMode)
    Q_PROPERTY(int MaxItems READ MaxItems WRITE SetMaxItems)
    Q_PROPERTY(korvanta::ConnectionProtocolUtils::TSocketType SocketType READ SocketType WRITE SetSocketType)

public:
    explicit TConnectionProtocol(QObject* AOwner = nullptr);

    TSocketConnections* SocketConnections() const { return FSocketConnections; }
    bool Active() const { return FActive; }
    void SetActive(bool Value) { SetField(FActive, Value); }
    // Without folder; made on the first load or save and kept, across days too, until a save that
    // passes MaxItems clears it.
    AnsiString FileName() const { return FFileName; }
    void SetFileName(const AnsiString& Value) { SetField(FFileName, Value); }
    TSaveMode SaveMode() const { return FSaveMode; }
    void SetSaveMode(TSaveMode Value) { SetField(FSaveMode, Value); }
    int MaxItems() const { return FMaxItems; }
    void SetMaxItems(int Value) { SetField(FMaxItems, Value); }
    TSocketType SocketType() const { return FSocketType; }
    void SetSocketType(TSocketType Value) { SetField(FSocketType, Value); }

    // Today's name: "2024_03_15", "2024_W7" or "2024_03_11" (year, month and ISO week), then
    // "_Server" or "_Client" and ".Bin".
    QString CreateFileName() const;
    QString SocketTypeToString() const;

    // Read from or write to aFolder + "/" + FileName (the folder is created). After a save of more
    // than MaxItems entries the list starts over under a new name (today's name with "_2", "_3" ...
    // when today's file exists). Failures are reported
    // (ptException), never raised.
    bool Load(const QString& aFolder);
    bool Save(const QString& aFolder);

private:
    QString filePath(const QString& aFolder);

    TSocketConnections* FSocketConnections;
    bool FActive = false;
    AnsiString FFileName;
    TSaveMode FSaveMode = SaveModeDay;
    int FMaxItems = 1000;
    TSocketType FSocketType = SocketTypeClient;
    // The last save started over: the next name must not be that of an existing file.
    bool FNeedsFreshName = false;
};

} // namespace korvanta
