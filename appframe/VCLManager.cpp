/*
 * Small helpers for forms and controls: freeing a form, moving the focus, finding free component
 * names, selecting pages and locating the control under the mouse. The manager keeps no state of
 * its own; the methods work on what they are given and on Screen(), mostly treating null as
 * nothing to do. The three focus methods DeadFocus, ReFocus and ReFocusEx share one helper, which
 * pulls the focus onto a temporary edit and then deletes it.
 */
#include "VCLManager.h"

#include "Languages.h"
#include "WordLists.h"
#include "core/Timer.h"
#include "forms/ControlCore.h"
#include "forms/CustomForm.h"
#include "forms/Screen.h"
#include "os/ShellManager.h"
#include "runtime/Globals.h"
#include "stream/PropManager.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTextEdit>

namespace korvanta {

namespace {

constinit GlobalSlot<TVCLManager> g_vclManager;

// A hidden edit on the form that takes the focus for a moment.
void vclManagerFocusScratch(TCustomForm& Form, const QRect& Bounds, ControlCore* GiveBack) {
    // The edit has to be shown, because a hidden widget cannot take the focus; the callers pass
    // negative positions so that it lies outside the visible client area.
    auto* scratch = new QLineEdit(&Form.ClientWidget());
    scratch->setGeometry(Bounds);
    scratch->show();
    scratch->setFocus(Qt::OtherFocusReason);
    // The focus goes back while the edit still exists; without GiveBack, deleting the edit leaves
    // the focus with none of the form's controls by this helper's doing.
    if (GiveBack && GiveBack->CanFocus())
        GiveBack->SetFocus();
    delete scratch;
}

} // namespace

TVCLManager& VCLManager() {
    return g_vclManager.Get();
}

// The variable is cleared before the form is destroyed, so code running during the destruction
// already finds null. The form is gone on return, so none of its own methods may still be running.
void TVCLManager::ReleaseAndNil(TCustomForm*& Obj) {
    TCustomForm* form = Obj;
    Obj = nullptr;
    delete form;
}

void TVCLManager::NextFocusControl(QWidget* aForm, bool Shift) {
    if (!aForm)
        return;
    // The key goes to the widget holding the form's focus, or to the form itself when there is
    // none. Qt reports Shift+Tab as Key_Backtab, hence the different key code. The event queue
    // takes ownership of the event.
    QWidget* target = aForm->focusWidget() ? aForm->focusWidget() : aForm;
    QCoreApplication::postEvent(target, new QKeyEvent(QEvent::KeyPress, Shift ? Qt::Key_Backtab : Qt::Key_Tab,
                                                      Shift ? Qt::ShiftModifier : Qt::NoModifier));
}

QPoint TVCLManager::GetScreenClient(ControlCore* Control) {
    if (!Control)
        return {};
    const QPoint clientOrigin = Control->ClientWidget().mapTo(&Control->Widget(), QPoint());
    // A control without a parent has no parent coordinates, so the result is in global screen
    // coordinates.
    if (!Control->Parent())
        return Control->Widget().mapToGlobal(clientOrigin);
    return Control->Widget().mapTo(&Control->Parent()->ClientWidget(), clientOrigin);
}

void TVCLManager::DeadFocus() {
    if (TCustomForm* form = Screen().ActiveForm())
        vclManagerFocusScratch(*form, QRect(-100, -100, 0, 0), nullptr);
}

void TVCLManager::ReFocus(TCustomForm* CurrentForm) {
    // ActiveControl() is evaluated before the helper runs, while the control to return to still
    // has the focus.
    if (CurrentForm)
        vclManagerFocusScratch(*CurrentForm, QRect(-10, -10, 5, 5), Screen().ActiveControl());
}

void TVCLManager::ReFocusEx(TCustomForm* CurrentForm) {
    if (CurrentForm)
        vclManagerFocusScratch(*CurrentForm, QRect(-10, -10, 5, 5), nullptr);
}

// Gaps are filled: if the form owns Panel1 and Panel3, "Panel" gives Panel2. Without a form the
// result is Panel1.
QString TVCLManager::MakeNewComponentIncName(ComponentCore* aForm, const QString& Name) {
    int counter = 1;
    if (aForm)
        while (aForm->FindComponent(Name + QString::number(counter)))
            ++counter;
    return Name + QString::number(counter);
}

QString TVCLManager::CreateObjectName(ComponentCore* aForm, const QString& ComponentName) {
    return MakeNewComponentIncName(aForm, ComponentName);
}

bool TVCLManager::IsNewComponentNameOk(ComponentCore* aForm, const QString& ComponentName) {
    if (!aForm || ComponentName.isEmpty() || !aForm->FindComponent(ComponentName))
        return true;
    ShellManager().ShowMessage(Gw(LibraryLanguages(), 280));
    return false;
}

QString TVCLManager::CopyRichEditTextToString(QTextEdit* aRichEdit) {
    return aRichEdit ? aRichEdit->toHtml() : QString();
}

void TVCLManager::SetPageControlActivePageIndex(QObject* aPageControl, int ActivePageIndex) {
    if (!aPageControl)
        return;
    if (auto* tabs = qobject_cast<QTabWidget*>(aPageControl)) {
        // With 3 pages, an index of 3 or -1 selects page 0.
        tabs->setCurrentIndex(ActivePageIndex >= 0 && ActivePageIndex < tabs->count() ? ActivePageIndex : 0);
        return;
    }
    // Other page controls are reached through their properties by name, so this code needs no
    // knowledge of their class.
    const int pages = PropManager().GetPropertyInt(aPageControl, QStringLiteral("PageCount"));
    PropManager().SetPropertyInt(aPageControl, QStringLiteral("ActivePageIndex"),
                                 ActivePageIndex >= 0 && ActivePageIndex < pages ? ActivePageIndex : 0);
}

int TVCLManager::ObjectCount(ControlCore* aControl) {
    return aControl && aControl->IsWinControl() ? aControl->ControlCount() : 0;
}

bool TVCLManager::GetFormAndControlOfPoint(TCustomForm*& aForm, ControlCore*& aWinControl) {
    aForm = nullptr;
    aWinControl = nullptr;
    const QWidget* window = QApplication::widgetAt(QCursor::pos());
    if (!window)
        return false;
    TScreen& screen = Screen();
    // Forms are compared first: a hit on the form's own widget returns true with aWinControl still
    // null.
    for (int i = 0; i < screen.FormCount(); ++i)
        if (&screen.Forms(i)->Widget() == window) {
            aForm = screen.Forms(i);
            return true;
        }
    // Depth first through the windowed controls of each form, in the screen's order.
    for (int i = 0; i < screen.FormCount(); ++i) {
        std::vector<ControlCore*> stack{screen.Forms(i)};
        while (!stack.empty()) {
            ControlCore* control = stack.back();
            stack.pop_back();
            // Children are pushed from last to first, so child 0 is popped and searched first.
            // Each child is compared before it is pushed, and one that is not windowed is skipped
            // together with anything below it. The comparison is by identity, so a plain widget
            // inside a control is not matched to that control.
            for (int c = control->ControlCount() - 1; c >= 0; --c) {
                ControlCore* child = control->Controls(c);
                if (!child->IsWinControl())
                    continue;
                if (&child->Widget() == window) {
                    aForm = screen.Forms(i);
                    aWinControl = child;
                    return true;
                }
                stack.push_back(child);
            }
        }
    }
    return false;
}

void TVCLManager::ChangeListItem(QStringList* ItemList, int Index, const QString& Value) {
    if (ItemList && Index >= 0 && Index < ItemList->size())
        (*ItemList)[Index] = Value;
}

void TVCLManager::DisableAllTimer(ComponentCore* aForm) {
    if (!aForm)
        return;
    for (int i = 0; i < aForm->ComponentCount(); ++i)
        if (auto* timer = qobject_cast<TTimer*>(&aForm->Components(i)->Self()))
            timer->SetEnabled(false);
}

} // namespace korvanta
