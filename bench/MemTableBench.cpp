// The script memory table beside SQLite's in-memory database (C API, same process) on the same
// 100 000 rows x 10 columns (three texts, three integers, two floats, two dates; the third text is
// also the row key), each iteration timing both sides and reporting `ours_ms`, `sqlite_ms` and
// their `ratio`: building (cell by cell, typed writes) beside bound inserts in one transaction;
// sorting by a text, an integer and a date column and by three columns beside ORDER BY (all rowids
// stepped through); a prefix scan by IndexOf that finds nothing beside
// substr(upper(c), 1, n) = ?; ColSumOfKey beside SUM ... WHERE key = ?. Goals: sorts and scans
// within 2x, building within 10x. The table is shuffled back (untimed) before every sort.
#include "objects/MemTable.h"

#include <QRandomGenerator>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using namespace korvanta;
using MemTableBenchClock = std::chrono::steady_clock;

// Rows count from 0, so the sorts and the shuffle end at row 99 999.
constexpr int MemTableBenchRows = 100000;

// One row of source data for both sides. Dates are kept as numbers because each side is given them
// in a different notation.
struct TMemTableBenchRow {
    QString Text[3];
    qint32 Integer[3];
    double Float[2];
    int Day[2], Month[2], Year[2];
};

// The rows are made on the first call and kept for the whole process. With the fixed seed and one
// shared copy, both tables receive identical values in identical order.
const std::vector<TMemTableBenchRow>& memTableBenchRows() {
    static const std::vector<TMemTableBenchRow> rows = [] {
        QRandomGenerator random(125);
        std::vector<TMemTableBenchRow> result(MemTableBenchRows);
        // bounded(26) yields 0 to 25, so the letters are a to z, and the first is then raised to
        // upper case. The length has to be at least 1 because text[0] is written.
        const auto word = [&random](int Length) {
            QString text;
            for (int i = 0; i < Length; ++i)
                text += QChar(u'a' + random.bounded(26));
            text[0] = text[0].toUpper();
            return text;
        };
        for (TMemTableBenchRow& row : result) {
            row.Text[0] = word(8);
            row.Text[1] = word(12);
            // The keys are K0 to K99, so 100 000 rows share 100 keys, about 1000 rows for each.
            row.Text[2] = QStringLiteral("K%1").arg(random.bounded(100));
            // The upper bound is exclusive: values run from -1 000 000 to 999 999.
            for (qint32& value : row.Integer)
                value = qint32(random.bounded(-1000000, 1000000));
            // Quarters from 0 to 24 999.75. Binary floating point holds them exactly, so sums over
            // them do not depend on the order of the rows.
            for (double& value : row.Float)
                value = random.bounded(100000) / 4.0;
            for (int d = 0; d < 2; ++d) {
                // Days end at 28, so each combination with a month from 1 to 12 is a real date,
                // February included. The years run from 1950 to 2029.
                row.Day[d] = random.bounded(1, 29);
                row.Month[d] = random.bounded(1, 13);
                row.Year[d] = random.bounded(1950, 2030);
            }
        }
        return result;
    }();
    return rows;
}

// Lays out the columns as 0-2 text, 3-5 integer, 6-7 float and 8-9 date. The column numbers in the
// benchmarks below and the names c0 to c9 in SQLite follow this layout, so a change here has to be
// made there too.
void memTableBenchFill(TMemTable& Table) {
    const std::vector<TMemTableBenchRow>& rows = memTableBenchRows();
    for (int r = 0; r < MemTableBenchRows; ++r) {
        const TMemTableBenchRow& row = rows[std::size_t(r)];
        for (int c = 0; c < 3; ++c)
            Table.SetCellString(c, r, row.Text[c], TCell::ctString);
        for (int c = 0; c < 3; ++c)
            Table.SetCellInteger(3 + c, r, row.Integer[c]);
        for (int c = 0; c < 2; ++c)
            Table.SetCellFloat(6 + c, r, row.Float[c]);
        // The date is passed as day, month and year without leading zeros, for example 5.3.1987.
        // SQLite is given the same day as 1987-03-05.
        for (int c = 0; c < 2; ++c)
            Table.SetCellDate(8 + c, r,
                              QStringLiteral("%1.%2.%3").arg(row.Day[c]).arg(row.Month[c]).arg(row.Year[c]));
        // Comes after the cell writes because nothing else here adds rows: it is those writes that
        // bring row r into being.
        Table.Rows()->Items(r)->SetForeignKey(row.Text[2]);
    }
}

// An SQL error ends the process through qFatal, since times measured on a half-built database
// would mean nothing.
void memTableBenchExec(sqlite3* Db, const char* Sql) {
    if (sqlite3_exec(Db, Sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s: %s", Sql, sqlite3_errmsg(Db));
}

// Returns an open connection, which the caller has to close.
sqlite3* memTableBenchFillSqlite() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    // No column has an index, so the queries below have to sort or scan the rows themselves. The
    // key is stored a second time in k, as it is stored in the row beside the third text in our
    // table.
    memTableBenchExec(db, "CREATE TABLE t (c0 TEXT, c1 TEXT, c2 TEXT, c3 INTEGER, c4 INTEGER, c5 INTEGER, "
                          "c6 REAL, c7 REAL, c8 TEXT, c9 TEXT, k TEXT)");
    // Without an explicit transaction SQLite would wrap each of the 100 000 inserts in one of its
    // own.
    memTableBenchExec(db, "BEGIN");
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO t VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert, nullptr);
    for (const TMemTableBenchRow& row : memTableBenchRows()) {
        for (int c = 0; c < 3; ++c) {
            // Parameters count from 1, hence c + 1. SQLITE_TRANSIENT makes SQLite copy the bytes,
            // which is needed because text is gone before the statement is stepped.
            const QByteArray text = row.Text[c].toUtf8();
            sqlite3_bind_text(insert, c + 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
        }
        for (int c = 0; c < 3; ++c)
            sqlite3_bind_int(insert, 4 + c, row.Integer[c]);
        for (int c = 0; c < 2; ++c)
            sqlite3_bind_double(insert, 7 + c, row.Float[c]);
        for (int c = 0; c < 2; ++c) {
            // The ten characters and the closing zero fit into 16. With the year first and zeros
            // filled in, the order of the texts is the order of the days: 1987-03-05 sorts before
            // 1987-11-02.
            char date[16];
            const int length =
                std::snprintf(date, sizeof date, "%04d-%02d-%02d", row.Year[c], row.Month[c], row.Day[c]);
            sqlite3_bind_text(insert, 9 + c, date, length, SQLITE_TRANSIENT);
        }
        const QByteArray key = row.Text[2].toUtf8();
        sqlite3_bind_text(insert, 11, key.constData(), int(key.size()), SQLITE_TRANSIENT);
        if (sqlite3_step(insert) != SQLITE_DONE)
            qFatal("insert: %s", sqlite3_errmsg(db));
        // A stepped statement has to be reset before new values can be bound for the next row.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    memTableBenchExec(db, "COMMIT");
    return db;
}

// Steps through every row of the query with its bound text (if any); the number of rows.
qint64 memTableBenchQuery(sqlite3* Db, const char* Sql, const char* Bound = nullptr) {
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(Db, Sql, -1, &statement, nullptr);
    // The text is not copied, so it has to stay valid until the statement is finalized below; the
    // callers pass literals.
    if (Bound)
        sqlite3_bind_text(statement, 1, Bound, -1, SQLITE_STATIC);
    qint64 rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        // Reading the first column keeps the result in use. A floating-point sum is converted to
        // an integer here, which does no harm because the value is not used further.
        benchmark::DoNotOptimize(sqlite3_column_int64(statement, 0));
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

// Collects the time of both sides over all iterations, apart from the library's own clock.
struct TMemTableBenchTimes {
    MemTableBenchClock::duration Ours{};
    MemTableBenchClock::duration Sqlite{};

    void Report(benchmark::State& State) const {
        // To be called after the loop, when the iteration count is final. Totals are turned into
        // means: 600 ms over 3 iterations are reported as 200 ms.
        const double iterations = double(State.iterations());
        const auto ms = [&](MemTableBenchClock::duration Duration) {
            return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
        };
        State.counters["ours_ms"] = ms(Ours);
        State.counters["sqlite_ms"] = ms(Sqlite);
        State.counters["ratio"] = ms(Ours) / ms(Sqlite);
    }
};

// Runs the work once and returns the elapsed time. The steady clock is not moved by changes to the
// system time.
template <class F> MemTableBenchClock::duration memTableBenchTime(F Work) {
    const MemTableBenchClock::time_point start = MemTableBenchClock::now();
    Work();
    return MemTableBenchClock::now() - start;
}

// Holds the same rows on both sides and owns the database connection, which it closes at the end.
struct TMemTableBenchTables {
    TMemTable Table;
    sqlite3* Db = nullptr;
    TMemTableBenchTables() {
        memTableBenchFill(Table);
        Db = memTableBenchFillSqlite();
    }
    ~TMemTableBenchTables() { sqlite3_close(Db); }

    // The same seeded order every time.
    void Shuffle() {
        // Walks from the last row down and swaps each row with one from 0 to r, itself included,
        // so each row can end up anywhere.
        QRandomGenerator random(7);
        for (int r = MemTableBenchRows - 1; r > 0; --r)
            Table.SwapRows(r, random.bounded(r + 1));
    }
};

// Filled on the first call and shared by the sorts and the scans, which fetch it ahead of their
// loops so that filling is not timed. The sorts leave our rows in another order; the scans do not
// mind, since one finds nothing and the other adds up a whole key.
TMemTableBenchTables& memTableBenchTables() {
    static TMemTableBenchTables tables;
    return tables;
}

void BM_MemTableBuild(benchmark::State& State) {
    TMemTableBenchTimes times;
    for (auto _ : State) {
        // Freeing is not building: the table goes outside the timed part.
        auto table = std::make_unique<TMemTable>();
        times.Ours += memTableBenchTime([&table] { memTableBenchFill(*table); });
        // Our table is freed before SQLite builds its own, so the two do not occupy memory at the
        // same time.
        table.reset();
        sqlite3* db = nullptr;
        times.Sqlite += memTableBenchTime([&db] { db = memTableBenchFillSqlite(); });
        sqlite3_close(db);
    }
    times.Report(State);
}
BENCHMARK(BM_MemTableBuild)->Unit(benchmark::kMillisecond)->Iterations(3);

// Columns lists pairs of a column number and True or False, and OrderBy has to name the same
// columns and directions in SQL: "6,False" stands beside "c6 DESC". The two texts are not checked
// against each other.
void memTableBenchSort(benchmark::State& State, const char* Columns, const char* OrderBy) {
    TMemTableBenchTables& tables = memTableBenchTables();
    const QByteArray sql = QByteArray("SELECT rowid FROM t ORDER BY ") + OrderBy;
    TMemTableBenchTimes times;
    for (auto _ : State) {
        // Pausing concerns the library's clock. The reported ours_ms is measured around
        // SortColumns alone and would leave the shuffle out anyway.
        State.PauseTiming();
        tables.Shuffle();
        State.ResumeTiming();
        times.Ours += memTableBenchTime(
            [&] { tables.Table.SortColumns(QString::fromLatin1(Columns), 0, MemTableBenchRows - 1); });
        // SQLite's table is never reordered, so it sorts from the order of insertion each time.
        // All rowids have to be stepped through for the whole sorted result to be delivered.
        times.Sqlite += memTableBenchTime([&] { memTableBenchQuery(tables.Db, sql.constData()); });
    }
    times.Report(State);
}

void BM_MemTableSortText(benchmark::State& State) {
    memTableBenchSort(State, "0,True", "c0");
}
BENCHMARK(BM_MemTableSortText)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemTableSortInteger(benchmark::State& State) {
    memTableBenchSort(State, "3,True", "c3");
}
BENCHMARK(BM_MemTableSortInteger)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemTableSortDate(benchmark::State& State) {
    memTableBenchSort(State, "8,True", "c8");
}
BENCHMARK(BM_MemTableSortDate)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemTableSortThreeColumns(benchmark::State& State) {
    // The first column has just 100 different values, so rows often tie there and the integer
    // column has to decide; the float column comes into play when both are equal.
    memTableBenchSort(State, "2,True,4,True,6,False", "c2, c4, c6 DESC");
}
BENCHMARK(BM_MemTableSortThreeColumns)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MemTableIndexOfPrefix(benchmark::State& State) {
    TMemTableBenchTables& tables = memTableBenchTables();
    TMemTableBenchTimes times;
    for (auto _ : State) {
        // Names start with one upper-case letter and go on in lower case: "qQ" matches none.
        times.Ours += memTableBenchTime([&] {
            if (tables.Table.IndexOf(0, QStringLiteral("qQ!")) != -1)
                State.SkipWithError("prefix found");
        });
        // upper(c0) turns a name such as Qqabcdef into QQABCDEF, so QQ alone could match. The
        // exclamation mark rules that out, as names consist of letters, and with no hit LIMIT 1
        // cannot end the scan early.
        times.Sqlite += memTableBenchTime([&] {
            memTableBenchQuery(tables.Db, "SELECT rowid FROM t WHERE substr(upper(c0), 1, 3) = ? LIMIT 1",
                               "QQ!");
        });
    }
    times.Report(State);
}
BENCHMARK(BM_MemTableIndexOfPrefix)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_MemTableColSumOfKey(benchmark::State& State) {
    TMemTableBenchTables& tables = memTableBenchTables();
    TMemTableBenchTimes times;
    for (auto _ : State) {
        // Column 6 is the first float column, c6 in SQLite. K42 is one of the 100 keys, so about
        // one row in a hundred is added up.
        times.Ours += memTableBenchTime(
            [&] { benchmark::DoNotOptimize(tables.Table.ColSumOfKey(6, QStringLiteral("K42"))); });
        times.Sqlite += memTableBenchTime(
            [&] { memTableBenchQuery(tables.Db, "SELECT SUM(c6) FROM t WHERE k = ?", "K42"); });
    }
    times.Report(State);
}
BENCHMARK(BM_MemTableColSumOfKey)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
