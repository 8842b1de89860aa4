#include "SQLiteManager.h"

#include "Logger.h"
#include "ProtocolManager.h"
#include "Table.h"

#include <QThread>

#include <cmath>
#include <limits>

namespace korvanta {

namespace {

void report(TProtocolType type, const QString& text, bool dbError) {
    ProtocolManager().SendToMainThread(type, text, false, false, 0, nullptr, dbError);
}

// A failure of the manager: class and method, "... ", the message; always with the error file.
void reportException(const QString& method, const QString& message) {
    report(ptException, QStringLiteral("TSQLiteManager.") + method + QStringLiteral("... ") + message, true);
}

// Traces a method's entry and its exit on every path.
class TraceScope {
public:
    explicit TraceScope(const QString& text) : m_index(Logger().EnterMethode(text)) {}
    ~TraceScope() { Logger().LeaveMethode(m_index); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    int m_index;
};

bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

int TSQLiteTables::IndexOfName(const QString& aTableName) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (QString::compare(m_names[i], aTableName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

TSQLiteManager::TSQLiteManager() : OnRetryWait([](int ms) { QThread::msleep(ulong(ms)); }) {}

TSQLiteManager::~TSQLiteManager() = default;

bool TSQLiteManager::Connected() const {
    return m_connection && m_connection->IsOpen();
}

bool TSQLiteManager::openConnection(const QString& method, bool readTables) {
    auto connection = std::make_shared<TSQLiteConnection>();
    QString error;
    if (!connection->Open(memDatabase, &error)) {
        reportException(method, error);
        return false;
    }
    m_connection = std::move(connection);
    if (readTables)
        ReadTables();
    return true;
}

bool TSQLiteManager::InitialisizeDatabase(const QString& Database, const QString& UserName,
                                          const QString& Password) {
    const TraceScope trace(QStringLiteral("TSQLiteManager.InitialisizeDatabase ") + Database);
    // A leftover "-journal" file is never deleted: it holds what SQLite needs to roll back a write
    // that was interrupted, and the first read below does exactly that.
    if (m_openCount > 0) {
        // Another operation holds the file open: join its bracket instead of reopening under it.
        if (Database != memDatabase) {
            reportException(QStringLiteral("InitialisizeDatabase"),
                            QStringLiteral("another database is open: ") + memDatabase);
            return false;
        }
        ++m_openCount;
        ReadTables();
        return true;
    }
    memDatabase = Database;
    memUserName = UserName;
    memPassword = Password;

    const QString method = QStringLiteral("InitialisizeDatabase");
    bool opened = openConnection(method, true);
    if (!opened) {
        report(ptInfo, QStringLiteral("TSQLiteManager.InitialisizeDatabase... zweiter Versuch..."), true);
        for (int attempt = 0; attempt < OpenRetries && !opened; ++attempt) {
            OnRetryWait(RetryWaitMs);
            opened = openConnection(method, true);
        }
    }
    if (opened)
        m_openCount = 1;
    return opened;
}

bool TSQLiteManager::ReOpenDatabase() {
    const TraceScope trace(QStringLiteral("TSQLiteManager.ReOpenDatabase"));
    if (m_openCount > 0) {
        ++m_openCount;
        return true;
    }
    const QString method = QStringLiteral("ReOpenDatabase");
    if (memDatabase.isEmpty()) {
        reportException(method, QStringLiteral("no database was opened before"));
        return false;
    }
    bool opened = openConnection(method, false);
    for (int attempt = 0; attempt < OpenRetries && !opened; ++attempt) {
        OnRetryWait(RetryWaitMs);
        opened = openConnection(method, false);
    }
    if (opened)
        m_openCount = 1;
    return opened;
}

bool TSQLiteManager::CloseDatabase() {
    if (m_openCount > 1) {
        --m_openCount;
        return true;
    }
    // The last bracket: an unfinished transaction is rolled back with the connection.
    m_openCount = 0;
    m_transactionDepth = 0;
    m_connection.reset();
    return true;
}

bool TSQLiteManager::ReadTables() {
    SQLiteTables.Clear();
    if (!m_connection)
        return false;
    TSQLiteQuery query(m_connection);
    if (!Open(&query, QStringLiteral("Select * from sqlite_master where type='table';")))
        return false;
    for (; !query.Eof(); query.Next())
        SQLiteTables.Add(query.Fields(1).AsString());
    return query.LastError().isEmpty();
}

bool TSQLiteManager::TableExist(const TTable& aTable) const {
    return SQLiteTables.IndexOfName(aTable.TableName) >= 0;
}

bool TSQLiteManager::CreateTable(const TTable& aTable) {
    if (!m_connection)
        return false;
    QString error;
    if (!m_connection->Exec(aTable.GetSQLTableStruc(QStringLiteral("SQLite")), {}, &error)) {
        reportException(QStringLiteral("CreateTable"), error);
        return false;
    }
    if (aTable.IndexItems.Count() > 0) {
        if (!m_connection->Exec(aTable.GetSQLTableIndexStruc(QStringLiteral("SQLite")), {}, &error))
            reportException(QStringLiteral("CreateTable"), error);
        ReadTables();
    }
    return true;
}

bool TSQLiteManager::CheckTableFields(const TTable& aTable) {
    if (aTable.FieldItems.Count() == 0 || !m_connection)
        return false;
    const QString& table = aTable.TableName;

    // The second column of both pragmas is the name.
    const auto readNames = [this](const QString& sql, QStringList& names) {
        TSQLiteQuery query(m_connection);
        if (!Open(&query, sql))
            return false;
        for (; !query.Eof(); query.Next())
            names.append(query.Fields(1).AsString());
        return query.LastError().isEmpty();
    };
    const auto contains = [](const QStringList& names, const QString& name) {
        return names.contains(name, Qt::CaseInsensitive);
    };

    QStringList columns;
    if (!readNames(QStringLiteral("pragma Table_Info(") + table + QStringLiteral(");"), columns))
        return false;
    for (const auto& field : aTable.FieldItems) {
        if (contains(columns, field->FieldName))
            continue;
        report(ptInfoDetail,
               QStringLiteral("Feld ") + field->FieldName + QStringLiteral(" wird zu Tabelle ") + table +
                   QStringLiteral(" hinzugefügt..."),
               false);
        QString error;
        const QString sql = QStringLiteral("Alter Table ") + table + QStringLiteral(" Add ") +
                            field->FieldName + QLatin1Char(' ') + field->FieldType + QLatin1Char(';');
        if (!m_connection->Exec(sql, {}, &error))
            reportException(QStringLiteral("CheckTableFields"), table + QStringLiteral("... ") + error);
    }

    QStringList indexes;
    if (!readNames(QStringLiteral("pragma Index_List(") + table + QStringLiteral(");"), indexes))
        return false;
    for (const auto& index : aTable.IndexItems) {
        if (contains(indexes, index->IndexName))
            continue;
        const QString sql = QStringLiteral("Create ") +
                            (index->Unique ? QStringLiteral("Unique") : QString()) +
                            QStringLiteral(" Index ") + index->IndexName + QStringLiteral(" on ") + table +
                            QStringLiteral(" (") + index->FieldNames + QStringLiteral(");");
        report(ptInfoDetail,
               QStringLiteral("Index ") + index->IndexName + QStringLiteral(" wird zu Tabelle ") + table +
                   QStringLiteral(" hinzugefügt..."),
               false);
        report(ptInfoDetail, sql, false);
        QString error;
        if (!m_connection->Exec(sql, {}, &error)) {
            // The remaining indexes wait for the next open.
            reportException(QStringLiteral("CheckTableFields"), error);
            return false;
        }
    }
    return true;
}

bool TSQLiteManager::DropTable(const TTable& aTable) {
    return ExecSql(QStringLiteral("Drop Table '") + aTable.TableName + QStringLiteral("';"));
}

bool TSQLiteManager::ClearTable(const TTable& aTable) {
    return ExecSql(QStringLiteral("Delete from '") + aTable.TableName + QStringLiteral("';")) &&
           ExecSql(QStringLiteral("VACUUM;"));
}

bool TSQLiteManager::VACUUM() {
    report(ptInfoDetail, QStringLiteral("Datenbank wird gepackt..."), false);
    return ExecSql(QStringLiteral("VACUUM;"));
}

bool TSQLiteManager::ExecSql(const QString& aSql, const TSQLParams& Params) {
    if (aSql.isEmpty() || !m_connection)
        return false;
    QString error;
    int changes = 0;
    if (!m_connection->Exec(aSql, Params, &error, &changes)) {
        reportException(QStringLiteral("ExecSql"), error + QStringLiteral(" / ") + SQLWithoutValues(aSql));
        return false;
    }
    GlobalRowsAffected = changes;
    return true;
}

bool TSQLiteManager::ExecSqlEx(const QString& aSql, int& RowsAffected, const TSQLParams& Params) {
    RowsAffected = 0;
    if (!ExecSql(aSql, Params))
        return false;
    RowsAffected = GlobalRowsAffected;
    return true;
}

std::unique_ptr<TSQLiteQuery> TSQLiteManager::CreateFDQuery() {
    if (!m_connection) {
        // The original handed out a query on a closed connection and said so; there is no
        // connection to bind one to here, but the report stays, so a closed store is visible.
        report(ptError, QStringLiteral("TSQLiteManager.CreateFDQuery... FFDConnection.Connected = false!"),
               false);
        return nullptr;
    }
    return std::make_unique<TSQLiteQuery>(m_connection);
}

bool TSQLiteManager::Open(TSQLiteQuery* aFDQuery, const QString& aSql, const TSQLParams& Params) {
    if (!aFDQuery || aSql.isEmpty())
        return false;
    if (aFDQuery->Open(aSql, Params))
        return true;
    reportException(QStringLiteral("Open"), aFDQuery->LastError());
    report(ptError, SQLWithoutValues(aSql), false);
    return false;
}

int TSQLiteManager::RowsAffected(const QString& aSql, const TSQLParams& Params) {
    const auto query = CreateFDQuery();
    if (!query)
        return -1;
    if (!query->Open(aSql, Params)) {
        reportException(QStringLiteral("RowsAffected"), query->LastError());
        return -1;
    }
    const int count = query->RecordCount();
    if (count < 0)
        reportException(QStringLiteral("RowsAffected"), query->LastError());
    return count;
}

int TSQLiteManager::GetLastAutoInc(const TTable& aTable) {
    const qint64 key = m_connection ? m_connection->LastInsertRowId() : 0;
    if (key <= 0) {
        report(ptException, QStringLiteral("select seq from sqlite_sequence fehlgeschlagen!"), false);
        return -1;
    }
    if (key > std::numeric_limits<int>::max()) {
        reportException(QStringLiteral("GetLastAutoInc"),
                        QStringLiteral("key %1 out of range (%2)").arg(key).arg(aTable.TableName));
        return -1;
    }
    return int(key);
}

int TSQLiteManager::TableCount(const TTable& aTable) {
    const auto query = CreateFDQuery();
    if (!query)
        return -1;
    if (!query->Open(QStringLiteral("Select Count(*) from ") + aTable.TableName + QLatin1Char(';')) ||
        query->Eof()) {
        reportException(QStringLiteral("TableCount"), query->LastError());
        return -1;
    }
    return query->Fields(0).AsInteger();
}

bool TSQLiteManager::StartTransaction() {
    if (!m_connection)
        return false;
    // The outermost takes the write lock now (waiting up to the busy time-out): a read lock upgraded
    // later could meet the other process's writer and fail at once.
    const QString sql = m_transactionDepth == 0 ? QStringLiteral("Begin Immediate;")
                                                : QStringLiteral("Savepoint sp%1;").arg(m_transactionDepth);
    QString error;
    if (!m_connection->Exec(sql, {}, &error)) {
        reportException(QStringLiteral("StartTransaction"), error);
        return false;
    }
    ++m_transactionDepth;
    return true;
}

bool TSQLiteManager::Commit() {
    return endTransaction(true);
}

bool TSQLiteManager::Rollback() {
    return endTransaction(false);
}

bool TSQLiteManager::endTransaction(bool commit) {
    if (!m_connection || m_transactionDepth == 0)
        return false;
    const int depth = --m_transactionDepth;
    const QString savepoint = QStringLiteral("sp%1").arg(depth);
    QString error;
    if (commit) {
        const QString sql = depth == 0 ? QStringLiteral("Commit;")
                                       : QStringLiteral("Release ") + savepoint + QLatin1Char(';');
        if (m_connection->Exec(sql, {}, &error))
            return true;
        reportException(QStringLiteral("Commit"), error);
    }
    // A failed commit is rolled back too, so the transaction never stays open half-done. SQLite may
    // have rolled back by itself already; then there is nothing left to undo.
    if (depth == 0) {
        if (m_connection->InTransaction() && !m_connection->Exec(QStringLiteral("Rollback;"), {}, &error))
            reportException(QStringLiteral("Rollback"), error);
    } else if (!m_connection->Exec(QStringLiteral("Rollback to ") + savepoint + QStringLiteral("; Release ") +
                                       savepoint + QLatin1Char(';'),
                                   {}, &error)) {
        reportException(QStringLiteral("Rollback"), error);
    }
    return false;
}

QString TSQLiteManager::ChangeHex39(const QString& S) {
    QString result = S;
    result.replace(QLatin1Char('\''), QChar(0x00B4));
    return result;
}

double TSQLiteManager::PrepareDate(double aDate) {
    return std::trunc(aDate);
}

QString SQLWithoutValues(const QString& aSql) {
    QString out;
    out.reserve(aSql.size());
    const qsizetype n = aSql.size();
    qsizetype i = 0;
    // Copies a quoted name up to its closing character (doubled closers stand for themselves).
    const auto copyQuoted = [&](QChar close) {
        out += aSql[i++];
        while (i < n) {
            const QChar c = aSql[i++];
            out += c;
            if (c == close) {
                if (i < n && aSql[i] == close && close != u']') {
                    out += aSql[i++];
                    continue;
                }
                break;
            }
        }
    };
    while (i < n) {
        const QChar c = aSql[i];
        const QChar previous = out.isEmpty() ? QChar() : out.back();
        if (c == u'\'') {
            // A text or blob literal: X'..' loses its content like any other.
            ++i;
            while (i < n) {
                if (aSql[i++] == u'\'') {
                    if (i < n && aSql[i] == u'\'') {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out += u'?';
        } else if (c == u'"' || c == u'`') {
            copyQuoted(c);
        } else if (c == u'[') {
            copyQuoted(u']');
        } else if (c == u'-' && i + 1 < n && aSql[i + 1] == u'-') {
            // A comment may hold anything; it is left out.
            while (i < n && aSql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && aSql[i + 1] == u'*') {
            const qsizetype close = aSql.indexOf(QStringLiteral("*/"), i + 2);
            i = close < 0 ? n : close + 2;
        } else if ((c.isDigit() || (c == u'.' && i + 1 < n && aSql[i + 1].isDigit())) &&
                   !isIdentifierChar(previous) && previous != u'?' && previous != u':' && previous != u'@') {
            // A number: digits, point, hex digits and an exponent with its sign.
            while (i < n) {
                const QChar d = aSql[i];
                if (isIdentifierChar(d) || d == u'.') {
                    ++i;
                } else if ((d == u'+' || d == u'-') && (aSql[i - 1] == u'e' || aSql[i - 1] == u'E')) {
                    ++i;
                } else {
                    break;
                }
            }
            out += u'?';
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace korvanta
