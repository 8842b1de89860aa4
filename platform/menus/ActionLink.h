#pragma once

#include "core/Action.h"

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QAction;

// The widget side of actions: each action's QAction in its owner's window, and the link of a
// button to its action.
namespace korvanta {

// From now on every new action gets a QAction (a child of the action, so it goes with it) in the
// window of its nearest owner that is a widget, usually its form: the shortcut works while that
// window is active (Qt::WindowShortcut), and triggering it executes the action. Caption, hint,
// enabled, checked, visibility and shortcut follow the action. The programs with a display call it
// once at start; RemoveActionViews undoes it for actions created later.
void InstallActionViews();
void RemoveActionViews();

// The QAction of an action; null for one created without views.
QAction* ActionQAction(const TAction& Action);

// A button linked to an action, as the class library's action link: the button shows the action's
// caption, hint, enabled state and visibility, and a click executes the action. The link is a
// child of the button; the action is not owned and may die first, which leaves the button as it is.
// Push buttons, tool buttons and check boxes take it through SetButtonAction.
class TButtonActionLink : public QObject {
    // Found among the button's children by its class: without its own meta-object any other child
    // object (a layer button's font or constraints) would pass for the link.
    Q_OBJECT

public:
    TButtonActionLink(QAbstractButton& Button, TAction& Action);

    TAction* Action() const { return FAction; }

private:
    void update();

    QAbstractButton& FButton;
    QPointer<TAction> FAction;
};

// Links Button to Action (null: unlinks); the button's former link goes.
void SetButtonAction(QAbstractButton& Button, TAction* Action);
// The action Button is linked to; null without one.
TAction* ButtonAction(const QAbstractButton& Button);

} // namespace korvanta
