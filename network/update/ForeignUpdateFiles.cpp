/*
 * Translates file names between the wire form and the program folder, and decides whether a local
 * file is recent enough. A server name goes through RelativePath, which cuts off everything up to
 * the program folder's name and leaves the verdict to CheckedPath; LocalPath then gives the name
 * used on disk. The functions keep no state, and an empty string is the answer for a path that
 * must not be used, so callers have to test for it.
 */
#include "update/ForeignUpdateFiles.h"

#include "os/FilesAndFoldersUtils.h"

namespace korvanta {

namespace {

// In each row LocalFile is TargetFolder without its leading "\KorvantaClient", followed by the
// file name: "\KorvantaClient\Images" and "MainImageList16x16.Bin" give
// "\Images\MainImageList16x16.Bin". Only letter case may differ; keep the parts in step when
// adding a row.
constexpr TForeignUpdateFiles::TFile ForeignUpdateFileTable[] = {
    {"exe", "KorvantaClient.exe", "\\KorvantaClient", "\\KorvantaClient.Exe"},
    {"exe", "KorvantaClientService.exe", "\\KorvantaClient", "\\KorvantaClientService.exe"},
    {"exe", "Restarter.exe", "\\KorvantaClient", "\\Restarter.Exe"},
    {"gdt", "GDTExportTemplate_.gdt", "\\KorvantaClient", "\\GDTExportTemplate_.gdt"},
    {"bin", "MainImageList8x8.Bin", "\\KorvantaClient\\Images\\Images8x8",
     "\\Images\\Images8x8\\MainImageList8x8.Bin"},
    {"bin", "MainImageList16x16.Bin", "\\KorvantaClient\\Images", "\\Images\\MainImageList16x16.Bin"},
    {"bin", "MainImageList32x32.Bin", "\\KorvantaClient\\Images\\Images32x32",
     "\\Images\\Images32x32\\MainImageList32x32.Bin"},
    {"bin", "MainImageList48x48.Bin", "\\KorvantaClient\\Images\\Images48x48",
     "\\Images\\Images48x48\\MainImageList48x48.Bin"},
    {"bin", "MainImageList64x64.Bin", "\\KorvantaClient\\Images\\Images64x64",
     "\\Images\\Images64x64\\MainImageList64x64.Bin"},
    {"bin", "MainImageList128x128.Bin", "\\KorvantaClient\\Images\\Images128x128",
     "\\Images\\Images128x128\\MainImageList128x128.Bin"},
    {"bin", "CursorImageList24x24.Bin", "\\KorvantaClient\\Images\\Images24x24",
     "\\Images\\Images24x24\\CursorImageList24x24.Bin"},
    {"txt", "Application.txt", "\\KorvantaClient\\System\\Languages\\German",
     "\\System\\Languages\\German\\Application.txt"},
    {"txt", "InterRun.txt", "\\KorvantaClient\\System\\Languages\\German",
     "\\System\\Languages\\German\\InterRun.txt"},
    {"txt", "Library.txt", "\\KorvantaClient\\System\\Languages\\German",
     "\\System\\Languages\\German\\Library.txt"},
    {"txt", "Printer.txt", "\\KorvantaClient\\System\\Languages\\German",
     "\\System\\Languages\\German\\Printer.txt"},
};

// The 2 minutes of tolerance in days.
constexpr double ForeignUpdateTolerance = 2.0 / (24 * 60);

} // namespace

// The span points at a constant table that lives as long as the program, so callers may keep it.
std::span<const TForeignUpdateFiles::TFile> TForeignUpdateFiles::Files() {
    return ForeignUpdateFileTable;
}

QString TForeignUpdateFiles::RelativePath(const QString& ServerFileName) {
    // The first match matters: in "\KorvantaClient\KorvantaClient.exe" it is the folder, and the
    // program name behind it is kept.
    const qsizetype at = ServerFileName.indexOf(QLatin1String(UpdateFolderName), 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    // sizeof counts the closing NUL, hence the -1; the +1 skips the separator. In
    // "C:\KorvantaClient\Images\a.Bin" the match is at 3 and the name has 14 characters, so the
    // path starts at 18 with "Images".
    return CheckedPath(ServerFileName.mid(at + qsizetype(sizeof UpdateFolderName - 1) + 1, 1024));
}

QString TForeignUpdateFiles::CheckedPath(const QString& Path) {
    QString path = Path;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A NUL ends a file name in the system's calls: the name written would not be the one checked,
    // and no step could be undone under it.
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('/')) ||
        path.contains(QChar(0)))
        return {};
    QStringList kept;
    for (const QString& segment : path.split(QLatin1Char('/'))) {
        // Refused rather than resolved, even where the result would stay inside: "Images/../a.Bin"
        // gives an empty string. "Images//./a.Bin" is accepted and becomes "Images/a.Bin"; a lone
        // "." leaves no segment and so ends up empty too.
        if (segment == QLatin1String(".."))
            return {};
        if (!segment.isEmpty() && segment != QLatin1String("."))
            kept.append(segment);
    }
    return kept.join(QLatin1Char('/'));
}

// Only converts and does not look for "..", so a path from outside must pass CheckedPath first.
// The leading separator is removed for names such as the table's LocalFile.
QString TForeignUpdateFiles::LocalPath(const QString& RelativePath) {
    QString path = RelativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    if (HasFileExt(path, QStringLiteral("exe")))
        path = RemoveFileExt(path);
    return path;
}

// Expects the extension without its dot; ".exe" would not match.
bool TForeignUpdateFiles::IsProgramFile(const QString& Extension) {
    return Extension.compare(QLatin1String("exe"), Qt::CaseInsensitive) == 0 ||
           Extension.compare(QLatin1String("dll"), Qt::CaseInsensitive) == 0;
}

bool TForeignUpdateFiles::IsCurrent(double LocalDate, double ServerDate) {
    // The tolerance is 2/1440 of a day, about 0.00139. Against a server date of 12:00 a local file
    // of 11:59 is current and one of 11:57 is not; a newer local file is current as well.
    return LocalDate + ForeignUpdateTolerance >= ServerDate;
}

} // namespace korvanta
