/*
 * Joins a QTreeView to a separate node store. The store reports each structural change in a call
 * before it and one after it, and these are passed to the item model so that Qt's rows stay in
 * step. Expansion runs both ways: the store has the last word, and m_SyncingView marks changes
 * made to the view on its behalf so that they are not sent back. While m_InReset is set, lookups
 * by position and scrolling give up early. The rest forwards events to user handlers, applies look
 * options and translates between points, nodes and columns.
 */
#include "tree/BaseVirtualTree.h"

#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"
#include "drawing/CustomImageList.h"
#include "drawing/FontConvert.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "tree/VTEdit.h"
#include "tree/VTFixedColumnView_p.h"
#include "tree/VTHeader.h"
#include "tree/VTHeaderView_p.h"
#include "tree/VTHookChain_p.h"
#include "tree/VTItemDelegate_p.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QEvent>
#include <QHelpEvent>
#include <QScrollBar>

#include <vector>

namespace korvanta {

TBaseVirtualTree::TBaseVirtualTree(QWidget* Parent)
    : QTreeView(Parent), m_Store(new TVTNodeStore(static_cast<TVTNodeStoreListener*>(this), this)),
      m_Model(std::make_unique<TVTItemModel>(*this, *m_Store)), m_Header(std::make_unique<TVTHeader>(*this)),
      m_Delegate(std::make_unique<TVTItemDelegate>(*this)), m_Canvas(new TCanvas(this)),
      m_Font(new TFont(this)), m_Hooks(std::make_unique<THooks>()) {
    RegisterTree(true);
    setModel(m_Model.get());
    setItemDelegate(m_Delegate.get());
    // Only the starting value: HeightsChanged and ResetDone switch it off as soon as the store
    // counts a node with its own height.
    setUniformRowHeights(true);
    // By pixels, as the original scrolled; scrollContentsBy moves the viewport's children by it.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Selection and focus are the nodes'; Qt's selection model stays empty and its current index
    // only follows the focused node.
    setSelectionMode(QAbstractItemView::NoSelection);
    setIndentation(18);
    // Runs on later changes of the font object, so the constructor also applies the font once by
    // hand below.
    m_Font->OnChange = [this](QObject*) {
        setFont(ToQFont(*m_Font));
        viewport()->update();
    };
    setFont(ToQFont(*m_Font));
    SetColor(m_Color);
    m_Header->ShowColumns();
    connect(this, &QTreeView::expanded, this, &TBaseVirtualTree::ViewExpansionChanged);
    connect(this, &QTreeView::collapsed, this, &TBaseVirtualTree::ViewExpansionChanged);
    // The editor follows its cell when columns change; scrolling moves it with the viewport.
    connect(header(), &QHeaderView::sectionResized, this, &TBaseVirtualTree::PlaceEditor);
    connect(header(), &QHeaderView::sectionMoved, this, &TBaseVirtualTree::PlaceEditor);
    connect(header(), &QHeaderView::sectionResized, this, &TBaseVirtualTree::PlaceFixedColumn);
    connect(header(), &QHeaderView::sectionMoved, this, &TBaseVirtualTree::PlaceFixedColumn);
    // The node is looked up when the timer fires, not when it starts. FreeNode clears
    // m_FocusedNode, so a node freed in between is not edited.
    m_EditTimer.setSingleShot(true);
    connect(&m_EditTimer, &QTimer::timeout, this, [this] {
        if (m_FocusedNode)
            EditNode(m_FocusedNode, FocusedColumn());
    });
    // Drops reach the tree, whose OnDragOver and OnDragDrop decide about them.
    viewport()->setAcceptDrops(true);
    // Opens the node that is the drop target when the second is over. As with the edit timer, a
    // target freed meanwhile has been reset to null and nothing happens.
    m_DropExpandTimer.setSingleShot(true);
    m_DropExpandTimer.setInterval(1000);
    connect(&m_DropExpandTimer, &QTimer::timeout, this, [this] {
        if (m_DropTarget)
            SetExpanded(m_DropTarget, true);
    });
}

TBaseVirtualTree::~TBaseVirtualTree() {
    // The header view's sections go with the model; the columns keep their widths. The view lets
    // go of the model first, so freeing the nodes lays out nothing.
    RegisterTree(false);
    CloseEditor();
    // It paints through the tree, which is going.
    delete m_FixedView;
    // OverRows and PlaceFixedColumn test this pointer, so it must not dangle while the rest is
    // taken down.
    m_FixedView = nullptr;
    m_Header->m_View->Detach();
    // The tree's own members, the delegate and the model among them, are destroyed before the
    // QTreeView base, so the base must let go of both here.
    setItemDelegate(nullptr);
    setModel(nullptr);
    // The handler captures this and touches the viewport, so it is cut off before the teardown
    // goes on.
    m_Font->OnChange = nullptr;
    // The listener is still set during the clearing, so what the store reports about its nodes
    // reaches a tree whose members are all alive. It is taken away only afterwards.
    m_Store->Clear();
    m_Store->SetListener(nullptr);
}

// A count of 1 means this call closes the outermost update. With two nested updates the first call
// sees 2 and leaves the sorts pending, the second sees 1 and sorts before the store ends the
// update.
void TBaseVirtualTree::EndUpdate() {
    // Sorts put off during the update join its one reset.
    if (m_Store->UpdateCount() == 1)
        SortPending();
    m_Store->EndUpdate();
}

// With m_HandlerDepth above zero, calls that still use the tree are on the stack, so it is only
// hidden now and deleted later from the event loop. Otherwise it is gone on return. Either way the
// caller must not use it again, and it must have been created with new.
void TBaseVirtualTree::Free() {
    if (m_HandlerDepth > 0) {
        hide();
        deleteLater();
    } else {
        delete this;
    }
}

// A null Exception is reported as "unknown exception". The three parts go into one arg call, so a
// "%1" inside an exception's message is not replaced in turn. A store named Tree and the message
// "bad index" give "Tree.OnFreeNode... bad index".
void TBaseVirtualTree::ReportHandlerException(const char* EventName, const std::exception* Exception) const {
    ProtocolManager().SendToMainThread(
        ptException,
        QStringLiteral("%1.%2... %3")
            .arg(m_Store->ReportName(), QLatin1String(EventName),
                 Exception ? ExceptionMessage(*Exception) : QStringLiteral("unknown exception")));
}

// --- events ---

void TBaseVirtualTree::DoFreeNode(PVirtualNode Node) {
    CallHandler("OnFreeNode", OnFreeNode, this, Node);
}

void TBaseVirtualTree::DoExpanded(PVirtualNode Node) {
    CallHandler("OnExpanded", OnExpanded, this, Node);
}

void TBaseVirtualTree::DoCollapsed(PVirtualNode Node) {
    CallHandler("OnCollapsed", OnCollapsed, this, Node);
}

void TBaseVirtualTree::DoHeaderClick(const TVTHeaderHitInfo& HitInfo) {
    CallHandler("OnHeaderClick", OnHeaderClick, m_Header.get(), HitInfo);
}

void TBaseVirtualTree::DoHeaderMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    CallHandler("OnHeaderMouseDown", OnHeaderMouseDown, m_Header.get(), Button, Shift, X, Y);
}

void TBaseVirtualTree::DoHeaderMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    CallHandler("OnHeaderMouseUp", OnHeaderMouseUp, m_Header.get(), Button, Shift, X, Y);
}

// The hooks run before the user's handler, so the handler finds whatever they have already
// adjusted.
void TBaseVirtualTree::DoColumnResize(TColumnIndex Column) {
    RunColumnResizeHooks(Column);
    CallHandler("OnColumnResize", OnColumnResize, m_Header.get(), Column);
}

void TBaseVirtualTree::DoHeaderDragged(TColumnIndex Column, int OldPosition) {
    CallHandler("OnHeaderDragged", OnHeaderDragged, m_Header.get(), Column, OldPosition);
}

void TBaseVirtualTree::DoHeaderDrawQueryElements(THeaderPaintInfo& PaintInfo,
                                                 vt::THeaderPaintElements& Elements) {
    CallHandler("OnHeaderDrawQueryElements", OnHeaderDrawQueryElements, m_Header.get(), PaintInfo, Elements);
}

void TBaseVirtualTree::DoAdvancedHeaderDraw(THeaderPaintInfo& PaintInfo, vt::THeaderPaintElements Elements) {
    CallHandler("OnAdvancedHeaderDraw", OnAdvancedHeaderDraw, m_Header.get(), PaintInfo, Elements);
}

QString TBaseVirtualTree::CellText(PVirtualNode, TColumnIndex, vt::TVSTTextType) const {
    return {};
}

void TBaseVirtualTree::DoOwnerSearch(PVirtualNode aNode, TColumnIndex aColumn, const QString& aSearchString,
                                     bool& IsReady) {
    // Cleared first, so that a value left over in the caller's variable is not taken for an answer
    // when no handler sets it.
    IsReady = false;
    CallHandler("OnOwnerSearch", OnOwnerSearch, this, aNode, aColumn, aSearchString, IsReady);
}

// --- look and options ---

void TBaseVirtualTree::SetColor(TColor Value) {
    m_Color = Value;
    // Works on a copy of the current palette, so the roles other than Base keep their colours.
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, ToQColor(Value, Qt::white));
    setPalette(palette);
    viewport()->update();
}

// Copies the value into the tree's own font; null is ignored. Nothing is repainted here, as that
// is left to the OnChange handler set in the constructor.
void TBaseVirtualTree::SetFont(TFont* Value) {
    if (Value)
        m_Font->Assign(*Value);
}

void TBaseVirtualTree::SetColors(const TVTColors& Value) {
    m_Colors = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetIndent(int Value) {
    // Negative values count as 0, here and for both margins below.
    setIndentation(std::max(0, Value));
}

void TBaseVirtualTree::SetMargin(int Value) {
    m_Margin = std::max(0, Value);
    viewport()->update();
}

void TBaseVirtualTree::SetTextMargin(int Value) {
    m_TextMargin = std::max(0, Value);
    viewport()->update();
}

void TBaseVirtualTree::SetImages(TCustomImageList* Value) {
    m_Images = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetBackground(const QImage& Value) {
    m_Background = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetBackgroundOffsetX(int Value) {
    m_BackgroundOffsetX = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetBackgroundOffsetY(int Value) {
    m_BackgroundOffsetY = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetAutoOptions(vt::TVTAutoOptions Value) {
    // The state before the assignment decides. If automatic sorting was off, SortOrderChanged runs
    // with the new options in place, whether or not they switch it on; if it was on already, the
    // call is skipped.
    const bool sorted = AutoSorting();
    m_AutoOptions = Value;
    if (!sorted)
        SortOrderChanged();
}

void TBaseVirtualTree::SetMiscOptions(vt::TVTMiscOptions Value) {
    m_MiscOptions = Value;
    viewport()->update();
}

void TBaseVirtualTree::SetPaintOptions(vt::TVTPaintOptions Value) {
    m_PaintOptions = Value;
    // Qt draws the root level's decoration itself and has to be told. Other options are read when
    // needed, as toShowButtons is in GetHitTestInfoAt.
    setRootIsDecorated(Value.testFlag(vt::TVTPaintOption::toShowRoot));
    viewport()->update();
}

void TBaseVirtualTree::SetSelectionOptions(vt::TVTSelectionOptions Value) {
    m_SelectionOptions = Value;
    viewport()->update();
}

// --- the view follows the store ---

QModelIndex TBaseVirtualTree::IndexOf(PVirtualNode Node, TColumnIndex Column) const {
    return m_Model->IndexOf(Node, SectionOf(Column));
}

// An existing column's index is also its section. Any other value falls back to the main column,
// and to 0 if that is negative: an unknown column gives 2 with main column 2, and 0 with main
// column -1.
int TBaseVirtualTree::SectionOf(TColumnIndex Column) const {
    if (m_Header->Columns()->Items(Column))
        return Column;
    return std::max(0, m_Header->MainColumn());
}

// Qt requires the begin call before the rows change and the matching end call after, so the store
// must call these listener methods in pairs, with nothing else structural in between.
void TBaseVirtualTree::NodesAboutToBeInserted(PVirtualNode Parent, int First, int Last) {
    m_Model->BeginInsertNodes(Parent, First, Last);
}

void TBaseVirtualTree::NodesInserted(PVirtualNode Parent, int First, int Last) {
    m_Model->EndInsertNodes();
    // Must follow the end call, because the view can only expand rows the model already shows.
    RestoreExpansion(Parent, First, Last);
    QueueFitColumns();
}

void TBaseVirtualTree::NodesAboutToBeRemoved(PVirtualNode Parent, int First, int Last) {
    m_Model->BeginRemoveNodes(Parent, First, Last);
}

void TBaseVirtualTree::NodesRemoved() {
    m_Model->EndRemoveNodes();
}

void TBaseVirtualTree::NodeAboutToBeMoved(PVirtualNode SourceParent, int SourceRow,
                                          PVirtualNode DestinationParent, int DestinationRow) {
    // Kept because NodeMoved gets no arguments. Null stands for the top level.
    m_MoveDestination = DestinationParent;
    m_Model->BeginMoveNode(SourceParent, SourceRow, DestinationParent, DestinationRow);
}

// The range 0 to -1 is empty, so only the new parent itself is looked at, not the moved node or
// its siblings.
void TBaseVirtualTree::NodeMoved() {
    m_Model->EndMoveNode();
    // A parent that got its first child may be expanded in the store already.
    RestoreExpansion(m_MoveDestination, 0, -1);
}

void TBaseVirtualTree::AboutToReset() {
    // Until ResetDone the store and the view's rows may disagree, so GetNodeAt, GetDisplayRect and
    // ScrollIntoView return early and NodeExpansionChanged leaves the view alone.
    m_InReset = true;
    m_Model->BeginReset();
}

void TBaseVirtualTree::ResetDone() {
    m_Model->EndReset();
    // Cleared before the steps below, which need the view to answer and to scroll again.
    m_InReset = false;
    setUniformRowHeights(m_Store->OwnHeightCount() == 0);
    // A null parent means the top level. Three visible top nodes give the range 0 to 2; none gives
    // 0 to -1, which restores nothing.
    RestoreExpansion(nullptr, 0, m_Store->VisibleChildCount(nullptr) - 1);
    ShowFocusInView();
    QueueFitColumns();
}

void TBaseVirtualTree::NodesAboutToBeSorted() {
    m_Model->BeginSortNodes();
}

void TBaseVirtualTree::NodesSorted() {
    m_Model->EndSortNodes();
}

void TBaseVirtualTree::ExpandInView(PVirtualNode Node, bool& Relayout) {
    const QModelIndex index = m_Model->IndexOf(Node);
    if (isExpanded(index))
        return;
    // Laid out once afterwards instead of once per expanded node.
    if (!Relayout) {
        // While a layout is pending, Qt only records an expansion. The flag is shared by the calls
        // of one RestoreExpansion, so the layout is scheduled once, and only if something has to
        // be expanded.
        scheduleDelayedItemsLayout();
        Relayout = true;
    }
    // expand emits a signal that ends in ViewExpansionChanged; the flag keeps it from writing the
    // state back to the store.
    m_SyncingView = true;
    expand(index);
    m_SyncingView = false;
}

// The view forgets the expansion of rows it did not have; the store's is given back to the rows
// First .. Last of Parent and everything below them, and to Parent itself.
void TBaseVirtualTree::RestoreExpansion(PVirtualNode Parent, int First, int Last) {
    bool relayout = false;
    if (Parent && m_Store->Expanded(Parent) && m_Store->IsVisibleBranch(Parent))
        ExpandInView(Parent, relayout);
    // An explicit stack instead of recursion, so a very deep tree cannot exhaust the call stack.
    std::vector<PVirtualNode> pending;
    for (int row = First; row <= Last; ++row)
        pending.push_back(m_Store->VisibleChild(Parent, row));
    while (!pending.empty()) {
        PVirtualNode node = pending.back();
        pending.pop_back();
        // A node without visible children is passed over even if the store has it expanded.
        // NodesInserted and NodeMoved come back to it as the Parent when it gets some.
        const int children = m_Store->VisibleChildCount(node);
        if (children == 0)
            continue;
        if (m_Store->Expanded(node))
            ExpandInView(node, relayout);
        // Done for collapsed nodes too, so that an expanded node below a collapsed one is already
        // open when its parent is opened.
        for (int row = 0; row < children; ++row)
            pending.push_back(m_Store->VisibleChild(node, row));
    }
}

void TBaseVirtualTree::NodeExpansionChanged(PVirtualNode Node) {
    const bool expanded = m_Store->Expanded(Node);
    // Only the view's part depends on this test. The OnExpanded or OnCollapsed handler further
    // down runs during a reset and for hidden branches as well.
    if (!m_InReset && m_Store->IsVisibleBranch(Node)) {
        const QModelIndex index = m_Model->IndexOf(Node);
        if (isExpanded(index) != expanded) {
            m_SyncingView = true;
            setExpanded(index, expanded);
            m_SyncingView = false;
        }
    }
    if (expanded)
        DoExpanded(Node);
    else
        DoCollapsed(Node);
}

// The user opened or closed a node in the view: the store decides and the view follows it.
void TBaseVirtualTree::ViewExpansionChanged(const QModelIndex& Index) {
    if (m_SyncingView)
        return;
    PVirtualNode node = m_Model->NodeOf(Index);
    m_Store->SetExpanded(node, isExpanded(Index));
    // The store may not have taken the change. If the user opens a node and the store keeps it
    // collapsed, the view says true and the store false, so the view is closed again, with the
    // flag set to stop a second round.
    if (isExpanded(Index) != m_Store->Expanded(node)) {
        m_SyncingView = true;
        setExpanded(Index, m_Store->Expanded(node));
        m_SyncingView = false;
    }
}

// Null means a change not tied to one node, and all rows are laid out again. A node that is not in
// a visible branch is not passed on to the model.
void TBaseVirtualTree::NodeChanged(PVirtualNode Node) {
    HeightsChanged();
    if (Node && m_Store->IsVisibleBranch(Node))
        m_Model->NodeChanged(Node);
    else if (!Node)
        scheduleDelayedItemsLayout();
}

// With uniform heights Qt measures one row and uses the result for all, which fails once a node
// has its own height. Only the change between none and some matters: going from 0 to 1 lays out
// again, from 1 to 2 does not.
void TBaseVirtualTree::HeightsChanged() {
    const bool uniform = m_Store->OwnHeightCount() == 0;
    if (uniform != uniformRowHeights()) {
        setUniformRowHeights(uniform);
        scheduleDelayedItemsLayout();
    }
}

// Each pointer to the node that the tree keeps between events is dropped here. A new member of
// that kind needs its own check, or it would dangle after the node is freed.
void TBaseVirtualTree::FreeNode(PVirtualNode Node) {
    if (Node == m_FocusedNode)
        m_FocusedNode = nullptr;
    if (Node == m_Anchor)
        m_Anchor = nullptr;
    if (Node == m_CheckPress)
        m_CheckPress = nullptr;
    if (Node == m_HotNode)
        m_HotNode = nullptr;
    if (Node == m_PressNode)
        m_PressNode = nullptr;
    if (Node == m_DropTarget)
        m_DropTarget = nullptr;
    if (m_Editor && m_Editor->Node() == Node)
        CancelEditNode();
    if (!m_SortPending.empty())
        m_SortPending.erase(Node);
    // Comes last, so a handler that calls back into the tree no longer meets the node as focus,
    // anchor, drop target or edited node.
    DoFreeNode(Node);
}

// --- geometry ---

int TBaseVirtualTree::ClientWidth() const {
    return viewport()->width();
}

// Qt repaints instead of scrolling the viewport when the step is larger than the viewport, and its
// children (the editor, controls over cells) would then stay where they were.
void TBaseVirtualTree::scrollContentsBy(int DX, int DY) {
    // The positions before the step show which children Qt has moved itself. For a step of -40, a
    // child at y 100 that is now at 60 is left alone; one still at 100 is moved to 60 here.
    const QList<QWidget*> children = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    std::vector<QPoint> before;
    before.reserve(size_t(children.size()));
    for (QWidget* child : children)
        before.push_back(child->pos());
    QTreeView::scrollContentsBy(DX, DY);
    for (qsizetype i = 0; i < children.size(); ++i)
        if (children.at(i)->pos() == before[size_t(i)])
            children.at(i)->move(before[size_t(i)] + QPoint(DX, DY));
    if (DX != 0)
        PlaceFixedColumn();
}

void TBaseVirtualTree::updateGeometries() {
    QTreeView::updateGeometries();
    PlaceFixedColumn();
}

bool TBaseVirtualTree::OverRows(QPoint Point) const {
    if (viewport()->rect().contains(Point))
        return true;
    if (!m_FixedView || !m_FixedView->isVisible())
        return false;
    // Points are in viewport coordinates, where a scrolled column can start left of 0. With the
    // column at -50 and the fixed view 80 wide, the area runs from -50 to 29, so x -20 still
    // counts as over the rows.
    const int left = columnViewportPosition(m_FixedView->Section());
    return QRect(left, 0, m_FixedView->width(), viewport()->height()).contains(Point);
}

// Only the first visible column can be fixed. The extra view is created when first needed and then
// kept; if no column is fixed any more it is given section -1 instead of being deleted.
void TBaseVirtualTree::PlaceFixedColumn() {
    const TVirtualTreeColumns& columns = *m_Header->Columns();
    const TVirtualTreeColumn* first = columns.Items(columns.GetFirstVisibleColumn());
    const bool fixed = first && first->Options().testFlag(vt::TVTColumnOption::coFixed);
    if (!fixed && !m_FixedView)
        return;
    if (!m_FixedView)
        m_FixedView = new TVTFixedColumnView(*this);
    m_FixedView->Place(fixed ? SectionOf(first->Index()) : -1);
}

bool TBaseVirtualTree::viewportEvent(QEvent* Event) {
    if (Event->type() == QEvent::ToolTip)
        return ShowHintAt(static_cast<QHelpEvent*>(Event));
    const bool handled = QTreeView::viewportEvent(Event);
    // After Qt has handled the event, so the columns are fitted to a viewport whose resize is
    // complete.
    if (Event->type() == QEvent::Resize)
        m_Header->AdjustWidths();
    return handled;
}

// Only the y of P matters, so a point to the right of the last column still finds its row. The
// result is null below the last row or when all sections are hidden. NodeTop is written only when
// a node is found.
PVirtualNode TBaseVirtualTree::GetNodeAt(const QPoint& P, int* NodeTop) const {
    Settled();
    if (m_InReset)
        return nullptr;
    // Any shown section finds the row; the node is the row's whatever the column.
    const QHeaderView* view = header();
    for (int visual = 0; visual < view->count(); ++visual) {
        const int section = view->logicalIndex(visual);
        if (view->isSectionHidden(section))
            continue;
        const QModelIndex index = indexAt(QPoint(view->sectionViewportPosition(section), P.y()));
        if (!index.isValid())
            return nullptr;
        if (NodeTop)
            *NodeTop = visualRect(index).top();
        return m_Model->NodeOf(index);
    }
    return nullptr;
}

THitInfo TBaseVirtualTree::GetHitTestInfoAt(int X, int Y) const {
    using vt::THitPosition;
    THitInfo info;
    int top = 0;
    info.HitNode = GetNodeAt(QPoint(X, Y), &top);
    info.HitColumn = m_Header->Columns()->ColumnFromPosition(QPoint(X, Y));
    if (!info.HitNode) {
        info.HitPositions = THitPosition::hiNowhere;
        return info;
    }
    info.HitPositions = THitPosition::hiOnItem;
    // To the right of the last column there is no section, and the result stays at hiOnItem
    // without a finer position.
    const int section = header()->logicalIndexAt(X);
    if (section < 0)
        return info;
    const TColumnIndex column = m_Model->ColumnOf(section);
    const QRect cell = SectionRect(section, top, m_Store->NodeHeight(info.HitNode));
    // In the main column the content starts behind the indentation, whose last step holds the
    // expand button of a node with children.
    const int indentationEnd = cell.left() + IndentOf(info.HitNode);
    // With the cell at 0, an indent of 54 and steps of 18, the button takes x 36 to 53. There x 40
    // is a button if the node has visible children and buttons are shown; x 20 is plain
    // indentation.
    if (IsMainColumn(column) && X < indentationEnd) {
        const bool button = m_PaintOptions.testFlag(vt::TVTPaintOption::toShowButtons) &&
                            X >= indentationEnd - indentation() &&
                            m_Store->VisibleChildCount(info.HitNode) > 0;
        info.HitPositions |= button ? THitPosition::hiOnItemButton : THitPosition::hiOnItemIndent;
        return info;
    }
    // The picture's index comes from the paint events, as when the cell is painted.
    TCellLayout layout = CellLayout(info.HitNode, column, cell);
    const_cast<TBaseVirtualTree*>(this)->PlaceContent(layout, info.HitNode, column);
    // The label is what remains, so blank space behind the text counts as label too.
    if (layout.CheckBox.contains(X, Y))
        info.HitPositions |= THitPosition::hiOnItemCheckbox;
    else if (layout.Image.contains(X, Y))
        info.HitPositions |= THitPosition::hiOnNormalIcon;
    else
        info.HitPositions |= THitPosition::hiOnItemLabel;
    return info;
}

QRect TBaseVirtualTree::GetDisplayRect(PVirtualNode Node, TColumnIndex Column, bool TextOnly) const {
    if (m_InReset || !Settled().FullyVisible(Node))
        return {};
    const int section = SectionOf(Column);
    QRect rect = visualRect(m_Model->IndexOf(Node, section));
    if (!TextOnly && rect.isValid()) {
        // Qt's rectangle leaves out the indentation in the tree column. The order matters: setLeft
        // keeps the right edge, and setWidth then sets it. From left 36 and width 164, a column at
        // 0 of width 200 gives exactly 0 and 200; the other way round the width would end as 236.
        rect.setLeft(columnViewportPosition(section));
        rect.setWidth(columnWidth(section));
    }
    return rect;
}

void TBaseVirtualTree::ScrollIntoView(PVirtualNode Node, bool Center, bool Horizontally) {
    if (m_InReset || !Settled().IsValidNode(Node) || !m_Store->IsVisibleBranch(Node))
        return;
    std::vector<PVirtualNode> collapsed;
    for (PVirtualNode parent = Node->Parent(); parent; parent = parent->Parent())
        if (!m_Store->Expanded(parent))
            collapsed.push_back(parent);
    // Collected from the node upwards and opened in reverse, so the outermost ancestor opens
    // first. The node itself is not expanded.
    for (auto it = collapsed.rbegin(); it != collapsed.rend(); ++it)
        m_Store->SetExpanded(*it, true);
    // scrollTo may also move sideways to show the cell, so the position is kept and put back
    // unless the caller wants that.
    const int horizontal = horizontalScrollBar()->value();
    scrollTo(IndexOf(Node, Horizontally ? FocusedColumn() : m_Header->MainColumn()),
             Center ? PositionAtCenter : EnsureVisible);
    if (!Horizontally)
        horizontalScrollBar()->setValue(horizontal);
}

} // namespace korvanta
