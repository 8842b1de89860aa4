// The CON import of a quarter's billing file of 20 000 patients (3 diagnoses and 6 fee numbers
// each, every patient unknown to the store): the patients into the add-on quarter with
// "AddOn.Bin" written, and into a fresh store (two look-ups, the patient and its insurance per
// patient, one transaction); beside the same patient and insurance rows inserted into a fresh
// store of the same tables through one transaction of the bare sqlite3 C API, in the same
// iteration. The file is analysed once beforehand; `ours_ms`, `sqlite_ms` and their `ratio`.
#include "BillingFileGenerator.h"
#include "DBEngine.h"
#include "Defines.h"
#include "MandantenUtils.h"
#include "OptionsUtils.h"
#include "billing/AddOn.h"
#include "billing/BDT_Statistik.h"
#include "billing/CONDateiImport.h"
#include "runtime/ApplicationUtils.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace korvanta::bench {

namespace {

constexpr int ImportPatienten = 20000;

using test::AppendXdtLine;

// Three opening records, one 0101 record per patient, then con9; the patients' values derive from
// p, so every run gets the same bytes.
QByteArray abrechnung() {
    QByteArray out;
    AppendXdtLine(out, "8000", "con0");
    AppendXdtLine(out, "9106", "3");
    AppendXdtLine(out, "8000", "besa");
    AppendXdtLine(out, "0201", "111111100");
    AppendXdtLine(out, "0212", "111111101");
    AppendXdtLine(out, "8000", "adt0");
    AppendXdtLine(out, "9204", "12016");
    // Three neighbouring entries modulo 5 give each patient three different codes: p = 4 takes
    // entries 4, 0 and 1, which are K21.0, I10.90 and E11.9.
    static const char* const codes[] = {"I10.90", "E11.9", "M54.5", "J06.9", "K21.0"};
    static const char* const ziffern[] = {"03000", "03220", "03230", "03360", "01100", "32125"};
    for (int p = 0; p < ImportPatienten; ++p) {
        const QByteArray n = QByteArray::number(p);
        AppendXdtLine(out, "8000", "0101");
        AppendXdtLine(out, "3000", QByteArray::number(100000 + p));
        AppendXdtLine(out, "3101", "Nachname" + n);
        AppendXdtLine(out, "3102", "Vorname");
        // DDMMYYYY, with ranges chosen so that no part needs variable padding: days 10 to 27,
        // months 01 to 09, years 1930 to 1989. p = 0 gives 10011930, p = 19999 gives 11021949.
        AppendXdtLine(out, "3103",
                      QByteArray::number(10 + p % 18) + "0" + QByteArray::number(1 + p % 9) + "19" +
                          QByteArray::number(30 + p % 60));
        AppendXdtLine(out, "3110", p % 2 ? "1" : "2");
        AppendXdtLine(out, "3119", "K" + QByteArray::number(100000000 + p));
        // The literal is split after \xDF because a hexadecimal escape takes in every hex digit
        // that follows and would swallow the e.
        AppendXdtLine(out, "3107",
                      "Hauptstra\xDF"
                      "e " +
                          QByteArray::number(1 + p % 200));
        AppendXdtLine(out, "3112", "90762");
        AppendXdtLine(out, "3113", "F\xFCrth");
        for (int z = 0; z < 6; ++z) {
            AppendXdtLine(out, "5000", QByteArray::number(10 + z) + "012016");
            AppendXdtLine(out, "5001", ziffern[z]);
            AppendXdtLine(out, "5098", "111111100");
            AppendXdtLine(out, "5099", "111111101");
        }
        for (int d = 0; d < 3; ++d) {
            AppendXdtLine(out, "6001", codes[(p + d) % 5]);
            AppendXdtLine(out, "6003", "G");
            AppendXdtLine(out, "6004", d == 1 ? "R" : "");
        }
    }
    AppendXdtLine(out, "8000", "con9");
    return out;
}

// The data tree, the tenant and the analysed file, made once per run.
struct ImportBestand {
    QTemporaryDir dir;
    TCONDateiImport import;
    ImportBestand() {
        const QString datei = dir.filePath(QStringLiteral("quartal.con"));
        QFile file(datei);
        if (!file.open(QIODevice::WriteOnly) || file.write(abrechnung()) < 0)
            qFatal("cannot write the billing file");
        // Closed before the analysis, so that buffered bytes are written out when the file is read
        // by name.
        file.close();
        Options().SetWantNetzbestandsliste(false);
        Mandanten().Clear();
        Mandanten().Add()->SetBSNR(AnsiString("111111100"));
        MyAppSystemFolder = dir.filePath(QStringLiteral("System"));
        if (!import.Analysieren(datei) || import.BDT_Statistik()->BDT_Patienten()->Count() != ImportPatienten)
            qFatal("cannot analyse the billing file");
    }
};

// A fresh store in a folder of its own: its file, created with the store's tables.
QString frischerStore(const QString& Ordner) {
    ResetDBEngine();
    DBEngine().SetDatabasePath(AnsiString(Ordner));
    if (!DBEngine().OpenDatabase())
        qFatal("cannot create the store");
    const QString file = DBEngine().SQLiteAccess()->DatabaseFileName();
    // The file name is asked for while the store is open; after closing, the file is left for
    // sqliteZeilen to open through its own connection.
    DBEngine().CloseDatabase();
    return file;
}

// The patients' rows as the import writes them, through one transaction of the bare C API.
void sqliteZeilen(const QString& Datei, const TBDT_Patienten& Patienten) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QFile::encodeName(Datei).constData(), &db) != SQLITE_OK)
        qFatal("cannot open the store");
    // Without this each of the 40 000 inserts would commit on its own; immediate takes the write
    // lock here rather than at the first insert.
    sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr);
    sqlite3_stmt* patient = nullptr;
    sqlite3_stmt* versicherung = nullptr;
    sqlite3_prepare_v2(
        db,
        "insert into Patients (AISID, Vorname, Nachname, Geburtsdatum, Geschlecht, Strasse, Plz, Ort, "
        "Modified) values (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        -1, &patient, nullptr);
    sqlite3_prepare_v2(
        db,
        "insert into Insurance (PatientenInc, AISID, Vorname, Nachname, Versichertennummer) values "
        "(?, ?, ?, ?, ?)",
        -1, &versicherung, nullptr);
    const auto text = [](sqlite3_stmt* Stmt, int Index, const AnsiString& Value) {
        const QString wert = Value.toQString();
        // The length is in bytes, two per UTF-16 unit: Fürth has 5 units, so 10 bytes.
        // SQLITE_TRANSIENT makes SQLite copy the text, since wert is gone when the lambda returns.
        sqlite3_bind_text16(Stmt, Index, wert.utf16(), int(wert.size() * 2), SQLITE_TRANSIENT);
    };
    for (int i = 0; i < Patienten.Count(); ++i) {
        const TBDT_Patient& p = *Patienten.Items(i);
        text(patient, 1, p.PVSPatientennummer());
        text(patient, 2, p.Vorname());
        text(patient, 3, p.Nachname());
        // A running number, 20000 to 39999, and not the patient's own date, so this side spends no
        // time on converting dates.
        sqlite3_bind_double(patient, 4, 20000 + i);
        text(patient, 5, p.Geschlecht());
        text(patient, 6, p.Strasse());
        text(patient, 7, p.Plz());
        text(patient, 8, p.Ort());
        sqlite3_bind_double(patient, 9, 45000.5);
        if (sqlite3_step(patient) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(db));
        // A stepped statement must be reset before it takes new values; the old bindings stay, so
        // the loop binds every parameter again.
        sqlite3_reset(patient);
        // Has to be read before the insurance row is inserted, which would replace it with its own
        // row ID.
        sqlite3_bind_int64(versicherung, 1, sqlite3_last_insert_rowid(db));
        text(versicherung, 2, p.PVSPatientennummer());
        text(versicherung, 3, p.Vorname());
        text(versicherung, 4, p.Nachname());
        text(versicherung, 5, p.VersicherungsnummerEGK());
        if (sqlite3_step(versicherung) != SQLITE_DONE)
            qFatal("%s", sqlite3_errmsg(db));
        sqlite3_reset(versicherung);
    }
    // sqlite3_close refuses with SQLITE_BUSY while prepared statements remain, so both go first.
    sqlite3_finalize(patient);
    sqlite3_finalize(versicherung);
    if (sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) != SQLITE_OK)
        qFatal("%s", sqlite3_errmsg(db));
    sqlite3_close(db);
}

void BM_CONImport(benchmark::State& state) {
    ImportBestand bestand;
    const TBDT_Patienten& patienten = *bestand.import.BDT_Statistik()->BDT_Patienten();
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        // New folders in each iteration keep every patient unknown to the store; both are deleted
        // at the iteration's end.
        QTemporaryDir unsere;
        QTemporaryDir andere;
        DatabaseFolder = unsere.path();
        frischerStore(unsere.path());
        // The add-on quarters are held in a shared object that outlasts the iteration, so the
        // patients imported before are dropped by hand.
        AddOn().Quartale()->Clear();
        AddOn().SetActQuartal(0);
        QElapsedTimer uhr;
        // Started after the store exists, so only ImportPatienten is timed; the checks come after
        // the clock is read.
        uhr.start();
        if (!bestand.import.ImportPatienten())
            state.SkipWithError("import failed");
        const double ourMs = uhr.nsecsElapsed() / 1e6;
        const TQuartal* quartal = AddOn().Quartale()->QuartalOfDate(AddOn().ActQuartal());
        if (!quartal || quartal->Patienten()->Count() != ImportPatienten ||
            quartal->Patienten()->Items(0)->Ziffern()->Count() != 6)
            state.SkipWithError("patients missing");

        // The engine creates the peer's store too, so both sides insert into the same tables; this
        // is done before the clock restarts.
        const QString peerDatei = frischerStore(andere.path());
        uhr.restart();
        sqliteZeilen(peerDatei, patienten);
        const double peerMs = uhr.nsecsElapsed() / 1e6;
        ResetDBEngine();

        ours += ourMs;
        peer += peerMs;
        // Seconds, as the library expects: 1500 ms becomes 1.5. The benchmark's own time is thus
        // ours alone; the peer shows up in the counters only.
        state.SetIterationTime(ourMs / 1000);
    }
    const double n = double(state.iterations());
    state.counters["ours_ms"] = ours / n;
    state.counters["sqlite_ms"] = peer / n;
    // Ours over SQLite's, so above 1 SQLite is faster: 600 ms against 200 ms gives 3.
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
}

} // namespace

BENCHMARK(BM_CONImport)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace korvanta::bench
