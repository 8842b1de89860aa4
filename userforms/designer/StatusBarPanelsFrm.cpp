/*
 * Edits the panels of a status bar in a tree with one row per panel and columns for text, width
 * and alignment. Changes go straight into the panels, and change() then tells aBericht about them,
 * so closing has nothing to apply or undo. Text and width use the tree's own editor, alignment a
 * combo box laid over the cell. Adding a panel refills the tree at once, a drop refills it through
 * a timer, and deleting removes the rows one by one. Both aStatusBar and aBericht may be null.
 */
#include "designer/StatusBarPanelsFrm.h"

#include "model/UserForm.h"

#include "ActionUtils.h"
#include "BottomBarMenu.h"
#include "DialogManager.h"
#include "FileRegistry.h"
#include "FormManager.h"
#include "Languages.h"
#include "MenuManagerUtils.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "core/PopupMenu.h"
#include "core/Strings.h"
#include "core/Timer.h"
#include "interpreter/InterPrEval.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/StringUtils.h"
#include "tree/SetFocusedAfterEditLink.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "widgets/ComboBox.h"
#include "widgets/Panel.h"
#include "widgets/StatusBar.h"

#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace korvanta::userforms {

namespace {

// A row holds its panel weakly: a row left over after a deletion reads as none.
struct TStatusBarPanelsNode {
    QPointer<TStatusPanel> Panel;
};

// Place and size used at first showing when no window position is stored. The last two constants
// are delays in milliseconds.
constexpr int StatusBarPanelsLeft = 400;
constexpr int StatusBarPanelsTop = 120;
constexpr int StatusBarPanelsWidth = 300;
constexpr int StatusBarPanelsHeight = 400;
constexpr int StatusBarPanelsEditDelay = 500;
constexpr int StatusBarPanelsRefillDelay = 100;

// The alignments in the order of the drop-down's entries.
constexpr vcl::TAlignment StatusBarPanelsAlignments[] = {
    vcl::TAlignment::taLeftJustify, vcl::TAlignment::taRightJustify, vcl::TAlignment::taCenter};

// Serves both the cell text and the drop-down entries, so the two cannot differ. Left alignment is
// the fallback.
QString statusBarPanelsAlignmentText(vcl::TAlignment Alignment) {
    switch (Alignment) {
    case vcl::TAlignment::taRightJustify:
        return QStringLiteral("Rechtsbündig");
    case vcl::TAlignment::taCenter:
        return QStringLiteral("Zentriert");
    default:
        return QStringLiteral("Linksbündig");
    }
}

} // namespace

TfrmStatusBarPanels::TfrmStatusBarPanels(ComponentCore* AOwner) : TForm(AOwner) {
    SetName(QStringLiteral("frmStatusBarPanels"));
    SetText(QStringLiteral("Bereiche"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    SetClientWidth(StatusBarPanelsWidth);
    SetClientHeight(StatusBarPanelsHeight);
    // The fonts come when it is first shown; the designed sizes scale as it shows.
    FormManager().ScaleToApplicationFonts(this);

    // The menu has to exist before createTv, which hands it to the tree. Its items are created at
    // each popup, so it can stay empty here.
    PopupMenu1 = new TPopupMenu(this);
    PopupMenu1->SetName(QStringLiteral("PopupMenu1"));
    PopupMenu1->SetImages(ImageList16x16());
    PopupMenu1->OnPopup = [this](QObject*) { PopupMenu1Popup(); };
    SetPopupMenu(PopupMenu1);

    createTv();
    TimerFillTv = new TTimer(this);
    TimerFillTv->SetName(QStringLiteral("TimerFillTv"));
    TimerFillTv->SetEnabled(false);
    TimerFillTv->SetInterval(StatusBarPanelsRefillDelay);
    TimerFillTv->SetOnTimer([this](QObject*) { TimerFillTvTimer(); });
    createActions();
    OnCloseQuery = [this](QObject*, bool&) { FormCloseQuery(); };
}

TfrmStatusBarPanels::~TfrmStatusBarPanels() = default;

void TfrmStatusBarPanels::createTv() {
    using namespace vt;
    // The bottom bar fits the tree's panel above itself; the anchors keep it when the window is
    // resized.
    TreePanel = new TPanel(this);
    TreePanel->SetName(QStringLiteral("TreePanel"));
    TreePanel->SetParent(this);
    TreePanel->SetText(QString());
    TreePanel->SetBevelOuter(vcl::TBevelCut::bvNone);
    TreePanel->SetAnchors(vcl::TAnchors{vcl::TAnchorKind::akLeft, vcl::TAnchorKind::akTop,
                                        vcl::TAnchorKind::akRight, vcl::TAnchorKind::akBottom});
    Tv = CreateTv(this, QStringLiteral("Tv"), TreePanel, PopupMenu1);
    Tv->SetNodeDataType<TStatusBarPanelsNode>();
    auto* layout = new QVBoxLayout(TreePanel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);
    AddTvColumn(Tv, QStringLiteral("Text"), 100, vcl::TAlignment::taLeftJustify, 0);
    AddTvColumn(Tv, QStringLiteral("Breite"), 60, vcl::TAlignment::taRightJustify, 0);
    AddTvColumn(Tv, QStringLiteral("Ausrichtung"), 120, vcl::TAlignment::taLeftJustify, 0);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tv->SetEditDelay(StatusBarPanelsEditDelay);

    // Cells are read from the panel at each request, so no text is stored in the row. A row whose
    // panel is gone leaves CellText as it was.
    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        const TStatusPanel* panel = PanelOf(Node);
        if (!panel)
            return;
        if (Column == colText)
            CellText = panel->Text();
        else if (Column == colBreite)
            CellText = QString::number(panel->Width());
        else if (Column == colAusrichtung)
            CellText = statusBarPanelsAlignmentText(panel->Alignment());
    };
    // The alignment column is refused here because its cell gets a combo box instead of the text
    // editor.
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        Allowed = PanelOf(Node) && (Column == colText || Column == colBreite);
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { TvNewText(Node, Column, NewText); };
    Tv->OnFocusChanged = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
        TvFocusChanged(Node, Column);
    };
    // A drop moves one panel to one place, so dragging needs exactly one selected row. OnDragOver
    // checks this again and also refuses sources other than this tree.
    Tv->OnDragAllowed = [this](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = Tv->SelectedCount() == 1;
    };
    Tv->OnDragOver = [this](TBaseVirtualTree*, QObject* Source, vcl::TShiftState, TDragState, QPoint,
                            TDropMode, int&,
                            bool& Accept) { Accept = Source == Tv && Tv->SelectedCount() == 1; };
    Tv->OnDragDrop = [this](TBaseVirtualTree*, QObject*, const QMimeData*, const QStringList&,
                            vcl::TShiftState, QPoint, int&, TDropMode) { DropOnNode(Tv->DropTargetNode()); };
    // A key that HandleTvKeyDown reports as handled is set to 0, which keeps it from being
    // processed further.
    Tv->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    // Backspace is no way back through the tree here.
    Tv->OnKeyAction = [this](TBaseVirtualTree*, std::uint16_t& CharCode, vcl::TShiftState&, bool& DoDefault) {
        if (CharCode == VK_BACK)
            DoDefault = false;
        SetActions();
    };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { TvKeyPress(Key); };
    Tv->OnKeyUp = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetActions(); };
    Tv->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

void TfrmStatusBarPanels::createActions() {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, QStringLiteral("Neuer Bereich"), true, -1);
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, QStringLiteral("Bereich löschen"), true,
        -1);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    actClose->SetDefaultShowInBottomBar(true);
    actClose->SetShowInBottomBar(true);
}

void TfrmStatusBarPanels::PopupMenu1Popup() {
    TMenuManager& menus = MenuManager();
    menus.ClearPopupMenuItems(this, PopupMenu1, false);
    // The null entry becomes the separator line before Close. It needs the cast because a bare
    // nullptr has a type of its own, and the braced list must hold a single type.
    for (TActionEx* action : {actNew, actDelete, static_cast<TActionEx*>(nullptr), actClose})
        menus.CreatePopupMenuItem(this, PopupMenu1, nullptr, action,
                                  action ? QString() : QStringLiteral("-"));
    SetActions();
}

void TfrmStatusBarPanels::FirstShown() {
    try {
        TFileRegistry registry(this, true, true);
        // The widths match those given to the columns in createTv and must be changed together
        // with them.
        registry.LoadVirtualStringTree(Tv, {100, 60, 120});
        registry.LoadVirtualStringTreeFonts(Tv);
        if (!registry.WindowPosExist()) {
            SetBounds(StatusBarPanelsLeft, StatusBarPanelsTop, StatusBarPanelsWidth, StatusBarPanelsHeight);
            for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
                font->SetName(QStringLiteral("Ms Sans Serif"));
                font->SetSize(8);
            }
        }
        registry.ReadBottomBarActions(this);
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, QStringLiteral("TfrmStatusBarPanels.FormShow... ") + ExceptionMessage(e));
    }
    // This check follows the reading of the settings, so the window has its place even when it
    // closes straight away. Tree and bottom bar are then left unfilled.
    if (!aStatusBar) {
        // Nothing to edit: the window goes as soon as it has come.
        QTimer::singleShot(0, this, [this] { Close(); });
        return;
    }
    FillTv();
    RebuildBottomBar(false);
    FormManager().SetDefaultFormDesign(this);
}

void TfrmStatusBarPanels::RebuildBottomBar(bool ShowDefaultButtons) {
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, TreePanel, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Runs at every request to close and ignores the flag that could refuse it. A failure to save is
// shown, and closing continues.
void TfrmStatusBarPanels::FormCloseQuery() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        ShellManager().ShowMessage(ExceptionMessage(e));
    }
}

// Gives null for a null node, for a node no longer in the tree and for a row whose panel was
// destroyed. The handlers rely on this one check before they touch a panel.
TStatusPanel* TfrmStatusBarPanels::PanelOf(PVirtualNode Node) const {
    const TStatusBarPanelsNode* data =
        Node && Tv->IsValidNode(Node) ? Tv->GetNodeData<TStatusBarPanelsNode>(Node) : nullptr;
    return data ? data->Panel.data() : nullptr;
}

void TfrmStatusBarPanels::FillTv() {
    // Controls laid over cells go first, since the rows they belong to are about to be cleared.
    FreeTvChildControls(Tv);
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(ImageList16x16());
    // Rows are added in panel order, so row position and panel index agree after a refill. Without
    // a status bar the loop ends at once and the tree stays empty.
    for (int i = 0; aStatusBar && i < aStatusBar->Panels()->Count(); ++i)
        Tv->GetNodeData<TStatusBarPanelsNode>(Tv->AddChild(nullptr))->Panel = aStatusBar->Panels()->Items(i);
    Tv->EndUpdate();
    SetActions();
}

void TfrmStatusBarPanels::SetActions() {
    actNew->SetEnabled(true);
    actDelete->SetEnabled(Tv->SelectedCount() > 0);
    actClose->SetEnabled(true);
}

void TfrmStatusBarPanels::change() {
    if (aBericht)
        aBericht->Change();
}

void TfrmStatusBarPanels::TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    TStatusPanel* panel = PanelOf(Node);
    if (!panel || (Column != colText && Column != colBreite))
        return;
    // A typed value computes what it says and never reaches outside the form.
    if (Column == colText) {
        QString text;
        InterPrEvalStringText(NewText, aBericht, text);
        panel->SetText(text);
    } else {
        panel->SetWidth(InterPrEvalIntegerText(NewText, aBericht));
    }
    // Every edit counts as a change of the form, so that it is saved.
    change();
}

// Moving to another cell of a row with a panel removes the combo box of the previous one, and a
// new one appears only in the alignment column. When focus goes to no panel, existing controls are
// left alone.
void TfrmStatusBarPanels::TvFocusChanged(PVirtualNode Node, TColumnIndex Column) {
    if (PanelOf(Node)) {
        FreeTvChildControls(Tv);
        if (Column == colAusrichtung)
            createTvAlignmentCombobox(Node);
    }
    SetActions();
}

// Node must have a panel, because its alignment is read without a check. TvFocusChanged makes sure
// of that.
void TfrmStatusBarPanels::createTvAlignmentCombobox(PVirtualNode Node) {
    TStatusPanel* panel = PanelOf(Node);
    auto* combo = new TComboBox(this);
    combo->setParent(Tv->CellWidgetParent());
    combo->SetStyle(vcl::TComboBoxStyle::csOwnerDrawVariable);
    combo->SetDropDownCount(30);
    combo->Font()->SetName(QStringLiteral("Tahoma"));
    combo->Font()->SetHeight(-11);
    combo->Font()->SetStyle({});
    combo->SetItemHeight(Tv->DefaultNodeHeight() - 7);
    // The combo box remembers the panel rather than the row, so OnComboboxChange needs no node to
    // find what it changes.
    combo->SetTagObject(panel);
    combo->setGeometry(Tv->GetDisplayRect(Node, colAusrichtung, false));
    for (vcl::TAlignment alignment : StatusBarPanelsAlignments)
        combo->Items()->Add(statusBarPanelsAlignmentText(alignment));
    // The position in StatusBarPanelsAlignments is also the entry's index: taCenter stands third
    // and selects entry 2. OnChange is assigned only afterwards, so this preselection does not
    // count as an edit.
    combo->SetItemIndex(int(std::find(std::begin(StatusBarPanelsAlignments),
                                      std::end(StatusBarPanelsAlignments), panel->Alignment()) -
                            std::begin(StatusBarPanelsAlignments)));
    combo->OnChange = [this](QObject*) { OnComboboxChange(); };
    combo->show();
    combo->raise();
    AlignmentCombobox = combo;
}

void TfrmStatusBarPanels::OnComboboxChange() {
    if (!AlignmentCombobox)
        return;
    auto* panel = qobject_cast<TStatusPanel*>(AlignmentCombobox->TagObject());
    const int index = AlignmentCombobox->ItemIndex();
    // An index of -1 means that no entry is chosen. The upper bound guards the array access below.
    if (!panel || index < 0 || index >= int(std::size(StatusBarPanelsAlignments)))
        return;
    panel->SetAlignment(StatusBarPanelsAlignments[index]);
    // The tree does not know that the panel changed, so the cell has to be repainted explicitly.
    Tv->viewport()->update();
    change();
}

// Enter opens the editor on the existing value, while another character in the text or width
// column opens it with that character. The key is then cleared so that it is not handled twice. In
// the alignment column, characters other than Enter pass through untouched.
void TfrmStatusBarPanels::TvKeyPress(QChar& Key) {
    PVirtualNode node = Tv->FocusedNode();
    const TColumnIndex column = Tv->FocusedColumn();
    if (!PanelOf(node))
        return;
    if (Key == QLatin1Char('\r'))
        Tv->EditNode(node, column, QChar());
    else if (column == colText || column == colBreite)
        Tv->EditNode(node, column, Key);
    else
        return;
    Key = QChar();
}

// The dragged panel is taken from the focused row, not from the drag source. It receives the
// target's index: dropped on the row of index 2, it gets index 2. Without a panel on both sides
// nothing happens.
void TfrmStatusBarPanels::DropOnNode(PVirtualNode Target) {
    TStatusPanel* target = PanelOf(Target);
    TStatusPanel* dragged = PanelOf(Tv->FocusedNode());
    if (!target || !dragged)
        return;
    dragged->SetIndex(target->Index());
    change();
    // The tree is refilled once the drop has finished in it.
    TimerFillTv->SetTag(dragged->Index());
    TimerFillTv->SetEnabled(true);
}

void TfrmStatusBarPanels::TimerFillTvTimer() {
    // Switching the timer off first makes it fire once per drop.
    TimerFillTv->SetEnabled(false);
    FillTv();
    // Selection follows the refill because FillTv replaces the nodes. The tag holds the moved
    // panel's index and is clamped first, since -1 cast to unsigned would become a huge index.
    SelectNodeOfIndex(Tv, unsigned(std::max(TimerFillTv->Tag(), 0)), false);
}

void TfrmStatusBarPanels::actNewExecute() {
    if (!aStatusBar)
        return;
    aStatusBar->Panels()->Add();
    // In simple mode a status bar shows one single text instead of its panels, so the mode must be
    // off for the new panel to be seen.
    aStatusBar->SetSimplePanel(false);
    FillTv();
    change();
}

void TfrmStatusBarPanels::actDeleteExecute() {
    // The count is taken before the question so that its wording matches the selection, for
    // example one "Bereich" or several "Bereiche". Any answer but yes leaves everything as it is.
    const int count = Tv->SelectedCount();
    if (!aStatusBar || count == 0)
        return;
    const QString question = CountWithNoun(count, QStringLiteral("Bereich"), QStringLiteral("Bereiche")) +
                             QStringLiteral(" löschen?");
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    FreeTvChildControls(Tv);
    // The search restarts after each deletion because the deleted node can no longer lead to the
    // next one.
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetFirstSelected()) {
        if (TStatusPanel* panel = PanelOf(node)) {
            // The index is asked for anew each time because deleting shifts the later panels. With
            // 1 and 2 selected, the second panel has moved to index 1 by its turn.
            aStatusBar->Panels()->Delete(panel->Index());
            change();
        }
        // Stands outside the check so that a row without a panel goes too. Otherwise it would stay
        // selected and the loop would not end.
        Tv->DeleteNode(node);
    }
    // The counterpart to actNewExecute: once the last panel is gone, the bar returns to simple
    // mode.
    aStatusBar->SetSimplePanel(aStatusBar->Panels()->Count() == 0);
    SetActions();
}

void TfrmStatusBarPanels::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (Tv->IsEditing()) {
        CancelTvEditNode(Tv);
        return;
    }
    // The result carries no decision, since every edit has already reached its panel.
    SetModalResult(mrOk);
}

} // namespace korvanta::userforms
