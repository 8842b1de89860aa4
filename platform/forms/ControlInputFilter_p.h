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
    // For a design event: the control's own events of Event (sent to Receiver), and the widget's
    // native reaction to it.
    static void RaisePlatformEvents(QObject* Receiver, ControlCore& Control, QEvent* Event);
    static void PassNative(QObject* Receiver, QEvent* Event);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    explicit TControlInputFilter(QObject* Parent);
    ~TControlInputFilter() override;

    ControlCore* controlOf(const QObject* Object) const;
    bool key(QObject* Watched, QKeyEvent* Event);
    bool mouse(QObject* Watched, ControlCore& Control, QEvent* Event);
    // Input of a control with a design hook: to the hook, never on to the widget by itself.
    bool design(QObject* Watched, ControlCore& Control, QEvent* Event);
    void windowDeactivated(QObject* Window);

    QHash<const QObject*, ControlCore*> m_Internal;
    // The key event being delivered and its last receiver, to tell a new key from one that Qt hands
    // on to the parents.
    const QEvent* m_KeyEvent = nullptr;
    QPointer<QObject> m_KeyReceiver;
    bool m_Resending = false;
    // Raising a design event's key events: a changed character is not typed.
    bool m_KeepCharacter = false;
    // The event a design hook hands on to its widget: the filter lets it pass.
    const QEvent* m_Passing = nullptr;
    // The control whose press went to its design hook, until the release.
    QPointer<QWidget> m_DesignPressed;
};

} // namespace korvanta
