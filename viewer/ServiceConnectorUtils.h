#pragma once

#include "connection/IndyClientSocketManager.h"
#include "runtime/SpeicherManager.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTimer;

// The viewer's link to the client service: one connection to the service's address and port
// (TIndyClientSocketManager, length-prefixed frames), kept up by a reconnect timer while Active.
//
// The service proves nothing to a viewer that has not proven itself: after every connect the
// service sends "AuthChallenge", the viewer answers "AuthResponse" (HMAC-SHA256 of the challenge
// keyed with the viewer key) and then greets it with "InitialisizeConnection". The key is read at
// each connect from the key file in the service's data tree; without a readable key nothing is
// connected. To an address that is not loopback the link runs inside TLS with a pre-shared key
// derived from the same key, never in the clear.
//
// What the service sends: "Protocol" lines go to the "Dienst" list (report id 1) with their type,
// "ClientServiceProperties" to OnGetServiceProperties, every other command becomes an information
// line there; messages before the answer to the challenge, replies (type 45) and damaged frames
// are dropped. The link's own state goes to the "Lokal" list (report id 0), one line per change:
// a connect that was asked for (activation, a new address) tells its steps, the link coming up
// ("Connect to", once the challenge is answered) and going down (the reason, or "Disconnect
// from") one line each; the tries of the reconnect timer while the service stays away say
// nothing. A service that has not sent its challenge 10 s after the connect began is given up
// (a line) and tried again with the timer. A connect that fails or is closed before the challenge
// came (a crowded service turns new connections away) is tried again within a second, up to
// QuickRetries times in a row, and then with the timer.
// Main thread.
namespace korvanta {

class TTransferClientServiceProperties;

class TServiceConnector : public QObject, private TCountedObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString IP READ IP WRITE SetIP)
    Q_PROPERTY(int Port READ Port WRITE SetPort)
    Q_PROPERTY(int ReconnectInterval READ ReconnectInterval WRITE SetReconnectInterval)

public:
    using TOnGetServiceProperties =
        std::function<void(TServiceConnector* Sender, TTransferClientServiceProperties* Properties)>;

    explicit TServiceConnector(QObject* Owner = nullptr, TTCPSocketMode SocketMode = TCPSocketModeWinSock);
    ~TServiceConnector() override;

    // The connection is wanted. True raises ReconnectInterval to 5000 ms when it is less, starts
    // the reconnect timer and connects; false stops the timer and disconnects. An unchanged value
    // does nothing.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    QString IP() const { return FIP; }
    void SetIP(const QString& Value) { FIP = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }
    // Milliseconds between two reconnect attempts; handed to a running timer as it is.
    int ReconnectInterval() const { return FReconnectInterval; }
    void SetReconnectInterval(int Value);
    // The viewer key's file; empty: the service's beside the running program.
    QString KeyFile() const { return FKeyFile; }
    void SetKeyFile(const QString& Value) { FKeyFile = Value; }
    // Tests only: TLS with the pre-shared key also to a loopback address.
    bool ForceTlsForTests = false;

    // Stores the address and port, reads the key and asks the socket to connect to them.
    virtual void DoConnect(const QString& aIP, int aPort);
    virtual void DoDisconnect();
    virtual bool Connected() const;
    // Stops the reconnect timer when there is one, and a try due within the second.
    void Done();
    // Tries within a second after a connect that failed before the service's challenge.
    static constexpr int QuickRetries = 20;
    // The socket's connection text while connected, else IP ":" Port.
    QString DisplayString() const;
    // The service's challenge has been answered and the link has not gone down since.
    bool LinkUp() const { return FLinkState == TLinkState::Up; }

    // The socket's events and the timer's tick.
    void OnClientSocketStatus(TIndyClientSocketManager* Sender, TIdStatus Status, const QString& StatusText);
    void OnClientSocketError(QObject* Sender, int ErrorCode, const QString& ErrorText);
    void OnClientSocketReadMessage(TIndyClientSocketManager* Sender, const QByteArray& Data);
    void OnReconnectTimer();

    // Called with the service's state; the object is the connector's and goes after the call.
    TOnGetServiceProperties OnGetServiceProperties;

    // Owned by the connector.
    TIndyClientSocketManager* IndyClientSocketManager() const { return FIndyClientSocketManager; }
    // Exists while Active.
    QTimer* ReconnectTimer() const { return FReconnectTimer.get(); }

private:
    // Unknown: a connect asked for, its steps are told; Down: the link went or a try failed, the
    // next tries are quiet until it is up.
    enum class TLinkState { Unknown, Up, Down };

    // A line of the link's steps: said unless the link is known to be down.
    void step(TProtocolType Type, const QString& Text);
    // The link goes down (Text says why): said once.
    void down(TProtocolType Type, const QString& Text);
    void up();
    void onChallengeTimeout();
    // A connect failed or was closed before the challenge: the next try within a second.
    void retrySoon();
    void onQuickRetry();
    // The socket manager's own reports: its faults are told, its steps are the connector's to
    // tell, and the reason of a failed connect waits for the connector to say it.
    void onSocketReport(TProtocolType Type, const QString& Text);
    // The answer to the challenge and the greeting, each a message of its own.
    void SendFirstMessage(const QByteArray& ChallengeHex);
    bool sendCommand(const char* Command, const QString& Parameter1, const QString& Parameter2);
    void handleCommand(const class TSocketMessageSV& Message);

    TIndyClientSocketManager* FIndyClientSocketManager;
    std::unique_ptr<QTimer> FReconnectTimer;
    bool FActive = false;
    QString FIP;
    int FPort = 0;
    int FReconnectInterval = 0;
    QString FKeyFile;
    // The key of the current connection, read at its connect.
    std::optional<QByteArray> FKey;
    // The challenge of the current connection is answered: from here on the service is heard.
    bool FAnswered = false;
    TLinkState FLinkState = TLinkState::Unknown;
    // Inside a try of the reconnect timer.
    bool FRetrying = false;
    // The socket manager's latest error of the current try.
    QString FTryError;
    // Runs from a connect until the service's challenge arrives.
    std::unique_ptr<QTimer> FChallengeTimer;
    // The current connection has brought the service's challenge.
    bool FChallenged = false;
    // Tries within the second since the last challenge.
    int FQuickRetries = 0;
    std::unique_ptr<QTimer> FQuickRetryTimer;
};

// The program's connector, made on first use.
TServiceConnector& ServiceConnector();
// Puts Connector in the place of the program's connector until called again with null (tests);
// not owned.
void SetServiceConnector(TServiceConnector* Connector);

} // namespace korvanta
