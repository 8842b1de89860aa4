// Filling, sorting and searching a binary grid of 200 000 rows and 6 columns (a patient list: ID,
// name, first name, birth date, age, active), beside the same records in a plain std::vector of
// structs sorted with the same German collation keys and searched the same way. The difference is
// the cost of the grid's typed cells and column look-ups.
#include "stream/BinaryGrid.h"

#include <QCollator>
#include <QLocale>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace korvanta::bench {
namespace {

constexpr int RowCount = 200000;

// The list lengths, 12 here and 8 below, stand as plain numbers in makePatients, so a change to
// either list has to be made there too.
const char* const lastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer",  "Weber",   "Meyer",
                                 "Wagner", "Becker",  "Schulz",    "Hoffmann", "Özdemir", "Zimmermann"};
const char* const firstNames[] = {"Anna", "Ben", "Clara", "David", "Emma", "Felix", "Greta", "Hans"};

// The same pseudo-random patients every run.
struct Patient {
    // Sixteen hexadecimal digits: a 32-bit draw added to 0x1000000000000000, so each ID has the
    // same length.
    AnsiString ID;
    AnsiString Name;
    AnsiString Vorname;
    double Geburtsdatum;
    qint32 Alter;
    bool Aktiv;
};

std::vector<Patient> makePatients() {
    std::mt19937 random(4711);
    std::vector<Patient> patients;
    patients.reserve(RowCount);
    for (int i = 0; i < RowCount; ++i) {
        const unsigned r = random();
        // One draw r feeds all six fields. With r = 4711 and i = 0: ID 1000000000001267, Becker0
        // (4711 % 12 = 7), Clara (18 % 8 = 2), date 24711, age 11, active because r is odd.
        patients.push_back(
            {AnsiString::fromBytes(QByteArray::number(0x1000000000000000LL + r, 16).toUpper()),
             AnsiString(lastNames[r % 12]) + AnsiString::fromBytes(QByteArray::number(i % 997)),
             AnsiString(firstNames[(r >> 8) % 8]), 20000.0 + (r % 30000), qint32(r % 100), (r & 1) != 0});
    }
    return patients;
}

// Built on the first call and shared afterwards; the benchmarks reach it before their loops, so
// that making the patients is not timed.
const std::vector<Patient>& patients() {
    static const std::vector<Patient> all = makePatients();
    return all;
}

void fillGrid(TBinaryGrid& grid) {
    // The order of these calls fixes the column numbers 0 to 5 that the setters below and the sort
    // arguments at the end use.
    grid.Add("ID", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Name", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Vorname", BinaryValueTypeString, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Geburtsdatum", BinaryValueTypeDate, TBinaryColumn::taLeftJustify, 100, false, 0);
    grid.Add("Alter", BinaryValueTypeInteger, TBinaryColumn::taRightJustify, 50, false, 0);
    grid.Add("Aktiv", BinaryValueTypeBoolean, TBinaryColumn::taLeftJustify, 50, false, 0);
    for (const Patient& p : patients()) {
        TBinaryRow* row = grid.BinaryRows()->Add();
        row->SetStr(0, p.ID);
        row->SetStr(1, p.Name);
        row->SetStr(2, p.Vorname);
        row->SetFloat(3, p.Geburtsdatum);
        row->SetInt(4, p.Alter);
        row->SetBool(5, p.Aktiv);
    }
}

// Every 1000th patient's ID, so that searches hit rows all over the grid.
std::vector<AnsiString> soughtIDs() {
    std::vector<AnsiString> ids;
    // 200 000 / 1000 gives 200 IDs, from rows 0, 1000 and so on up to 199 000.
    for (int i = 0; i < RowCount; i += 1000)
        ids.push_back(patients()[size_t(i)].ID);
    return ids;
}

void BM_GridFill(benchmark::State& state) {
    patients();
    for (auto _ : state) {
        // The grid is made and destroyed inside the loop, so setting up its columns and freeing
        // its rows count towards the time.
        TBinaryGrid grid;
        fillGrid(grid);
        benchmark::DoNotOptimize(grid.BinaryRows()->Count());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_GridSort(benchmark::State& state) {
    const int column = int(state.range(0));
    TBinaryGrid grid;
    fillGrid(grid);
    bool ascending = true;
    for (auto _ : state) {
        // Alternating directions, so that every round has work to do.
        grid.Sort(column, ascending);
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_GridSearchByID(benchmark::State& state) {
    TBinaryGrid grid;
    fillGrid(grid);
    const std::vector<AnsiString> ids = soughtIDs();
    for (auto _ : state) {
        for (const AnsiString& id : ids)
            benchmark::DoNotOptimize(grid.BinaryRows()->IndexOfID(id));
    }
    // An item is one look-up, 200 per iteration, and not a row.
    state.SetItemsProcessed(state.iterations() * qint64(ids.size()));
}

void BM_VectorFill(benchmark::State& state) {
    patients();
    for (auto _ : state) {
        // No reserve, so the vector's repeated growth is part of the time, as is freeing the copy
        // at the end of each round.
        std::vector<Patient> copy;
        for (const Patient& p : patients())
            copy.push_back(p);
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_VectorSortByName(benchmark::State& state) {
    // A copy of its own, since the rounds move rows out and back while the other benchmarks share
    // patients().
    std::vector<Patient> rows = patients();
    QCollator collator{QLocale(QLocale::German, QLocale::Germany)};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    bool ascending = true;
    for (auto _ : state) {
        // The keys are made anew in each round, inside the time, because they are indexed by the
        // row's present position, which the round before changed.
        std::vector<QCollatorSortKey> keys;
        keys.reserve(rows.size());
        for (const Patient& p : rows)
            keys.push_back(collator.sortKey(p.Name.toQString()));
        std::vector<int> order(rows.size());
        std::iota(order.begin(), order.end(), 0);
        // Descending swaps the operands instead of negating the result: equal keys then still
        // compare as not less, as a sort requires, and keep their earlier order.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return ascending ? keys[size_t(a)].compare(keys[size_t(b)]) < 0
                             : keys[size_t(b)].compare(keys[size_t(a)]) < 0;
        });
        std::vector<Patient> sorted;
        sorted.reserve(rows.size());
        // The order holds each index once, so no row is read after it was moved from.
        for (int i : order)
            sorted.push_back(std::move(rows[size_t(i)]));
        rows = std::move(sorted);
        ascending = !ascending;
    }
    state.SetItemsProcessed(state.iterations() * RowCount);
}

void BM_VectorSearchByID(benchmark::State& state) {
    const std::vector<Patient>& rows = patients();
    const std::vector<AnsiString> ids = soughtIDs();
    for (auto _ : state) {
        for (const AnsiString& id : ids) {
            // A scan from the front: the sought rows lie 99 500 rows deep on average, so an
            // iteration makes about 20 million comparisons.
            const auto it =
                std::find_if(rows.begin(), rows.end(), [&](const Patient& p) { return p.ID == id; });
            benchmark::DoNotOptimize(it);
        }
    }
    state.SetItemsProcessed(state.iterations() * qint64(ids.size()));
}

BENCHMARK(BM_GridFill)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorFill)->Unit(benchmark::kMillisecond);
// Columns: 1 name (text), 3 birth date (double), 4 age (integer), 5 active (Boolean).
BENCHMARK(BM_GridSort)->Arg(1)->Arg(3)->Arg(4)->Arg(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSortByName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridSearchByID)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorSearchByID)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvanta::bench
