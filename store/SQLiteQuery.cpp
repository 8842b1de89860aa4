#include "SQLiteQuery.h"

#include <sqlite3.h>

namespace korvanta {

int TSQLiteField::Type() const {
    return m_query->Statement().ColumnType(m_index);
}

bool TSQLiteField::IsNull() const {
    return m_query->Statement().ColumnType(m_index) == SQLITE_NULL;
}

int TSQLiteField::AsInteger() const {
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

QVariant TSQLiteField::Value() const {
    return m_query->Statement().ColumnValue(m_index);
}

bool TSQLiteQuery::Open(const QString& sql, const TSQLParams& params) {
    Close();
    m_sql = sql;
    const auto connection = m_connection.lock();
    if (!connection || !connection->IsOpen()) {
        m_lastError = QStringLiteral("no database connection");
        return false;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    const char* const end = next + utf8.size();
    if (!m_statement.PrepareNext(connection->Handle(), next, end, &m_lastError))
        return false;
    if (m_statement.IsNull()) {
        m_lastError = QStringLiteral("no statement to open");
        return false;
    }
    // A second statement would be silently ignored; it must not hide behind the first.
    TSQLiteStatement rest;
    QString ignored;
    if (!rest.PrepareNext(connection->Handle(), next, end, &ignored) || !rest.IsNull()) {
        m_lastError = QStringLiteral("a query holds one statement only");
        m_statement.Finalize();
        return false;
    }
    // A change of data is no query, even one that returns rows: opening it would run it, and
    // counting its rows run it again. Pragmas answer as queries, also those SQLite counts as writing.
    if (m_statement.ColumnCount() == 0) {
        m_lastError = QStringLiteral("the statement returns no rows");
        m_statement.Finalize();
        return false;
    }
    if (!m_statement.IsReadOnly() && !sql.trimmed().startsWith(QLatin1String("pragma"), Qt::CaseInsensitive)) {
        m_lastError = QStringLiteral("the statement changes data");
        m_statement.Finalize();
        return false;
    }
    if (!m_statement.Bind(params, &m_lastError)) {
        m_statement.Finalize();
        return false;
    }
    if (!step()) {
        m_statement.Finalize();
        return false;
    }
    // Named after the first step: when another connection changed the schema since the prepare,
    // the step prepared the statement again and "Select *" may have other columns now. Of two
    // fields with one name (a join) the first counts.
    for (int i = 0; i < m_statement.ColumnCount(); ++i) {
        const QString name = m_statement.ColumnName(i);
        if (!m_fieldIndex.contains(name))
            m_fieldIndex.insert(name, i);
        if (!m_fieldIndexLower.contains(name.toLower()))
            m_fieldIndexLower.insert(name.toLower(), i);
    }
    return true;
}

void TSQLiteQuery::Close() {
    m_statement.Finalize();
    m_fieldIndex.clear();
    m_fieldIndexLower.clear();
    m_lastError.clear();
    m_eof = true;
}

bool TSQLiteQuery::step() {
    const auto connection = m_connection.lock();
    if (!connection || !connection->IsOpen()) {
        m_lastError = QStringLiteral("no database connection");
        m_eof = true;
        return false;
    }
    const int rc = m_statement.Step();
    if (rc == SQLITE_ROW) {
        m_eof = false;
        return true;
    }
    m_eof = true;
    if (rc == SQLITE_DONE)
        return true;
    m_lastError = connection->ErrorMessage();
    return false;
}

bool TSQLiteQuery::Next() {
    if (m_eof)
        return false;
    return step() && !m_eof;
}

bool TSQLiteQuery::First() {
    if (m_statement.IsNull())
        return false;
    if (!sqlite3_stmt_readonly(m_statement.Handle())) {
        m_lastError = QStringLiteral("the statement changes data and is not run again");
        return false;
    }
    m_statement.Reset();
    return step();
}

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
    const auto exact = m_fieldIndex.constFind(name);
    if (exact != m_fieldIndex.cend())
        return *exact;
    return m_fieldIndexLower.value(name.toLower(), -1);
}

TSQLiteField TSQLiteQuery::FieldByName(const QString& name) const {
    const int index = FindField(name);
    if (index < 0)
        throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(name));
    return TSQLiteField(*this, index);
}

} // namespace korvanta
