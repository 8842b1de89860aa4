/*
 * Provides the client's shared event hub and forwards each raised event to the handler assigned to
 * it. Every raising method tests its std::function first, because calling an empty one throws
 * std::bad_function_call.
 */
#include "link/MyEventHandler.h"

#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

namespace korvanta {

namespace {
constinit GlobalSlot<TMyEventHandler> g_myEventHandler;
} // namespace

TMyEventHandler& MyEventHandler() {
    return g_myEventHandler.Get();
}

bool TMyEventHandler::ImportKorvantaDocument(QObject* Sender, TTransferDocument* TransferDocument) {
    // False can mean that no handler is assigned or that the handler itself answered false; the
    // caller cannot tell these apart.
    return OnImportKorvantaDocument && OnImportKorvantaDocument(Sender, TransferDocument);
}

bool TMyEventHandler::GetKorvantaReceiver(QObject* Sender, TTransferDocument* TransferDocument,
                                          TBDTDatei* GDTDatei, TTransferMail* TransferMail,
                                          const AnsiString& DefaultReceiver) {
    // The test has to stand left of &&, which skips the call when no handler is set.
    return OnGetKorvantaReceiver &&
           OnGetKorvantaReceiver(Sender, TransferDocument, GDTDatei, TransferMail, DefaultReceiver);
}

void TMyEventHandler::RepaintTvPatients(QObject* Sender) {
    if (OnRepaintTvPatients)
        OnRepaintTvPatients(Sender);
}

void TMyEventHandler::NewGDTImportPatient(QObject* Sender, TTransferDocument* TransferDocument) {
    if (OnNewGDTImportPatient)
        OnNewGDTImportPatient(Sender, TransferDocument);
}

void TMyEventHandler::DocumentSent(QObject* Sender) {
    if (OnDocumentSent)
        OnDocumentSent(Sender);
}

void TMyEventHandler::InfoRestartApp(QObject* Sender) {
    // A restart request nobody handles would otherwise go unnoticed, so this event alone leaves a
    // protocol entry.
    if (OnInfoRestartApp)
        OnInfoRestartApp(Sender);
    else
        ProtocolManager().SendToMainThread(ptError,
                                           QStringLiteral("TMyEventHandler.InfoRestartApp... not Assigned!"));
}

void TMyEventHandler::DoCheckOnlineUpdateNow() {
    if (OnCheckOnlineUpdateNow)
        OnCheckOnlineUpdateNow(this);
}

} // namespace korvanta
