#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QString>

#include <mutex>

namespace korvanta {

// Trust and limits of every FTP, HTTP, SMTP and POP3 transfer. The programs set them at start
// from their settings; every client reads them here when a command starts, so a change holds
// from the next command on. Thread-safe.
//
// TLS always checks the peer and its host name against the system's CA store and the
// certificates of TrustedCertificatesFile (where a practice's own CA goes), at TLS 1.2 or later;
// nothing here or anywhere else turns that off.
class TTransferSettings {
public:
    static constexpr int DefaultTimeoutMs = 30000;
    static constexpr qint64 DefaultMaxInMemoryBytes = qint64(256) * 1024 * 1024;

    // A PEM file of CA certificates trusted besides the system's; empty: only the system's.
    QString TrustedCertificatesFile() const;
    void SetTrustedCertificatesFile(const QString& fileName);
    // Time to set up a connection (TCP and TLS) and the time in which some byte must move once
    // it stands; a transfer that runs for hours is fine as long as it moves.
    int ConnectTimeoutMs() const;
    void SetConnectTimeoutMs(int ms);
    int IdleTimeoutMs() const;
    void SetIdleTimeoutMs(int ms);
    // The most a client holds in memory (a body or message received into a memory stream); more
    // fails the transfer with TransferErrorTooLarge and keeps nothing. Files are not limited.
    qint64 MaxInMemoryBytes() const;
    void SetMaxInMemoryBytes(qint64 bytes);

    // The certificates of TrustedCertificatesFile, read again when the file changed. Empty
    // without a file; false with a reason when the file is set but gives no certificate.
    bool TrustedCertificates(QList<QSslCertificate>* certificates, QByteArray* pem, QString* error) const;

private:
    mutable std::mutex m_mutex;
    QString m_trustedCertificatesFile;
    int m_connectTimeoutMs = DefaultTimeoutMs;
    int m_idleTimeoutMs = DefaultTimeoutMs;
    qint64 m_maxInMemoryBytes = DefaultMaxInMemoryBytes;
    // The last reading of the trusted file, by its stamp.
    mutable QString m_cachedFile;
    mutable QDateTime m_cachedModified;
    mutable qint64 m_cachedSize = -1;
    mutable QList<QSslCertificate> m_cachedCertificates;
    mutable QByteArray m_cachedPem;
};

TTransferSettings& TransferSettings();
// Replaces the settings by fresh defaults (tests).
void ResetTransferSettings();

} // namespace korvanta
