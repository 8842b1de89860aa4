/*
 * Carries a form through its stations: copied from a template for a patient, sent as a transfer
 * document, taken in from such a document, and marked when a confirmation comes back. A sending
 * first appends an entry to the form, and the document then takes over that entry's
 * ConfirmationID, which is the key for finding the entry again later. Taking in reverses the path:
 * the bytes are loaded, identity, origin and owner are replaced, and the result goes to the
 * patient store or the installed list. Filing with a patient runs through one helper for both
 * copying and receiving, so both leave either a complete form or none.
 */
#include "exchange/KorvantaFormRoad.h"

#include "DBEngine.h"
#include "FormSenderTrust.h"
#include "ImageManagerUtils.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "exchange/KorvantaFormManager.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/SafeFileWrite.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/StringUtils.h"
#include "text/WMisc.h"
#include "transfer/ArchivManager.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include <memory>

namespace korvanta {

namespace {

double korvantaFormRoadNow() {
    return ToDateTime(Clock().Now());
}

void korvantaFormRoadReport(TProtocolType Type, const QString& Text) {
    ProtocolManager().SendToMainThread(Type, QStringLiteral("ReceiveKorvantaForm... ") + Text);
}

// The entry with the highest index counts as the newest, which holds as long as entries are only
// appended, as AppendKorvantaFormSending does. Null for a form without sendings.
TKorvantaFormTransfer* korvantaFormRoadNewestTransfer(const TKorvantaForm* Form) {
    const TKorvantaFormTransfers* transfers = Form->KorvantaFormTransfers();
    return transfers->Count() > 0 ? transfers->GetItem(transfers->Count() - 1) : nullptr;
}

void korvantaFormRoadSetOwner(TKorvantaForm* Form, const TKorvantaFormOwner& Owner) {
    Form->SetOwnerID(Owner.KorvantaID);
    Form->SetOwnerBSNR(Owner.BSNR);
    Form->SetOwnerLANR(Owner.LANR);
}

// The id a received form takes: a new one for each delivery, but the same for the same delivery,
// so that a client and a service on one data tree that both take a document in store one form
// (the store keeps one row per id). A name-based GUID of the document, its part, the receiver
// and the sender's form, as 32 upper-case hexadecimal digits.
AnsiString korvantaFormRoadReceivedID(const TTransferDocument& Document, const TKorvantaFormOwner& Owner,
                                      const AnsiString& SenderFormID) {
    // This value must not change: with another one, a document taken in again would get a
    // different id and be stored as a second form.
    static const QUuid space(QStringLiteral("{6f1c2a4e-5b7d-4c3a-9e21-0d8b7f3a52c6}"));
    // The slashes keep neighbouring parts apart. Without them, attachment 1 for owner "23" and
    // attachment 12 for owner "3" would both read "123"; with them they read "1/23" and "12/3".
    const QByteArray name = Document.DocumentKorvantaID().bytes() + '/' +
                            QByteArray::number(Document.AttachmentIndex()) + '/' + Owner.KorvantaID.bytes() +
                            '/' + SenderFormID.bytes();
    return AnsiString::fromBytes(QUuid::createUuidV5(space, name).toRfc4122().toHex().toUpper());
}

// Files Form with the patient: its row and its file, or neither (a row whose file could not be
// written is taken back, so no row names a missing file).
bool korvantaFormRoadFileWithPatient(int PatientInc, TKorvantaForm* Form) {
    // A copied form may still carry the row number of its source. Starting from zero means that a
    // number above zero after a failure can only be the row just added, which is the one to take
    // back.
    Form->SetDBInc(0);
    if (DBEngine().AddUserForm(PatientInc, Form))
        return true;
    if (Form->DBInc() > 0)
        DBEngine().DeleteUserForm(Form->DBInc(), Form);
    return false;
}

} // namespace

TKorvantaFormOwner DefaultKorvantaFormOwner() {
    return {Mandanten().DefaultKorvantaID(), Mandanten().DefaultBSNR(), Mandanten().DefaultLANR()};
}

TKorvantaFormOwner KorvantaFormOwnerOf(const AnsiString& KorvantaID) {
    // An empty id skips the search and goes to the default tenant, as an unknown id does.
    const TMandant* mandant = KorvantaID.isEmpty() ? nullptr : Mandanten().MandantOfKorvantaID(KorvantaID);
    if (!mandant)
        return DefaultKorvantaFormOwner();
    // The doctor number as the default tenant's: its first user's.
    const TUsers* users = mandant->Users();
    // A tenant without users gets an empty doctor number.
    return {mandant->KorvantaID(), mandant->BSNR(), users->Count() > 0 ? users->Items(0)->LANR() : AnsiString()};
}

TKorvantaFormOwner KorvantaFormReceiverOwner(const TTransferDocument& Document) {
    return KorvantaFormOwnerOf(Document.KorvantaReceiverID());
}

TKorvantaForm* CopyKorvantaFormForPatient(const TKorvantaForm* Template, TKorvantaForms* PatientForms,
                                          int PatientInc, const AnsiString& GroupID,
                                          const TKorvantaFormOwner& Owner) {
    if (!Template || !PatientForms || PatientInc <= 0)
        return nullptr;
    TKorvantaForm* form = PatientForms->Add();
    // Assign has to come before the setters below: it brings over the template's own id, owner,
    // group and sendings, which they then replace.
    form->Assign(Template);
    form->KorvantaFormTransfers()->Clear();
    form->SetKorvantaID(CreateGUIDHex());
    form->SetInheritedID(Template->KorvantaID());
    form->SetPatientInc(PatientInc);
    // A received form's trust is its receiving tenant's, in every copy.
    if (!IsFormReceived(Template))
        korvantaFormRoadSetOwner(form, Owner);
    form->SetGroupID(GroupID);
    // Filed last, because the row and the file are written from the form as it stands now; a
    // property set later would be in neither.
    if (!korvantaFormRoadFileWithPatient(PatientInc, form)) {
        // Deleting the copy also takes it out of PatientForms, so the list is as it was before the
        // call.
        delete form;
        return nullptr;
    }
    return form;
}

TKorvantaFormTransfer* AppendKorvantaFormSending(TKorvantaForm* Form, const AnsiString& SenderID,
                                                 const AnsiString& ReceiverID, bool WantConfirmation) {
    if (!Form)
        return nullptr;
    TKorvantaFormTransfer* transfer = Form->KorvantaFormTransfers()->Add();
    transfer->SetSended(korvantaFormRoadNow());
    transfer->SetSenderID(SenderID);
    transfer->SetReceiverID(ReceiverID);
    transfer->SetWantConfirmation(WantConfirmation);
    // A new id for each sending, so that StampKorvantaFormConfirmation can tell two sendings of
    // the same form to the same receiver apart.
    transfer->SetConfirmationID(CreateGUIDHex());
    transfer->SetAutomaticSend(false);
    const QString fileName = UserFormFileName(Form->KorvantaID().toQString());
    // A failed save is reported only; the entry stays in the form and is still returned.
    if (fileName.isEmpty() || !Form->SaveToFile(fileName))
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("Das Formular ") +
                                                        Form->Name().toQString() +
                                                        QStringLiteral(" kann nicht gespeichert werden!"));
    return transfer;
}

bool SendKorvantaFormToReceiver(TKorvantaForm* Form, const AnsiString& SenderID,
                                const TKorvantaFormReceiver& Receiver, bool WantConfirmation,
                                unsigned PauseMilliseconds) {
    if (!Form)
        return false;
    const QString fileName = UserFormFileName(Form->KorvantaID().toQString());
    const TKorvantaFormTransfer* transfer =
        AppendKorvantaFormSending(Form, SenderID, Receiver.KorvantaID, WantConfirmation);
    WaitWithMessages(PauseMilliseconds);
    // Tested after the pause, so the answer reflects what handlers run during it did to the file.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName)) {
        // Without a file name the message shows the name built from the folder and the form, so
        // the user can still tell which form is meant.
        const QString shown = fileName.isEmpty() ? UserFormsFolder + Form->CreateBinFileName() : fileName;
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("Das Formular ") + shown +
                                                        QStringLiteral(" kann nicht geladen werden!"));
        return false;
    }
    const QString documentsFolder = Options().DocumentsFolder().toQString();
    if (documentsFolder.isEmpty()) {
        ProtocolManager().SendToMainThread(
            ptError, QStringLiteral("SendKorvantaFormToReceiver... Das Dokumenten-Verzeichnis ist nicht "
                                    "festgelegt!"));
        return false;
    }

    TTransferDocument document;
    document.SetDocumentKorvantaID(CreateGUIDHex());
    document.SetKorvantaFormID(Form->KorvantaID());
    // An installed form has no patient row, so the document's patient stays blank, as it does when
    // the store finds none. Assign copies the data, and the filled patient is released at the end
    // of this statement.
    if (Form->PatientInc() > 0)
        if (const std::unique_ptr<TTransferPatient> patient =
                DBEngine().FillTransferPatient(Form->PatientInc()))
            document.TransferPatient()->Assign(patient.get());
    // SenderID goes only into the form's own entry; the document names the default tenant, so the
    // two can differ.
    const TKorvantaFormOwner owner = DefaultKorvantaFormOwner();
    document.SetKorvantaSenderID(owner.KorvantaID);
    document.SenderDerudi()->SetKorvantaID(owner.KorvantaID);
    document.SenderDerudi()->SetBSNR(owner.BSNR);
    document.SetKorvantaReceiverID(Receiver.KorvantaID);
    document.ReceiverDerudi()->SetKorvantaID(Receiver.KorvantaID);
    document.ReceiverDerudi()->SetDerudiName(Receiver.Name);
    document.SetWantConfirmation(WantConfirmation);
    // The same id in the entry and the document is what links a returning confirmation to this
    // sending.
    document.SetConfirmationID(transfer->ConfirmationID());
    const QString extension = ExtractFileExtNoDot(fileName);
    // The receiving side recognises a form by the ending of this name alone
    // (IsKorvantaFormDocument).
    document.SetDocumentFileName(AnsiString(fileName));
    document.SetDocumentFileExtension(AnsiString(extension));
    document.SetDocumentDateTime(GetFileDateTime(fileName));
    document.SetDocumentFileSize(GetFileSizeByName(fileName));
    // Taken from the form in memory and not from its file, since the older sendings may have to be
    // left out.
    document.SetDocumentData(KorvantaFormSendingData(Form));
    document.SetImportToAIS(Options().BefundversandToAIS());
    // Named after the document and not the form, so sending one form twice gives two files instead
    // of overwriting the first.
    document.SetArchiveFileName(document.DocumentKorvantaID() + AnsiString(".") + AnsiString(extension));
    const QString name = Form->Name().toQString();
    document.SetSenderKarteneintrag(AnsiString(QStringLiteral("Formularversand ") + name));
    document.SetDokumentenBezeichnung(AnsiString(QStringLiteral("Formular ") + name));
    document.SetDokumentenBezeichnungReceiver(AnsiString(QStringLiteral("Formular ") + name));

    // The archive makes its folders as it needs them; the documents folder gets the same.
    const QString copy = QDir(documentsFolder).filePath(document.ArchiveFileName().toQString());
    // A failed copy is reported but does not stop the sending, because the document already holds
    // the data itself.
    if (!CreateFolder(documentsFolder, false) || !Str2File(document.DocumentData(), copy))
        ProtocolManager().SendToMainThread(ptError, QStringLiteral("SendKorvantaFormToReceiver... ") + copy +
                                                        QStringLiteral(" kann nicht geschrieben werden!"));
    DBEngine().SaveKorvantaExportDocumentToKarte(&document);
    DBEngine().AddOutputDocument(&document);
    return ArchivManager().DoArchiveKorvantaExportDocument(&document, {});
}

QByteArray KorvantaFormSendingData(const TKorvantaForm* Form) {
    if (!Form)
        return {};
    // The trimming below works on a copy, so the form keeps its full list of sendings.
    TKorvantaForm copy;
    copy.Assign(Form);
    TKorvantaFormTransfers* transfers = copy.KorvantaFormTransfers();
    if (!Form->SendConfirmationList())
        while (transfers->Count() > 1)
            delete transfers->GetItem(0);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return copy.SaveToStream(buffer) ? buffer.data() : QByteArray();
}

bool IsKorvantaFormDocument(const TTransferDocument* Document) {
    return Document &&
           Document->DocumentFileName().toQString().endsWith(QStringLiteral(".mfm"), Qt::CaseInsensitive);
}

bool ReceiveKorvantaForm(TTransferDocument* Document, const TKorvantaFormOwner& Owner) {
    if (!Document)
        return false;
    auto form = std::make_unique<TKorvantaForm>();
    // QBuffer works on this array without owning it, so the array is declared first and outlives
    // the buffer.
    QByteArray data = Document->DocumentData();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    bool loaded = false;
    try {
        // Damaged data can show itself in two ways, as an exception or as a false result, and each
        // has its own message.
        loaded = form->LoadFromStream(buffer);
    } catch (const Exception& e) {
        korvantaFormRoadReport(ptError, QStringLiteral("Formular ist beschädigt: ") + e.Message());
        return false;
    }
    if (!loaded) {
        korvantaFormRoadReport(ptError, QStringLiteral("Formular kann nicht gelesen werden!"));
        return false;
    }
    // Kept before SetKorvantaID overwrites it: it is stored as the sender's form id and also
    // enters into the new id.
    const AnsiString senderFormID = form->KorvantaID();
    if (!IsKorvantaIDForm(senderFormID.toQString())) {
        korvantaFormRoadReport(ptError, QStringLiteral("Formular besitzt keine gültige Korvanta-ID!"));
        return false;
    }
    form->SetKorvantaFormIDFromSender(senderFormID);
    form->SetKorvantaID(korvantaFormRoadReceivedID(*Document, Owner, senderFormID));
    form->SetFormImageIndex(ImageIndexFormBlue);
    korvantaFormRoadSetOwner(form.get(), Owner);
    // The origin is the practice that sent the document, never what the form data claims; and a
    // form that came through the network is received whatever the sender field says.
    form->SetReceivedFromID(Document->KorvantaSenderID());
    form->SetEmpfangen();
    // Replaces the patient row that came with the form data. Whether this number is above zero
    // decides below between the patient store and the installed list.
    form->SetPatientInc(Document->TransferPatient()->DBInc());
    // Only the newest entry is looked at, and ids are compared without regard to letter case. If
    // it names another receiver or there is none, the document keeps its own wish for a
    // confirmation and the form its plain blue image.
    if (TKorvantaFormTransfer* newest = korvantaFormRoadNewestTransfer(form.get());
        newest && SameTextA(newest->ReceiverID(), Owner.KorvantaID)) {
        newest->SetReceived(korvantaFormRoadNow());
        Document->SetWantConfirmation(newest->WantConfirmation());
        if (newest->WantConfirmation())
            form->SetFormImageIndex(ImageIndexFormBlueView);
    }
    // The sender's row number means nothing here.
    form->SetDBInc(0);
    // The installed list gets a copy of its own, while the loaded form is freed on return.
    if (form->PatientInc() <= 0)
        KorvantaFormManager().KorvantaForms()->Add()->Assign(form.get());
    else if (!korvantaFormRoadFileWithPatient(form->PatientInc(), form.get()))
        return false;
    // The document names the form only once it is filed.
    Document->SetKorvantaFormID(form->KorvantaID());
    return true;
}

int StampKorvantaFormConfirmation(TKorvantaForm* Form, const AnsiString& ConfirmationID) {
    // An empty id would match each entry that has no ConfirmationID, so it marks nothing.
    if (!Form || ConfirmationID.isEmpty())
        return 0;
    int count = 0;
    // Read once, so that all entries marked by one call carry the same time.
    const double now = korvantaFormRoadNow();
    TKorvantaFormTransfers* transfers = Form->KorvantaFormTransfers();
    for (int i = 0; i < transfers->Count(); ++i) {
        if (transfers->GetItem(i)->ConfirmationID() != ConfirmationID)
            continue;
        // Changes the form in memory only; unlike AppendKorvantaFormSending, no file is written
        // here, so saving is up to the caller.
        transfers->GetItem(i)->SetConfirmedAt(now);
        ++count;
    }
    return count;
}

} // namespace korvanta
