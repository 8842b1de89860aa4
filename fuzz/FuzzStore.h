#pragma once

// The patient store as the targets look into it: rows read and written with SQLite itself, the
// store closed meanwhile (as the programs keep it between their steps).
#include "DBEngine.h"
#include "SQLiteAccess.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

namespace korvanta::fuzz {

// One connection to the store (closed meanwhile) for a harness's look or clean-up: it neither
// waits for the disk nor leaves a transaction open.
class TFuzzStore {
public:
    TFuzzStore() {
        const QString file = [] {
            TDBEngineBracket bracket(DBEngine());
            return DBEngine().SQLiteAccess()->DatabaseFileName();
        }();
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &FDB, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            __builtin_trap();
        Rows(QStringLiteral("PRAGMA synchronous = OFF"));
    }
    ~TFuzzStore() { sqlite3_close(FDB); }
    TFuzzStore(const TFuzzStore&) = delete;
    TFuzzStore& operator=(const TFuzzStore&) = delete;

    // Runs Sql; the first column of each row.
    QStringList Rows(const QString& Sql) {
        QStringList rows;
        char* error = nullptr;
        sqlite3_exec(
            FDB, Sql.toUtf8().constData(),
            [](void* Rows, int, char** Values, char**) {
                static_cast<QStringList*>(Rows)->append(QString::fromUtf8(Values[0] ? Values[0] : ""));
                return 0;
            },
            &rows, &error);
        sqlite3_free(error);
        return rows;
    }

    // The store's tables but SQLite's own.
    QStringList Tables() {
        return Rows(QStringLiteral("Select name from sqlite_master where type = 'table' and name not like 'sqlite_%' "
                                   "order by name"));
    }

private:
    sqlite3* FDB = nullptr;
};

// Runs Sql on the store; the first column of each row.
inline QStringList FuzzStoreRows(const QString& Sql) {
    return TFuzzStore().Rows(Sql);
}

// Every table of the store with its row count, one "table=count" a line.
inline QStringList FuzzStoreCounts() {
    TFuzzStore store;
    QStringList counts;
    for (const QString& table : store.Tables())
        counts << table + u'=' + store.Rows(QStringLiteral("Select count(*) from \"%1\"").arg(table)).value(0);
    return counts;
}

// Empties every table of the store, in one transaction.
inline void FuzzStoreClear() {
    TFuzzStore store;
    store.Rows(QStringLiteral("Begin"));
    for (const QString& table : store.Tables())
        store.Rows(QStringLiteral("Delete from \"%1\"").arg(table));
    store.Rows(QStringLiteral("Commit"));
}

} // namespace korvanta::fuzz
