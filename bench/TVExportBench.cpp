// The export dialog writing 100 000 rows of ten columns as text, RTF, HTML and a spreadsheet, beside
// a plain QTextStream loop writing the same cells separated by ";" and libxlsxwriter fed the same
// cells directly (texts, and numbers where the export writes numbers). One run each: the figures
// are whole-file times, opening the file is left out. The spreadsheet page and libxlsxwriter also
// run in the same iterations, with their ratio.
#include "BesidePeer.h"
#include "DropDownEdit.h"
#include "TVExport.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"
#include "widgets/CheckBox.h"
#include "widgets/PageControl.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <array>
#include <vector>

namespace korvanta::bench {
namespace {

// Exports one generated table through the dialog and, for comparison, writes the same cells with a
// bare text stream and with libxlsxwriter. Cells is the common source: the tree stores only row
// numbers and looks the texts up on demand, while the two peers read the table directly. Table,
// tree and output folder are built on first use and shared by the benchmarks. The export
// benchmarks replace the dialog's file opener for their duration and put the earlier one back
// afterwards.
constexpr int Rows = 100000;
constexpr int Columns = 10;

using TBenchRow = std::array<QString, Columns>;

// Names with umlauts, amounts ("12,50", right-aligned), counts and free texts.
const std::vector<TBenchRow>& Cells() {
    // Built by the first caller and kept until the program ends. Row 1250 reads "Müller 1250",
    // "250,50", "273", then "Text 3-311" up to "Text 9-311".
    static const std::vector<TBenchRow> cells = [] {
        std::vector<TBenchRow> all(Rows);
        for (int r = 0; r < Rows; ++r)
            for (int c = 0; c < Columns; ++c)
                all[r][c] = c == 0 ? QStringLiteral("Müller %1").arg(r)
                            : c == 1
                                ? QStringLiteral("%1,%2").arg(r % 1000).arg(r % 100, 2, 10, QLatin1Char('0'))
                            : c == 2 ? QString::number(r % 977)
                                     : QStringLiteral("Text %1-%2").arg(c).arg(r % 313);
        return all;
    }();
    return cells;
}

// A tree with one top-level node per row. A node's data is just an int, the row's index in Cells,
// so no text is stored in the tree.
struct TBenchTree {
    TVirtualStringTree Tree;
    TBenchTree() {
        Tree.SetNodeDataType<int>();
        for (int c = 0; c < Columns; ++c) {
            TVirtualTreeColumn* column = Tree.Header()->Columns()->Add();
            column->SetText(QStringLiteral("Spalte %1").arg(c));
            column->SetWidth(80);
            // The amount and count columns, the same two that RunLibxlsxwriter writes as numbers.
            if (c == 1 || c == 2)
                column->SetAlignment(vcl::TAlignment::taRightJustify);
        }
        Tree.Header()->SetOptions(Tree.Header()->Options() | vt::TVTHeaderOption::hoVisible);
        Tree.OnGetText = [](TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                            vt::TVSTTextType, QString& CellText) {
            // Runs whenever the tree is asked for a cell text: the node gives the row, Column the
            // position within it.
            CellText = Cells()[*Sender->GetNodeData<int>(Node)][Column];
        };
        for (int r = 0; r < Rows; ++r)
            *Tree.GetNodeData<int>(Tree.AddChild(nullptr)) = r;
    }
};

// Adding 100 000 nodes is done once; the benchmarks call this before their loops to keep it out of
// the timing.
TBenchTree& BenchTree() {
    static TBenchTree tree;
    return tree;
}

// The folder and the exported files in it are deleted when the program ends.
QTemporaryDir& BenchFolder() {
    static QTemporaryDir folder;
    return folder;
}

// One export through the dialog's page Page.
void RunExport(int Page) {
    // A new dialog for each export, so its construction and the filling of its fields belong to
    // the measured time.
    TfrmTVExport form;
    form.Tv = &BenchTree().Tree;
    // The three name fields get the same base name; which page is active decides what is written,
    // so they can all be filled regardless of Page.
    form.FilenameEditText->SetText(BenchFolder().filePath(QStringLiteral("bench")));
    form.FilenameEditRTF->SetText(BenchFolder().filePath(QStringLiteral("bench")));
    form.FilenameEditHTML->SetText(BenchFolder().filePath(QStringLiteral("bench")));
    form.EditTrennzeichen->SetText(QStringLiteral(";"));
    form.EditWaehrungsformat->SetText(QStringLiteral("0,00"));
    form.EditGanzzahlformat->SetText(QStringLiteral("0"));
    form.EditDezimalformat->SetText(QStringLiteral("0,00"));
    form.chkZelltextFormatieren->SetChecked(true);
    // The page has to be chosen before actTakeExecute starts the export.
    form.PageControl1->SetActivePageIndex(Page);
    form.actTakeExecute();
}

void BM_TVExport(benchmark::State& State) {
    MyFileFolder = BenchFolder().path();
    // An opener that does nothing keeps other programs from being started with the finished file.
    // The call returns the previous opener, which is restored after the loop.
    const TTVExportOpener saved = SetTVExportOpener([](const QString&) {});
    BenchTree();
    for (auto _ : State)
        RunExport(int(State.range(0)));
    SetTVExportOpener(saved);
    // One pass counts as 1 000 000 cells.
    State.SetItemsProcessed(State.iterations() * Rows * Columns);
}
// The argument is the page index handed to RunExport; 3 is the spreadsheet.
BENCHMARK(BM_TVExport)
    ->ArgName("page")
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

void BM_QTextStreamLoop(benchmark::State& State) {
    const std::vector<TBenchRow>& cells = Cells();
    for (auto _ : State) {
        QFile file(BenchFolder().filePath(QStringLiteral("plain.txt")));
        // Opened without the Text flag, so the "\r\n" below reaches the file unchanged on each
        // platform.
        file.open(QIODevice::WriteOnly);
        // Declared after the file and therefore destroyed first: the stream flushes its rest into
        // the file while that is still open.
        QTextStream out(&file);
        for (const TBenchRow& row : cells) {
            for (const QString& cell : row)
                out << cell << ';';
            out << "\r\n";
        }
    }
    State.SetItemsProcessed(State.iterations() * Rows * Columns);
}
BENCHMARK(BM_QTextStreamLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

// Writes the table straight through the library's C interface. Sheet and formats belong to the
// workbook and are released with it.
void RunLibxlsxwriter() {
    const std::vector<TBenchRow>& cells = Cells();
    const QByteArray name = BenchFolder().filePath(QStringLiteral("direct.xlsx")).toLocal8Bit();
    lxw_workbook* book = workbook_new(name.constData());
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Export");
    lxw_format* money = workbook_add_format(book);
    format_set_num_format(money, "0.00");
    format_set_font_size(money, 8);
    for (int r = 0; r < Rows; ++r)
        for (int c = 0; c < Columns; ++c) {
            const QString& cell = cells[r][c];
            if (c == 1)
                worksheet_write_number(sheet, r + 1, c, QString(cell).replace(u',', u'.').toDouble(), money);
            else if (c == 2)
                worksheet_write_number(sheet, r + 1, c, cell.toDouble(), nullptr);
            else
                worksheet_write_string(sheet, r + 1, c, cell.toUtf8().constData(), nullptr);
        }
    // Only closing assembles and writes the file, so this call has to lie within the measured
    // time.
    workbook_close(book);
}

void BM_Libxlsxwriter(benchmark::State& State) {
    for (auto _ : State)
        RunLibxlsxwriter();
    State.SetItemsProcessed(State.iterations() * Rows * Columns);
}
BENCHMARK(BM_Libxlsxwriter)->Iterations(1)->Unit(benchmark::kMillisecond);

// The spreadsheet page and libxlsxwriter in the same iterations: ratio = libxlsxwriter's time /
// ours (above 1 ours is faster).
void BM_SpreadsheetBesideLibxlsxwriter(benchmark::State& State) {
    MyFileFolder = BenchFolder().path();
    const TTVExportOpener saved = SetTVExportOpener([](const QString&) {});
    BenchTree();
    // Fetched here so that building the table does not count towards the first export.
    Cells();
    double ours = 0, peer = 0;
    for (auto _ : State) {
        QElapsedTimer timer;
        timer.start();
        // Both sides run once per iteration and their nanoseconds are summed; 6 s for the peer and
        // 3 s for ours would give a ratio of 2.
        RunExport(3);
        ours += double(timer.nsecsElapsed());
        timer.restart();
        RunLibxlsxwriter();
        peer += double(timer.nsecsElapsed());
    }
    SetTVExportOpener(saved);
    ReportBesidePeer(State, ours, peer, "lxw");
}
BENCHMARK(BM_SpreadsheetBesideLibxlsxwriter)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace korvanta::bench
