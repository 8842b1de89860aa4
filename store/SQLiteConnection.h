#pragma once

#include "runtime/SpeicherManager.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace korvanta {

// The thin layer over SQLite's C API that the store's manager stands on: a connection and its
// prepared statements, each owning its handle. Values only ever reach SQL as bound parameters.

// Values for the "?" placeholders of one statement, in order. A null QVariant binds NULL; bool,
// the integer types, double, QString, AnsiString and QByteArray (a blob) are understood.
using TSQLParams = QVariantList;

// One prepared statement. Move-only; finalised by its destructor. A statement may outlive the
// connection object it came from (SQLite keeps the closed connection until the last statement is
// finalised), but must not be stepped after the connection was closed.
class TSQLiteStatement {
public:
    TSQLiteStatement() = default;
    ~TSQLiteStatement();
    TSQLiteStatement(TSQLiteStatement&& other) noexcept;
    TSQLiteStatement& operator=(TSQLiteStatement&& other) noexcept;
    TSQLiteStatement(const TSQLiteStatement&) = delete;
    TSQLiteStatement& operator=(const TSQLiteStatement&) = delete;

    // Prepares the next statement of the UTF-8 text [next, end), passing over empty ones (a lone
    // ";", a comment), and moves next behind it. At the end of the text the statement stays null
    // (IsNull()). On failure *error holds SQLite's message.
    [[nodiscard]] bool PrepareNext(sqlite3* db, const char*& next, const char* end, QString* error);
    // Binds the values to the placeholders 1..n; the count must match exactly.
    [[nodiscard]] bool Bind(const TSQLParams& params, QString* error);
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int Step();
    // Back to before the first row; the bindings stay.
    void Reset();
    void Finalize();

    bool IsNull() const { return m_stmt == nullptr; }
    // True when running the statement changes no data (a select, a reading pragma).
    bool IsReadOnly() const;
    sqlite3_stmt* Handle() const { return m_stmt; }

    // The current row. Type is SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int ColumnCount() const;
    QString ColumnName(int i) const;
    // The position of the column of that name as the statement spells it, else without regard to
    // case; -1 when there is none. Of two columns of one name (a join) the first counts. Asked
    // after a step: the names are taken then and kept while SQLite has not prepared the statement
    // anew (when another connection changed the schema, "Select *" may have other columns).
    int ColumnType(int i) const;
    qint64 ColumnInt64(int i) const;
    double ColumnDouble(int i) const;
    QString ColumnText(int i) const;
    // The column's text as SQLite keeps it (UTF-8); valid until the statement steps or resets.
    QByteArrayView ColumnUtf8(int i) const;
    QByteArray ColumnBlob(int i) const;
    // Null, qint64, double, QString or QByteArray after the cell's storage class.
    QVariant ColumnValue(int i) const;

    int FindColumn(const QString& name) const;
    // The same for a name the program spells, without making a QString of it.
    int FindColumn(QLatin1StringView name) const;

    // What a reader worked out from the columns under Key (the object mapping's fields of a
    // class), kept for the statement's next run: it holds as long as the columns do (until SQLite
    // prepares the statement anew). Null when nothing is kept under Key.
    std::shared_ptr<const void> ColumnsBinding(const void* Key) const;
    void SetColumnsBinding(const void* Key, std::shared_ptr<const void> Binding) const;

private:
    struct TColumnIndex {
        int Reprepared = 0;
        QList<QString> Names;
        QHash<QString, int> Exact;
        QHash<QString, int> Lower;
        QHash<const void*, std::shared_ptr<const void>> Bindings;
    };
    const TColumnIndex& columns() const;

    sqlite3_stmt* m_stmt = nullptr;
    mutable std::unique_ptr<TColumnIndex> m_columns;
};

// One connection to a database file, closed by its destructor.
//
// Opening sets what the client and the service need to share one file: write-ahead logging (a
// reader never blocks the writer), normal (never exclusive) locking and a busy time-out of 10 s
// during which a statement waits for the other process's lock instead of failing. A missing file
// is created readable by its owner only, in a folder created the same way.
class TSQLiteConnection : private TCountedObject {
public:
    TSQLiteConnection() = default;
    ~TSQLiteConnection();
    TSQLiteConnection(const TSQLiteConnection&) = delete;
    TSQLiteConnection& operator=(const TSQLiteConnection&) = delete;

    static constexpr int BusyTimeoutMs = 10000;

    // Opens and reads the file's header, so a file that is no database fails here, not later.
    [[nodiscard]] bool Open(const QString& fileName, QString* error);
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    sqlite3* Handle() const { return m_db; }

    // Runs every statement of the text in order and stops at the first failure. With parameters
    // the text must hold exactly one statement. *changes (when given) receives the rows the last
    // statement changed.
    [[nodiscard]] bool Exec(const QString& sql, const TSQLParams& params, QString* error,
                            int* changes = nullptr);

    // The prepared statement of a text that holds exactly one statement (*statements 1). It is kept
    // by its text: the store runs the same few statements again and again, and preparing costs as
    // much as running. While someone holds it, a second user of the text gets a statement of its
    // own; whoever holds it resets it when done. Null with *error when the text does not prepare,
    // and null with *statements 0 or 2 for a text of no statement or of several.
    std::shared_ptr<TSQLiteStatement> PrepareSingle(const QString& sql, QString* error, int* statements);

    QString ErrorMessage() const;
    qint64 LastInsertRowId() const;
    // Whether a transaction is open on this connection.
    bool InTransaction() const;

private:
    bool run(TSQLiteStatement& statement, const TSQLParams& params, QString* error, int* changes);

    sqlite3* m_db = nullptr;
    // Statements of single-statement texts, kept prepared by their text: the row operations run the
    // same few statements again and again, and preparing costs as much as running.
    QHash<QString, std::shared_ptr<TSQLiteStatement>> m_prepared;
    static constexpr int MaxPrepared = 64;
};

} // namespace korvanta
