#pragma once

#include "Languages.h"

#include <memory>

class QObject;

// The program's four word lists, loaded once at start and kept until the end:
//   Application  the client's own windows and messages
//   Library      the shared units: dialogs, standard actions, menus, weekday names, global words
//   InterRun     the script interpreter's messages
//   Printer      printing
// Each accessor gives null until the list is loaded; Gw and Gwa of a null list give
// "Language-Error", so code that runs before (or without) the lists never fails on them.
namespace korvanta {

struct TWordLists {
    std::unique_ptr<TLanguages> Application;
    std::unique_ptr<TLanguages> Library;
    std::unique_ptr<TLanguages> InterRun;
    std::unique_ptr<TLanguages> Printer;
};

TWordLists& WordLists();
// Frees the four lists (tests).
void ResetWordLists();

inline TLanguages* ApplicationLanguages() {
    return WordLists().Application.get();
}
inline TLanguages* LibraryLanguages() {
    return WordLists().Library.get();
}
inline TLanguages* InterRunLanguages() {
    return WordLists().InterRun.get();
}
inline TLanguages* PrinterLanguages() {
    return WordLists().Printer.get();
}

// Creates one list, loads "<ListName>.Lan" from LanguagesFolder, imports the text updates below
// it (CheckUpdates, moving imported files aside) and returns the list. When the list then holds
// no language, the program cannot show a single text: the message says which file is missing, and
// the process ends with exit code 1. The service (ServiceMode) reports the same as ptError and runs
// on with the empty list.
std::unique_ptr<TLanguages> LoadLanguage(QObject* Owner, const QString& LanguagesFolder,
                                         const QString& ListName);

// Loads the four lists in the order Application, Library, InterRun, Printer from
// LanguagesFolder (the system folder + "/Languages") into the program-wide variables.
void LoadWordLists(QObject* Owner, const QString& LanguagesFolder);

// A text of the reference language in the active language, looked up in the lists Application,
// Library, InterRun and Printer in turn: the active language's word at the text's position in the
// first list whose reference language holds it (the reference word when that one is empty or
// missing). Default for empty text; when no list holds the text, what the Printer list gave
// ("Language-Error", or Default when it has no active language).
QString TranslateText(const QString& Text, const QString& Default);

} // namespace korvanta
