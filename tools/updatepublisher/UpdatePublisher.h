#pragma once

#include "update/OnlineUpdateUtils.h"

#include <QList>
#include <QString>

// The publisher's side of the online update: builds an update set (the package and its
// information file) from a list of files, through the update manager's own building functions.
// KorvantaUpdateSigner then signs the set's folder under the update name + "Update".
namespace korvanta::updatepublisher {

struct TPublishedFile {
    QString FileName;
    // Below the program folder with a leading backslash: "\" or "\Images".
    QString TargetFolder = QStringLiteral("\\");
};

// One file per line: its path, then optionally a tab and its target folder. Empty lines and lines
// starting with "#" are skipped. False with Error when the list cannot be read.
bool ReadFileList(const QString& ListFile, QList<TPublishedFile>& Files, QString& Error);

// Writes Name + "Update.bin" and Name + "UpdateInfo.bin" of version Version (1 to 255) into
// Folder, both in Mode. False, with the reason on the report channel, when a file is missing or
// empty or the set cannot be written.
bool BuildUpdateSet(const QString& Name, int Version, const QString& DisplayName,
                    const QList<TPublishedFile>& Files, const QString& Folder,
                    TUpdateCryptMode Mode = UpdateCryptModeNone);

} // namespace korvanta::updatepublisher
