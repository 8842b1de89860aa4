// The patient search over 50 000 patients, offscreen, each figure beside a reference in the same run:
// - the search edit's search (the text anywhere in surname or first name, and the surname,first
//   name prefixes) over its filled pick list, beside a QSortFilterProxyModel filtering a
//   QStandardItemModel of the same two columns with a case-blind regular expression;
// - FillPatientenBinaryGrid (the patients by surname, their insurance numbers joined) beside one
//   GROUP_CONCAT query over the same tables through the bare sqlite3 C API, its texts copied out.
// Both searches alternate between two texts, so every pass filters anew.
#include "SQLiteAccess.h"
#include "TvSearchEdit.h"
#include "ViewDocumentItems.h"
#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <QFile>
#include <QRegularExpression>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

namespace korvanta::bench {

namespace {

// Measures two things on made-up patients: filtering a filled pick list and reading a SQLite
// store, each beside a reference doing comparable work. The name generators below feed the search
// edit, the proxy model and the store, so the sides see the same kind of data. The edit and the
// store are built on first use, kept for the whole process and shared by the benchmarks, while the
// proxy model is rebuilt in each call. All of this happens before the timed loops.
constexpr int kPatients = 50000;

const char* const kSurnames[] = {"Müller", "Mueller", "Meier",    "Schmidt",  "Schneider", "Fischer",
                                 "Weber",  "Becker",  "Schäfer",  "Koch",     "Bauer",     "Richter",
                                 "Klein",  "Wolf",    "Schröder", "Neumann",  "Schwarz",   "Zimmermann",
                                 "Braun",  "Krüger",  "Hofmann",  "Hartmann", "Lange",     "Schmitt",
                                 "Werner", "Krause",  "Meister",  "Lehmann",  "Köhler",    "Maier"};
const char* const kFirstNames[] = {"Anna",  "Hans",  "Hanna",  "Paul",   "Emma",  "Jonas",  "Lena", "Lukas",
                                   "Marie", "Felix", "Sophie", "Harald", "Erika", "Jürgen", "Ute",  "Malte"};

// The list index and the number run independently: i = 1000 gives 1000 % 30 = 10 and 1000 % 997 =
// 3, so "Bauer3". As 30 and 997 share no factor, a surname returns only after 29910 patients,
// which leaves some duplicates among the 50000.
QString surname(int i) {
    return QString::fromUtf8(kSurnames[i % std::size(kSurnames)]) + QString::number(i % 997);
}

// Seven patients in a row share a first name, so it does not move in step with the surname: i =
// 1000 gives 142 % 16 = 14, "Ute".
QString firstName(int i) {
    return QString::fromUtf8(kFirstNames[(i / 7) % std::size(kFirstNames)]);
}

// The two texts each search pass takes in turn, the matching counts alike in both modes.
const QString kTexts[] = {QStringLiteral("mei"), QStringLiteral("ann")};

// A search edit on a form over its own grid of the patients' surnames and first names, filled.
struct SearchEditFixture {
    // The cell indexes 0 and 1 and the lists "0;1" all refer to the two columns in the order they
    // are added here, so a new or moved column means changing them together. The pick list is
    // filled last, from rows already in place.
    SearchEditFixture() {
        form.resize(800, 600);
        edit = new TTvSearchEdit(&form);
        edit->SetParent(&form);
        edit->SetBounds(10, 10, 300, 21);
        edit->AddColumn("Nachname", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 150, false, true, 0);
        edit->AddColumn("Vorname", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 150, false, true, 0);
        for (int i = 0; i < kPatients; ++i) {
            TBinaryRow* row = edit->BinaryGrid->BinaryRows()->Add();
            row->SetStr(0, AnsiString(surname(i)));
            row->SetStr(1, AnsiString(firstName(i)));
        }
        edit->BinaryGrid->SetSearchColumns("0;1");
        edit->BinaryGrid->SetConcatColumns("0;1");
        edit->UpdateTvColumns();
        edit->FillTv();
    }
    TForm form;
    TTvSearchEdit* edit;
};

// Never deleted, so repeated calls by the benchmark library reuse one filled list and no widget
// destructor runs during static teardown.
SearchEditFixture& searchEdit() {
    static auto* fixture = new SearchEditFixture;
    return *fixture;
}

// Sets the mode itself because the edit is shared and keeps the mode of whichever benchmark ran
// before. The reference to an array of exactly two texts keeps the index pass % 2 in range.
// "shown" is the count of the last pass: Texts[0] after an odd number of passes, Texts[1] after an
// even one.
void runSearch(benchmark::State& state, bool MultiSearch, const QString (&Texts)[2]) {
    TTvSearchEdit& edit = *searchEdit().edit;
    edit.SetMultiSearch(MultiSearch);
    int pass = 0;
    int shown = 0;
    for (auto _ : state) {
        edit.SetTextOhneChange(Texts[pass++ % 2]);
        edit.DoInkrementelleSuche();
        shown = edit.PickTv()->VisibleCount();
    }
    state.counters["shown"] = shown;
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients, benchmark::Counter::kIsRate);
}

void BM_SearchEditAnywhere(benchmark::State& state) {
    runSearch(state, false, kTexts);
}

void BM_SearchEditSurnameFirstName(benchmark::State& state) {
    // The comma parts surname prefix from first name prefix. In the lists above "sch" begins
    // Schmidt, Schneider, Schäfer, Schröder, Schwarz and Schmitt, and "j" begins Jonas and Jürgen.
    const QString texts[] = {QStringLiteral("mü,ha"), QStringLiteral("sch,j")};
    runSearch(state, true, texts);
}

void BM_ProxyModelRegularExpression(benchmark::State& state) {
    QStandardItemModel model(kPatients, 2);
    for (int i = 0; i < kPatients; ++i) {
        model.setItem(i, 0, new QStandardItem(surname(i)));
        model.setItem(i, 1, new QStandardItem(firstName(i)));
    }
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    // -1 makes the proxy test every column, so a row stays when either name matches, as in the
    // edit's search anywhere.
    proxy.setFilterKeyColumn(-1);
    const QRegularExpression patterns[] = {
        QRegularExpression(kTexts[0], QRegularExpression::CaseInsensitiveOption),
        QRegularExpression(kTexts[1], QRegularExpression::CaseInsensitiveOption)};
    int pass = 0;
    int shown = 0;
    for (auto _ : state) {
        proxy.setFilterRegularExpression(patterns[pass++ % 2]);
        // Asking for the row count inside the loop makes the proxy deliver the filtered result
        // within the timing.
        shown = proxy.rowCount();
    }
    state.counters["shown"] = shown;
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients, benchmark::Counter::kIsRate);
}

// A patient store of the patients, every third with a second insurance.
TSQLiteAccess& filledStore() {
    static auto* dir = new QTemporaryDir;
    static auto* store = [] {
        auto* s =
            new TSQLiteAccess(dir->filePath(QStringLiteral("Database")), QStringLiteral("KorvantaClient"));
        if (!s->OpenDatabase() || !s->CheckTables())
            qFatal("cannot create the store");
        TSQLiteManager& m = s->SQLiteManager;
        // One transaction spans all 116666 inserts (50000 patients, 50000 first and 16666 second
        // insurances); otherwise SQLite would commit each statement by itself.
        TSQLiteTransaction t(m);
        for (int i = 1; i <= kPatients; ++i) {
            m.ExecSql(
                QStringLiteral("Insert into Patients (KorvantaID, AISID, Vorname, Nachname, Geburtsdatum) "
                               "Values (?, ?, ?, ?, ?)"),
                {QStringLiteral("K%1").arg(i), QString::number(i), firstName(i), surname(i),
                 20000 + i % 20000});
            // i stands for the patient's Inc, which the insert above does not set: this relies on
            // a new, empty table numbering its rows from 1 in insertion order. Patient 3 gets
            // A100000003 and, being divisible by 3, B100000003 too.
            m.ExecSql(
                QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (?, ?)"),
                {i, QStringLiteral("A%1").arg(100000000 + i)});
            if (i % 3 == 0)
                m.ExecSql(
                    QStringLiteral("Insert into Insurance (PatientenInc, Versichertennummer) Values (?, ?)"),
                    {i, QStringLiteral("B%1").arg(100000000 + i)});
        }
        if (!t.Commit())
            qFatal("cannot fill the store");
        return s;
    }();
    return *store;
}

void BM_FillPatientenBinaryGrid(benchmark::State& state) {
    TSQLiteAccess& store = filledStore();
    for (auto _ : state) {
        store.FillPatientenBinaryGrid();
        // Checks both that a second insurance adds no row of its own and that a repeated fill
        // replaces the rows instead of appending to them.
        if (PatientBinaryGrid().BinaryRows()->Count() != kPatients)
            state.SkipWithError("rows missing");
    }
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients, benchmark::Counter::kIsRate);
}

// Both calls ask for UTF-16, so whichever argument is evaluated first, the other finds the value
// already converted and the pointer stays valid. The length comes in bytes, hence the halving:
// "Ute" is 6 bytes, 3 units. The text is copied, since SQLite's buffer lasts only until the next
// step.
QString columnText(sqlite3_stmt* stmt, int i) {
    return QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(stmt, i)),
                              sqlite3_column_bytes16(stmt, i) / 2);
}

void BM_GroupConcatQuery(benchmark::State& state) {
    TSQLiteAccess& store = filledStore();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(store.DatabaseFileName()).constData(), &db, SQLITE_OPEN_READONLY,
                        nullptr) != SQLITE_OK)
        qFatal("cannot open the store");
    // The grouping folds a patient's insurances into one row, and the left join would keep a
    // patient without any. Ordering by Inc after the surname settles the order of equal surnames.
    const char* sql =
        "Select p.Inc, p.Nachname, p.Vorname, p.Geburtsdatum, p.AISID, p.KorvantaID, "
        "group_concat(i.Versichertennummer, ';') from Patients p "
        "left join Insurance i on i.PatientenInc = p.Inc group by p.Inc order by p.Nachname, p.Inc";
    for (auto _ : state) {
        // Prepared in every pass, so parsing and planning the query belong to the measured time.
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            qFatal("%s", sqlite3_errmsg(db));
        int rows = 0;
        QString text;
        double number = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            ++rows;
            number += sqlite3_column_int(stmt, 0) + sqlite3_column_double(stmt, 3);
            for (int c : {1, 2, 4, 5, 6})
                text = columnText(stmt, c);
        }
        // Must come before sqlite3_close, which refuses to close a connection that still has
        // statements.
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(text);
        benchmark::DoNotOptimize(number);
        if (rows != kPatients)
            state.SkipWithError("rows missing");
    }
    sqlite3_close(db);
    state.counters["rows/s"] =
        benchmark::Counter(double(state.iterations()) * kPatients, benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_SearchEditAnywhere)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchEditSurnameFirstName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyModelRegularExpression)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPatientenBinaryGrid)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GroupConcatQuery)->Unit(benchmark::kMillisecond);

} // namespace korvanta::bench
