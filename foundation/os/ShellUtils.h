#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

namespace korvanta {

// The path of a system folder by the original's folder number, without trailing slash; empty when
// the system has no such folder. On Linux: 0 desktop, 5 documents, 24 the user's data folder
// (XDG data home), 36 program files (/opt), 40 shared program data (/usr/local/share), 42 shared
// documents (/var/lib); any other kind gives the desktop.
QString GetSpecialFolder(int Kind);

// Results of ShellExecuteFile: above 32 is success, as the callers test it.
inline constexpr int SE_ERR_FNF = 2;
inline constexpr int SE_ERR_ACCESSDENIED = 5;
inline constexpr int SE_ERR_NOASSOC = 31;
inline constexpr int ShellExecuteSucceeded = 42;

// Starts FileName and returns at once. A program (an executable file, or a program name found in
// the PATH) runs with the given arguments, each handed over unchanged: no shell ever sees them.
// Any other existing file, and a URL, opens with the desktop's program for its type (xdg-open).
// The working directory is WorkingFolder, or the file's own folder when that is empty. Returns
// ShellExecuteSucceeded, or a value of 32 and below; then GetLastErrorText says why.
int ShellExecuteFile(const QString& FileName, const QStringList& Arguments,
                     const QString& WorkingFolder = QString());
// The same with the arguments in one text, split by SplitCommandLineParameters.
int ShellExecuteFile(const QString& FileName, const QString& Parameters = QString());

// Whether the desktop's opener would run the file instead of showing it: a program, a script, a
// desktop entry or another kind that runs code when opened, by its content or by its name, exec
// bit or not. Every opener of files for the user asks it first.
bool FileRunsWhenOpened(const QString& FileName);

// Opens a document that may have come from outside (a finding of another practice) with the
// desktop's program, as ShellExecuteFile does, but only a viewable kind: pdf, txt, csv, rtf, xml,
// png, jpg, jpeg, gif, bmp, tif or tiff, whose content agrees with its extension and which carries
// no exec bit, so a script or program dressed as a document never reaches the desktop's opener.
// Anything else is traced and gets SE_ERR_NOASSOC.
int ShellOpenDocument(const QString& FileName);
// The same; the desktop's opener tells only once it has ended that no program takes the file's
// type, so NoProgram runs later in the event loop when it says so.
int ShellOpenDocument(const QString& FileName, std::function<void()> NoProgram);

// Whether the desktop's opener (xdg-open) is on the PATH: without it no file opens by its type.
bool DesktopOpenerAvailable();

// Splits a parameter text the way Windows programs split their command line: blanks and tabs
// separate; double quotes group (a pair "" inside quotes is one quote); backslashes are literal
// except before a quote, where each pair gives one backslash and an odd one makes the quote literal.
QStringList SplitCommandLineParameters(const QString& Parameters);

// The system's message text for the last error code (errno).
QString GetLastErrorText();

// The fixed version record (Windows' VS_FIXEDFILEINFO) of a file: the Korvanta programs carry one,
// Windows programs too. Each part keeps its low 8 bits. False, and all parts 0, without a record.
bool GetFileVersion(const QString& FileName, quint8& Major, quint8& Minor, quint8& Release, quint8& Build);
// "Major.Minor.Release.Build", empty without a record; CutZeros drops every trailing ".0".
QString GetFileVersionStr(const QString& FileName, bool CutZeros);

enum TWindowsVersion : int {
    wvUnknown = 0,
    wvWin95 = 1,
    wvWin95OSR2 = 2,
    wvWin98 = 3,
    wvWin98SE = 4,
    wvWinME = 5,
    wvWinNT3 = 6,
    wvWinNT4 = 7,
    wvWin2000 = 8,
    wvWinXP = 9,
    wvVista = 10,
};

// The kind's name: "unknown", "Win95", ... "Vista".
QString WindowsVersionName(TWindowsVersion Version);

// No Windows here: wvUnknown, VersionName "unknown", and VersionText in the original's form with
// the kernel's version ("Version 6.1, Build 0" for the kernel 6.1.0). VersionName is written
// last, so one variable passed twice ends up with the name.
TWindowsVersion GetWindowsVersion(QString& VersionText, QString& VersionName);

} // namespace korvanta
