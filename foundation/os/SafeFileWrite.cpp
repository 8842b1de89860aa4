#include "os/SafeFileWrite.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace korvanta {

bool WriteFileAtomic(const QString& fileName, const QByteArray& data, bool ownerOnly, QString* error) {
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok && ownerOnly && !QFileInfo::exists(fileName))
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok)
        ok = file.write(data) == data.size();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    return CommitSaveFile(file, error);
}

bool CommitSaveFile(QSaveFile& file, QString* error) {
    if (file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

bool CreateFolder(const QString& folder, bool ownerOnly) {
    if (QFileInfo(folder).isDir())
        return true;
    if (!ownerOnly)
        return QDir().mkpath(folder);
    // Create each missing level ourselves so that every new one gets the private mode.
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    QStringList missing;
    QString current = absolute;
    while (!current.isEmpty() && !QFileInfo(current).exists()) {
        missing.prepend(current);
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    for (const QString& level : missing) {
        if (!QDir().mkdir(level, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return QFileInfo(folder).isDir();
    }
    return QFileInfo(folder).isDir();
}

} // namespace korvanta
