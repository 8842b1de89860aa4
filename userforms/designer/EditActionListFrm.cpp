#include "designer/EditActionListFrm.h"

#include "designer/EditorCellCombos.h"
#include "designer/HotKeyList.h"
#include "holders/UserActionListObj.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "ControlUtils.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "PickCheckTv.h"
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

#include <vector>

namespace korvanta::userforms {

namespace {

// A row holds its action weakly: a row left over after a deletion reads as none.
struct TEditActionListNode {
    QPointer<TAction> Action;
};

struct TEditActionListColumnDef {
    const char* Caption;
    int Width;
    bool Right;
};

constexpr TEditActionListColumnDef EditActionListColumns[] = {
    {"Name", 91, false},         {"Text", 87, false},     {"Index", 43, true},
    {"Bilderindex", 67, true},   {"Markiert", 53, false}, {"Aktiv", 54, false},
    {"Tastenkürzel", 81, false}, {"Sichtbar", 74, false}, {"Hilfetext", 109, false},
};

constexpr int EditActionListWidth = 686;
constexpr int EditActionListHeight = 314;
constexpr int EditActionListEditDelay = 500;

} // namespace

TfrmEditActionList::TfrmEditActionList(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmEditActionList"));
    SetText(QStringLiteral("Aktionsliste bearbeiten"));
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(EditActionListWidth);
    SetClientHeight(EditActionListHeight);

    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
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

TfrmEditActionList::~TfrmEditActionList() = default;

void TfrmEditActionList::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), Panel1, PopupMenu1);
    Tv->SetNodeDataType<TEditActionListNode>();
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);
    for (const TEditActionListColumnDef& c : EditActionListColumns)
        AddTvColumn(Tv, QString::fromUtf8(c.Caption), c.Width,
                    c.Right ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify, 0);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tv->SetEditDelay(EditActionListEditDelay);

    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        if (const TAction* action = ActionOf(Node))
            CellText = cellText(action, Column);
    };
    // A cell's hint is its text, so that a cut-off name or caption can be read in full.
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TAction* action = ActionOf(Node))
            HintText = cellText(action, Column);
    };
    Tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TAction* action = ActionOf(Node);
        if (action && Column == colImageIndex &&
            (Kind == TVTImageKind::ikNormal || Kind == TVTImageKind::ikSelected))
            ImageIndex = action->ImageIndex();
    };
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex, bool& Allowed) {
        Allowed = !ReadOnly && ActionOf(Node);
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { TvNewText(Node, Column, NewText); };
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->SetAlignment(vcl::TAlignment::taCenter);
    PickCheckTv->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree*, PVirtualNode Node,
                                       TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer) {
        const TAction* action = ActionOf(Node);
        Answer.CanVisible = action && (Column == colChecked || Column == colEnabled || Column == colVisible);
        if (!Answer.CanVisible)
            return;
        Answer.IsChecked = Column == colChecked   ? action->Checked()
                           : Column == colEnabled ? action->Enabled()
                                                  : action->Visible();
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
            UnvisibleHelpControls();
            Key = 0;
        }
    };
    Tv->OnColumnResize = [this](TVTHeader*, TColumnIndex) { UnvisibleHelpControls(); };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { TvKeyPress(Key); };
    Tv->OnKeyUp = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetActions(); };
    Tv->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

void TfrmEditActionList::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    for (TActionEx* action : {actNew, actDelete})
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

void TfrmEditActionList::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        QVector<int> widths;
        for (const TEditActionListColumnDef& c : EditActionListColumns)
            widths << c.Width;
        registry.LoadVirtualStringTree(Tv, widths);
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        if (!registry.WindowPosExist()) {
            SetWidth(EditActionListWidth);
            SetHeight(EditActionListHeight);
            for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
                font->SetName(QStringLiteral("Tahoma"));
                font->SetSize(8);
            }
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmEditActionList.FormShow... ") + ExceptionMessage(e));
    }
    FillTv();
    RebuildBottomBar(false);
    SetText(Gw(ApplicationLanguages(), 4002));
    SetActions();
    SetFormControlsReadOnly(this, ReadOnly, true);
}

// Each rebuild hands the chooser its handler again, so it works for more than one click.
void TfrmEditActionList::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, GroupBoxMain, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

void TfrmEditActionList::FormClose() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The window's own layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, QStringLiteral("TfrmEditActionList.FormClose... ") + ExceptionMessage(e));
    }
}

TAction* TfrmEditActionList::ActionOf(PVirtualNode Node) const {
    const TEditActionListNode* data = Node ? Tv->GetNodeData<TEditActionListNode>(Node) : nullptr;
    return data ? data->Action.data() : nullptr;
}

QString TfrmEditActionList::cellText(const TAction* Action, TColumnIndex Column) const {
    switch (Column) {
    case colName:
        return Action->Name();
    case colText:
        return Action->Caption();
    case colIndex:
        return QString::number(Action->Index());
    case colImageIndex:
        return QString::number(Action->ImageIndex());
    case colShortCut:
        return ShortCutToText(Action->ShortCut());
    case colHint:
        return Action->Hint();
    default:
        return QString(); // the check-box columns show no text
    }
}

void TfrmEditActionList::FillTv() {
    UnvisibleHelpControls();
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ActionList ? qobject_cast<TCustomImageList*>(ActionList->Images()) : nullptr);
    for (int i = 0; ActionList && i < ActionList->ActionCount(); ++i)
        Tv->GetNodeData<TEditActionListNode>(Tv->AddChild(nullptr))->Action = ActionList->Actions(i);
    Tv->Header()->SetSortColumn(NoColumn);
    Tv->EndUpdate();
    if (PVirtualNode first = Tv->GetFirst()) {
        Tv->SetFocusedNode(first);
        Tv->SetSelected(first, true);
    }
}

void TfrmEditActionList::TvFocusChanged(PVirtualNode Node, TColumnIndex Column) {
    SetActions();
    UnvisibleHelpControls();
    if (!Node || !ActionOf(Node))
        return;
    if (Column == colImageIndex)
        showImageCombobox(Node);
    else if (Column == colShortCut)
        showShortCutCombobox(Node);
}

void TfrmEditActionList::TvKeyPress(QChar& Key) {
    EditFocusedCellOnKey(Tv, Key, [this] { UnvisibleHelpControls(); });
}

void TfrmEditActionList::UnvisibleHelpControls() {
    for (TTvComboEdit* combo : {TvComboEditImages, TvComboEditShortCuts})
        if (combo)
            combo->hide();
    m_ComboAction = nullptr;
}

void TfrmEditActionList::showImageCombobox(PVirtualNode Node) {
    if (!TvComboEditImages)
        TvComboEditImages = CreateCellCombobox(this, Tv, true);
    m_ComboAction = ActionOf(Node);
    FillImageCombobox(TvComboEditImages, qobject_cast<TCustomImageList*>(ActionList->Images()),
                      m_ComboAction->ImageIndex());
    TvComboEditImages->OnChange = [this](QObject*) { OnImageComboBoxChange(); };
    PlaceCellCombobox(TvComboEditImages, Tv, Node, colImageIndex);
}

void TfrmEditActionList::showShortCutCombobox(PVirtualNode Node) {
    if (!TvComboEditShortCuts)
        TvComboEditShortCuts = CreateCellCombobox(this, Tv, false);
    m_ComboAction = ActionOf(Node);
    FillShortCutCombobox(TvComboEditShortCuts, *ShortCutList, m_ComboAction->ShortCut());
    TvComboEditShortCuts->OnChange = [this](QObject*) { OnShortCutComboBoxChange(); };
    PlaceCellCombobox(TvComboEditShortCuts, Tv, Node, colShortCut);
}

void TfrmEditActionList::OnImageComboBoxChange() {
    if (ReadOnly || !m_ComboAction)
        return;
    bool ok = false;
    const int value = TvComboEditImages->GetText().trimmed().toInt(&ok);
    m_ComboAction->SetImageIndex(ok ? value : 0);
    Tv->viewport()->update();
}

void TfrmEditActionList::OnShortCutComboBoxChange() {
    if (ReadOnly || !m_ComboAction)
        return;
    m_ComboAction->SetShortCut(TextToShortCut(TvComboEditShortCuts->GetText()));
    Tv->viewport()->update();
}

void TfrmEditActionList::SetActions() {
    actNew->SetEnabled(!ReadOnly && ActionList);
    actDelete->SetEnabled(!ReadOnly && Tv->SelectedCount() > 0);
    actClose->SetEnabled(true);
}

void TfrmEditActionList::Change() {
    if (UserActionListObj)
        UserActionListObj->CopyControlToSelf();
    if (OnChange)
        OnChange(this);
}

bool TfrmEditActionList::nameOk(const QString& Name) const {
    if (Name.isEmpty())
        return true;
    if (!IsValidIdent(Name)) {
        ShellManager().ShowMessage(Gwa(LibraryLanguages(), 1157, {Name}));
        return false;
    }
    return VCLManager().IsNewComponentNameOk(aForm, Name);
}

void TfrmEditActionList::TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    if (ReadOnly)
        return;
    std::vector<QPointer<TAction>> targets;
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
        if (TAction* action = ActionOf(node))
            targets.emplace_back(action);
    if (targets.empty())
        if (TAction* action = ActionOf(Node))
            targets.emplace_back(action);
    for (const QPointer<TAction>& action : targets) {
        if (!action)
            continue;
        switch (Column) {
        case colName:
            // Checked before the callback: the controls must not follow a name the action refuses.
            if (nameOk(NewText)) {
                if (OnNewActionName)
                    OnNewActionName(this, action->Name(), NewText);
                try {
                    action->SetName(NewText);
                } catch (const EComponentError& e) {
                    ShellManager().ShowMessage(e.Message());
                }
            }
            break;
        case colText:
            action->SetCaption(NewText);
            break;
        case colIndex:
            action->SetIndex(NewText.trimmed().toInt());
            break;
        case colImageIndex:
            action->SetImageIndex(NewText.trimmed().toInt());
            break;
        case colChecked:
            action->SetChecked(StrToBoolean(NewText));
            break;
        case colEnabled:
            action->SetEnabled(StrToBoolean(NewText));
            break;
        case colShortCut:
            action->SetShortCut(TextToShortCut(NewText));
            break;
        case colVisible:
            action->SetVisible(StrToBoolean(NewText));
            break;
        case colHint:
            action->SetHint(NewText);
            break;
        default:
            break;
        }
    }
    Tv->viewport()->update();
    Change();
}

void TfrmEditActionList::DropOnNode(PVirtualNode Target) {
    TAction* target = ActionOf(Target);
    TAction* dragged = ActionOf(Tv->FocusedNode());
    if (ReadOnly || !target || !dragged)
        return;
    if (dragged->Index() != target->Index()) {
        const int place = target->Index();
        dragged->SetIndex(place);
        FillTv();
        SelectNodeOfIndex(Tv, unsigned(place), false);
    }
    Change();
}

int TfrmEditActionList::CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const {
    const TAction* a = ActionOf(Node1);
    const TAction* b = ActionOf(Node2);
    if (!a || !b)
        return 0;
    const auto number = [](int A, int B) { return (A > B) - (A < B); };
    const auto text = [](const QString& A, const QString& B) {
        return QString::localeAwareCompare(A.toLower(), B.toLower());
    };
    switch (Column) {
    case colIndex:
        return number(a->Index(), b->Index());
    case colImageIndex:
        return number(a->ImageIndex(), b->ImageIndex());
    case colChecked:
        return number(a->Checked(), b->Checked());
    case colEnabled:
        return number(a->Enabled(), b->Enabled());
    case colVisible:
        return number(a->Visible(), b->Visible());
    default:
        return text(cellText(a, Column), cellText(b, Column));
    }
}

void TfrmEditActionList::actNewExecute() {
    if (ReadOnly || !ActionList)
        return;
    auto* action = new TActionEx(ActionList->Owner());
    action->SetName(VCLManager().MakeNewComponentIncName(aForm, QStringLiteral("Action")));
    action->SetActionList(ActionList);
    action->SetCaption(QStringLiteral("Action%1").arg(action->Index() + 1));
    action->SetImageIndex(-1);
    action->SetVisible(true);
    PVirtualNode node = Tv->AddChild(nullptr);
    Tv->GetNodeData<TEditActionListNode>(node)->Action = action;
    Tv->ClearSelection();
    Tv->SetFocusedNode(node);
    Tv->SetFocusedColumn(colName);
    Tv->SetSelected(node, true);
    Tv->EditNode(node, colName);
    Change();
}

void TfrmEditActionList::actDeleteExecute() {
    const int count = Tv->SelectedCount();
    if (ReadOnly || count == 0)
        return;
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                             u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    while (PVirtualNode node = Tv->GetFirstSelected()) {
        delete ActionOf(node); // leaves its list
        Tv->DeleteNode(node);
    }
    Change();
}

void TfrmEditActionList::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (Tv->IsEditing()) {
        CancelTvEditNode(Tv);
        return;
    }
    Close();
}

} // namespace korvanta::userforms
