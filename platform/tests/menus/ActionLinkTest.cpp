/*
 * Checks how an action drives its two views: the QAction that carries its shortcut on the form,
 * and a button linked by SetButtonAction. The fixture switches the views on before a test creates
 * its actions, because an action made without them gets no QAction. Each test makes a form, lets
 * newAction add an action with a run counter, and then changes the action or sends real key and
 * mouse events. Those events need an active window, so activate comes before them.
 */
#include "menus/ActionLink.h"
#include "core/ComponentCore.h"
#include "core/Keys.h"

#include <QAction>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A window that owns components, as a form does.
class TActionLinkForm : public QWidget, public ComponentCore {
public:
    TActionLinkForm() : ComponentCore(*this, nullptr) { resize(200, 100); }
    // Runs in this body, so the owned components go while the object is still a complete form; the
    // QWidget and ComponentCore bases are destroyed only afterwards.
    ~TActionLinkForm() override { DestroyComponents(); }
};

class ActionLink : public ::testing::Test {
protected:
    ActionLink() { InstallActionViews(); }
    ~ActionLink() override { RemoveActionViews(); }

    // An action of the form with Ctrl+N that counts its executions.
    TAction* newAction(TActionLinkForm& Form, int& Runs) {
        auto* action = new TAction(&Form);
        action->SetCaption(QStringLiteral("Neu"));
        action->SetShortCut(TextToShortCut(u"Strg+N"));
        // The counter is held by reference and has to exist whenever the action executes.
        action->OnExecute = [&Runs](QObject*) { ++Runs; };
        return action;
    }

    static void activate(QWidget& Window) {
        Window.show();
        Window.activateWindow();
        // A failed ASSERT leaves only this helper: the failure is recorded, but the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
    }
};

} // namespace

TEST_F(ActionLink, TheShortcutRunsTheActionOfTheActiveFormOnly) {
    TActionLinkForm first, second;
    int firstRuns = 0, secondRuns = 0;
    TAction* firstAction = newAction(first, firstRuns);
    newAction(second, secondRuns);
    ASSERT_NE(ActionQAction(*firstAction), nullptr);
    EXPECT_EQ(ActionQAction(*firstAction)->shortcutContext(), Qt::WindowShortcut);
    EXPECT_TRUE(first.actions().contains(ActionQAction(*firstAction)));

    // Both forms carry the same Ctrl+N. The window context lets Qt pick the one whose window is
    // active, so the counts go from 1 and 0 to 1 and 1.
    activate(first);
    QTest::keyClick(&first, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 0);

    activate(second);
    QTest::keyClick(&second, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(firstRuns, 1);
    EXPECT_EQ(secondRuns, 1);

    // A disabled action's shortcut does nothing.
    firstAction->SetEnabled(false);
    // The first form has to be active again; otherwise the count would stay at 1 merely because
    // the key went to the wrong window.
    activate(first);
    QTest::keyClick(&first, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(firstRuns, 1);
}

TEST_F(ActionLink, ChangesOfTheActionReachItsQActionAndItsButton) {
    TActionLinkForm form;
    int runs = 0;
    TAction* action = newAction(form, runs);
    auto* button = new QPushButton(&form);
    SetButtonAction(*button, action);
    EXPECT_EQ(ButtonAction(*button), action);
    // The caption arrives with the link itself, before any later change of the action.
    EXPECT_EQ(button->text(), QStringLiteral("Neu"));

    action->SetCaption(QStringLiteral("Neuer Eintrag"));
    action->SetHint(QStringLiteral("Legt einen Eintrag an"));
    action->SetShortCut(TextToShortCut(u"Umsch+Strg+E"));
    QAction* view = ActionQAction(*action);
    EXPECT_EQ(view->text(), QStringLiteral("Neuer Eintrag"));
    EXPECT_EQ(view->toolTip(), QStringLiteral("Legt einen Eintrag an"));
    // "Umsch" and "Strg" are the German names of Shift and Ctrl.
    EXPECT_EQ(view->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_E));
    EXPECT_EQ(button->text(), QStringLiteral("Neuer Eintrag"));
    EXPECT_EQ(button->toolTip(), QStringLiteral("Legt einen Eintrag an"));

    activate(form);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);

    action->SetVisible(false);
    EXPECT_TRUE(button->isHidden());
    EXPECT_FALSE(view->isVisible());
    action->SetVisible(true);
    EXPECT_FALSE(button->isHidden());
}

TEST_F(ActionLink, ADisabledActionsButtonDoesNothing) {
    TActionLinkForm form;
    int runs = 0;
    TAction* action = newAction(form, runs);
    auto* button = new QPushButton(&form);
    SetButtonAction(*button, action);
    activate(form);
    action->SetEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    // Even a button enabled behind the action's back does not run a disabled action.
    button->setEnabled(true);
    // This click gets through the enabled button, so the action's own state has to keep the count
    // at 0.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
}

TEST_F(ActionLink, AButtonOutlivesItsActionAndANewLinkReplacesTheOld) {
    TActionLinkForm form;
    int runs = 0, otherRuns = 0;
    TAction* action = newAction(form, runs);
    auto* button = new QPushButton(&form);
    SetButtonAction(*button, action);
    TAction* other = new TAction(&form);
    other->OnExecute = [&otherRuns](QObject*) { ++otherRuns; };
    SetButtonAction(*button, other);
    activate(form);
    // One click must give 0 and 1: a link that was added instead of replaced would raise both
    // counters.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(otherRuns, 1);

    delete other;
    EXPECT_EQ(ButtonAction(*button), nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(otherRuns, 1);
    // Unlinking is also allowed when the linked action has already been deleted.
    SetButtonAction(*button, nullptr);
    EXPECT_EQ(ButtonAction(*button), nullptr);
}

TEST_F(ActionLink, OtherChildObjectsOfTheButtonAreNeverTakenForItsLink) {
    TActionLinkForm form;
    int runs = 0;
    TAction* action = newAction(form, runs);
    auto* button = new QPushButton(&form);
    // A plain child that is no link. The QPointer turns null if linking or unlinking deletes it by
    // mistake.
    QPointer<QObject> font = new QObject(button);
    EXPECT_EQ(ButtonAction(*button), nullptr);
    SetButtonAction(*button, action);
    EXPECT_FALSE(font.isNull());
    EXPECT_EQ(ButtonAction(*button), action);
    SetButtonAction(*button, nullptr);
    EXPECT_FALSE(font.isNull());
}

TEST(ActionLinkWithoutViews, AnActionMadeWithoutViewsHasNoQAction) {
    // Makes the result independent of what earlier tests left installed.
    RemoveActionViews();
    TAction action;
    EXPECT_EQ(ActionQAction(action), nullptr);
}
