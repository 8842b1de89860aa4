/*
 * Turns Qt's raw widget events into the handlers of the controls that own the widgets, using one
 * event filter on the application object. eventFilter routes an event in a fixed order: events
 * being passed natively, a pending drag, drag-and-drop and window deactivation, the design hook,
 * and last key() or mouse(). controlOf finds the control, either because the widget is one itself
 * or because AddInternal registered it as an inner part of one. A true result from the filter ends
 * the event, so the widget sees it only after the handlers have let it through.
 */
#include "forms/ControlInputFilter_p.h"

#include "core/Keys.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/DesignHook.h"
#include "forms/DragManager.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QWidget>

#include <optional>
#include <utility>

namespace korvanta {

namespace {

// The one filter of the running application; cleared when the application deletes it.
constinit TControlInputFilter* g_ControlInputFilter = nullptr;

// The walk starts at the parent, so an object does not count as its own ancestor, and a null
// Object gives false. key() relies on this to tell a new key for the same widget from one passed
// up to a parent.
bool inputFilterIsAncestor(const QObject* Ancestor, const QObject* Object) {
    for (const QObject* o = Object ? Object->parent() : nullptr; o; o = o->parent())
        if (o == Ancestor)
            return true;
    return false;
}

// The events a design hook takes instead of the control.
bool inputFilterIsDesignInput(QEvent::Type Type) {
    // Enter, Leave, Resize and Move are not in the list, so they still reach mouse() and raise
    // their handlers while a design hook is set.
    switch (Type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

TControlInputFilter::TControlInputFilter(QObject* Parent) : QObject(Parent) {
    // Parent must not be null. A filter on the application object sees the events of the objects
    // in the main thread before they do, so controls need no filter of their own.
    Parent->installEventFilter(this);
}

TControlInputFilter::~TControlInputFilter() {
    // With the pointer cleared, the static functions take their early exits instead of using a
    // deleted filter, and Install can create a new one for a later application object.
    if (g_ControlInputFilter == this)
        g_ControlInputFilter = nullptr;
}

void TControlInputFilter::Install() {
    // A repeated call changes nothing. Without an application object nothing is created, and a
    // later call can still do it.
    if (!g_ControlInputFilter && QCoreApplication::instance())
        g_ControlInputFilter = new TControlInputFilter(QCoreApplication::instance());
}

void TControlInputFilter::AddInternal(QWidget& Internal, ControlCore& Control) {
    Install();
    if (!g_ControlInputFilter)
        return;
    // The map is keyed by address. The entry goes when the widget is destroyed, because a new
    // object at the same address would otherwise be taken for part of the old control. The filter
    // is the connection's context, so the lambda no longer runs once the filter is gone.
    g_ControlInputFilter->m_Internal.insert(&Internal, &Control);
    connect(&Internal, &QObject::destroyed, g_ControlInputFilter,
            [](QObject* Gone) { g_ControlInputFilter->m_Internal.remove(Gone); });
}

void TControlInputFilter::Forget(ControlCore& Control) {
    if (!g_ControlInputFilter)
        return;
    auto& internal = g_ControlInputFilter->m_Internal;
    // One control can have several inner widgets, so the loop goes through the whole map. erase
    // returns the following entry, so the iterator is advanced only when an entry is kept.
    for (auto it = internal.begin(); it != internal.end();)
        it = it.value() == &Control ? internal.erase(it) : std::next(it);
}

ControlCore* TControlInputFilter::ControlOf(const QObject* Object) {
    // Without a filter there is no map of inner widgets, so only widgets that are controls
    // themselves are found.
    return g_ControlInputFilter ? g_ControlInputFilter->controlOf(Object) : AsControl(Object);
}

ControlCore* TControlInputFilter::controlOf(const QObject* Object) const {
    if (!Object || !Object->isWidgetType())
        return nullptr;
    // A widget that is a control wins over a map entry for it; a widget unknown to both gives
    // null.
    if (ControlCore* control = AsControl(Object))
        return control;
    return m_Internal.value(Object);
}

void TControlInputFilter::RaisePlatformEvents(QObject* Receiver, ControlCore& Control, QEvent* Event) {
    // Raises the handlers for an event that did not come through eventFilter. The results of key()
    // and mouse() are dropped, so a handler cannot stop the event here. Apart from keys and the
    // ignored wheel, the event must be of a type that mouse() handles, since its last part casts
    // to QMouseEvent.
    if (!g_ControlInputFilter || !Receiver)
        return;
    if (Event->type() == QEvent::KeyPress || Event->type() == QEvent::KeyRelease) {
        // Makes key() finish without sending a second event when a handler changed the character.
        g_ControlInputFilter->m_KeepCharacter = true;
        g_ControlInputFilter->key(Receiver, static_cast<QKeyEvent*>(Event));
        g_ControlInputFilter->m_KeepCharacter = false;
    } else if (Event->type() != QEvent::Wheel) {
        g_ControlInputFilter->mouse(Receiver, Control, Event);
    }
}

void TControlInputFilter::PassNative(QObject* Receiver, QEvent* Event) {
    if (!g_ControlInputFilter || !Receiver)
        return;
    // Marks the event so that eventFilter lets it through untouched. The former mark is kept for
    // nesting: if B is passed while A is being delivered, A is the marked event again afterwards.
    // The filter is checked once more because the delivery may have ended it.
    const QEvent* passing = std::exchange(g_ControlInputFilter->m_Passing, Event);
    QCoreApplication::sendEvent(Receiver, Event);
    if (g_ControlInputFilter)
        g_ControlInputFilter->m_Passing = passing;
}

bool TControlInputFilter::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event == m_Passing)
        return false;
    TDragManager& drags = DragManager();
    // A move goes on to the code below after the drag manager has seen it. A release ends here:
    // MouseReleased decides whether the widget gets it, and mouse() does not see it.
    if (drags.Pending()) {
        // A drag begun without Immediate starts, or goes with the release or Esc.
        if (Event->type() == QEvent::MouseMove)
            drags.MouseMoved(static_cast<QMouseEvent*>(Event)->globalPosition().toPoint());
        else if (Event->type() == QEvent::MouseButtonRelease)
            return drags.MouseReleased();
        else if (Event->type() == QEvent::KeyPress &&
                 static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Escape) {
            drags.CancelDrag();
            return true;
        }
    }
    // These come before the design check, so drag events go to the drag manager even for a control
    // with a design hook. The cast to QWidget holds because controlOf returns a control only for
    // widgets.
    switch (Event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
        if (ControlCore* control = controlOf(Watched))
            return drags.HandleDragEvent(*control, *static_cast<QWidget*>(Watched), Event);
        return false;
    case QEvent::WindowDeactivate:
        windowDeactivated(Watched);
        return false;
    default:
        break;
    }
    if (inputFilterIsDesignInput(Event->type()))
        if (ControlCore* control = controlOf(Watched); control && control->FDesignHook)
            return design(Watched, *control, Event);
    switch (Event->type()) {
    // Keys go to key() even when the receiver belongs to no control, because a form with
    // KeyPreview wants the keys of plain widgets inside it too.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return key(Watched, static_cast<QKeyEvent*>(Event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::ContextMenu:
    case QEvent::Resize:
    case QEvent::Move:
        if (ControlCore* control = controlOf(Watched))
            return mouse(Watched, *control, Event);
        return false;
    default:
        return false;
    }
}

// Returns true only when DoContextPopup took the menu or an automatic drag took the press;
// otherwise the widget does its own work after the handlers.
bool TControlInputFilter::mouse(QObject* Watched, ControlCore& Control, QEvent* Event) {
    if (Control.ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying))
        return false;
    auto* widget = static_cast<QWidget*>(Watched);
    // Event positions are relative to the watched widget, which may be an inner one, while
    // handlers expect client coordinates. With the client widget at global (100, 50) and an inner
    // widget at (110, 60), the point (5, 5) becomes (115, 65) and then (15, 15).
    const auto clientPos = [&](QPointF Pos) {
        return Control.ClientWidget().mapFromGlobal(widget->mapToGlobal(Pos.toPoint()));
    };
    switch (Event->type()) {
    // The outer and the client widget can be the same object; one resize then calls clientResized,
    // WidgetResized and Sized in this order, with WidgetResized called once.
    case QEvent::Resize:
        if (widget == &Control.ClientWidget())
            Control.clientResized();
        if (widget == &Control.Widget() || widget == &Control.ClientWidget())
            Control.WidgetResized();
        if (widget == &Control.Widget())
            Control.Sized();
        return false;
    case QEvent::Move: {
        // Qt also tells a resize that kept the place as a move.
        const auto* move = static_cast<QMoveEvent*>(Event);
        if (widget == &Control.Widget() && move->pos() != move->oldPos())
            Control.Moved();
        return false;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
        // Coming back to the window is no entering of the control.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
        if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
            return false;
        if (Event->type() == QEvent::FocusIn)
            Control.CallHandler("OnEnter", Control.OnEnter, &Control.Self());
        else
            Control.CallHandler("OnExit", Control.OnExit, &Control.Self());
        return false;
    }
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(Event);
        return Control.DoContextPopup(clientPos(menuEvent->pos()), menuEvent->globalPos());
    }
    default:
        break;
    }
    // Stands after the cases above on purpose of order: such a control still gets its size, move,
    // focus and context menu calls from here, and only pointer and button events are left out.
    if (Control.FRaisesOwnInputEvents)
        return false;
    switch (Event->type()) {
    case QEvent::Enter:
    case QEvent::Leave:
        if (widget == &Control.Widget())
            Control.CallHandler(Event->type() == QEvent::Enter ? "OnMouseEnter" : "OnMouseLeave",
                                Event->type() == QEvent::Enter ? Control.OnMouseEnter : Control.OnMouseLeave,
                                &Control.Self());
        return false;
    case QEvent::MouseMove: {
        auto* mouseEvent = static_cast<QMouseEvent*>(Event);
        // Moves are frequent, so the position and shift state are worked out only when a handler
        // is set.
        if (Control.OnMouseMove) {
            const QPoint pos = clientPos(mouseEvent->position());
            Control.CallHandler("OnMouseMove", Control.OnMouseMove, &Control.Self(),
                                ShiftStateFrom(mouseEvent->modifiers(), mouseEvent->buttons()), pos.x(),
                                pos.y());
        }
        return false;
    }
    default:
        break;
    }
    auto* mouseEvent = static_cast<QMouseEvent*>(Event);
    const Qt::MouseButton qtButton = mouseEvent->button();
    if (qtButton != Qt::LeftButton && qtButton != Qt::RightButton && qtButton != Qt::MiddleButton)
        return false;
    const vcl::TMouseButton button = MouseButtonFrom(qtButton);
    const QPoint pos = clientPos(mouseEvent->position());
    vcl::TShiftState shift = ShiftStateFrom(mouseEvent->modifiers(), mouseEvent->buttons());
    // The class library's automatic dragging takes the left press for itself.
    if (button == vcl::TMouseButton::mbLeft && Control.DragMode() == vcl::TDragMode::dmAutomatic &&
        (Event->type() == QEvent::MouseButtonPress || Event->type() == QEvent::MouseButtonDblClick)) {
        // The press is swallowed, so neither the widget nor OnMouseDown sees it, and FClickPending
        // stays as it was.
        DragManager().BeginAutoDrag(Control, mouseEvent->globalPosition().toPoint());
        return true;
    }
    // A QPointer: a handler may free the control (deferred, but its parent may go at once).
    const QPointer<QWidget> alive(&Control.Widget());
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // A click needs a left press followed by a left release inside the client area. A press of
        // another button in between clears the flag, so the left release then raises no click.
        Control.FClickPending = button == vcl::TMouseButton::mbLeft;
        Control.DoMouseDown(button, shift, pos);
        break;
    case QEvent::MouseButtonDblClick:
        // The class library's order: OnDblClick, then the second press with ssDouble.
        Control.FClickPending = false;
        if (button == vcl::TMouseButton::mbLeft)
            Control.CallHandler("OnDblClick", Control.OnDblClick, &Control.Self());
        if (alive)
            Control.DoMouseDown(button, shift | vcl::TShiftFlag::ssDouble, pos);
        break;
    case QEvent::MouseButtonRelease: {
        // The flag is read and cleared before MouseClick runs, so events handled inside the click
        // handler do not find it still set. The click comes before the mouse-up, as the handlers
        // expect no click after it.
        const bool click = Control.FClickPending && button == vcl::TMouseButton::mbLeft &&
                           Control.ClientRect().contains(pos);
        Control.FClickPending = false;
        if (click)
            Control.MouseClick();
        if (alive)
            Control.DoMouseUp(button, shift, pos);
        break;
    }
    default:
        break;
    }
    return false;
}

bool TControlInputFilter::key(QObject* Watched, QKeyEvent* Event) {
    // A resent key comes through the filter again and must not raise the handlers twice. Receivers
    // that are not widgets, such as a QWindow, are left alone.
    if (m_Resending || !Watched->isWidgetType())
        return false;
    // A key its receiver ignored goes on to the parents: no new key for them.
    if (Event == m_KeyEvent && m_KeyReceiver && inputFilterIsAncestor(Watched, m_KeyReceiver)) {
        // Qt offers the same event object to parent after parent while it is ignored. For an edit
        // in a panel on a form, the edit's turn raises the handlers, and the panel and the form
        // only move the receiver up.
        m_KeyReceiver = Watched;
        return false;
    }
    m_KeyEvent = Event;
    m_KeyReceiver = Watched;

    ControlCore* control = controlOf(Watched);
    // A plain widget has no control of its own, but the nearest control above it still leads to
    // the form that may preview the key.
    ControlCore* nearest = control;
    for (const QObject* o = Watched->parent(); !nearest && o; o = o->parent())
        nearest = controlOf(o);
    TCustomForm* form = nearest ? nearest->ParentForm() : nullptr;
    // Null when the form itself receives the key, so that its handlers do not run twice. This is
    // settled before control may be dropped below, so the form also previews keys of a control
    // that raises its own input events.
    ControlCore* preview =
        form && form->KeyPreview() && static_cast<ControlCore*>(form) != control ? form : nullptr;
    if (control && (control->FRaisesOwnInputEvents ||
                    control->ComponentState().testFlag(vcl::TComponentStateFlag::csDestroying)))
        control = nullptr;
    if (!preview && !control)
        return false;
    const QPointer<QObject> previewAlive(preview ? &preview->Self() : nullptr);

    const vcl::TShiftState shift = ShiftStateFrom(Event->modifiers());
    std::uint16_t keyCode = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    // A false result from the Do functions means the key was used up; the control is then not
    // asked after the form, and the widget does not get the key.
    if (Event->type() == QEvent::KeyRelease) {
        if (keyCode == 0)
            return false;
        if (preview && !preview->DoKeyUp(keyCode, shift))
            return true;
        return control && !control->DoKeyUp(keyCode, shift);
    }
    if (keyCode != 0) {
        if (preview && !preview->DoKeyDown(keyCode, shift))
            return true;
        // If the form was freed by its own handler, the control may have gone with it, so the key
        // ends here without touching it.
        if (preview && !previewAlive)
            return true;
        if (control && !control->DoKeyDown(keyCode, shift))
            return true;
    }
    const QString text = Event->text();
    // KeyPress carries one UTF-16 unit. An arrow key has no text, and a character made of a
    // surrogate pair has size 2; both go to the widget without a KeyPress.
    if (text.size() != 1)
        return false;
    QChar character = text.front();
    if (preview && previewAlive && !preview->DoKeyPress(character))
        return true;
    if (control && !control->DoKeyPress(character))
        return true;
    if (character == text.front() || m_KeepCharacter)
        return false;
    // A handler changed the character: the widget gets that one instead.
    QKeyEvent changed(Event->type(), Event->key(), Event->modifiers(), QString(character),
                      Event->isAutoRepeat(), ushort(Event->count()));
    // If a handler turns "a" into "A", the original event is swallowed and this copy with "A" is
    // delivered in its place. sendEvent returns only after delivery, so the local event lives long
    // enough.
    m_Resending = true;
    QCoreApplication::sendEvent(Watched, &changed);
    m_Resending = false;
    return true;
}

bool TControlInputFilter::design(QObject* Watched, ControlCore& Control, QEvent* Event) {
    std::optional<TDesignEventKind> kind;
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        kind = TDesignEventKind::MouseDown;
        break;
    case QEvent::MouseButtonDblClick:
        kind = TDesignEventKind::DblClick;
        break;
    case QEvent::MouseButtonRelease:
        kind = TDesignEventKind::MouseUp;
        break;
    case QEvent::MouseMove:
        kind = TDesignEventKind::MouseMove;
        break;
    case QEvent::Wheel:
        kind = TDesignEventKind::MouseWheel;
        break;
    case QEvent::KeyPress:
        kind = TDesignEventKind::KeyDown;
        break;
    case QEvent::KeyRelease:
        kind = TDesignEventKind::KeyUp;
        break;
    case QEvent::FocusIn:
        kind = TDesignEventKind::Enter;
        break;
    case QEvent::FocusOut:
        kind = TDesignEventKind::Exit;
        break;
    case QEvent::ContextMenu:
        kind = TDesignEventKind::ContextPopup;
        break;
    default:
        // A shortcut the widget would keep for itself (Ctrl+C in an edit) goes to the window.
        return true;
    }
    // The press is remembered in the control and in the filter, so that windowDeactivated can end
    // it. buttons() no longer holds the button just released: with left and right down, releasing
    // right leaves left and the mark stays until left goes up too.
    if (*kind == TDesignEventKind::MouseDown || *kind == TDesignEventKind::DblClick) {
        Control.FDesignPressed = true;
        m_DesignPressed = &Control.Widget();
    } else if (*kind == TDesignEventKind::MouseUp &&
               static_cast<QMouseEvent*>(Event)->buttons() == Qt::NoButton) {
        Control.FDesignPressed = false;
        m_DesignPressed = nullptr;
    }
    DesignEvent event(*kind, Control, Watched, Event);
    // The press state is updated before the hook runs, and the control is not used after it
    // returns. The true result keeps the event from the widget whatever the hook did with it.
    Control.FDesignHook->HandleEvent(event);
    return true;
}

void TControlInputFilter::windowDeactivated(QObject* Window) {
    // Only the window that holds the pressed control matters; other windows losing activation
    // leave the press alone.
    if (!m_DesignPressed || m_DesignPressed->window() != Window)
        return;
    ControlCore* control = AsControl(m_DesignPressed);
    // Cleared before the call, so a further deactivation during designCaptureLost finds no press
    // to end.
    m_DesignPressed = nullptr;
    if (control)
        control->designCaptureLost();
}

} // namespace korvanta
