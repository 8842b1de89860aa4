#include "os/FilesAndFoldersUtils.h"
#include "os/FilesAndFoldersUtils_p.h"

#include "os/PrivateDataTree.h"
#include "os/SafeFileWrite.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace korvanta {

namespace files_detail {

qint64 TwoSecondTime(double D) {
    const QDateTime local = FromDateTime(D);
    const QTime t = local.time();
    return QDateTime(local.date(), QTime(t.hour(), t.minute(), t.second() & ~1)).toSecsSinceEpoch();
}

} // namespace files_detail

namespace {

QString JoinPath(const QString& folder, const QString& name) {
    return folder.endsWith(u'/') ? folder + name : folder + u'/' + name;
}

QString ErrnoText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// lstat: an entry is there even when it is a link that leads nowhere.
bool EntryExists(const QString& path) {
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0;
}

// Local time at the 2-second resolution of the original's file times.
double TwoSecondDateTime(QDateTime local) {
    const QTime t = local.time();
    local.setTime(QTime(t.hour(), t.minute(), t.second() & ~1));
    return ToDateTime(local);
}

// The file-name mask of the original's listings: "*" any run, "?" one character, no case, and
// "*.*" every name (also one without a dot).
class FileMask {
public:
    explicit FileMask(const QString& mask) : m_all(mask.isEmpty() || mask == u"*.*" || mask == u"*") {
        if (m_all)
            return;
        QString pattern;
        for (const QChar c : mask) {
            if (c == u'*')
                pattern += QStringLiteral(".*");
            else if (c == u'?')
                pattern += u'.';
            else
                pattern += QRegularExpression::escape(QString(c));
        }
        m_regex.setPattern(QRegularExpression::anchoredPattern(pattern));
        m_regex.setPatternOptions(QRegularExpression::CaseInsensitiveOption |
                                  QRegularExpression::DotMatchesEverythingOption);
    }
    bool Matches(const QString& name) const { return m_all || m_regex.match(name).hasMatch(); }

private:
    bool m_all;
    QRegularExpression m_regex;
};

// Every entry of a folder but "." and "..", in the order the file system gives them.
QFileInfoList ListFolder(const QString& folder) {
    return QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Unsorted);
}

QString AsciiUpper(QString s) {
    for (QChar& c : s)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return s;
}

// Copies one file's bytes and last write time; a new target is private when the source is private
// on its own account (a file of the data tree is private as the tree's, and a copy the user takes
// out of it follows the umask).
bool CopyFileContent(const QString& source, const QString& target, QString* error) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = in.errorString();
        return false;
    }
    const QByteArray data = in.readAll();
    if (in.error() != QFileDevice::NoError) {
        *error = in.errorString();
        return false;
    }
    struct stat st;
    if (::fstat(in.handle(), &st) != 0) {
        *error = ErrnoText();
        return false;
    }
    const bool ownerOnly = (st.st_mode & (S_IRWXG | S_IRWXO)) == 0 && !IsInPrivateDataTree(source);
    if (!WriteFileAtomic(target, data, ownerOnly, error))
        return false;
    const struct timespec times[2] = {{0, UTIME_OMIT}, st.st_mtim};
    ::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0);
    return true;
}

// The absolute path of a name that may not exist yet, with links of its existing part resolved.
QString CanonicalPathOf(const QString& path) {
    QString existing = QFileInfo(path).absoluteFilePath();
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo info(existing);
        rest = rest.isEmpty() ? info.fileName() : info.fileName() + u'/' + rest;
        if (info.path() == existing)
            break;
        existing = info.path();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    return rest.isEmpty() ? canonical : JoinPath(canonical, rest);
}

bool IsSameOrInside(const QString& inner, const QString& outer) {
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

bool CopyTree(const QString& source, const QString& target, QString* error) {
    if (!QFileInfo(target).isDir() && !CreateNewFolder(target)) {
        *error = QStringLiteral("%1: %2").arg(target, ErrnoText());
        return false;
    }
    // The data tree's folders are private as the tree's; elsewhere a copy keeps the source's rights.
    if (!IsInPrivateDataTree(target) && !IsInPrivateDataTree(source))
        QFile::setPermissions(target, QFileInfo(source).permissions());
    for (const QFileInfo& entry : ListFolder(source)) {
        const QString to = JoinPath(target, entry.fileName());
        bool ok = true;
        if (entry.isSymLink()) {
            // Links are copied as links: following them could copy a whole other tree or loop.
            QFile::remove(to);
            char buffer[4096];
            const ssize_t n =
                ::readlink(QFile::encodeName(entry.filePath()).constData(), buffer, sizeof buffer);
            ok = n >= 0 &&
                 ::symlink(QByteArray(buffer, int(n)).constData(), QFile::encodeName(to).constData()) == 0;
            if (!ok)
                *error = QStringLiteral("%1: %2").arg(to, ErrnoText());
        } else if (entry.isDir()) {
            ok = CopyTree(entry.filePath(), to, error);
        } else if (entry.isFile()) {
            ok = CopyFileContent(entry.filePath(), to, error);
        }
        if (!ok)
            return false;
    }
    return true;
}

// Where a folder operation puts Source: into Target when that is an existing folder.
QString FolderOperationTarget(const QString& source, const QString& target) {
    return QFileInfo(target).isDir() ? JoinPath(target, QFileInfo(source).fileName()) : target;
}

void ReportFolderFailure(const char* routine, const QString& source, const QString& target,
                         const QString& error) {
    ProtocolManager().SendToMainThread(
        ptException,
        QStringLiteral("%1... %2 to %3... %4").arg(QLatin1String(routine), source, target, error));
}

// Calls a method of the desktop's file manager (org.freedesktop.FileManager1) on one file; false
// when there is no session bus or no file manager answers. Without a session bus address nothing
// is tried, so that a service never makes D-Bus start a bus of its own.
bool CallFileManager(const QString& method, const QString& path) {
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), method);
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, 5000).type() == QDBusMessage::ReplyMessage;
}

} // namespace

QString ResolveFileNameCase(const QString& FileName) {
    if (FileName.isEmpty() || EntryExists(FileName))
        return FileName;
    const bool absolute = FileName.startsWith(u'/');
    const QStringList parts = FileName.split(u'/', Qt::SkipEmptyParts);
    QString resolved = absolute ? QStringLiteral("/") : QString();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString exact = resolved.isEmpty() ? part : JoinPath(resolved, part);
        if (EntryExists(exact)) {
            resolved = exact;
            continue;
        }
        QStringList names =
            QDir(resolved.isEmpty() ? QStringLiteral(".") : resolved)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        const auto match = std::find_if(names.cbegin(), names.cend(), [&](const QString& name) {
            return name.compare(part, Qt::CaseInsensitive) == 0;
        });
        // Nothing further can exist below a missing component: the rest stays as given.
        const QString component = match == names.cend() ? parts.mid(i).join(u'/') : *match;
        resolved = resolved.isEmpty() ? component : JoinPath(resolved, component);
        if (match == names.cend())
            break;
    }
    if (FileName.endsWith(u'/') && !resolved.endsWith(u'/'))
        resolved += u'/';
    return resolved;
}

qint32 FileAttributesOf(const QFileInfo& Info) {
    qint32 attr = 0;
    if (!Info.isWritable())
        attr |= faReadOnly;
    if (Info.fileName().startsWith(u'.'))
        attr |= faHidden;
    if (Info.isDir())
        attr |= faDirectory;
    else
        attr |= faArchive;
    return attr;
}

QString TFilenameItem::FullName() const {
    return Path.isEmpty() || Path.endsWith(u'/') ? Path + Name : Path + u'/' + Name;
}

QString TFilenameItem::DisplayValues() const {
    return QStringLiteral("%1|%2|%3|%4").arg(Name).arg(Size).arg(DateTimeToStr(DateTime)).arg(Attr);
}

TFilenameItem& TFilenameItems::Add() {
    m_items.push_back(std::make_unique<TFilenameItem>(this));
    return *m_items.back();
}

int TFilenameItems::IndexOfName(const QString& aName) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[i]->FullName().compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

int TFilenameItems::IndexOfShortName(const QString& aName) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[i]->Name.compare(aName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void TFilenameItems::Sort(TFilenameItemsSortItem SortItem) {
    struct Values {
        QString Name;
        qint32 Size;
        double DateTime;
        qint32 Attr;
        QString Path;
        QString Key;
    };
    std::vector<Values> values;
    values.reserve(m_items.size());
    for (const auto& item : m_items)
        values.push_back({item->Name, item->Size, item->DateTime, item->Attr, item->Path,
                          SortItem == fisiName ? AsciiUpper(item->Name) : QString()});
    std::sort(values.begin(), values.end(), [SortItem](const Values& a, const Values& b) {
        switch (SortItem) {
        case fisiName:
            return a.Key < b.Key;
        case fisiDateTime:
            return a.DateTime < b.DateTime;
        case fisiSize:
            return a.Size < b.Size;
        case fisiAttr:
            return a.Attr < b.Attr;
        }
        return false;
    });
    for (size_t i = 0; i < values.size(); ++i) {
        TFilenameItem& item = *m_items[i];
        item.Name = values[i].Name;
        item.Size = values[i].Size;
        item.DateTime = values[i].DateTime;
        item.Attr = values[i].Attr;
        item.Path = values[i].Path;
    }
}

int FillFilenameItems(std::unique_ptr<TFilenameItems>& Items, const QString& Folder, const QString& Mask,
                      bool NewList) {
    if (!Items || NewList)
        Items = std::make_unique<TFilenameItems>();
    QString folder = ResolveFileNameCase(Folder.isEmpty() ? QStringLiteral("/") : Folder);
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const FileMask mask(Mask);
    for (const QFileInfo& entry : ListFolder(folder)) {
        if (entry.isDir() || !mask.Matches(entry.fileName()))
            continue;
        TFilenameItem& item = Items->Add();
        item.Name = entry.fileName();
        item.Path = folder;
        item.Size = qint32(quint32(entry.size()));
        item.DateTime = TwoSecondDateTime(entry.lastModified());
        item.Attr = FileAttributesOf(entry);
    }
    return Items->Count();
}

int FindFiles(QStringList& List, const QString& Folder, const QString& Mask, bool FullPath, bool ClearList,
              bool WithExtension, bool UpperCaseNames, QList<qint32>* Sizes) {
    if (ClearList) {
        List.clear();
        if (Sizes)
            Sizes->clear();
    }
    if (Folder.isEmpty())
        return int(List.size());
    const QString folder = ResolveFileNameCase(Folder);
    const QString prefix = FullPath ? (folder.endsWith(u'/') ? folder : folder + u'/') : QString();
    const FileMask mask(Mask);
    for (const QFileInfo& entry : ListFolder(folder)) {
        if (entry.isDir() || !mask.Matches(entry.fileName()))
            continue;
        QString name = entry.fileName();
        if (!WithExtension)
            name = name.left(name.indexOf(u'.'));
        name = prefix + name;
        List.append(UpperCaseNames ? AsciiUpper(name) : name);
        if (Sizes)
            Sizes->append(qint32(quint32(entry.size())));
    }
    return int(List.size());
}

int GetSubFolders(QStringList& List, const QString& Folder, bool FullPath) {
    List.clear();
    if (Folder.isEmpty())
        return 0;
    const QString folder = ResolveFileNameCase(Folder);
    for (const QFileInfo& entry : ListFolder(folder)) {
        if (!entry.isDir() || entry.fileName().startsWith(u'.'))
            continue;
        List.append(FullPath ? JoinPath(folder, entry.fileName()) : entry.fileName());
    }
    return int(List.size());
}

qint32 GetFileSizeByName(const QString& FileName) {
    const QFileInfo info(ResolveFileNameCase(FileName));
    return info.exists() && !info.isDir() ? qint32(quint32(info.size())) : 0;
}

double GetFileDateTime(const QString& FileName) {
    const QFileInfo info(ResolveFileNameCase(FileName));
    return info.exists() && !info.isDir() ? TwoSecondDateTime(info.lastModified()) : 0;
}

bool FolderExists(const QString& Folder) {
    return !Folder.isEmpty() && QFileInfo(ResolveFileNameCase(Folder)).isDir();
}

bool IsValidFolderName(const QString& S) {
    for (const QChar c : S)
        if (c == u'*' || c == u'/' || c == u'<' || c == u'>' || c == u'?')
            return false;
    return true;
}

bool IsPictureFile(const QString& FileName) {
    static const QStringList pictures = {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
                                         QStringLiteral("PNG"), QStringLiteral("GIF"), QStringLiteral("TIF")};
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot > slash && pictures.contains(AsciiUpper(FileName.mid(dot + 1)));
}

QString ExtractFileNameOnly(const QString& FileName) {
    const QString name = FileName.mid(FileName.lastIndexOf(u'/') + 1);
    return name.left(name.indexOf(u'.'));
}

QString ExtractFileExtNoDot(const QString& FileName) {
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot > slash ? FileName.mid(dot + 1) : QString();
}

bool HasFileExt(const QString& FileName, const QString& Ext) {
    return ExtractFileExtNoDot(FileName).compare(Ext, Qt::CaseInsensitive) == 0;
}

QString RemoveFileExt(const QString& FileName) {
    const qsizetype slash = FileName.lastIndexOf(u'/');
    const qsizetype dot = FileName.lastIndexOf(u'.');
    return dot > slash ? FileName.left(dot) : FileName;
}

namespace {

bool envVarNameChar(QChar C, bool First) {
    return C == u'_' || (C.unicode() < 128 && (C.isLetter() || (!First && C.isDigit())));
}

// The value of an environment variable that is set; false for an empty name or an unset one.
bool envVarValue(const QString& Name, QString& Value) {
    if (Name.isEmpty() || !qEnvironmentVariableIsSet(Name.toLocal8Bit().constData()))
        return false;
    Value = qEnvironmentVariable(Name.toLocal8Bit().constData());
    return true;
}

} // namespace

QString ExpandEnvVars(const QString& S) {
    QString result;
    qsizetype pos = 0;
    const qsizetype n = S.size();
    while (pos < n) {
        const QChar c = S.at(pos);
        QString name;
        qsizetype end = -1;
        if (c == u'%') {
            const qsizetype close = S.indexOf(u'%', pos + 1);
            if (close >= 0) {
                name = S.mid(pos + 1, close - pos - 1);
                end = close + 1;
            }
        } else if (c == u'$' && pos + 1 < n && S.at(pos + 1) == u'{') {
            const qsizetype close = S.indexOf(u'}', pos + 2);
            if (close >= 0) {
                name = S.mid(pos + 2, close - pos - 2);
                end = close + 1;
            }
        } else if (c == u'$') {
            qsizetype i = pos + 1;
            while (i < n && envVarNameChar(S.at(i), i == pos + 1))
                ++i;
            name = S.mid(pos + 1, i - pos - 1);
            end = i;
        }
        QString value;
        if (end > pos && envVarValue(name, value)) {
            result += value;
            pos = end;
        } else if (c == u'%' && end > pos) {
            // An unknown %NAME% stays whole, and its closing "%" opens nothing.
            result += S.mid(pos, end - pos);
            pos = end;
        } else {
            result += c;
            ++pos;
        }
    }
    return result;
}

QString FormatFileSize(bool LongNames, int Style, qint64 Size) {
    static const char* const shortNames[2][7] = {{"B", "KB", "MB", "GB", "TB", "PB", "EB"},
                                                 {"B", "KiB", "MiB", "GiB", "TiB", "PiB", "EiB"}};
    static const char* const longNames[2][7] = {
        {"Byte", "Kilobyte", "Megabyte", "Gigabyte", "Terabyte", "Petabyte", "Exabyte"},
        {"Byte", "Kibibyte", "Mebibyte", "Gibibyte", "Tebibyte", "Pebibyte", "Exbibyte"}};
    if (Size <= 0)
        return QString::number(Size);
    const int names = Style == 1 ? 1 : 0;
    using Wide = unsigned __int128;
    const Wide base = Style == 2 ? 1000 : 1024;
    const Wide size = Wide(Size);
    // k: the integer part of log_base(size), counted exactly instead of through floating point.
    int power = 0;
    Wide divisor = 1;
    while (divisor * base <= size) {
        divisor *= base;
        ++power;
    }
    // From 90 % of the next unit on, that unit is shown.
    if (size * 10 >= divisor * base * 9) {
        divisor *= base;
        ++power;
    }
    const qint64 whole = qint64(size / divisor);
    const int decimals = int((size % divisor) * 100 / divisor);
    QString text = QString::number(whole);
    if (decimals != 0)
        text += u',' + QStringLiteral("%1").arg(decimals, 2, 10, QLatin1Char('0'));
    const int index = std::min(power, 6);
    return text + u' ' + QLatin1String(LongNames ? longNames[names][index] : shortNames[names][index]);
}

bool IsPathInsideFolder(const QString& Path, const QString& Folder) {
    // A ".." counts as outside as it stands: below a link it leads elsewhere than the text says.
    if (Path.isEmpty() || Folder.isEmpty() || Path.split(u'/').contains(QStringLiteral("..")))
        return false;
    const QString folder = CanonicalPathOf(Folder);
    return !folder.isEmpty() && IsSameOrInside(CanonicalPathOf(Path), folder);
}

bool EraseFile(const QString& FileName) {
    if (FileName.isEmpty())
        return false;
    // unlink(2) never removes a folder.
    return ::unlink(QFile::encodeName(ResolveFileNameCase(FileName)).constData()) == 0;
}

bool WaitForFileToSettle(const QString& FileName, int QuietMilliseconds, int MaxMilliseconds) {
    struct TStand {
        qint64 Size = -1;
        QDateTime Time;
        bool operator==(const TStand&) const = default;
    };
    const auto look = [&FileName]() -> std::optional<TStand> {
        const QFileInfo info(FileName);
        if (!info.exists())
            return std::nullopt;
        return TStand{info.size(), info.lastModified()};
    };
    std::optional<TStand> stand = look();
    if (!stand)
        return false;
    // A write time in the future (a share's clock ahead of ours) proves nothing: then only
    // watching counts.
    const qint64 alter = stand->Time.msecsTo(QDateTime::currentDateTime());
    if (alter >= QuietMilliseconds)
        return true;
    QElapsedTimer clock;
    clock.start();
    qint64 unveraendertSeit = 0;
    for (;;) {
        const qint64 jetzt = clock.elapsed();
        if (jetzt - unveraendertSeit >= QuietMilliseconds)
            return true;
        if (jetzt >= MaxMilliseconds)
            return false;
        QThread::msleep(
            std::max<qint64>(1, std::min<qint64>(50, QuietMilliseconds - (jetzt - unveraendertSeit))));
        const std::optional<TStand> neu = look();
        if (!neu)
            return false;
        if (!(*neu == *stand)) {
            stand = neu;
            unveraendertSeit = clock.elapsed();
        }
    }
}

bool TryDeleteFile(const QString& FileName) {
    const int trace = Logger().EnterMethode(QStringLiteral("TryDeleteFile ") + FileName);
    bool result = false;
    if (!FileName.isEmpty()) {
        constexpr int tries = 11;
        for (int n = 1; n <= tries && !result; ++n) {
            result = EraseFile(FileName);
            if (!result && n < tries)
                ProtocolManager().SendToMainThread(
                    ptError, QStringLiteral("TryDeleteFile... Datei %1 lässt sich z. Z. nicht löschen! (%2)")
                                 .arg(FileName)
                                 .arg(n));
        }
        if (!result)
            ProtocolManager().SendToMainThread(
                ptError,
                QStringLiteral("TryDeleteFile... Datei %1 kann nicht gelöscht werden!").arg(FileName));
    }
    Logger().LeaveMethode(trace);
    return result;
}

bool CopyFile(const QString& Source, const QString& Target) {
    if (Source.isEmpty() || Target.isEmpty())
        return false;
    const QString source = ResolveFileNameCase(Source);
    const QFileInfo info(source);
    if (!info.exists() || info.isDir())
        return false;
    QString error;
    if (CopyFileContent(source, ResolveFileNameCase(Target), &error))
        return true;
    ProtocolManager().SendToMainThread(
        ptException, QStringLiteral("CopyFile... %1 to %2... Error: %3").arg(Source, Target, error));
    return false;
}

bool MoveFile(const QString& Source, const QString& Target) {
    if (Source.isEmpty() || Target.isEmpty())
        return false;
    const QString source = ResolveFileNameCase(Source);
    const QFileInfo info(source);
    if (!info.exists() || info.isDir())
        return false;
    const QString target = ResolveFileNameCase(Target);
    QString error;
    // rename(2) replaces the target in one step; the old target is never deleted beforehand.
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    if (errno != EXDEV) {
        error = ErrnoText();
    } else if (CopyFileContent(source, target, &error)) {
        // Across file systems: the copy is in place, only then does the source go.
        if (::unlink(QFile::encodeName(source).constData()) == 0)
            return true;
        error = ErrnoText();
    }
    ProtocolManager().SendToMainThread(ptException,
                                       QStringLiteral("MoveFile... %1 to %2 %3").arg(Source, Target, error));
    return false;
}

bool DeleteFolder(const QString& Folder, bool DeleteSelf) {
    const QString folder = ResolveFileNameCase(Folder);
    bool result = true;
    QStringList files;
    FindFiles(files, folder, QString(), true, true, true, false);
    for (const QString& file : files)
        EraseFile(file);
    QStringList subFolders;
    GetSubFolders(subFolders, folder, false);
    for (const QString& name : subFolders) {
        if (!result)
            break;
        const QString path = JoinPath(folder, name);
        result = QFileInfo(path).isSymLink() ? ::unlink(QFile::encodeName(path).constData()) == 0
                                             : DeleteFolder(path, true);
    }
    if (DeleteSelf)
        result = result && QDir().rmdir(folder);
    return result;
}

bool CopyFolder(const QString& Source, const QString& Target, bool SimpleProgress) {
    const QString source = ResolveFileNameCase(Source);
    if (Source.isEmpty() || !QFileInfo(source).isDir())
        return false;
    const QString target = FolderOperationTarget(source, ResolveFileNameCase(Target));
    if (IsSameOrInside(CanonicalPathOf(target), QFileInfo(source).canonicalFilePath())) {
        ReportFolderFailure("CopyFolder", Source, Target, QStringLiteral("target lies inside the source"));
        return false;
    }
    if (SimpleProgress)
        ShowHourglass();
    QString error;
    const bool ok = CopyTree(source, target, &error);
    if (SimpleProgress)
        ShowDefaultCursor();
    if (!ok)
        ReportFolderFailure("CopyFolder", Source, Target, error);
    return ok;
}

bool MoveFolder(const QString& Source, const QString& Target) {
    const QString source = ResolveFileNameCase(Source);
    if (Source.isEmpty() || !QFileInfo(source).isDir())
        return false;
    const QString target = FolderOperationTarget(source, ResolveFileNameCase(Target));
    if (IsSameOrInside(CanonicalPathOf(target), QFileInfo(source).canonicalFilePath())) {
        ReportFolderFailure("MoveFolder", Source, Target, QStringLiteral("target lies inside the source"));
        return false;
    }
    if (EntryExists(target)) {
        ReportFolderFailure("MoveFolder", Source, Target, QStringLiteral("target exists"));
        return false;
    }
    if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    QString error = ErrnoText();
    if (errno == EXDEV) {
        // Across file systems: the source goes only when the whole copy is in place.
        if (CopyTree(source, target, &error)) {
            if (QDir(source).removeRecursively())
                return true;
            error = QStringLiteral("%1 could not be removed").arg(source);
        } else {
            QDir(target).removeRecursively();
        }
    }
    ReportFolderFailure("MoveFolder", Source, Target, error);
    return false;
}

bool RenameFolder(const QString& Source, const QString& Target) {
    const QString source = ResolveFileNameCase(Source);
    if (Source.isEmpty() || !QFileInfo(source).isDir())
        return false;
    QString error;
    if (Target.isEmpty() || EntryExists(Target))
        error = QStringLiteral("target exists");
    else if (::rename(QFile::encodeName(source).constData(), QFile::encodeName(Target).constData()) == 0)
        return true;
    else
        error = ErrnoText();
    ReportFolderFailure("RenameFolder", Source, Target, error);
    return false;
}

bool CreateFolder(const QString& Folder) {
    if (!Folder.isEmpty() && CreateFolder(ResolveFileNameCase(Folder), false))
        return true;
    const QString text =
        QStringLiteral("CreateFolder... %1... %2")
            .arg(Folder, Folder.isEmpty() ? QStringLiteral("empty folder name") : ErrnoText());
    Logger().Write(text);
    ProtocolManager().SendToMainThread(ptException, text);
    return false;
}

bool ForceFolder(const QString& Folder) {
    if (FolderExists(Folder))
        return true;
    if (!Folder.isEmpty() && CreateFolder(ResolveFileNameCase(Folder), false))
        return true;
    ProtocolManager().SendToMainThread(
        ptException, QStringLiteral("ForceFolder... %1... %2")
                         .arg(Folder, Folder.isEmpty() ? QStringLiteral("empty folder name") : ErrnoText()));
    return false;
}

QByteArray File2Str(const QString& FileName) {
    QFile file(ResolveFileNameCase(FileName));
    QByteArray data;
    if (file.open(QIODevice::ReadOnly)) {
        data = file.readAll();
        if (file.error() == QFileDevice::NoError)
            return data;
    }
    ProtocolManager().SendToMainThread(
        ptException, QStringLiteral("File2Str... %1: %2").arg(FileName, file.errorString()));
    return {};
}

bool Str2File(const QByteArray& Data, const QString& FileName) {
    if (FileName.isEmpty())
        return false;
    QString error;
    if (WriteFileAtomic(ResolveFileNameCase(FileName), Data, false, &error))
        return true;
    ProtocolManager().SendToMainThread(ptException,
                                       QStringLiteral("Str2File... %1: %2").arg(FileName, error));
    return false;
}

int ShowFileInExplorer(const QString& FileName) {
    if (FileName.isEmpty())
        return -1;
    const QFileInfo info(ResolveFileNameCase(FileName));
    if (!info.exists())
        return -1;
    if (CallFileManager(QStringLiteral("ShowItems"), info.absoluteFilePath()))
        return ShellExecuteSucceeded;
    return ShellExecuteFile(info.absolutePath());
}

bool ShowFileProperties(const QString& FileName) {
    const QFileInfo info(ResolveFileNameCase(FileName));
    if (FileName.isEmpty() || !info.exists())
        throw EOSError(ENOENT);
    if (!CallFileManager(QStringLiteral("ShowItemProperties"), info.absoluteFilePath()))
        throw EOSError(ENOTSUP);
    return true;
}

QByteArray FileToBase64(const QString& FileName) {
    const QString name = ResolveFileNameCase(FileName);
    if (!QFileInfo(name).isFile()) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("FileToBase64: Datei %1 existiert nicht!").arg(FileName));
        return {};
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {};
    return EncodeBase64Str(data).toLatin1();
}

bool SetFileTimes(const QString& Name, double D) {
    if (Name.isEmpty())
        return false;
    const QByteArray path = QFile::encodeName(ResolveFileNameCase(Name));
    struct stat before {};
    if (::stat(path.constData(), &before) != 0)
        return false;
    const struct timespec time = {time_t(files_detail::TwoSecondTime(D)), 0};
    const struct timespec times[2] = {time, time};
    if (::utimensat(AT_FDCWD, path.constData(), times, 0) != 0)
        return false;
    struct stat after {};
    if (::stat(path.constData(), &after) == 0 && after.st_mtim.tv_sec == time.tv_sec)
        return true;
    // The file system cannot hold that time (ext4 keeps 1901 to 2446 and clamps the rest): the
    // file keeps its old times and the call fails, rather than carrying a date nobody named.
    const struct timespec old[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, path.constData(), old, 0);
    return false;
}

} // namespace korvanta
