/*
 * Takes the background service through start, delayed initialisation, event handling, saving and
 * stop. ServiceStart sets up paths, log, callbacks and the first settings, then enables one timer;
 * three seconds later its handler loads the remaining settings, opens the store, activates the
 * network interface and enables the timers for the periodic work. Events posted to the thread
 * window arrive in DoWndProc, which writes reports to the journal, passes them to the viewers and
 * hands viewer messages to the message handler. The settings live in global objects that the
 * loaders fill and SaveChangedValues writes back. ServiceStop shuts the parts down in a fixed
 * order.
 */
#include "KorvantaClientServiceUnit.h"

#include "ClientStartUp.h"
#include "DBEngine.h"
#include "FolderLayout.h"
#include "IndyServerMessagesUtils.h"
#include "KorvantaClientUtils.h"
#include "KorvantaDocumentImport.h"
#include "MandantenUtils.h"
#include "MemIniFile.h"
#include "MessageHandlerUtils.h"
#include "MyUpdateManager.h"
#include "OptionsUtils.h"
#include "RunsManager.h"
#include "ServerSocketManagerUtils.h"
#include "ServiceJournal.h"
#include "ServiceViewManagerUtils.h"
#include "ServiceViewerAuth.h"
#include "SettingsFiles.h"
#include "SystemUtils.h"
#include "connection/KorvantaInterface.h"
#include "connection/LocalBindingsUtils.h"
#include "connection/SocketEnums.h"
#include "connection/WSAManagerUtils.h"
#include "core/Timer.h"
#include "exchange/KorvantaFormHelper.h"
#include "exchange/KorvantaFormManager.h"
#include "interpreter/InterCommands.h"
#include "link/MyEventHandler.h"
#include "os/ShellUtils.h"
#include "runtime/ApplicationManager.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "update/UpdateOptions.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace korvanta {

namespace {

const QString ServiceFileReportPrefix = QStringLiteral("TKorvantaClientServiceModul... ");

void serviceReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, Text);
}

// Runs Step and drops whatever it raises: the stop goes on whatever fails.
template <class F> void ignoringFailure(F&& Step) {
    // The catch takes every exception type, not just std::exception. A result is dropped as well:
    // the lambda around SaveChangedValues returns nothing, so a save that gives false does not
    // hold up the stop either.
    try {
        Step();
    } catch (...) {
    }
}

} // namespace

// Gives the module an object that events can be posted to. DoWndProc sees each event first; what
// it does not handle goes on to QObject::event, so Qt's own events still work. As a child of the
// module it is deleted along with it.
class TKorvantaClientServiceModul::TThreadWindow : public QObject {
public:
    explicit TThreadWindow(TKorvantaClientServiceModul& Modul) : QObject(&Modul), FModul(Modul) {}
    bool event(QEvent* Event) override { return FModul.DoWndProc(Event) || QObject::event(Event); }

private:
    TKorvantaClientServiceModul& FModul;
};

// Creates all timers switched off, so nothing runs until ServiceStart enables TimerIniApplication.
// Intervals are in milliseconds.
TKorvantaClientServiceModul::TKorvantaClientServiceModul(QObject* parent)
    : QObject(parent), ProgramFolder(GetProgramFolder()),
      ProgramFile(QCoreApplication::applicationFilePath()), FJournalStream(JournalStreamSet()) {
    using M = TKorvantaClientServiceModul;
    TimerIniApplication = createTimer("TimerIniApplication", 3000, &M::TimerIniApplicationTimer);
    TimerActivateSocketServer =
        createTimer("TimerActivateSocketServer", 3000, &M::TimerActivateSocketServerTimer);
    // This interval and the next are starting values: TimerIniApplicationTimer replaces 60000 by
    // 30000 here and 35000 by 60000 for the confirmations before it enables the two timers.
    TimerImportKorvantaDocuments =
        createTimer("TimerImportKorvantaDocuments", 60000, &M::TimerImportKorvantaDocumentsTimer);
    TimerImportConfirmations =
        createTimer("TimerImportConfirmations", 35000, &M::TimerImportConfirmationsTimer);
    TimerSendDocuments = createTimer("TimerSendDocuments", 15000, &M::TimerSendDocumentsTimer);
    TimerSave = createTimer("TimerSave", 30000, &M::TimerSaveTimer);
    TimerSendStatus = createTimer("TimerSendStatus", 15000, &M::TimerSendStatusTimer);
    TimerOnlineUpdate = createTimer("TimerOnlineUpdate", 90000, &M::TimerOnlineUpdateTimer);
    // Not enabled with the other timers: it stands for a requested restart, and OnInfoRestartApp
    // switches it on.
    TimerRestart = createTimer("TimerRestart", 1000, &M::TimerRestartTimer);
}

// Clears exactly those callbacks from wireEventHandlers that capture this. The remaining ones
// capture the hub or nothing, so they hold no pointer to the module. A new callback that captures
// this has to be cleared here too.
TKorvantaClientServiceModul::~TKorvantaClientServiceModul() {
    // The globals outlive the module: nothing may call into it afterwards.
    TMyEventHandler& hub = MyEventHandler();
    hub.OnImportKorvantaDocument = nullptr;
    hub.OnCheckOnlineUpdateNow = nullptr;
    hub.OnInfoRestartApp = nullptr;
    KorvantaInterface().OnDownloadForeignUpdate = nullptr;
    KorvantaInterface().OnDownloadFromNetServer = nullptr;
}

// Makes the module the timer's parent, which ties their lifetimes together, so the lambda's
// captured this stays valid while the timer exists. The timer is returned switched off; enabling
// it is left to the caller.
TTimer* TKorvantaClientServiceModul::createTimer(const char* Name, int Interval,
                                                 void (TKorvantaClientServiceModul::*Handler)(QObject*)) {
    auto* timer = new TTimer();
    timer->setParent(this);
    timer->SetName(QLatin1String(Name));
    timer->SetEnabled(false);
    timer->SetInterval(Interval);
    timer->SetOnTimer([this, Handler](QObject* Sender) { (this->*Handler)(Sender); });
    return timer;
}

// ServiceStop and restartPrepare use this list to switch everything off. A timer added to the
// constructor must be added here as well, or it would go on firing into parts that are already
// closed.
QList<TTimer*> TKorvantaClientServiceModul::Timers() const {
    return {TimerIniApplication,      TimerActivateSocketServer, TimerImportKorvantaDocuments,
            TimerImportConfirmations, TimerSendDocuments,        TimerSave,
            TimerSendStatus,          TimerOnlineUpdate,         TimerRestart};
}

// ---- Service control ----

void TKorvantaClientServiceModul::ServiceCreate() {
    serviceReport(ptInfoDetail, QStringLiteral("Korvanta Client-Dienst wird erzeugt..."));
    // The two states end at different times: asFormCreate at the end of ServiceStart, asLoading at
    // the end of TimerIniApplicationTimer.
    ApplicationManager().SetApplicationStates(ApplicationStateBit(asLoading) |
                                              ApplicationStateBit(asFormCreate));
}

// Does the part of the start that has to be done before the event loop takes over and leaves the
// rest to TimerIniApplication. It catches nothing itself: an exception that leaves one of the
// steps ends the start and reaches the caller.
bool TKorvantaClientServiceModul::ServiceStart() {
    // 1.
    ApplicationManager().SetApplicationStates(ApplicationStateBit(asLoading) |
                                              ApplicationStateBit(asFormCreate));
    ServiceMode = true;
    FJournalStream = JournalStreamSet();
    // 2.
    if (!FThreadWindow)
        FThreadWindow = new TThreadWindow(*this);
    // Set before the first report of the start, so that this report already finds its receiver. A
    // repeated start keeps the window it has.
    ProtocolManager().SetThreadWindowHandle(FThreadWindow);
    // 3.
    serviceReport(ptInfoDetail, QStringLiteral("Korvanta Client-Dienst wird gestartet..."));
    // 4.
    ProtocolTypes = DeliveredProtocolTypes;
    ApplicationVersion = GetFileVersionStr(ProgramFile, true);
    ApplicationTitle = QLatin1String(Title);
    ApplicationCaption = ApplicationTitle;
    ApplicationSubFolder = QLatin1String(ServiceApplicationSubFolder);
    // 5.
    WSAManager().InitialisizeWSA();
    CheckFolder(nullptr, ProgramFolder);
    // 6. The marker lies in the program folder; the log in its "Protocol" folder, which is the
    // data tree's when the program folder is not writable.
    Logger().LogFileMode = LogFileModeFile;
    Logger().CheckActive(ProgramFolder + QStringLiteral("/KorvantaClient.log"),
                         ProtocolFolder + QStringLiteral("/KorvantaClient.log.txt"));
    Logger().WriteEmptyRow();
    Logger().Write(QString(75, QLatin1Char('-')));
    Logger().Write(QStringLiteral("Start Korvanta-Client Dienst..."));
    const int trace = Logger().EnterMethode(QStringLiteral("TKorvantaClientServiceModul.ServiceStart..."));
    // 7. - 11.
    LoadStartSettings(this);
    // 12.
    wireEventHandlers();
    // 13.
    const TKorvantaClientManager& files = KorvantaClientManager();
    LoadSettingsFile(Options(), files.GetOptionsBinFile(), QStringLiteral("Optionen"),
                     ServiceFileReportPrefix);
    // The order counts: the file's values are loaded, then validated, and ForceDirectories comes
    // last so that it works with the validated ones.
    Options().ValidateProperties();
    Options().ForceDirectories();
    LoadSettingsFile(LocalOptions(), files.GetLocalOptionsBinFile(), QStringLiteral("Lokale Optionen"),
                     ServiceFileReportPrefix);
    // 14.
    StartScriptGlobals();
    // 15.
    RunsManager().Run(ProtocolFolder, AnsiString("KorvantaClientService"));
    // The handler needs a running event loop, so the remaining settings, the store and the network
    // follow about three seconds after this call, not within it.
    TimerIniApplication->SetEnabled(true);
    ApplicationManager().ExcludeApplicationState(asFormCreate);
    Logger().LeaveMethode(trace);
    // Tells systemd that the start is complete. The delayed initialisation is still to come at
    // this point; its outcome is shown later through the STATUS lines.
    NotifyServiceManager(QStringLiteral("READY=1"));
    return true;
}

// Runs before the interface is activated in TimerIniApplicationTimer, so the callbacks are in
// place when the first document or confirmation comes in. The destructor must undo whatever is
// bound to this here.
void TKorvantaClientServiceModul::wireEventHandlers() {
    TMyEventHandler& hub = MyEventHandler();
    hub.OnImportKorvantaDocument = [this](QObject* Sender, TTransferDocument* Document) {
        return OnImportKorvantaDocument(Sender, Document);
    };
    hub.OnCheckOnlineUpdateNow = [this](QObject* Sender) { OnCheckOnlineUpdateNow(Sender); };
    hub.OnInfoRestartApp = [this](QObject* Sender) { OnInfoRestartApp(Sender); };

    TKorvantaInterface& network = KorvantaInterface();
    network.OnDownloadForeignUpdate = [this](QObject* Sender) { OnDownloadForeignUpdate(Sender); };
    network.OnDownloadFromNetServer = [this](QObject* Sender) { OnDownloadFromNetServer(Sender); };
    // Goes through the hub instead of calling the module, so the lambda captures the hub alone and
    // need not be cleared by the destructor.
    network.OnImportKorvantaDocument = [&hub](TTransferDocument* Document) {
        return hub.ImportKorvantaDocument(&hub, Document);
    };
    // Without it the confirmations the timer fetches would be left on the server unread.
    network.OnImportConfirmation = [](QObject* Sender, const AnsiString& ConfirmationID,
                                      const QByteArray& XMLString) {
        KorvantaFormHelper().OnImportConfirmation(Sender, ConfirmationID, XMLString);
    };
    SetSendingBufferFolder();
    // The status lines show the update settings as this service keeps them.
    ServiceViewManager().OnGetUpdateState = [] {
        // The options are read at each call, not copied when the callback is set. It can therefore
        // be set here although the update settings are loaded later, in TimerIniApplicationTimer.
        const TUpdateOptions& options = UpdateOptions();
        return TServiceViewManager::TUpdateState{options.Active(), options.LastInstalledVersion(),
                                                 options.LastInstalled()};
    };
}

// Second half of the start, run once: the timer switches itself off first. The steps share one try
// block, so one that throws skips all that follow, including the enabling of the periodic timers.
void TKorvantaClientServiceModul::TimerIniApplicationTimer(QObject*) {
    TimerIniApplication->SetEnabled(false);
    const int trace = Logger().EnterMethode(QStringLiteral("TimerIniApplicationTimer..."));
    try {
        const TKorvantaClientManager& files = KorvantaClientManager();
        // 2. Word 13 is reported when the store does not open; the service runs on without it and
        // each document import tries again.
        DBEngine().OpenAtStart(false);
        // 3.
        LoadSettingsFile(Mandanten(), files.GetMandantenBinFile(), QStringLiteral("Mandanten"),
                         ServiceFileReportPrefix);
        // Has to come before readTeskIni, whose values replace the loaded ones, and both before
        // DoActivate, so that the interface is activated with the final address and port.
        LoadSettingsFile(KorvantaInterface(), files.GetKorvantaInterfaceBinFile(),
                         QStringLiteral("Korvanta-Schnittstelle"), ServiceFileReportPrefix);
        // 4.
        readTeskIni();
        // 5.
        KorvantaInterface().DoActivate(true);
        LoadSettingsFile(UpdateOptions(), files.GetUpdateOptionsBinFile(), QStringLiteral("Update-Optionen"),
                         ServiceFileReportPrefix);
        // 6.
        Options().SetTCPSocketMode(TCPSocketModeWinSock);
        // 7. - 9.
        MessageHandler().DoInitialisizeServer();
        // Done before TimerActivateSocketServer is enabled below, so the bindings and their port
        // are settled when ActivateSocketServer runs three seconds later.
        loadLocalBindings();
        Logger().Write(QStringLiteral("LocalBindings = ") +
                       MessageHandler().GetLocalBindings()->DisplayString(QStringLiteral("-")));
        // 10.
        QElapsedTimer ticks;
        ticks.start();
        // msecsSinceReference gives the moment of start() on the timer's own clock, not the time
        // elapsed since then. The value is therefore no date and makes sense only when compared
        // with another one from the same clock.
        LastDirectoryWatch = ticks.msecsSinceReference();
        CheckFolderMonitoring();
        // 11.
        LoadSettingsFile(KorvantaFormManager(), files.GetKorvantaFormsBinFile(),
                         QStringLiteral("Installierte Formulare"), ServiceFileReportPrefix);
        // 12.
        TimerActivateSocketServer->SetEnabled(true);
        TimerImportKorvantaDocuments->SetInterval(30000);
        TimerImportKorvantaDocuments->SetEnabled(true);
        TimerImportConfirmations->SetInterval(60000);
        TimerImportConfirmations->SetEnabled(true);
        // These four keep the intervals set in the constructor: 15, 30, 15 and 90 seconds.
        for (TTimer* timer : {TimerSendDocuments, TimerSave, TimerSendStatus, TimerOnlineUpdate})
            timer->SetEnabled(true);
        // 13.
        if (Logger().Active())
            Logger().SaveToFile();
        ApplicationManager().ExcludeApplicationState(asLoading);
        NotifyServiceManager(QStringLiteral("STATUS=Bereit: Korvanta-Server ") +
                             KorvantaInterface().DisplayString() + QStringLiteral(", Viewer ") +
                             MessageHandler().GetLocalBindings()->DisplayActivePorts());
    } catch (const std::exception& e) {
        serviceReport(ptException, QStringLiteral("TimerIniApplicationTimer... ") + ExceptionMessage(e));
        // The process goes on running after a failure, so the status line is replaced too;
        // otherwise systemd would show nothing of the failed initialisation.
        NotifyServiceManager(QStringLiteral("STATUS=Initialisierung fehlgeschlagen: ") + ExceptionMessage(e));
    }
    Logger().LeaveMethode(trace);
}

// Lets an optional Tesk.ini replace five loaded settings: the interface's address and port and the
// three Starc options. The values go into the same objects that SaveChangedValues writes, so they
// can end up in the settings files and outlast the ini file.
void TKorvantaClientServiceModul::readTeskIni() {
    const QString fileName = ProgramFolder + QStringLiteral("/Tesk.ini");
    if (!QFileInfo::exists(fileName))
        return;
    try {
        const TMemIniFile ini(fileName);
        // Checked before the first setter, so that a file with a read error does not set some of
        // the values and leave out others.
        if (!ini.ReadError().isEmpty())
            return;
        const QString section = QStringLiteral("Default");
        // Each key's default is the value loaded: a key that is not there changes nothing.
        const auto text = [&](const char* Key, const AnsiString& Loaded) {
            return AnsiString(ini.ReadString(section, QLatin1String(Key), Loaded.toQString()));
        };
        const auto boolean = [&](const char* Key, bool Loaded) {
            // The empty default makes a missing key and a blank value look the same, and both keep
            // Loaded. "Options.ExportToStarcArchiv=" with nothing after it therefore does not
            // switch off an export that was on.
            const QString value = ini.ReadString(section, QLatin1String(Key), QString()).trimmed();
            return value.isEmpty() ? Loaded : StrToBoolean(value);
        };
        TKorvantaInterface& network = KorvantaInterface();
        network.SetIP(text("KorvantaInterface.IP", network.IP()));
        network.SetPort(ini.ReadInteger(section, QStringLiteral("KorvantaInterface.Port"), network.Port()));
        TOptions& options = Options();
        options.SetExportToStarcArchiv(boolean("Options.ExportToStarcArchiv", options.ExportToStarcArchiv()));
        options.SetStarcArchiveFolder(text("Options.StarcArchiveFolder", options.StarcArchiveFolder()));
        options.SetStarcFeldtrennzeichen(
            text("Options.StarcFeldtrennzeichen", options.StarcFeldtrennzeichen()));
    } catch (...) {
        // A file that cannot be read changes nothing.
    }
}

// Fills the list of addresses the socket server listens on and gives all of them one port. There
// is at least one binding afterwards, even when the settings file is missing or empty.
void TKorvantaClientServiceModul::loadLocalBindings() {
    TLocalBindings& bindings = *MessageHandler().GetLocalBindings();
    bindings.Clear();
    // The list was cleared first, so the count tested below reflects what this load brought and
    // not entries from before.
    LoadSettingsFile(bindings, KorvantaClientManager().GetLocalBindingsBinFile(),
                     QStringLiteral("Lokale Bindungen"), ServiceFileReportPrefix);
    // Without a setting the service stays on this computer; a binding to another address is what
    // opens it to the network.
    if (bindings.Count() == 0)
        bindings.Add();
    // ViewerPort holds when LocalPort.txt is missing, cannot be opened or is blank. A file with
    // "8090" and a line break gives 8090, since the text is trimmed; "abc" gives 0.
    int port = ViewerPort;
    QFile localPort(ProgramFolder + QStringLiteral("/LocalPort.txt"));
    if (localPort.open(QIODevice::ReadOnly)) {
        const QString content = QString::fromLatin1(localPort.readAll()).trimmed();
        // Text that is no port number gives 0, as the original read it.
        if (!content.isEmpty())
            port = StrToLongDef(content, 0);
        // A number can parse and still be no port: 70000 and -1 both become 0, the same result as
        // for text.
        if (port < 0 || port > 65535)
            port = 0;
    }
    // Replaces the port of each binding, including any that came from the settings file; of a
    // stored binding, the port has no effect.
    for (int i = 0; i < bindings.Count(); ++i)
        bindings.Items(i)->SetPort(port);
}

// Runs once per enabling: the timer goes off first and is not switched on again here, so a failed
// activation is reported but not repeated by this handler.
void TKorvantaClientServiceModul::TimerActivateSocketServerTimer(QObject*) {
    TimerActivateSocketServer->SetEnabled(false);
    try {
        MessageHandler().ActivateSocketServer();
        const TServerSocketManager* server = MessageHandler().ServerSocketManager();
        if (server && server->Active() && server->UsesTls())
            serviceReport(ptWarning, QStringLiteral("Dienst ist aus dem Netzwerk erreichbar (TLS): ") +
                                         server->LocalIP().toQString() + QLatin1Char(':') +
                                         QString::number(server->ListeningPort()));
    } catch (const std::exception& e) {
        serviceReport(ptException,
                      QStringLiteral("TimerActivateSocketServerTimer... ") + ExceptionMessage(e));
    }
}

// Has its own try block so that a failure here is reported without ending the initialisation that
// calls it. The changed setting belongs to LocalOptions, which SaveChangedValues writes, so it can
// reach the file as well.
void TKorvantaClientServiceModul::CheckFolderMonitoring() {
    try {
        // The client imports GDT files; the service never watches their folder.
        LocalOptions().SetWatchImportFolder(false);
        serviceReport(ptInfo, QStringLiteral("Verzeichnis ") + Options().GDTImportFolder().toQString() +
                                  QStringLiteral(" wird nicht überwacht..."));
    } catch (const std::exception& e) {
        serviceReport(ptException, QStringLiteral("CheckFolderMonitoring... ") + ExceptionMessage(e));
    }
}

// Shuts down in the reverse sense of the start. FStopped is set before the first step, so a second
// call, even one made during the stop, returns true at once and repeats nothing.
bool TKorvantaClientServiceModul::ServiceStop() {
    if (FStopped)
        return true;
    FStopped = true;
    NotifyServiceManager(QStringLiteral("STOPPING=1"));
    serviceReport(ptInfoDetail, QStringLiteral("Korvanta Client-Dienst wird gestoppt..."));
    // The timers go first, so that no periodic import, send or save starts between the steps
    // below.
    ignoringFailure([this] {
        for (TTimer* timer : Timers())
            timer->SetEnabled(false);
    });
    // What changed since the last periodic save is written now, not lost with the process.
    ignoringFailure([this] { SaveChangedValues(); });
    ignoringFailure([] {
        serviceReport(ptInfoDetail, QStringLiteral("RunsManager.Stop..."));
        RunsManager().Stop(ProtocolFolder);
    });
    // The network interface goes down before the store is closed further below, because document
    // imports need the store.
    ignoringFailure([] { KorvantaInterface().DoActivate(false); });
    ignoringFailure([] { MessageHandler().DeactivateSocketServer(); });
    ignoringFailure([this] {
        serviceReport(ptInfoDetail, QStringLiteral("CloseDatabaseEngine..."));
        closeDatabaseEngine();
    });
    // Follows the interface and the socket server, the two users of sockets, which are both down
    // by now.
    ignoringFailure([] {
        serviceReport(ptInfoDetail, QStringLiteral("WSAManager.UnInitialisizeWSA..."));
        WSAManager().UnInitialisizeWSA();
    });
    // The last reports reach the journal before the loop ends.
    if (FThreadWindow)
        ignoringFailure([this] { QCoreApplication::sendPostedEvents(FThreadWindow); });
    // Comes last because earlier steps still write to the log; SaveChangedValues, for one, enters
    // and leaves its trace there.
    ignoringFailure([this] { closeTrace(); });
    return true;
}

// Calls CloseDatabase until the engine is inactive or a call returns false. The second condition
// keeps a refused close from looping forever; SetActive(false) follows in either case.
void TKorvantaClientServiceModul::closeDatabaseEngine() {
    while (DBEngine().Active() && DBEngine().CloseDatabase()) {
    }
    DBEngine().SetActive(false);
}

void TKorvantaClientServiceModul::closeTrace() {
    if (!Logger().Active())
        return;
    // Done precedes SaveToFile so that whatever it still adds to the log gets into the file.
    Logger().Done();
    Logger().SaveToFile();
}

// ---- The thread window ----

QObject* TKorvantaClientServiceModul::ThreadWindowHandle() const {
    return FThreadWindow;
}

// True means the event is dealt with and QObject::event does not see it; false passes it on.
// Exceptions are turned into reports here because Qt does not support throwing out of an event
// handler.
bool TKorvantaClientServiceModul::DoWndProc(QEvent* Message) {
    const int number = int(Message->type());
    // Declared outside the try block so that the catch can name the message being handled; each
    // case that can fail sets its own text first.
    QString failurePrefix = QStringLiteral("DoWndProc... ");
    try {
        switch (number) {
        case WM_PROTOCOL:
            failurePrefix = QStringLiteral("WM_Protocol... ");
            // The event number alone does not prove the class. An event with this number but of
            // another class is consumed without being read.
            if (auto* event = dynamic_cast<TProtocolEvent*>(Message)) {
                // The report now belongs to entry, which keeps it alive until both the journal and
                // the viewers have had it. An event without a report writes nothing.
                if (const std::unique_ptr<TProtocolClass> entry = event->TakeReport()) {
                    WriteToJournal(*entry, FJournalStream, event->MoreFollow());
                    ServiceViewManager().SendProtocol(*entry);
                }
            }
            return true;
        case WM_INTERPRET_SERVICEVIEWER_MESSAGE:
            failurePrefix = QStringLiteral("WM_INTERPRET_SERVICEVIEWER_MESSAGE... ");
            // As with the reports, the cast guards against a foreign event of the same number,
            // which is dropped.
            if (auto* event = dynamic_cast<TServiceViewerMessageEvent*>(Message))
                MessageHandler().InterpretMessage(*event);
            return true;
        // The server's notices about its clients are only released (with the event).
        case WM_TCPClientItemConnect:
        case WM_TCPClientItemDisconnect:
        case WM_TCPClientItemExpectedBytes:
        case WM_TCPClientItemBlockReaded:
        case WM_TCPClientItemReaded:
        case WM_TCPClientItem100BlocksReaded:
            return true;
        default:
            return false;
        }
    } catch (const std::exception& e) {
        serviceReport(ptException, failurePrefix + ExceptionMessage(e));
        return true;
    }
}

// ---- Settings and the event hub's handlers ----

bool TKorvantaClientServiceModul::SaveChangedValues() {
    // Used by the save timer, the update check, the restart and the stop. The local bindings are
    // not in the list, so the port that loadLocalBindings forces on them and the default binding
    // it adds are not written back from here.
    const int trace = Logger().EnterMethode(QStringLiteral("SaveChangedValues..."));
    const TKorvantaClientManager& files = KorvantaClientManager();
    const bool result = SaveChangedSettingsFiles(
        {
            SettingsFile(Mandanten(), files.GetMandantenBinFile()),
            SettingsFile(KorvantaInterface(), files.GetKorvantaInterfaceBinFile()),
            SettingsFile(KorvantaFormManager(), files.GetKorvantaFormsBinFile()),
            SettingsFile(Options(), files.GetOptionsBinFile()),
            SettingsFile(LocalOptions(), files.GetLocalOptionsBinFile()),
            SettingsFile(UpdateOptions(), files.GetUpdateOptionsBinFile()),
            SettingsFile(SystemClas(), files.GetSystemBinFile()),
        },
        QStringLiteral("SaveChangedValues... "));
    if (Logger().Active())
        Logger().SaveToFile();
    Logger().LeaveMethode(trace);
    return result;
}

bool TKorvantaClientServiceModul::OnImportKorvantaDocument(QObject*, TTransferDocument* TransferDocument) {
    return ImportKorvantaDocument(TransferDocument, QStringLiteral("OnImportKorvantaDocument... "));
}

// With DoUpdate set, or after a download that returns false, LastRequest stays as it was. After a
// successful one the new time is saved at once and does not wait up to 30 seconds for TimerSave.
void TKorvantaClientServiceModul::OnCheckOnlineUpdateNow(QObject*) {
    TMyUpdateManager& updates = MyUpdateManager();
    if (updates.DoUpdate || !updates.DownloadUpate())
        return;
    UpdateOptions().SetLastRequest(ToDateTime(Clock().Now()));
    SaveChangedValues();
}

void TKorvantaClientServiceModul::OnInfoRestartApp(QObject*) {
    serviceReport(ptInfoDetail,
                  QStringLiteral(
                      "TKorvantaClientServiceModul.OnInfoRestartApp... Dienst sollte neu gestartet werden!"));
    // The restart is left to the timer, so the code that raised this event can finish before
    // restartPrepare closes the socket server and the store. Several requests within the second
    // lead to one restart, since they enable the same timer.
    TimerRestart->SetEnabled(true);
}

// Neither this handler nor the next catches anything: an exception that leaves the called function
// goes back to the interface that raised the event.
void TKorvantaClientServiceModul::OnDownloadForeignUpdate(QObject*) {
    DownloadForeignUpdate();
}

void TKorvantaClientServiceModul::OnDownloadFromNetServer(QObject*) {
    GetForeignUpdate();
}

} // namespace korvanta
