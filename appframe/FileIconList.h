#pragma once

#include <QString>

// The shared list of file icons (16 x 16, with alpha) that the document lists and the record
// tree draw from: the desktop's icon of each kind of file (QFileIconProvider, the icon theme's
// picture of the file's type), added once per kind. Program files (".exe", any case) are kept by
// their full path, other files by extension (a name without extension is asked each time), all
// folders share one picture. A file need not exist: its name gives its type. Main thread only.
namespace korvanta {

class TPngImageList;

// Creates the list on first use; true.
bool InitFileIconList();
// The list, created on first use; it lives to the end of the program.
TPngImageList& FileIconList();
// The picture of the file's icon in FileIconList(), added on first use; -1 for an empty name or
// when the desktop gives no icon.
int GetFileIconIndex(const QString& FileName);

// Where the desktop names no icon theme of its own (a bare window manager leaves Qt at "hicolor",
// which holds no file types), the programs draw their file and dialog icons from Debian's Breeze
// theme; a desktop's own theme stays. Remove restores what the desktop named.
void InstallProgramIconTheme();
void RemoveProgramIconTheme();

} // namespace korvanta
