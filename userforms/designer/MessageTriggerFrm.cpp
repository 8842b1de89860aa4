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

constexpr int MessageTriggerWidth = 400;
constexpr int MessageTriggerHeight = 500;
constexpr int MessageTriggerCount = 64;

// The caption words of the named triggers, in enum order.
constexpr struct {
    TMessageTrigger Trigger;
    int Word;
} MessageTriggerWords[] = {
    {mtChangeKontoName, 4201},
    {mtChangeKontoStartValue, 4202},
    {mtChangeKontoNummer, 4203},
    {mtNewKonto, 4204},
    {mtDeleteKonto, 4205},
    {mtChangeBuchungValue, 4206},
    {mtChangeBuchungID, 4207},
    {mtChangeBuchungDate, 4208},
    {mtChangeBuchungCategory, 4209},
    {mtChangeBuchungSelected, 4210},
    {mtDeleteBuchung, 4211},
    {mtBeforeDeleteBuchung, 4212},
    {mtDeletedBookings, 4213},
    {mtRefreshBuchungslisten, 4214},
    {mtExecuteDefaultBooking, 4215},
    {mtChangeCategory, 4216},
    {mtChangeCategoryName, 4217},
    {mtChangeUserFieldValue, 4218},
    {mtChangeFilterProperties, 4219},
    {mtRefreshMwStItems, 4220},
    {mtChangeAdressIndex, 4221},
    {mtChangeRechnerValue, 4222},
    {mtChangeUser, 4223},
};

} // namespace

int TfrmMessageTrigger::CaptionWord(TMessageTrigger Trigger) {
    for (const auto& entry : MessageTriggerWords)
        if (entry.Trigger == Trigger)
            return entry.Word;
    return 0;
}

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
    createTv();
    auto* layout = new QVBoxLayout(BasePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);
    layout->addWidget(Tv, 1);

    SetText(Gw(ApplicationLanguages(), 2918));
    FormManager().SetDefaultFormDesign(this);
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmMessageTrigger::~TfrmMessageTrigger() = default;

void TfrmMessageTrigger::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), BasePanel, PopupMenu1);
    Tv->SetNodeDataType<TMessageTriggerNode>();
    AddTvColumn(Tv, QStringLiteral("Ereignis"), 200, vcl::TAlignment::taLeftJustify, 0);
    Tv->SetMiscOptions(Tv->MiscOptions() | TVTMiscOption::toCheckSupport);
    Tv->SetMiscOptions(Tv->MiscOptions().setFlag(TVTMiscOption::toEditable, false));
    Tv->SetSelectionOptions(Tv->SelectionOptions() | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
        font->SetName(QStringLiteral("MS Sans Serif"));
        font->SetSize(8);
    }
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, TVSTTextType,
                           QString& CellText) {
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
        Result = a && b ? QString::localeAwareCompare(a->Caption.toLower(), b->Caption.toLower()) : 0;
    };
    Tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) {
        TvChecked(Node, QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier));
    };
    Tv->OnDragOver = [](TBaseVirtualTree*, QObject*, vcl::TShiftState, TDragState, QPoint, TDropMode, int&,
                        bool& Accept) { Accept = false; };
    Tv->OnResize = [this](QObject*) {
        if (TVirtualTreeColumn* column = Tv->Header()->Columns()->Items(0))
            column->SetWidth(Tv->viewport()->width());
    };
}

TMessageTriggerNode* TfrmMessageTrigger::NodeData(PVirtualNode Node) const {
    return Node && Tv->IsValidNode(Node) ? Tv->GetNodeData<TMessageTriggerNode>(Node) : nullptr;
}

void TfrmMessageTrigger::FirstShown() {
    try {
        TFileRegistry registry(this, true, true, {}, 4, false, true);
        registry.LoadVirtualStringTree(Tv, {200});
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist()) {
            SetWidth(MessageTriggerWidth);
            SetHeight(MessageTriggerHeight);
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmMessageTrigger.FormShow... ") + ExceptionMessage(e));
    }
    FillTv();
    if (TVirtualTreeColumn* column = Tv->Header()->Columns()->Items(0))
        column->SetWidth(Tv->viewport()->width());
    RebuildBottomBar(false);
    SetActions();
}

void TfrmMessageTrigger::FillTv() {
    FFilling = true;
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    const QMetaEnum names = QMetaEnum::fromType<TMessageTrigger>();
    for (const auto& entry : MessageTriggerWords) {
        PVirtualNode node = Tv->AddChild(nullptr);
        TMessageTriggerNode* data = NodeData(node);
        data->Caption = Gw(ApplicationLanguages(), entry.Word);
        data->Trigger = std::uint8_t(entry.Trigger);
        data->Hint = QString::fromLatin1(names.valueToKey(entry.Trigger));
        const bool inSet = aBericht && aBericht->MessageTriggers.test(size_t(entry.Trigger));
        Tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                inSet ? vt::TCheckState::csCheckedNormal
                                      : vt::TCheckState::csUncheckedNormal);
    }
    Tv->FullExpand();
    Tv->SortTree(0, vt::TSortDirection::sdAscending);
    Tv->EndUpdate();
    FFilling = false;
}

void TfrmMessageTrigger::setBit(PVirtualNode Node) {
    const TMessageTriggerNode* data = NodeData(Node);
    if (!data || !aBericht || data->Trigger >= MessageTriggerCount)
        return;
    aBericht->MessageTriggers.set(data->Trigger, Tv->CheckState(Node) == vt::TCheckState::csCheckedNormal);
}

void TfrmMessageTrigger::TvChecked(PVirtualNode Node, bool CtrlHeld) {
    if (FFilling || !NodeData(Node))
        return;
    setBit(Node);
    if (CtrlHeld) {
        const vt::TCheckState state = Tv->CheckState(Node);
        FFilling = true;
        for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node)) {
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

void TfrmMessageTrigger::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, BasePanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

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
    menus.ClearPopupMenuItems(this, PopupMenu1, true);
    SetActions();
    menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmMessageTrigger::actCloseExecute() {
    if (CancelTvEditing(this))
        return;
    SetModalResult(mrOk);
}

} // namespace korvanta::userforms
