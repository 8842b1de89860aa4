/*
 * Starts programs, hands files and URLs to the desktop's opener, and reads version numbers out of
 * files. Launches end in startDetached, except for a document opened with a NoProgram callback,
 * whose opener runs as a watched process. Launch failures go through failWith, which pairs a
 * result of 32 or below with an errno, so GetLastErrorText has to be asked before another call
 * changes errno. Documents must pass shellDocumentRefusal before they are opened. The version
 * functions rest on findFixedVersion, which searches a file's raw bytes for the record layout that
 * OwnVersionRecord also uses.
 */
#include "os/ShellUtils.h"

#include "runtime/Logger.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QUrl>
#include <QtEndian>

#include <array>
#include <bit>
#include <cerrno>
#include <cstring>

namespace korvanta {

QString GetSpecialFolder(int Kind) {
    switch (Kind) {
    case 5:
        return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    case 24:
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    case 36:
        return QStringLiteral("/opt");
    case 40:
        return QStringLiteral("/usr/local/share");
    case 42:
        return QStringLiteral("/var/lib");
    default:
        return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    }
}

namespace {

// Sets errno together with the result, so that a caller who sees a value of 32 or below gets a
// matching text from GetLastErrorText.
int failWith(int error, int result) {
    errno = error;
    return result;
}

// The started program outlives the QProcess object, which goes away on return. Only a failed start
// is noticed here; the program's exit code is not seen.
int startDetached(const QString& program, const QStringList& arguments, const QString& workingDirectory) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingDirectory);
    return process.startDetached() ? ShellExecuteSucceeded : failWith(ENOEXEC, SE_ERR_FNF);
}

QString desktopOpener() {
    return QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
}

// The desktop's program for the file's type or the URL's scheme.
int openWithDesktop(const QString& target, const QString& workingDirectory) {
    const QString opener = desktopOpener();
    if (opener.isEmpty())
        return failWith(ENOENT, SE_ERR_NOASSOC);
    // The target is one list element, so blanks or quotes in a file name need no escaping.
    return startDetached(opener, {target}, workingDirectory);
}

bool looksLikeUrl(const QString& FileName) {
    // Strict parsing makes a malformed text invalid instead of repairing it into a URL. A file:
    // URL is refused as well.
    const QUrl url(FileName, QUrl::StrictMode);
    // "C:/x" parses with the scheme "c": a scheme of one letter is a drive, not a URL.
    return url.isValid() && url.scheme().size() > 1 && !url.isLocalFile();
}

} // namespace

bool DesktopOpenerAvailable() {
    return !desktopOpener().isEmpty();
}

int ShellExecuteFile(const QString& FileName, const QStringList& Arguments, const QString& WorkingFolder) {
    if (FileName.isEmpty())
        return failWith(ENOENT, SE_ERR_FNF);
    QString path = FileName;
    // Only a bare name is looked up in the PATH, and an entry of that name in the current folder
    // wins over it. When nothing is found, path stays as given and the existence test below
    // decides.
    if (!FileName.contains(QLatin1Char('/')) && !QFileInfo::exists(FileName)) {
        const QString found = QStandardPaths::findExecutable(FileName);
        if (!found.isEmpty())
            path = found;
    }
    const QFileInfo info(path);
    // A URL is considered only after no such file was found, so an existing file whose name
    // resembles a URL is treated as a file. The opener for a URL gets no working folder of its
    // own.
    if (!info.exists())
        return looksLikeUrl(FileName) ? openWithDesktop(FileName, QString()) : failWith(ENOENT, SE_ERR_FNF);
    const QString folder = !WorkingFolder.isEmpty() ? WorkingFolder
                           : info.isDir()           ? info.absoluteFilePath()
                                                    : info.absolutePath();
    // The isFile test is needed because folders usually carry exec bits too and would otherwise be
    // started as programs. This comes before the read test because a program may be executable
    // without being readable.
    if (info.isFile() && info.isExecutable())
        return startDetached(info.absoluteFilePath(), Arguments, folder);
    if (!info.isReadable())
        return failWith(EACCES, SE_ERR_ACCESSDENIED);
    // Arguments are not passed on here: the opener receives the path alone.
    return openWithDesktop(info.absoluteFilePath(), folder);
}

namespace {

// Types that run code when opened: programs, scripts, desktop entries, Windows programs, Java
// archives, packages.
bool runsWhenOpened(const QMimeType& Type) {
    static const char* const kinds[] = {
        "application/x-executable",
        "application/x-sharedlib",
        "application/x-pie-executable",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/x-msi",
        "application/x-ms-shortcut",
        "application/x-java-archive",
        "application/java-archive",
        "application/x-perl",
        "text/x-python",
        "text/x-python3",
        "application/x-ruby",
        "application/javascript",
        "text/javascript",
        "application/x-bat",
        "text/x-msdos-batch",
        "application/x-csh",
        "application/x-executable-script",
        "application/vnd.microsoft.portable-executable",
        "application/x-appimage",
        "application/vnd.flatpak.ref",
        "application/x-deb",
        "application/x-rpm",
    };
    if (!Type.isValid())
        return false;
    for (const char* kind : kinds) {
        // inherits accepts the kind itself and its descendants, so a more specific type derived
        // from a listed one also counts.
        if (Type.inherits(QLatin1String(kind)))
            return true;
    }
    return false;
}

} // namespace

// Both views are needed. Content finds a shell script that is named like a text; the extension
// finds a kind whose bytes look like plain text, such as a batch file. One hit is enough.
bool FileRunsWhenOpened(const QString& FileName) {
    const QMimeDatabase types;
    return runsWhenOpened(types.mimeTypeForFile(FileName, QMimeDatabase::MatchContent)) ||
           runsWhenOpened(types.mimeTypeForFile(FileName, QMimeDatabase::MatchExtension));
}

namespace {

// The content type a viewable extension must have (or inherit), found by content.
QString shellDocumentMimeType(const QString& Extension) {
    // The extension has to arrive in lower case, as the comparison is exact. A csv is expected as
    // text/plain because its content alone looks like any other text. The array size has to follow
    // the number of entries.
    static const std::array<std::pair<const char*, const char*>, 12> kinds = {{
        {"pdf", "application/pdf"},
        {"txt", "text/plain"},
        {"csv", "text/plain"},
        {"rtf", "text/rtf"},
        {"xml", "application/xml"},
        {"png", "image/png"},
        {"jpg", "image/jpeg"},
        {"jpeg", "image/jpeg"},
        {"gif", "image/gif"},
        {"bmp", "image/bmp"},
        {"tif", "image/tiff"},
        {"tiff", "image/tiff"},
    }};
    for (const auto& [extension, mime] : kinds)
        if (Extension == QLatin1String(extension))
            return QString::fromLatin1(mime);
    return {};
}

// Returns the reason for refusing the file, or an empty text when it may be opened. The tests on
// name and permissions come first, so content is read only for files that pass them.
QString shellDocumentRefusal(const QFileInfo& Info) {
    // suffix is the part after the last dot: "befund.pdf.exe" gives "exe" and is refused,
    // "Befund.PDF" gives "pdf" and goes on.
    const QString expected = shellDocumentMimeType(Info.suffix().toLower());
    if (expected.isEmpty())
        return QStringLiteral("Dateityp nicht zugelassen");
    if (Info.permissions() & (QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther))
        return QStringLiteral("Datei ist ausführbar");
    // A script whose type is a kind of text ("befund.txt" beginning with "#!/bin/sh").
    if (FileRunsWhenOpened(Info.absoluteFilePath()))
        return QStringLiteral("Datei ist ein Programm oder Skript");
    // The name is left out of this match, since it would otherwise vouch for itself. A PNG image
    // saved as "befund.pdf" is found as image/png, which does not inherit application/pdf, and is
    // refused.
    const QMimeType found = QMimeDatabase().mimeTypeForFile(Info, QMimeDatabase::MatchContent);
    if (!found.inherits(expected))
        return QStringLiteral("Inhalt ist ") + found.name();
    return {};
}

} // namespace

int ShellOpenDocument(const QString& FileName) {
    return ShellOpenDocument(FileName, {});
}

int ShellOpenDocument(const QString& FileName, std::function<void()> NoProgram) {
    const QFileInfo info(FileName);
    // A folder fails here too, so it gets the same result as a missing file.
    if (!info.isFile())
        return failWith(ENOENT, SE_ERR_FNF);
    const QString refusal = shellDocumentRefusal(info);
    if (!refusal.isEmpty()) {
        Logger().WriteWithLevel(QStringLiteral("Dokument ") + FileName +
                                QStringLiteral(" wird nicht geöffnet: ") + refusal + u'!');
        // The result equals the one for a missing opener; errno tells them apart, EACCES here and
        // ENOENT there.
        return failWith(EACCES, SE_ERR_NOASSOC);
    }
    // Without a callback nobody waits for the opener's verdict, so the detached way is enough. The
    // explicit QStringList selects the overload that splits nothing.
    if (!NoProgram)
        return ShellExecuteFile(FileName, QStringList());
    const QString opener = desktopOpener();
    if (opener.isEmpty())
        return failWith(ENOENT, SE_ERR_NOASSOC);
    // Watched, not detached: the generic opener runs the program it found until that ends, and
    // ends at once with its own code when it found none. Freed once it has ended.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({info.absoluteFilePath()});
    process->setWorkingDirectory(info.absolutePath());
    // The output is discarded because nothing reads it; as pipes, it would pile up in the QProcess
    // for as long as the viewer runs.
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Connected before the start, so that an opener that ends at once is not missed. The callback
    // is moved into the handler and lives as long as the process object.
    QObject::connect(process, &QProcess::finished, process,
                     [process, NoProgram = std::move(NoProgram)](int ExitCode, QProcess::ExitStatus Status) {
                         // xdg-open's code for "no method available for opening".
                         constexpr int OpenerFoundNoProgram = 3;
                         // The exit code means something only after a normal exit. Other failure
                         // codes of the opener are not passed on.
                         if (Status == QProcess::NormalExit && ExitCode == OpenerFoundNoProgram)
                             NoProgram();
                         // Deleted later, not here: the object is still emitting the signal, and
                         // the running handler belongs to that connection.
                         process->deleteLater();
                     });
    process->start();
    // Blocks the caller for up to five seconds. Success means only that the opener started, not
    // that a program took the document.
    if (!process->waitForStarted(5000)) {
        // The handler above frees the object only when a started process ends, so a failed start
        // has to free it here.
        delete process;
        return failWith(ENOEXEC, SE_ERR_FNF);
    }
    return ShellExecuteSucceeded;
}

int ShellExecuteFile(const QString& FileName, const QString& Parameters) {
    return ShellExecuteFile(FileName, SplitCommandLineParameters(Parameters));
}

// Walks the text once with two states: quoted, in which blanks belong to the argument, and
// inArgument, which records that an argument has begun even if it has no characters yet. That
// keeps empty arguments: the text a "" b gives three.
QStringList SplitCommandLineParameters(const QString& Parameters) {
    QStringList result;
    QString current;
    bool inArgument = false;
    bool quoted = false;
    const qsizetype n = Parameters.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = Parameters.at(i);
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            if (inArgument)
                result.append(current);
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == QLatin1Char('\\')) {
            // A run of backslashes is counted first because its meaning depends on what follows.
            // Three and a quote give one backslash and a literal quote; two and a quote give one
            // backslash, and the quote then acts as a delimiter.
            qsizetype backslashes = 0;
            while (i < n && Parameters.at(i) == QLatin1Char('\\'))
                ++backslashes, ++i;
            if (i < n && Parameters.at(i) == QLatin1Char('"')) {
                current.append(QString(backslashes / 2, QLatin1Char('\\')));
                if (backslashes % 2 == 1)
                    current.append(QLatin1Char('"'));
                else
                    --i; // the quote opens or closes a group
            } else {
                current.append(QString(backslashes, QLatin1Char('\\')));
                // The run ended one character too far; stepping back lets the loop's own increment
                // land on that character. Without it, the blank after "C:\dir\" would be
                // swallowed.
                --i;
            }
        } else if (c == QLatin1Char('"')) {
            // Inside quotes a doubled quote stands for one and the group stays open: "a""b" gives
            // a"b as a single argument.
            if (quoted && i + 1 < n && Parameters.at(i + 1) == QLatin1Char('"')) {
                current.append(QLatin1Char('"'));
                ++i;
            } else {
                quoted = !quoted;
            }
        } else {
            current.append(c);
        }
    }
    // The last argument has no blank after it. A group whose quote is never closed also ends here,
    // with the rest of the text in it.
    if (inArgument)
        result.append(current);
    return result;
}

QString GetLastErrorText() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

namespace {

// The version record of a Windows version resource: the header of VS_VERSIONINFO with its key,
// padded to a 32-bit boundary, followed by VS_FIXEDFILEINFO.
struct TVersionRecord {
    // Offsets follow from the fields: three 16-bit words fill bytes 0 to 5, the key 6 to 37, the
    // padding 38 and 39, and thirteen 32-bit words 40 to 91.
    quint16 Length;
    quint16 ValueLength;
    quint16 Type;
    // Fifteen characters and the terminating zero, 32 bytes in all.
    char16_t Key[16];
    quint16 Padding;
    quint32 Signature;
    quint32 StrucVersion;
    quint32 FileVersionMS;
    quint32 FileVersionLS;
    quint32 ProductVersionMS;
    quint32 ProductVersionLS;
    quint32 FileFlagsMask;
    quint32 FileFlags;
    quint32 FileOS;
    quint32 FileType;
    quint32 FileSubtype;
    quint32 FileDateMS;
    quint32 FileDateLS;
};
// Guards against padding slipped in by the compiler or a changed field: 6 + 32 + 2 + 52 = 92. The
// search offsets below depend on this layout.
static_assert(sizeof(TVersionRecord) == 92);
static_assert(std::endian::native == std::endian::little, "the record is stored in the Windows byte order");

constexpr quint32 FixedFileInfoSignature = 0xFEEF04BD;
constexpr qsizetype KeyOffset = 6;
constexpr qsizetype FixedInfoOffset = 40;

// Packs two parts as the record stores them: 3 and 7 give 0x00030007. The low part has to stay
// within 0 to 65535, or it would spill into the high one.
constexpr quint32 versionWord(int high, int low) {
    return quint32(high) << 16 | quint32(low);
}

// Every program that asks for its own version carries this record, so GetFileVersionStr of the
// program file gives the build's version as it did on Windows.
[[gnu::used]] constexpr TVersionRecord OwnVersionRecord = {
    sizeof(TVersionRecord),
    52,
    0,
    u"VS_VERSION_INFO",
    0,
    FixedFileInfoSignature,
    0x00010000,
    versionWord(KORVANTA_VERSION_MAJOR, KORVANTA_VERSION_MINOR),
    versionWord(KORVANTA_VERSION_PATCH, KORVANTA_VERSION_TWEAK),
    versionWord(KORVANTA_VERSION_MAJOR, KORVANTA_VERSION_MINOR),
    versionWord(KORVANTA_VERSION_PATCH, KORVANTA_VERSION_TWEAK),
    0x3F,
    0,
    0x40004, // VOS_NT_WINDOWS32, as the original programs
    1,       // VFT_APP
    0,
    0,
    0,
};

// Finds the first key followed by a valid fixed record; reads the file in blocks that overlap by
// one record, so large program files need no more memory than a block.
bool findFixedVersion(QFile& file, quint32& versionMS, quint32& versionLS) {
    // The search key is the raw bytes of the key field, its terminating zero included, so a longer
    // text that merely begins the same does not match.
    static const QByteArray key(reinterpret_cast<const char*>(OwnVersionRecord.Key),
                                sizeof OwnVersionRecord.Key);
    constexpr qint64 BlockSize = 1 << 20;
    constexpr qint64 Overlap = sizeof(TVersionRecord);
    QByteArray block;
    for (;;) {
        const QByteArray more = file.read(BlockSize);
        // A short read marks the end of the file. A file of exactly one block takes a second,
        // empty read to get there; a read error ends the search the same way.
        const bool atEnd = more.size() < BlockSize;
        block += more;
        for (qsizetype at = block.indexOf(key); at >= 0; at = block.indexOf(key, at + 1)) {
            const qsizetype fixed = at - KeyOffset + FixedInfoOffset;
            // The record's start must lie in the buffer, and the first 16 bytes of the fixed part
            // must be there, as the versions end at byte 16. A record cut off by the block's end
            // is skipped now and met again in the next round.
            if (at < KeyOffset || fixed + 16 > block.size())
                continue;
            const char* p = block.constData() + fixed;
            // The key text can also occur by itself, for instance as a string constant; only the
            // signature behind it proves a record.
            if (qFromLittleEndian<quint32>(p) != FixedFileInfoSignature)
                continue;
            // The file version follows the signature and the structure version, 4 bytes each,
            // hence offsets 8 and 12.
            versionMS = qFromLittleEndian<quint32>(p + 8);
            versionLS = qFromLittleEndian<quint32>(p + 12);
            return true;
        }
        if (atEnd)
            return false;
        // A record cut off at the end begins within the last 92 bytes, so keeping those is enough
        // to complete it with the next block.
        const qsizetype keep = qMin<qsizetype>(Overlap, block.size());
        block = block.right(keep);
    }
}

} // namespace

bool GetFileVersion(const QString& FileName, quint8& Major, quint8& Minor, quint8& Release, quint8& Build) {
    // Cleared first, so the parts are defined on each way out; GetFileVersionStr relies on this
    // with its uninitialised variables.
    Major = Minor = Release = Build = 0;
    QFile file(FileName);
    quint32 ms = 0;
    quint32 ls = 0;
    if (!file.open(QIODevice::ReadOnly) || !findFixedVersion(file, ms, ls))
        return false;
    // 0x00060001 gives major 6 and minor 1. The casts drop the upper byte of each 16-bit half, so
    // a part of 300 reads as 44.
    Major = quint8(ms >> 16);
    Minor = quint8(ms);
    Release = quint8(ls >> 16);
    Build = quint8(ls);
    return true;
}

QString GetFileVersionStr(const QString& FileName, bool CutZeros) {
    quint8 major, minor, release, build;
    if (!GetFileVersion(FileName, major, minor, release, build))
        return QString();
    QString result = QStringLiteral("%1.%2.%3.%4").arg(major).arg(minor).arg(release).arg(build);
    while (CutZeros && result.endsWith(QLatin1String(".0")))
        result.chop(2);
    return result;
}

QString WindowsVersionName(TWindowsVersion Version) {
    // Indexed by the value of TWindowsVersion, so the order has to follow the enum. A number
    // outside the table gives "unknown".
    static const std::array<const char*, 11> names = {"unknown", "Win95", "Win95OSR2", "Win98",
                                                      "Win98SE", "WinME", "WinNT3",    "WinNT4",
                                                      "Win2000", "WinXP", "Vista"};
    const int i = int(Version);
    return QString::fromLatin1(i >= 0 && i < int(names.size()) ? names[i] : names[0]);
}

TWindowsVersion GetWindowsVersion(QString& VersionText, QString& VersionName) {
    // "6.1.0-18-amd64": major, minor and the third number as the build.
    const QStringList parts =
        QSysInfo::kernelVersion().split(QLatin1Char('-')).value(0).split(QLatin1Char('.'));
    // A part that is absent or not a plain number becomes 0, because toInt yields 0 for it.
    VersionText = QStringLiteral("Version %1.%2, Build %3")
                      .arg(parts.value(0).toInt())
                      .arg(parts.value(1).toInt())
                      .arg(parts.value(2).toInt());
    VersionName = WindowsVersionName(wvUnknown);
    return wvUnknown;
}

} // namespace korvanta
