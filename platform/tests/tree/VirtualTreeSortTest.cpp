/*
 * Checks how a tree orders its nodes: by a main column, then by a list of sub-sort columns, on
 * request or automatically after inserts and header changes. Rows carry a name and three integer
 * keys, one per column, and many checks read the resulting order back as a string of names. The
 * table-driven cases hand a fresh tree to a function and compare the text it returns; the later
 * tests cover whole-tree sorting, reference results, automatic sorting and header arrows. Tests
 * that still need key comparisons while they count or disturb them copy the existing comparison
 * handler before assigning their own.
 */
#include "NamedTree.h"
#include "ReportRecorder.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QStyleOptionHeader>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <random>

using namespace korvanta;
using namespace korvanta::test;
using vt::TSortDirection;

namespace {

constexpr TSortDirection SortAscending = TSortDirection::sdAscending;
constexpr TSortDirection SortDescending = TSortDirection::sdDescending;

// Adds the rows at the top level in the order given, which is also the order that ties must keep.
// The numbers of a row are its values in columns 0, 1 and 2: a row with 1, 4, 2 ties with one of
// 1, 5, 3 on column 0 and goes before it on column 1 ascending.
void SortFill(TNamedTree& Tree, std::initializer_list<std::pair<const char*, std::array<int, 3>>> Rows) {
    for (const auto& [name, keys] : Rows)
        Tree.Add(nullptr, QString::fromLatin1(name), keys);
}

// Returns a reference into the tree's own header, so an assignment through it changes the live
// sort settings of that tree. Use it only while the tree exists.
TVirtualTreeColumns& SortColumns(TNamedTree& Tree) {
    return *Tree.Tree->Header()->Columns();
}

// One row of the table. The returned text must equal the expected one character for character, and
// packing several outcomes into one string lets a single comparison cover an order, a count and a
// flag together.
struct SortEdgeCase {
    const char* Name;
    // Does what the case says and describes the outcome.
    std::function<QString(TNamedTree&)> Act;
    const char* Expected;
};

// GoogleTest finds this function through the namespace of the parameter's type and prints a case
// by its name; otherwise a failure would show the bytes of the struct. Keep it in the same
// namespace as the struct.
void PrintTo(const SortEdgeCase& c, std::ostream* os) {
    *os << c.Name;
}

class SortEdgeCases : public ::testing::TestWithParam<SortEdgeCase> {};

} // namespace

// The tree is made anew for each case, so sort columns, saved sets and handlers set by one case
// cannot reach the next. The result is converted to std::string so that the comparison with the
// literal is by characters.
TEST_P(SortEdgeCases, BehaveAsTheSubSortRulesSay) {
    TNamedTree tree;
    EXPECT_EQ(GetParam().Act(tree).toStdString(), GetParam().Expected);
}

// The function at the end of the table turns a case name into the last part of the test name.
// GoogleTest therefore needs the names to be unique and to hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, SortEdgeCases,
    ::testing::Values(
        SortEdgeCase{
            "TheSecondSubSortColumnBreaksATie",
            [](TNamedTree& t) {
                // Column 0 puts d first with 0 and leaves a, b and c tied at 1. Column 1 ties them
                // again at 5, so column 2 decides with 1, 2 and 3 for b, c and a.
                SortFill(t, {{"a", {1, 5, 3}}, {"b", {1, 5, 1}}, {"c", {1, 5, 2}}, {"d", {0, 9, 9}}});
                SortColumns(t).SubSortColumns = {{1, SortAscending, 0, SortAscending},
                                                 {2, SortAscending, 0, SortAscending}};
                t.Tree->Sort(nullptr, 0, SortAscending);
                return t.Children();
            },
            "d b c a"},
        SortEdgeCase{"ATieInADescendingSubSortColumnGoesOn",
                     [](TNamedTree& t) {
                         // All three tie on column 0. Column 1 descending puts the two fives
                         // before the four of c; a and b are still equal there, so column 2
                         // ascending decides, with 1 for b and 3 for a. A tie must stay a tie when
                         // the direction is reversed, or column 2 would not be reached.
                         SortFill(t, {{"a", {1, 5, 3}}, {"b", {1, 5, 1}}, {"c", {1, 4, 2}}});
                         SortColumns(t).SubSortColumns = {{1, SortDescending, 0, SortAscending},
                                                          {2, SortAscending, 0, SortAscending}};
                         t.Tree->Sort(nullptr, 0, SortAscending);
                         return t.Children();
                     },
                     "b a c"},
        SortEdgeCase{"RowsThatTieEverywhereKeepTheirOrder",
                     [](TNamedTree& t) {
                         // Equal rows must stay in insertion order even though the main sort is
                         // descending. An implementation that sorts ascending and then turns the
                         // list round would give e d c b a.
                         SortFill(t, {{"a", {1, 1, 1}},
                                      {"b", {1, 1, 1}},
                                      {"c", {1, 1, 1}},
                                      {"d", {1, 1, 1}},
                                      {"e", {1, 1, 1}}});
                         SortColumns(t).SubSortColumns = {{1, SortAscending, 0, SortAscending},
                                                          {2, SortDescending, 0, SortAscending}};
                         t.Tree->Sort(nullptr, 0, SortDescending);
                         return t.Children();
                     },
                     "a b c d e"},
        SortEdgeCase{
            "ADescendingMainSortOrdersTiesByAnAscendingSubSortColumn",
            [](TNamedTree& t) {
                // Descending on column 0 gives the group b, d with 2 and then a, c with 1. Within
                // them column 1 ascending gives d, b and c, a: the main direction does not spread
                // to the sub-sort column. Had the second pair of fields in the entry decided the
                // ties, the zeros in column 2 would have left b d a c.
                SortFill(t, {{"a", {1, 3, 0}}, {"b", {2, 2, 0}}, {"c", {1, 1, 0}}, {"d", {2, 1, 0}}});
                SortColumns(t).SubSortColumns = {{1, SortAscending, 2, SortDescending}};
                t.Tree->Sort(nullptr, 0, SortDescending);
                return t.Children();
            },
            "d b c a"},
        SortEdgeCase{"ACancelledSortComparesOnlyTheSubSortColumns",
                     [](TNamedTree& t) {
                         SortFill(t, {{"a", {3, 2, 0}}, {"b", {2, 1, 0}}, {"c", {1, 3, 0}}});
                         SortColumns(t).SubSortColumns = {{1, SortAscending, 0, SortAscending}};
                         // The handler that compares the keys is copied first, because the
                         // assignment below replaces it and the new one still calls it for the
                         // comparisons it lets through.
                         auto compare = t.Tree->OnCompareNodes;
                         int mainCompares = 0;
                         t.Tree->OnCompareNodes = [&](TBaseVirtualTree* Sender, PVirtualNode A,
                                                      PVirtualNode B, TColumnIndex Column, int& Result) {
                             // The count goes up only for column 0, since the right operand is
                             // evaluated only when the left one holds. The first main comparison
                             // cancels and returns with Result untouched; a further one would
                             // raise the count to 2, so the expected 1 shows that the main column
                             // is not asked again.
                             if (Column == 0 && ++mainCompares == 1) {
                                 Sender->CancelOperation();
                                 return;
                             }
                             compare(Sender, A, B, Column, Result);
                         };
                         t.Tree->Sort(nullptr, 0, SortAscending);
                         // Column 0 would give c b a, while the expected b a c follows column 1
                         // with 1, 2 and 3. The cancelled state is read after Sort has returned,
                         // so the 0 means that it ends with the sort and does not reach later
                         // operations.
                         return QStringLiteral("%1, main compared %2, still cancelled %3")
                             .arg(t.Children())
                             .arg(mainCompares)
                             .arg(t.Tree->OperationCanceled());
                     },
                     "b a c, main compared 1, still cancelled 0"},
        SortEdgeCase{"TheSetterKeepsLastSubSortColumnsIndexForTheSameValue",
                     [](TNamedTree& t) {
                         t.Tree->Header()->SetSortColumn(1);
                         // The value 3 is only a marker that differs from the reset value -1.
                         // Setting column 1 again must leave it alone, so the setter may reset the
                         // index only when the column really changes.
                         SortColumns(t).LastSubSortColumnsIndex = 3;
                         t.Tree->Header()->SetSortColumn(1);
                         return QString::number(SortColumns(t).LastSubSortColumnsIndex);
                     },
                     "3"},
        SortEdgeCase{"TheSetterResetsLastSubSortColumnsIndexForAnotherValue",
                     [](TNamedTree& t) {
                         t.Tree->Header()->SetSortColumn(1);
                         SortColumns(t).LastSubSortColumnsIndex = 3;
                         t.Tree->Header()->SetSortColumn(2);
                         return QString::number(SortColumns(t).LastSubSortColumnsIndex);
                     },
                     "-1"},
        SortEdgeCase{"TheSetterKeepsTheSortColumnWithinTheColumns",
                     [](TNamedTree& t) {
                         // The tree has columns 0 to 2, so 7 is cut to 2, the last column, and -5
                         // is raised to -1, which stands for no sort column.
                         t.Tree->Header()->SetSortColumn(7);
                         const int high = t.Tree->Header()->SortColumn();
                         t.Tree->Header()->SetSortColumn(-5);
                         return QStringLiteral("%1 %2").arg(high).arg(t.Tree->Header()->SortColumn());
                     },
                     "2 -1"},
        SortEdgeCase{"ClearSortColumnsKeepsTheSavedSets",
                     [](TNamedTree& t) {
                         // The same set is saved twice and also made current, so the result can
                         // tell the two apart: the current list goes from one entry to none, while
                         // the registry keeps both sets and the second still equals the original.
                         // The sort column and the index of the last set go back to -1.
                         const TSubSortColumns set = {{2, SortDescending, 1, SortAscending}};
                         SortColumns(t).SubSortColumnsRegistry = {set, set};
                         SortColumns(t).SubSortColumns = set;
                         t.Tree->Header()->SetSortColumn(1);
                         SortColumns(t).LastSubSortColumnsIndex = 1;
                         t.Tree->Header()->ClearSortColumns();
                         return QStringLiteral("sort %1, list %2, saved %3 %4, last %5")
                             .arg(t.Tree->Header()->SortColumn())
                             .arg(SortColumns(t).SubSortColumns.size())
                             .arg(SortColumns(t).SubSortColumnsRegistry.size())
                             .arg(SortColumns(t).SubSortColumnsRegistry.at(1) == set)
                             .arg(SortColumns(t).LastSubSortColumnsIndex);
                     },
                     "sort -1, list 0, saved 2 1, last -1"},
        SortEdgeCase{"LaterEditsOfTheCurrentListLeaveASavedSetAlone",
                     [](TNamedTree& t) {
                         TVirtualTreeColumns& columns = SortColumns(t);
                         columns.SubSortColumns = {{1, SortAscending, 0, SortAscending}};
                         columns.SubSortColumnsRegistry.append(columns.SubSortColumns);
                         // The saved set must be a value of its own. After the append, the current
                         // list gets column 2 in its first entry and a second entry, yet the saved
                         // one must still have one entry with column 1, hence 1 1.
                         columns.SubSortColumns[0].ColumnIndex = 2;
                         columns.SubSortColumns.append({0, SortDescending, 0, SortAscending});
                         const TSubSortColumns& saved = columns.SubSortColumnsRegistry.at(0);
                         return QStringLiteral("%1 %2").arg(saved.size()).arg(saved.at(0).ColumnIndex);
                     },
                     "1 1"},
        SortEdgeCase{"AFreshTreeHasNoGroupColumnNoAppliedSetAndEmptyLists",
                     [](TNamedTree& t) {
                         return QStringLiteral("%1 %2 %3 %4 %5")
                             .arg(t.Tree->ActiveGroupColumn)
                             .arg(SortColumns(t).LastSubSortColumnsIndex)
                             .arg(SortColumns(t).SubSortColumns.size())
                             .arg(SortColumns(t).SubSortColumnsRegistry.size())
                             .arg(t.Tree->Header()->SortColumn());
                     },
                     "-1 -1 0 0 -1"},
        SortEdgeCase{"DoOwnerSearchWithoutHandlerGivesFalse",
                     [](TNamedTree& t) {
                         // Starts as true so that the expected 0 can only come from DoOwnerSearch
                         // writing false; starting with false would let a function that does
                         // nothing pass.
                         bool ready = true;
                         t.Tree->DoOwnerSearch(t.Add(nullptr, QStringLiteral("a")), 0, QStringLiteral("a"),
                                               ready);
                         return QString::number(ready);
                     },
                     "0"},
        SortEdgeCase{"DoOwnerSearchPassesItsArgumentsToTheOwner",
                     [](TNamedTree& t) {
                         PVirtualNode node = t.Add(nullptr, QStringLiteral("a"));
                         QString seen;
                         t.Tree->OnOwnerSearch = [&](TBaseVirtualTree*, PVirtualNode aNode,
                                                     TColumnIndex aColumn, const QString& aSearchString,
                                                     bool& IsReady) {
                             // The flag is recorded before the handler changes it. The caller
                             // passed true, yet the handler must see 0, so the flag is cleared
                             // before the call; the 1 after the arrow then shows that the
                             // handler's own answer gets back to the caller.
                             seen = QStringLiteral("%1 %2 %3 %4")
                                        .arg(t.Name(aNode))
                                        .arg(aColumn)
                                        .arg(aSearchString)
                                        .arg(IsReady);
                             IsReady = true;
                         };
                         bool ready = true;
                         t.Tree->DoOwnerSearch(node, 2, QStringLiteral("me"), ready);
                         return QStringLiteral("%1 -> %2").arg(seen).arg(ready);
                     },
                     "a 2 me 0 -> 1"}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- sorting the whole tree --------------------------------------------------------------------

TEST(VirtualTreeSort, SortTreeSortsEverySiblingListInItsPlace) {
    TNamedTree tree;
    // Siblings are added in the wrong order on three levels, so a sort that stopped at the top
    // level or at the first children would leave b2 before b1 or b1y before b1x.
    PVirtualNode b = tree.Add(nullptr, QStringLiteral("b"), {2});
    PVirtualNode a = tree.Add(nullptr, QStringLiteral("a"), {1});
    tree.Add(b, QStringLiteral("b2"), {2});
    PVirtualNode b1 = tree.Add(b, QStringLiteral("b1"), {1});
    tree.Add(b1, QStringLiteral("b1y"), {9});
    tree.Add(b1, QStringLiteral("b1x"), {8});
    tree.Add(a, QStringLiteral("a1"), {1});
    tree.Tree->SortTree(0, SortAscending);
    EXPECT_EQ(tree.Children(), "a b");
    EXPECT_EQ(tree.Children(b), "b1 b2");
    EXPECT_EQ(tree.Children(b1), "b1x b1y");
    EXPECT_EQ(tree.Children(a), "a1");
    // The opposite direction makes the reach of the call visible: the children of b turn round,
    // while those of b1, one level deeper, keep the ascending order from SortTree.
    tree.Tree->Sort(b, 0, SortDescending);
    EXPECT_EQ(tree.Children(b), "b2 b1");
    EXPECT_EQ(tree.Children(b1), "b1x b1y"); // Sort takes one list only
}

// Script hosts and cell-type comparisons answer what they like: the merge only ever picks a run
// head, so any answer leaves every list a permutation of itself (run under ASan/UBSan in CI).
TEST(VirtualTreeSort, ARandomComparatorLeavesEveryListAPermutation) {
    // Fixed seeds let a failing case be repeated on the same build. The parity of the seed also
    // picks the direction below: 1 and 7 sort ascending, 42 and 2024 descending.
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        TNamedTree tree;
        std::mt19937 random(seed);
        // The null entry stands for the top level. As nodes join the list when they are added,
        // later ones may go below them, which gives sibling lists of many sizes at several depths.
        std::vector<PVirtualNode> parents{nullptr};
        for (int i = 0; i < 600; ++i) {
            PVirtualNode parent =
                parents[std::uniform_int_distribution<size_t>(0, parents.size() - 1)(random)];
            parents.push_back(tree.Add(parent, QString::number(i)));
        }
        tree.Tree->FullExpand();
        std::map<PVirtualNode, std::vector<PVirtualNode>> before;
        for (PVirtualNode parent : parents) {
            std::vector<PVirtualNode> children;
            for (PVirtualNode child = tree.Tree->GetFirstChild(parent); child;
                 child = tree.Tree->GetNextSibling(child))
                children.push_back(child);
            // Ordered by address, not by place, so that the same ordering after the sort allows
            // comparing which nodes a list holds without regard to their sequence.
            std::sort(children.begin(), children.end());
            before[parent] = children;
        }
        // Attached after the fill, so it watches the sort alone. In Fatal mode the first
        // inconsistency it finds ends the test run.
        QAbstractItemModelTester tester(tree.Tree->model(),
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        tree.Tree->OnCompareNodes = [&](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex,
                                        int& Result) {
            // The answer ignores the nodes, so two calls for the same pair may contradict each
            // other and no consistent order exists. Only the structure can be checked afterwards,
            // not the sequence.
            Result = std::uniform_int_distribution<int>(-1, 1)(random);
        };
        tree.Tree->SortTree(0, seed % 2 ? SortAscending : SortDescending);

        // A walk in tree order must meet the absolute indexes 0 to 599 without a gap, which
        // catches lost nodes, nodes met twice and indexes left over from before the sort.
        int absolute = 0;
        for (PVirtualNode node = tree.Tree->GetFirst(); node; node = tree.Tree->GetNext(node))
            ASSERT_EQ(tree.Tree->AbsoluteIndex(node), absolute++) << "seed " << seed;
        EXPECT_EQ(absolute, 600);
        for (const auto& [parent, children] : before) {
            std::vector<PVirtualNode> after;
            quint32 index = 0;
            for (PVirtualNode child = tree.Tree->GetFirstChild(parent); child;
                 child = tree.Tree->GetNextSibling(child)) {
                EXPECT_EQ(child->Index(), index++);
                after.push_back(child);
            }
            std::sort(after.begin(), after.end());
            EXPECT_EQ(after, children) << "seed " << seed;
        }
        tree.Tree->grab();
    }
}

// The merge of many runs at a time must give what a stable sort gives: 1 000 lists of random keys
// with many ties, of a few nodes up to 70 000 (three rounds of the many-run merge), either
// direction, each against std::stable_sort of the same keys.
TEST(VirtualTreeSort, SortsAsAStableSortOnRandomLists) {
    TNamedTree tree;
    std::mt19937 random(193);
    for (int n = 0; n < 1000; ++n) {
        // Three lists of 70 000 come first, then 27 of at most 4 999, then the short ones of at
        // most 299. A count of 0 is possible, so the sort must also cope with an empty tree.
        const int count = n < 3 ? 70000 : n < 30 ? int(random() % 5000) : int(random() % 300);
        // In one list out of four the keys take at most four values, which makes long runs of
        // ties; the others draw from up to 1 000 values.
        const int distinct = 1 + int(random() % (n % 4 == 0 ? 4 : 1000));
        const bool ascending = random() % 2 == 0;
        tree.Tree->Clear();
        std::vector<std::pair<int, int>> expected;
        tree.Tree->BeginUpdate();
        for (int i = 0; i < count; ++i) {
            const int key = int(random() % unsigned(distinct));
            // The key goes into column 1 and the insertion number into column 2. No sort uses
            // column 2, so it identifies the row afterwards and shows whether tied rows have
            // changed places.
            tree.Add(nullptr, QString(), {0, key, i});
            expected.emplace_back(key, i);
        }
        tree.Tree->EndUpdate();
        // Descending uses a reversed comparison, not a reversed result, so ties stay in insertion
        // order in both directions. Keys 5, 7, 5 with numbers 0, 1, 2 give 1, 0, 2 descending.
        std::stable_sort(expected.begin(), expected.end(), [&](const auto& A, const auto& B) {
            return ascending ? A.first < B.first : A.first > B.first;
        });
        tree.Tree->SortTree(1, ascending ? SortAscending : SortDescending);
        int i = 0;
        for (PVirtualNode node = tree.Tree->GetFirst(); node; node = tree.Tree->GetNextSibling(node), ++i)
            ASSERT_EQ(tree.Row(node)->Keys[2], expected[size_t(i)].second) << "case " << n << ", place " << i;
        // The loop ends when the nodes run out, so a chain that lost its tail would pass the
        // checks inside it; the count catches that.
        ASSERT_EQ(i, count) << "case " << n;
    }
}

// ---- the automatic sort ------------------------------------------------------------------------

TEST(VirtualTreeSort, TenThousandInsertsOutsideAnUpdateSortOnce) {
    TNamedTree tree;
    // The sort column is set while the tree is empty, so the inserts below all happen with
    // automatic sorting due.
    tree.Tree->Header()->SetSortColumn(1);
    int compares = 0;
    auto compare = tree.Tree->OnCompareNodes;
    tree.Tree->OnCompareNodes = [&](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B,
                                    TColumnIndex Column, int& Result) {
        ++compares;
        compare(Sender, A, B, Column, Result);
    };
    QSignalSpy layouts(tree.Tree->model(), &QAbstractItemModel::layoutChanged);
    std::mt19937 random(5);
    for (int i = 0; i < 10000; ++i)
        tree.Add(nullptr, QString::number(i), {0, std::uniform_int_distribution<int>(0, 999)(random), 0});
    // So far nothing has asked for the order, so the sort must still be pending: no comparison
    // made and no layout change announced.
    EXPECT_EQ(compares, 0);
    EXPECT_EQ(layouts.count(), 0);

    // Reading the first node is what sets off the pending sort. The start value -1 lies below the
    // smallest possible key, 0, so the first check holds.
    int previous = -1;
    for (PVirtualNode node = tree.Tree->GetFirst(); node; node = tree.Tree->GetNext(node)) {
        ASSERT_LE(previous, tree.Row(node)->Keys[1]);
        previous = tree.Row(node)->Keys[1];
    }
    EXPECT_EQ(layouts.count(), 1);
    // The logarithm of 10 000 to base 2 is about 13.3, rounded up to 14, which allows 140 000
    // comparisons. Sorting after each insert would need far more.
    EXPECT_LE(compares, 10000 * 14); // one merge sort of 10 000 nodes: at most n log2 n comparisons
    tree.Tree->grab();
    EXPECT_EQ(layouts.count(), 1);
}

// The reset at the end of the update already tells the views to read everything again. The sort
// must therefore be done as part of it, without a layout change of its own.
TEST(VirtualTreeSort, InsertsInsideAnUpdateSortWithItsOneReset) {
    TNamedTree tree;
    tree.Tree->Header()->SetSortColumn(0);
    QSignalSpy layouts(tree.Tree->model(), &QAbstractItemModel::layoutChanged);
    QSignalSpy resets(tree.Tree->model(), &QAbstractItemModel::modelReset);
    tree.Tree->BeginUpdate();
    for (int key : {3, 1, 2})
        tree.Add(nullptr, QString::number(key), {key});
    tree.Tree->EndUpdate();
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(layouts.count(), 0);
    EXPECT_EQ(tree.Children(), "1 2 3");
}

TEST(VirtualTreeSort, ANewSortColumnOrDirectionSortsAtOnceWithAutoSort) {
    TNamedTree tree;
    SortFill(tree, {{"a", {3, 1, 0}}, {"b", {1, 3, 0}}, {"c", {2, 2, 0}}});
    // Column 0 holds 3, 1 and 2 for a, b and c, so ascending gives b c a and descending a c b.
    // Column 1 runs the other way with 1, 3 and 2, so a change of column can be seen in the order.
    tree.Tree->Header()->SetSortColumn(0);
    EXPECT_EQ(tree.Children(), "b c a");
    tree.Tree->Header()->SetSortDirection(SortDescending);
    EXPECT_EQ(tree.Children(), "a c b");

    // Without the option a new sort column is stored but the nodes stay put. Setting the option
    // again must catch up at once with the column and direction then in force.
    tree.Tree->SetAutoOptions(tree.Tree->AutoOptions().setFlag(vt::TVTAutoOption::toAutoSort, false));
    tree.Tree->Header()->SetSortColumn(1);
    EXPECT_EQ(tree.Children(), "a c b");
    tree.Tree->SetAutoOptions(tree.Tree->AutoOptions() | vt::TVTAutoOption::toAutoSort);
    EXPECT_EQ(tree.Children(), "b c a"); // column 1 descending

    // Inside an update the sort waits for its end.
    tree.Tree->BeginUpdate();
    tree.Tree->Header()->SetSortDirection(SortAscending);
    tree.Tree->EndUpdate();
    EXPECT_EQ(tree.Children(), "a c b");
}

TEST(VirtualTreeSort, TheHandlerCannotSortAgainNorChangeTheTree) {
    // Declared before the tree and so destroyed after it, which lets the recorder take reports for
    // the tree's whole life.
    TReportRecorder reports;
    TNamedTree tree;
    SortFill(tree, {{"a", {3}}, {"b", {1}}, {"c", {2}}});
    auto compare = tree.Tree->OnCompareNodes;
    tree.Tree->OnCompareNodes = [&](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B,
                                    TColumnIndex Column, int& Result) {
        // Both calls would change the sibling chain while the sort is working on it. Each must be
        // turned away without effect, so that the comparison below still decides and the outer
        // sort ends ascending with three nodes.
        Sender->SortTree(0, SortDescending);
        Sender->DeleteNode(A);
        compare(Sender, A, B, Column, Result);
    };
    tree.Tree->SortTree(0, SortAscending);
    EXPECT_EQ(tree.Children(), "b c a");
    EXPECT_TRUE(
        reports.Contains(ptError, "TVirtualStringTree.DeleteNode... refused while OnCompareNodes runs"));
}

// ---- sort glyphs in the header -------------------------------------------------------------------

namespace {

// Records the header arrows the style is asked to draw (at which x, pointing which way), and the
// labels with room for their text.
class SortGlyphRecorder : public QProxyStyle {
public:
    // Notes the direction and the centre's x divided by 100, which gives the column number while
    // the columns are 100 wide: a descending arrow centred at 185 becomes down1. Anything but
    // SortUp counts as down. The call then goes on to the base style, so painting is unchanged.
    void drawPrimitive(PrimitiveElement Element, const QStyleOption* Option, QPainter* Painter,
                       const QWidget* Widget) const override {
        if (Element == PE_IndicatorHeaderArrow)
            if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(Option))
                Arrows << QStringLiteral("%1%2")
                              .arg(header->sortIndicator == QStyleOptionHeader::SortUp ? "up" : "down")
                              .arg(Option->rect.center().x() / 100);
        QProxyStyle::drawPrimitive(Element, Option, Painter, Widget);
    }
    void drawControl(ControlElement Element, const QStyleOption* Option, QPainter* Painter,
                     const QWidget* Widget) const override {
        if (Element == CE_HeaderLabel && Option->rect.width() > 20 && Option->rect.height() > 5)
            ++Labels;
        QProxyStyle::drawControl(Element, Option, Painter, Widget);
    }
    // The drawing functions are const overrides, so what they record has to be mutable.
    mutable QStringList Arrows;
    mutable int Labels = 0;
};

// Clears what earlier paintings left behind, paints the header and returns the arrows of that
// painting. They are sorted, so the order in which the sections are painted does not matter to the
// caller.
QStringList SortGlyphs(TNamedTree& Tree, SortGlyphRecorder& Style) {
    Style.Arrows.clear();
    Style.Labels = 0;
    Tree.Tree->header()->grab();
    EXPECT_EQ(Style.Labels, 3); // an arrow takes no label's place
    Style.Arrows.sort();
    return Style.Arrows;
}

} // namespace

TEST(VirtualTreeSort, SortGlyphsShowTheSortColumnAndTheSubSortColumnsTheQueryAsksFor) {
    TNamedTree tree;
    // A widget does not take ownership of a style given to setStyle. The test therefore keeps the
    // pointer, takes the style off the header at the end and only then deletes it.
    auto* style = new SortGlyphRecorder;
    tree.Tree->header()->setStyle(style);
    TVTHeader& header = *tree.Tree->Header();
    header.SetOptions(header.Options() | vt::TVTHeaderOption::hoVisible);
    header.SetSortColumn(1);
    header.SetSortDirection(SortDescending);
    // The second pair of fields is the opposite of the first, so an arrow drawn from it would read
    // down. Without a handler that asks for it, this entry gets no arrow at all.
    SortColumns(tree).SubSortColumns = {{2, SortAscending, 1, SortDescending}};
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList({"down1"}));

    // The shared tree routines' handlers: glyphs on sub-sort columns, with their own direction.
    QStringList asked;
    tree.Tree->OnHeaderDrawQueryElements = [&](TVTHeader* Sender, THeaderPaintInfo& PaintInfo,
                                               vt::THeaderPaintElements&) {
        // The flag is noted before the loop can change it, so the list holds what the header
        // itself proposes: 1 for the sort column 1, and 0 for columns 0 and 2.
        asked << QStringLiteral("%1:%2").arg(PaintInfo.Column->Index()).arg(PaintInfo.ShowSortGlyph);
        for (const TSubSortColumn& entry : Sender->Columns()->SubSortColumns)
            if (entry.ColumnIndex == PaintInfo.Column->Index())
                PaintInfo.ShowSortGlyph = true;
    };
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList({"down1"})); // asked only when owner-drawn ...
    header.SetOptions(header.Options() | vt::TVTHeaderOption::hoOwnerDraw);
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList({"down1"})); // ... with OnAdvancedHeaderDraw assigned
    tree.Tree->OnAdvancedHeaderDraw = [](TVTHeader*, THeaderPaintInfo&, vt::THeaderPaintElements) {};
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList({"down1", "up2"}));
    asked.sort();
    asked.removeDuplicates();
    EXPECT_EQ(asked, QStringList({"0:0", "1:1", "2:0"}));

    // The header no longer proposes the arrow of column 1, but the handler still runs and turns on
    // the one of column 2.
    header.SetOptions(header.Options().setFlag(vt::TVTHeaderOption::hoShowSortGlyphs, false));
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList({"up2"})); // the handler's word counts
    // Clearing also empties the sub-sort list, so the handler finds no matching entry and the last
    // arrow goes.
    header.ClearSortColumns();
    EXPECT_EQ(SortGlyphs(tree, *style), QStringList());
    tree.Tree->header()->setStyle(nullptr);
    delete style;
}
