/*
 * Tests the store that holds the tree's nodes: their order, visibility, records, heights and
 * validity, and what it tells its listener. StoreFixture builds a small named tree, and the tests
 * change it through the store and then compare text, either the nodes listed in walking order or
 * the listener's log. Scripts reuse one set of consistency checks after quite different changes.
 * The record tests use their own stores and count constructions and destructions. Refused changes
 * are checked twice, by the unchanged tree and by the recorded report.
 */
#include "tree/VTNodeStore.h"
#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVTNodeAttachMode;

namespace {

struct StoreTestRecord {
    QString Name;
};

// A record that counts how often it is made and destroyed and knows whether it still lives.
struct StoreCountedRecord {
    // Both counters are shared by the whole program, so a test that compares them has to set them
    // to zero first.
    static inline int Made = 0;
    static inline int Destroyed = 0;
    StoreCountedRecord() { ++Made; }
    ~StoreCountedRecord() {
        ++Destroyed;
        Alive = false;
    }
    bool Alive = true;
    int Value = 0;
};

// Collects what the store tells its listener, one line per call.
class StoreTestListener : public TVTNodeStoreListener {
public:
    // Has to be set before a call with a real node arrives, because Name reads the node's record
    // through it.
    const TVTNodeStore* Store = nullptr;
    QStringList Log;
    std::function<void(PVirtualNode)> OnFree;
    std::function<void()> OnExpansion;

    void NodesAboutToBeInserted(PVirtualNode Parent, int First, int Last) override {
        Log << QStringLiteral("insert %1 %2..%3").arg(Name(Parent)).arg(First).arg(Last);
    }
    void NodesInserted(PVirtualNode, int, int) override { Log << QStringLiteral("inserted"); }
    void NodesAboutToBeRemoved(PVirtualNode Parent, int First, int Last) override {
        Log << QStringLiteral("remove %1 %2..%3").arg(Name(Parent)).arg(First).arg(Last);
    }
    void NodesRemoved() override { Log << QStringLiteral("removed"); }
    void NodeAboutToBeMoved(PVirtualNode SourceParent, int SourceRow, PVirtualNode DestinationParent,
                            int DestinationRow) override {
        Log << QStringLiteral("move %1 %2 -> %3 %4")
                   .arg(Name(SourceParent))
                   .arg(SourceRow)
                   .arg(Name(DestinationParent))
                   .arg(DestinationRow);
    }
    void NodeMoved() override { Log << QStringLiteral("moved"); }
    void AboutToReset() override { Log << QStringLiteral("reset"); }
    void ResetDone() override { Log << QStringLiteral("reset done"); }
    void NodeExpansionChanged(PVirtualNode Node) override {
        Log << QStringLiteral("expansion %1").arg(Name(Node));
        // The line is logged before the handler runs, so whatever the handler sets off comes after
        // it in the log.
        if (OnExpansion)
            OnExpansion();
    }
    void NodeChanged(PVirtualNode Node) override { Log << QStringLiteral("changed %1").arg(Name(Node)); }
    void NodesAboutToBeSorted() override { Log << QStringLiteral("sort"); }
    void NodesSorted() override { Log << QStringLiteral("sorted"); }
    void FreeNode(PVirtualNode Node) override {
        // The name is read from the record here, so the store must make this call while the record
        // still lives.
        Log << QStringLiteral("free %1").arg(Name(Node));
        if (OnFree)
            OnFree(Node);
    }

private:
    QString Name(PVirtualNode Node) const {
        // A null node stands for the invisible top level, the parent of A, B and C.
        if (!Node)
            return QStringLiteral("top");
        const auto* record = Store->GetNodeData<StoreTestRecord>(Node);
        // GetNodeData gives nullptr when the store holds records of another type. The "?" lets
        // this listener also serve a store of StoreCountedRecord.
        return record ? record->Name : QStringLiteral("?");
    }
};

// A store with named nodes, all collapsed:
//   A (A1 (A1a), A2), B (B1), C
struct StoreFixture {
    StoreFixture() {
        listener.Store = &store;
        store.SetListener(&listener);
        // The record type can be set just while the store is empty, so this comes before the first
        // add.
        EXPECT_TRUE(store.SetNodeDataType<StoreTestRecord>());
        add(nullptr, "A");
        add(node("A"), "A1");
        add(node("A1"), "A1a");
        add(node("A"), "A2");
        add(nullptr, "B");
        add(node("B"), "B1");
        add(nullptr, "C");
        // Building the tree has already logged insertions; tests start from an empty log.
        listener.Log.clear();
    }
    // The members are destroyed in reverse order, listener before store. Without this the store
    // would report its last nodes to a listener that no longer exists.
    ~StoreFixture() { store.SetListener(nullptr); }

    PVirtualNode add(PVirtualNode Parent, const char* Name) {
        // The listener hears of the new node before it has its name, which is why the insert lines
        // name the parent and rows instead of the node.
        PVirtualNode added = store.AddChild(Parent);
        store.GetNodeData<StoreTestRecord>(added)->Name = QString::fromLatin1(Name);
        return added;
    }
    void name(PVirtualNode Node, const char* Name) {
        store.GetNodeData<StoreTestRecord>(Node)->Name = QString::fromLatin1(Name);
    }
    // Searches the full order, so hidden and collapsed nodes are found as well, and returns the
    // first match. A misspelt name gives nullptr, which AddChild takes for the top level.
    PVirtualNode node(const char* Name) const {
        for (PVirtualNode n = store.GetFirst(); n; n = store.GetNext(n))
            if (store.GetNodeData<StoreTestRecord>(n)->Name == QLatin1String(Name))
                return n;
        return nullptr;
    }
    QString name(PVirtualNode Node) const {
        // "-" marks the end of a walk, so a comparison with a node's name fails readably instead
        // of reading through a null pointer.
        return Node ? store.GetNodeData<StoreTestRecord>(Node)->Name : QStringLiteral("-");
    }
    QString entry(PVirtualNode Node) const {
        return QString(store.GetNodeLevel(Node), QLatin1Char('.')) + name(Node);
    }
    // "A .A1 ..A1a": one dot per level.
    QString listing(PVirtualNode First, PVirtualNode (TVTNodeStore::*Next)(PVirtualNode) const) const {
        // The step is a pointer to a member function, so one loop serves both the full and the
        // visible walk.
        QStringList names;
        for (PVirtualNode n = First; n; n = (store.*Next)(n))
            names << entry(n);
        return names.join(QLatin1Char(' '));
    }
    QString backwards(PVirtualNode Last, PVirtualNode (TVTNodeStore::*Previous)(PVirtualNode) const) const {
        QStringList names;
        for (PVirtualNode n = Last; n; n = (store.*Previous)(n))
            names.prepend(entry(n));
        // Entries were prepended, so a correct backward walk yields the same text as the forward
        // one.
        return names.join(QLatin1Char(' '));
    }
    QString fullOrder() const { return listing(store.GetFirst(), &TVTNodeStore::GetNext); }
    QString visibleOrder() const { return listing(store.GetFirstVisible(), &TVTNodeStore::GetNextVisible); }

    // First of the three, so the recorder is there before the store and outlives it.
    TReportRecorder reports;
    TVTNodeStore store;
    StoreTestListener listener;
};

// The tree is built in StoreFixture's constructor, so each test starts with a fresh one without a
// SetUp.
class VTNodeStoreTest : public ::testing::Test, public StoreFixture {};

// A change to the standard tree and the two orders expected after it. Run gets the StoreFixture,
// so a script can use its helpers without being a member of a test class.
struct StoreScript {
    const char* Name;
    std::function<void(StoreFixture&)> Run;
    const char* FullOrder;
    const char* VisibleOrder;
};

class VTNodeStoreScripts : public ::testing::TestWithParam<StoreScript>, public StoreFixture {};

} // namespace

// ---- structure: full and visible order after each script, walked both ways ---------------------

TEST_P(VTNodeStoreScripts, GiveTheExpectedOrders) {
    GetParam().Run(*this);
    const QString visible = QString::fromLatin1(GetParam().VisibleOrder);
    EXPECT_EQ(fullOrder(), QString::fromLatin1(GetParam().FullOrder));
    EXPECT_EQ(visibleOrder(), visible);
    // Compared with the forward walk, which was checked against the script above; together they
    // show that the links agree in both directions.
    EXPECT_EQ(backwards(store.GetLast(), &TVTNodeStore::GetPrevious), fullOrder());
    EXPECT_EQ(backwards(store.GetLastVisible(), &TVTNodeStore::GetPreviousVisible), visible);
    // Positions among siblings, absolute indexes and counts follow the listing.
    int total = 0;
    for (PVirtualNode n = store.GetFirst(); n; n = store.GetNext(n), ++total) {
        PVirtualNode previous = store.GetPreviousSibling(n);
        EXPECT_EQ(n->Index(), previous ? previous->Index() + 1 : 0u);
        // Parent() is null for top nodes, and GetFirstChild(nullptr) gives the first of them, so
        // the check holds at that level too. A node is the first child exactly when its index is
        // 0.
        EXPECT_EQ(store.GetFirstChild(n->Parent()) == n, n->Index() == 0);
        // The absolute index is the node's place in the full order, so hidden and collapsed nodes
        // count.
        EXPECT_EQ(store.AbsoluteIndex(n), total);
    }
    EXPECT_EQ(store.TotalCount(), total);
    // Names contain no spaces, so the entries number one more than the spaces: "A B C" has two
    // spaces and three nodes. The empty text needs its own case, since it would otherwise count as
    // one.
    EXPECT_EQ(store.VisibleCount(), visible.isEmpty() ? 0 : int(visible.count(QLatin1Char(' '))) + 1);
}

// Each script starts from a new tree with everything collapsed, so scripts that want children in
// the visible order expand first.
INSTANTIATE_TEST_SUITE_P(
    Scripts, VTNodeStoreScripts,
    ::testing::Values(
        StoreScript{"NothingChanged", [](StoreFixture&) {}, "A .A1 ..A1a .A2 B .B1 C", "A B C"},
        StoreScript{"FullExpandShowsEveryNode", [](StoreFixture& t) { t.store.FullExpand(); },
                    "A .A1 ..A1a .A2 B .B1 C", "A .A1 ..A1a .A2 B .B1 C"},
        StoreScript{"ExpandingAParentUnderACollapsedOneShowsNothingYet",
                    [](StoreFixture& t) { t.store.SetExpanded(t.node("A1"), true); },
                    "A .A1 ..A1a .A2 B .B1 C", "A B C"},
        StoreScript{"ALeafDoesNotExpand",
                    [](StoreFixture& t) {
                        t.store.SetExpanded(t.node("A"), true);
                        // A2 has no children, so the call returns false and the node is not marked
                        // as expanded.
                        EXPECT_FALSE(t.store.SetExpanded(t.node("A2"), true));
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A .A1 .A2 B C"},
        StoreScript{"InsertBeforeAndAfter",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.name(t.store.InsertNode(t.node("A2"), TVTNodeAttachMode::amInsertBefore), "X");
                        t.name(t.store.InsertNode(t.node("C"), TVTNodeAttachMode::amInsertAfter), "Y");
                    },
                    "A .A1 ..A1a .X .A2 B .B1 C Y", "A .A1 ..A1a .X .A2 B .B1 C Y"},
        StoreScript{"AddChildFirstAndLast",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.name(t.store.InsertNode(t.node("B"), TVTNodeAttachMode::amAddChildFirst), "X");
                        // With no reference node, amAddChildFirst adds at the top level, so Y
                        // comes before A.
                        t.name(t.store.InsertNode(nullptr, TVTNodeAttachMode::amAddChildFirst), "Y");
                        // C was a leaf when FullExpand ran and so was not expanded. Z therefore
                        // appears in the full order but not in the visible one, unlike X under the
                        // expanded B.
                        t.name(t.store.InsertNode(t.node("C"), TVTNodeAttachMode::amAddChildLast), "Z");
                    },
                    "Y A .A1 ..A1a .A2 B .X .B1 C .Z", "Y A .A1 ..A1a .A2 B .X .B1 C"},
        StoreScript{"NoWhereAddsNothing",
                    [](StoreFixture& t) {
                        EXPECT_EQ(t.store.InsertNode(t.node("A"), TVTNodeAttachMode::amNoWhere), nullptr);
                        // Without a reference node there is no sibling to insert before, so
                        // nothing is added and nullptr comes back.
                        EXPECT_EQ(t.store.InsertNode(nullptr, TVTNodeAttachMode::amInsertBefore), nullptr);
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A B C"},
        StoreScript{"DeleteNodeTakesItsBranch",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.store.DeleteNode(t.node("A1"));
                        t.store.DeleteNode(t.node("C"));
                    },
                    "A .A2 B .B1", "A .A2 B .B1"},
        StoreScript{"DeleteChildrenKeepsTheNode",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.store.DeleteChildren(t.node("A"));
                    },
                    "A B .B1 C", "A B .B1 C"},
        StoreScript{"ClearEmptiesTheTree", [](StoreFixture& t) { t.store.Clear(); }, "", ""},
        StoreScript{"MoveBeforeAfterAndIntoANode",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        // The moves build on one another: C goes to the front, A1a joins B behind
                        // B1, A2 goes before B1, and A1, by now without children, goes into C. C
                        // was a leaf at FullExpand, so A1 is missing from the visible order.
                        t.store.MoveTo(t.node("C"), t.node("A"), TVTNodeAttachMode::amInsertBefore);
                        t.store.MoveTo(t.node("A1a"), t.node("B1"), TVTNodeAttachMode::amInsertAfter);
                        t.store.MoveTo(t.node("A2"), t.node("B"), TVTNodeAttachMode::amAddChildFirst);
                        t.store.MoveTo(t.node("A1"), t.node("C"), TVTNodeAttachMode::amAddChildLast);
                    },
                    "C .A1 A B .A2 .B1 .A1a", "C A B .A2 .B1 .A1a"},
        StoreScript{"MoveWithinTheSameParentBothWays",
                    [](StoreFixture& t) {
                        // A forward move gives B, C, A and a backward one then gives C, B, A.
                        // Among siblings the places after the moved node shift as it leaves, so
                        // both directions need a check.
                        t.store.MoveTo(t.node("A"), t.node("C"), TVTNodeAttachMode::amInsertAfter);
                        t.store.MoveTo(t.node("C"), t.node("B"), TVTNodeAttachMode::amInsertBefore);
                    },
                    "C B .B1 A .A1 ..A1a .A2", "C B A"},
        StoreScript{"MoveChildrenOnlyKeepsTheirOrder",
                    [](StoreFixture& t) {
                        t.store.SetExpanded(t.node("B"), true);
                        // The last argument moves A's children and leaves A where it is. A1 keeps
                        // A1a below it, and since A1 is still collapsed, A1a stays out of the
                        // visible order.
                        t.store.MoveTo(t.node("A"), t.node("B1"), TVTNodeAttachMode::amInsertAfter, true);
                    },
                    "A B .B1 .A1 ..A1a .A2 C", "A B .B1 .A1 .A2 C"},
        StoreScript{"MoveIntoTheOwnBranchIsRefused",
                    [](StoreFixture& t) {
                        // Both targets lie inside A's own branch: below its grandchild, and beside
                        // its child, where A would become its own parent.
                        t.store.MoveTo(t.node("A"), t.node("A1a"), TVTNodeAttachMode::amAddChildLast);
                        t.store.MoveTo(t.node("A"), t.node("A1"), TVTNodeAttachMode::amInsertBefore);
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A B C"},
        StoreScript{"HiddenNodesAndTheirBranchesLeaveVisibleOrderOnly",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        // Hiding A1 takes A1a out of the visible order with it, and hiding B takes
                        // B1, although those children are not hidden themselves.
                        t.store.SetIsVisible(t.node("A1"), false);
                        t.store.SetIsVisible(t.node("B"), false);
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A .A2 C"},
        StoreScript{"ShownAgainANodeTakesItsPlace",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.store.SetIsVisible(t.node("A1"), false);
                        t.store.SetIsVisible(t.node("A2"), false);
                        // A1 was expanded before it was hidden and still is, so A1a comes back
                        // with it. A2 stays hidden.
                        t.store.SetIsVisible(t.node("A1"), true);
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A .A1 ..A1a B .B1 C"},
        StoreScript{"FullCollapseOfOneBranch",
                    [](StoreFixture& t) {
                        t.store.FullExpand();
                        t.store.FullCollapse(t.node("A"));
                    },
                    "A .A1 ..A1a .A2 B .B1 C", "A B .B1 C"}),
    [](const ::testing::TestParamInfo<StoreScript>& info) { return std::string(info.param.Name); });

// Walking visible order from a node outside it goes on with the next visible node.
TEST_F(VTNodeStoreTest, VisibleWalksFromHiddenOrCollapsedNodes) {
    // The visible order is now A, A1, B, C: A1 is still collapsed and A2 is hidden.
    store.SetExpanded(node("A"), true);
    store.SetIsVisible(node("A2"), false);
    EXPECT_EQ(name(store.GetNextVisible(node("A1a"))), "B");      // under the collapsed A1
    EXPECT_EQ(name(store.GetPreviousVisible(node("A1a"))), "A1"); // its collapsed parent
    EXPECT_EQ(name(store.GetNextVisible(node("A2"))), "B");       // hidden itself
    EXPECT_EQ(name(store.GetPreviousVisible(node("A2"))), "A1");
    // B1 lies under the collapsed B, so the walk leaves that branch and goes on with B's next
    // sibling.
    EXPECT_EQ(name(store.GetNextVisible(node("B1"))), "C");
    EXPECT_FALSE(store.FullyVisible(node("A2")));
    // A1 counts although it is collapsed itself, since what matters is that it is shown and its
    // parent expanded.
    EXPECT_TRUE(store.FullyVisible(node("A1")));
}

TEST_F(VTNodeStoreTest, LevelsParentsAndCounts) {
    EXPECT_EQ(store.GetNodeLevel(node("A1a")), 2);
    EXPECT_EQ(node("A")->Parent(), nullptr);
    EXPECT_EQ(node("A1a")->Parent(), node("A1"));
    EXPECT_TRUE(store.HasAsParent(node("A1a"), node("A")));
    // A node is not its own parent in this sense; the check covers the ancestors above it,
    // grandparents included.
    EXPECT_FALSE(store.HasAsParent(node("A"), node("A")));
    EXPECT_EQ(store.RootNodeCount(), 3);
    EXPECT_EQ(node("A")->ChildCount(), 2u);
    EXPECT_EQ(store.TotalCount(), 7);
    // A, A1, A1a and A2 come before B and have the indexes 0 to 3.
    EXPECT_EQ(store.AbsoluteIndex(node("B")), 4);
    EXPECT_EQ(store.AbsoluteIndex(nullptr), -1);
}

// ---- what the listener hears: precise rows outside updates, one reset inside -------------------

TEST_F(VTNodeStoreTest, RowsCountOnlyShownSiblings) {
    // With A hidden, B is row 0 and C is row 1. The test checks that a hidden node takes no row
    // and that nodes added below it are not announced.
    store.SetIsVisible(node("A"), false);
    listener.Log.clear();
    store.DeleteNode(node("C"));          // row 1: A is no row
    name(store.AddChild(node("A")), "X"); // under a hidden node
    store.SetIsVisible(node("A"), true);
    store.MoveTo(node("B"), node("A"), TVTNodeAttachMode::amInsertBefore);
    // The free line comes after "removed", so the listener has finished with the row before the
    // record goes. Showing A again is an insertion at row 0, which makes B row 1 for the move.
    EXPECT_EQ(listener.Log, QStringList({"remove top 1..1", "removed", "free C", "insert top 0..0",
                                         "inserted", "move top 1 -> top 0", "moved"}));
}

TEST_F(VTNodeStoreTest, MovesBetweenShownAndHiddenPlacesAreRemovalsAndInsertions) {
    store.SetIsVisible(node("B"), false);
    listener.Log.clear();
    // A2 is row 1 of A although A is collapsed: for the listener's rows being hidden matters,
    // being collapsed does not. Since the target is hidden, a plain removal is announced, without
    // a free line because the node lives on.
    store.MoveTo(node("A2"), node("B1"), TVTNodeAttachMode::amInsertAfter); // into the hidden B
    // Rows at the top are A and C, so the place after C is row 2. The node had no row before,
    // hence an insertion and no move.
    store.MoveTo(node("B1"), node("C"), TVTNodeAttachMode::amInsertAfter);  // out of it
    EXPECT_EQ(listener.Log, QStringList({"remove A 1..1", "removed", "insert top 2..2", "inserted"}));
}

TEST_F(VTNodeStoreTest, NestedUpdatesGiveOneResetAtTheOutermostEnd) {
    store.BeginUpdate();
    store.BeginUpdate();
    store.AddChild(nullptr);
    store.SetIsVisible(node("B"), false);
    store.EndUpdate();
    store.DeleteNode(node("C"));
    // The inner end has not closed the reset. The insertion and the hiding gave no lines of their
    // own, but the freeing of C is reported, since its record has to be released through the
    // listener.
    EXPECT_EQ(listener.Log, QStringList({"reset", "free C"}));
    store.EndUpdate();
    EXPECT_EQ(listener.Log, QStringList({"reset", "free C", "reset done"}));
    store.EndUpdate(); // one too many: nothing happens
    // The count stops at 0 instead of going negative, which would make a later BeginUpdate fail to
    // open an update.
    EXPECT_EQ(store.UpdateCount(), 0);
}

TEST_F(VTNodeStoreTest, AnUpdateWithoutChangesGivesNoReset) {
    store.BeginUpdate();
    // B is already visible and C has no children to expand, so neither call changes anything. The
    // reset belongs to the first real change and not to BeginUpdate.
    store.SetIsVisible(node("B"), true);
    store.SetExpanded(node("C"), true);
    store.EndUpdate();
    EXPECT_TRUE(listener.Log.isEmpty());
}

// ---- node records ---------------------------------------------------------------------------------

TEST(VTNodeStoreRecords, EachRecordIsDestroyedOnceAfterOnFreeNode) {
    StoreCountedRecord::Made = StoreCountedRecord::Destroyed = 0;
    StoreTestListener listener;
    int freed = 0;
    {
        // The block ends the store's life before the last two checks, while the listener, declared
        // outside, still exists to receive the final calls.
        TVTNodeStore store(&listener);
        listener.Store = &store;
        listener.OnFree = [&](PVirtualNode Node) {
            auto* record = store.GetNodeData<StoreCountedRecord>(Node);
            ASSERT_NE(record, nullptr);
            EXPECT_TRUE(record->Alive);
            // At the n-th call exactly the records of the earlier calls are gone. So each record
            // is destroyed after its own call and before the next one, even when a whole branch is
            // deleted.
            EXPECT_EQ(StoreCountedRecord::Destroyed, freed) << "destroyed before OnFreeNode";
            ++freed;
        };
        ASSERT_TRUE(store.SetNodeDataType<StoreCountedRecord>());
        auto fill = [&] {
            // Three parents with four children each are 15 records a run.
            for (int i = 0; i < 3; ++i) {
                PVirtualNode parent = store.AddChild(nullptr);
                EXPECT_EQ(store.GetNodeData<StoreCountedRecord>(parent)->Value, 0); // value-initialised
                for (int j = 0; j < 4; ++j)
                    store.AddChild(parent);
            }
        };
        fill();
        // Asking for a type other than the one set gives nullptr, so a record is not read as
        // something it is not.
        EXPECT_EQ(store.GetNodeData<StoreTestRecord>(store.GetFirst()), nullptr);
        EXPECT_EQ(store.GetNodeData<StoreCountedRecord>(nullptr), nullptr);

        store.DeleteNode(store.GetFirst()); // a parent with 4 children
        // The parent and its 4 children make 5. Taking the children of the next parent gives 9,
        // and Clear destroys the remaining 6 to reach 15.
        EXPECT_EQ(StoreCountedRecord::Destroyed, 5);
        store.DeleteChildren(store.GetFirst());
        EXPECT_EQ(StoreCountedRecord::Destroyed, 9);
        store.Clear();
        EXPECT_EQ(StoreCountedRecord::Destroyed, 15);
        fill();
        // Two runs of 15. A higher number would mean that the store makes records that belong to
        // no node.
        EXPECT_EQ(StoreCountedRecord::Made, 30);
    } // the store's end
    EXPECT_EQ(StoreCountedRecord::Destroyed, 30);
    EXPECT_EQ(freed, 30);
}

TEST(VTNodeStoreRecords, ANewTypeOnlyForAnEmptyStore) {
    TReportRecorder reports;
    TVTNodeStore store;
    ASSERT_TRUE(store.SetNodeDataType<StoreCountedRecord>());
    store.AddChild(nullptr);
    // One node is present, and its record could not be read as another type. The refusal leaves
    // the old type in force, as the GetNodeData check below shows.
    EXPECT_FALSE(store.SetNodeDataType<StoreTestRecord>());
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.SetNodeDataType... refused"));
    EXPECT_NE(store.GetNodeData<StoreCountedRecord>(store.GetFirst()), nullptr);
    store.Clear();
    EXPECT_TRUE(store.SetNodeDataType<StoreTestRecord>());
    EXPECT_EQ(store.NodeDataSize(), int(sizeof(StoreTestRecord)));
}

// Records with a larger alignment than the node keep it.
TEST(VTNodeStoreRecords, OverAlignedRecordsAreAligned) {
    // The struct's size is rounded up to 64 as well, so the three bytes alone do not tell how much
    // room a record needs.
    struct alignas(64) Wide {
        char Bytes[3];
    };
    TVTNodeStore store;
    ASSERT_TRUE(store.SetNodeDataType<Wide>());
    // Many nodes, since a single one might be aligned by chance.
    for (int i = 0; i < 40; ++i) {
        PVirtualNode node = store.AddChild(nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(store.GetNodeData<Wide>(node)) % 64, 0u);
    }
}

// ---- stale nodes ----------------------------------------------------------------------------------

TEST_F(VTNodeStoreTest, IsValidNodeTellsLiveNodesOfThisStoreFromAnythingElse) {
    PVirtualNode a1 = node("A1");
    PVirtualNode c = node("C");
    // Kept now, because c must not be read once it is deleted. The pointer and the serial together
    // identify a node even if its address is used again.
    const quint64 cSerial = c->Serial();
    EXPECT_TRUE(store.IsValidNode(a1));
    EXPECT_TRUE(store.IsValidNode(c, cSerial));

    store.DeleteNode(c);
    EXPECT_FALSE(store.IsValidNode(c));
    // A new node may take the freed slot; its serial is new.
    PVirtualNode reused = store.AddChild(nullptr);
    EXPECT_NE(reused->Serial(), cSerial);
    // The address alone could now belong to the new node; the serial shows that the old one is
    // gone.
    EXPECT_FALSE(store.IsValidNode(c, cSerial));

    TVTNodeStore other;
    PVirtualNode foreign = other.AddChild(nullptr);
    EXPECT_FALSE(store.IsValidNode(foreign));
    EXPECT_FALSE(store.IsValidNode(nullptr));
    int onTheStack = 0;
    // An address that did not come from a store: the test expects a plain false.
    EXPECT_FALSE(store.IsValidNode(reinterpret_cast<PVirtualNode>(&onTheStack)));
    // Eight bytes into a live node is still not a node, so lying within the store's memory is not
    // enough.
    EXPECT_FALSE(store.IsValidNode(reinterpret_cast<PVirtualNode>(reinterpret_cast<char*>(a1) + 8)));

    store.Clear();
    EXPECT_FALSE(store.IsValidNode(a1));
}

TEST_F(VTNodeStoreTest, NodesOfAnotherStoreAreRefused) {
    TVTNodeStore other;
    PVirtualNode foreign = other.AddChild(nullptr);
    // AddChild reports under the name InsertNode, which is what the report check below looks for.
    EXPECT_EQ(store.AddChild(foreign), nullptr);
    store.DeleteNode(foreign);
    // Both counts are checked, as a wrong deletion could damage either the store that owns the
    // node or the one that was asked.
    EXPECT_EQ(other.TotalCount(), 1);
    EXPECT_EQ(store.TotalCount(), 7);
    EXPECT_TRUE(
        reports.Contains(ptError, "TVTNodeStore.InsertNode... refused: the node is not one of this tree's"));
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.DeleteNode"));
}

// ---- changes from inside the store's own work ------------------------------------------------------

TEST_F(VTNodeStoreTest, ChangesWhileBusyAreRefusedAndReported) {
    {
        // The store counts as busy until the end of the block. The text names the running handler
        // and appears in the report of each refused change.
        TVTNodeStore::TBusyScope busy(store, "OnGetText");
        store.Clear();
        store.AddChild(nullptr);
        // Looking up nodes still works while the store is busy; it is the change that is refused.
        store.SetIsVisible(node("A"), false);
        store.MoveTo(node("C"), node("A"), TVTNodeAttachMode::amInsertBefore);
    }
    EXPECT_EQ(fullOrder(), "A .A1 ..A1a .A2 B .B1 C");
    EXPECT_TRUE(store.IsVisible(node("A")));
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.Clear... refused while OnGetText runs"));
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.MoveTo... refused while OnGetText runs"));
    store.Clear(); // and afterwards it works
    EXPECT_EQ(store.TotalCount(), 0);
}

TEST_F(VTNodeStoreTest, OnFreeNodeCannotChangeTheTree) {
    // Runs for A and its three descendants while the branch is being deleted. The deletion must
    // finish without a new node appearing in the tree.
    listener.OnFree = [this](PVirtualNode) { store.AddChild(nullptr); };
    store.DeleteNode(node("A"));
    EXPECT_EQ(fullOrder(), "B .B1 C");
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.InsertNode... refused while OnFreeNode runs"));
}

TEST_F(VTNodeStoreTest, FullExpandRefusesChangesFromItsHandlers) {
    int expansions = 0;
    listener.OnExpansion = [&] {
        ++expansions;
        // C exists throughout, since the deletion is refused each time and FullExpand goes on
        // undisturbed.
        store.DeleteNode(node("C"));
    };
    store.FullExpand();
    EXPECT_EQ(expansions, 3); // A, A1, B: the nodes with children
    EXPECT_EQ(store.TotalCount(), 7);
    EXPECT_TRUE(reports.Contains(ptError, "TVTNodeStore.DeleteNode... refused while FullExpand runs"));
    // The expansions lie between the reset pair, so a view rebuilds once instead of following
    // three separate changes.
    EXPECT_EQ(listener.Log.first(), "reset");
    EXPECT_EQ(listener.Log.last(), "reset done");
}

// ---- heights --------------------------------------------------------------------------------------

TEST_F(VTNodeStoreTest, NodesFollowTheDefaultHeightUntilTheyHaveTheirOwn) {
    store.SetDefaultNodeHeight(23);
    EXPECT_EQ(store.NodeHeight(node("A")), 23);
    // From here A has a height of its own and no longer follows the default, while B still does.
    store.SetNodeHeight(node("A"), 40);
    store.SetDefaultNodeHeight(20);
    EXPECT_EQ(store.NodeHeight(node("A")), 40);
    EXPECT_EQ(store.NodeHeight(node("B")), 20);
    EXPECT_EQ(store.OwnHeightCount(), 1);
    // 0 removes the node's own height, so it follows the default of 20 again and no longer counts
    // in OwnHeightCount.
    store.SetNodeHeight(node("A"), 0);
    EXPECT_EQ(store.NodeHeight(node("A")), 20);
    store.SetNodeHeight(node("B"), 30);
    // Deleting a node with its own height must lower the count too; otherwise it would stay at 1
    // with no such node left.
    store.DeleteNode(node("B"));
    EXPECT_EQ(store.OwnHeightCount(), 0);
    // A changed default concerns the whole tree and is reported with a null node, logged as "top";
    // a node's own height names that node. The lines after these four are left out of the
    // comparison.
    EXPECT_EQ(listener.Log.mid(0, 4), QStringList({"changed top", "changed A", "changed top", "changed A"}));
}
