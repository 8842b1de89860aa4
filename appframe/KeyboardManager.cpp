/*
 * Runs the program-wide shortcuts from an event filter on the application object. The filter
 * passes each key press meant for the focused widget to HandledGlobalShortcuts, which compares it
 * with the shortcuts in a fixed order, acts on the focused tree, the active form or the main form,
 * and reports back through two separate answers. The filter looks at Handled alone, so a shortcut
 * can run and its key still travel on to the widget. InstallHook must have been called for any of
 * this to happen by itself.
 */
#include "KeyboardManager.h"

#include "ClipboardUtils.h"
#include "FormManager.h"
#include "ImageManagerUtils.h"
#include "ScreenManager.h"
#include "forms/Application.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QPointer>

namespace korvanta {

namespace {

constinit GlobalSlot<TKeyboardManager> g_keyboardManager;

constexpr unsigned KeyboardManagerSizeWait = 500;

// Drops the key presses the table answers Handled.
class TKeyboardManagerHook : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override {
        // A key reaches the filter once per widget on its way up; the table looks at it once.
        QWidget* receiver =
            QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        // Without a focused widget the active window is the receiver. A key that an edit field
        // leaves unaccepted goes on to its parent panel, and this test lets that second visit
        // pass.
        if (Event->type() != QEvent::KeyPress || Watched != receiver)
            return false;
        bool handled = false;
        // The result is not used here: a true result with Handled false means the shortcut ran and
        // Qt still delivers the key.
        KeyboardManager().HandledGlobalShortcuts(*static_cast<QKeyEvent*>(Event), handled);
        return handled;
    }
};

// The focused tree, when the focus is in one (or in what Qt built inside it).
TBaseVirtualTree* keyboardManagerFocusedTree() {
    // The walk starts at the focused widget itself and ends at the nearest tree above it, so an
    // open cell editor leads to the tree that contains it.
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget())
        if (auto* tree = qobject_cast<TBaseVirtualTree*>(widget))
            return tree;
    return nullptr;
}

bool keyboardManagerCopyFocusedCell() {
    // Without a focused tree or a focused node the clipboard keeps its content and the result is
    // false.
    TBaseVirtualTree* tree = keyboardManagerFocusedTree();
    if (!tree || !tree->FocusedNode())
        return false;
    SetClipboardText(GetTvCellText(tree, tree->FocusedNode(), tree->FocusedColumn()));
    return true;
}

// Hides the MDI area's scroll bars for the life of the scope.
class TKeyboardManagerNoScrollBars {
public:
    // A null area makes the whole object do nothing, in the destructor too.
    explicit TKeyboardManagerNoScrollBars(QMdiArea* Area) : m_Area(Area) {
        if (!m_Area)
            return;
        m_Horizontal = m_Area->horizontalScrollBarPolicy();
        m_Vertical = m_Area->verticalScrollBarPolicy();
        m_Area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_Area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    }
    // The QPointer turns null when the area is destroyed during the scope, so no dead widget is
    // touched here.
    ~TKeyboardManagerNoScrollBars() {
        if (!m_Area)
            return;
        m_Area->setHorizontalScrollBarPolicy(m_Horizontal);
        m_Area->setVerticalScrollBarPolicy(m_Vertical);
    }
    // A copy would put the old policies back at its own end, while the first object is still in
    // use.
    TKeyboardManagerNoScrollBars(const TKeyboardManagerNoScrollBars&) = delete;
    TKeyboardManagerNoScrollBars& operator=(const TKeyboardManagerNoScrollBars&) = delete;

private:
    QPointer<QMdiArea> m_Area;
    Qt::ScrollBarPolicy m_Horizontal = Qt::ScrollBarAsNeeded;
    Qt::ScrollBarPolicy m_Vertical = Qt::ScrollBarAsNeeded;
};

// The active form fills the main window's client area but 100 and 60 pixels.
void keyboardManagerFillMainForm() {
    TCustomForm* main = Application().MainForm();
    TCustomForm* active = ScreenManager().ActiveForm();
    if (!active || !main || active == main)
        return;
    // It needs a name to live until the function returns; a temporary would bring the scroll bars
    // back before the new bounds are set.
    const TKeyboardManagerNoScrollBars noScrollBars(main->MDIArea());
    active->SetWindowState(vcl::TWindowState::wsNormal);
    // A client area of 1280 x 800 gives a form of 1180 x 740 at 5,5, which leaves 95 pixels free
    // on the right and 55 below.
    active->SetBounds(5, 5, main->ClientWidth() - 100, main->ClientHeight() - 60);
}

} // namespace

TKeyboardManager& KeyboardManager() {
    return g_keyboardManager.Get();
}

TKeyboardManager::~TKeyboardManager() {
    RemoveHook();
}

void TKeyboardManager::InstallHook() {
    // A second call does nothing, and neither does a call before the application object exists;
    // the latter can be repeated later.
    if (m_Hook || !qApp)
        return;
    m_Hook = new TKeyboardManagerHook(qApp);
    qApp->installEventFilter(m_Hook);
}

void TKeyboardManager::RemoveHook() {
    if (!m_Hook)
        return;
    if (qApp)
        qApp->removeEventFilter(m_Hook);
    delete m_Hook;
    m_Hook = nullptr;
}

bool TKeyboardManager::HandledGlobalShortcuts(const QKeyEvent& Msg, bool& Handled) {
    // Cleared first, so a value left over from the caller cannot drop a key; below, only the two
    // Tab branches can set it.
    Handled = false;
    // Qt adds this flag for keys of the numeric keypad, and the exact comparison for ctrlShiftAlt
    // would fail with it.
    const Qt::KeyboardModifiers modifiers = Msg.modifiers() & ~Qt::KeypadModifier;
    const bool shift = modifiers.testFlag(Qt::ShiftModifier);
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    const bool ctrlShiftAlt = modifiers == (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    // Qt reports Shift+Tab as Backtab.
    const bool tab = Msg.key() == Qt::Key_Tab || Msg.key() == Qt::Key_Backtab;
    const bool backward = shift || Msg.key() == Qt::Key_Backtab;

    // Must come before the plain F4 test, which would match this key as well. The key counts as
    // the table's own even when there is no form to restore.
    if (Msg.key() == Qt::Key_F4 && shift) {
        TCustomForm* active = ScreenManager().ActiveForm();
        if (active && active->FormStyle() == vcl::TFormStyle::fsMDIChild &&
            active->WindowState() == vcl::TWindowState::wsMaximized)
            active->SetWindowState(vcl::TWindowState::wsNormal);
        return true;
    }
    if (Msg.key() == Qt::Key_F4)
        return keyboardManagerCopyFocusedCell();
    // Ctrl is tested before the plain Tab branch, since that one does not look at Ctrl and would
    // take the key.
    if (tab && ctrl) {
        FormManager().HandleStrgTab(Handled, backward);
        return true;
    }
    if (tab) {
        // When no cell editor takes the step, Handled is false and Tab moves the focus as usual.
        Handled = HandleTvEditTab(backward);
        return true;
    }
    if (!ctrlShiftAlt)
        return false;
    switch (Msg.key()) {
    case Qt::Key_K:
        // The form can be closed and destroyed during the wait below, so it is held by a QPointer
        // and tested again before its picture is taken.
        if (QPointer<TCustomForm> active = ScreenManager().ActiveForm()) {
            ScreenManager().SetActiveFormPosition();
            WaitWithMessages(KeyboardManagerSizeWait);
            if (active)
                ImageManager().PutFormImageToClipboad(active);
        }
        return true;
    case Qt::Key_L:
        if (TCustomForm* active = ScreenManager().ActiveForm())
            ImageManager().PutFormImageToClipboad(active);
        return true;
    case Qt::Key_C:
        ImageManager().PutControlImageToClipboad(nullptr);
        return true;
    case Qt::Key_N:
        if (TCustomForm* main = Application().MainForm())
            if (TCustomForm* active = ScreenManager().ActiveForm())
                main->SetText(QStringLiteral("%1x%2").arg(active->Width()).arg(active->Height()));
        return true;
    case Qt::Key_Z:
        keyboardManagerFillMainForm();
        // Answers false although the shortcut ran, so other handlers may still look at this key.
        return false;
    default:
        return false;
    }
}

} // namespace korvanta
