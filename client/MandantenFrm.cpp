/*
 * Shows the tenants of Mandanten() as tree rows and writes edits straight back to them. The
 * constructor sets up actions, panel, bottom bar and search options; CreateControls later builds
 * the tree and fills it. A row holds just a weak pointer to its tenant, and MandantOfNode is the
 * way from a row to it for painting, editing, checking and deleting. Cell texts are read from the
 * tenant at each paint, so a changed field needs a repaint, while a changed set of tenants needs
 * FillTv.
 */
#include "MandantenFrm.h"

#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "KorvantaClientUtils.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "SearchBarClas.h"
#include "TVJobs.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Panel.h"

#include <QPointer>

namespace korvanta {

namespace {

// Weak: a tenant deleted elsewhere leaves an empty row, not a dangling one.
struct TMandantenNodeData {
    QPointer<TMandant> Mandant;
};

// These positions must match the order of the column list in CreateControls: reading, editing and
// painting all choose the tenant's field by them.
constexpr TColumnIndex MandantenColumnName = 0;
constexpr TColumnIndex MandantenColumnAddress = 1;
constexpr TColumnIndex MandantenColumnBSNR = 2;
constexpr TColumnIndex MandantenColumnNumber = 3;
constexpr TColumnIndex MandantenColumnKorvantaID = 4;

} // namespace

TfrmMandanten::TfrmMandanten(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmMandanten"), QSize(800, 400)) {
    // Nothing to take or cancel: changes apply at once.
    WithoutTakeAndCancel();
    // Actions come first because the bottom bar below is built from them; the bar in turn must
    // exist before SearchOptions, which is given it.
    CreateListActions();
    actF5 = ActionManager().CreateRefreshAction(this, ActionList1, [this](QObject*) { FillTv(); });
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });

    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(this);
    PanelMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    CreateBottomBar({actNew, actEdit, actDelete, actClose}, PanelMain);
    SearchOptions = new TSearchOptions(
        this, BottomBar, true, true,
        AnsiString(KorvantaClientManager().GetSearchOptionsBinFile(QStringLiteral("Mandanten"))));
    OnClose = [](QObject*, vcl::TCloseAction& Action) { Action = vcl::TCloseAction::caFree; };
}

// SearchOptions was created with this window and its bottom bar, so it goes here, before the base
// class is taken down.
TfrmMandanten::~TfrmMandanten() {
    delete SearchOptions;
}

// Null in three cases: the tree is not built yet, there is no node (such as no focused row), or
// the row's tenant has been deleted. Callers have to test for it.
TMandant* TfrmMandanten::MandantOfNode(PVirtualNode Node) const {
    return Tv && Node ? Tv->GetNodeData<TMandantenNodeData>(Node)->Mandant.data() : nullptr;
}

TVirtualStringTree* TfrmMandanten::ListTree() const {
    return Tv;
}

// Builds the tree anew after clearing the earlier controls. The node data type and the handlers
// are set before FillTv, which creates the first nodes and writes their data.
void TfrmMandanten::CreateControls() {
    ClearControls();
    Tv =
        new TDynVirtualStringTree(this, 0, 0, PanelMain->Width(), PanelMain->Height(), true, true, PanelMain);
    Tv->setObjectName(QStringLiteral("Tv"));
    // Must precede the first AddChild: GetNodeData<TMandantenNodeData> relies on each node
    // carrying this type.
    Tv->SetNodeDataType<TMandantenNodeData>();
    InitialisizeDynVirtualStringTree(
        Tv, QStringLiteral("Tv"), QStringLiteral("TvMandanten"),
        {{"Mandant", 200}, {"Anschrift", 200}, {"BSNR", 120}, {"M-Nr.", 50}, {"Korvanta-ID", 200}}, 0);
    Tv->Header()
        ->Columns()
        ->Items(MandantenColumnNumber)
        ->SetHint(QStringLiteral("Mandantennummer aus dem AIS"));
    Tv->SetEditDelay(500);
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                           QString& CellText) {
        const TMandant* mandant = MandantOfNode(Node);
        if (!mandant)
            return;
        switch (Column) {
        case MandantenColumnName:
            CellText = mandant->DisplayString().toQString();
            break;
        case MandantenColumnAddress:
            // Joined from three fields, for example "Hauptstr. 1", "12345" and "Berlin" to
            // "Hauptstr. 1, 12345 Berlin". The comma and spaces stay when a field is empty.
            CellText = (mandant->Strasse() + ", " + mandant->Plz() + " " + mandant->Ort()).toQString();
            break;
        case MandantenColumnBSNR:
            CellText = mandant->BSNR().toQString();
            break;
        case MandantenColumnNumber:
            CellText = mandant->MandantenNummer().toQString();
            break;
        case MandantenColumnKorvantaID:
            CellText = mandant->KorvantaID().toQString();
            break;
        default:
            break;
        }
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { tvNewText(Node, Column, NewText); };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                             vt::TVSTTextType) { tvPaintText(Canvas, Node, Column); };
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { tvChecked(Node); };
    SetTvPopupMenu(Tv, PopupMenu1);
    FillTv();
}

void TfrmMandanten::UpdateCaption() {
    SetText(QStringLiteral("Mandanten-Verwaltung"));
}

// Drops all nodes and adds one per tenant in list order. Actions are set last, since they depend
// on the focus and selection that SelectFirstNode leaves. F5 may call this before the tree exists,
// hence the early return.
void TfrmMandanten::FillTv() {
    if (!Tv)
        return;
    Tv->BeginUpdate();
    Tv->Clear();
    TMandanten& mandanten = Mandanten();
    for (int i = 0; i < mandanten.Count(); ++i) {
        TMandant* mandant = mandanten.Items(i);
        PVirtualNode node = Tv->AddChild(nullptr);
        Tv->GetNodeData<TMandantenNodeData>(node)->Mandant = mandant;
        // The radio type lets the tree show the default tenant as one choice among the rows; the
        // mark is taken from the tenant, not kept from the earlier rows.
        SetNodeChecked(Tv, node, mandant->DefaultMandant(), vt::TCheckType::ctRadioButton);
    }
    Tv->EndUpdate();
    Tv->viewport()->update();
    SelectFirstNode(Tv);
    SetActions();
}

// New is possible even in an empty list. Edit works on one tenant and needs exactly one selected
// row, delete takes several: with three rows selected, delete is enabled and edit is not.
void TfrmMandanten::SetActions() {
    const bool focused = Tv && Tv->FocusedNode();
    actNew->SetTmpEnabled(true);
    actNew->UpdateEnableState();
    actEdit->SetTmpEnabled(focused && Tv->SelectedCount() == 1);
    actEdit->UpdateEnableState();
    actDelete->SetTmpEnabled(focused && Tv->SelectedCount() > 0);
    actDelete->UpdateEnableState();
}

// A row that loses its mark is ignored; only the newly checked one acts. The old default is
// cleared before the new one is set, as the other order would wipe the new flag too.
void TfrmMandanten::tvChecked(PVirtualNode Node) {
    TMandant* mandant = MandantOfNode(Node);
    if (!mandant || !IsNodeChecked(Node))
        return;
    Mandanten().ClearDefaultMandants();
    mandant->SetDefaultMandant(true);
}

// Stores the trimmed text in the tenant. The name column displays DisplayString() but an edit of
// it writes the Institutionsname.
void TfrmMandanten::tvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    TMandant* mandant = MandantOfNode(Node);
    if (!mandant)
        return;
    const AnsiString text(NewText.trimmed());
    switch (Column) {
    case MandantenColumnName:
        mandant->SetInstitutionsname(text);
        break;
    case MandantenColumnBSNR:
        mandant->SetBSNR(text);
        break;
    case MandantenColumnNumber:
        mandant->SetMandantenNummer(text);
        break;
    case MandantenColumnKorvantaID:
        mandant->SetKorvantaID(text);
        break;
    default:
        // The address is made of several fields: edited in the tenant dialog only.
        break;
    }
}

// Strikes out a Korvanta-ID that the participants list does not contain. Without a connector or a
// participants list nothing can be said about the ID, so it is painted normally.
void TfrmMandanten::tvPaintText(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column) {
    if (Column != MandantenColumnKorvantaID)
        return;
    const TMandant* mandant = MandantOfNode(Node);
    const TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    if (!mandant || !connector || !connector->KorvantaParticipants())
        return;
    if (connector->KorvantaParticipants()->IndexOfKorvantaID(mandant->KorvantaID()) < 0)
        Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsStrikeOut);
}

// The tenant is added to Mandanten() before its name is typed, so it exists even if the cell edit
// is abandoned. The new row becomes the sole selected and focused one, which is what SetActions
// needs to enable edit and delete.
void TfrmMandanten::NewExecute() {
    if (!Tv)
        return;
    TMandant* mandant = Mandanten().Add();
    PVirtualNode node = Tv->AddChild(nullptr);
    Tv->GetNodeData<TMandantenNodeData>(node)->Mandant = mandant;
    SetNodeChecked(Tv, node, mandant->DefaultMandant(), vt::TCheckType::ctRadioButton);
    Tv->ClearSelection();
    Tv->SetFocusedNode(node);
    Tv->SetSelected(node, true);
    Tv->ScrollIntoView(node, false);
    Tv->setFocus();
    Tv->EditNode(node, MandantenColumnName);
    SetActions();
}

// Takes the focused row, not the selection.
void TfrmMandanten::EditExecute() {
    TMandant* mandant = Tv ? MandantOfNode(Tv->FocusedNode()) : nullptr;
    if (!mandant || !MandantDialogOpener)
        return;
    MandantDialogOpener(mandant);
    // The dialog may have changed the tenant or not: the rows show what the list holds now.
    if (Tv)
        Tv->viewport()->update();
}

bool TfrmMandanten::DeleteObject(PVirtualNode Node) {
    TMandant* mandant = MandantOfNode(Node);
    if (!mandant)
        return false;
    // The index is asked for at the moment of deletion, because deleting several tenants in turn
    // shifts the positions of those behind.
    Mandanten().Delete(mandant->Index());
    return true;
}

void TfrmMandanten::actCloseExecute() {
    if (Tv && Tv->IsEditing()) {
        Tv->EndEditNode();
        // Leaves the window open, so closing during a cell edit takes a second call.
        return;
    }
    Close();
}

void TfrmMandanten::AddPopupMenuItems(QObject* Component) {
    Q_UNUSED(Component);
    // An item without an action and with the caption "-" is a separator line.
    const auto item = [this](TAction* Action, const QString& Caption = QString()) {
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, Action, Caption);
    };
    item(actNew);
    item(actEdit);
    item(actDelete);
    item(nullptr, QStringLiteral("-"));
    item(actF5);
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
    item(nullptr, QStringLiteral("-"));
    item(actClose);
}

} // namespace korvanta
