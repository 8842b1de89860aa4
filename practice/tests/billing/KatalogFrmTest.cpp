// The diagnosis and fee catalogue windows.
#include "PracticeWindowsTest.h"
#include "StatistikDump.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "billing/Diagnose.h"
#include "billing/DiagnoseKatalogFrm.h"
#include "billing/Ziffer.h"
#include "billing/ZiffernKatalogFrm.h"
#include "core/Timer.h"
#include "forms/FormScaling.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "tree/VTEdit.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>
#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Drives the diagnosis and fee catalogue windows with keys, edits, header clicks and answers to
// questions. A test first fills the fixture's collection, then opens a window on it, which runs
// the fill timer's handler at once, and acts on that window. The grid is read back as text and the
// collection is asked directly, so a change that reached just one of the two shows up.
class KatalogFrmTest : public PracticeWindowsTest {
protected:
    void TearDown() override {
        // A test may install a handler that counts into one of its local variables. That variable
        // is gone when the body ends, so the handler is removed before the base class tears down.
        SetBeepHandler({});
        PracticeWindowsTest::TearDown();
    }
    // The window shown and filled as its timer does it.
    template <class TWindow, class TKatalog> std::unique_ptr<TWindow> open(TKatalog& Katalog) {
        auto window = std::make_unique<TWindow>(nullptr, Katalog, path(QStringLiteral("Katalog.Bin")));
        window->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        EXPECT_TRUE(window->TimerFillTv->Enabled());
        // The handler is called directly with the timer as its sender, so the rows are there when
        // open returns and no test waits for the interval.
        window->TimerFillTv->OnTimer()(window->TimerFillTv);
        return window;
    }
    // The fee catalogue with one entry per number, description "Z" + number.
    void ziffern(std::initializer_list<const char*> Nummern) {
        for (const char* nummer : Nummern)
            fee.AddZiffer(A(nummer))->SetBeschreibung(A("Z") + A(nummer));
    }
    // Collects one column from top to bottom in the grid's present order, so a comparison with a
    // list checks content, row count and sorting together.
    static QStringList column(TVirtualStringTree& Tv, TColumnIndex Column) {
        QStringList cells;
        for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node))
            cells << Tv.Text(node, Column);
        return cells;
    }

    TDiagnoseKatalogItems diagnoses;
    TZiffernKatalogItems fee;
};

TEST_F(KatalogFrmTest, AnUnloadedCatalogueIsReadBeforeTheWindowShowsIt) {
    // The file holds three codes; the catalogue was never loaded (its option was off).
    {
        // A separate collection writes the file and is gone before the window opens, so the
        // fixture's own one is still unloaded and can get the codes from the file alone.
        TDiagnoseKatalogItems stored;
        for (const char* code : {"I10.90", "E11.9", "J06.9"})
            stored.AddDiagnose(A(code));
        ASSERT_TRUE(stored.SaveToFile(path(QStringLiteral("Katalog.Bin"))));
    }
    auto window = open<TfrmDiagnoseKatalog>(diagnoses);
    EXPECT_TRUE(diagnoses.Loaded());
    EXPECT_EQ(column(*window->Tv, 0), (QStringList{"I10.90", "E11.9", "J06.9"}));
    EXPECT_EQ(window->Text(), QStringLiteral("Diagnose-Katalog (3)"));
    EXPECT_EQ(window->Tv->FocusedNode(), window->Tv->GetFirst());
}

TEST_F(KatalogFrmTest, WithoutAStoredPlaceTheWindowsTakeTheirDefaultSizeAndTheFeeGridItsFont) {
    ziffern({"1"});
    diagnoses.AddDiagnose(A("I10"));
    auto diagnose = open<TfrmDiagnoseKatalog>(diagnoses);
    auto ziffer = open<TfrmZiffernKatalog>(fee);
    for (TfrmKatalog* window :
         {static_cast<TfrmKatalog*>(diagnose.get()), static_cast<TfrmKatalog*>(ziffer.get())}) {
        // The defaults are 969 by 648 before scaling. With a factor of 1.25 in both directions the
        // rounded size is 1211 by 810, as 1211.25 rounds down.
        EXPECT_EQ(window->Width(), std::lround(969 * AppliedFormScale(*window).X))
            << window->Name().toStdString();
        EXPECT_EQ(window->Height(), std::lround(648 * AppliedFormScale(*window).Y))
            << window->Name().toStdString();
    }
    EXPECT_EQ(ziffer->Tv->Font()->Name(), QStringLiteral("Calibri"));
    EXPECT_EQ(ziffer->Tv->Font()->Size(), 12);
    EXPECT_EQ(ziffer->Tv->Header()->Font()->Size(), 12);
    EXPECT_EQ(ziffer->Tv->DefaultNodeHeight(), 24);
    EXPECT_NE(diagnose->Tv->Font()->Name(), QStringLiteral("Calibri"));

    // A stored place keeps what the user made of the grid.
    ziffer->Tv->Font()->SetSize(9);
    ziffer->SetWidth(800);
    // Closing has to come before the second window opens, because size and font must be stored by
    // then: wieder shows 800 and 9 and not the defaults 969 and 12.
    ziffer->actCloseExecute();
    auto wieder = open<TfrmZiffernKatalog>(fee);
    EXPECT_EQ(wieder->Width(), 800);
    EXPECT_EQ(wieder->Tv->Font()->Size(), 9);
}

// Escape ends the editing of the new row but does not take the entry back. One diagnosis becomes
// two and two fee numbers become three, and the captions follow.
TEST_F(KatalogFrmTest, NewThenEscapeLeavesAnEmptyEntryCountedInTheCaption) {
    diagnoses.AddDiagnose(A("I10"));
    ziffern({"1", "2"});
    auto diagnose = open<TfrmDiagnoseKatalog>(diagnoses);
    auto ziffer = open<TfrmZiffernKatalog>(fee);
    struct Case {
        TfrmKatalog* window;
        TKatalogCollection* katalog;
        const char* caption;
    };
    for (const Case& c : {Case{diagnose.get(), &diagnoses, "Diagnose-Katalog (2)"},
                          Case{ziffer.get(), &fee, "Ziffern-Katalog (3)"}}) {
        // Cleared first, since adding the entries above may have set it. The check after Escape
        // then speaks for the new entry alone.
        c.katalog->Changed = false;
        c.window->actNewExecute();
        ASSERT_TRUE(c.window->Tv->Editor()) << c.caption;
        QTest::keyClick(c.window->Tv->Editor(), Qt::Key_Escape);
        EXPECT_FALSE(c.window->Tv->IsEditing()) << c.caption;
        EXPECT_EQ(c.window->Text(), QLatin1String(c.caption));
        EXPECT_TRUE(c.katalog->Changed) << c.caption;
        EXPECT_EQ(c.window->ItemOf(c.window->Tv->GetLast()), c.katalog->Items(c.katalog->Count() - 1));
        EXPECT_EQ(c.window->Tv->Text(c.window->Tv->GetLast(), 0), QString()) << c.caption;
        EXPECT_TRUE(c.window->Tv->Selected(c.window->Tv->GetLast())) << c.caption;
    }
}

TEST_F(KatalogFrmTest, DeletingRowsTwoAndFourOfFiveRemovesExactlyThoseAndSelectsTheRowAfter) {
    ziffern({"1", "2", "3", "4", "5"});
    auto window = open<TfrmZiffernKatalog>(fee);
    TVirtualStringTree* tv = window->Tv;
    // Node indexes start at 0, so 1 and 3 are rows two and four. The second call adds to the
    // selection, and the question later counts two entries.
    const auto selectTwoAndFour = [&] {
        SelectNode(tv, NodeOfIndex(tv, 1), false);
        tv->SetSelected(NodeOfIndex(tv, 3), true);
        window->SetActions();
    };
    // No and closing the question keep every row.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Escape}) {
        selectTwoAndFour();
        // The answer has to be arranged before actDeleteExecute, because the question is modal and
        // that call does not return until it is closed.
        WhenModal([answer](QWidget& Window) {
            auto& box = static_cast<QMessageBox&>(Window);
            if (answer == QMessageBox::Escape)
                QTest::keyClick(&box, Qt::Key_Escape);
            else
                box.button(answer)->click();
        });
        window->actDeleteExecute();
        EXPECT_EQ(fee.Count(), 5);
    }

    selectTwoAndFour();
    QString question;
    WhenModal([&](QWidget& Window) {
        auto& box = static_cast<QMessageBox&>(Window);
        question = box.text();
        box.button(QMessageBox::Yes)->click();
    });
    window->actDeleteExecute();
    EXPECT_EQ(question, QStringLiteral("2 Einträge wirklich löschen?"));
    QStringList nummern;
    for (int i = 0; i < fee.Count(); ++i)
        nummern << fee.Items(i)->Ziffer().toQString();
    EXPECT_EQ(nummern, (QStringList{"1", "3", "5"}));
    EXPECT_EQ(column(*tv, 0), nummern);
    // Rows 1, 3 and 5 remain. The row after the last deleted one held 5, which is now the last
    // row, so it has the focus and is the single selected row.
    EXPECT_EQ(tv->FocusedNode(), tv->GetLast());
    EXPECT_EQ(tv->SelectedCount(), 1);
    EXPECT_EQ(window->Text(), QStringLiteral("Ziffern-Katalog (3)"));
}

TEST_F(KatalogFrmTest, TypingADigitStartsEditingWithItAndEnterWithTheOldText) {
    ziffern({"03000"});
    auto window = open<TfrmZiffernKatalog>(fee);
    TVirtualStringTree* tv = window->Tv;
    tv->setFocus();
    tv->SetFocusedColumn(0);
    // The digit both opens the editor and becomes its text, so the old 03000 is replaced and not
    // extended to 030007.
    QTest::keyClick(tv, Qt::Key_7);
    ASSERT_TRUE(tv->Editor());
    EXPECT_EQ(tv->Editor()->text(), QStringLiteral("7"));
    QTest::keyClick(tv->Editor(), Qt::Key_Return);
    EXPECT_EQ(fee.Items(0)->Ziffer(), A("7"));

    tv->SetFocusedColumn(1);
    QTest::keyClick(tv, Qt::Key_Return);
    ASSERT_TRUE(tv->Editor());
    // The description was set to Z03000 when the entry was made and does not follow the number,
    // which is 7 by now.
    EXPECT_EQ(tv->Editor()->text(), QStringLiteral("Z03000"));
    QTest::keyClick(tv->Editor(), Qt::Key_Escape);
    EXPECT_EQ(fee.Items(0)->Beschreibung(), A("Z03000"));
}

TEST_F(KatalogFrmTest, EditedCellsGoIntoTheEntryAndAMistypedDateIsRefusedWithABeep) {
    ziffern({"1"});
    TZiffernKatalogItem& eintrag = *fee.Items(0);
    eintrag.SetGueltigVon(D(2024, 1, 1));
    eintrag.SetGueltigBis(D(2024, 12, 31));
    auto window = open<TfrmZiffernKatalog>(fee);
    int beeps = 0;
    SetBeepHandler([&](int) { ++beeps; });
    struct Case {
        TColumnIndex column;
        const char* typed;
        const char* shown;
        int beeps;
    };
    // The cases run in order on one row, so each starts from what the ones before left. Column 6
    // shows it: 31 February does not exist and morgen is no date, so both beep once and 31.12.2024
    // stays, until 30.06.2025 is accepted. The value column differs: abc becomes 0,00 € without a
    // beep.
    const Case cases[] = {
        {0, "  03220 ", "03220", 0},        {2, "EBM", "EBM", 0},
        {3, "12,50", "12,50 €", 0},         {4, "abc", "0,00 €", 0},
        {5, "01.04.2024", "01.04.2024", 0}, {6, "31.02.2025", "31.12.2024", 1},
        {6, "morgen", "31.12.2024", 1},     {6, "30.06.2025", "30.06.2025", 0},
    };
    PVirtualNode row = window->Tv->GetFirst();
    for (const Case& c : cases) {
        beeps = 0;
        ASSERT_TRUE(window->Tv->EditNode(row, c.column)) << c.typed;
        window->Tv->Editor()->setText(QString::fromUtf8(c.typed));
        window->Tv->EndEditNode();
        EXPECT_EQ(window->Tv->Text(row, c.column), QString::fromUtf8(c.shown)) << c.typed;
        EXPECT_EQ(beeps, c.beeps) << c.typed;
    }
    EXPECT_EQ(eintrag.WertNetz(), 12.5);
    EXPECT_EQ(eintrag.WertKasse(), 0);
    EXPECT_EQ(eintrag.GueltigVon(), D(2024, 4, 1));

    // The diagnosis window trims as well.
    diagnoses.Add();
    auto diagnose = open<TfrmDiagnoseKatalog>(diagnoses);
    for (TColumnIndex c : {0, 1}) {
        diagnose->Tv->EditNode(diagnose->Tv->GetFirst(), c);
        diagnose->Tv->Editor()->setText(QStringLiteral(" I10 "));
        diagnose->Tv->EndEditNode();
    }
    EXPECT_EQ(diagnoses.Items(0)->Code(), A("I10"));
    EXPECT_EQ(diagnoses.Items(0)->Text(), A("I10"));
}

TEST_F(KatalogFrmTest, ValueAndDateColumnsSortByTheirValuesNotTheirTexts) {
    ziffern({"a", "b", "c"});
    // The values are picked so that text order differs from value order. As texts 10, 100 and 9
    // would give a, c, b, while the numbers give b, a, c. The dates 01.02.2024, 15.01.2023 and
    // 01.12.2023 would give a, c, b as texts and b, c, a in time.
    const struct {
        double wert;
        double von;
    } werte[] = {{10, D(2024, 2, 1)}, {9, D(2023, 1, 15)}, {100, D(2023, 12, 1)}};
    for (int i = 0; i < 3; ++i) {
        fee.Items(i)->SetWertNetz(werte[i].wert);
        fee.Items(i)->SetGueltigVon(werte[i].von);
    }
    auto window = open<TfrmZiffernKatalog>(fee);
    struct Case {
        TColumnIndex column;
        QStringList order;
    };
    for (const Case& c : {Case{3, {"b", "a", "c"}}, Case{5, {"b", "c", "a"}}, Case{0, {"a", "b", "c"}}}) {
        DoTvHeaderClick(window->Tv->Header(), c.column);
        EXPECT_EQ(column(*window->Tv, 0), c.order) << c.column;
    }
    // Refresh keeps the sort.
    DoTvHeaderClick(window->Tv->Header(), 3);
    window->actF5Execute();
    EXPECT_EQ(column(*window->Tv, 0), (QStringList{"b", "a", "c"}));
}

TEST_F(KatalogFrmTest, ARowDraggedOntoAnotherTakesItsPlaceAndOntoItselfDoesNothing) {
    ziffern({"1", "2", "3"});
    auto window = open<TfrmZiffernKatalog>(fee);
    TVirtualStringTree* tv = window->Tv;
    fee.Changed = false;
    EXPECT_FALSE(window->CanDrop(tv->GetFirst(), tv->GetFirst()));
    EXPECT_FALSE(window->MoveRow(tv->GetFirst(), tv->GetFirst()));
    EXPECT_FALSE(fee.Changed);
    EXPECT_EQ(column(*tv, 0), (QStringList{"1", "2", "3"}));

    // The dragged row takes the target's place and the rows between move up: 1 onto 3 turns 1, 2,
    // 3 into 2, 3, 1. Putting it in front of the target would give 2, 1, 3.
    EXPECT_TRUE(window->MoveRow(tv->GetFirst(), tv->GetLast()));
    EXPECT_TRUE(fee.Changed);
    QStringList nummern;
    for (int i = 0; i < fee.Count(); ++i)
        nummern << fee.Items(i)->Ziffer().toQString();
    EXPECT_EQ(nummern, (QStringList{"2", "3", "1"}));
    EXPECT_EQ(column(*tv, 0), nummern);
}

TEST_F(KatalogFrmTest, MarkedAndColouredEntriesColourTheirRows) {
    ziffern({"1", "2"});
    fee.Items(0)->SetMarked(true);
    fee.Items(1)->SetUserColor(0x00FF00);
    auto window = open<TfrmZiffernKatalog>(fee);
    TCellAppearance marked;
    TCellAppearance coloured;
    // The colours are read from the appearance the grid fills in for a cell, so the test does not
    // depend on painted pixels.
    window->Tv->GetCellAppearance(window->Tv->GetFirst(), 0, marked);
    window->Tv->GetCellAppearance(window->Tv->GetLast(), 0, coloured);
    EXPECT_EQ(marked.RowErase, eaColor);
    EXPECT_EQ(coloured.RowColor, TColor(0x00FF00));
}

} // namespace
