/*
 * Runs one SQL statement on a weakly held connection and hands out its rows one after another,
 * forwards. Open checks, prepares and binds the statement and takes the first step, so after a
 * success the query already stands on its first row or, with m_eof set, past an empty result.
 * Next, First and RecordCount all move through step(), which keeps m_eof and m_lastError. Fields
 * hold no value: they read the statement's current row when asked.
 */
#include "SQLiteQuery.h"

#include "text/AnsiCodePage.h"

#include <sqlite3.h>

namespace korvanta {

// The type belongs to the value in the current row, so it can differ from row to row within one
// column.
int TSQLiteField::Type() const {
    return m_query->Statement().ColumnType(m_index);
}

bool TSQLiteField::IsNull() const {
    return m_query->Statement().ColumnType(m_index) == SQLITE_NULL;
}

int TSQLiteField::AsInteger() const {
    // Narrowed to 32 bits: 4294967297 (2^32 + 1) arrives as 1. AsLargeInt keeps the full value.
    return int(m_query->Statement().ColumnInt64(m_index));
}

qint64 TSQLiteField::AsLargeInt() const {
    return m_query->Statement().ColumnInt64(m_index);
}

double TSQLiteField::AsFloat() const {
    return m_query->Statement().ColumnDouble(m_index);
}

QString TSQLiteField::AsString() const {
    return m_query->Statement().ColumnText(m_index);
}

AnsiString TSQLiteField::AsAnsiString() const {
    return AnsiString::fromUtf8(m_query->Statement().ColumnUtf8(m_index));
}

QVariant TSQLiteField::Value() const {
    return m_query->Statement().ColumnValue(m_index);
}

bool TSQLiteQuery::Open(const QString& sql, const TSQLParams& params) {
    // Also empties m_lastError, which the test after PrepareSingle relies on to tell an engine
    // error from a wrong number of statements.
    Close();
    m_sql = sql;
    const auto connection = m_connection.lock();
    if (!connection || !connection->IsOpen()) {
        m_lastError = QStringLiteral("no database connection");
        return false;
    }
    int statements = 0;
    m_statement = connection->PrepareSingle(sql, &m_lastError, &statements);
    if (!m_statement) {
        // A second statement would be silently ignored; it must not hide behind the first.
        if (m_lastError.isEmpty())
            m_lastError = statements == 0 ? QStringLiteral("no statement to open")
                                          : QStringLiteral("a query holds one statement only");
        return false;
    }
    // A change of data is no query, even one that returns rows: opening it would run it, and
    // counting its rows run it again. Pragmas answer as queries, also those SQLite counts as writing.
    if (m_statement->ColumnCount() == 0) {
        m_lastError = QStringLiteral("the statement returns no rows");
        // release() and not Close(), which would wipe the message just set.
        release();
        return false;
    }
    if (!m_statement->IsReadOnly() &&
        !sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive)) {
        m_lastError = QStringLiteral("the statement changes data");
        release();
        return false;
    }
    // A result without rows still succeeds here; only a failed bind or step ends in false.
    if (!m_statement->Bind(params, &m_lastError) || !step()) {
        release();
        return false;
    }
    return true;
}

void TSQLiteQuery::Close() {
    release();
    m_lastError.clear();
    m_eof = true;
}

void TSQLiteQuery::release() {
    if (m_statement)
        m_statement->Reset();
    m_statement.reset();
}

const TSQLiteStatement& TSQLiteQuery::Statement() const {
    static const TSQLiteStatement closed;
    return m_statement ? *m_statement : closed;
}

bool TSQLiteQuery::step() {
    // Locked anew for each step, since the connection may have been closed between two rows.
    // Setting m_eof then ends the caller's loop.
    const auto connection = m_connection.lock();
    if (!connection || !connection->IsOpen()) {
        m_lastError = QStringLiteral("no database connection");
        m_eof = true;
        return false;
    }
    const int rc = m_statement->Step();
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return true;
    }
    m_eof = true;
    // True means "no error", not "a row is there"; callers look at m_eof for that.
    if (rc == SQLITE_DONE)
        return true;
    m_lastError = connection->ErrorMessage();
    return false;
}

bool TSQLiteQuery::Next() {
    // Stepping a finished SQLite statement would start it over from the first row.
    if (m_eof)
        return false;
    return step() && !m_eof;
}

bool TSQLiteQuery::First() {
    if (!Active())
        return false;
    if (!m_statement->IsReadOnly()) {
        m_lastError = QStringLiteral("the statement changes data and is not run again");
        return false;
    }
    // The parameters are not bound again, so the rerun depends on Reset keeping them.
    m_statement->Reset();
    return step();
}

// Counts by running the statement from the start, then rewinds: with three rows the loop steps
// three times, the last reaching the end. The caller's position is lost; the query stands on the
// first row afterwards.
int TSQLiteQuery::RecordCount() {
    if (!First())
        return -1;
    int count = 0;
    while (!m_eof) {
        ++count;
        if (!step())
            return -1;
    }
    return First() ? count : -1;
}

int TSQLiteQuery::FindField(const QString& name) const {
    return m_statement ? m_statement->FindColumn(name) : -1;
}

int TSQLiteQuery::FindField(QLatin1StringView name) const {
    return m_statement ? m_statement->FindColumn(name) : -1;
}

// The positions are kept with the statement under the address of the name array, not its contents.
// Callers must therefore pass an array that stays in place unchanged, such as a static one. A
// missing name gets -1.
std::shared_ptr<const std::vector<int>>
TSQLiteQuery::FieldPositions(std::span<const QLatin1StringView> Names) const {
    if (!m_statement)
        return std::make_shared<const std::vector<int>>(Names.size(), -1);
    auto positions =
        std::static_pointer_cast<const std::vector<int>>(m_statement->ColumnsBinding(Names.data()));
    if (!positions) {
        std::vector<int> found;
        found.reserve(Names.size());
        for (const QLatin1StringView name : Names)
            found.push_back(FindField(name));
        positions = std::make_shared<const std::vector<int>>(std::move(found));
        m_statement->SetColumnsBinding(Names.data(), positions);
    }
    return positions;
}

TSQLiteField TSQLiteQuery::FieldByName(QLatin1StringView name) const {
    const int index = FindField(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return TSQLiteField(*this, index);
}

TSQLiteField TSQLiteQuery::FieldByName(const QString& name) const {
    const int index = FindField(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    // The field refers to this query and a column number, so it follows Next but must not outlive
    // the query.
    return TSQLiteField(*this, index);
}

} // namespace korvanta
