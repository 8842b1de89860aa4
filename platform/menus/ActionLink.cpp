/*
 * Copies an action's state into a QAction and into linked buttons, and turns their triggers and
 * clicks into Execute. State flows from the action outwards: each Changed signal copies the whole
 * set again. No registry is kept: a view is found as a direct child of its action and a link as a
 * direct child of its button, so Qt's parent ownership also ends them.
 */
#include "menus/ActionLink.h"

#include "menus/ShortCutConvert.h"

#include <QAbstractButton>
#include <QAction>
#include <QWidget>

namespace korvanta {

namespace {

// The window whose shortcuts the action's QAction joins: its nearest owner that is a widget.
QWidget* actionLinkOwnerWidget(const TAction& Action) {
    for (ComponentCore* owner = Action.Owner(); owner; owner = owner->Owner()) {
        if (auto* widget = qobject_cast<QWidget*>(&owner->Self()))
            return widget;
    }
    return nullptr;
}

void actionLinkSync(const TAction& Action, QAction& View) {
    View.setText(Action.Caption());
    View.setToolTip(Action.Hint());
    View.setEnabled(Action.Enabled());
    // Qt shows a check mark only on a checkable action, so a checked action counts as checkable
    // even with AutoCheck off.
    View.setCheckable(Action.Checked() || Action.AutoCheck());
    View.setChecked(Action.Checked());
    View.setVisible(Action.Visible());
    View.setShortcut(ShortCutToKeySequence(Action.ShortCut()));
}

void actionLinkInstallView(TAction& Action) {
    auto* view = new QAction(&Action);
    view->setShortcutContext(Qt::WindowShortcut);
    actionLinkSync(Action, *view);
    QObject::connect(&Action, &TAction::Changed, view, [&Action, view] { actionLinkSync(Action, *view); });
    // Connected to triggered, which setChecked does not emit, so copying the checked state into
    // the view cannot execute the action.
    QObject::connect(view, &QAction::triggered, &Action, [&Action] { Action.Execute(); });
    if (QWidget* window = actionLinkOwnerWidget(Action))
        window->addAction(view);
}

TButtonActionLink* actionLinkOf(const QAbstractButton& Button) {
    return Button.findChild<TButtonActionLink*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

void InstallActionViews() {
    SetActionViewInstaller(actionLinkInstallView);
}

void RemoveActionViews() {
    SetActionViewInstaller(nullptr);
}

QAction* ActionQAction(const TAction& Action) {
    return Action.findChild<QAction*>(QString(), Qt::FindDirectChildrenOnly);
}

TButtonActionLink::TButtonActionLink(QAbstractButton& Button, TAction& Action)
    : QObject(&Button), FButton(Button), FAction(&Action) {
    update();
    connect(&Action, &TAction::Changed, this, &TButtonActionLink::update);
    // The button can outlive the action, so the tracked pointer is tested at each click.
    connect(&Button, &QAbstractButton::clicked, this, [this] {
        if (FAction)
            FAction->Execute();
    });
}

void TButtonActionLink::update() {
    if (!FAction)
        return;
    FButton.setText(FAction->Caption());
    FButton.setToolTip(FAction->Hint());
    FButton.setEnabled(FAction->Enabled());
    // A button without parent would open a window of its own.
    if (!FAction->Visible())
        FButton.hide();
    else if (FButton.parentWidget())
        FButton.show();
}

void SetButtonAction(QAbstractButton& Button, TAction* Action) {
    // The former link goes first, and its connections with it; otherwise one click would execute
    // both actions and the lookup could return the old link. Deleting null, for a button not
    // linked yet, does nothing.
    delete actionLinkOf(Button);
    if (Action)
        new TButtonActionLink(Button, *Action);
}

TAction* ButtonAction(const QAbstractButton& Button) {
    const TButtonActionLink* link = actionLinkOf(Button);
    return link ? link->Action() : nullptr;
}

} // namespace korvanta
