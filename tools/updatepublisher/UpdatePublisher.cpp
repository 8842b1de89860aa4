/*
 * Reads the list of files to publish and builds an update set from it. The entries ReadFileList
 * collects are added to the package by a callback that BuildUpdateSet hands to the server update
 * manager, and the set is saved only when building succeeded.
 */
#include "UpdatePublisher.h"

#include "runtime/ProtocolManager.h"
#include "update/ClientUpdateManager.h"
#include "update/ServerUpdateManager.h"

#include <QFile>

namespace korvanta::updatepublisher {

bool ReadFileList(const QString& ListFile, QList<TPublishedFile>& Files, QString& Error) {
    QFile file(ListFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        Error = ListFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    // Cleared only after the file opened: on failure the caller's list stays as it was.
    Files.clear();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        TPublishedFile published;
        // Without a tab, indexOf gives -1 and left(-1) returns the whole line. The line was
        // trimmed before, so a trailing tab counts as none and the default folder stays.
        published.FileName = line.left(tab).trimmed();
        if (tab >= 0)
            published.TargetFolder = line.mid(tab + 1).trimmed();
        Files.append(published);
    }
    return true;
}

bool BuildUpdateSet(const QString& Name, int Version, const QString& DisplayName,
                    const QList<TPublishedFile>& Files, const QString& Folder, TUpdateCryptMode Mode) {
    // The version is stored as a quint8 below, where 256 would become 0.
    if (Version < 1 || Version > 255) {
        Report(ptError, QStringLiteral("Die Update-Version %1 liegt nicht zwischen 1 und 255!").arg(Version));
        return false;
    }
    TServerUpdateManager server;
    server.SetFolder = Folder;
    server.OnMakeUpdateFiles = [&Files](TServerUpdateManager* Sender, TClientUpdateManager* Package) {
        // The first file that cannot be added ends the loop and reports failure to the caller.
        for (const TPublishedFile& file : Files) {
            if (!Sender->AddUpdateFile(Package, AnsiString(file.FileName), AnsiString(file.TargetFolder)))
                return false;
        }
        return true;
    };
    TClientUpdateManager package;
    package.SetUpdateCryptMode(Mode);
    package.SetVersion(quint8(Version));
    package.SetApplicationName(AnsiString(Name));
    package.SetDisplayName(AnsiString(DisplayName));
    return server.MakeUpdateFiles(&package) && server.SaveUpdateFile(&package, Name);
}

} // namespace korvanta::updatepublisher
