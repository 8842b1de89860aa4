/*
 * Checks TSQLiteManager on real files: opening with retries, counted open brackets, parameters,
 * queries, transactions, schema checks and the wording of reports. The fixture's manager starts
 * closed; openNew opens the file and creates table T, while tests that want a file without T call
 * InitialisizeDatabase themselves. A failure shows in the return value, in the recorder's texts
 * and in the database error files, and the tests compare these together. Where another program's
 * work matters, ExecScript and QueryColumn act on the file by its name beside the manager's
 * connection. The last tests cover text and date helpers that need no database.
 */
#include "SQLiteManager.h"
#include "StoreTestSupport.h"
#include "Table.h"
#include "TestHelpers.h"
#include "text/AnsiString.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sys/stat.h>

using namespace korvanta;
using korvanta::test::QueryColumn;
using korvanta::test::ReportRecorder;
using korvanta::test::StatementTrace;

namespace {

// Base of the plain tests and of the parameterised UnopenableDatabaseTest. The manager is left
// closed so that each test chooses how to open it.
class SQLiteManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Records each pause instead of waiting. An empty list afterwards means that no attempt to
        // open had to be repeated.
        manager.OnRetryWait = [this](int ms) { waits.push_back(ms); };
        // T is the table the checks compare the file with. The third argument of an index item
        // asks for a unique index, which FailingIndexEndsTheCheck relies on.
        table.TableName = QStringLiteral("T");
        table.FieldItems.AddItem(QStringLiteral("Inc"), QStringLiteral("Integer Primary Key AutoIncrement"));
        table.FieldItems.AddItem(QStringLiteral("Name"), QStringLiteral("VarChar"));
        table.FieldItems.AddItem(QStringLiteral("Wert"), QStringLiteral("Float"));
        table.IndexItems.AddItem(QStringLiteral("idx_Inc_T"), QStringLiteral("Inc"), true);
    }

    // Leaves one bracket open, which a test may close itself. The table is created only if the
    // file could be opened.
    bool openNew() {
        return manager.InitialisizeDatabase(fileName, QStringLiteral("SYSDBA"),
                                            QStringLiteral("quellturm")) &&
               manager.CreateTable(table);
    }

    // Gives the first column of all rows as text. A failing query also gives an empty list, so an
    // expected empty result would not prove that the query ran. The manager must be open, as
    // CreateFDQuery gives nullptr otherwise.
    QStringList column(const QString& sql) {
        auto query = manager.CreateFDQuery();
        QStringList values;
        if (!manager.Open(query.get(), sql))
            return values;
        // Open already stands on the first row, so the end is tested before the first Next;
        // otherwise that row would be skipped.
        for (; !query->Eof(); query->Next())
            values.append(query->Fields(0).AsString());
        return values;
    }

    QTemporaryDir dir;
    // The folder Database does not exist yet; opening has to create it, with the rights checked
    // below.
    QString fileName = dir.filePath(QStringLiteral("Database/Test.Fdb"));
    ReportRecorder recorder{dir.filePath(QStringLiteral("Protocol/DBError"))};
    // Declared before manager, whose hook writes to it, so that it is destroyed after the manager.
    std::vector<int> waits;
    TSQLiteManager manager;
    TTable table;
};

TEST_F(SQLiteManagerTest, NewFileIsPrivateAndSharedSafely) {
    ASSERT_TRUE(openNew());
    EXPECT_TRUE(manager.IsOpen());
    EXPECT_TRUE(manager.Connected());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(fileName).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(QFile::encodeName(QFileInfo(fileName).path()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The write-ahead log inherits the file's rights.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QStringLiteral("x")}));
    // SQLite keeps this log beside the file and normally removes it when the last connection
    // closes, so it is looked at after a write and while the manager is open.
    ASSERT_EQ(::stat(QFile::encodeName(fileName + QStringLiteral("-wal")).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Asked through the manager, because busy timeout and locking mode belong to a connection and
    // not to the file. The log lets others read during a write, a locked file is waited for up to
    // 10000 ms, and normal locking gives the lock back after each transaction.
    EXPECT_EQ(column(QStringLiteral("pragma journal_mode;")), QStringList{QStringLiteral("wal")});
    EXPECT_EQ(column(QStringLiteral("pragma busy_timeout;")), QStringList{QStringLiteral("10000")});
    EXPECT_EQ(column(QStringLiteral("pragma locking_mode;")), QStringList{QStringLiteral("normal")});
    EXPECT_TRUE(waits.empty());
}

// A plain function pointer, so the lambdas below can capture nothing and get the folder as an
// argument.
struct UnopenableCase {
    const char* name;
    // Prepares the place of the file; returns the file name to open.
    QString (*prepare)(const QTemporaryDir& dir);
};

class UnopenableDatabaseTest : public SQLiteManagerTest,
                               public ::testing::WithParamInterface<UnopenableCase> {};

TEST_P(UnopenableDatabaseTest, ReportsRetriesAndGivesFalse) {
    const QString name = GetParam().prepare(dir);
    // Read before the first attempt, to show at the end that four failed attempts changed nothing.
    const QByteArray before = test::ReadFileBytes(name);

    EXPECT_FALSE(manager.InitialisizeDatabase(name, QStringLiteral("SYSDBA"), QStringLiteral("quellturm")));
    EXPECT_FALSE(manager.IsOpen());
    EXPECT_FALSE(manager.Connected());
    EXPECT_EQ(manager.OpenBrackets(), 0);
    // Three pauses of 1000 ms lie between four attempts; there is none after the last one, so the
    // caller gets its answer at once.
    EXPECT_EQ(waits, (std::vector<int>{1000, 1000, 1000}));

    const QStringList failures = recorder.Texts(ptException);
    // One report per attempt, the repeated ones included.
    ASSERT_EQ(failures.size(), 4);
    for (const QString& f : failures)
        EXPECT_TRUE(f.startsWith(QStringLiteral("TSQLiteManager.InitialisizeDatabase... ")))
            << f.toStdString();
    // The note appears once, before the second attempt; the third and fourth add only their
    // failures.
    EXPECT_EQ(recorder.Texts(ptInfo),
              QStringList{QStringLiteral("TSQLiteManager.InitialisizeDatabase... zweiter Versuch...")});
    // Four failures and the second-attempt note, one database error file each.
    EXPECT_EQ(recorder.DBErrorFiles().size(), 5);
    // What stands there is left as it was.
    EXPECT_EQ(test::ReadFileBytes(name), before);

    // A failed open holds no bracket: the caller's close changes nothing.
    EXPECT_TRUE(manager.CloseDatabase());
    EXPECT_EQ(manager.OpenBrackets(), 0);
}

// The last argument names each test after its case. GoogleTest accepts only letters, digits and
// underscores there, so a case name must have no blanks.
INSTANTIATE_TEST_SUITE_P(
    Places, UnopenableDatabaseTest,
    ::testing::Values(UnopenableCase{"FileThatIsNoDatabase",
                                     [](const QTemporaryDir& d) {
                                         const QString name = d.filePath(QStringLiteral("Bad.Fdb"));
                                         // The content must not be empty: SQLite takes an empty
                                         // file for a new database, while 8192 bytes without its
                                         // header are refused.
                                         test::WriteFileBytes(name, QByteArray(8192, 'x'));
                                         return name;
                                     }},
                      UnopenableCase{"FolderThatCannotBeCreated",
                                     [](const QTemporaryDir& d) {
                                         // A plain file stands where the path needs a folder, so
                                         // the folders below it cannot be made.
                                         const QString blocker = d.filePath(QStringLiteral("plain-file"));
                                         test::WriteFileBytes(blocker, "x");
                                         return blocker + QStringLiteral("/Database/KorvantaClient.Fdb");
                                     }},
                      UnopenableCase{"FolderInPlaceOfTheFile",
                                     [](const QTemporaryDir& d) {
                                         // The path exists, but as a folder, which cannot be
                                         // opened as a database file.
                                         const QString name = d.filePath(QStringLiteral("Folder.Fdb"));
                                         QDir().mkpath(name);
                                         return name;
                                     }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SQLiteManagerTest, BracketsAreCounted) {
    ASSERT_TRUE(openNew());
    EXPECT_EQ(manager.OpenBrackets(), 1);
    {
        // Opens a bracket when it is created and closes it at the end of its block: the count goes
        // from 1 to 2 and back to 1.
        const TSQLiteBracket inner(manager);
        EXPECT_TRUE(inner.Opened());
        EXPECT_EQ(manager.OpenBrackets(), 2);
    }
    // The inner close left the outer operation's connection alone.
    EXPECT_TRUE(manager.Connected());
    EXPECT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QStringLiteral("a")}));

    // Kept open across the close on purpose, for the check of a query without its connection.
    auto query = manager.CreateFDQuery();
    ASSERT_TRUE(manager.Open(query.get(), QStringLiteral("Select Name from T")));
    // The count falls from 1 to 0, and only this last close ends the connection.
    EXPECT_TRUE(manager.CloseDatabase());
    EXPECT_FALSE(manager.IsOpen());
    EXPECT_FALSE(manager.Connected());
    // A query that outlived the connection fails instead of touching it.
    EXPECT_FALSE(query->Next());
    // Next also gives false after the last row; the error text shows that this was a failure.
    EXPECT_FALSE(query->LastError().isEmpty());
    EXPECT_FALSE(manager.ExecSql(QStringLiteral("Select 1")));

    // A close without an open bracket does nothing; reopening uses the stored file.
    EXPECT_TRUE(manager.CloseDatabase());
    // Stays at 0 and does not fall below it, so the next open counts from 1 again.
    EXPECT_EQ(manager.OpenBrackets(), 0);
    ASSERT_TRUE(manager.ReOpenDatabase());
    EXPECT_EQ(column(QStringLiteral("Select Name from T")), QStringList{QStringLiteral("a")});
    EXPECT_TRUE(manager.CloseDatabase());
    EXPECT_TRUE(waits.empty());
}

TEST_F(SQLiteManagerTest, ClosedManagerHandsOutNoQuery) {
    EXPECT_EQ(manager.CreateFDQuery(), nullptr);
    EXPECT_EQ(
        recorder.Texts(ptError),
        QStringList{QStringLiteral("TSQLiteManager.CreateFDQuery... FFDConnection.Connected = false!")});
    // -1 says that nothing could be counted, which a caller must tell from 0 for no rows. The list
    // of errors was compared before these calls, so their reports are not part of it.
    EXPECT_EQ(manager.TableCount(table), -1);
    EXPECT_EQ(manager.RowsAffected(QStringLiteral("Select 1")), -1);
    // Nothing was opened before, so there is no stored file to go back to.
    EXPECT_FALSE(manager.ReOpenDatabase());
}

TEST_F(SQLiteManagerTest, FailingStatementWritesAnErrorFileWithoutItsValues) {
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QStringLiteral("a")}));
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QStringLiteral("b")}));
    // The count of the last statement, not the sum of both inserts.
    EXPECT_EQ(manager.GlobalRowsAffected, 1);
    int rows = -1;
    // Without a condition the update reaches both rows, so rows and GlobalRowsAffected become 2.
    ASSERT_TRUE(manager.ExecSqlEx(QStringLiteral("Update T set Wert = ?"), rows, {1.5}));
    EXPECT_EQ(rows, 2);

    // T has no column Unbekannt, so SQLite refuses the statement. It carries a name as a literal,
    // which must not show up in the report or in the error file.
    EXPECT_FALSE(
        manager.ExecSqlEx(QStringLiteral("Update T set Unbekannt = 'Müller' where Wert = 1.5"), rows));
    // The two counts differ after a failure: the caller's is set to 0, the manager's keeps its
    // value.
    EXPECT_EQ(rows, 0);
    // The count of the last successful statement stays.
    EXPECT_EQ(manager.GlobalRowsAffected, 2);
    // The protocol says in German what failed; the engine's text and the statement are for the trace.
    const QString expected =
        QStringLiteral("Eintrag der Tabelle \"T\" konnte nicht gespeichert werden: der Datenbankbefehl ist fehlerhaft");
    // The protocol and the error file get the same text, once each.
    EXPECT_EQ(recorder.Texts(ptException), QStringList{expected});
    EXPECT_EQ(recorder.DBErrorFiles(), QStringList{expected});

    // A query reports its failure alike; its statement goes to the trace only.
    auto query = manager.CreateFDQuery();
    // The condition breaks off after "and", a syntax error. The report of a query names no table,
    // unlike that of the update above.
    EXPECT_FALSE(manager.Open(query.get(), QStringLiteral("Select * from T where Name = 'Müller' and")));
    EXPECT_EQ(recorder.Texts(ptException).last(),
              QStringLiteral("Daten konnten nicht gelesen werden: der Datenbankbefehl ist fehlerhaft"));
    EXPECT_EQ(recorder.Texts(ptError), QStringList());
    EXPECT_EQ(recorder.DBErrorFiles().size(), 2);
}

// A refused statement reaches the protocol as a German report naming what failed and why.
TEST_F(SQLiteManagerTest, ARefusedStatementIsReportedInGermanByWhatFailed) {
    ASSERT_TRUE(openNew());
    // The constraints give the cases their reasons: a key that can be taken twice and a name that
    // must not be empty.
    ASSERT_TRUE(manager.ExecSql(
        QStringLiteral("Create Table Patients (Inc Integer Primary Key, Name VarChar not null unique)")));
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into Patients (Inc, Name) Values (1, 'Berger')")));
    // A null report means that the statement must succeed. The noun follows the table and the verb
    // the kind of statement: Patients gives "Patient", Delete gives "gelöscht", and Create falls
    // back to the general "Datenbankbefehl". "Or replace" does not help against the NULL, as the
    // column has no default. The update with Inc = 3 meets no row, so the name already taken
    // causes no conflict and changing nothing counts as success.
    const struct {
        const char* sql;
        const char* report;
    } cases[] = {
        {"Insert into Patients (Inc, Name) Values (1, 'Keller')",
         "Patient konnte nicht gespeichert werden: ein Eintrag mit diesem Schlüssel ist schon gespeichert"},
        {"insert or replace into Patients (Inc, Name) Values (2, NULL)",
         "Patient konnte nicht gespeichert werden: ein Pflichtfeld ist leer"},
        {"Update Patients set Name = 'Berger' where Inc = 3", nullptr},
        {"Update Patients set Alter = 3", "Patient konnte nicht gespeichert werden: der Datenbankbefehl ist fehlerhaft"},
        {"Delete from Insurance where Inc = 1",
         "Versicherung konnte nicht gelöscht werden: der Datenbankbefehl ist fehlerhaft"},
        {"Create Table Patients (Inc Integer)",
         "Datenbankbefehl konnte nicht ausgeführt werden: der Datenbankbefehl ist fehlerhaft"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so the list below must hold this statement's report and no other.
        recorder.Clear();
        const bool done = manager.ExecSql(QString::fromUtf8(c.sql));
        EXPECT_EQ(done, c.report == nullptr) << c.sql;
        EXPECT_EQ(recorder.Texts(ptException),
                  c.report ? QStringList{QString::fromUtf8(c.report)} : QStringList()) << c.sql;
    }
}

TEST_F(SQLiteManagerTest, ParametersMustMatchTheirStatement) {
    ASSERT_TRUE(openNew());
    // One value too few, and in the next call one too many: both are refused before the statement
    // runs.
    EXPECT_FALSE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)")));
    EXPECT_FALSE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {1, 2}));
    // With parameters a text may hold one statement only. Without them ExecSql does take several,
    // as the set-up of CheckTableFieldsAddsMissingColumnsAndIndexesByName does.
    EXPECT_FALSE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?); Drop Table T"), {1}));
    // A list of strings is no kind of value that a column can hold, so it is refused and not
    // stored as something else.
    EXPECT_FALSE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"),
                                 {QVariant::fromValue(QStringList())}));
    // 0 and not -1 shows two things: no insert ran, and T was not dropped.
    EXPECT_EQ(manager.TableCount(table), 0);
    EXPECT_EQ(recorder.Texts(ptException).size(), 4);

    // A query holds one statement: a second one may not hide behind it.
    auto query = manager.CreateFDQuery();
    EXPECT_FALSE(manager.Open(query.get(), QStringLiteral("Select * from T; Drop Table T")));
    EXPECT_TRUE(manager.TableExist(table));
    // TableExist answers from the manager's own list of tables, so the file itself is asked as
    // well.
    EXPECT_EQ(column(QStringLiteral("Select count(*) from sqlite_master where name = 'T'")),
              QStringList{QStringLiteral("1")});
}

TEST_F(SQLiteManagerTest, RepeatedStatementsFollowSchemaChanges) {
    ASSERT_TRUE(openNew());
    // The same text is used throughout, so each call may meet the statement prepared for an
    // earlier one.
    const QString insert = QStringLiteral("Insert into T (Name) Values (?)");
    ASSERT_TRUE(manager.ExecSql(insert, {QStringLiteral("a")}));
    ASSERT_TRUE(manager.ExecSql(insert, {QStringLiteral("b")}));
    // The statement kept prepared meets a table built anew, with another column order.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Drop Table T")));
    // With T gone the insert must fail and not run on the old table's statement.
    EXPECT_FALSE(manager.ExecSql(insert, {QStringLiteral("lost")}));
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Create Table T (Extra Integer, Name VarChar)")));
    ASSERT_TRUE(manager.ExecSql(insert, {QStringLiteral("c")}));
    // Name is now the second column. The value must land there, with Extra left NULL, which gives
    // "-c".
    EXPECT_EQ(column(QStringLiteral("Select ifnull(Extra, '-') || Name from T")),
              QStringList{QStringLiteral("-c")});
}

TEST_F(SQLiteManagerTest, QueryNamesTheColumnsOfAnotherProgramsNewSchema) {
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name, Wert) Values ('a', 1.5)")));
    // The other program rebuilds the table while this connection still knows the old schema.
    test::ExecScript(fileName, QStringLiteral("Alter Table T Drop Column Name; Alter Table T Add Neu VarChar;"
                                              "Update T set Neu = 'n';"));
    // SQLite expands the star when it prepares a statement and prepares it again on finding a
    // changed schema. Names taken too early would be Inc, Name and Wert instead of Inc, Wert and
    // Neu.
    auto query = manager.CreateFDQuery();
    ASSERT_TRUE(manager.Open(query.get(), QStringLiteral("Select * from T")));
    EXPECT_EQ(query->FieldByName(QStringLiteral("Wert")).AsFloat(), 1.5);
    EXPECT_EQ(query->FieldByName(QStringLiteral("Neu")).AsString(), QStringLiteral("n"));
    // A column that is gone throws; it does not give an empty value that could pass for data.
    EXPECT_THROW(query->FieldByName(QStringLiteral("Name")), EDatabaseError);
}

// Queries keep their statements prepared by text: two open queries of one text must not share a
// cursor, and a kept statement must name the columns of a schema changed meanwhile.
TEST_F(SQLiteManagerTest, KeptQueryStatementsServeOneQueryAtATimeAndFollowSchemaChanges) {
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values ('a'), ('b')")));
    const QString sql = QStringLiteral("Select * from T order by Inc");
    auto first = manager.CreateFDQuery();
    auto second = manager.CreateFDQuery();
    ASSERT_TRUE(manager.Open(first.get(), sql));
    ASSERT_TRUE(manager.Open(second.get(), sql));
    // Only the second query moves on. With a shared cursor the first would also read "b".
    ASSERT_TRUE(second->Next());
    EXPECT_EQ(first->FieldByName(QLatin1String("Name")).AsString(), QStringLiteral("a"));
    EXPECT_EQ(second->FieldByName(QLatin1String("Name")).AsString(), QStringLiteral("b"));
    // Both are released so that their statement is free to serve the query opened after the schema
    // change.
    first.reset();
    second.reset();

    test::ExecScript(fileName, QStringLiteral("Alter Table T Add Neu VarChar; Update T set Neu = 'n';"));
    auto again = manager.CreateFDQuery();
    ASSERT_TRUE(manager.Open(again.get(), sql));
    // Inc, Name and Wert, plus the new column Neu. A count of 3 would come from the old schema.
    EXPECT_EQ(again->FieldCount(), 4);
    // Field names are found without regard to case, whether given as Latin-1 or as UTF-16 text.
    EXPECT_EQ(again->FieldByName(QLatin1String("NEU")).AsString(), QStringLiteral("n"));
    EXPECT_EQ(again->FieldByName(QStringLiteral("neu")).AsString(), QStringLiteral("n"));
    EXPECT_THROW(again->FieldByName(QLatin1String("Missing")), EDatabaseError);
}

TEST_F(SQLiteManagerTest, ValuesOfEveryKindRoundTrip) {
    ASSERT_TRUE(manager.InitialisizeDatabase(fileName, QString(), QString()));
    ASSERT_TRUE(
        manager.ExecSql(QStringLiteral("Create Table V (I Integer, F Float, T VarChar, B Blob, N VarChar)")));
    // Holds the plain quote and U+00B4, the character ChangeHex39 puts in its place, so a
    // replacement on the way would show.
    const QString text = QStringLiteral("Grüße '; \"x\" \u00B4\u20AC");
    // The length is given because the first byte is zero and would otherwise end the array at
    // once.
    const QByteArray blob("\0\1\2", 3);
    // The first number needs more than 32 bits, the second tests a float beyond a few decimals,
    // and the empty QVariant has to become NULL.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into V Values (?, ?, ?, ?, ?)"),
                                {qint64(1) << 40, 45000.123456789012, text, blob, QVariant()}));
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into V (T, B) Values (?, ?)"),
                                {QVariant::fromValue(AnsiString("Müller")), QByteArray()}));

    auto query = manager.CreateFDQuery();
    // Ordered by rowid, as the checks below depend on which row comes first.
    ASSERT_TRUE(manager.Open(query.get(), QStringLiteral("Select * from V order by rowid")));
    EXPECT_EQ(query->FieldByName(QStringLiteral("i")).AsLargeInt(), qint64(1) << 40);
    // Compared exactly: the value must come back bit for bit, not rounded through a text.
    EXPECT_EQ(query->FieldByName(QStringLiteral("F")).AsFloat(), 45000.123456789012);
    EXPECT_EQ(query->FieldByName(QStringLiteral("T")).AsString(), text);
    EXPECT_EQ(query->FieldByName(QStringLiteral("B")).Value().toByteArray(), blob);
    EXPECT_TRUE(query->FieldByName(QStringLiteral("N")).IsNull());
    EXPECT_THROW(query->FieldByName(QStringLiteral("Missing")), EDatabaseError);
    ASSERT_TRUE(query->Next());
    EXPECT_EQ(query->Fields(2).AsString(), QStringLiteral("Müller"));
    // An empty blob is a value, not NULL.
    EXPECT_FALSE(query->Fields(3).IsNull());
    EXPECT_FALSE(query->Next());
    EXPECT_TRUE(query->Eof());
    EXPECT_EQ(query->RecordCount(), 2);
    // Counting moves the query: it stood at the end and now stands on a row again, so Eof must be
    // asked anew afterwards.
    EXPECT_FALSE(query->Eof());
}

TEST_F(SQLiteManagerTest, LastAutoIncIsTheKeyOfThisConnectionsInsert) {
    ASSERT_TRUE(openNew());
    // Before the first insert there is no key. The answer is -1 with a report, so a caller must
    // test it before using it as a key.
    EXPECT_EQ(manager.GetLastAutoInc(table), -1);
    EXPECT_EQ(recorder.Texts(ptException),
              QStringList{QStringLiteral("select seq from sqlite_sequence fehlgeschlagen!")});
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QStringLiteral("mine")}));

    // Another process inserts in between; the key handed back is still ours.
    test::ExecScript(fileName, QStringLiteral("Insert into T (Name) Values ('theirs');"));
    // The file's sequence has reached 2 through the other insert. Taking the key from there would
    // link later rows to the wrong entry.
    EXPECT_EQ(manager.GetLastAutoInc(table), 1);
    EXPECT_EQ(QueryColumn(fileName, QStringLiteral("Select seq from sqlite_sequence where name = 'T'")),
              QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteManagerTest, CountsRows) {
    ASSERT_TRUE(openNew());
    EXPECT_EQ(manager.TableCount(table), 0);
    for (const char* name : {"a", "b", "c"})
        ASSERT_TRUE(
            manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"), {QString::fromLatin1(name)}));
    EXPECT_EQ(manager.TableCount(table), 3);
    // Of a, b and c the condition leaves two. For a query this is the number of rows it finds, not
    // of rows changed.
    EXPECT_EQ(manager.RowsAffected(QStringLiteral("Select * from T where Name <> ?"), {QStringLiteral("b")}),
              2);
    EXPECT_EQ(manager.RowsAffected(QStringLiteral("Select * from Nothing")), -1);
}

TEST_F(SQLiteManagerTest, TransactionsNestAndRollBack) {
    ASSERT_TRUE(openNew());
    // Gives back the result of the insert, so each use can assert that its row really went in
    // before a commit or rollback is judged.
    const auto insert = [&](const char* name) {
        return manager.ExecSql(QStringLiteral("Insert into T (Name) Values (?)"),
                               {QString::fromLatin1(name)});
    };
    {
        // The guard starts a transaction when it is created and rolls it back at the end of its
        // block unless Commit was called.
        TSQLiteTransaction outer(manager);
        ASSERT_TRUE(outer.Active());
        ASSERT_TRUE(insert("kept"));
        {
            // Left without Commit: its own row goes, while "kept" of the outer transaction must
            // survive.
            TSQLiteTransaction inner(manager);
            ASSERT_TRUE(inner.Active());
            EXPECT_EQ(manager.TransactionDepth(), 2);
            ASSERT_TRUE(insert("inner dropped"));
        }
        {
            TSQLiteTransaction inner(manager);
            ASSERT_TRUE(insert("inner kept"));
            ASSERT_TRUE(inner.Commit());
        }
        ASSERT_TRUE(outer.Commit());
    }
    {
        TSQLiteTransaction dropped(manager);
        ASSERT_TRUE(insert("dropped"));
        // Leaves without commit, as an operation does after a failing statement.
    }
    // Every start was matched by an end, the rolled back ones included; a remaining level would
    // keep later changes uncommitted.
    EXPECT_EQ(manager.TransactionDepth(), 0);
    // Of the four inserts, the two whose transactions were committed remain.
    EXPECT_EQ(column(QStringLiteral("Select Name from T order by Inc")),
              (QStringList{QStringLiteral("kept"), QStringLiteral("inner kept")}));
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());

    // Closing the last bracket in the middle of a change rolls it back.
    ASSERT_TRUE(manager.StartTransaction());
    ASSERT_TRUE(insert("lost"));
    ASSERT_TRUE(manager.CloseDatabase());
    EXPECT_EQ(manager.TransactionDepth(), 0);
    // Read from the file after the close: "kept" and "inner kept" are there, "lost" is not.
    EXPECT_EQ(QueryColumn(fileName, QStringLiteral("Select count(*) from T")),
              QStringList{QStringLiteral("2")});
}

TEST_F(SQLiteManagerTest, CheckTableFieldsAddsMissingColumnsAndIndexesByName) {
    ASSERT_TRUE(manager.InitialisizeDatabase(fileName, QString(), QString()));
    // The key column is spelled INC, Name and Wert are missing, and idx_Inc_T lies on Extra
    // instead of Inc.
    ASSERT_TRUE(
        manager.ExecSql(QStringLiteral("Create Table T (INC Integer Primary Key AutoIncrement, Extra Text);"
                                       "Create Index idx_Inc_T on T (Extra);")));
    // This index needs a column that the check itself has to add, so columns must come before
    // indexes.
    table.IndexItems.AddItem(QStringLiteral("idx_Name_T"), QStringLiteral("Name"), false);

    // Set up after the table was made, so the Create statements of the preparation are not in the
    // list.
    const StatementTrace trace(manager.FDConnection()->Handle());
    ASSERT_TRUE(manager.CheckTableFields(table));
    EXPECT_EQ(trace.statements.filter(QStringLiteral("Alter")),
              (QStringList{QStringLiteral("Alter Table T Add Name VarChar;"),
                           QStringLiteral("Alter Table T Add Wert Float;")}));
    // The double blank is part of the expected text. A single statement shows that idx_Inc_T was
    // not created again.
    EXPECT_EQ(trace.statements.filter(QStringLiteral("Create")),
              QStringList{QStringLiteral("Create  Index idx_Name_T on T (Name);")});
    // Names decide: the differently spelled key column and the index on another column stay.
    EXPECT_EQ(column(QStringLiteral("Select name from pragma_index_info('idx_Inc_T')")),
              QStringList{QStringLiteral("Extra")});
    // The order of the reports is the order of the work: both columns, then the index, then its
    // statement.
    EXPECT_EQ(recorder.Texts(ptInfoDetail),
              (QStringList{QStringLiteral("Feld Name wird zu Tabelle T hinzugefügt..."),
                           QStringLiteral("Feld Wert wird zu Tabelle T hinzugefügt..."),
                           QStringLiteral("Index idx_Name_T wird zu Tabelle T hinzugefügt..."),
                           QStringLiteral("Create  Index idx_Name_T on T (Name);")}));

    // A second check finds nothing to do.
    const StatementTrace second(manager.FDConnection()->Handle());
    ASSERT_TRUE(manager.CheckTableFields(table));
    EXPECT_TRUE(second.statements.filter(QStringLiteral("Alter")).isEmpty());
}

TEST_F(SQLiteManagerTest, FailingIndexEndsTheCheck) {
    ASSERT_TRUE(openNew());
    // Two equal names make the unique index below impossible.
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values ('same'), ('same')")));
    table.IndexItems.AddItem(QStringLiteral("idx_Name_T"), QStringLiteral("Name"), true);
    // Could be created without trouble; it is here to show that the check stops at the failing
    // index before it.
    table.IndexItems.AddItem(QStringLiteral("idx_Wert_T"), QStringLiteral("Wert"), false);

    EXPECT_FALSE(manager.CheckTableFields(table));
    ASSERT_EQ(recorder.Texts(ptException).size(), 1);
    EXPECT_TRUE(
        recorder.Texts(ptException)[0].startsWith(QStringLiteral("TSQLiteManager.CheckTableFields... ")));
    // Neither new index is there, so nothing after the failure was carried out.
    EXPECT_EQ(column(QStringLiteral("Select name from pragma_index_list('T') order by name")),
              QStringList{QStringLiteral("idx_Inc_T")});
}

TEST_F(SQLiteManagerTest, TableListIgnoresCase) {
    ASSERT_TRUE(manager.InitialisizeDatabase(fileName, QString(), QString()));
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Create Table t (Inc Integer)")));
    // The table was made by a plain statement, of which the manager's list knows nothing until
    // ReadTables fills it again.
    EXPECT_FALSE(manager.TableExist(table));
    ASSERT_TRUE(manager.ReadTables());
    // The file has "t" and the table object "T"; both name the same table, as in SQLite itself.
    EXPECT_TRUE(manager.TableExist(table));
    ASSERT_TRUE(manager.DropTable(table));
    ASSERT_TRUE(manager.ReadTables());
    EXPECT_EQ(manager.SQLiteTables.Count(), 0);
}

TEST_F(SQLiteManagerTest, ClearTableEmptiesAndCompacts) {
    ASSERT_TRUE(openNew());
    ASSERT_TRUE(manager.ExecSql(QStringLiteral("Insert into T (Name) Values ('a'), ('b')")));
    ASSERT_TRUE(manager.ClearTable(table));
    EXPECT_EQ(manager.TableCount(table), 0);
    ASSERT_TRUE(manager.VACUUM());
    // The list is compared whole: one packing report for both calls together.
    EXPECT_EQ(recorder.Texts(ptInfoDetail), QStringList{QStringLiteral("Datenbank wird gepackt...")});
}

// Each quote becomes U+00B4, two in this text. PrepareDate cuts the time of day off towards zero:
// -1.5 gives -1, where rounding down would give -2.
TEST(SQLiteManagerTextTest, ChangeHex39AndPrepareDate) {
    EXPECT_EQ(TSQLiteManager::ChangeHex39(QStringLiteral("O'Brien's")),
              QStringLiteral("O\u00B4Brien\u00B4s"));
    EXPECT_EQ(TSQLiteManager::PrepareDate(45000.75), 45000.0);
    EXPECT_EQ(TSQLiteManager::PrepareDate(-1.5), -1.0);
}

// One statement and the form in which it may be shown, with a question mark in place of each
// literal value.
struct SQLMaskCase {
    const char* name;
    const char* sql;
    const char* masked;
};

class SQLWithoutValuesTest : public ::testing::TestWithParam<SQLMaskCase> {};

TEST_P(SQLWithoutValuesTest, MasksLiteralValues) {
    // The texts are read as UTF-8, since some cases hold umlauts.
    EXPECT_EQ(SQLWithoutValues(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().masked));
}

// A doubled quote stays inside its text, so 'O''Brien; drop' becomes one mark. In -1e+5 the
// leading minus stays and the exponent goes with the number; digits in names such as T2 or ?3
// stay. Text in double quotes is masked even where it may be a column, because SQLite can read it
// as a string. Comments vanish but the line break after "--" remains, and a text without its
// closing quote is masked to the end.
INSTANTIATE_TEST_SUITE_P(
    Statements, SQLWithoutValuesTest,
    ::testing::Values(
        SQLMaskCase{"PlaceholdersStay", "Update Patients set AISID = ?, Nachname = ?3 where Inc = :inc",
                    "Update Patients set AISID = ?, Nachname = ?3 where Inc = :inc"},
        SQLMaskCase{"TextWithDoubledQuotes", "select * from P where N = 'O''Brien; drop' and V = 'x'",
                    "select * from P where N = ? and V = ?"},
        SQLMaskCase{"Numbers", "Update T set Wert = 45000.5, X = -1e+5, Y = .5, Z = 0x1F where Inc = 7",
                    "Update T set Wert = ?, X = -?, Y = ?, Z = ? where Inc = ?"},
        SQLMaskCase{"NamesWithDigitsStay", "Select idx_2, `Col 3`, [a'b] from T2 limit 10",
                    "Select idx_2, `Col 3`, [a'b] from T2 limit ?"},
        SQLMaskCase{"DoubleQuotedTextIsMasked", "select * from P where N = \"M\"\"üller\" and \"Col\" = 1",
                    "select * from P where N = ? and ? = ?"},
        SQLMaskCase{"BlobsAndComments", "Insert into T Values (X'0A0B') -- Müller\n/* 4711 */;",
                    "Insert into T Values (X?) \n;"},
        SQLMaskCase{"UnterminatedText", "Select 'Müller", "Select ?"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
