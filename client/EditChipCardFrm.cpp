#include "EditChipCardFrm.h"

#include "DBEngine.h"
#include "DynControlsUtils.h"
#include "ValidationManager.h"
#include "ValidationRule.h"
#include "os/ShellManager.h"
#include "runtime/Clock.h"
#include "stream/PropManager.h"
#include "text/DateUtils.h"

namespace korvanta {

namespace {

constexpr int EditChipCardMargin = 20;

} // namespace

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

TfrmEditChipCard::~TfrmEditChipCard() = default;

void TfrmEditChipCard::AssignWorkingCopy() {
    TTransferInsuranceItem& copy = *tmpTransferInsuranceItem;
    if (TransferInsuranceItem)
        copy.Assign(TransferInsuranceItem);
    copy.SetChanged(false);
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
    const TNotifyEvent change = [this](QObject* Sender) { OnControlsChange(Sender); };
    int x = FirstLeft;
    int row = 0;
    // Fields flow to the right, each after the wider of the previous control and its caption.
    const auto flow = [&](const auto* Control) {
        x = DynNextX;
        if (const TLabel* label = Control->OwnLabel)
            x = std::max(x, label->Left() + label->Width() + DynGapX);
    };
    const auto edit = [&](const QString& Caption, const char* Property, int Width) {
        const QString name = QLatin1String(Property);
        TDynEdit* control = AddDynEdit(this, x, RowTop(row), Width, Width < 0, Caption,
                                       PropManager().GetPropertyStr(card, name).toQString(), card, name,
                                       panel, change, 0, vcl::TAlignment::taLeftJustify);
        control->SetName(QStringLiteral("Edit") + name);
        flow(control);
        return control;
    };
    const auto nextRow = [&] {
        ++row;
        x = FirstLeft;
    };
    edit(QStringLiteral("Kassenname:"), "KassenName", -EditChipCardMargin);
    nextRow();
    DynEditIK = edit(QStringLiteral("IK:"), "IK", 80);
    DynEditVKNR = edit(QStringLiteral("VKNR:"), "VKNR", 50);
    nextRow();
    edit(QStringLiteral("Versichertennummer:"), "Versichertennummer", 100);
    edit(QStringLiteral("Vers.-Status:"), "VersichertenStatus", 80);
    edit(QStringLiteral("Statuserg.:"), "Statusergaenzung", 80);
    nextRow();
    edit(QStringLiteral("Titel:"), "Titel", 50);
    edit(QStringLiteral("Vorname:"), "Vorname", 100);
    edit(QStringLiteral("Nachname:"), "Nachname", -EditChipCardMargin);
    nextRow();
    edit(QStringLiteral("Zusatz:"), "Zusatz", 100);
    TDynDateEdit* birth =
        AddDynDateEdit(this, x, RowTop(row), QStringLiteral("Geburtsdatum:"), card->Geburtsdatum(), card,
                       QStringLiteral("Geburtsdatum"), panel, change, 80);
    birth->SetName(QStringLiteral("EditGeburtsdatum"));
    nextRow();
    edit(QStringLiteral("Strasse:"), "Strasse", -EditChipCardMargin);
    nextRow();
    edit(QStringLiteral("Plz:"), "Plz", 50);
    edit(QStringLiteral("Ort:"), "Ort", -EditChipCardMargin);
    nextRow();
    edit(QStringLiteral("Gültig bis:"), "BisDatumderGueltigkeit", 80);
    edit(QStringLiteral("Einlesedatum:"), "KVKEinlesedatum", 80);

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
    return ik && vknr;
}

bool TfrmEditChipCard::StoreChanges() {
    if (!TransferPatient)
        return false;
    TTransferInsuranceList& cards = *TransferPatient->TransferInsuranceList();
    TTransferInsuranceItem* card = TransferInsuranceItem;
    const bool appended = !card;
    if (appended)
        card = cards.Add();
    // The card handed in changes only by a take that stored it.
    TTransferInsuranceList before;
    before.Add()->Assign(card);
    card->Assign(tmpTransferInsuranceItem);
    bool stored = false;
    {
        TDBEngineBracket bracket(DBEngine());
        stored = card->Inc() == 0 ? DBEngine().AddInsurance(TransferPatient, card)
                                  : DBEngine().UpdateInsuranceOverInc(TransferPatient, card);
    }
    if (stored) {
        TransferInsuranceItem = card;
        return true;
    }
    if (appended)
        cards.Delete(card->Index());
    else
        card->Assign(before.Items(0));
    // The store reported its failure; the typed data stay in the window for another try.
    ShellManager().ShowMessage(QStringLiteral("Die Versichertendaten konnten nicht gespeichert werden! "
                                              "Einzelheiten stehen im Protokoll."));
    return false;
}

TModalResult ExecuteEditChipCard(TTransferPatient* Patient, TTransferInsuranceItem* Card) {
    TfrmEditChipCard dialog;
    dialog.TransferPatient = Patient;
    dialog.TransferInsuranceItem = Card;
    return dialog.ShowModal();
}

} // namespace korvanta
