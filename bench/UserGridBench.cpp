// The tree fill of a user-form grid (CopyUserRowsToTv) over 100 000 rows of 10 cells grouped by a
// column of 10, 1 000 and 10 000 distinct texts, beside a QStandardItemModel given the same groups
// (a hash of the heading items, one row of 10 items under its heading per row), offscreen. Each
// benchmark times both sides in the same iterations and reports ours_ms, model_ms and their ratio.
#include "TvEx.h"
#include "forms/CustomForm.h"
#include "holders/UserTVObjBinding.h"

#include <QElapsedTimer>
#include <QHash>
#include <QStandardItemModel>

#include <benchmark/benchmark.h>

namespace korvanta::bench {
namespace {

constexpr int UserGridRows = 100000;
constexpr int UserGridCells = 10;

// One grid holder with its rows, made once; the group column's texts change per key count.
struct UserGridFixture {
    UserGridFixture() {
        HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
        for (int c = 0; c < UserGridCells; ++c) {
            TUserColumnField* field = Holder.UserColumnFields()->Add();
            field->SetName(QStringLiteral("Spalte %1").arg(c));
            field->SetUserColumnFieldType(uftString);
        }
        for (int r = 0; r < UserGridRows; ++r) {
            TUserCells* cells = Holder.UserRows()->Add()->UserCells();
            for (int c = 0; c < UserGridCells; ++c)
                cells->Add()->SetItem(QStringLiteral("Zelle %1/%2").arg(r).arg(c));
        }
        Tv = qobject_cast<TTvEx*>(Holder.CreateControl(&Form, &Form));
        Tv->ActiveGroupColumn = 0;
    }
    void SetKeys(int Keys) {
        for (int r = 0; r < UserGridRows; ++r)
            Holder.UserRows()->GetItem(r)->UserCells()->GetItem(0)->SetItem(
                QStringLiteral("Gruppe %1").arg(r % Keys));
    }

    TForm Form;
    TUserTVObj Holder;
    TTvEx* Tv = nullptr;
};

UserGridFixture& userGridFixture() {
    static UserGridFixture fixture;
    return fixture;
}

void userGridFillModel(QStandardItemModel& Model, const TUserRows& Rows) {
    Model.clear();
    QHash<QString, QStandardItem*> headings;
    for (int r = 0; r < Rows.Count(); ++r) {
        const TUserCells* cells = Rows.GetItem(r)->UserCells();
        const QString key = cells->GetItem(0)->Item();
        QStandardItem*& heading = headings[key];
        if (!heading) {
            heading = new QStandardItem(key);
            Model.appendRow(heading);
        }
        QList<QStandardItem*> row;
        row.reserve(UserGridCells);
        for (int c = 0; c < cells->Count(); ++c)
            row << new QStandardItem(cells->GetItem(c)->Item());
        heading->appendRow(row);
    }
}

void BM_UserGridGroupedFill(benchmark::State& State) {
    UserGridFixture& fixture = userGridFixture();
    fixture.SetKeys(int(State.range(0)));
    QStandardItemModel model;
    double ours = 0;
    double peer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        TUserTVObjBinding::CopyUserRowsToTv(fixture.Holder);
        ours += timer.nsecsElapsed() / 1e6;
        timer.restart();
        userGridFillModel(model, *fixture.Holder.UserRows());
        peer += timer.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(fixture.Tv->TotalCount());
        benchmark::DoNotOptimize(model.rowCount());
    }
    const double n = double(State.iterations());
    State.counters["ours_ms"] = ours / n;
    State.counters["model_ms"] = peer / n;
    State.counters["ratio"] = ours / peer;
    State.counters["groups"] = fixture.Tv->RootNodeCount();
}
BENCHMARK(BM_UserGridGroupedFill)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
} // namespace korvanta::bench
