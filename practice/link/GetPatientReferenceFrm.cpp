/*
 * Runs a modal dialog in which the user assigns the practice system's patient to a stored one or
 * asks for a new one. The constructor builds controls and actions, FirstShown fills them, and
 * SetActions keeps the take action and the search edit in step with the chosen mode. A taken row
 * passes from the search edit's grid into DBIncResult and KorvantaIDResult, which
 * ExecuteGetPatientReference copies into its answer once the modal loop has ended. The import
 * reaches the dialog through the event that InstallGetPatientReference sets.
 */
#include "link/GetPatientReferenceFrm.h"

#include "ActionUtils.h"
#include "ControlUtils.h"
#include "DBEngine.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "core/ActionList.h"
#include "core/PopupMenu.h"
#include "drawing/CustomImageList.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "stream/BinaryGrid.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Memo.h"
#include "widgets/RadioGroup.h"

#include <QApplication>

namespace korvanta {

namespace {

// Serves as the left and the right margin inside GroupBoxMain, because layoutControls subtracts it
// twice from the width.
constexpr int GetPatientReferenceLeft = 12;

} // namespace

TfrmGetPatientReference::TfrmGetPatientReference(ComponentCore* AOwner, TTransferDocument* ATransferDocument)
    : TForm(AOwner), TransferDocument(ATransferDocument) {
    SetName(QStringLiteral("frmGetPatientReference"));
    SetText(QStringLiteral("Manuelle Patienten-Zuordnung"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetColor(clWindow);
    SetWidth(400);
    SetHeight(500);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Patient manuell zuordnen "));

    RichEditCaption = new TMemo(this);
    RichEditCaption->SetName(QStringLiteral("RichEditCaption"));
    RichEditCaption->SetParent(GroupBoxMain);
    RichEditCaption->SetReadOnly(true);
    RichEditCaption->SetBorderStyle(vcl::TBorderStyle::bsNone);
    RichEditCaption->SetTabStop(false);

    LabelAnrede = new TLabel(this);
    LabelAnrede->SetName(QStringLiteral("LabelAnrede"));
    LabelAnrede->SetParent(GroupBoxMain);
    LabelAnrede->SetText(QStringLiteral("Patientenliste aus Korvanta:"));

    TvSearchEditPatient = new TTvSearchEdit(this);
    TvSearchEditPatient->SetName(QStringLiteral("TvSearchEditPatient"));
    TvSearchEditPatient->SetParent(GroupBoxMain);
    TvSearchEditPatient->SetHint(QStringLiteral("Suchen: Nachname,Vorname"));
    TvSearchEditPatient->SetCheckedDelimiter(QStringLiteral(","));
    TvSearchEditPatient->SetDropDownCount(12);
    TvSearchEditPatient->SetWildcards(true);
    TvSearchEditPatient->SetDirectInput(true);

    RadioGroupModus = new TRadioGroup(this);
    RadioGroupModus->SetName(QStringLiteral("RadioGroupModus"));
    RadioGroupModus->SetParent(GroupBoxMain);
    RadioGroupModus->SetText(QStringLiteral(" Modus "));
    RadioGroupModus->Items()->Add(QStringLiteral("Patient zusammenführen"));
    RadioGroupModus->Items()->Add(QStringLiteral("Patient neu anlegen"));
    // Changing the mode can allow or forbid taking without any row being picked, so the actions
    // are worked out again on each click.
    RadioGroupModus->OnClick = [this](QObject*) { SetActions(); };

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, true, -1);
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { popupMenuPopup(); };
    // Fills the menu once before it is first opened. This also runs SetActions, so actTake,
    // TvSearchEditPatient and RadioGroupModus must all exist by this point.
    popupMenuPopup();
    SetPopupMenu(PopupMenu1);
    BottomBar = FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBoxMain,
                                                              nullptr, nullptr, false);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    OnClose = [this](QObject*, vcl::TCloseAction&) { closeForm(); };
}

void TfrmGetPatientReference::FirstShown() {
    {
        TFileRegistry registry(this, true, true);
        // A saved position wins; the size and centring below apply only while none has been
        // stored.
        if (!registry.WindowPosExist()) {
            SetWidth(416);
            SetHeight(534);
            FormManager().CenterFormFromScreen(this, 0, 0);
        }
    }
    // Must follow the sizing above, because the control widths are computed from the current width
    // of GroupBoxMain.
    layoutControls();
    // Without a document the name stays empty and the explanation is still shown.
    const QString patient =
        TransferDocument ? TransferDocument->TransferPatient()->DisplayString() : QString();
    RichEditCaption->SetText(
        QStringLiteral("Der Patient ") + patient +
        QStringLiteral(" aus Ihrem PVS-System wurde in Korvanta nicht gefunden!\n"
                       "Um Ihren Patienten manuell zuzuordnen, wählen Sie bitte aus untenstehender Liste den "
                       "jeweiligen Patienten aus.\n"
                       "Geben Sie hierzu die Anfangsbuchstaben von Nachname und Vorname, getrennt durch ein "
                       "Komma, ein oder öffnen Sie über die Pfeiltaste die Auswahlliste."));
    TvSearchEditPatient->SetMultiSearch(true);
    TvSearchEditPatient->SetChangedIfWantKeyScroll(false);
    {
        // One bracket spans both calls: the grid has to be filled before the search edit is
        // prepared from it.
        TDBEngineBracket bracket(DBEngine());
        // A call from the command line comes before the main window has filled the search grid.
        DBEngine().FillPatientenBinaryGrid();
        DBEngine().PrepareTvSearchEditPatients(
            TvSearchEditPatient, [this](QObject*) { tvSearchEditPatientTake(); }, -1);
    }
    RadioGroupModus->SetItemIndex(ModusZusammenfuehren);
    FormManager().SetDefaultFormDesign(this);
    FormManager().SetControlsBold(this);
    if (TvSearchEditPatient->CanFocus())
        TvSearchEditPatient->SetFocus();
    // Brings the actions in line with the mode set above, whether or not setting the item index
    // raised OnClick. In merge mode without a picked row, take starts disabled.
    SetActions();
}

void TfrmGetPatientReference::layoutControls() {
    // A group box 400 wide gives 400 - 2 * 12 = 376, so the controls run from x = 12 to x = 388.
    const int width = GroupBoxMain->Width() - 2 * GetPatientReferenceLeft;
    RichEditCaption->SetBounds(GetPatientReferenceLeft, 22, width, 100);
    LabelAnrede->SetBounds(GetPatientReferenceLeft, 132, width, 16);
    TvSearchEditPatient->SetBounds(GetPatientReferenceLeft, 150, width, 23);
    RadioGroupModus->SetBounds(GetPatientReferenceLeft, 186, width, 64);
    for (ControlCore* control :
         std::initializer_list<ControlCore*>{RichEditCaption, TvSearchEditPatient, RadioGroupModus})
        control->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight);
    FormManager().StretchControls({RichEditCaption, TvSearchEditPatient}, GetPatientReferenceLeft);
}

void TfrmGetPatientReference::tvSearchEditPatientTake() {
    const int index = TvSearchEditPatient->ItemIndex();
    const TBinaryGrid* grid = TvSearchEditPatient->BinaryGrid;
    // Index 0 is a valid first row. No selection, no grid or an index past the last row leaves the
    // results of an earlier pick unchanged.
    if (index >= 0 && grid && index < grid->BinaryRows()->Count()) {
        const TBinaryRow* row = grid->BinaryRows()->GetItem(index);
        DBIncResult = row->GetIntEx(AnsiString("DBInc"));
        KorvantaIDResult = row->GetStrEx(AnsiString("KorvantaID"));
    }
    SetActions();
}

void TfrmGetPatientReference::SetActions() {
    // No selected mode (-1) counts as merging, so a picked row is then required.
    const bool neu = RadioGroupModus->ItemIndex() == ModusNeuAnlegen;
    actTake->SetEnabled(TvSearchEditPatient->ItemIndex() >= 0 || neu);
    // Only the enabled state changes here; the row keys stored by an earlier pick are kept while
    // the search is disabled.
    TvSearchEditPatient->SetEnabled(!neu);
}

void TfrmGetPatientReference::popupMenuPopup() {
    // The menu is rebuilt at every opening; without clearing it first, both entries would be added
    // again each time.
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, false);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
    SetActions();
}

void TfrmGetPatientReference::actTakeExecute() {
    // The state is worked out afresh before closing, so a trigger arriving while the enabled flag
    // is outdated cannot answer mrOk without a picked row or the new-patient mode.
    SetActions();
    if (actTake->Enabled())
        SetModalResult(mrOk);
}

void TfrmGetPatientReference::actCancelExecute() {
    if (CollapseDroppedDownEdits(this))
        return;
    SetModalResult(mrCancel);
}

void TfrmGetPatientReference::closeForm() {
    // A failed save is shown to the user and does not leave the close handler, so the dialog can
    // still close.
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

TPatientReference ExecuteGetPatientReference(TTransferDocument* TransferDocument) {
    // The dialog lives on the stack without an owner, so its fields can still be read after
    // ShowModal returns. Its window flags are handed on when the parent is set, because Qt's
    // setParent without flags would turn it into an embedded child widget.
    TfrmGetPatientReference dialog(nullptr, TransferDocument);
    // Over the window that was active when the practice system called.
    if (QWidget* active = QApplication::activeWindow())
        dialog.setParent(active, dialog.windowFlags());
    TPatientReference result;
    result.Ok = dialog.ShowModal() == mrOk;
    // The fields below are filled after a cancel too, so a caller has to look at Ok first.
    result.NeuAnlegen = dialog.RadioGroupModus->ItemIndex() == TfrmGetPatientReference::ModusNeuAnlegen;
    // Can hold a row picked before the user switched to the new-patient mode; NeuAnlegen decides
    // whether it counts. It is -1 if no row was ever taken.
    result.DBInc = dialog.DBIncResult;
    result.KorvantaID = dialog.KorvantaIDResult;
    return result;
}

void InstallGetPatientReference() {
    // Assigning replaces any handler set before.
    BDTAppManager().OnGetPatientReference = ExecuteGetPatientReference;
}

} // namespace korvanta
