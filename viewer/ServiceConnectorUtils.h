#pragma once

#include "runtime/SpeicherManager.h"

#include <QObject>
#include <QString>

// The viewer's link to the client service: address, port and the client socket
// (TIndyClientSocketManager, length-prefixed frames). This is the part the options and the main
// window's timers drive: the wanted state (Active), connect and disconnect, and the text of the
// link. Main thread.
namespace korvanta {

class TIndyClientSocketManager;

class TServiceConnector : public QObject, private TCountedObject {
    Q_OBJECT
    Q_PROPERTY(bool Active READ Active WRITE SetActive)
    Q_PROPERTY(QString IP READ IP WRITE SetIP)
    Q_PROPERTY(int Port READ Port WRITE SetPort)

public:
    explicit TServiceConnector(QObject* Owner = nullptr);
    ~TServiceConnector() override;

    // The connection is wanted: true connects to IP and Port, false disconnects. An unchanged
    // value does nothing.
    bool Active() const { return FActive; }
    void SetActive(bool Value);
    QString IP() const { return FIP; }
    void SetIP(const QString& Value) { FIP = Value; }
    int Port() const { return FPort; }
    void SetPort(int Value) { FPort = Value; }

    // Stores the address and port, then asks the socket to connect to them.
    virtual void DoConnect(const QString& aIP, int aPort);
    virtual void DoDisconnect();
    virtual bool Connected() const;
    // The socket's connection text while connected, else IP ":" Port.
    QString DisplayString() const;

    // Owned by the connector.
    TIndyClientSocketManager* IndyClientSocketManager() const { return FIndyClientSocketManager; }

private:
    TIndyClientSocketManager* FIndyClientSocketManager;
    bool FActive = false;
    QString FIP;
    int FPort = 0;
};

// The program's connector, made on first use.
TServiceConnector& ServiceConnector();
// Puts Connector in the place of the program's connector until called again with null (tests);
// not owned.
void SetServiceConnector(TServiceConnector* Connector);

} // namespace korvanta
