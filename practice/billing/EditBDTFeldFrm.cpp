/*
 * Edits one BDT record head or field through a private copy, so the target stays untouched until
 * Take. The caller sets the mode and target after construction; FirstShown then loads the copy and
 * builds the edits. Each keystroke goes through editChange into the copy, and refresh derives the
 * read-only rows from it. Take validates the id and writes the copy back, while Cancel uses the
 * enabled state of Take as its sign that something changed.
 */
#include "billing/EditBDTFeldFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "ValidationManager.h"
#include "ValidationRule.h"
#include "WordLists.h"
#include "billing/BDTFrmUtils_p.h"
#include "core/ActionList.h"
#include "forms/FormScaling.h"
#include "text/StringUtils.h"
#include "widgets/GroupBox.h"
#include "xdt/BDTManager.h"

namespace korvanta {

namespace {

// The five rows fit the dialog's designed height a little closer than the option pages' rows.
constexpr int EditBDTFeldRowHeight = 44;

} // namespace

// The initialisers call Add on the two lists. This works because the class declares each list
// before the pointer to its entry; with the declarations swapped, Add would run on a list not yet
// constructed.
TfrmEditBDTFeld::TfrmEditBDTFeld(ComponentCore* AOwner)
    : TForm(AOwner), FSatzKopie(FSaetzeKopie.Add()), FFeldKopie(FFelderKopie.Add()) {
    SetName(QStringLiteral("frmEditBDTFeld"));
    SetText(QStringLiteral("BDT-Feld"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetWidth(473);
    SetHeight(338);

    GroupBoxMain = CreateGroupBoxMain(*this, QStringLiteral(" BDT-Feld "));

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, Gw(LibraryLanguages(), 1016), true, -1);
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    AnchorGroupBoxMain(*GroupBoxMain);
    FormManager().SetDefaultFormDesign(this);
    OnClose = [this](QObject*, vcl::TCloseAction&) {
        try {
            TFileRegistry registry(this, true, false);
            registry.SaveWindow();
        } catch (const std::exception&) {
            // The dialog's place is a convenience; a store that cannot be written changes nothing.
        }
    };
}

TfrmEditBDTFeld::~TfrmEditBDTFeld() = default;

// Picks the copy by mode on each call, so IsBDTSatz must be set before showing and stay as it is.
const AnsiString& TfrmEditBDTFeld::kennung() const {
    return IsBDTSatz ? FSatzKopie->Kennung() : FFeldKopie->Kennung();
}

const AnsiString& TfrmEditBDTFeld::wert() const {
    return IsBDTSatz ? FSatzKopie->Wert() : FFeldKopie->Wert();
}

// Runs here and not in the constructor because the caller fills the public fields in between.
// Without a target the copy keeps the state it was created with and serves as the new entry.
void TfrmEditBDTFeld::FirstShown() {
    if (IsBDTSatz && BDTSatz) {
        FSatzKopie->SetKennung(BDTSatz->Kennung());
        FSatzKopie->SetWert(BDTSatz->Wert());
    } else if (!IsBDTSatz && BDTFeld) {
        FFeldKopie->SetKennung(BDTFeld->Kennung());
        FFeldKopie->SetWert(BDTFeld->Wert());
    }
    TFileRegistry registry(this, true, true);
    if (!registry.WindowPosExist()) {
        SetWidth(473);
        SetHeight(338);
        FormManager().CenterFormFromScreen(this, 0, 0);
    }
    buildControls();
    // Comes last, so that Take starts disabled whatever building the controls did.
    // actCancelExecute would otherwise take an untouched dialog for a changed one.
    actTake->SetEnabled(false);
}

void TfrmEditBDTFeld::buildControls() {
    PanelMain = new TDynRoundPanel(this, 10, 20, -10, -10, true, true, DynOutColor, DynInColor, DynCornerSize,
                                   DynBorderSize, {}, nullptr, GroupBoxMain);
    // Lays the edits out by row number: row 0 starts at 8, row 4 at 8 + 4 * 44 = 184. Only
    // writable edits get the change handler, so refresh can set the read-only ones without calling
    // editChange again.
    const auto edit = [this](int Row, const QString& Caption, bool ReadOnly) {
        TDynEdit* result = AddDynEdit(
            this, 16, 8 + Row * EditBDTFeldRowHeight, -16, true, Caption, {}, nullptr, {}, PanelMain,
            ReadOnly ? TNotifyEvent() : [this](QObject* Sender) { editChange(Sender); }, 0,
            vcl::TAlignment::taLeftJustify);
        result->SetReadOnly(ReadOnly);
        return result;
    };
    EditKennung = edit(0, QStringLiteral("Feldkennung:"), false);
    EditWert = edit(1, QStringLiteral("Wert:"), false);
    EditBezeichnung = edit(2, QStringLiteral("Bezeichnung:"), true);
    EditFeldtyp = edit(3, QStringLiteral("Feldtyp:"), true);
    // Bound to nothing: read-only in both modes.
    EditTextzeile = edit(4, QStringLiteral("Textzeile:"), true);
    // Filled before the rule exists and the handlers see a change.
    const TNotifyEvent kennungChange = std::exchange(EditKennung->OnChange, nullptr);
    const TNotifyEvent wertChange = std::exchange(EditWert->OnChange, nullptr);
    EditKennung->SetText(kennung().toQString());
    EditWert->SetText(wert().toQString());
    EditKennung->OnChange = kennungChange;
    EditWert->OnChange = wertChange;
    EditKennung->ValidationRule->Initialisize(ValidationTypeNormalEdit, 4, AnsiString(), false, 0, 0, 0, 0,
                                              false, true, EditKennung);
    FormManager().SetDefaultFormDesign(this);
    // The edits are as high as the running style makes them: the window makes room for the last
    // row once it is scaled (and keeps it, whatever size is given later).
    GrowFormToShow(*this, [this] {
        // The height still lacking below the last edit. With Top 190, Height 30 and a client
        // height of 210 it is 190 + 30 + 8 - 210 = 18.
        return EditTextzeile->Top() + EditTextzeile->Height() + 8 - PanelMain->ClientHeight();
    });
    // Fills the three derived rows, which have been empty so far.
    refresh();
}

// Only EditKennung and EditWert carry this handler, so any sender other than the first is the
// content. The trimmed text goes into the copy alone; the edit keeps what was typed, blanks
// included.
void TfrmEditBDTFeld::editChange(QObject* Sender) {
    actTake->SetEnabled(true);
    const AnsiString text(Trim(static_cast<TDynEdit*>(Sender)->Text()));
    if (Sender == EditKennung) {
        IsBDTSatz ? FSatzKopie->SetKennung(text) : FFeldKopie->SetKennung(text);
        // The result is ignored here, since an id may be incomplete while it is being typed. The
        // refusal happens in actTakeExecute.
        EditKennung->ValidationRule->Validate(EditKennung);
    } else {
        IsBDTSatz ? FSatzKopie->SetWert(text) : FFeldKopie->SetWert(text);
    }
    refresh();
}

void TfrmEditBDTFeld::refresh() {
    const TBDTManager& manager = BDTManager();
    // A record head is named by its content, which holds the record type, a field by its id. The
    // type below is looked up by the id in both modes.
    EditBezeichnung->SetText(IsBDTSatz ? manager.SatzArtToString(wert())
                                       : manager.FeldKennungToString(kennung()));
    EditFeldtyp->SetText(manager.FeldTypToString(kennung()));
    EditTextzeile->SetText((IsBDTSatz ? FSatzKopie->ToString() : FFeldKopie->ToString()).toQString());
}

void TfrmEditBDTFeld::actTakeExecute() {
    if (CancelTvEditing(this))
        return;
    // Validation precedes the first write, so a refused id leaves the target as it was and the
    // dialog open. EditKennung is null until buildControls has run.
    if (EditKennung && !EditKennung->ValidationRule->Validate(EditKennung)) {
        ValidationManager().FocusedFirstInvalideControl(this);
        return;
    }
    if (IsBDTSatz) {
        // An existing record wins over the list; a new one is appended only now, so a cancelled
        // dialog leaves no blank record behind. With neither set, nothing is written.
        TBDTSatz* ziel = BDTSatz ? BDTSatz : BDTSaetze ? BDTSaetze->Add() : nullptr;
        if (ziel) {
            ziel->SetKennung(FSatzKopie->Kennung());
            ziel->SetWert(FSatzKopie->Wert());
            // Called after both setters, so that whoever reacts finds the new id together with the
            // new content.
            ziel->Change();
        }
    } else {
        TBDTFeld* ziel = BDTFeld ? BDTFeld : BDTFelder ? BDTFelder->Add() : nullptr;
        if (ziel) {
            ziel->SetKennung(FFeldKopie->Kennung());
            ziel->SetWert(FFeldKopie->Wert());
            ziel->Change();
        }
    }
    SetModalResult(mrOk);
}

void TfrmEditBDTFeld::actCancelExecute() {
    if (CancelTvEditing(this))
        return;
    // Saving from the question goes through actTakeExecute and meets the same validation as the
    // button.
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

} // namespace korvanta
