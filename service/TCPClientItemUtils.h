#pragma once

#include "KorvantaEnumsUtils.h"
#include "connection/SocketFraming.h"
#include "stream/CryptUtils.h"
#include "stream/StreamableCollection.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace korvanta {
namespace TCPClientItemUtils {
Q_NAMESPACE

enum TApplicationType : int {
    ApplicationTypeUnknown = 0,
    ApplicationTypeViewer = 1,
    ApplicationTypeClient = 2,
};
Q_ENUM_NS(TApplicationType)

} // namespace TCPClientItemUtils
using namespace TCPClientItemUtils;

class TSocketConnection;
class TTCPClientItems;

// One connection accepted by the socket server (TServerSocketManager): its socket, peer, read state
// and counters, and the per-client fields of the service's handler. It lives on the server's
// thread. The socket belongs to the item; the item belongs to its list.
class TTCPClientItem : public TStreamableCollectionItem {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString ID MEMBER FID)
    Q_PROPERTY(int Socket READ Socket)
    Q_PROPERTY(korvanta::AnsiString RemoteIP MEMBER FRemoteIP)
    Q_PROPERTY(int RemotePort MEMBER FRemotePort)
    Q_PROPERTY(korvanta::CryptUtils::TCryptMode CryptMode MEMBER FCryptMode)
    Q_PROPERTY(korvanta::KorvantaEnumsUtils::TCompressMode CompressMode MEMBER FCompressMode)
    Q_PROPERTY(int SocketTransferMode READ SocketTransferModeValue)
    Q_PROPERTY(int ReadBytes MEMBER FReadBytes)
    Q_PROPERTY(int ReadBlocks MEMBER FReadBlocks)
    Q_PROPERTY(korvanta::AnsiString ReadBuffer MEMBER FReadBuffer)
    Q_PROPERTY(int SocketReadState READ SocketReadStateValue)
    Q_PROPERTY(uint ExpectedBytes READ ExpectedBytes)
    Q_PROPERTY(int WriteBytes MEMBER FWriteBytes)
    Q_PROPERTY(int SocketWriteState MEMBER FSocketWriteState)
    Q_PROPERTY(double FirstConnect MEMBER FFirstConnect)
    Q_PROPERTY(double LastConnect MEMBER FLastConnect)
    Q_PROPERTY(double LastTransfer MEMBER FLastTransfer)
    Q_PROPERTY(bool Connected READ Connected WRITE SetConnected)
    Q_PROPERTY(int ImageIndex MEMBER ImageIndex)
    Q_PROPERTY(int ImageIndexDataMode MEMBER ImageIndexDataMode)
    Q_PROPERTY(uint DeleteTimeCounter MEMBER DeleteTimeCounter)
    Q_PROPERTY(bool ShowDatasInProtocol MEMBER ShowDatasInProtocol)
    Q_PROPERTY(korvanta::AnsiString LastCommand MEMBER LastCommand)
    Q_PROPERTY(korvanta::AnsiString LastParameter MEMBER LastParameter)
    Q_PROPERTY(korvanta::AnsiString AcknowledgeBuffer MEMBER AcknowledgeBuffer)
    Q_PROPERTY(korvanta::TCPClientItemUtils::TApplicationType ApplicationType MEMBER ApplicationType)

public:
    explicit TTCPClientItem(TSortableCollection* Collection = nullptr);
    ~TTCPClientItem() override;

    TTCPClientItems* Parent() const;

    AnsiString ID() const { return FID; }
    void SetID(const AnsiString& Value) { FID = Value; }
    // The socket's descriptor; -1 when there is none.
    int Socket() const;
    QTcpSocket* TcpSocket() const { return FSocket; }
    // Takes the socket (the item becomes its parent); null drops it.
    void SetSocket(QTcpSocket* Value);
    AnsiString RemoteIP() const { return FRemoteIP; }
    void SetRemoteIP(const AnsiString& Value) { FRemoteIP = Value; }
    int RemotePort() const { return FRemotePort; }
    void SetRemotePort(int Value) { FRemotePort = Value; }
    TCryptMode CryptMode() const { return FCryptMode; }
    void SetCryptMode(TCryptMode Value) { FCryptMode = Value; }
    TSocketTransferMode SocketTransferMode() const { return FReader.SocketTransferMode(); }
    void SetSocketTransferMode(TSocketTransferMode Value) { FReader.SetSocketTransferMode(Value); }
    int ReadBytes() const { return FReadBytes; }
    int ReadBlocks() const { return FReadBlocks; }
    AnsiString ReadBuffer() const { return FReadBuffer; }
    TSocketReadState SocketReadState() const { return FReader.SocketReadState(); }
    uint ExpectedBytes() const { return FReader.ExpectedBytes(); }
    int WriteBytes() const { return FWriteBytes; }
    double FirstConnect() const { return FFirstConnect; }
    double LastConnect() const { return FLastConnect; }
    double LastTransfer() const { return FLastTransfer; }
    bool Connected() const { return FConnected; }
    void SetConnected(bool Value) { FConnected = Value; }

    int ImageIndex = -1;
    int ImageIndexDataMode = -1;
    // Clock().TickCount() after which a closed item may be removed; 0 while connected.
    uint DeleteTimeCounter = 0;
    bool ShowDatasInProtocol = false;
    AnsiString LastCommand;
    AnsiString LastParameter;
    AnsiString AcknowledgeBuffer;
    TApplicationType ApplicationType = ApplicationTypeUnknown;
    // The client's entry in the connection log, or null; owned by the log.
    QPointer<TSocketConnection> SocketConnection;
    // The peer answered the service's challenge: only then does anything go to it or come from it.
    bool Authenticated = false;

    // "address:port".
    QString DisplayString() const;
    // Address, counters, times and "Connected: Ja"/"Nein", one per line (CR LF).
    QString DisplayHint() const;

    void IncReadBytes(int Value) { FReadBytes += Value; }
    void IncReadBlocks(int Value) { FReadBlocks += Value; }
    void IncWriteBytes(int Value) { FWriteBytes += Value; }

    // Closes the sending side (pending bytes still go out); the socket stays until the peer closes.
    // 0 without socket, else 0 and Connected false.
    int ShutDown();
    // What may wait for one client, queued and unsent by its socket: a viewer that stops reading
    // must not make the service grow. A string that would take the queue past it drops the client
    // (reported; a viewer connects again); a string larger than this still goes out alone.
    static constexpr qint64 MaxQueuedBytes = 4 * 1024 * 1024;
    // Bytes queued for the client and not yet taken by the system.
    qint64 QueuedBytes() const;
    // Frames S by the client's transfer mode and queues it; it leaves no earlier than 100 ms after
    // this call, after every string queued before it. False (reported) for empty text, a closed or
    // unauthenticated client, and one dropped for its full queue. WriteBytes grows as the socket
    // reports bytes written.
    bool SendString(const AnsiString& S);
    // S inside the lower-layer frame, then SendString.
    bool SendStringWrap(const AnsiString& S);

private:
    friend class TServerSocketManager;

    void sendDue();
    void onBytesWritten(qint64 bytes);
    void dropForFullQueue();

    AnsiString FID;
    QPointer<QTcpSocket> FSocket;
    AnsiString FRemoteIP;
    int FRemotePort = 0;
    TCryptMode FCryptMode = CryptModeNone;
    TCompressMode FCompressMode = CompressModeNone;
    int FReadBytes = 0;
    int FReadBlocks = 0;
    AnsiString FReadBuffer;
    int FWriteBytes = 0;
    int FSocketWriteState = 0;
    double FFirstConnect = 0;
    double FLastConnect = 0;
    double FLastTransfer = 0;
    bool FConnected = false;
    int SocketTransferModeValue() const { return int(SocketTransferMode()); }
    int SocketReadStateValue() const { return int(SocketReadState()); }

    TSocketReader FReader;
    // The challenge sent to the client (hex) while its answer is outstanding.
    QByteArray FChallenge;
    // Strings waiting for their 100 ms, with the monotonic time (ns) from which they may leave.
    struct Pending {
        qint64 DueNs;
        QByteArray Bytes;
    };
    std::deque<Pending> FPending;
    qint64 FPendingBytes = 0;
    QTimer FSendTimer;
};

class TTCPClientItems : public TStreamableCollection {
    Q_OBJECT

public:
    explicit TTCPClientItems(QObject* AOwner = nullptr, TTCPSocketMode aTCPSocketMode = TCPSocketModeWinSock);

    // The socket server, or null.
    QObject* Parent() const { return parent(); }
    TTCPSocketMode TCPSocketMode = TCPSocketModeWinSock;

    TTCPClientItem* Add() override;
    TTCPClientItem* Items(int Index) const;
    int ConnectedCount() const;
    // The first item whose ID equals aID without regard to case; -1 when none.
    int IndexOfId(const AnsiString& aID) const;
    // The first item with that socket descriptor; null for -1.
    TTCPClientItem* TCPClientItemOfSocket(int aSocket) const;
};

} // namespace korvanta
