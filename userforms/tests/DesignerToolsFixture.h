#pragma once

#include "EigenschaftenFixture.h"

#include "designer/AusrichtenFrm.h"
#include "designer/KomponentenFrm.h"

#include <QList>
#include <QPointer>

#include <utility>

class QMimeData;
class QWidget;

namespace korvanta::test {

// Records the window messages the main thread's window gets.
class TMessageRecorder : public QObject {
public:
    QList<std::pair<int, qintptr>> Messages;
    // Runs at each message, before it is recorded.
    std::function<void(int Message, qintptr WParam)> OnMessage;
    bool event(QEvent* Event) override;
};

// The inspector fixture's form "Befund" with Label1 (16, 16, 80 x 21), Edit1, Edit2, Edit3 and
// Panel1 holding Label2, its window in edit mode without the grid, and the designer's tool windows
// and glue left as they came: every test's palette, alignment window, program centre, window hub
// binding, key hook and drag loop go in TearDown.
class TDesignerToolsFixture : public TEigenschaftenFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // The window in edit mode and active among the user-form windows, without an inspector.
    void openWindow();
    // Keys and the glue's active form need the window to be the active window.
    void activateWindow();
    // The window hub's two events bound to the glue.
    static void bindHub();
    static QRect bounds(const TUserBaseObj* Holder);

    // A mouse event on Widget at Pos (its own coordinates).
    static void mouse(QWidget* Widget, QEvent::Type Type, Qt::MouseButton Button, Qt::MouseButtons Buttons,
                      QPoint Pos);
    // A drag event of Mime at Pos of Widget; whether it was accepted.
    static bool dragEvent(QWidget* Widget, QEvent::Type Type, QPoint Pos, const QMimeData& Mime);

    TUserBaseObj* label1 = nullptr;
    TUserBaseObj* edit1 = nullptr;
    TUserBaseObj* edit2 = nullptr;
    TUserBaseObj* edit3 = nullptr;
    TUserBaseObj* panel1 = nullptr;
    TUserBaseObj* label2 = nullptr;
    TMessageRecorder mainWindow;
};

} // namespace korvanta::test
