/*
 * Gives new files names that nothing holds yet. A candidate passes two gates: a cheap look before
 * the write, and a claim after it that moves a finished temporary file to the name. FreeFileName
 * only looks, so its answer can be outdated when the caller uses it, while WriteUniqueFile goes on
 * to the next number when the claim finds the name taken. CopyToUniqueFile builds on that and
 * carries over the source's privacy and write time.
 */
#include "os/UniqueFileWrite.h"

#include "os/PrivateDataTree.h"
#include "os/SafeFileWrite.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

namespace {

// lstat does not follow links, so a dangling link still occupies its name. Errors other than
// ENOENT count as occupied, because the name is then not known to be free.
bool uniqueFileHasName(const QString& FileName) {
    struct stat st;
    return ::lstat(QFile::encodeName(FileName).constData(), &st) == 0 || errno != ENOENT;
}

QString uniqueFileErrno() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Puts Temporary under FileName unless that name is taken: 0, or the errno of the failure (EEXIST
// for a taken name). File systems without the no-replace rename (some network mounts) take a
// hard link; those without links a rename after a look, which a rival could only just beat.
int uniqueFileClaim(const QString& Temporary, const QString& FileName) {
    const QByteArray from = QFile::encodeName(Temporary);
    const QByteArray to = QFile::encodeName(FileName);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
        return errno;
    // link refuses an existing target too; the file has two names until unlink drops the temporary
    // one.
    if (::link(from.constData(), to.constData()) == 0) {
        ::unlink(from.constData());
        return 0;
    }
    if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP)
        return errno;
    // Plain rename would silently replace an existing file, hence the look directly before it.
    if (uniqueFileHasName(FileName))
        return EEXIST;
    return ::rename(from.constData(), to.constData()) == 0 ? 0 : errno;
}

} // namespace

// Extension must bring its own dot: Base "Scan" with ".pdf" gives "Scan.pdf" for 1 and
// "Scan_3.pdf" for 3.
QString NumberedFileName(const QString& Base, const QString& Extension, int Number) {
    return Number <= 1 ? Base + Extension : Base + QLatin1Char('_') + QString::number(Number) + Extension;
}

TFileNameState FileNameState(const QString& FileName, const QByteArray& Data) {
    if (!uniqueFileHasName(FileName))
        return TFileNameState::Free;
    const QFileInfo info(FileName);
    // A link is Taken even when its target holds the same bytes.
    if (info.isSymLink() || !info.isFile() || info.size() != Data.size())
        return TFileNameState::Taken;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return TFileNameState::Taken;
    const QByteArray held = file.readAll();
    // readAll returns what it got before an error, so the bytes alone do not prove a complete
    // read.
    return file.error() == QFileDevice::NoError && held == Data ? TFileNameState::SameBytes
                                                                : TFileNameState::Taken;
}

QString FreeFileName(const QStringList& Folders, const QString& Base, const QString& Extension,
                     const QByteArray& Data, bool ReuseSameBytes) {
    for (int number = 1; number <= UniqueFileMaxNumber; ++number) {
        const QString name = NumberedFileName(Base, Extension, number);
        bool free = true;
        for (const QString& folder : Folders) {
            const TFileNameState state = FileNameState(folder + QLatin1Char('/') + name, Data);
            if (state == TFileNameState::Taken || (state == TFileNameState::SameBytes && !ReuseSameBytes)) {
                free = false;
                break;
            }
        }
        if (free)
            return name;
    }
    return {};
}

TNewFileResult WriteNewFile(const QString& FileName, const QByteArray& Data, bool ownerOnly,
                            bool ReuseSameBytes, QString* error) {
    const auto taken = [&] {
        // Evaluated at each call, so a rival that stored the same bytes during the write also
        // yields SameBytes.
        return ReuseSameBytes && FileNameState(FileName, Data) == TFileNameState::SameBytes
                   ? TNewFileResult::SameBytes
                   : TNewFileResult::Taken;
    };
    if (uniqueFileHasName(FileName))
        return taken();
    // The same folder keeps the claim within one file system, which rename and link need; the
    // random part keeps parallel writers apart.
    const QString temporary = QFileInfo(FileName).absolutePath() + QStringLiteral("/.korvanta-new-") +
                              QString::number(QRandomGenerator::global()->generate64(), 16) +
                              QStringLiteral(".tmp");
    if (!WriteFileAtomic(temporary, Data, ownerOnly, error))
        return TNewFileResult::Failed;
    TFileWritesJournal* journal = TFileWritesJournal::Current();
    const int failure = uniqueFileClaim(temporary, FileName);
    // Moved or about to be removed, the temporary file is no longer the journal's concern; only a
    // claimed name is noted below.
    if (journal)
        journal->Forget(temporary);
    if (failure != 0) {
        QFile::remove(temporary);
        if (failure == EEXIST)
            return taken();
        // The journal and the removal may have changed errno, and uniqueFileErrno reads it.
        errno = failure;
        if (error)
            *error = uniqueFileErrno();
        return TNewFileResult::Failed;
    }
    if (journal)
        journal->Note(FileName);
    return TNewFileResult::Written;
}

QString WriteUniqueFile(const QString& Folder, const QString& Base, const QString& Extension,
                        const QByteArray& Data, bool ownerOnly, bool ReuseSameBytes, QString* error) {
    for (int number = 1; number <= UniqueFileMaxNumber; ++number) {
        const QString name = NumberedFileName(Base, Extension, number);
        switch (WriteNewFile(Folder + QLatin1Char('/') + name, Data, ownerOnly, ReuseSameBytes, error)) {
        case TNewFileResult::Written:
        case TNewFileResult::SameBytes:
            return name;
        case TNewFileResult::Taken:
            continue;
        // A full disk or a missing right would not improve with another number, so the search ends
        // here.
        case TNewFileResult::Failed:
            return {};
        }
    }
    if (error)
        *error = QStringLiteral("Für %1 gibt es keinen freien Dateinamen mehr").arg(Base + Extension);
    return {};
}

QString CopyToUniqueFile(const QString& Source, const QString& Folder, const QString& Base,
                         const QString& Extension, QString* error) {
    QFile in(Source);
    if (!in.open(QIODevice::ReadOnly)) {
        if (error)
            *error = in.errorString();
        return {};
    }
    const QByteArray data = in.readAll();
    struct stat st;
    // fstat asks the open handle, so mode and time belong to the file that was read. Mode 0600 has
    // no group or other bits and can make the copy private, 0640 cannot.
    if (in.error() != QFileDevice::NoError || ::fstat(in.handle(), &st) != 0) {
        if (error)
            *error = in.error() != QFileDevice::NoError ? in.errorString() : uniqueFileErrno();
        return {};
    }
    // As CopyFile: private on its own account; inside the data tree every file is private anyway.
    const bool ownerOnly = (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && !IsInPrivateDataTree(Source);
    const QString name = WriteUniqueFile(Folder, Base, Extension, data, ownerOnly, false, error);
    if (name.isEmpty())
        return {};
    const QString target = Folder + QLatin1Char('/') + name;
    // UTIME_OMIT leaves the access time alone. The result is not checked: a copy whose time cannot
    // be set still counts as made.
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    return target;
}

} // namespace korvanta
