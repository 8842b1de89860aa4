/*
 * Wraps the SQLite C interface in a statement class and a connection class. A statement owns one
 * compiled handle, binds values, steps through rows and finds columns by name through an index
 * built on first use. The connection opens the database file, keeps compiled statements by their
 * SQL text for reuse, and runs either a single statement with parameters or a text of several
 * without. Failures come back as false or null with a message in the caller's error string. That
 * message must be fetched before the next SQLite call on the connection can replace it.
 */
#include "SQLiteConnection.h"

#include "os/SafeFileWrite.h"
#include "text/AnsiString.h"

#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace korvanta {

namespace {

QString messageOf(sqlite3* db) {
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// Binds one value; index counts from 1, as SQLite does. An invalid QVariant becomes NULL, and a
// type not handled here returns false, so the caller can name it.
bool bindOne(sqlite3_stmt* stmt, int index, const QVariant& v) {
    if (!v.isValid())
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    const int type = v.metaType().id();
    switch (type) {
    case QMetaType::Nullptr:
        return sqlite3_bind_null(stmt, index) == SQLITE_OK;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return sqlite3_bind_int64(stmt, index, v.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
    case QMetaType::Float:
        return sqlite3_bind_double(stmt, index, v.toDouble()) == SQLITE_OK;
    case QMetaType::QString: {
        const QString& s = *static_cast<const QString*>(v.constData());
        // The length is in bytes, two for each UTF-16 unit: "abc" gives 6. SQLITE_TRANSIENT makes
        // SQLite take its own copy, which the AnsiString case below depends on because its string
        // is a local.
        return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    case QMetaType::QByteArray: {
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        // A null pointer would bind NULL; an empty blob is still a value.
        if (b.isEmpty())
            return sqlite3_bind_zeroblob(stmt, index, 0) == SQLITE_OK;
        return sqlite3_bind_blob(stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    default:
        break;
    }
    // AnsiString gets its type number at run time, so it cannot be a case label in the switch.
    if (type == qMetaTypeId<AnsiString>()) {
        const QString s = static_cast<const AnsiString*>(v.constData())->toQString();
        return sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    return false;
}

// A new database file gets its owner's rights only; SQLite gives its journal and WAL files the
// rights of the database file.
bool createPrivateFile(const QString& fileName, QString* error) {
    // An existing file is left as it is, its rights included.
    const QFileInfo info(fileName);
    if (info.exists())
        return true;
    if (!CreateFolder(info.absolutePath(), true)) {
        *error = QStringLiteral("unable to create folder %1").arg(info.absolutePath());
        return false;
    }
    // O_EXCL makes the check and the creation one step, and the mode applies from the start, so
    // the file never exists with wider rights. The empty file is a valid new database to SQLite.
    const int fd =
        ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        // Another process created the file after the check above; it can be opened like any
        // existing one.
        if (errno == EEXIST)
            return true;
        *error =
            QStringLiteral("unable to create database file: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    ::close(fd);
    return true;
}

} // namespace

TSQLiteStatement::~TSQLiteStatement() {
    Finalize();
}

// The source gives up its handle, so exactly one object finalises it. Finalising a null handle
// does nothing.
TSQLiteStatement::TSQLiteStatement(TSQLiteStatement&& other) noexcept
    : m_stmt(other.m_stmt), m_columns(std::move(other.m_columns)) {
    other.m_stmt = nullptr;
}

TSQLiteStatement& TSQLiteStatement::operator=(TSQLiteStatement&& other) noexcept {
    if (this != &other) {
        Finalize();
        m_stmt = other.m_stmt;
        m_columns = std::move(other.m_columns);
        other.m_stmt = nullptr;
    }
    return *this;
}

// Compiles the next statement of a text and moves next behind it. True with a null statement means
// that the end was reached; on a compile error next stays where it was.
bool TSQLiteStatement::PrepareNext(sqlite3* db, const char*& next, const char* end, QString* error) {
    Finalize();
    if (!db) {
        *error = QStringLiteral("no database connection");
        return false;
    }
    while (next < end) {
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db, next, int(end - next), &m_stmt, &tail) != SQLITE_OK) {
            *error = messageOf(db);
            Finalize();
            return false;
        }
        // Blank text or a comment compiles to no statement, so the loop goes on: in "; Select 1"
        // the first pass takes the semicolon and the second the select. If nothing was consumed it
        // stops, or it would run forever.
        const bool consumed = tail > next;
        next = tail;
        if (m_stmt || !consumed)
            break;
    }
    return true;
}

// The count must match exactly. As every parameter is bound anew, a reused statement keeps no
// value from its previous run.
bool TSQLiteStatement::Bind(const TSQLParams& params, QString* error) {
    const int expected = sqlite3_bind_parameter_count(m_stmt);
    if (params.size() != expected) {
        *error =
            QStringLiteral("statement has %1 parameters, %2 values given").arg(expected).arg(params.size());
        return false;
    }
    for (int i = 0; i < expected; ++i) {
        // The list counts from 0 and SQLite from 1, so params[0] goes to parameter 1.
        if (!bindOne(m_stmt, i + 1, params[i])) {
            *error = QStringLiteral("parameter %1 of type %2 cannot be bound")
                         .arg(i + 1)
                         .arg(QString::fromLatin1(params[i].typeName()));
            return false;
        }
    }
    return true;
}

int TSQLiteStatement::Step() {
    return sqlite3_step(m_stmt);
}

// Makes the statement ready to bind and run again; bound values stay. The result is not used, as
// it only repeats the error of the last step.
void TSQLiteStatement::Reset() {
    sqlite3_reset(m_stmt);
}

// The column index describes this handle alone, so it goes with it.
void TSQLiteStatement::Finalize() {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    m_columns.reset();
}

bool TSQLiteStatement::IsReadOnly() const {
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

int TSQLiteStatement::ColumnCount() const {
    return sqlite3_column_count(m_stmt);
}

QString TSQLiteStatement::ColumnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(m_stmt, i));
}

int TSQLiteStatement::ColumnType(int i) const {
    return sqlite3_column_type(m_stmt, i);
}

qint64 TSQLiteStatement::ColumnInt64(int i) const {
    return sqlite3_column_int64(m_stmt, i);
}

double TSQLiteStatement::ColumnDouble(int i) const {
    return sqlite3_column_double(m_stmt, i);
}

QString TSQLiteStatement::ColumnText(int i) const {
    return QString::fromUtf8(ColumnUtf8(i));
}

// The view points into SQLite's memory and lasts only until the next step, reset or finalise, or a
// conversion of this column. The text is fetched before the length because fetching may convert
// the value, and the length must count the converted bytes. NULL gives an empty view.
QByteArrayView TSQLiteStatement::ColumnUtf8(int i) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, i));
    return QByteArrayView(text, sqlite3_column_bytes(m_stmt, i));
}

// Returns a copy that outlives the row. NULL and an empty blob both come back empty.
QByteArray TSQLiteStatement::ColumnBlob(int i) const {
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, i));
    return QByteArray(data, sqlite3_column_bytes(m_stmt, i));
}

// SQLite recompiles a statement when the schema has changed, and a "Select *" may then have other
// columns. The recompile counter reveals this, and the index is rebuilt, which also drops the
// stored bindings. A returned reference is good only until then.
const TSQLiteStatement::TColumnIndex& TSQLiteStatement::columns() const {
    const int reprepared = sqlite3_stmt_status(m_stmt, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (!m_columns || m_columns->Reprepared != reprepared) {
        m_columns = std::make_unique<TColumnIndex>();
        m_columns->Reprepared = reprepared;
        for (int i = 0; i < ColumnCount(); ++i) {
            const QString column = ColumnName(i);
            m_columns->Names.append(column);
            // The first of several equal names wins. For the columns "Id,ID", Exact holds Id at 0
            // and ID at 1, while Lower holds id at 0.
            if (!m_columns->Exact.contains(column))
                m_columns->Exact.insert(column, i);
            if (!m_columns->Lower.contains(column.toLower()))
                m_columns->Lower.insert(column.toLower(), i);
        }
    }
    return *m_columns;
}

std::shared_ptr<const void> TSQLiteStatement::ColumnsBinding(const void* Key) const {
    return m_stmt ? columns().Bindings.value(Key) : nullptr;
}

// Stores a caller's data beside the column index, so it vanishes with the index and ColumnsBinding
// returns null again. Key is only compared, never followed.
void TSQLiteStatement::SetColumnsBinding(const void* Key, std::shared_ptr<const void> Binding) const {
    if (m_stmt)
        const_cast<TColumnIndex&>(columns()).Bindings.insert(Key, std::move(Binding));
}

// An exact match goes before one that ignores case; -1 means no such column or no statement.
int TSQLiteStatement::FindColumn(const QString& name) const {
    if (!m_stmt)
        return -1;
    const TColumnIndex& index = columns();
    const auto exact = index.Exact.constFind(name);
    if (exact != index.Exact.cend())
        return *exact;
    return index.Lower.value(name.toLower(), -1);
}

// Gives the same answer as the overload above, but compares the names in place and builds a
// QString only when no exact match is found.
int TSQLiteStatement::FindColumn(QLatin1StringView name) const {
    if (!m_stmt)
        return -1;
    const TColumnIndex& index = columns();
    for (qsizetype i = 0; i < index.Names.size(); ++i)
        if (index.Names[i] == name)
            return int(i);
    return index.Lower.value(QString(name).toLower(), -1);
}

QVariant TSQLiteStatement::ColumnValue(int i) const {
    // The type is asked first, since SQLite leaves it undefined once a value has been converted.
    // NULL becomes an invalid QVariant, which bindOne turns back into NULL.
    switch (ColumnType(i)) {
    case SQLITE_INTEGER:
        return ColumnInt64(i);
    case SQLITE_FLOAT:
        return ColumnDouble(i);
    case SQLITE_TEXT:
        return ColumnText(i);
    case SQLITE_BLOB:
        return ColumnBlob(i);
    default:
        return {};
    }
}

TSQLiteConnection::~TSQLiteConnection() {
    Close();
}

// Closes the previous connection first, so a failed call leaves no connection open.
bool TSQLiteConnection::Open(const QString& fileName, QString* error) {
    Close();
    if (!createPrivateFile(fileName, error))
        return false;
    const QByteArray name = QFile::encodeName(fileName);
    // No create flag is needed, as createPrivateFile has made sure of the file. SQLite may hand
    // back a handle even on failure: it holds the message and still has to be closed.
    if (sqlite3_open_v2(name.constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        *error = m_db ? messageOf(m_db) : QStringLiteral("out of memory");
        Close();
        return false;
    }
    sqlite3_extended_result_codes(m_db, 1);
    sqlite3_busy_timeout(m_db, BusyTimeoutMs);
    // Reads the header (and rolls back a hot journal that an interrupted writer left), so a damaged
    // or foreign file fails now.
    if (!Exec(QStringLiteral("PRAGMA journal_mode=WAL;"), {}, error)) {
        Close();
        return false;
    }
    return true;
}

void TSQLiteConnection::Close() {
    // Drops the kept statements before the connection is closed; those still held by a query live
    // on with it.
    m_prepared.clear();
    // With statements still alive SQLite keeps the connection until the last one is finalised.
    sqlite3_close_v2(m_db);
    m_db = nullptr;
}

// Runs a statement to its end and discards any rows. After binding, both ways out reset it, so a
// kept statement can be bound again.
bool TSQLiteConnection::run(TSQLiteStatement& statement, const TSQLParams& params, QString* error,
                            int* changes) {
    if (!statement.Bind(params, error))
        return false;
    int rc;
    while ((rc = statement.Step()) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        *error = messageOf(m_db);
        statement.Reset();
        return false;
    }
    // SQLite keeps the count of the last write, so a select after an update of 3 rows would report
    // 3; read-only statements therefore give 0.
    if (changes)
        *changes = sqlite3_stmt_readonly(statement.Handle()) ? 0 : sqlite3_changes(m_db);
    statement.Reset();
    return true;
}

// Returns the statement only if the text holds exactly one. Otherwise it returns null, with
// statements set to 0 for none and 2 for more than one, or with error filled when the first does
// not compile.
std::shared_ptr<TSQLiteStatement> TSQLiteConnection::PrepareSingle(const QString& sql, QString* error,
                                                                   int* statements) {
    // A use count of 1 means that only the cache holds the statement. One still in use elsewhere
    // is passed over, because sharing it would disturb the other user's rows.
    if (const auto kept = m_prepared.constFind(sql); kept != m_prepared.cend() && kept->use_count() == 1) {
        *statements = 1;
        return *kept;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    const char* const end = next + utf8.size();
    auto statement = std::make_shared<TSQLiteStatement>();
    if (!statement->PrepareNext(m_db, next, end, error))
        return nullptr;
    if (statement->IsNull()) {
        *statements = 0;
        return nullptr;
    }
    // Whether the text holds more statements: one that does not prepare counts as one.
    TSQLiteStatement rest;
    // Kept apart from the caller's error, which must stay empty here: Exec tells several
    // statements from a failure by that.
    QString restError;
    if (!rest.PrepareNext(m_db, next, end, &restError) || !rest.IsNull()) {
        *statements = 2;
        return nullptr;
    }
    *statements = 1;
    // If the text is already kept, that copy is in use, and the new statement belongs to its
    // caller alone. A full cache is emptied as a whole; statements in use survive through their
    // shared pointers.
    if (!m_prepared.contains(sql)) {
        if (m_prepared.size() >= MaxPrepared)
            m_prepared.clear();
        m_prepared.insert(sql, statement);
    }
    return statement;
}

// Runs a text of none, one or several statements. With several, changes ends up with the count of
// the last one run, and those before a failing one stay carried out unless the text manages its
// own transaction.
bool TSQLiteConnection::Exec(const QString& sql, const TSQLParams& params, QString* error, int* changes) {
    if (changes)
        *changes = 0;
    if (!m_db) {
        *error = QStringLiteral("no database connection");
        return false;
    }
    QString prepareError;
    int statements = 0;
    if (const auto statement = PrepareSingle(sql, &prepareError, &statements))
        return run(*statement, params, error, changes);
    if (!prepareError.isEmpty()) {
        *error = prepareError;
        return false;
    }
    // Blank text or a mere comment counts as success.
    if (statements == 0)
        return true;
    // With several statements it would be unclear which one the values belong to.
    if (!params.isEmpty()) {
        *error = QStringLiteral("a statement with parameters must stand alone");
        return false;
    }
    const QByteArray utf8 = sql.toUtf8();
    const char* next = utf8.constData();
    const char* const end = next + utf8.size();
    TSQLiteStatement statement;
    if (!statement.PrepareNext(m_db, next, end, error))
        return false;
    while (!statement.IsNull()) {
        if (!run(statement, {}, error, changes))
            return false;
        // The next statement is prepared only now: it may need what this one created.
        if (!statement.PrepareNext(m_db, next, end, error))
            return false;
    }
    return true;
}

QString TSQLiteConnection::ErrorMessage() const {
    return m_db ? messageOf(m_db) : QString();
}

// Returns 0 without a connection, as SQLite does before the first insert.
qint64 TSQLiteConnection::LastInsertRowId() const {
    return m_db ? sqlite3_last_insert_rowid(m_db) : 0;
}

// Asks SQLite and keeps no flag of its own, because some errors make SQLite roll a transaction
// back by itself.
bool TSQLiteConnection::InTransaction() const {
    return m_db && !sqlite3_get_autocommit(m_db);
}

} // namespace korvanta
