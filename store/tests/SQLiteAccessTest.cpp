/*
 * Runs TSQLiteAccess against real database files in temporary folders and compares the file, the
 * traced statements and the recorded reports with fixed expectations. A test starts with an
 * unopened store and calls OpenDatabase and then CheckTables before it works with the tables; a
 * test that needs an older file writes it with ExecScript before opening. StatementTrace needs the
 * handle of an open connection, so it is set up between these two calls and lists what the check
 * ran. What the store left behind is mostly read after CloseDatabase, by file name and not through
 * the store.
 */
#include "SQLiteAccess.h"
#include "StoreTestSupport.h"
#include "text/AnsiCodePage.h"
#include "TestHelpers.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace korvanta;
using korvanta::test::ExecScript;
using korvanta::test::QueryColumn;
using korvanta::test::ReportRecorder;
using korvanta::test::StatementTrace;

namespace {

class SQLiteAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        // An empty hook in place of the pause between two attempts to open; the pauses themselves
        // are checked in the manager's tests.
        store.SQLiteManager.OnRetryWait = [](int) {};
    }

    // Runs the sqlite3 command line program, which must be in the search path. A failure comes
    // back as text: it differs from the golden schema, so the comparison prints the reason.
    QString schemaOf(const QString& fileName) {
        QProcess sqlite;
        sqlite.start(QStringLiteral("sqlite3"), {fileName, QStringLiteral(".schema")});
        // False covers both a program that could not be started and one still running after 10
        // seconds.
        if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0)
            return QStringLiteral("sqlite3 failed: ") + QString::fromLocal8Bit(sqlite.readAllStandardError());
        return QString::fromUtf8(sqlite.readAllStandardOutput());
    }

    // The order of the members counts: recorder, folder and store take their paths from dir, and
    // since members are destroyed in reverse, the store is gone before the folder is deleted.
    QTemporaryDir dir;
    ReportRecorder recorder{dir.filePath(QStringLiteral("Protocol/DBError"))};
    QString folder = dir.filePath(QStringLiteral("Database"));
    TSQLiteAccess store{folder, QStringLiteral("KorvantaClient")};
};

TEST_F(SQLiteAccessTest, NewStoreMatchesTheGoldenSchema) {
    EXPECT_EQ(store.DatabaseFileName(), folder + QStringLiteral("/KorvantaClient.Fdb"));
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    store.CloseDatabase();

    const QString file = store.DatabaseFileName();
    // The whole text is compared, layout included, so a changed table definition needs the same
    // change in KorvantaClient.schema.
    EXPECT_EQ(schemaOf(file), QString::fromUtf8(test::ReadFileBytes(test::TestDataPath(
                                  KORVANTA_TEST_DATA_DIR, QStringLiteral("KorvantaClient.schema")))));
    EXPECT_EQ(QueryColumn(file, QStringLiteral("Select count(*) from sqlite_master where type = 'index'")),
              QStringList{QStringLiteral("38")});

    // The mask drops the file type and keeps the permission bits: 0600 and 0700 leave file and
    // folder to their owner alone.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(folder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(recorder.Texts(ptDebug), QStringList{QStringLiteral("Open SQLite-Database KorvantaClient")});
    QStringList checked;
    // Built from the store's own order, so this checks one report per table and its place in the
    // sequence, not which tables there are.
    for (const TTable* t : store.TablesInCheckOrder())
        checked.append(QStringLiteral("Tabelle ") + t->TableName + QStringLiteral(" wird überprüft..."));
    EXPECT_EQ(recorder.Texts(ptInfo), checked);
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());
}

TEST_F(SQLiteAccessTest, OlderFileIsUpgradedInPlace) {
    // The script is run before the store opens, so the folder that OpenDatabase makes for a new
    // store has to be created here.
    QDir().mkpath(folder);
    const QString file = store.DatabaseFileName();
    ExecScript(file, QString::fromUtf8(test::ReadFileBytes(
                         test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("older-store.sql")))));

    ASSERT_TRUE(store.OpenDatabase());
    QStringList statements;
    {
        // The trace is tied to the connection's handle, so its block ends before CloseDatabase and
        // the list is copied out.
        const StatementTrace trace(store.SQLiteManager.FDConnection()->Handle());
        ASSERT_TRUE(store.CheckTables());
        statements = trace.statements;
    }
    store.CloseDatabase();

    // The filter finds the word anywhere in a statement and respects case. Two hits mean that just
    // the two missing columns were added.
    EXPECT_EQ(statements.filter(QStringLiteral("Alter")),
              (QStringList{QStringLiteral("Alter Table Patients Add BSNR VarChar;"),
                           QStringLiteral("Alter Table Karte Add IsExport Integer;")}));
    EXPECT_TRUE(recorder.Texts(ptInfoDetail)
                    .contains(QStringLiteral("Feld IsExport wird zu Tabelle Karte hinzugefügt...")));
    // Rows kept; the new column is empty in them.
    EXPECT_EQ(
        QueryColumn(file, QStringLiteral("Select Text || '|' || Datum || '|' || ifnull(IsExport, 'null') "
                                         "from Karte order by Inc")),
        (QStringList{QStringLiteral("Befund vom Labor|45000.5|null"),
                     QStringLiteral("Röntgenbefund|45001.25|null")}));
    EXPECT_EQ(QueryColumn(file, QStringLiteral("Select Nachname from Patients")),
              QStringList{QStringLiteral("Mustermann")});
    // The index under the expected name stays on its old column; the missing ones were added.
    EXPECT_EQ(
        QueryColumn(file, QStringLiteral("Select name from pragma_index_info('idx_PatientenInc_Insurance')")),
        QStringList{QStringLiteral("AISID")});
    // As many as in a new store: the index kept on its old column counts under its name like the
    // others.
    EXPECT_EQ(QueryColumn(file, QStringLiteral("Select count(*) from sqlite_master where type = 'index'")),
              QStringList{QStringLiteral("38")});
    EXPECT_EQ(QueryColumn(file, QStringLiteral("Select count(*) from sqlite_master where type = 'table'")),
              QStringList{QStringLiteral("13")});
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

// The older store form is UTF-8 of Windows-1252 text, as the older writer bound its 8-bit texts:
// a store in it gets the mark of the text form once, in the check's transaction, without a row
// rewritten, and reads every character of the page as it was; a mark of a later version stays.
TEST_F(SQLiteAccessTest, StoreOfTheOlderTextFormIsMarkedOnceAndItsRowsReadAsTheyWere) {
    // Bytes 1 to 255. Zero is left out because SQLite reads the text of a statement only up to a
    // NUL.
    QByteArray page;
    for (int b = 1; b < 256; ++b)
        page.append(char(b));
    const struct {
        const char* name;
        int markBefore;
        int markAfter;
        int marksWritten;
        int warnings;
    } cases[] = {
        {"older form", 0, TSQLiteAccess::TextFormUnicode, 1, 0},
        {"marked", TSQLiteAccess::TextFormUnicode, TSQLiteAccess::TextFormUnicode, 0, 0},
        {"later version", 7, 7, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseDir;
        // Each case has its own folder and store, while the recorder is the fixture's and collects
        // the reports of all cases.
        TSQLiteAccess old{caseDir.filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient")};
        old.SQLiteManager.OnRetryWait = [](int) {};
        QDir().mkpath(caseDir.filePath(QStringLiteral("Database")));
        const QString file = old.DatabaseFileName();
        // The arg calls apply to the appended text only, not to the script from the file. The page
        // goes in first; its percent sign is followed by '&', not by a digit, so the second call
        // still finds just %2. Quotes are doubled to stay inside the literal. The row gets no
        // AISID, by which the query below finds it.
        ExecScript(file, QString::fromUtf8(test::ReadFileBytes(
                             test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("older-store.sql")))) +
                             QStringLiteral("Insert into Patients (Vorname, Nachname) Values ('%1', 'Żółć');"
                                            "pragma user_version = %2;")
                                 .arg(Windows1252ToUnicode(page).replace(u'\'', QStringLiteral("''")))
                                 .arg(c.markBefore));
        // Remembered because warnings of earlier cases are still in the list; the difference
        // belongs to this case.
        const qsizetype warningsBefore = recorder.Texts(ptWarning).size();

        ASSERT_TRUE(old.OpenDatabase());
        QStringList statements;
        {
            const StatementTrace trace(old.SQLiteManager.FDConnection()->Handle());
            ASSERT_TRUE(old.CheckTables());
            statements = trace.statements;
        }
        EXPECT_EQ(old.TextForm(), c.markAfter);
        EXPECT_EQ(statements.filter(QStringLiteral("user_version =")).size(), c.marksWritten);
        // Anchored at the start of the statement, so this rules out rewritten rows while the Alter
        // statements for missing columns may still run.
        EXPECT_TRUE(statements.filter(QRegularExpression(QStringLiteral("^\\s*(Update|Insert|Delete)"),
                                                         QRegularExpression::CaseInsensitiveOption))
                        .isEmpty());
        EXPECT_EQ(recorder.Texts(ptWarning).size() - warningsBefore, c.warnings);

        auto query = old.SQLiteManager.CreateFDQuery();
        ASSERT_TRUE(old.SQLiteManager.Open(query.get(),
                                           QStringLiteral("Select Vorname, Nachname from Patients where AISID is null")));
        ASSERT_FALSE(query->Eof());
        const AnsiString vorname = query->Fields(0).AsAnsiString();
        // All 255 bytes went in as Unicode text and must come back the same, including the five
        // codes to which Windows-1252 gives no character.
        EXPECT_EQ(vorname.bytes(), page);
        EXPECT_FALSE(vorname.hasLettersBeyondCodePage());
        // A letter beyond the page, which the older version never wrote, reads as it stands.
        EXPECT_EQ(query->Fields(1).AsAnsiString().toQString(), QString::fromUtf8("Żółć"));
        // The query is released while its connection is still open, before the store is closed.
        query.reset();

        // Opened again, by the other program: nothing more to do.
        old.CloseDatabase();
        ASSERT_TRUE(old.OpenDatabase());
        {
            const StatementTrace trace(old.SQLiteManager.FDConnection()->Handle());
            ASSERT_TRUE(old.CheckTables());
            EXPECT_TRUE(trace.statements.filter(QStringLiteral("user_version =")).isEmpty());
        }
        old.CloseDatabase();
    }
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

TEST_F(SQLiteAccessTest, TableInSmallLettersCountsAsPresent) {
    QDir().mkpath(folder);
    // SQLite ignores case in table names, so creating Patients beside this table would fail. The
    // check has to find it and add the other columns to it.
    ExecScript(store.DatabaseFileName(), QStringLiteral("Create Table patients (inc Integer Primary Key);"));
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    store.CloseDatabase();
    // Like ignores the case of ASCII letters and would list both spellings; the single hit shows
    // one table, under its old name.
    EXPECT_EQ(
        QueryColumn(
            store.DatabaseFileName(),
            QStringLiteral("Select name from sqlite_master where type = 'table' and name like 'patients'")),
        QStringList{QStringLiteral("patients")});
    EXPECT_TRUE(recorder.Texts(ptError).isEmpty());
}

TEST_F(SQLiteAccessTest, HostileValuesAreStoredAsValues) {
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    // Both texts hold a quote, a closing bracket and a further statement. Pasted into SQL they
    // would end the literal; as bound values they must come back letter by letter.
    const QString hostile = QStringLiteral("O'Brien \"Bob\"; x'); drop table Patienten; --");
    const QString hostile2 = QStringLiteral("'); drop table Patients; --");
    ASSERT_TRUE(store.SQLiteManager.ExecSql(QStringLiteral("Insert into Patients (Nachname, Vorname, AISID) "
                                                           "Values (?, ?, ?)"),
                                            {hostile, hostile2, QStringLiteral("1")}));
    int rows = 0;
    // The same text bound in the condition finds its row, so it is compared as it was stored.
    ASSERT_TRUE(
        store.OpenSQLStatement(QStringLiteral("Select * from Patients where Nachname = ?"), rows, {hostile}));
    EXPECT_EQ(rows, 1);

    auto query = store.SQLiteManager.CreateFDQuery();
    ASSERT_TRUE(
        store.SQLiteManager.Open(query.get(), QStringLiteral("Select Nachname, Vorname from Patients")));
    EXPECT_EQ(query->FieldByName(QStringLiteral("Nachname")).AsString(), hostile);
    EXPECT_EQ(query->FieldByName(QStringLiteral("Vorname")).AsString(), hostile2);
    query.reset();
    store.CloseDatabase();
    // The count of a new store: no table was dropped.
    EXPECT_EQ(QueryColumn(store.DatabaseFileName(),
                          QStringLiteral("Select count(*) from sqlite_master where type = 'table'")),
              QStringList{QStringLiteral("13")});
}

TEST_F(SQLiteAccessTest, RawStatementsReportTheirOutcome) {
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    for (const char* ais : {"1", "2", "3"})
        ASSERT_TRUE(store.SQLiteManager.ExecSql(
            QStringLiteral("Insert into Patients (AISID, Ort) Values (?, 'Kiel')"),
            {QString::fromLatin1(ais)}));
    // Starts at a count that no result can have, so a call that leaves rows untouched is noticed.
    int rows = -1;
    EXPECT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Patients"), rows));
    EXPECT_EQ(rows, 3);
    EXPECT_TRUE(store.ExecuteSQLStatement(
        QStringLiteral("Update Patients set Ort = 'Bonn' where AISID <> '2'"), rows));
    // Of the keys 1, 2 and 3 the condition leaves 1 and 3.
    EXPECT_EQ(rows, 2);

    // A statement that fails is a failure, with the manager's report.
    EXPECT_FALSE(store.OpenSQLStatement(QStringLiteral("Selec * from Patients"), rows));
    // A failure sets the count to 0; the 2 of the update before must not remain.
    EXPECT_EQ(rows, 0);
    EXPECT_FALSE(store.ExecuteSQLStatement(QStringLiteral("Update Nothing set X = 1"), rows));
    EXPECT_EQ(rows, 0);
    // A change given as a query is refused, not run (and not run again to count its rows).
    EXPECT_FALSE(store.OpenSQLStatement(QStringLiteral("Update Patients set Ort = 'Rom'"), rows));
    EXPECT_FALSE(store.OpenSQLStatement(
        QStringLiteral("Insert into Patients (AISID) Values ('4') Returning Inc"), rows));
    // One report for each of the four calls above, the refused changes included.
    EXPECT_EQ(recorder.Texts(ptException).size(), 4);
    // No row in Rom shows that the update did not run, and three rows below show the same for the
    // insert.
    ASSERT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Patients where Ort = 'Rom'"), rows));
    EXPECT_EQ(rows, 0);
    ASSERT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Patients"), rows));
    EXPECT_EQ(rows, 3);
}

TEST_F(SQLiteAccessTest, ReopensTheSameFileAfterClosing) {
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    ASSERT_TRUE(store.CloseDatabase());
    EXPECT_FALSE(store.Connected());
    // Takes no file name: the store opens the file it had before.
    ASSERT_TRUE(store.ReOpenDatabase());
    EXPECT_TRUE(store.Connected());
    // Here 0 means a table that is there and empty; a table that cannot be counted gives -1.
    EXPECT_EQ(store.SQLiteManager.TableCount(store.tblZiffern), 0);
    ASSERT_TRUE(store.CloseDatabase());
}

} // namespace
