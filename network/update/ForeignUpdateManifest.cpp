/*
 * Checks a signed list of update files and then compares single files with it. The public key
 * comes from a file through ReadPublicKey, Verify tests the signature over the list's raw bytes
 * before it reads a single line, and Confirm compares a file's content with its entry. Verify must
 * have succeeded first, because the entries it stores are the ones EntryOf and Confirm search;
 * until then no file is confirmed.
 */
#include "update/ForeignUpdateManifest.h"

#include "text/DateUtils.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <nettle/eddsa.h>

#include <cctype>

namespace korvanta {

namespace {

// Hexadecimal text of exactly Bytes bytes; empty otherwise.
QByteArray foreignUpdateHexBytes(QByteArrayView text, qsizetype bytes) {
    // Length and digits are tested before decoding because QByteArray::fromHex skips characters
    // that are not hexadecimal, and a damaged text would otherwise yield a shorter value without
    // notice.
    if (text.size() != bytes * 2)
        return {};
    for (const char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return {};
    }
    return QByteArray::fromHex(text.toByteArray());
}

} // namespace

QString TForeignUpdateManifest::PublicKeyFileName(const QString& ProgramFolder, const QString& KeyFile) {
    if (QDir::isAbsolutePath(KeyFile))
        return KeyFile;
    return ProgramFolder + QLatin1Char('/') + KeyFile;
}

bool TForeignUpdateManifest::ReadPublicKey(const QString& FileName, QByteArray& Key, QString& Error) {
    // Cleared first, so a file that cannot be opened leaves no earlier key with the caller.
    Key.clear();
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly)) {
        Error = QStringLiteral("Der öffentliche Schlüssel für Programm-Updates fehlt: ") + FileName;
        return false;
    }
    // Reads at most 1024 bytes, so an unexpectedly long line is not loaded whole; trimmed drops
    // the line end, after which exactly 64 digits must remain.
    Key = foreignUpdateHexBytes(file.readLine(1024).trimmed(), ED25519_KEY_SIZE);
    if (Key.isEmpty()) {
        Error = QStringLiteral("Der öffentliche Schlüssel für Programm-Updates ist ungültig: ") + FileName;
        return false;
    }
    return true;
}

bool TForeignUpdateManifest::Verify(const QByteArray& Manifest, const QByteArray& SignatureText,
                                    const QByteArray& PublicKey, QString& Error) {
    // Cleared before any test, so a failed call cannot leave the entries of an earlier list in
    // force.
    FEntries.clear();
    const QByteArray signature = foreignUpdateHexBytes(SignatureText.trimmed(), ED25519_SIGNATURE_SIZE);
    // The sizes are tested before the call because nettle receives bare pointers and reads 32 key
    // bytes and 64 signature bytes through them.
    if (PublicKey.size() != ED25519_KEY_SIZE || signature.isEmpty() ||
        !ed25519_sha512_verify(reinterpret_cast<const uint8_t*>(PublicKey.constData()),
                               size_t(Manifest.size()),
                               reinterpret_cast<const uint8_t*>(Manifest.constData()),
                               reinterpret_cast<const uint8_t*>(signature.constData()))) {
        Error = QStringLiteral("Die Signatur des Programm-Updates ist ungültig!");
        return false;
    }
    // Entries gather in a local list and are taken over after the last line has been read, so one
    // bad line discards them all.
    QList<TEntry> entries;
    const QList<QByteArray> lines = Manifest.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QByteArray line = lines[i];
        if (line.endsWith('\r'))
            line.chop(1);
        // A closing line feed makes split return one empty element at the end, which is no line.
        // An empty line anywhere else counts as invalid.
        if (line.isEmpty() && i == lines.size() - 1)
            break;
        const QList<QByteArray> fields = line.split(' ');
        TEntry entry;
        bool sizeOk = false;
        // Four or more, since blanks inside the path split it into further fields.
        if (fields.size() >= 4) {
            entry.Sha256 = foreignUpdateHexBytes(fields[0], 32);
            entry.Size = fields[1].toLongLong(&sizeOk);
            const QDateTime stamp = QDateTime::fromString(QString::fromLatin1(fields[2]), Qt::ISODate);
            // An unreadable date becomes 0, which the test below rejects.
            entry.DateTime = stamp.isValid() ? ToDateTime(stamp) : 0;
            // Cuts the path from the whole line to keep its blanks: with 64 digits, a size of
            // "120" and a date of 19 characters it starts at 64 + 3 + 19 + 3 = 89.
            entry.Path =
                QString::fromUtf8(line.mid(fields[0].size() + fields[1].size() + fields[2].size() + 3));
        }
        if (entry.Sha256.isEmpty() || !sizeOk || entry.Size < 0 || entry.DateTime == 0 ||
            entry.Path.isEmpty()) {
            Error = QStringLiteral("Zeile %1 der Update-Liste ist ungültig!").arg(i + 1);
            return false;
        }
        entries.append(entry);
    }
    FEntries = entries;
    return true;
}

// The pointer leads into FEntries and is invalid after the next Verify. If a path is listed twice,
// the first entry counts.
const TForeignUpdateManifest::TEntry* TForeignUpdateManifest::EntryOf(const QString& Path) const {
    for (const TEntry& entry : FEntries) {
        if (entry.Path == Path)
            return &entry;
    }
    return nullptr;
}

const TForeignUpdateManifest::TEntry*
TForeignUpdateManifest::Confirm(const QString& Path, const QByteArray& Content, QString& Error) const {
    // The size is compared before the SHA-256, so content of the wrong length is refused without
    // hashing it. Error is left untouched on success, so callers must go by the returned pointer.
    const TEntry* entry = EntryOf(Path);
    if (!entry)
        Error = QStringLiteral("Die Update-Datei ") + Path + QStringLiteral(" ist nicht signiert!");
    else if (entry->Size != Content.size() ||
             QCryptographicHash::hash(Content, QCryptographicHash::Sha256) != entry->Sha256)
        Error = QStringLiteral("Die Update-Datei ") + Path + QStringLiteral(" weicht von der signierten ab!");
    else
        return entry;
    return nullptr;
}

} // namespace korvanta
