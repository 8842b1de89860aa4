/*
 * Shows the actions of an action list or the items of a popup menu as rows of a tree and lets
 * their properties be edited in the cells. Rows hold only a weak pointer, and texts, images and
 * check marks are read from the items at paint time, so a repaint is enough after an edit. Typed
 * edits go through TvNewText to the selected items, while image and shortcut cells also get a
 * combo box that writes to the focused item. The constructor builds only the frame: createTv must
 * run before loadLayout and FillTv, and createActions before anything that reaches SetActions,
 * which includes the tree's focus, key and mouse events.
 */
#include "designer/ItemListEditor.h"

#include "designer/EditorCellCombos.h"
#include "designer/HotKeyList.h"
#include "model/UserBaseObj.h"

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

#include <QVBoxLayout>

#include <type_traits>
#include <vector>

namespace korvanta::userforms {

namespace {

// A row holds its item weakly: the row owns nothing, and a row left over after a deletion reads
// as none.
template <class TItem> struct TItemListEditorNode {
    QPointer<TItem> Item;
};

constexpr int ItemListEditorEditDelay = 500;

} // namespace

// Builds the popup menu, the frame and the shortcut list, but neither the tree nor the actions.
// Columns is kept for createTv and loadLayout, and Width and Height for the first-use size in
// loadLayout. FormClose, hooked up here, saves the tree's layout and so counts on createTv having
// run before the window closes.
template <class TItem, class TList>
TItemListEditor<TItem, TList>::TItemListEditor(ComponentCore* AOwner, const QString& Name, const QString& Caption, int Width,
                                        int Height, std::span<const TItemListEditorColumn> Columns, const QString& ReportName)
    : TForm(AOwner), FColumns(Columns), FWidth(Width), FHeight(Height), FReportName(ReportName) {
    SetName(Name);
    SetText(Caption);
    setWindowFlags(Qt::Tool | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetClientWidth(Width);
    SetClientHeight(Height);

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
    // The layout makes Panel1 fill the group box; createTv does the same for the tree inside
    // Panel1.
    auto* layout = new QVBoxLayout(GroupBoxMain);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel1);

    // Built once per window and reused each time the shortcut combo box is filled.
    ShortCutList = CreateHotKeyList();
    this->OnClose = [this](QObject*, vcl::TCloseAction&) { FormClose(); };
}

// Defaulted here rather than in a header because TStringList is a complete type at this point,
// which destroying the owned shortcut list requires; HotKeyList.h only forward-declares it.
template <class TItem, class TList> TItemListEditor<TItem, TList>::~TItemListEditor() = default;

// Creates the tree inside Panel1 and connects its events. The handlers look up the item through
// RowItem on each call, so a row whose item has been destroyed paints without item data and
// refuses edits instead of reaching freed memory.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::createTv() {
    using namespace vt;
    Tv = CreateTv(this, QStringLiteral("Tv"), Panel1, PopupMenu1);
    // The node type has to be known before the first row is added, since addRow and RowItem read
    // the node's data as this type.
    Tv->SetNodeDataType<TItemListEditorNode<TItem>>();
    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Tv);
    // Columns are added in the order of FColumns, and the tree reports them back by position, so
    // that order has to match the col constants used in the switches below.
    for (const TItemListEditorColumn& c : FColumns)
        AddTvColumn(Tv, QString::fromUtf8(c.Caption), c.Width,
                    c.Right ? vcl::TAlignment::taRightJustify : vcl::TAlignment::taLeftJustify, 0);
    Tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    Tv->SetEditDelay(ItemListEditorEditDelay);

    Tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& CellText) {
        if (const TItem* item = RowItem(Node))
            CellText = cellText(*item, Column);
    };
    // A cell's hint is its text, so that a cut-off name or caption can be read in full.
    Tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& HintText) {
        if (const TItem* item = RowItem(Node))
            HintText = cellText(*item, Column);
    };
    Tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) {
        const TItem* item = RowItem(Node);
        // Other image kinds, such as state or overlay images, keep the index the tree passed in,
        // so the item's image is not painted a second time in those places.
        if (item && (Kind == TVTImageKind::ikNormal || Kind == TVTImageKind::ikSelected))
            cellImage(*item, Column, ImageIndex);
    };
    Tv->OnEditing = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, bool& Allowed) {
        // Editing needs all three: a writable window, a column that accepts text and a row whose
        // item still exists.
        Allowed = !ReadOnly && cellEditable(Column) && RowItem(Node);
    };
    Tv->OnNewText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           const QString& NewText) { TvNewText(Node, Column, NewText); };
    PickCheckTv = new TPickCheckTv(this);
    PickCheckTv->SetAlignment(vcl::TAlignment::taCenter);
    // Decides for each cell whether a check box appears. cellChecked answers both questions at
    // once: its result says whether the column is a check column, and the out parameter carries
    // the state. A read-only window still shows the boxes but does not let them be changed.
    PickCheckTv->OnCanVisible = [this](TPickCheckTv*, TVirtualStringTree*, PVirtualNode Node,
                                       TColumnIndex Column, TPickCheckCanVisibleAnswer& Answer) {
        const TItem* item = RowItem(Node);
        bool checked = false;
        Answer.CanVisible = item && cellChecked(*item, Column, checked);
        if (!Answer.CanVisible)
            return;
        Answer.IsChecked = checked;
        Answer.CanChanged = !ReadOnly;
    };
    PickCheckTv->Initialisize(Tv);
    // Dragging works on exactly one row; with two rows selected neither the start of the drag nor
    // the drop is accepted.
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
    // A key the shared handler has dealt with is set to 0 so that the tree does not act on it as
    // well. The combo boxes are hidden because the focused row may have changed under them.
    Tv->OnKeyDown = [this](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr)) {
            HideCellEditors();
            Key = 0;
        }
    };
    // The combo boxes are placed over a cell's rectangle when shown, so a new column width would
    // leave them in the wrong place.
    Tv->OnColumnResize = [this](TVTHeader*, TColumnIndex) { HideCellEditors(); };
    Tv->OnKeyPress = [this](QObject*, QChar& Key) { TvKeyPress(Key); };
    // The selection can change while the focus stays put, for instance on a Ctrl+click, so the
    // focus event alone would leave the Delete action out of date.
    Tv->OnKeyUp = [this](QObject*, std::uint16_t&, vcl::TShiftState) { SetActions(); };
    Tv->OnMouseUp = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int, int) { SetActions(); };
}

// Creates the actions and fills the popup menu with them in the order New, whatever AfterNew
// returns, Delete, a separator, Close. AfterNew is called once, when ActionList1 and actNew
// already exist, and may be an empty function when there is nothing to insert.
template <class TItem, class TList>
void TItemListEditor<TItem, TList>::createActions(const std::function<QList<TActionEx*>()>& AfterNew) {
    ActionList1 = new TActionList(this);
    ActionList1->SetName(QStringLiteral("ActionList1"));
    ActionList1->SetImages(ImageList16x16());
    TActionManager& manager = ActionManager();
    actNew = manager.CreateNewAction(
        this, ActionList1, [this](QObject*) { actNewExecute(); }, {}, true, -1);
    QList<TActionEx*> items{actNew};
    if (AfterNew)
        items += AfterNew();
    actDelete = manager.CreateDeleteAction(
        this, ActionList1, [this](QObject*) { actDeleteExecute(); }, {}, true, -1);
    actClose = manager.CreateCloseAction(this, ActionList1, [this](QObject*) { actCloseExecute(); });
    items << actDelete;
    for (TActionEx* action : items)
        MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, action, QString());
    // A null action with the caption "-" makes a separator, following the menu convention for that
    // caption.
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, nullptr, QStringLiteral("-"));
    MenuManager().CreatePopupMenuItem(this, PopupMenu1, nullptr, actClose, QString());
}

// Restores column widths, fonts, bottom bar actions and window size. It needs the tree with its
// columns in place, so it comes after createTv.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::loadLayout() {
    try {
        TFileRegistry registry(this, true, true);
        QVector<int> widths;
        for (const TItemListEditorColumn& c : FColumns)
            widths << c.Width;
        // The widths from the column table are handed over alongside the tree, one for each column
        // and in the same order.
        registry.LoadVirtualStringTree(Tv, widths);
        registry.LoadVirtualStringTreeFonts(Tv);
        registry.ReadBottomBarActions(this);
        // Without a stored window position this is the first use, so the designed size and a
        // Tahoma 8 font for both cells and header apply. Later openings skip this block, which
        // keeps the user's own size and fonts.
        if (!registry.WindowPosExist()) {
            SetWidth(FWidth);
            SetHeight(FHeight);
            for (TFont* font : {Tv->Font(), Tv->Header()->Font()}) {
                font->SetName(QStringLiteral("Tahoma"));
                font->SetSize(8);
            }
        }
    } catch (const std::exception& e) {
        // Settings that cannot be read leave the defaults.
        Report(ptException, FReportName + QStringLiteral(".FormShow... ") + ExceptionMessage(e));
    }
}

// Completes the first opening: the translated title replaces the caption given to the constructor,
// and the controls take on the current ReadOnly state. SetActions needs both the tree and the
// three actions.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::finishFirstShow(int CaptionWord) {
    SetText(Gw(ApplicationLanguages(), CaptionWord));
    SetActions();
    SetFormControlsReadOnly(this, ReadOnly, true);
}

// Each rebuild hands the chooser its handler again, so it works for more than one click.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::RebuildBottomBar(bool ShowDefaultButtons) {
    // The current bar is passed in and the returned one stored in its place, so BottomBar refers
    // to the latest bar after each rebuild.
    BottomBar = FormManager().CreateFormControlCenterGroupBox(
        this, {}, GroupBoxMain, BottomBar,
        [this](QObject* Sender) {
            BottomBarMenuClick(Sender, [this](bool Defaults) { RebuildBottomBar(Defaults); });
        },
        ShowDefaultButtons);
}

// Stores the layout that loadLayout reads back at the next opening. An exception is reported and
// goes no further, so a failed save does not stop the window from closing.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::FormClose() {
    TSetFocusedAfterEditLink::SleepTimer();
    try {
        TFileRegistry registry(this, true, false);
        registry.SaveWindow();
        registry.SaveVirtualStringTree(Tv);
        registry.SaveVirtualStringTreeFonts(Tv);
        registry.WriteBottomBarActions(this);
    } catch (const std::exception& e) {
        // The window's own layout is a convenience; a store that cannot be written changes nothing.
        Report(ptException, FReportName + QStringLiteral(".FormClose... ") + ExceptionMessage(e));
    }
}

// The images attached to the edited list. The result is null when there is no list, when the list
// has no images, or when its image object is not a TCustomImageList.
template <class TItem, class TList> TCustomImageList* TItemListEditor<TItem, TList>::itemImages() const {
    const TList* list = editedList();
    return list ? qobject_cast<TCustomImageList*>(list->Images()) : nullptr;
}

template <class TItem, class TList> int TItemListEditor<TItem, TList>::itemIndex(const TItem& Item) {
    // The condition is resolved at compile time and the other branch is not instantiated, so
    // TAction needs no MenuIndex. setItemIndex works the same way, and the two must keep using the
    // same index for a given type.
    if constexpr (std::is_same_v<TItem, TMenuItem>)
        return Item.MenuIndex();
    else
        return Item.Index();
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::setItemIndex(TItem& Item, int Value) {
    if constexpr (std::is_same_v<TItem, TMenuItem>)
        Item.SetMenuIndex(Value);
    else
        Item.SetIndex(Value);
}

// Maps a row to its item and is the one place where the weak pointer is read. The result is null
// for a null node and for a row whose item has been destroyed, so callers have to test it before
// use.
template <class TItem, class TList> TItem* TItemListEditor<TItem, TList>::RowItem(PVirtualNode Node) const {
    const auto* data = Node ? Tv->GetNodeData<TItemListEditorNode<TItem>>(Node) : nullptr;
    return data ? data->Item.data() : nullptr;
}

// Adds a row under Parent and ties it to Item without taking ownership; destroying the item later
// leaves the row in place with an empty pointer.
template <class TItem, class TList> PVirtualNode TItemListEditor<TItem, TList>::addRow(PVirtualNode Parent, TItem* Item) {
    PVirtualNode node = Tv->AddChild(Parent);
    Tv->GetNodeData<TItemListEditorNode<TItem>>(node)->Item = Item;
    return node;
}

// The text of a cell, used for painting, for the hint and, through compareOther, for sorting.
// Nothing is cached: the index column, for example, shows the item's position at the moment of
// painting.
template <class TItem, class TList> QString TItemListEditor<TItem, TList>::cellText(const TItem& Item, TColumnIndex Column) const {
    switch (Column) {
    case colName:
        return Item.Name();
    case colText:
        return Item.Caption();
    case colIndex:
        return QString::number(itemIndex(Item));
    case colImageIndex:
        return QString::number(Item.ImageIndex());
    case colShortCut:
        return ShortCutToText(Item.ShortCut());
    case colHint:
        return Item.Hint();
    default:
        return QString(); // the check-box columns show no text
    }
}

template <class TItem, class TList>
bool TItemListEditor<TItem, TList>::cellImage(const TItem& Item, TColumnIndex Column, int& ImageIndex) const {
    // For any other column ImageIndex stays as the caller set it, which is why OnGetImageIndex can
    // ignore the result.
    if (Column != colImageIndex)
        return false;
    ImageIndex = Item.ImageIndex();
    return true;
}

// Accepts every column; OnEditing adds the read-only and missing-item conditions on top of this
// answer.
template <class TItem, class TList> bool TItemListEditor<TItem, TList>::cellEditable(TColumnIndex) const {
    return true;
}

// Returns true for the three check columns and puts the state in Checked. For other columns it
// returns false and leaves Checked alone, so the result must be tested first.
template <class TItem, class TList>
bool TItemListEditor<TItem, TList>::cellChecked(const TItem& Item, TColumnIndex Column, bool& Checked) const {
    switch (Column) {
    case colChecked:
        Checked = Item.Checked();
        return true;
    case colEnabled:
        Checked = Item.Enabled();
        return true;
    case colVisible:
        Checked = Item.Visible();
        return true;
    default:
        return false;
    }
}

// Receives edits of columns that TvNewText has no case for, and ignores them here.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::setOtherCell(TItem&, TColumnIndex, const QString&) {}

// Called by TvNewText just before SetName, while the item still carries its old name, so both the
// old and the new name are available at that moment.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::nameChanging(TItem&, const QString&) {}

// Rebuilds all rows from the edited list and focuses the first one. Selection and focus from
// before the call are lost, because Clear removes the rows they referred to.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::FillTv() {
    // Must come before Clear: the combo boxes sit over a row that is about to disappear, and
    // m_ComboItem belongs to that row.
    UnvisibleHelpControls();
    Tv->BeginUpdate();
    Tv->Clear();
    Tv->SetImages(itemImages());
    addRows();
    // With no sort column the rows appear in the order addRows created them.
    Tv->Header()->SetSortColumn(NoColumn);
    if (FExpandAll)
        Tv->FullExpand();
    Tv->EndUpdate();
    // An empty list gives no first row, so nothing is focused or selected.
    if (PVirtualNode first = Tv->GetFirst()) {
        Tv->SetFocusedNode(first);
        Tv->SetSelected(first, true);
    }
}

// Keeps at most one combo box open: both are hidden first, then the one belonging to the focused
// column is shown. The RowItem test matters beyond this method, since the two show methods
// dereference the item without checking it.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::TvFocusChanged(PVirtualNode Node, TColumnIndex Column) {
    SetActions();
    UnvisibleHelpControls();
    if (!Node || !RowItem(Node))
        return;
    if (Column == colImageIndex)
        showImageCombobox(Node);
    else if (Column == colShortCut)
        showShortCutCombobox(Node);
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::TvKeyPress(QChar& Key) {
    EditFocusedCellOnKey(Tv, Key, [this] { UnvisibleHelpControls(); });
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::UnvisibleHelpControls() {
    for (TTvComboEdit* combo : {TvComboEditImages, TvComboEditShortCuts})
        if (combo)
            combo->hide();
    // Clearing the item turns a change event that arrives after hiding into a no-op, because both
    // change handlers return when it is null.
    m_ComboItem = nullptr;
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::HideCellEditors() {
    UnvisibleHelpControls();
}

// Opens the image combo box over the cell. The box is created on first use and then reused for
// other rows, so the target item has to be set again each time. The row must have a live item, as
// TvFocusChanged ensures.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::showImageCombobox(PVirtualNode Node) {
    if (!TvComboEditImages)
        TvComboEditImages = CreateCellCombobox(this, Tv, true);
    m_ComboItem = RowItem(Node);
    FillImageCombobox(TvComboEditImages, itemImages(), m_ComboItem->ImageIndex());
    TvComboEditImages->OnChange = [this](QObject*) { OnImageComboBoxChange(); };
    PlaceCellCombobox(TvComboEditImages, Tv, Node, colImageIndex);
}

// Shortcut counterpart of showImageCombobox, with the same need for a live item; its choices come
// from ShortCutList, built in the constructor.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::showShortCutCombobox(PVirtualNode Node) {
    if (!TvComboEditShortCuts)
        TvComboEditShortCuts = CreateCellCombobox(this, Tv, false);
    m_ComboItem = RowItem(Node);
    FillShortCutCombobox(TvComboEditShortCuts, *ShortCutList, m_ComboItem->ShortCut());
    TvComboEditShortCuts->OnChange = [this](QObject*) { OnShortCutComboBoxChange(); };
    PlaceCellCombobox(TvComboEditShortCuts, Tv, Node, colShortCut);
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::OnImageComboBoxChange() {
    if (ReadOnly || !m_ComboItem)
        return;
    bool ok = false;
    // Blanks around the number are accepted, so " 12 " gives 12; text that is not a number gives
    // image index 0.
    const int value = TvComboEditImages->GetText().trimmed().toInt(&ok);
    m_ComboItem->SetImageIndex(ok ? value : 0);
    // The cell reads its value from the item when painted, so repainting is enough to show the new
    // one.
    Tv->viewport()->update();
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::OnShortCutComboBoxChange() {
    if (ReadOnly || !m_ComboItem)
        return;
    m_ComboItem->SetShortCut(TextToShortCut(TvComboEditShortCuts->GetText()));
    Tv->viewport()->update();
}

// Brings the actions in line with the window's state: New needs a list to add to, Delete at least
// one selected row, and both a writable window. Close stays available in read-only mode too.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::SetActions() {
    actNew->SetEnabled(!ReadOnly && hasList());
    actDelete->SetEnabled(!ReadOnly && Tv->SelectedCount() > 0);
    actClose->SetEnabled(true);
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::Change() {
    // The holder takes over the edited state first, so a listener on OnChange already finds it up
    // to date. Both steps are optional.
    if (TUserBaseObj* holder = editedHolder())
        holder->CopyControlToSelf();
    if (OnChange)
        OnChange(this);
}

// An empty name is accepted because a component may be unnamed. Otherwise the identifier syntax is
// checked first, with a message on failure, and only a well-formed name goes on to the check
// against the names in aForm.
template <class TItem, class TList> bool TItemListEditor<TItem, TList>::nameOk(const QString& Name) const {
    if (Name.isEmpty())
        return true;
    if (!IsValidIdent(Name)) {
        ShellManager().ShowMessage(Gwa(LibraryLanguages(), 1157, {Name}));
        return false;
    }
    return VCLManager().IsNewComponentNameOk(aForm, Name);
}

// Writes one typed value to all selected items: with three rows selected, typing 5 in the image
// column gives all three image index 5. The edited row itself is used only when the selection
// yields no item.
template <class TItem, class TList>
void TItemListEditor<TItem, TList>::TvNewText(PVirtualNode Node, TColumnIndex Column, const QString& NewText) {
    if (ReadOnly)
        return;
    // Held weakly: the walk sets values that may move rows' items, never free them.
    std::vector<QPointer<TItem>> targets;
    // The targets are gathered before anything is written, because a new index or name could
    // disturb a walk over the live selection.
    for (PVirtualNode node = Tv->GetFirstSelected(); node; node = Tv->GetNextSelected(node))
        if (TItem* item = RowItem(node))
            targets.emplace_back(item);
    if (targets.empty())
        if (TItem* item = RowItem(Node))
            targets.emplace_back(item);
    for (const QPointer<TItem>& item : targets) {
        if (!item)
            continue;
        switch (Column) {
        case colName:
            // Checked before the window hears of it: nothing may follow a name the item refuses.
            if (nameOk(NewText)) {
                nameChanging(*item, NewText);
                try {
                    // A refusal by the component is shown to the user and the loop goes on with
                    // the next item; other exception types are not caught here.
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
            // Text that is not a number converts to 0, here and in the image column.
            setItemIndex(*item, NewText.trimmed().toInt());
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
        default:
            setOtherCell(*item, Column, NewText);
            break;
        }
    }
    Tv->viewport()->update();
    // Called once after the loop, so an edit of many rows gives one notification rather than one
    // per item.
    Change();
}

// Gives -1, 0 or 1: for 3 and 7 it is 0 - 1 = -1. Subtracting the values instead could overflow
// for large numbers of opposite sign. Booleans work too, with false sorting before true.
template <class TItem, class TList> int TItemListEditor<TItem, TList>::compareNumbers(int A, int B) {
    return (A > B) - (A < B);
}

// Both sides are lowered first, so "Open" and "open" count as equal, and the order of letters
// follows the user's locale.
template <class TItem, class TList> int TItemListEditor<TItem, TList>::compareTexts(const QString& A, const QString& B) {
    return QString::localeAwareCompare(A.toLower(), B.toLower());
}

// Sorts by value where the column holds a number or a state, so index 9 comes before 10, which a
// text comparison would reverse. A row without an item compares as equal to any other, which
// avoids reading a destroyed item.
template <class TItem, class TList>
int TItemListEditor<TItem, TList>::CompareNodes(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column) const {
    const TItem* a = RowItem(Node1);
    const TItem* b = RowItem(Node2);
    if (!a || !b)
        return 0;
    switch (Column) {
    case colText:
        // The caption as stored, hotkey marks and all.
        return compareTexts(a->Caption(), b->Caption());
    case colIndex:
        return compareNumbers(itemIndex(*a), itemIndex(*b));
    case colImageIndex:
        return compareNumbers(a->ImageIndex(), b->ImageIndex());
    case colChecked:
        return compareNumbers(a->Checked(), b->Checked());
    case colEnabled:
        return compareNumbers(a->Enabled(), b->Enabled());
    case colVisible:
        return compareNumbers(a->Visible(), b->Visible());
    default:
        return compareOther(*a, *b, Column);
    }
}

// Compares what the cells display; in this class that covers the name, shortcut and hint columns.
template <class TItem, class TList>
int TItemListEditor<TItem, TList>::compareOther(const TItem& A, const TItem& B, TColumnIndex Column) const {
    return compareTexts(cellText(A, Column), cellText(B, Column));
}

// Selects just this row before opening the name editor. Clearing the old selection is essential,
// since TvNewText writes to every selected row and would otherwise try to give the same name to
// the others.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::startNameEdit(PVirtualNode Node) {
    Tv->ClearSelection();
    Tv->SetFocusedNode(Node);
    Tv->SetFocusedColumn(colName);
    Tv->SetSelected(Node, true);
    Tv->EditNode(Node, colName);
}

// Deletes the selected items after a confirmation that states their number. The items themselves
// are destroyed, not just their rows, and anything but a yes leaves everything as it was.
template <class TItem, class TList> void TItemListEditor<TItem, TList>::actDeleteExecute() {
    const int count = Tv->SelectedCount();
    if (ReadOnly || count == 0)
        return;
    const QString question = CountWithNoun(count, Gw(LibraryLanguages(), 275), Gw(LibraryLanguages(), 276)) +
                             u' ' + Gw(LibraryLanguages(), 57);
    if (DialogManager().JaNeinBox(question, vcl::TMsgDlgType::mtWarning) != mrYes)
        return;
    // The selection is asked afresh on each pass because deleting a parent row removes its child
    // rows as well, so a remembered next row might be gone. With a menu item and its sub-item
    // selected, the first pass takes both and the loop ends. An already destroyed item reads as
    // null, and deleting null does nothing.
    while (PVirtualNode node = Tv->GetFirstSelected()) {
        delete RowItem(node); // an action leaves its list, a menu item takes its sub-items along
        Tv->DeleteNode(node);
    }
    // Reported once, after the last item is gone, so the holder copies the finished state.
    Change();
}

template <class TItem, class TList> void TItemListEditor<TItem, TList>::actCloseExecute() {
    // The first Esc ends an edit, the second closes.
    if (Tv->IsEditing()) {
        CancelTvEditNode(Tv);
        return;
    }
    Close();
}

// The member definitions live in this source file, so only the pairs instantiated here can be
// linked by other code. A further item type needs its own line and has to fit the index branch in
// itemIndex and setItemIndex.
template class TItemListEditor<TAction, TActionList>;
template class TItemListEditor<TMenuItem, TPopupMenu>;

} // namespace korvanta::userforms
