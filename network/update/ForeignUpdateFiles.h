#pragma once

#include <QString>

#include <span>

namespace korvanta {

// The program files the client asks the practice server about, and how the server's file names
// map to files of the program folder. The wire keeps the names of the program's first platform
// ("KorvantaClient.exe", "\KorvantaClient\Images"); on this one the programs have no ".exe" and
// folders are joined with "/".
class TForeignUpdateFiles {
public:
    // The folder name every request and the server's event use.
    static constexpr char UpdateFolderName[] = "KorvantaClient";

    struct TFile {
        const char* Extension;
        const char* FileName;
        const char* TargetFolder;
        // Below the program folder, as the wire names it ("\Images\MainImageList16x16.Bin").
        const char* LocalFile;
    };

    // The fifteen files of the check request, in the order they are sent.
    static std::span<const TFile> Files();

    // The path of a server file relative to the program folder: what follows the first
    // "KorvantaClient" (any case) and one separator, at most 1024 characters, "\" turned into "/".
    // Empty when the name holds no "KorvantaClient", or when the path is absolute or has a ".."
    // segment: every stored file stays below its folder.
    static QString RelativePath(const QString& ServerFileName);
    // A path below a folder as an update set names it: "\" and "/" both separate and become "/";
    // "." and empty segments are dropped, so that a file has one spelling. Empty when it is empty,
    // absolute, ends with a separator (a folder), holds a NUL (no file name can) or has a ".."
    // segment, so no update writes outside its folder.
    static QString CheckedPath(const QString& Path);
    // The local name of a relative path: "\" turned into "/", and an ".exe" dropped, since
    // programs here carry no extension.
    static QString LocalPath(const QString& RelativePath);
    // "exe" and "dll" (any case) mark program files: moved aside before they are replaced, and
    // stored executable.
    static bool IsProgramFile(const QString& Extension);
    // A local file dated LocalDate is current when it is at most 2 minutes older than the
    // server's ServerDate. Date-time doubles.
    static bool IsCurrent(double LocalDate, double ServerDate);
};

} // namespace korvanta
