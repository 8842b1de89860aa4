#pragma once

#include <QString>

class QObject;

// The client's application services: the online update's progress window, which lower libraries
// reach through the event hub, and the outside restart program. One instance for the program
// (MyApplicationManager()). What the client shares with the viewer is WireApplicationHooks
// (ApplicationHooks.h). Main thread only.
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

    // The online update's progress window (TfrmOnlineUpdateInfo): made and drawn at once unless it
    // is shown already; the set's description shown; closed.
    void ShowfrmOnlineUpdate(QObject* Sender);
    void UpdatefrmOnlineUpdate(QObject* Sender, QObject* UpdateInfo);
    void ClosefrmOnlineUpdate(QObject* Sender);
    // The client's part: the event hub's three online-update hooks to the operations above.
    void WireOnlineUpdateHooks();
};

TMyApplicationManager& MyApplicationManager();

} // namespace korvanta
