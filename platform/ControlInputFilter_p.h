#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace korvanta {

class ControlCore;

// Turns the Qt input events of every control's widget (and of the Qt-internal children it named)
// into the control's VCL events: one application event filter, installed with the first control.
// Key events go first to the form of the receiver when it has KeyPreview, also for plain Qt widgets
// inside the form; a key that Qt hands on to the parents because its receiver ignored it is no new
// key for them.
class TControlInputFilter : public QObject {
public:
    static void Install();
    static void AddInternal(QWidget& Internal, ControlCore& Control);
    // Drops the control's internal widgets.
    static void Forget(ControlCore& Control);
    // The control a widget is, or is an internal child of; null for other widgets.
    static ControlCore* ControlOf(const QObject* Object);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TControlInputFilter(QObject* Parent);
    ~TControlInputFilter() override;

    ControlCore* controlOf(const QObject* Object) const;
    bool key(QObject* Watched, QKeyEvent* Event);
    bool mouse(QObject* Watched, ControlCore& Control, QEvent* Event);

    QHash<const QObject*, ControlCore*> m_Internal;
    // The key event being delivered and its last receiver, to tell a new key from one that Qt hands
    // on to the parents.
    const QEvent* m_KeyEvent = nullptr;
    QPointer<QObject> m_KeyReceiver;
    bool m_Resending = false;
};

} // namespace korvanta
