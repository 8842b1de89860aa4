// The form properties dialog over a form with five transfer entries, without a network link.
#include "exchange/KorvantaFormEigenschaftenFrm.h"
#include "ActionUtils.h"
#include "DBEngine.h"
#include "Defines.h"
#include "DynControlsUtils.h"
#include "ImageManagerUtils.h"
#include "ReportRecorder.h"
#include "TVJobs.h"
#include "TestHelpers.h"
#include "TransferPatient.h"
#include "WhenModal.h"
#include "exchange/KorvantaForm.h"
#include "runtime/ApplicationUtils.h"
#include "runtime/ProtocolManager.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"
#include "tree/VirtualStringTree.h"
#include "widgets/GroupBox.h"
#include "widgets/PageControl.h"

#include <QDir>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

// Holds one form with five entries that the dialogs work on directly, so a test can change a cell
// and read the result from the form. The global folders and protocol types are swapped for the
// length of a test.
class KorvantaFormEigenschaftenFrmTest : public ::testing::Test {
protected:
    void SetUp() override {
        // std::exchange sets the new folder and hands back the old one in a single step. The
        // indexes 0 to 3 must match the order in TearDown.
        saved[0] = std::exchange(RegistryFolder, dir.filePath(QStringLiteral("Registry")));
        saved[1] = std::exchange(MyAppSystemFolder, dir.filePath(QStringLiteral("System")));
        saved[2] = std::exchange(MyFileFolder, dir.filePath(QStringLiteral("Data")));
        saved[3] = std::exchange(DatabaseFolder, dir.filePath(QStringLiteral("Database")));
        // Sets all bits, so that no type of report is filtered out. The bad date test relies on a
        // ptError report reaching the recorder.
        savedTypes = ProtocolTypes.exchange(TProtocolTypes(~0u));
        QDir().mkpath(DatabaseFolder);
        DBEngine().SetDatabasePath(AnsiString(DatabaseFolder));
        form.SetName("Überweisung");
        // Entry i: sender "S<i>", receiver "R<i>", sent on the i-th of March.
        for (int i = 0; i < 5; ++i) {
            TKorvantaFormTransfer* entry = form.KorvantaFormTransfers()->Add();
            entry->SetSenderID(AnsiString(QStringLiteral("S%1").arg(i)));
            entry->SetReceiverID(AnsiString(QStringLiteral("R%1").arg(i)));
            // The half day makes the time noon: entry 0 is sent on 01.03.2024 at 12:00, entry 4 on
            // 05.03.2024 at 12:00.
            entry->SetSended(EncodeDate(2024, 3, 1 + i) + 0.5);
            // The confirmation ids run against the senders: S0 has C4, S1 has C3 and S4 has C0.
            // Sorting by that column therefore turns the row order round.
            entry->SetConfirmationID(AnsiString(QStringLiteral("C%1").arg(4 - i)));
        }
        // Entry 1 alone gets a confirmation time and a wish for confirmation, so it can be
        // compared with entry 0, where both are left unset.
        form.KorvantaFormTransfers()->GetItem(1)->SetConfirmedAt(1.5);
        form.KorvantaFormTransfers()->GetItem(1)->SetWantConfirmation(true);
    }
    void TearDown() override {
        // The engine is reset while the folders still point into the temporary directory; they are
        // put back afterwards.
        ResetDBEngine();
        ProtocolTypes = savedTypes;
        RegistryFolder = saved[0];
        MyAppSystemFolder = saved[1];
        MyFileFolder = saved[2];
        DatabaseFolder = saved[3];
    }
    // The form must be set before Show, as the dialog fills itself from it. A failed ASSERT in
    // here ends this helper and not the calling test.
    void show(TfrmKorvantaFormEigenschaften& Dialog) {
        Dialog.KorvantaForm = &form;
        Dialog.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    }
    QStringList senders() const {
        QStringList ids;
        for (int i = 0; i < form.KorvantaFormTransfers()->Count(); ++i)
            ids << form.KorvantaFormTransfers()->GetItem(i)->SenderID().toQString();
        return ids;
    }
    // Finds a control by its type and exact caption. It returns null when none matches, so callers
    // must check before using the result.
    template <class T> static T* control(TfrmKorvantaFormEigenschaften& Dialog, const QString& Caption) {
        for (T* c : Dialog.findChildren<T*>())
            if (c->Text() == Caption)
                return c;
        return nullptr;
    }

    // Dates are shown and read in German form, such as "05.04.2024 08:15", whatever the machine is
    // set to.
    ScopedFormatSettings german{TFormatSettings::German()};
    QTemporaryDir dir;
    QString saved[4];
    TProtocolTypes savedTypes = 0;
    TKorvantaForm form;
    TReportRecorder reports;
};

// Without a patient the caption is just the form's name. With one, it adds surname, first name and
// date of birth.
TEST_F(KorvantaFormEigenschaftenFrmTest, CaptionNamesTheFormAndItsPatient) {
    {
        TfrmKorvantaFormEigenschaften dialog;
        show(dialog);
        EXPECT_EQ(dialog.Text(), QStringLiteral("Formular Überweisung"));
        EXPECT_EQ(dialog.GroupBoxMain->Text(), QStringLiteral(" Formular Überweisung "));
    }
    ASSERT_TRUE(DBEngine().OpenDatabase());
    TTransferPatient patient;
    patient.SetVorname("Anna");
    patient.SetNachname("Meier");
    patient.SetGeburtsdatum(EncodeDate(1950, 3, 2));
    patient.SetAISID("4711");
    ASSERT_TRUE(DBEngine().AddPatient(&patient));
    DBEngine().CloseDatabase();
    // The link to the patient is the number read after AddPatient. The test closes the database
    // before the dialog opens, so the dialog must find the patient without relying on a database
    // left open.
    form.SetPatientInc(patient.DBInc());
    TfrmKorvantaFormEigenschaften dialog;
    show(dialog);
    EXPECT_EQ(dialog.Text(), QStringLiteral("Formular Überweisung - Meier,Anna 02.03.1950"));
}

TEST_F(KorvantaFormEigenschaftenFrmTest, CellsShowRawIdsOfflineAndDatesOnlyWhenSet) {
    TfrmKorvantaFormEigenschaften dialog;
    show(dialog);
    TVirtualStringTree* tv = dialog.TvDynTranfer;
    ASSERT_NE(tv, nullptr);
    ASSERT_EQ(tv->RootNodeCount(), 5);
    PVirtualNode first = NodeOfIndex(tv, 0);
    PVirtualNode second = NodeOfIndex(tv, 1);
    EXPECT_EQ(tv->Text(first, 0), QStringLiteral("S0"));
    EXPECT_EQ(tv->Text(first, 2), QStringLiteral("R0"));
    EXPECT_EQ(tv->Text(first, 1), QStringLiteral("01.03.2024 12:00"));
    EXPECT_EQ(tv->Text(first, 3), QString()) << "never received";
    EXPECT_EQ(tv->Text(first, 6), QString());
    // The expected text comes from the same formatting function, so the check fixes the pattern
    // and not a written-out date.
    EXPECT_EQ(tv->Text(second, 6), FormatDateTime(QStringLiteral("dd/mm/yyyy hh:nn"), 1.5));
    // The second row is entry 1, whose id was built as 4 - 1, hence "C3".
    EXPECT_EQ(tv->Text(second, 7), QStringLiteral("C3"));

    // Asks the tree's image handler directly. The index starts at -1, so a handler that sets
    // nothing reads as no image.
    const auto image = [tv](PVirtualNode Node, TColumnIndex Column) {
        bool ghosted = false;
        int index = -1;
        tv->OnGetImageIndex(tv, Node, vt::TVTImageKind::ikNormal, Column, ghosted, index);
        return index;
    };
    // The tick's index is global. A value of 7 tells the tick apart from -1, and it is set back to
    // -1 once both rows are checked.
    ImageIndexTick = 7;
    EXPECT_EQ(image(first, 6), -1);
    EXPECT_EQ(image(second, 6), 7);
    ImageIndexTick = -1;
    // Compares just the part before the first carriage return, so further lines of the hint are
    // not tested.
    EXPECT_EQ(tv->HintText(second, 5).section(QLatin1Char('\r'), 0, 0),
              QStringLiteral("Lesebstätigung erwartet"));
    EXPECT_EQ(tv->HintText(second, 4).section(QLatin1Char('\r'), 0, 0),
              QStringLiteral("Formular wurde manuell versendet"));
    EXPECT_EQ(tv->HintText(first, 4).section(QLatin1Char('\r'), 0, 0), QString());
}

// Runs once unsorted and once sorted by confirmation id. Sorted, the rows read S4, S3, S2, S1, S0,
// so the rows to delete stand at 1, 2 and 4 while their entries have the indexes 3, 2 and 0.
// Deleting by row position would remove the wrong entries.
TEST_F(KorvantaFormEigenschaftenFrmTest, DeletingThreeSelectedRemovesExactlyThoseUnderAnySort) {
    for (TColumnIndex sort : {NoColumn, TColumnIndex(7)}) {
        SCOPED_TRACE(sort);
        // A fresh copy gives the second pass five entries again. It is declared before the dialog
        // and so outlives it.
        TKorvantaForm copy;
        copy.KorvantaFormTransfers()->Assign(form.KorvantaFormTransfers());
        TfrmKorvantaFormEigenschaften dialog;
        dialog.KorvantaForm = &copy;
        dialog.Show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        TVirtualStringTree* tv = dialog.TvDynTranfer;
        if (sort != NoColumn) {
            tv->Header()->SetSortColumn(sort);
            tv->SortTree(sort, vt::TSortDirection::sdAscending);
        }
        // The rows of S0, S2 and S3, wherever the sort put them.
        tv->setFocus();
        // Rows are picked by their sender text, since their positions depend on the sort.
        for (PVirtualNode node = tv->GetFirst(); node; node = tv->GetNext(node))
            if (QStringList({"S0", "S2", "S3"}).contains(tv->Text(node, 0)))
                tv->SetSelected(node, true);
        tv->SetFocusedNode(tv->GetFirstSelected());
        ASSERT_EQ(tv->SelectedCount(), 3);
        QString asked;
        // The answer must be prepared before the delete runs, because the question is modal and
        // actDeleteExecute does not go on until it is closed.
        WhenModal<QMessageBox>([&](QMessageBox& Box) {
            asked = Box.text();
            Box.done(QMessageBox::Yes);
        });
        dialog.actDeleteExecute();
        EXPECT_TRUE(asked.startsWith(QStringLiteral("3 ")));
        QStringList left;
        for (int i = 0; i < copy.KorvantaFormTransfers()->Count(); ++i)
            left << copy.KorvantaFormTransfers()->GetItem(i)->SenderID().toQString();
        // The list keeps its own order even when the tree was sorted, so S1 comes before S4 in
        // both passes.
        EXPECT_EQ(left, QStringList({"S1", "S4"}));
        EXPECT_EQ(tv->RootNodeCount(), 2);
    }
}

TEST_F(KorvantaFormEigenschaftenFrmTest, EditedCellsWriteTheEntryAndABadDateChangesNothing) {
    TfrmKorvantaFormEigenschaften dialog;
    show(dialog);
    PVirtualNode first = NodeOfIndex(dialog.TvDynTranfer, 0);
    TKorvantaFormTransfer* entry = form.KorvantaFormTransfers()->GetItem(0);
    const double sent = entry->Sended();
    // "abc" is no date: the old value must stay exactly as it was, and an error that quotes the
    // text must be reported.
    dialog.NewText(first, 1, QStringLiteral("abc"));
    EXPECT_EQ(entry->Sended(), sent);
    EXPECT_TRUE(reports.Contains(ptError, QStringLiteral("'abc'")));

    struct Row {
        TColumnIndex Column;
        const char* Text;
        // Kept as a function so that the entry is read after NewText has run, not when the table
        // is built.
        std::function<bool()> Check;
    };
    // The sender is typed with blanks around it and must be stored without them. Both "True" and
    // "ja" must count as yes.
    const Row rows[] = {
        {0, " NEU-SENDER ", [&] { return entry->SenderID() == AnsiString("NEU-SENDER"); }},
        {1, "05.04.2024 08:15",
         [&] { return entry->Sended() == EncodeDate(2024, 4, 5) + EncodeTime(8, 15, 0, 0); }},
        {4, "True", [&] { return entry->AutomaticSend(); }},
        {5, "ja", [&] { return entry->WantConfirmation(); }},
        {7, "X-1", [&] { return entry->ConfirmationID() == AnsiString("X-1"); }},
    };
    for (const Row& row : rows) {
        dialog.NewText(first, row.Column, QString::fromUtf8(row.Text));
        EXPECT_TRUE(row.Check()) << row.Text;
    }
    // The cell shows the new sender at once, without the tree being filled again by the test.
    EXPECT_EQ(dialog.TvDynTranfer->Text(first, 0), QStringLiteral("NEU-SENDER"));
}

TEST_F(KorvantaFormEigenschaftenFrmTest, TheTwoSettingsWriteTheFormAndThePageComesBack) {
    {
        TfrmKorvantaFormEigenschaften dialog;
        show(dialog);
        auto* automatic =
            control<TDynCheckBox>(dialog, QStringLiteral("Lesebestätigung automatisch erstellen"));
        auto* protocol =
            control<TDynCheckBox>(dialog, QStringLiteral("Transferprotokoll bei Versand übertragen"));
        auto* password = control<TDynCheckBox>(dialog, QStringLiteral("Passwort beim Öffnen"));
        ASSERT_TRUE(automatic && protocol && password);
        EXPECT_FALSE(password->Enabled());
        // The wanted values are the opposite of the current ones, so the check boxes really change
        // whatever the form's defaults are.
        const bool automaticWanted = !form.ConfirmationIsDefault();
        const bool protocolWanted = !form.SendConfirmationList();
        automatic->SetChecked(automaticWanted);
        protocol->SetChecked(protocolWanted);
        // The form must follow the check box immediately, before the dialog is closed.
        EXPECT_EQ(form.ConfirmationIsDefault(), automaticWanted);
        EXPECT_EQ(form.SendConfirmationList(), protocolWanted);
        // Pages count from 0, so this is the fourth. The first dialog is closed and destroyed
        // before the second is made, so the page number must have been kept outside the dialog.
        dialog.PageControl1->SetActivePageIndex(3);
        dialog.Close();
    }
    TfrmKorvantaFormEigenschaften dialog;
    show(dialog);
    EXPECT_EQ(dialog.PageControl1->ActivePageIndex(), 3);
}

} // namespace
