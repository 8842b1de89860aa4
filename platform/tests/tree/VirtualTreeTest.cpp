/*
 * Tests a virtual tree as a store of nodes, as an item model and as a widget, and checks that the
 * three agree. A fixture builds a shown tree whose records carry running numbers, and renders both
 * the model's rows and the store's nodes as short strings that can be compared. Seeded random
 * scripts change the tree step by step and compare it with a plain recursive walk. The remaining
 * tests look at large updates, the life of records and nodes, handlers that misbehave, expansion
 * events, and positions on screen.
 */
#include "ReportRecorder.h"
#include "runtime/Exception.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <stdexcept>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVTNodeAttachMode;

namespace {

// Counts its constructions and destructions, so a test can tell whether records leak or are
// destroyed twice. A copy would count only in Destroyed, as just the default constructor counts,
// so the totals agree only while the tree makes its records in place.
struct TreeTestRecord {
    static inline int Made = 0;
    static inline int Destroyed = 0;
    TreeTestRecord() { ++Made; }
    ~TreeTestRecord() { ++Destroyed; }
    int Id = 0;
};

// Turns the model tester's warnings into test failures.
class ModelTesterWarnings {
public:
    // The message handler is global to the process, so the old one is kept and put back by the
    // destructor. While this object lives, messages outside the qt.modeltest category are dropped
    // and not passed on. Create it before the model tester, so that complaints from the tester's
    // construction are caught too.
    ModelTesterWarnings() {
        s_Messages.clear();
        m_Previous = qInstallMessageHandler(
            [](QtMsgType Type, const QMessageLogContext& Context, const QString& Text) {
                if (Type != QtDebugMsg && Context.category &&
                    QByteArray(Context.category).startsWith("qt.modeltest"))
                    s_Messages << Text;
            });
    }
    ~ModelTesterWarnings() { qInstallMessageHandler(m_Previous); }
    const QStringList& Messages() const { return s_Messages; }

private:
    // Static because Qt takes a plain function pointer, so the handler cannot capture an object.
    // Two instances at once would share the list, and the second would empty it.
    static inline QStringList s_Messages;
    QtMessageHandler m_Previous;
};

// A tree of numbered nodes, shown on the offscreen screen.
class VirtualTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are static and outlive a test, so they start again from 0 here.
        TreeTestRecord::Made = TreeTestRecord::Destroyed = 0;
        tree = std::make_unique<TVirtualStringTree>();
        // The record type has to be set before the first node is added, since a tree with nodes
        // refuses it. ASSERT ends the setup here, as each later step relies on the records.
        ASSERT_TRUE(tree->SetNodeDataType<TreeTestRecord>());
        tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                             vt::TVSTTextType, QString& CellText) {
            CellText = QStringLiteral("%1:%2").arg(Sender->GetNodeData<TreeTestRecord>(Node)->Id).arg(Column);
        };
        tree->resize(300, 200);
        tree->show();
    }
    // Numbers start at 1 and follow the order of creation, not the position in the tree, so
    // expected strings such as 1 2[+ 3] name nodes by when they were added.
    PVirtualNode add(PVirtualNode Parent) {
        PVirtualNode node = tree->AddChild(Parent);
        tree->GetNodeData<TreeTestRecord>(node)->Id = ++lastId;
        return node;
    }
    // Gives 0 for null, a number that add does not hand out, so a missing node can be told from a
    // real one.
    int id(PVirtualNode Node) const { return Node ? tree->GetNodeData<TreeTestRecord>(Node)->Id : 0; }
    // The rows the model shows below Parent, with their expansion in the view: "1 2[+ 3 4] 5".
    QString modelRows(const QModelIndex& Parent = QModelIndex()) const {
        const QAbstractItemModel* model = tree->model();
        QStringList rows;
        for (int row = 0; row < model->rowCount(Parent); ++row) {
            const QModelIndex index = model->index(row, 0, Parent);
            // Cell text has the form number:column, so the part before the colon is the number:
            // 12:0 becomes 12. Reading it through the model's data checks the mapping from rows to
            // nodes as well.
            QString text = index.data().toString().section(QLatin1Char(':'), 0, 0);
            if (model->rowCount(index) > 0)
                text += QStringLiteral("[%1 %2]").arg(tree->isExpanded(index) ? "+" : "-", modelRows(index));
            rows << text;
        }
        return rows.join(QLatin1Char(' '));
    }
    // The same from the store: shown nodes only, with the store's expansion.
    QString storeRows(PVirtualNode Parent = nullptr) const {
        QStringList rows;
        for (PVirtualNode node = tree->GetFirstChild(Parent); node; node = tree->GetNextSibling(node)) {
            // Skipping a hidden node also skips its whole branch, just as the model has no rows
            // for it.
            if (!tree->IsVisible(node))
                continue;
            QString text = QString::number(id(node));
            // The brackets depend on shown children only. A node whose children are all hidden is
            // written like a leaf, which matches modelRows, where its row count is 0; the
            // expansion of such a node is not compared.
            const QString children = storeRows(node);
            if (!children.isEmpty())
                text += QStringLiteral("[%1 %2]").arg(tree->Expanded(node) ? "+" : "-", children);
            rows << text;
        }
        return rows.join(QLatin1Char(' '));
    }

    // Comes before the tree because members are destroyed in reverse order: the recorder is still
    // there when the tree goes.
    TReportRecorder reports;
    std::unique_ptr<TVirtualStringTree> tree;
    int lastId = 0;
};

// The reference: every node by a recursive walk over children, and the visible ones by the rule.
void ReferenceWalk(const TBaseVirtualTree& Tree, PVirtualNode Parent, bool Shown,
                   std::vector<PVirtualNode>& All, std::vector<PVirtualNode>& Visible) {
    for (PVirtualNode node = Tree.GetFirstChild(Parent); node; node = Tree.GetNextSibling(node)) {
        EXPECT_EQ(node->Parent(), Parent);
        All.push_back(node);
        const bool shown = Shown && Tree.IsVisible(node);
        if (shown)
            Visible.push_back(node);
        ReferenceWalk(Tree, node, shown && Tree.Expanded(node), All, Visible);
    }
}

} // namespace

// ---- the model stays sound under any sequence of changes --------------------------------------------

class VirtualTreeRandomScript : public VirtualTreeTest, public ::testing::WithParamInterface<unsigned> {
protected:
    // Collects the nodes in tree order and not by address, so the choice depends only on the
    // random numbers and the tree's state. Null is one more candidate with the same chance as a
    // node, and it is also the answer for an empty tree, even when NullAllowed is false, so
    // callers have to expect it.
    PVirtualNode anyNode(std::mt19937& Random, bool NullAllowed) {
        std::vector<PVirtualNode> nodes;
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
            nodes.push_back(node);
        if (NullAllowed)
            nodes.push_back(nullptr);
        if (nodes.empty())
            return nullptr;
        return nodes[std::uniform_int_distribution<size_t>(0, nodes.size() - 1)(Random)];
    }
    TVTNodeAttachMode anyMode(std::mt19937& Random) {
        return TVTNodeAttachMode(std::uniform_int_distribution<int>(1, 4)(Random));
    }
    // Compares the tree's fast walks and counts with the lists of the recursive walk. The ASSERT
    // macros leave only this function, so the caller has to look at HasFatalFailure itself. The
    // bounds checks inside the loops stop a walk that runs too long or in a circle before it reads
    // past the lists.
    void checkAgainstReference(int Step) {
        std::vector<PVirtualNode> all;
        std::vector<PVirtualNode> visible;
        ReferenceWalk(*tree, nullptr, true, all, visible);
        ASSERT_EQ(tree->TotalCount(), int(all.size())) << "step " << Step;
        int index = 0;
        for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node), ++index) {
            ASSERT_LT(index, int(all.size()));
            ASSERT_EQ(node, all[index]) << "full order, step " << Step;
            ASSERT_EQ(tree->AbsoluteIndex(node), index) << "step " << Step;
        }
        ASSERT_EQ(tree->VisibleCount(), int(visible.size())) << "step " << Step;
        index = 0;
        for (PVirtualNode node = tree->GetFirstVisible(); node; node = tree->GetNextVisible(node), ++index) {
            ASSERT_LT(index, int(visible.size()));
            ASSERT_EQ(node, visible[index]) << "visible order, step " << Step;
        }
        // Catches a walk over the visible nodes that stops too early, which the loop itself would
        // not notice.
        ASSERT_EQ(index, int(visible.size()));
        // Within an update the model may lag behind the store until the update ends, so rows are
        // compared only when none is open.
        if (tree->UpdateCount() == 0) {
            ASSERT_EQ(modelRows().toStdString(), storeRows().toStdString()) << "step " << Step;
        }
    }
};

TEST_P(VirtualTreeRandomScript, KeepsModelViewAndStoreInStep) {
    ModelTesterWarnings warnings;
    QAbstractItemModelTester tester(tree->model(), QAbstractItemModelTester::FailureReportingMode::Warning);
    std::mt19937 random(GetParam());
    // Draws a number from 0 to 99, so chance(30) holds for the 30 values from 0 to 29.
    auto chance = [&](int Percent) { return std::uniform_int_distribution<int>(0, 99)(random) < Percent; };
    // The first five nodes go to the top level; the other 15 go below a random node or beside
    // those five.
    for (int i = 0; i < 20; ++i)
        add(i < 5 ? nullptr : anyNode(random, true));

    for (int step = 0; step < 600; ++step) {
        // Updates open now and then, nest, and end after a few steps.
        if (tree->UpdateCount() < 3 && chance(6))
            tree->BeginUpdate();
        else if (tree->UpdateCount() > 0 && chance(30))
            tree->EndUpdate();
        // Twelve equally likely actions, of which three add a node, so the tree tends to grow
        // against the deletions below.
        const int action = std::uniform_int_distribution<int>(0, 11)(random);
        switch (action) {
        case 0:
        case 1:
        case 2:
            add(anyNode(random, true));
            break;
        case 3:
            // The result may be null, for instance when the tree is empty, so the new node gets
            // its number only if there is one.
            if (PVirtualNode node = tree->InsertNode(anyNode(random, false), anyMode(random)))
                tree->GetNodeData<TreeTestRecord>(node)->Id = ++lastId;
            break;
        case 4:
            // Deleting only above 15 nodes keeps enough of them for the other actions to work on.
            // Removing the children of a node waits for more than 60, since it may take a large
            // branch at once.
            if (PVirtualNode node = anyNode(random, false); node && tree->TotalCount() > 15)
                tree->DeleteNode(node);
            break;
        case 5:
            if (tree->TotalCount() > 60)
                tree->DeleteChildren(anyNode(random, false));
            break;
        case 6:
            // Source and target are picked independently, so the target may be the source itself
            // or lie below it. The tree has to come through such moves intact too.
            if (PVirtualNode source = anyNode(random, false))
                tree->MoveTo(source, anyNode(random, false), anyMode(random), chance(20));
            break;
        // When the chance fails, the call sets the state the node already has, so repeated
        // settings without a change are tested as well.
        case 7:
        case 8:
            // Hidden nodes come back more often than shown ones go, so that the model keeps rows.
            if (PVirtualNode node = anyNode(random, false))
                tree->SetIsVisible(node, tree->IsVisible(node) ? !chance(40) : chance(80));
            break;
        case 9:
            if (PVirtualNode node = anyNode(random, false))
                tree->SetExpanded(node, !tree->Expanded(node));
            break;
        case 10:
            if (chance(50))
                tree->FullExpand(anyNode(random, true));
            else
                tree->FullCollapse(anyNode(random, true));
            break;
        case 11:
            // About 600 / 12 = 50 steps of a script land here, and 4 percent of them, some two per
            // script, empty the tree. Scrolling is tried only outside updates, when the view and
            // the store match.
            if (chance(4))
                tree->Clear();
            else if (PVirtualNode node = anyNode(random, false); node && tree->UpdateCount() == 0)
                tree->ScrollIntoView(node, chance(50));
            break;
        }
        checkAgainstReference(step);
        // Stops at the first broken step, as later ones would only repeat the damage and bury the
        // step number that matters.
        if (HasFatalFailure())
            return;
        // Painting after each step would be slow, so it happens in at most 12 of the 600 steps: 0,
        // 50 and so on up to 550.
        if (step % 50 == 0 && tree->UpdateCount() == 0)
            tree->grab(); // paints every shown row through the model
    }
    // Up to three updates may still be open. They have to end first, or the check below would skip
    // the comparison of the rows.
    while (tree->UpdateCount() > 0)
        tree->EndUpdate();
    checkAgainstReference(-1);
    EXPECT_TRUE(warnings.Messages().isEmpty()) << warnings.Messages().join(QLatin1Char('\n')).toStdString();
    // The remaining records go only with the tree, so it has to be destroyed before the totals are
    // compared.
    tree.reset();
    EXPECT_EQ(TreeTestRecord::Destroyed, TreeTestRecord::Made);
}

INSTANTIATE_TEST_SUITE_P(Seeds, VirtualTreeRandomScript,
                         ::testing::Values(1u, 2u, 3u, 17u, 42u, 1234u, 99991u));

// ---- large lists ----------------------------------------------------------------------------------

// The search edit's filter: hide every row, show the matches, in one update.
TEST_F(VirtualTreeTest, HidingAllOf200000RowsAndShowingOnePercentIsOneReset) {
    tree->BeginUpdate();
    for (int i = 0; i < 200000; ++i)
        add(nullptr);
    tree->EndUpdate();
    ASSERT_EQ(tree->model()->rowCount(), 200000);

    // The spies are made after the fill, so the reset that ended the first update does not count.
    QSignalSpy resets(tree->model(), &QAbstractItemModel::modelReset);
    QSignalSpy removals(tree->model(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy insertions(tree->model(), &QAbstractItemModel::rowsInserted);
    tree->BeginUpdate();
    // These walks have to include hidden nodes; otherwise the second loop would find nothing to
    // show again. Numbers 100, 200 and so on up to 200000 match, which makes 2000 rows, and the
    // last of them sits at absolute index 199999.
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        tree->SetIsVisible(node, false);
    for (PVirtualNode node = tree->GetFirst(); node; node = tree->GetNext(node))
        if (id(node) % 100 == 0)
            tree->SetIsVisible(node, true);
    tree->EndUpdate();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(removals.count() + insertions.count(), 0);
    EXPECT_EQ(tree->VisibleCount(), 2000);
    EXPECT_EQ(tree->model()->rowCount(), 2000);
    EXPECT_EQ(id(tree->GetFirstVisible()), 100);
    EXPECT_EQ(id(tree->GetNextVisible(tree->GetFirstVisible())), 200);
    EXPECT_EQ(tree->AbsoluteIndex(tree->GetLastVisible()), 199999);
}

// ---- node records, stale nodes, handlers ---------------------------------------------------------

TEST_F(VirtualTreeTest, RecordsGoOnceAfterOnFreeNodeAlsoAtTheTreesEnd) {
    int freed = 0;
    tree->OnFreeNode = [&](TBaseVirtualTree* Sender, PVirtualNode Node) {
        EXPECT_NE(Sender->GetNodeData<TreeTestRecord>(Node), nullptr);
        // Checks two orders at once: the record still exists while its handler runs, and the
        // records of nodes freed earlier are already gone. For the third node both numbers are 2.
        EXPECT_EQ(TreeTestRecord::Destroyed, freed);
        ++freed;
    };
    PVirtualNode parent = add(nullptr);
    add(parent);
    add(parent);
    add(nullptr);
    // Asking for a type other than the one the tree was set up with gives null, not the record's
    // memory read as something else.
    EXPECT_EQ(tree->GetNodeData<int>(parent), nullptr);
    tree->DeleteChildren(parent);
    tree->DeleteNode(parent);
    EXPECT_EQ(TreeTestRecord::Destroyed, 3);
    // One top-level node is left from before. With this new parent and child three records go at
    // the tree's end, which makes 3 + 3 = 6.
    add(add(nullptr));
    tree.reset();
    EXPECT_EQ(TreeTestRecord::Destroyed, 6);
    EXPECT_EQ(freed, 6);
}

TEST_F(VirtualTreeTest, ANodeDataTypeOnlyForAnEmptyTree) {
    add(nullptr);
    EXPECT_FALSE(tree->SetNodeDataType<int>());
    EXPECT_TRUE(reports.Contains(ptError, "TVirtualStringTree.SetNodeDataType... refused"));
    tree->Clear();
    EXPECT_TRUE(tree->SetNodeDataType<int>());
}

TEST_F(VirtualTreeTest, IsValidNodeIsFalseForDeletedClearedAndForeignNodes) {
    PVirtualNode first = add(nullptr);
    PVirtualNode second = add(nullptr);
    // The serial has to be read while the node exists; after Clear the old pointer may only be
    // handed to IsValidNode and not followed.
    const quint64 secondSerial = second->Serial();
    tree->DeleteNode(first);
    EXPECT_FALSE(tree->IsValidNode(first));
    EXPECT_TRUE(tree->IsValidNode(second, secondSerial));
    tree->Clear();
    EXPECT_FALSE(tree->IsValidNode(second));
    // A refill may put a new node where the old one was: the serial tells them apart.
    PVirtualNode refilled = add(nullptr);
    EXPECT_FALSE(tree->IsValidNode(second, secondSerial));
    EXPECT_TRUE(tree->IsValidNode(refilled, refilled->Serial()));

    TVirtualStringTree other;
    EXPECT_FALSE(tree->IsValidNode(other.AddChild(nullptr)));
}

TEST_F(VirtualTreeTest, TextStartsEmptyAndComesFromOnGetText) {
    // This default appears nowhere in the results: with the handler the cell is 1:2, and without
    // it both Text and the model give an empty string.
    tree->SetDefaultText(QStringLiteral("1"));
    PVirtualNode node = add(nullptr);
    EXPECT_EQ(tree->Text(node, 2), "1:2");
    tree->OnGetText = nullptr;
    EXPECT_EQ(tree->Text(node, 0), "");
    EXPECT_EQ(tree->model()->index(0, 0).data().toString(), "");
}

TEST_F(VirtualTreeTest, ClearFromOnGetTextIsRefused) {
    add(nullptr);
    add(nullptr);
    // The text is set after the refused call, so getting it back shows that the handler ran to its
    // end. The grab repeats the attempt during painting.
    tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode, TColumnIndex, vt::TVSTTextType,
                         QString& CellText) {
        Sender->Clear();
        CellText = QStringLiteral("still here");
    };
    EXPECT_EQ(tree->Text(tree->GetFirst(), 0), "still here");
    tree->grab();
    EXPECT_EQ(tree->TotalCount(), 2);
    EXPECT_TRUE(reports.Contains(ptError, "TVirtualStringTree.Clear... refused while OnGetText runs"));
}

TEST_F(VirtualTreeTest, AThrowingHandlerIsReportedAndTheTreeGoesOn) {
    add(nullptr);
    // Column 0 throws the program's own exception and the other columns a standard one, so both
    // kinds must be caught and reported. The cell text stays empty in either case.
    tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType, QString&) {
        if (Column == 0)
            throw Exception(QStringLiteral("no text today"));
        throw std::runtime_error("out of range");
    };
    EXPECT_EQ(tree->Text(tree->GetFirst(), 0), "");
    EXPECT_EQ(tree->Text(tree->GetFirst(), 1), "");
    tree->grab();
    EXPECT_TRUE(reports.Contains(ptException, "TVirtualStringTree.OnGetText... no text today"));
    EXPECT_TRUE(reports.Contains(ptException, "TVirtualStringTree.OnGetText... out of range"));
    tree->DeleteNode(tree->GetFirst()); // nothing held on to a busy state
    EXPECT_EQ(tree->TotalCount(), 0);
}

TEST_F(VirtualTreeTest, FreeFromItsOwnHandlerWaitsForTheEventLoop) {
    add(nullptr);
    // The fixture gives up ownership, as the tree is about to delete itself and a second deletion
    // would follow otherwise. QPointer becomes null when the object is destroyed, which makes the
    // moment visible.
    QPointer<TVirtualStringTree> alive = tree.release();
    alive->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode, TColumnIndex, vt::TVSTTextType, QString&) {
        Sender->Free();
    };
    alive->Text(alive->GetFirst(), 0);
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(alive->isVisible());
    // Deferred deletions are not carried out by themselves here, so they are sent explicitly.
    // Until then the tree is only hidden, which lets the handler and its caller finish on a living
    // object. Outside a handler, as below, Free deletes at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());

    QPointer<TVirtualStringTree> direct = new TVirtualStringTree;
    direct->Free();
    EXPECT_TRUE(direct.isNull());
}

// ---- expansion ------------------------------------------------------------------------------------

TEST_F(VirtualTreeTest, ExpansionFromCodeAndFromTheViewFiresItsEventsOnce) {
    QStringList log;
    tree->OnExpanded = [&](TBaseVirtualTree*, PVirtualNode Node) {
        log << QStringLiteral("+%1").arg(id(Node));
    };
    tree->OnCollapsed = [&](TBaseVirtualTree*, PVirtualNode Node) {
        log << QStringLiteral("-%1").arg(id(Node));
    };
    PVirtualNode a = add(nullptr);
    PVirtualNode a1 = add(a);
    add(a1);
    PVirtualNode b = add(nullptr);
    add(b);

    tree->SetExpanded(a, true);
    tree->SetExpanded(a, true);
    tree->expand(tree->model()->index(1, 0)); // the user opens b
    tree->FullExpand();
    tree->collapse(tree->model()->index(0, 0)); // the user closes a
    tree->FullCollapse();
    // The numbers are a 1, a1 2, its child 3, b 4 and its child 5. Repeating SetExpanded adds
    // nothing, FullExpand reports only 2 because 1 and 4 are open already, and FullCollapse leaves
    // out 1, which the view has closed. The leaves 3 and 5 fire no events.
    EXPECT_EQ(log, QStringList({"+1", "+4", "+2", "-1", "-2", "-4"}));
    EXPECT_FALSE(tree->Expanded(a));
    EXPECT_EQ(modelRows(), storeRows());
}

TEST_F(VirtualTreeTest, AShownNodeComesBackWithItsExpandedBranch) {
    PVirtualNode a = add(nullptr);
    PVirtualNode a1 = add(a);
    add(a1);
    tree->FullExpand();
    // Hiding takes the whole branch out of the model, and with it the view's expansion for those
    // rows. On return it has to be set again from the store, for a1 as well as for a.
    tree->SetIsVisible(a, false);
    tree->SetIsVisible(a, true);
    EXPECT_EQ(modelRows(), "1[+ 2[+ 3]]");
    tree->MoveTo(a1, nullptr, TVTNodeAttachMode::amAddChildLast);
    EXPECT_EQ(modelRows(), "1 2[+ 3]");
}

// ---- geometry -------------------------------------------------------------------------------------

TEST_F(VirtualTreeTest, NodesAndRectsByPosition) {
    tree->SetDefaultNodeHeight(20);
    PVirtualNode a = add(nullptr);
    PVirtualNode a1 = add(a);
    PVirtualNode b = add(nullptr);
    tree->SetExpanded(a, true);
    // Lets pending layout work finish, so that the rectangles below describe the rows as they now
    // stand.
    QCoreApplication::processEvents();

    const QRect rect = tree->GetDisplayRect(a1, NoColumn, false);
    EXPECT_EQ(rect.height(), 20);
    EXPECT_EQ(tree->GetNodeAt(rect.center().x(), rect.center().y()), a1);
    EXPECT_EQ(tree->GetNodeAt(rect.right() + 500, rect.center().y()), a1); // whatever X
    int top = -1;
    // The bottom of a QRect is its last row of pixels, so the next row starts at bottom + 1. If a1
    // covers 20 to 39, the probe at 41 lies in b, whose top is 40.
    EXPECT_EQ(tree->GetNodeAt(QPoint(5, rect.bottom() + 2), &top), b);
    EXPECT_EQ(top, rect.bottom() + 1);
    EXPECT_EQ(tree->GetNodeAt(5, 1000), nullptr);
    EXPECT_LT(tree->GetDisplayRect(a1, NoColumn, false).left(),
              tree->GetDisplayRect(a1, NoColumn, true).left());

    tree->SetExpanded(a, false);
    EXPECT_TRUE(tree->GetDisplayRect(a1, NoColumn, false).isEmpty()); // under a collapsed parent
}

TEST_F(VirtualTreeTest, HitTestTellsButtonIndentAndLabel) {
    using vt::THitPosition;
    PVirtualNode a = add(nullptr);
    PVirtualNode a1 = add(a);
    tree->SetExpanded(a, true);
    QCoreApplication::processEvents();
    const QRect parentContent = tree->GetDisplayRect(a, NoColumn, true);
    const QRect childContent = tree->GetDisplayRect(a1, NoColumn, true);
    const int y = parentContent.center().y();

    // Half an indentation left of the content falls in the middle of the node's own button column.
    // The same area in front of a1, which has no children, must count as indentation instead.
    THitInfo info = tree->GetHitTestInfoAt(parentContent.left() - tree->indentation() / 2, y);
    EXPECT_EQ(info.HitNode, a);
    EXPECT_EQ(info.HitPositions, THitPosition::hiOnItem | THitPosition::hiOnItemButton);
    info = tree->GetHitTestInfoAt(parentContent.left() + 2, y);
    EXPECT_EQ(info.HitPositions, THitPosition::hiOnItem | THitPosition::hiOnItemLabel);
    info = tree->GetHitTestInfoAt(childContent.left() - 2, childContent.center().y()); // a leaf: no button
    EXPECT_EQ(info.HitPositions, THitPosition::hiOnItem | THitPosition::hiOnItemIndent);
    info = tree->GetHitTestInfoAt(2, 1000);
    EXPECT_EQ(info.HitNode, nullptr);
    EXPECT_EQ(info.HitPositions, THitPosition::hiNowhere);
}

TEST_F(VirtualTreeTest, ScrollIntoViewOpensTheParentsAndShowsTheNode) {
    tree->SetDefaultNodeHeight(20);
    PVirtualNode parent = add(nullptr);
    PVirtualNode target = nullptr;
    // 100 rows of 20 pixels need 2000, ten times the height of the widget, so the last child
    // cannot be seen without scrolling. Its parent is still collapsed and has to be opened first.
    for (int i = 0; i < 100; ++i)
        target = add(parent);
    add(nullptr);
    tree->ScrollIntoView(target, false);
    EXPECT_TRUE(tree->Expanded(parent));
    const QRect rect = tree->GetDisplayRect(target, NoColumn, false);
    EXPECT_TRUE(tree->viewport()->rect().contains(rect.center())) << rect.y();

    // Moves the view back to the top part, so that a wrong scroll to the target would change the
    // bar. The value is read only after the target is hidden, so the lost row itself does not
    // count as movement.
    tree->ScrollIntoView(parent, true);
    tree->SetIsVisible(target, false);
    const int scrolled = tree->verticalScrollBar()->value();
    tree->ScrollIntoView(target, false); // hidden: nothing moves
    EXPECT_EQ(tree->verticalScrollBar()->value(), scrolled);
}

TEST_F(VirtualTreeTest, RowsTakeTheDefaultOrTheirOwnHeight) {
    PVirtualNode a = add(nullptr);
    PVirtualNode b = add(nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->GetDisplayRect(a, NoColumn, false).height(), 18);
    // The own height is set before the default changes, so b must hold 40 against the new default,
    // while a follows it from 18 to 25.
    tree->SetNodeHeight(b, 40);
    tree->SetDefaultNodeHeight(25);
    QCoreApplication::processEvents();
    EXPECT_EQ(tree->GetDisplayRect(a, NoColumn, false).height(), 25);
    EXPECT_EQ(tree->GetDisplayRect(b, NoColumn, false).height(), 40);
}
