#include "ServerSocketManagerUtils.h"

#include "ConnectionProtocolUtils.h"
#include "IndyServerMessagesUtils.h"
#include "KorvantaClientUtils.h"
#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TCPClientItemUtils.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/WSAManagerUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Clock.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "stream/CryptUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"

#include <QSslConfiguration>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpServer>

#include <algorithm>
#include <memory>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace korvanta {

namespace {

// One read takes at most this much, as the original's receive buffer.
constexpr qint64 kReceiveBlockSize = 65521;
// Room for a crowd of viewers connecting at once (the original's 5 left most of 200 hanging).
constexpr int kListenBacklog = 128;
constexpr quint32 kDeleteDelayMs = 15000;
constexpr int kRefuseDelayMs = 1000;
constexpr int kSweepIntervalMs = 250;
// A viewer's answer to the challenge takes some 220 bytes: before it, no message may be larger.
constexpr qint64 kAuthAnswerMaxBytes = 512;
// What the socket of a client without proof may hold unread (a TLS record arrives in pieces).
constexpr qint64 kUnprovenReadBufferBytes = 4096;
// What the socket of a client with proof may hold unread, and how much of its received messages
// may wait for their turn before nothing more of it is read: a client that sends faster than it
// is served has its sending held up by its own connection.
constexpr qint64 kProvenReadBufferBytes = 64 * 1024;
constexpr qint64 kWaitingMessagesBytes = 256 * 1024;
// Connections refused for want of room are counted and reported once a minute, not one by one.
constexpr int kRefusalReportIntervalMs = 60000;

qint64 msToNs(qint64 Ms) {
    return Ms * 1000000;
}

AnsiString plainAddress(QHostAddress address) {
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        address = QHostAddress(v4);
    return AnsiString(address.toString());
}

// The peer of an accepted descriptor, before anything is made for it; empty when unknown.
AnsiString peerAddressOf(qintptr descriptor) {
    sockaddr_storage peer = {};
    socklen_t length = sizeof peer;
    if (::getpeername(int(descriptor), reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return AnsiString();
    return plainAddress(QHostAddress(reinterpret_cast<const sockaddr*>(&peer)));
}

QSslConfiguration tlsConfiguration() {
    QSslConfiguration configuration = ServiceViewerTlsConfiguration();
    configuration.setPreSharedKeyIdentityHint(TlsPskIdentityHint);
    return configuration;
}

} // namespace

// Hands every accepted descriptor to the manager, which makes the socket (plain or TLS) itself.
class TServerSocketManager::TServer : public QTcpServer {
public:
    explicit TServer(TServerSocketManager* manager) : QTcpServer(manager), m_manager(manager) {}

protected:
    void incomingConnection(qintptr descriptor) override { m_manager->acceptClient(descriptor); }

private:
    TServerSocketManager* m_manager;
};

TServerSocketManager::TServerSocketManager(QObject* AOwner, TTCPSocketMode aTCPSocketMode)
    : TStreamableClass(AOwner), FTCPClientItems(new TTCPClientItems(this, aTCPSocketMode)),
      FLocalBindings(new TLocalBindings(this)), FConnectionProtocol(new TConnectionProtocol(this)) {
    // Loopback until the host opens a binding to the network.
    TLocalBinding* binding = FLocalBindings->Add();
    binding->SetIP(AnsiString("127.0.0.1"));
    binding->SetPort(8091);
    binding->SetActive(true);
    binding->SetIsPublic(true);
    connect(&FPurgeTimer, &QTimer::timeout, this, [this] {
        PurgeClosedItems();
        CheckDeadlines();
    });
    FRefusalReportTimer.setSingleShot(true);
    connect(&FRefusalReportTimer, &QTimer::timeout, this, [this] {
        if (FRefusedWithoutRoom > 0)
            reportRefusals();
    });
}

TServerSocketManager::~TServerSocketManager() {
    DoDeActivate();
}

void TServerSocketManager::SetLocalPort(int Value) {
    FLocalPort = Value;
    if (FLocalBindings->Count() == 1)
        static_cast<TLocalBinding*>(FLocalBindings->Items(0))->SetPort(Value);
}

int TServerSocketManager::ListeningPort() const {
    return FServer ? int(FServer->serverPort()) : 0;
}

bool TServerSocketManager::UsesTls() const {
    return FTls;
}

void TServerSocketManager::SetIPAndPortOverLocalBindings() {
    for (int i = 0; i < FLocalBindings->Count(); ++i) {
        auto* binding = static_cast<TLocalBinding*>(FLocalBindings->Items(i));
        if (!binding->Active())
            continue;
        FLocalIP = binding->IP();
        FLocalPort = binding->Port();
        ProtocolManager().SendToMainThread(
            ptSocket, QStringLiteral("Server-Socket wird ") + FLocalIP.toQString() + QLatin1Char(':') +
                          QString::number(FLocalPort) + QStringLiteral(" zugewiesen..."));
        return;
    }
}

void TServerSocketManager::DoError(int ErrorCode, const AnsiString& ErrorText) {
    if (OnSocketError)
        OnSocketError(this, ErrorCode, ErrorText);
}

bool TServerSocketManager::DoActivate(bool) {
    if (FActive)
        return true;
    FTCPClientItems->Clear();
    const QString keyFile = KorvantaClientManager().GetServiceViewerKeyFile();
    FViewerKey = LoadOrCreateKeyFile(keyFile, ServiceViewerKeyBytes);
    if (!FViewerKey)
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("Die Schlüsseldatei ") + keyFile +
                                               QStringLiteral(" ist nicht lesbar oder enthält keinen "
                                                              "Schlüssel aus 64 Hexadezimalziffern (0-9, "
                                                              "A-F); kein Viewer wird angenommen."));
    const QHostAddress address(FLocalIP.toQString());
    FTls = ForceTlsForTests || !IsLoopbackBinding(address);
    auto server = std::make_unique<TServer>(this);
    server->setListenBacklogSize(kListenBacklog);
    // A failed accept (no descriptor left) makes the server stop accepting: it is reported and
    // accepting starts again a moment later, or no viewer would ever be heard again.
    connect(server.get(), &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError Error) {
        if (!FServer)
            return;
        DoError(-1, AnsiString(QStringLiteral("Fehler bei Accept eines ClientSockets! ") +
                               TWSAManager::WSAGetLastErrorText(int(Error), FServer->errorString())));
        QTimer::singleShot(kRefuseDelayMs, FServer, [server = FServer] { server->resumeAccepting(); });
    });
    if (address.isNull() || !server->listen(address, quint16(FLocalPort))) {
        const QString reason = address.isNull() ? QStringLiteral("ungültige Adresse")
                                                : TWSAManager::WSAGetLastErrorText(int(server->serverError()),
                                                                                   server->errorString());
        DoError(-1, AnsiString(QStringLiteral("Fehler bei Bind des ServerSockets! ") + reason));
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("Bind to ") + FLocalIP.toQString() +
                                                        QLatin1Char(':') + QString::number(FLocalPort));
        return false;
    }
    FServer = server.release();
    if (OnBind)
        OnBind(this);
    FActive = true;
    FPurgeTimer.start(kSweepIntervalMs);
    return DoListen();
}

bool TServerSocketManager::DoListen() {
    if (!FActive || !FServer || !FServer->isListening())
        return false;
    if (OnListen)
        OnListen(this);
    return true;
}

bool TServerSocketManager::DoDeActivate() {
    if (!FActive)
        return false;
    ShutDownClients();
    FPurgeTimer.stop();
    FServer->close();
    delete FServer;
    FServer = nullptr;
    FActive = false;
    if (OnDone)
        OnDone(this);
    return true;
}

void TServerSocketManager::DoDisconnectItem(int Index) {
    if (Index >= 0 && Index < FTCPClientItems->Count())
        FTCPClientItems->Items(Index)->ShutDown();
}

void TServerSocketManager::ShutDownClients() {
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        TTCPClientItem* item = FTCPClientItems->Items(i);
        if (QTcpSocket* socket = item->TcpSocket()) {
            // Deactivation closes without the client's disconnect events.
            socket->disconnect();
            socket->abort();
        }
        item->SetSocket(nullptr);
        item->SetConnected(false);
    }
}

void TServerSocketManager::PurgeClosedItems() {
    const quint32 now = Clock().TickCount();
    for (int i = FTCPClientItems->Count() - 1; i >= 0; --i) {
        TTCPClientItem* item = FTCPClientItems->Items(i);
        // Tick counts wrap: the difference, read signed, says whether the time has passed.
        if (!item->Connected() && !item->TcpSocket() && qint32(now - item->DeleteTimeCounter) >= 0)
            FTCPClientItems->Delete(i);
    }
}

void TServerSocketManager::post(TTCPClientItem* Item, int Message) {
    ProtocolManager().PostEventToMainThread(std::make_unique<TIndyServerMessage>(Item, quint32(Message)));
}

int TServerSocketManager::UnprovenCount() const {
    int count = 0;
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        const TTCPClientItem* item = FTCPClientItems->Items(i);
        count += item->Connected() && !item->Authenticated ? 1 : 0;
    }
    return count;
}

int TServerSocketManager::ProvenCount() const {
    int count = 0;
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        const TTCPClientItem* item = FTCPClientItems->Items(i);
        count += item->Connected() && item->Authenticated ? 1 : 0;
    }
    return count;
}

void TServerSocketManager::countRefusal() {
    ++FRefusedWithoutRoom;
    // The first refusal is told at once, the next ones a minute later in one line.
    if (!FRefusalReportTimer.isActive())
        reportRefusals();
}

void TServerSocketManager::reportRefusals() {
    ProtocolManager().SendToMainThread(
        ptWarning, QStringLiteral("Zu viele Verbindungen ohne Anmeldung (höchstens %1, %2 je Adresse): %3 "
                                  "abgewiesen")
                       .arg(MaxUnprovenConnections)
                       .arg(MaxUnprovenPerAddress)
                       .arg(FRefusedWithoutRoom));
    FRefusedWithoutRoom = 0;
    FRefusalReportTimer.start(kRefusalReportIntervalMs);
}

bool TServerSocketManager::makeRoomFor(const AnsiString& Address) {
    int unproven = 0;
    int ofAddress = 0;
    TTCPClientItem* oldest = nullptr;
    TTCPClientItem* oldestOfAddress = nullptr;
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        TTCPClientItem* item = FTCPClientItems->Items(i);
        if (!item->Connected() || item->Authenticated)
            continue;
        ++unproven;
        if (!oldest || item->FAcceptedNs < oldest->FAcceptedNs)
            oldest = item;
        if (item->RemoteIP() == Address) {
            ++ofAddress;
            if (!oldestOfAddress || item->FAcceptedNs < oldestOfAddress->FAcceptedNs)
                oldestOfAddress = item;
        }
    }
    // One peer cannot take every place, and a place taken by silence goes to the next comer; one
    // that has just begun its proof keeps it (a viewer answers within milliseconds).
    TTCPClientItem* victim = ofAddress >= MaxUnprovenPerAddress   ? oldestOfAddress
                             : unproven >= MaxUnprovenConnections ? oldest
                                                                  : nullptr;
    if (!victim)
        return true;
    countRefusal();
    if (Clock().MonotonicNanoseconds() - victim->FAcceptedNs < msToNs(ProofGraceMs))
        return false;
    victim->FChallenge.clear();
    victim->SetConnected(false);
    if (QTcpSocket* socket = victim->TcpSocket())
        socket->abort();
    return true;
}

void TServerSocketManager::acceptClient(qintptr descriptor) {
    // Peers without proof cost descriptors and buffers: only so many may wait at once, and only a
    // share of them from one address, so that no crowd of them can keep a viewer out (or take the
    // descriptors the service needs itself). One turned away costs no more than its descriptor.
    const AnsiString address = peerAddressOf(descriptor);
    if (!makeRoomFor(address)) {
        ::close(int(descriptor));
        return;
    }
    // Plain TCP goes through a bare socket: a TLS-capable one relays every byte through a second
    // socket inside it.
    std::unique_ptr<QTcpSocket> socket =
        FTls ? std::make_unique<QSslSocket>() : std::make_unique<QTcpSocket>();
    if (!socket->setSocketDescriptor(descriptor)) {
        DoError(-1, AnsiString(QStringLiteral("Fehler bei Accept eines ClientSockets! ") +
                               TWSAManager::WSAGetLastErrorText(*socket)));
        ::close(int(descriptor));
        return;
    }
    TTCPClientItem* item = FTCPClientItems->Add();
    // Until the proof the socket itself holds little of what the peer sends.
    socket->setReadBufferSize(kUnprovenReadBufferBytes);
    QTcpSocket* raw = socket.release();
    // Reports and answers are small writes, each complete: held for the peer's delayed
    // acknowledgement, a second one would wait up to 40 ms behind the first.
    raw->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    item->SetSocket(raw);
    item->SetRemoteIP(address.isEmpty() ? plainAddress(raw->peerAddress()) : address);
    item->SetRemotePort(raw->peerPort());
    item->FAcceptedNs = item->FDrainedNs = Clock().MonotonicNanoseconds();
    // A drain can only free messages that wait: without any, a round would find nothing (and
    // cost the loop a wake-up at every write).
    item->OnDrained = [this] {
        if (anyMessageWaiting())
            scheduleServe();
    };
    connect(raw, &QTcpSocket::readyRead, item, [this, item] { DoReadBytes(item); });
    connect(raw, &QTcpSocket::disconnected, item, [this, item] { ClientDisconnect(item); });
    ClientConnect(item);
    if (!item->Connected())
        return;
    if (!FTls) {
        startChallenge(item);
        return;
    }
    auto* tls = static_cast<QSslSocket*>(raw);
    tls->setSslConfiguration(tlsConfiguration());
    connect(tls, &QSslSocket::preSharedKeyAuthenticationRequired, item,
            [this](QSslPreSharedKeyAuthenticator* authenticator) { answerPsk(authenticator); });
    connect(tls, &QSslSocket::encrypted, item, [this, item] { startChallenge(item); });
    connect(tls, &QSslSocket::errorOccurred, item, [this, item, tls](QAbstractSocket::SocketError) {
        if (!tls->isEncrypted() && item->Connected())
            refuseAuth(item);
    });
    tls->startServerEncryption();
}

void TServerSocketManager::CheckDeadlines() {
    const qint64 now = Clock().MonotonicNanoseconds();
    const bool heldUp = commandsHeldUp();
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        TTCPClientItem* item = FTCPClientItems->Items(i);
        if (!item->Connected() || !item->TcpSocket())
            continue;
        // Silence counts from the accept: also a peer that never begins its TLS handshake goes.
        if (!item->Authenticated) {
            if (now - item->FAcceptedNs >= msToNs(ProofDeadlineMs))
                refuseAuth(item);
        } else {
            item->DropWhenStalled(now, heldUp);
        }
    }
}

void TServerSocketManager::answerPsk(QSslPreSharedKeyAuthenticator* Authenticator) {
    // A wrong identity or no usable key leaves the key empty: the handshake fails.
    if (FViewerKey && Authenticator->identity() == QByteArray(TlsPskIdentity))
        Authenticator->setPreSharedKey(TlsPreSharedKey(*FViewerKey));
}

void TServerSocketManager::ClientConnect(TTCPClientItem* Item) {
    const QString display = Item->DisplayString();
    const int trace =
        Logger().EnterMethode(QStringLiteral("TServerSocketManager.ClientConnect... ") + display);
    ProtocolManager().SendToMainThread(ptSocket, QStringLiteral("Client connect ") + display);
    const double now = ToDateTime(Clock().Now());
    Item->SetID(CreateGUIDHex());
    Item->SetSocketTransferMode(SocketTransferModeNone);
    Item->FReadBytes = 0;
    Item->FWriteBytes = 0;
    Item->FFirstConnect = Item->FLastConnect = Item->FLastTransfer = now;
    Item->SetConnected(true);
    Item->ImageIndex = -1;
    Item->DeleteTimeCounter = 0;
    if (FConnectionProtocol->Active())
        Item->SocketConnection =
            FConnectionProtocol->SocketConnections()->AddItem(Item->RemoteIP(), Item->RemotePort());
    bool canConnect = true;
    if (OnClientConnect)
        OnClientConnect(this, Item, canConnect);
    if (WantPostMessages)
        post(Item, WM_TCPClientItemConnect);
    QString refusal;
    if (MaxConnections > 0 && FTCPClientItems->ConnectedCount() > MaxConnections)
        refusal = QStringLiteral("To much Connections (") + display + QLatin1Char(')');
    else if (!canConnect)
        refusal = QStringLiteral("Refuse Socket ") + display;
    if (!refusal.isEmpty()) {
        ProtocolManager().SendToMainThread(ptSocket, refusal);
        // The item counts as closed at once; its socket goes after the usual second.
        Item->SetConnected(false);
        QPointer<TTCPClientItem> item(Item);
        QTimer::singleShot(kRefuseDelayMs, this, [item] {
            if (item && item->TcpSocket())
                item->TcpSocket()->disconnectFromHost();
        });
    }
    Logger().LeaveMethode(trace);
}

void TServerSocketManager::ClientDisconnect(TTCPClientItem* Item) {
    QTcpSocket* socket = Item->TcpSocket();
    if (!ApplicationManager().WantShutDown()) {
        const QString display = Item->DisplayString();
        const int trace =
            Logger().EnterMethode(QStringLiteral("TServerSocketManager.ClientDisconnect... ") + display);
        ProtocolManager().SendToMainThread(ptSocket, QStringLiteral("Client disconnect ") + display);
        Item->SetConnected(false);
        Item->ImageIndex = -1;
        Item->DeleteTimeCounter = Clock().TickCount() + kDeleteDelayMs;
        if (FConnectionProtocol->Active()) {
            if (Item->SocketConnection)
                Item->SocketConnection->SetDisconnected(ToDateTime(Clock().Now()));
            else
                FConnectionProtocol->SocketConnections()->Disconnect(Item->RemoteIP(), Item->RemotePort());
        }
        if (OnClientDisconnect)
            OnClientDisconnect(this, Item);
        if (WantPostMessages)
            post(Item, WM_TCPClientItemDisconnect);
        Logger().LeaveMethode(trace);
    }
    Item->SetConnected(false);
    // What waited for it, in either direction, goes at once.
    Item->clearQueues();
    if (Item->DeleteTimeCounter == 0)
        Item->DeleteTimeCounter = Clock().TickCount() + kDeleteDelayMs;
    if (socket) {
        socket->disconnect(this);
        socket->disconnect(Item);
    }
    Item->SetSocket(nullptr);
    // A client that held up everyone's commands may have been this one.
    scheduleServe();
}

void TServerSocketManager::startChallenge(TTCPClientItem* Item) {
    if (!FViewerKey) {
        refuseAuth(Item);
        return;
    }
    const QByteArray challenge = RandomBytes(32).toHex().toUpper();
    Item->FChallenge = challenge;
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceViewerCommand);
    message.SetCommand(AnsiString(AuthChallengeCommand));
    message.SetParameter1(AnsiString::fromBytes(challenge));
    message.SetParameter2(AnsiString(AuthAlgorithm));
    const AnsiString wrapped = TSocketMessageSV::WrapMessage(&message);
    if (QTcpSocket* socket = Item->TcpSocket())
        socket->write(InsertLengthOfString(QByteArrayView(wrapped.bytes())));
}

void TServerSocketManager::refuseAuth(TTCPClientItem* Item) {
    ProtocolManager().SendToMainThread(ptWarning, QStringLiteral("Anmeldung abgelehnt (") +
                                                      Item->DisplayString() + QLatin1Char(')'));
    Item->FChallenge.clear();
    Item->SetConnected(false);
    if (QTcpSocket* socket = Item->TcpSocket())
        socket->abort();
}

void TServerSocketManager::checkAuthResponse(TTCPClientItem* Item, const QByteArray& Message) {
    TSocketMessageSV answer;
    const bool ok =
        !Item->FChallenge.isEmpty() && FViewerKey &&
        TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(Message), &answer) &&
        answer.MessageType() == MessageTypeServiceViewerCommand &&
        answer.Command().bytes() == QByteArray(AuthResponseCommand) &&
        ConstantTimeEquals(answer.Parameter1().bytes(), AuthResponseFor(*FViewerKey, Item->FChallenge));
    if (!ok) {
        refuseAuth(Item);
        return;
    }
    Item->FChallenge.clear();
    if (ProvenCount() >= MaxProvenConnections) {
        ProtocolManager().SendToMainThread(ptWarning,
                                           QStringLiteral("Zu viele angemeldete Viewer (höchstens %1): %2 "
                                                          "abgewiesen")
                                               .arg(MaxProvenConnections)
                                               .arg(Item->DisplayString()));
        Item->SetConnected(false);
        if (QTcpSocket* socket = Item->TcpSocket())
            socket->abort();
        return;
    }
    Item->Authenticated = true;
    Item->FReader.MaxMessageSize = MaxViewerMessageBytes;
    if (QTcpSocket* socket = Item->TcpSocket())
        socket->setReadBufferSize(kProvenReadBufferBytes);
    ProtocolManager().SendToMainThread(ptSocket, QStringLiteral("Viewer angemeldet (") +
                                                     Item->DisplayString() + QLatin1Char(')'));
}

void TServerSocketManager::DoReadBytes(TTCPClientItem* Item) {
    QPointer<TTCPClientItem> item(Item);
    // A client whose messages wait for their turn is read no further: its socket's buffer fills
    // and the peer's sending stalls until it is served.
    while (item && item->TcpSocket() && item->TcpSocket()->bytesAvailable() > 0 &&
           (!item->Authenticated || item->FInboundBytes < kWaitingMessagesBytes)) {
        const QByteArray block = item->TcpSocket()->read(kReceiveBlockSize);
        if (block.isEmpty())
            return;
        ReadBlock(item, block);
    }
}

void TServerSocketManager::ReadBlock(TTCPClientItem* Item, const QByteArray& Block) {
    if (!Item->Connected() || Block.isEmpty())
        return;
    if (WantProtocolReceivedBytes) {
        ProtocolManager().SendToMainThread(ptDebug,
                                           QStringLiteral("TServerSocketManager.DoReadBytes... Länge = ") +
                                               QString::number(Block.size()));
        ProtocolManager().SendToMainThread(
            ptDebug, QStringLiteral("TServerSocketManager.DoReadBytes... Bytes = ") +
                         EscapeControlCharacters(AnsiString::fromBytes(Block).toQString()));
    }
    ++Item->FReadBlocks;
    Item->FLastConnect = Item->FLastTransfer = ToDateTime(Clock().Now());
    if (Item->Authenticated) {
        readMessages(Item, Block);
        return;
    }
    // Until the proof only the answer to the challenge is read, no larger than an answer, and
    // nothing is delivered. The reader takes the bytes up to the end of that one message only:
    // what follows it in the same block is the proven client's first business, under the usual
    // bound.
    TSocketReader& reader = Item->FReader;
    const TSocketTransferMode modeBefore = reader.SocketTransferMode();
    reader.MaxMessageSize = kAuthAnswerMaxBytes;
    QList<QByteArray> messages;
    qsizetype pos = 0;
    while (messages.isEmpty() && pos < Block.size()) {
        const bool inBody = reader.SocketTransferMode() == SocketTransferModeSizeable &&
                            reader.SocketReadState() == SocketReadStateReading;
        const qsizetype piece =
            inBody ? std::clamp<qsizetype>(qint64(reader.ExpectedBytes()) - reader.ReadBytes(), 1,
                                           Block.size() - pos)
                   : 1;
        if (!reader.ReadBlock(QByteArrayView(Block).sliced(pos, piece), messages)) {
            refuseAuth(Item);
            return;
        }
        pos += piece;
    }
    noteReader(Item, modeBefore);
    if (messages.isEmpty())
        return;
    checkAuthResponse(Item, reader.SocketTransferMode() == SocketTransferModeLowerLayer
                                ? ExcludeFrame(messages.front())
                                : messages.front());
    if (Item->Authenticated && pos < Block.size())
        readMessages(Item, Block.sliced(pos));
}

void TServerSocketManager::noteReader(TTCPClientItem* Item, TSocketTransferMode ModeBefore) {
    const TSocketReader& reader = Item->FReader;
    if (ModeBefore == SocketTransferModeNone && reader.SocketTransferMode() != SocketTransferModeNone)
        ProtocolManager().SendToMainThread(
            ptDebug, reader.SocketTransferMode() == SocketTransferModeSizeable
                         ? QStringLiteral("TCPClientItem.SocketTransferMode = SocketTransferModeSizeable")
                         : QStringLiteral("TCPClientItem.SocketTransferMode = SocketTransferModeLowerLayer"));
    Item->FReadBytes = int(reader.ReadBytes());
    if (reader.SocketTransferMode() == SocketTransferModeSizeable)
        Item->SetCryptMode(TCryptMode(reader.CryptMode()));
}

void TServerSocketManager::readMessages(TTCPClientItem* Item, const QByteArray& Block) {
    TSocketReader& reader = Item->FReader;
    const TSocketTransferMode modeBefore = reader.SocketTransferMode();
    const bool continued = reader.SocketReadState() == SocketReadStateReading;
    QList<QByteArray> messages;
    const bool accepted = reader.ReadBlock(Block, messages);
    noteReader(Item, modeBefore);
    const bool sizeable = reader.SocketTransferMode() == SocketTransferModeSizeable;
    const bool notices = sizeable && WantPostMessages;
    // Each message waits with the notices of its reading, which go out when it is delivered.
    for (qsizetype i = 0; i < messages.size(); ++i) {
        TTCPClientItem::Inbound waiting{std::move(messages[i]), {}};
        if (notices) {
            if (i == 0)
                waiting.Notices = std::exchange(Item->FPartialNotices, {});
            if (i > 0 || !continued)
                waiting.Notices.push_back(WM_TCPClientItemExpectedBytes);
            waiting.Notices.push_back(WM_TCPClientItemBlockReaded);
        }
        Item->FInboundBytes += waiting.Message.size();
        Item->FInbound.push_back(std::move(waiting));
    }
    if (notices && reader.SocketReadState() == SocketReadStateReading) {
        if (!messages.isEmpty() || !continued)
            Item->FPartialNotices.push_back(WM_TCPClientItemExpectedBytes);
        Item->FPartialNotices.push_back(WM_TCPClientItemBlockReaded);
    }
    if (sizeable && WantPostMessage100BlocksReaded && Item->FReadBlocks % 100 == 0)
        post(Item, WM_TCPClientItem100BlocksReaded);
    if (!accepted) {
        // Whatever follows a refused frame cannot be cut into messages again.
        ProtocolManager().SendToMainThread(ptWarning,
                                           QStringLiteral("Verbindung getrennt: ungültige Daten (") +
                                               Item->DisplayString() + QLatin1Char(')'));
        Item->SetConnected(false);
        Item->clearQueues();
        if (QTcpSocket* socket = Item->TcpSocket())
            socket->abort();
        return;
    }
    if (!Item->FInbound.empty())
        scheduleServe();
}

bool TServerSocketManager::mayDeliver(const TTCPClientItem& Item) const {
    return Item.Connected() && Item.Authenticated && !Item.FInbound.empty() &&
           Item.QueuedBytes() < TTCPClientItem::MaxQueuedBytes;
}

bool TServerSocketManager::commandsHeldUp() const {
    qint64 total = 0;
    for (int i = 0; i < FTCPClientItems->Count(); ++i) {
        const TTCPClientItem* item = FTCPClientItems->Items(i);
        if (!item->Connected())
            continue;
        const qint64 held = item->QueuedMemoryBytes();
        if (held >= TTCPClientItem::MaxQueuedMemoryBytes)
            return true;
        total += held;
    }
    return total >= MaxQueuedMemoryTotalBytes;
}

bool TServerSocketManager::anyMessageWaiting() const {
    for (int i = 0; i < FTCPClientItems->Count(); ++i)
        if (!FTCPClientItems->Items(i)->FInbound.empty())
            return true;
    return false;
}

void TServerSocketManager::scheduleServe() {
    if (FServeScheduled)
        return;
    FServeScheduled = true;
    // Posted, so that it comes after what the last round's deliveries posted.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FServeScheduled = false;
            if (ServeWaitingMessages())
                scheduleServe();
        },
        Qt::QueuedConnection);
}

bool TServerSocketManager::ServeWaitingMessages() {
    // A client far behind holds up everyone's commands until it has drained or is dropped, since
    // each command sends reports to all; its draining calls the next round.
    if (commandsHeldUp())
        return false;
    const int count = FTCPClientItems->Count();
    bool more = false;
    for (int k = 0; k < count; ++k) {
        const int index = (FServeFrom + k) % count;
        if (index >= FTCPClientItems->Count())
            continue;
        QPointer<TTCPClientItem> item(FTCPClientItems->Items(index));
        if (!mayDeliver(*item))
            continue;
        TTCPClientItem::Inbound next = std::move(item->FInbound.front());
        item->FInbound.pop_front();
        item->FInboundBytes -= next.Message.size();
        deliver(item, next.Message, next.Notices);
        if (!item)
            continue;
        // Room again: what its socket holds is read on.
        if (item->FInboundBytes < kWaitingMessagesBytes && item->TcpSocket() &&
            item->TcpSocket()->bytesAvailable() > 0)
            DoReadBytes(item);
        more = more || (item && mayDeliver(*item));
    }
    FServeFrom = count > 0 ? (FServeFrom + 1) % count : 0;
    return more;
}

void TServerSocketManager::deliver(TTCPClientItem* Item, const QByteArray& Message,
                                   const std::vector<int>& Notices) {
    for (int notice : Notices)
        post(Item, notice);
    Item->FReadBuffer = AnsiString::fromBytes(
        Item->SocketTransferMode() == SocketTransferModeLowerLayer ? ExcludeFrame(Message) : Message);
    if (Item->SocketTransferMode() == SocketTransferModeLowerLayer)
        ProtocolManager().SendToMainThread(
            ptDebug, QStringLiteral("TServerSocketManager.DoReadBytes... SocketTransferModeLowerLayer ") +
                         AnsiString::fromBytes(Message).toQString());
    if (WantPostMessages)
        post(Item, WM_TCPClientItemReaded);
    QPointer<TTCPClientItem> item(Item);
    if (OnReadBytes)
        OnReadBytes(this, Item);
    if (item)
        item->FReadBuffer.clear();
}

} // namespace korvanta
