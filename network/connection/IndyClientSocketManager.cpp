/*
 * Keeps one outgoing TCP or TLS connection on a Qt socket and turns its signals into owner events.
 * DoConnect builds and wires a new socket for each attempt, and releaseSocket unhooks it again
 * before it is dropped. Status changes pass straight through TakeStatusEvent, whereas received
 * messages and the begin and end of a transfer are posted to the manager and come back through
 * event and TakeThreadEvent. FConnected, Connecting and FLastIdStatus together describe the link,
 * and the reconnect timer relies on them. Key and TLS configuration must be set before DoConnect,
 * because an existing socket does not pick them up.
 */
#include "connection/IndyClientSocketManager.h"

#include "connection/WSAManagerUtils.h"
#include "runtime/Clock.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QSslPreSharedKeyAuthenticator>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <exception>

namespace korvanta {

namespace {

// One receive takes at most this many bytes, as the original's receive buffer did.
constexpr qint64 kReceiveBufferSize = 65521;
// What the socket may hold unread: bounds the work of one event-loop turn.
constexpr qint64 kSocketReadBufferSize = 4 * kReceiveBufferSize;
// A closing socket gets this long to write what it holds before it is cut off.
constexpr int kGracefulCloseMs = 5000;
constexpr int kMinAutoConnectInterval = 10000;

double now() {
    return ToDateTime(Clock().Now());
}

} // namespace

TIndyClientSocketManager::TIndyClientSocketManager(QObject* Parent, TTCPSocketMode Mode)
    : QObject(Parent), FTCPSocketMode(Mode) {}

// Signals are unhooked before abort, which would otherwise run onDisconnected and call the owner
// from a half-destroyed manager. The socket object itself is a child and goes with the QObject
// base.
TIndyClientSocketManager::~TIndyClientSocketManager() {
    if (FSocket) {
        FSocket->disconnect(this);
        FSocket->abort();
    }
}

void TIndyClientSocketManager::report(TProtocolType Type, const QString& Text) const {
    if (OnReport)
        OnReport(Type, Text);
    else
        Report(Type, Text);
}

// FConnected turns true only with hsConnected, so a socket still connecting or in its TLS
// handshake counts as not connected.
bool TIndyClientSocketManager::Connected() const {
    return FSocket && FConnected;
}

QString TIndyClientSocketManager::DisplayConnectionString() const {
    return FRemoteIP + QLatin1Char(':') + QString::number(FRemotePort);
}

// The mode is held twice: the manager's copy frames outgoing text and decides about stripping on
// delivery, the reader's copy splits the incoming stream. Both must change together.
void TIndyClientSocketManager::SetSocketTransferMode(TSocketTransferMode Mode) {
    FSocketTransferMode = Mode;
    FReader.SetSocketTransferMode(Mode);
}

// Peer and FActive are stored before any check, so even a refused call replaces the peer that the
// reconnect timer uses. The timer itself is started by SetActive or SetAutoConnect, not here.
bool TIndyClientSocketManager::DoConnect(const QString& IP, int Port) {
    FLastTryConnect = now();
    FActive = true;
    FRemoteIP = IP;
    FRemotePort = Port;
    if (IP.isEmpty()) {
        report(ptError, QStringLiteral("TIndyClientSocketManager.DoConnect: ungültige IP-Adresse!"));
        return false;
    }
    // The upper bound protects the quint16 casts below: 65535 passes, while 65536 would wrap to
    // port 0.
    if (Port <= 0 || Port > 65535) {
        report(ptError, QStringLiteral("TIndyClientSocketManager.DoConnect: ungültiger Port!"));
        return false;
    }
    if (FTCPSocketMode == TCPSocketModeICSSSL)
        return false;
    try {
        report(ptSocket, QStringLiteral("TIndyClientSocketManager Winsock-Client initialisieren..."));
        // The original opened a new socket over the old one, which stayed connected; let it go.
        releaseSocket(false);
        // The replaced socket is already unhooked, so no hsDisconnected arrives for it and the
        // flag has to be cleared by hand.
        FConnected = false;
        QSslSocket* tls = UsesTlsPsk() ? new QSslSocket(this) : nullptr;
        FSocket = tls ? tls : new QTcpSocket(this);
        // With 4 * 65521 = 262084 bytes unread, Qt stops taking data from the system, and TCP flow
        // control then slows the peer down.
        FSocket->setReadBufferSize(kSocketReadBufferSize);
        if (tls) {
            tls->setSslConfiguration(FTlsConfiguration);
            connect(tls, &QSslSocket::preSharedKeyAuthenticationRequired, this,
                    &TIndyClientSocketManager::answerPsk);
            // The link is up once the handshake is through.
            connect(tls, &QSslSocket::encrypted, this, &TIndyClientSocketManager::onConnected);
        } else {
            connect(FSocket, &QTcpSocket::connected, this, &TIndyClientSocketManager::onConnected);
        }
        connect(FSocket, &QTcpSocket::disconnected, this, &TIndyClientSocketManager::onDisconnected);
        connect(FSocket, &QTcpSocket::errorOccurred, this, &TIndyClientSocketManager::onErrorOccurred);
        connect(FSocket, &QTcpSocket::readyRead, this, &TIndyClientSocketManager::DoReadBytes);
        connect(FSocket, &QTcpSocket::bytesWritten, this, &TIndyClientSocketManager::onBytesWritten);
        // Must be set before the connect call, since onErrorOccurred ignores errors while this
        // flag is false.
        Connecting = true;

        QHostAddress address;
        // "localhost" fails to parse and "::1" parses as IPv6, so both are refused here.
        if (!address.setAddress(IP) || address.protocol() != QAbstractSocket::IPv4Protocol) {
            report(ptError,
                   QStringLiteral("Fehler bei Connect des Sockets! ") +
                       TWSAManager::WSAGetLastErrorText(QAbstractSocket::HostNotFoundError,
                                                        QStringLiteral("keine IPv4-Adresse: ") + IP));
            releaseSocket(false);
            FConnected = false;
            Connecting = false;
            return false;
        }
        if (tls)
            tls->connectToHostEncrypted(address.toString(), quint16(Port));
        else
            FSocket->connectToHost(address, quint16(Port));
        report(ptSocket, QStringLiteral("Connecting to ") + DisplayConnectionString());
        // hsConnecting makes IsConnecting true, which keeps the reconnect timer from replacing an
        // attempt that is still running. The owner's handler runs before DoConnect returns.
        raiseStatus(hsConnecting, QStringLiteral("connecting"));
        return true;
    } catch (const std::exception& e) {
        report(ptException,
               QStringLiteral("TIndyClientSocketManager.DoConnect... ") + QString::fromLocal8Bit(e.what()));
        return false;
    }
}

bool TIndyClientSocketManager::DoDisconnect() {
    // The flags fall before the status is raised, so an owner asking Connected() in its handler
    // already gets false. Without a socket no status is raised, which makes a repeated call
    // silent.
    FConnected = false;
    Connecting = false;
    if (FSocket) {
        releaseSocket(true);
        raiseStatus(hsDisconnected, QStringLiteral("disconnected"));
    }
    return true;
}

// State is kept for one transfer only. If framed messages of 100 and 50 bytes are both still
// queued, a single work end follows, with the second SendObject.
bool TIndyClientSocketManager::DoSendString(const void* SendObject, const QByteArray& Text) {
    FLastSendObject = SendObject;
    if (!Connected()) {
        report(ptError,
               QStringLiteral("TIndyClientSocketManager.DoSendString... Die Verbindung ist getrennt, "
                              "Daten können nicht gesendet werden!"));
        return false;
    }
    try {
        const QByteArray framed = FrameMessage(FSocketTransferMode, Text);
        // Counts include the frame, so SendSize can exceed the length of Text.
        SendSize = framed.size();
        FWriteBytes = 0;
        // Set before the write, because onBytesWritten posts a work end only when it finds Begin
        // or Work here.
        FIndyClientSocketWorkMode = IndyClientSocketWorkModeBegin;
        postWorkEvent(IdTCPClientThreadMessageTypeOnWorkBegin, SendSize);
        if (FSocket->write(framed) != framed.size()) {
            // Code and text are read first, as DoDisconnect lets go of the socket they come from.
            // The link is closed because a partly written frame would leave the peer out of step.
            const int code = TWSAManager::WSAGetLastError(*FSocket);
            const QString text = TWSAManager::WSAGetLastErrorText(*FSocket);
            if (OnClientSocketErrorEvent)
                OnClientSocketErrorEvent(this, code, text);
            DoDisconnect();
            return false;
        }
        // Counts bytes handed to the socket, not bytes that have left; it restarts at 0 with each
        // message.
        FWriteBytes += framed.size();
        return true;
    } catch (const std::exception& e) {
        report(ptException, QStringLiteral("TIndyClientSocketManager.DoSendString... ") +
                                QString::fromLocal8Bit(e.what()));
        return false;
    }
}

void TIndyClientSocketManager::TakeStatusEvent(QObject* Sender, TIdStatus Status, const QString& StatusText) {
    FLastIdStatus = Status;
    if (Status == hsConnected) {
        // The reader starts afresh for each connection, so the rest of a message cut off by the
        // last loss cannot run into the new stream.
        FReader.ResetReadState();
        FSocketSendState = SocketSendStateNone;
        FConnected = true;
        // 0 means never connected; later reconnects leave the first time alone.
        if (FFirstConnect == 0)
            FFirstConnect = now();
        FLastConnect = now();
    } else if (Status == hsDisconnected) {
        FConnected = false;
        FLastDisconnect = now();
        // Nothing more will leave: a sender waiting for the end of a transfer must not wait on.
        if (FIndyClientSocketWorkMode != IndyClientSocketWorkModeEnd)
            FIndyClientSocketWorkMode = IndyClientSocketWorkModeNone;
    }
    // Called last, so the owner can already send from inside its hsConnected handler.
    if (OnClientSocketStatus)
        OnClientSocketStatus(qobject_cast<TIndyClientSocketManager*>(Sender), Status, StatusText);
}

void TIndyClientSocketManager::TakeThreadEvent(const TIdTCPClientThreadMessage* Message) {
    if (!Message)
        return;
    switch (Message->IdTCPClientThreadMessageType) {
    case IdTCPClientThreadMessageTypeOnStatus:
        TakeStatusEvent(this, Message->IDStatus, Message->StatusText);
        break;
    case IdTCPClientThreadMessageTypeOnWork:
        FIndyClientSocketWorkMode = IndyClientSocketWorkModeWork;
        if (OnClientSocketWork)
            OnClientSocketWork(this, Message->WorkMode, Message->WorkCount);
        break;
    case IdTCPClientThreadMessageTypeOnWorkBegin:
        if (OnClientSocketWorkBegin)
            OnClientSocketWorkBegin(this, Message->WorkMode, Message->WorkCountMax);
        break;
    case IdTCPClientThreadMessageTypeOnWorkEnd:
        if (OnClientSocketWorkEnd)
            OnClientSocketWorkEnd(this, FLastSendObject, Message->WorkMode);
        break;
    case IdTCPClientThreadMessageTypeOnReadMessage:
        if (OnClientSocketReadMessage) {
            // Only this mode has its frame removed at delivery; in the others the owner gets the
            // buffer as the reader produced it.
            if (FSocketTransferMode == SocketTransferModeLowerLayer)
                OnClientSocketReadMessage(this, ExcludeFrame(Message->ReadBuffer));
            else
                OnClientSocketReadMessage(this, Message->ReadBuffer);
        }
        break;
    case IdTCPClientThreadMessageTypeOnConnectError:
    case IdTCPClientThreadMessageTypeNone:
        break;
    }
}

bool TIndyClientSocketManager::event(QEvent* e) {
    if (e->type() != EventType(WM_SOCKETEVENT))
        return QObject::event(e);
    // Exceptions from owner handlers are caught here because Qt's event loop does not support them
    // passing through. The event counts as handled either way.
    try {
        TakeThreadEvent(static_cast<TIdTCPClientThreadMessage*>(e));
    } catch (const std::exception& ex) {
        report(ptException, QStringLiteral("TIndyClientSocketManager.TakeThreadEvent... ") +
                                QString::fromLocal8Bit(ex.what()));
    }
    return true;
}

// Qt's queue takes ownership of the message and drops it if the manager is destroyed first.
// Posting in order keeps a work begin ahead of its work end.
void TIndyClientSocketManager::postWorkEvent(TIdTCPClientThreadMessageType type, qint64 count) {
    auto* message = new TIdTCPClientThreadMessage(type);
    message->WorkMode = wmWrite;
    message->WorkCount = count;
    message->WorkCountMax = count;
    QCoreApplication::postEvent(this, message);
}

// Reached from connected for plain TCP and from encrypted for TLS. Clearing Connecting makes
// onErrorOccurred leave later errors to onDisconnected.
void TIndyClientSocketManager::onConnected() {
    Connecting = false;
    raiseStatus(hsConnected, QStringLiteral("connected"));
}

void TIndyClientSocketManager::onDisconnected() {
    // The peer closed (or the connection broke) while it was up.
    const QTcpSocket* closed = FSocket.data();
    // The handler may release the socket or replace it. Since releaseSocket only schedules
    // deletion, the old object still occupies its address and the comparison below cannot mistake
    // a new socket for it.
    raiseStatus(hsDisconnected, QStringLiteral("disconnected"));
    // The owner may have connected anew inside its status event: leave that connection alone.
    if (FSocket.data() == closed)
        DoDisconnect();
}

void TIndyClientSocketManager::onErrorOccurred() {
    // Errors of an established connection end in onDisconnected; here only a connect that failed,
    // its TLS handshake included.
    if (!FSocket || !Connecting)
        return;
    // A plain socket in ConnectedState has finished connecting, but a TLS socket in that state may
    // still be in its handshake, so its error is treated as a failed connect.
    if (FSocket->state() == QAbstractSocket::ConnectedState && !qobject_cast<QSslSocket*>(FSocket.data()))
        return;
    const QString text = TWSAManager::WSAGetLastErrorText(*FSocket);
    report(ptError, QStringLiteral("Fehler bei Client-Socket-Send... ") + text);
    // -1 stands for a failed connect here, whereas DoSendString passes the socket's own code.
    if (OnClientSocketErrorEvent)
        OnClientSocketErrorEvent(this, -1, text);
    releaseSocket(false);
    FConnected = false;
    // With automatic reconnect the flag stays set between attempts, so SetActive(false) still goes
    // through DoDisconnect.
    Connecting = FAutoConnect;
    // Assigned directly, so the owner hears only the error event and no status. IsConnecting
    // becomes false, which lets the timer try again.
    FLastIdStatus = hsDisconnected;
}

void TIndyClientSocketManager::SetTlsPsk(const QSslConfiguration& Configuration, const QByteArray& Identity,
                                         const QByteArray& Key) {
    FTlsConfiguration = Configuration;
    FTlsPskIdentity = Identity;
    FTlsPskKey = Key;
}

void TIndyClientSocketManager::ClearTlsPsk() {
    FTlsConfiguration = QSslConfiguration();
    FTlsPskIdentity.clear();
    FTlsPskKey.clear();
}

// Runs as a direct call during the handshake; the authenticator has to be filled before this
// returns, as the handshake goes on with its contents.
void TIndyClientSocketManager::answerPsk(QSslPreSharedKeyAuthenticator* Authenticator) const {
    Authenticator->setIdentity(FTlsPskIdentity);
    Authenticator->setPreSharedKey(FTlsPskKey);
}

void TIndyClientSocketManager::onBytesWritten() {
    // The signal comes once per written portion. If 100000 bytes leave as 60000 and 40000, the
    // first call still sees 40000 waiting and returns, and the second posts the work end.
    if (!FSocket || FSocket->bytesToWrite() > 0)
        return;
    if (FIndyClientSocketWorkMode == IndyClientSocketWorkModeBegin ||
        FIndyClientSocketWorkMode == IndyClientSocketWorkModeWork) {
        FIndyClientSocketWorkMode = IndyClientSocketWorkModeEnd;
        postWorkEvent(IdTCPClientThreadMessageTypeOnWorkEnd, SendSize);
    }
}

void TIndyClientSocketManager::DoReadBytes() {
    try {
        QList<QByteArray> messages;
        bool refused = false;
        // Reads until the socket is empty; a message still incomplete stays in FReader until the
        // next call.
        while (FSocket && FSocket->bytesAvailable() > 0) {
            const QByteArray block = FSocket->read(kReceiveBufferSize);
            // An empty read ends the loop, which could otherwise spin while bytesAvailable stays
            // above 0.
            if (block.isEmpty())
                break;
            if (!FReader.ReadBlock(block, messages)) {
                refused = true;
                break;
            }
        }
        // Messages completed before a refusal are still delivered, but after the hsDisconnected
        // raised below, because they wait in the event queue.
        for (QByteArray& bytes : messages) {
            auto* message = new TIdTCPClientThreadMessage(IdTCPClientThreadMessageTypeOnReadMessage);
            message->ReadBuffer = std::move(bytes);
            QCoreApplication::postEvent(this, message);
        }
        if (refused) {
            // Whatever follows an oversized announcement cannot be framed again: drop the link.
            releaseSocket(false);
            FConnected = false;
            Connecting = false;
            raiseStatus(hsDisconnected, QStringLiteral("disconnected"));
        }
    } catch (const std::exception& e) {
        report(ptException,
               QStringLiteral("TIndyClientSocketManager.DoReadBytes... ") + QString::fromLocal8Bit(e.what()));
    }
}

void TIndyClientSocketManager::releaseSocket(bool graceful) {
    QTcpSocket* socket = FSocket.data();
    // Cleared first, so the manager no longer counts this socket as its own whatever happens
    // during the close.
    FSocket.clear();
    if (!socket)
        return;
    socket->disconnect(this);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        // Hooked up before disconnectFromHost, which can emit disconnected at once when nothing is
        // left to write. The socket is the timer's context, so the timer lapses if the socket is
        // deleted earlier.
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kGracefulCloseMs, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        socket->disconnectFromHost();
        return;
    }
    socket->abort();
    // Deletion is deferred because the caller may be running inside one of this socket's own
    // signals.
    socket->deleteLater();
}

// Switching on opens no connection by itself; with AutoConnect the first attempt comes after a
// full interval.
void TIndyClientSocketManager::SetActive(bool Value) {
    if (!Value && (Connected() || IsConnecting() || Connecting))
        DoDisconnect();
    FActive = Value;
    updateAutoConnectTimer();
}

void TIndyClientSocketManager::SetAutoConnect(bool Value) {
    FAutoConnect = Value;
    updateAutoConnectTimer();
}

void TIndyClientSocketManager::SetAutoConnectInterval(int Milliseconds) {
    // 3000 becomes 10000, while 30000 is kept.
    FAutoConnectInterval = std::max(Milliseconds, kMinAutoConnectInterval);
    if (AutoConnectTimer)
        AutoConnectTimer->setInterval(FAutoConnectInterval);
}

void TIndyClientSocketManager::updateAutoConnectTimer() {
    if (!(FActive && FAutoConnect)) {
        AutoConnectTimer.reset();
        return;
    }
    if (!AutoConnectTimer) {
        AutoConnectTimer = std::make_unique<QTimer>();
        connect(AutoConnectTimer.get(), &QTimer::timeout, this,
                &TIndyClientSocketManager::OnAutoConnectTimer);
    }
    FAutoConnectInterval = std::max(FAutoConnectInterval, kMinAutoConnectInterval);
    // Starting a running timer begins its countdown anew, so each call that gets here postpones
    // the next attempt.
    AutoConnectTimer->start(FAutoConnectInterval);
}

// The timer also ticks while the link is up and then does nothing. At 10000 ms, a link lost 2
// seconds after a tick is requested again about 8 seconds later.
void TIndyClientSocketManager::OnAutoConnectTimer() {
    if (FActive && !Connected() && !IsConnecting())
        DoConnect(FRemoteIP, FRemotePort);
}

} // namespace korvanta
