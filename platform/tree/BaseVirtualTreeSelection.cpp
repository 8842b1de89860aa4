// TBaseVirtualTree: selection and focus, by mouse, keys and code, through one routine.
#include "tree/BaseVirtualTree.h"

#include "tree/VTHeader.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <utility>

namespace korvanta {

using vt::TVTSelectionOption;

// --- the public calls ---

TColumnIndex TBaseVirtualTree::FocusedColumn() const {
    // The stored index may no longer belong to a column; Items() then gives null and the main
    // column stands in. Other methods therefore ask here instead of reading m_FocusedColumn.
    return m_Header->Columns()->Items(m_FocusedColumn) ? m_FocusedColumn : m_Header->MainColumn();
}

bool TBaseVirtualTree::AllowFocus(TColumnIndex Column) const {
    // A tree without columns has just NoColumn to focus. Otherwise the column must exist, be
    // visible and carry coAllowFocus.
    if (m_Header->Columns()->Count() == 0)
        return Column == NoColumn;
    const TVirtualTreeColumn* column = m_Header->Columns()->Items(Column);
    return column && column->Visible() && column->Options().testFlag(vt::TVTColumnOption::coAllowFocus);
}

void TBaseVirtualTree::SetFocusedNode(PVirtualNode Node) {
    // Null is accepted and takes the focus away, while an invalid node is ignored. The selection
    // stays as it is, and OnFocusChanging can still refuse the move.
    if (!Node || m_Store->IsValidNode(Node))
        MoveFocus(Node, FocusedColumn(), TSelectMode::None);
}

void TBaseVirtualTree::SetFocusedColumn(TColumnIndex Column) {
    if (AllowFocus(Column))
        MoveFocus(m_FocusedNode, Column, TSelectMode::None);
}

void TBaseVirtualTree::SetSelected(PVirtualNode Node, bool Value) {
    if (!m_Store->IsValidNode(Node))
        return;
    // Deselecting needs no reference node or constraint, so it goes straight to the store and
    // repaints only after a real change.
    if (!Value) {
        if (m_Store->SetSelected(Node, false))
            viewport()->update();
        return;
    }
    const bool multi = m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect);
    // With multi-selection the new node is measured against the first one already selected, which
    // is how the sibling and level constraints keep the selection uniform. A node that is its own
    // reference meets both.
    PVirtualNode first = m_Store->GetFirstSelected();
    SelectNodes({Node}, !multi, multi && first ? first : Node);
}

void TBaseVirtualTree::ClearSelection() {
    if (m_Store->SelectedCount() == 0)
        return;
    // The next node is asked for after this one was deselected, so GetNextSelected has to work
    // from a node that is no longer selected. SelectNodes clears the selection in the same manner.
    for (PVirtualNode node = m_Store->GetFirstSelected(); node; node = m_Store->GetNextSelected(node))
        m_Store->SetSelected(node, false);
    viewport()->update();
}

void TBaseVirtualTree::SelectAll(bool VisibleOnly) {
    if (!m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect))
        return;
    const TVTNodeStore& store = Settled();
    // The nodes are gathered first and selected afterwards, so that SelectNodes can apply the
    // constraints to them in one go.
    std::vector<PVirtualNode> nodes;
    nodes.reserve(VisibleOnly ? store.VisibleCount() : store.TotalCount());
    for (PVirtualNode node = VisibleOnly ? store.GetFirstVisible() : store.GetFirst(); node;
         node = VisibleOnly ? store.GetNextVisible(node) : store.GetNext(node))
        nodes.push_back(node);
    if (nodes.empty())
        return;
    PVirtualNode first = store.GetFirstSelected();
    // Nodes already selected stay so. With the level constraint and nothing selected before, the
    // first node's level decides which others join.
    SelectNodes(nodes, false, first ? first : nodes.front());
}

// --- the one routine ---

// Asks OnFocusChanging when node or column change; refused, nothing changes. Otherwise the
// selection changes by Mode, the focus moves, and OnFocusChanged follows.
bool TBaseVirtualTree::MoveFocus(PVirtualNode Node, TColumnIndex Column, TSelectMode Mode) {
    const PVirtualNode oldNode = m_FocusedNode;
    const TColumnIndex oldColumn = FocusedColumn();
    // A click on the focused node raises no focus events but still goes on to the selection, so
    // that Ctrl can toggle it.
    const bool changed = Node != oldNode || Column != oldColumn;
    if (changed && !DoFocusChanging(oldNode, Node, oldColumn, Column))
        return false;
    // The handler may have deleted the node or moved the focus itself.
    if ((Node && !m_Store->IsValidNode(Node)) || m_FocusedNode != oldNode)
        return false;
    // Selection, focus members and Qt's current index are brought up to date in this order before
    // OnFocusChanged, so its handler finds the new state.
    ApplySelection(Node, Mode);
    m_FocusedNode = Node;
    m_FocusedColumn = Column;
    // The range modes leave the anchor alone. After a click on row 3, Shift with row 7 selects 3
    // to 7, and Shift with row 5 then selects 3 to 5. The other modes, None included, move the
    // anchor along with the focus.
    if (Mode != TSelectMode::Range && Mode != TSelectMode::AddRange)
        m_Anchor = Node;
    ShowFocusInView();
    viewport()->update();
    if (changed)
        DoFocusChanged(Node, Column);
    return true;
}

void TBaseVirtualTree::ApplySelection(PVirtualNode Node, TSelectMode Mode) {
    if (!Node || Mode == TSelectMode::None)
        return;
    // Without multi-selection the toggle and range modes also come down to selecting this one
    // node.
    if (!m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect))
        Mode = TSelectMode::Single;
    switch (Mode) {
    case TSelectMode::None:
        break;
    case TSelectMode::Single:
        SelectNodes({Node}, true, Node);
        break;
    case TSelectMode::Toggle:
        // Removing a node needs no check against the constraints; adding one is measured against
        // the first selected node.
        if (m_Store->Selected(Node)) {
            m_Store->SetSelected(Node, false);
            viewport()->update();
        } else {
            PVirtualNode first = m_Store->GetFirstSelected();
            SelectNodes({Node}, false, first ? first : Node);
        }
        break;
    case TSelectMode::Range:
    case TSelectMode::AddRange: {
        // From the anchor to the node in visible order, constrained by the anchor.
        PVirtualNode anchor =
            m_Store->IsValidNode(m_Anchor) && m_Store->FullyVisible(m_Anchor) ? m_Anchor : Node;
        PVirtualNode from = anchor;
        PVirtualNode to = Node;
        // The loop below walks forward only, so the earlier node has to come first. The anchor
        // variable is not swapped, because it remains the reference for the constraints.
        if (m_Store->AbsoluteIndex(from) > m_Store->AbsoluteIndex(to))
            std::swap(from, to);
        std::vector<PVirtualNode> range;
        for (PVirtualNode node = from; node; node = m_Store->GetNextVisible(node)) {
            range.push_back(node);
            if (node == to)
                break;
        }
        SelectNodes(range, Mode == TSelectMode::Range, anchor);
        break;
    }
    }
}

// Selects those of Nodes the options allow, measured against Reference; Replace first clears the
// selection. Without toMultiSelect only the first allowed node.
void TBaseVirtualTree::SelectNodes(const std::vector<PVirtualNode>& Nodes, bool Replace,
                                   PVirtualNode Reference) {
    const bool multi = m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect);
    const bool sameParent = m_SelectionOptions.testFlag(TVTSelectionOption::toSiblingSelectConstraint);
    const bool sameLevel = m_SelectionOptions.testFlag(TVTSelectionOption::toLevelSelectConstraint);
    // Reference must not be null when a constraint is on. Callers look it up before the call,
    // since the clearing below would lose the first selected node.
    const int level = sameLevel ? m_Store->GetNodeLevel(Reference) : 0;
    // The clearing comes before the nodes are examined: replacing the selection with a disabled
    // node leaves nothing selected.
    if (Replace || !multi)
        for (PVirtualNode node = m_Store->GetFirstSelected(); node; node = m_Store->GetNextSelected(node))
            m_Store->SetSelected(node, false);
    for (PVirtualNode node : Nodes) {
        // With the level constraint and a reference on level 1, nodes on levels 1, 2 and 1 lose
        // the middle one; the loop goes on past it.
        if (m_Store->IsDisabled(node) || (sameParent && node->Parent() != Reference->Parent()) ||
            (sameLevel && m_Store->GetNodeLevel(node) != level))
            continue;
        m_Store->SetSelected(node, true);
        if (!multi)
            break;
    }
    viewport()->update();
}

// Qt's current index follows the focused node, without scrolling to it.
void TBaseVirtualTree::ShowFocusInView() {
    if (m_InReset)
        return;
    const bool autoScroll = hasAutoScroll();
    // Qt scrolls to a new current index while auto-scroll is on, so it is switched off for the
    // change and the earlier setting put back.
    setAutoScroll(false);
    // A node inside a collapsed or hidden branch has no row to point at, so Qt's index is cleared
    // although m_FocusedNode keeps the node. NoUpdate leaves Qt's own selection alone, as the
    // selection is kept in the store.
    if (m_FocusedNode && m_Store->IsVisibleBranch(m_FocusedNode))
        selectionModel()->setCurrentIndex(IndexOf(m_FocusedNode, FocusedColumn()),
                                          QItemSelectionModel::NoUpdate);
    else
        selectionModel()->clearCurrentIndex();
    setAutoScroll(autoScroll);
}

bool TBaseVirtualTree::DoFocusChanging(PVirtualNode OldNode, PVirtualNode NewNode, TColumnIndex OldColumn,
                                       TColumnIndex NewColumn) {
    // Starts as true, so the focus moves unless a handler objects.
    bool allowed = true;
    CallHandler("OnFocusChanging", OnFocusChanging, this, OldNode, NewNode, OldColumn, NewColumn, allowed);
    return allowed;
}

void TBaseVirtualTree::DoFocusChanged(PVirtualNode Node, TColumnIndex Column) {
    CallHandler("OnFocusChanged", OnFocusChanged, this, Node, Column);
}

// --- mouse and keys ---

// Qt's own press handling is left out: it would select by Qt's rules, move its current index and
// toggle expansion a second time on release.
void TBaseVirtualTree::PressSelect(QMouseEvent* Event) {
    using vt::THitPosition;
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    // A new press with another button also drops a check box press still waiting for its release.
    m_CheckPress = nullptr;
    const QPoint point = Event->position().toPoint();
    const THitInfo hit = GetHitTestInfoAt(point.x(), point.y());
    PVirtualNode node = hit.HitNode;
    const bool shift = Event->modifiers().testFlag(Qt::ShiftModifier);
    const bool ctrl = Event->modifiers().testFlag(Qt::ControlModifier);
    // The clicked column takes the focus only with toExtendedFocus and when it may have it;
    // otherwise the column stays and just the node changes.
    const TColumnIndex column =
        m_SelectionOptions.testFlag(TVTSelectionOption::toExtendedFocus) && AllowFocus(hit.HitColumn)
            ? hit.HitColumn
            : FocusedColumn();
    switch (Event->button()) {
    case Qt::LeftButton:
        // Check box and button are tested before the node, and both return early, so using them
        // changes neither focus nor selection.
        if (hit.HitPositions.testFlag(THitPosition::hiOnItemCheckbox)) {
            // The box changes when the button comes up over it again.
            m_CheckPress = node;
            return;
        }
        if (hit.HitPositions.testFlag(THitPosition::hiOnItemButton)) {
            SetExpanded(node, !Expanded(node));
            return;
        }
        // A plain press on empty space clears the selection but keeps the focus. With Shift or
        // Ctrl held the selection survives, so a missed click does not destroy it.
        if (!node) {
            if (!shift && !ctrl)
                ClearSelection();
            return;
        }
        if (!m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect))
            MoveFocus(node, column, TSelectMode::Single);
        else if (shift)
            MoveFocus(node, column, ctrl ? TSelectMode::AddRange : TSelectMode::Range);
        else
            MoveFocus(node, column, ctrl ? TSelectMode::Toggle : TSelectMode::Single);
        return;
    case Qt::RightButton:
        // A selected node keeps the selection it belongs to, for the context menu.
        if (node && m_SelectionOptions.testFlag(TVTSelectionOption::toRightClickSelect))
            MoveFocus(node, column, m_Store->Selected(node) ? TSelectMode::None : TSelectMode::Single);
        return;
    default:
        return;
    }
}

void TBaseVirtualTree::ReleaseCheck(QMouseEvent* Event) {
    // The pending press is taken and cleared at once, so a release uses it up whichever button
    // came up.
    PVirtualNode pressed = std::exchange(m_CheckPress, nullptr);
    if (!pressed || Event->button() != Qt::LeftButton)
        return;
    const QPoint point = Event->position().toPoint();
    const THitInfo hit = GetHitTestInfoAt(point.x(), point.y());
    // Moving off the box before letting go cancels the click, and so does coming up over another
    // node's box.
    if (hit.HitNode == pressed && hit.HitPositions.testFlag(vt::THitPosition::hiOnItemCheckbox))
        CheckClick(pressed);
}

bool TBaseVirtualTree::HandleNavigationKey(QKeyEvent* Event) {
    const Qt::KeyboardModifiers keys = Event->modifiers();
    const bool shift = keys.testFlag(Qt::ShiftModifier);
    const bool ctrl = keys.testFlag(Qt::ControlModifier);
    CursorAction action = MoveDown;
    switch (Event->key()) {
    case Qt::Key_Up:
        action = MoveUp;
        break;
    case Qt::Key_Down:
        action = MoveDown;
        break;
    case Qt::Key_Home:
        action = MoveHome;
        break;
    case Qt::Key_End:
        action = MoveEnd;
        break;
    case Qt::Key_PageUp:
        action = MovePageUp;
        break;
    case Qt::Key_PageDown:
        action = MovePageDown;
        break;
    case Qt::Key_Left:
        action = MoveLeft;
        break;
    case Qt::Key_Right:
        action = MoveRight;
        break;
    case Qt::Key_Space:
        // False reports the key as not handled here; true means it was used, even if nothing
        // moved.
        if (!m_MiscOptions.testFlag(vt::TVTMiscOption::toCheckSupport) ||
            m_Store->CheckType(m_FocusedNode) == vt::TCheckType::ctNone)
            return false;
        CheckClick(m_FocusedNode);
        return true;
    case Qt::Key_A:
        if (!ctrl || shift || !m_SelectionOptions.testFlag(TVTSelectionOption::toMultiSelect))
            return false;
        SelectAll(true);
        return true;
    default:
        return false;
    }
    // Left and Right can expand or collapse the focused node inside moveCursor. It then returns
    // the focused cell, and the comparison below ends the handling without a focus change.
    const QModelIndex target = moveCursor(action, keys);
    PVirtualNode node = TVTItemModel::NodeOf(target);
    const TColumnIndex column = m_Model->ColumnOf(target.column());
    if (!node || (node == m_FocusedNode && column == FocusedColumn()))
        return true;
    // Ctrl moves only the focus, Shift extends the selection from the anchor (Ctrl+Shift adds to
    // it); a step to another column keeps the selection.
    TSelectMode mode = TSelectMode::Single;
    if (node == m_FocusedNode || (ctrl && !shift))
        mode = TSelectMode::None;
    else if (shift)
        mode = ctrl ? TSelectMode::AddRange : TSelectMode::Range;
    // Scrolling waits for MoveFocus to succeed, so a refused move leaves the view where it is.
    if (MoveFocus(node, column, mode))
        ScrollIntoView(node, false, m_SelectionOptions.testFlag(TVTSelectionOption::toExtendedFocus));
    return true;
}

QModelIndex TBaseVirtualTree::moveCursor(CursorAction Action, Qt::KeyboardModifiers) {
    const TVTNodeStore& store = Settled();
    // A focused node that is not fully visible counts as none, and the arrow keys then start at
    // the first visible row.
    PVirtualNode focused = store.FullyVisible(m_FocusedNode) ? m_FocusedNode : nullptr;
    TColumnIndex column = FocusedColumn();
    // The row a page further down (up): as far as the rows passed fit into the viewport.
    auto pageStep = [&](bool Down) {
        PVirtualNode node = focused ? focused : store.GetFirstVisible();
        int room = viewport()->height();
        while (node) {
            PVirtualNode next = Down ? store.GetNextVisible(node) : store.GetPreviousVisible(node);
            if (!next || (room -= store.NodeHeight(next)) < 0)
                break;
            node = next;
        }
        return node;
    };
    PVirtualNode target = nullptr;
    switch (Action) {
    case MoveUp:
    case MovePrevious:
        target = focused ? store.GetPreviousVisible(focused) : store.GetFirstVisible();
        break;
    case MoveDown:
    case MoveNext:
        target = focused ? store.GetNextVisible(focused) : store.GetFirstVisible();
        break;
    case MoveHome:
        target = store.GetFirstVisible();
        break;
    case MoveEnd:
        target = store.GetLastVisible();
        break;
    case MovePageUp:
    case MovePageDown:
        target = pageStep(Action == MovePageDown);
        break;
    case MoveLeft:
    case MoveRight: {
        if (!focused) {
            target = store.GetFirstVisible();
            break;
        }
        const bool left = Action == MoveLeft;
        if (m_SelectionOptions.testFlag(TVTSelectionOption::toExtendedFocus)) {
            const TVirtualTreeColumns& columns = *m_Header->Columns();
            TColumnIndex next = column;
            // Skips visible columns that may not take the focus. A negative index means there is
            // none left on that side, and the key then acts on the tree structure as it does
            // without toExtendedFocus.
            do
                next = left ? columns.GetPreviousVisibleColumn(next) : columns.GetNextVisibleColumn(next);
            while (next >= 0 && !AllowFocus(next));
            if (next >= 0) {
                column = next;
                target = focused;
                break;
            }
        }
        const bool children = store.VisibleChildCount(focused) > 0;
        // Left first collapses an expanded node and, pressed again, goes to its parent. Right
        // first expands and then goes to the first shown child. Expanding or collapsing leaves
        // target null, which keeps the focus on the node.
        if (left && children && store.Expanded(focused))
            SetExpanded(focused, false);
        else if (left && focused->Parent())
            target = focused->Parent();
        else if (!left && children && !store.Expanded(focused))
            SetExpanded(focused, true);
        else if (!left && children)
            target = store.VisibleChild(focused, 0);
        break;
    }
    }
    // At the first or last row there is no neighbour, so the focused node is returned again. The
    // index is invalid only when there is no focused row to fall back on either.
    if (!target)
        target = focused;
    return target ? IndexOf(target, column) : QModelIndex();
}

} // namespace korvanta
