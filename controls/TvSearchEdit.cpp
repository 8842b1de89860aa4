/*
 * An edit field with a drop-down table whose rows come from a binary grid, its own or a foreign
 * one. FillTv makes one tree node per grid row and stores the row number and upper-cased search
 * texts; displayed cells are read from the grid on demand, so changed rows need a new FillTv and
 * changed columns a new UpdateTvColumns. Typing opens the list and restarts a short timer, after
 * which DoInkrementelleSuche hides the rows that do not match. Take copies the focused or checked
 * rows into the edit, and Collapsed hides the list but keeps it for the next opening. FDroppedDown
 * and FItemIndex link the key, wheel, mouse and paint handlers.
 */
#include "TvSearchEdit.h"

#include "EditChars.h"
#include "ProgramImageList.h"
#include "TVJobs.h"
#include "TvColumnsMenu.h"
#include "core/Font.h"
#include "core/Timer.h"
#include "drawing/CustomImageList.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ObjectRegistry.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "forms/FormScaling.h"

#include <QApplication>
#include <QCollator>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace korvanta {

namespace {

// Column indexes separated by ";"; an entry that is no number counts as column 0.
std::vector<int> tvSearchEditColumnList(const AnsiString& Value) {
    // Negative numbers become 0 as well, and empty entries drop out: "2;;-1;x" gives 2, 0, 0.
    std::vector<int> columns;
    for (const QString& entry : Value.toQString().split(u';', Qt::SkipEmptyParts))
        columns.push_back(std::max(entry.trimmed().toInt(), 0));
    return columns;
}

// Upper-cases the letters a to z only, as the prefix search compares.
QString tvSearchEditAsciiUpper(QString Text) {
    // "b" is 98 and becomes 98 - 32 = 66, "B". Umlauts keep their case, so the prefix search tells
    // "ä" from "Ä".
    for (QChar& c : Text)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    return Text;
}

// Built at the first call and then shared, since tvCompare asks for it with each pair of texts it
// sorts.
const QCollator& tvSearchEditCollator() {
    static const QCollator collator = [] {
        QCollator german(QLocale(QLocale::German, QLocale::Germany));
        german.setCaseSensitivity(Qt::CaseInsensitive);
        return german;
    }();
    return collator;
}

// The grid column of that name; -1 for none (without the grid's report of an unknown name).
int tvSearchEditColumnOf(const TBinaryGrid& Grid, const char* Name) {
    const TBinaryColumn* column = Grid.BinaryColumnOfName(Name);
    return column ? column->Index() : -1;
}

constexpr char16_t TvSearchEditSmiley = 0x263B;
constexpr char16_t TvSearchEditInverseBullet = 0x25D8;
constexpr int TvSearchEditButtonWidth = 16;

} // namespace

TTvSearchEdit::TTvSearchEdit(ComponentCore* Owner)
    : TEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)),
      FUserButtonIndex(ImageIndexNavigateClose), FOwnGrid(new TBinaryGrid(this)) {
    BinaryGrid = FOwnGrid;
    // Both timers serve as one-shots: their handlers switch them off first, and each new start
    // waits 200 ms.
    TimerInkrementelleSuche = new TTimer(this);
    TimerInkrementelleSuche->SetEnabled(false);
    TimerInkrementelleSuche->SetInterval(200);
    TimerInkrementelleSuche->SetOnTimer([this](QObject*) { DoInkrementelleSuche(); });
    TimerOnTake = new TTimer(this);
    TimerOnTake->SetEnabled(false);
    TimerOnTake->SetInterval(200);
    TimerOnTake->SetOnTimer([this](QObject*) { takeTimerFired(); });
    // Without tracking, move events arrive only while a button is held, and the drop-down button
    // could not light up under the mouse.
    setMouseTracking(true);
    SetEditRect();
}

TTvSearchEdit::~TTvSearchEdit() {
    // The list lives on the form but calls back into the edit: it goes with it.
    if (FPickTv)
        FPickTv->Free();
}

// --- properties ---

TCustomImageList* TTvSearchEdit::ImageList() const {
    return FImageList;
}

// Null until something first needs the list; CheckPickTv builds it on demand.
TVirtualStringTree* TTvSearchEdit::PickTv() const {
    return FPickTv;
}

void TTvSearchEdit::SetImageList(TCustomImageList* Value) {
    if (FImageList == Value)
        return;
    // The old list's connection goes first, or its later destruction would take the images of the
    // new list from the tree.
    if (FImageList)
        disconnect(FImageList, &QObject::destroyed, this, nullptr);
    FImageList = Value;
    if (Value)
        connect(Value, &QObject::destroyed, this, [this] {
            if (FPickTv)
                FPickTv->SetImages(nullptr);
            SetEditRect();
        });
    if (FPickTv)
        FPickTv->SetImages(Value);
    SetEditRect();
    update();
}

// Switching to a foreign grid leaves BinaryGrid as it is, for the caller to assign; switching back
// restores the own grid. The flag also keeps Clear and InternalClear from touching foreign rows.
void TTvSearchEdit::SetForeignBinaryGrid(bool Value) {
    FForeignBinaryGrid = Value;
    if (!Value)
        BinaryGrid = FOwnGrid;
}

void TTvSearchEdit::SetUserButtonIndex(int Value) {
    FUserButtonIndex = Value;
    update();
}

// --- rows ---

TBinaryRow* TTvSearchEdit::rowAt(int Index) const {
    if (!BinaryGrid || Index < 0 || Index >= BinaryGrid->BinaryRows()->Count())
        return nullptr;
    return BinaryGrid->BinaryRows()->GetItem(Index);
}

// Goes from the node to the grid by the stored row number. If the grid has become shorter since
// the filling, rowAt finds the number out of range and the answer is null, which callers have to
// expect.
TBinaryRow* TTvSearchEdit::rowOf(PVirtualNode Node) const {
    if (!FPickTv || !Node)
        return nullptr;
    const TSearchNodeRecord* record = FPickTv->GetNodeData<TSearchNodeRecord>(Node);
    return record ? rowAt(record->Row) : nullptr;
}

int TTvSearchEdit::rowsCount() const {
    return BinaryGrid ? BinaryGrid->BinaryRows()->Count() : 0;
}

QString TTvSearchEdit::cellText(const TBinaryRow* Row, int Column) const {
    if (!Row || !BinaryGrid || Column < 0 || Column >= BinaryGrid->BinaryColumns()->Count())
        return {};
    return Row->GetValue(Column).toQString();
}

// Takes the upper-cased text made by FillTv where there is one. The column's place in
// FFoldedColumns is its place in Folded: with the columns 3 and 1 prepared, column 1 is found in
// Folded[1]. A column not prepared then is converted on the spot, which is slower but gives the
// same text. Needs an existing tree.
QString TTvSearchEdit::foldedText(PVirtualNode Node, int Column) const {
    const TSearchNodeRecord* record = FPickTv->GetNodeData<TSearchNodeRecord>(Node);
    const auto prepared = std::find(FFoldedColumns.begin(), FFoldedColumns.end(), Column);
    if (record && prepared != FFoldedColumns.end() &&
        std::size_t(prepared - FFoldedColumns.begin()) < record->Folded.size())
        return record->Folded[std::size_t(prepared - FFoldedColumns.begin())];
    return UmlautUpperCase(cellText(rowOf(Node), Column));
}

TBinaryColumn* TTvSearchEdit::AddColumn(const AnsiString& aName, TBinaryValueType aBinaryValueType,
                                        TBinaryColumn::TAlignment aAlignment, int aWidth,
                                        bool aDrawImageIndex, bool aVisible, int aReference) {
    if (!BinaryGrid)
        return nullptr;
    // Extends the grid alone; the tree shows the new column after the next UpdateTvColumns.
    return BinaryGrid->BinaryColumns()->AddObject(aName, aBinaryValueType, aAlignment, aWidth,
                                                  aDrawImageIndex, aVisible, aReference);
}

// --- the list ---

void TTvSearchEdit::CheckPickTv() {
    if (FPickTv)
        return;
    TCustomForm* form = ParentForm();
    auto* tv = new TVirtualStringTree(form);
    // Set before the rest of the setup, because UpdateTvColumns below calls CheckPickTv again and
    // would otherwise build trees without end.
    FPickTv = tv;
    MarkDropDownList(*tv);
    tv->hide();
    tv->setObjectName(Name() + QStringLiteral("_PickTv"));
    tv->SetNodeDataType<TSearchNodeRecord>();
    if (FDefaultNodeHeight > 0) {
        tv->SetDefaultNodeHeight(FDefaultNodeHeight);
        tv->Header()->SetHeight(FDefaultNodeHeight);
    }
    if (FCopyColorToTv)
        tv->SetColor(Color());
    // The keyboard focus stays in the edit while the user types, so the selected row must be
    // highlighted in an unfocused tree too.
    TVTColors colors = tv->Colors();
    colors.UnfocusedSelectionColor = clHighlight;
    tv->SetColors(colors);

    using namespace vt;
    tv->SetImages(FImageList);
    tv->SetDragMode(vcl::TDragMode::dmManual);
    tv->Header()->SetAutoSizeIndex(NoColumn);
    tv->Header()->SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDrag |
                             TVTHeaderOption::hoShowSortGlyphs | TVTHeaderOption::hoVisible |
                             TVTHeaderOption::hoAutoSpring);
    tv->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tv->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport |
                       TVTMiscOption::toFullRepaintOnResize | TVTMiscOption::toGridExtensions |
                       TVTMiscOption::toInitOnSave | TVTMiscOption::toToggleOnDblClick |
                       TVTMiscOption::toWheelPanning | TVTMiscOption::toFullRowDrag);
    tv->SetPaintOptions(TVTPaintOption::toShowButtons | TVTPaintOption::toShowDropmark |
                        TVTPaintOption::toShowHorzGridLines | TVTPaintOption::toShowVertGridLines |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages |
                        TVTPaintOption::toUseExplorerTheme);
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toFullRowSelect |
                            TVTSelectionOption::toMultiSelect | TVTSelectionOption::toRightClickSelect);
    tv->SetHintMode(TVTHintMode::hmHint);
    UpdateTvColumns();

    // The defaults come before the handlers below, so that the edit's own handler wins where both
    // set the same event.
    TVGlobalEventHandler().SetDefaultEvents(tv, nullptr, nullptr, true, false, false, false, true, true, true,
                                            true, true, false, false, true, true, nullptr);
    tv->SetIncrementalSearch(TVTIncrementalSearch::isAll);
    tv->OnChecked = [this](TBaseVirtualTree*, PVirtualNode Node) { tvChecked(Node); };
    tv->OnClick = [this](QObject*) { tvClick(); };
    tv->OnCompareNodes = [this](TBaseVirtualTree*, PVirtualNode Node1, PVirtualNode Node2,
                                TColumnIndex Column,
                                int& Result) { tvCompare(Node1, Node2, Column, Result); };
    tv->OnExit = [this](QObject*) { tvExit(); };
    // Disabled rows cannot be focused; clearing the focus with a null node stays possible, as
    // DropDown does it.
    tv->OnFocusChanging = [](TBaseVirtualTree* Sender, PVirtualNode, PVirtualNode NewNode, TColumnIndex,
                             TColumnIndex,
                             bool& Allowed) { Allowed = !NewNode || !Sender->IsDisabled(NewNode); };
    tv->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                           QString& Text) { tvGetText(Node, Column, Text); };
    // The tooltip repeats the cell's text, which helps where a narrow column cuts it.
    tv->OnGetHint = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column,
                           TVTTooltipLineBreakStyle&, QString& Hint) { tvGetText(Node, Column, Hint); };
    tv->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, TVTImageKind Kind, TColumnIndex Column,
                                 bool&, int& ImageIndex) { tvGetImageIndex(Node, Kind, Column, ImageIndex); };
    tv->OnKeyDown = [this](QObject*, std::uint16_t& Key, vcl::TShiftState Shift) { tvKeyDown(Key, Shift); };
    tv->OnKeyPress = [this](QObject*, QChar& Key) { tvKeyPress(Key); };
}

void TTvSearchEdit::UpdateTvColumns() {
    CheckPickTv();
    if (!BinaryGrid)
        return;
    TVirtualTreeColumns* columns = FPickTv->Header()->Columns();
    columns->Clear();
    for (int i = 0; i < BinaryGrid->BinaryColumns()->Count(); ++i) {
        const TBinaryColumn* source = BinaryGrid->BinaryColumns()->Items(i);
        TVirtualTreeColumn* column = AddTvColumn(FPickTv, source->Name().toQString(), source->Width(),
                                                 vcl::TAlignment(int(source->Alignment())), 0);
        // An invisible column is still added and merely hidden. Tree and grid column numbers thus
        // stay equal, which tvGetText, tvCompare and the image lookup rely on.
        if (!source->Visible())
            column->SetOptions(column->Options() & ~vt::TVTColumnOptions(vt::TVTColumnOption::coVisible));
    }
}

// Rebuilds the rows from the grid but not the columns; those are set up by UpdateTvColumns. With
// no grid the tree is left empty.
void TTvSearchEdit::FillTv() {
    CheckPickTv();
    TVirtualStringTree* tv = FPickTv;
    tv->SetImages(FImageList);
    tv->Clear();
    if (FDefaultNodeHeight > 0) {
        tv->SetDefaultNodeHeight(FDefaultNodeHeight);
        tv->Header()->SetHeight(FDefaultNodeHeight);
    }
    UpdateWidth();
    if (FImageList && FImageList->Height() > tv->DefaultNodeHeight())
        tv->SetDefaultNodeHeight(FImageList->Height());
    if (!BinaryGrid)
        return;

    ShowHourglass();
    const auto cursor = qScopeGuard([] { ShowDefaultCursor(); });
    // Fixed before the loop, since foldedText later finds a text by the column's position in this
    // very list.
    FFoldedColumns = tvSearchEditColumnList(BinaryGrid->SearchColumns());
    const int checkedColumn = tvSearchEditColumnOf(*BinaryGrid, "Checked");
    tv->BeginUpdate();
    const int count = rowsCount();
    for (int i = 0; i < count; ++i) {
        const TBinaryRow* row = BinaryGrid->BinaryRows()->GetItem(i);
        PVirtualNode node = tv->AddChild(nullptr);
        TSearchNodeRecord* record = tv->GetNodeData<TSearchNodeRecord>(node);
        // The number refers to the grid, not to the place in the tree, and so stays right when the
        // tree is sorted.
        record->Row = i;
        record->Folded.reserve(FFoldedColumns.size());
        // Converted once here, so that a search over many rows need not upper-case their texts
        // again after each pause in typing.
        for (int column : FFoldedColumns)
            record->Folded.push_back(UmlautUpperCase(cellText(row, column)));
        // Set silently, as a reported change would run tvChecked and rewrite the edit's text for
        // row after row.
        if (FCheckedMode)
            tv->SetCheckStateSilent(node, vt::TCheckType::ctCheckBox,
                                    checkedColumn >= 0 && row->GetBool(checkedColumn)
                                        ? vt::TCheckState::csCheckedNormal
                                        : vt::TCheckState::csUncheckedNormal);
    }
    tv->EndUpdate();
    Sort();
    // Tells the next DropDown to fit the column widths once to the new texts.
    FFitColumns = true;
}

void TTvSearchEdit::Sort() {
    CheckPickTv();
    RestoreTvSubSort(FPickTv);
}

void TTvSearchEdit::SetAllNodeVisible() {
    CheckPickTv();
    FPickTv->BeginUpdate();
    for (PVirtualNode node = FPickTv->GetFirst(); node; node = FPickTv->GetNext(node))
        FPickTv->SetIsVisible(node, true);
    FPickTv->EndUpdate();
}

void TTvSearchEdit::SetAllNodeUnVisible() {
    CheckPickTv();
    FPickTv->BeginUpdate();
    for (PVirtualNode node = FPickTv->GetFirst(); node; node = FPickTv->GetNext(node))
        FPickTv->SetIsVisible(node, false);
    FPickTv->EndUpdate();
}

// Filters the rows by the typed text. An empty text shows them all again; otherwise the rows are
// tested in one of three ways: two-part, wildcard or prefix. The list itself is opened elsewhere.
void TTvSearchEdit::DoInkrementelleSuche() {
    TimerInkrementelleSuche->SetEnabled(false);
    CheckPickTv();
    TVirtualStringTree* tv = FPickTv;
    const QString typed = text();
    if (typed.isEmpty()) {
        SetAllNodeVisible();
        return;
    }
    const std::vector<int> columns =
        BinaryGrid ? tvSearchEditColumnList(BinaryGrid->SearchColumns()) : std::vector<int>();
    PVirtualNode focus = nullptr;
    tv->BeginUpdate();
    if (FMultiSearch) {
        // "smi, ber" looks for "SMI*" in the first search column and "BER*" in the second, and a
        // row has to meet both. Parts after the second are ignored, and a missing column number
        // counts as 0.
        const QStringList parts = typed.split(u',');
        const QString second = parts.size() > 1 ? parts[1].trimmed() : QString();
        const QString firstMask = UmlautUpperCase(parts[0].trimmed()) + u'*';
        const QString secondMask = UmlautUpperCase(second) + u'*';
        const int c1 = columns.empty() ? 0 : columns[0];
        const int c2 = columns.size() < 2 ? 0 : columns[1];
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
            if (!rowOf(node))
                continue;
            const bool shown = MatchesWildcard(foldedText(node, c1), firstMask) &&
                               (second.isEmpty() || MatchesWildcard(foldedText(node, c2), secondMask));
            tv->SetIsVisible(node, shown);
            if (shown && !focus)
                focus = node;
        }
    } else {
        // With wildcards "smi" becomes "*SMI*" and is found anywhere in the text; without them the
        // text has to begin with it.
        const QString pattern =
            FWildcards ? u'*' + UmlautUpperCase(typed) + u'*' : tvSearchEditAsciiUpper(typed);
        // Rows are hidden first and then shown column by column, so a row appears if one of the
        // search columns matches. Without search columns nothing is shown.
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            tv->SetIsVisible(node, false);
        for (int column : columns) {
            int counter = 0;
            for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node)) {
                // A row that an earlier column has already shown is not tested again and does not
                // count as a match of this column.
                if (tv->IsVisible(node) || !rowOf(node))
                    continue;
                const bool match =
                    FWildcards ? MatchesWildcard(foldedText(node, column), pattern)
                               : tvSearchEditAsciiUpper(cellText(rowOf(node), column)).startsWith(pattern);
                if (!match)
                    continue;
                tv->SetIsVisible(node, true);
                // The counter starts anew per column, so the focus ends on the first row added by
                // the last column that added one. If the first column finds row 5 and the second
                // adds row 1, row 1 gets it.
                if (++counter == 1)
                    focus = node;
            }
        }
    }
    tv->EndUpdate();
    // Without a match the focus stays where it was, perhaps on a hidden row; Take therefore looks
    // at the visible count first.
    if (focus)
        SelectStringTreeNode(tv, focus, false);
    tv->viewport()->update();
}

// Places, sizes and shows the list below the edit. It does not filter: callers that want the whole
// list run SetAllNodeVisible first. With an empty grid nothing opens.
void TTvSearchEdit::DropDown() {
    if (rowsCount() == 0)
        return;
    CheckPickTv();
    TVirtualStringTree* tv = FPickTv;
    FDroppedDown = true;
    if (FDefaultNodeHeight > 0) {
        tv->SetDefaultNodeHeight(FDefaultNodeHeight);
        tv->Header()->SetHeight(FDefaultNodeHeight);
    }
    const int rowHeight = tv->DefaultNodeHeight();
    TCustomForm* form = ParentForm();
    if (!form)
        return;
    // The list may have been created before the edit came to its present form. Qt hides a widget
    // when its parent changes, so this has to come before show.
    if (tv->parentWidget() != form)
        tv->setParent(form);
    const QPoint origin = mapTo(form, QPoint(0, 0));
    const int left = origin.x();
    int top = origin.y() + height();
    int rows = FAutoHeight ? std::min(tv->TotalCount(), FDropDownCount) : FDropDownCount;
    if (rows == 1)
        rows = 2;
    // One row more for the header and one pixel more per row: 5 rows of 18 pixels take 6 * 19 =
    // 114. A single row has been raised to 2 before.
    int listHeight = (rows + 1) * (rowHeight + 1);
    // Within the form, against the screen's height, as the list has always been placed.
    const int screenHeight = Screen().Height();
    if (top > screenHeight)
        top = screenHeight - 100;
    // Shrinks in steps of 10 until 48 pixels stay free below. With a screen of 1080, a top of 900
    // and a height of 200, it stops at 130, as 900 + 130 + 48 = 1078. The lower limit of 0 ends
    // the loop when nothing fits.
    while (listHeight > 0 && top + listHeight + 48 > screenHeight)
        listHeight = std::max(listHeight - 10, 0);
    // This width is provisional; UpdateWidth below sets the final one and keeps the height.
    tv->setGeometry(left, top, Width() + 300, listHeight);

    tv->Font()->Assign(*Font());
    tv->Font()->SetColor(clBlack);
    tv->Header()->SetFont(*Font());
    tv->verticalScrollBar()->setSingleStep(std::max(rowHeight, 1));
    tv->ClearSelection();
    tv->SetFocusedNode(nullptr);
    UpdateWidth();
    // Searched by the stored row number, because after sorting the node's position differs from
    // FItemIndex. In checked mode no single row stands for the text.
    if (FItemIndex >= 0 && !FCheckedMode)
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (const TSearchNodeRecord* record = tv->GetNodeData<TSearchNodeRecord>(node);
                record && record->Row == FItemIndex) {
                SelectStringTreeNode(tv, node, false);
                tv->ScrollIntoView(node, false);
                break;
            }
    // The state at the opening, with which Take compares to see whether the checks have changed.
    FOldCheckedString = GetCheckedString();
    tv->show();
    tv->raise();
    // Made after its window, the list keeps the grid's designed widths: once per filling, a column
    // that cuts its texts takes the room its neighbours have beyond theirs.
    if (std::exchange(FFitColumns, false))
        tv->FitColumnsToTexts();
}

// Chooses between two layouts. If the visible columns need more than the edit's width, the list
// becomes wider and the columns keep their sizes; otherwise it is as wide as the edit and the last
// visible column takes up the rest.
void TTvSearchEdit::UpdateWidth() {
    CheckPickTv();
    TVirtualStringTree* tv = FPickTv;
    TVirtualTreeColumns* columns = tv->Header()->Columns();
    if (FAutoWidth) {
        // Visible columns of 120 and 80 pixels need 121 + 81 = 202; under an edit of 150 the list
        // then becomes 202 + 24 = 226 wide.
        FNeededWidth = 0;
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->Items(i)->Visible())
                FNeededWidth += columns->Items(i)->Width() + 1;
    } else {
        FNeededWidth = ClientWidth();
    }
    vt::TVTHeaderOptions options = tv->Header()->Options();
    if (FAutoWidth && Width() < FNeededWidth) {
        tv->resize(FNeededWidth + 24, tv->height());
        tv->Header()->SetOptions(options & ~vt::TVTHeaderOptions(vt::TVTHeaderOption::hoAutoResize));
    } else {
        tv->resize(Width(), tv->height());
        tv->Header()->SetAutoSizeIndex(columns->GetLastVisibleColumn());
        tv->Header()->SetOptions(options | vt::TVTHeaderOption::hoAutoResize);
    }
}

// Accepts the choice: the focused row's text, or the joined checked rows in checked mode. A
// read-only edit keeps its text and just closes the list. Without a focused node the list stays
// open.
void TTvSearchEdit::Take() {
    CheckPickTv();
    TVirtualStringTree* tv = FPickTv;
    // Checked before the focus: after a search that hid every row the focus may still rest on a
    // hidden node, and nothing is taken then either.
    if (tv->VisibleCount() == 0) {
        FItemIndex = -1;
        return;
    }
    PVirtualNode node = tv->FocusedNode();
    if (!node)
        return;
    if (!isReadOnly()) {
        if (FCheckedMode) {
            FItemIndex = -1;
            const QString checked = GetCheckedString();
            if (checked != FOldCheckedString)
                setText(checked);
        } else {
            const TSearchNodeRecord* record = tv->GetNodeData<TSearchNodeRecord>(node);
            const TBinaryRow* row = rowOf(node);
            FItemIndex = row ? record->Row : -1;
            setText(row ? row->GetConcatString().toQString() : QString());
            // OnTake follows 200 ms later by timer, so that its handler runs after the list has
            // closed and the tree's own event has returned.
            if (OnTake)
                TimerOnTake->SetEnabled(true);
        }
    }
    Collapsed();
    if (CanFocus())
        SetFocus();
    selectAll();
}

// Runs from the timer, or directly from tabOn; switching the timer off first prevents a second
// OnTake for the same choice.
void TTvSearchEdit::takeTimerFired() {
    TimerOnTake->SetEnabled(false);
    // The handler may destroy this edit, for instance by closing its form, and no member may be
    // touched after that.
    const QPointer<TTvSearchEdit> alive(this);
    CallHandler("OnTake", OnTake, this);
    if (!alive)
        return;
    Collapsed();
    selectAll();
}

// Hides the list and brings the focus back to the edit. The list is created even when there was
// none, so FPickTv is set after this call.
void TTvSearchEdit::Collapsed() {
    CheckPickTv();
    // Cleared before hiding, because hiding can move the focus and run tvExit, which then finds
    // the list already closed.
    FDroppedDown = false;
    FPickTv->hide();
    try {
        if (CanFocus())
            SetFocus();
    } catch (...) {
    }
}

// --- selection and values ---

template <class TWork> void TTvSearchEdit::silently(TWork&& Work) {
    // OnChange is empty while the work runs and comes back on leaving, also after an exception.
    // Nested calls work too: the inner one saves and restores the empty handler.
    const TNotifyEvent saved = std::exchange(OnChange, nullptr);
    const auto restore = qScopeGuard([&] { OnChange = saved; });
    Work();
}

// Makes a grid row the current one. An index out of range, -1 included, is ignored and does not
// clear the edit; ClearEntry does that.
void TTvSearchEdit::SetItemIndex(int Value) {
    const TBinaryRow* row = rowAt(Value);
    if (!row)
        return;
    FItemIndex = Value;
    setText(row->GetConcatString().toQString());
    update();
}

void TTvSearchEdit::ChangeItemIndex(int aItemIndex) {
    silently([&] { SetItemIndex(aItemIndex); });
}

void TTvSearchEdit::SelectID(const QString& aID) {
    // An empty ID clears the choice, while an unknown ID or a grid without an "ID" column leaves
    // it alone. The returns leave just this inner function, so OnChange is restored and the edit
    // repainted in each case.
    silently([&] {
        if (aID.isEmpty()) {
            FItemIndex = -1;
            setText(QString());
            return;
        }
        const int idColumn = BinaryGrid ? tvSearchEditColumnOf(*BinaryGrid, "ID") : -1;
        if (idColumn < 0)
            return;
        for (int i = 0; i < rowsCount(); ++i) {
            const TBinaryRow* row = BinaryGrid->BinaryRows()->GetItem(i);
            if (row->GetStr(idColumn).toQString().compare(aID, Qt::CaseInsensitive) == 0) {
                FItemIndex = i;
                setText(row->GetConcatString().toQString());
                return;
            }
        }
    });
    update();
}

QString TTvSearchEdit::GetID() const {
    const TBinaryRow* row = rowAt(FItemIndex);
    // A row implies a grid, since rowAt gives null without one; the grid is therefore used
    // unchecked here.
    const int idColumn = row ? tvSearchEditColumnOf(*BinaryGrid, "ID") : -1;
    return idColumn >= 0 ? row->GetStr(idColumn).toQString() : QString();
}

QObject* TTvSearchEdit::SelectedObjectOfIndex(int aIndex) const {
    const TBinaryRow* row = rowAt(aIndex);
    const int objectColumn = row ? tvSearchEditColumnOf(*BinaryGrid, "Object") : -1;
    if (objectColumn < 0)
        return nullptr;
    // The cell holds the object's number in the registry, not a pointer. 0 and negative numbers
    // stand for no object.
    const qint32 id = row->GetInt(objectColumn);
    return id > 0 ? ObjectRegistry().ObjectOf(std::uint32_t(id)) : nullptr;
}

int TTvSearchEdit::IndexOfObject(QObject* aObject) const {
    if (!aObject || !BinaryGrid)
        return -1;
    const int objectColumn = tvSearchEditColumnOf(*BinaryGrid, "Object");
    if (objectColumn < 0)
        return -1;
    // Cast to the signed type that GetInt returns, so that both sides of the comparison match.
    const qint32 id = qint32(ObjectRegistry().IdOf(aObject));
    for (int i = 0; i < rowsCount(); ++i)
        if (BinaryGrid->BinaryRows()->GetItem(i)->GetInt(objectColumn) == id)
            return i;
    return -1;
}

// Joins the cells of the checked rows, column by column within a row. With the columns "1;0", the
// delimiter "," and checked rows (a, b) and (c, d) the result is "b,a,d,c". Outside checked mode,
// or without checked columns, it is empty.
QString TTvSearchEdit::GetCheckedString() {
    if (!BinaryGrid || BinaryGrid->CheckedColumns().isEmpty())
        return {};
    CheckPickTv();
    if (!FCheckedMode)
        return {};
    const std::vector<int> columns = tvSearchEditColumnList(BinaryGrid->CheckedColumns());
    QString result;
    // Walks the rows in tree order, hidden ones included, so a search that hides a checked row
    // does not drop it from the text.
    for (PVirtualNode node = FPickTv->GetFirst(); node; node = FPickTv->GetNext(node)) {
        const TBinaryRow* row = rowOf(node);
        if (!row || FPickTv->CheckState(node) != vt::TCheckState::csCheckedNormal)
            continue;
        for (int column : columns)
            result += cellText(row, column) + FCheckedDelimiter;
    }
    if (!result.isEmpty() && !FCheckedDelimiter.isEmpty() && result.back() == FCheckedDelimiter.front())
        result.chop(1);
    return result;
}

void TTvSearchEdit::SetTextOhneChange(const QString& aText) {
    silently([&] { setText(aText); });
}

void TTvSearchEdit::ClearEntry() {
    // Takes back the choice but keeps the rows, unlike Clear, which empties the list and leaves
    // the edit's text.
    silently([&] {
        FItemIndex = -1;
        setText(QString());
    });
    update();
}

void TTvSearchEdit::Clear() {
    // Comes first because it also creates the tree that the next line uses without a check.
    Collapsed();
    FPickTv->Clear();
    if (!FForeignBinaryGrid)
        FOwnGrid->Clear();
    FItemIndex = -1;
    update();
}

// Empties list and own grid without closing the list or resetting FItemIndex.
void TTvSearchEdit::InternalClear() {
    CheckPickTv();
    FPickTv->Clear();
    if (!FForeignBinaryGrid)
        FOwnGrid->Clear();
}

void TTvSearchEdit::ClearCheckedNodes() {
    if (!FPickTv)
        return;
    // Silent, so that the edit's text is not rewritten for each row.
    for (PVirtualNode node = FPickTv->GetFirst(); node; node = FPickTv->GetNext(node))
        FPickTv->SetCheckStateSilent(node, FPickTv->CheckType(node), vt::TCheckState::csUncheckedNormal);
}

// --- keys, wheel and mouse ---

void TTvSearchEdit::stepItemIndex(bool Down) {
    // Steps through the grid's row order, not the sorted order of the list. From -1 a step down
    // reaches row 0; at either end nothing happens and OnTake stays silent.
    if (Down && FItemIndex < rowsCount() - 1)
        SetItemIndex(FItemIndex + 1);
    else if (!Down && FItemIndex > 0)
        SetItemIndex(FItemIndex - 1);
    else
        return;
    CallHandler("OnTake", OnTake, this);
}

// Moves the selection among the visible rows. The wheel can start without a focused row, at the
// first visible one going down or the last going up; a step beyond the end finds no target and
// leaves the focus.
void TTvSearchEdit::moveFocusInList(bool Down, bool Wheel) {
    TVirtualStringTree* tv = FPickTv;
    PVirtualNode focused = tv->FocusedNode();
    PVirtualNode target = nullptr;
    if (Wheel) {
        if (!focused)
            target = Down ? tv->GetFirstVisible() : tv->GetLastVisible();
        else
            target = Down ? tv->GetNextVisible(focused) : tv->GetPreviousVisible(focused);
    } else if (Down) {
        if (!focused) {
            focused = tv->GetFirst();
            tv->SetFocusedNode(focused);
        }
        if (focused && focused != tv->GetLast())
            target = tv->GetNextVisible(focused);
    } else if (focused && focused != tv->GetFirst()) {
        target = tv->GetPreviousVisible(focused);
    }
    if (target) {
        SelectStringTreeNode(tv, target, false);
        // With both flags set, the arrow keys carry the row into the edit at once; the wheel moves
        // the selection alone.
        if (!Wheel && !isReadOnly() && FWantKeyScroll && FChangedIfWantKeyScroll)
            if (const TSearchNodeRecord* record = tv->GetNodeData<TSearchNodeRecord>(target))
                SetItemIndex(record->Row);
    }
    if (tv->FocusedNode())
        tv->ScrollIntoView(tv->FocusedNode(), false);
    if (!Wheel)
        deselect();
}

bool TTvSearchEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // Kept for DoKeyPress, which gets the character but not the state of Shift, Ctrl and Alt.
    FKeyShift = Shift;
    const bool upDown = Key == VK_DOWN || Key == VK_UP;
    if (upDown && Shift == vcl::TShiftState(vcl::TShiftFlag::ssAlt)) {
        SetAllNodeVisible();
        DropDown();
        Key = 0;
        return false;
    }
    if (Key == VK_BACK || Key == VK_DELETE) {
        if (!FDirectInput || isReadOnly()) {
            Key = 0;
            return false;
        }
        if (!FDroppedDown)
            DropDown();
        // A running timer is not restarted here, so a held Backspace still filters the list as it
        // goes. DoKeyPress, in contrast, waits for a pause.
        if (!TimerInkrementelleSuche->Enabled())
            TimerInkrementelleSuche->SetEnabled(true);
        return true;
    }
    // With the list closed, the arrow keys change the row directly if FWantKeyScroll is set.
    if (FWantKeyScroll && upDown && !FDroppedDown && !isReadOnly()) {
        stepItemIndex(Key == VK_DOWN);
        selectAll();
        Key = 0;
        return false;
    }
    if (!upDown || !FDroppedDown)
        return TEdit::DoKeyDown(Key, Shift);
    // The arrows move the list's selection while the keyboard focus stays in the edit, so typing
    // can go on.
    moveFocusInList(Key == VK_DOWN, false);
    Key = 0;
    return false;
}

bool TTvSearchEdit::DoKeyPress(QChar& Key) {
    const QChar typed = EditCharOf(Key, FKeyShift.testFlag(vcl::TShiftFlag::ssCtrl));
    const auto swallow = [&Key] {
        Key = QChar();
        return false;
    };
    if (typed == QChar(TvSearchEditSmiley) || typed == QChar(TvSearchEditInverseBullet))
        return swallow();
    if (typed == QChar(VK_ESCAPE)) {
        Collapsed();
        return swallow();
    }
    if (typed == u'\r') {
        // With the list closed, Enter belongs to the plain edit and its own handling.
        if (!FDroppedDown)
            return TEdit::DoKeyPress(Key);
        if (isReadOnly())
            Collapsed();
        else
            Take();
        // Undoes the filter of the last search, so that it does not linger in the closed list.
        SetAllNodeVisible();
        return swallow();
    }
    if (typed == u'\t') {
        bool taken = false;
        if (FDroppedDown) {
            if (isReadOnly()) {
                Collapsed();
            } else {
                Take();
                // Take starts this timer when it accepts a row and OnTake is set; a running timer
                // therefore means that an OnTake is still due.
                taken = TimerOnTake->Enabled();
            }
            SetAllNodeVisible();
        }
        tabOn(FKeyShift.testFlag(vcl::TShiftFlag::ssShift), taken);
        return swallow();
    }
    if (!FDirectInput || isReadOnly())
        return swallow();
    // Ctrl combinations produce no text here. Ctrl together with Alt passes, because Windows
    // reports AltGr that way and characters such as "@" on a German keyboard need it.
    if (FKeyShift.testFlag(vcl::TShiftFlag::ssCtrl) && !FKeyShift.testFlag(vcl::TShiftFlag::ssAlt))
        return swallow();
    if (!FDroppedDown)
        DropDown();
    // Off and on again restarts the 200 ms, so the search runs once after the last key of a quick
    // series.
    TimerInkrementelleSuche->SetEnabled(false);
    TimerInkrementelleSuche->SetEnabled(true);
    return TEdit::DoKeyPress(Key);
}

void TTvSearchEdit::tabOn(bool Backward, bool Taken) {
    // The row's OnTake runs before the focus moves on, as it did when Tab waited for its timer.
    if (Taken)
        takeTimerFired();
    ControlCore* parent = Parent();
    if (!parent)
        return;
    std::vector<ControlCore*> order;
    for (int i = 0; i < parent->ControlCount(); ++i)
        if (parent->Controls(i)->IsWinControl())
            order.push_back(parent->Controls(i));
    // A stable sort keeps controls with equal TabOrder in the order in which the parent lists
    // them.
    std::stable_sort(order.begin(), order.end(), [](const ControlCore* A, const ControlCore* B) {
        return A->TabOrder() < B->TabOrder();
    });
    if (Backward) {
        for (ControlCore* control : order)
            if (control->CanFocus()) {
                control->SetFocus();
                return;
            }
        return;
    }
    // The search starts behind this edit and wraps around: in the order A, this, B, C it tries B,
    // C and then A. If the edit is not in the list, it starts at the front.
    const auto self = std::find(order.begin(), order.end(), static_cast<ControlCore*>(this));
    const std::size_t start = self == order.end() ? 0 : std::size_t(self - order.begin()) + 1;
    for (std::size_t step = 0; step < order.size(); ++step) {
        ControlCore* control = order[(start + step) % order.size()];
        if (control != this && control->CanFocus()) {
            control->SetFocus();
            break;
        }
    }
    CallHandler("OnTab", OnTab, this);
}

void TTvSearchEdit::wheelEvent(QWheelEvent* Event) {
    if (!FWantWheelMouse) {
        TEdit::wheelEvent(Event);
        return;
    }
    // Qt reports a turn towards the user as a negative angle, which here means down the list.
    const bool towardsUser = Event->angleDelta().y() < 0;
    if (FDroppedDown && FPickTv) {
        moveFocusInList(towardsUser, true);
    } else if (!isReadOnly()) {
        stepItemIndex(towardsUser);
        selectAll();
    }
    // Accepted even when nothing moved, so that a surrounding scroll area does not scroll instead.
    Event->accept();
}

bool TTvSearchEdit::overButton(int X) const {
    // In an edit 200 pixels wide the button zone starts at x = 184.
    return X >= width() - TvSearchEditButtonWidth;
}

void TTvSearchEdit::mousePressEvent(QMouseEvent* Event) {
    if (Event->button() != Qt::LeftButton || !overButton(int(Event->position().x()))) {
        TEdit::mousePressEvent(Event);
        return;
    }
    // A second click on the button closes the open list.
    if (FDroppedDown) {
        FDroppedDown = false;
        FPickTv->hide();
        return;
    }
    try {
        SetFocus();
    } catch (...) {
    }
    // Opening by the button offers the whole list, whatever the last search has hidden.
    SetAllNodeVisible();
    DropDown();
}

void TTvSearchEdit::mouseDoubleClickEvent(QMouseEvent* Event) {
    if (FPickTv) {
        FDroppedDown = false;
        FPickTv->hide();
    }
    TEdit::mouseDoubleClickEvent(Event);
}

void TTvSearchEdit::setHot(bool Value) {
    // Mouse moves come in quick succession; a repaint is needed just when the state changes.
    if (FHot == Value)
        return;
    FHot = Value;
    update();
}

void TTvSearchEdit::mouseMoveEvent(QMouseEvent* Event) {
    TEdit::mouseMoveEvent(Event);
    const bool over = overButton(int(Event->position().x()));
    setCursor(over ? Qt::ArrowCursor : Qt::IBeamCursor);
    setHot(over);
}

void TTvSearchEdit::leaveEvent(QEvent* Event) {
    TEdit::leaveEvent(Event);
    setHot(false);
}

void TTvSearchEdit::focusOutEvent(QFocusEvent* Event) {
    TEdit::focusOutEvent(Event);
    const QWidget* now = QApplication::focusWidget();
    // The list stays open if the focus went into it or one of its children, as when a row is
    // clicked; otherwise it closes with the edit.
    if (FPickTv && FDroppedDown && !(now && (now == FPickTv || FPickTv->isAncestorOf(now)))) {
        FDroppedDown = false;
        FPickTv->hide();
    }
    deselect();
    // Back to the start, so that a text longer than the field shows its beginning.
    setCursorPosition(0);
}

// --- the list's events ---

void TTvSearchEdit::tvGetText(PVirtualNode Node, TColumnIndex Column, QString& Text) {
    // A negative column stands for no column and is answered with column 0.
    Text = cellText(rowOf(Node), std::max(Column, 0));
}

void TTvSearchEdit::tvGetImageIndex(PVirtualNode Node, vt::TVTImageKind Kind, TColumnIndex Column,
                                    int& ImageIndex) {
    if (OnGetImageIndex) {
        CallHandler("OnGetImageIndex", OnGetImageIndex, FPickTv.data(), Node, Column, ImageIndex);
        return;
    }
    if (Kind != vt::TVTImageKind::ikNormal && Kind != vt::TVTImageKind::ikSelected)
        return;
    const TBinaryRow* row = rowOf(Node);
    const int column = std::max(Column, 0);
    // A picture appears only in columns marked with DrawImageIndex; its number comes from the
    // row's "ImageIndex" column.
    if (!row || column >= BinaryGrid->BinaryColumns()->Count() ||
        !BinaryGrid->BinaryColumns()->Items(column)->DrawImageIndex())
        return;
    const int imageColumn = tvSearchEditColumnOf(*BinaryGrid, "ImageIndex");
    if (imageColumn >= 0)
        ImageIndex = row->GetInt(imageColumn);
}

void TTvSearchEdit::tvChecked(PVirtualNode Node) {
    TVirtualStringTree* tv = FPickTv;
    // With Ctrl held, the state of the clicked row goes to the selected rows. Set silently, they
    // do not run this handler again, and the text is built once at the end.
    if (QGuiApplication::keyboardModifiers().testFlag(Qt::ControlModifier)) {
        const vt::TCheckState state = tv->CheckState(Node);
        for (PVirtualNode node = tv->GetFirstSelected(); node; node = tv->GetNextSelected(node))
            tv->SetCheckStateSilent(node, tv->CheckType(node), state);
        tv->viewport()->update();
    }
    setText(GetCheckedString());
}

void TTvSearchEdit::tvClick() {
    if (!FCheckedMode)
        Take();
}

void TTvSearchEdit::tvExit() {
    // Going from the list back to the edit keeps the list open; leaving both closes it.
    if (FDroppedDown && !hasFocus()) {
        FDroppedDown = false;
        FPickTv->hide();
    }
}

void TTvSearchEdit::tvKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (Key == VK_RETURN) {
        Key = 0;
        if (isReadOnly())
            Collapsed();
        else
            Take();
        return;
    }
    if (Key == VK_ESCAPE) {
        Key = 0;
        Collapsed();
        return;
    }
    if (HandleTvKeyDown(FPickTv, Key, Shift, nullptr))
        Key = 0;
}

void TTvSearchEdit::tvKeyPress(QChar& Key) {
    // tvKeyDown has already dealt with Enter and Esc; the character that follows the same key
    // press is dropped here.
    if (Key == u'\r' || Key == QChar(VK_ESCAPE))
        Key = QChar();
}

void TTvSearchEdit::tvCompare(PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column, int& Result) {
    const TBinaryRow* row1 = rowOf(Node1);
    const TBinaryRow* row2 = rowOf(Node2);
    // Rows that cannot be compared, because a row is gone or the column is out of range, count as
    // equal.
    Result = 0;
    if (!row1 || !row2 || Column < 0 || Column >= BinaryGrid->BinaryColumns()->Count())
        return;
    // Compares instead of subtracting, as the difference of two large integers could overflow and
    // turn the order around.
    const auto order = [](auto A, auto B) { return A < B ? -1 : (B < A ? 1 : 0); };
    // The column's type decides, so numbers sort by value: 9 comes before 10, where as texts "10"
    // would come first. Class columns keep the 0, and the remaining types compare as floating
    // point.
    switch (BinaryGrid->BinaryColumns()->Items(Column)->BinaryValueType()) {
    case BinaryValueTypeString:
        Result = tvSearchEditCollator().compare(row1->GetStr(Column).toQString(),
                                                row2->GetStr(Column).toQString());
        break;
    case BinaryValueTypeInteger:
        Result = order(row1->GetInt(Column), row2->GetInt(Column));
        break;
    case BinaryValueTypeBoolean:
        Result = order(row1->GetBool(Column), row2->GetBool(Column));
        break;
    case BinaryValueTypeClass:
        break;
    default:
        Result = order(row1->GetFloat(Column), row2->GetFloat(Column));
        break;
    }
}

// --- look ---

bool TTvSearchEdit::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

// Keeps the text clear of the picture on the left and the button on the right. An image list 16
// pixels wide gives 20 on both sides; without one it is 3 on the left and 19 on the right. It has
// to run again when the image list changes.
void TTvSearchEdit::SetEditRect() {
    const int top = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    if (FImageList)
        setTextMargins(FImageList->Width() + 4, top, FImageList->Width() + 4, 0);
    else
        setTextMargins(3, top, 19, 0);
}

void TTvSearchEdit::ApplyVisible() {
    TEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TTvSearchEdit::paintEvent(QPaintEvent* Event) {
    TEdit::paintEvent(Event);
    QPainter painter(this);
    if (FImageList) {
        // A ForeignImageIndex of 0 or more takes precedence over the picture of the current row.
        int picture = ForeignImageIndex;
        if (picture < 0)
            if (const TBinaryRow* row = rowAt(FItemIndex)) {
                const int imageColumn = tvSearchEditColumnOf(*BinaryGrid, "ImageIndex");
                picture = imageColumn >= 0 ? row->GetInt(imageColumn) : -1;
            }
        // Centred and raised by one pixel: in a height of 24 a picture of 16 starts at 8 / 2 - 1 =
        // 3.
        DrawListPicture(painter, FImageList, QPoint(1, (height() - FImageList->Height()) / 2 - 1), picture,
                        Color());
    }
    const QRect button(width() - 17, 0, 17,
                       BorderStyle() == vcl::TBorderStyle::bsSingle ? height() : height() - 4);
    const int margin = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    // A negative index, or a program picture that could not be drawn, falls back to the usual
    // combo button.
    if (FUserButtonIndex < 0 ||
        !DrawProgramPicture(painter, QPoint(button.left(), (height() - 16) / 2 - 2 + margin),
                            FUserButtonIndex, Color()))
        DrawComboDropDownButton(painter, *this, button, FHot, isEnabled());
}

void TTvSearchEdit::resizeEvent(QResizeEvent* Event) {
    TEdit::resizeEvent(Event);
    SetEditRect();
    FrameResized();
}

void TTvSearchEdit::moveEvent(QMoveEvent* Event) {
    TEdit::moveEvent(Event);
    update();
    FrameMoved();
}

void TTvSearchEdit::showEvent(QShowEvent* Event) {
    TEdit::showEvent(Event);
    SetEditRect();
}

void TTvSearchEdit::changeEvent(QEvent* Event) {
    TEdit::changeEvent(Event);
    // The margins are set anew after a font change, as they are after a resize and on showing.
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

} // namespace korvanta
