#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace korvanta {

// What the publisher of a program update vouches for. Files the practice server offers are code
// from outside: none is stored or run unless the manifest lists it with its size and SHA-256 and
// the manifest's Ed25519 signature holds under the installation's public key.
//
// The publisher puts two files into the server's update folder, which relays them like any other:
// "ForeignUpdate.manifest", one line per file ended by CR LF: the SHA-256 in 64 hexadecimal
// digits, the size in bytes, the date "yyyy-mm-ddThh:nn:ss" and the path relative to the program
// folder with "/", separated by single blanks (the path is the rest of the line); and
// "ForeignUpdate.sig", the Ed25519 signature of the manifest's bytes in 128 hexadecimal digits.
// A set of the online update carries the same two files as the update name + "Update.manifest"
// and + "Update.sig", listing its information file and package.
// The public key is 64 hexadecimal digits, the first line of its file.
class TForeignUpdateManifest {
public:
    struct TEntry {
        QByteArray Sha256; // 32 bytes
        qint64 Size = 0;
        double DateTime = 0; // date-time double
        QString Path;
    };

    // The practice server's road names its two files so; a set of the online update names them
    // after the update ("KorvantaClientUpdate.manifest").
    static constexpr char DefaultName[] = "ForeignUpdate";
    static constexpr char ManifestFileName[] = "ForeignUpdate.manifest";
    static constexpr char SignatureFileName[] = "ForeignUpdate.sig";
    static QString ManifestFileNameOf(const QString& Name) { return Name + QStringLiteral(".manifest"); }
    static QString SignatureFileNameOf(const QString& Name) { return Name + QStringLiteral(".sig"); }

    // The public key file of the setting KeyFile (TKorvantaInterface::ForeignUpdatePublicKeyFile):
    // as it stands when absolute, else in ProgramFolder.
    static QString PublicKeyFileName(const QString& ProgramFolder, const QString& KeyFile);

    // The 32 key bytes from the key file; false with Error when it is missing or holds anything else.
    static bool ReadPublicKey(const QString& FileName, QByteArray& Key, QString& Error);

    // Checks the signature over Manifest with PublicKey (32 bytes), then reads its lines. False,
    // with Error and no entries, when the signature does not hold or a line does not read.
    bool Verify(const QByteArray& Manifest, const QByteArray& SignatureText, const QByteArray& PublicKey,
                QString& Error);

    const QList<TEntry>& Entries() const { return FEntries; }
    // The entry of a relative path ("/" separators, compared exactly); null when none.
    const TEntry* EntryOf(const QString& Path) const;
    // The entry of Path when Content has its size and SHA-256; null otherwise, with Error.
    const TEntry* Confirm(const QString& Path, const QByteArray& Content, QString& Error) const;

private:
    QList<TEntry> FEntries;
};

} // namespace korvanta
