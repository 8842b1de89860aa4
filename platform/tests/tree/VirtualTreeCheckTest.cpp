/*
 * Drives the check boxes, radio buttons and push buttons of tree nodes by mouse, keyboard and
 * setters, and compares the resulting states and the events raised. The table test gives one input
 * to the first of three siblings while two handlers log OnChecking and OnChecked in the order they
 * come. The other tests cover a tree without check support, tri-state boxes that follow each other
 * between parents and children, and a radio list mirrored into a vector. Starting states are laid
 * out with SetCheckStateSilent, which raises no events, and Settle runs before any mouse position
 * is worked out.
 */
#include "NamedTree.h"

#include <QSignalSpy>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace korvanta;
using namespace korvanta::test;
using vt::TCheckState;
using vt::TCheckType;

namespace {

constexpr TCheckState CheckOff = TCheckState::csUncheckedNormal;
constexpr TCheckState CheckOn = TCheckState::csCheckedNormal;
constexpr TCheckState CheckMixed = TCheckState::csMixedNormal;

// The ways to reach "x": a click on its box or on its label, the space key while it has the focus,
// or one of the two setters.
enum class CheckInput { ClickBox, ClickLabel, Space, SetState, SetSilently };

// The rows fill this struct by position, so a field added or moved here shifts the values of each
// row below.
struct CheckCase {
    const char* Name;
    // Given to all three siblings, so a radio case is a group of three radio buttons.
    TCheckType Type;
    // The states of the three siblings "x", "y" and "z"; the input goes to "x".
    std::array<TCheckState, 3> States;
    CheckInput Input;
    TCheckState Value; // for SetState and SetSilently
    // What OnChecking does: nothing, refuse, or make the new state mixed.
    enum { Allow, Refuse, Mix } Handler;
    // Disables "x" alone; "y" and "z" stay enabled.
    bool Disabled;
    std::array<TCheckState, 3> Expected;
    // The lines the two handlers write, in order, as event, node and state, for example "Checking
    // x on". Empty means that no event may come.
    std::vector<const char*> ExpectLog;
};

void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.Name;
}

// Gives the word used in the log and in failure messages. States besides the three constants, such
// as the pressed ones, read "other", so a box left pressed after a click does not match any
// expected state.
const char* CheckName(TCheckState State) {
    return State == CheckOn ? "on" : State == CheckOff ? "off" : State == CheckMixed ? "mixed" : "other";
}

class CheckTable : public ::testing::TestWithParam<CheckCase> {};

// Where the box of a node lies: behind the indentation and the margin, as tall as wide.
QPoint CheckBoxCenter(const TVirtualStringTree& Tree, PVirtualNode Node) {
    const QRect content = Tree.GetDisplayRect(Node, 0, true);
    // The current style decides how wide a box is, so the point is measured from the style instead
    // of being a fixed number of pixels.
    const int size = Tree.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &Tree);
    // With the content starting at 20, a margin of 4 and an indicator 16 wide, x is 20 + 4 + 8 =
    // 32; y is the middle of the row.
    return QPoint(content.left() + Tree.Margin() + size / 2, content.center().y());
}

} // namespace

// Sets up the siblings, attaches the handlers, sends the one input and then compares all three
// states and the full log. The handlers capture the local tree, log and row by reference, so they
// are valid only within this function.
TEST_P(CheckTable, InputChangesStatesAndRaisesEvents) {
    const CheckCase& c = GetParam();
    TNamedTree tree(1);
    TVirtualStringTree& t = *tree.Tree;
    // Clicks and the space key reach the boxes only with this option; the test without check
    // support below shows the opposite.
    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toCheckSupport);
    PVirtualNode nodes[3];
    for (int i = 0; i < 3; ++i) {
        nodes[i] = tree.Add(nullptr, QString(QLatin1Char(char('x' + i))));
        // The type has to go in along with the state; the silent setter takes both, and the
        // siblings do not influence each other while they are being filled.
        t.SetCheckStateSilent(nodes[i], c.Type, c.States[i]);
    }
    t.SetIsDisabled(nodes[0], c.Disabled);
    // The space key acts on the focused node, so "x" needs the focus before the key is sent.
    t.SetFocusedNode(nodes[0]);
    tree.Settle();
    QStringList log;
    // Runs before the state changes and gets the new state by reference. The log line is written
    // first, so it holds the state the tree proposed: with Mix the log reads "Checking x on" and
    // then "Checked x mixed".
    t.OnChecking = [&](TBaseVirtualTree*, PVirtualNode Node, TCheckState& NewState, bool& Allowed) {
        log << QStringLiteral("Checking %1 %2").arg(tree.Name(Node), CheckName(NewState));
        // Refusing ends the change here: the box stays off and the log holds the Checking line
        // alone.
        Allowed = c.Handler != CheckCase::Refuse;
        if (c.Handler == CheckCase::Mix)
            NewState = CheckMixed;
    };
    // Reads the state back from the tree instead of from an argument, so the log also proves that
    // the new state is already in place when OnChecked is raised.
    t.OnChecked = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
        log << QStringLiteral("Checked %1 %2").arg(tree.Name(Node), CheckName(Sender->CheckState(Node)));
    };
    // Created after the setup, so the count holds only the changes that the input itself brings
    // about.
    QSignalSpy repaints(t.model(), &QAbstractItemModel::dataChanged);

    switch (c.Input) {
    case CheckInput::ClickBox: {
        const QPoint box = CheckBoxCenter(t, nodes[0]);
        // Makes sure that the computed point really lies on the box. A click beside it would
        // change nothing, and the rows that expect no change could pass for the wrong reason.
        ASSERT_TRUE(
            t.GetHitTestInfoAt(box.x(), box.y()).HitPositions.testFlag(vt::THitPosition::hiOnItemCheckbox));
        // Mouse events go to the viewport, which is the widget that receives them in a Qt scroll
        // area; the space key below goes to the tree itself.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, box);
        break;
    }
    // Clicks the middle of the node's display rectangle; its row expects neither a changed state
    // nor an event.
    case CheckInput::ClickLabel:
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, t.GetDisplayRect(nodes[0], 0, true).center());
        break;
    case CheckInput::Space:
        QTest::keyClick(&t, Qt::Key_Space);
        break;
    // The setter with events: it asks OnChecking, unchecks radio siblings and leaves a disabled
    // node alone.
    case CheckInput::SetState:
        t.SetCheckState(nodes[0], c.Value);
        break;
    case CheckInput::SetSilently:
        t.SetCheckStateSilent(nodes[0], c.Type, c.Value);
        // The silent setter still has to tell the views about the change, or the old box would
        // stay on the screen.
        EXPECT_GE(repaints.count(), 1); // without an event, but shown
        break;
    }
    // Compares words instead of enumerators, so a failure reads "on" against "off". The
    // std::string on one side makes this a comparison of contents, not of pointers.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(CheckName(t.CheckState(nodes[i])), std::string(CheckName(c.Expected[i]))) << "node " << i;
    // The full list is compared, so a missing, additional or reordered event fails, and so does an
    // event raised for "y" or "z".
    EXPECT_EQ(log, QStringList(c.ExpectLog.begin(), c.ExpectLog.end()));
}

// Value is read by the two setter inputs only; the other rows fill it with CheckOff. In the radio
// row that clicks "x" while "y" is on, the states go from off, on, off to on, off, off, yet the
// log names "x" alone: siblings are unchecked without events. The push button is the reverse: its
// state stays off, and both events are raised all the same. Name becomes part of the test's name,
// so it has to be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Table, CheckTable,
                         ::testing::Values(CheckCase{"AClickOnTheBoxChecksIt",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOff, CheckOff, CheckOn},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOn},
                                                     {"Checking x on", "Checked x on"}},
                                           CheckCase{"AClickOnACheckedBoxUnchecksIt",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOn, CheckOn, CheckOn},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOff, CheckOn, CheckOn},
                                                     {"Checking x off", "Checked x off"}},
                                           CheckCase{"AClickOnAMixedBoxChecksIt",
                                                     TCheckType::ctTriStateCheckBox,
                                                     {CheckMixed, CheckOff, CheckOff},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     {"Checking x on", "Checked x on"}},
                                           CheckCase{"AClickOnTheLabelLeavesTheBox",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::ClickLabel,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     {}},
                                           CheckCase{"SpaceTogglesTheFocusedBox",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::Space,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     {"Checking x on", "Checked x on"}},
                                           CheckCase{"ARadioButtonClickedUnchecksItsSiblingsWithoutEvents",
                                                     TCheckType::ctRadioButton,
                                                     {CheckOff, CheckOn, CheckOff},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     {"Checking x on", "Checked x on"}},
                                           CheckCase{"ACheckedRadioButtonStaysCheckedQuietly",
                                                     TCheckType::ctRadioButton,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     CheckInput::Space,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     {}},
                                           CheckCase{"OnCheckingRefuses",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Refuse,
                                                     false,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     {"Checking x on"}},
                                           CheckCase{"OnCheckingChangesTheNewState",
                                                     TCheckType::ctTriStateCheckBox,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::Space,
                                                     CheckOff,
                                                     CheckCase::Mix,
                                                     false,
                                                     {CheckMixed, CheckOff, CheckOff},
                                                     {"Checking x on", "Checked x mixed"}},
                                           CheckCase{"ADisabledNodeKeepsItsState",
                                                     TCheckType::ctCheckBox,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::SetState,
                                                     CheckOn,
                                                     CheckCase::Allow,
                                                     true,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     {}},
                                           CheckCase{"SetCheckStateGoesLikeAClick",
                                                     TCheckType::ctRadioButton,
                                                     {CheckOff, CheckOff, CheckOn},
                                                     CheckInput::SetState,
                                                     CheckOn,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOff},
                                                     {"Checking x on", "Checked x on"}},
                                           CheckCase{"SetCheckStateSilentRaisesNothingAndLeavesTheSiblings",
                                                     TCheckType::ctRadioButton,
                                                     {CheckOff, CheckOff, CheckOn},
                                                     CheckInput::SetSilently,
                                                     CheckOn,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOn, CheckOff, CheckOn},
                                                     {}},
                                           CheckCase{"AButtonReportsItsClickWithoutAState",
                                                     TCheckType::ctButton,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     CheckInput::ClickBox,
                                                     CheckOff,
                                                     CheckCase::Allow,
                                                     false,
                                                     {CheckOff, CheckOff, CheckOff},
                                                     {"Checking x off", "Checked x off"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(VirtualTreeCheck, WithoutCheckSupportTheBoxesAreNeitherShownNorClicked) {
    TNamedTree tree(1);
    TVirtualStringTree& t = *tree.Tree;
    PVirtualNode node = tree.Add(nullptr, QStringLiteral("x"));
    // The node does get a box type, so the absent option is the only thing that keeps its box
    // away.
    t.SetCheckStateSilent(node, TCheckType::ctCheckBox, CheckOff);
    t.SetFocusedNode(node);
    tree.Settle();
    // The same calculation as in the table test, where this point does hit the box.
    const QPoint box = CheckBoxCenter(t, node);
    EXPECT_FALSE(
        t.GetHitTestInfoAt(box.x(), box.y()).HitPositions.testFlag(vt::THitPosition::hiOnItemCheckbox));
    // Tries both ways a user could toggle the box; the state has to survive the click and the key.
    QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, box);
    QTest::keyClick(&t, Qt::Key_Space);
    EXPECT_EQ(t.CheckState(node), CheckOff);
}

// A parent of tri-state boxes follows its children, and passes its own state down.
TEST(VirtualTreeCheck, TriStateParentsGoMixedAndPassTheirStateDown) {
    // The nodes form three levels: "top" holds "group" and "other", and "group" holds "one" and
    // "two". A change at the bottom thus has to climb two levels, and one at the top has to go
    // down two.
    TNamedTree tree(1);
    TVirtualStringTree& t = *tree.Tree;
    PVirtualNode top = tree.Add(nullptr, QStringLiteral("top"));
    PVirtualNode group = tree.Add(top, QStringLiteral("group"));
    PVirtualNode one = tree.Add(group, QStringLiteral("one"));
    PVirtualNode two = tree.Add(group, QStringLiteral("two"));
    PVirtualNode other = tree.Add(top, QStringLiteral("other"));
    // Starts with each box off through the silent setter, before OnChecked is attached.
    for (PVirtualNode node : {top, group, one, two, other})
        t.SetCheckStateSilent(node, TCheckType::ctTriStateCheckBox, CheckOff);
    QStringList checked;
    // Collects the names of the nodes that report a change, to tell the node that was set from
    // those that merely follow it.
    t.OnChecked = [&](TBaseVirtualTree*, PVirtualNode Node) { checked << tree.Name(Node); };
    // Writes the five states in one line in the order top, group, one, two, other, so that each
    // step below is a single comparison.
    auto states = [&] {
        QStringList names;
        for (PVirtualNode node : {top, group, one, two, other})
            names << QString::fromLatin1(CheckName(t.CheckState(node)));
        return names.join(QLatin1Char(' '));
    };

    // "group" now has one child on and one off and goes mixed; "top" has a mixed child and goes
    // mixed too.
    t.SetCheckState(one, CheckOn);
    EXPECT_EQ(states(), "mixed mixed on off off");
    // Both children of "group" are on, so it turns on; "top" stays mixed because "other" is still
    // off.
    t.SetCheckState(two, CheckOn);
    EXPECT_EQ(states(), "mixed on on on off");
    t.SetCheckState(other, CheckOn);
    EXPECT_EQ(states(), "on on on on on");
    // Goes both ways at once: "one" and "two" are switched off with "group", while "top" turns
    // from on to mixed because "other" is still on.
    t.SetCheckState(group, CheckOff);
    EXPECT_EQ(states(), "mixed off off off on");
    // Setting the mixed "top" to off reaches "other" directly and also clears whatever hangs below
    // "group".
    t.SetCheckState(top, CheckOff);
    EXPECT_EQ(states(), "off off off off off");
    // Five calls, five names: parents and children that merely follow change without raising
    // OnChecked.
    EXPECT_EQ(checked, QStringList({"one", "two", "other", "group", "top"}));

    // Without tracking each box is on its own.
    t.SetAutoOptions(t.AutoOptions().setFlag(vt::TVTAutoOption::toAutoTristateTracking, false));
    // The same call as the first step, but "group" and "top" now stay off.
    t.SetCheckState(one, CheckOn);
    EXPECT_EQ(states(), "off off on off off");
}

// The tenant list: one radio button per tenant, the checked one is the default tenant.
TEST(VirtualTreeCheck, ARadioListKeepsExactlyOneChecked) {
    TNamedTree tree(1);
    TVirtualStringTree& t = *tree.Tree;
    t.SetMiscOptions(t.MiscOptions() | vt::TVTMiscOption::toCheckSupport);
    // The data that the list stands for; entry 1 is the default at the start, and the radio
    // buttons are filled from it.
    std::vector<bool> isDefault{false, true, false, false};
    std::vector<PVirtualNode> nodes;
    for (int i = 0; i < 4; ++i) {
        // The node's name is its index as text, which lets the handler find the way back from a
        // node to its entry.
        nodes.push_back(tree.Add(nullptr, QString::number(i)));
        t.SetCheckStateSilent(nodes[i], TCheckType::ctRadioButton, isDefault[i] ? CheckOn : CheckOff);
    }
    t.OnChecked = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
        // Only a button that ends up checked may move the default; another report would clear the
        // entries and then mark the wrong one.
        if (Sender->CheckState(Node) != CheckOn)
            return;
        // Clearing first keeps exactly one entry true, whichever was set before.
        std::fill(isDefault.begin(), isDefault.end(), false);
        isDefault[tree.Row(Node)->Name.toInt()] = true;
    };
    tree.Settle();
    // The second 0 clicks a button that is already checked, which has to stay checked and keep the
    // default where it is.
    for (int pick : {3, 0, 0, 2}) {
        QTest::mouseClick(t.viewport(), Qt::LeftButton, {}, CheckBoxCenter(t, nodes[pick]));
        int checked = 0;
        // Walks the checked nodes and counts them, so a sibling left checked shows up as 2.
        for (PVirtualNode node = t.GetFirstChecked(); node; node = t.GetNextChecked(node))
            ++checked;
        EXPECT_EQ(checked, 1) << pick;
        EXPECT_EQ(t.GetFirstChecked(), nodes[pick]);
        // The vector changes only through OnChecked, so this shows that the event came for the
        // right node, beyond what the tree says about itself.
        EXPECT_EQ(std::count(isDefault.begin(), isDefault.end(), true), 1);
        EXPECT_TRUE(isDefault[pick]);
    }
}
