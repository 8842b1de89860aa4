/*
 * Drives a string tree through real mouse and key events and through its own setters, and checks
 * which nodes end up selected, which node and column hold the focus, and which focus events fire.
 * The table-driven part builds a fixed tree, puts it into a start state, sends one input and
 * compares the outcome with the row's expected strings. The tests after it cover sorting, hiding,
 * batched updates, deletion, clearing, selection from code and the focused column. Nodes are named
 * by text, and selections compare as space-separated names in tree order. Handlers are installed
 * after the setup wherever only later events should count.
 */
#include "NamedTree.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVTSelectionOption;

namespace {

// Without this option one node at most stays selected: with A1 selected, a Ctrl+click or a
// Shift+click on another node leaves just the clicked one.
constexpr auto SelMulti = TVTSelectionOption::toMultiSelect;
// Limits a range to nodes with the anchor's parent. With the focus on A1, a Shift+click on B1
// selects A1 and A2, while B and B1 are left out although B1 was clicked.
constexpr auto SelSiblings = TVTSelectionOption::toSiblingSelectConstraint;
// Limits a range to nodes at the anchor's depth, whatever their parent. The same Shift+click from
// A1 to B1 selects A1, A2 and B1, and skips B, which lies one level higher.
constexpr auto SelLevel = TVTSelectionOption::toLevelSelectConstraint;
// Without this option a right click changes neither selection nor focus. With it, a right click on
// an unselected node replaces the selection, while one on a selected node keeps the selection and
// moves the focus alone.
constexpr auto SelRight = TVTSelectionOption::toRightClickSelect;
// Lets the focus move between columns. A click in column 1 then focuses column 1, and the Right
// key steps from column 0 to 1 on the same node; without the option a click in column 1 leaves the
// focused column at 0.
constexpr auto SelExtended = TVTSelectionOption::toExtendedFocus;

// Selects the branch of the switch in the test body, and with it the fields of a case that are
// read. A new value needs its own branch there, or the test sends no input.
enum class SelInput { Click, RightClick, Key, ClickBelowRows };

// The rows of the table fill this aggregate by position, so the field order is part of the table.
// A field inserted in the middle shifts the values after it in each row. The texts are plain
// pointers to string literals, which outlive the tests, so copying a case copies no text.
struct SelectionCase {
    // Becomes the last part of the test's name through the lambda at the end of the table, so it
    // has to be unique among the rows and made of letters and digits only, as GoogleTest demands.
    const char* Name;
    // Takes effect after the start state is in place. An empty set means single selection, so such
    // a row may list one start node at most.
    vt::TVTSelectionOptions Options;
    // The state before the input: selected nodes, the focused node and its column.
    const char* Selected;
    // Also the anchor of Shift ranges: no row sets another one. With C selected and A1 focused,
    // Ctrl+Shift+click on A2 adds A1 to A2 and not the stretch from C.
    const char* Focused;
    TColumnIndex FocusedColumn;
    // Decides what is read below: clicks on a row use Node and Column, a key uses Key, and a click
    // below the rows uses none of these three. Keys applies to each kind.
    SelInput Input;
    // Left empty for keys and for clicks below the rows, where it is not looked up.
    const char* Node;
    TColumnIndex Column;
    // Held as an int so that mouse rows can write 0; the key branch casts it back to Qt::Key.
    int Key;
    Qt::KeyboardModifiers Keys;
    // Makes the OnFocusChanging handler refuse the change. The refusal has to hold back the
    // selection as well as the focus, and no Changed entry may follow.
    bool Veto;
    // Afterwards: selection, focus and the focus events.
    const char* ExpectSelected;
    const char* ExpectFocused;
    TColumnIndex ExpectColumn;
    // The exact sequence of entries, so a missing, extra or swapped event fails the row. An empty
    // list states that the input raises no focus event, as with Ctrl+A, which selects but leaves
    // the focus on A.
    std::vector<const char*> ExpectLog;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SelectionCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SelectionCase& c, std::ostream* os) {
    *os << c.Name;
}

// A
//   A1
//   A2
//   A3 (disabled)
// B
//   B1
// C
// two columns, all expanded.
class SelectionTable : public ::testing::TestWithParam<SelectionCase> {
protected:
    // Runs anew for each row, so no selection or focus carries over from one row to the next.
    // Settle comes last, after the final change to the structure, because the clicks take their
    // positions from the laid-out rows.
    SelectionTable() : tree(2) {
        PVirtualNode a = tree.Add(nullptr, QStringLiteral("A"));
        tree.Add(a, QStringLiteral("A1"));
        tree.Add(a, QStringLiteral("A2"));
        // Add returns the new node, so it can be disabled or used as a parent at once. A3 sits
        // between A2 and B so that a range from A to B1 has to pass over it.
        tree.Tree->SetIsDisabled(tree.Add(a, QStringLiteral("A3")), true);
        tree.Add(tree.Add(nullptr, QStringLiteral("B")), QStringLiteral("B1"));
        tree.Add(nullptr, QStringLiteral("C"));
        tree.Tree->FullExpand();
        tree.Settle();
    }
    TNamedTree tree;
};

} // namespace

// Works in a fixed order: start state, options of the row, handlers, one input, then the checks.
// The start state is built from code, and just the input under test goes through Qt's event
// handling.
TEST_P(SelectionTable, ClicksAndKeysSelectAndFocusByTheOptions) {
    const SelectionCase& c = GetParam();
    TVirtualStringTree& t = *tree.Tree;
    // The start selection is built under plain multi-selection, since the options of the row could
    // refuse part of it: a single-select tree would keep one node, and the constraints would
    // reject nodes of other parents or levels.
    t.SetSelectionOptions(SelMulti);
    // SkipEmptyParts matters for rows with an empty start selection: a plain split of "" yields
    // one empty name, which would then be looked up as a node. "A1 B1" gives the two names A1 and
    // B1.
    for (const QString& name : QString::fromLatin1(c.Selected).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        t.SetSelected(tree.Node(name), true);
    // Set after the selection and expected not to touch it: rows such as an empty selection with
    // the focus on A rely on that, and the assertion below would catch a change.
    t.SetFocusedNode(tree.Node(QString::fromLatin1(c.Focused)));
    t.SetFocusedColumn(c.FocusedColumn);
    // The switch of options must leave the start selection as it is, so a row should only list
    // nodes that its own options would allow together.
    t.SetSelectionOptions(c.Options);
    // Stops the row here if the start state is wrong, because the later checks would then blame
    // the input for it. It also catches start names that are not in tree order.
    ASSERT_EQ(tree.Selected().toStdString(), c.Selected);

    // Declared and filled only from here on, so the focus changes made by the setup above do not
    // appear in the expected events.
    QStringList log;
    // Runs before the change and sees both sides of it. A step from A1 to A2 in the same column
    // gives "Changing A1>A2 0>0", and a step to the next column on one node gives "Changing A1>A1
    // 0>1".
    t.OnFocusChanging = [&](TBaseVirtualTree*, PVirtualNode OldNode, PVirtualNode NewNode,
                            TColumnIndex OldColumn, TColumnIndex NewColumn, bool& Allowed) {
        // The two names go in with one call, which replaces %1 and %2 in a single pass; the
        // columns then fill %3 and %4, the lowest places left, in that order.
        log << QStringLiteral("Changing %1>%2 %3>%4")
                   .arg(tree.Name(OldNode), tree.Name(NewNode))
                   .arg(OldColumn)
                   .arg(NewColumn);
        // Writing the out parameter in both cases makes the outcome depend on the row alone and
        // not on the value the tree passes in.
        Allowed = !c.Veto;
    };
    // Records the selection as it stands during the event, in brackets. For Ctrl+click on B with
    // A1 selected the entry is "Changed B 0 [A1 B]"; an event fired before the selection was
    // updated would show [A1] and fail.
    t.OnFocusChanged = [&](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column) {
        // The selection is in place when the focus event comes.
        log << QStringLiteral("Changed %1 %2 [%3]").arg(tree.Name(Node)).arg(Column).arg(tree.Selected());
        // The tree has to report the new node as focused already while the event runs, so a
        // handler may read it from the sender.
        EXPECT_EQ(Sender->FocusedNode(), Node);
    };
    switch (c.Input) {
    case SelInput::Click:
    case SelInput::RightClick:
        // Mouse events go to the viewport, which is where a Qt scroll area receives them, and the
        // position is in viewport coordinates. Taking the centre of the cell's rectangle from the
        // tree keeps the test independent of row height, indent and column width.
        QTest::mouseClick(t.viewport(), c.Input == SelInput::Click ? Qt::LeftButton : Qt::RightButton, c.Keys,
                          t.GetDisplayRect(tree.Node(QString::fromLatin1(c.Node)), c.Column, true).center());
        break;
    case SelInput::ClickBelowRows:
        // Aims 5 pixels above the lower edge of the viewport. This hits empty space only while the
        // seven expanded rows end above that point, so more nodes in the fixture may call for a
        // taller tree.
        QTest::mouseClick(t.viewport(), Qt::LeftButton, c.Keys, QPoint(50, t.viewport()->height() - 5));
        break;
    case SelInput::Key:
        // Keys go to the tree widget itself and not to its viewport, unlike the clicks. The
        // starting point is the focused node, so the row's Node plays no part.
        QTest::keyClick(&t, Qt::Key(c.Key), c.Keys);
        break;
    }
    // The conversion to std::string makes the comparison one of text and not of pointers, and
    // prints readable names when it fails.
    EXPECT_EQ(tree.Selected().toStdString(), c.ExpectSelected);
    // Checked separately from the selection, since the two may part: a click on the disabled A3
    // empties the selection and still focuses A3.
    EXPECT_EQ(tree.Name(t.FocusedNode()).toStdString(), c.ExpectFocused);
    EXPECT_EQ(t.FocusedColumn(), c.ExpectColumn);
    // Compares entries, order and number at once. A refused change leaves the single entry
    // "Changing A1>B 0>0", as no Changed event comes after it.
    EXPECT_EQ(log, QStringList(c.ExpectLog.begin(), c.ExpectLog.end()));
}

// Related rows differ in one input or option, so that a failure points to one rule. A constraint
// or a disabled state limits what is selected but not what is focused: Ctrl+click on B1 under the
// sibling constraint keeps A1 selected and moves the focus to B1. Down without modifiers replaces
// the whole selection, so "A1 C" becomes "A2"; with Shift it extends from the focused node, and
// with Ctrl it moves the focus alone. A click below the rows empties the selection, keeps the
// focus and raises no event.
INSTANTIATE_TEST_SUITE_P(
    Table, SelectionTable,
    ::testing::Values(SelectionCase{"AClickSelectsOnlyTheNode",
                                    SelMulti,
                                    "A1 B1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A2]"}},
                      SelectionCase{"CtrlClickAddsANode",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B",
                                    0,
                                    0,
                                    Qt::ControlModifier,
                                    false,
                                    "A1 B",
                                    "B",
                                    0,
                                    {"Changing A1>B 0>0", "Changed B 0 [A1 B]"}},
                      SelectionCase{"CtrlClickTakesASelectedNodeOut",
                                    SelMulti,
                                    "A1 A2",
                                    "A2",
                                    0,
                                    SelInput::Click,
                                    "A1",
                                    0,
                                    0,
                                    Qt::ControlModifier,
                                    false,
                                    "A2",
                                    "A1",
                                    0,
                                    {"Changing A2>A1 0>0", "Changed A1 0 [A2]"}},
                      SelectionCase{"ShiftClickSelectsFromTheAnchorInVisibleOrderButNoDisabledNode",
                                    SelMulti,
                                    "",
                                    "A",
                                    0,
                                    SelInput::Click,
                                    "B1",
                                    0,
                                    0,
                                    Qt::ShiftModifier,
                                    false,
                                    "A A1 A2 B B1",
                                    "B1",
                                    0,
                                    {"Changing A>B1 0>0", "Changed B1 0 [A A1 A2 B B1]"}},
                      SelectionCase{"ShiftClickUpwardsToo",
                                    SelMulti,
                                    "",
                                    "B1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    0,
                                    0,
                                    Qt::ShiftModifier,
                                    false,
                                    "A2 B B1",
                                    "A2",
                                    0,
                                    {"Changing B1>A2 0>0", "Changed A2 0 [A2 B B1]"}},
                      SelectionCase{"CtrlShiftClickAddsTheRange",
                                    SelMulti,
                                    "C",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    0,
                                    0,
                                    Qt::ShiftModifier | Qt::ControlModifier,
                                    false,
                                    "A1 A2 C",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A1 A2 C]"}},
                      SelectionCase{"TheSiblingConstraintKeepsTheAnchorsSiblings",
                                    SelMulti | SelSiblings,
                                    "",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B1",
                                    0,
                                    0,
                                    Qt::ShiftModifier,
                                    false,
                                    "A1 A2",
                                    "B1",
                                    0,
                                    {"Changing A1>B1 0>0", "Changed B1 0 [A1 A2]"}},
                      SelectionCase{"TheLevelConstraintKeepsTheAnchorsLevel",
                                    SelMulti | SelLevel,
                                    "",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B1",
                                    0,
                                    0,
                                    Qt::ShiftModifier,
                                    false,
                                    "A1 A2 B1",
                                    "B1",
                                    0,
                                    {"Changing A1>B1 0>0", "Changed B1 0 [A1 A2 B1]"}},
                      SelectionCase{"CtrlClickOnANodeOfAnotherParentIsNotAddedButFocused",
                                    SelMulti | SelSiblings,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B1",
                                    0,
                                    0,
                                    Qt::ControlModifier,
                                    false,
                                    "A1",
                                    "B1",
                                    0,
                                    {"Changing A1>B1 0>0", "Changed B1 0 [A1]"}},
                      SelectionCase{"ADisabledNodeTakesTheFocusButNoSelection",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A3",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "",
                                    "A3",
                                    0,
                                    {"Changing A1>A3 0>0", "Changed A3 0 []"}},
                      SelectionCase{"WithoutMultiSelectCtrlClickSelectsOneNode",
                                    {},
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    0,
                                    0,
                                    Qt::ControlModifier,
                                    false,
                                    "A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A2]"}},
                      SelectionCase{"WithoutMultiSelectShiftClickSelectsOneNode",
                                    {},
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B",
                                    0,
                                    0,
                                    Qt::ShiftModifier,
                                    false,
                                    "B",
                                    "B",
                                    0,
                                    {"Changing A1>B 0>0", "Changed B 0 [B]"}},
                      SelectionCase{"ARightClickWithoutTheOptionChangesNothing",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::RightClick,
                                    "B",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "A1",
                                    "A1",
                                    0,
                                    {}},
                      SelectionCase{"ARightClickSelectsAnUnselectedNode",
                                    SelMulti | SelRight,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::RightClick,
                                    "B",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "B",
                                    "B",
                                    0,
                                    {"Changing A1>B 0>0", "Changed B 0 [B]"}},
                      SelectionCase{"ARightClickOnASelectedNodeKeepsTheSelection",
                                    SelMulti | SelRight,
                                    "A1 A2",
                                    "A1",
                                    0,
                                    SelInput::RightClick,
                                    "A2",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "A1 A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A1 A2]"}},
                      SelectionCase{"ARefusedFocusChangeKeepsFocusAndSelection",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "B",
                                    0,
                                    0,
                                    {},
                                    true,
                                    "A1",
                                    "A1",
                                    0,
                                    {"Changing A1>B 0>0"}},
                      SelectionCase{"ARefusedKeyKeepsFocusAndSelection",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Down,
                                    Qt::ShiftModifier,
                                    true,
                                    "A1",
                                    "A1",
                                    0,
                                    {"Changing A1>A2 0>0"}},
                      SelectionCase{"DownMovesFocusAndSelection",
                                    SelMulti,
                                    "A1 C",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Down,
                                    {},
                                    false,
                                    "A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A2]"}},
                      SelectionCase{"ShiftDownExtendsTheSelection",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Down,
                                    Qt::ShiftModifier,
                                    false,
                                    "A1 A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A1 A2]"}},
                      SelectionCase{"CtrlDownMovesOnlyTheFocus",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Down,
                                    Qt::ControlModifier,
                                    false,
                                    "A1",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A1]"}},
                      SelectionCase{"UpFromTheFirstChildGoesToTheParent",
                                    SelMulti,
                                    "A1",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Up,
                                    {},
                                    false,
                                    "A",
                                    "A",
                                    0,
                                    {"Changing A1>A 0>0", "Changed A 0 [A]"}},
                      SelectionCase{"EndGoesToTheLastRow",
                                    SelMulti,
                                    "",
                                    "A",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_End,
                                    {},
                                    false,
                                    "C",
                                    "C",
                                    0,
                                    {"Changing A>C 0>0", "Changed C 0 [C]"}},
                      SelectionCase{"ShiftHomeSelectsUpToTheFirstRow",
                                    SelMulti,
                                    "A2",
                                    "A2",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Home,
                                    Qt::ShiftModifier,
                                    false,
                                    "A A1 A2",
                                    "A",
                                    0,
                                    {"Changing A2>A 0>0", "Changed A 0 [A A1 A2]"}},
                      SelectionCase{"CtrlASelectsEveryEnabledRow",
                                    SelMulti,
                                    "",
                                    "A",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_A,
                                    Qt::ControlModifier,
                                    false,
                                    "A A1 A2 B B1 C",
                                    "A",
                                    0,
                                    {}},
                      SelectionCase{"AClickWithExtendedFocusFocusesTheColumn",
                                    SelMulti | SelExtended,
                                    "",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    1,
                                    0,
                                    {},
                                    false,
                                    "A2",
                                    "A2",
                                    1,
                                    {"Changing A1>A2 0>1", "Changed A2 1 [A2]"}},
                      SelectionCase{"AClickWithoutExtendedFocusKeepsTheMainColumn",
                                    SelMulti,
                                    "",
                                    "A1",
                                    0,
                                    SelInput::Click,
                                    "A2",
                                    1,
                                    0,
                                    {},
                                    false,
                                    "A2",
                                    "A2",
                                    0,
                                    {"Changing A1>A2 0>0", "Changed A2 0 [A2]"}},
                      SelectionCase{"RightStepsToTheNextColumnWithExtendedFocus",
                                    SelMulti | SelExtended,
                                    "A1 A2",
                                    "A1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Right,
                                    {},
                                    false,
                                    "A1 A2",
                                    "A1",
                                    1,
                                    {"Changing A1>A1 0>1", "Changed A1 1 [A1 A2]"}},
                      SelectionCase{"LeftOnALeafGoesToItsParent",
                                    SelMulti,
                                    "",
                                    "B1",
                                    0,
                                    SelInput::Key,
                                    "",
                                    0,
                                    Qt::Key_Left,
                                    {},
                                    false,
                                    "B",
                                    "B",
                                    0,
                                    {"Changing B1>B 0>0", "Changed B 0 [B]"}},
                      SelectionCase{"AClickBelowTheRowsClearsTheSelectionOnly",
                                    SelMulti,
                                    "A1 B",
                                    "B",
                                    0,
                                    SelInput::ClickBelowRows,
                                    "",
                                    0,
                                    0,
                                    {},
                                    false,
                                    "",
                                    "B",
                                    0,
                                    {}}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- what the selection and focus survive --------------------------------------------------------

TEST(VirtualTreeSelection, SelectionAndFocusSurviveSortHideAndReset) {
    // The steps build on each other: each one changes the same tree and then checks that a and b
    // are still selected and b is still focused, until b itself is deleted.
    TNamedTree tree(2);
    TVirtualStringTree& t = *tree.Tree;
    t.SetSelectionOptions(SelMulti);
    // The number in braces is what the sort below goes by. It runs against the order of adding, so
    // the sort has to move rows.
    PVirtualNode a = tree.Add(nullptr, QStringLiteral("a"), {3});
    PVirtualNode b = tree.Add(nullptr, QStringLiteral("b"), {1});
    tree.Add(a, QStringLiteral("a1"));
    tree.Add(nullptr, QStringLiteral("c"), {2});
    // Expanded so that the sort can be checked to carry this state along with the node.
    t.SetExpanded(a, true);
    t.SetSelected(a, true);
    t.SetSelected(b, true);
    t.SetFocusedNode(b);
    tree.Settle();

    // The values are 3 for a, 1 for b and 2 for c, so ascending order is b, c, a. Sorting by name
    // would have left a, b, c and shown nothing.
    t.SortTree(0, vt::TSortDirection::sdAscending);
    EXPECT_EQ(tree.Children(), "b c a");
    // The same two nodes as before; only their order in the string follows the new tree order.
    EXPECT_EQ(tree.Selected(), "b a");
    EXPECT_EQ(t.FocusedNode(), b);
    // Row 2 is the new place of a, so the expanded state has to belong to the node and not to the
    // row it had.
    EXPECT_TRUE(t.isExpanded(t.model()->index(2, 0)));
    // The view's current index is kept apart from the tree's focused node and has to follow b from
    // row 1 to row 0.
    EXPECT_EQ(t.currentIndex().row(), 0);

    // Hides the node that is both focused and selected, the hardest case: it must keep both roles
    // and still be counted.
    t.SetIsVisible(b, false);
    EXPECT_EQ(t.SelectedCount(), 2);
    EXPECT_EQ(tree.Selected(), "b a");
    EXPECT_EQ(t.FocusedNode(), b);
    t.SetIsVisible(b, true);

    // Adds a node and hides another inside one update, so the view learns of both together at
    // EndUpdate. In Qt a model reset drops a view's current index and selection, which is why the
    // view's index is checked below along with the tree's own state.
    t.BeginUpdate();
    tree.Add(nullptr, QStringLiteral("d"));
    t.SetIsVisible(tree.Node(QStringLiteral("c")), false);
    t.EndUpdate();
    EXPECT_EQ(tree.Selected(), "b a");
    EXPECT_EQ(t.FocusedNode(), b);
    // b is still the first top-level row, so the current index has to name it again after the
    // update.
    EXPECT_EQ(t.currentIndex(), t.model()->index(0, 0));

    // A deleted node leaves selection and focus without events.
    int events = 0;
    // Installed only now, so the count covers the deletion and none of the changes above.
    t.OnFocusChanged = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex) { ++events; };
    // The pointer b is dead after this call and may not be used below; the checks go by name, by
    // count and by a null focus.
    t.DeleteNode(b);
    EXPECT_EQ(tree.Selected(), "a");
    EXPECT_EQ(t.SelectedCount(), 1);
    EXPECT_EQ(t.FocusedNode(), nullptr);
    EXPECT_EQ(events, 0);
}

// The view kept the cleared focused node as its current index, and the next sort read the freed
// record through it.
TEST(VirtualTreeSelection, AClearedFocusedNodeLeavesTheViewNoIndexAndASortAfterwardsIsSafe) {
    // Focuses and selects the same node, so that clearing the tree has to release it from the
    // view's current index as well as from the tree's own focus.
    TNamedTree tree(2);
    TVirtualStringTree& t = *tree.Tree;
    tree.Add(nullptr, QStringLiteral("a"));
    PVirtualNode b = tree.Add(nullptr, QStringLiteral("b"));
    t.SetFocusedNode(b);
    t.SetSelected(b, true);
    tree.Settle();
    // Makes sure the view really has a current index before the clearing. Otherwise the check
    // after Clear would pass without having tested anything.
    ASSERT_TRUE(t.currentIndex().isValid());
    // Destroys the nodes, so b is a dangling pointer from here on and is not touched again.
    t.Clear();
    EXPECT_FALSE(t.currentIndex().isValid());
    EXPECT_EQ(t.FocusedNode(), nullptr);
    // Sorts once with no nodes left and once more after a new one is added, so both an empty and a
    // refilled tree go through a sort after the clearing.
    t.SortTree(0, vt::TSortDirection::sdAscending);
    tree.Add(nullptr, QStringLiteral("c"));
    t.SortTree(0, vt::TSortDirection::sdDescending);
    EXPECT_EQ(tree.Children(), "c");
}

// SetSelected and SelectAll have to obey the same options, constraints and disabled state as
// clicks and keys. A call that breaks a rule is dropped without effect, so each check reads the
// selection that remains.
TEST(VirtualTreeSelection, CodeSelectsByTheSameRules) {
    TNamedTree tree(1);
    TVirtualStringTree& t = *tree.Tree;
    PVirtualNode a = tree.Add(nullptr, QStringLiteral("a"));
    PVirtualNode a1 = tree.Add(a, QStringLiteral("a1"));
    PVirtualNode b = tree.Add(nullptr, QStringLiteral("b"));
    PVirtualNode c = tree.Add(nullptr, QStringLiteral("c"));
    t.SetIsDisabled(c, true);

    t.SetSelected(a, true);
    t.SetSelected(b, true); // one node without toMultiSelect
    EXPECT_EQ(tree.Selected(), "b");
    // Without multi-selection this changes nothing: it neither selects several nodes nor clears b.
    t.SelectAll(false);
    EXPECT_EQ(tree.Selected(), "b");

    // b stays selected across the change of options and is what the sibling constraint measures
    // the next nodes against.
    t.SetSelectionOptions(SelMulti | SelSiblings);
    t.SetSelected(a1, true); // not a sibling of b
    // Accepted because a and b are both top-level nodes. The result reads "a b" although b was
    // selected first, as the names come in tree order.
    t.SetSelected(a, true);
    t.SetSelected(c, true); // disabled
    EXPECT_EQ(tree.Selected(), "a b");
    // Select-all is bound by the constraint too: a1 has another parent and c is disabled, so
    // nothing is added to a and b.
    t.SelectAll(false);
    EXPECT_EQ(tree.Selected(), "a b");
    t.ClearSelection();
    EXPECT_EQ(t.SelectedCount(), 0);

    // The selection walks go in full order, hidden nodes included.
    t.SetSelectionOptions(SelMulti);
    // With the sibling constraint gone a1 is taken as well; c stays out because it is disabled. a1
    // is hidden only afterwards, so it is visible when it gets selected.
    t.SelectAll(false);
    t.SetIsVisible(a1, false);
    EXPECT_EQ(tree.Selected(), "a a1 b");
    EXPECT_EQ(t.FocusedNode(), nullptr); // selecting does not focus
    // A hidden node can still be taken out of the selection from code.
    t.SetSelected(a1, false);
    EXPECT_EQ(tree.Selected(), "a b");
}

// Until a column is focused explicitly, the focused column is read from the header's main column
// and follows it: 0 at first, then 1 after the main column is moved.
TEST(VirtualTreeSelection, TheFocusedColumnIsTheMainColumnUntilAFocusableOneIsSet) {
    TNamedTree tree(3);
    TVirtualStringTree& t = *tree.Tree;
    EXPECT_EQ(t.FocusedColumn(), 0);
    t.Header()->SetMainColumn(1);
    EXPECT_EQ(t.FocusedColumn(), 1);
    TVirtualTreeColumn* third = t.Header()->Columns()->Items(2);
    // Changes one flag and writes the whole set back, so the other options of the column stay as
    // they were.
    third->SetOptions(third->Options().setFlag(vt::TVTColumnOption::coAllowFocus, false));
    // Refused because the column does not allow the focus. The call leaves no trace, and the
    // answer is still the main column 1, not 2.
    t.SetFocusedColumn(2);
    EXPECT_EQ(t.FocusedColumn(), 1);
    QStringList log;
    // Node may be null here, since this tree has no nodes; the handler has to allow for a column
    // change without a focused node.
    t.OnFocusChanged = [&](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column) {
        log << QStringLiteral("%1 %2").arg(Node ? "node" : "none").arg(Column);
    };
    // Column 0 differs from the main column 1, so from here on the explicit choice counts and no
    // longer the main column.
    t.SetFocusedColumn(0);
    EXPECT_EQ(t.FocusedColumn(), 0);
    // One entry only: the change of column raises the event even with no node focused. It is
    // checked before the columns are cleared, so events from that step would not matter.
    EXPECT_EQ(log, QStringList({"none 0"}));
    // With no columns left neither the chosen column nor the main column can serve as an answer,
    // so NoColumn is expected and not the stale 0.
    t.Header()->Columns()->Clear();
    EXPECT_EQ(t.FocusedColumn(), NoColumn);
}
