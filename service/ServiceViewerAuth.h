#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QSslConfiguration>
#include <QString>

#include <optional>

// The proof a viewer gives before the service acts for it, and the keys behind it. The service
// sends 32 random bytes (hex); the viewer answers HMAC-SHA256 over them keyed with the
// installation's viewer key, both as 64 upper-case hex digits. Beyond loopback the connection runs
// inside TLS with a pre-shared key derived from the same viewer key.
namespace korvanta {

inline constexpr const char* AuthChallengeCommand = "AuthChallenge";
inline constexpr const char* AuthResponseCommand = "AuthResponse";
inline constexpr const char* AuthAlgorithm = "HMAC-SHA256";
inline constexpr const char* TlsPskIdentityHint = "KorvantaClientService";
inline constexpr const char* TlsPskIdentity = "KorvantaClientServiceViewer";
// How long a viewer waits for the service's challenge after its connect (the service's own
// deadline for the proof is TServerSocketManager::ProofDeadlineMs).
inline constexpr int AuthTimeoutMs = 10000;
// The viewer key's length in bytes (64 hex digits in its file).
inline constexpr int ServiceViewerKeyBytes = 32;
// The service's data sub-folder: an installed service keeps its data tree, and with it the key
// files, below the user's data folder + "/Korvanta" + this.
inline constexpr const char* ServiceApplicationSubFolder = "/KorvantaClientService";

// The first line of a key file, ByteCount bytes as upper-case hex digits. A missing file is made
// owner-only from the system's random source. An unreadable file, one that cannot be made, and
// one that holds anything else give nothing; the caller reports (never the content).
std::optional<QByteArray> LoadOrCreateKeyFile(const QString& FileName, int ByteCount);
// The same without making a missing file: a missing file gives nothing as well.
std::optional<QByteArray> LoadKeyFile(const QString& FileName, int ByteCount);
// "ServiceViewerKey.txt" in the data root of a service whose program lies in ProgramFolder (a
// viewer installed beside the service passes its own folder).
QString ServiceViewerKeyFileFor(const QString& ProgramFolder);

// HMAC-SHA256 of Data keyed with Key.
QByteArray HmacSha256(const QByteArray& Key, const QByteArray& Data);
// The viewer's answer to a challenge (64 hex digits), as upper-case hex.
QByteArray AuthResponseFor(const QByteArray& Key, const QByteArray& ChallengeHex);
// Compares in time that depends on the lengths only.
bool ConstantTimeEquals(const QByteArray& A, const QByteArray& B);
// The TLS pre-shared key: HMAC-SHA256(Key, "Korvanta service viewer TLS-PSK").
QByteArray TlsPreSharedKey(const QByteArray& Key);
// What both ends of the TLS link speak: TLS 1.2 only, the suites ECDHE-PSK-CHACHA20-POLY1305 and
// ECDHE-PSK-AES256-CBC-SHA384, no certificates.
QSslConfiguration ServiceViewerTlsConfiguration();

// Whether a binding to Address stays on this machine (127.0.0.0/8, ::1, and IPv4 loopback mapped
// into IPv6); every other address, the wildcard ones included, must speak TLS.
bool IsLoopbackBinding(const QHostAddress& Address);

} // namespace korvanta
