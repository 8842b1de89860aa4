/*
 * Checks the functions that find, select, count, check and move nodes, on a tree of five nodes.
 * Positions count through the full order, children included, whether or not their parent is
 * expanded. Besides the normal results, the tests pin down what happens with null nodes, positions
 * out of range and a node of another tree.
 */
#include "NamedTree.h"
#include "TVJobs.h"

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A (A1, A2), B, C in full order.
class TVJobsNodesTest : public ::testing::Test {
protected:
    // The positions are A 0, A1 1, A2 2, B 3 and C 4. A is left collapsed.
    void SetUp() override {
        PVirtualNode a = tree.Add(nullptr, QStringLiteral("A"));
        tree.Add(a, QStringLiteral("A1"));
        tree.Add(a, QStringLiteral("A2"));
        tree.Add(nullptr, QStringLiteral("B"));
        tree.Add(nullptr, QStringLiteral("C"));
    }
    PVirtualNode node(const char* Name) const { return tree.Node(QLatin1String(Name)); }

    TNamedTree tree;
};

TEST_F(TVJobsNodesTest, NodesByPositionGoInFullOrder) {
    TBaseVirtualTree* tv = tree.Tree.get();
    EXPECT_EQ(NodeOfIndex(tv, 0), node("A"));
    // Negative positions are treated as 0.
    EXPECT_EQ(NodeOfIndex(tv, -3), node("A"));
    EXPECT_EQ(NodeOfIndex(tv, 2), node("A2"));
    EXPECT_EQ(NodeOfIndex(tv, 5), nullptr) << "the node count is one step too far";
    EXPECT_EQ(NodeOfIndex(nullptr, 0), nullptr);

    EXPECT_EQ(IndexOfNode(tv, node("B")), 3);
    EXPECT_EQ(IndexOfNode(tv, nullptr), -1);
    TNamedTree other;
    PVirtualNode foreign = other.Add(nullptr, QStringLiteral("X"));
    EXPECT_EQ(IndexOfNode(tv, foreign), 4) << "a node of another tree answers the last index";
}

TEST_F(TVJobsNodesTest, SelectingClearsTheSelectionAndFocusesTheNode) {
    TBaseVirtualTree* tv = tree.Tree.get();
    tv->SetSelectionOptions(vt::TVTSelectionOption::toMultiSelect);
    // A selection made beforehand, which the next call has to clear.
    tv->SetSelected(node("C"), true);

    // With true the focus goes on to the last child of the node found, here from A to A2.
    SelectNodeOfIndex(tv, 0, true);
    EXPECT_EQ(tree.Selected(), "A A2") << "the node stays selected beside its last child";
    EXPECT_EQ(tv->FocusedNode(), node("A2"));

    // Unlike NodeOfIndex, which answers null for 5, this falls back to the last node.
    SelectNodeOfIndex(tv, 99, false);
    EXPECT_EQ(tree.Selected(), "C");

    SelectFirstNode(tv);
    EXPECT_EQ(tree.Selected(), "A");
    SelectLastNode(tv);
    EXPECT_EQ(tree.Selected(), "C");
    SelectNode(tv, node("B"), false);
    EXPECT_EQ(tree.Selected(), "B");
    EXPECT_EQ(tv->FocusedNode(), node("B"));
}

TEST_F(TVJobsNodesTest, CountsAndCheckStates) {
    TBaseVirtualTree* tv = tree.Tree.get();
    tv->SetIsVisible(node("B"), false);
    EXPECT_EQ(VisibleNodeCount(tv), 4) << "hidden nodes are not counted, collapsed children are";

    int checkedEvents = 0;
    tv->OnChecked = [&](TBaseVirtualTree*, PVirtualNode) { ++checkedEvents; };
    SetNodeChecked(tv, node("A1"), true, vt::TCheckType::ctCheckBox);
    SetNodeChecked(tv, node("C"), true, vt::TCheckType::ctRadioButton);
    // A null node is ignored, so the count below stays at 2.
    SetNodeChecked(tv, nullptr, true, vt::TCheckType::ctCheckBox);
    EXPECT_EQ(CheckedNodeCount(tv), 2);
    // Setting the state from code does not raise OnChecked.
    EXPECT_EQ(checkedEvents, 0);
    EXPECT_EQ(node("C")->CheckType(), vt::TCheckType::ctRadioButton);
    EXPECT_TRUE(IsNodeChecked(node("A1")));
    SetNodeChecked(tv, node("A1"), false, vt::TCheckType::ctCheckBox);
    EXPECT_FALSE(IsNodeChecked(node("A1")));
    EXPECT_FALSE(IsNodeChecked(nullptr));
}

TEST_F(TVJobsNodesTest, MovingANodeTakesTheTargetsPlaceFromEitherSide) {
    TBaseVirtualTree* tv = tree.Tree.get();
    // C comes from behind and lands before A; in the second move it comes from the front and lands
    // after B, which restores the order. Children() lists the top level only.
    MoveTvNode(tv, node("C"), node("A"));
    EXPECT_EQ(tree.Children(), "C A B");
    MoveTvNode(tv, node("C"), node("B"));
    EXPECT_EQ(tree.Children(), "A B C");
}

} // namespace
