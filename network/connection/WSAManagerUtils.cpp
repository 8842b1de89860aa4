/*
 * Answers address questions through Qt: the interface list supplies the local addresses, QHostInfo
 * the blocking lookups by name or address. Everything passes an IPv4 filter, so IPv6 results never
 * reach a caller. Only the two local queries depend on the started flag and throw without it; the
 * lookups are static and report failure by their return value.
 */
#include "connection/WSAManagerUtils.h"

#include "runtime/Globals.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace korvanta {

namespace {

// constinit has the slot initialised at compile time, so it does not depend on the order in which
// other globals are constructed.
constinit GlobalSlot<TWSAManager> g_wsaManager;

// Keeps Qt's order, which decides the address GetLocalIp picks.
QList<QHostAddress> localIPv4Addresses() {
    QList<QHostAddress> result;
    for (const QHostAddress& address : QNetworkInterface::allAddresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol && !address.isLoopback())
            result.append(address);
    }
    return result;
}

// Gives a null address when the lookup failed or found only IPv6; callers test isNull() instead of
// the lookup's error.
QHostAddress firstIPv4(const QHostInfo& info) {
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address;
    }
    return {};
}

// A dotted IPv4 address, nothing else (no host names, no IPv6).
bool parseIPv4(const QString& text, QHostAddress& address) {
    // setAddress also accepts IPv6 text, hence the protocol test; after false the content of
    // address must not be used.
    return address.setAddress(text) && address.protocol() == QAbstractSocket::IPv4Protocol;
}

} // namespace

TWSAManager& WSAManager() {
    return g_wsaManager.Get();
}

TWSAManager::TWSAManager() {
    InitialisizeWSA();
}

bool TWSAManager::InitialisizeWSA() {
    if (FIsInitialisize)
        return false;
    FIsInitialisize = true;
    return true;
}

bool TWSAManager::UnInitialisizeWSA() {
    if (!FIsInitialisize)
        return false;
    FIsInitialisize = false;
    return true;
}

QString TWSAManager::GetLocalIp() const {
    if (!FIsInitialisize)
        throw EWSAManagerException(QStringLiteral("WSA not initialisize!"));
    const QList<QHostAddress> addresses = localIPv4Addresses();
    return addresses.isEmpty() ? QStringLiteral("127.0.0.1") : addresses.first().toString();
}

QString TWSAManager::GetLocalIps() const {
    if (!FIsInitialisize)
        throw EWSAManagerException(QStringLiteral("WSA not initialisize!"));
    QString result = QStringLiteral("127.0.0.1;");
    for (const QHostAddress& address : localIPv4Addresses())
        result += address.toString() + QLatin1Char(';');
    return result;
}

QString TWSAManager::GetRemoteIp(const QString& HostName) {
    const QHostAddress address = firstIPv4(QHostInfo::fromName(HostName));
    return address.isNull() ? QString() : address.toString();
}

quint32 TWSAManager::MakeIpToInAddr(const QString& IP) {
    QHostAddress address;
    return parseIPv4(IP, address) ? address.toIPv4Address() : 0xFFFFFFFFu;
}

int TWSAManager::MakeNameToIp(const QString& HostName, quint32& Address) {
    const QHostAddress address = firstIPv4(QHostInfo::fromName(HostName));
    // Address is written on failure too, so no earlier value survives.
    Address = address.isNull() ? 0 : address.toIPv4Address();
    return address.isNull() ? -1 : 0;
}

QString TWSAManager::MakeIpToName(const QString& IP) {
    QHostAddress address;
    if (!parseIPv4(IP, address))
        return {};
    const QHostInfo info = QHostInfo::fromName(address.toString());
    // Without a name the lookup gives the address text back.
    return info.error() != QHostInfo::NoError || info.hostName() == address.toString() ? QString()
                                                                                       : info.hostName();
}

// The code is Qt's SocketError, in which 0 is ConnectionRefusedError and not success.
int TWSAManager::WSAGetLastError(const QAbstractSocket& Socket) {
    return int(Socket.error());
}

QString TWSAManager::WSAGetLastErrorText(const QAbstractSocket& Socket) {
    return WSAGetLastErrorText(WSAGetLastError(Socket), Socket.errorString());
}

QString TWSAManager::WSAGetLastErrorText(int Code, const QString& Text) {
    return QString::number(Code) + QStringLiteral(": ") + Text;
}

} // namespace korvanta
