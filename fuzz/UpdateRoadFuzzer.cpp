// The update road behind the signature check, as the practice server and the online update bring
// program updates. Byte 0 picks the part, the rest is its input:
// 0: the manifest's lines, signed here with a test key so that they are read: a manifest that
//    verifies names every file with a SHA-256 of 32 bytes, a size, a date and a path;
// 1: the installer's file list, one file a line ("path|content", a first byte "!" moves the replaced
//    file aside), put into a program folder that holds two files: all of them are in place
//    afterwards or the folder is as it was, and nothing is written outside it;
// 2 and 3: the information file "UpdateInfo.bin", enciphered or plain: a failed load keeps the
//    object as it was, one read in full saves and reads back to the same bytes;
// 4 and 5: the package "Update.bin", enciphered or plain: each update it holds is installed into
//    the program folder, and nothing is written outside it.
#include "UpdateSigner.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"
#include "update/ClientUpdateManager.h"
#include "update/ForeignUpdateFiles.h"
#include "update/ForeignUpdateManifest.h"
#include "update/UpdateInfo.h"
#include "update/UpdateInstaller.h"

#include "FuzzReadOnly.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

#include <nettle/eddsa.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

using namespace korvanta;

QTemporaryDir& updateRoadFolder() {
    static QTemporaryDir folder;
    return folder;
}

QString updateRoadRoot() {
    return updateRoadFolder().filePath(QStringLiteral("root"));
}

QString updateRoadProgram() {
    return updateRoadRoot() + QStringLiteral("/program");
}

// Every file below Folder with its bytes.
QMap<QString, QByteArray> updateRoadFiles(const QString& Folder) {
    QMap<QString, QByteArray> files;
    const QDir root(Folder);
    for (QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        QFile file(it.next());
        files.insert(root.relativeFilePath(file.fileName()), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
    }
    return files;
}

// The program folder with its two files, as an installation has them.
void updateRoadFreshProgram() {
    QDir(updateRoadRoot()).removeRecursively();
    QDir().mkpath(updateRoadProgram() + QStringLiteral("/Images"));
    QFile old(updateRoadProgram() + QStringLiteral("/KorvantaClient"));
    if (old.open(QIODevice::WriteOnly))
        old.write("alt");
    QFile image(updateRoadProgram() + QStringLiteral("/Images/Main.Bin"));
    if (image.open(QIODevice::WriteOnly))
        image.write("bild");
}

// Nothing was written beside the program folder, or beside its root.
void updateRoadCheckNothingOutside() {
    if (QDir(updateRoadFolder().path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
            QStringList{QStringLiteral("root")} ||
        QDir(updateRoadRoot()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
            QStringList{QStringLiteral("program")})
        __builtin_trap();
}

void updateRoadManifest(const QByteArray& Manifest) {
    // A test key pair; the installations' public key is a setting.
    static const QByteArray privateKey =
        QByteArray::fromHex("0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20");
    static const QByteArray publicKey = [] {
        QByteArray key(ED25519_KEY_SIZE, Qt::Uninitialized);
        ed25519_sha512_public_key(reinterpret_cast<uint8_t*>(key.data()),
                                  reinterpret_cast<const uint8_t*>(privateKey.constData()));
        return key;
    }();
    QString error;
    TForeignUpdateManifest manifest;
    if (!manifest.Verify(Manifest, updatesigner::SignManifest(Manifest, privateKey), publicKey, error))
        return;
    for (const TForeignUpdateManifest::TEntry& entry : manifest.Entries()) {
        if (entry.Sha256.size() != 32 || entry.Size < 0 || entry.DateTime == 0 || entry.Path.isEmpty() ||
            !manifest.EntryOf(entry.Path))
            __builtin_trap();
        (void)TForeignUpdateFiles::LocalPath(TForeignUpdateFiles::CheckedPath(entry.Path));
        if (manifest.Confirm(entry.Path, QByteArray(), error) && entry.Size != 0)
            __builtin_trap();
    }
}

void updateRoadInstall(const QByteArray& List) {
    updateRoadFreshProgram();
    const QMap<QString, QByteArray> before = updateRoadFiles(updateRoadProgram());
    QList<TUpdateInstaller::TFile> files;
    for (const QByteArray& line : List.split('\n')) {
        const bool aside = line.startsWith('!');
        const QByteArray record = aside ? line.mid(1) : line;
        const qsizetype bar = record.indexOf('|');
        files.append({QString::fromUtf8(record.left(bar)), bar < 0 ? QByteArray() : record.mid(bar + 1), 0, aside});
    }
    QString error;
    const bool installed =
        TUpdateInstaller(updateRoadProgram(), updateRoadProgram() + QStringLiteral("/Remove")).Install(files, error);
    updateRoadCheckNothingOutside();
    const QMap<QString, QByteArray> after = updateRoadFiles(updateRoadProgram());
    if (!installed) {
        if (after != before)
            __builtin_trap();
        return;
    }
    for (const TUpdateInstaller::TFile& file : std::as_const(files))
        if (after.value(TForeignUpdateFiles::CheckedPath(file.Path)) != file.Content)
            __builtin_trap();
}

void updateRoadInfo(const QByteArray& Bytes, TUpdateCryptMode Mode) {
    const QString name = updateRoadFolder().filePath(QStringLiteral("root/program/KorvantaClientUpdateInfo.bin"));
    updateRoadFreshProgram();
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
        return;
    file.close();
    TUpdateInfo info;
    info.SetUpdateCryptMode(Mode);
    const AnsiString kept = info.SaveToString();
    if (!info.LoadFromFile(name)) {
        if (info.SaveToString() != kept)
            __builtin_trap();
        return;
    }
    if (fuzz::FuzzReadOnly(&info))
        return;
    const AnsiString saved = info.SaveToString();
    if (!info.SaveToFile(name))
        __builtin_trap();
    // The file stores its crypt mode too: the saved file is in the mode the information holds now.
    TUpdateInfo again;
    again.SetUpdateCryptMode(info.UpdateCryptMode());
    if (!again.LoadFromFile(name) || again.SaveToString() != saved)
        __builtin_trap();
}

void updateRoadPackage(const QByteArray& Bytes, TUpdateCryptMode Mode) {
    updateRoadFreshProgram();
    const QString name = updateRoadFolder().filePath(QStringLiteral("KorvantaClientUpdate.bin"));
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(Bytes) != Bytes.size())
            return;
    }
    TClientUpdateManager package;
    package.ProgramFolder = updateRoadProgram();
    package.SetUpdateCryptMode(Mode);
    const bool loaded = package.LoadFromFile(name);
    QFile::remove(name);
    if (!loaded)
        return;
    for (int i = 0; i < package.ClientUpdates()->Count(); ++i) {
        (void)package.ClientUpdates()->Items(i)->DisplayString();
        (void)package.Install(package.ClientUpdates()->Items(i));
        updateRoadCheckNothingOutside();
    }
    ApplicationManager().ExcludeApplicationState(asExtractUpdates);
    ApplicationManager().ExcludeApplicationState(asExitProcess);
    ApplicationManager().ExcludeApplicationState(asRestart);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // As the programs start.
    korvanta::StartFoundationGlobals();
    if (!updateRoadFolder().isValid())
        __builtin_trap();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // Reports of damaged input would pile up.
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    switch (data[0] % 6) {
    case 0:
        updateRoadManifest(bytes);
        break;
    case 1:
        updateRoadInstall(bytes);
        break;
    case 2:
    case 3:
        updateRoadInfo(bytes, data[0] % 6 == 2 ? UpdateCryptModeCodec : UpdateCryptModeNone);
        break;
    default:
        updateRoadPackage(bytes, data[0] % 6 == 4 ? UpdateCryptModeCodec : UpdateCryptModeNone);
        break;
    }
    return 0;
}
