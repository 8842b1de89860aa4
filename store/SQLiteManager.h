#pragma once

#include "SQLiteConnection.h"
#include "SQLiteQuery.h"
#include "runtime/SpeicherManager.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace korvanta {

class TSQLiteManager;
class TTable;

// A statement with the values for its placeholders, as the object mapping builds it.
struct TSQLCommand {
    QString SQL;
    TSQLParams Params;
};

// Called by ReadCollection for every item just filled; the result is not evaluated.
using TOnReadCollectionItem = std::function<bool(TSQLiteManager* Sender, QObject* CollectionItem)>;

// The names of the tables found in the open file, the engine's own (sqlite_sequence) included.
class TSQLiteTables : private TCountedObject {
public:
    void Add(const QString& aTableName) { m_names.append(aTableName); }
    int Count() const { return int(m_names.size()); }
    const QString& Items(int Index) const { return m_names.at(Index); }
    void Clear() { m_names.clear(); }
    // Position of the first entry of that name without regard to case; -1 when there is none.
    int IndexOfName(const QString& aTableName) const;

private:
    QStringList m_names;
};

// The program's layer over one SQLite database file: opens it with a bounded retry, keeps the list
// of its tables, creates missing tables and adds missing columns and indexes from table
// definitions, runs statements and queries with uniform reports, and wraps changes of several
// statements in transactions.
//
// Every value reaches SQL as a bound parameter ("?" in the text, the values beside it); names come
// only from the program's own definitions. No operation lets an error escape: each reports it
// through the report channel (most also into a database error file) and returns false, -1 or
// nothing. A report that names a failing statement shows its text with literal values masked, so
// no patient data reaches the protocol.
//
// Opening and closing are counted brackets: InitialisizeDatabase and ReOpenDatabase each open one
// (the connection is opened by the first), CloseDatabase closes one, and the connection is closed
// only with the last. So an inner bracket never closes the database under an outer operation. A
// failed open holds no bracket; a CloseDatabase without an open bracket does nothing.
//
//   TSQLiteManager m;
//   m.InitialisizeDatabase(fileName, "SYSDBA", password);
//   m.ExecSql("Update Karte set Neueintrag = 0 where Inc = ?", {inc});
//   m.CloseDatabase();
//
// Main thread (or the service thread) only.
class TSQLiteManager : private TCountedObject {
public:
    TSQLiteManager();
    ~TSQLiteManager();
    TSQLiteManager(const TSQLiteManager&) = delete;
    TSQLiteManager& operator=(const TSQLiteManager&) = delete;

    // How often and how far apart a file that cannot be opened is tried again.
    static constexpr int OpenRetries = 3;
    static constexpr int RetryWaitMs = 1000;
    // The pause between two open attempts. It only sleeps: no events are processed while a store
    // operation is pending. Tests replace it.
    std::function<void(int Milliseconds)> OnRetryWait;

    // Lifecycle.
    bool CreateDatabase() { return true; }
    // First open of a file; the three values are kept for ReOpenDatabase. The user name and the
    // password are those of the original engine, which SQLite does not use (see docs/DESIGN.md).
    bool InitialisizeDatabase(const QString& Database, const QString& UserName, const QString& Password);
    bool ReOpenDatabase();
    bool CloseDatabase();
    bool Connected() const;
    // Whether a bracket is open on a connected file.
    bool IsOpen() const { return m_openCount > 0; }
    int OpenBrackets() const { return m_openCount; }
    const QString& DatabaseFileName() const { return memDatabase; }
    // Null while closed; queries hold it weakly.
    const std::shared_ptr<TSQLiteConnection>& FDConnection() const { return m_connection; }

    TSQLiteTables SQLiteTables;
    // Rows changed by the last successful ExecSql; unchanged by a failing one.
    int GlobalRowsAffected = 0;

    // Schema.
    bool ReadTables();
    // Judged by the list read at the last open or creation, without regard to case.
    bool TableExist(const TTable& aTable) const;
    bool CreateTable(const TTable& aTable);
    // Adds the definition's missing columns ("Alter Table ... Add ...") and missing indexes, both
    // recognised by name only; drops and changes nothing.
    bool CheckTableFields(const TTable& aTable);
    bool DropTable(const TTable& aTable);
    bool ClearTable(const TTable& aTable);
    bool VACUUM();

    // Statements and queries. Params fill the "?" placeholders in order.
    bool ExecSql(const QString& aSql, const TSQLParams& Params = {});
    bool ExecSql(const TSQLCommand& aCommand) { return ExecSql(aCommand.SQL, aCommand.Params); }
    bool ExecSqlEx(const QString& aSql, int& RowsAffected, const TSQLParams& Params = {});
    // A new query on the open connection, owned by the caller; null while closed.
    std::unique_ptr<TSQLiteQuery> CreateFDQuery();
    bool Open(TSQLiteQuery* aFDQuery, const QString& aSql, const TSQLParams& Params = {});
    // The rows the statement yields; -1 on failure.
    int RowsAffected(const QString& aSql, const TSQLParams& Params = {});
    // The key the connection's last insert was given; -1 when there was none. Taken from the
    // connection itself, so an insert by another process in between cannot hand out its key.
    int GetLastAutoInc(const TTable& aTable);
    int TableCount(const TTable& aTable);

    // Object mapping: the published properties of an object (foundation/stream/TypeInfo.h) as columns of
    // a table. Integers, enumerations (Booleans included) and sets are "Integer" columns holding the
    // ordinal, 64-bit integers "Integer", floats and dates "Float", every text kind "VarChar"; other
    // kinds are left out, and so are properties named IntegerA, IntegerB or IntegerC. An integer
    // property named Inc or DBInc is the table's key.

    // Fills aTable from the class: a column per mapped property, and a unique index
    // "idx_Inc_" + table name on the key.
    bool CreateTableStrucOverRTTI(const QMetaObject& aClass, const QString& aTableName, TTable& aTable);
    // "Insert [or replace] into T(A,B) Values (?,?)" with the object's values; the key is left out
    // for the engine to number. Text values have every apostrophe replaced by the acute accent, as
    // the original stored them.
    TSQLCommand InsertIntoStatementOverRTTI(const QObject* aClass, const TTable& aTable, bool OrReplace);
    // "Update T set A = ?, B = ? " + WhereKlausel (the complete condition with its keyword, whose
    // placeholders take WhereParams). Every mapped property but DBInc is written.
    TSQLCommand UpdateStatementOverRTTI(const QObject* aClass, const TTable& aTable,
                                        const QString& WhereKlausel, const TSQLParams& WhereParams = {});
    // Fills the object from the query's current row, each property from the field of its name. A
    // missing field or a value that is no number for a number property ends the walk with a
    // report; the properties set so far keep their new values.
    bool RecordsetToClassOverRTTI(QObject* aClass, const TSQLiteQuery& FDQuery);
    // Fills the object from the first row of the statement; false without a row.
    bool SelectToClassOverRTTI(const QString& aSql, QObject* aClass, const TSQLParams& Params = {});
    // Replaces the collection's items by one per row of the statement, each filled by
    // RecordsetToClassOverRTTI and then handed to OnReadCollectionItem. Above 1000 rows the
    // progress display runs ("Read Collection...", moved every 100 rows). When the statement fails,
    // the collection is left untouched. Collection: Clear() and Add() returning the new item.
    template <class Collection>
    bool ReadCollection(const QString& aSql, Collection& aStreamableCollection,
                        const TOnReadCollectionItem& OnReadCollectionItem = {},
                        const TSQLParams& Params = {}) {
        return readCollection(
            aSql, Params, [&] { aStreamableCollection.Clear(); },
            [&]() -> QObject* { return aStreamableCollection.Add(); }, OnReadCollectionItem);
    }

    // Transactions: a change of several statements runs in one, so that a failure or a killed
    // process leaves nothing half-done. They nest (inner ones are savepoints). The outermost takes
    // the write lock at its start, so two processes never deadlock upgrading read locks. Commit and
    // Rollback end the innermost; a failing Commit rolls it back. Prefer TSQLiteTransaction.
    bool StartTransaction();
    bool Commit();
    bool Rollback();
    int TransactionDepth() const { return m_transactionDepth; }

    // S with every apostrophe replaced by the acute accent (U+00B4, 180 in Windows-1252).
    static QString ChangeHex39(const QString& S);
    // The whole-day part of a date (towards zero), as a birth date is stored.
    static double PrepareDate(double aDate);

private:
    // One open attempt of the stored file.
    bool openConnection(const QString& method, bool readTables);
    // A statement SQLite refused: the report in German by what it was to do and the engine's
    // result code ("Patient konnte nicht gespeichert werden: ..."), the engine's text and the
    // statement without its values only into the trace.
    void reportStatementFailure(const QString& Method, const QString& Error, const QString& aSql) const;
    bool endTransaction(bool commit);
    bool readCollection(const QString& aSql, const TSQLParams& Params, const std::function<void()>& clear,
                        const std::function<QObject*()>& add,
                        const TOnReadCollectionItem& OnReadCollectionItem);

    QString memDatabase;
    QString memUserName;
    QString memPassword;
    std::shared_ptr<TSQLiteConnection> m_connection;
    int m_openCount = 0;
    int m_transactionDepth = 0;
};

// One open/close bracket for a scope: opens (or joins) in the constructor and closes in the
// destructor, on every path.
class TSQLiteBracket {
public:
    explicit TSQLiteBracket(TSQLiteManager& manager)
        : m_manager(manager), m_opened(manager.ReOpenDatabase()) {}
    ~TSQLiteBracket() {
        if (m_opened)
            m_manager.CloseDatabase();
    }
    TSQLiteBracket(const TSQLiteBracket&) = delete;
    TSQLiteBracket& operator=(const TSQLiteBracket&) = delete;
    bool Opened() const { return m_opened; }

private:
    TSQLiteManager& m_manager;
    bool m_opened;
};

// A transaction for a scope: rolled back by the destructor unless committed.
//
//   TSQLiteTransaction t(manager);
//   if (!t.Active() || !manager.ExecSql(a) || !manager.ExecSql(b))
//       return false;          // rolled back
//   return t.Commit();
class TSQLiteTransaction {
public:
    explicit TSQLiteTransaction(TSQLiteManager& manager)
        : m_manager(manager), m_active(manager.StartTransaction()) {}
    ~TSQLiteTransaction() {
        if (m_active)
            m_manager.Rollback();
    }
    TSQLiteTransaction(const TSQLiteTransaction&) = delete;
    TSQLiteTransaction& operator=(const TSQLiteTransaction&) = delete;
    bool Active() const { return m_active; }
    [[nodiscard]] bool Commit() {
        if (!m_active)
            return false;
        m_active = false;
        return m_manager.Commit();
    }

private:
    TSQLiteManager& m_manager;
    bool m_active;
};

// The statement text with every literal value (quoted text, numbers, blobs) replaced by "?", for
// reports: statements of the program carry placeholders already, typed ones may carry data.
QString SQLWithoutValues(const QString& aSql);

} // namespace korvanta
