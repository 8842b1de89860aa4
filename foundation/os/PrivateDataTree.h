#pragma once

#include <QString>
#include <QStringList>

// The program's data tree (documents, exchange folders, archives, the send buffer, protocols,
// settings) holds patient data and belongs to its user alone, whatever the umask: what the
// program makes below it is made private (folders 0700, files 0600) by the foundation's write and
// folder routines (WriteFileAtomic, CreateFolder), and what is found wider at start is narrowed
// (NarrowToOwner). Files written elsewhere, where the user exports on purpose, follow the umask.
namespace korvanta {

// The roots of the data tree; the folder layout sets them at start, before any settings file is
// read. Empty before: then only what a caller asks for is private. Any thread may ask.
void SetPrivateDataTree(const QStringList& Roots);
QStringList PrivateDataTree();
// Whether Path is a root of the data tree or lies below one (by its absolute path, and by the
// path its existing folders lead to through links).
bool IsInPrivateDataTree(const QString& Path);

struct TNarrowedRights {
    int Folders = 0;
    int Files = 0;
    // The first entry narrowed, for the report.
    QString First;
    // Entries whose rights could not be narrowed, with the reason.
    QStringList Failures;
};

// Takes every right of group and others from each root and everything below it (the owner's own
// rights stay): a folder found 0755 becomes 0700, a file 0644 becomes 0600. Links are neither
// followed nor changed, entries of another owner are left to him, and the entries of Keep (and
// what lies below them) are not touched. Roots that do not exist are skipped.
TNarrowedRights NarrowToOwner(const QStringList& Roots, const QStringList& Keep = QStringList());

} // namespace korvanta
