#pragma once

#include "SQLiteConnection.h"
#include "runtime/Exception.h"
#include "text/AnsiString.h"

#include <QHash>
#include <QString>

#include <memory>
#include <span>
#include <vector>

namespace korvanta {

// A failure of the database layer that reaches the store's operations, which catch and report it
// (a field that the row does not have).
class EDatabaseError : public Exception {
public:
    using Exception::Exception;
};

class TSQLiteQuery;

// One field of the query's current row, as the store reads it. Values convert as SQLite converts
// them; NULL reads as 0 or empty text.
class TSQLiteField {
public:
    TSQLiteField(const TSQLiteQuery& query, int index) : m_query(&query), m_index(index) {}
    int Index() const { return m_index; }
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int Type() const;
    bool IsNull() const;
    int AsInteger() const;
    qint64 AsLargeInt() const;
    double AsFloat() const;
    QString AsString() const;
    // The text in the ANSI code page, without the UTF-16 text between.
    AnsiString AsAnsiString() const;
    QVariant Value() const;

private:
    const TSQLiteQuery* m_query;
    int m_index;
};

// A query on one connection: a forward cursor over the rows of one statement, with its values bound
// as parameters. It stands where the original used its data-access library's query object: open,
// row count, fields by name (without regard to case) and by position.
//
//   auto query = manager.CreateFDQuery();
//   if (manager.Open(query.get(), "Select Inc from Patients where AISID = ?", {aAISID}))
//       for (; !query->Eof(); query->Next())
//           use(query->FieldByName("Inc").AsInteger());
//
// The query holds its connection weakly: once the connection is closed, the query fails instead of
// touching it.
class TSQLiteQuery : private TCountedObject {
public:
    explicit TSQLiteQuery(std::weak_ptr<TSQLiteConnection> connection)
        : m_connection(std::move(connection)) {}
    ~TSQLiteQuery() { release(); }
    TSQLiteQuery(const TSQLiteQuery&) = delete;
    TSQLiteQuery& operator=(const TSQLiteQuery&) = delete;

    // Prepares, binds and moves to the first row. False with LastError() on failure, and for a
    // statement that returns no rows (a change of data belongs to ExecSql).
    [[nodiscard]] bool Open(const QString& sql, const TSQLParams& params = {});
    void Close();
    bool Active() const { return m_statement && !m_statement->IsNull(); }
    const QString& SQL() const { return m_sql; }
    const QString& LastError() const { return m_lastError; }

    // True behind the last row (and when the statement gave none).
    bool Eof() const { return m_eof; }
    // Moves to the next row; false (and Eof) at the end or on failure, which LastError() tells.
    bool Next();
    // Back to the first row, running the statement again; refused for a statement that changes
    // data (an "Insert ... Returning").
    bool First();
    // The number of rows, counted by running the statement once more; the cursor ends on the first
    // row. -1 on failure.
    int RecordCount();

    int FieldCount() const { return Active() ? m_statement->ColumnCount() : 0; }
    QString FieldName(int index) const { return Active() ? m_statement->ColumnName(index) : QString(); }
    // The position of the field of that name without regard to case; -1 when there is none.
    int FindField(const QString& name) const;
    int FindField(QLatin1StringView name) const;
    // Raises EDatabaseError for a name the row does not have.
    TSQLiteField FieldByName(const QString& name) const;
    TSQLiteField FieldByName(QLatin1StringView name) const;
    TSQLiteField Fields(int index) const { return TSQLiteField(*this, index); }
    // The positions of Names (FindField each, -1 for a missing one), found once per statement and
    // kept with it: a reader that fills an object per row asks for the same names every row. Names
    // must live as long as the program (its address is the key).
    std::shared_ptr<const std::vector<int>> FieldPositions(std::span<const QLatin1StringView> Names) const;

    // A null statement while the query is closed.
    const TSQLiteStatement& Statement() const;

private:
    bool step();
    // Hands the statement back to the connection's keeping, reset.
    void release();

    std::weak_ptr<TSQLiteConnection> m_connection;
    // Kept prepared by the connection while the query is closed.
    std::shared_ptr<TSQLiteStatement> m_statement;
    QString m_sql;
    QString m_lastError;
    bool m_eof = true;
};

} // namespace korvanta
