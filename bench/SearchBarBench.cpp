// The search bar's walk over a tree of 100 000 rows x 8 columns whose only hit is the last cell, and
// the mask "*a*a*a*b" (no hit) over 10 000 rows of 8 cells of 200 characters, offscreen, each
// beside fnmatch(3) with FNM_CASEFOLD over the same texts, upper-cased with the umlauts written out
// beforehand, in the same run. The search bar's figure includes asking the tree for every cell's
// text; fnmatch's is the matching alone.
#include "BesidePeer.h"
#include "SearchBarClas.h"
#include "forms/CustomForm.h"
#include "text/StringUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QComboBox>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>
#include <fnmatch.h>

#include <memory>
#include <string>
#include <vector>

namespace korvanta::bench {

namespace {

constexpr int kColumns = 8;

struct SearchBarBenchRow {
    int Row = 0;
};

// A form with a tree whose cell (r, c) shows Cell(r, c), and a search bar on it.
struct SearchBarFixture {
    SearchBarFixture(int Rows, std::function<QString(int, int)> Cell) : cell(std::move(Cell)) {
        tree = new TVirtualStringTree(&form);
        tree->SetNodeDataType<SearchBarBenchRow>();
        for (int c = 0; c < kColumns; ++c)
            tree->Header()->Columns()->Add()->SetWidth(80);
        tree->BeginUpdate();
        for (int r = 0; r < Rows; ++r)
            tree->GetNodeData<SearchBarBenchRow>(tree->AddChild(nullptr))->Row = r;
        tree->EndUpdate();
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < kColumns; ++c)
                texts.push_back(cell(r, c));
        tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                 QString& CellText) {
            CellText = texts[std::size_t(tree->GetNodeData<SearchBarBenchRow>(Node)->Row) * kColumns +
                             std::size_t(Column)];
        };
        options = std::make_unique<TSearchOptions>(&form, &form, false, false, AnsiString());
        options->CreateSearchPanel(&form, &form, nullptr);
        options->SetSearchDirection(TSearchOptions::dDescending);
        options->SetWantSetFocus(false);
        for (const QString& text : texts)
            folded.push_back(UmlautUpperCase(text).toStdString());
    }
    // One search from the first cell; true when it ended on another cell.
    bool search(const QString& Text) {
        tree->SetFocusedNode(tree->GetFirst());
        tree->SetFocusedColumn(0);
        options->ComboBox->setEditText(Text);
        options->OnSearchClick(&form, tree);
        return tree->FocusedNode() != tree->GetFirst() || tree->FocusedColumn() != 0;
    }
    // fnmatch over the folded texts in the same order; the index of the first hit or -1.
    long fnmatchFirst(const char* Mask) const {
        for (std::size_t i = 0; i < folded.size(); ++i)
            if (fnmatch(Mask, folded[i].c_str(), FNM_CASEFOLD) == 0)
                return long(i);
        return -1;
    }

    std::function<QString(int, int)> cell;
    TForm form;
    TVirtualStringTree* tree = nullptr;
    std::unique_ptr<TSearchOptions> options;
    std::vector<QString> texts;
    std::vector<std::string> folded;
};

constexpr int kHitRows = 100000;
constexpr int kLongRows = 10000;

SearchBarFixture& hitAtEnd() {
    static auto* fixture = new SearchBarFixture(kHitRows, [](int R, int C) {
        return R == kHitRows - 1 && C == kColumns - 1
                   ? QStringLiteral("Müller-Treffer")
                   : QStringLiteral("Zeile %1 Spalte %2 Übertrag").arg(R).arg(C);
    });
    return *fixture;
}

SearchBarFixture& longCells() {
    static auto* fixture =
        new SearchBarFixture(kLongRows, [](int, int) { return QString(200, QLatin1Char('a')); });
    return *fixture;
}

void BM_SearchBarHitAtTheEnd(benchmark::State& state) {
    SearchBarFixture& f = hitAtEnd();
    for (auto _ : state)
        if (!f.search(QStringLiteral("mueller-treffer")))
            state.SkipWithError("no hit");
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * kHitRows * kColumns, benchmark::Counter::kIsRate);
}

void BM_FnmatchHitAtTheEnd(benchmark::State& state) {
    SearchBarFixture& f = hitAtEnd();
    for (auto _ : state)
        if (f.fnmatchFirst("*MUELLER-TREFFER*") != long(f.folded.size()) - 1)
            state.SkipWithError("no hit");
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * kHitRows * kColumns, benchmark::Counter::kIsRate);
}

void BM_SearchBarBacktrackingMask(benchmark::State& state) {
    SearchBarFixture& f = longCells();
    f.options->SetMaskMode(TSearchOptions::mmNoneSternchen);
    for (auto _ : state)
        if (f.search(QStringLiteral("*a*a*a*b")))
            state.SkipWithError("a hit");
    // Without a hit the walk goes round twice.
    state.counters["cells/s"] = benchmark::Counter(double(state.iterations()) * kLongRows * kColumns * 2,
                                                   benchmark::Counter::kIsRate);
}

void BM_FnmatchBacktrackingMask(benchmark::State& state) {
    SearchBarFixture& f = longCells();
    for (auto _ : state)
        if (f.fnmatchFirst("*A*A*A*B") != -1)
            state.SkipWithError("a hit");
    state.counters["cells/s"] =
        benchmark::Counter(double(state.iterations()) * kLongRows * kColumns, benchmark::Counter::kIsRate);
}

// Each case with fnmatch in the same iterations: ratio = fnmatch's time / ours (above 1 ours is
// faster). Arg 0: the hit in the last cell; 1: the backtracking mask (our walk goes round twice,
// fnmatch once, as in the two benchmarks above).
void BM_SearchBarBesideFnmatch(benchmark::State& state) {
    const bool mask = state.range(0) != 0;
    SearchBarFixture& f = mask ? longCells() : hitAtEnd();
    f.options->SetMaskMode(mask ? TSearchOptions::mmNoneSternchen : TSearchOptions::mmLeftRightSternchen);
    double ours = 0, peer = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const bool hit = f.search(mask ? QStringLiteral("*a*a*a*b") : QStringLiteral("mueller-treffer"));
        ours += double(timer.nsecsElapsed());
        timer.restart();
        const long first = f.fnmatchFirst(mask ? "*A*A*A*B" : "*MUELLER-TREFFER*");
        peer += double(timer.nsecsElapsed());
        if (hit == mask || (first >= 0) == mask)
            state.SkipWithError("wrong answer");
    }
    ReportBesidePeer(state, ours, peer, "fnmatch");
}

} // namespace

BENCHMARK(BM_SearchBarBesideFnmatch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchBarHitAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FnmatchHitAtTheEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchBarBacktrackingMask)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FnmatchBacktrackingMask)->Unit(benchmark::kMillisecond);

} // namespace korvanta::bench
