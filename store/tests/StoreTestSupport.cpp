/*
 * Observes the store from outside its own code. Reports and traced statements are gathered by
 * objects that hook in when constructed and unhook when destroyed, so their scope sets what is
 * seen. The query and script helpers open a separate connection for each call and therefore see
 * only what the store has committed.
 */
#include "StoreTestSupport.h"

#include "TestHelpers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace korvanta::test {

// The old report types are saved in the initialiser list, before the body overwrites them.
ReportRecorder::ReportRecorder(const QString& dbErrorFolder)
    : m_savedTypes(ProtocolTypes.load()), m_dbErrorFolder(dbErrorFolder) {
    ProtocolTypes = 0xFFFF;
    ProtocolManager().SetDBErrorFolder(dbErrorFolder);
}

ReportRecorder::~ReportRecorder() {
    ProtocolTypes = m_savedTypes;
}

QStringList ReportRecorder::Texts(TProtocolType type) const {
    QStringList texts;
    for (const auto& r : m_recorder.Reports())
        if (r.Type == type)
            texts.append(r.Text);
    return texts;
}

QByteArray HexFixture(const QString& name) {
    return ReadHexFile(TestDataPath(KORVANTA_TEST_DATA_DIR, name));
}

QStringList ReportRecorder::DBErrorFiles() const {
    QStringList contents;
    const QDir dir(m_dbErrorFolder);
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (f.open(QIODevice::ReadOnly))
            contents.append(QString::fromLatin1(f.readAll()));
    }
    return contents;
}

namespace {
// For this event SQLite passes the prepared statement third; its SQL text still has the
// placeholders.
int traceStatement(unsigned, void* context, void* stmt, void*) {
    auto* trace = static_cast<StatementTrace*>(context);
    trace->statements.append(QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt))));
    return 0;
}
} // namespace

// SQLite keeps the address of this object, which is why it cannot be copied.
StatementTrace::StatementTrace(sqlite3* db) : m_db(db) {
    sqlite3_trace_v2(m_db, SQLITE_TRACE_STMT, traceStatement, this);
}

StatementTrace::~StatementTrace() {
    sqlite3_trace_v2(m_db, 0, nullptr, nullptr);
}

QStringList QueryColumn(const QString& fileName, const QString& sql) {
    QStringList values;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(fileName).constData(), &db, SQLITE_OPEN_READONLY, nullptr) !=
        SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << fileName.toStdString();
        // SQLite can hand out a handle even when opening fails, and it still has to be closed.
        sqlite3_close(db);
        return values;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db);
    } else {
        // A NULL column yields a null pointer, which becomes an empty string.
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values.append(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))));
    }
    // Finalised first, because a connection with a live statement refuses to close.
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return values;
}

void ExecScript(const QString& fileName, const QString& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(fileName).constData(), &db), SQLITE_OK);
    char* error = nullptr;
    // Stops at the first error; statements already committed stay.
    const int rc = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &error);
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

} // namespace korvanta::test
