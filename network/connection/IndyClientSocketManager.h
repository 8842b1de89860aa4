#pragma once

#include "connection/SocketEnums.h"
#include "connection/SocketFraming.h"
#include "runtime/ProtocolManager.h"
#include "runtime/SpeicherManager.h"
#include "runtime/WindowMessages.h"

#include <QByteArray>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>

#include <functional>
#include <memory>

class QSslPreSharedKeyAuthenticator;
class QTcpSocket;
class QTimer;

namespace korvanta {

// Connection status as the original's socket library named it.
enum TIdStatus : int {
    hsResolving = 0,
    hsConnecting = 1,
    hsConnected = 2,
    hsDisconnecting = 3,
    hsDisconnected = 4,
    hsStatusText = 5,
    ftpTransfer = 6,
    ftpReady = 7,
    ftpAborted = 8,
};

enum TWorkMode : int { wmRead = 0, wmWrite = 1 };

// Where the latest transfer stands.
enum TIndyClientSocketWorkMode : int {
    IndyClientSocketWorkModeNone = 0,
    IndyClientSocketWorkModeBegin = 1,
    IndyClientSocketWorkModeWork = 2,
    IndyClientSocketWorkModeEnd = 3,
};

enum TIdTCPClientThreadMessageType : int {
    IdTCPClientThreadMessageTypeNone = 0,
    IdTCPClientThreadMessageTypeOnStatus = 1,
    IdTCPClientThreadMessageTypeOnWork = 2,
    IdTCPClientThreadMessageTypeOnWorkBegin = 3,
    IdTCPClientThreadMessageTypeOnWorkEnd = 4,
    IdTCPClientThreadMessageTypeOnConnectError = 5,
    IdTCPClientThreadMessageTypeOnReadMessage = 6,
};

// Message 9054: one socket event on its way to the manager's owner, one event-loop turn after it
// happened. The manager posts it to itself; Qt frees it after delivery.
class TIdTCPClientThreadMessage : public QEvent {
public:
    explicit TIdTCPClientThreadMessage(TIdTCPClientThreadMessageType type)
        : QEvent(EventType(WM_SOCKETEVENT)), IdTCPClientThreadMessageType(type) {}

    TIdTCPClientThreadMessageType IdTCPClientThreadMessageType;
    TIdStatus IDStatus = hsStatusText;
    QString StatusText;
    TWorkMode WorkMode = wmWrite;
    qint64 WorkCount = 0;
    qint64 WorkCountMax = 0;
    QByteArray ReadBuffer;
};

// The TCP client under the connector: one connection to one address and port. It frames what it
// sends by its transfer mode, reassembles what it receives (TSocketReader) and hands every event to
// its owner on the main thread.
//
// One back end for the modes Indy and WinSock: a QTcpSocket in the main thread's event loop.
// Statuses reach OnClientSocketStatus at once; work begin, work end and every received message
// travel as a posted TIdTCPClientThreadMessage and reach their event one event-loop turn later,
// each message on its own, so the owner never runs inside the socket's signal handling. A manager
// of the mode ICSSSL never connects.
//
// With a pre-shared key set (SetTlsPsk) the connection is a QSslSocket that runs the TLS handshake
// inside the connect: hsConnected follows the finished handshake, nothing is read before it, and a
// failed handshake ends like a failed connect (error event with the TLS error, no connection).
//
// The owner must not destroy the manager inside one of its events (use deleteLater). Sending is
// buffered by the socket: a message handed over while connected is written whole, and the work end
// follows when the last byte has left.
class TIndyClientSocketManager : public QObject, private TCountedObject {
    Q_OBJECT
public:
    using TOnClientSocketStatus =
        std::function<void(TIndyClientSocketManager* Sender, TIdStatus Status, const QString& StatusText)>;
    using TOnClientSocketWork =
        std::function<void(TIndyClientSocketManager* Sender, TWorkMode WorkMode, qint64 Count)>;
    using TMyWorkEndEvent =
        std::function<void(TIndyClientSocketManager* Sender, const void* LastSendObject, TWorkMode WorkMode)>;
    using TOnClientSocketReadMessage =
        std::function<void(TIndyClientSocketManager* Sender, const QByteArray& Bytes)>;
    using TOnClientSocketErrorEvent =
        std::function<void(QObject* Sender, int ErrorCode, const QString& ErrorText)>;

    TIndyClientSocketManager(QObject* Parent, TTCPSocketMode Mode);
    ~TIndyClientSocketManager() override;

    // Connects to a dotted IPv4 address (host names are not looked up). False, with a report, for
    // an empty address, a port outside 1 to 65535, or a connect that fails at once; true while the
    // connection is being made (hsConnecting) or is up.
    bool DoConnect(const QString& IP, int Port);
    // Closes the connection; what was handed over before is still written. Always true.
    bool DoDisconnect();
    // Frames Text by the transfer mode and hands it to the connection. False, with a report, when
    // the connection is down. SendObject is passed back with the work end; not owned.
    bool DoSendString(const void* SendObject, const QByteArray& Text);

    bool Connected() const;
    bool IsConnecting() const { return FLastIdStatus == hsConnecting; }
    // A socket exists.
    bool CheckConnected() const { return !FSocket.isNull(); }
    QString DisplayConnectionString() const;

    // Dispatches one posted socket event to the owner's events (message 9054).
    void TakeThreadEvent(const TIdTCPClientThreadMessage* Message);
    // A status change: keeps the connection state, then calls OnClientSocketStatus.
    void TakeStatusEvent(QObject* Sender, TIdStatus Status, const QString& StatusText);

    // Framing used for sending, for reading and for stripping on delivery.
    TSocketTransferMode SocketTransferMode() const { return FSocketTransferMode; }
    void SetSocketTransferMode(TSocketTransferMode Mode);
    // Largest message a peer may announce or send; a larger one closes the connection.
    qint64 MaxMessageSize() const { return FReader.MaxMessageSize; }
    void SetMaxMessageSize(qint64 Bytes) { FReader.MaxMessageSize = Bytes; }

    // Automatic reconnect of the manager itself: with Active and AutoConnect, every
    // AutoConnectInterval ms (at least 10000) a connection that is neither up nor being made is
    // requested anew with the stored peer. Active false stops it and disconnects.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    bool AutoConnect() const { return FAutoConnect; }
    void SetAutoConnect(bool Value);
    int AutoConnectInterval() const { return FAutoConnectInterval; }
    void SetAutoConnectInterval(int Milliseconds);
    void OnAutoConnectTimer();

    // TLS with a pre-shared key for the next connects: Configuration gives protocol and suites,
    // Identity and Key answer the server. ClearTlsPsk goes back to plain TCP.
    void SetTlsPsk(const QSslConfiguration& Configuration, const QByteArray& Identity, const QByteArray& Key);
    void ClearTlsPsk();
    bool UsesTlsPsk() const { return !FTlsPskKey.isEmpty(); }

    TTCPSocketMode TCPSocketMode() const { return FTCPSocketMode; }
    QString RemoteIP() const { return FRemoteIP; }
    int RemotePort() const { return FRemotePort; }
    TIdStatus LastIdStatus() const { return FLastIdStatus; }
    TIndyClientSocketWorkMode IndyClientSocketWorkMode() const { return FIndyClientSocketWorkMode; }
    TSocketSendState SocketSendState() const { return FSocketSendState; }
    TSocketReadState SocketReadState() const { return FReader.SocketReadState(); }
    quint8 CryptMode() const { return FReader.CryptMode(); }
    qint64 ReadBytes() const { return FReader.ReadBytes(); }
    qint32 ReadBlocks() const { return FReader.ReadBlocks(); }
    quint32 ExpectedBytes() const { return FReader.ExpectedBytes(); }
    qsizetype BufferedBytes() const { return FReader.BufferedBytes(); }
    qint64 WriteBytes() const { return FWriteBytes; }
    // Date-time doubles: first connection, latest connect request, latest connection, latest loss,
    // latest block read.
    double FirstConnect() const { return FFirstConnect; }
    double LastTryConnect() const { return FLastTryConnect; }
    double LastConnect() const { return FLastConnect; }
    double LastDisconnect() const { return FLastDisconnect; }
    double LastTransfer() const { return FReader.LastTransfer(); }

    TOnClientSocketStatus OnClientSocketStatus;
    TOnClientSocketWork OnClientSocketWork;
    TOnClientSocketWork OnClientSocketWorkBegin;
    TMyWorkEndEvent OnClientSocketWorkEnd;
    TOnClientSocketReadMessage OnClientSocketReadMessage;
    TOnClientSocketErrorEvent OnClientSocketErrorEvent;
    // The manager's own reports; when set they go here instead of to the program's report channel
    // (an owner that tries again and again says only what changed).
    std::function<void(TProtocolType Type, const QString& Text)> OnReport;

protected:
    bool event(QEvent* e) override;

private:
    void report(TProtocolType Type, const QString& Text) const;
    void onConnected();
    void onDisconnected();
    void onErrorOccurred();
    void onBytesWritten();
    void answerPsk(QSslPreSharedKeyAuthenticator* Authenticator) const;
    void DoReadBytes();
    void postWorkEvent(TIdTCPClientThreadMessageType type, qint64 count);
    void raiseStatus(TIdStatus status, const QString& text) { TakeStatusEvent(this, status, text); }
    // Detaches the socket; a graceful close lets it write what it holds before it goes.
    void releaseSocket(bool graceful);
    void updateAutoConnectTimer();

    TTCPSocketMode FTCPSocketMode;
    QPointer<QTcpSocket> FSocket;
    QSslConfiguration FTlsConfiguration;
    QByteArray FTlsPskIdentity;
    QByteArray FTlsPskKey;
    bool FActive = false;
    bool FAutoConnect = false;
    int FAutoConnectInterval = 10000;
    std::unique_ptr<QTimer> AutoConnectTimer;
    QString FRemoteIP = QStringLiteral("127.0.0.1");
    int FRemotePort = 8091;
    TIdStatus FLastIdStatus = hsDisconnected;
    bool FConnected = false;
    bool Connecting = false;
    TSocketSendState FSocketSendState = SocketSendStateNone;
    TSocketTransferMode FSocketTransferMode = SocketTransferModeSizeable;
    TSocketReader FReader{SocketTransferModeSizeable};
    TIndyClientSocketWorkMode FIndyClientSocketWorkMode = IndyClientSocketWorkModeNone;
    const void* FLastSendObject = nullptr;
    qint64 FWriteBytes = 0;
    qint64 SendSize = 0;
    double FFirstConnect = 0;
    double FLastTryConnect = 0;
    double FLastConnect = 0;
    double FLastDisconnect = 0;
};

} // namespace korvanta
