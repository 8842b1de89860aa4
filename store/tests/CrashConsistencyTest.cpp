// A writer killed in the middle of a change of several statements must leave the file consistent
// and openable, with every earlier change whole and nothing of the interrupted one.
#include "SQLiteAccess.h"
#include "StoreTestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace korvanta;
using korvanta::test::ExecScript;
using korvanta::test::QueryColumn;
using korvanta::test::ReportRecorder;

namespace {

constexpr int CommittedChanges = 20;

// Runs write(readyFd) in a child process, waits until it signals that it stands in the middle of
// its change, and kills it there.
void killWriterInTheMiddle(const std::function<void(int readyFd)>& write) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(fds[0]);
        write(fds[1]);
        // Reached only when the writer failed before the middle of its change.
        ::_exit(3);
    }
    ::close(fds[1]);
    pollfd ready{fds[0], POLLIN, 0};
    const int polled = ::poll(&ready, 1, 60000);
    char signal = 0;
    const bool signalled = polled == 1 && ::read(fds[0], &signal, 1) == 1;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(fds[0]);
    ASSERT_TRUE(signalled) << "the writer did not reach the middle of its change (status " << status << ")";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// Tells the parent that the change is half done, then waits for the end.
[[noreturn]] void signalAndWait(int readyFd) {
    const char c = 'x';
    if (::write(readyFd, &c, 1) != 1)
        ::_exit(4);
    for (;;)
        ::pause();
}

// Rows, changed rows and the integrity check of the table P, read with the bare C API; a file that
// cannot be read says so.
QString committedState(const QString& file) {
    sqlite3* db = nullptr;
    QString state = QStringLiteral("unreadable");
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const char* sql = "Select count(*) || '/' || sum(Name = 'changed') || '/' || "
                          "(Select group_concat(integrity_check) from pragma_integrity_check) from P";
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            state = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return state;
}

class CrashConsistencyTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    ReportRecorder recorder{dir.filePath(QStringLiteral("Protocol/DBError"))};
    QString folder = dir.filePath(QStringLiteral("Database"));
};

TEST_F(CrashConsistencyTest, KilledStoreWriterLeavesOnlyWholeChanges) {
    {
        TSQLiteAccess store(folder, QStringLiteral("KorvantaClient"));
        ASSERT_TRUE(store.OpenDatabase());
        ASSERT_TRUE(store.CheckTables());
        store.CloseDatabase();
    }

    // A patient with insurance and record entry per change; the last change adds lots of
    // laboratory values, more than the page cache holds, before it dies.
    killWriterInTheMiddle([this](int readyFd) {
        TSQLiteAccess store(folder, QStringLiteral("KorvantaClient"));
        if (!store.OpenDatabase())
            return;
        TSQLiteManager& m = store.SQLiteManager;
        for (int i = 0;; ++i) {
            TSQLiteTransaction change(m);
            if (!change.Active() ||
                !m.ExecSql(QStringLiteral("Insert into Patients (AISID, Nachname) Values (?, ?)"),
                           {QString::number(i), QStringLiteral("Patient %1").arg(i)}))
                return;
            const int inc = m.GetLastAutoInc(store.tblPatients);
            if (!m.ExecSql(
                    QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (?, ?)"),
                    {inc, QStringLiteral("V%1").arg(i)}) ||
                !m.ExecSql(
                    QStringLiteral("Insert into Karte (PatientenInc, Kuerzel, Text) Values (?, 'B', ?)"),
                    {inc, QStringLiteral("Befund %1").arg(i)}))
                return;
            if (i == CommittedChanges) {
                const QString big(2000, QLatin1Char('L'));
                for (int n = 0; n < 3000; ++n)
                    if (!m.ExecSql(QStringLiteral(
                                       "Insert into Laborwerte (PatientenInc, Ergebnistext) Values (?, ?)"),
                                   {inc, big}))
                        return;
                signalAndWait(readyFd);
            }
            if (!change.Commit())
                return;
        }
    });

    TSQLiteAccess store(folder, QStringLiteral("KorvantaClient"));
    ASSERT_TRUE(store.OpenDatabase());
    ASSERT_TRUE(store.CheckTables());
    int rows = 0;
    ASSERT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Patients"), rows));
    EXPECT_EQ(rows, CommittedChanges);
    ASSERT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Insurance"), rows));
    EXPECT_EQ(rows, CommittedChanges);
    ASSERT_TRUE(store.OpenSQLStatement(QStringLiteral("Select * from Laborwerte"), rows));
    EXPECT_EQ(rows, 0);
    // Every patient has exactly its insurance and its entry.
    ASSERT_TRUE(store.OpenSQLStatement(
        QStringLiteral("Select * from Patients p where "
                       "(Select count(*) from Insurance i where i.PatientenInc = p.Inc) <> 1 or "
                       "(Select count(*) from Karte k where k.PatientenInc = p.Inc) <> 1"),
        rows));
    EXPECT_EQ(rows, 0);
    store.CloseDatabase();
    EXPECT_EQ(QueryColumn(store.DatabaseFileName(), QStringLiteral("pragma integrity_check")),
              QStringList{QStringLiteral("ok")});
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

// A file of the older engine, written in rollback-journal mode: the killed writer leaves a hot
// journal, which holds the only copy of the pages it had already overwritten. The store must let
// SQLite roll them back instead of deleting the journal.
TEST_F(CrashConsistencyTest, HotJournalOfAKilledWriterIsRolledBack) {
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = folder + QStringLiteral("/KorvantaClient.Fdb");
    // Rows of about one page each, so that the change below overwrites many pages.
    QString script = QStringLiteral("PRAGMA journal_mode=DELETE; "
                                    "Create Table P (Inc Integer Primary Key, Name VarChar, Pad Blob);");
    for (int i = 0; i < CommittedChanges; ++i)
        script += QStringLiteral("Insert into P (Name, Pad) Values ('Name %1', randomblob(3000));").arg(i);
    ExecScript(file, script);

    killWriterInTheMiddle([&file](int readyFd) {
        sqlite3* db = nullptr;
        if (sqlite3_open(QFile::encodeName(file).constData(), &db) != SQLITE_OK)
            return;
        // A tiny page cache makes the change spill into the file before it commits.
        if (sqlite3_exec(db,
                         "PRAGMA cache_size=5; Begin; Update P set Name = 'changed';"
                         "With recursive n(x) as (Select 1 union all Select x + 1 from n where x < 3000) "
                         "Insert into P (Name) Select randomblob(1000) from n;",
                         nullptr, nullptr, nullptr) != SQLITE_OK)
            return;
        signalAndWait(readyFd);
    });

    const QString journal = file + QStringLiteral("-journal");
    ASSERT_TRUE(QFileInfo(journal).size() > 0) << "no hot journal was left";
    // Without its journal the file is not the committed state: the change had reached it.
    const QString bare = dir.filePath(QStringLiteral("bare-copy.Fdb"));
    ASSERT_TRUE(QFile::copy(file, bare));
    ASSERT_NE(committedState(bare), QStringLiteral("%1/0/ok").arg(CommittedChanges));

    TSQLiteManager manager;
    manager.OnRetryWait = [](int) {};
    ASSERT_TRUE(manager.InitialisizeDatabase(file, QStringLiteral("SYSDBA"), DefaultDatabasePassword));
    manager.CloseDatabase();
    EXPECT_EQ(committedState(file), QStringLiteral("%1/0/ok").arg(CommittedChanges));
    EXPECT_TRUE(recorder.Texts(ptException).isEmpty());
}

} // namespace
