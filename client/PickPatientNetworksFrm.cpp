/*
 * Lets the user tick networks for a patient's registration and keeps the choice in the
 * participant's membership items. FillTvNetworks joins three sources by Korvanta ID: the
 * memberships give the rows, the directory supplies their names, and the transfer participant's
 * networks decide the initial ticks. After that each click passes through OnChecked to TvChecked,
 * which copies the box into the membership's flag. The flags therefore follow the tree while the
 * dialog is open, and StoreChanges has nothing left to write. The participants must be set before
 * CreateControls runs, because it fills the tree at once.
 */
#include "PickPatientNetworksFrm.h"

#include "DynControlsUtils.h"
#include "ExtraMenuItemsUtils.h"
#include "ImageListTables.h"
#include "TVJobs.h"
#include "TransferNetwork.h"
#include "TransferParticipant.h"
#include "connection/KorvantaConnector.h"
#include "connection/KorvantaInterface.h"
#include "connection/KorvantaNetworkUtils.h"
#include "connection/KorvantaParticipantsUtils.h"
#include "drawing/Canvas.h"
#include "tree/VTHeader.h"

#include <QPointer>

namespace korvanta {

namespace {

constexpr int PickPatientNetworksMargin = 20;
const QString PickPatientNetworksCaption = QStringLiteral("Gewünchte Netzwerke des Teilnehmers");

// The data behind one tree node. The QPointer turns null when the membership is deleted elsewhere,
// so whoever reads a node has to test it before use.
struct TPickPatientNetworksRow {
    QPointer<TKorvantaNetworkItem> Membership;
};

} // namespace

TfrmPickPatientNetworks::TfrmPickPatientNetworks(ComponentCore* AOwner)
    : TfrmEditFrame(AOwner, QStringLiteral("frmPickPatientNetworks"), QSize(479, 380)) {
    CancelsTreeEditFirst = true;
    SetText(PickPatientNetworksCaption);
    GroupBox1 = new TGroupBox(this);
    GroupBox1->SetName(QStringLiteral("GroupBox1"));
    GroupBox1->SetParent(this);
    GroupBox1->SetText(QLatin1Char(' ') + PickPatientNetworksCaption + QLatin1Char(' '));
    CreateBottomBar({actCancel, actTake}, GroupBox1);
}

// A directory set by the opener wins over the connector's. The result is null when neither exists,
// and FillTvNetworks then shows an empty tree.
TKorvantaNetworks* TfrmPickPatientNetworks::networkDirectory() const {
    if (NetworkDirectory)
        return NetworkDirectory;
    TKorvantaConnector* connector = KorvantaInterface().KorvantaConnector();
    return connector ? connector->KorvantaNetworks() : nullptr;
}

void TfrmPickPatientNetworks::CreateControls() {
    ClearControls();
    TDynRoundPanel* panel = CreateRoundPanel(GroupBox1);
    TDynVirtualStringTree* tv =
        AddDynVirtualStringTree(this, FirstLeft, RowTop(0), -PickPatientNetworksMargin,
                                -PickPatientNetworksMargin, true, true, QStringLiteral("Netzwerke:"), panel);
    TvDynNetworks = tv;
    tv->SetNodeDataType<TPickPatientNetworksRow>();
    InitialisizeDynVirtualStringTree(tv, QStringLiteral("TvDynNetworks"), QStringLiteral("TvDynNetworks"),
                                     {{"Netzwerk", 100}}, PickPatientNetworksMargin);
    tv->Header()->SetOptions(tv->Header()->Options() | vt::TVTHeaderOption::hoAutoResize);
    tv->Header()->SetAutoSizeIndex(0);
    tv->OnGetText = [tv](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                         QString& CellText) {
        // The text is read from the membership at paint time, so a row whose membership has gone
        // stays blank instead of following a dangling pointer. Column <= 0 also covers the tree's
        // "no column" value of -1.
        const TKorvantaNetworkItem* membership = tv->GetNodeData<TPickPatientNetworksRow>(Node)->Membership;
        if (membership && Column <= 0)
            CellText = membership->DisplayString;
    };
    const int image = ImageListTable16x16().IndexOf(QStringLiteral("Network.png"));
    tv->OnGetImageIndex = [image](TBaseVirtualTree*, PVirtualNode, vt::TVTImageKind Kind, TColumnIndex Column,
                                  bool&, int& ImageIndex) {
        if (Column <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = image;
    };
    tv->OnPaintText = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex, vt::TVSTTextType) {
        Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { TvChecked(Node); };
    // Comes last because filling works on TvDynNetworks and needs the row type set above.
    FillTvNetworks();
}

// Rebuilds the rows and resets the flags from the registration, so calling it again discards
// clicks made since. Example: with memberships A, B and C, a directory knowing A and B, and a
// registration naming A, the tree shows A ticked and B clear, while C gets no row.
void TfrmPickPatientNetworks::FillTvNetworks() {
    TDynVirtualStringTree* tv = TvDynNetworks;
    if (!tv)
        return;
    tv->BeginUpdate();
    tv->Clear();
    TKorvantaNetworks* directory = networkDirectory();
    const TKorvantaNetworkItems* memberships =
        KorvantaParticipant ? KorvantaParticipant->NetworkItems() : nullptr;
    for (int i = 0; memberships && directory && i < memberships->Count(); ++i) {
        TKorvantaNetworkItem* membership = memberships->Items(i);
        const TKorvantaNetwork* network = directory->KorvantaNetworkOfKorvantaID(membership->KorvantaID());
        // A network the directory does not know is not offered; its flag stays as it was.
        if (!network)
            continue;
        // Kept on the membership because OnGetText takes the row's text from there.
        membership->DisplayString = network->DisplayString();
        // Without a transfer participant no network counts as registered, and the rows start
        // clear.
        const bool registered =
            TransferParticipant &&
            TransferParticipant->TransferNetworks()->TransferNetworkOfKorvantaID(membership->KorvantaID());
        PVirtualNode node = tv->AddChild(nullptr);
        tv->GetNodeData<TPickPatientNetworksRow>(node)->Membership = membership;
        SetNodeChecked(tv, node, registered, vt::TCheckType::ctCheckBox);
        // Written even without a click, so that a flag left from an earlier opening cannot pass
        // for a choice made in this one.
        membership->SetChecked(registered);
    }
    tv->EndUpdate();
    tv->viewport()->update();
    SelectFirstNode(tv);
}

// Copies the node's new state to its membership; a null node or a deleted membership changes no
// flag.
void TfrmPickPatientNetworks::TvChecked(PVirtualNode Node) {
    TKorvantaNetworkItem* membership =
        Node ? TvDynNetworks->GetNodeData<TPickPatientNetworksRow>(Node)->Membership.data() : nullptr;
    if (membership)
        membership->SetChecked(IsNodeChecked(Node));
    // Clicking a box back to its first state does not disable the action again.
    actTake->SetEnabled(true);
}

void TfrmPickPatientNetworks::AddPopupMenuItems(QObject* Component) {
    if (TvDynNetworks && Component == static_cast<QObject*>(TvDynNetworks))
        ExtraMenuItemsManager().CreateExtraPopupMenuItems(this, PopupMenu1, nullptr);
}

// The dialog can live on the stack since the choice outlasts it in Own's memberships. The pointers
// are assigned between construction and ShowModal, as the constructor itself builds no tree.
TModalResult ExecutePickPatientNetworks(TTransferPatient* Patient, TTransferParticipant* OwnEntry,
                                        TKorvantaParticipant* Own) {
    TfrmPickPatientNetworks dialog;
    dialog.TransferPatient = Patient;
    dialog.TransferParticipant = OwnEntry;
    dialog.KorvantaParticipant = Own;
    return dialog.ShowModal();
}

} // namespace korvanta
