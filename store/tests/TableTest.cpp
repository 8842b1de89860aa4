/*
 * Checks the SQL text a table description renders for SQLite, MSSQL and MySQL. One sample table
 * feeds a parameterised test whose cases pair a dialect and its extension strings with the exact
 * statements expected; plain tests cover a table without columns, an unknown dialect and the
 * lookup by name. Statements are compared whole, so blanks, line breaks and semicolons are part of
 * what is fixed here.
 */
#include "Table.h"
#include "StoreTestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReportRecorder;

namespace {

// T (A Integer, B VarChar) with a unique and a non-unique index.
TTable sampleTable() {
    TTable t;
    t.TableName = QStringLiteral("T");
    t.FieldItems.AddItem(QStringLiteral("A"), QStringLiteral("Integer"));
    t.FieldItems.AddItem(QStringLiteral("B"), QStringLiteral("VarChar"));
    // The last argument makes the index unique. With false the word is left empty but its blanks
    // stay, which is why the expected texts hold two blanks, as in "Create  Index".
    t.IndexItems.AddItem(QStringLiteral("idx_A_T"), QStringLiteral("A"), true);
    t.IndexItems.AddItem(QStringLiteral("idx_AB_T"), QStringLiteral("A,B"), false);
    return t;
}

class TableTest : public ::testing::Test {
protected:
    // Must stay ahead of the recorder, whose initialiser already asks it for a path; members are
    // built in the order they are declared.
    QTemporaryDir dir;
    ReportRecorder recorder{dir.filePath(QStringLiteral("DBError"))};
};

// The name becomes part of the test's name, so it must be unique and consist of letters and
// digits. The first extension goes behind the columns inside the brackets, the second behind the
// closing bracket.
struct RenderCase {
    const char* name;
    const char* dbms;
    const char* extended;
    const char* extended2;
    const char* table;
    const char* indexes;
};

class TableRenderingTest : public TableTest, public ::testing::WithParamInterface<RenderCase> {};

TEST_P(TableRenderingTest, RendersTableAndIndexStatements) {
    const RenderCase& c = GetParam();
    TTable t = sampleTable();
    t.CreateTableExtendedString = QString::fromUtf8(c.extended);
    t.CreateTableExtendedString2 = QString::fromUtf8(c.extended2);
    // The second argument must leave no trace in the statement; its text would show up if it did.
    EXPECT_EQ(t.GetSQLTableStruc(QString::fromUtf8(c.dbms), QStringLiteral("ignored")),
              QString::fromUtf8(c.table));
    EXPECT_EQ(t.GetSQLTableIndexStruc(QString::fromUtf8(c.dbms)), QString::fromUtf8(c.indexes));
}

// Dialect names match in any case, as "sqlite" and "MySql" show. SQLite drops both extensions,
// MySQL drops the second one and renders no indexes. Index statements each end in a semicolon and
// are joined by a carriage return and line feed.
INSTANTIATE_TEST_SUITE_P(
    Dialects, TableRenderingTest,
    ::testing::Values(
        RenderCase{"SQLite", "SQLite", ",ignored", "ignored",
                   "Create Table if not exists T (A Integer,B VarChar);",
                   "Create Unique Index idx_A_T on T (A);\r\nCreate  Index idx_AB_T on T (A,B);"},
        RenderCase{"SQLiteInSmallLetters", "sqlite", "", "",
                   "Create Table if not exists T (A Integer,B VarChar);",
                   "Create Unique Index idx_A_T on T (A);\r\nCreate  Index idx_AB_T on T (A,B);"},
        RenderCase{"MSSQL", "MSSQL", "", "", "Create Table [dbo].[T] (A Integer,B VarChar)",
                   "CREATE Unique NONCLUSTERED INDEX [idx_A_T] ON [dbo].[T] (A);\r\n"
                   "CREATE  NONCLUSTERED INDEX [idx_AB_T] ON [dbo].[T] (A,B);"},
        // The extension keeps the comma behind the last column and is not checked: two commas.
        RenderCase{
            "MSSQLWithExtensions", "MSSQL", ",CONSTRAINT PK_T PRIMARY KEY (A)", " ON [PRIMARY]",
            "Create Table [dbo].[T] (A Integer,B VarChar,,CONSTRAINT PK_T PRIMARY KEY (A)) ON [PRIMARY]",
            "CREATE Unique NONCLUSTERED INDEX [idx_A_T] ON [dbo].[T] (A);\r\n"
            "CREATE  NONCLUSTERED INDEX [idx_AB_T] ON [dbo].[T] (A,B);"},
        RenderCase{"MYSQLWithExtensions", "MySql", "PRIMARY KEY (A)", " ignored",
                   "Create Table T (A Integer,B VarChar,PRIMARY KEY (A))", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TableTest, TableWithoutColumnsKeepsEmptyBrackets) {
    TTable t;
    t.TableName = QStringLiteral("T");
    EXPECT_EQ(t.GetSQLTableStruc(QStringLiteral("SQLite")),
              QStringLiteral("Create Table if not exists T ();"));
    EXPECT_EQ(t.GetSQLTableIndexStruc(QStringLiteral("SQLite")), QString());
}

TEST_F(TableTest, UnknownDialectGivesNothingAndReportsIt) {
    const TTable t = sampleTable();
    EXPECT_EQ(t.GetSQLTableStruc(QStringLiteral("Oracle")), QString());
    EXPECT_EQ(t.GetSQLTableIndexStruc(QStringLiteral("Oracle")), QString());
    // MYSQL renders a table but no indexes.
    EXPECT_EQ(t.GetSQLTableIndexStruc(QStringLiteral("MYSQL")), QString());
    // Three calls fail, so the same text is expected three times: once from the table method and
    // twice from the index method, which reports in the same words.
    const QStringList expected(3, QStringLiteral("TTable.GetSQLTableStruc... unbekanntes DBMS!"));
    EXPECT_EQ(recorder.Texts(ptError), expected);
    EXPECT_TRUE(recorder.DBErrorFiles().isEmpty());
}

TEST_F(TableTest, IndexOfNameIgnoresCaseAndFindsTheFirst) {
    TTable t = sampleTable();
    // This third field differs from the first only in case, so looking up "a" must give 0 and not
    // 2.
    t.FieldItems.AddItem(QStringLiteral("a"), QStringLiteral("Float"));
    EXPECT_EQ(t.FieldItems.IndexOfName(QStringLiteral("b")), 1);
    EXPECT_EQ(t.FieldItems.IndexOfName(QStringLiteral("a")), 0);
    EXPECT_EQ(t.FieldItems.IndexOfName(QStringLiteral("C")), -1);
    EXPECT_EQ(t.IndexItems.IndexOfName(QStringLiteral("IDX_AB_T")), 1);
    EXPECT_EQ(t.IndexItems.IndexOfName(QStringLiteral("idx_X")), -1);
}

} // namespace
