#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files that never take the place of another: a document, a scanned page or an archive copy gets a
// name no file has yet, and its write cannot replace a file that appeared meanwhile (another
// program on the same folder, a second page in the same second).
namespace korvanta {

// The names tried for one file: Base + Extension, then Base + "_2" + Extension and so on.
QString NumberedFileName(const QString& Base, const QString& Extension, int Number);
constexpr int UniqueFileMaxNumber = 1000;

// What a name holds, for bytes that are to be written under it.
enum class TFileNameState { Free, SameBytes, Taken };
// Free when nothing has the name (no file, folder or link), SameBytes when a file of exactly
// these bytes has it, else Taken (also when the file cannot be read).
TFileNameState FileNameState(const QString& FileName, const QByteArray& Data);

// The first numbered name of Base and Extension that is free in every one of Folders, or holds
// these bytes there already (with ReuseSameBytes); empty when none of UniqueFileMaxNumber is.
QString FreeFileName(const QStringList& Folders, const QString& Base, const QString& Extension,
                     const QByteArray& Data, bool ReuseSameBytes);

enum class TNewFileResult { Written, SameBytes, Taken, Failed };
// Writes Data as a new file of that name: written whole beside it first (WriteFileAtomic), then
// put under its name by a step that fails when the name is taken, so it never replaces a file.
// With ReuseSameBytes a file of exactly these bytes under that name counts as SameBytes and nothing
// is written. A file written is noted by the TFileWritesJournal that stands. Failed with *error.
[[nodiscard]] TNewFileResult WriteNewFile(const QString& FileName, const QByteArray& Data, bool ownerOnly,
                                          bool ReuseSameBytes, QString* error = nullptr);

// Writes Data as a new file in Folder under the first numbered name of Base and Extension that no
// file has (with ReuseSameBytes: or that holds these bytes already). The name taken, without the
// folder; empty on failure, *error saying why.
QString WriteUniqueFile(const QString& Folder, const QString& Base, const QString& Extension,
                        const QByteArray& Data, bool ownerOnly, bool ReuseSameBytes, QString* error = nullptr);

// A copy of Source as a new file in Folder, named as WriteUniqueFile names it, with the source's
// write time; private when the source is. The full name of the copy, or empty with *error.
QString CopyToUniqueFile(const QString& Source, const QString& Folder, const QString& Base,
                         const QString& Extension, QString* error = nullptr);

} // namespace korvanta
