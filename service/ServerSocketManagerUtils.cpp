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

#include <unistd.h>

namespace korvanta {

namespace {

// One read takes at most this much, as the original's receive buffer.
constexpr qint64 kReceiveBlockSize = 65521;
// Room for a crowd of viewers connecting at once (the original's 5 left most of 200 hanging).
constexpr int kListenBacklog = 128;
constexpr quint32 kDeleteDelayMs = 15000;
constexpr int kRefuseDelayMs = 1000;
constexpr int kPurgeIntervalMs = 1000;
// A viewer's answer to the challenge takes some 220 bytes: before it, no message may be larger.
constexpr qint64 kAuthAnswerMaxBytes = 512;
// What the socket of a client without proof may hold unread (a TLS record arrives in pieces).
constexpr qint64 kUnprovenReadBufferBytes = 4096;
// Connections refused for want of room are counted and reported once a minute, not one by one.
constexpr int kRefusalReportIntervalMs = 60000;

AnsiString peerAddress(const QTcpSocket& socket) {
    QHostAddress address = socket.peerAddress();
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    if (isV4)
        address = QHostAddress(v4);
    return AnsiString(address.toString());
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
    connect(&FPurgeTimer, &QTimer::timeout, this, &TServerSocketManager::PurgeClosedItems);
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
    FPurgeTimer.start(kPurgeIntervalMs);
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

void TServerSocketManager::refuseWithoutRoom(qintptr descriptor) {
    ::close(int(descriptor));
    ++FRefusedWithoutRoom;
    // The first refusal is told at once, the next ones a minute later in one line.
    if (!FRefusalReportTimer.isActive())
        reportRefusals();
}

void TServerSocketManager::reportRefusals() {
    ProtocolManager().SendToMainThread(
        ptWarning, QStringLiteral("Zu viele Verbindungen ohne Anmeldung (höchstens %1): %2 abgewiesen")
                       .arg(MaxUnprovenConnections)
                       .arg(FRefusedWithoutRoom));
    FRefusedWithoutRoom = 0;
    FRefusalReportTimer.start(kRefusalReportIntervalMs);
}

void TServerSocketManager::acceptClient(qintptr descriptor) {
    // Peers without proof cost descriptors and buffers: only so many may wait at once, so that a
    // crowd of them cannot crowd out a viewer (or the descriptors the service needs itself).
    if (UnprovenCount() >= MaxUnprovenConnections) {
        refuseWithoutRoom(descriptor);
        return;
    }
    TTCPClientItem* item = FTCPClientItems->Add();
    auto* socket = new QSslSocket(item);
    if (!socket->setSocketDescriptor(descriptor)) {
        DoError(-1, AnsiString(QStringLiteral("Fehler bei Accept eines ClientSockets! ") +
                               TWSAManager::WSAGetLastErrorText(*socket)));
        delete socket;
        return;
    }
    // Until the proof the socket itself holds little of what the peer sends.
    socket->setReadBufferSize(kUnprovenReadBufferBytes);
    item->SetSocket(socket);
    item->SetRemoteIP(peerAddress(*socket));
    item->SetRemotePort(socket->peerPort());
    connect(socket, &QTcpSocket::readyRead, item, [this, item] { DoReadBytes(item); });
    connect(socket, &QTcpSocket::disconnected, item, [this, item] { ClientDisconnect(item); });
    ClientConnect(item);
    if (!item->Connected())
        return;
    // Silence counts from the accept: also a peer that never begins its TLS handshake goes.
    QPointer<TTCPClientItem> guarded(item);
    QTimer::singleShot(AuthTimeoutMs, this, [this, guarded] {
        if (guarded && guarded->Connected() && !guarded->Authenticated)
            refuseAuth(guarded);
    });
    if (!FTls) {
        startChallenge(item);
        return;
    }
    socket->setSslConfiguration(tlsConfiguration());
    connect(socket, &QSslSocket::preSharedKeyAuthenticationRequired, item,
            [this](QSslPreSharedKeyAuthenticator* authenticator) { answerPsk(authenticator); });
    connect(socket, &QSslSocket::encrypted, item, [this, item] { startChallenge(item); });
    connect(socket, &QSslSocket::errorOccurred, item, [this, item, socket](QAbstractSocket::SocketError) {
        if (!socket->isEncrypted() && item->Connected())
            refuseAuth(item);
    });
    socket->startServerEncryption();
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
    if (Item->DeleteTimeCounter == 0)
        Item->DeleteTimeCounter = Clock().TickCount() + kDeleteDelayMs;
    if (socket) {
        socket->disconnect(this);
        socket->disconnect(Item);
    }
    Item->SetSocket(nullptr);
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
    Item->Authenticated = true;
    Item->FReader.MaxMessageSize = DefaultMaxMessageSize;
    if (QTcpSocket* socket = Item->TcpSocket())
        socket->setReadBufferSize(0);
    ProtocolManager().SendToMainThread(ptSocket, QStringLiteral("Viewer angemeldet (") +
                                                     Item->DisplayString() + QLatin1Char(')'));
}

void TServerSocketManager::DoReadBytes(TTCPClientItem* Item) {
    QPointer<TTCPClientItem> item(Item);
    while (item && item->TcpSocket() && item->TcpSocket()->bytesAvailable() > 0) {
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
    QPointer<TTCPClientItem> item(Item);
    for (qsizetype i = 0; i < messages.size() && item && item->Connected(); ++i) {
        if (sizeable && WantPostMessages) {
            if (i > 0 || !continued)
                post(Item, WM_TCPClientItemExpectedBytes);
            post(Item, WM_TCPClientItemBlockReaded);
        }
        deliver(Item, messages[i]);
    }
    if (!item)
        return;
    if (sizeable && WantPostMessages && reader.SocketReadState() == SocketReadStateReading) {
        if (!messages.isEmpty() || !continued)
            post(Item, WM_TCPClientItemExpectedBytes);
        post(Item, WM_TCPClientItemBlockReaded);
    }
    if (sizeable && WantPostMessage100BlocksReaded && Item->FReadBlocks % 100 == 0)
        post(Item, WM_TCPClientItem100BlocksReaded);
    if (!accepted) {
        // Whatever follows a refused frame cannot be cut into messages again.
        ProtocolManager().SendToMainThread(ptWarning,
                                           QStringLiteral("Verbindung getrennt: ungültige Daten (") +
                                               Item->DisplayString() + QLatin1Char(')'));
        Item->SetConnected(false);
        if (QTcpSocket* socket = Item->TcpSocket())
            socket->abort();
    }
}

void TServerSocketManager::deliver(TTCPClientItem* Item, const QByteArray& Message) {
    Item->FReadBuffer = AnsiString::fromBytes(
        Item->SocketTransferMode() == SocketTransferModeLowerLayer ? ExcludeFrame(Message) : Message);
    if (Item->SocketTransferMode() == SocketTransferModeLowerLayer)
        ProtocolManager().SendToMainThread(
            ptDebug, QStringLiteral("TServerSocketManager.DoReadBytes... SocketTransferModeLowerLayer ") +
                         AnsiString::fromBytes(Message).toQString());
    if (WantPostMessages)
        post(Item, WM_TCPClientItemReaded);
    if (OnReadBytes)
        OnReadBytes(this, Item);
    Item->FReadBuffer.clear();
}

} // namespace korvanta
