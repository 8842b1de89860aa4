#pragma once

class QCoreApplication;

// Qt's own texts (the file and colour dialogs, the buttons of message boxes, the edits' context
// menus) in German, from Qt's installed translations ("qtbase_de"). Installing again keeps the one
// translator; without the translation files Qt stays English. Main thread.
namespace korvanta {

// True when Qt's German texts are installed (now or before).
bool InstallQtGermanTranslations(QCoreApplication& App);
void RemoveQtGermanTranslations(QCoreApplication& App);

} // namespace korvanta
