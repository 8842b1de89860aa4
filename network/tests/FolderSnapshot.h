#pragma once

#include "TestHelpers.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>

namespace korvanta::test {

// Every file below Folder with its bytes and mode: what a refused update must leave unchanged.
inline QMap<QString, QByteArray> FolderSnapshot(const QString& Folder) {
    QMap<QString, QByteArray> files;
    const QDir root(Folder);
    for (QDirIterator it(Folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        files.insert(root.relativeFilePath(path),
                     ReadFileBytes(path) + "|" + QByteArray::number(int(QFile::permissions(path)), 16));
    }
    return files;
}

} // namespace korvanta::test
