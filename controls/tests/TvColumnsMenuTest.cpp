/*
 * Exercises the header menu of a tree end to end: right-clicks open it, entries are clicked, and
 * the effects are read back from the tree's header and columns. The fixture wires the tree through
 * the global event handler, fills three rows and replaces the menu presenter, so a menu is built
 * but not shown. Saved sort sets live in the columns object beside the index of the set applied
 * last, and the tests check that both stay in step. The menu has to be opened before its entries
 * can be looked up.
 */
#include "TvColumnsMenu.h"
#include "EventHandlerUtils.h"
#include "NamedTree.h"
#include "ShippedLibraryWords.h"
#include "TVJobs.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"

#include <QHeaderView>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

QString libraryWord(int Number) {
    return Gw(LibraryLanguages(), Number);
}

// A tree of columns A, B, C wired by the hub, opened menus recorded instead of shown.
class TvColumnsMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadShippedLibraryWords();
        tv = tree.Tree.get();
        for (int i = 0; i < 3; ++i)
            tv->Header()->Columns()->Items(i)->SetText(QString(QChar(u'A' + i)));
        tv->Header()->SetOptions(tv->Header()->Options() | vt::TVTHeaderOption::hoVisible);
        TVGlobalEventHandler().SetDefaultEvents(tv, nullptr, nullptr, true, true, true, true, true, true,
                                                true, true, true, true, true, true, true, nullptr);
        // Grouping by a column asks for a refill through this event. The recorder notes the column
        // and leaves the nodes alone, so a test can count the requests.
        tv->OnFillTv = [this](TBaseVirtualTree*, TColumnIndex Column) {
            log << QStringLiteral("FillTv %1").arg(Column);
        };
        fill();
        // The presenter is set globally and captures this fixture, so TearDown has to remove it
        // before the fixture is destroyed.
        SetPopupMenuPresenter([this](TPopupMenu&, QPoint) { ++shown; });
    }
    void TearDown() override { SetPopupMenuPresenter(nullptr); }
    // Values stand in column order. B ties x and y at 1 and puts z first with 0; C then splits the
    // tie, 5 for y before 9 for x. Sorting by B and then C therefore gives "z y x", the reverse of
    // the order of insertion.
    void fill() {
        tv->Clear();
        tree.Add(nullptr, QStringLiteral("x"), {3, 1, 9});
        tree.Add(nullptr, QStringLiteral("y"), {2, 1, 5});
        tree.Add(nullptr, QStringLiteral("z"), {1, 0, 7});
        tree.Settle();
    }
    void clickHeader(TColumnIndex Column, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
        QTest::mouseClick(tv->header()->viewport(), Qt::LeftButton, Modifiers, sectionPoint(Column));
    }
    // Starts from the section's current position in the viewport and goes 50 pixels in, so the
    // point hits the intended column as long as that column is wider than 50 pixels.
    QPoint sectionPoint(TColumnIndex Column) const {
        return QPoint(tv->header()->sectionViewportPosition(Column) + 50, 5);
    }
    TTvColumnsMenu* open(TColumnIndex Column = 1) {
        QTest::mousePress(tv->header()->viewport(), Qt::RightButton, Qt::NoModifier, sectionPoint(Column));
        QTest::mouseRelease(tv->header()->viewport(), Qt::RightButton, Qt::NoModifier, sectionPoint(Column));
        return TvColumnsMenu();
    }
    // "caption" or "caption (off)" for each top-level entry, "[...]" around sub-entries.
    static QString entries(TMenuItem* Parent) {
        // Marks follow the caption in a fixed order, then come the sub-entries by recursion: a
        // disabled entry X with children a and b reads "X (off) [a | b]".
        QStringList texts;
        for (int i = 0; i < Parent->Count(); ++i) {
            TMenuItem* item = Parent->Items(i);
            QString text = item->Caption();
            if (!item->Enabled())
                text += QStringLiteral(" (off)");
            if (item->Checked())
                text += QStringLiteral(" (checked)");
            if (item->Count())
                text += QStringLiteral(" [") + entries(item) + QLatin1Char(']');
            texts << text;
        }
        return texts.join(QStringLiteral(" | "));
    }
    // Compares the start of the caption because a shortcut may follow the word, as in the group
    // entry's " (Strg+Alt+G)". The first match wins. Callers use the result unchecked, so the menu
    // must have been opened with events.
    TMenuItem* entry(int Word) const {
        TMenuItem* items = TvColumnsMenu()->PopupMenu()->Items();
        for (int i = 0; i < items->Count(); ++i)
            if (items->Items(i)->Caption().startsWith(libraryWord(Word)))
                return items->Items(i);
        return nullptr;
    }
    const TSubSortColumnsRegistry& sets() const { return tv->Header()->Columns()->SubSortColumnsRegistry; }
    // Returned by reference so that tests can also set the index.
    int& lastIndex() { return tv->Header()->Columns()->LastSubSortColumnsIndex; }

    TNamedTree tree;
    TVirtualStringTree* tv = nullptr;
    QStringList log;
    int shown = 0;
};

TEST_F(TvColumnsMenuTest, TheHubsMenuOffersColumnsGroupAndSortSets) {
    TTvColumnsMenu* menu = open(1);
    ASSERT_TRUE(menu);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(menu->Tv, tv);
    EXPECT_EQ(menu->RightMouseClickColumn, 1);
    // Grouping is possible at once, while saving is off without a sort list and the last two
    // entries are off without saved sets.
    EXPECT_EQ(
        entries(menu->PopupMenu()->Items()),
        QStringList({libraryWord(493), libraryWord(494) + " (Strg+Alt+G)", "-", libraryWord(101) + " (off)",
                     libraryWord(495) + " (off)", libraryWord(496) + " (off)"})
            .join(" | "));
    EXPECT_EQ(entry(494)->Hint(), libraryWord(497));
    EXPECT_EQ(entry(101)->Hint(), libraryWord(498));
    // The comparisons above use the same lookup on both sides; this literal proves that real words
    // stand behind them.
    EXPECT_EQ(libraryWord(494), "Nach dieser Spalte gruppieren") << "the shipped words are loaded";

    QObject* columnsFor = nullptr;
    EventHandler().OnExecuteTvColumns = [&](QObject*, QObject* aTv) { columnsFor = aTv; };
    entry(493)->Click();
    // The handler captures a local variable by reference and is global, so it must not outlive
    // this test.
    EventHandler().OnExecuteTvColumns = nullptr;
    EXPECT_EQ(columnsFor, tv);

    entry(494)->Click();
    EXPECT_EQ(tv->ActiveGroupColumn, 1);
    EXPECT_EQ(log, QStringList({"FillTv 1"}));
    open(1);
    EXPECT_TRUE(entry(494)->Checked());
}

// With one node there is nothing to group, yet the entry must stay usable on the column that is
// already grouped, here 2.
TEST_F(TvColumnsMenuTest, TheGroupEntryOfASingleNodeIsEnabledOnlyWhileItIsTheGroupColumn) {
    tv->Clear();
    tree.Add(nullptr, QStringLiteral("only"));
    open(2);
    EXPECT_FALSE(entry(494)->Enabled());
    tv->ActiveGroupColumn = 2;
    open(2);
    EXPECT_TRUE(entry(494)->Enabled());
    tv->ActiveGroupColumn = 1;
    TTvColumnsMenu::Execute(tv, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0);
    EXPECT_EQ(entries(TvColumnsMenu()->PopupMenu()->Items()), "") << "without events the menu is empty";
}

TEST_F(TvColumnsMenuTest, SavedSetsAreKeptOnceAppliedRestoredAndDeleted) {
    // Builds the list through real clicks: B becomes the main column and the Shift click adds C
    // below it.
    clickHeader(1);
    clickHeader(2, Qt::ShiftModifier);
    const TSubSortColumns current = tv->Header()->Columns()->SubSortColumns;
    open()->PopupMenu();
    ASSERT_TRUE(entry(101)->Enabled());
    entry(101)->Click();
    open();
    entry(101)->Click();
    ASSERT_EQ(sets().size(), 1) << "the same list is saved once";
    EXPECT_EQ(sets().first(), current);
    // Saving a set does not count as applying it, so the index stays at -1.
    EXPECT_EQ(lastIndex(), -1);
    EXPECT_EQ(TvColumnsMenu()->GetSortSubsetString(current), "B aufsteigend, C aufsteigend");

    // A list whose text differs only in case counts as saved too.
    tv->Header()->Columns()->Items(0)->SetText(QStringLiteral("b"));
    // With column 0 renamed to "b" this list reads "b aufsteigend, C aufsteigend". It sorts by
    // other columns than the saved set, but the texts match apart from case, so nothing is added.
    tv->Header()->Columns()->SubSortColumns = {
        {2, vt::TSortDirection::sdAscending, 0, vt::TSortDirection::sdAscending}};
    open();
    entry(101)->Click();
    EXPECT_EQ(sets().size(), 1);

    // Apply: main column and direction come back from the set's first entry.
    clickHeader(0);
    // The second click turns column 0 to descending, so applying the set has to change both the
    // sort column and the direction.
    clickHeader(0);
    ASSERT_EQ(tv->Header()->SortDirection(), vt::TSortDirection::sdDescending);
    open();
    EXPECT_EQ(entries(entry(495)), "B aufsteigend, C aufsteigend");
    entry(495)->Items(0)->Click();
    EXPECT_EQ(tv->Header()->SortColumn(), 1);
    EXPECT_EQ(tv->Header()->SortDirection(), vt::TSortDirection::sdAscending);
    EXPECT_EQ(tv->Header()->Columns()->SubSortColumns, current);
    EXPECT_EQ(lastIndex(), 0);
    EXPECT_EQ(tree.Children(), "z y x");

    // After a refill, the window restores the set it applied.
    tv->Header()->Columns()->SubSortColumns.clear();
    fill();
    RestoreTvSubSort(tv);
    EXPECT_EQ(tv->Header()->Columns()->SubSortColumns, current);
    EXPECT_EQ(lastIndex(), 0);
    EXPECT_EQ(tree.Children(), "z y x");
}

TEST_F(TvColumnsMenuTest, DeletingASetKeepsTheLastIndexOnTheSetTheUserChose) {
    using vt::TSortDirection;
    TSubSortColumnsRegistry& saved = tv->Header()->Columns()->SubSortColumnsRegistry;
    for (int column = 0; column < 3; ++column)
        saved.append({{column, TSortDirection::sdDescending, (column + 1) % 3, TSortDirection::sdAscending}});
    // Marks the third set as applied. Deleting set 0 shifts it from 2 to 1; deleting set 1 then
    // removes the applied set itself and resets the index to -1.
    lastIndex() = 2;
    open();
    entry(496)->Items(0)->Click();
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.first().first().ColumnIndex, 1) << "the later sets move up";
    EXPECT_EQ(lastIndex(), 1) << "still the set applied last";
    open();
    entry(496)->Items(1)->Click();
    EXPECT_EQ(lastIndex(), -1) << "the applied set is gone";
    open();
    entry(496)->Items(0)->Click();
    EXPECT_TRUE(saved.isEmpty());

    // A restore without a saved set sorts with the current list.
    clickHeader(1);
    tv->Header()->Columns()->SubSortColumns = {
        {2, TSortDirection::sdDescending, 1, TSortDirection::sdAscending}};
    // The registry is empty, so 5 points at no set and the current list is used: B ascending puts
    // z first, then C descending puts x with 9 before y with 5.
    lastIndex() = 5;
    RestoreTvSubSort(tv);
    EXPECT_EQ(tree.Children(), "z x y");
}

TEST_F(TvColumnsMenuTest, SortSetTextsNameMainColumnThenEachEntry) {
    open();
    TTvColumnsMenu* menu = TvColumnsMenu();
    using vt::TSortDirection;
    EXPECT_EQ(menu->GetSortSubsetString({}), "");
    // Each entry holds its own column and direction, then the main column and direction. The main
    // pair is printed once, from the first entry: A from 0, then C from 2 and B from 1.
    EXPECT_EQ(menu->GetSortSubsetString({{2, TSortDirection::sdDescending, 0, TSortDirection::sdAscending},
                                         {1, TSortDirection::sdAscending, 0, TSortDirection::sdAscending}}),
              "A aufsteigend, C absteigend, B aufsteigend");
    EXPECT_EQ(menu->GetSortSubsetString({{7, TSortDirection::sdAscending, 0, TSortDirection::sdDescending}}),
              "A absteigend, ? aufsteigend")
        << "a column the tree no longer has";
}

} // namespace
