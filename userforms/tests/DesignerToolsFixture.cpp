/*
 * Sets up the form and window that the tests of the designer's tools work on, and feeds them
 * synthetic mouse and drag events. SetUp adds the controls to the form of the base fixture;
 * openWindow and activateWindow are separate steps that a test calls when it needs them, in this
 * order. Much of the state touched here is global, so TearDown undoes it before the base fixture
 * takes down its own part.
 */
#include "DesignerToolsFixture.h"

#include "designer/Eigenschaften.h"
#include "designer/UserFormsAppManager.h"
#include "model/UserBaseObj.h"
#include "model/UserControls.h"

#include "WindowManager.h"
#include "forms/DragManager.h"
#include "runtime/ProtocolManager.h"
#include "runtime/WindowMessages.h"

#include <QApplication>
#include <QDropEvent>
#include <QMouseEvent>
#include <QTest>

namespace korvanta::test {

bool TMessageRecorder::event(QEvent* Event) {
    // Only window messages are recorded and consumed; other events take the normal QObject path.
    if (auto* message = dynamic_cast<TWindowMessageEvent*>(Event)) {
        if (OnMessage)
            OnMessage(int(Event->type()), message->WParam);
        Messages.append({int(Event->type()), message->WParam});
        return true;
    }
    return QObject::event(Event);
}

void TDesignerToolsFixture::SetUp() {
    TEigenschaftenFixture::SetUp();
    TUserControls* top = userForm.UserControls();
    label1 = AddHolder(top, otLabel, "Label1", QRect(16, 16, 80, 21));
    // Its own size, not its caption's.
    label1->setProperty("AutoSize", false);
    edit1 = AddHolder(top, otEdit, "Edit1", QRect(16, 56, 100, 24));
    edit2 = AddHolder(top, otEdit, "Edit2", QRect(16, 96, 100, 24));
    edit3 = AddHolder(top, otEdit, "Edit3", QRect(16, 136, 100, 24));
    panel1 = AddHolder(top, otPanel, "Panel1", QRect(200, 60, 150, 100));
    // Label2 goes into the node added last, which is Panel1. Another control added to top between
    // the two calls would become the parent instead.
    label2 =
        AddHolder(top->Items(top->Count() - 1)->ChildUserControls(), otLabel, "Label2", QRect(8, 8, 60, 21));
    CreateObjectMode() = TCreateObjectMode::cmNone;
    // The receiver is a member of this fixture, so TearDown has to withdraw the pointer before the
    // fixture is destroyed.
    ProtocolManager().SetMainFormReceiver(&mainWindow);
}

void TDesignerToolsFixture::TearDown() {
    userforms::TUserFormsAppManager& glue = userforms::UserFormsAppManager();
    glue.RemoveKeyHook();
    delete glue.ProgramCenter();
    glue.OnGetUserForms = nullptr;
    glue.OnGetProgrammCenterInfos = nullptr;
    glue.OnFillApplicationEvents = nullptr;
    // Deleting a null pointer does nothing, so tests that opened none of these windows need no
    // check.
    delete userforms::frmKomponenten();
    delete userforms::frmAusrichten();
    delete userforms::frmEigenschaften();
    WindowManager().OnOpenWindow = nullptr;
    WindowManager().OnExecuteWindow = nullptr;
    DragManager().SetDragLoop({});
    CreateObjectMode() = TCreateObjectMode::cmNone;
    ProtocolManager().SetMainFormReceiver(nullptr);
    TEigenschaftenFixture::TearDown();
}

void TDesignerToolsFixture::openWindow() {
    window = new TfrmMDIBericht(nullptr, &userForm);
    window->Show();
    window->TimerInitialisizeTimer();
    // A failed ASSERT leaves only this function, not the test that called it; the steps below are
    // then skipped and the test goes on unless it checks for the failure.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->ShowGutter = false;
    window->DoChangeEditMode();
    ASSERT_TRUE(userForm.EditMode());
    TfrmMDIBericht::SetFrameToActive(window);
}

void TDesignerToolsFixture::activateWindow() {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
}

void TDesignerToolsFixture::bindHub() {
    // The callbacks capture nothing and fetch the glue at each call, so they do not depend on the
    // fixture's lifetime.
    WindowManager().OnOpenWindow = [](ComponentCore* Owner, const AnsiString& WindowClass) {
        userforms::UserFormsAppManager().OnOpenWindow(Owner, WindowClass);
    };
    WindowManager().OnExecuteWindow = [](ComponentCore* Owner, const AnsiString& WindowClass,
                                         const AnsiString& Command) {
        userforms::UserFormsAppManager().OnExecuteWindow(Owner, WindowClass, Command);
    };
}

// Holder must already have its control on screen, since the result of AsControl is used without a
// check.
QRect TDesignerToolsFixture::bounds(const TUserBaseObj* Holder) {
    return AsControl(Holder->GetControl())->BoundsRect();
}

// Button is the one that caused the event and Buttons are those held down, so a move has
// Qt::NoButton for the first. sendEvent delivers at once, which is why the event can live on the
// stack.
void TDesignerToolsFixture::mouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button,
                                  Qt::MouseButtons Buttons, QPoint Pos) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(Widget->mapToGlobal(Pos)), Button, Buttons, {});
    QApplication::sendEvent(Widget, &event);
}

// Any type other than Drop and DragEnter is sent as a move. Drop and enter count as accepted only
// if the receiver also left a drop action other than Qt::IgnoreAction; for a move the accepted
// flag alone decides.
bool TDesignerToolsFixture::dragEvent(QWidget* Widget, QEvent::Type Type, QPoint Pos, const QMimeData& Mime) {
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    if (Type == QEvent::Drop) {
        QDropEvent drop(QPointF(Pos), actions, &Mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Widget, &drop);
        return drop.isAccepted() && drop.dropAction() != Qt::IgnoreAction;
    }
    if (Type == QEvent::DragEnter) {
        QDragEnterEvent enter(Pos, actions, &Mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(Widget, &enter);
        return enter.isAccepted() && enter.dropAction() != Qt::IgnoreAction;
    }
    QDragMoveEvent move(Pos, actions, &Mime, Qt::LeftButton, {});
    QCoreApplication::sendEvent(Widget, &move);
    return move.isAccepted();
}

} // namespace korvanta::test
