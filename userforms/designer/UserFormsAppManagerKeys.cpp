// The designer glue's keys: Escape and the arrow keys on the active user-form window in design mode,
// and the arrow keys of the template designer.
#include "designer/UserFormsAppManager.h"

#include "designer/ControlHandler.h"
#include "designer/Eigenschaften.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include "print/ReportDesigner.h"

#include "KeyboardManager.h"
#include "ScreenManager.h"
#include "forms/ControlCore.h"
#include "runtime/ApplicationManager.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace korvanta::userforms {

namespace {

// Hands every key press to the glue once, on its way to the focused widget (or the active window
// when none has the focus), and drops the keys the glue took.
class TUserFormsKeyHook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        if (Event->type() != QEvent::KeyPress)
            return false;
        QWidget* receiver =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        if (Watched != receiver)
            return false;
        bool handled = false;
        UserFormsAppManager().HandledKeyDownEvent(*static_cast<QKeyEvent*>(Event), handled);
        return handled;
    }
};

TfrmMDIBericht* appKeysActiveDesignWindow() {
    auto* window = qobject_cast<TfrmMDIBericht*>(ScreenManager().ActiveForm());
    return window && window->Bericht() && window->Bericht()->EditMode() ? window : nullptr;
}

QRect appKeysBounds(const QObject* Control) {
    if (const ControlCore* core = AsControl(Control))
        return core->BoundsRect();
    const auto* widget = qobject_cast<const QWidget*>(Control);
    return widget ? widget->geometry() : QRect();
}

void appKeysSetBounds(QObject* Control, const QRect& Bounds) {
    if (ControlCore* core = AsControl(Control))
        core->SetBounds(Bounds.left(), Bounds.top(), Bounds.width(), Bounds.height());
    else if (auto* widget = qobject_cast<QWidget*>(Control))
        widget->setGeometry(Bounds);
}

} // namespace

void TUserFormsAppManager::InstallKeyHook() {
    if (FKeyHook || !qApp)
        return;
    // Filters installed later run first: the global shortcuts' hook goes back in front of this one.
    KeyboardManager().RemoveHook();
    FKeyHook = new TUserFormsKeyHook(qApp);
    qApp->installEventFilter(FKeyHook);
    KeyboardManager().InstallHook();
}

void TUserFormsAppManager::RemoveKeyHook() {
    if (!FKeyHook)
        return;
    if (qApp)
        qApp->removeEventFilter(FKeyHook);
    delete FKeyHook.data();
}

bool TUserFormsAppManager::HandledKeyDownEvent(const QKeyEvent& Msg, bool& Handled) {
    Handled = false;
    // The template designer is the host's window; its arrow keys move and size template objects.
    if (auto* designer = dynamic_cast<graphics::IReportDesigner*>(ScreenManager().ActiveForm()))
        return graphics::ReportDesignerKeyDown(designer, Msg, Handled);
    TfrmMDIBericht* window = appKeysActiveDesignWindow();
    if (!window)
        return false;
    QObject* marked = window->MarkObject;
    if (Msg.key() == Qt::Key_Escape && marked && marked != window) {
        ControlHandler().SetComponentsProperties(window, stSelect, false, -1, -1, -1, -1);
        QObject* parent = TfrmMDIBericht::designParent(marked);
        if (!parent || parent == window) {
            window->MarkObject = nullptr;
        } else {
            window->MarkObject = parent;
            SetExControlState(parent, stSelect, AnsiString("True"));
        }
        if (TfrmEigenschaften* inspector = frmEigenschaften()) {
            inspector->FillCboWithObjectNames();
            inspector->FillTv(window->MarkObject, true);
        }
        Handled = true;
        return true;
    }
    const int key = Msg.key();
    if (!marked || (key != Qt::Key_Left && key != Qt::Key_Right && key != Qt::Key_Up && key != Qt::Key_Down))
        return false;
    const Qt::KeyboardModifiers modifiers = Msg.modifiers();
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool horizontal = key == Qt::Key_Left || key == Qt::Key_Right;
    const int sign = key == Qt::Key_Left || key == Qt::Key_Up ? -1 : 1;
    if (ctrl && shift)
        MoveObjects(horizontal, !horizontal, false, false, 8 * sign);
    else if (ctrl)
        MoveObjects(horizontal, !horizontal, false, false, sign);
    else if (shift)
        MoveObjects(false, false, horizontal, !horizontal, sign);
    else
        return false;
    Handled = true;
    return true;
}

void TUserFormsAppManager::MoveObjects(bool L, bool T, bool W, bool H, int Move) {
    if (ApplicationManager().WantShutDown())
        return;
    auto* window = qobject_cast<TfrmMDIBericht*>(ScreenManager().ActiveForm());
    if (!window)
        return;
    for (const QPointer<QObject>& component : window->designComponents()) {
        // A control inside a selected one goes with it.
        if (!component || !window->IsSelected(component) || window->IsParentSelected(component))
            continue;
        QRect bounds = appKeysBounds(component);
        if (L)
            bounds.moveLeft(bounds.left() + Move);
        if (T)
            bounds.moveTop(bounds.top() + Move);
        if (W)
            bounds.setWidth(bounds.width() + Move);
        if (H)
            bounds.setHeight(bounds.height() + Move);
        appKeysSetBounds(component, bounds);
        // The holder takes the bounds, and the inspector's rows when they show the control.
        window->UpdateFrmEigenschaftenControlPosition(component);
    }
}

} // namespace korvanta::userforms
