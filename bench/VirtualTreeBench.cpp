// The tree and grid control beside QTreeWidget and QStandardItemModel + QTreeView in one run:
// filling, sorting, hiding, expanding, painting and clearing 200 000 rows of five columns (a
// surname with umlauts and a number, an integer, a date and two texts with many ties), and the
// heap each row takes. The two cases that are quadratic or very slow in Qt's models (clear after
// sort, hiding every row of a QTreeWidget) run at 20 000 rows. A window's saved sort set restored
// after a refill (RestoreTvSubSort) runs beside SortTree with the same sub-sort list.
#include "BesidePeer.h"
#include "TvColumnsMenu.h"
#include "drawing/Canvas.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cmath>

#include <memory>
#include <random>
#include <vector>

namespace korvanta::bench {
namespace {

// Rows() holds ManyRows records and the trees use their row number as its index, so no benchmark
// may ask for more than ManyRows rows.
constexpr int ManyRows = 200000;
constexpr int FewRows = 20000;
constexpr int Columns = 5;

// Rows() fills the fields by position, so their order must match the braces there. CellOf assigns
// them to the columns in this same order.
struct Row {
    QString Name;
    int Number = 0;
    QString Date;
    QString Group;
    QString Kind;
};

const char* const benchSurnames[] = {"Müller",  "Schäfer", "Köhler", "Weiß",
                                     "Özdemir", "Meier",   "Groß",   "Bäcker"};

// The same rows every run; Group has about 1 000 distinct values, Kind 7.
const std::vector<Row>& Rows() {
    // Made at the first call and shared by all the benchmarks. The seed is fixed and the
    // generator's sequence is set by the C++ standard, which keeps ties and sort work equal
    // between runs.
    static const std::vector<Row> rows = [] {
        std::mt19937 random(4711);
        std::vector<Row> all;
        all.reserve(ManyRows);
        for (int i = 0; i < ManyRows; ++i) {
            // One random number supplies every field of the row. For 123456 the row is
            // "Müller23456", 23456, "05.07.1996", "Gruppe 964" and "Art 0". Names have at most 50
            // 000 different values, because 8 divides 50 000 and the number therefore settles the
            // surname; on average four rows tie on a name.
            const unsigned r = random();
            // Days stop at 28, so every month has the date.
            const int day = 1 + int(r % 28);
            const int month = 1 + int((r >> 5) % 12);
            all.push_back({QString::fromUtf8(benchSurnames[r % 8]) + QString::number(r % 50000),
                           int(r % 100000),
                           QStringLiteral("%1.%2.%3")
                               .arg(day, 2, 10, QLatin1Char('0'))
                               .arg(month, 2, 10, QLatin1Char('0'))
                               .arg(1950 + int(r % 70)),
                           QStringLiteral("Gruppe %1").arg((r >> 7) % 1000),
                           QStringLiteral("Art %1").arg((r >> 17) % 7)});
        }
        return all;
    }();
    return rows;
}

// The one source of cell texts for our tree and both Qt peers, so they show and sort the same
// strings. The number is turned into text at each call, and column 1 compares as text: "10" comes
// before "9". Column 4 is served by the default branch.
QString CellOf(const Row& R, int Column) {
    switch (Column) {
    case 0:
        return R.Name;
    case 1:
        return QString::number(R.Number);
    case 2:
        return R.Date;
    case 3:
        return R.Group;
    default:
        return R.Kind;
    }
}

// Ours: the row's index as node record, texts from OnGetText, and the shared routines' handlers a
// main-window list assigns (row colours, a bold column).
struct OurTree {
    // The node data type is set before Fill adds a node, since Fill writes each index through the
    // node's int record. Columns and handlers are in place before that too.
    explicit OurTree(int Count, bool Bracketed = true) {
        Tree->SetNodeDataType<int>();
        for (int c = 0; c < Columns; ++c)
            Tree->Header()->Columns()->Add()->SetWidth(150);
        // Clears this one option and keeps the others, so that ordering the rows is left to the
        // explicit sort calls the benchmarks time.
        Tree->SetAutoOptions(Tree->AutoOptions() & ~vt::TVTAutoOptions(vt::TVTAutoOption::toAutoSort));
        // The tree keeps no texts: each request goes from the node's record to Rows(). The handler
        // reaches its tree through Sender and captures nothing.
        Tree->OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                             vt::TVSTTextType, QString& Text) {
            Text = CellOf(Rows()[*Sender->GetNodeData<int>(Node)], Column);
        };
        // Fetches both texts anew for each comparison, so the sort times include the look-ups.
        // Case is ignored and equal texts give 0, which leaves the order to sub-sort columns or
        // other tie rules.
        Tree->OnCompareNodes = [](TBaseVirtualTree* Sender, PVirtualNode A, PVirtualNode B,
                                  TColumnIndex Column, int& Result) {
            Result =
                QString::compare(CellOf(Rows()[*Sender->GetNodeData<int>(A)], Column),
                                 CellOf(Rows()[*Sender->GetNodeData<int>(B)], Column), Qt::CaseInsensitive);
        };
        Fill(Count, Bracketed);
    }
    // Appends Count root nodes and stores each one's row index. BeginUpdate and EndUpdate must be
    // paired, hence the same condition twice; without them each AddChild stands as an update of
    // its own. A Count of 0 leaves the tree empty for a caller that adds its own nodes.
    void Fill(int Count, bool Bracketed) {
        if (Bracketed)
            Tree->BeginUpdate();
        for (int i = 0; i < Count; ++i)
            *Tree->GetNodeData<int>(Tree->AddChild(nullptr)) = i;
        if (Bracketed)
            Tree->EndUpdate();
    }
    std::unique_ptr<TVirtualStringTree> Tree = std::make_unique<TVirtualStringTree>();
};

// Makes one item per cell, a million for 200 000 rows. The model starts with no rows and takes
// ownership of the items as each row is appended.
std::unique_ptr<QStandardItemModel> StandardModel(int Count) {
    auto model = std::make_unique<QStandardItemModel>(0, Columns);
    for (int i = 0; i < Count; ++i) {
        QList<QStandardItem*> items;
        for (int c = 0; c < Columns; ++c)
            items << new QStandardItem(CellOf(Rows()[i], c));
        model->appendRow(items);
    }
    return model;
}

// One item holds the five texts of a row. The items are collected first and handed over in a
// single call, so the widget handles one insertion instead of one per row, and it owns them from
// then on.
std::unique_ptr<QTreeWidget> TreeWidget(int Count) {
    auto widget = std::make_unique<QTreeWidget>();
    widget->setColumnCount(Columns);
    QList<QTreeWidgetItem*> items;
    items.reserve(Count);
    for (int i = 0; i < Count; ++i) {
        QStringList texts;
        for (int c = 0; c < Columns; ++c)
            texts << CellOf(Rows()[i], c);
        items << new QTreeWidgetItem(texts);
    }
    widget->addTopLevelItems(items);
    return widget;
}

// Bytes in allocated blocks, as glibc counts them. Callers subtract two readings, so whatever was
// allocated before the first one drops out. The type is unsigned, so the later reading must not be
// the smaller one.
size_t HeapInUse() {
    malloc_trim(0);
    return mallinfo2().uordblks;
}

// --- fill ---

void Fill_Ours(benchmark::State& State) {
    // The tree is built and destroyed within the iteration, so the time covers freeing the rows as
    // well as filling. The argument 1 puts all the AddChild calls in one update, 0 leaves each on
    // its own.
    for (auto _ : State)
        OurTree tree(ManyRows, State.range(0) != 0);
}
BENCHMARK(Fill_Ours)->Arg(1)->Arg(0)->ArgName("bracketed")->Unit(benchmark::kMillisecond)->Iterations(1);

void Fill_QStandardItemModel(benchmark::State& State) {
    // The returned model is dropped at once, so its freeing is timed with the fill, as for our
    // tree. The QTreeWidget case below does the same.
    for (auto _ : State)
        StandardModel(ManyRows);
}
BENCHMARK(Fill_QStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void Fill_QTreeWidget(benchmark::State& State) {
    for (auto _ : State)
        TreeWidget(ManyRows);
}
BENCHMARK(Fill_QTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- memory ---

void BytesPerRow_Ours(benchmark::State& State) {
    // Makes the shared rows before the first reading; otherwise their strings would be counted as
    // the tree's memory.
    Rows();
    for (auto _ : State) {
        const size_t before = HeapInUse();
        OurTree tree(ManyRows);
        // Read while the tree is still alive. The tree's fixed parts are spread over the 200 000
        // rows along with the nodes.
        State.counters["bytes_per_row"] = double(HeapInUse() - before) / ManyRows;
    }
}
BENCHMARK(BytesPerRow_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

void BytesPerRow_QStandardItemModel(benchmark::State& State) {
    Rows();
    for (auto _ : State) {
        // QString shares its characters between copies, so the name, date, group and kind texts in
        // the items point to the data in Rows(). The difference is mainly the items themselves and
        // the number texts.
        const size_t before = HeapInUse();
        auto model = StandardModel(ManyRows);
        State.counters["bytes_per_row"] = double(HeapInUse() - before) / ManyRows;
    }
}
BENCHMARK(BytesPerRow_QStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- sort ---

void SortText_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        State.ResumeTiming();
        tree.Tree->SortTree(0, vt::TSortDirection::sdAscending);
    }
}
BENCHMARK(SortText_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

// The group column (about 1 000 values) with two sub-sort columns; Arg 0: the sub-sort list empty.
void SortWithSubSort_Ours(benchmark::State& State) {
    // The group column has about 200 rows for each of its 1 000 values, so with an empty list most
    // of the rows tie, and with the two entries those ties are compared further by kind and name.
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        // The last two values of each entry, column 3 and ascending, equal the arguments of the
        // SortTree call below and must be changed together with it.
        if (State.range(0))
            tree.Tree->Header()->Columns()->SubSortColumns = {
                {4, vt::TSortDirection::sdAscending, 3, vt::TSortDirection::sdAscending},
                {0, vt::TSortDirection::sdDescending, 3, vt::TSortDirection::sdAscending}};
        State.ResumeTiming();
        tree.Tree->SortTree(3, vt::TSortDirection::sdAscending);
    }
}
BENCHMARK(SortWithSubSort_Ours)
    ->Arg(2)
    ->Arg(0)
    ->ArgName("subsort")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// A window's refill restoring its saved sort set (group column, then three sub-sort columns) beside
// the tree sorted with the same list by SortTree.
const TSubSortColumns benchThreeColumnSet = {
    {4, vt::TSortDirection::sdAscending, 3, vt::TSortDirection::sdAscending},
    {0, vt::TSortDirection::sdDescending, 3, vt::TSortDirection::sdAscending},
    {1, vt::TSortDirection::sdAscending, 3, vt::TSortDirection::sdAscending}};

// Puts the header into the state a window leaves behind: the group column as sort column, and a
// registry with the one saved set, which index 0 selects. SubSortColumns is not assigned here,
// unlike in the SortTree case below, and the restore call gets nothing but the tree.
void RestoreTvSubSort_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        TVirtualTreeColumns& columns = *tree.Tree->Header()->Columns();
        tree.Tree->Header()->SetSortColumn(3);
        columns.SubSortColumnsRegistry = {benchThreeColumnSet};
        columns.LastSubSortColumnsIndex = 0;
        State.ResumeTiming();
        RestoreTvSubSort(tree.Tree.get());
    }
}
BENCHMARK(RestoreTvSubSort_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

void SortTreeThreeSubSort_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        // Assigns the list directly, so the timed call is the sort alone, with the same main
        // column and the same three entries as the restored set.
        tree.Tree->Header()->Columns()->SubSortColumns = benchThreeColumnSet;
        State.ResumeTiming();
        tree.Tree->SortTree(3, vt::TSortDirection::sdAscending);
    }
}
BENCHMARK(SortTreeThreeSubSort_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

// The floor for the same comparisons: a stable sort of a plain vector by the group column.
void SortGroup_PlainStableSort(benchmark::State& State) {
    // Sorts row numbers and reads the group texts straight from Rows(), without nodes, handlers or
    // text copies. The sort is stable, so rows of one group stay in their original order. The
    // numbers are laid out afresh for each iteration, since the sort leaves them ordered.
    for (auto _ : State) {
        State.PauseTiming();
        std::vector<int> order(ManyRows);
        for (int i = 0; i < ManyRows; ++i)
            order[i] = i;
        State.ResumeTiming();
        std::stable_sort(order.begin(), order.end(), [](int A, int B) {
            return QString::compare(Rows()[A].Group, Rows()[B].Group, Qt::CaseInsensitive) < 0;
        });
        benchmark::DoNotOptimize(order.data());
    }
}
BENCHMARK(SortGroup_PlainStableSort)->Unit(benchmark::kMillisecond)->Iterations(1);

void ReSortSorted_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        // The first sort runs in the pause; the timed one meets rows already in order, with the
        // same column and direction.
        tree.Tree->SortTree(0, vt::TSortDirection::sdAscending);
        State.ResumeTiming();
        tree.Tree->SortTree(0, vt::TSortDirection::sdAscending);
    }
}
BENCHMARK(ReSortSorted_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

void SortText_QStandardItemModel(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto model = StandardModel(ManyRows);
        model->setSortRole(Qt::DisplayRole);
        State.ResumeTiming();
        model->sort(0);
        // Freeing a sorted model is quadratic in Qt (ClearAfterSort_QStandardItemModel measures it
        // at 20 000 rows); at 200 000 rows it would take the run's time, so the model stays.
        benchmark::DoNotOptimize(model.release());
    }
}
BENCHMARK(SortText_QStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);

// Our text sort and the Qt model's in the same iterations at Arg rows: ratio = the model's time /
// ours (above 1 ours is faster). The models are left unfreed (see above).
void SortTextBesideQStandardItemModel(benchmark::State& State) {
    const int rows = int(State.range(0));
    double ours = 0, peer = 0;
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(rows);
        auto model = StandardModel(rows);
        model->setSortRole(Qt::DisplayRole);
        State.ResumeTiming();
        // The iteration's own time is the sum of both sorts. This timer separates them, and the
        // nanosecond totals go to ReportBesidePeer.
        QElapsedTimer timer;
        timer.start();
        tree.Tree->SortTree(0, vt::TSortDirection::sdAscending);
        ours += double(timer.nsecsElapsed());
        timer.restart();
        model->sort(0);
        peer += double(timer.nsecsElapsed());
        benchmark::DoNotOptimize(model.release());
    }
    ReportBesidePeer(State, ours, peer, "qt");
}
BENCHMARK(SortTextBesideQStandardItemModel)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// Our text sort at 20 000 and 200 000 rows in one run: n log n gives 12.3 for ten times the rows.
void SortTextGrowth_Ours(benchmark::State& State) {
    // Both trees are built in the pause and sorted one after the other, so the two sizes meet the
    // same machine load. The growth is the quotient of the totals over all iterations.
    double small = 0, large = 0;
    for (auto _ : State) {
        State.PauseTiming();
        OurTree a(FewRows);
        OurTree b(ManyRows);
        State.ResumeTiming();
        QElapsedTimer timer;
        timer.start();
        a.Tree->SortTree(0, vt::TSortDirection::sdAscending);
        small += double(timer.nsecsElapsed());
        timer.restart();
        b.Tree->SortTree(0, vt::TSortDirection::sdAscending);
        large += double(timer.nsecsElapsed());
    }
    State.counters["growth"] = small > 0 ? large / small : 0;
    // 10 * 17.61 / 14.29 gives 12.3. The factor 10 is ManyRows / FewRows written out, so it has to
    // follow if either count changes.
    State.counters["nlogn_growth"] = 10.0 * std::log2(double(ManyRows)) / std::log2(double(FewRows));
}
BENCHMARK(SortTextGrowth_Ours)->Unit(benchmark::kMillisecond)->Iterations(3);

void SortText_QTreeWidget(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto widget = TreeWidget(ManyRows);
        State.ResumeTiming();
        widget->sortItems(0, Qt::AscendingOrder);
        // The widget is freed by hand within a pause. Left to the end of the scope, its destructor
        // would run with the timing on and count as sorting.
        State.PauseTiming();
        widget.reset();
        State.ResumeTiming();
    }
}
BENCHMARK(SortText_QTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- hide all, show one percent (the search edit's filter) ---

void HideAllShowOnePercent_Ours(benchmark::State& State) {
    // The tree is shown and its pending events are handled before timing starts, so the first
    // layout and paint stay out. The processEvents call after EndUpdate is timed, which includes
    // the repaint the filter causes.
    const int count = int(State.range(0));
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(count);
        tree.Tree->resize(800, 600);
        tree.Tree->show();
        QApplication::processEvents();
        State.ResumeTiming();
        tree.Tree->BeginUpdate();
        int i = 0;
        // Nodes 0, 100, 200 and so on stay visible: 2 000 of 200 000, or 200 of 20 000. The walk
        // goes by siblings and takes the next one after the current node's visibility has been
        // set.
        for (PVirtualNode node = tree.Tree->GetFirst(); node; node = tree.Tree->GetNextSibling(node))
            tree.Tree->SetIsVisible(node, i++ % 100 == 0);
        tree.Tree->EndUpdate();
        QApplication::processEvents();
    }
}
BENCHMARK(HideAllShowOnePercent_Ours)
    ->Arg(ManyRows)
    ->Arg(FewRows)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void HideAllShowOnePercent_QTreeView(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto model = StandardModel(FewRows);
        // Declared after the model and so destroyed before it, which keeps the model alive as long
        // as the view uses it.
        QTreeView view;
        view.setModel(model.get());
        view.setUniformRowHeights(true);
        view.resize(800, 600);
        view.show();
        QApplication::processEvents();
        State.ResumeTiming();
        // The flag here means hidden, so the test is the reverse of the one for our tree; the same
        // rows 0, 100, 200 and so on remain.
        for (int i = 0; i < FewRows; ++i)
            view.setRowHidden(i, QModelIndex(), i % 100 != 0);
        QApplication::processEvents();
    }
}
BENCHMARK(HideAllShowOnePercent_QTreeView)->Unit(benchmark::kMillisecond)->Iterations(1);

void HideAllShowOnePercent_QTreeWidget(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto widget = TreeWidget(FewRows);
        widget->setUniformRowHeights(true);
        widget->resize(800, 600);
        widget->show();
        QApplication::processEvents();
        State.ResumeTiming();
        // Hides through the items instead of a row number and parent index; the rows that remain
        // are the same as for the view.
        for (int i = 0; i < FewRows; ++i)
            widget->topLevelItem(i)->setHidden(i % 100 != 0);
        QApplication::processEvents();
    }
}
BENCHMARK(HideAllShowOnePercent_QTreeWidget)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- expand a tree of 2 000 parents with 100 children each ---

void ExpandAllHierarchical_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        // Starts without rows because the nodes are added here in two levels: 2 000 parents and
        // 200 000 children, inside one update. FullExpand is timed together with the events that
        // follow it.
        OurTree tree(0);
        tree.Tree->BeginUpdate();
        for (int p = 0; p < 2000; ++p) {
            PVirtualNode parent = tree.Tree->AddChild(nullptr);
            *tree.Tree->GetNodeData<int>(parent) = p;
            // The children's records run from 0 to 1999 * 100 + 99 = 199 999, the last index of
            // Rows(). More parents or children would make the text handler read past its end; the
            // parents reuse the indexes 0 to 1 999.
            for (int c = 0; c < 100; ++c)
                *tree.Tree->GetNodeData<int>(tree.Tree->AddChild(parent)) = p * 100 + c;
        }
        tree.Tree->EndUpdate();
        tree.Tree->resize(800, 600);
        tree.Tree->show();
        QApplication::processEvents();
        State.ResumeTiming();
        tree.Tree->FullExpand();
        QApplication::processEvents();
    }
}
BENCHMARK(ExpandAllHierarchical_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

// --- painting: 100 frames of 800 x 600 at evenly spaced scroll positions ---

template <class TView> void RenderFrames(benchmark::State& State, TView& View) {
    // Works for any view with a viewport and a vertical scroll bar. Showing the view and handling
    // its events comes first, because the image takes the viewport's size and the loop reads the
    // scroll range, both settled by the layout.
    View.resize(800, 600);
    View.show();
    QApplication::processEvents();
    QImage frame(View.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QScrollBar* bar = View.verticalScrollBar();
    for (auto _ : State) {
        for (int i = 0; i < 100; ++i) {
            // The division comes first and drops the remainder: a maximum of 1 050 gives steps of
            // 10 and a last position of 990. Every iteration starts again at the top.
            bar->setValue(bar->maximum() / 100 * i);
            // Paints straight into the image, so each frame is finished when the call returns and
            // no paint event has to be waited for.
            View.viewport()->render(&frame);
        }
    }
    // 100 frames per iteration, divided by the measured time and then inverted, which turns frames
    // per time into time per frame.
    State.counters["ms_per_frame"] = benchmark::Counter(
        100.0 * double(State.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void RenderScroll_Ours(benchmark::State& State) {
    OurTree tree(ManyRows);
    tree.Tree->SetDefaultText(QStringLiteral("1"));
    // Picks the row colour by whether the node's absolute index is odd or even, so that index is
    // asked for during painting, deep into the 200 000 rows as well.
    tree.Tree->OnBeforeItemErase = [](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&,
                                      TColor& Color, TItemEraseAction& Erase) {
        Color = Sender->AbsoluteIndex(Node) % 2 ? TColor(0x00F0FFFF) : TColor(0x00FBFCEB);
        Erase = eaColor;
    };
    // Changes the font for column 0 and leaves the canvas as it is for the other columns, so the
    // painting includes a font change within each row.
    tree.Tree->OnPaintText = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                                vt::TVSTTextType) {
        if (Column == 0)
            Canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
    };
    RenderFrames(State, *tree.Tree);
}
BENCHMARK(RenderScroll_Ours)->Unit(benchmark::kMillisecond);

void RenderScroll_QTreeWidget(benchmark::State& State) {
    auto widget = TreeWidget(ManyRows);
    widget->setUniformRowHeights(true);
    // Qt's own counterpart to the two row colours of our tree; this side has no bold column.
    widget->setAlternatingRowColors(true);
    RenderFrames(State, *widget);
}
BENCHMARK(RenderScroll_QTreeWidget)->Unit(benchmark::kMillisecond);

// --- clear ---

void Clear_Ours(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        OurTree tree(ManyRows);
        // The rows are sorted before the clear, as in the Qt model's case below, so both clear a
        // tree whose order is no longer that of insertion.
        tree.Tree->SortTree(0, vt::TSortDirection::sdAscending);
        State.ResumeTiming();
        tree.Tree->Clear();
    }
}
BENCHMARK(Clear_Ours)->Unit(benchmark::kMillisecond)->Iterations(1);

void ClearAfterSort_QStandardItemModel(benchmark::State& State) {
    for (auto _ : State) {
        State.PauseTiming();
        auto model = StandardModel(FewRows);
        model->sort(0);
        State.ResumeTiming();
        // Timed at FewRows, so set this figure beside Clear_Ours with the tenfold row count there
        // in mind.
        model->clear();
    }
}
BENCHMARK(ClearAfterSort_QStandardItemModel)->Unit(benchmark::kMillisecond)->Iterations(1);

void AbsoluteIndexAfterInsert_Ours(benchmark::State& State) {
    OurTree tree(ManyRows);
    PVirtualNode last = tree.Tree->GetLast();
    for (auto _ : State) {
        // A node put before the first moves every later position up by one, so an index remembered
        // from the previous iteration no longer holds for the last node. The insert and the
        // look-up are timed together. The pointer to the last node stays valid, and the tree grows
        // from 200 000 to 200 100 nodes over the 100 iterations.
        tree.Tree->InsertNode(tree.Tree->GetFirst(), vt::TVTNodeAttachMode::amInsertBefore);
        benchmark::DoNotOptimize(tree.Tree->AbsoluteIndex(last));
    }
}
BENCHMARK(AbsoluteIndexAfterInsert_Ours)->Unit(benchmark::kMicrosecond)->Iterations(100);

} // namespace
} // namespace korvanta::bench
