#pragma once

#include <QByteArray>
#include <QList>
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

// Notes the files that WriteFileAtomic (and WriteNewFile) write on this thread while the journal
// stands (the innermost of nested journals notes them), so that work failing later can take back
// what it put on disk: a file it created is removed, a file it replaced gets its earlier bytes back.
// The first write of a file in the journal counts; later writes of it change nothing noted.
//
//   TFileWritesJournal written;
//   if (!chain())
//       written.TakeBack();
class TFileWritesJournal {
public:
    TFileWritesJournal();
    ~TFileWritesJournal();
    TFileWritesJournal(const TFileWritesJournal&) = delete;
    TFileWritesJournal& operator=(const TFileWritesJournal&) = delete;

    // The files created, in the order written.
    QStringList Created() const;
    // The files replaced, in the order written.
    QStringList Replaced() const;
    bool Holds(const QString& fileName) const;
    // A file this work created.
    void Note(const QString& fileName);
    // A file this work is about to replace, with its bytes before.
    void NoteReplaced(const QString& fileName, const QByteArray& before);
    // A file that is no longer this work's to take back (a temporary file renamed away).
    void Forget(const QString& fileName);
    // Removes the created files and puts the earlier bytes back into the replaced ones, the last
    // write first; false (with the first failure in *error) when one could not be taken back.
    bool TakeBack(QString* error = nullptr);
    // The journal that notes writes now; null without one.
    static TFileWritesJournal* Current();

private:
    struct TEntry {
        QString FileName;
        bool Replaced = false;
        QByteArray Before;
    };
    TFileWritesJournal* m_outer;
    QList<TEntry> m_entries;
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
