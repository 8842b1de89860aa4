#include "os/SafeFileWrite.h"

#include "os/PrivateDataTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace korvanta {

namespace {
thread_local TCreatedFilesJournal* t_createdFilesJournal = nullptr;
} // namespace

TCreatedFilesJournal::TCreatedFilesJournal() : m_outer(t_createdFilesJournal) {
    t_createdFilesJournal = this;
}

TCreatedFilesJournal::~TCreatedFilesJournal() {
    t_createdFilesJournal = m_outer;
}

TCreatedFilesJournal* TCreatedFilesJournal::Current() {
    return t_createdFilesJournal;
}

void TCreatedFilesJournal::Note(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    if (!m_files.contains(path))
        m_files.append(path);
}

bool TCreatedFilesJournal::RemoveAll(QString* error) {
    bool removed = true;
    for (qsizetype i = m_files.size() - 1; i >= 0; --i) {
        QFile file(m_files[i]);
        if (file.exists() && !file.remove()) {
            if (removed && error)
                *error = m_files[i] + QStringLiteral(": ") + file.errorString();
            removed = false;
            continue;
        }
        m_files.removeAt(i);
    }
    return removed;
}

bool WriteFileAtomic(const QString& fileName, const QByteArray& data, bool ownerOnly, QString* error) {
    TCreatedFilesJournal* journal = TCreatedFilesJournal::Current();
    const bool existed = journal && QFileInfo::exists(fileName);
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    // Private on every write, not only when new: the old file's mode is not taken over.
    if (ok && (ownerOnly || IsInPrivateDataTree(fileName)))
        ok = file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (ok)
        ok = file.write(data) == data.size();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!CommitSaveFile(file, error))
        return false;
    if (journal && !existed)
        journal->Note(fileName);
    return true;
}

bool CommitSaveFile(QSaveFile& file, QString* error) {
    if (file.flush() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    file.cancelWriting();
    return false;
}

int RemoveStaleTemporaryFiles(const QString& Folder, qint64 MinAgeMs) {
    static const QRegularExpression temporary(QStringLiteral("^.+\\.(bin|ini)\\.[A-Za-z0-9]{6}$"),
                                              QRegularExpression::CaseInsensitiveOption);
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-MinAgeMs);
    int removed = 0;
    const QFileInfoList files = QDir(Folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& file : files)
        if (temporary.match(file.fileName()).hasMatch() && file.lastModified().toUTC() < before &&
            QFile::remove(file.absoluteFilePath()))
            ++removed;
    return removed;
}

bool CreateFolder(const QString& folder, bool ownerOnly) {
    if (QFileInfo(folder).isDir())
        return true;
    if (!ownerOnly && !IsInPrivateDataTree(folder))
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

bool CreateNewFolder(const QString& folder, bool ownerOnly) {
    if (ownerOnly || IsInPrivateDataTree(folder))
        return QDir().mkdir(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QDir().mkdir(folder);
}

} // namespace korvanta
