// TBaseVirtualTree: keys, mouse and focus in the class library's order, the incremental search,
// hints, and the hook chains that cell pickers join.
#include "tree/BaseVirtualTree.h"

#include "core/Keys.h"
#include "forms/Application.h"
#include "tree/VTEdit.h"
#include "tree/VTHeader.h"
#include "tree/VTHookChain_p.h"
#include "tree/VTItemModel_p.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace korvanta {

using vt::THitPosition;

namespace {

// Every tree alive, in the order they were made.
QList<TBaseVirtualTree*>& VirtualTreeRegistry() {
    // Built on first use, so even a tree made during static initialisation finds the list ready.
    static QList<TBaseVirtualTree*> trees;
    return trees;
}

// The character a key typed, as far as the class library passed it to OnKeyPress: printable
// text, Backspace, Enter and Esc; navigation keys and Ctrl combinations type nothing.
QChar VirtualTreeTypedCharacter(const QKeyEvent* Event) {
    const QString text = Event->text();
    if (text.isEmpty())
        return {};
    const QChar c = text.at(0);
    const char16_t code = c.unicode();
    // A null character tells the caller that nothing was typed. 'a' (0x61) passes, while Tab (9),
    // the code 3 of Ctrl+C and Delete (0x7F) do not.
    if (code == 8 || code == 13 || code == 27 || (code >= 0x20 && code != 0x7F))
        return c;
    return {};
}

} // namespace

// Hands out a copy, so a caller's loop is not upset when trees come or go meanwhile. The copy
// keeps no tree alive, so a pointer in it may outlast its tree.
QList<TBaseVirtualTree*> TBaseVirtualTree::AllVirtualTrees() {
    return VirtualTreeRegistry();
}

// Call it once with true and once with false for each tree: append does not look for duplicates,
// and removeOne takes out a single entry.
void TBaseVirtualTree::RegisterTree(bool Alive) {
    if (Alive)
        VirtualTreeRegistry().append(this);
    else
        VirtualTreeRegistry().removeOne(this);
}

// --- hook chains ---

THookId TBaseVirtualTree::NextHookId() {
    // One counter serves all the chains, so an id stands for one hook in one chain. RemoveHook
    // depends on this.
    return ++m_Hooks->LastId;
}

// Defines one Add method for each use. The id is drawn before the hook is stored, so that the
// chain can hand it to the callback that removes the hook, and the caller gets the same id for
// RemoveHook.
#define KORVANTA_VT_ADD_HOOK(Method, Type, Chain)                                                            \
    THookId TBaseVirtualTree::Method(Type Hook, QObject* Context) {                                          \
        const THookId id = NextHookId();                                                                     \
        m_Hooks->Chain.Add(id, std::move(Hook), Context, this, [this](THookId Id) { RemoveHook(Id); });      \
        return id;                                                                                           \
    }
// A new chain needs a line here, a Remove call in RemoveHook and a place that runs it; without the
// second its hooks could not be removed by id.
KORVANTA_VT_ADD_HOOK(AddAfterCellPaintHook, TVTAfterCellPaintEvent, AfterCellPaint)
KORVANTA_VT_ADD_HOOK(AddAfterItemPaintHook, TVTAfterItemPaintEvent, AfterItemPaint)
KORVANTA_VT_ADD_HOOK(AddClickHook, TNotifyEvent, Click)
KORVANTA_VT_ADD_HOOK(AddDblClickHook, TNotifyEvent, DblClick)
KORVANTA_VT_ADD_HOOK(AddMouseDownHook, TMouseEvent, MouseDown)
KORVANTA_VT_ADD_HOOK(AddMouseUpHook, TMouseEvent, MouseUp)
KORVANTA_VT_ADD_HOOK(AddMouseMoveHook, TMouseMoveEvent, MouseMove)
KORVANTA_VT_ADD_HOOK(AddKeyPressHook, TKeyPressEvent, KeyPress)
KORVANTA_VT_ADD_HOOK(AddColumnResizeHook, TVTHeaderNotifyEvent, ColumnResize)
#undef KORVANTA_VT_ADD_HOOK

void TBaseVirtualTree::RemoveHook(THookId Id) {
    THooks& h = *m_Hooks;
    // The || stops at the chain that held the id. Since ids are not shared between chains, the
    // order does not matter, and an unknown id changes nothing.
    h.AfterCellPaint.Remove(Id) || h.AfterItemPaint.Remove(Id) || h.Click.Remove(Id) ||
        h.DblClick.Remove(Id) || h.MouseDown.Remove(Id) || h.MouseUp.Remove(Id) || h.MouseMove.Remove(Id) ||
        h.KeyPress.Remove(Id) || h.ColumnResize.Remove(Id);
}

void TBaseVirtualTree::RunAfterCellPaintHooks(TCanvas& Canvas, PVirtualNode Node, TColumnIndex Column,
                                              const QRect& CellRect) {
    m_Hooks->AfterCellPaint.Each(false, [&](const TVTAfterCellPaintEvent& Hook) {
        CallHandler("OnAfterCellPaint", Hook, this, Canvas, Node, Column, CellRect);
        return true;
    });
}

void TBaseVirtualTree::RunAfterItemPaintHooks(TCanvas& Canvas, PVirtualNode Node, const QRect& ItemRect) {
    m_Hooks->AfterItemPaint.Each(false, [&](const TVTAfterItemPaintEvent& Hook) {
        CallHandler("OnAfterItemPaint", Hook, this, Canvas, Node, ItemRect);
        return true;
    });
}

// Key is passed by reference, so a hook can replace the character for the hooks after it and for
// OnKeyPress. A hook that sets it to null uses the key up: the callback answers false, and on a
// false result keyPressEvent stops before OnKeyPress.
bool TBaseVirtualTree::RunKeyPressHooks(QChar& Key) {
    return m_Hooks->KeyPress.Each(true, [&](const TKeyPressEvent& Hook) {
        CallHandler("OnKeyPress", Hook, this, Key);
        return !Key.isNull();
    });
}

void TBaseVirtualTree::RunColumnResizeHooks(TColumnIndex Column) {
    m_Hooks->ColumnResize.Each(true, [&](const TVTHeaderNotifyEvent& Hook) {
        // The sender is the header, not the tree as in the other chains.
        CallHandler("OnColumnResize", Hook, m_Header.get(), Column);
        return true;
    });
}

void TBaseVirtualTree::FireMouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Point) {
    // The tree's own handler runs before the hooks, as in the other Fire methods. Key presses go
    // the other way round, hooks first, so that a hook can keep a key from the handler.
    CallHandler("OnMouseDown", OnMouseDown, this, Button, Shift, Point.x(), Point.y());
    m_Hooks->MouseDown.Each(false, [&](const TMouseEvent& Hook) {
        CallHandler("OnMouseDown", Hook, this, Button, Shift, Point.x(), Point.y());
        return true;
    });
}

void TBaseVirtualTree::FireMouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, QPoint Point) {
    CallHandler("OnMouseUp", OnMouseUp, this, Button, Shift, Point.x(), Point.y());
    m_Hooks->MouseUp.Each(false, [&](const TMouseEvent& Hook) {
        CallHandler("OnMouseUp", Hook, this, Button, Shift, Point.x(), Point.y());
        return true;
    });
}

void TBaseVirtualTree::FireClick() {
    CallHandler("OnClick", OnClick, this);
    m_Hooks->Click.Each(false, [&](const TNotifyEvent& Hook) {
        CallHandler("OnClick", Hook, this);
        return true;
    });
}

void TBaseVirtualTree::FireDblClick() {
    CallHandler("OnDblClick", OnDblClick, this);
    m_Hooks->DblClick.Each(false, [&](const TNotifyEvent& Hook) {
        CallHandler("OnDblClick", Hook, this);
        return true;
    });
}

// --- keys ---

void TBaseVirtualTree::keyPressEvent(QKeyEvent* Event) {
    // A key ends the wait for an edit begun by a click. From here the order is OnKeyDown,
    // OnKeyAction, the key press hooks, OnKeyPress, then the tree's own use of the key, and each
    // stage can end the rest.
    m_EditTimer.stop();
    Event->accept();
    // 0 means the key has no virtual key code. OnKeyDown and OnKeyAction are then skipped, but a
    // character it typed is still handled below.
    std::uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    vcl::TShiftState shift = ShiftStateFrom(Event->modifiers());
    if (key != 0) {
        CallHandler("OnKeyDown", OnKeyDown, this, key, shift);
        // A handler uses the key up by setting it to 0. The event is already accepted, so the
        // window does not get the key either.
        if (key == 0)
            return;
        bool doDefault = true;
        CallHandler("OnKeyAction", OnKeyAction, this, key, shift, doDefault);
        // This also drops the character: no hook, OnKeyPress or search sees it.
        if (!doDefault)
            return;
    }
    QChar typed = VirtualTreeTypedCharacter(Event);
    if (!typed.isNull()) {
        if (!RunKeyPressHooks(typed))
            return;
        // A character changed here or by a hook is the one the incremental search receives.
        CallHandler("OnKeyPress", OnKeyPress, this, typed);
        if (typed.isNull())
            return;
    }
    // Nothing else reaches Qt's own key handling, which would copy on Ctrl+C or search by its
    // own rules: a key the tree does not use goes on to the window.
    if (!HandleOwnKey(Event, typed))
        Event->ignore();
}

// Returns true when the tree used the key; on false the caller ignores the event and it goes on to
// the window. Navigation comes first, then the keypad, F2 and the search, so a character reaches
// the search only if nothing before it took the key.
bool TBaseVirtualTree::HandleOwnKey(QKeyEvent* Event, QChar Typed) {
    if (HandleNavigationKey(Event))
        return true;
    // The keypad flag is taken out so that "no modifiers" can be tested for keypad keys too. Shift
    // with the keypad's + fails that test and goes on as an ordinary character.
    const Qt::KeyboardModifiers keys = Event->modifiers() & ~Qt::KeypadModifier;
    // The keypad's +, - and * open, close and open everything below the focused node.
    if (Event->modifiers().testFlag(Qt::KeypadModifier) && keys == Qt::NoModifier && m_FocusedNode) {
        switch (Event->key()) {
        case Qt::Key_Plus:
            SetExpanded(m_FocusedNode, true);
            return true;
        case Qt::Key_Minus:
            SetExpanded(m_FocusedNode, false);
            return true;
        case Qt::Key_Asterisk:
            FullExpand(m_FocusedNode);
            return true;
        default:
            break;
        }
    }
    // F2 counts as used even with no focused node or when EditNode refuses, so it does not reach
    // the window.
    if (Event->key() == Qt::Key_F2 && keys == Qt::NoModifier) {
        if (m_FocusedNode)
            EditNode(m_FocusedNode, FocusedColumn());
        return true;
    }
    // Backspace, Enter and Esc also arrive as typed characters but lie below 0x20, so they do not
    // become search text.
    if (!Typed.isNull() && Typed.unicode() >= 0x20 &&
        m_IncrementalSearch != vt::TVTIncrementalSearch::isNone) {
        IncrementalSearchFor(QString(Typed));
        return true;
    }
    return false;
}

void TBaseVirtualTree::keyReleaseEvent(QKeyEvent* Event) {
    std::uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    // Only keys with a virtual key code are reported and accepted; the others go on to the parent.
    if (key != 0)
        CallHandler("OnKeyUp", OnKeyUp, this, key, ShiftStateFrom(Event->modifiers()));
    if (key != 0)
        Event->accept();
    else
        Event->ignore();
}

// --- the incremental search ---

int TBaseVirtualTree::DoIncrementalSearch(PVirtualNode Node, const QString& SearchText) {
    // The result works like a comparison: 0 is a match. By default the cell's text must begin with
    // the search text in any case, so "be" finds "Berlin". OnIncrementalSearch gets this answer
    // and can overturn it either way.
    int result = CellText(Node, FocusedColumn()).startsWith(SearchText, Qt::CaseInsensitive) ? 0 : 1;
    CallHandler("OnIncrementalSearch", OnIncrementalSearch, this, Node, SearchText, result);
    return result;
}

void TBaseVirtualTree::IncrementalSearchFor(const QString& Text) {
    const TVTNodeStore& store = Settled();
    // Text typed within the timeout adds to the search, which then may stay on the focused node;
    // a new search starts behind it.
    const bool grown =
        !m_SearchText.isEmpty() && m_SearchClock.isValid() && m_SearchClock.elapsed() <= m_SearchTimeout;
    // With a timeout of 1000 ms, "b" and then "e" 300 ms later searches for "be"; after 2 seconds
    // it searches for "e" alone.
    m_SearchText = grown ? m_SearchText + Text : Text;
    // Restarted with each character, so the timeout runs from the last key and not from the start
    // of the word.
    m_SearchClock.start();
    const bool visibleOnly = m_IncrementalSearch == vt::TVTIncrementalSearch::isVisibleOnly;
    auto first = [&] { return visibleOnly ? store.GetFirstVisible() : store.GetFirst(); };
    // Wraps from the last node to the first, so the search can begin anywhere and still cover the
    // tree.
    auto next = [&](PVirtualNode Node) {
        PVirtualNode following = visibleOnly ? store.GetNextVisible(Node) : store.GetNext(Node);
        return following ? following : first();
    };
    PVirtualNode start = m_FocusedNode;
    // With isVisibleOnly a focused node inside a collapsed branch is not part of the walk. The
    // loop below ends on coming back to its start, and from such a node it never would, so the
    // first visible node takes its place.
    if (!start || (visibleOnly && !store.FullyVisible(start)))
        start = first();
    else if (!grown)
        start = next(start);
    if (!start)
        return;
    PVirtualNode node = start;
    // The start node is tested first. In a new search that is the node behind the focus, so the
    // focused node comes last and is found again if nothing else matches.
    do {
        // Hidden rows are filtered out of the list; collapsed ones are searched with isAll.
        if (store.IsVisibleBranch(node) && !store.IsDisabled(node) &&
            DoIncrementalSearch(node, m_SearchText) == 0) {
            // The first match ends the search even if the focus may not move there; the tree
            // scrolls only when it did move.
            if (MoveFocus(node, FocusedColumn(), TSelectMode::Single))
                ScrollIntoView(node, false);
            return;
        }
        node = next(node);
    } while (node && node != start);
}

// --- mouse ---

void TBaseVirtualTree::mousePressEvent(QMouseEvent* Event) {
    m_EditTimer.stop();
    m_DoubleClicked = false;
    const QPoint point = Event->position().toPoint();
    // Taken before PressSelect, which can move the focus. The edit test below therefore compares
    // with the focus from before this press: the first click on a cell focuses it, and a later one
    // edits it.
    const THitInfo hit = GetHitTestInfoAt(point.x(), point.y());
    // A click on the focused cell's text edits it after a moment, unless a double-click follows.
    const bool editLater = Event->button() == Qt::LeftButton && Event->modifiers() == Qt::NoModifier &&
                           hit.HitNode && hit.HitNode == m_FocusedNode &&
                           hit.HitPositions.testFlag(THitPosition::hiOnItemLabel) &&
                           (hit.HitColumn == FocusedColumn() || m_Header->Columns()->Count() == 0) &&
                           m_MiscOptions.testFlag(vt::TVTMiscOption::toEditOnClick) &&
                           m_MiscOptions.testFlag(vt::TVTMiscOption::toEditable);
    PressSelect(Event);
    // A drag starts from a row, not from its expand button or check box.
    const bool dragFrom = Event->button() == Qt::LeftButton &&
                          !hit.HitPositions.testFlag(THitPosition::hiOnItemButton) &&
                          !hit.HitPositions.testFlag(THitPosition::hiOnItemCheckbox);
    // Null for other buttons, the expand button and the check box, which makes StartDragIfMoved
    // return at once.
    m_PressNode = dragFrom ? hit.HitNode : nullptr;
    m_PressPoint = point;
    // The next press, a double-click, a key press or EditNode itself stops this timer.
    if (editLater)
        m_EditTimer.start(m_EditDelay);
    // Fired after PressSelect, so a handler finds the selection as this press left it.
    FireMouseDown(MouseButtonFrom(Event->button()), ShiftStateFrom(Event->modifiers(), Event->buttons()),
                  point);
}

void TBaseVirtualTree::mouseReleaseEvent(QMouseEvent* Event) {
    ReleaseCheck(Event);
    // Without a pressed node no drag can start until the next press.
    m_PressNode = nullptr;
    const QPoint point = Event->position().toPoint();
    // Qt sends a double-click as press, release, double-click, release. The flag set by the
    // double-click swallows the second release, so the pair gives one OnClick and one OnDblClick.
    // OnClick comes before OnMouseUp.
    if (Event->button() == Qt::LeftButton && !std::exchange(m_DoubleClicked, false) && OverRows(point))
        FireClick();
    FireMouseUp(MouseButtonFrom(Event->button()), ShiftStateFrom(Event->modifiers(), Event->buttons()),
                point);
}

void TBaseVirtualTree::mouseDoubleClickEvent(QMouseEvent* Event) {
    m_EditTimer.stop();
    const QPoint point = Event->position().toPoint();
    if (Event->button() == Qt::LeftButton) {
        m_DoubleClicked = true;
        FireDblClick();
        // Looked up after OnDblClick has run, because the handler may have changed the tree and a
        // hit taken earlier could name a node that is gone.
        const THitInfo hit = GetHitTestInfoAt(point.x(), point.y());
        if (m_MiscOptions.testFlag(vt::TVTMiscOption::toToggleOnDblClick) && hit.HitNode &&
            !hit.HitPositions.testFlag(THitPosition::hiOnItemButton) &&
            !hit.HitPositions.testFlag(THitPosition::hiOnItemCheckbox) && m_Store->IsValidNode(hit.HitNode))
            SetExpanded(hit.HitNode, !Expanded(hit.HitNode));
    }
    // The second press of a double-click arrives here and not in mousePressEvent, so OnMouseDown
    // is fired from here, with ssDouble to tell it apart.
    FireMouseDown(MouseButtonFrom(Event->button()),
                  ShiftStateFrom(Event->modifiers(), Event->buttons()) | vcl::TShiftFlag::ssDouble, point);
}

void TBaseVirtualTree::mouseMoveEvent(QMouseEvent* Event) {
    const QPoint point = Event->position().toPoint();
    if (m_PaintOptions.testFlag(vt::TVTPaintOption::toHotTrack)) {
        PVirtualNode hot = GetNodeAt(point);
        // Repaints only when the mouse reaches another node; moves within a row cost no painting.
        if (hot != m_HotNode) {
            m_HotNode = hot;
            viewport()->update();
        }
    }
    const vcl::TShiftState shift = ShiftStateFrom(Event->modifiers(), Event->buttons());
    CallHandler("OnMouseMove", OnMouseMove, this, shift, point.x(), point.y());
    m_Hooks->MouseMove.Each(false, [&](const TMouseMoveEvent& Hook) {
        CallHandler("OnMouseMove", Hook, this, shift, point.x(), point.y());
        return true;
    });
    // Kept last: the drag does not return until it is over, and the tree may be destroyed in that
    // time, so nothing after it may use a member.
    if (Event->buttons().testFlag(Qt::LeftButton))
        StartDragIfMoved(Event);
}

// --- focus and size ---

void TBaseVirtualTree::focusInEvent(QFocusEvent* Event) {
    // m_Entered keeps OnEnter and OnExit in pairs. focusOutEvent leaves it set when the focus goes
    // to the editor or a popup, so coming back from there fires no second OnEnter.
    QTreeView::focusInEvent(Event);
    viewport()->update();
    // Coming back from the tree's own editor is no entering.
    if (!std::exchange(m_Entered, true))
        CallHandler("OnEnter", OnEnter, this);
}

void TBaseVirtualTree::focusOutEvent(QFocusEvent* Event) {
    QTreeView::focusOutEvent(Event);
    viewport()->update();
    // The focus widget is already the one the focus goes to.
    if (m_Editor && QApplication::focusWidget() == m_Editor)
        return;
    // An open popup menu does not count as leaving the tree.
    if (Event->reason() == Qt::PopupFocusReason)
        return;
    if (std::exchange(m_Entered, false))
        CallHandler("OnExit", OnExit, this);
}

void TBaseVirtualTree::resizeEvent(QResizeEvent* Event) {
    QTreeView::resizeEvent(Event);
    CallHandler("OnResize", OnResize, this);
}

// --- hints ---

void TBaseVirtualTree::DoGetHint(PVirtualNode, TColumnIndex, vt::TVTTooltipLineBreakStyle&, QString&) {}

// Chooses the hint by m_HintMode; an empty result means that none is shown. hmDefault gives the
// widget's own tooltip without looking at the node, hmTooltip the cell's text if it is cut short,
// and the remaining modes ask DoGetHint.
QString TBaseVirtualTree::HintText(PVirtualNode Node, TColumnIndex Column) {
    using vt::TVTHintMode;
    if (m_HintMode == TVTHintMode::hmDefault)
        return toolTip();
    if (!Node || !m_Store->IsValidNode(Node))
        return m_HintMode == TVTHintMode::hmHintAndDefault ? toolTip() : QString();
    if (m_HintMode == TVTHintMode::hmTooltip) {
        // The cell's text, when the cell cuts it short.
        const QRect cell = GetDisplayRect(Node, Column, false);
        if (cell.isEmpty())
            return {};
        TCellLayout layout = CellLayout(Node, Column, cell);
        PlaceContent(layout, Node, Column);
        const QString text = CellText(Node, Column);
        // The room is what PlaceContent leaves for the text in the cell. A text 120 pixels wide in
        // a room of 90 is shown as a hint; one of 80 fits and gives none.
        return QFontMetrics(font()).horizontalAdvance(text) > layout.Text.width() ? text : QString();
    }
    auto style = vt::TVTTooltipLineBreakStyle::hlbDefault;
    QString hint;
    DoGetHint(Node, Column, style, hint);
    // "\r\n" goes first, so that a Windows line break becomes one space; replacing '\n' first
    // would leave the '\r' behind.
    if (style == vt::TVTTooltipLineBreakStyle::hlbForceSingleLine)
        hint.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(QLatin1Char('\n'), QLatin1Char(' '));
    if (hint.isEmpty() && m_HintMode == TVTHintMode::hmHintAndDefault)
        return toolTip();
    return hint;
}

bool TBaseVirtualTree::ShowHintAt(QHelpEvent* Event) {
    const THitInfo hit = GetHitTestInfoAt(Event->pos().x(), Event->pos().y());
    const QString hint = HintText(hit.HitNode, hit.HitColumn);
    // Hides a hint still showing from another cell. The result is true here as well, since the
    // request has been dealt with.
    if (hint.isEmpty()) {
        QToolTip::hideText();
        Event->ignore();
        return true;
    }
    // The tooltip closes when the mouse leaves this rectangle, so another cell can ask for its own
    // hint.
    const QRect area = GetDisplayRect(hit.HitNode, hit.HitColumn, false);
    // Where the desktop animates tooltips at all, this hint appears as its animation asks; the
    // desktop's own choice is back afterwards.
    if (m_HintAnimation == vt::THintAnimationType::hatSystemDefault ||
        !QApplication::isEffectEnabled(Qt::UI_General)) {
        QToolTip::showText(Event->globalPos(), hint, viewport(), area, Application().HintHidePause());
        return true;
    }
    // These effects belong to the whole application, so both are saved and put back around the one
    // showText call. An animation that is neither hatFade nor hatSlide turns both off, and the
    // hint appears at once.
    const bool fade = QApplication::isEffectEnabled(Qt::UI_FadeTooltip);
    const bool slide = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, m_HintAnimation == vt::THintAnimationType::hatFade);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip,
                                   m_HintAnimation == vt::THintAnimationType::hatSlide);
    QToolTip::showText(Event->globalPos(), hint, viewport(), area, Application().HintHidePause());
    QApplication::setEffectEnabled(Qt::UI_FadeTooltip, fade);
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, slide);
    return true;
}

} // namespace korvanta
