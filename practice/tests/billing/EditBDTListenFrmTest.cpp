// The two list windows of one billing patient: fee numbers and diagnoses.
#include "ActionUtils.h"
#include "DynControlsUtils.h"
#include "PracticeWindowsTest.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "billing/BDT_Statistik.h"
#include "billing/Diagnose.h"
#include "billing/EditBDTDiagnosenFrm.h"
#include "billing/EditBDTListeFrm.h"
#include "billing/EditBDTZiffernFrm.h"
#include "core/Action.h"
#include "forms/FormScaling.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"

#include <QAbstractButton>
#include <QTest>
#include <cmath>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// The fixture fills one list of fee numbers and one of diagnoses, and the tests hand them to the
// windows by pointer. The lists are members, so they outlive the windows, which are locals of the
// test bodies. In both lists the entries stand out of date order and one has the date 0, so stored
// order, sorted order and an empty cell can be told apart.
class EditBDTListenFrmTest : public PracticeWindowsTest {
protected:
    void SetUp() override {
        PracticeWindowsTest::SetUp();
        const struct {
            const char* ziffer;
            double datum;
        } ziffern[] = {{"03230", D(2016, 1, 8)}, {"03000", 0}, {"01234", D(2016, 1, 5)}};
        for (const auto& z : ziffern) {
            TBDT_Ziffer* ziffer = zifferListe.Add(AnsiString(z.ziffer));
            ziffer->SetDatum(z.datum);
            ziffer->SetBSNR(AnsiString("111111100"));
            ziffer->SetLANR(AnsiString("111111101"));
        }
        const struct {
            const char* code;
            bool dauer;
            double datum;
        } diagnosen[] = {
            {"I10.9", true, D(2016, 1, 6)}, {"E11.9", false, 0}, {"J06.9", false, D(2016, 1, 2)}};
        for (const auto& d : diagnosen) {
            TBDT_Diagnose* diagnose = diagnoseListe.Add(AnsiString(d.code), AnsiString("111111100"));
            diagnose->SetDauerDiagnose(d.dauer);
            diagnose->SetDatum(d.datum);
            diagnose->SetSicherheit(AnsiString("G"));
        }
    }

    // The caller sets the window's list first; this helper adds the patient and shows the window.
    // ASSERT_TRUE returns just from the function it stands in, so the helper must return void, and
    // after a failure here the test body still goes on.
    template <class TForm> void show(TForm& Form) {
        Form.PatientenDisplayString = QStringLiteral("Muster, Max 01.02.1960");
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
    }

    TBDT_Ziffern zifferListe;
    TBDT_Diagnosen diagnoseListe;
};

TEST_F(EditBDTListenFrmTest, AMissingDateShowsEmptyInTheFeeNumbersAndTheDiagnoses) {
    TfrmEditBDTZiffern ziffern;
    ziffern.BDT_Ziffern = &zifferListe;
    show(ziffern);
    EXPECT_EQ(ziffern.Text(), QStringLiteral("Leistungsziffern von Muster, Max 01.02.1960"));
    // A row comes back as its cells joined with "|", so the two bars after 03000 enclose the empty
    // date cell of the entry whose date is 0.
    EXPECT_EQ(TreeRows(*ziffern.Tv),
              (QStringList{"03230|08.01.2016|111111100|111111101", "03000||111111100|111111101",
                           "01234|05.01.2016|111111100|111111101"}));
    // No click came before this: opening the window is enough to focus the first row.
    EXPECT_EQ(ziffern.Tv->FocusedNode(), ziffern.Tv->GetFirst());

    TfrmEditBDTDiagnosen diagnosen;
    diagnosen.BDT_Diagnosen = &diagnoseListe;
    show(diagnosen);
    EXPECT_EQ(diagnosen.Text(), QStringLiteral("Diagnosen von Muster, Max 01.02.1960"));
    // The five cells are columns 0 to 4: "ja" for a permanent diagnosis stands in column 3 and the
    // date in column 4. The hint and sorting tests use the same indexes.
    EXPECT_EQ(TreeRows(*diagnosen.Tv),
              (QStringList{"I10.9|G||ja|06.01.2016", "E11.9|G|||", "J06.9|G|||02.01.2016"}));
    // Without a stored place the window takes its default size.
    EXPECT_EQ(diagnosen.Width(), std::lround(545 * AppliedFormScale(diagnosen).X));
    // Width and height have a factor each. lround rounds halves away from zero: at a factor of 1.5
    // a height of 281 gives 421.5 and so 422.
    EXPECT_EQ(diagnosen.Height(), std::lround(281 * AppliedFormScale(diagnosen).Y));
}

TEST_F(EditBDTListenFrmTest, TheCodesHintAddsTheCatalogueText) {
    TDiagnoseKatalogItems& katalog = DiagnosenKatalog();
    katalog.AddDiagnose(AnsiString("I10.9"))->SetText(AnsiString("Essentielle Hypertonie"));
    TfrmEditBDTDiagnosen diagnosen;
    diagnosen.BDT_Diagnosen = &diagnoseListe;
    show(diagnosen);
    PVirtualNode first = diagnosen.Tv->GetFirst();
    PVirtualNode second = diagnosen.Tv->GetNext(first);
    EXPECT_EQ(diagnosen.Tv->HintText(first, 0), QStringLiteral("I10.9\r\nEssentielle Hypertonie"));
    // E11.9 was given no catalogue entry here, so the hint is the bare code without a line break.
    EXPECT_EQ(diagnosen.Tv->HintText(second, 0), QStringLiteral("E11.9"));
    // A missing date has no hint either.
    EXPECT_EQ(diagnosen.Tv->HintText(second, 4), QString());
    // Takes out the entry added above by its place at the end. Another entry added in between
    // would be removed in its stead, and I10.9 would stay in the catalogue.
    katalog.Delete(katalog.Count() - 1);
}

TEST_F(EditBDTListenFrmTest, HeaderClicksSortTextsDatesAndPermanentDiagnoses) {
    struct Case {
        const char* name;
        TColumnIndex column;
        QStringList firstCells;
    };
    TfrmEditBDTDiagnosen diagnosen;
    diagnosen.BDT_Diagnosen = &diagnoseListe;
    show(diagnosen);
    // The date 0 sorts before 2 and 6 January, which puts E11.9 first. For column 3 the two
    // diagnoses without "ja" come before I10.9.
    const Case cases[] = {
        {"code", 0, {"E11.9", "I10.9", "J06.9"}},
        {"date", 4, {"E11.9", "J06.9", "I10.9"}},
        {"permanent after the others", 3, {"E11.9", "J06.9", "I10.9"}},
    };
    for (const Case& c : cases) {
        // One window serves the three cases, so the sort column is cleared before a click; the
        // click then does not depend on the column sorted before.
        diagnosen.Tv->Header()->SetSortColumn(NoColumn);
        DoTvHeaderClick(diagnosen.Tv->Header(), c.column);
        QStringList codes;
        for (const QString& row : TreeRows(*diagnosen.Tv))
            codes << row.section(u'|', 0, 0);
        EXPECT_EQ(codes, c.firstCells) << c.name;
    }

    TfrmEditBDTZiffern ziffern;
    ziffern.BDT_Ziffern = &zifferListe;
    show(ziffern);
    // Column 1 is the date here: 03000 has the date 0 and moves ahead of 5 and 8 January.
    DoTvHeaderClick(ziffern.Tv->Header(), 1);
    EXPECT_EQ(TreeRows(*ziffern.Tv).first().section(u'|', 0, 0), QStringLiteral("03000"));
}

// The rows are as high as the running font makes them: both windows show their first three rows
// whole when they open, and still when a smaller size is given (a stored one, a frame taken off).
TEST_F(EditBDTListenFrmTest, TheGridShowsThreeRowsWhole) {
    TfrmEditBDTZiffern ziffern;
    ziffern.BDT_Ziffern = &zifferListe;
    TfrmEditBDTDiagnosen diagnosen;
    diagnosen.BDT_Diagnosen = &diagnoseListe;
    // Pending events run first so that a new size has reached the grid. The whole-number division
    // drops a row that is cut off: 59 pixels at a row height of 20 count as 2 rows.
    const auto shownRows = [](TfrmEditBDTListe& Form) {
        QCoreApplication::processEvents();
        return Form.Tv->viewport()->height() / Form.Tv->DefaultNodeHeight();
    };
    // The casts to the shared base give the braced list one element type, which the loop needs.
    for (TfrmEditBDTListe* form :
         {static_cast<TfrmEditBDTListe*>(&ziffern), static_cast<TfrmEditBDTListe*>(&diagnosen)}) {
        form->PatientenDisplayString = QStringLiteral("Muster, Max 01.02.1960");
        form->Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        EXPECT_GE(shownRows(*form), 3) << form->objectName().toStdString();
        form->SetClientHeight(120);
        EXPECT_GE(shownRows(*form), 3) << form->objectName().toStdString() << " given a smaller size";
    }
}

TEST_F(EditBDTListenFrmTest, CloseEndsWithOK) {
    TfrmEditBDTZiffern ziffern;
    ziffern.BDT_Ziffern = &zifferListe;
    // The handler must be set before ShowModal, which does not return until the window has closed.
    // The cast is right because the fee number window is the one shown.
    WhenModal([](QWidget& Window) { static_cast<TfrmEditBDTZiffern&>(Window).actClose->Execute(); });
    EXPECT_EQ(ziffern.ShowModal(), mrOk);
}

} // namespace
