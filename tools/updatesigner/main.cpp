// KorvantaUpdateSigner: makes the publisher's key pair, builds a set of the online update and
// signs an update folder.
//   KorvantaUpdateSigner keygen PUBLIC-KEY-FILE PRIVATE-KEY-FILE
//   KorvantaUpdateSigner publish [--display TEXT] NAME VERSION FILE-LIST FOLDER
//   KorvantaUpdateSigner sign [--name NAME] FOLDER PRIVATE-KEY-FILE
// publish writes NAME + "Update.bin" and NAME + "UpdateInfo.bin" into FOLDER (FILE-LIST: one file
// a line, optionally a tab and its target folder, "\" by default). sign's NAME names the two
// files written ("ForeignUpdate": "ForeignUpdate.manifest" and "ForeignUpdate.sig"); a set of the
// online update takes the update name + "Update".
#include "UpdatePublisher.h"
#include "UpdateSigner.h"
#include "os/SafeFileWrite.h"
#include "runtime/ProtocolManager.h"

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
    QString display;
    if (args.size() >= 3 && args[0] == QLatin1String("publish") && args[1] == QLatin1String("--display")) {
        display = args[2];
        args.remove(1, 2);
    }
    QString error;
    if (args.size() == 5 && args[0] == QLatin1String("publish")) {
        bool versionOk = false;
        const int version = args[2].toInt(&versionOk);
        if (!versionOk)
            return updateSignerFail(args[2] + QStringLiteral(": no version"));
        // The building functions tell their failures on the report channel.
        ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> Report) {
            std::fprintf(stderr, "%s\n", Report->Text.toLocal8Bit().constData());
        });
        QList<updatepublisher::TPublishedFile> files;
        if (!updatepublisher::ReadFileList(args[3], files, error))
            return updateSignerFail(error);
        return updatepublisher::BuildUpdateSet(args[1], version, display, files, args[4]) ? 0 : 1;
    }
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
                       "       KorvantaUpdateSigner publish [--display TEXT] NAME VERSION FILE-LIST FOLDER\n"
                       "       KorvantaUpdateSigner sign [--name NAME] FOLDER PRIVATE-KEY-FILE"));
}
