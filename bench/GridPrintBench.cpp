// A tree grid of 50 000 rows and eight columns printed to PDF by a print template's form-control
// object (the rows flowing over about 470 pages), beside a QTextDocument table of the same cells
// printed to PDF, in the same run: ours_ms, plain_ms, their ratio, our pages and both file sizes.
// Offscreen.
#include "objects/GraficObjDraw.h"
#include "print/PrintTarget.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

namespace g = korvanta::graphics;
using GridPrintBenchClock = std::chrono::steady_clock;

constexpr int GridPrintBenchRows = 50000;
constexpr int GridPrintBenchColumns = 8;

QString GridPrintBenchText(int Row, int Column) {
    return QStringLiteral("W%1/%2").arg(Row + 1).arg(Column + 1);
}

std::unique_ptr<QPrinter> GridPrintBenchPrinter(const QString& FileName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(FileName);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

// Rows 10 pixels high (2.6 mm), so that the grid stays within a template's page bound.
void GridPrintBenchSetUp(g::TReports& Reports, korvanta::TVirtualStringTree& Tree, const QString& FileName) {
    for (int column = 0; column < GridPrintBenchColumns; ++column) {
        korvanta::TVirtualTreeColumn* c = Tree.Header()->Columns()->Add();
        c->SetText(QStringLiteral("Spalte %1").arg(column + 1));
        c->SetWidth(90);
    }
    for (int row = 0; row < GridPrintBenchRows; ++row)
        Tree.AddChild(nullptr);
    Tree.OnGetText = [](korvanta::TBaseVirtualTree* Sender, korvanta::PVirtualNode Node,
                        korvanta::TColumnIndex Column, korvanta::vt::TVSTTextType, QString& Text) {
        Text = GridPrintBenchText(Sender->AbsoluteIndex(Node), Column);
    };
    g::TReport* report = Reports.Add();
    report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    g::TReportObjItem* item = report->ReportObjItems()->Add();
    item->SetReportObjType(g::TReportObjType::ReportObjTypeControl);
    auto* obj = static_cast<g::TReportControlObj*>(item->CustomReportObj());
    obj->SetPageFix(false);
    obj->SetWidth(1880);
    obj->SetHeight(100);
    obj->SetRowHeight(10);
    obj->SetIndentPrinterCellRect(2);
    Reports.OnCallControlPointer = [&Tree](QObject*, QObject*, const korvanta::AnsiString&, QObject*& Control) {
        Control = &Tree;
    };
    g::ReportPrintTargetFactory() = [FileName](const QString&) {
        return std::make_unique<korvanta::TPrinterPrintTarget>(GridPrintBenchPrinter(FileName));
    };
}

void GridPrintBenchPlain(const QString& FileName) {
    QTextDocument document;
    QTextCursor cursor(&document);
    QTextTable* table = cursor.insertTable(GridPrintBenchRows + 1, GridPrintBenchColumns);
    for (int column = 0; column < GridPrintBenchColumns; ++column)
        table->cellAt(0, column).firstCursorPosition().insertText(QStringLiteral("Spalte %1").arg(column + 1));
    for (int row = 0; row < GridPrintBenchRows; ++row)
        for (int column = 0; column < GridPrintBenchColumns; ++column)
            table->cellAt(row + 1, column).firstCursorPosition().insertText(GridPrintBenchText(row, column));
    const std::unique_ptr<QPrinter> printer = GridPrintBenchPrinter(FileName);
    document.print(printer.get());
}

void BM_GridPrint(benchmark::State& State) {
    korvanta::InstallGraficObjDraw();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("tabelle.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const auto savedFactory = g::ReportPrintTargetFactory();
    GridPrintBenchClock::duration oursTime{};
    GridPrintBenchClock::duration plainTime{};
    int pages = 0;
    for (auto _ : State) {
        const GridPrintBenchClock::time_point start = GridPrintBenchClock::now();
        GridPrintBenchPlain(plain);
        plainTime += GridPrintBenchClock::now() - start;
        g::TReports reports;
        korvanta::TVirtualStringTree tree;
        GridPrintBenchSetUp(reports, tree, ours);
        const GridPrintBenchClock::time_point set = GridPrintBenchClock::now();
        reports.PrintReportToPrinter(0, nullptr, 1, 99999, "");
        oursTime += GridPrintBenchClock::now() - set;
        pages = reports.Items(0)->MaxShowPage;
    }
    g::ReportPrintTargetFactory() = savedFactory;
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](GridPrintBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["pages"] = pages;
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["plain_ms"] = milliseconds(plainTime);
    State.counters["ratio"] = milliseconds(oursTime) / milliseconds(plainTime);
    State.counters["ours_file_MB"] = double(QFileInfo(ours).size()) / (1024 * 1024);
    State.counters["plain_file_MB"] = double(QFileInfo(plain).size()) / (1024 * 1024);
}
BENCHMARK(BM_GridPrint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
