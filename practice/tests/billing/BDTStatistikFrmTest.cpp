// The billing statistics window over the hand-written CON file and small files of its own.
#include "billing/BDTStatistikFrm.h"
#include "ActionUtils.h"
#include "BillingFileGenerator.h"
#include "DynControlsUtils.h"
#include "PickTV.h"
#include "PracticeWindowsTest.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "billing/BDT_Statistik.h"
#include "billing/EditBDTDiagnosenFrm.h"
#include "core/Action.h"
#include "core/Timer.h"
#include "os/FilesAndFoldersUtils.h"
#include "text/DateUtils.h"
#include "tree/VTHeader.h"
#include "widgets/PageControl.h"
#include "widgets/TabSheet.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QInputDialog>
#include <QTest>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// A file without "adt0" record, so without quarter (the prompt asks for it): three patients of one
// practice and doctor, one of them without birth date.
QByteArray ohneAdt0() {
    // The patients stand in neither name nor birth date order, so a sorted column differs from
    // file order. Two records are 0101 and one is 0102, each with one 5001 line, and there is no
    // diagnosis. Alpha is the one without a 3103 line.
    return Xdt({"8000 con0",  "9106 3",         "8000 besa",      "0201 333333300", "0203 Praxis Drei",
                "8000 0101",  "3000 1",         "3101 Zeta",      "3103 02031970",  "5000 05012016",
                "5001 03000", "5098 333333300", "5099 333333301", "8000 0101",      "3000 2",
                "3101 Alpha", "5000 06012016",  "5001 03000",     "5098 333333300", "5099 333333301",
                "8000 0102",  "3000 3",         "3101 Beta",      "3103 01011950",  "5000 07012016",
                "5001 03230", "5098 333333300", "5099 333333301"});
}

// Answers the quarter prompt of the statistics with the first day of a quarter.
void answerQuarterPrompt() {
    // Has to be called before the window is loaded: the prompt is modal, so the load does not
    // return until this handler has accepted it.
    WhenModal([](QWidget& Box) {
        auto* dialog = qobject_cast<QInputDialog*>(&Box);
        ASSERT_TRUE(dialog);
        // 01.01.2016 lies in quarter 1/2016, which also holds the treatment days 05.01. to
        // 07.01.2016 of the file above.
        dialog->setTextValue(QStringLiteral("01.01.2016"));
        dialog->accept();
    });
}

class BDTStatistikFrmTest : public PracticeWindowsTest {
protected:
    // The window gets a copy under the test's own path, so whatever a test does to the file leaves
    // the shared test data as it is.
    QString fixture() {
        const QString name = path(QStringLiteral("statistik.con"));
        QFile::copy(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("statistik.con")), name);
        return name;
    }
    QString datei(const char* Name, const QByteArray& Bytes) {
        const QString name = path(QLatin1String(Name));
        WriteFileBytes(name, Bytes);
        return name;
    }
    // The window shown and loaded as its load timer does it.
    std::unique_ptr<TfrmBDTStatistik> open(const QString& FileName) {
        // A file without quarter opens its prompt during this call, so answerQuarterPrompt must
        // come first. Calling the timer's handler directly loads the file at once instead of after
        // the 500 ms, and the checks before it prove that the window itself had armed the timer.
        auto form = std::make_unique<TfrmBDTStatistik>(nullptr, FileName);
        form->Show();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        EXPECT_TRUE(form->TimerLoad->Enabled());
        EXPECT_EQ(form->TimerLoad->Interval(), 500);
        form->TimerLoad->OnTimer()(form->TimerLoad);
        return form;
    }
    // Counts rows in tree order, children included: in a tree with a group and two children, index
    // 2 is the second child. The result is null when the tree has fewer rows.
    static PVirtualNode row(TVirtualStringTree* Tv, int Index) {
        PVirtualNode node = Tv->GetFirst();
        for (int i = 0; node && i < Index; ++i)
            node = Tv->GetNext(node);
        return node;
    }
    // Walks the whole tree depth first, so in a grouped tree the cells of group rows and child
    // rows come mixed in display order.
    static QStringList column(TVirtualStringTree* Tv, TColumnIndex Column) {
        QStringList cells;
        for (PVirtualNode node = Tv->GetFirst(); node; node = Tv->GetNext(node))
            cells << Tv->Text(node, Column);
        return cells;
    }
};

// Loads two files, because the count must come from the file at hand: four patients in the copied
// file and three in the one without adt0.
TEST_F(BDTStatistikFrmTest, ThePatientsPageCountsThePatients) {
    auto con = open(fixture());
    EXPECT_EQ(con->TabSheetPatienten->Text(), QStringLiteral("Patienten (4)"));
    EXPECT_EQ(con->Text(), QStringLiteral("BDT-Statistik  ") + con->FileName);

    // The copied file brings its own quarter, so the prompt is armed for the second window alone.
    answerQuarterPrompt();
    auto drei = open(datei("drei.con", ohneAdt0()));
    EXPECT_EQ(drei->TabSheetPatienten->Text(), QStringLiteral("Patienten (3)"));
    // Without a click on the header the rows keep the order of the records in the file.
    EXPECT_EQ(column(drei->TvPatienten, 0), (QStringList{"Zeta", "Alpha", "Beta"}));
    EXPECT_EQ(drei->TvPatienten->Text(drei->TvPatienten->GetFirst(), 11), QStringLiteral("1"));
}

TEST_F(BDTStatistikFrmTest, TheSummaryShowsTheFileThePracticesAndTheCounts) {
    auto form = open(fixture());
    const QFileInfo info(form->FileName);
    // TreeRows gives one string per row: two blanks of indent per level, then the cells joined by
    // "|". Date and size are read from the copy on disk, since both depend on it. The doctors show
    // 4 and 1 patients but the total is 4, because one patient was treated in both practices; the
    // fee numbers do add up, 4 + 1 = 5.
    EXPECT_EQ(TreeRows(*form->TvZusammenfassung),
              (QStringList{
                  "Datei-Informationen|",
                  "  Dateiname|" + form->FileName,
                  "  Dateityp|con0",
                  "  Dateidatum|" + DateToStr(GetFileDateTime(form->FileName)),
                  "  Dateigröße|" + FormatFileSize(false, 0, info.size()),
                  "Derudi-Informationen|",
                  "  Patienten insgesamt|4",
                  "  BSNR|111111100 Praxis Eins, Hauptstraße 1 - 90762 Fürth",
                  "    LANR|111111101 Dr. Anna Eins",
                  "      Patienten|4",
                  "      Ziffern|4",
                  // The second practice has neither address nor named doctor.
                  "  BSNR|222222200 Praxis Zwei,  -  ",
                  "    LANR|222222201  ",
                  "      Patienten|1",
                  "      Ziffern|1",
                  "Softwarehaus|",
                  "  Zulassungsnummer|",
                  "  Softwarehaus|",
                  "  Software|",
                  "Abrechnungsinformationen|",
                  "  Erstellungsdatum|",
                  "  Abrechnungsquartal|1/2016",
                  "  Patienten|4",
                  "  Diagnosen|3",
                  "  Ziffern|5",
                  "  Ärztliche Behandlungen|4",
                  "  Überweisungsfälle|1",
                  "  Notfalldienst/Vertretung|0",
              }));
    // The groups are bold, the rows below them not.
    TCellAppearance group;
    // GetCellAppearance fills the structure it is given, so each row gets a fresh one and no bold
    // style can carry over from the group to the line.
    form->TvZusammenfassung->GetCellAppearance(form->TvZusammenfassung->GetFirst(), 0, group);
    EXPECT_TRUE(group.Font.Style().testFlag(vcl::TFontStyle::fsBold));
    TCellAppearance line;
    form->TvZusammenfassung->GetCellAppearance(row(form->TvZusammenfassung, 1), 0, line);
    EXPECT_FALSE(line.Font.Style().testFlag(vcl::TFontStyle::fsBold));
}

TEST_F(BDTStatistikFrmTest, WithoutAdt0TheSoftwareGroupIsEmptyAndTheBillingGroupHoldsTheCounts) {
    answerQuarterPrompt();
    auto form = open(datei("drei.con", ohneAdt0()));
    const QStringList rows = TreeRows(*form->TvZusammenfassung);
    // indexOf gives -1 when the group is missing. The assertion stops the test there, as mid would
    // otherwise compare rows from the wrong start.
    const qsizetype software = rows.indexOf(QStringLiteral("Softwarehaus|"));
    ASSERT_GE(software, 0);
    // The counts follow from the three records: 0101 twice makes two treatments, 0102 once makes
    // one referral, and three 5001 lines make three fee numbers. The software group stays as a
    // bare heading, and the billing group leaves out date and quarter.
    EXPECT_EQ(rows.mid(software), (QStringList{"Softwarehaus|", "Abrechnungsinformationen|", "  Patienten|3",
                                               "  Diagnosen|0", "  Ziffern|3", "  Ärztliche Behandlungen|2",
                                               "  Überweisungsfälle|1", "  Notfalldienst/Vertretung|0"}));
}

TEST_F(BDTStatistikFrmTest, AMissingFileLeavesTheTreesEmpty) {
    // No answer to the quarter prompt is armed here: a missing file has to open without asking for
    // anything.
    auto form = open(path(QStringLiteral("fehlt.con")));
    for (TVirtualStringTree* tv :
         {form->TvPatienten, form->TvPatZiffs, form->TvDiagnosen, form->TvZiffern, form->TvZusammenfassung})
        EXPECT_EQ(tv->TotalCount(), 0) << tv->objectName().toStdString();
    // The caption names the file even though nothing could be loaded from it.
    EXPECT_EQ(form->Text(), QStringLiteral("BDT-Statistik  ") + path(QStringLiteral("fehlt.con")));
}

TEST_F(BDTStatistikFrmTest, TheTotalsTreesAndThePatientsFeeNumbers) {
    auto form = open(fixture());
    // Diagnoses are grouped by practice, so I10.9 stands once under each of the two. The groups' 2
    // and 1 make the 3 diagnoses of the summary.
    EXPECT_EQ(TreeRows(*form->TvDiagnosen), (QStringList{"Praxis Eins||2/2|", "  I10.9||1|1", "  E11.9||1|1",
                                                         "Praxis Zwei||1/1|", "  I10.9||1|1"}));
    // Fee numbers are grouped by doctor instead. The second doctor has no name in the file, which
    // leaves a single blank as the group's text.
    EXPECT_EQ(TreeRows(*form->TvZiffern),
              (QStringList{"Dr. Anna Eins|2/2|", "  03000|1|1", "  03230|1|1", " |1/1|", "  03000|1|1"}));
    // This tree has one row per fee number and not per patient: Muster appears twice, and the five
    // rows match the five fee numbers of the summary.
    EXPECT_EQ(column(form->TvPatZiffs, 2),
              (QStringList{"Ohnenummer,  ", "Auchohne,  ", "Muster, Max 01.02.1960", "Späth,  ",
                           "Muster, Max 01.02.1960"}));
    EXPECT_EQ(TreeRows(*form->TvPatZiffs).first(),
              QStringLiteral("111111100|111111101 Dr. Anna Eins|Ohnenummer,  |03000|05.01.2016"));
}

TEST_F(BDTStatistikFrmTest, PickingAPatientOfATotalSelectsItsRowAndShowsThePatientsPage) {
    auto form = open(fixture());
    // Starts on the totals page, so that the later change to the patients page can be seen.
    form->PageControl1->SetActivePage(form->TabSheetDiagnosen_Ziffern);
    TVirtualStringTree* tv = form->TvDiagnosen;
    // E11.9 of Praxis Eins, counted for 4711.
    PVirtualNode total = row(tv, 2);
    // Focus, row and column are set before the drop-down opens, since its list belongs to the
    // focused total: E11.9 was counted once and so offers one patient.
    tv->setFocus();
    SelectNode(tv, total, true);
    tv->SetFocusedColumn(3);
    form->frmPickTvDiagnosePatienten->DropDown();
    TVirtualStringTree* pick = form->frmPickTvDiagnosePatienten->TVPick();
    ASSERT_EQ(pick->RootNodeCount(), 1);
    EXPECT_EQ(pick->Text(pick->GetFirst(), 0), QStringLiteral("Muster, Max 01.02.1960"));
    SelectNode(pick, pick->GetFirst(), false);
    // Take hands over the row selected in the list, as a user's choice would. The patient's row is
    // selected at once, while the change of page is left to a timer.
    form->frmPickTvDiagnosePatienten->Take();

    const PVirtualNode muster = row(form->TvPatienten, 2);
    EXPECT_EQ(form->TvPatienten->FocusedNode(), muster);
    EXPECT_EQ(form->TvPatienten->SelectedCount(), 1);
    EXPECT_TRUE(form->TvPatienten->Selected(muster));
    // The page follows 200 ms later, as the timer fires.
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheetDiagnosen_Ziffern);
    ASSERT_TRUE(form->TimerSelectPatient->Enabled());
    EXPECT_EQ(form->TimerSelectPatient->Interval(), 200);
    form->TimerSelectPatient->OnTimer()(form->TimerSelectPatient);
    EXPECT_EQ(form->PageControl1->ActivePage(), form->TabSheetPatienten);
    // The timer switches itself off when it fires, so the page is not pulled back again later.
    EXPECT_FALSE(form->TimerSelectPatient->Enabled());
}

TEST_F(BDTStatistikFrmTest, HintsOfSeveralSelectedRowsEndWithTheirNumber) {
    auto form = open(fixture());
    TVirtualStringTree* tv = form->TvPatienten;
    // With no more than one row selected the hint is the plain cell text; the line with the number
    // is added for several rows.
    EXPECT_EQ(tv->HintText(tv->GetFirst(), 0), QStringLiteral("Ohnenummer"));
    tv->SelectAll(false);
    ASSERT_EQ(tv->SelectedCount(), 4);
    EXPECT_TRUE(tv->HintText(tv->GetFirst(), 0).endsWith(QStringLiteral("\r\n4 Zeilen markiert")));
    EXPECT_EQ(tv->Header()->Columns()->Items(4)->Hint(), QStringLiteral("Versichertennummer"));
    EXPECT_EQ(tv->Header()->Columns()->Items(9)->Alignment(), vcl::TAlignment::taRightJustify);
}

TEST_F(BDTStatistikFrmTest, ADoubleClickOnDiagnosenOpensThePatientsDiagnoses) {
    auto form = open(fixture());
    TVirtualStringTree* tv = form->TvPatienten;
    tv->setFocus();
    const PVirtualNode muster = row(tv, 2);
    QString caption;
    int rows = -1;
    // Caption and row count are copied out while the dialog lives, as they are compared after it
    // has closed. The start value -1 makes the test fail if no dialog ever appears.
    WhenModal([&](QWidget& Window) {
        auto* dialog = qobject_cast<TfrmEditBDTDiagnosen*>(&Window);
        ASSERT_TRUE(dialog);
        caption = dialog->Text();
        rows = dialog->Tv->RootNodeCount();
        // Closing the dialog ends its modal loop, and the double click below returns.
        dialog->actClose->Execute();
    });
    tv->ScrollIntoView(muster, false, true);
    // The rectangle is taken after scrolling, because it depends on the scroll position. Column 9
    // holds the diagnoses.
    const QRect cell = tv->GetDisplayRect(muster, 9, false);
    // A double click's first press tells where it is.
    QTest::mouseClick(tv->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(tv->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(caption, QStringLiteral("Diagnosen von Muster, Max 01.02.1960"));
    EXPECT_EQ(rows, 2);

    // Two selected patients disable the patient actions.
    SelectNode(tv, tv->GetFirst(), true);
    // SetSelected adds Muster to the first row, which makes two. SetActions is called by hand so
    // that the check does not depend on when the window updates its actions.
    tv->SetSelected(muster, true);
    form->SetActions();
    EXPECT_FALSE(form->actShowDiagnosen->Enabled());
    EXPECT_FALSE(form->actShowZiffern->Enabled());
    SelectNode(tv, muster, true);
    form->SetActions();
    EXPECT_TRUE(form->actShowDiagnosen->Enabled());
}

TEST_F(BDTStatistikFrmTest, BirthDatesSortAsDatesWithEmptyOnesLast) {
    answerQuarterPrompt();
    auto form = open(datei("drei.con", ohneAdt0()));
    // Column 2 holds the birth dates: 01.01.1950, then 02.03.1970, then Alpha without one. A plain
    // text order would put the empty cell first.
    DoTvHeaderClick(form->TvPatienten->Header(), 2);
    EXPECT_EQ(column(form->TvPatienten, 0), (QStringList{"Beta", "Zeta", "Alpha"}));
    DoTvHeaderClick(form->TvPatienten->Header(), 0);
    EXPECT_EQ(column(form->TvPatienten, 0), (QStringList{"Alpha", "Beta", "Zeta"}));
}

} // namespace
