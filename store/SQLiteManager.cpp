/*
 * Keeps the one open connection to the store's database file and turns SQL, table descriptions and
 * objects with published properties into statements on it. Opening and closing are counted, so
 * nested operations share the connection and the last close drops it; transactions nest in the
 * same manner through savepoints. The object mapping uses one walk over the published properties
 * to build tables, inserts and updates and to fill objects from rows, so these agree on columns
 * and order. Failures become protocol messages and a false, null or -1 result; exceptions raised
 * while filling or reading objects are caught here.
 */
#include "SQLiteManager.h"

#include "Table.h"
#include "runtime/Logger.h"
#include "runtime/ProgressManager.h"
#include "runtime/ProtocolManager.h"
#include "stream/TypeInfo.h"

#include <QRegularExpression>
#include <QThread>

#include <sqlite3.h>

#include <cmath>
#include <limits>

namespace korvanta {

namespace {

// dbError goes through as the last argument of the protocol call; reportException sets it, while
// plain progress messages pass false.
void reportSQL(TProtocolType type, const QString& text, bool dbError) {
    ProtocolManager().SendToMainThread(type, text, false, false, 0, nullptr, dbError);
}

// A failure of the manager: class and method, "... ", the message; always with the error file.
void reportException(const QString& method, const QString& message) {
    reportSQL(ptException, QStringLiteral("TSQLiteManager.") + method + QStringLiteral("... ") + message,
              true);
}

// What a failed statement meant to do, in the user's words: "Patient konnte nicht gespeichert
// werden" for an insert into or an update of "Patients".
QString sqlFailureSubject(const QString& aSql) {
    static const struct {
        const char* Table;
        const char* Noun;
    } Nouns[] = {{"Patients", "Patient"},        {"Insurance", "Versicherung"},
                 {"Address", "Adresse"},         {"Karte", "Karteieintrag"},
                 {"Praxen", "Praxis"},           {"InputDocuments", "Empfangenes Dokument"},
                 {"OutputDocuments", "Gesendetes Dokument"}, {"UserForms", "Formular"},
                 {"Laborwerte", "Laborwert"},    {"Medikamente", "Medikament"},
                 {"Diagnosen", "Diagnose"},      {"Ziffern", "Ziffer"}};
    // simplified() turns each run of blanks and line breaks into one blank, so the words have
    // fixed positions. value() gives an empty string past the end, so a cut-off statement needs no
    // range checks below.
    const QStringList words = aSql.simplified().split(QLatin1Char(' '));
    const QString verb = words.value(0).toLower();
    // "Insert into T", "Insert or replace into T", "Update T", "Delete from T".
    QString table;
    QString done;
    if (verb == QLatin1String("insert") || verb == QLatin1String("replace")) {
        // The pattern is anchored so that a table name containing "into" does not match. In
        // "Insert or replace into Patients(Name)" the word is found at position 3 and the table is
        // word 4; without an "into" the table stays empty.
        const qsizetype into = words.indexOf(QRegularExpression(QStringLiteral("^into$"),
                                                                QRegularExpression::CaseInsensitiveOption));
        table = into >= 0 ? words.value(into + 1) : QString();
        done = QStringLiteral("gespeichert");
    } else if (verb == QLatin1String("update")) {
        table = words.value(1);
        done = QStringLiteral("gespeichert");
    } else if (verb == QLatin1String("delete")) {
        table = words.value(2);
        done = QStringLiteral("gelöscht");
    }
    // The column list may stand directly behind the name: "Patients(Name,Ort)" is cut to
    // "Patients", and "'Patients';" loses its quotes and semicolon. Without this the lookup in
    // Nouns would miss.
    table = table.section(QLatin1Char('('), 0, 0);
    table.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
    // Must come before the test for an empty done, which is empty for reading statements too and
    // would give them the general text.
    if (verb == QLatin1String("select") || verb == QLatin1String("pragma"))
        return QStringLiteral("Daten konnten nicht gelesen werden");
    if (done.isEmpty())
        return QStringLiteral("Datenbankbefehl konnte nicht ausgeführt werden");
    // Names are compared without regard to case, as SQLite treats table names.
    for (const auto& n : Nouns)
        if (QString::compare(table, QLatin1String(n.Table), Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(n.Noun) + QStringLiteral(" konnte nicht ") + done + QStringLiteral(" werden");
    // The two-argument arg() fills both places in one pass, so a percent sign in the table name is
    // not taken for a placeholder.
    return QStringLiteral("Eintrag der Tabelle \"%1\" konnte nicht %2 werden").arg(table, done);
}

// Why SQLite refused, in German, by its result code; the engine's own English text goes to the trace.
QString sqlFailureReason(int ExtendedCode) {
    // These codes must be tested whole: their low byte is the same SQLITE_CONSTRAINT, so after
    // masking a duplicate key could not be told from an empty mandatory field.
    switch (ExtendedCode) {
    case SQLITE_CONSTRAINT_UNIQUE:
    case SQLITE_CONSTRAINT_PRIMARYKEY:
        return QStringLiteral("ein Eintrag mit diesem Schlüssel ist schon gespeichert");
    case SQLITE_CONSTRAINT_NOTNULL:
        return QStringLiteral("ein Pflichtfeld ist leer");
    default:
        break;
    }
    // The low byte of an extended code is its primary code. SQLITE_BUSY_SNAPSHOT, for instance, is
    // 517, and 517 & 0xFF is 5, SQLITE_BUSY. A code of 0, which the caller passes when there is no
    // connection, ends in the default text.
    switch (ExtendedCode & 0xFF) {
    case SQLITE_CONSTRAINT:
        return QStringLiteral("die Daten verletzen eine Regel der Datenbank");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("die Datenbank ist von einem anderen Vorgang gesperrt");
    case SQLITE_FULL:
        return QStringLiteral("der Datenträger ist voll");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("die Datenbank ist schreibgeschützt");
    case SQLITE_IOERR:
        return QStringLiteral("die Datenbankdatei kann nicht geschrieben werden");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("die Datenbankdatei ist beschädigt");
    case SQLITE_CANTOPEN:
        return QStringLiteral("die Datenbankdatei kann nicht geöffnet werden");
    default:
        return QStringLiteral("der Datenbankbefehl ist fehlerhaft");
    }
}

// Traces a method's entry and its exit on every path.
class TraceScope {
public:
    // The index from EnterMethode is handed back in the destructor, so early returns and
    // exceptions close the entry as well. Copying is deleted because a copy would leave the same
    // entry twice.
    explicit TraceScope(const QString& text) : m_index(Logger().EnterMethode(text)) {}
    ~TraceScope() { Logger().LeaveMethode(m_index); }
    TraceScope(const TraceScope&) = delete;
    TraceScope& operator=(const TraceScope&) = delete;

private:
    int m_index;
};

// How a published property maps to a column.
enum class Mapping { None, Integer, Int64, Ordinal, Float, Text };

// Kinds that fall to the default get no column at all: mappedProperties drops them, so they are
// neither stored nor read.
Mapping mappingOf(const TPropInfo& info) {
    switch (info.Kind) {
    case tkInteger:
        return Mapping::Integer;
    case tkInt64:
        return Mapping::Int64;
    case tkEnumeration:
    case tkSet:
        return Mapping::Ordinal;
    case tkFloat:
        return Mapping::Float;
    case tkChar:
    case tkWChar:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return Mapping::Text;
    default:
        return Mapping::None;
    }
}

bool nameIs(const QByteArray& name, const char* other) {
    return qstricmp(name.constData(), other) == 0;
}

// Both spellings name the row's key. The table builder makes such a property the primary key if it
// is an integer; the insert leaves it out whatever its type.
bool isKey(const QByteArray& name) {
    return nameIs(name, "Inc") || nameIs(name, "DBInc");
}

// info points into the list GetStreamableProperties returns and is not a copy. That list must
// outlive every MappedProperty, including those kept with a prepared statement by boundFields.
struct MappedProperty {
    const TPropInfo* info;
    Mapping mapping;
};

// The published properties of the class that have a column, in walk order.
std::vector<MappedProperty> mappedProperties(const QMetaObject* Class) {
    std::vector<MappedProperty> mapped;
    // This walk decides columns for creating, inserting, updating and reading alike. A change to
    // the filter changes all four, and a property newly let through needs its column in existing
    // tables before objects can be read again.
    for (const TPropInfo& info : GetStreamableProperties(Class)) {
        if (!info.Published || nameIs(info.Name, "IntegerA") || nameIs(info.Name, "IntegerB") ||
            nameIs(info.Name, "IntegerC"))
            continue;
        const Mapping mapping = mappingOf(info);
        if (mapping != Mapping::None)
            mapped.push_back({&info, mapping});
    }
    return mapped;
}

QString columnName(const TPropInfo& info) {
    return QString::fromLatin1(info.Name);
}

// Enumerations and sets travel as their ordinal number. Texts pass through ChangeHex39 on the way
// in, and storeField does not turn that replacement back, so a text with an apostrophe reads back
// changed.
QVariant columnValue(const QObject* obj, const MappedProperty& p) {
    switch (p.mapping) {
    case Mapping::Integer:
    case Mapping::Ordinal:
        return GetOrdProp(obj, *p.info);
    case Mapping::Int64:
        return GetInt64Prop(obj, *p.info);
    case Mapping::Float:
        return GetFloatProp(obj, *p.info);
    case Mapping::Text:
        return TSQLiteManager::ChangeHex39(GetUnicodeStrProp(obj, *p.info));
    case Mapping::None:
        break;
    }
    return {};
}

// The noreturn mark lets numberOf end with this call without returning a value.
[[noreturn]] void throwNoNumber(const TPropInfo& info) {
    // The value itself stays out of the message: it may be patient data.
    throw EDatabaseError(QStringLiteral("Field '%1' holds no number").arg(columnName(info)));
}

// The field as a number for a number property; text must be a number as a whole.
double numberOf(const TSQLiteField& field, const TPropInfo& info, bool* isInteger, qint64* integer) {
    *isInteger = false;
    // NULL counts as the integer 0, so an empty cell sets a number property to 0 instead of
    // failing. A blob reaches the default and raises.
    switch (field.Type()) {
    case SQLITE_NULL:
        *isInteger = true;
        *integer = 0;
        return 0;
    case SQLITE_INTEGER:
        *isInteger = true;
        *integer = field.AsLargeInt();
        return double(*integer);
    // isInteger stays false here, which tells storeField to derive the integer from the returned
    // double.
    case SQLITE_FLOAT:
        return field.AsFloat();
    case SQLITE_TEXT: {
        // Whole numbers are tried first because a double cannot hold every 64-bit integer:
        // "9007199254740993" would come back as 9007199254740992. " 42 " gives the integer 42,
        // "3.5" fails here and gives 3.5 as a double, and "12 kg" fails both ways and raises.
        const QString text = field.AsString().trimmed();
        bool ok = false;
        *integer = text.toLongLong(&ok);
        if (ok) {
            *isInteger = true;
            return double(*integer);
        }
        const double value = text.toDouble(&ok);
        if (ok)
            return value;
        break;
    }
    default:
        break;
    }
    throwNoNumber(info);
}

// Stores the field into the property; raises EDatabaseError or EPropertyError.
void storeField(QObject* obj, const MappedProperty& p, const TSQLiteField& field) {
    // Text properties return before the number conversion, so a text column is never checked for
    // being a number.
    if (p.mapping == Mapping::Text) {
        // Texts of the code page go in without a UTF-16 text between.
        if (p.info->Type == QMetaType::fromType<AnsiString>())
            SetAnsiStrProp(obj, *p.info, field.AsAnsiString());
        else
            SetUnicodeStrProp(obj, *p.info, field.AsString());
        return;
    }
    bool isInteger = false;
    qint64 integer = 0;
    const double number = numberOf(field, *p.info, &isInteger, &integer);
    // A fractional value for an integer property is cut towards zero: 3.7 becomes 3 and -3.7
    // becomes -3. Values that were integers already skip this and keep all their digits.
    if (!isInteger)
        integer = qint64(number);
    switch (p.mapping) {
    case Mapping::Integer:
    case Mapping::Ordinal:
        SetOrdProp(obj, *p.info, int(integer));
        break;
    case Mapping::Int64:
        SetInt64Prop(obj, *p.info, integer);
        break;
    case Mapping::Float:
        SetFloatProp(obj, *p.info, number);
        break;
    default:
        break;
    }
}

// The mapped properties with the positions of their fields in the query (-1: no such field).
struct BoundProperty {
    MappedProperty property;
    int field;
};

// Looks up every mapped property once by name. A missing field is no error yet; it is kept as -1
// and raised by fillObject, when a row is really to be stored.
std::vector<BoundProperty> bindFields(const QMetaObject* Class, const TSQLiteQuery& query) {
    std::vector<BoundProperty> bound;
    for (const MappedProperty& p : mappedProperties(Class))
        bound.push_back({p, query.FindField(columnName(*p.info))});
    return bound;
}

// bindFields kept with the query's statement: a collection read runs the same statement for every
// owner (a patient's insurances, its record entries), and finding each property's field by name
// every time was an eighth of reading the patients.
std::shared_ptr<const std::vector<BoundProperty>> boundFields(const QMetaObject* Class,
                                                              const TSQLiteQuery& query) {
    // The class's meta object is the key, so one statement read into two classes keeps two
    // separate bindings. The cast back from void is valid because this function stores nothing but
    // this vector type; other code must not store a different type under a meta object.
    const TSQLiteStatement& statement = query.Statement();
    auto bound = std::static_pointer_cast<const std::vector<BoundProperty>>(statement.ColumnsBinding(Class));
    // Null on the first run and again after SQLite prepared the statement anew, when the columns
    // may have moved; the positions are then looked up afresh.
    if (!bound) {
        bound = std::make_shared<const std::vector<BoundProperty>>(bindFields(Class, query));
        statement.SetColumnsBinding(Class, bound);
    }
    return bound;
}

// Fills the object in walk order; a missing field ends the walk with EDatabaseError.
void fillObject(QObject* obj, const TSQLiteQuery& query, const std::vector<BoundProperty>& bound) {
    // Properties are set one after another, so when a field is missing or does not convert, those
    // before it in the walk already hold the row's values.
    for (const BoundProperty& b : bound) {
        if (b.field < 0)
            throw EDatabaseError(QStringLiteral("Field '%1' not found").arg(columnName(*b.property.info)));
        storeField(obj, b.property, query.Fields(b.field));
    }
}

bool isIdentifierChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

// Names are compared without regard to case, as SQLite does, and the first match counts. -1 means
// not listed.
int TSQLiteTables::IndexOfName(const QString& aTableName) const {
    for (int i = 0; i < m_names.size(); ++i)
        if (QString::compare(m_names[i], aTableName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The default wait between attempts to open blocks the calling thread.
TSQLiteManager::TSQLiteManager() : OnRetryWait([](int ms) { QThread::msleep(ulong(ms)); }) {}

TSQLiteManager::~TSQLiteManager() = default;

bool TSQLiteManager::Connected() const {
    return m_connection && m_connection->IsOpen();
}

// The new connection is opened in a local variable and becomes m_connection only when that worked,
// so a failed attempt leaves the member as it was. The result of ReadTables is not looked at: a
// connection whose table list could not be read still counts as open.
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

// Each call that returns true opens one bracket and needs its own CloseDatabase. A nested call
// joins the open connection and succeeds only for the same file name, compared as text, so another
// spelling of the same path is refused.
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
    // Remembered before the attempt, so that after a failure ReOpenDatabase can still try the same
    // file.
    memDatabase = Database;
    memUserName = UserName;
    memPassword = Password;

    const QString method = QStringLiteral("InitialisizeDatabase");
    bool opened = openConnection(method, true);
    if (!opened) {
        reportSQL(ptInfo, QStringLiteral("TSQLiteManager.InitialisizeDatabase... zweiter Versuch..."), true);
        // The first attempt above is not counted: there are up to 1 + OpenRetries in all, with a
        // wait before each repeated one. Every failed attempt reports its own error.
        for (int attempt = 0; attempt < OpenRetries && !opened; ++attempt) {
            OnRetryWait(RetryWaitMs);
            opened = openConnection(method, true);
        }
    }
    // The count starts only on success; after a failure it stays 0 and the next call opens anew.
    if (opened)
        m_openCount = 1;
    return opened;
}

// Opens the last database again, or joins it when it is still open. Unlike InitialisizeDatabase it
// does not read the table list: SQLiteTables survives CloseDatabase and keeps its earlier
// contents.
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

// After three successful opens the first two calls only count down and the third lets the
// connection go. Calling it with nothing open is harmless and also returns true.
bool TSQLiteManager::CloseDatabase() {
    if (m_openCount > 1) {
        --m_openCount;
        return true;
    }
    // The last bracket: an unfinished transaction is rolled back with the connection.
    m_openCount = 0;
    m_transactionDepth = 0;
    // This gives up the manager's share only. The connection closes in its destructor, which runs
    // when the last holder of the shared pointer lets go.
    m_connection.reset();
    return true;
}

// The list is emptied first, so without a connection or after a failed statement it is empty, and
// after a read that broke off it holds just the tables found until then.
bool TSQLiteManager::ReadTables() {
    SQLiteTables.Clear();
    if (!m_connection)
        return false;
    TSQLiteQuery query(m_connection);
    if (!Open(&query, QStringLiteral("Select * from sqlite_master where type='table';")))
        return false;
    // Field 1 of sqlite_master is the name; field 0 is the type the statement filters by.
    for (; !query.Eof(); query.Next())
        SQLiteTables.Add(query.Fields(1).AsString());
    // The loop alone cannot tell a complete read from one that ended by an error; the empty error
    // text does.
    return query.LastError().isEmpty();
}

// Answers from the list as ReadTables last left it and does not ask the file.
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
    // A failing index is reported but the table exists by then, so the result stays true.
    // CheckTableFields creates indexes that are missing.
    if (aTable.IndexItems.Count() > 0) {
        if (!m_connection->Exec(aTable.GetSQLTableIndexStruc(QStringLiteral("SQLite")), {}, &error))
            reportException(QStringLiteral("CreateTable"), error);
        ReadTables();
    }
    return true;
}

// Brings an existing table up to its description. It adds missing columns and indexes; it does not
// drop, rename or retype anything, so columns the description no longer has stay with their data.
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
    // For a table that does not exist SQLite returns no rows and no error. Every field then looks
    // missing, and each Alter Table below fails and is reported.
    if (!readNames(QStringLiteral("pragma Table_Info(") + table + QStringLiteral(");"), columns))
        return false;
    for (const auto& field : aTable.FieldItems) {
        // SQLite takes "Name" and "name" for the same column; a comparison by case would try to
        // add it a second time and fail.
        if (contains(columns, field->FieldName))
            continue;
        reportSQL(ptInfoDetail,
                  QStringLiteral("Feld ") + field->FieldName + QStringLiteral(" wird zu Tabelle ") + table +
                      QStringLiteral(" hinzugefügt..."),
                  false);
        QString error;
        // Names and types are put into the text because SQLite binds values only, not identifiers;
        // they must come from the program's table descriptions, not from input. A result looks
        // like "Alter Table Patients Add Name VarChar;".
        const QString sql = QStringLiteral("Alter Table ") + table + QStringLiteral(" Add ") +
                            field->FieldName + QLatin1Char(' ') + field->FieldType + QLatin1Char(';');
        // A column that cannot be added is reported and the next one is tried; SQLite refuses a
        // primary key column here, for example. The method can therefore return true although a
        // column is still missing.
        if (!m_connection->Exec(sql, {}, &error))
            reportException(QStringLiteral("CheckTableFields"), table + QStringLiteral("... ") + error);
    }

    // Indexes come after the columns, since an index may cover a column that was added just now.
    QStringList indexes;
    if (!readNames(QStringLiteral("pragma Index_List(") + table + QStringLiteral(");"), indexes))
        return false;
    for (const auto& index : aTable.IndexItems) {
        if (contains(indexes, index->IndexName))
            continue;
        // For a unique index this gives "Create Unique Index idx_Inc_Patients on Patients (Inc);".
        // SQLite refuses it when the rows already hold duplicates in those columns.
        const QString sql = QStringLiteral("Create ") +
                            (index->Unique ? QStringLiteral("Unique") : QString()) +
                            QStringLiteral(" Index ") + index->IndexName + QStringLiteral(" on ") + table +
                            QStringLiteral(" (") + index->FieldNames + QStringLiteral(");");
        reportSQL(ptInfoDetail,
                  QStringLiteral("Index ") + index->IndexName + QStringLiteral(" wird zu Tabelle ") + table +
                      QStringLiteral(" hinzugefügt..."),
                  false);
        reportSQL(ptInfoDetail, sql, false);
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

// VACUUM cannot run inside a transaction. Called within one, the rows are deleted but the result
// is false; if the delete fails, VACUUM is not tried.
bool TSQLiteManager::ClearTable(const TTable& aTable) {
    return ExecSql(QStringLiteral("Delete from '") + aTable.TableName + QStringLiteral("';")) &&
           ExecSql(QStringLiteral("VACUUM;"));
}

bool TSQLiteManager::VACUUM() {
    reportSQL(ptInfoDetail, QStringLiteral("Datenbank wird gepackt..."), false);
    return ExecSql(QStringLiteral("VACUUM;"));
}

// The code is read from the connection, which holds only the state of its latest call. This must
// therefore run right after the failure, before another statement uses the connection.
void TSQLiteManager::reportStatementFailure(const QString& Method, const QString& Error, const QString& aSql) const {
    const int code = m_connection && m_connection->Handle() ? sqlite3_extended_errcode(m_connection->Handle()) : 0;
    // The masking of the statement costs a pass over its text and is done only when the trace is
    // on.
    if (Logger().Active())
        Logger().WriteWithLevel(QStringLiteral("TSQLiteManager.") + Method + QStringLiteral("... ") + Error +
                                QStringLiteral(" / ") + SQLWithoutValues(aSql));
    // A duplicate key on "Insert into Patients..." reads "Patient konnte nicht gespeichert werden:
    // ein Eintrag mit diesem Schlüssel ist schon gespeichert".
    reportSQL(ptException, sqlFailureSubject(aSql) + QStringLiteral(": ") + sqlFailureReason(code), true);
}

// An empty text or a missing connection returns false without a report; a failure in SQLite is
// reported.
bool TSQLiteManager::ExecSql(const QString& aSql, const TSQLParams& Params) {
    if (aSql.isEmpty() || !m_connection)
        return false;
    QString error;
    int changes = 0;
    if (!m_connection->Exec(aSql, Params, &error, &changes)) {
        // The protocol says in German what failed and why; the engine's text and the statement
        // (without its values) are for the trace.
        reportStatementFailure(QStringLiteral("ExecSql"), error, aSql);
        return false;
    }
    // Set on success only, so after a failure the count of an earlier statement remains. ExecSqlEx
    // gives its caller 0 in that case.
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
        reportSQL(ptError, QStringLiteral("TSQLiteManager.CreateFDQuery... FFDConnection.Connected = false!"),
                  false);
        return nullptr;
    }
    return std::make_unique<TSQLiteQuery>(m_connection);
}

// A null query is accepted and gives false without a further message, because CreateFDQuery has
// already reported it. Callers here pass its result on unchecked and rely on this.
bool TSQLiteManager::Open(TSQLiteQuery* aFDQuery, const QString& aSql, const TSQLParams& Params) {
    if (!aFDQuery || aSql.isEmpty())
        return false;
    if (aFDQuery->Open(aSql, Params))
        return true;
    reportStatementFailure(QStringLiteral("Open"), aFDQuery->LastError(), aSql);
    return false;
}

// Counts the rows the statement returns, by running it as a query; GlobalRowsAffected is not
// touched. -1 stands for failure, so 0 is a genuine empty result.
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

// SQLite keeps this key per connection, not per table: it belongs to the latest insert into
// whichever table, so ask directly after the insert. Inserts by another process do not disturb it.
// aTable serves only the message.
int TSQLiteManager::GetLastAutoInc(const TTable& aTable) {
    const qint64 key = m_connection ? m_connection->LastInsertRowId() : 0;
    if (key <= 0) {
        reportSQL(ptException, QStringLiteral("select seq from sqlite_sequence fehlgeschlagen!"), false);
        return -1;
    }
    // Row keys have 64 bits and the result 32: a key above 2147483647 is reported and given as -1
    // instead of being cut to a wrong key.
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
    // Count(*) yields one row even for an empty table, so having no row at all is treated as a
    // failure like an error.
    if (!query->Open(QStringLiteral("Select Count(*) from ") + aTable.TableName + QLatin1Char(';')) ||
        query->Eof()) {
        reportException(QStringLiteral("TableCount"), query->LastError());
        return -1;
    }
    return query->Fields(0).AsInteger();
}

bool TSQLiteManager::CreateTableStrucOverRTTI(const QMetaObject& aClass, const QString& aTableName,
                                              TTable& aTable) {
    aTable.TableName = aTableName;
    aTable.FieldItems.Clear();
    aTable.IndexItems.Clear();
    for (const MappedProperty& p : mappedProperties(&aClass)) {
        const QString name = columnName(*p.info);
        // Name and type both count: a text property called Inc becomes an ordinary VarChar column.
        // A class may have one such integer key at most, as SQLite refuses a second primary key in
        // a table.
        const bool key =
            isKey(p.info->Name) && (p.mapping == Mapping::Integer || p.mapping == Mapping::Int64);
        QString type;
        switch (p.mapping) {
        case Mapping::Integer:
        case Mapping::Int64:
        // Enumerations and sets are stored by number, so reordering an enumeration's values
        // changes the meaning of rows already saved.
        case Mapping::Ordinal:
            type = QStringLiteral("Integer");
            break;
        case Mapping::Float:
            type = QStringLiteral("Float");
            break;
        default:
            type = QStringLiteral("VarChar");
            break;
        }
        if (key) {
            // SQLite allows AutoIncrement only on a column declared exactly Integer Primary Key.
            // In return a deleted row's key is not given out again.
            type = QStringLiteral("Integer Primary Key AutoIncrement");
            aTable.IndexItems.AddItem(QStringLiteral("idx_Inc_") + aTableName, name, true);
        }
        aTable.FieldItems.AddItem(name, type);
    }
    return true;
}

// The key is left out so that SQLite assigns it. With OrReplace a conflict can thus arise only
// over another unique column, and the row put in its place gets a new key.
TSQLCommand TSQLiteManager::InsertIntoStatementOverRTTI(const QObject* aClass, const TTable& aTable,
                                                        bool OrReplace) {
    TSQLCommand command;
    command.SQL = QStringLiteral("Insert");
    if (OrReplace)
        command.SQL += QStringLiteral(" or replace");
    command.SQL += QStringLiteral(" into ") + aTable.TableName + QLatin1Char('(');
    try {
        QString placeholders;
        for (const MappedProperty& p : mappedProperties(aClass->metaObject())) {
            if (isKey(p.info->Name))
                continue;
            // Column, placeholder and value are added in the same step because Bind demands an
            // exact count. Two properties give "Insert into T(Name,Ort) Values (?,?)" with two
            // values in that order.
            command.SQL += columnName(*p.info) + QLatin1Char(',');
            placeholders += QStringLiteral("?,");
            command.Params.append(columnValue(aClass, p));
        }
        // Without any column the text ends in "(", which must stay; the check keeps chop from
        // cutting it off.
        command.SQL.chop(command.SQL.endsWith(QLatin1Char(',')) ? 1 : 0);
        placeholders.chop(placeholders.isEmpty() ? 0 : 1);
        command.SQL += QStringLiteral(") Values (") + placeholders + QLatin1Char(')');
    } catch (const std::exception& e) {
        reportException(QStringLiteral("InsertIntoStatementOverRTTI"), QString::fromUtf8(e.what()));
    }
    return command;
}

// WhereKlausel must bring its own "Where", as only a blank is put before it. An empty clause
// updates every row of the table.
TSQLCommand TSQLiteManager::UpdateStatementOverRTTI(const QObject* aClass, const TTable& aTable,
                                                    const QString& WhereKlausel,
                                                    const TSQLParams& WhereParams) {
    TSQLCommand command;
    command.SQL = QStringLiteral("Update ") + aTable.TableName + QStringLiteral(" set ");
    try {
        for (const MappedProperty& p : mappedProperties(aClass->metaObject())) {
            // Only DBInc is passed over here; a property named Inc is written along, unlike in the
            // insert.
            if (nameIs(p.info->Name, "DBInc"))
                continue;
            command.SQL += columnName(*p.info) + QStringLiteral(" = ?, ");
            command.Params.append(columnValue(aClass, p));
        }
        if (command.SQL.endsWith(QLatin1String(", ")))
            command.SQL.chop(2);
        command.SQL += QLatin1Char(' ') + WhereKlausel;
        // Placeholders are numbered from left to right, so the clause's values must follow those
        // of the set list: "Update T set Name = ?, Ort = ? Where DBInc = ?" takes name, place,
        // key.
        command.Params += WhereParams;
    } catch (const std::exception& e) {
        reportException(QStringLiteral("UpdateStatementOverRTTI"), QString::fromUtf8(e.what()));
    }
    return command;
}

// Fills the object from the query's current row and does not move the cursor. After a false the
// object may be partly filled, as fillObject sets the properties one by one.
bool TSQLiteManager::RecordsetToClassOverRTTI(QObject* aClass, const TSQLiteQuery& FDQuery) {
    try {
        if (FDQuery.Eof())
            throw EDatabaseError(QStringLiteral("no current row"));
        fillObject(aClass, FDQuery, bindFields(aClass->metaObject(), FDQuery));
        return true;
    } catch (const std::exception& e) {
        reportException(QStringLiteral("ReadOverRTTI"), QString::fromUtf8(e.what()));
        return false;
    }
}

bool TSQLiteManager::SelectToClassOverRTTI(const QString& aSql, QObject* aClass, const TSQLParams& Params) {
    const auto query = CreateFDQuery();
    // Open comes first: it is false for a null query, so Eof is not reached then. No matching row
    // also gives false, but without a report; further rows are ignored.
    if (!Open(query.get(), aSql, Params) || query->Eof())
        return false;
    return RecordsetToClassOverRTTI(aClass, *query);
}

bool TSQLiteManager::readCollection(const QString& aSql, const TSQLParams& Params,
                                    const std::function<void()>& clear, const std::function<QObject*()>& add,
                                    const TOnReadCollectionItem& OnReadCollectionItem) {
    const auto query = CreateFDQuery();
    if (!Open(query.get(), aSql, Params))
        return false;
    const QString hint = QStringLiteral("Read Collection...");
    bool progress = false;
    bool result = false;
    try {
        // The rows are counted before the collection changes, so that a failing statement leaves it
        // as it was; counted from the first row, where Open left the cursor, then read again.
        if (!query->Statement().IsReadOnly())
            throw EDatabaseError(QStringLiteral("the statement changes data and is not run again"));
        int count = 0;
        while (!query->Eof()) {
            ++count;
            query->Next();
        }
        if (!query->LastError().isEmpty() || !query->First())
            throw EDatabaseError(query->LastError());
        // From here on the old contents are gone. If a later row fails, the items added so far
        // stay and the result is false.
        clear();
        // 1000 rows are read without a progress display, 1001 with one.
        progress = count > 1000;
        if (progress)
            ProgressManager().Run(nullptr, 1, count, hint);
        std::shared_ptr<const std::vector<BoundProperty>> bound;
        int position = 0;
        for (; !query->Eof(); query->Next()) {
            QObject* item = add();
            // The positions are taken from the first item's class and used for all rows, so add
            // must create items of one class. Without rows bound stays null and is not used.
            if (position == 0)
                bound = boundFields(item->metaObject(), *query);
            // A row that does not fit its item ends the read: the rest would fail alike.
            fillObject(item, *query, *bound);
            // Called once the item is filled, so the handler sees the row's values. An exception
            // derived from std::exception ends the read like a bad row.
            if (OnReadCollectionItem)
                OnReadCollectionItem(this, item);
            ++position;
            if (progress && position % 100 == 0)
                ProgressManager().Change(nullptr, 1, count, position, hint);
        }
        if (!query->LastError().isEmpty())
            throw EDatabaseError(query->LastError());
        result = true;
    } catch (const std::exception& e) {
        reportException(QStringLiteral("ReadCollection"), QString::fromUtf8(e.what()));
    }
    // Stands behind the catch so that the display is also taken down after a failure.
    if (progress)
        ProgressManager().Stop(nullptr);
    return result;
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

// True means a commit went through. A rollback gives false even when it worked, so its result says
// nothing about errors.
bool TSQLiteManager::endTransaction(bool commit) {
    if (!m_connection || m_transactionDepth == 0)
        return false;
    // Counting down first gives the number the matching start used: the second start ran at depth
    // 1 and set sp1, and its end goes from 2 to 1 and names sp1 again.
    const int depth = --m_transactionDepth;
    const QString savepoint = QStringLiteral("sp%1").arg(depth);
    QString error;
    if (commit) {
        // Releasing a savepoint only hands its changes to the level around it; they become
        // permanent with the outermost Commit and are lost if that level rolls back.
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

// Replaces each apostrophe by an acute accent, U+00B4: "it's" becomes "it´s". Stored texts have
// this form, so a search value must go through here too to match them.
QString TSQLiteManager::ChangeHex39(const QString& S) {
    QString result = S;
    result.replace(QLatin1Char('\''), QChar(0x00B4));
    return result;
}

// Cuts the fraction towards zero: 45000.75 becomes 45000.
double TSQLiteManager::PrepareDate(double aDate) {
    return std::trunc(aDate);
}

// Replaces literals by "?" and drops comments, so a statement can be traced without its data:
// "Update T set A = 'x', B = 3.5 where C = 7" becomes "Update T set A = ?, B = ? where C = ?".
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
                // A closer that is doubled belongs to the name and does not end it; SQLite knows
                // no such doubling for "]", so there the first one ends the name.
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
        // The last character written tells whether a digit starts a number or continues a name or
        // parameter: the 1 in "T1", "?1" or ":1" is copied, the 1 in "= 1" is masked.
        const QChar previous = out.isEmpty() ? QChar() : out.back();
        if (c == u'\'' || c == u'"') {
            // A text or blob literal: X'..' loses its content like any other. Double quotes mask
            // too: SQLite reads "..." as text where no column has that name.
            ++i;
            while (i < n) {
                // A doubled quote is part of the text, so 'it''s' is one literal and gives one
                // "?". A literal without its end is masked to the end of the statement.
                if (aSql[i++] == c) {
                    if (i < n && aSql[i] == c) {
                        ++i;
                        continue;
                    }
                    break;
                }
            }
            out += u'?';
        } else if (c == u'`') {
            copyQuoted(c);
        } else if (c == u'[') {
            copyQuoted(u']');
        } else if (c == u'-' && i + 1 < n && aSql[i + 1] == u'-') {
            // A comment may hold anything; it is left out.
            while (i < n && aSql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && aSql[i + 1] == u'*') {
            // A comment that is never closed swallows the rest, as it does in SQLite.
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
