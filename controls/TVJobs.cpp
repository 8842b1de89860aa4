/*
 * Helpers for virtual trees: finding and selecting nodes, columns, text export, keyboard commands,
 * header sorting, look and cell editing. The free functions work on the tree passed in and, for
 * the most part, return quietly when it is null. One shared hub object links them to tree events:
 * SetDefaultEvents stores the caller's callbacks in the tree and binds hub methods to its events,
 * and these methods then call either the free functions or the stored callbacks. Per-tree state
 * such as callbacks, sub-sort columns and the popup menu stays with the tree, so one hub can serve
 * many trees.
 */
#include "TVJobs.h"

#include "ClipboardUtils.h"
#include "FontItem.h"
#include "Languages.h"
#include "TvColumnsMenu.h"
#include "WordLists.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "drawing/Canvas.h"
#include "drawing/FontConvert.h"
#include "drawing/Picture.h"
#include "os/FilesAndFoldersUtils.h"
#include "os/ShellManager.h"
#include "os/VirtualKey.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/BaseUtils.h"
#include "text/Tokenizer.h"
#include "tree/VTEdit.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QImageReader>

namespace korvanta {

// Walks N steps from the first node with GetNext, so the cost grows with N. N = 0 or a negative N
// gives the first node, N = 2 the third, and an N past the end gives nullptr because the loop
// stops on the null node.
PVirtualNode NodeOfIndex(TBaseVirtualTree* Tv, int N) {
    if (!Tv)
        return nullptr;
    PVirtualNode node = Tv->GetFirst();
    for (int i = 0; node && i < N; ++i)
        node = Tv->GetNext(node);
    return node;
}

int IndexOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) {
    if (!Tv || !Node)
        return -1;
    // A node the tree no longer accepts as valid maps to the last index instead of -1. With five
    // nodes that is 4; in an empty tree it comes out as -1 again.
    if (!Tv->IsValidNode(Node))
        return Tv->TotalCount() - 1;
    return Tv->AbsoluteIndex(Node);
}

namespace {

// Selecting fails quietly on a tree that cannot take it (hidden, disabled): the windows call these
// while they build up.
template <class TWork> void TvJobsQuietly(TWork&& Work) {
    // The caller gets no sign of a failure, and steps done before the exception stay done. A
    // selection may therefore already be cleared although the new node was not selected.
    try {
        Work();
    } catch (...) {
    }
}

void TvJobsFocusAndSelect(TBaseVirtualTree* Tv, PVirtualNode Node) {
    // Clearing comes first so that the new node ends up as the only selected one in a tree that
    // allows multiple selection.
    Tv->ClearSelection();
    Tv->SetFocusedNode(Node);
    Tv->SetSelected(Node, true);
}

} // namespace

// Unlike NodeOfIndex, an N past the end selects the last node instead of giving nothing. In a tree
// of 3 nodes N = 10 is cut to 3 steps; the walk reaches the third node, finds no next one and
// breaks there. A -1 from IndexOfNode turns into a huge unsigned number here and so selects the
// last node too.
void SelectNodeOfIndex(TBaseVirtualTree* Tv, unsigned N, bool LastChild) {
    if (!Tv)
        return;
    Tv->ClearSelection();
    PVirtualNode node = Tv->GetFirst();
    // The inner max keeps a negative count from becoming a huge unsigned limit.
    const unsigned steps = std::min<unsigned>(N, unsigned(std::max(Tv->TotalCount(), 0)));
    for (unsigned i = 0; node && i < steps; ++i) {
        PVirtualNode next = Tv->GetNext(node);
        if (!next)
            break;
        node = next;
    }
    if (!node)
        return;
    Tv->SetFocusedNode(node);
    Tv->SetSelected(node, true);
    // The child is selected without another ClearSelection, so this code does not take the
    // selection off the parent; the focus moves on to the child.
    if (LastChild && node->ChildCount() > 0) {
        PVirtualNode child = Tv->GetLastChild(node);
        Tv->SetFocusedNode(child);
        Tv->SetSelected(child, true);
    }
}

void SelectFirstNode(TBaseVirtualTree* Tv) {
    // The count is checked first because an empty tree has no first node to focus.
    if (Tv && Tv->RootNodeCount() > 0)
        TvJobsQuietly([Tv] { TvJobsFocusAndSelect(Tv, Tv->GetFirst()); });
}

void SelectLastNode(TBaseVirtualTree* Tv) {
    if (Tv && Tv->RootNodeCount() > 0)
        TvJobsQuietly([Tv] { TvJobsFocusAndSelect(Tv, Tv->GetLast()); });
}

void SelectNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool FocusTree) {
    if (!Tv || !Node)
        return;
    TvJobsQuietly([&] {
        TvJobsFocusAndSelect(Tv, Node);
        // Keyboard focus is asked for inside the quiet block and after the selection, so it is
        // skipped when selecting throws.
        if (FocusTree)
            Tv->setFocus();
    });
}

void SelectStringTreeNode(TVirtualStringTree* Tv, PVirtualNode Node, bool FocusTree) {
    SelectNode(Tv, Node, FocusTree);
}

int CheckedNodeCount(TBaseVirtualTree* Tv) {
    if (!Tv)
        return 0;
    int count = 0;
    // Only csCheckedNormal counts, each match adding 1. A node in another state, such as a mixed
    // one, is left out, which agrees with IsNodeChecked.
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        count += node->CheckState() == vt::TCheckState::csCheckedNormal;
    return count;
}

int VisibleNodeCount(TBaseVirtualTree* Tv) {
    if (!Tv)
        return 0;
    int count = 0;
    for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
        count += Tv->IsVisible(node);
    return count;
}

void SetNodeChecked(TBaseVirtualTree* Tv, PVirtualNode Node, bool Checked, vt::TCheckType CheckType) {
    if (!Tv || !Node)
        return;
    // The state is set by the silent call and together with the check type, so a caller does not
    // have to prepare the node's type first.
    Tv->SetCheckStateSilent(Node, CheckType,
                            Checked ? vt::TCheckState::csCheckedNormal : vt::TCheckState::csUncheckedNormal);
}

bool IsNodeChecked(PVirtualNode Node) {
    return Node && Node->CheckState() == vt::TCheckState::csCheckedNormal;
}

void MoveTvNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target) {
    if (!Tv || !Source || !Target)
        return;
    // The side depends on the direction, so that Source takes over the place of Target. With
    // siblings A B C D, moving D (3) to B (1) inserts before B and gives A D B C; moving A (0) to
    // C (2) inserts after C and gives B C A D.
    Tv->MoveTo(Source, Target,
               Source->Index() > Target->Index() ? vt::TVTNodeAttachMode::amInsertBefore
                                                 : vt::TVTNodeAttachMode::amInsertAfter);
}

// --- columns ---

TVirtualTreeColumn* AddTvColumn(TVirtualStringTree* Tv, const QString& Caption, int Width,
                                vcl::TAlignment Alignment, double WidthPercent) {
    if (!Tv)
        return nullptr;
    TVirtualTreeColumn* column = Tv->Header()->Columns()->Add();
    column->SetWidth(Width);
    column->SetAlignment(Alignment);
    column->SetText(Caption);
    column->SetHint(Caption);
    column->WidthPercent = WidthPercent;
    return column;
}

QString NewTvColumnCaption(TBaseVirtualTree* Tv, const QString& Base) {
    if (!Tv)
        return QString();
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // The number is the current column count. With three columns and the base "X" the caption is
    // "X3"; if a column already has that caption in upper or lower case, "X4" is returned.
    const QString caption = Base + QString::number(columns.Count());
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Items(i)->Text().compare(caption, Qt::CaseInsensitive) == 0)
            return Base + QString::number(columns.Count() + 1);
    return caption;
}

TVirtualTreeColumn* TvColumnOfCaption(TVirtualStringTree* Tv, const QString& Caption) {
    if (!Tv)
        return nullptr;
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    // Hidden columns are searched as well, and of several equal captions the one with the lowest
    // index is returned.
    for (int i = 0; i < columns.Count(); ++i)
        if (columns.Items(i)->Text().compare(Caption, Qt::CaseInsensitive) == 0)
            return columns.Items(i);
    return nullptr;
}

// --- texts ---

QString SelectedRowsText(TBaseVirtualTree* Tv) {
    // A single selected row is the normal case and gives no text. From two rows on the text starts
    // with a line break, so it can be appended to another text as it is.
    if (!Tv || Tv->SelectedCount() <= 1)
        return QString();
    return QStringLiteral("\r\n%1 Zeilen markiert").arg(Tv->SelectedCount());
}

namespace {

// Busy cursor for the duration of a piece of work, back to the default also on an exception.
struct TTvJobsHourglass {
    TTvJobsHourglass() { ShowHourglass(); }
    ~TTvJobsHourglass() { ShowDefaultCursor(); }
    // A copy would set the cursor back a second time at the end of its own life, so copying is
    // ruled out.
    TTvJobsHourglass(const TTvJobsHourglass&) = delete;
    TTvJobsHourglass& operator=(const TTvJobsHourglass&) = delete;
};

// Builds the separator from a comma-separated list: TAB and CR in any case stand for the control
// characters, other tokens are taken literally. "CR,TAB" gives a line break followed by a tab.
QString TvRowsSeparator(const QString& SeparatorSpec) {
    QString separator;
    TTokenizer tokens(SeparatorSpec, QStringLiteral(","), 1);
    while (!tokens.TokenEnd()) {
        const QString token = tokens.TokenNext();
        if (token.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
            separator += QLatin1Char('\t');
        else if (token.compare(QLatin1String("CR"), Qt::CaseInsensitive) == 0)
            separator += QLatin1String("\r\n");
        else
            separator += token;
    }
    return separator;
}

// A one-character separator inside a cell would split it on reading: such cells are quoted.
QString TvRowsCell(const QString& Cell, const QString& Separator) {
    // Quoting applies to a separator of exactly one character. With an empty or a longer one, such
    // as the two characters made from CR, cells go out unchanged.
    if (Separator.size() != 1)
        return Cell;
    // Quotes and line breaks in the cell also force quoting, since a reader would otherwise take
    // them for a cell limit or the end of a row.
    if (!Cell.contains(Separator[0]) && !Cell.contains(QLatin1Char('"')) &&
        !Cell.contains(QLatin1Char('\r')) && !Cell.contains(QLatin1Char('\n')))
        return Cell;
    // Inner quotes are doubled before the outer pair is added; the other way round the outer pair
    // would be doubled too. With ";" as separator the cell a;"b" becomes "a;""b""".
    QString quoted = Cell;
    quoted.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

} // namespace

// Writes a header row and then one line per row into Text, using the visible columns only. Each
// cell is followed by the separator, the last one in a row too: columns A and B with ";" and one
// row give "A;B;", a line break and "1;2;". A null tree leaves Text as it was, otherwise its old
// content is dropped.
void TvRowsAsText(TVirtualStringTree* Tv, const QString& SeparatorSpec, QString& Text) {
    if (!Tv)
        return;
    const QString separator = TvRowsSeparator(SeparatorSpec);
    Text.clear();
    const TTvJobsHourglass hourglass;
    const TVirtualTreeColumns& columns = *Tv->Header()->Columns();
    const QVector<TColumnIndex> visible = columns.GetVisibleColumns();
    for (TColumnIndex column : visible)
        Text += TvRowsCell(columns.Items(column)->Text(), separator) + separator;
    Text += QLatin1String("\r\n");
    // One selected row is usually just the current one, so it does not limit the export. From two
    // rows on only the selected ones are written, and rows that are not visible are left out in
    // both cases.
    const bool selectedOnly = Tv->SelectedCount() >= 2;
    for (PVirtualNode node = Tv->GetFirstVisible(); node; node = Tv->GetNextVisible(node)) {
        if (selectedOnly && !Tv->Selected(node))
            continue;
        for (TColumnIndex column : visible)
            Text += (Tv->OnGetText ? TvRowsCell(Tv->Text(node, column), separator) : QStringLiteral("???")) +
                    separator;
        Text += QLatin1String("\r\n");
    }
    // Rows end with a line break, so exactly the last one is taken off here. If there are no rows,
    // the header line is left alone without its break.
    if (Text.endsWith(QLatin1String("\r\n")))
        Text.chop(2);
}

// Result follows the usual compare convention: 0 is a match, anything else is not. The text comes
// from the focused column, so moving the column focus changes what is searched. Without a tree or
// node Result keeps the value the caller gave it.
void TvIncrementalSearchCompare(TBaseVirtualTree* Tv, PVirtualNode Node, const QString& SearchText,
                                int& Result) {
    if (!Tv || !Node)
        return;
    const QString text = GetTvCellText(Tv, Node, Tv->FocusedColumn());
    // An empty cell has to be refused here, as it would equal an empty search text. With
    // isVisibleOnly, nodes below the top level are refused as well.
    if (text.isEmpty() ||
        (Tv->IncrementalSearch() == vt::TVTIncrementalSearch::isVisibleOnly && Tv->GetNodeLevel(Node) > 0)) {
        Result = -1;
        return;
    }
    // The whole search text must match: "Meier" does not find "M".
    Result = QString::compare(SearchText, text.left(SearchText.size()), Qt::CaseInsensitive);
}

// --- keys and header ---

namespace {

// Holds the one font chooser that all font commands use. It is created on the first call and
// handed out by reference, which lets SetTvFontChooser replace it; until then the Qt dialog opens
// over the active window.
TTvFontChooser& TvFontChooserSlot() {
    static TTvFontChooser chooser = [](TFont& Font) {
        return ChooseFontInQtDialog(Font, QApplication::activeWindow());
    };
    return chooser;
}

// Every row without a height of its own follows the default; only the others are walked.
void TvJobsChangeNodeHeights(TBaseVirtualTree& Tv, int Delta) {
    const TTvJobsHourglass hourglass;
    Tv.SetDefaultNodeHeight(Tv.DefaultNodeHeight() + Delta);
    // Without rows of their own height the new default is enough, which saves walking a large
    // tree.
    if (Tv.OwnHeightCount() == 0)
        return;
    // Rows of height 2 or less are left alone in both directions. A row of height 3 with Delta =
    // -1 becomes 2 and is skipped from then on.
    for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node))
        if (node->NodeHeight() > 2)
            Tv.SetNodeHeight(node, node->NodeHeight() + Delta);
}

// Changes rows one by one and leaves the default height alone. With steps of one the limits hold a
// height between 2 and 1000: at 2 it no longer shrinks, at 1000 it no longer grows.
void TvJobsChangeSelectedHeights(TBaseVirtualTree& Tv, int Delta) {
    const auto change = [&](PVirtualNode Node) {
        const int height = Tv.NodeHeight(Node);
        if (Delta < 0 ? height > 2 : height < 1000)
            Tv.SetNodeHeight(Node, height + Delta);
    };
    // Two or more selected rows are all changed. Otherwise the focused row is taken, even if it is
    // not selected, and without a focused row nothing happens.
    if (Tv.SelectedCount() > 1) {
        for (PVirtualNode node = Tv.GetFirstSelected(); node; node = Tv.GetNextSelected(node))
            change(node);
    } else if (PVirtualNode node = Tv.FocusedNode()) {
        change(node);
    }
}

void TvJobsHeaderFollowsNodeHeight(TBaseVirtualTree& Tv) {
    // The header is as high as a row but stops at 26: a default height of 18 gives 18, one of 40
    // gives 26.
    Tv.Header()->SetHeight(std::min(Tv.DefaultNodeHeight(), 26));
}

void TvJobsChangeColumnWidths(TBaseVirtualTree& Tv, int Delta, bool All) {
    TVirtualTreeColumns& columns = *Tv.Header()->Columns();
    // The focused column must exist when All is false, because it is used without a check;
    // HandleTvKeyDown tests this before it calls.
    if (!All) {
        TVirtualTreeColumn* column = columns.Items(Tv.FocusedColumn());
        column->SetWidth(column->Width() + Delta);
        return;
    }
    // The loop goes over every column by index, so hidden ones change their width too and still
    // fit when they are shown again.
    for (int i = 0; i < columns.Count(); ++i)
        columns.Items(i)->SetWidth(columns.Items(i)->Width() + Delta);
}

// The header's font takes the tree font's size and style.
void TvJobsHeaderFollowsFont(TBaseVirtualTree& Tv) {
    // The font name is not taken over, so a typeface chosen for the header alone stays.
    TFont* header = Tv.Header()->Font();
    header->SetSize(Tv.Font()->Size());
    header->SetStyle(Tv.Font()->Style());
}

bool TvJobsChooseFont(TFont& Font) {
    // The chooser works on a copy, so a cancelled dialog leaves Font untouched. An empty chooser
    // counts as cancelled.
    TFont chosen;
    chosen.Assign(Font);
    if (!TvFontChooserSlot() || !TvFontChooserSlot()(chosen))
        return false;
    Font.Assign(chosen);
    return true;
}

} // namespace

TTvFontChooser SetTvFontChooser(TTvFontChooser Chooser) {
    // The previous chooser is returned so that a caller can put it back later. Setting an empty
    // one makes every font choice return false without a dialog.
    return std::exchange(TvFontChooserSlot(), std::move(Chooser));
}

bool ChooseTvFont(TFont& Font) {
    return TvJobsChooseFont(Font);
}

// Runs the command that belongs to a key and returns true when the key is used up; OnKeyDown then
// sets Key to 0. The modifiers must match exactly, so Ctrl+Up changes the default row height,
// Ctrl+Shift+Up the selected rows and Ctrl+Alt+Up moves a row. Keys without a command return
// false.
bool HandleTvKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift,
                     const TOnDragUpDownNode& OnDragUpDownNode) {
    auto* tv = qobject_cast<TBaseVirtualTree*>(Sender);
    if (!tv)
        return false;
    using vcl::TShiftFlag;
    // Shift may also carry other flags, such as mouse buttons. They are masked out, as the
    // comparisons below test for equality.
    const vcl::TShiftState modifiers = Shift & (TShiftFlag::ssShift | TShiftFlag::ssAlt | TShiftFlag::ssCtrl);
    const vcl::TShiftState alt = TShiftFlag::ssAlt;
    const vcl::TShiftState ctrl = TShiftFlag::ssCtrl;
    const vcl::TShiftState shift = TShiftFlag::ssShift;
    const vcl::TShiftState ctrlAlt = TShiftFlag::ssCtrl | TShiftFlag::ssAlt;
    const vcl::TShiftState ctrlShift = TShiftFlag::ssCtrl | TShiftFlag::ssShift;
    const vcl::TShiftState all = TShiftFlag::ssCtrl | TShiftFlag::ssShift | TShiftFlag::ssAlt;
    // Items gives null when no column is focused. The width commands depend on this test.
    const bool columnFocused = tv->Header()->Columns()->Items(tv->FocusedColumn()) != nullptr;
    PVirtualNode focused = tv->FocusedNode();

    if (modifiers == alt) {
        switch (Key) {
        case VK_MULTIPLY:
        case VK_OEM_PLUS: {
            const TTvJobsHourglass hourglass;
            tv->FullExpand();
            return true;
        }
        case '7':
        case VK_DIVIDE:
            tv->FullCollapse();
            return true;
        case VK_LEFT:
            // The key counts as used even if there is no parent to go to, so it does not trigger
            // anything else in the tree.
            if (focused && focused->Parent()) {
                PVirtualNode parent = focused->Parent();
                tv->SetFocusedNode(parent);
                tv->ClearSelection();
                tv->SetSelected(parent, true);
            }
            return true;
        case VK_RIGHT:
            if (focused && focused->Parent()) {
                // Jumps from a child to the group after its own. Behind the last group there is no
                // sibling: the focused node is then set to null and the selection stays empty.
                PVirtualNode group = tv->GetNextSibling(focused->Parent());
                tv->SetFocusedNode(group);
                tv->ClearSelection();
                if (group)
                    tv->SetSelected(group, true);
            }
            return true;
        }
    } else if (modifiers == ctrlAlt) {
        if (Key == VK_UP || Key == VK_DOWN) {
            // The move itself is left to the callback, which gets true for up and false for down.
            // Without a callback the key is still used up.
            if (focused && OnDragUpDownNode)
                OnDragUpDownNode(tv, focused, Key == VK_UP);
            return true;
        }
    } else if (modifiers == ctrl) {
        switch (Key) {
        case VK_RIGHT:
        case VK_LEFT:
            if (!columnFocused)
                return false;
            TvJobsChangeColumnWidths(*tv, Key == VK_RIGHT ? 2 : -2, false);
            return true;
        case VK_UP:
            // The default height shrinks as far as 10: at 11 one more step is allowed, at 10 the
            // key does nothing but is still used up.
            if (tv->DefaultNodeHeight() > 10) {
                TvJobsChangeNodeHeights(*tv, -1);
                TvJobsHeaderFollowsNodeHeight(*tv);
            }
            return true;
        case VK_DOWN:
            TvJobsChangeNodeHeights(*tv, 1);
            TvJobsHeaderFollowsNodeHeight(*tv);
            return true;
        case VK_INSERT:
        case 'C':
            // Copying and pasting do their work here but return false, so the key keeps its value
            // in OnKeyDown and is not marked as used.
            SetClipboardText(GetTvCellText(tv, focused, tv->FocusedColumn()));
            return false;
        case 'V':
            PasteIntoFocusedCell(tv);
            return false;
        }
    } else if (modifiers == shift) {
        if (Key == VK_INSERT)
            PasteIntoFocusedCell(tv);
        return false;
    } else if (modifiers == ctrlShift) {
        switch (Key) {
        case VK_RIGHT:
        case VK_LEFT:
            if (!columnFocused)
                return false;
            // The same step of 2 as with Ctrl alone, but for all columns. A focused column is
            // required here as well, although each column changes.
            TvJobsChangeColumnWidths(*tv, Key == VK_RIGHT ? 2 : -2, true);
            return true;
        case VK_UP:
        case VK_DOWN:
            TvJobsChangeSelectedHeights(*tv, Key == VK_UP ? -1 : 1);
            return true;
        }
    } else if (modifiers == all) {
        switch (Key) {
        case VK_ADD:
        case VK_SUBTRACT:
            // Size and style changes to the tree font are passed on to the header at once, so the
            // two stay alike.
            tv->Font()->SetSize(tv->Font()->Size() + (Key == VK_ADD ? 1 : -1));
            TvJobsHeaderFollowsFont(*tv);
            return true;
        case 'F':
            // The exclusive or flips only the bold flag; italic and the other styles stay as they
            // are.
            tv->Font()->SetStyle(tv->Font()->Style() ^ vcl::TFontStyle::fsBold);
            TvJobsHeaderFollowsFont(*tv);
            return true;
        case 'S':
            // The chosen font goes to the tree alone; the header has its own command with H. The
            // result is ignored, so the key is also used up when the dialog is cancelled.
            TvJobsChooseFont(*tv->Font());
            return true;
        case 'H':
            TvJobsChooseFont(*tv->Header()->Font());
            return true;
        case VK_RIGHT:
        case VK_LEFT:
            tv->SetIndent(tv->Indent() + (Key == VK_RIGHT ? 1 : -1));
            return true;
        }
    }
    return false;
}

// True means that the tree is sorted and the caller must not move the row, since the sort order
// decides the position; the user has then already been told. Unsorted trees and a null tree give
// false.
bool RefuseMoveInSortedTv(TBaseVirtualTree* Tv) {
    if (!Tv || Tv->Header()->SortColumn() <= NoColumn)
        return false;
    ProtocolManager().SendToMainThread(
        ptError, QStringLiteral("In sortieretn Listen ist diese Funktion nicht möglich!"));
    SignalBeep();
    return true;
}

void DoTvHeaderClick(TVTHeader* Header, TColumnIndex Column, vcl::TShiftState Shift) {
    if (!Header)
        return;
    TBaseVirtualTree* tv = Header->Treeview();
    // Clicks with Shift or Ctrl are accepted only if both header drawing handlers are set.
    // CreateTv sets both, so trees made there take such clicks.
    const bool ownerDrawn = tv->OnAdvancedHeaderDraw && tv->OnHeaderDrawQueryElements;
    if (!ownerDrawn && (Shift & (vcl::TShiftFlag::ssShift | vcl::TShiftFlag::ssCtrl)))
        return;
    // A click on another column makes it the sort column and does not touch the direction here; a
    // second click on the same column turns the direction round.
    if (Column != Header->SortColumn())
        Header->SetSortColumn(Column);
    else
        Header->SetSortDirection(Header->SortDirection() == vt::TSortDirection::sdAscending
                                     ? vt::TSortDirection::sdDescending
                                     : vt::TSortDirection::sdAscending);
    // With NoColumn the header state above has already changed, but there is nothing to sort by,
    // so the rows keep their order.
    if (Column == NoColumn)
        return;
    const TTvJobsHourglass hourglass;
    tv->SortTree(Column, Header->SortDirection());
}

void AutoFitTvColumn(TBaseVirtualTree* Tv, TColumnIndex Column, int X, vcl::TShiftState Shift) {
    auto* tree = qobject_cast<TVirtualStringTree*>(Tv);
    TVirtualTreeColumns* columns = Tv ? Tv->Header()->Columns() : nullptr;
    // A null Tv also makes tree null, so this test ends before columns is used.
    if (!tree || !columns->Items(Column) || !tree->OnGetText)
        return;
    if (Shift.testFlag(vcl::TShiftFlag::ssCtrl)) {
        Tv->Header()->AutoFitColumns(true);
        return;
    }
    // Decides which column edge was meant. For a column from 100 to 180 a click at X = 175 is
    // within 10 of the right edge and fits this column; a click at 103 is not, so the left
    // neighbour is fitted. The neighbour is found by position and not by index, because columns
    // can be dragged to another place.
    const int right = Tv->header()->sectionViewportPosition(Column) + columns->Items(Column)->Width();
    if (right > X + 10)
        Column = columns->ColumnFromPosition(columns->Items(Column)->Position() - 1);
    // Column is looked up again because the step to the left may have led to an index without a
    // column.
    if (TVirtualTreeColumn* column = columns->Items(Column))
        column->SetWidth(Tv->GetMaxColumnWidth(Column));
}

// --- look ---

void SetTvFont(TVirtualStringTree* Tv, const QString& Name, int Size, int NodeHeight) {
    if (!Tv)
        return;
    Tv->Font()->SetName(Name);
    Tv->Font()->SetSize(Size);
    // The header has a font object of its own and would otherwise keep its old name and size.
    Tv->Header()->Font()->SetName(Name);
    Tv->Header()->Font()->SetSize(Size);
    Tv->SetDefaultNodeHeight(NodeHeight);
}

// Returns true only if the picture was set. When backgrounds are switched off in the tree or the
// file cannot be read as an image, the old background stays.
bool SetTvBackgroundPicture(TVirtualStringTree* Tv, const QString& FileName) {
    if (!Tv || !Tv->PaintOptions().testFlag(vt::TVTPaintOption::toShowBackground))
        return false;
    const QImage picture(FileName);
    if (picture.isNull())
        return false;
    Tv->SetBackground(picture);
    return true;
}

void LoadTvBackgroundJpeg(TVirtualStringTree* Tv, const QString& FileName) {
    const QString path = FileName.isEmpty() ? QString() : ResolveFileNameCase(FileName);
    // A missing file is passed over without a message and keeps the current background, unlike a
    // file that exists but cannot be read.
    if (!Tv || path.isEmpty() || !QFileInfo::exists(path))
        return;
    // A reader is used instead of loading QImage directly because it supplies the error text for
    // the message below.
    QImageReader reader(path, "jpeg");
    const QImage picture = reader.read();
    if (picture.isNull()) {
        SetTvShowBackground(Tv, false);
        ShellManager().ShowMessage(reader.errorString());
        return;
    }
    // The picture is set before the background is switched on, so the old one is not shown in
    // between.
    Tv->SetBackground(picture);
    SetTvShowBackground(Tv, true);
}

void GetTvRowColor(TBaseVirtualTree* Tv, PVirtualNode Node, TColor& ItemColor,
                   TItemEraseAction& EraseAction) {
    auto* tree = qobject_cast<TVirtualStringTree*>(Tv);
    // Row colours are used only in trees whose default text starts with "1". In all others both
    // output values stay untouched and the tree paints as usual.
    if (!tree || !Node || !tree->DefaultText().startsWith(QLatin1Char('1')))
        return;
    // The colour depends on the absolute index: row 0 gets the even colour, row 1 the odd one, row
    // 2 the even one again.
    ItemColor = tree->AbsoluteIndex(Node) % 2 ? TvOddRowColor : TvEvenRowColor;
    EraseAction = eaColor;
}

TVirtualStringTree* CreateTv(QWidget* Owner, const QString& Name, QWidget* Parent, TPopupMenu* PopupMenu) {
    // Parent goes before Owner, and as the Qt parent it deletes the tree together with itself.
    auto* tv = new TVirtualStringTree(Parent ? Parent : Owner);
    tv->setObjectName(Name);
    using namespace vt;
    tv->SetMiscOptions(TVTMiscOption::toAcceptOLEDrop | TVTMiscOption::toCheckSupport |
                       TVTMiscOption::toEditable | TVTMiscOption::toFullRepaintOnResize |
                       TVTMiscOption::toGridExtensions | TVTMiscOption::toInitOnSave |
                       TVTMiscOption::toWheelPanning);
    // toShowBackground has to be set for SetTvBackgroundPicture to accept a picture, so a tree
    // made here can take one straight away.
    tv->SetPaintOptions(TVTPaintOption::toShowBackground | TVTPaintOption::toShowButtons |
                        TVTPaintOption::toShowDropmark | TVTPaintOption::toShowHorzGridLines |
                        TVTPaintOption::toShowTreeLines | TVTPaintOption::toShowVertGridLines |
                        TVTPaintOption::toThemeAware | TVTPaintOption::toUseBlendedImages);
    // toExtendedFocus lets columns other than the main one take the focus, on which copying,
    // pasting and the width keys depend. toMultiSelect allows several rows, and
    // toSiblingSelectConstraint keeps them under one parent.
    tv->SetSelectionOptions(TVTSelectionOption::toExtendedFocus | TVTSelectionOption::toMultiSelect |
                            TVTSelectionOption::toRightClickSelect |
                            TVTSelectionOption::toSiblingSelectConstraint);
    tv->Header()->SetOptions(TVTHeaderOption::hoColumnResize | TVTHeaderOption::hoDrag |
                             TVTHeaderOption::hoOwnerDraw | TVTHeaderOption::hoShowHint |
                             TVTHeaderOption::hoShowSortGlyphs | TVTHeaderOption::hoVisible);
    tv->SetHintMode(TVTHintMode::hmHint);
    TTVGlobalEventHandler& hub = TVGlobalEventHandler();
    // The hub is a function-local static and not tied to any window, so the lambda can hold it by
    // reference.
    tv->OnAdvancedHeaderDraw = [&hub](TVTHeader* Sender, THeaderPaintInfo& Info,
                                      THeaderPaintElements Elements) {
        hub.OnAdvancedHeaderDraw(Sender, Info, Elements);
    };
    tv->OnHeaderDrawQueryElements = [&hub](TVTHeader* Sender, THeaderPaintInfo& Info,
                                           THeaderPaintElements& Elements) {
        hub.OnHeaderDrawQueryElements(Sender, Info, Elements);
    };
    SetTvPopupMenu(tv, PopupMenu);
    return tv;
}

namespace {

// Where a tree keeps its menu and the request's connection to it.
constexpr const char* TvPopupMenuProperty = "korvanta.TvPopupMenu";
constexpr const char* TvPopupMenuConnectionProperty = "korvanta.TvPopupMenuConnection";

} // namespace

void SetTvPopupMenu(TBaseVirtualTree* Tv, TPopupMenu* PopupMenu) {
    // Replaces the tree's menu; a null PopupMenu just removes it. The old connection is cut first,
    // then the new menu and its connection are stored. On the first call the property is empty and
    // gives a default connection, for which disconnect simply returns false.
    if (!Tv)
        return;
    // Two menus on one request would open one after the other.
    QObject::disconnect(Tv->property(TvPopupMenuConnectionProperty).value<QMetaObject::Connection>());
    // The QPointer becomes null when the menu is deleted, so TvPopupMenu then returns nullptr and
    // not a dangling pointer.
    Tv->setProperty(TvPopupMenuProperty, QVariant::fromValue(QPointer<TPopupMenu>(PopupMenu)));
    Tv->setProperty(TvPopupMenuConnectionProperty, QVariant());
    if (!PopupMenu)
        return;
    Tv->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is the context object of the connection, so Qt drops the connection when the menu
    // is destroyed.
    const QMetaObject::Connection connection =
        QObject::connect(Tv, &QWidget::customContextMenuRequested, PopupMenu,
                         [Tv, menu = QPointer<TPopupMenu>(PopupMenu)](const QPoint& Point) {
                             if (!menu)
                                 return;
                             // The tree must be entered before the menu opens, because
                             // IsPopupTvEditing reads it back to find out which tree the menu
                             // belongs to.
                             menu->SetPopupComponent(Tv);
                             // Scroll areas report the menu position in viewport coordinates, so
                             // it is mapped from the viewport; mapping from the tree would be off
                             // by the header height.
                             const QPoint global = Tv->viewport()->mapToGlobal(Point);
                             menu->Popup(global.x(), global.y());
                         });
    Tv->setProperty(TvPopupMenuConnectionProperty, QVariant::fromValue(connection));
}

TPopupMenu* TvPopupMenu(const TBaseVirtualTree* Tv) {
    return Tv ? Tv->property(TvPopupMenuProperty).value<QPointer<TPopupMenu>>().data() : nullptr;
}

void InvalidateAllTrees() {
    for (TBaseVirtualTree* tree : TBaseVirtualTree::AllVirtualTrees())
        if (qobject_cast<TVirtualStringTree*>(tree) && tree->isVisible()) {
            // Rows and header are painted in separate viewports and both need an update. The call
            // only schedules the repaint, so several in a row can be merged.
            tree->viewport()->update();
            tree->header()->viewport()->update();
        }
}

void FreeTvChildControls(TVirtualStringTree* Tv) {
    if (!Tv)
        return;
    // Only direct children are collected, because deleting one also deletes the widgets inside it
    // and a deeper list would then hold dead pointers. The list is a copy, so deleting does not
    // disturb the loop. Cell editors of type TVTEdit are spared.
    for (QWidget* child : Tv->CellWidgetParent()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!qobject_cast<TVTEdit*>(child))
            delete child;
}

// --- editing ---

void StartTvNodeEdit(TBaseVirtualTree* Tv, PVirtualNode Node, TColumnIndex Column, std::uint16_t Key) {
    if (!Tv || !Node)
        return;
    SelectNode(Tv, Node, false);
    // Enter (13) opens the editor without a typed character. Any other key is passed on as the
    // first one, so 65 arrives as "A".
    Tv->EditNode(Node, Column, Key == 13 ? QChar() : QChar(Key));
}

void EditFocusedTvCellWithKey(TBaseVirtualTree* Tv, QChar Typed) {
    PVirtualNode node = Tv ? Tv->FocusedNode() : nullptr;
    if (!node)
        return;
    // Backspace is not a character to insert: the editor is opened without one and then deletes a
    // character itself. Editor is used only if EditNode succeeded, as there may be none otherwise.
    if (Typed != QChar(8))
        Tv->EditNode(node, Tv->FocusedColumn(), Typed);
    else if (Tv->EditNode(node, Tv->FocusedColumn()))
        Tv->Editor()->backspace();
}

void CancelTvEditNode(TBaseVirtualTree* Tv) {
    if (!Tv)
        return;
    TvJobsQuietly([Tv] {
        Tv->CancelEditNode();
        Tv->setFocus();
    });
}

bool CancelTvEditing(QWidget* Form) {
    // Without a form the active window is used, and even that can be null when the application has
    // no focus.
    QWidget* form = Form ? Form : QApplication::activeWindow();
    auto* editor = qobject_cast<TVTEdit*>(form ? form->focusWidget() : nullptr);
    // Only an editor that has the focus and whose string tree is really editing is cancelled. The
    // result tells the caller whether there was something to cancel.
    if (!editor || !qobject_cast<TVirtualStringTree*>(editor->Tree()) || !editor->Tree()->IsEditing())
        return false;
    CancelTvEditNode(editor->Tree());
    return true;
}

void PasteIntoFocusedCell(TBaseVirtualTree* Tv) {
    if (!Tv || !Tv->FocusedNode() || Tv->FocusedColumn() == NoColumn)
        return;
    // Pasting goes through the cell editor, so a cell that refuses editing refuses pasting too.
    // EndEditNode then takes over the text, and the focus returns to the tree.
    if (!Tv->EditNode(Tv->FocusedNode(), Tv->FocusedColumn()))
        return;
    Tv->Editor()->paste();
    Tv->EndEditNode();
    Tv->setFocus();
}

bool IsPopupTvEditing(TPopupMenu* PopupMenu, QObject*& Component) {
    // Component is filled in before the check, so the caller has it even when the result is false.
    Component = PopupMenu ? PopupMenu->PopupComponent() : nullptr;
    auto* tree = qobject_cast<TVirtualStringTree*>(Component);
    return tree && tree->IsEditing();
}

void CreatePictureMenuItems(ComponentCore* Owner, TMenuItem* ParentItem, const TNotifyEvent& OnClick,
                            const TPicture* Picture) {
    if (!ParentItem)
        return;
    auto* picture = new TMenuItem(Owner);
    picture->SetCaption(QStringLiteral("Bild"));
    ParentItem->Add(*picture);
    const struct {
        int Caption;
        int Hint;
    } entries[] = {{503, 504}, {505, 506}, {507, 507}, {508, 508}};
    int tag = 0;
    for (const auto& entry : entries) {
        auto* item = new TMenuItem(Owner);
        item->SetCaption(Gw(LibraryLanguages(), entry.Caption));
        item->SetHint(Gw(LibraryLanguages(), entry.Hint));
        item->SetTag(++tag);
        // Tags run from 1 to 4 in the order of the table, and all four items share one handler
        // that can tell them apart by tag. Changing the order therefore changes what the handler
        // receives. The first item is always enabled, the others need a picture.
        item->SetEnabled(tag == 1 || Picture);
        item->OnClick = OnClick;
        picture->Add(*item);
    }
}

// --- the hub ---

TTVGlobalEventHandler& TVGlobalEventHandler() {
    static TTVGlobalEventHandler hub;
    return hub;
}

void TTVGlobalEventHandler::SetDefaultEvents(TVirtualStringTree* Tv, TSimpleEvent OnSetActions,
                                             TNotifyEvent OnactEdit, bool WantOnAdvancedHeaderDraw,
                                             bool WantOnBeforeItemErase, bool WantOnDblClick,
                                             bool WantOnFocusChanged, bool WantOnHeaderClick,
                                             bool WantOnHeaderDrawQueryElements, bool WantOnHeaderMouseDown,
                                             bool WantOnIncrementalSearch, bool WantOnKeyAction,
                                             bool WantOnKeyDown, bool WantOnKeyPress, bool WantOnKeyUp,
                                             bool WantOnMouseUp, TOnDragUpDownNode OnDragUpDownNode) {
    if (!Tv)
        return;
    // These three callbacks are assigned each time, so an empty one clears an earlier one. The
    // Want flags below only add handlers: false leaves a handler that is already set in place, for
    // example the header drawing from CreateTv.
    Tv->OnSetActions = std::move(OnSetActions);
    Tv->OnactEdit = std::move(OnactEdit);
    Tv->OnDragUpDownNode = std::move(OnDragUpDownNode);
    using namespace std::placeholders;
    if (WantOnAdvancedHeaderDraw)
        Tv->OnAdvancedHeaderDraw = std::bind(&TTVGlobalEventHandler::OnAdvancedHeaderDraw, this, _1, _2, _3);
    if (WantOnBeforeItemErase)
        Tv->OnBeforeItemErase =
            std::bind(&TTVGlobalEventHandler::OnBeforeItemErase, this, _1, _2, _3, _4, _5, _6);
    if (WantOnDblClick)
        Tv->OnDblClick = std::bind(&TTVGlobalEventHandler::OnDblClick, this, _1);
    if (WantOnFocusChanged)
        Tv->OnFocusChanged = std::bind(&TTVGlobalEventHandler::OnFocusChanged, this, _1, _2, _3);
    if (WantOnHeaderClick)
        Tv->OnHeaderClick = std::bind(&TTVGlobalEventHandler::OnHeaderClick, this, _1, _2);
    if (WantOnHeaderDrawQueryElements)
        Tv->OnHeaderDrawQueryElements =
            std::bind(&TTVGlobalEventHandler::OnHeaderDrawQueryElements, this, _1, _2, _3);
    if (WantOnHeaderMouseDown)
        Tv->OnHeaderMouseDown =
            std::bind(&TTVGlobalEventHandler::OnHeaderMouseDown, this, _1, _2, _3, _4, _5);
    if (WantOnIncrementalSearch)
        Tv->OnIncrementalSearch =
            std::bind(&TTVGlobalEventHandler::OnIncrementalSearch, this, _1, _2, _3, _4);
    // The search mode is set in both directions, unlike the handlers. OnKeyPress reads it and
    // opens the cell editor on typing only when it is isNone.
    Tv->SetIncrementalSearch(WantOnIncrementalSearch ? vt::TVTIncrementalSearch::isAll
                                                     : vt::TVTIncrementalSearch::isNone);
    if (WantOnKeyAction)
        Tv->OnKeyAction = std::bind(&TTVGlobalEventHandler::OnKeyAction, this, _1, _2, _3, _4);
    if (WantOnKeyDown)
        Tv->OnKeyDown = std::bind(&TTVGlobalEventHandler::OnKeyDown, this, _1, _2, _3);
    if (WantOnKeyPress)
        Tv->OnKeyPress = std::bind(&TTVGlobalEventHandler::OnKeyPress, this, _1, _2);
    if (WantOnKeyUp)
        Tv->OnKeyUp = std::bind(&TTVGlobalEventHandler::OnKeyUp, this, _1, _2, _3);
    if (WantOnMouseUp)
        Tv->OnMouseUp = std::bind(&TTVGlobalEventHandler::OnMouseUp, this, _1, _2, _3, _4, _5);
}

void TTVGlobalEventHandler::DoSetActions(TBaseVirtualTree* Sender) {
    // Focus changes, key actions, key releases and mouse releases all end here, so the callback
    // runs often and may run more than once for one user action.
    if (Sender && Sender->OnSetActions)
        Sender->OnSetActions();
}

void TTVGlobalEventHandler::DoactEdit(TBaseVirtualTree* Sender) {
    if (Sender && Sender->OnactEdit)
        Sender->OnactEdit(Sender);
}

void TTVGlobalEventHandler::DoDragUpDownNode(TBaseVirtualTree* Sender, PVirtualNode Node, bool Up) {
    if (Sender && Sender->OnDragUpDownNode)
        Sender->OnDragUpDownNode(Sender, Node, Up);
}

// Chooses by modifier. A plain click sorts by one column; Shift+Ctrl removes the sorting and
// refills the tree; Shift alone adds a sub-sort column or turns its direction, and Ctrl alone
// removes it. A click with only Alt does nothing.
void TTVGlobalEventHandler::DoTvHeaderClickEx(TVTHeader* Sender, TColumnIndex Column, vcl::TMouseButton,
                                              vcl::TShiftState Shift, int, int) {
    if (!Sender)
        return;
    using vcl::TShiftFlag;
    TBaseVirtualTree* tv = Sender->Treeview();
    TSubSortColumns& subSort = Sender->Columns()->SubSortColumns;
    const vcl::TShiftState modifiers = Shift & (TShiftFlag::ssShift | TShiftFlag::ssAlt | TShiftFlag::ssCtrl);
    const auto entryOf = [&subSort](TColumnIndex Column) {
        return std::find_if(subSort.begin(), subSort.end(),
                            [Column](const TSubSortColumn& Entry) { return Entry.ColumnIndex == Column; });
    };
    if (!modifiers) {
        // A plain click starts a new sorting, so the sub-sort columns of the old one have to go
        // first.
        subSort.clear();
        DoTvHeaderClick(Sender, Column, Shift);
    } else if (modifiers == (TShiftFlag::ssShift | TShiftFlag::ssCtrl)) {
        // Sorting cannot be undone by another sort, so the rows are filled in again through
        // OnFillTv, after the sort column has been reset.
        Sender->SetSortColumn(NoColumn);
        if (tv->OnFillTv)
            tv->OnFillTv(tv, NoColumn);
    } else if (modifiers & (TShiftFlag::ssShift | TShiftFlag::ssCtrl)) {
        const TColumnIndex sortColumn = Sender->SortColumn();
        // A sub-sort needs a main column. If there is none, the clicked column becomes it; a click
        // on the main column itself turns its direction.
        if (sortColumn == NoColumn || Column == sortColumn) {
            DoTvHeaderClick(Sender, Column, Shift);
            return;
        }
        // A negative index means that no real column was hit.
        if (Column < 0)
            return;
        const auto entry = entryOf(Column);
        if (modifiers.testFlag(TShiftFlag::ssShift)) {
            // With column 0 sorted ascending, Shift and a click on column 2 append an entry for 2
            // with the ascending direction of column 0. The next such click finds the entry and
            // turns it to descending.
            const vt::TSortDirection direction = Sender->SortDirection();
            if (entry != subSort.end())
                entry->SortDirection = entry->SortDirection == vt::TSortDirection::sdAscending
                                           ? vt::TSortDirection::sdDescending
                                           : vt::TSortDirection::sdAscending;
            else
                subSort.append({Column, direction, sortColumn, direction});
        } else {
            // Removing a column that is not in the list changes nothing, so the sort is skipped.
            if (entry == subSort.end())
                return;
            subSort.erase(entry);
        }
        const TTvJobsHourglass hourglass;
        // Main column and direction stay the same; the tree is sorted again only because the list
        // of sub-sort columns has changed.
        tv->SortTree(sortColumn, Sender->SortDirection());
        // The sort arrows come from that list in OnHeaderDrawQueryElements, so the header must be
        // painted again.
        Sender->Treeview()->header()->viewport()->update();
    }
}

// Draws nothing, but must stay assigned: DoTvHeaderClick accepts Shift and Ctrl clicks only while
// this handler is set.
void TTVGlobalEventHandler::OnAdvancedHeaderDraw(TVTHeader*, THeaderPaintInfo&, vt::THeaderPaintElements) {}

void TTVGlobalEventHandler::OnHeaderDrawQueryElements(TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                                      vt::THeaderPaintElements&) {
    if (!Sender || !PaintInfo.Column)
        return;
    // Only switches the arrow on for sub-sort columns and never off, so the main sort column keeps
    // what the tree decided.
    for (const TSubSortColumn& entry : Sender->Columns()->SubSortColumns)
        if (entry.ColumnIndex == PaintInfo.Column->Index())
            PaintInfo.ShowSortGlyph = true;
}

void TTVGlobalEventHandler::OnBeforeItemErase(TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node,
                                              const QRect&, TColor& ItemColor,
                                              TItemEraseAction& EraseAction) {
    GetTvRowColor(Sender, Node, ItemColor, EraseAction);
}

void TTVGlobalEventHandler::OnDblClick(QObject* Sender) {
    DoactEdit(qobject_cast<TBaseVirtualTree*>(Sender));
}

void TTVGlobalEventHandler::OnFocusChanged(TBaseVirtualTree* Sender, PVirtualNode, TColumnIndex) {
    DoSetActions(Sender);
}

void TTVGlobalEventHandler::OnKeyAction(TBaseVirtualTree* Sender, std::uint16_t&, vcl::TShiftState&, bool&) {
    DoSetActions(Sender);
}

void TTVGlobalEventHandler::OnKeyUp(QObject* Sender, std::uint16_t&, vcl::TShiftState) {
    DoSetActions(qobject_cast<TBaseVirtualTree*>(Sender));
}

void TTVGlobalEventHandler::OnMouseUp(QObject* Sender, vcl::TMouseButton, vcl::TShiftState, int, int) {
    DoSetActions(qobject_cast<TBaseVirtualTree*>(Sender));
}

void TTVGlobalEventHandler::OnKeyDown(QObject* Sender, std::uint16_t& Key, vcl::TShiftState Shift) {
    auto* tv = qobject_cast<TBaseVirtualTree*>(Sender);
    // A Key of 0 tells the tree that the key has been dealt with. Keys for which HandleTvKeyDown
    // returns false keep their value.
    if (tv && HandleTvKeyDown(tv, Key, Shift, tv->OnDragUpDownNode))
        Key = 0;
}

namespace {

// Tells which characters open the cell editor straight away: backspace, digits, Latin letters, the
// German umlauts and the signs * + , - . and /. Others, such as a space, do not.
bool TvJobsStartsDirectInput(QChar Key) {
    const char16_t c = Key.unicode();
    return c == 8 || QStringView(u"*+,-./").contains(Key) || (c >= '0' && c <= '9') ||
           (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || QStringView(u"ÄÖÜäöü").contains(Key);
}

} // namespace

void TTVGlobalEventHandler::OnKeyPress(QObject* Sender, QChar& Key) {
    auto* tv = qobject_cast<TBaseVirtualTree*>(Sender);
    if (!tv)
        return;
    if (Key == QChar(13)) {
        // Enter is cleared before the edit callback runs, so it does not count as typed text
        // afterwards.
        Key = QChar();
        DoactEdit(tv);
        return;
    }
    // While incremental search is on, typed characters belong to the search and must not open an
    // editor.
    if (tv->IncrementalSearch() != vt::TVTIncrementalSearch::isNone || !tv->FocusedNode() ||
        !TvJobsStartsDirectInput(Key))
        return;
    const QChar typed = Key;
    // The character is cleared before the column is checked. In column 1 it is therefore swallowed
    // without opening an editor; in other columns the saved copy goes to EditNode as the first
    // character.
    Key = QChar();
    if (tv->FocusedColumn() != 1)
        tv->EditNode(tv->FocusedNode(), tv->FocusedColumn(), typed);
}

void TTVGlobalEventHandler::OnIncrementalSearch(TBaseVirtualTree* Sender, PVirtualNode Node,
                                                const QString& SearchText, int& Result) {
    TvIncrementalSearchCompare(Sender, Node, SearchText, Result);
}

void TTVGlobalEventHandler::OnHeaderClick(TVTHeader* Sender, const TVTHeaderHitInfo& HitInfo) {
    if (HitInfo.Button != vcl::TMouseButton::mbLeft)
        return;
    // A double click fits the column width and does not reach the sorting. Other left clicks go on
    // to DoTvHeaderClickEx with their modifiers.
    if (HitInfo.Shift.testFlag(vcl::TShiftFlag::ssDouble))
        AutoFitTvColumn(Sender->Treeview(), HitInfo.Column, HitInfo.X, HitInfo.Shift);
    else
        DoTvHeaderClickEx(Sender, HitInfo.Column, HitInfo.Button, HitInfo.Shift, HitInfo.X, HitInfo.Y);
}

void TTVGlobalEventHandler::OnHeaderMouseDown(TVTHeader* Sender, vcl::TMouseButton Button, vcl::TShiftState,
                                              int X, int Y) {
    if (!Sender || Button != vcl::TMouseButton::mbRight)
        return;
    using namespace std::placeholders;
    // A right click on the header opens the column menu at the mouse position. The hub passes its
    // own handlers for switching columns, grouping and sort subsets; the two permission handlers
    // always agree.
    TTvColumnsMenu::Execute(Sender->Treeview(), nullptr,
                            std::bind(&TTVGlobalEventHandler::OnCanSwitchVisible, this, _1, _2, _3, _4),
                            nullptr, std::bind(&TTVGlobalEventHandler::OnGroupColumnClick, this, _1, _2, _3),
                            nullptr,
                            std::bind(&TTVGlobalEventHandler::OnCanShowSortSubsets, this, _1, _2, _3), X, Y);
}

void TTVGlobalEventHandler::OnCanShowSortSubsets(QObject*, TVirtualStringTree*, bool& CanShow) {
    CanShow = true;
}

void TTVGlobalEventHandler::OnCanSwitchVisible(QObject*, TVirtualStringTree*, TColumnIndex, bool& CanSwitch) {
    CanSwitch = true;
}

void TTVGlobalEventHandler::OnGroupColumnClick(QObject*, TVirtualStringTree* Tv, TColumnIndex Column) {
    if (!Tv)
        return;
    // Works as a switch: choosing column 2 groups by it, choosing it again sets NoColumn. The
    // field is set before OnFillTv runs so that the refill can read the new state; the callback
    // gets the clicked column in both cases.
    Tv->ActiveGroupColumn = Tv->ActiveGroupColumn == Column ? NoColumn : Column;
    if (Tv->OnFillTv)
        Tv->OnFillTv(Tv, Column);
}

} // namespace korvanta
