// The manual patient assignment over a store of two patients: the modes, Esc with an open list,
// the merge that the call import applies, and the window's place in the settings store.
#include "link/GetPatientReferenceFrm.h"

#include "ActionUtils.h"
#include "DBEngine.h"
#include "OptionsUtils.h"
#include "PracticeWindowsTest.h"
#include "TestHelpers.h"
#include "TransferDocument.h"
#include "TransferPatient.h"
#include "TvSearchEdit.h"
#include "core/MenuItem.h"
#include "core/PopupMenu.h"
#include "forms/FormScaling.h"
#include "link/BDTAppManager.h"
#include "menus/ActionLink.h"
#include "text/DateUtils.h"
#include "widgets/Memo.h"
#include "widgets/RadioGroup.h"

#include <QProcess>
#include <QTest>

#include <cmath>
#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// Each test starts with a closed database file holding two patients and with a document whose
// patient, id 4711, matches neither of them. That is the state in which the manual assignment form
// is needed.
class GetPatientReferenceFrmTest : public test::PracticeWindowsTest {
protected:
    void SetUp() override {
        PracticeWindowsTest::SetUp();
        // The actions' shortcuts, as the program's windows have them.
        InstallActionViews();
        // The folder is a global, so the old value is kept for TearDown. It has to be switched
        // before the engine gets its path, or the test would work on the folder that was set
        // before.
        savedDatabase = std::exchange(DatabaseFolder, folder.filePath(QStringLiteral("Database")));
        QDir().mkpath(DatabaseFolder);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        ASSERT_TRUE(DBEngine().OpenDatabase());
        // The order of the rows matters: incs[0] becomes the key of Berger and incs[1] that of
        // Zahn, and the tests compare the form's result with these positions.
        for (const auto& [ais, nachname, vorname] :
             {std::tuple{"A-1", "Berger", "Anna"}, {"A-2", "Zahn", "Otto"}}) {
            TTransferPatient patient;
            patient.SetKorvantaID(AnsiString(QStringLiteral("K-") + QLatin1String(ais)));
            patient.SetAISID(ais);
            patient.SetNachname(nachname);
            patient.SetVorname(vorname);
            patient.SetGeburtsdatum(EncodeDate(1960, 1, 2));
            ASSERT_TRUE(DBEngine().AddPatient(&patient));
            incs.push_back(patient.DBInc());
        }
        // The name is asked for while the database is still open. The merge test needs it later to
        // read the file from outside the engine.
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        DBEngine().CloseDatabase();
        TTransferPatient& p = *document.TransferPatient();
        p.SetAISID("4711");
        p.SetNachname("Müller");
        p.SetVorname("Anna");
        p.SetGeburtsdatum(EncodeDate(1970, 3, 5));
    }
    // The handler goes first, so that the manager keeps no link to a form of this test. The engine
    // is reset while DatabaseFolder still names the temporary folder, and only then does the old
    // path return.
    void TearDown() override {
        BDTAppManager().OnGetPatientReference = nullptr;
        RemoveActionViews();
        ResetDBEngine();
        DatabaseFolder = savedDatabase;
        PracticeWindowsTest::TearDown();
    }
    // An ASSERT in a helper leaves only the helper. If the window does not become active in time,
    // the failure is recorded but the calling test goes on.
    static void show(TfrmGetPatientReference& Form) {
        Form.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Form));
        Form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Form));
    }
    // Picks the row of the patient as the user would: typed into the search and taken with Enter.
    static void pick(TfrmGetPatientReference& Form, const QString& Search) {
        TTvSearchEdit* edit = Form.TvSearchEditPatient;
        edit->SetFocus();
        // Focus may arrive only after some events have been processed, so the helper waits for it
        // before it opens the list and sends Enter.
        ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
        edit->DropDown();
        // The search at once, as its timer would run it.
        edit->SetTextOhneChange(Search);
        edit->DoInkrementelleSuche();
        QTest::keyClick(edit, Qt::Key_Return);
        // A negative DBIncResult means that no row is taken yet, so the wait ends as soon as Enter
        // has stored a key.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Form.DBIncResult >= 0; }));
    }

    QString savedDatabase;
    QString databaseFile;
    std::vector<int> incs;
    TTransferDocument document;
};

TEST_F(GetPatientReferenceFrmTest, ShowsTheCallsPatientAndTakeNeedsARowOrANewPatient) {
    TfrmGetPatientReference form(nullptr, &document);
    show(form);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Manuelle Patienten-Zuordnung"));
    EXPECT_TRUE(form.RichEditCaption->Text().startsWith(QStringLiteral(
        "Der Patient Müller, Anna 05.03.1970 aus Ihrem PVS-System wurde in Korvanta nicht gefunden!")));
    EXPECT_EQ(form.RadioGroupModus->ItemIndex(), TfrmGetPatientReference::ModusZusammenfuehren);
    EXPECT_FALSE(form.actTake->Enabled());
    EXPECT_TRUE(form.TvSearchEditPatient->hasFocus());
    // The entries are compared by their action pointers, so the menu shares the enabled state and
    // the execution of the form's own actions.
    const TMenuItem* items = form.PopupMenu1->Items();
    ASSERT_EQ(items->Count(), 2);
    EXPECT_EQ(items->Items(0)->Action(), form.actCancel);
    EXPECT_EQ(items->Items(1)->Action(), form.actTake);

    // A new patient needs no row: take is enabled at once, the search disabled.
    form.RadioGroupModus->SetItemIndex(TfrmGetPatientReference::ModusNeuAnlegen);
    EXPECT_TRUE(form.actTake->Enabled());
    EXPECT_FALSE(form.TvSearchEditPatient->isEnabled());
    form.RadioGroupModus->SetItemIndex(TfrmGetPatientReference::ModusZusammenfuehren);
    EXPECT_FALSE(form.actTake->Enabled());

    // The search ignores case: "zahn" finds Zahn, the second stored patient, hence incs[1] and the
    // id "K-" plus "A-2".
    pick(form, QStringLiteral("zahn"));
    EXPECT_EQ(form.DBIncResult, incs[1]);
    EXPECT_EQ(form.KorvantaIDResult, AnsiString("K-A-2"));
    EXPECT_TRUE(form.actTake->Enabled());
    form.actTake->Execute();
    EXPECT_EQ(form.ModalResult(), mrOk);
}

TEST_F(GetPatientReferenceFrmTest, EscClosesTheOpenListFirstAndCancelsThen) {
    TfrmGetPatientReference form(nullptr, &document);
    show(form);
    form.TvSearchEditPatient->setFocus();
    form.TvSearchEditPatient->DropDown();
    ASSERT_TRUE(form.TvSearchEditPatient->DroppedDown());
    // The key goes to the widget that has the focus, as a real key press would. The same key
    // therefore passes through the edit field both times, and only the state of the list decides
    // what it does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(form.TvSearchEditPatient->DroppedDown());
    // mrNone shows that the first Esc was used up by the list and did not reach the cancel action
    // as well.
    EXPECT_EQ(form.ModalResult(), mrNone);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(form.ModalResult(), mrCancel);
}

TEST_F(GetPatientReferenceFrmTest, AMergeWritesTheCallsAISIDIntoThePickedRow) {
    InstallGetPatientReference();
    LocalOptions().SetManuellePatientenzuordnung(true);
    // The answer is prepared before the call, because the call shows the form modally and returns
    // only once the form has been closed.
    test::WhenModal<TfrmGetPatientReference>([this](TfrmGetPatientReference& Form) {
        pick(Form, QStringLiteral("berger"));
        Form.actTake->Execute();
    });
    ASSERT_TRUE(BDTAppManager().ManuellePatientenzuordnung(&document));
    // Data flows both ways in a merge: the document's patient takes the key and KorvantaID of the
    // stored row, while that row's AISID changes from A-1 to 4711.
    EXPECT_EQ(document.TransferPatient()->DBInc(), incs[0]);
    EXPECT_EQ(document.TransferPatient()->KorvantaID(), AnsiString("K-A-1"));
    // A separate sqlite3 process reads the file, so the check covers what was really written and
    // not what the engine holds in memory. The command must be installed on the machine that runs
    // the tests.
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {databaseFile, QStringLiteral("select AISID from Patients where Inc = %1").arg(incs[0])});
    ASSERT_TRUE(sqlite.waitForFinished(10000));
    EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), QByteArray("4711"));

    // Cancelled: false, nothing written.
    test::WhenModal<TfrmGetPatientReference>(
        [](TfrmGetPatientReference& Form) { Form.actCancel->Execute(); });
    document.TransferPatient()->SetAISID("4712");
    EXPECT_FALSE(BDTAppManager().ManuellePatientenzuordnung(&document));
}

// The inner block destroys the first form before the second is built, so the bounds can reach the
// second one only through the settings store.
TEST_F(GetPatientReferenceFrmTest, SizeAndPlaceComeBackAndStartAtTheirDefault) {
    {
        TfrmGetPatientReference form(nullptr, &document);
        show(form);
        // The default size is 416 by 534 before scaling, rounded after it. With a factor of 1.25
        // on both axes that gives 520 by 668, since 667.5 rounds up.
        EXPECT_EQ(form.Width(), std::lround(416 * AppliedFormScale(form).X));
        EXPECT_EQ(form.Height(), std::lround(534 * AppliedFormScale(form).Y));
        // These bounds differ from the default size, so the second form cannot pass by simply
        // opening at its default.
        form.SetBounds(40, 50, 480, 600);
        form.Close();
    }
    TfrmGetPatientReference form(nullptr, &document);
    show(form);
    EXPECT_EQ(form.Width(), 480);
    EXPECT_EQ(form.Height(), 600);
    EXPECT_EQ(form.Left(), 40);
    EXPECT_EQ(form.Top(), 50);
    form.Close();
}

} // namespace
