#include "designer/EditPopupMenuFrm.h"

#include "controls/NonVisiblePopupMenuComponentHelper.h"
#include "designer/EditorCellCombos.h"
#include "designer/HotKeyList.h"
#include "holders/UserPopupMenuObj.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ControlUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "PickCheckTv.h"
#include "PickTV.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvComboEdit.h"
#include "VCLManager.h"
#include "WordLists.h"
#include "core/Action.h"
#include "core/ActionList.h"
#include "core/ComponentCore.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "core/StringList.h"
#include "drawing/ImageList.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/Panel.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace korvanta::userforms {

namespace {

// A row holds its item weakly: the row owns nothing, and a row left over after a deletion reads
// as none.
struct TEditPopupMenuNode {
    QPointer<TMenuItem> Item;
};

struct TEditPopupMenuColumnDef {
    const char* Caption;
    int Width;
};

constexpr TEditPopupMenuColumnDef EditPopupMenuColumns[] = {
    {"Name", 93},       {"Text", 106},    {"Index", 44},        {"Bilderindex", 67},
    {"Markiert", 53},   {"Aktiv", 39},    {"Tastenkürzel", 75}, {"Sichtbar", 56},
    {"Hilfetext", 121}, {"Standard", 59}, {"Aktion", 134},
};

constexpr int EditPopupMenuWidth = 876;
constexpr int EditPopupMenuHeight = 314;
constexpr int EditPopupMenuEditDelay = 500;

bool editPopupMenuIsCheckColumn(TColumnIndex Column) {
    using C = TfrmEditPopupMenu;
    return Column == C::colChecked || Column == C::colEnabled || Column == C::colVisible ||
           Column == C::colDefault;
}

} // namespace

TfrmEditPopupMenu::TfrmEditPopupMenu(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmEditPopupMenu"));
    SetText(QStringLiteral("Kontextmenü bearbeiten"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(EditPopupMenuWidth);
    SetClientHeight(EditPopupMenuHeight);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { SetActions(); };
    SetPopupMenu(PopupMenu1);

    GroupBoxMain = new TGroupBox(this);
    GroupBoxMain->SetName(QStringLiteral("GroupBoxMain"));
    GroupBoxMain->SetParent(this);
    GroupBoxMain->SetText(QString());
    GroupBoxMain->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                           vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    Panel1 = new TPanel(this);
    Panel1->SetName(QStringLiteral("Panel1"));
    Panel1->setParent(GroupBoxMain);
    Panel1->SetText(QString());
    Panel1->SetBevelOuter(vcl::TBevelCut::bvNone);
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    createTv();
    createActions();
    ShortCutList = CreateHotKeyList();
    OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
}

TfrmEditPopupMenu::~TfrmEditPopupMenu() = default;

void TfrmEditPopupMenu::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), Panel1, PopupMenu1);
    Tv->SetNodeDataType<TEditPopupMenuNode>();
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);
    for (const TEditPopupMenuColumnDef& c : EditPopupMenuColumns)
        AddTvColumn(Tv, QString::fromUtf8(c.Caption), c.Width, vcl::TAlignment::taLeftJustify, 0);
    Tv->SetPaintOptions(Tv->PaintOptions() | TVTPaintOption::toShowRoot | TVTPaintOption::toShowTreeLines);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tv->SetEditDelay(EditPopupMenuEditDelay);

    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        if (const TMenuItem* item = ItemOf(Node))
            CellText = cellText(item, Column);
    };
    // A cell's hint is its text, so that a cut-off name or caption can be read in full.
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TMenuItem* item = ItemOf(Node))
            HintText = cellText(item, Column);
    };
    Tv->OnPaintText = [this](TBaseVirtualTree*, TCanvas& TargetCanvas, PVirtualNode Node, TColumnIndex,
                             TVSTTextType) {
        if (const TMenuItem* item = ItemOf(Node); item && item->Default())
            TargetCanvas.Font()->SetStyle(TargetCanvas.Font()->Style() | vcl::TFontStyle::fsBold);
    };
    // Both picture columns draw from the menu's image list, the tree's.
    Tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TMenuItem* item = ItemOf(Node);
        if (!item || (Kind != TVTImageKind::ikNormal && Kind != TVTImageKind::ikSelected))
            return;
        if (Column == colImageIndex)
            ImageIndex = item->ImageIndex();
        else if (Column == colAction && item->Action())
            ImageIndex = item->Action()->ImageIndex();
    };
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        Allowed = !ReadOnly && Column != colAction && ItemOf(Node);
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { TvNewText(Node, Column, NewText); };
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->SetAlignment(vcl::TAlignment::taCenter);
    PickCheckTv->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree*, PVirtualNode Node,
                                       TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer) {
        const TMenuItem* item = ItemOf(Node);
        Answer.CanVisible = item && editPopupMenuIsCheckColumn(Column);
        if (!Answer.CanVisible)
            return;
        Answer.IsChecked = Column == colChecked   ? item->Checked()
                           : Column == colEnabled ? item->Enabled()
                           : Column == colVisible ? item->Visible()
                                                  : item->Default();
        Answer.CanChanged = !ReadOnly;
    };
    PickCheckTv->Initialisize(Tv);
    Tv->OnDragAllowed = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = !ReadOnly && Tv->SelectedCount() == 1;
    };
    Tv->OnDragOver = [this](TBaseVirtualTree*, QObject*, vcl::TShiftState, TDragState, QPoint, TDropMode,
                            int&, bool& Accept) { Accept = !ReadOnly && Tv->SelectedCount() == 1; };
    Tv->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) { DropOnNode(Tv->DropTargetNode()); };
    Tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column,
                                int& Result) { Result = CompareNodes(Node1, Node2, Column); };
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
        TvFocusChanged(Node, Column);
    };
    // The shared header painting and the header's column menu with its sort sets; the window
    // handles keys and focus itself.
    TVGlobalEventHandler().SetDefaultEvents(Tv, nullptr, nullptr, true, false, false, false, false, true,
                                            true, false, false, false, false, false, false, nullptr);
    Tv->OnKeyDown = [this](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr)) {
            HideCellEditors();
            Key = 0;
        }
    };
    Tv->OnColumnResize = [this](TVTHeader*, TColumnIndex) { HideCellEditors(); };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { TvKeyPress(Key); };
    Tv->OnKeyUp = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetActions(); };
    Tv->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

void TfrmEditPopupMenu::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, true, -1);
    actNewSubMenu = manager.CreateAction(
        this, ActionList1, Gw(ApplicationLanguages(), 3082), Gw(ApplicationLanguages(), 3082),
        TextToShortCut(u"Umsch+Strg+N"), actNew->ImageIndex(), [this](QObject*) { actNewSubMenuExecute(); },
        nullptr, QStringLiteral("actNewSubMenu"), true, true);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    for (TActionEx* action : {actNew, actNewSubMenu, actDelete})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmEditPopupMenu::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        QVector<int> widths;
        for (const TEditPopupMenuColumnDef& c : EditPopupMenuColumns)
            widths << c.Width;
        registry.LoadVirtualStringTree(Tv, widths);
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist()) {
            SetWidth(EditPopupMenuWidth);
            SetHeight(EditPopupMenuHeight);
            for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
                font->SetName(QStringLiteral("Tahoma"));
                font->SetSize(8);
            }
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmEditPopupMenu.FormShow... ") + ExceptionMessage(e));
    }
    PickActionsTv = new TfrmPickTV(this);
    PickActionsTv->OnCanVisible = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode Node,
                                         TColumnIndex Column, TPickTVCanVisibleAnswer& Answer) {
        Answer.CanVisible = Answer.CanEnabled = Column == colAction && Node && ItemOf(Node);
    };
    PickActionsTv->OnCanDropped = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode Node,
                                         TColumnIndex Column, bool& CanDropped) {
        CanDropped = Column == colAction && Node && ItemOf(Node);
    };
    PickActionsTv->OnBeforeTake = [this](TfrmPickTV*, TVirtualStringTree*, PVirtualNode, TColumnIndex,
                                         TPickNodeRecord* Record) {
        TakeAction(Record ? qobject_cast<TAction*>(Record->O.data()) : nullptr);
    };
    PickActionsTv->InitialisizeActionLists(
        this, Tv,
        ActionLists.isEmpty() ? nullptr : qobject_cast<TCustomImageList*>(ActionLists.first()->Images()),
        true, tpmNormal, ActionLists, 180);
    RebuildBottomBar(false);
    FillTv();
    SetText(Gw(ApplicationLanguages(), 4022));
    SetActions();
    SetFormControlsReadOnly(this, ReadOnly, true);
}

// Each rebuild hands the chooser its handler again, so it works for more than one click.
void TfrmEditPopupMenu::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, GroupBoxMain, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

void TfrmEditPopupMenu::FormClose() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The window's own layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, QStringLiteral("TfrmEditPopupMenu.FormClose... ") + ExceptionMessage(e));
    }
}

void TfrmEditPopupMenu::HideCellEditors() {
    UnvisibleHelpControls();
    if (PickActionsTv)
        PickActionsTv->Collapsed();
}

TMenuItem* TfrmEditPopupMenu::ItemOf(PVirtualNode Node) const {
    const TEditPopupMenuNode* data = Node ? Tv->GetNodeData<TEditPopupMenuNode>(Node) : nullptr;
    return data ? data->Item.data() : nullptr;
}

QString TfrmEditPopupMenu::cellText(const TMenuItem* Item, TColumnIndex Column) const {
    switch (Column) {
    case colName:
        return Item->Name();
    case colText:
        return StripHotkey(Item->Caption());
    case colIndex:
        return QString::number(Item->MenuIndex());
    case colImageIndex:
        return QString::number(Item->ImageIndex());
    case colShortCut:
        return ShortCutToText(TShortCut(Item->ShortCut()));
    case colHint:
        return Item->Hint();
    case colAction: {
        const auto* action = qobject_cast<const TComponent*>(Item->Action());
        return action ? action->Name() : QString();
    }
    default:
        return QString(); // the check-box columns show no text
    }
}

void TfrmEditPopupMenu::addRows(PVirtualNode Parent, TMenuItem* Item) {
    for (int i = 0; i < Item->Count(); ++i) {
        TMenuItem* child = Item->Items(i);
        PVirtualNode node = Tv->AddChild(Parent);
        Tv->GetNodeData<TEditPopupMenuNode>(node)->Item = child;
        addRows(node, child);
    }
}

void TfrmEditPopupMenu::FillTv() {
    UnvisibleHelpControls();
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(PopupMenu ? qobject_cast<TCustomImageList*>(PopupMenu->Images()) : nullptr);
    if (PopupMenu)
        addRows(nullptr, PopupMenu->Items());
    Tv->Header()->SetSortColumn(NoColumn);
    Tv->FullExpand();
    Tv->EndUpdate();
    if (PVirtualNode first = Tv->GetFirst()) {
        Tv->SetFocusedNode(first);
        Tv->SetSelected(first, true);
    }
}

void TfrmEditPopupMenu::TvFocusChanged(PVirtualNode Node, TColumnIndex Column) {
    SetActions();
    UnvisibleHelpControls();
    if (!Node || !ItemOf(Node))
        return;
    if (Column == colImageIndex)
        showImageCombobox(Node);
    else if (Column == colShortCut)
        showShortCutCombobox(Node);
}

void TfrmEditPopupMenu::TvKeyPress(QChar& Key) {
    EditFocusedCellOnKey(Tv, Key, [this] { UnvisibleHelpControls(); });
}

void TfrmEditPopupMenu::UnvisibleHelpControls() {
    for (TTvComboEdit* combo : {TvComboEditImages, TvComboEditShortCuts})
        if (combo)
            combo->hide();
    m_ComboItem = nullptr;
}

void TfrmEditPopupMenu::showImageCombobox(PVirtualNode Node) {
    if (!TvComboEditImages)
        TvComboEditImages = CreateCellCombobox(this, Tv, true);
    m_ComboItem = ItemOf(Node);
    FillImageCombobox(TvComboEditImages, qobject_cast<TCustomImageList*>(PopupMenu->Images()),
                      m_ComboItem->ImageIndex());
    TvComboEditImages->OnChange = [this](QObject*) { OnImageComboBoxChange(); };
    PlaceCellCombobox(TvComboEditImages, Tv, Node, colImageIndex);
}

void TfrmEditPopupMenu::showShortCutCombobox(PVirtualNode Node) {
    if (!TvComboEditShortCuts)
        TvComboEditShortCuts = CreateCellCombobox(this, Tv, false);
    m_ComboItem = ItemOf(Node);
    FillShortCutCombobox(TvComboEditShortCuts, *ShortCutList, m_ComboItem->ShortCut());
    TvComboEditShortCuts->OnChange = [this](QObject*) { OnShortCutComboBoxChange(); };
    PlaceCellCombobox(TvComboEditShortCuts, Tv, Node, colShortCut);
}

void TfrmEditPopupMenu::OnImageComboBoxChange() {
    if (ReadOnly || !m_ComboItem)
        return;
    bool ok = false;
    const int value = TvComboEditImages->GetText().trimmed().toInt(&ok);
    m_ComboItem->SetImageIndex(ok ? value : 0);
    Tv->viewport()->update();
}

void TfrmEditPopupMenu::OnShortCutComboBoxChange() {
    if (ReadOnly || !m_ComboItem)
        return;
    m_ComboItem->SetShortCut(TextToShortCut(TvComboEditShortCuts->GetText()));
    Tv->viewport()->update();
}

void TfrmEditPopupMenu::SetActions() {
    const int selected = Tv->SelectedCount();
    actNew->SetEnabled(!ReadOnly && PopupMenu);
    actNewSubMenu->SetEnabled(!ReadOnly && selected == 1);
    actDelete->SetEnabled(!ReadOnly && selected > 0);
    actClose->SetEnabled(true);
}

void TfrmEditPopupMenu::Change() {
    if (UserPopupMenuObj)
        UserPopupMenuObj->CopyControlToSelf();
    if (OnChange)
        OnChange(this);
}

bool TfrmEditPopupMenu::nameOk(const QString& Name) const {
    if (Name.isEmpty())
        return true;
    if (!IsValidIdent(Name)) {
        ShellManager().ShowMessage(Gwa(LibraryLanguages(), 1157, {Name}));
        return false;
    }
    return VCLManager().IsNewComponentNameOk(aForm, Name);
}

void TfrmEditPopupMenu::TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    if (ReadOnly)
        return;
    // Held weakly: the walk sets values that may move rows' items, never free them.
    std::vector<QPointer<TMenuItem>> targets;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
        if (TMenuItem* item = ItemOf(node))
            targets.emplace_back(item);
    if (targets.empty())
        if (TMenuItem* item = ItemOf(Node))
            targets.emplace_back(item);
    for (const QPointer<TMenuItem>& item : targets) {
        if (!item)
            continue;
        switch (Column) {
        case colName:
            if (nameOk(NewText)) {
                try {
                    item->SetName(NewText);
                } catch (const EComponentError& e) {
                    ShellManager().ShowMessage(e.Message());
                }
            }
            break;
        case colText:
            item->SetCaption(NewText);
            break;
        case colIndex:
            item->SetMenuIndex(NewText.trimmed().toInt());
            break;
        case colImageIndex:
            item->SetImageIndex(NewText.trimmed().toInt());
            break;
        case colChecked:
            item->SetChecked(StrToBoolean(NewText));
            break;
        case colEnabled:
            item->SetEnabled(StrToBoolean(NewText));
            break;
        case colShortCut:
            item->SetShortCut(TextToShortCut(NewText));
            break;
        case colVisible:
            item->SetVisible(StrToBoolean(NewText));
            break;
        case colHint:
            item->SetHint(NewText);
            break;
        case colDefault:
            setDefault(item, StrToBoolean(NewText));
            break;
        default:
            break;
        }
    }
    Tv->viewport()->update();
    Change();
}

void TfrmEditPopupMenu::setDefault(TMenuItem* Item, bool Value) {
    // A menu level has one default item: the last one set wins.
    if (Value && Item->Parent())
        for (int i = 0; i < Item->Parent()->Count(); ++i)
            Item->Parent()->Items(i)->SetDefault(false);
    Item->SetDefault(Value);
}

void TfrmEditPopupMenu::TakeAction(TAction* Action) {
    TMenuItem* item = ItemOf(Tv->FocusedNode());
    if (ReadOnly || !item)
        return;
    item->SetAction(Action);
    // A parent with a click callback of its own would not open its sub-menu.
    for (TMenuItem* parent = item->Parent(); parent; parent = parent->Parent())
        parent->OnClick = nullptr;
    Tv->viewport()->update();
}

void TfrmEditPopupMenu::DropOnNode(PVirtualNode Target) {
    TMenuItem* target = ItemOf(Target);
    TMenuItem* dragged = ItemOf(Tv->FocusedNode());
    if (!target || !dragged)
        return;
    if (dragged->MenuIndex() != target->MenuIndex()) {
        const int place = IndexOfNode(Tv, Target);
        dragged->SetMenuIndex(target->MenuIndex());
        FillTv();
        SelectNodeOfIndex(Tv, unsigned(std::max(place, 0)), false);
    }
    Change();
}

int TfrmEditPopupMenu::CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const {
    const TMenuItem* a = ItemOf(Node1);
    const TMenuItem* b = ItemOf(Node2);
    if (!a || !b)
        return 0;
    const auto number = [](int A, int B) { return (A > B) - (A < B); };
    const auto text = [](const QString& A, const QString& B) {
        return QString::localeAwareCompare(A.toLower(), B.toLower());
    };
    switch (Column) {
    case colName:
        return text(a->Name(), b->Name());
    case colText:
        return text(a->Caption(), b->Caption());
    case colIndex:
        return number(a->MenuIndex(), b->MenuIndex());
    case colImageIndex:
        return number(a->ImageIndex(), b->ImageIndex());
    case colChecked:
        return number(a->Checked(), b->Checked());
    case colEnabled:
        return number(a->Enabled(), b->Enabled());
    case colShortCut:
        return text(cellText(a, colShortCut), cellText(b, colShortCut));
    case colVisible:
        return number(a->Visible(), b->Visible());
    case colHint:
        return text(a->Hint(), b->Hint());
    case colDefault:
        return number(a->Default(), b->Default());
    case colAction:
        return text(cellText(a, colAction), cellText(b, colAction));
    default:
        return 0;
    }
}

TMenuItem* TfrmEditPopupMenu::newItem(TMenuItem* Parent) {
    auto* item = new TMenuItem(PopupMenu->Owner());
    item->SetName(VCLManager().MakeNewComponentIncName(aForm, QStringLiteral("MenuItem")));
    Parent->Add(*item);
    item->SetCaption(QStringLiteral("Menu%1").arg(item->MenuIndex() + 1));
    item->SetImageIndex(-1);
    item->SetVisible(true);
    // Through the placeholder at click time, as the holder wires its items: the handler may be
    // set after the item exists.
    if (UserPopupMenuObj)
        if (auto* helper = qobject_cast<TNonVisiblePopupMenuComponentHelper*>(
                UserPopupMenuObj->aNonVisiblePopupMenuComponentHelper()))
            item->OnClick = [sender =
                                 QPointer<TNonVisiblePopupMenuComponentHelper>(helper)](QObject* Sender) {
                if (sender && sender->UnknownOnMenuItemClick)
                    sender->UnknownOnMenuItemClick(Sender);
            };
    return item;
}

void TfrmEditPopupMenu::startNameEdit(PVirtualNode Node) {
    Tv->ClearSelection();
    Tv->SetFocusedNode(Node);
    Tv->SetFocusedColumn(colName);
    Tv->SetSelected(Node, true);
    Tv->EditNode(Node, colName);
}

void TfrmEditPopupMenu::actNewExecute() {
    if (ReadOnly || !PopupMenu)
        return;
    TMenuItem* item = newItem(PopupMenu->Items());
    PVirtualNode node = Tv->AddChild(nullptr);
    Tv->GetNodeData<TEditPopupMenuNode>(node)->Item = item;
    startNameEdit(node);
    Change();
}

void TfrmEditPopupMenu::actNewSubMenuExecute() {
    PVirtualNode parent = Tv->FocusedNode();
    TMenuItem* parentItem = ItemOf(parent);
    if (ReadOnly || !parentItem || Tv->SelectedCount() != 1)
        return;
    TMenuItem* item = newItem(parentItem);
    PVirtualNode node = Tv->AddChild(parent);
    Tv->GetNodeData<TEditPopupMenuNode>(node)->Item = item;
    Tv->SetExpanded(parent, true);
    startNameEdit(node);
    Change();
}

void TfrmEditPopupMenu::actDeleteExecute() {
    const int count = Tv->SelectedCount();
    if (ReadOnly || count == 0)
        return;
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                             u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    while (PVirtualNode node = Tv->GetFirstSelected()) {
        delete ItemOf(node); // takes its sub-items along
        Tv->DeleteNode(node);
    }
    Change();
}

void TfrmEditPopupMenu::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (Tv->IsEditing()) {
        CancelTvEditNode(Tv);
        return;
    }
    Close();
}

} // namespace korvanta::userforms
