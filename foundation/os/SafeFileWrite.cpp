#include "os/SafeFileWrite.h"

#include "os/PrivateDataTree.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>

namespace korvanta {

namespace {
thread_local TFileWritesJournal* t_fileWritesJournal = nullptr;
} // namespace

TFileWritesJournal::TFileWritesJournal() : m_outer(t_fileWritesJournal) {
    t_fileWritesJournal = this;
}

TFileWritesJournal::~TFileWritesJournal() {
    t_fileWritesJournal = m_outer;
}

TFileWritesJournal* TFileWritesJournal::Current() {
    return t_fileWritesJournal;
}

QStringList TFileWritesJournal::Created() const {
    QStringList files;
    for (const TEntry& entry : m_entries)
        if (!entry.Replaced)
            files << entry.FileName;
    return files;
}

QStringList TFileWritesJournal::Replaced() const {
    QStringList files;
    for (const TEntry& entry : m_entries)
        if (entry.Replaced)
            files << entry.FileName;
    return files;
}

bool TFileWritesJournal::Holds(const QString& fileName) const {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&path](const TEntry& entry) { return entry.FileName == path; });
}

void TFileWritesJournal::Note(const QString& fileName) {
    if (!Holds(fileName))
        m_entries.append({QFileInfo(fileName).absoluteFilePath(), false, {}});
}

void TFileWritesJournal::NoteReplaced(const QString& fileName, const QByteArray& before) {
    if (!Holds(fileName))
        m_entries.append({QFileInfo(fileName).absoluteFilePath(), true, before});
}

void TFileWritesJournal::Forget(const QString& fileName) {
    const QString path = QFileInfo(fileName).absoluteFilePath();
    m_entries.removeIf([&path](const TEntry& entry) { return entry.FileName == path; });
}

bool TFileWritesJournal::TakeBack(QString* error) {
    bool takenBack = true;
    const auto fail = [&](const QString& fileName, const QString& reason) {
        if (takenBack && error)
            *error = fileName + QStringLiteral(": ") + reason;
        takenBack = false;
    };
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        const TEntry& entry = m_entries[i];
        if (entry.Replaced) {
            // Not through WriteFileAtomic: the journal is still standing and would note the write.
            QSaveFile file(entry.FileName);
            if (!file.open(QIODevice::WriteOnly) || file.write(entry.Before) != entry.Before.size()) {
                fail(entry.FileName, file.errorString());
                file.cancelWriting();
                continue;
            }
            QString reason;
            if (!CommitSaveFile(file, &reason)) {
                fail(entry.FileName, reason);
                continue;
            }
        } else {
            QFile file(entry.FileName);
            if (file.exists() && !file.remove()) {
                fail(entry.FileName, file.errorString());
                continue;
            }
        }
        m_entries.removeAt(i);
    }
    return takenBack;
}

bool WriteFileAtomic(const QString& fileName, const QByteArray& data, bool ownerOnly, QString* error) {
    TFileWritesJournal* journal = TFileWritesJournal::Current();
    const bool noted = journal && journal->Holds(fileName);
    const bool existed = journal && !noted && QFileInfo::exists(fileName);
    // A file the journal's work replaces is kept, so that a rollback can put it back.
    QByteArray before;
    if (existed) {
        QFile old(fileName);
        bool read = old.open(QIODevice::ReadOnly);
        if (read) {
            before = old.readAll();
            read = old.error() == QFileDevice::NoError;
        }
        if (!read) {
            if (error)
                *error = QStringLiteral("Die bisherige Datei kann nicht gesichert werden: ") + old.errorString();
            return false;
        }
    }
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
    if (journal && !noted) {
        if (existed)
            journal->NoteReplaced(fileName, before);
        else
            journal->Note(fileName);
    }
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
