/*
 * Creates Ed25519 keys and signs a folder. SignFolder lists each file's hash, size, time and path
 * in a manifest, then has SignManifest sign those bytes, so the one signature covers the whole
 * folder. Changing a listed file afterwards makes the manifest stale, and the folder has to be
 * signed again.
 */
#include "UpdateSigner.h"

#include "os/SafeFileWrite.h"
#include "update/ForeignUpdateManifest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <nettle/eddsa.h>

#include <algorithm>

namespace korvanta::updatesigner {

void MakeKeyPair(QByteArray& PublicKey, QByteArray& PrivateKey) {
    PrivateKey.resize(ED25519_KEY_SIZE);
    // fillRange counts in 32-bit words, hence 32 / 4 = 8.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(PrivateKey.data()),
                                          ED25519_KEY_SIZE / 4);
    PublicKey.resize(ED25519_KEY_SIZE);
    ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(PublicKey.data()),
                              reinterpret_cast<const uint8_t*>(PrivateKey.constData()));
}

// PrivateKey must hold 32 bytes, since nettle gets a bare pointer without a length. The public key
// is derived anew because nettle's signing function needs both.
QByteArray SignManifest(const QByteArray& Manifest, const QByteArray& PrivateKey) {
    QByteArray publicKey(ED25519_KEY_SIZE, Qt::Uninitialized);
    const auto* priv = reinterpret_cast<const uint8_t*>(PrivateKey.constData());
    ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(publicKey.data()), priv);
    QByteArray signature(ED25519_SIGNATURE_SIZE, Qt::Uninitialized);
    ed25519_sha512_sign(reinterpret_cast<const uint8_t*>(publicKey.constData()), priv,
                        size_t(Manifest.size()), reinterpret_cast<const uint8_t*>(Manifest.constData()),
                        reinterpret_cast<uint8_t*>(signature.data()));
    return signature.toHex().toUpper();
}

bool SignFolder(const QString& Folder, const QByteArray& PrivateKey, QString& Error, const QString& Name) {
    // Absolute, so that the listed paths are relative to the folder however it was named.
    const QDir root(QDir(Folder).absolutePath());
    const QString manifestName = TForeignUpdateManifest::ManifestFileNameOf(Name);
    const QString signatureName = TForeignUpdateManifest::SignatureFileNameOf(Name);
    QStringList paths;
    for (QDirIterator it(root.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString path = root.relativeFilePath(it.next());
        // Files left by an earlier signing are skipped, as they are about to be replaced. The
        // comparison uses the relative path, so a file of the same name in a subfolder is still
        // listed.
        if (path != manifestName && path != signatureName)
            paths.append(path);
    }
    // QDirIterator promises no order; sorting gives the same folder the same manifest.
    std::sort(paths.begin(), paths.end());
    QByteArray manifest;
    for (const QString& path : std::as_const(paths)) {
        QFile file(root.filePath(path));
        if (!file.open(QIODevice::ReadOnly)) {
            Error = file.fileName() + QStringLiteral(": ") + file.errorString();
            return false;
        }
        const QByteArray content = file.readAll();
        const QDateTime stamp = QFileInfo(file).lastModified();
        // The path comes last, so spaces in it cannot be mistaken for the separators of the three
        // fields before it.
        manifest += QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex().toUpper() + ' ' +
                    QByteArray::number(content.size()) + ' ' +
                    stamp.toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")).toLatin1() + ' ' + path.toUtf8() +
                    "\r\n";
    }
    // The signature is made from the same bytes that were written, and is skipped when writing the
    // manifest fails.
    return WriteFileAtomic(root.filePath(manifestName), manifest, false, &Error) &&
           WriteFileAtomic(root.filePath(signatureName), SignManifest(manifest, PrivateKey) + "\r\n", false,
                           &Error);
}

} // namespace korvanta::updatesigner
