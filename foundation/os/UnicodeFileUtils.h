#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The low-level file opening of the original's file routines, on POSIX descriptors. Names are
// resolved as in FilesAndFoldersUtils (an entry that differs only in case is found).
//
// Sharing modes are checked for validity but not enforced: Linux has no mandatory sharing, and the
// program's writers replace files by renaming a new file over them, so a reader that holds a file
// open keeps seeing its complete old content.
namespace korvanta {

// Open modes: access in bits 0 and 1, sharing in bits 4 to 6, the create value in the high byte.
inline constexpr quint16 fmOpenRead = 0x0000;
inline constexpr quint16 fmOpenWrite = 0x0001;
inline constexpr quint16 fmOpenReadWrite = 0x0002;
inline constexpr quint16 fmShareCompat = 0x0000;
inline constexpr quint16 fmShareExclusive = 0x0010;
inline constexpr quint16 fmShareDenyWrite = 0x0020;
inline constexpr quint16 fmShareDenyRead = 0x0030;
inline constexpr quint16 fmShareDenyNone = 0x0040;
inline constexpr quint16 fmCreate = 0xFF00;

// A file handle is a descriptor; -1 is the invalid handle. The caller closes it (::close).
inline constexpr int INVALID_HANDLE_VALUE = -1;

// Creates or truncates the file for reading and writing; -1 when the sharing bits of Mode are above
// 4 or the file cannot be created.
[[nodiscard]] int FileCreateW(const QString& Name, quint16 Mode);
// Opens an existing file with the access of Mode; -1 when the access bits are 3, the sharing bits
// are above 4 or the file cannot be opened.
[[nodiscard]] int FileOpenW(const QString& Name, quint16 Mode);
// The attribute word of the entry (FileAttributesOf); -1 when it does not exist.
qint32 GetFileAttributesWA(const QString& Name);
// The entry exists and is no folder.
bool FileExistsW(const QString& Name);

// A text file's characters: a signature picks UTF-8, UTF-16 LE or UTF-16 BE; without one the bytes
// are the ANSI code page.
QString DecodeTextFileBytes(const QByteArray& Bytes);
// The lines of a text file (found as FilesAndFoldersUtils finds names, decoded as above). Raises
// Exception when it cannot be read or holds more than MaxSize bytes.
QStringList LoadTextFileLines(const QString& FileName, qint64 MaxSize);

} // namespace korvanta
