// The combo edit over 10 000 item lines (seven fields and an extra column each), offscreen:
// IndexOf and SetID, which split the lines from the first on at every call, beside the same look-ups
// in a vector of captions and hidden values split once; and its pick list built from the lines
// (FillTv) beside a QComboBox filled with the same captions.
#include "ComboEditItems.h"
#include "TvComboEdit.h"
#include "forms/CustomForm.h"

#include <QComboBox>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <vector>

namespace korvanta::bench {
namespace {

constexpr int Lines = 10000;
// Looked up per iteration, spread over the list, so a search walks half of it on average.
constexpr int Lookups = 100;

struct Item {
    QString Caption;
    QString HiddenValue;
};

const std::vector<Item>& Items() {
    static const std::vector<Item> items = [] {
        std::vector<Item> all;
        all.reserve(Lines);
        for (int i = 0; i < Lines; ++i)
            all.push_back({QStringLiteral("Leistung %1 Größe").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("ID%1").arg(i)});
        return all;
    }();
    return items;
}

void fill(TTvComboEdit& Edit) {
    for (const Item& item : Items())
        Edit.AddItem(item.Caption, item.HiddenValue, QString(), 0, nullptr, true, QStringLiteral("Dauer~60"));
}

void BM_TvComboEditIndexOf(benchmark::State& State) {
    TTvComboEdit edit;
    fill(edit);
    for (auto _ : State)
        for (int i = 0; i < Lookups; ++i)
            benchmark::DoNotOptimize(edit.IndexOf(Items()[i * (Lines / Lookups)].Caption.toUpper()));
    State.SetItemsProcessed(State.iterations() * Lookups);
}
BENCHMARK(BM_TvComboEditIndexOf)->Unit(benchmark::kMillisecond);

void BM_PreSplitVectorIndexOf(benchmark::State& State) {
    const std::vector<Item>& items = Items();
    const auto indexOf = [&](const QString& Text) {
        for (int i = 0; i < int(items.size()); ++i)
            if (items[i].Caption.compare(Text, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    };
    for (auto _ : State)
        for (int i = 0; i < Lookups; ++i)
            benchmark::DoNotOptimize(indexOf(items[i * (Lines / Lookups)].Caption.toUpper()));
    State.SetItemsProcessed(State.iterations() * Lookups);
}
BENCHMARK(BM_PreSplitVectorIndexOf)->Unit(benchmark::kMillisecond);

void BM_TvComboEditSetID(benchmark::State& State) {
    TTvComboEdit edit;
    fill(edit);
    for (auto _ : State)
        for (int i = 0; i < Lookups; ++i)
            edit.SetID(Items()[i * (Lines / Lookups)].HiddenValue);
    State.SetItemsProcessed(State.iterations() * Lookups);
}
BENCHMARK(BM_TvComboEditSetID)->Unit(benchmark::kMillisecond);

void BM_PreSplitVectorSetID(benchmark::State& State) {
    const std::vector<Item>& items = Items();
    int selected = -1;
    for (auto _ : State)
        for (int i = 0; i < Lookups; ++i) {
            const QString& id = items[i * (Lines / Lookups)].HiddenValue;
            for (int j = 0; j < int(items.size()); ++j)
                if (items[j].HiddenValue == id) {
                    selected = j;
                    break;
                }
            benchmark::DoNotOptimize(selected);
        }
    State.SetItemsProcessed(State.iterations() * Lookups);
}
BENCHMARK(BM_PreSplitVectorSetID)->Unit(benchmark::kMillisecond);

void BM_TvComboEditFillTv(benchmark::State& State) {
    TForm form;
    auto* edit = new TTvComboEdit(&form);
    edit->SetParent(&form);
    fill(*edit);
    edit->CreatePopupForm();
    for (auto _ : State)
        edit->FillTv();
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(BM_TvComboEditFillTv)->Unit(benchmark::kMillisecond);

void BM_QComboBoxFill(benchmark::State& State) {
    QComboBox box;
    for (auto _ : State) {
        box.clear();
        for (const Item& item : Items())
            box.addItem(item.Caption, item.HiddenValue);
    }
    State.SetItemsProcessed(State.iterations() * Lines);
}
BENCHMARK(BM_QComboBoxFill)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvanta::bench
