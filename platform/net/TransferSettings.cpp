#include "net/TransferSettings.h"

#include "runtime/Globals.h"

#include <QFile>
#include <QFileInfo>

namespace korvanta {

namespace {
constinit GlobalSlot<TTransferSettings> g_transferSettings;
} // namespace

TTransferSettings& TransferSettings() {
    return g_transferSettings.Get();
}

void ResetTransferSettings() {
    g_transferSettings.Reset();
}

QString TTransferSettings::TrustedCertificatesFile() const {
    std::lock_guard lock(m_mutex);
    return m_trustedCertificatesFile;
}

void TTransferSettings::SetTrustedCertificatesFile(const QString& fileName) {
    std::lock_guard lock(m_mutex);
    m_trustedCertificatesFile = fileName;
}

int TTransferSettings::ConnectTimeoutMs() const {
    std::lock_guard lock(m_mutex);
    return m_connectTimeoutMs;
}

void TTransferSettings::SetConnectTimeoutMs(int ms) {
    std::lock_guard lock(m_mutex);
    m_connectTimeoutMs = qMax(ms, 1);
}

int TTransferSettings::IdleTimeoutMs() const {
    std::lock_guard lock(m_mutex);
    return m_idleTimeoutMs;
}

void TTransferSettings::SetIdleTimeoutMs(int ms) {
    std::lock_guard lock(m_mutex);
    m_idleTimeoutMs = qMax(ms, 1);
}

qint64 TTransferSettings::MaxInMemoryBytes() const {
    std::lock_guard lock(m_mutex);
    return m_maxInMemoryBytes;
}

void TTransferSettings::SetMaxInMemoryBytes(qint64 bytes) {
    std::lock_guard lock(m_mutex);
    m_maxInMemoryBytes = qMax<qint64>(bytes, 0);
}

bool TTransferSettings::TrustedCertificates(QList<QSslCertificate>* certificates, QByteArray* pem,
                                            QString* error) const {
    std::lock_guard lock(m_mutex);
    certificates->clear();
    pem->clear();
    if (m_trustedCertificatesFile.isEmpty())
        return true;
    const QFileInfo info(m_trustedCertificatesFile);
    if (info.filePath() != m_cachedFile || info.lastModified() != m_cachedModified ||
        info.size() != m_cachedSize) {
        m_cachedFile = info.filePath();
        m_cachedModified = info.lastModified();
        m_cachedSize = info.size();
        m_cachedCertificates.clear();
        m_cachedPem.clear();
        QFile file(m_trustedCertificatesFile);
        if (file.open(QIODevice::ReadOnly)) {
            m_cachedPem = file.readAll();
            m_cachedCertificates = QSslCertificate::fromData(m_cachedPem, QSsl::Pem);
        }
    }
    if (m_cachedCertificates.isEmpty()) {
        *error = QStringLiteral("Die Datei der vertrauenswürdigen Zertifikate \"%1\" enthält kein lesbares "
                                "PEM-Zertifikat.")
                     .arg(m_trustedCertificatesFile);
        return false;
    }
    *certificates = m_cachedCertificates;
    *pem = m_cachedPem;
    return true;
}

} // namespace korvanta
