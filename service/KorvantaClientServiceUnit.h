#pragma once

#include "runtime/SpeicherManager.h"

#include <QList>
#include <QObject>
#include <QString>

class QEvent;

// The service module: what KorvantaClientService does without a window. Its start loads the
// client's settings, word lists and fonts; a one-shot initialisation three seconds later opens the
// patient store, activates the network interface and the viewer server and starts the exchange's
// timers (received documents, read confirmations, sending, saving, status lines to the viewers,
// the online update); a restart request hands over to systemd or the restart script.
//
//   TKorvantaClientServiceModul modul;
//   modul.ServiceCreate();
//   modul.ServiceStart();     // then the event loop runs the timers and the thread window
//   ...
//   modul.ServiceStop();      // on SIGTERM: saves the changed settings first
//
// Everything runs on the one event loop of the thread that made the module: the timers, the
// reports and viewer messages posted to the thread window, the sockets' events. So the settings,
// the store, the network interface and the viewer server are never touched by two threads.
namespace korvanta {

class TTimer;
class TTransferDocument;

class TKorvantaClientServiceModul : public QObject, private TCountedObject {
    Q_OBJECT

public:
    // The service's names in the service control: its unit "KorvantaClientServiceModul.service",
    // its display name; the program's title.
    static constexpr const char* ServiceName = "KorvantaClientServiceModul";
    static constexpr const char* DisplayName = "Korvanta Client Service";
    static constexpr const char* Title = "Korvanta Derudi-Client Dienst";
    // The port the viewer server listens on, whatever "LocalBindings.Bin" says.
    static constexpr int ViewerPort = 8093;
    // The reports the thread window receives: every type but ptUnknown, so that the viewers see
    // details and debug lines too.
    static constexpr quint16 DeliveredProtocolTypes = 0x03FE;

    explicit TKorvantaClientServiceModul(QObject* parent = nullptr);
    ~TKorvantaClientServiceModul() override;

    // The folder of "Tesk.ini", "LocalPort.txt", "Restart.sh" and the trace marker
    // "KorvantaClient.log", and the program file whose version the service reports; the running
    // executable's unless a test names others. Set before ServiceStart.
    QString ProgramFolder;
    QString ProgramFile;

    // ---- Service control ----
    void ServiceCreate();
    // The start: settings, word lists, fonts, system settings, the event hub's handlers; arms the
    // initialisation. Tells systemd "READY=1". True.
    bool ServiceStart();
    // The stop: saves the changed settings, ends the run log, the network link, the viewer server,
    // the store and the trace. Every failure is ignored. Tells systemd "STOPPING=1". True.
    bool ServiceStop();

    // ---- Timers (switched off at creation) and their handlers ----
    TTimer* TimerIniApplication;
    TTimer* TimerActivateSocketServer;
    TTimer* TimerImportKorvantaDocuments;
    TTimer* TimerImportConfirmations;
    TTimer* TimerSendDocuments;
    TTimer* TimerSave;
    TTimer* TimerSendStatus;
    TTimer* TimerOnlineUpdate;
    TTimer* TimerRestart;
    QList<TTimer*> Timers() const;

    void TimerIniApplicationTimer(QObject* Sender);
    void TimerActivateSocketServerTimer(QObject* Sender);
    void TimerImportKorvantaDocumentsTimer(QObject* Sender);
    void TimerImportConfirmationsTimer(QObject* Sender);
    void TimerSendDocumentsTimer(QObject* Sender);
    void TimerSaveTimer(QObject* Sender);
    void TimerSendStatusTimer(QObject* Sender);
    void TimerOnlineUpdateTimer(QObject* Sender);
    void TimerRestartTimer(QObject* Sender);

    // ---- The thread window ----
    // The receiver of the protocol manager: reports (2024) go to the journal and as "Protocol" to
    // the viewers, viewer messages (2237) are carried out, the server's notices (9025 ... 9044)
    // are dropped. Made by ServiceStart, owned by the module.
    QObject* ThreadWindowHandle() const;
    // One posted message; false for numbers the window does not handle.
    bool DoWndProc(QEvent* Message);

    // ---- Settings and the event hub's handlers ----
    // Tenants, network interface, installed forms, options, local options, update options and
    // system settings, each when changed; the first failure stops the rest. Then the trace is saved.
    bool SaveChangedValues();
    // The service watches no folder: the local option WatchImportFolder is switched off.
    void CheckFolderMonitoring();
    bool OnImportKorvantaDocument(QObject* Sender, TTransferDocument* TransferDocument);
    void OnCheckOnlineUpdateNow(QObject* Sender);
    void OnInfoRestartApp(QObject* Sender);
    void OnDownloadForeignUpdate(QObject* Sender);
    void OnDownloadFromNetServer(QObject* Sender);

    // Tick count (ms since the system started) taken by the initialisation.
    qint64 LastDirectoryWatch = 0;

private:
    class TThreadWindow;

    TTimer* createTimer(const char* Name, int Interval,
                        void (TKorvantaClientServiceModul::*Handler)(QObject*));
    void wireEventHandlers();
    void readTeskIni();
    void loadLocalBindings();
    void closeDatabaseEngine();
    void closeTrace();
    void restartPrepare();

    TThreadWindow* FThreadWindow = nullptr;
    // Whether standard error goes to the journal, looked up at the start rather than per report.
    bool FJournalStream = false;
    bool FStopped = false;
    // The missing restart script was reported: the next ticks look again and say nothing.
    bool FRestartScriptMissingReported = false;
};

} // namespace korvanta
