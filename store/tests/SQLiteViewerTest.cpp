// The SQL console on a temporary patient store: who may open it, what Run and Exec run and refuse,
// the table browser, and the settings and notes that come back.
#include "SQLiteViewer.h"

#include "Defines.h"
#include "ReportRecorder.h"
#include "RightsUtils.h"
#include "SQLiteAccess.h"
#include "SQLiteQueryModel.h"
#include "TestHelpers.h"
#include "runtime/ApplicationUtils.h"
#include "text/AnsiString.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace korvanta;
using korvanta::test::TReportRecorder;

namespace {

// Members depend on their order here: store takes its path from dir, and the viewer is built on
// the store's manager. Construction follows the declarations and destruction reverses them, so the
// viewer has to stay behind store, and store behind dir.
class SQLiteViewer : public ::testing::Test {
protected:
    void SetUp() override {
        // DatabaseFolder and RegistryFolder are globals that outlive the test. Their old values
        // are kept so that TearDown can put them back, or the next test would work in a folder
        // that has been deleted.
        savedDatabaseFolder = DatabaseFolder;
        savedRegistryFolder = RegistryFolder;
        // Must be the same path as the one given to the store's constructor below.
        DatabaseFolder = dir.filePath(QStringLiteral("Database"));
        RegistryFolder = dir.filePath(QStringLiteral("Registry"));
        QDir().mkpath(RegistryFolder);
        // An empty handler takes the place of the wait between retries, so a retry costs the test
        // no time.
        store.SQLiteManager.OnRetryWait = [](int) {};
        ASSERT_TRUE(store.OpenDatabase());
        ASSERT_TRUE(store.CheckTables());
        ASSERT_TRUE(store.SQLiteManager.ReadTables());
        // Three rows in alphabetical order, all with the first name Anna. The tests count on this:
        // three rows for the whole table, and two names after 'C'.
        for (const char* name : {"Berger", "Keller", "Lange"})
            ASSERT_TRUE(store.SQLiteManager.ExecSql(
                QStringLiteral("Insert into Patients (Nachname, Vorname) values (?, 'Anna')"),
                {QString::fromLatin1(name)}));
        // Reports from the set-up are dropped, so exceptions() counts only what the test itself
        // causes.
        reports.Clear();
    }
    void TearDown() override {
        // The viewer works on the store's manager and has to go before the database is closed.
        viewer.reset();
        // The rights manager is shared beyond this test, and a test may have left a lambda there
        // that refers to its own local variables.
        RightsManager().OnHasRight = nullptr;
        store.CloseDatabase();
        DatabaseFolder = savedDatabaseFolder;
        RegistryFolder = savedRegistryFolder;
    }

    // The confirmation handler reads the confirm member when it is called, so a test can switch
    // the answer after opening.
    TfrmSQLiteViewer& open() {
        viewer = std::make_unique<TfrmSQLiteViewer>(nullptr, store.SQLiteManager);
        viewer->OnConfirmExec = [this](const QString&) { return confirm; };
        viewer->show();
        return *viewer;
    }
    // Goes through the form's close query before destroying it. Once this returns, notes and
    // settings have to be stored, since the next open() builds a new form.
    void close() {
        bool canClose = false;
        viewer->FormCloseQuery(canClose);
        viewer.reset();
    }
    // Reads over the store's own connection in order of Inc, which is the order of insertion. A
    // query that fails to open gives an empty list, so a comparison with the expected names fails
    // too.
    QStringList names() {
        QStringList result;
        auto query = store.SQLiteManager.CreateFDQuery();
        if (store.SQLiteManager.Open(query.get(),
                                     QStringLiteral("Select Nachname from Patients order by Inc")))
            for (; !query->Eof(); query->Next())
                result << query->Fields(0).AsString();
        return result;
    }
    // Gives an empty string when the query cannot be made or opened.
    QString journalMode() {
        auto query = store.SQLiteManager.CreateFDQuery();
        return query && query->Open(QStringLiteral("pragma journal_mode")) ? query->Fields(0).AsString()
                                                                           : QString();
    }
    // The query page comes first because the run action does nothing on the tables page.
    // Triggering the action takes the same path as a user's command.
    void run(const QString& sql) {
        viewer->PageControl1()->setCurrentIndex(1);
        viewer->SynEdit1()->setPlainText(sql);
        viewer->actRunSQL()->trigger();
    }
    void exec(const QString& sql) {
        viewer->PageControl1()->setCurrentIndex(1);
        viewer->SynEdit1()->setPlainText(sql);
        viewer->actExecSQL()->trigger();
    }
    // Each comparison adds 0 or 1, so the result is the number of exception reports since the last
    // Clear().
    int exceptions() const {
        int count = 0;
        for (const auto& report : reports.Reports())
            count += report.Type == ptException;
        return count;
    }

    QTemporaryDir dir;
    QString savedDatabaseFolder;
    QString savedRegistryFolder;
    TSQLiteAccess store{dir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient")};
    TReportRecorder reports;
    std::unique_ptr<TfrmSQLiteViewer> viewer;
    bool confirm = true;
};

TEST_F(SQLiteViewer, OpensOnlyForAUserWithTheRight) {
    // The test has installed no handler yet, and a missing handler has to count as a refusal.
    EXPECT_FALSE(ShowSQLiteViewer(nullptr, store.SQLiteManager));
    AnsiString asked;
    RightsManager().OnHasRight = [&asked](QObject*, const AnsiString& right, bool) {
        asked = right;
        return false;
    };
    EXPECT_FALSE(ShowSQLiteViewer(nullptr, store.SQLiteManager));
    EXPECT_EQ(asked, AnsiString("SQLiteViewer"));

    RightsManager().OnHasRight = [](QObject*, const AnsiString&, bool) { return true; };
    bool shown = false;
    // The call below returns only after the window is closed. This timer fires in the window's
    // event loop, notes that the console is visible and closes it; without it the test would hang.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* console = qobject_cast<TfrmSQLiteViewer*>(widget); console && console->isVisible()) {
                shown = true;
                console->actClose()->trigger();
            }
    });
    EXPECT_TRUE(ShowSQLiteViewer(nullptr, store.SQLiteManager));
    EXPECT_TRUE(shown);
}

TEST_F(SQLiteViewer, FirstUseShowsTheTablesPageAndAnEmptyEditorAndRunsOnlyOnTheQueryPage) {
    TfrmSQLiteViewer& v = open();
    EXPECT_EQ(v.PageControl1()->currentIndex(), 0);
    EXPECT_TRUE(v.SynEdit1()->toPlainText().isEmpty());
    EXPECT_EQ(v.PanelTop()->height(), 150);
    EXPECT_GT(v.cboTables()->count(), 0);
    // A table is already selected, yet no rows are expected in the grid's model until the
    // selection is acted on.
    EXPECT_EQ(v.cboTables()->currentIndex(), 0);
    EXPECT_EQ(v.FDTable1()->rowCount(), 0);

    v.SynEdit1()->setPlainText(QStringLiteral("Select * from Patients"));
    // A shortcut is delivered only in an active window, so the key presses have to wait for
    // activation.
    QApplication::setActiveWindow(&v);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&v));
    // The same key is pressed on both pages: on page 0 the query stays at 0 rows, on page 1 it
    // fetches the 3 patients.
    QTest::keyClick(&v, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(v.FDQuery()->rowCount(), 0);
    v.PageControl1()->setCurrentIndex(1);
    QTest::keyClick(&v, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(v.FDQuery()->rowCount(), 3);
    EXPECT_EQ(v.DBGridSQL()->columnWidth(0), 100);
}

TEST_F(SQLiteViewer, TheTableBrowserShowsRowsAndIndexes) {
    TfrmSQLiteViewer& v = open();
    const int patients = v.cboTables()->findText(QStringLiteral("Patients"));
    ASSERT_GE(patients, 0);
    v.cboTables()->setCurrentIndex(patients);
    // Setting the index in code does not emit the signal for a user's choice, so the handler is
    // called directly.
    v.cboTablesChange();
    EXPECT_EQ(v.FDTable1()->rowCount(), 3);
    EXPECT_EQ(v.DBGrid1()->columnWidth(1), 100);
    EXPECT_TRUE(v.EditIdizes()->text().contains(QStringLiteral("idx_KorvantaID_Patients(KorvantaID)")));
    // The semicolon stands between indexes and must not trail after the last one.
    EXPECT_FALSE(v.EditIdizes()->text().endsWith(QLatin1Char(';')));
}

TEST_F(SQLiteViewer, RunShowsOneReadOnlyStatementAndRefusesTheRest) {
    TfrmSQLiteViewer& v = open();
    run(QStringLiteral("Selec Nachname from Patients"));
    EXPECT_EQ(v.FDQuery()->rowCount(), 0);
    EXPECT_EQ(exceptions(), 1);

    const QString refused[] = {
        QStringLiteral("Update Patients set Nachname = 'X'"),
        QStringLiteral("pragma journal_mode=delete"),
        QStringLiteral("select 1; delete from Patients"),
        QStringLiteral("attach database 'other.db' as other"),
    };
    const QString mode = journalMode();
    for (const QString& sql : refused) {
        // Cleared in every round, so each statement has to produce exactly one exception report of
        // its own.
        reports.Clear();
        run(sql);
        EXPECT_EQ(v.FDQuery()->rowCount(), 0) << sql.toStdString();
        EXPECT_EQ(exceptions(), 1) << sql.toStdString();
    }
    EXPECT_EQ(names(), (QStringList{"Berger", "Keller", "Lange"}));
    EXPECT_EQ(journalMode(), mode);
    EXPECT_FALSE(QFile::exists(DatabaseFolder + QStringLiteral("/other.db")));

    // Keller and Lange sort after 'C', Berger does not. Row 1 is therefore Lange, and a click on
    // that cell has to copy its text into the edit field.
    run(QStringLiteral("Select Nachname from Patients where Nachname > 'C'"));
    ASSERT_EQ(v.FDQuery()->rowCount(), 2);
    v.DBGridSQL()->clicked(v.FDQuery()->index(1, 0));
    EXPECT_EQ(v.Edit1()->text(), QStringLiteral("Lange"));
}

TEST_F(SQLiteViewer, ExecChangesDataInOneTransactionAfterConfirmation) {
    open();
    // With the confirmation denied, no count of changed rows may be reported.
    confirm = false;
    exec(QStringLiteral("Update Patients set Vorname = 'Berta'"));
    EXPECT_FALSE(reports.Contains(ptInfo, QStringLiteral("Zeilen bearbeitet")));

    confirm = true;
    exec(QStringLiteral("Update Patients set Vorname = 'Berta'"));
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("3 Zeilen bearbeitet...")));

    reports.Clear();
    // The first statement is valid and would remove Berger, the second fails on a table that does
    // not exist. All three names remain only if the failure also undoes the delete.
    exec(QStringLiteral("Delete from Patients where Nachname = 'Berger'; Insert into Missing values (1)"));
    EXPECT_EQ(names(), (QStringList{"Berger", "Keller", "Lange"}));
    EXPECT_FALSE(reports.Contains(ptInfo, QStringLiteral("Zeilen bearbeitet")));

    const QString mode = journalMode();
    // A commit or begin inside the script would disturb the transaction that Exec puts around it.
    // In the last script the delete has to be undone as well, so three names remain after each
    // round.
    for (const QString& sql : {QStringLiteral("attach database '") +
                                   dir.filePath(QStringLiteral("other.db")) + QStringLiteral("' as other"),
                               QStringLiteral("pragma journal_mode=delete"), QStringLiteral("commit"),
                               QStringLiteral("Delete from Patients; begin")}) {
        exec(sql);
        EXPECT_EQ(names().size(), 3) << sql.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("other.db"))));
    EXPECT_EQ(journalMode(), mode);
    // A refused script must not leave a transaction open, or later work would end up inside it.
    EXPECT_EQ(store.SQLiteManager.TransactionDepth(), 0);
}

// The console's Exec runs an INSERT once, from its button and from its key alike.
TEST_F(SQLiteViewer, ExecRunsAnInsertOnceFromTheButtonAndTheKey) {
    TfrmSQLiteViewer& v = open();
    exec(QStringLiteral("Insert into Patients (Nachname) values ('Neu')"));
    // Counted, not just looked up: a statement executed twice would give 2.
    EXPECT_EQ(names().count(QStringLiteral("Neu")), 1);
    EXPECT_TRUE(reports.Contains(ptInfo, QStringLiteral("1 Zeilen bearbeitet...")));
    v.SynEdit1()->setPlainText(QStringLiteral("Insert into Patients (Nachname) values ('Taste')"));
    v.SynEdit1()->setFocus();
    QApplication::setActiveWindow(&v);
    // The key goes to the focused editor while the query page is still current from exec(). If
    // both a shortcut and a key handler answered it, the name would appear twice.
    QTest::keyClick(v.SynEdit1(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(names().count(QStringLiteral("Taste")), 1);
}

TEST_F(SQLiteViewer, NotesAndSettingsComeBackAtTheNextOpening) {
    TfrmSQLiteViewer& v = open();
    // The umlaut shows whether the notes keep their encoding on the way to the file and back.
    v.RichEditMemos()->setPlainText(QStringLiteral("Prüfen: Doppelte Patienten"));
    v.SynEdit1()->setPlainText(QStringLiteral("Select * from Patients"));
    // Page 2 differs from the page 0 of a first use, so a setting that was not stored would show.
    v.PageControl1()->setCurrentIndex(2);
    close();
    // Neither the group nor other users may read the notes file.
    EXPECT_EQ(QFileInfo(TfrmSQLiteViewer::MemosFileName()).permissions() &
                  (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());

    TfrmSQLiteViewer& again = open();
    EXPECT_EQ(again.RichEditMemos()->toPlainText(), QStringLiteral("Prüfen: Doppelte Patienten"));
    EXPECT_EQ(again.SynEdit1()->toPlainText(), QStringLiteral("Select * from Patients"));
    EXPECT_EQ(again.PageControl1()->currentIndex(), 2);
}

} // namespace
