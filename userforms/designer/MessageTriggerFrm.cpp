/*
 * Runs a dialog whose check boxes mirror the bits in aBericht->MessageTriggers. The constructor
 * builds the controls and wires the tree's callbacks. When the window is first shown, stored
 * settings are read before the rows are filled from the set. A tick then travels through TvChecked
 * to setBit, which writes the bit at once, and Change is raised once per user action. FFilling is
 * shared by FillTv and TvChecked, so that ticks set by code do not run the handler again. Closing
 * stores the window and tree layout, not the triggers.
 */
#include "designer/MessageTriggerFrm.h"

#include "model/UserForm.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/FontConvert.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/Label.h"
#include "widgets/Panel.h"

#include <QGuiApplication>
#include <QMetaEnum>
#include <QVBoxLayout>

namespace korvanta::userforms {

namespace {

// Width and height apply only when FirstShown finds no stored window position.
constexpr int MessageTriggerWidth = 400;
constexpr int MessageTriggerHeight = 500;
// Bounds the bit number in setBit: 63 is the highest trigger it writes, though the row's 8-bit
// field could hold up to 255.
constexpr int MessageTriggerCount = 64;

// The named triggers, in enum order; the others are reserved numbers.
constexpr TMessageTrigger MessageTriggersNamed[] = {
    mtChangeKontoName,       mtChangeKontoStartValue, mtChangeKontoNummer,      mtNewKonto,
    mtDeleteKonto,           mtChangeBuchungValue,    mtChangeBuchungID,        mtChangeBuchungDate,
    mtChangeBuchungCategory, mtChangeBuchungSelected, mtDeleteBuchung,          mtBeforeDeleteBuchung,
    mtDeletedBookings,       mtRefreshBuchungslisten, mtExecuteDefaultBooking,  mtChangeCategory,
    mtChangeCategoryName,    mtChangeUserFieldValue,  mtChangeFilterProperties, mtRefreshMwStItems,
    mtChangeAdressIndex,     mtChangeRechnerValue,    mtChangeUser,
};

} // namespace

// The numbers run from 4201 to 4223 in the order of MessageTriggersNamed. A new trigger needs an
// entry in both places: listed there without a case here, it would get a row with a blank caption.
QString TfrmMessageTrigger::Caption(TMessageTrigger Trigger) {
    switch (Trigger) {
    case mtChangeKontoName:
        return Gw(ApplicationLanguages(), 4201);
    case mtChangeKontoStartValue:
        return Gw(ApplicationLanguages(), 4202);
    case mtChangeKontoNummer:
        return Gw(ApplicationLanguages(), 4203);
    case mtNewKonto:
        return Gw(ApplicationLanguages(), 4204);
    case mtDeleteKonto:
        return Gw(ApplicationLanguages(), 4205);
    case mtChangeBuchungValue:
        return Gw(ApplicationLanguages(), 4206);
    case mtChangeBuchungID:
        return Gw(ApplicationLanguages(), 4207);
    case mtChangeBuchungDate:
        return Gw(ApplicationLanguages(), 4208);
    case mtChangeBuchungCategory:
        return Gw(ApplicationLanguages(), 4209);
    case mtChangeBuchungSelected:
        return Gw(ApplicationLanguages(), 4210);
    case mtDeleteBuchung:
        return Gw(ApplicationLanguages(), 4211);
    case mtBeforeDeleteBuchung:
        return Gw(ApplicationLanguages(), 4212);
    case mtDeletedBookings:
        return Gw(ApplicationLanguages(), 4213);
    case mtRefreshBuchungslisten:
        return Gw(ApplicationLanguages(), 4214);
    case mtExecuteDefaultBooking:
        return Gw(ApplicationLanguages(), 4215);
    case mtChangeCategory:
        return Gw(ApplicationLanguages(), 4216);
    case mtChangeCategoryName:
        return Gw(ApplicationLanguages(), 4217);
    case mtChangeUserFieldValue:
        return Gw(ApplicationLanguages(), 4218);
    case mtChangeFilterProperties:
        return Gw(ApplicationLanguages(), 4219);
    case mtRefreshMwStItems:
        return Gw(ApplicationLanguages(), 4220);
    case mtChangeAdressIndex:
        return Gw(ApplicationLanguages(), 4221);
    case mtChangeRechnerValue:
        return Gw(ApplicationLanguages(), 4222);
    case mtChangeUser:
        return Gw(ApplicationLanguages(), 4223);
    default:
        return {};
    }
}

// The order of creation matters, because the pointer members have no initial value: ActionList1
// must exist before actClose, and PopupMenu1 and BasePanel before createTv, which passes both on.
TfrmMessageTrigger::TfrmMessageTrigger(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmMessageTrigger"));
    SetText(QStringLiteral("Ereignis-Trigger"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFont(FaceFont(QStringLiteral("Verdana"), font().pointSize()));
    SetClientWidth(450);
    SetClientHeight(337);

    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    actClose = ActionManager().CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    // The menu gets its entries at each opening, so none are added here.
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    BasePanel = new TPanel(this);
    BasePanel->SetName(QStringLiteral("BasePanel"));
    BasePanel->SetParent(this);
    BasePanel->SetText(QString());
    BasePanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    BasePanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->SetParent(BasePanel);
    Panel1->SetText(QString());
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    Label1 = new TLabel(this);
    Label1->SetName(QStringLiteral("Label1"));
    Label1->SetParent(Panel1);
    Label1->SetWordWrap(true);
    Label1->SetText(QStringLiteral(
        "Über Ereignis-Trigger können Sie bestimmen, bei welchem Ereignis ein Bericht aktualisiert wird"));
    auto* labelLayout = new QVBoxLayout(Panel1);
    labelLayout->setContentsMargins(8, 8, 8, 8);
    labelLayout->addWidget(Label1);
    // Assigns Tv, which the layout below needs; calling it later would hand the layout an unset
    // pointer.
    createTv();
    auto* layout = new QVBoxLayout(BasePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    // Stretch 1 gives the tree the spare height, while Panel1 with the explanation keeps the
    // height it asks for.
    layout->addWidget(Tv, 1);

    // Replaces the fixed title set at the top of the constructor.
    SetText(Gw(ApplicationLanguages(), 2918));
    FormManager().SetDefaultFormDesign(this);
    // The handler's bool is not passed on, so FormCloseQuery cannot veto closing; it only saves.
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmMessageTrigger::~TfrmMessageTrigger() = default;

void TfrmMessageTrigger::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), BasePanel, PopupMenu1);
    // Has to come before FillTv adds nodes, since NodeData reads each node's data as a
    // TMessageTriggerNode.
    Tv->SetNodeDataType<TMessageTriggerNode>();
    AddTvColumn(Tv, QStringLiteral("Ereignis"), 200, vcl::TAlignment::taLeftJustify, 0);
    // Without check support the ticks that FillTv sets would have no boxes to show in.
    Tv->SetMiscOptions(Tv->MiscOptions() | TVTMiscOption::toCheckSupport);
    Tv->SetMiscOptions(Tv->MiscOptions().setFlag(TVTMiscOption::toEditable, false));
    // Multiple selection is what gives the Ctrl tick in TvChecked more than one row to work on.
    Tv->SetSelectionOptions(Tv->SelectionOptions() | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
        font->SetName(QStringLiteral("MS Sans Serif"));
        font->SetSize(8);
    }
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType,
                           QString& CellText) {
        // A node that NodeData rejects leaves the tree's own text untouched.
        if (const TMessageTriggerNode* data = NodeData(Node))
            CellText = data->Caption;
    };
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVTTooltipLineBreakStyle&,
                           QString& HintText) {
        if (const TMessageTriggerNode* data = NodeData(Node))
            HintText = data->Hint;
    };
    Tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex, bool&,
                                 int& ImageIndex) {
        const TMessageTriggerNode* data = NodeData(Node);
        // Other image kinds keep the index the tree passed in. FillTv leaves ImageIndex at -1, so
        // these rows get no picture.
        if (data && (Kind == TVTImageKind::ikNormal || Kind == TVTImageKind::ikSelected))
            ImageIndex = data->ImageIndex;
    };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node, TColumnIndex,
                             TVSTTextType) {
        const TMessageTriggerNode* data = NodeData(Node);
        if (data && data->Bold)
            Canvas.Font()->SetStyle(Canvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex,
                                int& Result) {
        const TMessageTriggerNode* a = NodeData(Node1);
        const TMessageTriggerNode* b = NodeData(Node2);
        // Lower-casing both captions makes the order ignore case, and the locale-aware comparison
        // places umlauts as the user's language expects. If either node has no data the two count
        // as equal.
        Result = a && b ? QString::localeAwareCompare(a->Caption.toLower(), b->Caption.toLower()) : 0;
    };
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) {
        // Ctrl is sampled here and passed as a parameter, so TvChecked itself does not depend on
        // the keyboard.
        TvChecked(Node, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    };
    Tv->OnDragOver = [](TBaseVirtualTree*, QObject*, vcl::TShiftState, TDragState, QPoint, TDropMode, int&,
                        bool& Accept) { Accept = false; };
    Tv->OnResize = [this](QObject*) {
        // Keeps the single column as wide as the visible area whenever the tree is resized.
        if (TVirtualTreeColumn* column = Tv->Header()->Columns()->Items(0))
            column->SetWidth(Tv->viewport()->width());
    };
}

// The one gateway to row data. A null node or one the tree does not know gives null, so callbacks
// can test the result instead of the node.
TMessageTriggerNode* TfrmMessageTrigger::NodeData(PVirtualNode Node) const {
    return Node && Tv->IsValidNode(Node) ? Tv->GetNodeData<TMessageTriggerNode>(Node) : nullptr;
}

// Settings come first, then rows, then the column width, because loading the tree's stored layout
// may change the column that is fitted afterwards.
void TfrmMessageTrigger::FirstShown() {
    // Above the window that was active when it came.
    FormManager().StayAboveActiveWindow(this);
    try {
        TFileRegistry registry(this, true, true, {}, 4, false, true);
        registry.LoadVirtualStringTree(Tv, {200});
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        // On the first use the 400 by 500 size replaces the client size of 450 by 337 from the
        // constructor.
        if (!registry.WindowPosExist()) {
            SetWidth(MessageTriggerWidth);
            SetHeight(MessageTriggerHeight);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmMessageTrigger.FormShow... ") + ExceptionMessage(e));
    }
    // Stands outside the try block, so the list is filled even when reading the settings threw.
    FillTv();
    if (TVirtualTreeColumn* column = Tv->Header()->Columns()->Items(0))
        column->SetWidth(Tv->viewport()->width());
    // Follows ReadBottomBarActions, so the bar is built after the stored actions were read.
    RebuildBottomBar(false);
    SetActions();
}

// Rebuilds the rows from scratch and may be called again. Without a form in aBericht every row is
// unticked.
void TfrmMessageTrigger::FillTv() {
    FFilling = true;
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    const QMetaEnum names = QMetaEnum::fromType<TMessageTrigger>();
    for (TMessageTrigger trigger : MessageTriggersNamed) {
        PVirtualNode node = Tv->AddChild(nullptr);
        // Not tested for null, as the node was added to this tree one line earlier.
        TMessageTriggerNode* data = NodeData(node);
        data->Caption = Caption(trigger);
        data->Trigger = std::uint8_t(trigger);
        // The tooltip shows the enumerator's own name, such as mtNewKonto, which stays the same
        // whatever language the caption has.
        data->Hint = QString::fromLatin1(names.valueToKey(trigger));
        // The enumerator's value is the bit number, so the row order has no influence on which bit
        // is tested.
        const bool inSet = aBericht && aBericht->MessageTriggers.test(size_t(trigger));
        Tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                inSet ? vt::TCheckState::csCheckedNormal
                                      : vt::TCheckState::csUncheckedNormal);
    }
    Tv->FullExpand();
    // Sorting has to wait until the captions are set, because OnCompareNodes reads them.
    Tv->SortTree(0, vt::TSortDirection::sdAscending);
    Tv->EndUpdate();
    FFilling = false;
}

// Copies one row's check state into its bit; any state other than csCheckedNormal clears it. It
// raises no change notification, so that TvChecked can set several bits and notify once.
void TfrmMessageTrigger::setBit(PVirtualNode Node) {
    const TMessageTriggerNode* data = NodeData(Node);
    if (!data || !aBericht || data->Trigger >= MessageTriggerCount)
        return;
    aBericht->MessageTriggers.set(data->Trigger, Tv->CheckState(Node) == vt::TCheckState::csCheckedNormal);
}

// The clicked row already has its new state when this runs. Its bit is written first, then with
// Ctrl the state is copied to the selected rows. With three rows selected and one of them ticked,
// three bits are set and Change is called once.
void TfrmMessageTrigger::TvChecked(PVirtualNode Node, bool CtrlHeld) {
    if (FFilling || !NodeData(Node))
        return;
    setBit(Node);
    if (CtrlHeld) {
        const vt::TCheckState state = Tv->CheckState(Node);
        // Setting the other rows' states must not start this handler again for each of them.
        FFilling = true;
        for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
            // The clicked row's bit is already written, and it need not be part of the selection.
            if (node == Node)
                continue;
            Tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox, state);
            setBit(node);
        }
        FFilling = false;
    }
    // The set is stored with the form: a change that no one hears of would be lost.
    if (aBericht)
        aBericht->Change();
    Tv->viewport()->update();
}

void TfrmMessageTrigger::SetActions() {
    actClose->SetEnabled(true);
}

// The present bar is passed in and the returned one kept; on the first call it is null. A click in
// the bar's menu can call back here with a new choice for the default buttons.
void TfrmMessageTrigger::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, BasePanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Saves what FirstShown loads. An exception is shown to the user and goes no further, so closing
// continues.
void TfrmMessageTrigger::FormCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false, {}, -1, false, true);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

void TfrmMessageTrigger::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    // Emptied before it is filled, or the close entry would be added again at each opening.
    menus.ClearPopupMenuItems(this, PopupMenu1, true);
    SetActions();
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmMessageTrigger::actCloseExecute() {
    // A true result uses up the command: the dialog stays open and needs another close.
    if (CancelTvEditing(this))
        return;
    // The result carries no decision, since the ticks were written to the form as they were made.
    SetModalResult(mrOk);
}

} // namespace korvanta::userforms
