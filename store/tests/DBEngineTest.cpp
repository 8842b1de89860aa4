/*
 * Drives TDBEngine, the facade in front of the SQLite store, through its states: not yet opened,
 * open, closed again, set to an engine kind without a store, and failing at start. Most tests use
 * the fixture's own engine inside a temporary data tree, with shown messages and protocol reports
 * collected so that silence can be checked as well. One table of forwarded operations runs against
 * both the unopened engine and the storeless one, and the idle results must agree. The active
 * patient test works on the shared DBEngine() instead and therefore has to put the shared objects
 * back itself.
 */
#include "ActivePatient.h"
#include "DBEngine.h"
#include "DBPatient.h"
#include "DataTree.h"
#include "KorvantaClientUtils.h"
#include "OptionsUtils.h"
#include "StoreTestSupport.h"
#include "TransferDocument.h"
#include "os/ShellManager.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;
using korvanta::test::ReportRecorder;
using korvanta::test::TDataTree;

namespace {

// Members are built in the order they are declared and destroyed in reverse, so the engine is
// created after the folders it takes its default paths from and goes before they are removed.
class DBEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this fixture, so it has to be detached in TearDown before the
        // fixture is destroyed.
        ShellManager().OnShowMessage = [this](const QString& text) { messages << text; };
        engine.ProgramFolder = program.path();
    }
    // The shell manager and the options are shared and outlive the test. Without this, the next
    // test would report into a dead fixture or start with this test's database folder.
    void TearDown() override {
        ShellManager().OnShowMessage = nullptr;
        Options().SetDatabaseEngineFolder(savedFolder);
    }
    // Opening for writing is enough to create the empty file; it is closed when the QFile goes out
    // of scope. A failed ASSERT leaves only this helper, not the calling test.
    void touch(const char* name) {
        QFile marker(program.filePath(QLatin1String(name)));
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    }
    // Asks the engine for its path on each call, so the result follows a later SetDatabasePath.
    QString databaseFile() const { return engine.DatabasePath().toQString() + QStringLiteral("/KorvantaClient.Fdb"); }

    // Has to stay ahead of the engine: it redirects the global folder variables, and the default
    // database and backup paths are expected below this tree.
    TDataTree tree;
    QTemporaryDir program;
    ReportRecorder recorder{program.filePath(QStringLiteral("DBError"))};
    QStringList messages;
    // Read while the fixture is constructed, before a test body can change the option; TearDown
    // writes it back.
    AnsiString savedFolder = Options().DatabaseEngineFolder();
    TDBEngine engine;
};

// Every forwarded operation, called with harmless arguments; true when it gave its idle result.
struct Forwarded {
    const char* name;
    std::function<bool(TDBEngine&)> idle;
};

// Builds the table of calls. Each entry checks both the return value and that the arguments came
// back in their idle state, so an operation that returns false but still writes its output counts
// as a failure.
std::vector<Forwarded> forwardedOperations() {
    // Static because the returned lambdas use these objects after this function has ended. They
    // are shared by all callers, which works as long as the idle calls leave them unchanged.
    static TTransferPatient patient;
    static TTransferDocument document;
    static TTransferKarteItem item;
    static TDBPatienten patienten;
    static TTransferLaborwerte labor;
    // Recognisable start values for the output parameters. The lambdas capture them by copy and
    // are mutable, so each entry passes its own 5 and "kept" and can tell if a lookup overwrote
    // them.
    int inc = 5;
    QString id = QStringLiteral("kept");
    const auto unchanged = [](int i, const QString& s) { return i == 5 && s == QStringLiteral("kept"); };
    return {
        {"PatientExistOverAISID",
         [=](TDBEngine& e) mutable { return !e.PatientExistOverAISID("1", inc, id) && unchanged(inc, id); }},
        {"PatientExistOverVersichertenNummer",
         [=](TDBEngine& e) mutable {
             return !e.PatientExistOverVersichertenNummer("1", inc, id) && unchanged(inc, id);
         }},
        {"PatientExistOverStammdaten",
         [=](TDBEngine& e) mutable { return !e.PatientExistOverStammdaten(&patient, inc, id) && unchanged(inc, id); }},
        {"AddPatient", [](TDBEngine& e) { return !e.AddPatient(&patient); }},
        {"AddDerudi",
         [](TDBEngine& e) {
             TTransferDerudi derudi;
             return !e.AddDerudi(&derudi) && derudi.DBInc() == 0;
         }},
        {"DeletePatient", [](TDBEngine& e) { return !e.DeletePatient(1); }},
        {"GetPatientDisplayStringOverDBInc", [](TDBEngine& e) { return e.GetPatientDisplayStringOverDBInc(1).isEmpty(); }},
        {"ReadPatient", [](TDBEngine& e) { return e.ReadPatient("1") == nullptr; }},
        {"FillTransferPatient", [](TDBEngine& e) { return e.FillTransferPatient(1) == nullptr; }},
        {"ReadPatienten", [](TDBEngine& e) { return !e.ReadPatienten(&patienten, 0, 0, nullptr, false); }},
        {"AddInsurance",
         [](TDBEngine& e) {
             TTransferInsuranceItem insurance;
             return !e.AddInsurance(&patient, &insurance) && insurance.Inc() == 0;
         }},
        {"UpdateImputDocumentGesichtet", [](TDBEngine& e) { return !e.UpdateImputDocumentGesichtet(1, true); }},
        {"FillOffeneDokumente",
         [](TDBEngine& e) {
             TViewDocumentItems view;
             // One item is put in beforehand: an idle fill must leave the list alone, whereas a
             // fill that reaches the store starts by emptying it.
             view.Add();
             e.FillOffeneDokumente(&view);
             return view.Count() == 1;
         }},
        {"AddKarte", [](TDBEngine& e) { return !e.AddKarte(&item) && item.DBInc() == -1; }},
        {"SaveKorvantaImportDocumentToKarte",
         [](TDBEngine& e) { return !e.SaveKorvantaImportDocumentToKarte(&document) && document.DBInc() == 0; }},
        {"FillLaborwerte", [](TDBEngine& e) { return !e.FillLaborwerte(&labor, 1); }},
        {"ExecuteSQLStatement",
         [](TDBEngine& e) {
             // Starts at 9 so that the expected 0 proves the idle call resets the row count
             // instead of leaving it as it was.
             int rows = 9;
             return !e.ExecuteSQLStatement("Delete from Karte", rows) && rows == 0;
         }},
        {"ExecSql", [](TDBEngine& e) { return !e.ExecSql("Delete from Karte"); }},
    };
}

// An engine that was never opened answers each forwarded call quietly, with paths already set from
// the data tree.
TEST_F(DBEngineTest, IdleBeforeTheStoreIsOpen) {
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(engine.Engine(), dbeSQLite);
    EXPECT_EQ(engine.NewEngine(), dbeUnknown);
    EXPECT_EQ(engine.DatabasePath(), AnsiString(tree.Path(QStringLiteral("Database"))));
    EXPECT_EQ(engine.BackupPath(), AnsiString(tree.Path(QStringLiteral("Backup"))));
    for (const Forwarded& f : forwardedOperations())
        EXPECT_TRUE(f.idle(engine)) << f.name;
    // Checked after the loop on purpose: none of the forwarded calls may have created the store as
    // a side effect.
    EXPECT_EQ(engine.SQLiteAccess(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

// Follows one store through creation, nested use, closing and reopening by a bracket.
TEST_F(DBEngineTest, OpensCreatesAndBracketsTheStore) {
    // The folder "db" does not exist yet, so opening has to create both it and the database file.
    engine.SetDatabasePath(AnsiString(program.filePath(QStringLiteral("db"))));
    ASSERT_TRUE(engine.OpenDatabase());
    EXPECT_TRUE(engine.Active());
    EXPECT_TRUE(QFileInfo::exists(databaseFile()));
    EXPECT_EQ(engine.SQLiteAccess()->SQLiteManager.SQLiteTables.Count(), 13); // twelve and sqlite_sequence

    TTransferPatient patient;
    patient.SetAISID("4711");
    ASSERT_TRUE(engine.AddPatient(&patient));
    int inc = 0;
    QString id;
    EXPECT_TRUE(engine.PatientExistOverAISID(QStringLiteral("4711"), inc, id));
    EXPECT_FALSE(engine.PatientExistOverAISID(QString(), inc, id));
    EXPECT_EQ(inc, patient.DBInc()); // the empty key never reached the store

    // An inner bracket does not close the store under the outer one.
    {
        // The store is already open here, so Opened() reports that it is usable, not that this
        // bracket was the one to open it.
        TDBEngineBracket inner(engine);
        EXPECT_TRUE(inner.Opened());
    }
    EXPECT_TRUE(engine.Active());
    EXPECT_TRUE(engine.SQLiteAccess()->Connected());
    EXPECT_TRUE(engine.CloseDatabase());
    EXPECT_FALSE(engine.Active());
    // Closing disconnects the store object but keeps it, so SQLiteAccess() can still be
    // dereferenced here, unlike before the first opening.
    EXPECT_FALSE(engine.SQLiteAccess()->Connected());
    // The patient is still in the file; the lookup fails only because the engine is inactive.
    EXPECT_FALSE(engine.PatientExistOverAISID(QStringLiteral("4711"), inc, id));

    {
        // The engine is closed at this point, so this bracket opens the store itself and closes it
        // at the end of the block, which the check after the block confirms.
        TDBEngineBracket bracket(engine);
        // The patient was stored without names. The display string has the form "Nachname,
        // Vorname", so with both empty it begins with the comma.
        EXPECT_TRUE(engine.GetPatientDisplayStringOverDBInc(patient.DBInc()).startsWith(QLatin1Char(',')));
        // The one operation whose name differs from the store's.
        TTransferDocument document;
        document.SetDocumentKorvantaID("DOC");
        ASSERT_TRUE(engine.AddInputDocument(&document));
        ASSERT_TRUE(engine.UpdateImputDocumentGesichtet(document.DBInc(), true));
        // Only documents marked as seen get into this list, so a count of 1 shows that the update
        // above reached the row.
        TViewDocumentItems seen;
        engine.FillGesichteteDokumente(&seen);
        EXPECT_EQ(seen.Count(), 1);
    }
    EXPECT_FALSE(engine.Active());
    EXPECT_TRUE(messages.isEmpty());
}

// For an engine kind without a store, the result of OpenDatabase and the Active() state differ:
// opening returns false, yet the engine counts as active until CloseDatabase. Callers must not
// take one for the other.
TEST_F(DBEngineTest, EnginesWithoutAStore) {
    engine.SetEngine(dbeOracle);
    EXPECT_FALSE(engine.OpenDatabase());
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(engine.Active());
    for (const Forwarded& f : forwardedOperations()) {
        // ExecSql is the one entry whose idle result is not asserted for this engine kind.
        if (QLatin1String(f.name) != QLatin1String("ExecSql")) {
            EXPECT_TRUE(f.idle(engine)) << f.name;
        }
    }
    // Still the single message from opening: the forwarded calls must not show one each.
    EXPECT_EQ(messages.size(), 1);
    engine.CloseDatabase();
    EXPECT_FALSE(engine.Active());

    // Cleared so that the second engine kind is counted from zero. It differs from the first in
    // showing no message when opening fails.
    messages.clear();
    engine.SetEngine(dbeMicrosoftSQLServer);
    EXPECT_FALSE(engine.OpenDatabase());
    EXPECT_TRUE(engine.Active());
    // Returns false as well, but still resets the active state.
    EXPECT_FALSE(engine.CloseDatabase());
    EXPECT_FALSE(engine.Active());
    EXPECT_FALSE(engine.CreateDatabase());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(engine.SQLiteAccess(), nullptr);
}

// Covers the Changed flag as well as the file, since both depend on what the setters do.
TEST_F(DBEngineTest, SettingsFileRoundTrips) {
    engine.Changed = false;
    // Setting the value that is already there must not mark the settings as changed; the different
    // values below must.
    engine.SetDatabasePath(engine.DatabasePath());
    EXPECT_FALSE(engine.Changed);
    engine.SetNewEngine(dbeOracle);
    engine.SetBackupPath(AnsiString("/backup"));
    engine.SetDatabasePath(AnsiString("/data/Database"));
    EXPECT_TRUE(engine.Changed);
    const QString file = KorvantaClientManager().GetDatabaseEngineBinFile();
    EXPECT_EQ(file, tree.Path(QStringLiteral("Database/DatabaseEngine.Bin")));
    ASSERT_TRUE(engine.SaveToFile(file));

    // A second engine, so the values checked below can only come from the file and not from what
    // was set above.
    TDBEngine loaded;
    ASSERT_TRUE(loaded.LoadFromFile(file));
    EXPECT_EQ(loaded.NewEngine(), dbeOracle);
    EXPECT_EQ(loaded.BackupPath(), AnsiString("/backup"));
    EXPECT_EQ(loaded.DatabasePath(), AnsiString("/data/Database"));
    // The stored choice of a new engine is loaded as NewEngine only; the engine in use stays
    // SQLite, and loading opens nothing.
    EXPECT_EQ(loaded.Engine(), dbeSQLite);
    EXPECT_FALSE(loaded.Active());
}

TEST_F(DBEngineTest, MarkerFilesActAtStart) {
    // The path goes through the options and not through SetDatabasePath, because OpenAtStart takes
    // the database folder from there.
    Options().SetDatabaseEngineFolder(AnsiString(program.filePath(QStringLiteral("db"))));
    EXPECT_FALSE(engine.CreateDatabase());
    EXPECT_FALSE(engine.Tracing());
    touch("DBEngine.txt");
    // CreateDatabase returns false with and without the marker; what the marker changes is
    // Tracing().
    EXPECT_FALSE(engine.CreateDatabase());
    EXPECT_TRUE(engine.Tracing());

    ASSERT_TRUE(engine.OpenAtStart(true));
    TTransferPatient patient;
    // The first patient of a new file gets key 1, which the insurance row below refers to.
    ASSERT_TRUE(engine.AddPatient(&patient));
    int rows = 0;
    ASSERT_TRUE(engine.ExecuteSQLStatement(
        QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (1, 'A1')"), rows));
    engine.CloseDatabase();

    // Without the marker, the insurances stay; with it, every client start empties the table.
    const auto insurances = [&] {
        // Starts at -1 so that a query that failed cannot pass for an empty table. The helper also
        // closes the store, so each use needs an OpenAtStart before it.
        int count = -1;
        EXPECT_TRUE(engine.OpenSQLStatement(QStringLiteral("Select * from Insurance"), count));
        engine.CloseDatabase();
        return count;
    };
    ASSERT_TRUE(engine.OpenAtStart(true));
    EXPECT_EQ(insurances(), 1);
    touch("DeleteTableInsurance.txt");
    ASSERT_TRUE(engine.OpenAtStart(false)); // the service has no such step
    EXPECT_EQ(insurances(), 1);
    ASSERT_TRUE(engine.OpenAtStart(true));
    EXPECT_EQ(insurances(), 0);
    // The marker is left in place, which is why the table is emptied again at each later client
    // start.
    EXPECT_TRUE(QFileInfo::exists(program.filePath(QStringLiteral("DeleteTableInsurance.txt"))));
    // Each bracket opened during the starts and the emptying must have been closed again, or a
    // later close would not really close the store.
    EXPECT_EQ(engine.SQLiteAccess()->SQLiteManager.OpenBrackets(), 0);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(DBEngineTest, FailedStartIsReportedByTheServiceAndShownByTheClient) {
    // A file that is no database.
    const QString folder = program.filePath(QStringLiteral("db"));
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile bad(folder + QStringLiteral("/KorvantaClient.Fdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The content matters: SQLite takes a file of length zero for a new, empty database, while
    // 4096 bytes without its header are refused.
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    Options().SetDatabaseEngineFolder(AnsiString(folder));
    // As a service, the failure goes to the protocol as exactly one error and no message is shown.
    EXPECT_FALSE(engine.OpenAtStart(false));
    EXPECT_FALSE(engine.Active());
    EXPECT_EQ(recorder.Texts(ptError).size(), 1);
    EXPECT_TRUE(messages.isEmpty());

    // The client shows it instead, and runs on.
    recorder.Clear();
    // Skips the waiting between attempts. It can be set only now, since the store object does not
    // exist before the first attempt to open it.
    engine.SQLiteAccess()->SQLiteManager.OnRetryWait = [](int) {};
    EXPECT_FALSE(engine.OpenAtStart(true));
    EXPECT_EQ(messages.size(), 1);
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());
}

} // namespace

namespace {

// The main window's patient through the program's facade: read and written back, the store closed
// again afterwards every time.
TEST(ActivePatientTest, LoadsAndSavesThroughTheFacadeAndClosesItAgain) {
    QTemporaryDir dir;
    // This is the shared engine that TActivePatient uses, not a local one, so its path has to be
    // set before the first opening.
    DBEngine().SetDatabasePath(AnsiString(dir.path()));
    ASSERT_TRUE(DBEngine().OpenDatabase());
    TTransferPatient stored;
    stored.SetNachname("Muster");
    stored.SetVorname("Erika");
    stored.TransferInsuranceList()->Add()->SetKassenName("AOK");
    // The patient goes first, because storing it sets the DBInc that ties the insurance row to it.
    ASSERT_TRUE(DBEngine().AddPatient(&stored));
    ASSERT_TRUE(DBEngine().AddInsurance(&stored, stored.TransferInsuranceList()->Items(0)));
    DBEngine().CloseDatabase();
    // Makes sure that Load below has to open the store by itself.
    ASSERT_FALSE(DBEngine().Active());

    TActivePatient& active = ActivePatient();
    active.SetDBInc(stored.DBInc());
    ASSERT_TRUE(active.Load());
    EXPECT_FALSE(DBEngine().Active());
    EXPECT_EQ(active.Nachname(), AnsiString("Muster"));
    ASSERT_EQ(active.TransferInsuranceList()->Count(), 1);
    EXPECT_EQ(active.TransferInsuranceList()->Items(0)->KassenName(), AnsiString("AOK"));

    active.SetNachname("Neumann");
    ASSERT_TRUE(active.Save());
    EXPECT_FALSE(DBEngine().Active());
    {
        // Reads the row back through the facade, not from the active object, so the new name must
        // have reached the file. The direct call needs a bracket because Save has closed the
        // store.
        TDBEngineBracket bracket(DBEngine());
        EXPECT_EQ(DBEngine().FillTransferPatient(stored.DBInc())->Nachname(), AnsiString("Neumann"));
    }

    // No patient has this key. A failed load must close the store again just like a successful
    // one.
    active.SetDBInc(stored.DBInc() + 100);
    EXPECT_FALSE(active.Load());
    EXPECT_FALSE(DBEngine().Active());

    // The active patient and the engine are shared with later tests. Both are put back here, while
    // the temporary folder the engine still points to exists.
    active.SetDBInc(0);
    active.TransferInsuranceList()->Clear();
    ResetDBEngine();
}

} // namespace

namespace {

// One INSERT, run once through each road that reaches the store's ExecSql, adds one row and counts
// one changed row, whatever follows it in the text.
TEST_F(DBEngineTest, OneInsertAddsOneRowOnEveryRoad) {
    engine.SetDatabasePath(AnsiString(program.filePath(QStringLiteral("db"))));
    ASSERT_TRUE(engine.OpenDatabase());
    // Both references belong to the store object, which stays in place until the test ends.
    TSQLiteManager& manager = engine.SQLiteAccess()->SQLiteManager;
    const TTable& insurance = engine.SQLiteAccess()->tblInsurance;
    struct Road {
        const char* Name;
        std::function<bool(const QString& Sql)> Run;
    };
    const Road roads[] = {
        {"TDBEngine::ExecSql", [&](const QString& Sql) { return engine.ExecSql(Sql); }},
        {"TDBEngine::ExecuteSQLStatement",
         [&](const QString& Sql) {
             int rows = 0;
             return engine.ExecuteSQLStatement(Sql, rows) && rows == 1;
         }},
        {"TSQLiteManager::ExecSqlEx",
         [&](const QString& Sql) {
             int rows = 0;
             return manager.ExecSqlEx(Sql, rows) && rows == 1;
         }},
        {"TSQLiteManager::ExecSql in a transaction",
         [&](const QString& Sql) {
             // The commit is part of the road, so the row count and GlobalRowsAffected are checked
             // after the transaction has ended.
             TSQLiteTransaction transaction(manager);
             return manager.ExecSql(Sql) && transaction.Commit();
         }},
    };
    for (const Road& road : roads) {
        // SQLite prepares one statement at a time and hands back the rest of the text. A rest of
        // only a line break or a comment must neither run the INSERT again nor reset the count of
        // changed rows.
        for (const char* sql : {"Insert into Insurance (Nachname) values ('Berger')",
                                "Insert into Insurance (Nachname) values ('Berger');\n",
                                "Insert into Insurance (Nachname) values ('Berger'); -- Notiz"}) {
            SCOPED_TRACE(std::string(road.Name) + ": " + sql);
            // Emptied before each of the 12 combinations, so the expected count is 1 and not a
            // running total.
            ASSERT_TRUE(manager.ExecSql(QStringLiteral("Delete from Insurance")));
            EXPECT_TRUE(road.Run(QString::fromLatin1(sql)));
            EXPECT_EQ(manager.TableCount(insurance), 1);
            // Read after TableCount, so counting the rows must not disturb the number left by the
            // INSERT.
            EXPECT_EQ(manager.GlobalRowsAffected, 1);
        }
    }
    // With a parameter, twice the same text: the kept statement runs once per call.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Delete from Insurance")));
    for (const char* name : {"Berger", "Keller"})
        ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into Insurance (Nachname) values (?)"),
                                    {QString::fromLatin1(name)}));
    EXPECT_EQ(manager.TableCount(insurance), 2);
    EXPECT_TRUE(engine.CloseDatabase());
}

} // namespace
