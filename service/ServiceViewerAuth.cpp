/*
 * Loads or makes the key files and derives from the viewer key both the answer to a challenge and
 * the pre-shared key of the TLS link. Service and viewer have to compute the same bytes from the
 * same file, so a change to the hex form, the HMAC input or the label must reach both ends
 * together. The functions keep no state.
 */
#include "ServiceViewerAuth.h"

#include "FolderLayout.h"
#include "os/SafeFileWrite.h"
#include "stream/CryptUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QSslCipher>
#include <QSslSocket>

#include <nettle/hmac.h>

#include <algorithm>

namespace korvanta {

namespace {

bool isUpperHex(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

} // namespace

std::optional<QByteArray> LoadOrCreateKeyFile(const QString& FileName, int ByteCount) {
    // Only a missing file is made. One that exists but cannot be read or holds something else is
    // left untouched, so a damaged key is not silently replaced by a new one.
    if (!QFileInfo::exists(FileName)) {
        const QByteArray hex = RandomBytes(ByteCount).toHex().toUpper();
        if (!CreateFolder(QFileInfo(FileName).absolutePath(), true) ||
            !WriteFileAtomic(FileName, hex + '\n', true))
            return std::nullopt;
        return QByteArray::fromHex(hex);
    }
    return LoadKeyFile(FileName, ByteCount);
}

std::optional<QByteArray> LoadKeyFile(const QString& FileName, int ByteCount) {
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A key file is one short line; anything much longer is not one.
    const QByteArray content = file.read(4 * ByteCount + 16);
    const qsizetype lineEnd = content.indexOf('\n');
    const QByteArray line = (lineEnd < 0 ? content : content.left(lineEnd)).trimmed();
    // Checked before decoding because fromHex skips characters that are not hex digits. For 32
    // bytes the line must have exactly 64 digits, and lower-case ones are refused.
    if (line.size() != 2 * ByteCount || !isUpperHex(line))
        return std::nullopt;
    return QByteArray::fromHex(line);
}

QByteArray HmacSha256(const QByteArray& Key, const QByteArray& Data) {
    hmac_sha256_ctx ctx;
    hmac_sha256_set_key(&ctx, size_t(Key.size()), reinterpret_cast<const uint8_t*>(Key.constData()));
    hmac_sha256_update(&ctx, size_t(Data.size()), reinterpret_cast<const uint8_t*>(Data.constData()));
    QByteArray digest(SHA256_DIGEST_SIZE, Qt::Uninitialized);
    hmac_sha256_digest(&ctx, SHA256_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digest.data()));
    return digest;
}

// The HMAC runs over the decoded challenge bytes, not over their hex text.
QByteArray AuthResponseFor(const QByteArray& Key, const QByteArray& ChallengeHex) {
    return HmacSha256(Key, QByteArray::fromHex(ChallengeHex)).toHex().toUpper();
}

bool ConstantTimeEquals(const QByteArray& A, const QByteArray& B) {
    if (A.size() != B.size())
        return false;
    // Differences are gathered over the whole length; leaving at the first one would make the time
    // depend on the content.
    unsigned char diff = 0;
    for (qsizetype i = 0; i < A.size(); ++i)
        diff |= static_cast<unsigned char>(A[i] ^ B[i]);
    return diff == 0;
}

QByteArray TlsPreSharedKey(const QByteArray& Key) {
    return HmacSha256(Key, QByteArrayLiteral("Korvanta service viewer TLS-PSK"));
}

QSslConfiguration ServiceViewerTlsConfiguration() {
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setProtocol(QSsl::TlsV1_2);
    QList<QSslCipher> ciphers;
    for (const char* name : {"ECDHE-PSK-CHACHA20-POLY1305", "ECDHE-PSK-AES256-CBC-SHA384"}) {
        const QSslCipher cipher(QString::fromLatin1(name));
        // A suite the TLS library does not know gives a null cipher and is left out.
        if (!cipher.isNull())
            ciphers.append(cipher);
    }
    configuration.setCiphers(ciphers);
    // These suites carry no certificate, so there is none to verify.
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    return configuration;
}

QString ServiceViewerKeyFileFor(const QString& ProgramFolder) {
    return DataRootFolder(ProgramFolder, QLatin1String(ServiceApplicationSubFolder)) +
           QStringLiteral("/ServiceViewerKey.txt");
}

bool IsLoopbackBinding(const QHostAddress& Address) {
    bool isV4 = false;
    const quint32 v4 = Address.toIPv4Address(&isV4);
    if (isV4)
        return (v4 >> 24) == 127;
    return Address == QHostAddress(QHostAddress::LocalHostIPv6);
}

} // namespace korvanta
