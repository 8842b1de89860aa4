/*
 * Runs a settings dialog whose right-hand side is built anew for the focused tree node. The
 * constructor lays out the fixed controls and copies the live settings into tmpOptionsSV; the
 * first FormShow creates the actions, restores the stored layout and fills the tree. Focusing a
 * node goes through tvFocusChanging, which can hold the user back, to tvFocusChanged, which sets
 * ActiveOptionsItem and has ShowPage rebuild the controls. Their changes reach ControlsChange,
 * which enables actTake, and that enabled state doubles as the mark for unsaved changes.
 * actTakeExecute finally carries the copy over into the live settings.
 */
#include "OptionsSVFrm.h"

#include "ActionUtils.h"
#include "DialogManager.h"
#include "DynControlsUtils.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "GroupTreeEvents.h"
#include "ImageListTables.h"
#include "KorvantaClientUtils.h"
#include "MenuManagerUtils.h"
#include "OptionsSVUtils.h"
#include "ProgramImageList.h"
#include "ServiceConnectorUtils.h"
#include "TVJobs.h"
#include "ValidationRule.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "os/ShellManager.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/Logger.h"
#include "runtime/ProtocolManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/GroupBox.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QApplication>

namespace korvanta {

namespace {

// FormCloseQuery writes the page number under this key and FormShow reads it back, so both have to
// use the same constant.
const QString OptionsSVActiveItemKey = QStringLiteral("ActiveOptionsItem");

// Finds a picture's index by its file name. The index is then used with ImageList16x16(), so the
// name table and the image list have to keep the same order.
int optionsSVPicture(const char* Name) {
    return ImageListTable16x16().IndexOf(QLatin1String(Name));
}

} // namespace

TfrmOptionenSV::TfrmOptionenSV(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmOptionenSV"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Optionen"));
    SetClientWidth(691);
    SetClientHeight(555);
    // Reads the client size, so it has to follow the two calls above: 691 by 555 gives
    // GroupBoxMain 671 by 535.
    createComponents();
    // Create: the shared tree handlers without their focus and double-click handlers.
    TVGlobalEventHandler().SetDefaultEvents(
        Tv, [this] { SetActions(); }, nullptr, true, true, false, false, true, true, true, true, true, true,
        true, true, true, nullptr);
    FormManager().SetDefaultFormDesign(this);
    tmpOptionsSV = std::make_unique<TOptionsSV>();
    tmpOptionsSV->Assign(&OptionsSV());
    // The copy starts out as unchanged, whatever Assign did to the flag.
    tmpOptionsSV->Changed = false;
    OnShow = [this](QObject*) { FormShow(); };
    OnCloseQuery = [this](QObject*, bool& CanClose) { FormCloseQuery(CanClose); };
}

// tmpOptionsSV is a member and is destroyed after this body, so the controls deleted here still
// find the object they are bound to.
TfrmOptionenSV::~TfrmOptionenSV() {
    // The page's controls are bound to the working copy: they go first.
    ClearPage();
}

// Nesting from the outside in: GroupBoxMain, PanelMain, then the tree's host panel on the left and
// PanelControlsMain filling the rest. GroupBoxControlsMain inside it is the container that
// ClearPage empties and the page methods fill.
void TfrmOptionenSV::createComponents() {
    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetBounds(10, 10, ClientWidth() - 20, ClientHeight() - 20);
    GroupBoxMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                             vcl::TAnchorKind::akBottom);
    GroupBoxMain->SetText(QString());

    // Gets no bounds yet; CreateActions sets them in the first show, after the buttons have been
    // placed.
    PanelMain = new TPanel(this);
    PanelMain->SetName(QStringLiteral("PanelMain"));
    PanelMain->SetParent(GroupBoxMain);
    PanelMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelMain->SetText(QString());
    PanelMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop | vcl::TAnchorKind::akRight |
                          vcl::TAnchorKind::akBottom);

    auto* treeHost = new TPanel(this);
    treeHost->SetName(QStringLiteral("PanelTv"));
    treeHost->SetParent(PanelMain);
    treeHost->SetAlign(vcl::TAlign::alLeft);
    treeHost->SetWidth(180);
    treeHost->SetBevelOuter(vcl::TBevelCut::bvNone);
    treeHost->SetText(QString());
    Tv = new TVirtualStringTree(&treeHost->ClientWidget());
    Tv->setObjectName(QStringLiteral("Tv"));
    Tv->setFixedWidth(180);
    // The tree is a child of the panel's client widget and does not take part in the alignment
    // itself, so each resize of the host stretches it to the full height at a fixed width of 180.
    treeHost->OnResize = [this, treeHost](QObject*) { Tv->setGeometry(0, 0, 180, treeHost->Height()); };
    // The predicate is true for the root node alone, because FillTv gives page 1 to no other node.
    // The 176 is passed again to LoadVirtualStringTree in FormShow; keep the two equal.
    SetupGroupTree<TOptionsSVNodeData>(Tv, 176,
                                       [](const TOptionsSVNodeData& Data) { return Data.Page == 1; });
    // The changing event comes while the old page is still up and may refuse the move; the changed
    // event then replaces the page.
    Tv->OnFocusChanging = [this](TBaseVirtualTree*, PVirtualNode, PVirtualNode NewNode, TColumnIndex,
                                 TColumnIndex, bool& Allowed) { tvFocusChanging(NewNode, Allowed); };
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex) { tvFocusChanged(Node); };

    PanelControlsMain = new TPanel(this);
    PanelControlsMain->SetName(QStringLiteral("PanelControlsMain"));
    PanelControlsMain->SetParent(PanelMain);
    PanelControlsMain->SetAlign(vcl::TAlign::alClient);
    PanelControlsMain->SetBevelOuter(vcl::TBevelCut::bvNone);
    PanelControlsMain->SetText(QString());

    GroupBoxControlsMain = new TGroupBox(this);
    GroupBoxControlsMain->SetName(QStringLiteral("GroupBoxControlsMain"));
    GroupBoxControlsMain->SetParent(PanelControlsMain);
    GroupBoxControlsMain->SetAnchors(vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop |
                                     vcl::TAnchorKind::akRight | vcl::TAnchorKind::akBottom);

    GroupBoxAllgemeinMain = new TPanel(this);
    GroupBoxAllgemeinMain->SetName(QStringLiteral("GroupBoxAllgemeinMain"));
    GroupBoxAllgemeinMain->SetVisible(false);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetTvPopupMenu(Tv, PopupMenu1);
}

// A set FileRegistry marks the first show as done, so a later show returns at once and keeps the
// actions, the tree and the current page. The order of the steps matters: the actions come first
// because later steps use them, and the stored page number is read before FillTv looks for its
// node.
void TfrmOptionenSV::FormShow() {
    if (FileRegistry)
        return;
    // 1.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // ControlsChange uses actTake without a null check, so the actions must exist before FillTv
    // puts up the first page.
    CreateActions();
    AssignPopupMenu();
    setWindowTitle(Gw(LibraryLanguages(), 302));
    // 2. The dialog's own settings are a convenience: errors leave the defaults.
    try {
        FileRegistry = new TFileRegistry(this, true, true, QString(), 5);
        FileRegistry->LoadVirtualStringTree(Tv, {176});
        FileRegistry->LoadVirtualStringTreeFonts(Tv);
        // The present value goes in as the fallback, so without a stored number the page last
        // shown in this run stays selected.
        ActiveOptionsItem = FileRegistry->ReadInteger(OptionsSVActiveItemKey, ActiveOptionsItem);
    } catch (const std::exception&) {
    }
    // 3.
    LoadTvBackground(Tv, QStringLiteral("TvOptions"), OptionsSV().ShowTvBackgroundPictures() + 1);
    // 4.
    FillTv();
    SetActions();
    QApplication::restoreOverrideCursor();
    // Comes last, because controls may report a change while the first page is built. Left
    // enabled, Take would make actCancelExecute treat an untouched dialog as changed.
    actTake->SetEnabled(false);
}

void TfrmOptionenSV::CreateActions() {
    ActionList1->SetImages(ImageList16x16());
    actNew = ActionManager().CreateNewAction(
        this, ActionList1, [](QObject*) {}, {}, false, -1);
    const TStandardActionCaptions& captions = StandardActionCaptions();
    actEdit = ActionManager().CreateAction(
        this, ActionList1, captions.EditCaption, Gw(LibraryLanguages(), 233), TextToShortCut(u"Strg+E"),
        optionsSVPicture("Edit.png"), [](QObject*) {}, nullptr, QStringLiteral("actEdit"), false, false);
    actDelete = ActionManager().CreateAction(
        this, ActionList1, Gw(LibraryLanguages(), 293), QStringLiteral("Löschen"),
        TextToShortCut(u"Strg+Entf"), optionsSVPicture("Delete.png"),
        [this](QObject*) {
            if (!ApplicationManager().WantShutDown())
                actTake->SetEnabled(true);
        },
        nullptr, QStringLiteral("actDelete"), false, false);
    actCancel = ActionManager().CreateCancelAction(
        this, ActionList1, [this](QObject*) { actCancelExecute(); }, {}, true, -1);
    actTake = ActionManager().CreateTakeAction(
        this, ActionList1, [this](QObject*) { actTakeExecute(); }, {}, true, -1);
    FormManager().CreateFormControlCenterGroupBox(this, {actCancel, actTake}, GroupBoxMain, nullptr, nullptr,
                                                  false);
    // Leaves a margin of 10 on each side: a group box of 671 by 535 gives a panel of 651 by 515.
    // The lower limit of 0 keeps a very small box from yielding a negative size.
    PanelMain->SetBounds(10, 10, std::max(0, GroupBoxMain->Width() - 20),
                         std::max(0, GroupBoxMain->Height() - 20));
}

void TfrmOptionenSV::AssignPopupMenu() {
    PopupMenu1->SetImages(ImageList16x16());
    // Gives the form the same menu that the tree got in createComponents.
    SetPopupMenu(PopupMenu1);
}

// Switches off the three editing actions, as the page tree is fixed. actTake and actCancel are
// left out on purpose: the state of actTake carries the mark for unsaved changes and must survive
// a change of page. Errors go to the protocol, since this runs from event handlers.
void TfrmOptionenSV::SetActions() {
    try {
        for (TActionEx* action : {actNew, actEdit, actDelete}) {
            // The tree's default events can call in here before the first show has created the
            // actions.
            if (!action)
                continue;
            action->SetTmpEnabled(false);
            action->UpdateEnableState();
        }
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, QStringLiteral("TfrmOptionen.SetActions... ") +
                                                            ExceptionMessage(e));
    }
}

// The menu is emptied and filled again at each opening, so items do not pile up. While a tree text
// is being edited, the method returns before touching the items.
void TfrmOptionenSV::PopupMenu1Popup() {
    QObject* component = nullptr;
    if (IsPopupTvEditing(PopupMenu1, component))
        return;
    MenuManager().ClearPopupMenuItems(this, PopupMenu1, true);
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actCancel, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actTake, QString());
    SetActions();
}

// Page is the number ShowPage switches on, so a new node needs a matching case there. A null
// Parent puts the node at the top level.
void TfrmOptionenSV::AddPageNode(PVirtualNode Parent, const QString& Caption, int ImageIndex, int Page) {
    PVirtualNode node = Tv->AddChild(Parent);
    *Tv->GetNodeData<TOptionsSVNodeData>(node) = TOptionsSVNodeData{Caption, ImageIndex, Page};
}

// Builds the tree from scratch and selects the remembered page. The fixed page numbers are also
// what is stored between runs, so renumbering them would make a stored value open a different
// page.
void TfrmOptionenSV::FillTv() {
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    AddPageNode(nullptr, QStringLiteral("Korvanta Client-Dienst"),
                optionsSVPicture("KorvantaKleinerGelb.png"), 1);
    // The tree was cleared above, so its first node is the one just added, and it becomes the
    // parent of the other three.
    PVirtualNode root = Tv->GetFirst();
    AddPageNode(root, QStringLiteral("Client-Dienst"), optionsSVPicture("KorvantaKleiner.png"), 2);
    AddPageNode(root, Gw(ApplicationLanguages(), 3397), optionsSVPicture("Protocol.png"), 3);
    AddPageNode(root, Gw(ApplicationLanguages(), 722), optionsSVPicture("Pinsel.png"), 4);
    Tv->FullExpand();
    PVirtualNode target = Tv->GetFirst();
    // 0 means that no page has been shown yet and keeps the root as the target. Other values are
    // searched for in tree order: 3 passes the nodes of pages 1 and 2 and stops at the third. A
    // stored number without a node, such as 7, leaves target null and selects nothing.
    if (ActiveOptionsItem != 0) {
        target = nullptr;
        for (PVirtualNode node = Tv->GetFirst(); node && !target; node = Tv->GetNext(node))
            if (Tv->GetNodeData<TOptionsSVNodeData>(node)->Page == ActiveOptionsItem)
                target = node;
    }
    if (target) {
        // The first page appears through this call: the focus change leads to tvFocusChanged, and
        // from there to ShowPage.
        Tv->SetFocusedNode(target);
        Tv->SetSelected(target, true);
    }
    Tv->setFocus();
    SetActions();
}

// Judges the page being left, whose controls still exist at this point. If they are in order,
// Allowed keeps the value it came with.
void TfrmOptionenSV::tvFocusChanging(PVirtualNode, bool& Allowed) {
    if (ValidateControls())
        return;
    const QString question =
        QStringLiteral("Einige Eingaben sind fehlerhaft!\nMöchten Sie diese jetzt beheben?");
    // Yes keeps the page to mend it; No or closing the question moves on.
    Allowed = DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes;
}

// Node can be null when the focus is lost, for instance with an emptied tree; the page then stays
// as it is.
void TfrmOptionenSV::tvFocusChanged(PVirtualNode Node) {
    const auto* data = Node ? Tv->GetNodeData<TOptionsSVNodeData>(Node) : nullptr;
    if (!data)
        return;
    // A disabled node shows a notice instead of its controls and does not touch ActiveOptionsItem,
    // so the remembered page remains the last one that could be edited.
    if (Tv->IsDisabled(Node)) {
        ShowLockedPage();
    } else {
        ActiveOptionsItem = data->Page;
        ShowPage();
    }
    SetActions();
}

// Deletes the current page's controls and then works off pending events. Handlers can therefore
// run inside this call, at a moment when GroupBoxControlsMain is empty; callers must not hold
// pointers to controls of the old page across it.
void TfrmOptionenSV::ClearPage() {
    DeleteChildWidgets(GroupBoxControlsMain->ClientWidget());
    QCoreApplication::processEvents();
}

// Sizes the container before filling it, because the pages derive their label widths and positions
// from its client size.
void TfrmOptionenSV::ShowPage() {
    ControlCore* parent = PanelControlsMain;
    // Starts at 8, 2, leaves 2 free on the right and reaches the bottom edge: a parent of 400 by
    // 300 gives 390 by 298.
    GroupBoxControlsMain->SetBounds(8, 2, std::max(0, parent->Width() - 10),
                                    std::max(0, parent->Height() - 2));
    ClearPage();
    switch (ActiveOptionsItem) {
    case 1:
        ShowRootPage();
        break;
    case 2:
        ShowServicePage();
        break;
    case 3:
        ShowProtocolPage();
        break;
    case 4:
        ShowDesignPage();
        break;
    // A number without a page leaves the container empty.
    default:
        break;
    }
    // Has to follow the switch, so that the controls just created are there for it.
    FormManager().SetControlsBold(this);
    SetActions();
}

void TfrmOptionenSV::ShowRootPage() {
    GroupBoxControlsMain->SetText(QString());
    const int width = std::max(0, GroupBoxControlsMain->ClientWidth() - 24);
    // The width of the client area less 24 leaves 12 on either side, and the top is set at half
    // the height.
    auto* label =
        new TDynLabel(this, Gw(ApplicationLanguages(), 666), 12, GroupBoxControlsMain->ClientHeight() / 2,
                      GroupBoxControlsMain, width, 0, false);
    label->SetName(QStringLiteral("LabelRoot"));
    label->SetAlignment(vcl::TAlignment::taCenter);
}

// Each control gets the working copy and the name of one of its properties. The names are plain
// strings that have to match the Q_PROPERTY declarations of TOptionsSV; the compiler does not
// notice a mismatch after a renaming.
void TfrmOptionenSV::ShowServicePage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Korvanta Client-Dienst"));
    const auto change = [this](QObject* Sender) { ControlsChange(Sender); };
    TDynEdit* ip =
        AddDynEdit(this, 12, 20, 120, false, QStringLiteral("IP:"), tmpOptionsSV->IP(), tmpOptionsSV.get(),
                   QStringLiteral("IP"), GroupBoxControlsMain, change, 0, vcl::TAlignment::taLeftJustify);
    ip->SetName(QStringLiteral("EditIP"));
    // Sets the rule that ValidateControls runs when the page is left and when Take is pressed.
    ip->ValidationRule->Initialisize(ValidationTypeIPAddress, 0, AnsiString(), false, 0, 0, 0, 0, false,
                                     false, ip);
    // A port outside 1 to 65535 cannot be connected to: the edit does not take it.
    TDynSpinEdit* port = AddDynSpinEdit(this, 12, 20 + DynRowHeight, 90, QStringLiteral("Port:"), 1, 65535,
                                        tmpOptionsSV->Port(), tmpOptionsSV.get(), QStringLiteral("Port"),
                                        GroupBoxControlsMain, change, AnsiString());
    port->SetName(QStringLiteral("SpinEditPort"));
}

void TfrmOptionenSV::ShowProtocolPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Protokolle "));
    // The height of 60 is provisional and is replaced below once the check box exists: top 22, a
    // check box 17 high and 14 of space would give 53.
    auto* box = new TDynGroupBox(this, 12, 20, 380, 60, false, false, QStringLiteral(" Ereignis-Protokoll "),
                                 nullptr, GroupBoxControlsMain);
    box->SetName(QStringLiteral("GroupBoxProtocol"));
    // Its parent is the inner box, so 12, 22 counts from that box and not from the page.
    auto* check = new TDynCheckBox(
        this, 12, 22, 350, QStringLiteral(" Neueinträge fokussieren"),
        tmpOptionsSV->WantFocusedLastProtcolNode(), tmpOptionsSV.get(),
        QStringLiteral("WantFocusedLastProtcolNode"), box,
        [this](QObject* Sender) { ControlsChange(Sender); },
        vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    check->SetName(QStringLiteral("CheckWantFocusedLastProtcolNode"));
    // Fitted to its content.
    box->SetHeight(check->Top() + check->Height() + 14);
}

// The switch edits the working copy, while FormShow reads the live settings for the tree's
// background. A change therefore shows in this dialog's tree at its next opening after Take.
void TfrmOptionenSV::ShowDesignPage() {
    GroupBoxControlsMain->SetText(QStringLiteral(" Design "));
    auto* check = new TDynCheckBox(
        this, 12, 20, 350, QStringLiteral("Hintergrundbilder in Listen anzeigen"),
        tmpOptionsSV->ShowTvBackgroundPictures(), tmpOptionsSV.get(),
        QStringLiteral("ShowTvBackgroundPictures"), GroupBoxControlsMain,
        [this](QObject* Sender) { ControlsChange(Sender); },
        vcl::TAnchorKind::akLeft | vcl::TAnchorKind::akTop);
    check->SetName(QStringLiteral("CheckShowTvBackgroundPictures"));
}

// Clears the old page itself, because tvFocusChanged calls it in place of ShowPage.
void TfrmOptionenSV::ShowLockedPage() {
    ClearPage();
    GroupBoxControlsMain->SetText(QString());
    auto* label = new TDynLabel(this, QStringLiteral("Diese Optionen können nicht geändert werden"), 12,
                                GroupBoxControlsMain->ClientHeight() / 2, GroupBoxControlsMain,
                                std::max(0, GroupBoxControlsMain->ClientWidth() - 24), 0, false);
    label->SetAlignment(vcl::TAlignment::taCenter);
}

// Take is enabled by the event alone, without comparing values: typing a character and deleting it
// again still counts as a change.
void TfrmOptionenSV::ControlsChange(QObject* Sender) {
    actTake->SetEnabled(true);
    DynHelper().OnControlsChange(Sender);
}

bool TfrmOptionenSV::ValidateControls() {
    bool valid = true;
    // The search goes through nested boxes too. Validate stands to the left of && so that it runs
    // even after a failure: with a faulty first edit, the second is still checked and marked, and
    // the result stays false.
    for (TDynEdit* edit : GroupBoxControlsMain->findChildren<TDynEdit*>())
        valid = edit->ValidationRule->Validate(edit) && valid;
    return valid;
}

// Runs from the button and from the question Cancel asks. The early returns leave the dialog open
// and the live settings untouched.
void TfrmOptionenSV::actTakeExecute() {
    // 1. The address is checked also when its page was left with the fault in it: a stored address
    // that is none would never connect.
    QString address;
    if (!ValidateControls() || !Validation::IPAddress(tmpOptionsSV->IP(), false, address)) {
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 783));
        return;
    }
    // 2.
    if (CancelTvEditing(this))
        return;
    // 3. A new address or port counts at once, not at the next reconnect.
    TOptionsSV& options = OptionsSV();
    // Must come before Assign, after which both objects would be equal and a new address would go
    // unnoticed. Changing the port from 8093 to 8094 reconnects; changing just a check box leaves
    // the connection alone.
    if (tmpOptionsSV->IP() != options.IP() || tmpOptionsSV->Port() != options.Port()) {
        ServiceConnector().DoDisconnect();
        // The connector also keeps these values for its later retries.
        ServiceConnector().DoConnect(tmpOptionsSV->IP(), tmpOptionsSV->Port());
    }
    // 4.
    options.Assign(tmpOptionsSV.get());
    // Saves the live object, so it has to follow Assign.
    options.SaveToFile(KorvantaClientManager().GetOptionsSVBinFile());
    SetModalResult(mrOk);
}

// The enabled state of Take tells CancelEditForm whether something was changed, and the callback
// lets the user still save from there. If a tree edit was in progress, this call ends that edit
// and the dialog stays open.
void TfrmOptionenSV::actCancelExecute() {
    if (CancelTvEditing(this))
        return;
    DialogManager().CancelEditForm(*this, actTake->Enabled(), [this] { actTakeExecute(); });
}

// Stores layout, fonts and page however the dialog is closed, since they are not part of the
// options that Cancel discards. A failure is shown but does not keep the dialog open.
void TfrmOptionenSV::FormCloseQuery(bool& CanClose) {
    Logger().Write(QStringLiteral("TfrmOptionen.FormCloseQuery..."));
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        // Null if the dialog was never shown or its settings could not be opened.
        if (FileRegistry) {
            FileRegistry->SaveWindow();
            FileRegistry->SaveVirtualStringTree(Tv);
            FileRegistry->SaveVirtualStringTreeFonts(Tv);
            FileRegistry->WriteInteger(OptionsSVActiveItemKey, ActiveOptionsItem);
        }
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
    CanClose = true;
}

} // namespace korvanta
