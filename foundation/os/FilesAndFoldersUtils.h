#pragma once

#include "runtime/SpeicherManager.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QFileInfo;

// The program's file-system layer: file-name lists, searching, copying, moving and deleting files
// and folders, whole-file reads and writes, file times, sizes as text and path helpers. Failures
// are reported through the report channel (ProtocolManager) and the routine returns false or
// empty; nothing here throws. Safe on any thread.
//
// Paths are Linux paths joined with "/". Names are found as the original's file system found
// them: when the exact path is missing, an entry that differs from it only in case is taken
// (ResolveFileNameCase). Every routine here resolves the paths it is given that way.
namespace korvanta {

// FileName itself when it exists; otherwise each of its components that is missing is replaced by
// an existing entry of that name without regard to case (the first in name order when several
// are), up to the first component nothing matches, from which on the name stays as given (so a new
// file lands in the existing folder). One lookup when the name is right.
QString ResolveFileNameCase(const QString& FileName);

// Attribute bits of a directory entry, with the original's values.
inline constexpr qint32 faReadOnly = 0x01;
inline constexpr qint32 faHidden = 0x02;
inline constexpr qint32 faDirectory = 0x10;
inline constexpr qint32 faArchive = 0x20;

// The attribute word of an entry: read-only when its owner cannot write it, hidden for names that
// begin with ".", directory, and archive for other files (as Windows marked new files).
qint32 FileAttributesOf(const QFileInfo& Info);

class TFilenameItems;

// One file of a listing.
class TFilenameItem : private TCountedObject {
public:
    explicit TFilenameItem(TFilenameItems* parent) : m_parent(parent) {}

    QString Name;        // with extension, without path
    qint32 Size = 0;     // low 32 bits of the size
    double DateTime = 0; // last write time, local, 2-second resolution
    qint32 Attr = 0;     // fa... bits
    QString Path;        // folder; ends in "/" when filled by a listing

    // Path with a trailing "/" ensured, then Name.
    QString FullName() const;
    // Name|size|date and time|attributes.
    QString DisplayValues() const;
    TFilenameItems* Parent() const { return m_parent; }

private:
    friend class TFilenameItems;
    TFilenameItems* m_parent;
};

enum TFilenameItemsSortItem : int { fisiName, fisiDateTime, fisiSize, fisiAttr };

// A list of files; owns its items.
class TFilenameItems : private TCountedObject {
public:
    TFilenameItems() = default;
    TFilenameItems(const TFilenameItems&) = delete;
    TFilenameItems& operator=(const TFilenameItems&) = delete;

    TFilenameItem& Add();
    int Count() const { return int(m_items.size()); }
    TFilenameItem& Items(int Index) { return *m_items.at(Index); }
    const TFilenameItem& Items(int Index) const { return *m_items.at(Index); }
    void Clear() { m_items.clear(); }

    // First item whose FullName (IndexOfName) or Name (IndexOfShortName) equals aName without
    // regard to case; -1 when none.
    int IndexOfName(const QString& aName) const;
    int IndexOfShortName(const QString& aName) const;

    // Ascending by the key; the order of equal keys is not kept. Names compare upper-cased in
    // ASCII. The values move between the items; the item objects keep their places.
    void Sort(TFilenameItemsSortItem SortItem);

private:
    std::vector<std::unique_ptr<TFilenameItem>> m_items;
};

// Appends every file (not folder) of Folder matching Mask ("*.*" when empty) in the order the
// file system lists them. A new list replaces Items when it is empty or NewList is set. An empty
// Folder means the root folder "/". Returns the item count.
int FillFilenameItems(std::unique_ptr<TFilenameItems>& Items, const QString& Folder, const QString& Mask,
                      bool NewList);

// Adds the files (not folders) of Folder matching Mask ("*.*" when empty), in listing order, not
// recursive: each name cut before its first "." unless WithExtension, behind Folder + "/" when
// FullPath, upper-cased in ASCII when UpperCaseNames. Sizes (low 32 bits), when given, receive one
// entry per name added. The list (and Sizes) are cleared first with ClearList. An empty Folder
// adds nothing. Returns the list's count.
int FindFiles(QStringList& List, const QString& Folder, const QString& Mask, bool FullPath, bool ClearList,
              bool WithExtension, bool UpperCaseNames, QList<qint32>* Sizes = nullptr);

// Replaces List by the sub-folders of Folder whose names do not begin with ".", as names or, with
// FullPath, as full paths; not recursive. An empty Folder gives 0. Returns the count.
int GetSubFolders(QStringList& List, const QString& Folder, bool FullPath);

// Low 32 bits of the file's size; 0 when it does not exist or is a folder.
qint32 GetFileSizeByName(const QString& FileName);
// Last write time (2-second resolution) of an existing file, else 0.
double GetFileDateTime(const QString& FileName);
bool FolderExists(const QString& Folder);
// No "*", "/", "<", ">" or "?" in S (true for empty text).
bool IsValidFolderName(const QString& S);
// The extension, upper-cased, is .BMP, .JPG, .JPEG, .PNG, .GIF or .TIF.
bool IsPictureFile(const QString& FileName);
// The name without path, cut before its first ".".
QString ExtractFileNameOnly(const QString& FileName);
// The extension (from the last "." of the name) without the dot.
QString ExtractFileExtNoDot(const QString& FileName);
// ExtractFileExtNoDot equals Ext (without dot) without regard to case.
bool HasFileExt(const QString& FileName, const QString& Ext);
// FileName without its extension.
QString RemoveFileExt(const QString& FileName);
// %NAME%, ${NAME} and $NAME (letters, digits and "_", not beginning with a digit) replaced by the
// environment variable NAME; references to unset variables stay as they are. Done here, never by
// a shell, and not repeated on the values put in.
QString ExpandEnvVars(const QString& S);
// Size as readable text ("1,50 KB"). Style 0: base 1024 with KB, MB...; 1: base 1024 with KiB,
// MiB...; 2: base 1000 with KB, MB... From 90 % of a unit on the next unit is used; two decimals,
// truncated, left out when both are 0. Sizes of 0 and below give their number alone.
QString FormatFileSize(bool LongNames, int Style, qint64 Size);

// Path (which need not exist yet) is Folder or lies inside it, both with their links resolved; a
// path with a ".." component, or one that a link leads out of Folder, is outside.
bool IsPathInsideFolder(const QString& Path, const QString& Folder);
// Deletes a file; false when it cannot.
bool EraseFile(const QString& FileName);
// For a file another program may still be writing: waits, sleeping without events, until its size
// and last write time have stayed the same for QuietMilliseconds (at once when its last write
// lies that long back), at most MaxMilliseconds. False when it still changed then, or vanished.
bool WaitForFileToSettle(const QString& FileName, int QuietMilliseconds, int MaxMilliseconds);
// EraseFile up to 11 times; a report for each failed try but the last, and one when all failed.
bool TryDeleteFile(const QString& FileName);
// Copies the file whole and gives the copy the source's last write time. The target is replaced
// through a temporary file, so it is never half-written; a new target is private when the source
// is. False without a report when a name is empty or the source is missing.
bool CopyFile(const QString& Source, const QString& Target);
// Moves a file, replacing an existing target. The target is replaced in one step (a rename, or
// across file systems a copy beside it that is renamed over it) and the source removed only
// after that, so a failed move loses nothing.
bool MoveFile(const QString& Source, const QString& Target);
// Deletes the files of Folder and its sub-folders (those GetSubFolders lists), stopping at the
// first sub-folder that fails, and with DeleteSelf the folder itself. A link to a folder is
// removed as a link, never followed.
bool DeleteFolder(const QString& Folder, bool DeleteSelf);
// Copies or moves the folder Source with everything in it to Target, or into Target when Target
// is an existing folder (as the desktop's file operations do); files already there are replaced.
// With SimpleProgress the busy cursor shows while copying. False when Source is no folder.
bool CopyFolder(const QString& Source, const QString& Target, bool SimpleProgress = false);
bool MoveFolder(const QString& Source, const QString& Target);
// Renames the folder Source to Target; false when Target exists.
bool RenameFolder(const QString& Source, const QString& Target);
// Creates Folder with its missing parents; a failure is reported and traced.
bool CreateFolder(const QString& Folder);
// True when Folder exists afterwards.
bool ForceFolder(const QString& Folder);
// The whole file; empty (and reported) when it cannot be read.
QByteArray File2Str(const QString& FileName);
// Writes Data as the whole file through a temporary file; false for an empty name.
bool Str2File(const QByteArray& Data, const QString& FileName);
// The file's bytes as MIME Base64 (lines of 76 characters, CR LF between them); empty when it
// cannot be read, and reported when it does not exist.
QByteArray FileToBase64(const QString& FileName);
// Shows the file's folder in the desktop's file manager, with the file selected where the file
// manager offers that (its D-Bus interface); otherwise opens the folder. Returns the result of
// ShellExecuteFile (above 32 on success), -1 for an empty name or a file that does not exist.
int ShowFileInExplorer(const QString& FileName);
// Opens the desktop file manager's properties dialog of the file (over D-Bus); true. A missing file
// (ENOENT) or no file manager to ask (ENOTSUP) raises EOSError.
bool ShowFileProperties(const QString& FileName);
// Sets the last access and last write times of a file or folder to D (local, 2-second
// resolution). Linux keeps no settable creation time. False, the times left as they were, when the
// file system cannot hold D (it would keep another date).
bool SetFileTimes(const QString& Name, double D);

} // namespace korvanta
