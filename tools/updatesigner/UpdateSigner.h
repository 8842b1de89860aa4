#pragma once

#include "update/ForeignUpdateManifest.h"

#include <QByteArray>
#include <QString>

// The publisher's side of a program update (offered through the practice server, or a set of the
// online update): a key pair, and the manifest and signature of an update folder (see network/update/ForeignUpdateManifest.h). The
// private key stays with the publisher: it is never part of the project, a package or a fixture.
namespace korvanta::updatesigner {

// A new Ed25519 key pair from the system's random source, each 32 bytes.
void MakeKeyPair(QByteArray& PublicKey, QByteArray& PrivateKey);

// The Ed25519 signature of Manifest in 128 hexadecimal digits.
QByteArray SignManifest(const QByteArray& Manifest, const QByteArray& PrivateKey);

// Writes Name + ".manifest" (every other file below Folder, by path) and Name + ".sig" into
// Folder: "ForeignUpdate" for the practice server's update folder, the update name + "Update" for a
// set of the online update. False with Error when a file cannot be read or written.
bool SignFolder(const QString& Folder, const QByteArray& PrivateKey, QString& Error,
                const QString& Name = QLatin1String(TForeignUpdateManifest::DefaultName));

} // namespace korvanta::updatesigner
