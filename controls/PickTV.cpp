/*
 * Drops a list or tree of choices down at a host tree's focused cell and writes the pick back as
 * cell text. An Initialisize variant empties and binds the list, then fills it. Clicks and keys
 * reach dropDownFrom, which lets the window refill the list through OnGetData, places it,
 * preselects from the cell's text and notes the starting state in OldNode and OldCheckedString. In
 * normal mode a click or Enter leads to Take, which writes a new choice. In check mode pickChecked
 * writes the joined captions whenever a box changes, and the list stays open.
 */
#include "PickTV.h"

#include "ComboEditItems.h"
#include "Languages.h"
#include "WordLists.h"
#include "core/ActionList.h"
#include "drawing/Canvas.h"
#include "drawing/CustomImageList.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualTreeColumns.h"
#include "forms/FormScaling.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

namespace korvanta {

namespace {

// Rows of the open list; with FAutoHeight this is the upper limit and longer lists scroll.
constexpr int pickTVRows = 16;
// Side of the drop-down picture, used both to place it and to test whether a click hit it.
constexpr int pickTVButton = 16;

// A record holds four texts, so a fifth column, or NoColumn, yields an empty one. The hints of the
// columns after the first use this too.
QString pickTVText(const TPickNodeRecord& Record, TColumnIndex Column) {
    switch (Column) {
    case 0:
        return Record.Caption;
    case 1:
        return Record.Caption2;
    case 2:
        return Record.Caption3;
    case 3:
        return Record.Caption4;
    default:
        return {};
    }
}

} // namespace

TfrmPickTV::TfrmPickTV(ComponentCore* Owner)
    : TForm(Owner), TCellPicker(this), FTVPick(new TVirtualStringTree(&ClientWidget())),
      m_Unroll(*this, [this] {
          // The entry is preselected before the window gets its opening bounds, so it is scrolled
          // into view from the unroll's callback.
          if (PVirtualNode focused = FTVPick->FocusedNode())
              FTVPick->ScrollIntoView(focused, false);
      }) {
    MarkDropDownList(*FTVPick);
    SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    SetClientWidth(164);
    SetClientHeight(300);
    OnResize = [this](QObject*) {
        // Comes before the column is sized, because the width is read from the viewport.
        FTVPick->setGeometry(ClientWidget().rect());
        // A single column is as wide as the list.
        if (FTVPick->Header()->Columns()->Count() == 1)
            FTVPick->Header()->Columns()->Items(0)->SetWidth(FTVPick->viewport()->width());
    };
    OnDeactivate = [this](QObject*) {
        // Closes without taking the entry, then gives the host the focus so that the keyboard goes
        // on working in its cell.
        Collapsed();
        if (!FIsDead && TV())
            TV()->setFocus();
    };
    using namespace vt;
    TVirtualStringTree* tv = FTVPick;
    tv->setObjectName(QStringLiteral("TVPick"));
    // Must come before the first AddChild: the methods that fill and read the list use the record
    // of a node without testing it for null.
    tv->SetNodeDataType<TPickNodeRecord>();
    tv->SetDragMode(vcl::TDragMode::dmAutomatic);
    tv->Header()->SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDrag);
    // The first column exists from here on; CheckColumns only adds more to it.
    tv->Header()->Columns()->Add()->SetWidth(100);
    tv->Header()->Columns()->Items(0)->SetText(QStringLiteral("Spalte 1"));
    tv->SetHintMode(TVTHintMode::hmHint);
    tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    tv->SetMargin(6);
    tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toEditable |
                       TVTMiscOption::toFullRepaintOnResize | TVTMiscOption::toInitOnSave |
                       TVTMiscOption::toToggleOnDblClick | TVTMiscOption::toWheelPanning |
                       TVTMiscOption::toFullRowDrag);
    tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowDropmark |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages |
                        TVTPaintOption::toUseExplorerTheme);
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect);
    // Lets moves without a pressed button arrive, which the selection under the mouse in
    // wirePickList needs.
    tv->setMouseTracking(true);
    tv->setGeometry(ClientWidget().rect());
    wirePickList();
}

// --- binding and filling ---

void TfrmPickTV::Initialisize(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                              bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth, bool aTreeMode,
                              int aColumns) {
    if (!aTv)
        return;
    Hide();
    FWantWidth = aWantWidth;
    FTreeMode = aTreeMode;
    // Delimiter and alignment go back to these values at each binding, so a window that wants
    // others must set them after Initialisize.
    TreeDelimiter = QStringLiteral(".");
    FPickAlignment = vcl::TAlignment::taRightJustify;
    SetTvPickMode(aTvPickMode);
    FTVPick->SetDragMode(vcl::TDragMode::dmAutomatic);
    // Without ShowSymbole the list gets no images, even when an image list is passed.
    m_ImageList = ShowSymbole ? aImageList : nullptr;
    FTVPick->SetImages(m_ImageList);
    FTVPick->Clear();
    // Zero or a negative count is taken as one column.
    FColumns = std::max(aColumns, 1);
    CheckColumns();
    attachHost(aForm, *aTv);
}

void TfrmPickTV::fillTexts(const QStringList& Captions) {
    // Entries without a hidden value: Take then writes the caption itself into the cell.
    for (const QString& caption : Captions)
        AddNode(caption, QString());
}

void TfrmPickTV::InitialisizeBoolean(TCustomForm* aForm, TVirtualStringTree* aTv,
                                     TCustomImageList* aImageList, bool ShowSymbole, TTvPickMode aTvPickMode,
                                     int aWantWidth, bool aAutoHeight) {
    Initialisize(aForm, aTv, aImageList, ShowSymbole, aTvPickMode, aWantWidth, false, 1);
    // Set after Initialisize, which leaves this setting alone, and read at each opening.
    FAutoHeight = aAutoHeight;
    fillTexts({JaWord, NeinWord});
}

void TfrmPickTV::InitialisizeFont(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                                  bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth,
                                  bool aAutoHeight) {
    Initialisize(aForm, aTv, aImageList, ShowSymbole, aTvPickMode, aWantWidth, false, 1);
    FAutoHeight = aAutoHeight;
    QStringList families = QFontDatabase::families();
    // Ignores case, as a plain comparison would put "Zapf" before "arial". Being stable, the sort
    // keeps families that differ in case alone in the order they came in.
    std::stable_sort(families.begin(), families.end(), [](const QString& A, const QString& B) {
        return A.compare(B, Qt::CaseInsensitive) < 0;
    });
    fillTexts(families);
}

void TfrmPickTV::InitialisizeHori(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                                  bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth,
                                  bool aAutoHeight) {
    Initialisize(aForm, aTv, aImageList, ShowSymbole, aTvPickMode, aWantWidth, false, 1);
    FAutoHeight = aAutoHeight;
    // The texts are copied into the entries now, so after a change of language the list needs a
    // new call to show the new words.
    TLanguages* library = LibraryLanguages();
    fillTexts({Gw(library, 3), Gw(library, 4), Gw(library, 5)});
}

void TfrmPickTV::InitialisizeVerti(TCustomForm* aForm, TVirtualStringTree* aTv, TCustomImageList* aImageList,
                                   bool ShowSymbole, TTvPickMode aTvPickMode, int aWantWidth,
                                   bool aAutoHeight) {
    Initialisize(aForm, aTv, aImageList, ShowSymbole, aTvPickMode, aWantWidth, false, 1);
    FAutoHeight = aAutoHeight;
    TLanguages* library = LibraryLanguages();
    // Shares its middle entry, text 4, with InitialisizeHori.
    fillTexts({Gw(library, 6), Gw(library, 4), Gw(library, 7)});
}

void TfrmPickTV::InitialisizeImageList(TCustomForm* aForm, TVirtualStringTree* aTv,
                                       TCustomImageList* aImageList) {
    Initialisize(aForm, aTv, aImageList, true, tpmNormal, 0, false, 1);
    // Without an image list the picker is still bound, but its list stays empty.
    if (!aImageList)
        return;
    // The caption is the image's index, so picking the entry with image 7 writes "7" into the
    // cell.
    for (int i = 0; i < aImageList->Count(); ++i)
        AddNodeEx(QString::number(i), QString(), i, false, false, QString(), QString(), QString(), QString(),
                  nullptr);
}

void TfrmPickTV::InitialisizeActionLists(TCustomForm* aForm, TVirtualStringTree* aTv,
                                         TCustomImageList* aImageList, bool ShowSymbole,
                                         TTvPickMode aTvPickMode, const TActionLists& ActionLists,
                                         int aWantWidth) {
    // Tree mode makes Take write the whole path: the action "Drucken" below the list "ActionList1"
    // gives "ActionList1.Drucken".
    Initialisize(aForm, aTv, aImageList, ShowSymbole, aTvPickMode, aWantWidth, true, 1);
    TVirtualStringTree* tv = FTVPick;
    // A top-level entry, so its path is just the caption.
    AddNodeEx(QStringLiteral("(keine)"), QString(), -1, false, false, QString(), QString(), QString(),
              QString(), nullptr);
    for (TActionList* list : ActionLists) {
        if (!list)
            continue;
        PVirtualNode group = tv->AddChild(nullptr);
        TPickNodeRecord& groupRecord = *tv->GetNodeData<TPickNodeRecord>(group);
        groupRecord.Caption = list->Name();
        groupRecord.ImageIndex = -1;
        // pickClick passes over such an entry, so a click on a heading neither takes it nor closes
        // the list.
        groupRecord.IgnoreClick = true;
        for (int i = 0; i < list->ActionCount(); ++i) {
            // Empty slots and actions without a name are left out.
            TAction* action = list->Actions(i);
            if (!action || action->Name().isEmpty())
                continue;
            TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(tv->AddChild(group));
            record.Caption = action->Caption();
            record.Hint = action->Hint();
            record.ImageIndex = action->ImageIndex();
            // Gives an OnBeforeTake handler the action itself, not just its caption.
            record.O = action;
        }
    }
    tv->SetPaintOptions(tv->PaintOptions() | vt::TVTPaintOption::toShowTreeLines |
                        vt::TVTPaintOption::toShowRoot);
    tv->FullExpand();
    // Runs after filling and compares through OnCompareNodes. By default "(keine)" comes before
    // names that begin with a letter, because "(" has the lower character code.
    tv->SortTree(0, vt::TSortDirection::sdAscending);
}

PVirtualNode TfrmPickTV::AddNode(const QString& S, const QString& HiddenValue) {
    TVirtualStringTree* tv = FTVPick;
    // Entries added this way are at the top level; deeper ones are made with AddChild on the list
    // itself, as InitialisizeActionLists does.
    PVirtualNode node = tv->AddChild(nullptr);
    TPickNodeRecord& record = *tv->GetNodeData<TPickNodeRecord>(node);
    record.Caption = S;
    record.HiddenValue = HiddenValue;
    return node;
}

PVirtualNode TfrmPickTV::AddNodeEx(const QString& aCaption, const QString& aHiddenValue, int ImageIndex,
                                   bool UsesCheckMode, bool Checked, const QString& aHint,
                                   const QString& aCaption2, const QString& aCaption3,
                                   const QString& aCaption4, QObject* aUserClass) {
    // One entry with a check box puts the whole list into check mode, and entries added later
    // without one do not switch it back.
    if (UsesCheckMode)
        SetTvPickMode(tpmCheckMode);
    PVirtualNode node = AddNode(aCaption, aHiddenValue);
    TPickNodeRecord& record = *FTVPick->GetNodeData<TPickNodeRecord>(node);
    record.ImageIndex = ImageIndex;
    record.Hint = aHint;
    record.Caption2 = aCaption2;
    record.Caption3 = aCaption3;
    record.Caption4 = aCaption4;
    record.UserClass = aUserClass;
    // The value given at the start; GetCheckedString reads the node's own check state instead.
    record.Checked = Checked;
    if (UsesCheckMode)
        SetNodeChecked(FTVPick, node, Checked, vt::TCheckType::ctCheckBox);
    return node;
}

// Entries are separated by ";" and their fields by "|": caption, hidden value, image index.
// "Rot|1|4;Blau|2" gives Rot with hidden value 1 and image 4, and Blau with hidden value 2 and
// image 0, since a missing or unreadable index counts as 0. The entries from before are dropped.
// The unnamed parameters have no effect.
void TfrmPickTV::FillItems(const QString& aItems, const QString&, bool UsesCheckMode, bool) {
    Clear();
    for (const QString& part : TComboEditItems::SplitFields(aItems, QStringLiteral(";"))) {
        const QStringList fields = TComboEditItems::SplitFields(part, QStringLiteral("|"));
        AddNodeEx(fields.value(0), fields.value(1), StrToLongDef(fields.value(2), 0), UsesCheckMode, false,
                  QString(), QString(), QString(), QString(), nullptr);
    }
}

void TfrmPickTV::Clear() {
    FTVPick->Clear();
}

void TfrmPickTV::ShowButtonOnlyByThisNodeAndColumn(PVirtualNode Node, TColumnIndex aColumn) {
    // From here on canVisible answers by itself without asking OnCanVisible, and a double click
    // opens the list on this cell alone, without asking OnCanDropped.
    FOnlyCell = true;
    FOnlyNode = Node;
    FOnlyColumn = aColumn;
}

void TfrmPickTV::SetTvPickMode(TTvPickMode Value) {
    FTvPickMode = Value;
    const vt::TVTMiscOptions options = FTVPick->MiscOptions();
    // Changes the check support and keeps the list's other options. Entries already there stay as
    // they are.
    FTVPick->SetMiscOptions(Value == tpmCheckMode
                                ? options | vt::TVTMiscOption::toCheckSupport
                                : options & ~vt::TVTMiscOptions(vt::TVTMiscOption::toCheckSupport));
}

void TfrmPickTV::CheckColumns() {
    TVirtualStringTree* tv = FTVPick;
    // A single column needs none of this: OnResize keeps it as wide as the list.
    if (FColumns < 2)
        return;
    tv->Header()->SetAutoSizeIndex(NoColumn);
    tv->Header()->SetOptions(tv->Header()->Options() &
                             ~vt::TVTHeaderOptions(vt::TVTHeaderOption::hoAutoResize));
    // Starts at the columns already there, so binding again with the same count adds none.
    for (int i = tv->Header()->Columns()->Count(); i < FColumns; ++i)
        AddTvColumn(tv, QString(), 100, vcl::TAlignment::taLeftJustify, 0);
    tv->SetMiscOptions(tv->MiscOptions() | vt::TVTMiscOption::toGridExtensions);
    tv->SetPaintOptions(tv->PaintOptions() | vt::TVTPaintOption::toShowVertGridLines);
}

void TfrmPickTV::AutoFormWidth() {
    // Columns of 100 and 60 give 24 + 101 + 61 = 186.
    int width = 24;
    TVirtualTreeColumns& columns = *FTVPick->Header()->Columns();
    for (int i = 0; i < columns.Count(); ++i)
        width += columns.Items(i)->Width() + 1;
    SetWidth(width);
}

// --- reading ---

QObject* TfrmPickTV::ImageListObject() const {
    return m_ImageList;
}

QString TfrmPickTV::ConcatNodeString(PVirtualNode Node) const {
    QStringList path;
    // Climbs from the entry to its top-level ancestor and puts each caption in front, so "Blau"
    // below "Farben" gives "Farben.Blau". It relies on Parent() being null for a top-level node.
    for (PVirtualNode node = Node; node; node = node->Parent())
        path.prepend(FTVPick->GetNodeData<TPickNodeRecord>(node)->Caption);
    return path.join(TreeDelimiter);
}

QString TfrmPickTV::GetCheckedString() const {
    // In normal mode the result is empty, whatever the nodes' check states are.
    if (FTvPickMode != tpmCheckMode)
        return {};
    TVirtualStringTree* tv = FTVPick;
    QString joined;
    // Walks in list order, so the result does not depend on the order in which the boxes were
    // ticked, and comparing two results tells whether the set has changed.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        if (IsNodeChecked(node))
            joined += (FTreeMode ? ConcatNodeString(node) : tv->GetNodeData<TPickNodeRecord>(node)->Caption) +
                      CheckedDelimiter;
    // One character off the end: the delimiter is one character long.
    joined.chop(joined.isEmpty() ? 0 : 1);
    return joined;
}

void TfrmPickTV::ClearCheckedNodes() {
    // With this set the ticks belong to the window, which then has to clear them itself between
    // cells.
    if (FNoAutoCheck)
        return;
    TVirtualStringTree* tv = FTVPick;
    // Entries without a check box are passed over; the others keep their kind of box.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        if (tv->CheckType(node) != vt::TCheckType::ctNone)
            SetNodeChecked(tv, node, false, tv->CheckType(node));
}

// --- the host tree and the form ---

TPickTVCanVisibleAnswer TfrmPickTV::canVisible(PVirtualNode Node, TColumnIndex aColumn, bool Keyboard) {
    if (FOnlyCell) {
        const bool only = Node == FOnlyNode && aColumn == FOnlyColumn;
        return {only, only};
    }
    // For the keyboard both start false: without a handler that says yes, the keys do not open the
    // list, while the picture and the click work without one.
    TPickTVCanVisibleAnswer answer{!Keyboard, !Keyboard};
    CallHandler("OnCanVisible", OnCanVisible, this, TV(), Node, aColumn, answer);
    return answer;
}

void TfrmPickTV::TVAfterCellPaint(TBaseVirtualTree* Sender, TCanvas& Canvas, PVirtualNode Node,
                                  TColumnIndex aColumn, const QRect& CellRect) {
    if (FIsDead || !TV() || Node != Sender->FocusedNode() || aColumn != Sender->FocusedColumn())
        return;
    QPainter* painter = Canvas.Painter();
    if (!painter || !canVisible(Node, aColumn, false).CanVisible)
        return;
    // right() is the last pixel inside the cell: a right edge of 159 puts the picture at 144, so
    // that it covers 144 to 159.
    const int left = FPickAlignment == vcl::TAlignment::taRightJustify ? CellRect.right() + 1 - pickTVButton
                                                                       : CellRect.left();
    const QPoint at(left, CellRect.top() + (CellRect.height() - pickTVButton) / 2);
    DrawCellPickerButton(*painter, *Sender, at);
}

void TfrmPickTV::TVClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree)
        return;
    // Read before closing: the entry that was preselected at the last opening.
    const bool hadFocus = OldNode != nullptr;
    // The click closes an open list and may still go on to the button test below; the pause noted
    // by Collapsed then holds off reopening.
    if (FDroppedDown || isVisible()) {
        Collapsed();
        if (!tree->FocusedNode() && !hadFocus)
            return;
    }
    PVirtualNode node = nodeAtMouse(*tree);
    if (!node)
        return;
    const TColumnIndex column = tree->FocusedColumn();
    const TPickTVCanVisibleAnswer answer = canVisible(node, column, false);
    if (!answer.CanVisible || !answer.CanEnabled)
        return;
    // Starts true, so a click on the picture needs no OnCanDropped handler. The double click and
    // the keys do need one, outside the single-cell mode of the double click.
    bool canDropped = true;
    CallHandler("OnCanDropped", OnCanDropped, this, tree, node, column, canDropped);
    if (!canDropped)
        return;
    const QRect cell = tree->GetDisplayRect(node, column, false);
    bool onButton = false;
    // With the cell from 100 to 159, the left picture answers to positions below 116 and the right
    // one to positions from 144.
    if (FPickAlignment == vcl::TAlignment::taLeftJustify)
        onButton = LastMouseX < cell.left() + pickTVButton;
    else if (FPickAlignment == vcl::TAlignment::taRightJustify)
        onButton = LastMouseX >= cell.right() + 1 - pickTVButton && LastMouseX <= cell.right() + 1;
    if (onButton)
        dropDownFrom(false);
}

void TfrmPickTV::TVDblClick() {
    TVirtualStringTree* tree = TV();
    if (FIsDead || !tree || NoDblClick)
        return;
    PVirtualNode node = nodeAtMouse(*tree);
    if (!node)
        return;
    // The single-cell mode decides here, before OnCanDropped would be asked.
    if (FOnlyCell) {
        if (node == FOnlyNode && tree->FocusedColumn() == FOnlyColumn)
            dropDownFrom(false);
        return;
    }
    // Uses the column under the mouse, not the focused one; dropDownFrom then opens at the focused
    // cell.
    if (hostAllowsDrop(node, columnAtMouse(*tree)))
        dropDownFrom(false);
}

bool TfrmPickTV::hostAllowsDrop(PVirtualNode Node, TColumnIndex Column) {
    // A missing handler means no, unlike in TVClick.
    if (!OnCanDropped)
        return false;
    bool canDropped = true;
    CallHandler("OnCanDropped", OnCanDropped, this, TV(), Node, Column, canDropped);
    return canDropped;
}

void TfrmPickTV::ParentFormKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    TVirtualStringTree* tree = TV();
    // EditMode holds back the keys alone; clicks do not look at it.
    if (FIsDead || EditMode || !tree)
        return;
    const bool altArrow = isDropKey(Key, Shift);
    // F2 counts only without Shift, Ctrl or Alt, and only while FWantF2 is set.
    const bool f2 = Key == VK_F1 + 1 && FWantF2 && Shift == vcl::TShiftState();
    // The host must be the window's active control.
    if ((!altArrow && !f2) || tree->window()->focusWidget() != tree)
        return;
    PVirtualNode node = tree->FocusedNode();
    const TColumnIndex column = tree->FocusedColumn();
    const TPickTVCanVisibleAnswer answer = canVisible(node, column, true);
    if (!answer.CanVisible || !answer.CanEnabled)
        return;
    // Starts false, so besides OnCanVisible the window must also agree in OnCanDropped.
    bool canDropped = false;
    CallHandler("OnCanDropped", OnCanDropped, this, tree, node, column, canDropped);
    // F2 is used up even when OnCanDropped refuses; Alt with an arrow is left in Key.
    if (f2)
        Key = 0;
    if (canDropped)
        dropDownFrom(true);
}

// --- opening, taking, closing ---

void TfrmPickTV::DropDown() {
    dropDownFrom(false);
}

void TfrmPickTV::dropDownFrom(bool Keyboard) {
    if (!mayDropDown())
        return;
    TVirtualStringTree* tree = TV();
    // Set before OnGetData, so window code there already sees the list as open; taken back when
    // there is no data.
    FDroppedDown = true;
    // Old ticks go before OnGetData runs, so those the window sets there for an empty cell stay.
    ClearCheckedNodes();
    PVirtualNode hostNode = tree->FocusedNode();
    const TColumnIndex hostColumn = tree->FocusedColumn();
    bool hasData = true;
    // The window may refill the list for this cell here, so entries are counted and read only
    // afterwards.
    CallHandler("OnGetData", OnGetData, this, tree, hostNode, hostColumn, hasData);
    if (!hasData) {
        FDroppedDown = false;
        return;
    }
    FFromKeyboard = Keyboard;
    TVirtualStringTree* tv = FTVPick;
    int visible = 0;
    // Counts rows that can be seen, so the children of a collapsed entry add no height.
    for (PVirtualNode node = tv->GetFirstVisible(); node; node = tv->GetNextVisible(node))
        ++visible;
    // With FAutoHeight 3 entries give 3 rows and 40 give 16; without it the list has 16 rows at
    // any count.
    const int rows = FAutoHeight ? std::min(visible, pickTVRows) : pickTVRows;
    tv->Font()->Assign(*tree->Font());
    const int rowHeight = tree->DefaultNodeHeight();
    tv->SetDefaultNodeHeight(rowHeight);
    // The default height does not reach entries that already exist, so each of them is set as
    // well.
    for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
        tv->SetNodeHeight(node, rowHeight);
    // One scroll step moves one row; the lower limit of 1 keeps the scroll bar working at a zero
    // row height.
    tv->verticalScrollBar()->setSingleStep(std::max(rowHeight, 1));
    // Without this the choice from the last opening would stay focused and become OldNode when the
    // cell's text matches no entry.
    tv->SetFocusedNode(nullptr);
    tv->ClearSelection();
    // Keeps the mouse press that opened the list from going on as a drag in the host.
    tree->CancelDrag();

    const QRect cell = tree->GetDisplayRect(hostNode, hostColumn, false);
    const QPoint topLeft = tree->viewport()->mapToGlobal(cell.topLeft());
    // 16 rows of 20 give 324.
    const int height = rows * rowHeight + 4;
    const QScreen* screen = tree->screen() ? tree->screen() : QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    const int below = topLeft.y() + cell.height();
    // With the screen ending at 1080 the limit is 1056: a cell at top 780, 20 high, and a list of
    // 324 would end at 1124, so the list opens upwards at 456.
    const bool upwards = below + height > screenRect.bottom() + 1 - 24;
    QRect bounds(topLeft.x(), upwards ? topLeft.y() - height : below, std::max(cell.width() + 2, FWantWidth),
                 height);

    // Preselection from the cell's text.
    const QString text = tree->OnGetText && hostNode ? GetTvCellText(tree, hostNode, hostColumn) : QString();
    if (!text.isEmpty()) {
        if (FTvPickMode == tpmNormal) {
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
                // In tree mode the path is compared, so of two entries "Blau" the one below the
                // right parent is found. The first match wins, whatever the case of the letters.
                const QString caption =
                    FTreeMode ? ConcatNodeString(node) : tv->GetNodeData<TPickNodeRecord>(node)->Caption;
                if (caption.compare(text, Qt::CaseInsensitive) == 0) {
                    SelectNode(tv, node, false);
                    break;
                }
            }
        } else if (!FNoAutoCheck) {
            ClearCheckedNodes();
            // A cell text of "rot,Blau" ticks the entries Rot and Blau.
            const QStringList parts = TComboEditItems::SplitFields(text, QStringLiteral(","));
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
                const QString& caption = tv->GetNodeData<TPickNodeRecord>(node)->Caption;
                if (std::none_of(parts.begin(), parts.end(), [&](const QString& Part) {
                        return Part.compare(caption, Qt::CaseInsensitive) == 0;
                    }))
                    continue;
                SetNodeChecked(tv, node, true, vt::TCheckType::ctCheckBox);
                // The first ticked entry gets the focus, so a long list opens with it in view.
                if (!tv->FocusedNode())
                    SelectNode(tv, node, false);
            }
        }
    }
    if (tv->Header()->Columns()->Count() > 1) {
        // The columns are fitted before AutoFormWidth adds up their widths.
        tv->Header()->AutoFitColumns(false);
        if (FAutoWidth) {
            AutoFormWidth();
            // Replaces the width worked out from the cell and FWantWidth.
            bounds.setWidth(Width());
        }
    }
    // Noted after the preselection, so that Take writes nothing when the user accepts the list as
    // it opened.
    OldNode = tv->FocusedNode();
    OldCheckedString = GetCheckedString();

    m_Unroll.Start(bounds, upwards);
    Show();
    activateWindow();
    // The list needs the focus for its search by typing and for Enter and Escape.
    tv->setFocus();
}

void TfrmPickTV::Collapsed() {
    // Read first, since the lines below hide the window and clear the flag.
    const bool wasOpen = FDroppedDown || isVisible();
    m_Unroll.Stop();
    Hide();
    FDroppedDown = false;
    // Only a list that was open holds off reopening: closing a closed one (its host's columns
    // fitted to their texts) must not refuse the user's next drop-down.
    if (wasOpen)
        noteCollapsed();
}

void TfrmPickTV::Take() {
    if (FIsDead)
        return;
    // Closing leaves the entries and their focus alone, so the choice can still be read below, and
    // window code called from here finds the list already closed.
    Collapsed();
    TVirtualStringTree* tree = TV();
    TVirtualStringTree* tv = FTVPick;
    PVirtualNode node = tv->FocusedNode();
    if (!tree)
        return;
    if (FTvPickMode == tpmNormal) {
        // Picking the preselected entry again writes nothing.
        if (node && node != OldNode) {
            TPickNodeRecord* record = tv->GetNodeData<TPickNodeRecord>(node);
            // This handler takes the place of the write: the window must put the text into the
            // cell itself.
            if (OnBeforeTake) {
                CallHandler("OnBeforeTake", OnBeforeTake, this, tree, tree->FocusedNode(),
                            tree->FocusedColumn(), record);
            } else if (tree->OnNewText) {
                QString text = FTreeMode ? ConcatNodeString(node) : record->Caption;
                // Caption "Rot" with hidden value "7" gives "Rot|7", or "7" with
                // FReturnOnlyHiddenValue. In tree mode this replaces the path.
                if (!record->HiddenValue.isEmpty())
                    text = FReturnOnlyHiddenValue ? record->HiddenValue
                                                  : record->Caption + u'|' + record->HiddenValue;
                tree->OnNewText(tree, tree->FocusedNode(), tree->FocusedColumn(), text);
                tree->viewport()->update();
            }
        }
    } else if (const QString checked = GetCheckedString(); checked != OldCheckedString && tree->OnNewText) {
        // pickChecked does not move OldCheckedString on, so Enter sends a set that differs from
        // the opening once more.
        tree->OnNewText(tree, tree->FocusedNode(), tree->FocusedColumn(), checked);
        tree->viewport()->update();
    }
    tree->setFocus();
}

// --- the list ---

void TfrmPickTV::wirePickList() {
    TVirtualStringTree* tv = FTVPick;
    auto record = [tv](PVirtualNode Node) { return tv->GetNodeData<TPickNodeRecord>(Node); };
    tv->OnMouseMove = [this, tv](QObject*, vcl::TShiftState, int X, int Y) {
        // After opening by key, a mouse that happens to lie over the list must not take the
        // selection from the arrows. In check mode the focus does not follow the mouse either.
        if (FFromKeyboard || FTvPickMode == tpmCheckMode)
            return;
        PVirtualNode node = tv->GetNodeAt(X, Y);
        if (node && node != tv->FocusedNode())
            SelectNode(tv, node, false);
    };
    tv->OnMouseDown = [this](QObject*, vcl::TMouseButton, vcl::TShiftState, int X, int Y) {
        // OnClick brings no position, so pickClick reads it from here. TVClick uses the same
        // LastMouseX for the host tree, so the value belongs to the press just before.
        LastMouseX = X;
        LastMouseY = Y;
    };
    tv->OnClick = [this](QObject*) { pickClick(); };
    tv->OnKeyPress = [this](QObject*, QChar& Key) {
        // Enter takes the choice and Escape closes without writing; both are cleared so that they
        // count as used.
        if (Key == u'\r') {
            Key = QChar();
            Take();
        } else if (Key == QChar(27)) {
            Key = QChar();
            Collapsed();
        }
    };
    tv->OnKeyDown = [](QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
        if (HandleTvKeyDown(Sender, Key, Shift, nullptr))
            Key = 0;
    };
    tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { pickChecked(Node); };
    tv->OnGetText = [record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex aColumn, vt::TVSTTextType,
                             QString& CellText) { CellText = pickTVText(*record(Node), aColumn); };
    tv->OnGetHint = [this, record](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex aColumn,
                                   vt::TVTTooltipLineBreakStyle&, QString& HintText) {
        TPickNodeRecord* data = record(Node);
        HintText = aColumn <= 0 ? data->Hint : pickTVText(*data, aColumn);
        // Runs last, so the window sees the default hint and can replace it.
        CallHandler("OnfrmPickTvOnHint", OnfrmPickTvOnHint, this, TV(), Node, aColumn, data, HintText);
    };
    tv->OnGetImageIndex = [record](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                   TColumnIndex aColumn, bool&, int& ImageIndex) {
        // The image belongs to the first column; other kinds of image, such as the state image,
        // are left as the tree set them.
        if (aColumn <= 0 && (Kind == vt::TVTImageKind::ikNormal || Kind == vt::TVTImageKind::ikSelected))
            ImageIndex = record(Node)->ImageIndex;
    };
    // The list's items are not edited here.
    tv->OnEditing = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) {
        Allowed = false;
        ShellManager().ShowMessage(Gw(LibraryLanguages(), 8));
    };
    tv->OnCompareNodes = [this, record](TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                        TColumnIndex aColumn, int& Result) {
        bool ready = false;
        CallHandler("OnCompareNodes", OnCompareNodes, this, Sender, Node1, Node2, aColumn, Result, ready);
        // A handler that sets ready has its own Result used. Otherwise the first column is
        // compared by caption without regard to case, and other columns leave Result as it came.
        if (!ready && aColumn == 0)
            Result = record(Node1)->Caption.compare(record(Node2)->Caption, Qt::CaseInsensitive);
    };
    tv->OnDragAllowed = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex, bool& Allowed) { Allowed = true; };
    tv->OnDragOver = [](TBaseVirtualTree*, QObject*, vcl::TShiftState, vt::TDragState, QPoint, vt::TDropMode,
                        int&, bool& Accept) { Accept = true; };
    tv->OnDragDrop = [tv](TBaseVirtualTree*, QObject* Source, const QMimeData*, const QStringList&,
                          vcl::TShiftState, QPoint Pt, int& Effect, vt::TDropMode Mode) {
        // Reports no effect to the drag's source, since MoveTo below does the whole move.
        Effect = 0;
        PVirtualNode focused = tv->FocusedNode();
        PVirtualNode target = tv->GetNodeAt(Pt);
        // Only a single selected entry of this same list can be moved, and not onto itself.
        if (Source != tv || tv->SelectedCount() != 1 || !focused || !tv->Selected(focused) || !target ||
            target == focused)
            return;
        // A drop anywhere but above the target puts the entry after it, so dragging does not make
        // it a child of the target.
        tv->MoveTo(focused, target,
                   Mode == vt::TDropMode::dmAbove ? vt::TVTNodeAttachMode::amInsertBefore
                                                  : vt::TVTNodeAttachMode::amInsertAfter);
    };
    tv->OnIncrementalSearch = [](TBaseVirtualTree* Sender, PVirtualNode Node, const QString& SearchText,
                                 int& Result) {
        TvIncrementalSearchCompare(Sender, Node, SearchText, Result);
    };
    tv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list has no menu of its own; a right click is passed on to the window.
    connect(tv, &QWidget::customContextMenuRequested, this,
            [this] { CallHandler("OnPopupMenu", OnPopupMenu, this); });
}

void TfrmPickTV::pickClick() {
    TVirtualStringTree* tv = FTVPick;
    // In a tree a click can also hit a heading or an expand button, which must not take an entry.
    if (FTreeMode) {
        PVirtualNode node = tv->GetNodeAt(LastMouseX, LastMouseY);
        if (!node || tv->GetNodeData<TPickNodeRecord>(node)->IgnoreClick)
            return;
        // Left of the text is the expand button.
        if (LastMouseX < tv->GetDisplayRect(node, 0, true).left())
            return;
    }
    // In check mode a click does no more than switch boxes, so several can be set before the list
    // is closed.
    if (FTvPickMode == tpmNormal)
        Take();
}

void TfrmPickTV::pickChecked(PVirtualNode Node) {
    TVirtualStringTree* tv = FTVPick;
    if (FIsDead || FTvPickMode != tpmCheckMode)
        return;
    // With Ctrl held, the new state of the entry just switched is copied to all selected ones, so
    // a group can be ticked or cleared at once.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        const bool checked = IsNodeChecked(Node);
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
            SetNodeChecked(tv, node, checked, vt::TCheckType::ctCheckBox);
        tv->viewport()->update();
    }
    TVirtualStringTree* tree = TV();
    if (!tree)
        return;
    // Written while the list is still open, so closing it later does not undo the ticks.
    if (tree->OnNewText)
        tree->OnNewText(tree, tree->FocusedNode(), tree->FocusedColumn(), GetCheckedString());
    tree->viewport()->update();
    // Called after the write, so the handler finds the cell's new text already handed over.
    CallHandler("OnfrmPickTvOnChecked", OnfrmPickTvOnChecked, this, tree, Node, tree->FocusedColumn(),
                tv->GetNodeData<TPickNodeRecord>(Node));
}

} // namespace korvanta
