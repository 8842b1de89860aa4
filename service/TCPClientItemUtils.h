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
#include <functional>
#include <memory>
#include <vector>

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

// The payload of one message that goes out piece by piece, read as the connection drains (a log
// answer larger than what should be held in memory).
class TSendSource {
public:
    virtual ~TSendSource() = default;
    // The payload's length in bytes, fixed from the start.
    virtual qint64 Size() const = 0;
    // The next piece, at most MaxBytes; empty when the rest cannot be read (the connection is then
    // closed, since the peer was promised Size bytes).
    virtual QByteArray Read(qint64 MaxBytes) = 0;
};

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
    // The bound of what waits for one client, queued and unsent by its socket. Above it the
    // client's own commands wait (the server reads none of them), and a client above it whose
    // socket has taken nothing for DrainTimeoutMs is dropped (reported; a viewer connects again).
    // A client that drains is never dropped, however far behind it is.
    static constexpr qint64 MaxQueuedBytes = 4 * 1024 * 1024;
    static constexpr int DrainTimeoutMs = 10000;
    // What may wait for one client in memory before no client's commands are served until it has
    // drained below this again: reports caused by others' commands cannot pile up without end.
    static constexpr qint64 MaxQueuedMemoryBytes = 2 * MaxQueuedBytes;
    // Bytes queued for the client and not yet taken by the system, with what streamed payloads
    // still have to read and what is reserved.
    qint64 QueuedBytes() const;
    // Of those, the ones held in memory.
    qint64 QueuedMemoryBytes() const;
    // Frames S by the client's transfer mode and queues it; it leaves no earlier than 100 ms after
    // this call, after every string queued before it. False (reported) for empty text and a closed
    // or unauthenticated client. WriteBytes grows as the socket reports bytes written.
    bool SendString(const AnsiString& S);
    // SendString of a frame FrameMessage made for this client's transfer mode already: a message
    // to many clients is framed once.
    bool SendFrame(const QByteArray& Frame);
    // S inside the lower-layer frame, then SendString.
    bool SendStringWrap(const AnsiString& S);
    // Queues a message whose payload Source gives piece by piece, framed as SendString frames; it
    // is read only as the socket drains. False as for SendString.
    bool SendSource(std::unique_ptr<TSendSource> Source);
    // Bytes promised to the client that are not queued yet (an answer waiting for its moment): they
    // count as queued until released.
    void ReserveQueuedBytes(qint64 Bytes);
    void ReleaseQueuedBytes(qint64 Bytes);
    // Drops the client (reported) when something has waited for it DrainTimeoutMs without its
    // socket taking a byte, by the monotonic time NowNs, and it is above MaxQueuedBytes or holds
    // up everyone's commands (HoldsUpOthers: the server's queues are too full); true when it did.
    bool DropWhenStalled(qint64 NowNs, bool HoldsUpOthers);
    // Called whenever the socket took bytes (the server resumes the client's commands).
    std::function<void()> OnDrained;

private:
    friend class TServerSocketManager;

    bool checkCanSend();
    void enqueue(QByteArray Bytes, std::unique_ptr<TSendSource> Source);
    void sendDue();
    void sendDue(qint64 NowNs);
    void onBytesWritten(qint64 bytes);
    void dropForStall(qint64 Waiting);
    void clearQueues();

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
    // What waits for its 100 ms and then for the socket, with the monotonic time (ns) from which it
    // may leave: framed bytes, or a framed payload read piece by piece (Bytes its frame's head,
    // Tail its end).
    struct Pending {
        qint64 DueNs;
        QByteArray Bytes;
        std::unique_ptr<TSendSource> Source;
        QByteArray Tail;
        // What Source has still to give.
        qint64 Left;
    };
    std::deque<Pending> FPending;
    qint64 FPendingMemoryBytes = 0;
    qint64 FPendingSourceBytes = 0;
    qint64 FReservedBytes = 0;
    // Last time the socket took bytes, the system sent some of what it holds, or nothing waited;
    // what the system held at the last look.
    qint64 FDrainedNs = 0;
    int FSystemUnsent = 0;
    // Received messages waiting for their turn (the server serves every client's in turn), each
    // with the notices that go out when it is delivered.
    struct Inbound {
        QByteArray Message;
        std::vector<int> Notices;
    };
    std::deque<Inbound> FInbound;
    qint64 FInboundBytes = 0;
    std::vector<int> FPartialNotices;
    // Monotonic time of the accept (ns), for the proof's deadline.
    qint64 FAcceptedNs = 0;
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
