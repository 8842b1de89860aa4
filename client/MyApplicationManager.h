#pragma once

#include "EventHandlerUtils.h"

#include <QString>

class QObject;

// The client's application services that lower libraries reach through the event hub: the colour
// picker, the tree export and the column dialog, and the outside restart program. One instance
// for the program (MyApplicationManager()). Main thread only.
namespace korvanta {

class TMyApplicationManager {
public:
    // The folder of "Restarter"; the program's own folder unless a test names another.
    QString ProgramFolder;

    // "Restarter" in ProgramFolder, the program that puts a prepared update in place and starts
    // the client again. Not shipped with the client: installations that update bring it.
    QString RestarterFileName() const;
    // "Restarter.Ini" in the documents data folder, the restart program's only parameter.
    static QString RestarterIniFileName();

    // Whether the restart program exists; a failing test is reported and answers false.
    bool ExistRestarter() const;
    // Starts the restart program with the ini file's path, in ProgramFolder. False only when it is
    // missing (reported); a start that fails is reported and answers true all the same.
    bool StartRestarter() const;

    // The colour picker on StartColor; the chosen colour in ResultColor. The change callback and
    // the colour panel are not used.
    bool ExecuteColorDialog(QObject* Sender, int StartColor, const TOnChangeFarbauswahl& OnChange,
                            QObject* ColorPanel, int& ResultColor);
    // Only for a string tree: the export dialog, or the column dialog, modal.
    void ExecuteTvExport(QObject* Sender, QObject* aTv);
    void ExecuteEditTvColumns(QObject* Sender, QObject* aTv);

    // The online update's progress window (TfrmOnlineUpdateInfo): made and drawn at once unless it
    // is shown already; the set's description shown; closed.
    void ShowfrmOnlineUpdate(QObject* Sender);
    void UpdatefrmOnlineUpdate(QObject* Sender, QObject* UpdateInfo);
    void ClosefrmOnlineUpdate(QObject* Sender);
    // The client's part: the event hub's three online-update hooks to the operations above.
    void WireOnlineUpdateHooks();

    // What the client and the viewer wire at start: the event hub's colour, export and column
    // dialogs to this manager and its tree view and background dialogs to WindowsManager(), the
    // keyboard's global shortcuts, and the painted button bar of the tool-bar manager.
    void WireApplicationHooks();
};

TMyApplicationManager& MyApplicationManager();

} // namespace korvanta
