#pragma once

#include "ConnectionProtocolUtils.h"
#include "TCPClientItemUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketEnums.h"
#include "stream/StreamableClass.h"
#include "text/AnsiString.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

class QSslPreSharedKeyAuthenticator;

namespace korvanta {

// The service's TCP server for its viewers, on the event loop of the thread that creates it. It
// accepts clients into TCPClientItems, proves each (ServiceViewerAuth.h) before anything else
// reaches it, cuts the received bytes into messages by the client's framing (TSocketReader: both
// framings, 512 bytes before the proof, MaxViewerMessageBytes after it) and reports every step
// through its events and the notices of IndyServerMessagesUtils.h, posted through the protocol
// manager.
//
// Fair to every client: received messages wait in their client and are delivered (OnReadBytes) one
// of each client in turn, one round per pass of the event loop, so that what a delivery causes is
// handled before the next round and one client's flood delays only itself. A client whose queue
// is above its bound (TTCPClientItem::MaxQueuedBytes) has none of its messages delivered and, once
// a few of them wait, none read (its socket's buffer is small, so the peer's sending stalls); no
// client's are delivered while one holds more than MaxQueuedMemoryBytes in memory or all together
// more than MaxQueuedMemoryTotalBytes. Clients that stop reading are dropped (CheckDeadlines).
//
// A binding to a loopback address speaks plain TCP; any other speaks TLS 1.2 with a pre-shared key
// derived from the viewer key, never plain.
class TServerSocketManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::AnsiString LocalIP READ LocalIP WRITE SetLocalIP)
    Q_PROPERTY(int LocalPort READ LocalPort WRITE SetLocalPort)
    Q_PROPERTY(korvanta::TTCPClientItems* TCPClientItems READ TCPClientItems)
    Q_PROPERTY(bool WantPostMessages MEMBER WantPostMessages)
    Q_PROPERTY(bool WantPostMessage100BlocksReaded MEMBER WantPostMessage100BlocksReaded)
    Q_PROPERTY(int MaxConnections MEMBER MaxConnections)
    Q_PROPERTY(bool WantProtocolReceivedBytes MEMBER WantProtocolReceivedBytes)
    Q_PROPERTY(korvanta::TLocalBindings* LocalBindings READ LocalBindings)
    Q_PROPERTY(korvanta::TConnectionProtocol* ConnectionProtocol READ ConnectionProtocol)

public:
    using TOnServerEvent = std::function<void(QObject* Sender)>;
    using TOnClientConnect = std::function<void(QObject* Sender, TTCPClientItem* Item, bool& CanConnect)>;
    using TOnClientEvent = std::function<void(QObject* Sender, TTCPClientItem* Item)>;
    using TOnSocketError = std::function<void(QObject* Sender, int ErrorCode, const AnsiString& ErrorText)>;

    explicit TServerSocketManager(QObject* AOwner = nullptr,
                                  TTCPSocketMode aTCPSocketMode = TCPSocketModeWinSock);
    ~TServerSocketManager() override;

    AnsiString LocalIP() const { return FLocalIP; }
    void SetLocalIP(const AnsiString& Value) { FLocalIP = Value; }
    int LocalPort() const { return FLocalPort; }
    // Also sets the port of the only binding when there is exactly one.
    void SetLocalPort(int Value);
    TTCPClientItems* TCPClientItems() const { return FTCPClientItems; }
    TLocalBindings* LocalBindings() const { return FLocalBindings; }
    TConnectionProtocol* ConnectionProtocol() const { return FConnectionProtocol; }
    bool Active() const { return FActive; }
    // The port actually listened on (LocalPort, or the system's choice for port 0).
    int ListeningPort() const;

    bool WantPostMessages = true;
    bool WantPostMessage100BlocksReaded = false;
    // Most connected clients; 0 means no limit.
    int MaxConnections = 0;
    bool WantProtocolReceivedBytes = false;
    // Tests only: speak TLS on a loopback binding too.
    bool ForceTlsForTests = false;
    // Clients without proof that may wait at once, and of those at most MaxUnprovenPerAddress from
    // one peer address. When a new client finds its address's share or all places taken, the
    // oldest client without proof (of its address, or of all) gives way to it, unless that one is
    // younger than ProofGraceMs: then the new one is closed at accept. Both are counted and
    // reported once a minute. A client without proof is dropped ProofDeadlineMs after its accept
    // and as soon as it sends more than an answer to the challenge.
    static constexpr int MaxUnprovenConnections = 16;
    static constexpr int MaxUnprovenPerAddress = 4;
    static constexpr int ProofGraceMs = 500;
    static constexpr int ProofDeadlineMs = 3000;
    // Clients with proof at once (room for a crowd of viewers); one more is closed after its proof
    // (reported).
    static constexpr int MaxProvenConnections = 256;
    // What may wait for all clients together in memory before no client's commands are served:
    // many clients that stop reading cannot make the service grow either.
    static constexpr qint64 MaxQueuedMemoryTotalBytes = 64 * 1024 * 1024;
    // The largest message a client with proof may send: viewers send commands, never documents.
    static constexpr qint64 MaxViewerMessageBytes = 1024 * 1024;
    // Connected clients that have not yet answered their challenge, and those that have.
    int UnprovenCount() const;
    int ProvenCount() const;

    TOnServerEvent OnBind;
    TOnServerEvent OnListen;
    TOnServerEvent OnDone;
    TOnClientConnect OnClientConnect;
    TOnClientEvent OnClientDisconnect;
    // A complete message stands in the item's ReadBuffer.
    TOnClientEvent OnReadBytes;
    TOnSocketError OnSocketError;

    // Address and port of the first active binding (reported); nothing without one.
    void SetIPAndPortOverLocalBindings();
    // Binds LocalIP:LocalPort and listens. Only the event-loop variant exists: DoThreading is
    // accepted and ignored.
    bool DoActivate(bool DoThreading = false);
    bool DoListen();
    // Closes every client and the listening socket.
    bool DoDeActivate();
    // Closes the sending side of one client; an index outside the list does nothing.
    void DoDisconnectItem(int Index);
    void ShutDownClients();
    // Removes closed items whose DeleteTimeCounter has passed (also done four times a second while
    // active).
    void PurgeClosedItems();
    // Drops clients past their proof's deadline and clients that stopped reading (by Clock(); also
    // done four times a second while active).
    void CheckDeadlines();
    // Delivers one waiting message of every client that may have one, in turn; true when messages
    // still wait that may be delivered (the event loop does this on its own).
    bool ServeWaitingMessages();
    // Whether the current binding speaks TLS.
    bool UsesTls() const;
    // One block received from a client, as its socket's read notification hands it over: cut into
    // messages, the proof checked or the messages delivered. A refused frame closes the client.
    void ReadBlock(TTCPClientItem* Item, const QByteArray& Block);

private:
    class TServer;

    void DoError(int ErrorCode, const AnsiString& ErrorText);
    void acceptClient(qintptr descriptor);
    void ClientConnect(TTCPClientItem* Item);
    void ClientDisconnect(TTCPClientItem* Item);
    void DoReadBytes(TTCPClientItem* Item);
    void readMessages(TTCPClientItem* Item, const QByteArray& Block);
    void noteReader(TTCPClientItem* Item, TSocketTransferMode ModeBefore);
    void countRefusal();
    void reportRefusals();
    void deliver(TTCPClientItem* Item, const QByteArray& Message, const std::vector<int>& Notices);
    bool mayDeliver(const TTCPClientItem& Item) const;
    // Whether the queues for the clients are too full for any command to be served.
    bool commandsHeldUp() const;
    void scheduleServe();
    bool anyMessageWaiting() const;
    // Whether a new client from Address finds room, after the oldest client without proof gave
    // way where that was due.
    bool makeRoomFor(const AnsiString& Address);
    void startChallenge(TTCPClientItem* Item);
    void checkAuthResponse(TTCPClientItem* Item, const QByteArray& Message);
    void refuseAuth(TTCPClientItem* Item);
    void answerPsk(QSslPreSharedKeyAuthenticator* Authenticator);
    void post(TTCPClientItem* Item, int Message);

    AnsiString FLocalIP = AnsiString("127.0.0.1");
    int FLocalPort = 8091;
    TTCPClientItems* FTCPClientItems;
    TLocalBindings* FLocalBindings;
    TConnectionProtocol* FConnectionProtocol;
    TServer* FServer = nullptr;
    bool FActive = false;
    bool FTls = false;
    // The viewer key, loaded on activation; none when its file is unusable.
    std::optional<QByteArray> FViewerKey;
    QTimer FPurgeTimer;
    // Where the next round of deliveries begins, and whether one is posted.
    int FServeFrom = 0;
    bool FServeScheduled = false;
    int FRefusedWithoutRoom = 0;
    QTimer FRefusalReportTimer;
};

} // namespace korvanta
