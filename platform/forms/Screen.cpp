/*
 * Answers program-wide questions about forms, focus and screen size from Qt's application statics,
 * and keeps the cursor state. Members that need those statics ask screenHasGui first: without a
 * GUI application they return null or 0, and SetCursor only remembers its value. The constructor
 * ties the busy-cursor handler to SetCursor; the destructor unties it first, as the handler
 * captures this, and then resets the cursor.
 */
#include "forms/Screen.h"

#include "forms/ControlInputFilter_p.h"
#include "forms/CursorConvert.h"
#include "forms/CustomForm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/Exception.h"
#include "runtime/Globals.h"

#include <QApplication>
#include <QScreen>

#include <algorithm>

namespace korvanta {

namespace {
constinit GlobalSlot<TScreen> g_Screen;

// instance() is null before the application object exists, and qobject_cast passes null through,
// so that case also counts as no GUI.
bool screenHasGui() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}
} // namespace

TScreen& Screen() {
    return g_Screen.Get();
}

bool ScreenExists() {
    return g_Screen.Exists();
}

TScreen::TScreen() {
    SetBusyCursorHandler([this](bool Busy) { SetCursor(Busy ? crHourGlass : crDefault); });
}

TScreen::~TScreen() {
    SetBusyCursorHandler({});
    SetCursor(crDefault);
}

TCustomForm* TScreen::Forms(int Index) const {
    if (Index < 0 || Index >= FormCount())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
    return m_Forms[std::size_t(Index)];
}

void TScreen::removeForm(TCustomForm& Form) {
    std::erase(m_Forms, &Form);
}

TCustomForm* TScreen::ActiveForm() const {
    if (!screenHasGui())
        return nullptr;
    auto* form = qobject_cast<TCustomForm*>(QApplication::activeWindow());
    if (form && form->MDIArea())
        if (TCustomForm* child = form->ActiveMDIChild())
            return child;
    return form;
}

ControlCore* TScreen::ActiveControl() const {
    if (!screenHasGui())
        return nullptr;
    return TControlInputFilter::ControlOf(QApplication::focusWidget());
}

void TScreen::SetCursor(TCursor Value) {
    m_Cursor = Value;
    if (!screenHasGui())
        return;
    const std::optional<Qt::CursorShape> shape = CursorShapeOf(Value);
    if (!shape) {
        // Restores only what was pushed here: a second crDefault in a row finds the flag false and
        // pops nobody else's entry.
        if (m_CursorPushed)
            QGuiApplication::restoreOverrideCursor();
        m_CursorPushed = false;
        return;
    }
    if (m_CursorPushed) {
        // Replaces the top entry instead of stacking another, so one restore is enough after
        // several cursor changes.
        QGuiApplication::changeOverrideCursor(*shape);
    } else {
        QGuiApplication::setOverrideCursor(*shape);
        m_CursorPushed = true;
    }
}

int TScreen::Width() const {
    const QScreen* screen = screenHasGui() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry().width() : 0;
}

int TScreen::Height() const {
    const QScreen* screen = screenHasGui() ? QGuiApplication::primaryScreen() : nullptr;
    return screen ? screen->geometry().height() : 0;
}

} // namespace korvanta
