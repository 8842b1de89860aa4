/*
 * Keeps a socket link to a service alive and passes on what the service sends. DoConnect loads the
 * key, chooses TLS or plain transport and starts a timer for the service's challenge; from there
 * the socket manager's callbacks take over. The challenge is answered by SendFirstMessage, and
 * from then on handleCommand receives the messages. Two timers bring a lost link back: a periodic
 * one and a short one for links that ended before a challenge. FLinkState keeps the protocol quiet
 * during an outage, with step(), down() and up() deciding what is told.
 */
#include "ServiceConnectorUtils.h"

#include "ServiceViewerAuth.h"
#include "SocketMessagesSVUtils.h"
#include "TransferClientServiceProperties.h"
#include "connection/WSAManagerUtils.h"
#include "os/ComputerUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"

#include <QHostAddress>
#include <QRandomGenerator>
#include <QTimer>

namespace korvanta {

namespace {

constinit GlobalSlot<TServiceConnector> g_serviceConnector;
// Takes precedence over the global object while set; it is not owned here.
TServiceConnector* g_serviceConnectorStandIn = nullptr;

// In milliseconds; SetActive raises smaller intervals to it.
constexpr int kMinReconnectInterval = 5000;
// Report ids: the viewer's own list and the service's.
constexpr int kLocalList = 0;
constexpr int kServiceList = 1;

void report(TProtocolType Type, const QString& Text, int List = kLocalList) {
    ProtocolManager().SendToMainThread(Type, Text, false, false, List);
}

} // namespace

TServiceConnector::TServiceConnector(QObject* Owner, TTCPSocketMode SocketMode)
    : QObject(Owner), FIndyClientSocketManager(new TIndyClientSocketManager(this, SocketMode)) {
    // Each message travels as its byte count, ";" and the payload.
    FIndyClientSocketManager->SetSocketTransferMode(SocketTransferModeSizeable);
    FIndyClientSocketManager->OnClientSocketStatus = [this](TIndyClientSocketManager* Sender,
                                                            TIdStatus Status, const QString& Text) {
        OnClientSocketStatus(Sender, Status, Text);
    };
    FIndyClientSocketManager->OnClientSocketErrorEvent =
        [this](QObject* Sender, int Code, const QString& Text) { OnClientSocketError(Sender, Code, Text); };
    FIndyClientSocketManager->OnClientSocketReadMessage = [this](TIndyClientSocketManager* Sender,
                                                                 const QByteArray& Data) {
        OnClientSocketReadMessage(Sender, Data);
    };
    FIndyClientSocketManager->OnReport = [this](TProtocolType Type, const QString& Text) {
        onSocketReport(Type, Text);
    };
    FChallengeTimer = std::make_unique<QTimer>();
    FChallengeTimer->setSingleShot(true);
    FChallengeTimer->setInterval(AuthTimeoutMs);
    connect(FChallengeTimer.get(), &QTimer::timeout, this, &TServiceConnector::onChallengeTimeout);
    // Has no interval yet, because retrySoon draws a new one at each start.
    FQuickRetryTimer = std::make_unique<QTimer>();
    FQuickRetryTimer->setSingleShot(true);
    connect(FQuickRetryTimer.get(), &QTimer::timeout, this, &TServiceConnector::onQuickRetry);
}

// The member is cleared before the manager is deleted. If a callback arrives during the deletion,
// Connected() returns false and DisplayString() falls back to FIP and FPort instead of using an
// object that is being destroyed.
TServiceConnector::~TServiceConnector() {
    TIndyClientSocketManager* manager = FIndyClientSocketManager;
    FIndyClientSocketManager = nullptr;
    delete manager;
}

void TServiceConnector::SetActive(bool Value) {
    if (Value == FActive)
        return;
    if (Value) {
        // An interval of 0 or 2000 becomes 5000, while 8000 stays.
        if (FReconnectInterval <= kMinReconnectInterval)
            FReconnectInterval = kMinReconnectInterval;
        if (!FReconnectTimer)
            FReconnectTimer = std::make_unique<QTimer>();
        FReconnectTimer->setInterval(FReconnectInterval);
        // Drops an earlier connection, so that one timeout does not call the slot twice.
        FReconnectTimer->disconnect();
        connect(FReconnectTimer.get(), &QTimer::timeout, this, &TServiceConnector::OnReconnectTimer);
        FReconnectTimer->start();
        DoConnect(FIP, FPort);
    } else {
        if (FReconnectTimer) {
            FReconnectTimer->stop();
            FReconnectTimer->disconnect();
        }
        FReconnectTimer.reset();
        DoDisconnect();
        // The disconnect must not call a try within the second.
        FQuickRetryTimer->stop();
    }
    // Set last, so a failure reported inside the first DoConnect finds FActive still false and
    // retrySoon leaves the next try to the reconnect timer.
    FActive = Value;
}

void TServiceConnector::SetReconnectInterval(int Value) {
    FReconnectInterval = Value;
    if (FReconnectTimer)
        FReconnectTimer->setInterval(Value);
}

// Stores the address first, because the retries and DisplayString() work from these fields. Each
// call starts the handshake over, so a new link has to be challenged and answered again.
void TServiceConnector::DoConnect(const QString& aIP, int aPort) {
    FIP = aIP;
    FPort = aPort;
    FAnswered = false;
    FChallenged = false;
    // A connect asked for (not a try of the timer) tells its steps again.
    if (!FRetrying)
        FLinkState = TLinkState::Unknown;
    // Read anew at each connect: a service installed (or given a new key) since is found.
    const QString keyFile = FKeyFile.isEmpty() ? ServiceViewerKeyFileFor(GetProgramFolder()) : FKeyFile;
    // A key file set explicitly goes before the one that belongs to the program folder.
    FKey = LoadKeyFile(keyFile, ServiceViewerKeyBytes);
    // Without a key the challenge could not be answered, so no socket is opened.
    if (!FKey) {
        down(ptError, QStringLiteral("Anmeldung beim Dienst nicht möglich: ") + keyFile);
        return;
    }
    // Beyond loopback the link is encrypted with a key derived from the same key file. The manager
    // is reused between connects, so the loopback case has to clear the setting, or the TLS
    // configuration of an earlier remote address would stay in force.
    if (ForceTlsForTests || !IsLoopbackBinding(QHostAddress(aIP)))
        FIndyClientSocketManager->SetTlsPsk(ServiceViewerTlsConfiguration(), QByteArray(TlsPskIdentity),
                                            TlsPreSharedKey(*FKey));
    else
        FIndyClientSocketManager->ClearTlsPsk();
    // onSocketReport fills this during the call below. If it stays empty, the general text with
    // the address is reported.
    FTryError.clear();
    if (!FIndyClientSocketManager->DoConnect(FIP, FPort)) {
        down(ptError, FTryError.isEmpty() ? QStringLiteral("Verbindung zu ") + DisplayString() +
                                                QStringLiteral(" nicht möglich")
                                          : FTryError);
        return;
    }
    // A service that accepts and then says nothing (a crowded one, a wrong program on the port)
    // must not keep the viewer waiting: the timer tries again.
    FChallengeTimer->start();
}

// Resets FAnswered first, so that a message still arriving is not handled as one of an answered
// service. Stopping the timer keeps a wanted disconnect from being reported as silence. The
// reconnect timer is left alone.
void TServiceConnector::DoDisconnect() {
    FAnswered = false;
    FChallengeTimer->stop();
    FIndyClientSocketManager->DoDisconnect();
}

// Silent while the link is down, so the retries do not fill the protocol with their steps.
void TServiceConnector::step(TProtocolType Type, const QString& Text) {
    if (FLinkState != TLinkState::Down)
        report(Type, Text);
}

// Reports an outage once. With a service off for a minute and a try every 5 seconds, the first
// failure gets a line and the following ones none, until up() or a connect asked for changes the
// state.
void TServiceConnector::down(TProtocolType Type, const QString& Text) {
    FChallengeTimer->stop();
    if (FLinkState == TLinkState::Down)
        return;
    report(Type, Text);
    FLinkState = TLinkState::Down;
}

// Called once the challenge has been answered, not at hsConnected. A service that accepts and
// drops the link before that leaves the state at Down, and its retries stay quiet.
void TServiceConnector::up() {
    FChallengeTimer->stop();
    // After a quiet stretch the line that it is back; a connect asked for said it already.
    if (FLinkState == TLinkState::Down)
        report(ptSocket, QStringLiteral("Connect to ") + FIndyClientSocketManager->DisplayConnectionString());
    FLinkState = TLinkState::Up;
}

// Reports before disconnecting: the state is then already Down, and the disconnect adds no second
// line.
void TServiceConnector::onChallengeTimeout() {
    if (FAnswered)
        return;
    down(ptWarning, QStringLiteral("Der Dienst ") + FIndyClientSocketManager->DisplayConnectionString() +
                        QStringLiteral(" hat sich nicht innerhalb von 10 s gemeldet; die Verbindung wird "
                                       "getrennt und neu versucht"));
    // A service that stays silent is tried again with the timer, not at once.
    FChallenged = true;
    // The hsDisconnected that follows calls retrySoon, which returns because FChallenged is set.
    DoDisconnect();
}

// A quick try is meant for a link that ended before the challenge came. The count goes back to 0
// when a challenge arrives, so at most QuickRetries such tries follow one another before the
// reconnect timer is left to do the work.
void TServiceConnector::retrySoon() {
    if (!FActive || FChallenged || FQuickRetries >= QuickRetries || FQuickRetryTimer->isActive())
        return;
    // bounded(800) yields 0 to 799, so the delay below lies between 100 and 899 ms.
    ++FQuickRetries;
    // Spread, so that a crowd turned away comes back over the second rather than in one wave.
    FQuickRetryTimer->start(100 + int(QRandomGenerator::global()->bounded(800)));
}

// The situation may have changed during the delay: the reconnect timer can have opened a link in
// the meantime.
void TServiceConnector::onQuickRetry() {
    if (!FActive || FIndyClientSocketManager->Connected() || FIndyClientSocketManager->IsConnecting())
        return;
    // Makes DoConnect keep FLinkState, so that a failed retry is not reported again.
    FRetrying = true;
    DoConnect(FIP, FPort);
    FRetrying = false;
}

// Holds an error text back for DoConnect, which builds a single line from it. Other types except
// exceptions are dropped here, as OnClientSocketStatus tells the steps itself.
void TServiceConnector::onSocketReport(TProtocolType Type, const QString& Text) {
    if (Type == ptException)
        report(Type, Text);
    else if (Type == ptError)
        FTryError = Text;
}

bool TServiceConnector::Connected() const {
    return FIndyClientSocketManager && FIndyClientSocketManager->Connected();
}

// Ends the retries but leaves an existing link open.
void TServiceConnector::Done() {
    if (FReconnectTimer)
        FReconnectTimer->stop();
    FQuickRetryTimer->stop();
}

QString TServiceConnector::DisplayString() const {
    if (Connected())
        return FIndyClientSocketManager->DisplayConnectionString();
    return FIP + QLatin1Char(':') + QString::number(FPort);
}

// The timer rests during the try, so a slow connect is not overtaken by the next tick and the full
// interval counts from the end of the try.
void TServiceConnector::OnReconnectTimer() {
    if (!FActive || !FReconnectTimer)
        return;
    FReconnectTimer->stop();
    try {
        if (!FIndyClientSocketManager->Connected() && !FIndyClientSocketManager->IsConnecting()) {
            FRetrying = true;
            DoConnect(FIP, FPort);
            FRetrying = false;
        }
    } catch (const std::exception& e) {
        // Left set, it would make a later connect asked for pass as a retry and stay quiet.
        FRetrying = false;
        report(ptWarning, QStringLiteral("Verbindungsfehler: ") + ExceptionMessage(e));
    }
    // Checked again, because SetActive(false) may have removed the timer during the try.
    if (FReconnectTimer)
        FReconnectTimer->start();
}

void TServiceConnector::OnClientSocketStatus(TIndyClientSocketManager* Sender, TIdStatus Status,
                                             const QString&) {
    const QString address = Sender ? Sender->DisplayConnectionString() : DisplayString();
    switch (Status) {
    case hsConnecting:
        step(ptSocket, QStringLiteral("Connecting to ") + address);
        break;
    case hsConnected:
        // The greeting follows the answer to the service's challenge.
        FAnswered = false;
        step(ptSocket, QStringLiteral("Connect to ") + address);
        break;
    case hsDisconnecting:
        step(ptSocket, QStringLiteral("Disconnecting from ") + address);
        break;
    case hsDisconnected:
        FAnswered = false;
        // Comes before retrySoon. After a challenge has been received, retrySoon does nothing and
        // the reconnect timer brings the link back.
        down(ptSocket, QStringLiteral("Disconnect from ") + address);
        retrySoon();
        break;
    default:
        break;
    }
}

void TServiceConnector::OnClientSocketError(QObject*, int ErrorCode, const QString& ErrorText) {
    down(ptError,
         QStringLiteral("SocketError: ") + QString::number(ErrorCode) + QLatin1Char(' ') + ErrorText);
    retrySoon();
}

// Returns false when the message could not be wrapped or sent. The message itself is neither
// encrypted nor compressed; on a link beyond loopback, TLS covers it.
bool TServiceConnector::sendCommand(const char* Command, const QString& Parameter1,
                                    const QString& Parameter2) {
    TSocketMessagesSV messages;
    TSocketMessageSV* message = messages.Add();
    // A new message has version 254 and a fresh id of 32 hex digits.
    message->SetMessageType(MessageTypeServiceViewerCommand);
    message->SetCommand(AnsiString(QLatin1String(Command)));
    message->SetParameter1(AnsiString(Parameter1));
    message->SetParameter2(AnsiString(Parameter2));
    const AnsiString wrapped = TSocketMessageSV::WrapMessage(message, CryptModeNone, CompressModeNone);
    return !wrapped.isEmpty() && FIndyClientSocketManager->DoSendString(nullptr, wrapped.bytes());
}

// Sends the answer to the challenge first and the greeting with computer name and local address
// after it. If the answer cannot be sent, FAnswered stays false and the challenge timer runs on,
// so onChallengeTimeout ends the link.
void TServiceConnector::SendFirstMessage(const QByteArray& ChallengeHex) {
    try {
        if (!FKey || !sendCommand(AuthResponseCommand,
                                  QString::fromLatin1(AuthResponseFor(*FKey, ChallengeHex)), QString()))
            return;
        FAnswered = true;
        up();
        sendCommand("InitialisizeConnection", GetComputerNameCached(), WSAManager().GetLocalIp());
    } catch (const std::exception& e) {
        report(ptException, QStringLiteral("TServiceConnector.SendFirstMessage... ") + ExceptionMessage(e));
    }
}

// Reached once the challenge has been answered. Command names are compared without regard to case,
// and an unknown command is written to the service's list.
void TServiceConnector::handleCommand(const TSocketMessageSV& Message) {
    const QString command = Message.Command().toQString();
    if (command.compare(QLatin1String("Protocol"), Qt::CaseInsensitive) == 0) {
        // The arrival's own time stamp; the sender's time (Parameter2) is not read.
        report(TProtocolType(StrToLongDef(Message.Parameter1().toQString(), 0)),
               Message.Parameter3().toQString(), kServiceList);
    } else if (command.compare(QLatin1String("ClientServiceProperties"), Qt::CaseInsensitive) == 0) {
        if (!OnGetServiceProperties)
            return;
        // Lives for the duration of the callback; a receiver must copy what it wants to keep.
        TTransferClientServiceProperties properties;
        properties.LoadFromString(Message.Data());
        OnGetServiceProperties(this, &properties);
    } else {
        report(ptInfo, command + QStringLiteral(" - ") + Message.Parameter1().toQString(), kServiceList);
    }
}

// Data is one complete message. Messages that cannot be unwrapped or have another type are
// dropped, and exceptions end here in the protocol.
void TServiceConnector::OnClientSocketReadMessage(TIndyClientSocketManager*, const QByteArray& Data) {
    try {
        TSocketMessagesSV messages;
        TSocketMessageSV* message = messages.Add();
        // The unwrap reports its own failures.
        if (!TSocketMessageSV::UnWrapMessage(AnsiString::fromBytes(Data), message) ||
            message->MessageType() != MessageTypeServiceViewerCommand)
            return;
        if (!FAnswered) {
            // Nothing of a service is taken before it has been answered.
            if (message->Command().bytes() == QByteArray(AuthChallengeCommand) &&
                message->Parameter2().bytes() == QByteArray(AuthAlgorithm)) {
                // Set before the answer goes out: the service has shown that it responds, so a
                // link lost from here on waits for the reconnect timer.
                FChallenged = true;
                FQuickRetries = 0;
                SendFirstMessage(message->Parameter1().bytes());
            }
            return;
        }
        handleCommand(*message);
    } catch (const std::exception& e) {
        report(ptException,
               QStringLiteral("TServiceConnector.OnClientSocketReadMessage... ") + ExceptionMessage(e));
    }
}

TServiceConnector& ServiceConnector() {
    return g_serviceConnectorStandIn ? *g_serviceConnectorStandIn : g_serviceConnector.Get();
}

// Null switches back to the global object. The caller keeps ownership and has to reset this before
// destroying its connector.
void SetServiceConnector(TServiceConnector* Connector) {
    g_serviceConnectorStandIn = Connector;
}

} // namespace korvanta
