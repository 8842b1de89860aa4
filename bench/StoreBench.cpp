// 100 000 patient rows inserted into the patient table and read back through TSQLiteManager (with
// bound values as the row operations do, and through the object mapping), beside the same rows
// through the bare sqlite3 C API in the same run. Every insert run is one transaction into a fresh
// file; the ratio of the times is the cost of the layer.
#include "SQLiteAccess.h"
#include "text/AnsiString.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace korvanta::bench {

// Generates one set of patient rows in memory and times it going into and coming out of SQLite by
// several routes, each of which must handle the same rows for the times to compare. Column names,
// row values and SQL text are built once and shared, and the link between them is position: the
// texts follow the order of the column list, then come birth, color and modified. The insert
// benchmarks set up a new store for each iteration with the clock paused. The read benchmarks
// share one filled store and check that the full number of rows came back.
constexpr int kRows = 100000;

// The patient as the network's transfer object carries it.
class TBenchPatient : public QObject {
    Q_OBJECT
    Q_PROPERTY(int DBInc READ DBInc WRITE SetDBInc)
    Q_PROPERTY(korvanta::AnsiString KorvantaID READ KorvantaID WRITE SetKorvantaID)
    Q_PROPERTY(korvanta::AnsiString AISID READ AISID WRITE SetAISID)
    Q_PROPERTY(korvanta::AnsiString Anrede READ Anrede WRITE SetAnrede)
    Q_PROPERTY(korvanta::AnsiString Titel READ Titel WRITE SetTitel)
    Q_PROPERTY(korvanta::AnsiString Vorname READ Vorname WRITE SetVorname)
    Q_PROPERTY(korvanta::AnsiString Nachname READ Nachname WRITE SetNachname)
    Q_PROPERTY(korvanta::AnsiString Zusatz READ Zusatz WRITE SetZusatz)
    Q_PROPERTY(double Geburtsdatum READ Geburtsdatum WRITE SetGeburtsdatum)
    Q_PROPERTY(korvanta::AnsiString Geschlecht READ Geschlecht WRITE SetGeschlecht)
    Q_PROPERTY(korvanta::AnsiString Plz READ Plz WRITE SetPlz)
    Q_PROPERTY(korvanta::AnsiString Strasse READ Strasse WRITE SetStrasse)
    Q_PROPERTY(korvanta::AnsiString Ort READ Ort WRITE SetOrt)
    Q_PROPERTY(korvanta::AnsiString Land READ Land WRITE SetLand)
    Q_PROPERTY(korvanta::AnsiString Telefon READ Telefon WRITE SetTelefon)
    Q_PROPERTY(korvanta::AnsiString RemoteAISID READ RemoteAISID WRITE SetRemoteAISID)
    Q_PROPERTY(int UserColor READ UserColor WRITE SetUserColor)
    Q_PROPERTY(double Modified READ Modified WRITE SetModified)

#define BENCH_FIELD(Type, Name)                                                                              \
public:                                                                                                      \
    Type Name() const {                                                                                      \
        return F##Name;                                                                                      \
    }                                                                                                        \
    void Set##Name(const Type& v) {                                                                          \
        F##Name = v;                                                                                         \
    }                                                                                                        \
                                                                                                             \
private:                                                                                                     \
    Type F##Name{};

    BENCH_FIELD(int, DBInc)
    BENCH_FIELD(AnsiString, KorvantaID)
    BENCH_FIELD(AnsiString, AISID)
    BENCH_FIELD(AnsiString, Anrede)
    BENCH_FIELD(AnsiString, Titel)
    BENCH_FIELD(AnsiString, Vorname)
    BENCH_FIELD(AnsiString, Nachname)
    BENCH_FIELD(AnsiString, Zusatz)
    BENCH_FIELD(double, Geburtsdatum)
    BENCH_FIELD(AnsiString, Geschlecht)
    BENCH_FIELD(AnsiString, Plz)
    BENCH_FIELD(AnsiString, Strasse)
    BENCH_FIELD(AnsiString, Ort)
    BENCH_FIELD(AnsiString, Land)
    BENCH_FIELD(AnsiString, Telefon)
    BENCH_FIELD(AnsiString, RemoteAISID)
    BENCH_FIELD(int, UserColor)
    BENCH_FIELD(double, Modified)
#undef BENCH_FIELD
};

// The target that ReadCollection fills in BM_ReadCollection. The list owns the patients; each sits
// in its own heap object, so a pointer from Add stays valid while the vector grows and ends with
// Clear or with the list.
struct PatientList {
    void Clear() { items.clear(); }
    TBenchPatient* Add() { return items.emplace_back(std::make_unique<TBenchPatient>()).get(); }
    std::vector<std::unique_ptr<TBenchPatient>> items;
};

// The columns of "Patients" after its key, and the values of one row for them.
const QStringList& textColumns() {
    // The order here is a contract: Row::texts, the placeholders of insertSql, ReadRow::texts and
    // the names array in BM_BareRead all follow it. A new text column has to be added at the same
    // position in each of them, and the fixed 14 and 18 of the readers have to grow with it.
    static const QStringList columns = {
        QStringLiteral("KorvantaID"), QStringLiteral("AISID"),      QStringLiteral("Anrede"),
        QStringLiteral("Titel"),      QStringLiteral("Vorname"),    QStringLiteral("Nachname"),
        QStringLiteral("Zusatz"),     QStringLiteral("Geschlecht"), QStringLiteral("Plz"),
        QStringLiteral("Strasse"),    QStringLiteral("Ort"),        QStringLiteral("Land"),
        QStringLiteral("Telefon"),    QStringLiteral("RemoteAISID")};
    return columns;
}

struct Row {
    // One value per entry of textColumns(), at the same index; the three numbers below are bound
    // after them.
    QStringList texts;
    double birth = 0;
    int color = 0;
    double modified = 0;
};

const std::vector<Row>& rows() {
    // Built on the first call and then shared unchanged. Every value derives from the row number,
    // so each run stores the same data.
    static const std::vector<Row> data = [] {
        std::vector<Row> r(kRows);
        for (int i = 0; i < kRows; ++i) {
            const QString n = QString::number(i);
            // The number is padded to six digits, so the ID is unique and has 32 characters in
            // every row: row 42 ends in 000042. The list that starts here must stay in the order
            // of textColumns(); its two empty strings stand at Zusatz and RemoteAISID.
            r[i].texts = {QStringLiteral("5F0C6E1A9B2D4C7E8F00112233%1").arg(i, 6, 10, QLatin1Char('0')),
                          n,
                          QStringLiteral("Frau"),
                          QStringLiteral("Dr."),
                          QStringLiteral("Erika ") + n,
                          QStringLiteral("Müller-Lüdenscheidt"),
                          QString(),
                          QStringLiteral("W"),
                          QStringLiteral("24103"),
                          QStringLiteral("Holstenstraße %1").arg(i % 200),
                          QStringLiteral("Kiel"),
                          QStringLiteral("D"),
                          QStringLiteral("0431 %1").arg(1000000 + i),
                          QString()};
            // Birth runs from 20000 to 39999 and then repeats, color from 0 to 15, while modified
            // grows with each row. Row 25000 gets birth 25000, color 8 and modified 45000.75.
            r[i].birth = 20000 + i % 20000;
            r[i].color = i % 16;
            r[i].modified = 45000.5 + i / 100000.0;
        }
        return r;
    }();
    return data;
}

// One text for both bound-value inserts. The key column Inc is not named in it, so a row gets its
// key from the database.
const QString& insertSql() {
    static const QString sql = [] {
        QString placeholders;
        // Fourteen texts and three numbers give 17 placeholders; only the first goes without a
        // comma. Whoever binds must supply the texts first, then Geburtsdatum, UserColor and
        // Modified.
        for (int i = 0; i < textColumns().size() + 3; ++i)
            placeholders += i ? QStringLiteral(",?") : QStringLiteral("?");
        return QStringLiteral("Insert into Patients (") + textColumns().join(QLatin1Char(',')) +
               QStringLiteral(",Geburtsdatum,UserColor,Modified) Values (") + placeholders + QLatin1Char(')');
    }();
    return sql;
}

// A fresh store with its tables, open.
struct Store {
    // Must stay declared before access: members are constructed in this order, and access needs
    // the path. They are destroyed in reverse, so access is gone before the directory is removed.
    QTemporaryDir dir;
    TSQLiteAccess access{dir.path(), QStringLiteral("KorvantaClient")};
    Store() {
        // CheckTables runs only once the database is open. Without the tables no figure would mean
        // anything, so a failure ends the whole program.
        if (!access.OpenDatabase() || !access.CheckTables())
            qFatal("cannot create the store");
    }
};

// A store holding the benchmark's rows.
Store& filledStore() {
    // Filled on the first call and kept for the rest of the process, so the read benchmarks see
    // the same 100 000 rows. They only select from it; a benchmark that wrote to it would upset
    // the row counts the others check.
    static Store* store = [] {
        auto* s = new Store;
        TSQLiteManager& m = s->access.SQLiteManager;
        TSQLiteTransaction t(m);
        for (const Row& r : rows()) {
            TSQLParams params;
            for (const QString& text : r.texts)
                params.append(text);
            // The order of the appends is the order of the placeholders in insertSql().
            params << r.birth << r.color << r.modified;
            m.ExecSql(insertSql(), params);
        }
        // Committed before the store is handed out, which BM_BareRead relies on: it reads the file
        // through a second connection, and that sees only committed rows.
        if (!t.Commit())
            qFatal("cannot fill the store");
        return s;
    }();
    return *store;
}

void BM_ManagerInsert(benchmark::State& state) {
    for (auto _ : state) {
        // Creating the directory, the database and its tables is kept out of the measured time.
        state.PauseTiming();
        Store store;
        TSQLiteManager& m = store.access.SQLiteManager;
        state.ResumeTiming();
        // Declared after the store, so it is destroyed before the manager it refers to.
        TSQLiteTransaction t(m);
        for (const Row& r : rows()) {
            TSQLParams params;
            // Building the parameter list is timed on purpose of comparison with the bare binding
            // calls: 14 texts plus 3 numbers per row. The SQL text is also handed over anew with
            // each row, whereas BM_BareInsert prepares it once.
            params.reserve(r.texts.size() + 3);
            for (const QString& text : r.texts)
                params.append(text);
            params << r.birth << r.color << r.modified;
            if (!m.ExecSql(insertSql(), params))
                state.SkipWithError("insert failed");
        }
        if (!t.Commit())
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_MappedInsert(benchmark::State& state) {
    // The objects are made before the timed loop, so their creation and the conversion of the
    // texts to AnsiString do not count.
    std::vector<std::unique_ptr<TBenchPatient>> patients;
    for (const Row& r : rows()) {
        auto p = std::make_unique<TBenchPatient>();
        // Sets the texts by property name, which works because each column name is also a
        // Q_PROPERTY of TBenchPatient. With another spelling, setProperty would merely add a
        // dynamic property and leave the declared one empty.
        for (int c = 0; c < textColumns().size(); ++c)
            p->setProperty(textColumns()[c].toLatin1().constData(),
                           QVariant::fromValue(AnsiString(r.texts[c])));
        p->SetGeburtsdatum(r.birth);
        p->SetUserColor(r.color);
        p->SetModified(r.modified);
        patients.push_back(std::move(p));
    }
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        TSQLiteManager& m = store.access.SQLiteManager;
        state.ResumeTiming();
        TSQLiteTransaction t(m);
        // The statement is formed from the object's properties for every patient inside the timed
        // part; that is the mapping cost this benchmark adds to the plain insert.
        for (const auto& p : patients)
            if (!m.ExecSql(m.InsertIntoStatementOverRTTI(p.get(), store.access.tblPatients, false)))
                state.SkipWithError("insert failed");
        if (!t.Commit())
            state.SkipWithError("commit failed");
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void bindText(sqlite3_stmt* stmt, int index, const QString& s) {
    // The length is in bytes, two for each UTF-16 unit: the 19 characters of the surname give 38.
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    sqlite3_bind_text16(stmt, index, s.utf16(), int(s.size() * 2), SQLITE_TRANSIENT);
}

void BM_BareInsert(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        Store store;
        const QString file = store.access.DatabaseFileName();
        // The store was needed only to create the file and its tables. The manager's connection is
        // closed so that the bare one works on the file alone; the file name is fetched before
        // that.
        store.access.CloseDatabase();
        state.ResumeTiming();
        sqlite3* db = nullptr;
        sqlite3_open(QFile::encodeName(file).constData(), &db);
        // Takes the write lock at once and holds all rows in one transaction, as the manager's
        // runs do. Without it SQLite would commit after every single row, and the comparison would
        // be lost.
        sqlite3_exec(db, "Begin Immediate", nullptr, nullptr, nullptr);
        sqlite3_stmt* stmt = nullptr;
        const QByteArray sql = insertSql().toUtf8();
        sqlite3_prepare_v2(db, sql.constData(), int(sql.size()), &stmt, nullptr);
        for (const Row& r : rows()) {
            // SQLite counts parameters from 1: the texts take 1 to 14, the numbers 15 to 17.
            int i = 1;
            for (const QString& text : r.texts)
                bindText(stmt, i++, text);
            sqlite3_bind_double(stmt, i++, r.birth);
            sqlite3_bind_int64(stmt, i++, r.color);
            sqlite3_bind_double(stmt, i++, r.modified);
            if (sqlite3_step(stmt) != SQLITE_DONE)
                state.SkipWithError(sqlite3_errmsg(db));
            // A statement that has been stepped must be reset before it can be bound again. The
            // old bindings survive the reset, but the next row overwrites all 17.
            sqlite3_reset(stmt);
        }
        // Has to come before the close, since sqlite3_close refuses while a statement is still
        // open.
        sqlite3_finalize(stmt);
        if (sqlite3_exec(db, "Commit", nullptr, nullptr, nullptr) != SQLITE_OK)
            state.SkipWithError("commit failed");
        sqlite3_close(db);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// What BM_ManagerRead and BM_BareRead both copy each row into, so that they build the same result.
// The 14 texts are in the order of textColumns().
struct ReadRow {
    int inc = 0;
    QString texts[14];
    double birth = 0;
    int color = 0;
    double modified = 0;
};

void BM_ManagerRead(benchmark::State& state) {
    Store& store = filledStore();
    TSQLiteManager& m = store.access.SQLiteManager;
    for (auto _ : state) {
        std::vector<ReadRow> read;
        // Reserved here and in BM_BareRead, so that neither time includes regrowing the vector.
        read.reserve(kRows);
        const auto query = m.CreateFDQuery();
        if (!m.Open(query.get(), QStringLiteral("Select * from Patients")))
            state.SkipWithError("query failed");
        for (; !query->Eof(); query->Next()) {
            ReadRow& r = read.emplace_back();
            // Every field is looked up by name in every row, 18 lookups each, while BM_BareRead
            // resolves the names to positions before its row loop.
            r.inc = query->FieldByName(QStringLiteral("Inc")).AsInteger();
            for (int c = 0; c < 14; ++c)
                r.texts[c] = query->FieldByName(textColumns()[c]).AsString();
            r.birth = query->FieldByName(QStringLiteral("Geburtsdatum")).AsFloat();
            r.color = query->FieldByName(QStringLiteral("UserColor")).AsInteger();
            r.modified = query->FieldByName(QStringLiteral("Modified")).AsFloat();
        }
        if (int(read.size()) != kRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(read.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ReadCollection(benchmark::State& state) {
    Store& store = filledStore();
    TSQLiteManager& m = store.access.SQLiteManager;
    for (auto _ : state) {
        PatientList list;
        // The alias gives the key column the name of the DBInc property, as TBenchPatient has no
        // property called Inc. The other columns already carry their property names.
        if (!m.ReadCollection(QStringLiteral("Select Inc as DBInc, * from Patients"), list) ||
            int(list.items.size()) != kRows)
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(list.items.data());
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

QString columnText(sqlite3_stmt* stmt, int i) {
    // The length is that of the UTF-8 text, and fromUtf8 copies it, which is needed because
    // SQLite's pointer holds only until the next step. A NULL column gives a null pointer with
    // length 0 and so a null QString.
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)),
                             sqlite3_column_bytes(stmt, i));
}

void BM_BareRead(benchmark::State& state) {
    const QString file = filledStore().access.DatabaseFileName();
    sqlite3* db = nullptr;
    // Opened once, outside the timed loop, beside the connection that the filled store keeps.
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    // The columns by name once, as a careful hand-written reader would.
    const char* const names[] = {"Inc",          "KorvantaID", "AISID",   "Anrede",     "Titel",
                                 "Vorname",      "Nachname",   "Zusatz",  "Geschlecht", "Plz",
                                 "Strasse",      "Ort",        "Land",    "Telefon",    "RemoteAISID",
                                 "Geburtsdatum", "UserColor",  "Modified"};
    for (auto _ : state) {
        std::vector<ReadRow> read;
        read.reserve(kRows);
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, "Select * from Patients", -1, &stmt, nullptr);
        int index[18];
        // Finds the position of each name in the result, ignoring case, so the order of the
        // columns in the table does not matter. Entry 0 is the key, 1 to 14 are the texts and 15
        // to 17 the numbers.
        for (int n = 0; n < 18; ++n)
            for (int c = 0; c < sqlite3_column_count(stmt); ++c)
                if (sqlite3_stricmp(sqlite3_column_name(stmt, c), names[n]) == 0)
                    index[n] = c;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ReadRow& r = read.emplace_back();
            r.inc = sqlite3_column_int(stmt, index[0]);
            // The offset of one skips the key: text 9, Strasse, is read through index[10].
            for (int c = 0; c < 14; ++c)
                r.texts[c] = columnText(stmt, index[c + 1]);
            r.birth = sqlite3_column_double(stmt, index[15]);
            r.color = sqlite3_column_int(stmt, index[16]);
            r.modified = sqlite3_column_double(stmt, index[17]);
        }
        sqlite3_finalize(stmt);
        if (int(read.size()) != kRows)
            state.SkipWithError("rows missing");
        benchmark::DoNotOptimize(read.data());
    }
    sqlite3_close(db);
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The inserts run a fixed three iterations, each with a store of its own to set up; for the reads
// below the library chooses the number itself.
BENCHMARK(BM_BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ManagerInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MappedInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ManagerRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadCollection)->Unit(benchmark::kMillisecond);

} // namespace korvanta::bench

#include "StoreBench.moc"
