// KorvantaUpdatePublisher: builds a set of the online update from a list of files.
//   KorvantaUpdatePublisher [--display TEXT] NAME VERSION FILE-LIST FOLDER
// writes NAME + "Update.bin" and NAME + "UpdateInfo.bin" into FOLDER; then
//   KorvantaUpdateSigner sign --name NAMEUpdate FOLDER PRIVATE-KEY-FILE
// signs the set.
#include "UpdatePublisher.h"
#include "runtime/ProtocolManager.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

using namespace korvanta;

namespace {

int updatePublisherFail(const QString& text) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString display;
    if (args.size() >= 2 && args[0] == QLatin1String("--display")) {
        display = args[1];
        args.remove(0, 2);
    }
    bool versionOk = false;
    const int version = args.size() == 4 ? args[1].toInt(&versionOk) : 0;
    if (!versionOk)
        return updatePublisherFail(
            QStringLiteral("usage: KorvantaUpdatePublisher [--display TEXT] NAME VERSION FILE-LIST FOLDER"));
    // The building functions tell their failures on the report channel.
    ProtocolManager().SetOnSendProtocol([](TProtocolManager&, std::unique_ptr<TProtocolClass> Report) {
        std::fprintf(stderr, "%s\n", Report->Text.toLocal8Bit().constData());
    });
    QList<updatepublisher::TPublishedFile> files;
    QString error;
    if (!updatepublisher::ReadFileList(args[2], files, error))
        return updatePublisherFail(error);
    return updatepublisher::BuildUpdateSet(args[0], version, display, files, args[3]) ? 0 : 1;
}
