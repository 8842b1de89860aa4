// The search edit over a grid on a shown form (offscreen): the three ways of searching, the
// timers, taking a row, check mode, Tab, the list's placement and its sorting.
#include "TvSearchEdit.h"
#include "ShownFormTest.h"
#include "core/Timer.h"
#include "forms/Screen.h"
#include "os/VirtualKey.h"
#include "runtime/ObjectRegistry.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// One grid row of the sample data. The strings hold UTF-8, so the surnames with umlauts must be
// read with QString::fromUtf8.
struct TvSearchEditPerson {
    const char* Nachname;
    const char* Vorname;
    const char* ID;
    int Nummer;
};

// The position in this array is the row index the tests expect, so Petra is 2, Maier 3 and Berger
// 5; a row inserted in between shifts them. Müller and Mueller stand side by side to show where an
// umlaut equals its written-out form. The numbers 9, 10 and 100 sort differently as texts than as
// values.
const TvSearchEditPerson TvSearchEditPeople[] = {
    {"Müller", "Hans", "P1", 10}, {"Mueller", "Harald", "P2", 9}, {"Müller", "Petra", "P3", 100},
    {"Maier", "Hanna", "P4", 7},  {"Xabcy", "Zora", "P5", 3},     {"Berger", "Anna", "P6", 1},
    {"über", "Udo", "P7", 2},
};

class TvSearchEditTest : public test::ShownFormTest {
protected:
    // The order matters: columns come first because the rows are filled by column name, and
    // UpdateTvColumns and FillTv come last so that the pick list takes over the finished grid.
    void SetUp() override {
        ShownFormTest::SetUp();
        form.SetBounds(0, 0, 600, 500);
        edit = place<TTvSearchEdit>(10, 10, 200, 21);
        edit->SetName(QStringLiteral("SearchPatient"));
        next = place<TEdit>(10, 300, 100, 21);
        // Without a tab stop this edit is skipped by ordinary tabbing, which the Tab test relies
        // on.
        next->SetTabStop(false);
        // Both timers run for 20 ms, which keeps the waits short but still leaves a moment in
        // which a test can see that nothing has happened yet.
        edit->TimerInkrementelleSuche->SetInterval(20);
        edit->TimerOnTake->SetInterval(20);
        // Tests address the columns by position: 0 Nachname, 1 Vorname, 2 ID, 5 Nummer. A column
        // added in between would change what those numbers mean.
        edit->AddColumn("Nachname", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 120, false, true, 0);
        edit->AddColumn("Vorname", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, true, 0);
        edit->AddColumn("ID", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 50, false, false, 0);
        edit->AddColumn("Object", BinaryValueTypeInteger, TBinaryColumn::taRightJustify, 10, false, false, 0);
        edit->AddColumn("Checked", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 10, false, false, 0);
        edit->AddColumn("Nummer", BinaryValueTypeInteger, TBinaryColumn::taRightJustify, 50, false, true, 0);
        for (const TvSearchEditPerson& person : TvSearchEditPeople) {
            TBinaryRow* row = edit->BinaryGrid->BinaryRows()->Add();
            row->SetStrEx("Nachname", AnsiString(QString::fromUtf8(person.Nachname)));
            row->SetStrEx("Vorname", AnsiString(person.Vorname));
            row->SetStrEx("ID", AnsiString(person.ID));
            row->SetIntEx("Nummer", person.Nummer);
        }
        // Positions of Nachname and Vorname. Joined, they give the text of a taken row, such as
        // "Müller Petra", and they are the columns the search looks in.
        edit->BinaryGrid->SetConcatColumns("0;1");
        edit->BinaryGrid->SetSearchColumns("0;1");
        edit->UpdateTvColumns();
        edit->FillTv();
    }

    void showFocused() {
        show();
        edit->SetFocus();
        // A failed assertion leaves only this helper, not the calling test, which then runs on
        // without the focus.
        ASSERT_TRUE(QTest::qWaitFor([this] { return edit->hasFocus(); }));
    }

    // Runs the search for Text at once, as the timer would.
    QString search(const QString& Text) {
        edit->SetTextOhneChange(Text);
        // Calling the search directly needs neither focus nor a shown form, so the parameterised
        // cases never show one.
        edit->DoInkrementelleSuche();
        return shown();
    }

    // "Nachname Vorname" of the shown rows in list order, joined by "|".
    QString shown() const {
        QStringList rows;
        TVirtualStringTree* tv = edit->PickTv();
        // Only visible nodes are walked, so rows hidden by a search are missing here. With no row
        // left the result is an empty string.
        for (PVirtualNode node = tv->GetFirstVisible(); node; node = tv->GetNextVisible(node))
            rows << tv->Text(node, 0) + u' ' + tv->Text(node, 1);
        return rows.join(u'|');
    }

    // An empty string means that no node has the focus, which is what a search without a match
    // expects.
    QString focused() const {
        TVirtualStringTree* tv = edit->PickTv();
        return tv->FocusedNode() ? tv->Text(tv->FocusedNode(), 0) + u' ' + tv->Text(tv->FocusedNode(), 1)
                                 : QString();
    }

    // Walks hidden nodes too, unlike shown(). First names are unique in the sample data, so the
    // first match is the only one; an unknown name gives nullptr.
    PVirtualNode nodeOf(const QString& Vorname) const {
        TVirtualStringTree* tv = edit->PickTv();
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (tv->Text(node, 1) == Vorname)
                return node;
        return nullptr;
    }

    TTvSearchEdit* edit = nullptr;
    TEdit* next = nullptr;
};

// One search: the two mode switches, the typed text and the expected outcome. Shown uses the
// format of shown() and Focused that of focused(); both are empty when nothing matches.
struct TvSearchEditSearchCase {
    const char* Name;
    bool MultiSearch;
    bool Wildcards;
    const char* Typed;
    const char* Shown;
    const char* Focused;
};

class TvSearchEditSearch : public TvSearchEditTest,
                           public ::testing::WithParamInterface<TvSearchEditSearchCase> {};

} // namespace

TEST_P(TvSearchEditSearch, ShowsTheMatchingRowsAndFocusesTheFirst) {
    const TvSearchEditSearchCase& c = GetParam();
    // The modes are set before the search because the search runs at once inside the next
    // expectation.
    edit->SetMultiSearch(c.MultiSearch);
    edit->SetWildcards(c.Wildcards);
    EXPECT_EQ(search(QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Shown));
    EXPECT_EQ(focused(), QString::fromUtf8(c.Focused));
    EXPECT_EQ(edit->ItemIndex(), -1) << "a search never takes a row";
}

// "mü, ha" is split at the comma: the surname must begin with "mü" or "mue" and the first name
// with "ha", so Petra fails on the second part and Maier Hanna on the first. "er" with wildcards
// is found inside Müller, Maier, Berger and über, but not in Xabcy Zora. In prefix mode "mu" finds
// Mueller and not Müller, because the umlaut is not written out there.
INSTANTIATE_TEST_SUITE_P(
    Modes, TvSearchEditSearch,
    ::testing::Values(
        TvSearchEditSearchCase{"SurnameAndFirstNamePrefixesWithUmlautsWrittenOut", true, true, "mü, ha",
                               "Müller Hans|Mueller Harald", "Müller Hans"},
        TvSearchEditSearchCase{"SurnameAloneShowsEveryFirstName", true, true, "MÜLLER",
                               "Müller Hans|Mueller Harald|Müller Petra", "Müller Hans"},
        TvSearchEditSearchCase{"SecondPartIsAPrefixOfTheFirstName", true, true, "m,h",
                               "Müller Hans|Mueller Harald|Maier Hanna", "Müller Hans"},
        TvSearchEditSearchCase{"WildcardsFindTheTextAnywhere", false, true, "er",
                               "Müller Hans|Mueller Harald|Müller Petra|Maier Hanna|Berger Anna|über Udo",
                               "Müller Hans"},
        TvSearchEditSearchCase{"AQuestionMarkStandsForOneCharacter", false, true, "a?c", "Xabcy Zora",
                               "Xabcy Zora"},
        TvSearchEditSearchCase{"ALaterColumnsFirstMatchTakesTheFocus", false, true, "a",
                               "Müller Hans|Mueller Harald|Müller Petra|Maier Hanna|Xabcy Zora|Berger Anna",
                               "Müller Hans"},
        TvSearchEditSearchCase{"PrefixModeNeedsTheColumnToBeginWithTheText", false, false, "mu",
                               "Mueller Harald", "Mueller Harald"},
        TvSearchEditSearchCase{"PrefixModeMatchesAnUmlautOnlyInItsCase", false, false, "Ü", "", ""},
        TvSearchEditSearchCase{"PrefixModeWithTheUmlautInItsCase", false, false, "üb", "über Udo",
                               "über Udo"}),
    [](const ::testing::TestParamInfo<TvSearchEditSearchCase>& Info) {
        // The name becomes part of the test's name, so it must be unique and made of ASCII letters
        // and digits only.
        return std::string(Info.param.Name);
    });

TEST_F(TvSearchEditTest, DeletingTheTextShowsEveryRowAgain) {
    search(QStringLiteral("maier"));
    // Six separators stand between seven rows, so the earlier hit on one row has been undone.
    EXPECT_EQ(search(QString()).count(u'|'), 6);
}

TEST_F(TvSearchEditTest, FastTypingSearchesOnceAfterTheLastKey) {
    showFocused();
    QTest::keyClicks(edit, QStringLiteral("maier"));
    EXPECT_TRUE(edit->DroppedDown());
    EXPECT_EQ(edit->text(), QStringLiteral("maier"));
    // The timer still being active means that the search is only pending. This and the next check
    // need all five keys to arrive before the 20 ms are over.
    EXPECT_TRUE(edit->TimerInkrementelleSuche->Enabled());
    EXPECT_EQ(edit->PickTv()->VisibleCount(), 7) << "no search ran while the keys came";
    // The timer switches itself off when it has fired, so its end marks the finished search.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !edit->TimerInkrementelleSuche->Enabled(); }));
    EXPECT_EQ(shown(), QStringLiteral("Maier Hanna"));
}

TEST_F(TvSearchEditTest, TakingARowRunsOnChangeWithTheNewIndexThenOnTake) {
    showFocused();
    QStringList events;
    edit->OnChange = [&](QObject*) {
        events << QStringLiteral("change %1 %2").arg(edit->ItemIndex()).arg(edit->text());
    };
    edit->OnTake = [&](QObject*) { events << QStringLiteral("take %1").arg(edit->ItemIndex()); };
    // The list is opened and searched first, so that Enter finds a focused row to take.
    edit->DropDown();
    search(QStringLiteral("petra"));
    QTest::keyClick(edit, Qt::Key_Return);
    // OnChange runs within the key press and already sees the new index and text. The index is 2,
    // Petra's row in the grid, although she is the only row shown.
    EXPECT_EQ(events, QStringList{QStringLiteral("change 2 Müller Petra")}) << "OnTake waits for its timer";
    EXPECT_FALSE(edit->DroppedDown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return events.size() == 2; }));
    EXPECT_EQ(events.back(), QStringLiteral("take 2"));
    EXPECT_EQ(edit->GetID(), QStringLiteral("P3"));
    EXPECT_EQ(edit->selectedText(), edit->text());
}

TEST_F(TvSearchEditTest, EnterWithNoRowShownTakesNothing) {
    showFocused();
    // A row is taken beforehand, so the -1 below shows that the old index was really given up and
    // not just never set.
    edit->ChangeItemIndex(1);
    edit->DropDown();
    search(QStringLiteral("zzz"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_EQ(edit->text(), QStringLiteral("zzz"));
    EXPECT_TRUE(edit->DroppedDown()) << "the list stays";
}

TEST_F(TvSearchEditTest, TabTakesTheRowAndMovesOnEvenToAControlWithoutTabStop) {
    showFocused();
    QStringList events;
    edit->OnTake = [&](QObject*) { events << QStringLiteral("take"); };
    edit->OnTab = [&](QObject*) { events << QStringLiteral("tab"); };
    edit->DropDown();
    search(QStringLiteral("berger"));
    QTest::keyClick(edit, Qt::Key_Tab);
    // Both events are there right after the key press, without the wait that OnTake needs after
    // Enter, and the take comes before the tab.
    EXPECT_EQ(events, (QStringList{QStringLiteral("take"), QStringLiteral("tab")}));
    EXPECT_EQ(edit->text(), QStringLiteral("Berger Anna"));
    EXPECT_TRUE(next->hasFocus());
    EXPECT_FALSE(edit->DroppedDown());
}

TEST_F(TvSearchEditTest, CheckModeListsTheCheckedRowsValues) {
    edit->SetCheckedMode(true);
    // Position 2 is the ID column, so checked rows are listed by their IDs.
    edit->BinaryGrid->SetCheckedColumns("2");
    edit->BinaryGrid->BinaryRows()->GetItem(0)->SetBoolEx("Checked", true);
    // The Checked cell is written after SetUp had filled the list, so the list must be filled
    // again to show it.
    edit->FillTv();
    showFocused();
    edit->DropDown();
    EXPECT_EQ(edit->GetCheckedString(), QStringLiteral("P1")) << "the Checked cells give the first state";
    edit->PickTv()->SetCheckState(nodeOf(QStringLiteral("Anna")), vt::TCheckState::csCheckedNormal);
    // Checking a node in the tree updates the edit's text at once, in row order and with no comma
    // after the last value.
    EXPECT_EQ(edit->text(), QStringLiteral("P1,P6"));
    edit->SetCheckedDelimiter(QStringLiteral("; "));
    EXPECT_EQ(edit->GetCheckedString(), QStringLiteral("P1; P6; "))
        << "only the delimiter's first character goes";
}

TEST_F(TvSearchEditTest, SilentChangesRunNoOnChange) {
    int changes = 0;
    edit->OnChange = [&](QObject*) { ++changes; };
    // IDs are compared without regard to case: "p4" finds P4 in row 3.
    edit->SelectID(QStringLiteral("p4"));
    EXPECT_EQ(edit->ItemIndex(), 3);
    EXPECT_EQ(edit->text(), QStringLiteral("Maier Hanna"));
    // Neither an unknown ID nor the index -1 clears the selection; row 3 stays in both cases. Only
    // the empty ID further down clears it, again without OnChange.
    edit->SelectID(QStringLiteral("nobody"));
    EXPECT_EQ(edit->ItemIndex(), 3);
    edit->SetItemIndex(-1);
    EXPECT_EQ(edit->ItemIndex(), 3);
    EXPECT_EQ(changes, 0);
    // The one call in this test that reports a change, which proves that the handler is connected
    // and the zero above means something.
    edit->SetItemIndex(0);
    EXPECT_EQ(changes, 1);
    edit->SelectID(QString());
    EXPECT_EQ(edit->ItemIndex(), -1);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(changes, 1);
}

TEST_F(TvSearchEditTest, TheObjectCellIsARegistryNumber) {
    QObject person;
    // The cell holds an integer, not a pointer: the registry gives the object a number, and the
    // edit looks the object up again by that number.
    edit->BinaryGrid->BinaryRows()->GetItem(4)->SetIntEx("Object", qint32(ObjectRegistry().IdOf(&person)));
    edit->BinaryGrid->BinaryRows()->GetItem(5)->SetIntEx("Object", 987654);
    EXPECT_EQ(edit->IndexOfObject(&person), 4);
    EXPECT_EQ(edit->SelectedObjectOfIndex(4), &person);
    EXPECT_EQ(edit->SelectedObjectOfIndex(5), nullptr) << "a number no object has is none";
    // Rows can be asked for their objects by index without being taken; with no row taken there is
    // neither an object nor an ID.
    EXPECT_EQ(edit->SelectedObject(), nullptr);
    EXPECT_EQ(edit->GetID(), QString());
}

TEST_F(TvSearchEditTest, TheListLiesBelowTheEditAndShrinksAboveTheScreenBottom) {
    const int screenHeight = Screen().Height();
    ASSERT_GT(screenHeight, 300);
    // The form reaches 200 pixels past the screen's bottom, so it is the screen and not the form
    // that limits the list.
    form.SetBounds(0, 0, 600, screenHeight + 200);
    showFocused();
    edit->DropDown();
    TVirtualStringTree* tv = edit->PickTv();
    // The list is a child of the form, not a window of its own, so its position is in the form's
    // coordinates, like the edit's.
    EXPECT_EQ(tv->parentWidget(), &form);
    EXPECT_EQ(tv->objectName(), QStringLiteral("SearchPatient_PickTv"));
    EXPECT_EQ(tv->geometry().topLeft(), QPoint(10, 10 + edit->height()));
    EXPECT_EQ(tv->height(), 8 * (tv->DefaultNodeHeight() + 1)) << "seven rows and the header";

    // The list is closed before the edit moves, because the placement is checked for a fresh
    // opening.
    edit->Collapsed();
    edit->SetTop(screenHeight - 150);
    edit->DropDown();
    const int top = screenHeight - 150 + edit->height();
    const int full = 8 * (tv->DefaultNodeHeight() + 1);
    int expected = full;
    // The list shrinks in steps of 10 until 48 pixels stay free below it. With a screen of 800, an
    // edit 21 high and nodes of 18, top is 671 and full is 152; 82 would still end at 801, so the
    // result is 72.
    while (expected > 0 && top + expected + 48 > screenHeight)
        expected = std::max(expected - 10, 0);
    EXPECT_LT(expected, full);
    EXPECT_EQ(tv->height(), expected);
    EXPECT_LE(tv->y() + tv->height() + 48, screenHeight);
}

TEST_F(TvSearchEditTest, AListOfOneRowIsThreeRowsHigh) {
    edit->BinaryGrid->BinaryRows()->Clear();
    edit->BinaryGrid->BinaryRows()->Add()->SetStrEx("Nachname", "Einzel");
    edit->FillTv();
    showFocused();
    edit->DropDown();
    // By the rule for seven rows, one row and the header would give two row heights; three is the
    // minimum.
    EXPECT_EQ(edit->PickTv()->height(), 3 * (edit->PickTv()->DefaultNodeHeight() + 1));
}

TEST_F(TvSearchEditTest, RowsSortByTheColumnsValueType) {
    TVirtualStringTree* tv = edit->PickTv();
    const auto column = [tv](TColumnIndex Column) {
        QStringList values;
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            values << tv->Text(node, Column);
        return values.join(u' ');
    };
    tv->SortTree(5, vt::TSortDirection::sdAscending);
    // Sorted as texts, 10 and 100 would come before 2.
    EXPECT_EQ(column(5), QStringLiteral("1 2 3 7 9 10 100")) << "numbers, not texts";
    tv->SortTree(0, vt::TSortDirection::sdAscending);
    // ü sorts like u: Mueller comes before Müller because e precedes l, and über stands between
    // Müller and Xabcy instead of at the end.
    EXPECT_EQ(column(0), QStringLiteral("Berger Maier Mueller Müller Müller über Xabcy"))
        << "texts in the German order without regard to case";
}

TEST_F(TvSearchEditTest, KeysStepThroughTheShownRows) {
    showFocused();
    edit->DropDown();
    // Leaves Müller Hans and Mueller Harald as the first two shown rows, with the focus on the
    // first.
    search(QStringLiteral("er"));
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(focused(), QStringLiteral("Mueller Harald"));
    QTest::keyClick(edit, Qt::Key_Up);
    EXPECT_EQ(focused(), QStringLiteral("Müller Hans"));
    EXPECT_EQ(edit->ItemIndex(), -1) << "without WantKeyScroll the text stays";

    edit->Collapsed();
    edit->SetWantKeyScroll(true);
    int takes = 0;
    edit->OnTake = [&](QObject*) { ++takes; };
    // Row 5 is the last but one, so the first Down reaches the end and the second has nowhere to
    // go.
    edit->ChangeItemIndex(5);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->ItemIndex(), 6);
    QTest::keyClick(edit, Qt::Key_Down);
    EXPECT_EQ(edit->ItemIndex(), 6) << "the last row stays";
    // Setting the index and pressing the key twice give one take in all.
    EXPECT_EQ(takes, 1);
}

TEST_F(TvSearchEditTest, WithoutDirectInputTypingIsSwallowed) {
    edit->SetDirectInput(false);
    showFocused();
    QTest::keyClicks(edit, QStringLiteral("ab"));
    // Backspace is sent as well, because it edits the text without typing a character.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_FALSE(edit->DroppedDown());
}

// The pick list sizes itself from the grid's designed widths: a column whose texts are wider (two
// card numbers) cut them while its neighbours had room beyond theirs.
TEST_F(TvSearchEditTest, APickListColumnShowsItsTextsWholeWhereItsNeighboursHaveRoom) {
    // Two numbers joined by a semicolon need far more than the 50 pixels the ID column was given
    // in SetUp.
    edit->BinaryGrid->BinaryRows()->GetItem(0)->SetStrEx("ID", "A123456789;B987654321");
    edit->BinaryGrid->BinaryColumns()->Items(2)->SetVisible(true);
    edit->SetAutoWidth(true);
    // Visibility, automatic width and the longer text were changed after SetUp, so columns and
    // rows have to be carried over to the list again.
    edit->UpdateTvColumns();
    edit->FillTv();
    showFocused();
    edit->DropDown();
    TVirtualStringTree* tv = edit->PickTv();
    const int listWidth = tv->width();
    EXPECT_GE(tv->Header()->Columns()->Items(2)->Width(), tv->ColumnTextWidth(2, 100));
    EXPECT_GE(tv->Header()->Columns()->Items(0)->Width(), tv->ColumnTextWidth(0, 100));
    // The room for the long text must come from spare width in the other columns: the total may
    // not outgrow the client area.
    EXPECT_LE(tv->Header()->Columns()->TotalWidth(), tv->ClientWidth());
    EXPECT_EQ(tv->width(), listWidth) << "the list keeps the width the columns gave it";
}
