// A print template of about 100 pages printed to PDF through a QPrinter (a repeater of 5 000 records,
// each three labels on one line, the values from the host's hooks), beside the same texts at the
// same places drawn by a plain QPainter loop into a QPdfWriter, in the same run: ours_ms,
// plain_ms, their ratio, pages and file sizes. Offscreen.
#include "objects/GraficObjDraw.h"
#include "print/PrintTarget.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

namespace g = korvanta::graphics;
using ReportPrintBenchClock = std::chrono::steady_clock;

// With rows of 55 between 100 and 2870, a page holds 50 records (2770 / 55 = 50.4), so 5 000
// records fill 100 pages.
constexpr int ReportPrintBenchRecords = 5000;
constexpr int ReportPrintBenchRowHeight = 55;
// The widths add up to 1800, the repeater's width, which lets the three labels stand on one line.
// Both sides read this table, so a change here moves the columns of both.
constexpr int ReportPrintBenchWidths[] = {500, 700, 600};

// Both sides take their texts from here, so they draw the same strings. Record 0 gives "Nr. 1" and
// "Laborwert 60 mg/dl"; the lab value runs from 60 to 149 and starts again at record 90. Any
// column other than 0 and 1 gets the third text.
QString ReportPrintBenchText(int Record, int Column) {
    switch (Column) {
    case 0:
        return QStringLiteral("Nr. %1").arg(Record + 1);
    case 1:
        return QStringLiteral("Laborwert %1 mg/dl").arg(60 + Record % 90);
    default:
        return QStringLiteral("Befund vom %1.03.2026").arg(1 + Record % 28);
    }
}

// Margins 100 .. 2000 x 100 .. 2870, one repeater with three labels side by side.
void ReportPrintBenchSetUp(g::TReports& Reports, const QString& FileName) {
    g::TReport* report = Reports.Add();
    report->SetName("Laborliste");
    report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
    g::TReportObjItem* item = report->ReportObjItems()->Add();
    // The type has to be set before the object is fetched: the static_cast below is unchecked and
    // relies on the item holding a repeater. The same order applies to the labels.
    item->SetReportObjType(g::TReportObjType::ReportObjTypeRepeater);
    auto* repeater = static_cast<g::TRepeaterObj*>(item->CustomReportObj());
    repeater->SetPageFix(false);
    repeater->SetWidth(1800);
    repeater->SetHeight(ReportPrintBenchRowHeight);
    for (int column = 0; column < 3; ++column) {
        g::TReportObjItem* child = report->ReportObjItems()->Add();
        child->SetReportObjType(g::TReportObjType::ReportObjTypeLabel);
        auto* label = static_cast<g::TLabelObj*>(child->CustomReportObj());
        // The last character of the name carries the column number, and the value hook reads it
        // back with right(1). This works for columns 0 to 9; a tenth label onwards would need
        // another scheme.
        label->SetName(korvanta::AnsiString::fromQString(QStringLiteral("Spalte%1").arg(column)));
        label->SetRepeaterID(repeater->ID());
        label->SetWidth(ReportPrintBenchWidths[column]);
        label->SetHeight(ReportPrintBenchRowHeight);
    }
    // Answers yes for record numbers up to 4999 and no from 5000 on, which is what ends the
    // repeater.
    Reports.OnCanNextRepeaterContainer = [](g::TReport*, g::TRepeaterObj*, int RecNo, int, bool& CanNext) {
        CanNext = RecNo < ReportPrintBenchRecords;
    };
    Reports.OnGetRepeaterChildValue = [](g::TReport*, g::TRepeaterObj*, g::TCustomReportObj*,
                                         const korvanta::AnsiString& ChildName, int RecNo, int,
                                         korvanta::AnsiString& Value) {
        Value = korvanta::AnsiString::fromQString(
            ReportPrintBenchText(RecNo, ChildName.toQString().right(1).toInt()));
    };
    // Replaces the process-wide factory, so the caller has to save the old one and put it back.
    // FileName is captured by value because the factory outlives this call. The QString argument
    // is ignored: the output goes to the PDF file whatever name is asked for.
    g::ReportPrintTargetFactory() = [FileName](const QString&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(FileName);
        printer->setPageSize(QPageSize(QPageSize::A4));
        return std::make_unique<korvanta::TPrinterPrintTarget>(std::move(printer));
    };
}

// The same texts, 3.6 mm high, one record a line, 50 lines a page.
int ReportPrintBenchPlain(const QString& FileName) {
    QPdfWriter writer(FileName);
    writer.setResolution(1200);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the painter's origin is the corner of the sheet, so the 100 units used below
    // lie 10 mm from the paper's edge.
    writer.setPageMargins({});
    QPainter painter(&writer);
    // 0.1 mm units.
    painter.scale(1200 / 254.0, 1200 / 254.0);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(36);
    painter.setFont(font);
    int pages = 1;
    int y = 100;
    for (int record = 0; record < ReportPrintBenchRecords; ++record) {
        // The test comes before the drawing, so no empty page follows the last record. The 50th
        // row of a page starts at 2795 and ends at 2850; the next would end at 2905, past 2870,
        // and opens a new page.
        if (y + ReportPrintBenchRowHeight > 2870) {
            writer.newPage();
            ++pages;
            y = 100;
        }
        int x = 100;
        for (int column = 0; column < 3; ++column) {
            painter.drawText(QRect(x + 1, y + 1, ReportPrintBenchWidths[column], ReportPrintBenchRowHeight),
                             Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, ReportPrintBenchText(record, column));
            x += ReportPrintBenchWidths[column];
        }
        y += ReportPrintBenchRowHeight;
    }
    // The painter is destroyed before the writer, as it was declared later. That ends the
    // painting, so finishing the PDF falls into the time the caller measures.
    return pages;
}

void BM_ReportPrint(benchmark::State& State) {
    korvanta::InstallGraficObjDraw();
    QTemporaryDir dir;
    const QString ours = dir.filePath(QStringLiteral("vorlage.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    // Kept to be restored after the loop; otherwise the factory would go on pointing into the
    // temporary directory, which is removed when this function returns.
    const auto savedFactory = g::ReportPrintTargetFactory();
    ReportPrintBenchClock::duration oursTime{};
    ReportPrintBenchClock::duration plainTime{};
    int pages = 0;
    int plainPages = 0;
    for (auto _ : State) {
        const ReportPrintBenchClock::time_point start = ReportPrintBenchClock::now();
        plainPages = ReportPrintBenchPlain(plain);
        const ReportPrintBenchClock::time_point middle = ReportPrintBenchClock::now();
        g::TReports reports;
        ReportPrintBenchSetUp(reports, ours);
        const ReportPrintBenchClock::time_point set = ReportPrintBenchClock::now();
        reports.PrintReportToPrinter(0, nullptr, 1, 99999, "");
        // Three spans are told apart: start to middle is the plain loop, middle to set is the
        // building of the template, which counts for neither side, and from set on the print job.
        oursTime += ReportPrintBenchClock::now() - set;
        plainTime += middle - start;
        pages = reports.Items(0)->MaxShowPage;
    }
    g::ReportPrintTargetFactory() = savedFactory;
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](ReportPrintBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    State.counters["pages"] = pages;
    State.counters["plain_pages"] = plainPages;
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["plain_ms"] = milliseconds(plainTime);
    State.counters["ratio"] = milliseconds(oursTime) / milliseconds(plainTime);
    // The sizes are those of the files from the last iteration. They must be read here, while the
    // temporary directory still exists.
    State.counters["ours_file_MB"] = double(QFileInfo(ours).size()) / (1024 * 1024);
    State.counters["plain_file_MB"] = double(QFileInfo(plain).size()) / (1024 * 1024);
}
BENCHMARK(BM_ReportPrint)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
