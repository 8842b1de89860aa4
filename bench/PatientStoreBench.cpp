// 20 000 patients, each with its address, one insurance and three record entries, read through the
// database facade (ReadPatienten: the patient rows, then a query per patient for its insurances and
// one for its record entries, into objects) beside one hand-written joined query over the same data
// through the bare sqlite3 C API in the same run. The figure is rows per second: the stored rows
// delivered (patient, insurance, entries: five per patient) in both; and both in the same
// iterations with their ratio.
#include "BesidePeer.h"
#include "DBEngine.h"
#include "DBPatient.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace korvanta::bench {

constexpr int kPatients = 20000;
constexpr int kEntries = 3;
constexpr int kRowsPerPatient = 1 + 1 + kEntries;

// The facade on a store that holds the patients, open.
TDBEngine& filledEngine() {
    static QTemporaryDir* dir = new QTemporaryDir;
    static TDBEngine* engine = [] {
        auto* e = new TDBEngine;
        e->SetDatabasePath(AnsiString(dir->path()));
        if (!e->OpenDatabase())
            qFatal("cannot create the store");
        TSQLiteManager& m = e->SQLiteAccess()->SQLiteManager;
        TSQLiteTransaction t(m);
        for (int i = 1; i <= kPatients; ++i) {
            const QString n = QString::number(i);
            m.ExecSql(QStringLiteral("Insert into Patients (KorvantaID, AISID, Anrede, Titel, Vorname, Nachname, "
                                     "Geburtsdatum, Geschlecht, Strasse, Plz, Ort, Land, Telefon, Modified) "
                                     "Values (?,?,'Frau','Dr.',?,'Müller-Lüdenscheidt',?,'W',?,'24103','Kiel','D',?,?)"),
                      {QStringLiteral("5F0C6E1A9B2D4C7E8F00112233%1").arg(i, 6, 10, QLatin1Char('0')), n,
                       QStringLiteral("Erika ") + n, 20000 + i % 20000, QStringLiteral("Holstenstraße %1").arg(i % 200),
                       QStringLiteral("0431 %1").arg(1000000 + i), 45000.5});
            m.ExecSql(QStringLiteral("Insert into Insurance (PatientenInc, AISID, Vorname, Nachname, Kassenname, IK, "
                                     "VKNR, Versichertennummer, Versichertenstatus) "
                                     "Values (?,?,?,'Müller-Lüdenscheidt','AOK Nordwest','101519213','01234',?,'1')"),
                      {i, n, QStringLiteral("Erika ") + n, QStringLiteral("A%1").arg(100000000 + i)});
            for (int k = 0; k < kEntries; ++k)
                m.ExecSql(QStringLiteral("Insert into Karte (PatientenInc, BSNR, Datum, Kuerzel, Text, Neueintrag, Link, "
                                         "ImportToAIS, LinkImportDatum, KorvantaDocumentID, UserColor, Modified) "
                                         "Values (?,'123456700',?,'B',?,1,?,0,0,?,0,45000.5)"),
                          {i, 45000.0 + k, QStringLiteral("Arztbrief %1").arg(k),
                           QStringLiteral("\\2024\\%1_%2.pdf").arg(i).arg(k), QStringLiteral("DOC%1_%2").arg(i).arg(k)});
        }
        if (!t.Commit())
            qFatal("cannot fill the store");
        e->CloseDatabase();
        return e;
    }();
    return *engine;
}

// The rows read through the facade (the patients freed with it); -1 when the read fails.
int readThroughFacade(TDBEngine& engine) {
    // "B" takes the record entries and leaves out the four medical tables, which hold nothing here.
    const QStringList kuerzel{QStringLiteral("B")};
    TDBEngineBracket bracket(engine);
    TDBPatienten patienten;
    if (!engine.ReadPatienten(&patienten, 0, 0, &kuerzel, false))
        return -1;
    int rows = patienten.Count();
    for (int i = 0; i < patienten.Count(); ++i)
        rows += patienten.Items(i)->TransferInsuranceList()->Count() +
                patienten.Items(i)->TransferKarteItems()->Count();
    return rows;
}

void BM_ReadPatientenThroughFacade(benchmark::State& state) {
    TDBEngine& engine = filledEngine();
    for (auto _ : state)
        if (readThroughFacade(engine) != kPatients * kRowsPerPatient)
            state.SkipWithError("rows missing");
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients * kRowsPerPatient, benchmark::Counter::kIsRate);
}

QString columnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(stmt, i)),
                              sqlite3_column_bytes16(stmt, i) / 2);
}

// The same rows through one joined query; -1 when the count is wrong.
int readThroughJoin(sqlite3* db);

void BM_HandWrittenJoin(benchmark::State& state) {
    TDBEngine& engine = filledEngine();
    sqlite3* db = nullptr;
    const QString file = engine.DatabasePath().toQString() + QStringLiteral("/KorvantaClient.Fdb");
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the store");
    for (auto _ : state)
        if (readThroughJoin(db) != kPatients * kRowsPerPatient)
            state.SkipWithError("rows missing");
    sqlite3_close(db);
    state.counters["rows/s"] = benchmark::Counter(double(state.iterations()) * kPatients * kRowsPerPatient,
                                                  benchmark::Counter::kIsRate);
}

int readThroughJoin(sqlite3* db) {
    // Every column the facade reads, patient, insurance and entry side by side, one row per entry.
    const char* sql =
        "Select p.Inc, p.KorvantaID, p.AISID, p.RemoteAISID, p.Anrede, p.Titel, p.Vorname, p.Nachname, p.Zusatz, "
        "p.Geburtsdatum, p.Geschlecht, p.Strasse, p.Plz, p.Ort, p.Land, p.Telefon, p.UserColor, p.Modified, "
        "i.Inc, i.Vorname, i.Nachname, i.Titel, i.Zusatz, i.Geburtsdatum, i.Strasse, i.Plz, i.Ort, i.Kassenname, "
        "i.VKNR, i.IK, i.Versichertennummer, i.Versichertenstatus, i.Statusergaenzung, i.BisDatumderGueltigkeit, "
        "i.KVKEinlesedatum, k.Inc, k.BSNR, k.PatientenInc, k.Datum, k.Kuerzel, k.Text, k.Neueintrag, k.Link, "
        "k.ImportToAIS, k.LinkImportDatum, k.KorvantaDocumentID, k.KorvantaFormID, k.IsExport, k.UserColor, "
        "k.Modified from Patients p left join Insurance i on i.PatientenInc = p.Inc "
        "left join Karte k on k.PatientenInc = p.Inc order by p.Inc, i.Inc, k.Inc";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    const int columns = sqlite3_column_count(stmt);
    int joined = 0;
    int lastPatient = 0;
    int rows = 0;
    QString text;
    double number = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ++joined;
        const int patient = sqlite3_column_int(stmt, 0);
        if (patient != lastPatient) {
            rows += 2; // the patient and its one insurance, repeated on each of its entry rows
            lastPatient = patient;
        }
        ++rows;
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                text = columnText(stmt, c);
            else
                number += sqlite3_column_double(stmt, c);
        }
    }
    sqlite3_finalize(stmt);
    benchmark::DoNotOptimize(text);
    benchmark::DoNotOptimize(number);
    return joined == kPatients * kEntries ? rows : -1;
}

// Both in the same iterations, the facade first: ratio = the join's time / ours (above 1 ours is
// faster).
void BM_FacadeBesideJoin(benchmark::State& state) {
    TDBEngine& engine = filledEngine();
    sqlite3* db = nullptr;
    const QString file = engine.DatabasePath().toQString() + QStringLiteral("/KorvantaClient.Fdb");
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the store");
    double ours = 0, peer = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const int facadeRows = readThroughFacade(engine);
        ours += double(timer.nsecsElapsed());
        timer.restart();
        const int joinRows = readThroughJoin(db);
        peer += double(timer.nsecsElapsed());
        if (facadeRows != kPatients * kRowsPerPatient || joinRows != facadeRows)
            state.SkipWithError("rows missing");
    }
    sqlite3_close(db);
    ReportBesidePeer(state, ours, peer, "join");
}

BENCHMARK(BM_HandWrittenJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPatientenThroughFacade)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FacadeBesideJoin)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace korvanta::bench
