#include "KorvantaDocumentImport.h"

#include "DBEngine.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferKarteItem.h"
#include "TransferPatient.h"
#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormManager.h"
#include "exchange/KorvantaFormRoad.h"
#include "os/SafeFileWrite.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "transfer/ArchivManager.h"

#include <exception>
#include <optional>

namespace korvanta {

namespace {

void documentImportReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, Text);
}

bool documentImportHasNames(const TTransferPatient& Patient) {
    return !Patient.Vorname().isEmpty() && !Patient.Nachname().isEmpty();
}

// Finds or adds the document's patient and, for a patient known by its network id, adds its
// insurance and address when the stored ones differ. False when the patient cannot be stored.
bool documentImportStorePatient(TTransferPatient& Patient) {
    if (Options().ImportPatientenAnlegen() && !Patient.KorvantaID().isEmpty()) {
        if (!DBEngine().AddPatient(&Patient))
            return false;
        if (Patient.TransferInsuranceList()->Count() > 0 && !DBEngine().InsuranceIsSame(&Patient))
            DBEngine().AddInsurance(&Patient, Patient.TransferInsuranceList()->GetItem(0));
        if (!DBEngine().AddressIsSame(&Patient))
            DBEngine().AddAddress(&Patient);
        return true;
    }
    return documentImportHasNames(Patient) && DBEngine().AddPatientOverStammdaten(&Patient);
}

// The record entry of the document. A document delivered again (another program on the same data
// tree took it in, or an earlier run failed after this step) keeps its one entry.
bool documentImportStoreKarte(TTransferDocument& Document) {
    TTransferKarteItems entries;
    DBEngine().ReadKarte(Document.TransferPatient()->DBInc(), &entries);
    for (int i = 0; i < entries.Count(); ++i)
        if (entries.Items(i)->KorvantaDocumentID() == Document.DocumentKorvantaID())
            return true;
    return DBEngine().SaveKorvantaImportDocumentToKarte(&Document);
}

bool documentImportChain(TTransferDocument& Document) {
    TTransferPatient& patient = *Document.TransferPatient();
    if (!documentImportStorePatient(patient)) {
        documentImportReport(ptError,
                             QStringLiteral("Dokument wird wegen einem Patienten-Fehler in Datenbank nicht angelegt..."));
        return false;
    }
    if (Document.DocumentKorvantaID().isEmpty()) {
        documentImportReport(ptError, QStringLiteral("Dokument wird wegen fehlender ID nicht angelegt..."));
        return false;
    }
    if (!ArchivManager().DoArchiveKorvantaImportDocument(&Document)) {
        documentImportReport(
            ptError, QStringLiteral("Dokument wird wegen einem Archivierungs-Fehler in Datenbank nicht angelegt..."));
        return false;
    }
    ArchivManager().DoArchiveDocumentInGlobalFolder(&Document);
    // The form's scripts do not run here: a form from another practice stays behind the script
    // core's gate until the tenant it is addressed to trusts its sender.
    if (IsKorvantaFormDocument(&Document) && !ReceiveKorvantaForm(&Document, KorvantaFormReceiverOwner(Document)))
        return false;
    if (!DBEngine().AddInputDocument(&Document))
        return false;
    if (documentImportHasNames(patient) && !documentImportStoreKarte(Document))
        return false;
    return DBEngine().AddDerudi(Document.SenderDerudi());
}

// A chain that did not complete takes back what it put outside the store: the files it created
// (archive copies, the form's file) go, a file it replaced (a form delivered again) gets its
// earlier bytes back, and a form it installed goes.
void documentImportTakeBack(TFileWritesJournal& Written, int InstalledForms) {
    QString error;
    if (!Written.TakeBack(&error))
        documentImportReport(ptError, QStringLiteral("Datei des abgebrochenen Imports bleibt: ") + error);
    TKorvantaForms* installed = KorvantaFormManager().KorvantaForms();
    while (installed->Count() > InstalledForms)
        delete installed->GetItem(installed->Count() - 1);
}

} // namespace

bool ImportKorvantaDocument(TTransferDocument* TransferDocument, const QString& FailurePrefix) {
    if (!TransferDocument)
        return false;
    documentImportReport(ptInfoDetail, QStringLiteral("Dokument ") + TransferDocument->DocumentKorvantaID().toQString() +
                                           QStringLiteral(" wird importiert..."));
    TFileWritesJournal written;
    const int installedForms = KorvantaFormManager().KorvantaForms()->Count();
    bool stored = false;
    try {
        TDBEngineBracket bracket(DBEngine());
        // One transaction over the chain: a client and a service on one data tree take the same
        // document one after the other, and a failed chain leaves no patient or form row behind.
        std::optional<TSQLiteTransaction> transaction;
        if (TSQLiteAccess* store = DBEngine().SQLiteAccess(); bracket.Opened() && store)
            transaction.emplace(store->SQLiteManager);
        stored = documentImportChain(*TransferDocument) &&
                 (!transaction || !transaction->Active() || transaction->Commit());
    } catch (const std::exception& e) {
        documentImportReport(ptException, FailurePrefix + ExceptionMessage(e));
        stored = false;
    }
    if (!stored)
        documentImportTakeBack(written, installedForms);
    return stored;
}

} // namespace korvanta
