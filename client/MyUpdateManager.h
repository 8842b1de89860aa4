#pragma once

#include "stream/StreamableClass.h"

#include <QString>

#include <functional>

namespace korvanta {

class TClientUpdateManager;
class TServerUpdateManager;

// The client's side of the online update: the timed check, one download of the update
// "KorvantaClient" through the update layer (which verifies the publisher's signature, every
// file's size and SHA-256 before anything is put in place), and the building of a new set from
// the installed program files. The progress window follows the event hub's show, update and close
// hooks. No display needed, so the service shares it. Main thread only.
class TMyUpdateManager : public TStreamableClass {
    Q_OBJECT

public:
    explicit TMyUpdateManager(QObject* parent = nullptr);

    // A download is running: further downloads and the timed check wait.
    bool DoUpdate = false;
    // The installation the update replaces and the set is built from; the running program's
    // folder unless a test names another.
    QString ProgramFolder;
    // Where the update options are kept; empty: "UpdateOptions.Bin" of the data tree.
    QString OptionsFileName;

    // One check and, when the server has a newer set, its installation. A running download
    // answers false at once; otherwise false when a fetch, a check or the installation failed.
    // An installed set is written to the options file at once, before the restart it asks for;
    // when that fails the restart is called off (reported), as the new process would install the
    // same set again.
    bool DownloadUpate();
    // Builds the set of the installed program files into ProgramFolder's "Updates", unsigned: the
    // publisher signs it before it is served. True when it was saved.
    bool CreateUpdate();
    // Adds the program files and picture lists to the set; a missing file is reported and left
    // out.
    bool OnMakeUpdateFiles(TServerUpdateManager* Sender, TClientUpdateManager* ClientUpdateManager);

    // The work of the periodic timer: unless a download runs, reloads OptionsFileName and, when
    // checks are on and the last is older than the interval, checks, stamps LastRequest and has
    // SaveChangedValues write it. True when it checked. A reload never takes back a set this run
    // installed or read as installed: a file that says less keeps the record.
    bool CheckOnTimer(const QString& OptionsFileName, const std::function<bool()>& SaveChangedValues);

private:
    bool download(const QString& OptionsFile);
    // The newest set this run installed or read as installed, and when: 0 before any.
    int FInstalledVersion = 0;
    double FInstalled = 0;
};

TMyUpdateManager& MyUpdateManager();
// The manager made afresh, as a new process has it (tests).
void ResetMyUpdateManager();

// The network interface's foreign-update events, as the client and the service answer them: the
// download request ("downloadforeignupdates") and the list request ("getforeignupdates") built by
// the XML manager and sent through the interface; nothing when the builder gives no text.
void DownloadForeignUpdate();
void GetForeignUpdate();

} // namespace korvanta
