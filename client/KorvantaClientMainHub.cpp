// The main window behind the event hub: received documents, the receiver question, the network
// interface's update events, the forms panel's take-over question, the status bar's network button,
// the import state of the document lists and the messages of user-form windows.
#include "KorvantaClientMainFrm.h"

#include "ActionUtils.h"
#include "ActivePatient.h"
#include "DBEngine.h"
#include "KorvantaDocumentImport.h"
#include "MyUpdateManager.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "billing/AddOnFrm.h"
#include "connection/KorvantaInterface.h"
#include "core/ComponentCore.h"
#include "exchange/GetKorvantaReceiverFrm.h"
#include "exchange/KorvantaFormRoad.h"
#include "exchange/UserFormsControlPanel.h"
#include "forms/Screen.h"
#include "link/BDTAppManager.h"
#include "link/MyEventHandler.h"
#include "model/UserForm.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "transfer/ArchivManager.h"
#include "tree/VirtualStringTree.h"

#include <exception>

namespace korvanta {

// Routes events of the event hub and the network interface to this window, whose handlers pass the
// work on to the store, the dialogs or the form helper. Wiring comes first, and most handlers
// capture this, so they may run only while the window exists. After an import or a state change
// the store is closed before the document lists are refilled through ViewHooks, and errors caught
// on the way go to the protocol manager. TvKarteEnter keeps the last focused tree, which
// OnChangeDocumentState checks before it changes any row.
void TfrmKorvantaClientMain::wireEventHub() {
    TMyEventHandler& hub = MyEventHandler();
    hub.OnImportKorvantaDocument = [this](QObject* Sender, TTransferDocument* Document) {
        return OnImportKorvantaDocument(Sender, Document);
    };
    hub.OnGetKorvantaReceiver = [this](QObject* Sender, TTransferDocument* Document, TBDTDatei* GDTDatei,
                                       TTransferMail* Mail, const AnsiString& DefaultReceiver) {
        return OnGetKorvantaReceiver(Sender, Document, GDTDatei, Mail, DefaultReceiver);
    };
    hub.OnNewGDTImportPatient = [this](QObject* Sender, TTransferDocument* Document) {
        OnNewGDTImportPatient(Sender, Document);
    };
    hub.OnRepaintTvPatients = [this](QObject* Sender) { OnRepaintTvPatients(Sender); };
    // The sent list and its count follow every send, not only the next F5.
    hub.OnDocumentSent = [this](QObject*) { FillTvVersendeteDokumente(); };
    hub.OnInfoRestartApp = [this](QObject* Sender) { OnInfoRestartApp(Sender); };

    TKorvantaInterface& network = KorvantaInterface();
    network.OnDownloadForeignUpdate = [this](QObject* Sender) { OnDownloadForeignUpdate(Sender); };
    network.OnDoRestart = [this](QObject* Sender) { OnDoRestart(Sender); };
    network.OnDownloadFromNetServer = [this](QObject* Sender) { OnDownloadFromNetServer(Sender); };
    // The first connect makes the server's practice the tenant: the side bar names it at once.
    network.OnMandantenUpdated = [this](QObject*) { updateExtendedBarCaption(); };
    // This lambda captures nothing: confirmations go straight to the form helper and need no
    // window state.
    network.OnImportConfirmation = [](QObject* Sender, const AnsiString& ConfirmationID,
                                      const QByteArray& XMLString) {
        KorvantaFormHelper().OnImportConfirmation(Sender, ConfirmationID, XMLString);
    };
    // A document from the network takes the way through the hub, not directly to the window's
    // method. Capturing hub by reference binds to the handler object itself, so the lambda stays
    // valid after this method returns.
    network.OnImportKorvantaDocument = [&hub](TTransferDocument* Document) {
        return hub.ImportKorvantaDocument(&hub, Document);
    };
}

// Does nothing when the store is already closed, so callers need not know whether their job opened
// it.
void TfrmKorvantaClientMain::closeStoreAfterHubJob() {
    if (DBEngine().Active())
        DBEngine().CloseDatabase();
}

// The result is settled by the import call before the try block. An exception while the display is
// refreshed is only logged and cannot turn a stored document into a failed one.
bool TfrmKorvantaClientMain::OnImportKorvantaDocument(QObject*, TTransferDocument* TransferDocument) {
    const bool stored = ImportKorvantaDocument(
        TransferDocument, QStringLiteral("TfrmKorvantaClientMain.OnImportKorvantaDocument... "));
    try {
        // A form filed with the patient on screen shows in the forms panel at once.
        const int patientInc = TransferDocument ? TransferDocument->TransferPatient()->DBInc() : 0;
        // The panel is refilled only for the patient on screen: with patient 12 active, a form
        // filed with 12 updates it and one filed with 15 does not. A null document gives 0, which
        // fails the test for a positive number.
        if (stored && IsKorvantaFormDocument(TransferDocument) && patientInc > 0 &&
            patientInc == ActivePatient().DBInc() && LocalOptions().UseUserForms())
            UserFormsControlPanel().UpdateTvUserForms(patientInc);
        UpdateLabel();
        // The window does not hold the store open between its jobs, also when start-up left it open.
        closeStoreAfterHubJob();
        if (ViewHooks.FillTvPatienten)
            ViewHooks.FillTvPatienten();
        // With ShowOffeneDokumente on, the open list is refilled even when the import stored
        // nothing.
        if ((stored || Options().ShowOffeneDokumente()) && ViewHooks.FillTvOffeneDokumente)
            ViewHooks.FillTvOffeneDokumente();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException,
            QStringLiteral("TfrmKorvantaClientMain.OnImportKorvantaDocument... ") + ExceptionMessage(e));
    }
    return stored;
}

bool TfrmKorvantaClientMain::OnGetKorvantaReceiver(QObject*, TTransferDocument* TransferDocument,
                                                   TBDTDatei* GDTDatei, TTransferMail* TransferMail,
                                                   const AnsiString& DefaultReceiver) {
    // Either a document or a mail is enough to ask for a receiver; with neither, the dialog is not
    // shown.
    if (!TransferDocument && !TransferMail)
        return false;
    TfrmGetKorvantaReceiver dialog;
    dialog.TransferDocument = TransferDocument;
    dialog.TransferMail = TransferMail;
    dialog.DefaultReceiver = DefaultReceiver.toQString();
    // OK without a selected receiver counts as a cancel, because a negative index means that no
    // entry is chosen.
    if (dialog.ShowModal() != mrOk || dialog.TvSearchEditReceivers->ItemIndex() < 0)
        return false;
    // A mail without a document has nothing to archive here, so true means only that a receiver
    // was chosen. If both are given, the result of archiving the document decides.
    if (!TransferDocument)
        return true;
    // A document that could not be queued is not sent: the caller keeps its file.
    return ArchivManager().DoArchiveKorvantaExportDocument(
        TransferDocument, GDTDatei ? TBDTAppManager::GDTFileWriter(*GDTDatei) : TGDTFileWriter());
}

void TfrmKorvantaClientMain::OnNewGDTImportPatient(QObject* Sender, TTransferDocument* TransferDocument) {
    // The add-on contract window follows the practice system's patient while the user works in it.
    if (auto* addOn = qobject_cast<TfrmAddOn*>(Screen().ActiveForm()))
        addOn->ActivatePatient(Sender, TransferDocument);
}

// Only redraws the rows already loaded and does not refill the list. Qt's update() queues the
// paint, so several calls in a row can merge into one.
void TfrmKorvantaClientMain::OnRepaintTvPatients(QObject*) {
    TvPatienten->viewport()->update();
}

void TfrmKorvantaClientMain::OnDownloadForeignUpdate(QObject*) {
    DownloadForeignUpdate();
}

void TfrmKorvantaClientMain::OnDownloadFromNetServer(QObject*) {
    GetForeignUpdate();
}

// PatientInc is left untouched when no patient is active, so a caller must look at CanTake before
// using it.
void TfrmKorvantaClientMain::OnCanTakeKorvantaFormToPatient(QObject*, TKorvantaForm*, int& PatientInc,
                                                            bool& CanTake) {
    CanTake = ActivePatient().DBInc() > 0;
    if (CanTake)
        PatientInc = ActivePatient().DBInc();
}

void TfrmKorvantaClientMain::OnKorvantaClick(QObject*) {
    // Execute takes no argument, so the choice travels through this global and must be set before
    // the action runs.
    GlobalOptionType = OptionTypes::otKorvanta;
    if (actOptions)
        actOptions->Execute();
}

void TfrmKorvantaClientMain::OnChangeDocumentState(QObject* Sender) {
    const ComponentCore* item = AsComponent(Sender);
    // The sender's tag picks the list and the new state: 1 is the open list, 2 the imported one. A
    // sender that is no component gives 0 and ends in the return below.
    const int tag = item ? item->Tag() : 0;
    TVirtualStringTree* tree = tag == 1 ? TvOffeneDokumente : tag == 2 ? TvImportierteDokumente : nullptr;
    // The command acts only if its own list had the focus last. With tag 1 and the imported list
    // focused last, nothing changes.
    if (!tree || LastFocusedTv != tree)
        return;
    try {
        // The bracket lives only inside the try block, so it has ended before
        // closeStoreAfterHubJob runs.
        TDBEngineBracket bracket(DBEngine());
        // Taken once, so all rows changed in one go carry the same time.
        const double now = ToDateTime(Clock().Now());
        // Tag 1 passes true and tag 2 false as the import state, for every selected row that has
        // an item. The trees are refilled only after the loop, as refilling them here could
        // invalidate the node being walked.
        for (PVirtualNode node = tree->GetFirstSelected(); node; node = tree->GetNextSelected(node))
            if (const TViewDocumentItem* document = *tree->GetNodeData<TViewDocumentItem*>(node))
                DBEngine().UpdateInputDocumentImportState(
                    QString(), document->KorvantaDocumentID().toQString(), tag == 1, now);
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(
            ptException,
            QStringLiteral("TfrmKorvantaClientMain.OnChangeDocumentState... ") + ExceptionMessage(e));
    }
    closeStoreAfterHubJob();
    // Both lists are refilled, whichever one the command came from, and also after a caught error,
    // since earlier rows may already have been updated.
    if (ViewHooks.FillTvImportierteDokumente)
        ViewHooks.FillTvImportierteDokumente();
    if (ViewHooks.FillTvOffeneDokumente)
        ViewHooks.FillTvOffeneDokumente();
}

// A sender that is not a tree leaves the last remembered one in place.
void TfrmKorvantaClientMain::TvKarteEnter(QObject* Sender) {
    if (auto* tree = qobject_cast<TVirtualStringTree*>(Sender))
        LastFocusedTv = tree;
}

// The message carries a number, not a pointer; the registry turns its low 32 bits back into the
// object.
void TfrmKorvantaClientMain::WMCLOSEMDIFORM(qintptr Window) {
    KorvantaFormHelper().BeforeClosedUserForm(ObjectRegistry().ObjectOf(std::uint32_t(Window)));
}

// Only the value 1 means silent. A number that belongs to no TUserForm reaches the helper as null,
// because qobject_cast yields null for another type.
void TfrmKorvantaClientMain::WMRunBerichteModul(qintptr Silent, qintptr Form) {
    KorvantaFormHelper().RunBerichteModul(
        qobject_cast<TUserForm*>(ObjectRegistry().ObjectOf(std::uint32_t(Form))), Silent == 1);
}

// Here a number the registry does not know is dropped, whereas the two handlers above pass the
// lookup's result on unchecked.
void TfrmKorvantaClientMain::WMChangeEditMode(qintptr Window) {
    if (QObject* window = ObjectRegistry().ObjectOf(std::uint32_t(Window)))
        KorvantaFormHelper().ChangeEditMode(window);
}

} // namespace korvanta
