/*
 * Runs the online update: the timed check and the direct request both end in one private download,
 * which leaves the work to a temporary TServerUpdateManager and then compares the installed
 * version before and after to learn whether a set went in. The update options are shared with the
 * rest of the program, so DoUpdate keeps a second download or a reload away while one runs. The
 * version and time noted in the manager outlive a reload from an older file. Building a set runs
 * the other way: the builder calls back into OnMakeUpdateFiles for its files.
 */
#include "MyUpdateManager.h"

#include "EventHandlerUtils.h"
#include "KorvantaClientUtils.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaXMLManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "update/ClientUpdateManager.h"
#include "update/OnlineUpdateUtils.h"
#include "update/ServerUpdateManager.h"
#include "update/UpdateOptions.h"

#include <algorithm>
#include <memory>

namespace korvanta {

namespace {

// constinit makes the slot ready before any dynamic initialisation runs, so the order in which
// source files are initialised does not matter for it.
constinit GlobalSlot<TMyUpdateManager> g_myUpdateManager;

const QString MyUpdateManagerUpdateName = QStringLiteral("KorvantaClient");

// The files of a set, below the program folder, and where they go. The private key of the old
// TLS set never travels, and the crypto libraries are the system's.
struct TMyUpdateManagerFile {
    const char* Path;
    const char* TargetFolder;
};
// Path is appended to ProgramFolder as it stands, hence the leading slash, while TargetFolder is
// written with backslashes. With ProgramFolder "/opt/k" the sixth row reads
// "/opt/k/Images/MainImageList16x16.Bin" and names "\Images" as its target.
constexpr TMyUpdateManagerFile MyUpdateManagerFiles[] = {
    {"/KorvantaClient", "\\"},
    {"/KorvantaClientService", "\\"},
    {"/KorvantaClientServiceViewer", "\\"},
    {"/Restarter", "\\"},
    {"/Restart.sh", "\\"},
    {"/Images/MainImageList16x16.Bin", "\\Images"},
    {"/Images/Images32x32/MainImageList32x32.Bin", "\\Images\\Images32x32"},
    {"/Images/Images48x48/MainImageList48x48.Bin", "\\Images\\Images48x48"},
    {"/Images/Images64x64/MainImageList64x64.Bin", "\\Images\\Images64x64"},
    {"/Images/Images128x128/MainImageList128x128.Bin", "\\Images\\Images128x128"},
};

} // namespace

TMyUpdateManager& MyUpdateManager() {
    return g_myUpdateManager.Get();
}

void ResetMyUpdateManager() {
    g_myUpdateManager.Reset();
}

void DownloadForeignUpdate() {
    AnsiString messageID;
    QByteArray xml;
    KorvantaXMLManager().CreateXMLDownloadForeignUpdate(messageID, xml);
    if (!xml.isEmpty())
        KorvantaInterface().DownloadLocalForeignUpdate(xml, messageID);
}

void GetForeignUpdate() {
    AnsiString messageID;
    QByteArray xml;
    KorvantaXMLManager().CreateXMLGetForeignUpdate(messageID, xml);
    if (!xml.isEmpty())
        KorvantaInterface().GetLocalForeignUpdate(xml, messageID);
}

TMyUpdateManager::TMyUpdateManager(QObject* parent)
    : TStreamableClass(parent), ProgramFolder(GetProgramFolder()) {}

bool TMyUpdateManager::DownloadUpate() {
    // The path chosen here is not read before the download; it only receives the record when a set
    // was installed.
    return download(OptionsFileName.isEmpty() ? KorvantaClientManager().GetUpdateOptionsBinFile()
                                              : OptionsFileName);
}

bool TMyUpdateManager::download(const QString& OptionsFile) {
    if (DoUpdate)
        return false;
    // The progress window lets events run when its text changes, so a timer tick or a click can
    // arrive in the middle of a download. The flag is set before the window is shown so that
    // either one returns at once.
    DoUpdate = true;
    const int trace = Logger().EnterMethode(QStringLiteral("TMyUpdateManager.DownloadUpate..."));
    Report(ptInfo, QStringLiteral("Test auf neue Updates..."));
    bool result = false;
    TUpdateOptions& options = UpdateOptions();
    // A rise above this value shows that a set was installed, whatever result says. With 21 here
    // and 22 afterwards the installation is recorded even if a later step threw.
    const int versionBefore = options.LastInstalledVersion();
    auto* downloader = new TServerUpdateManager(this);
    try {
        downloader->ProgramFolder = ProgramFolder;
        downloader->SetDownloadMode(DownloadModeHTTP);
        downloader->SetUseIndy(true);
        EventHandler().ShowfrmOnlineUpdate(this);
        result = downloader->DownloadUpate(MyUpdateManagerUpdateName, &UpdateOptions(), nullptr,
                                           UpdateCryptModeNone);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TMyUpdateManager.DownloadUpate... ") + ExceptionMessage(e));
        result = false;
    }
    // The window goes and the flag clears whatever the download did.
    try {
        // A try of its own: an error while closing must not skip the delete, the record and the
        // reset of DoUpdate below.
        EventHandler().ClosefrmOnlineUpdate(this);
    } catch (const std::exception& e) {
        Report(ptException, QStringLiteral("TMyUpdateManager.DownloadUpate... ") + ExceptionMessage(e));
    }
    // Freed now and not left to its parent, so that repeated checks do not pile up downloaders.
    delete downloader;
    // Recorded before anything else can reload the options or restart the program.
    if (options.LastInstalledVersion() > versionBefore) {
        FInstalledVersion = std::max(FInstalledVersion, options.LastInstalledVersion());
        FInstalled = options.LastInstalled();
        if (options.SaveToFile(OptionsFile)) {
            options.Changed = false;
        } else {
            ApplicationManager().ExcludeApplicationState(asExitProcess);
            ApplicationManager().ExcludeApplicationState(asRestart);
            Report(ptError, QStringLiteral("TMyUpdateManager.DownloadUpate... ") + OptionsFile +
                                QStringLiteral(" kann nicht gespeichert werden: das installierte Update ist "
                                               "nicht vermerkt, der Neustart unterbleibt!"));
        }
    }
    DoUpdate = false;
    Logger().LeaveMethode(trace);
    return result;
}

bool TMyUpdateManager::CreateUpdate() {
    TServerUpdateManager builder;
    builder.ProgramFolder = ProgramFolder;
    // Called from within MakeUpdateFiles below, which is why it has to be set before that call.
    builder.OnMakeUpdateFiles = [this](TServerUpdateManager* Sender, TClientUpdateManager* Update) {
        return OnMakeUpdateFiles(Sender, Update);
    };
    TClientUpdateManager update;
    update.SetUpdateCryptMode(UpdateCryptModeNone);
    update.SetVersion(22);
    update.SetCreated(ToDateTime(Clock().Now()));
    update.SetApplicationName(AnsiString(MyUpdateManagerUpdateName));
    update.SetDisplayName(AnsiString("Korvanta Derudi-Client"));
    // The set is saved only after its files were collected; when collecting fails, the second call
    // is not made.
    if (!builder.MakeUpdateFiles(&update) || !builder.SaveUpdateFile(&update, MyUpdateManagerUpdateName))
        return false;
    // Clients take only sets the publisher's key vouches for.
    Report(ptWarning, QStringLiteral("Das Update ist nicht signiert: vor der Veröffentlichung mit "
                                     "\"KorvantaUpdateSigner sign --name KorvantaClientUpdate\" signieren!"));
    return true;
}

bool TMyUpdateManager::OnMakeUpdateFiles(TServerUpdateManager* Sender,
                                         TClientUpdateManager* ClientUpdateManager) {
    for (const TMyUpdateManagerFile& file : MyUpdateManagerFiles)
        Sender->AddUpdateFile(ClientUpdateManager, AnsiString(ProgramFolder + QLatin1String(file.Path)),
                              AnsiString(file.TargetFolder));
    // True says that the list was gone through, not that each file was found.
    return true;
}

bool TMyUpdateManager::CheckOnTimer(const QString& OptionsFileName,
                                    const std::function<bool()>& SaveChangedValues) {
    // A running download holds the options; a reload now would drop what it records.
    if (DoUpdate)
        return false;
    TUpdateOptions& options = UpdateOptions();
    options.LoadFromFile(OptionsFileName);
    // The file can lag behind this run, for instance when saving after an installation failed.
    // With 22 noted and 21 in the file the options get 22 back, so the same set does not look new
    // again; with 23 in the file the note rises to 23 instead.
    if (options.LastInstalledVersion() < FInstalledVersion) {
        options.SetLastInstalledVersion(FInstalledVersion);
        options.SetLastInstalled(FInstalled);
    } else {
        FInstalledVersion = options.LastInstalledVersion();
        FInstalled = options.LastInstalled();
    }
    // The interval must be exceeded, not just reached: with a last request at 100.0 and an
    // interval of 0.5, a check at 100.5 still waits. Switched-off checks return here too, but
    // after the reload.
    if (!options.Active() || ToDateTime(Clock().Now()) - options.LastRequest() <= options.RequestInterval())
        return false;
    download(OptionsFileName);
    // Also after a failed check: the next one waits a whole interval.
    options.SetLastRequest(ToDateTime(Clock().Now()));
    // An empty function is allowed; the new stamp then stays in memory only.
    if (SaveChangedValues)
        SaveChangedValues();
    return true;
}

} // namespace korvanta
