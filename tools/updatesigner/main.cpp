// KorvantaUpdateSigner: makes the publisher's key pair and signs an update folder.
//   KorvantaUpdateSigner keygen PUBLIC-KEY-FILE PRIVATE-KEY-FILE
//   KorvantaUpdateSigner sign [--name NAME] FOLDER PRIVATE-KEY-FILE
// NAME names the two files written ("ForeignUpdate": "ForeignUpdate.manifest" and
// "ForeignUpdate.sig"); a set of the online update takes the update name + "Update".
#include "UpdateSigner.h"
#include "os/SafeFileWrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include <cstdio>

using namespace korvanta;

namespace {

int updateSignerFail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString name = QLatin1String(TForeignUpdateManifest::DefaultName);
    if (args.size() >= 3 && args[0] == QLatin1String("sign") && args[1] == QLatin1String("--name")) {
        name = args[2];
        args.remove(1, 2);
    }
    QString error;
    if (args.size() == 3 && args[0] == QLatin1String("keygen")) {
        QByteArray publicKey;
        QByteArray privateKey;
        updatesigner::MakeKeyPair(publicKey, privateKey);
        if (!WriteFileAtomic(args[1], publicKey.toHex().toUpper() + "\r\n", false, &error) ||
            !WriteFileAtomic(args[2], privateKey.toHex().toUpper() + "\r\n", true, &error))
            return updateSignerFail(error);
        return 0;
    }
    if (args.size() == 3 && args[0] == QLatin1String("sign")) {
        QFile keyFile(args[2]);
        if (!keyFile.open(QIODevice::ReadOnly))
            return updateSignerFail(args[2] + QStringLiteral(": ") + keyFile.errorString());
        const QByteArray privateKey = QByteArray::fromHex(keyFile.readLine().trimmed());
        if (privateKey.size() != 32)
            return updateSignerFail(args[2] + QStringLiteral(": no private key"));
        if (name.isEmpty() || !updatesigner::SignFolder(args[1], privateKey, error, name))
            return updateSignerFail(error);
        return 0;
    }
    return updateSignerFail(
        QStringLiteral("usage: KorvantaUpdateSigner keygen PUBLIC-KEY-FILE PRIVATE-KEY-FILE\n"
                       "       KorvantaUpdateSigner sign [--name NAME] FOLDER PRIVATE-KEY-FILE"));
}
