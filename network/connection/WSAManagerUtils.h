#pragma once

#include "runtime/Exception.h"
#include "runtime/SpeicherManager.h"

#include <QAbstractSocket>
#include <QString>

namespace korvanta {

// Raised by the local address lists while the socket layer is not started.
class EWSAManagerException : public Exception {
public:
    using Exception::Exception;
};

// The one owner of the socket layer's start-up, the local address list and the texts of socket
// errors. Qt needs no start-up: the flag only keeps the original's rule that the address lists
// refuse to work before InitialisizeWSA. The global instance is started when it is created.
class TWSAManager : private TCountedObject {
public:
    TWSAManager();

    // Starts the socket layer when it is not started; true only then.
    bool InitialisizeWSA();
    // Stops it when it is started; true only then.
    bool UnInitialisizeWSA();
    bool IsInitialisize() const { return FIsInitialisize; }

    // The first IPv4 address of this computer other than loopback, "127.0.0.1" when there is none.
    // Raises EWSAManagerException "WSA not initialisize!" while not started.
    QString GetLocalIp() const;
    // "127.0.0.1;" followed by every other IPv4 address of this computer, each followed by ";".
    // Raises like GetLocalIp.
    QString GetLocalIps() const;

    // The first IPv4 address of a host name (a blocking lookup); empty when it does not resolve.
    static QString GetRemoteIp(const QString& HostName);
    // A dotted address as a 32-bit number in host order; all bits set when the text is none.
    static quint32 MakeIpToInAddr(const QString& IP);
    // Resolves a host name into Address: 0 on success, -1 (Address 0) when unknown.
    static int MakeNameToIp(const QString& HostName, quint32& Address);
    // Reverse lookup of a dotted address; empty when the text is no address or has no name.
    static QString MakeIpToName(const QString& IP);

    // The socket's last error: its code, and the code, ": " and its text.
    static int WSAGetLastError(const QAbstractSocket& Socket);
    static QString WSAGetLastErrorText(const QAbstractSocket& Socket);
    static QString WSAGetLastErrorText(int Code, const QString& Text);

private:
    bool FIsInitialisize = false;
};

TWSAManager& WSAManager();

} // namespace korvanta
