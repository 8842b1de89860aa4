/*
 * Opens files as POSIX descriptors, answers questions about their attributes and loads text files
 * as lines. Names go through ResolveFileNameCase before they reach the file system. The opening
 * functions report failure by -1, whereas LoadTextFileLines throws.
 */
#include "os/UnicodeFileUtils.h"

#include "os/FilesAndFoldersUtils.h"
#include "runtime/Exception.h"
#include "text/AnsiString.h"
#include "text/StringUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <fcntl.h>

namespace korvanta {

namespace {

bool ValidSharing(quint16 mode) {
    // Takes bits 4 to 6: 0x40 gives 4 and is valid, 0x50 gives 5 and is not.
    return ((mode >> 4) & 7) <= 4;
}

} // namespace

int FileCreateW(const QString& Name, quint16 Mode) {
    if (!ValidSharing(Mode) || Name.isEmpty())
        return INVALID_HANDLE_VALUE;
    // The access bits of Mode play no part here. O_CLOEXEC keeps the descriptor out of programs
    // started later.
    return ::open(QFile::encodeName(ResolveFileNameCase(Name)).constData(),
                  O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

int FileOpenW(const QString& Name, quint16 Mode) {
    static const int access[3] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Access value 3 has to be refused before the table is indexed, as it has only three entries.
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

QString DecodeTextFileBytes(const QByteArray& Bytes) {
    // The signature is cut off before decoding, so it does not become the first character.
    if (Bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(Bytes.mid(3));
    if (Bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(Bytes.mid(2));
    if (Bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(Bytes.mid(2));
    return AnsiString::fromBytes(Bytes).toQString();
}

QStringList LoadTextFileLines(const QString& FileName, qint64 MaxSize) {
    QFile file(ResolveFileNameCase(FileName));
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(file.fileName() + QStringLiteral(": ") + file.errorString());
    // Checked before readAll, so an oversized file is not loaded into memory; exactly MaxSize
    // bytes are still accepted.
    if (file.size() > MaxSize)
        throw Exception(file.fileName() + QStringLiteral(": Datei zu groß (%1 Bytes)").arg(file.size()));
    return TextToLines(DecodeTextFileBytes(file.readAll()));
}

} // namespace korvanta
