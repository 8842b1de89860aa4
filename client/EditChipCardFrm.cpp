/*
 * Edits one insurance card of a patient on a working copy and writes it back when the user takes
 * the changes. AssignWorkingCopy fills the copy from the card or with starting values,
 * CreateControls builds the fields on it, and ValidateControls checks the two insurer numbers.
 * StoreChanges then copies it into the patient's card list, saves it to the database and undoes
 * the change in the list if saving fails. ExecuteEditChipCard sets patient and card before
 * ShowModal because these methods read them.
 */
#include "EditChipCardFrm.h"

#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "ValidationManager.h"
#include "ValidationRule.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "text/DateUtils.h"

namespace korvanta {

namespace {

constexpr int EditChipCardMargin = 20;

} // namespace

// The working item comes from the private list, so the list member has to be declared before the
// item: C++ initialises members in the order of declaration, not in the order written here.
TfrmEditChipCard::TfrmEditChipCard(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmEditChipCard"), QSize(430, 529)),
      tmpTransferInsuranceList(std::make_unique<TTransferInsuranceList>()),
      tmpTransferInsuranceItem(tmpTransferInsuranceList->Add()) {
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Eigenschaften von Versichertendaten "));
    CreateBottomBar({actCancel, actTake}, GroupBoxMain);
}

// Defined here, where TTransferInsuranceList is a complete type, which the unique_ptr needs to
// delete it.
TfrmEditChipCard::~TfrmEditChipCard() = default;

void TfrmEditChipCard::AssignWorkingCopy() {
    TTransferInsuranceItem& copy = *tmpTransferInsuranceItem;
    if (TransferInsuranceItem)
        copy.Assign(TransferInsuranceItem);
    // Copying the values is not an edit by the user, so the flag is cleared.
    copy.SetChanged(false);
    // An Inc of 0 marks a card that is not in the database yet; StoreChanges uses the same test to
    // choose between adding and updating. If such a card was handed in, the values below replace
    // the ones just copied from it.
    if (copy.Inc() != 0)
        return;
    // A card not yet stored: prompts for the insurer, the rest from the patient.
    copy.SetKassenName(AnsiString("Kassenname"));
    copy.SetIK(AnsiString("IK (9-stellig)"));
    copy.SetVKNR(AnsiString());
    copy.SetVersichertennummer(AnsiString());
    copy.SetVersichertenStatus(AnsiString("1000"));
    copy.SetStatusergaenzung(AnsiString("00"));
    if (TransferPatient) {
        copy.SetTitel(TransferPatient->Titel());
        copy.SetVorname(TransferPatient->Vorname());
        copy.SetNachname(TransferPatient->Nachname());
        copy.SetZusatz(TransferPatient->Zusatz());
        copy.SetGeburtsdatum(TransferPatient->Geburtsdatum());
        copy.SetStrasse(TransferPatient->Strasse());
        copy.SetPlz(TransferPatient->Plz());
        copy.SetOrt(TransferPatient->Ort());
    }
    copy.SetBisDatumderGueltigkeit(AnsiString("10/2019"));
    copy.SetKVKEinlesedatum(AnsiString(DateToStr(ToDateTime(Clock().Now()))));
}

void TfrmEditChipCard::CreateControls() {
    ClearControls();
    TTransferInsuranceItem* card = tmpTransferInsuranceItem;
    TDynRoundPanel* panel = CreateRoundPanel(GroupBoxMain);
    TFieldRows rows(*this, card, panel);
    // The second argument names the card property behind the field. These are plain strings, so a
    // misspelt name is not noticed by the compiler.
    rows.Edit(QStringLiteral("Kassenname:"), "KassenName", -EditChipCardMargin);
    rows.NextRow();
    // This field and the next are kept as members because the rules below and ValidateControls
    // need them again.
    DynEditIK = rows.Edit(QStringLiteral("IK:"), "IK", 80);
    DynEditVKNR = rows.Edit(QStringLiteral("VKNR:"), "VKNR", 50);
    rows.NextRow();
    rows.Edit(QStringLiteral("Versichertennummer:"), "Versichertennummer", 100);
    rows.Edit(QStringLiteral("Vers.-Status:"), "VersichertenStatus", 80);
    rows.Edit(QStringLiteral("Statuserg.:"), "Statusergaenzung", 80);
    rows.NextRow();
    rows.Edit(QStringLiteral("Titel:"), "Titel", 50);
    rows.Edit(QStringLiteral("Vorname:"), "Vorname", 100);
    rows.Edit(QStringLiteral("Nachname:"), "Nachname", -EditChipCardMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Zusatz:"), "Zusatz", 100);
    // Reads the date while the field is being built, so the working copy has to be filled before
    // this method runs.
    rows.Date(QStringLiteral("Geburtsdatum:"), "Geburtsdatum", card->Geburtsdatum(), 80);
    rows.NextRow();
    rows.Edit(QStringLiteral("Strasse:"), "Strasse", -EditChipCardMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Plz:"), "Plz", 50);
    rows.Edit(QStringLiteral("Ort:"), "Ort", -EditChipCardMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Gültig bis:"), "BisDatumderGueltigkeit", 80);
    rows.Edit(QStringLiteral("Einlesedatum:"), "KVKEinlesedatum", 80);

    // Attached without a check: the window opens without marks, a field is marked at its first change.
    DynEditIK->ValidationRule->Initialisize(ValidationTypeIK, 0, AnsiString(), true, 0, 0, 0, 0, false, false,
                                            DynEditIK);
    DynEditVKNR->ValidationRule->Initialisize(ValidationTypeVKNR, 0, AnsiString(), true, 0, 0, 0, 0, false,
                                              false, DynEditVKNR);
}

void TfrmEditChipCard::UpdateCaption() {
    SetText(QStringLiteral("Versichertendaten ") +
            (TransferPatient ? TransferPatient->DisplayString() : QString()));
}

bool TfrmEditChipCard::ValidateControls() {
    // Both run, so both fields show their marks.
    const bool ik = ValidationManager().CheckIK(DynEditIK, true);
    const bool vknr = ValidationManager().CheckVKNR(DynEditVKNR, true);
    // One bad field is enough: a wrong IK with a correct VKNR gives false.
    return ik && vknr;
}

// True once the database has accepted the card. On failure the patient's list is put back as it
// was, while the working copy keeps what the user typed.
bool TfrmEditChipCard::StoreChanges() {
    if (!TransferPatient)
        return false;
    TTransferInsuranceList& cards = *TransferPatient->TransferInsuranceList();
    TTransferInsuranceItem* card = TransferInsuranceItem;
    // Remembered now, because card is set after Add and no longer tells whether it was created
    // here. The way back on failure depends on it.
    const bool appended = !card;
    if (appended)
        card = cards.Add();
    // The card handed in changes only by a take that stored it.
    TTransferInsuranceList before;
    // A copy of the old values in a list local to this call, taken before the next line overwrites
    // the card.
    before.Add()->Assign(card);
    card->Assign(tmpTransferInsuranceItem);
    bool stored = false;
    {
        // The block ends the bracket before the message box below, so the database is not held
        // while the user reads it.
        TDBEngineBracket bracket(DBEngine());
        stored = card->Inc() == 0 ? DBEngine().AddInsurance(TransferPatient, card)
                                  : DBEngine().UpdateInsuranceOverInc(TransferPatient, card);
    }
    if (stored) {
        // A later take in the same window then works on this card instead of appending a second
        // one.
        TransferInsuranceItem = card;
        return true;
    }
    // A card added here is removed again; one that was handed in gets its old values back.
    if (appended)
        cards.Delete(card->Index());
    else
        card->Assign(before.Items(0));
    // The store reported its failure; the typed data stay in the window for another try.
    ShellManager().ShowMessage(QStringLiteral("Die Versichertendaten konnten nicht gespeichert werden! "
                                              "Einzelheiten stehen im Protokoll."));
    return false;
}

// A null Card means a new one, which is appended to the patient's list when it is taken. The
// dialog lives on the stack and ends with this call, while Patient and Card stay with the caller.
TModalResult ExecuteEditChipCard(TTransferPatient* Patient, TTransferInsuranceItem* Card) {
    TfrmEditChipCard dialog;
    dialog.TransferPatient = Patient;
    dialog.TransferInsuranceItem = Card;
    return dialog.ShowModal();
}

} // namespace korvanta
