// The main window's patient list and open documents list filled from a store of 100 000 patients
// and 200 000 received documents and then sorted by each of their columns, offscreen, beside the
// sqlite3 command running the fills' SELECTs and one ORDER BY per column over the same file, in
// the same iterations: ours_ms, sqlite3_ms (its process start and its printing of every row
// included) and their ratio; fill_ms is our fill alone. One iteration each: a pass takes seconds.
#include "DBEngine.h"
#include "KorvantaClientMainFrm.h"
#include "ViewDocumentItems.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>

namespace korvanta::bench {

namespace {

using ClientTreesClock = std::chrono::steady_clock;

constexpr int ClientTreesPatients = 100000;
constexpr int ClientTreesDocuments = 200000;

// A store of its own with both tables filled by SQL, and a main window (made, not started) whose
// fills read it.
struct ClientTreesFixture {
    ClientTreesFixture() {
        DBEngine().SetDatabasePath(AnsiString(dir.path()));
        DBEngine().SetEngine(DBEngineUtils::dbeSQLite);
        if (!DBEngine().OpenDatabase())
            qFatal("cannot create the store");
        // Names from short lists with a number, so that many rows share a sort key's start.
        const QString rows = QStringLiteral("with recursive n(i) as (select 1 union all select i + 1 from n "
                                            "where i < %1) ");
        const QString statements[] = {
            rows.arg(ClientTreesPatients) +
                QStringLiteral(
                    "insert into Patients (KorvantaID, AISID, Vorname, Nachname, Geburtsdatum) select "
                    "case when i % 3 = 0 then 'K' || (i * 7919 % 1000003) else '' end, "
                    "case when i % 50 = 0 then 'A' || i else cast(i * 7919 % 100003 as text) end, "
                    "substr('AnnaHansEmmaPaulLenaJonaMariFinn', 1 + 4 * (i % 8), 4) || (i % 13), "
                    "substr('MuellerMeier  SchmidtWeber  Becker Koch   Bauer  Richter', 1 + 7 * (i % 8), 7) "
                    "|| (i * 31 % 997), "
                    "10000 + i * 37 % 30000 from n"),
            rows.arg(ClientTreesDocuments) +
                QStringLiteral(
                    "insert into InputDocuments (DocumentKorvantaID, AISID, PatientDisplayString, "
                    "SenderDisplayString, Dokumentenbezeichnung, ImportToAIS, Gesichtet, WantConfirmation, "
                    "ConfirmedAt, Received, DocumentDateTime, UserColor) select "
                    "hex(randomblob(16)), cast(i % 100003 as text), 'Patient ' || (i * 7 % 100000), "
                    "'Praxis ' || (i % 211), 'Befund ' || (i * 13 % 5000), 0, i % 5 = 0, i % 3 = 0, "
                    "case when i % 6 = 0 then 45000 + i / 1000.0 else 0 end, 45000 + i * 0.01, "
                    "44000 + (i * 7 % 200000) * 0.01, 0 from n"),
        };
        for (const QString& statement : statements)
            if (!DBEngine().ExecSql(statement))
                qFatal("cannot fill the store");
        DBEngine().CloseDatabase();
        databaseFile = DBEngine().SQLiteAccess()->DatabaseFileName();
        window = std::make_unique<TfrmKorvantaClientMain>();
    }

    QTemporaryDir dir;
    QString databaseFile;
    std::unique_ptr<TfrmKorvantaClientMain> window;
};

ClientTreesFixture& clientTrees() {
    static auto* fixture = new ClientTreesFixture;
    return *fixture;
}

// The sqlite3 command over the store with one statement a line, its rows printed into nothing.
bool clientTreesSqlite3(const QString& DatabaseFile, const QStringList& Statements, const QString& Folder) {
    const QString script = Folder + QStringLiteral("/statements.sql");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write((Statements.join(QStringLiteral(";\n")) + QStringLiteral(";\n")).toUtf8());
    file.close();
    QProcess sqlite3;
    sqlite3.setStandardInputFile(script);
    sqlite3.setStandardOutputFile(QProcess::nullDevice());
    sqlite3.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-batch"), QStringLiteral("-readonly"), DatabaseFile});
    return sqlite3.waitForFinished(600000) && sqlite3.exitStatus() == QProcess::NormalExit &&
           sqlite3.exitCode() == 0;
}

// One fill and a sort by each column on our side, the same SELECTs through sqlite3 on the other.
void clientTreesRun(benchmark::State& State, TVirtualStringTree* Tv, int Rows,
                    const std::function<void()>& Fill, const QStringList& Statements) {
    ClientTreesFixture& fixture = clientTrees();
    ClientTreesClock::duration ours{};
    ClientTreesClock::duration filling{};
    ClientTreesClock::duration theirs{};
    for (auto _ : State) {
        const ClientTreesClock::time_point start = ClientTreesClock::now();
        Fill();
        filling += ClientTreesClock::now() - start;
        for (TColumnIndex column = 0; column < Tv->Header()->Columns()->Count(); ++column)
            Tv->SortTree(column, vt::TSortDirection::sdAscending);
        const ClientTreesClock::time_point middle = ClientTreesClock::now();
        if (!clientTreesSqlite3(fixture.databaseFile, Statements, fixture.dir.path())) {
            State.SkipWithError("sqlite3 failed");
            return;
        }
        theirs += ClientTreesClock::now() - middle;
        ours += middle - start;
        if (int(Tv->RootNodeCount()) != Rows) {
            State.SkipWithError("rows missing");
            return;
        }
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](ClientTreesClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["rows"] = Rows;
    State.counters["ours_ms"] = milliseconds(ours);
    State.counters["fill_ms"] = milliseconds(filling);
    State.counters["sqlite3_ms"] = milliseconds(theirs);
    State.counters["ratio"] = milliseconds(ours) / milliseconds(theirs);
}

void BM_PatientList(benchmark::State& State) {
    TfrmKorvantaClientMain& window = *clientTrees().window;
    const QString patients =
        QStringLiteral("Select Inc,KorvantaID,AISID,Titel,Vorname,Nachname,Zusatz,"
                       "Geburtsdatum,Geschlecht,UserColor,Modified from Patients order by ");
    // The list, the search table's two queries, then the five columns as the list compares them.
    const QStringList statements{
        patients + QStringLiteral("Inc"),
        QStringLiteral("Select PatientenInc,Versichertennummer from Insurance order by PatientenInc,Inc"),
        QStringLiteral("Select Inc,Nachname,Vorname,Geburtsdatum,AISID,KorvantaID from Patients order by "
                       "Nachname,Inc"),
        patients + QStringLiteral("cast(AISID as integer), Inc"),
        patients + QStringLiteral("Nachname collate nocase, Inc"),
        patients + QStringLiteral("Vorname collate nocase, Inc"),
        patients + QStringLiteral("Geburtsdatum, Inc"),
        patients + QStringLiteral("KorvantaID collate nocase, Inc")};
    clientTreesRun(
        State, window.TvPatienten, ClientTreesPatients, [&window] { window.FillTvPatienten(false); },
        statements);
}

void BM_OpenDocuments(benchmark::State& State) {
    TfrmKorvantaClientMain& window = *clientTrees().window;
    const QString documents = QStringLiteral("Select * from InputDocuments where ImportToAIS = 0");
    QStringList statements{documents};
    for (const char* key : {"Gesichtet", "WantConfirmation", "ConfirmedAt", "Received", "DocumentDateTime",
                            "SenderDisplayString collate nocase", "ReceiverKorvantaID collate nocase",
                            "PatientDisplayString collate nocase", "AISID collate nocase",
                            "Dokumentenbezeichnung collate nocase", "DocumentKorvantaID collate nocase"})
        statements << documents + QStringLiteral(" order by ") + QLatin1String(key) + QStringLiteral(", Inc");
    clientTreesRun(
        State, window.TvOffeneDokumente, ClientTreesDocuments, [&window] { window.FillTvOffeneDokumente(); },
        statements);
}

BENCHMARK(BM_PatientList)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_OpenDocuments)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

} // namespace korvanta::bench
