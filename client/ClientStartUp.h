#pragma once

#include "os/ShellManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <deque>
#include <functional>
#include <memory>

// What the client does before its main window exists, and the little after it is gone:
//
//   TClientStartUp startUp;
//   startUp.Initialise(app.arguments());          // titles, start parameter, hand-over sender,
//                                                 // trace, data folders, settings files
//   if (!startUp.ApplySingleInstanceRule())       // a second start hands its call over and ends
//       return startUp.ExitCode();
//   ... create the main window ...
//   startUp.SetHandOverHandler(...);              // calls that came meanwhile follow in order
//   app.exec();
//   startUp.Finalise();                           // trace saved, single-instance lock released
//
// The first instance listens for hand-overs as soon as it holds the lock, before its window
// exists; calls that arrive until the window takes them wait in order, and each is answered (1)
// only once handled, so the second start ends only after the running client took its call.
// Main thread.
namespace korvanta {

class TWMCopyDataReceiver;

class TClientStartUp : public QObject {
    Q_OBJECT

public:
    // Name of the single-instance lock and the window class that receives hand-overs.
    static const QString MutexName;
    static const QString WindowClassName;
    // How long a second start tries to reach a running client that is still starting.
    static constexpr int HandOverConnectMs = 10000;

    explicit TClientStartUp(QObject* parent = nullptr);
    ~TClientStartUp() override;

    // Steps before the single-instance rule: version text and file date of ProgramFile, titles
    // "Korvanta Derudi Client" and product sub-folder "/Client", the start parameter (the first
    // argument after the program) into the start handler, the hand-over sender, the trace (marker
    // "KorvantaClient.log" in the program folder), the data folders (a failure is shown as
    // "Fehler bei der Erstellung eines Datei-Ordners... " + the error), and the settings files:
    // options, local options, tenants, regional contract, add-on contract and roster lists. A file
    // that cannot be read is reported; the start goes on with that object's defaults.
    // ProgramFolder empty: the executable's folder.
    void Initialise(const QStringList& Arguments, const QString& ProgramFolder = QString());

    // The single-instance rule. True: this process goes on to its window. False: it ends now with
    // ExitCode(), having handed its start parameter to the running client (or, without one,
    // having shown "Dieses Programm kann nur einmal gestartet werden!").
    bool ApplySingleInstanceRule();
    int ExitCode() const { return FExitCode; }
    bool HoldsMutex() const { return bool(FMutex); }
    // Gives the lock up early (the self-restart); true when it was held and is released now.
    bool ReleaseMutex();

    // The window's handler of hand-overs; the calls that came before run now, in order. Each
    // call is answered once its handler returned.
    void SetHandOverHandler(std::function<void(const QString& Call)> Handler);

    // Ends tracing and saves the trace; releases the lock. Once.
    void Finalise();

private:
    void listenForHandOvers();
    void handOverToRunningClient(const QString& Startparameter);
    void handleWaitingCalls();

    struct TWaitingCall {
        QString Text;
        std::function<void(qint64)> Answer;
    };

    QString FProgramFolder;
    TMutexHandle FMutex;
    std::unique_ptr<TWMCopyDataReceiver> FReceiver;
    std::deque<TWaitingCall> FWaitingCalls;
    std::function<void(const QString&)> FHandOverHandler;
    bool FHandling = false;
    bool FFinalised = false;
    int FExitCode = 0;
};

// The start steps the client's window creation and the service share, in this order: the four word
// lists from the data tree's "System/Languages" (traced "Sprachentreiber werden geladen..."; a list
// without words ends the client, the service reports it and runs on), the decimal comma where the
// system gives "." for both separators, the enciphered system settings (key from
// OnGetSystemCryptKey), the application fonts (traced "Schriftarten werden geladen...", the defaults
// written when the file cannot be loaded), the translated global words and action captions (traced
// "Sprachinhalte werden übersetzt..."). Owner owns the word lists.
void LoadStartSettings(QObject* Owner);

// What both programs give the form model before the first form loads: the store's class of network
// forms, the script gate's trust of received forms, run messages of form scripts as error reports,
// and the institution and user of a form (ids and names) from the form helper.
void InstallFormHooks();

// The network interface's buffer of read confirmations that cannot go out yet: "SendBuffer" in the
// data root, owner-only. Documents are never buffered: their export folder keeps them until sent.
void SetSendingBufferFolder();

} // namespace korvanta
