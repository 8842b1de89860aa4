/*
 * Lets the user edit one tenant and its doctors on a copy and puts the copy back into the tenant
 * list. The fields and the doctor tree both work on tmpMandant: the tree's rows point at users in
 * that copy, and new, edit and delete act on the copy's user list. CreateControls builds the
 * fields, then fills the tree, then attaches the field rules. Take runs ValidateControls and
 * StoreChanges, which assigns the copy to the real tenant and writes the file, so a cancelled
 * dialog leaves the tenant as it was.
 */
#include "EditMandantFrm.h"

#include "DynControlsUtils.h"
#include "EditUserFrm.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListTables.h"
#include "MandantenUtils.h"
#include "MenuManagerUtils.h"
#include "TVJobs.h"
#include "ValidationManager.h"
#include "ValidationRule.h"
#include "core/Font.h"
#include "drawing/Canvas.h"
#include "runtime/ApplicationManager.h"
#include "widgets/GroupBox.h"

#include <QPointer>

namespace korvanta {

namespace {

constexpr int EditMandantMargin = 20;

// A QPointer, because DeleteObject destroys the user while its row may still be in the tree. The
// row then reads null, and UserOfNode and the text handler take that as an empty row.
struct TEditMandantUserRow {
    QPointer<TUser> User;
};

} // namespace

// tmpMandant is taken out of tmpMandanten in the initialiser list, so the header must keep
// declaring the list before the pointer.
TfrmEditMandant::TfrmEditMandant(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmEditMandant"), QSize(539, 650)),
      tmpMandanten(std::make_unique<TMandanten>()), tmpMandant(tmpMandanten->Add()) {
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QStringLiteral(" Mandant "));
    // Comes before the bottom bar, which is handed the action pointers by value.
    CreateListActions();
    CreateBottomBar({actNew, actEdit, actDelete, actCancel, actTake}, GroupBoxMain);
}

TfrmEditMandant::~TfrmEditMandant() = default;

void TfrmEditMandant::AssignWorkingCopy() {
    if (Mandant)
        tmpMandant->Assign(Mandant);
    // Cleared last, so that adding the entry and filling it do not count as an edit. For a new
    // tenant the entry simply stays as Add made it.
    tmpMandanten->Changed = false;
}

TUser* TfrmEditMandant::UserOfNode(PVirtualNode Node) const {
    return DynTvUsers && Node ? DynTvUsers->GetNodeData<TEditMandantUserRow>(Node)->User.data() : nullptr;
}

TVirtualStringTree* TfrmEditMandant::ListTree() const {
    return DynTvUsers;
}

void TfrmEditMandant::CreateControls() {
    ClearControls();
    TMandant* mandant = tmpMandant;
    TDynRoundPanel* panel = CreateRoundPanel(GroupBoxMain);
    // Ties each field to a property of the working copy by name. StoreChanges never reads the
    // fields, so what the user types has to reach tmpMandant through this tie.
    TFieldRows rows(*this, mandant, panel);
    DynEditMandant = rows.Edit(QStringLiteral("Name:"), "Institutionsname", -EditMandantMargin);
    rows.NextRow();
    DynEditBSNR = rows.Edit(QStringLiteral("BSNR/IK:"), "BSNR", 80);
    rows.Edit(QStringLiteral("Mandanten-ID:"), "MandantenNummer", 80);
    rows.NextRow();
    DynEditKorvantaID = rows.Edit(QStringLiteral("Korvanta-ID:"), "KorvantaID", -EditMandantMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Strasse:"), "Strasse", -EditMandantMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Plz:"), "Plz", 50);
    rows.Edit(QStringLiteral("Ort:"), "Ort", -EditMandantMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("Telefon:"), "Telefon", -EditMandantMargin);
    rows.NextRow();
    rows.Edit(QStringLiteral("EMail:"), "EMail", -EditMandantMargin);
    rows.NextRow();
    rows.Date(QStringLiteral("Eingerichtet am:"), "Created", mandant->Created(), 80);
    rows.NextRow();

    TDynVirtualStringTree* tv =
        AddDynVirtualStringTree(this, FirstLeft, rows.Top(), -EditMandantMargin, -EditMandantMargin, true,
                                true, QStringLiteral("Ärzte:"), panel);
    // The member is set before the handlers and FillTvUsers run, since UserOfNode and FillTvUsers
    // go through it and do nothing while it is null.
    DynTvUsers = tv;
    tv->SetNodeDataType<TEditMandantUserRow>();
    InitialisizeDynVirtualStringTree(tv, QStringLiteral("DynTvUsers"), QStringLiteral("TvÄrzte"),
                                     {{"Name", 100}, {"LANR", 50}, {"Fachgruppe", 80}}, EditMandantMargin);
    tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                           QString& CellText) {
        const TUser* user = UserOfNode(Node);
        if (!user)
            return;
        // A negative column index is treated like the first column here and in the image and font
        // handlers below.
        if (Column <= 0)
            CellText = user->DisplayString();
        else if (Column == 1)
            CellText = user->LANR().toQString();
        else if (Column == 2)
            CellText = user->DisplayTyp();
    };
    const int image = ImageListTable16x16().IndexOf(QStringLiteral("Doctor.png"));
    tv->OnGetImageIndex = [image](TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind Kind, TColumnIndex Column,
                                  bool&, int& ImageIndex) {
        if (Column <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = image;
    };
    tv->OnPaintText = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                         vt::TVSTTextType) {
        if (Column <= 0)
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    FillTvUsers();

    // Attached without a check: the window opens without marks, a field is marked at its first change.
    DynEditMandant->ValidationRule->Initialisize(ValidationTypeNormalEdit, 3, AnsiString(), false, 0, 0, 0, 0,
                                                 false, false, DynEditMandant);
    DynEditBSNR->ValidationRule->Initialisize(ValidationTypeBSNR, 0, AnsiString(), false, 0, 0, 0, 0, false,
                                              false, DynEditBSNR);
    DynEditKorvantaID->ValidationRule->Initialisize(ValidationTypeGUID, 0, AnsiString(), false, 0, 0, 0, 0,
                                                    false, false, DynEditKorvantaID);
}

// Rebuilds all rows from the working copy in list order and ends with the first row selected. A
// caller that wants another selection must set it afterwards.
void TfrmEditMandant::FillTvUsers() {
    TDynVirtualStringTree* tv = DynTvUsers;
    if (!tv)
        return;
    tv->BeginUpdate();
    tv->Clear();
    TUsers* users = tmpMandant->Users();
    for (int i = 0; i < users->Count(); ++i)
        tv->GetNodeData<TEditMandantUserRow>(tv->AddChild(nullptr))->User = users->Items(i);
    tv->EndUpdate();
    tv->viewport()->update();
    SelectFirstNode(tv);
    SetActions();
}

void TfrmEditMandant::UpdateCaption() {
    SetText(QStringLiteral("Mandant ") + tmpMandant->DisplayString().toQString());
}

// The name check gets the same 3 as the name's rule in CreateControls; change both together, or
// marking and take would judge the name differently.
bool TfrmEditMandant::ValidateControls() {
    // All three run, so each field shows its mark; an empty network id is taken.
    const bool name = ValidationManager().CheckNormalEdit(DynEditMandant, false, QString(), 3);
    const bool bsnr = ValidationManager().CheckBSNR(DynEditBSNR, false);
    const bool id = ValidationManager().CheckGUID(DynEditKorvantaID, true);
    return name && bsnr && id;
}

// A new tenant joins Mandanten() only here, so cancelling leaves no empty entry behind. Mandant
// then points at the appended tenant, which lets a further call update it instead of appending a
// second one.
bool TfrmEditMandant::StoreChanges() {
    TMandant* mandant = Mandant ? Mandant : Mandanten().Add();
    mandant->Assign(tmpMandant);
    // Assign raises no notification; without one a failed write below would leave the list
    // unchanged in the periodic save's eyes.
    mandant->Change();
    Mandant = mandant;
    // A failed write is shown; the tenant is taken all the same and the periodic save tries again.
    SaveMandantenFile();
    return true;
}

// Removes the user from the working copy only; the tree node is not touched here. Returns false
// for a row without a user. Take is enabled by hand because no field has changed.
bool TfrmEditMandant::DeleteObject(PVirtualNode Node) {
    TUser* user = UserOfNode(Node);
    if (!user)
        return false;
    tmpMandant->Users()->Delete(user->Index());
    actTake->SetEnabled(true);
    return true;
}

void TfrmEditMandant::NewExecute() {
    if (!DynTvUsers || !IsActiveTree(DynTvUsers))
        return;
    TfrmEditUser dialog(nullptr, tmpMandant->Users());
    if (dialog.ShowModal() != mrOk)
        return;
    FillTvUsers();
    // Must follow FillTvUsers, which selects the first row. Rows follow list order, so the last
    // row shows the last user of the list.
    SelectNode(DynTvUsers, DynTvUsers->GetLast(), true);
    actTake->SetEnabled(true);
}

void TfrmEditMandant::EditExecute() {
    if (ApplicationManager().WantShutDown() || !DynTvUsers || !IsActiveTree(DynTvUsers))
        return;
    TUser* user = UserOfNode(DynTvUsers->FocusedNode());
    if (!user)
        return;
    TfrmEditUser dialog(nullptr, tmpMandant->Users());
    dialog.User = user;
    if (dialog.ShowModal() != mrOk)
        return;
    // A repaint is enough: the dialog edited the very object the row points at, and the selection
    // stays where it was.
    DynTvUsers->viewport()->update();
    actTake->SetEnabled(true);
}

void TfrmEditMandant::AddPopupMenuItems(QObject* Component) {
    if (!DynTvUsers || Component != static_cast<QObject*>(DynTvUsers))
        return;
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actNew, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actEdit, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actDelete, QString());
    // An item without an action and with the caption "-" is the separator before the extra items.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
}

// The dialog lives on the stack and is gone on return; a tenant appended by take can then be found
// only through Mandanten().
TModalResult ExecuteEditMandant(TMandant* Mandant) {
    TfrmEditMandant dialog;
    dialog.Mandant = Mandant;
    return dialog.ShowModal();
}

} // namespace korvanta
