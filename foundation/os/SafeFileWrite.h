#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QSaveFile;

namespace korvanta {

// Replaces a file's content without ever leaving it half-written: the bytes go to a temporary file
// beside it, which is flushed and renamed over the old one. With ownerOnly, and for every file of
// the data tree (PrivateDataTree.h), the file is readable by its owner alone after every write,
// whatever mode it had (traces, error files and settings may hold patient data); any other file
// keeps its mode, or follows the umask when new. On failure the old file stays as it was, the
// function returns false and *error (when given) says why.
[[nodiscard]] bool WriteFileAtomic(const QString& fileName, const QByteArray& data, bool ownerOnly,
                                   QString* error = nullptr);

// Notes the files that WriteFileAtomic creates on this thread while the journal stands (the
// innermost of nested journals notes them), so that work failing later can take back what it put
// on disk. A file that existed before its write is not noted: it is not the work's alone.
//
//   TCreatedFilesJournal written;
//   if (!chain())
//       written.RemoveAll();
class TCreatedFilesJournal {
public:
    TCreatedFilesJournal();
    ~TCreatedFilesJournal();
    TCreatedFilesJournal(const TCreatedFilesJournal&) = delete;
    TCreatedFilesJournal& operator=(const TCreatedFilesJournal&) = delete;

    const QStringList& Files() const { return m_files; }
    void Note(const QString& fileName);
    // Removes the noted files, the last first; false (with the first failure in *error) when one
    // stays.
    bool RemoveAll(QString* error = nullptr);
    // The journal that notes writes now; null without one.
    static TCreatedFilesJournal* Current();

private:
    TCreatedFilesJournal* m_outer;
    QStringList m_files;
};

// Puts a written QSaveFile in place of the old file, or cancels it: the last buffered bytes are
// flushed and checked first, since Qt's commit renames even when that final flush fails (disk full,
// file size limit) and would put a cut-off file in place of the old one.
[[nodiscard]] bool CommitSaveFile(QSaveFile& file, QString* error = nullptr);

// Removes what writes of settings files that were cut off (a kill between write and rename) left
// in Folder: files named like QSaveFile's temporary files of a ".Bin" or ".ini" file
// ("Options.Bin.AbCdEf": the name, a dot and six letters or digits) whose last change lies more
// than MinAgeMs back, so that a write of another program in the same folder is left alone. Does
// not descend into sub-folders; the number removed.
int RemoveStaleTemporaryFiles(const QString& Folder, qint64 MinAgeMs = 60000);

// Creates a folder with its missing parents; with ownerOnly, and inside the data tree, the folders
// it creates are private to the owner. True when the folder exists afterwards.
bool CreateFolder(const QString& folder, bool ownerOnly);
// Creates exactly this folder, whose parent exists; false when it exists already (so a caller gets
// a folder of its own) or cannot be made. Private as CreateFolder makes it.
bool CreateNewFolder(const QString& folder, bool ownerOnly = false);

} // namespace korvanta
