#pragma once

#include "exchange/KorvantaForm.h"

#include <QByteArray>

// What each step of a form's road through the network writes into the form:
//
//   template (installed) --copy--> patient form --sending--> document "*.mfm" --receive--> copy
//   at the receiver, filed with its patient or installed; its read confirmation is stamped on the
//   receiver's entry when sent and on the sender's entry when it arrives.
//
// The forms panel, the form helper and the shell's import handler call these. Main thread only.
namespace korvanta {

class TTransferDocument;

// The tenant that owns a form: the default tenant for the copies this client makes, the receiving
// tenant for a form received; trust in a form's sender is that tenant's.
struct TKorvantaFormOwner {
    AnsiString KorvantaID;
    AnsiString BSNR;
    AnsiString LANR;
};
TKorvantaFormOwner DefaultKorvantaFormOwner();
// The tenant with that network id (letter case aside); the default tenant when none has it.
TKorvantaFormOwner KorvantaFormOwnerOf(const AnsiString& KorvantaID);
// The tenant a received document is addressed to: its receiver id matched against the tenants, the
// default tenant when none matches.
TKorvantaFormOwner KorvantaFormReceiverOwner(const TTransferDocument& Document);

// A copy of Template in PatientForms for the patient's row PatientInc, filed under GroupID: the
// template's properties without its sendings, a new KorvantaID, InheritedID the template's, owned
// by Owner (a copy of a received form stays its receiver's); the patient store adds its row (DBInc)
// and writes its file. Null, the list unchanged, when the store refuses it (reported there).
TKorvantaForm* CopyKorvantaFormForPatient(const TKorvantaForm* Template, TKorvantaForms* PatientForms,
                                          int PatientInc, const AnsiString& GroupID,
                                          const TKorvantaFormOwner& Owner);

// Appends the entry of one sending (now, by a user, with a new ConfirmationID) and rewrites the
// form's file in the user-forms folder (a patient form's row keeps no sendings).
TKorvantaFormTransfer* AppendKorvantaFormSending(TKorvantaForm* Form, const AnsiString& SenderID,
                                                 const AnsiString& ReceiverID, bool WantConfirmation);
// The bytes of the form that travel as the document's data: its newest sending only, unless the
// form sends its whole list. Empty when the form cannot be written.
QByteArray KorvantaFormSendingData(const TKorvantaForm* Form);

// A receiver of a sending: its network id and the name the document shows for it.
struct TKorvantaFormReceiver {
    AnsiString KorvantaID;
    AnsiString Name;
};
// One sending of Form to Receiver, as the forms panel and the form helper send: the entry appended
// and the file rewritten (AppendKorvantaFormSending), a pause of PauseMilliseconds that handles
// messages, then a transfer document of extension "mfm" carrying KorvantaFormSendingData. The
// document names the default tenant as its sender; it is written to the documents folder, recorded
// in the patient's record and as an output document, and filed in the export folder, from where the
// send manager's next step sends it. A form whose file is missing is reported ("Das Formular ...
// kann nicht geladen werden!") and not sent. The caller keeps the patient store open. True once the
// document is filed.
bool SendKorvantaFormToReceiver(TKorvantaForm* Form, const AnsiString& SenderID,
                                const TKorvantaFormReceiver& Receiver, bool WantConfirmation,
                                unsigned PauseMilliseconds);

// Whether a received document carries a form: its file name ends in ".mfm", in any case.
bool IsKorvantaFormDocument(const TTransferDocument* Document);
// Takes in the form a received ".mfm" document carries: a copy of ours (a KorvantaID of its own,
// the same for every taking-in of the same document, also the document's KorvantaFormID) owned by
// Owner, ReceivedFromID the sending practice, filed with the
// document's patient or, without one, installed. The newest sending, when it names Owner as
// receiver, is marked received and hands its wish for a confirmation to the document. Data that
// does not load as a form, or a form whose KorvantaID is not a network id, is reported and filed
// nowhere (false).
bool ReceiveKorvantaForm(TTransferDocument* Document, const TKorvantaFormOwner& Owner);

// Marks every sending of Form with that ConfirmationID confirmed now; the number marked.
int StampKorvantaFormConfirmation(TKorvantaForm* Form, const AnsiString& ConfirmationID);

} // namespace korvanta
