// The grid properties dialog's keys on a manual grid of 100 000 rows and 20 columns, five of them
// chosen: a data type, a help component and a row height through the dialog's SetTvValue, beside
// a plain loop setting the same values on the holder's cells and the grid's rows, in the same run:
// ours_ms, plain_ms and their ratio. Offscreen.
#include "controls/TvEx.h"
#include "designer/TVEigenschaftenFrm.h"
#include "holders/UserTVObj.h"
#include "holders/UserTVObjBinding.h"

#include "forms/CustomForm.h"
#include "tree/VirtualStringTree.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using namespace korvanta;
using GridDialogBenchClock = std::chrono::steady_clock;

constexpr int GridDialogBenchRows = 100000;
constexpr int GridDialogBenchColumns = 20;
constexpr int GridDialogBenchChosen[] = {1, 4, 9, 14, 19};

void gridDialogBenchTable(TUserTVObj& Holder) {
    for (int c = 0; c < GridDialogBenchColumns; ++c) {
        TUserColumnField* field = Holder.UserColumnFields()->Add();
        field->SetName(QStringLiteral("Spalte %1").arg(c + 1));
        field->SetUserColumnFieldType(uftString);
        field->SetColumnPosition(c);
    }
    for (int r = 0; r < GridDialogBenchRows; ++r) {
        TUserCells* cells = Holder.UserRows()->Add()->UserCells();
        for (int c = 0; c < GridDialogBenchColumns; ++c)
            cells->Add()->SetItem(QString::number(r * GridDialogBenchColumns + c));
    }
}

// What the three keys do, written straight onto the cells and rows.
void gridDialogBenchPlain(TUserTVObj& Holder, TVirtualStringTree& Tv, int Height) {
    TUserColumnFields* fields = Holder.UserColumnFields();
    TUserRows* rows = Holder.UserRows();
    for (int column : GridDialogBenchChosen) {
        fields->GetItem(column)->SetUserColumnFieldType(uftInteger);
        fields->GetItem(column)->SetCellHelpComponent(chcNumber);
        fields->GetItem(column)->SetAlignment(vcl::TAlignment::taRightJustify);
    }
    for (int r = 0; r < rows->Count(); ++r) {
        TUserCells* cells = rows->GetItem(r)->UserCells();
        for (int column : GridDialogBenchChosen) {
            TUserCell* cell = cells->GetItem(column);
            cell->SetCellType(uftInteger);
            cell->SetCellHelpComponent(chcNumber);
        }
    }
    Tv.SetDefaultNodeHeight(Height);
    for (PVirtualNode node = Tv.GetFirst(); node; node = Tv.GetNext(node))
        Tv.SetNodeHeight(node, Height);
}

void BM_GridDialogKeys(benchmark::State& State) {
    TForm window;
    TUserTVObj holder;
    HolderBindings().Register(otTV, std::make_unique<TUserTVObjBinding>());
    gridDialogBenchTable(holder);
    auto* tv = qobject_cast<TTvEx*>(holder.CreateControl(&window, &window));
    holder.CopySelfToControl();
    userforms::TfrmTVEigenschaften dialog;
    dialog.SelectTv = tv;
    dialog.UserTvObj = &holder;
    dialog.FillTvColumns();
    TVirtualStringTree* list = dialog.TvColumns;
    list->ClearSelection();
    for (PVirtualNode node = list->GetFirst(); node; node = list->GetNext(node))
        for (int column : GridDialogBenchChosen)
            if (dialog.ColumnOf(node) == column)
                list->SetSelected(node, true);

    GridDialogBenchClock::duration oursTime{};
    GridDialogBenchClock::duration plainTime{};
    int height = 20;
    for (auto _ : State) {
        // Each round sets other values, so that every step changes what it touches.
        height = height == 20 ? 26 : 20;
        const auto start = GridDialogBenchClock::now();
        dialog.SetTvValue(QStringLiteral("ColumnDatentyp"), QString::number(int(uftFloat)));
        dialog.SetTvValue(QStringLiteral("HelpComponents"), QString::number(int(chcDate)));
        dialog.SetTvValue(QStringLiteral("DefaultNodeHeight"), QString::number(height));
        const auto middle = GridDialogBenchClock::now();
        gridDialogBenchPlain(holder, *tv, height + 1);
        const auto end = GridDialogBenchClock::now();
        oursTime += middle - start;
        plainTime += end - middle;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](GridDialogBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["plain_ms"] = milliseconds(plainTime);
    State.counters["ratio"] = milliseconds(oursTime) / milliseconds(plainTime);
    holder.DeleteControl();
    HolderBindings().Clear();
}
BENCHMARK(BM_GridDialogKeys)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
