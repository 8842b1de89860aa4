#include "os/PrivateDataTree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QReadWriteLock>

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace korvanta {

namespace {

struct TPrivateRoots {
    QReadWriteLock Lock;
    // Each root as given (cleaned, absolute) and as its links lead, each ending in "/".
    QStringList Given;
    QStringList Canonical;
};

TPrivateRoots& privateRoots() {
    static TPrivateRoots roots;
    return roots;
}

QString withSlash(const QString& Folder) {
    return Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

QString cleanAbsolute(const QString& Path) {
    return QDir::cleanPath(QFileInfo(Path).absoluteFilePath());
}

bool below(const QStringList& Roots, const QString& Path) {
    const QString path = withSlash(Path);
    for (const QString& root : Roots)
        if (path.startsWith(root))
            return true;
    return false;
}

// The path the existing part of Path leads to through links, with the missing rest after it.
QString canonicalOf(const QString& Path) {
    QString existing = cleanAbsolute(Path);
    QString rest;
    while (!existing.isEmpty() && !QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        if (info.path() == existing)
            return QString();
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    if (canonical.isEmpty())
        return QString();
    return rest.isEmpty() ? canonical : withSlash(canonical) + rest;
}

QString errnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

} // namespace

void SetPrivateDataTree(const QStringList& Roots) {
    QStringList given;
    QStringList canonical;
    for (const QString& root : Roots) {
        if (root.isEmpty())
            continue;
        given << withSlash(cleanAbsolute(root));
        const QString resolved = canonicalOf(root);
        if (!resolved.isEmpty())
            canonical << withSlash(resolved);
    }
    TPrivateRoots& roots = privateRoots();
    QWriteLocker lock(&roots.Lock);
    roots.Given = given;
    roots.Canonical = canonical;
}

QStringList PrivateDataTree() {
    TPrivateRoots& roots = privateRoots();
    QReadLocker lock(&roots.Lock);
    QStringList result;
    for (const QString& root : std::as_const(roots.Given))
        result << (root.size() > 1 ? root.chopped(1) : root);
    return result;
}

bool IsInPrivateDataTree(const QString& Path) {
    if (Path.isEmpty())
        return false;
    TPrivateRoots& roots = privateRoots();
    QReadLocker lock(&roots.Lock);
    if (roots.Given.isEmpty())
        return false;
    if (below(roots.Given, cleanAbsolute(Path)))
        return true;
    const QString canonical = canonicalOf(Path);
    return !canonical.isEmpty() && below(roots.Canonical, canonical);
}

TNarrowedRights NarrowToOwner(const QStringList& Roots, const QStringList& Keep) {
    TNarrowedRights result;
    QStringList keep;
    for (const QString& path : Keep)
        keep << cleanAbsolute(path);
    const uid_t owner = ::geteuid();
    // Narrows one entry (never a link); true when it is a folder to descend into.
    const auto narrow = [&](const QString& Path) {
        struct stat info {};
        const QByteArray name = QFile::encodeName(Path);
        if (::lstat(name.constData(), &info) != 0 || S_ISLNK(info.st_mode) || info.st_uid != owner)
            return false;
        const bool folder = S_ISDIR(info.st_mode);
        if (!folder && !S_ISREG(info.st_mode))
            return false;
        if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
            if (::chmod(name.constData(), info.st_mode & S_IRWXU) == 0) {
                if (result.First.isEmpty())
                    result.First = Path;
                ++(folder ? result.Folders : result.Files);
            } else {
                result.Failures << Path + QStringLiteral(": ") + errnoText();
            }
        }
        return folder;
    };
    // Iterative, so that no depth of folders can exhaust the stack.
    std::vector<QString> folders;
    for (const QString& root : Roots) {
        const QString path = cleanAbsolute(root);
        if (!root.isEmpty() && !keep.contains(path) && narrow(path))
            folders.push_back(path);
    }
    while (!folders.empty()) {
        const QString folder = std::move(folders.back());
        folders.pop_back();
        DIR* dir = ::opendir(QFile::encodeName(folder).constData());
        if (!dir) {
            result.Failures << folder + QStringLiteral(": ") + errnoText();
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
                continue;
            const QString path = withSlash(folder) + QFile::decodeName(entry->d_name);
            if (!keep.contains(path) && narrow(path))
                folders.push_back(path);
        }
        ::closedir(dir);
    }
    return result;
}

} // namespace korvanta
