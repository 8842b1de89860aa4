// The tree layout record against the platform's tree: saving, restoring and the user columns of a
// grid.
#include "model/VirtualStringTreeRegistry.h"

#include "CustomUserColumnFields.h"
#include "core/Font.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// A tree with columns of the given widths, captions "S0", "S1" ...
std::unique_ptr<TVirtualStringTree> treeWithColumns(std::initializer_list<int> Widths) {
    auto tree = std::make_unique<TVirtualStringTree>();
    int i = 0;
    for (int width : Widths) {
        TVirtualTreeColumn* column = tree->Header()->Columns()->Add();
        column->SetText(QStringLiteral("S%1").arg(i++));
        column->SetWidth(width);
    }
    return tree;
}

// Walks the columns by index, not by their position on screen, so the result lines up with the
// order in which treeWithColumns added them.
QList<int> widths(const TVirtualStringTree& Tree) {
    QList<int> result;
    for (int i = 0; i < Tree.Header()->Columns()->Count(); ++i)
        result.append(Tree.Header()->Columns()->Items(i)->Width());
    return result;
}

// Appends one entry per width and leaves the other settings at their defaults; entries already in
// the record stay in front.
void addEntries(TVirtualStringTreeRegistry& Record, std::initializer_list<int> Widths) {
    for (int width : Widths)
        Record.VirtualStringTreeRegistryColumns()->Add()->SetWidth(width);
}

// Hands back the field that Fields created, so a test can add settings before loading or read the
// values back after saving.
TCustomUserColumnField* addField(TCustomUserColumnFields& Fields, const char* Name, int Width, int Position) {
    TCustomUserColumnField* field = Fields.Add();
    field->SetName(QString::fromLatin1(Name));
    field->SetColumnWidht(Width);
    field->SetColumnPosition(Position);
    return field;
}

// The record starts with more entries than the tree has columns, eight against five, to show that
// saving overwrites by index and doesn't shorten the list.
TEST(VirtualStringTreeRegistryTree, SavingUpdatesTheTreesColumnsAndKeepsLaterEntries) {
    TVirtualStringTreeRegistry record;
    addEntries(record, {11, 12, 13, 14, 15, 16, 17, 18});
    record.VirtualStringTreeRegistryColumns()->Items(0)->SetCanGrouping(false);
    auto tree = treeWithColumns({100, 101, 102, 103, 104});
    // The options are changed in a local copy, so they take effect only through SetOptions.
    // Clearing coShowDropMark is what the record later reports as NoSort, and clearing coVisible
    // as Visible being false.
    vt::TVTColumnOptions options = tree->Header()->Columns()->Items(1)->Options();
    options.setFlag(vt::TVTColumnOption::coShowDropMark, false);
    options.setFlag(vt::TVTColumnOption::coVisible, false);
    tree->Header()->Columns()->Items(1)->SetOptions(options);

    record.SaveVirtualStringTree(tree.get());
    const TVirtualStringTreeRegistryColumns& entries = *record.VirtualStringTreeRegistryColumns();
    ASSERT_EQ(entries.Count(), 8);
    // Entries 0 to 4 take the tree's widths, so entry 4 becomes 104; entry 5 has no column and
    // keeps 11 + 5 = 16.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(entries.Items(i)->Width(), i < 5 ? 100 + i : 11 + i) << i;
    EXPECT_TRUE(entries.Items(1)->NoSort());
    EXPECT_FALSE(entries.Items(1)->Visible());
    // CanGrouping was set on the entry before saving and has to survive it, which shows that
    // saving updates existing entries and doesn't replace them with fresh ones.
    EXPECT_FALSE(entries.Items(0)->CanGrouping());
    EXPECT_TRUE(entries.Items(1)->CanGrouping());
}

// The number of restored columns is the smallest of the array's length, the entry count and the
// tree's column count. With five entries and an array of three, a tree of two gets min(3, 5, 2) =
// 2 widths and a tree of five gets 3, its last two staying at 30.
TEST(VirtualStringTreeRegistryTree, LoadingRestoresAsManyColumnsAsTheArraySaysAndBothHave) {
    TVirtualStringTreeRegistry record;
    addEntries(record, {50, 60, 70, 80, 90});
    const QVector<int> three{0, 0, 0};

    auto two = treeWithColumns({30, 30});
    record.LoadVirtualStringTree(two.get(), three);
    EXPECT_EQ(widths(*two), (QList<int>{50, 60}));

    auto five = treeWithColumns({30, 30, 30, 30, 30});
    record.LoadVirtualStringTree(five.get(), three);
    EXPECT_EQ(widths(*five), (QList<int>{50, 60, 70, 30, 30}));
}

TEST(VirtualStringTreeRegistryTree, TheTreeValuesTravelFromOneTreeToAnother) {
    auto source = treeWithColumns({40, 40, 40});
    source->SetDefaultText(QStringLiteral("1"));
    source->SetDefaultNodeHeight(24);
    source->SetIndent(12);
    source->Font()->SetName(QStringLiteral("Tahoma"));
    source->Font()->SetSize(11);
    source->Header()->SetHeight(26);
    source->Header()->Font()->SetStyle(vcl::TFontStyle::fsBold);
    source->Header()->Font()->SetColor(0x800000);
    source->Header()->SetSortColumn(2);
    source->Header()->SetSortDirection(vt::TSortDirection::sdDescending);
    // The sub-sort entry refers to columns 1 and 2, and the sort column is 2 as well, so both
    // trees are given three columns to keep these indexes valid.
    source->Header()->Columns()->SubSortColumnsRegistry = {
        {{1, vt::TSortDirection::sdDescending, 2, vt::TSortDirection::sdDescending}}};
    TVirtualStringTreeRegistry record;
    record.SaveVirtualStringTree(source.get());

    auto target = treeWithColumns({40, 40, 40});
    // An empty column array is passed, yet the fonts, heights and sort values below must still
    // arrive: they don't depend on the array's length.
    record.LoadVirtualStringTree(target.get(), {});
    EXPECT_EQ(target->DefaultText(), QStringLiteral("1"));
    EXPECT_EQ(target->DefaultNodeHeight(), 24);
    EXPECT_EQ(target->Indent(), 12);
    EXPECT_EQ(target->Font()->Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(target->Font()->Size(), 11);
    EXPECT_EQ(target->Header()->Height(), 26);
    EXPECT_TRUE(target->Header()->Font()->Style().testFlag(vcl::TFontStyle::fsBold));
    EXPECT_EQ(target->Header()->Font()->Color(), 0x800000);
    EXPECT_EQ(target->Header()->SortColumn(), 2);
    EXPECT_EQ(target->Header()->SortDirection(), vt::TSortDirection::sdDescending);
    EXPECT_EQ(target->Header()->Columns()->SubSortColumnsRegistry,
              source->Header()->Columns()->SubSortColumnsRegistry);
}

// User columns are appended behind the tree's own two, in field order, so they are found at
// indexes 2 and 3 whatever their position. "Betrag" has index 3 but is shown first, at position 0.
TEST(VirtualStringTreeRegistryTree, UserColumnsJoinTheHeaderWithTheirSettings) {
    TVirtualStringTreeRegistry record;
    TCustomUserColumnFields fields;
    TCustomUserColumnField* note = addField(fields, "Bemerkung", 140, 3);
    // ShowInList set to false turns into a cleared coVisible; the column is still created and
    // keeps its width, alignment and position.
    note->SetShowInList(false);
    note->SetAlignment(vcl::TAlignment::taRightJustify);
    // NoSort is the inverse of the tree's option: true here means coShowDropMark is cleared on the
    // column.
    addField(fields, "Betrag", 90, 0)->SetNoSort(true);
    auto tree = treeWithColumns({50, 50});

    record.LoadVirtualStringTreeWithUserColumnFields(tree.get(), {}, &fields);
    TVirtualTreeColumns& columns = *tree->Header()->Columns();
    ASSERT_EQ(columns.Count(), 4);
    const TVirtualTreeColumn& hidden = *columns.Items(2);
    EXPECT_EQ(hidden.Text(), QStringLiteral("Bemerkung"));
    EXPECT_EQ(hidden.Width(), 140);
    EXPECT_FALSE(hidden.Options().testFlag(vt::TVTColumnOption::coVisible));
    EXPECT_EQ(hidden.Alignment(), vcl::TAlignment::taRightJustify);
    EXPECT_EQ(hidden.Position(), 3);
    const TVirtualTreeColumn& amount = *columns.Items(3);
    EXPECT_EQ(amount.Position(), 0);
    EXPECT_FALSE(amount.Options().testFlag(vt::TVTColumnOption::coShowDropMark));
}

// The captions differ only in case and count as the same name. One field asks for position 0 and
// the other for 3, so no pass can satisfy both, and the load has to return all the same.
TEST(VirtualStringTreeRegistryTree, TwoUserColumnsOfOneNameGiveUpAfterTheLastPass) {
    TVirtualStringTreeRegistry record;
    TCustomUserColumnFields fields;
    addField(fields, "Wert", 60, 0);
    addField(fields, "wert", 60, 3);
    auto tree = treeWithColumns({50, 50});
    // Both settings move the first column of that caption; the loop ends without both standing.
    record.LoadVirtualStringTreeWithUserColumnFields(tree.get(), {}, &fields);
    TVirtualTreeColumns& columns = *tree->Header()->Columns();
    ASSERT_EQ(columns.Count(), 4);
    // The column at index 2 came from the first field, which asked for 0, but ends at 3 because
    // the second field's setting was the last one applied to it.
    EXPECT_EQ(columns.Items(2)->Position(), 3);
}

TEST(VirtualStringTreeRegistryTree, AGridSavesItsOwnColumnsAndItsUserColumnsApart) {
    TVirtualStringTreeRegistry record;
    addEntries(record, {11, 12});
    TCustomUserColumnFields fields;
    // The field starts with width 90 and position 0, both different from the column's values, so
    // the checks below can tell a written value from an old one.
    TCustomUserColumnField* amount = addField(fields, "Betrag", 90, 0);
    auto tree = treeWithColumns({70, 71});
    TVirtualTreeColumn* column = tree->Header()->Columns()->Add();
    // The caption differs from the field's name in case only, and that is enough to match them.
    column->SetText(QStringLiteral("BETRAG"));
    column->SetWidth(130);
    column->SetAlignment(vcl::TAlignment::taCenter);

    // The 0 acts as the index of the last own column to save, not as a count: column 0 is stored
    // and its entry goes from 11 to 70, while column 1 is left out and its entry stays 12 instead
    // of becoming 71.
    record.SaveVirtualStringTreeWithUserColumnFields(tree.get(), 0, &fields);
    EXPECT_EQ(record.VirtualStringTreeRegistryColumns()->Items(0)->Width(), 70);
    EXPECT_EQ(record.VirtualStringTreeRegistryColumns()->Items(1)->Width(), 12);
    // The count stays at two because the user column's values go into its field and add no entry
    // to the record.
    EXPECT_EQ(record.VirtualStringTreeRegistryColumns()->Count(), 2);
    EXPECT_EQ(amount->ColumnWidht(), 130);
    // The column was added third, so its position is 2, and this replaces the field's earlier 0.
    EXPECT_EQ(amount->ColumnPosition(), 2);
    EXPECT_EQ(amount->Alignment(), vcl::TAlignment::taCenter);
    EXPECT_TRUE(amount->ShowInList());
}

} // namespace
