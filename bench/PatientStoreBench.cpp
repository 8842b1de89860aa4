// 20 000 patients, each with its address, one insurance and three record entries, read through the
// database facade (ReadPatienten: the patient rows, then a query per patient for its insurances and
// one for its record entries, into objects) beside one hand-written joined query over the same data
// through the bare sqlite3 C API in the same run. The figure is rows per second: the stored rows
// delivered (patient, insurance, entries: five per patient) in both.
#include "DBEngine.h"
#include "DBPatient.h"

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

void BM_ReadPatientenThroughFacade(benchmark::State& state) {
    TDBEngine& engine = filledEngine();
    // "B" takes the record entries and leaves out the four medical tables, which hold nothing here.
    const QStringList kuerzel{QStringLiteral("B")};
    for (auto _ : state) {
        TDBEngineBracket bracket(engine);
        TDBPatienten patienten;
        if (!engine.ReadPatienten(&patienten, 0, 0, &kuerzel, false))
            state.SkipWithError("read failed");
        int rows = patienten.Count();
        for (int i = 0; i < patienten.Count(); ++i)
            rows += patienten.Items(i)->TransferInsuranceList()->Count() +
                    patienten.Items(i)->TransferKarteItems()->Count();
        if (rows != kPatients * kRowsPerPatient)
            state.SkipWithError("rows missing");
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients * kRowsPerPatient, benchmark::Counter::kIsRate);
}

QString columnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(stmt, i)),
                              sqlite3_column_bytes16(stmt, i) / 2);
}

void BM_HandWrittenJoin(benchmark::State& state) {
    TDBEngine& engine = filledEngine();
    sqlite3* db = nullptr;
    const QString file = engine.DatabasePath().toQString() + QStringLiteral("/KorvantaClient.Fdb");
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        qFatal("cannot open the store");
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
    for (auto _ : state) {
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
        if (joined != kPatients * kEntries || rows != kPatients * kRowsPerPatient)
            state.SkipWithError("rows missing");
    }
    sqlite3_close(db);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients * kRowsPerPatient, benchmark::Counter::kIsRate);
}

BENCHMARK(BM_HandWrittenJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPatientenThroughFacade)->Unit(benchmark::kMillisecond);

} // namespace korvanta::bench
