#pragma once

#include "runtime/Exception.h"

#include <QString>

namespace korvanta {

// The one table of transfer error codes that every FTP, HTTP, SMTP and POP3 client reports (in
// events, as request results and to scripts, which compare them with numbers). 0 is success; the
// connection failures keep the socket numbers of the original platform that scripts know; the
// failures that have no socket number get codes of ours above them. Every code fits 16 bits.
enum TTransferError : int {
    TransferErrorNone = 0,
    // The connection was aborted here: by Abort, or by freeing the client.
    TransferErrorAborted = 10053,
    // The peer reset or closed the connection in the middle of an exchange.
    TransferErrorReset = 10054,
    // No answer within the connect or idle time-out.
    TransferErrorTimedOut = 10060,
    TransferErrorRefused = 10061,
    TransferErrorHostNotFound = 11001,
    // The TLS handshake failed: an unknown CA, a certificate for another name, an old TLS version,
    // an unusable trusted-certificates file.
    TransferErrorTls = 20001,
    // The server refused a command or answered what the protocol does not allow.
    TransferErrorProtocol = 20002,
    // The server refused the login.
    TransferErrorLogin = 20003,
    // More data than may be held in memory (MaxInMemoryBytes).
    TransferErrorTooLarge = 20004,
    // The local device could not be written or read.
    TransferErrorLocalData = 20005,
    // A protocol, address or relocation target that the transfer layer does not allow.
    TransferErrorNotAllowed = 20006,
    TransferErrorOther = 20099,
};

// The table's code of a libcurl result (CURLcode); osErrno (CURLINFO_OS_ERRNO) tells apart the
// kinds of a failed connect.
int TransferErrorFromCurl(int curlCode, long osErrno);

// A command given to a session or client that is still running one. Waits run events, so a
// handler inside a wait can reach the same client again; it gets this instead of a second
// exchange that would tangle with the first.
class ETransferBusy : public Exception {
public:
    ETransferBusy() : Exception(QStringLiteral("Die Verbindung führt bereits einen Befehl aus.")) {}
};

} // namespace korvanta
