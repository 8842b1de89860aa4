#pragma once

#include "runtime/NotifyEvent.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "transfer/FTPUtils.h"
#include "transfer/HTTPUtils.h"
#include "update/OnlineUpdateUtils.h"

#include <functional>

namespace korvanta {

class TClientUpdateManager;
class TServerUpdateManager;
class TUpdateOptions;

// Fills an update set (calls AddUpdateFile for each file); true when it is complete.
using TOnMakeUpdateFiles =
    std::function<bool(TServerUpdateManager* Sender, TClientUpdateManager* ClientUpdateManager)>;

// One run of the online update, and the building of update sets on the publisher's computer.
//
// A set on the update server is four files named after the update ("KorvantaClient"): the
// information file ("UpdateInfo.bin"), the package ("Update.bin") and the publisher's manifest and
// signature of both ("Update.manifest", "Update.sig", TForeignUpdateManifest). DownloadUpate fetches
// them over HTTP or FTP (OnlineUpdateSettings) into the data tree's "Downloads" folder, the
// manifest first: nothing is read that the manifest does not confirm under the installation's
// public key (TKorvantaInterface::ForeignUpdatePublicKeyFile), and nothing is installed unless all
// of it is. Every run adds its lines to "Downloads/Protocol.txt".
//
// A working object that is never saved; main thread only.
class TServerUpdateManager : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TUpdateCryptMode UpdateCryptMode READ UpdateCryptMode WRITE
                   SetUpdateCryptMode)
    Q_PROPERTY(bool UseIndy READ UseIndy WRITE SetUseIndy)
    Q_PROPERTY(QString LogPath READ LogPath WRITE SetLogPath)
    Q_PROPERTY(korvanta::OnlineUpdateUtils::TDownloadMode DownloadMode READ DownloadMode WRITE SetDownloadMode)
    Q_CLASSINFO("korvanta.events", "OnMakeUpdateFiles")

    KORVANTA_STORED_FIELD(TUpdateCryptMode, UpdateCryptMode, UpdateCryptModeCodec)
    KORVANTA_STORED_FIELD(bool, UseIndy, false)
    KORVANTA_STORED_FIELD(QString, LogPath, {})
    KORVANTA_STORED_FIELD(TDownloadMode, DownloadMode, DownloadModeHTTP)

public:
    explicit TServerUpdateManager(QObject* parent = nullptr);
    ~TServerUpdateManager() override;

    TOnMakeUpdateFiles OnMakeUpdateFiles;
    // The installation's folder; the running program's unless set (tests, the publisher's tool).
    QString ProgramFolder;
    // Where SaveUpdateFile writes a set; ProgramFolder + "/Updates" when empty.
    QString SetFolder;

    // One check and, when the server has a newer set, its download and installation. FileName is
    // the update name. True when there was no newer set or it was installed completely; false
    // when a fetch, a check or the installation failed (the version is then not recorded). Only a
    // complete installation sets LastInstalled and LastInstalledVersion of UpdateOptions.
    bool DownloadUpate(const QString& FileName, TUpdateOptions* UpdateOptions, const TNotifyEvent& InfoRestartApp,
                       TUpdateCryptMode UpdateCryptMode);

    // Adds an update to ClientUpdateManager with its version and names, then has
    // OnMakeUpdateFiles fill it.
    bool MakeUpdateFiles(TClientUpdateManager* ClientUpdateManager);
    // Adds the file FileName (its full path) to the first update, for TargetFolder ("\" or
    // "\Images").
    bool AddUpdateFile(TClientUpdateManager* ClientUpdateManager, const AnsiString& FileName,
                       const AnsiString& TargetFolder);
    // Writes the package (FileName + "Update.bin") and its information file (FileName +
    // "UpdateInfo.bin"), both in the package's UpdateCryptMode, into SetFolder.
    bool SaveUpdateFile(TClientUpdateManager* ClientUpdateManager, const QString& FileName);

    // The transfer managers' reports, to the report channel.
    void OnFTPInfoMessage(TFTPManager* Sender, TFTPInfoType FTPInfoType, const QString& Info);
    void OnHTTPInfoMessage(THTTPManager* Sender, THTTPInfoType HTTPInfoType, const QString& Info);

private:
    class TRun;
};

} // namespace korvanta
