#pragma once

#include "runtime/SpeicherManager.h"
#include "text/AnsiString.h"

#include <QObject>

#include <functional>

// The client's event hub: lower subsystems (the network interface, the GDT exchange, the quarter
// export, the service's viewer commands) call up into the host without knowing it. The host (the
// client's main window, or the service) assigns the events once at start; the raising methods
// call an event only when it is assigned. Unassigned, the Boolean ones answer false and the others
// do nothing, except InfoRestartApp, which reports that nobody listens. The objects passed belong
// to the caller; the hub only passes them on. The application frame's hub (TEventHandler) serves
// the frame's dialogs; this one the client's exchange. Main thread.
namespace korvanta {

class TBDTDatei;
class TTransferDocument;
class TTransferMail;

using TOnImportKorvantaDocument = std::function<bool(QObject* Sender, TTransferDocument* TransferDocument)>;
using TOnGetKorvantaReceiver =
    std::function<bool(QObject* Sender, TTransferDocument* TransferDocument, TBDTDatei* GDTDatei,
                       TTransferMail* TransferMail, const AnsiString& DefaultReceiver)>;
using TOnHubNotify = std::function<void(QObject* Sender)>;
using TOnNewGDTImportPatient = std::function<void(QObject* Sender, TTransferDocument* TransferDocument)>;

class TMyEventHandler : public QObject, private TCountedObject {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", "OnImportKorvantaDocument OnGetKorvantaReceiver OnRepaintTvPatients "
                                   "OnInfoRestartApp OnCheckOnlineUpdateNow OnNewGDTImportPatient OnDocumentSent")

public:
    // Once for each received document attachment; whether it was stored completely.
    TOnImportKorvantaDocument OnImportKorvantaDocument;
    // Asks the user for the receiver of a finding and queues it; whether it was queued.
    TOnGetKorvantaReceiver OnGetKorvantaReceiver;
    TOnHubNotify OnRepaintTvPatients;
    TOnHubNotify OnInfoRestartApp;
    TOnHubNotify OnCheckOnlineUpdateNow;
    // After the GDT call import found or created the call's patient.
    TOnNewGDTImportPatient OnNewGDTImportPatient;
    // After a document was stored as sent (its row in the sent list is new).
    TOnHubNotify OnDocumentSent;

    bool ImportKorvantaDocument(QObject* Sender, TTransferDocument* TransferDocument);
    bool GetKorvantaReceiver(QObject* Sender, TTransferDocument* TransferDocument, TBDTDatei* GDTDatei,
                             TTransferMail* TransferMail, const AnsiString& DefaultReceiver);
    void RepaintTvPatients(QObject* Sender);
    void NewGDTImportPatient(QObject* Sender, TTransferDocument* TransferDocument);
    void DocumentSent(QObject* Sender);
    // Unassigned: reported as ptError "TMyEventHandler.InfoRestartApp... not Assigned!".
    void InfoRestartApp(QObject* Sender);
    // Raises OnCheckOnlineUpdateNow with the hub as sender.
    void DoCheckOnlineUpdateNow();
};

TMyEventHandler& MyEventHandler();

} // namespace korvanta
