/*
 * Carries a snapshot of the service's state as typed properties and computes nothing itself. The
 * sender fills it through the setters, which pass their field and the new value to SetField;
 * readers use the getters, or reach the same values by name through Qt's property system.
 */
#pragma once

#include "stream/StreamableClass.h"

#include <QObject>
#include <QString>

// The running service's state as the viewer's properties page shows it. The service sends it with
// every block of status lines as the viewer command "ClientServiceProperties", the object's string
// form in Data. Stored after Integer1, in this order: IPConnections, IPConnectionServer,
// ConnectedToServer, Ram (bytes), Classes (live objects), BinaryPath, FileVersion, FileDateTime,
// OnlineUpdateVersion, OnlineUpdateDate, OnlineUpdateActive.
namespace korvanta {

// The Q_PROPERTY lines stand in the stored order given above, and Qt's meta-object lists a class's
// properties in the order of declaration. Keep that order when editing, and give a new value all
// its parts: property line, getter, setter and field with a default.
class TTransferClientServiceProperties : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(QString IPConnections READ IPConnections WRITE SetIPConnections)
    Q_PROPERTY(QString IPConnectionServer READ IPConnectionServer WRITE SetIPConnectionServer)
    Q_PROPERTY(bool ConnectedToServer READ ConnectedToServer WRITE SetConnectedToServer)
    Q_PROPERTY(int Ram READ Ram WRITE SetRam)
    Q_PROPERTY(int Classes READ Classes WRITE SetClasses)
    Q_PROPERTY(QString BinaryPath READ BinaryPath WRITE SetBinaryPath)
    Q_PROPERTY(QString FileVersion READ FileVersion WRITE SetFileVersion)
    Q_PROPERTY(double FileDateTime READ FileDateTime WRITE SetFileDateTime)
    Q_PROPERTY(int OnlineUpdateVersion READ OnlineUpdateVersion WRITE SetOnlineUpdateVersion)
    Q_PROPERTY(double OnlineUpdateDate READ OnlineUpdateDate WRITE SetOnlineUpdateDate)
    Q_PROPERTY(bool OnlineUpdateActive READ OnlineUpdateActive WRITE SetOnlineUpdateActive)

public:
    using TStreamableClass::TStreamableClass;

    QString IPConnections() const { return FIPConnections; }
    // Like the other setters, this goes through SetField instead of assigning the field directly;
    // a new setter should do the same.
    void SetIPConnections(const QString& Value) { SetField(FIPConnections, Value); }
    QString IPConnectionServer() const { return FIPConnectionServer; }
    void SetIPConnectionServer(const QString& Value) { SetField(FIPConnectionServer, Value); }
    bool ConnectedToServer() const { return FConnectedToServer; }
    void SetConnectedToServer(bool Value) { SetField(FConnectedToServer, Value); }
    int Ram() const { return FRam; }
    // The byte count is held in an int, so 2147483647 is the largest value that fits.
    void SetRam(int Value) { SetField(FRam, Value); }
    int Classes() const { return FClasses; }
    void SetClasses(int Value) { SetField(FClasses, Value); }
    QString BinaryPath() const { return FBinaryPath; }
    void SetBinaryPath(const QString& Value) { SetField(FBinaryPath, Value); }
    QString FileVersion() const { return FFileVersion; }
    void SetFileVersion(const QString& Value) { SetField(FFileVersion, Value); }
    double FileDateTime() const { return FFileDateTime; }
    void SetFileDateTime(double Value) { SetField(FFileDateTime, Value); }
    int OnlineUpdateVersion() const { return FOnlineUpdateVersion; }
    // A whole number, while FileVersion is text: the two cannot be compared without converting one
    // of them.
    void SetOnlineUpdateVersion(int Value) { SetField(FOnlineUpdateVersion, Value); }
    double OnlineUpdateDate() const { return FOnlineUpdateDate; }
    void SetOnlineUpdateDate(double Value) { SetField(FOnlineUpdateDate, Value); }
    bool OnlineUpdateActive() const { return FOnlineUpdateActive; }
    void SetOnlineUpdateActive(bool Value) { SetField(FOnlineUpdateActive, Value); }

private:
    // A new object has empty strings, zeros and false, so a reader cannot tell a value that was
    // never set from one set to its default.
    QString FIPConnections;
    QString FIPConnectionServer;
    bool FConnectedToServer = false;
    int FRam = 0;
    int FClasses = 0;
    QString FBinaryPath;
    QString FFileVersion;
    double FFileDateTime = 0;
    int FOnlineUpdateVersion = 0;
    double FOnlineUpdateDate = 0;
    bool FOnlineUpdateActive = false;
};

} // namespace korvanta
