/*
 * Opens, creates and looks up files with POSIX calls, driven by a numeric mode: the low two bits
 * choose the access, bits 4 to 6 the sharing. The sharing value is only range-checked and does not
 * reach open.
 */
#include "UnicodeFileUtils.h"

#include "FilesAndFoldersUtils.h"

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

namespace korvanta {

namespace {

bool ValidSharing(quint16 mode) {
    // 0x40 gives 4 and passes, 0x50 gives 5 and is refused.
    return ((mode >> 4) & 7) <= 4;
}

} // namespace

int FileCreateW(const QString& Name, quint16 Mode) {
    if (!ValidSharing(Mode) || Name.isEmpty())
        return INVALID_HANDLE_VALUE;
    // Opens for reading and writing whatever access Mode asks for, and empties an existing file.
    return ::open(QFile::encodeName(ResolveFileNameCase(Name)).constData(),
                  O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int FileOpenW(const QString& Name, quint16 Mode) {
    static const int access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Access value 3 must be refused here, as it would index past the table.
    if ((Mode & 3) == 3 || !ValidSharing(Mode) || Name.isEmpty())
        return INVALID_HANDLE_VALUE;
    return ::open(QFile::encodeName(ResolveFileNameCase(Name)).constData(), access[Mode & 3] | O_CLOEXEC);
}

qint32 GetFileAttributesWA(const QString& Name) {
    const QFileInfo info(ResolveFileNameCase(Name));
    return Name.isEmpty() || !info.exists() ? -1 : FileAttributesOf(info);
}

bool FileExistsW(const QString& Name) {
    const qint32 attr = GetFileAttributesWA(Name);
    return attr != -1 && (attr & faDirectory) == 0;
}

} // namespace korvanta
