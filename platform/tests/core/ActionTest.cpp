/*
 * Covers single actions and the list that holds them. The fixture gives each test an owner and a
 * list filled with three actions; the tests then run, check, move and delete these and look at the
 * results in both the actions and the list. The last test stands apart and checks the published
 * properties of a lone action.
 */
#include "core/Action.h"
#include "stream/TypeInfo.h"

#include <QPointer>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// An owner with a list of three actions.
class ActionTest : public ::testing::Test {
protected:
    ActionTest() {
        // Taken by reference to the pointer, so that the new action lands in the array and not in
        // a copy.
        for (TAction*& action : actions) {
            action = new TAction(&owner);
            list->AddAction(*action);
        }
    }
    // Must stay before list: members are initialised in the order of their declaration, and the
    // list takes the owner's address.
    TComponent owner;
    TActionList* list = new TActionList(&owner);
    TAction* actions[3] = {};
};

} // namespace

TEST_F(ActionTest, ExecuteWithoutHandlerOrWhileDisabledIsFalse) {
    TAction& action = *actions[0];
    EXPECT_FALSE(action.Execute());
    int runs = 0;
    action.OnExecute = [&](QObject* sender) {
        EXPECT_EQ(sender, &action);
        ++runs;
    };
    EXPECT_TRUE(action.Execute());
    action.SetEnabled(false);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 1);
}

TEST_F(ActionTest, OnUpdateRunsFirstAndMayDisable) {
    TAction& action = *actions[0];
    int runs = 0;
    action.OnExecute = [&](QObject*) { ++runs; };
    action.OnUpdate = [&](QObject* sender) { static_cast<TAction*>(sender)->SetEnabled(false); };
    EXPECT_TRUE(action.Update());
    // Enabled again on purpose: the false from Execute can then only come from OnUpdate, which
    // Execute runs before it looks at Enabled.
    action.SetEnabled(true);
    EXPECT_FALSE(action.Execute());
    EXPECT_EQ(runs, 0);
}

TEST_F(ActionTest, AutoCheckTogglesOnEachExecutionButKeepsAGroupMemberChecked) {
    TAction& action = *actions[0];
    action.SetAutoCheck(true);
    action.Execute();
    EXPECT_TRUE(action.Checked());
    action.Execute();
    EXPECT_FALSE(action.Checked());
    // The action is unchecked when it joins group 3. The first execution checks it, and the second
    // may not uncheck it.
    action.SetGroupIndex(3);
    action.Execute();
    action.Execute();
    EXPECT_TRUE(action.Checked());
}

TEST_F(ActionTest, OneActionPerGroupIndexIsCheckedInAList) {
    actions[0]->SetGroupIndex(1);
    actions[1]->SetGroupIndex(1);
    actions[2]->SetGroupIndex(2);
    actions[2]->SetChecked(true);
    actions[0]->SetChecked(true);
    actions[1]->SetChecked(true);
    EXPECT_FALSE(actions[0]->Checked());
    EXPECT_TRUE(actions[1]->Checked());
    EXPECT_TRUE(actions[2]->Checked());
    // Joining the group while checked unchecks the group's other member.
    actions[2]->SetGroupIndex(1);
    // The third action was checked in group 2 and brings its check along, so the second one has to
    // give way.
    EXPECT_FALSE(actions[1]->Checked());
    // Group 0 is no group.
    actions[0]->SetGroupIndex(0);
    actions[1]->SetGroupIndex(0);
    actions[0]->SetChecked(true);
    actions[1]->SetChecked(true);
    EXPECT_TRUE(actions[0]->Checked());
}

TEST_F(ActionTest, ChangedIsRaisedOncePerShownChange) {
    TAction& action = *actions[0];
    int changes = 0;
    QObject::connect(&action, &TAction::Changed, [&] { ++changes; });
    action.SetCaption(QStringLiteral("&Neu"));
    // The same caption again raises nothing, so the eight calls make seven changes.
    action.SetCaption(QStringLiteral("&Neu"));
    action.SetShortCut(0x404E);
    action.SetEnabled(false);
    action.SetVisible(false);
    action.SetHint(QStringLiteral("Neu"));
    action.SetImageIndex(4);
    action.SetChecked(true);
    EXPECT_EQ(changes, 7);
    EXPECT_EQ(action.ShortCut(), 0x404E);
}

TEST_F(ActionTest, TheListKeepsItsOrderAndIndexMovesWithinIt) {
    EXPECT_EQ(list->ActionCount(), 3);
    EXPECT_EQ(actions[2]->Index(), 2);
    EXPECT_EQ(actions[2]->ActionList(), list);
    actions[2]->SetIndex(0);
    EXPECT_EQ(list->Actions(0), actions[2]);
    EXPECT_EQ(list->Actions(1), actions[0]);
    // An index past the end is cut to the last place, here 2, while reading Actions(3) throws.
    actions[2]->SetIndex(99);
    EXPECT_EQ(list->Actions(2), actions[2]);
    EXPECT_THROW(list->Actions(3), EListError);
    actions[1]->SetActionList(nullptr);
    EXPECT_EQ(actions[1]->Index(), -1);
    EXPECT_EQ(list->ActionCount(), 2);
    // Without a list there is nothing to move in: the call is ignored and does not put the action
    // back.
    actions[1]->SetIndex(0);
    EXPECT_EQ(actions[1]->ActionList(), nullptr);
}

TEST_F(ActionTest, AFreedActionLeavesItsListAndAFreedListFreesItsActions) {
    delete actions[0];
    EXPECT_EQ(list->ActionCount(), 2);
    // The actions belong to the owner, yet deleting the list deletes them; QPointer turns null
    // when that happens.
    QPointer<TAction> second(actions[1]), third(actions[2]);
    delete list;
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(third.isNull());
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST_F(ActionTest, TheExecuteHandlerMayFreeTheAction) {
    TAction* action = actions[1];
    // Execute must not touch the action once the handler has returned, but still has to report
    // true.
    action->OnExecute = [](QObject* sender) { delete sender; };
    EXPECT_TRUE(action->Execute());
    EXPECT_EQ(list->ActionCount(), 2);
}

TEST(Action, PublishesTheClassLibrarysProperties) {
    TAction action;
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(action.metaObject()))
        if (info.Published)
            names << QString::fromLatin1(info.Name);
    // The comparison includes the order in which the properties are listed.
    EXPECT_EQ(names, QStringList({"Name", "Tag", "Category", "AutoCheck", "Caption", "Checked", "Enabled",
                                  "GroupIndex", "Hint", "ImageIndex", "ShortCut", "Visible", "OnExecute",
                                  "OnUpdate"}));
}
