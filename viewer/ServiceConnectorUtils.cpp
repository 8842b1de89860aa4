#include "ServiceConnectorUtils.h"

#include "IndyClientSocketManager.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TServiceConnector> g_serviceConnector;
TServiceConnector* g_serviceConnectorStandIn = nullptr;
} // namespace

TServiceConnector::TServiceConnector(QObject* Owner)
    : QObject(Owner), FIndyClientSocketManager(new TIndyClientSocketManager(this, TCPSocketModeWinSock)) {
    // Each message travels as its byte count, ";" and the payload.
    FIndyClientSocketManager->SetSocketTransferMode(SocketTransferModeSizeable);
}

TServiceConnector::~TServiceConnector() {
    TIndyClientSocketManager* manager = FIndyClientSocketManager;
    FIndyClientSocketManager = nullptr;
    delete manager;
}

void TServiceConnector::SetActive(bool Value) {
    if (Value == FActive)
        return;
    if (Value)
        DoConnect(FIP, FPort);
    else
        DoDisconnect();
    FActive = Value;
}

void TServiceConnector::DoConnect(const QString& aIP, int aPort) {
    FIP = aIP;
    FPort = aPort;
    FIndyClientSocketManager->DoConnect(FIP, FPort);
}

void TServiceConnector::DoDisconnect() {
    FIndyClientSocketManager->DoDisconnect();
}

bool TServiceConnector::Connected() const {
    return FIndyClientSocketManager && FIndyClientSocketManager->Connected();
}

QString TServiceConnector::DisplayString() const {
    if (Connected())
        return FIndyClientSocketManager->DisplayConnectionString();
    return FIP + QLatin1Char(':') + QString::number(FPort);
}

TServiceConnector& ServiceConnector() {
    return g_serviceConnectorStandIn ? *g_serviceConnectorStandIn : g_serviceConnector.Get();
}

void SetServiceConnector(TServiceConnector* Connector) {
    g_serviceConnectorStandIn = Connector;
}

} // namespace korvanta
