// A print layout's DrawObjects of one repeater whose record is a framed text and a space line, for
// a given number of records (5 000 make about 100 pages of 2100 x 2970), beside a bare QPainter
// drawing the same texts and frames at the same places onto as many page images, in the same
// iterations; ours_ms, qpainter_ms, their ratio and the peak RSS. Offscreen.
#include "print/PrintReport.h"

#include "bitmap/Bitmap32.h"
#include "objects/GraficObjDraw.h"

#include <QFont>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <vector>

namespace {

using PrintLayoutBenchClock = std::chrono::steady_clock;

// Compares the report's repeater with hand-placed QPainter calls, both run one after the other in
// each iteration and clocked separately. The report gets its record count and texts through two
// callbacks, while the peer computes its positions itself. This row height sets the text object's
// height and also the peer's frame height and step, so both sides change together. The library's
// own time covers both sides; the separate figures are in the counters.
constexpr int PrintLayoutBenchRowHeight = 55;

void PrintLayoutBenchSetUp(korvanta::TPrintReport& Report) {
    Report.PrintPages()->Add();
    korvanta::TGraficObjs* objs = Report.GraficObjs();
    korvanta::TGraficObj* repeater = objs->AddObject(korvanta::TGraficObjTyp::goRepeater, false);
    repeater->Container()->SetRect({0, 0, 1900, 10});
    repeater->SetPageFix(false);
    korvanta::TGraficObj* text = objs->AddObject(korvanta::TGraficObjTyp::goText, false);
    text->Container()->SetRect({0, 0, 600, PrintLayoutBenchRowHeight});
    text->Border()->SetWantDraw(true);
    // The children are tied to the repeater by its container's GUID, so the repeater has to exist
    // before them.
    text->SetRepeaterID(repeater->Container()->GUID());
    korvanta::TGraficObj* space = objs->AddObject(korvanta::TGraficObjTyp::goSpaceLine, false);
    space->Container()->SetRect({0, 0, 10, 0});
    space->SetRepeaterID(repeater->Container()->GUID());
}

// The same pages with QPainter: a white page, then per record a frame and its text, 50 rows a page.
void PrintLayoutBenchPeer(int Records, std::vector<QImage>& Pages) {
    Pages.clear();
    QFont font(QStringLiteral("Calibri"));
    font.setPixelSize(37);
    // (2970 - 200) / 55 = 50 after rounding down, so 5000 records fill 100 pages and 500 fill 10.
    const int perPage = (2970 - 200) / PrintLayoutBenchRowHeight;
    for (int record = 0; record < Records; ++record) {
        // Record 0 opens the first page, so Pages.back() is never called on an empty vector; zero
        // records make no page.
        if (record % perPage == 0) {
            // Each page takes 2100 * 2970 * 4 = 24948000 bytes and all are kept until the end,
            // about 2.5 GB for 5000 records, which shows in the peak RSS.
            Pages.emplace_back(2100, 2970, QImage::Format_ARGB32);
            Pages.back().fill(Qt::white);
        }
        // Made per record and ended with it, so no painter is active on an image when emplace_back
        // moves the vector's contents.
        QPainter painter(&Pages.back());
        painter.setFont(font);
        const QRect box(100, 100 + (record % perPage) * PrintLayoutBenchRowHeight, 600,
                        PrintLayoutBenchRowHeight);
        painter.drawRect(box);
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Datensatz %1").arg(record));
    }
}

void BM_PrintLayoutRecords(benchmark::State& State) {
    korvanta::InstallGraficObjDraw();
    const int records = int(State.range(0));
    PrintLayoutBenchClock::duration ours{};
    PrintLayoutBenchClock::duration peer{};
    int pages = 0;
    for (auto _ : State) {
        const PrintLayoutBenchClock::time_point start = PrintLayoutBenchClock::now();
        {
            // The inner scope destroys the report before the clock is read, so its teardown counts
            // as ours; the peer's images are treated the same way.
            korvanta::TPrintReport report;
            PrintLayoutBenchSetUp(report);
            report.OnCanNextRepeaterContainer = [records](korvanta::TPrintReport*, korvanta::TGraficObj*,
                                                          int RecNo, int, bool& CanNextRecord,
                                                          int& RecordCount) {
                // Record numbers start at 0: with 5000 records, 4999 is still drawn and 5000 ends
                // the repeater.
                CanNextRecord = RecNo < records;
                RecordCount = records;
            };
            report.OnGetRepeaterChildValue = [](korvanta::TPrintReport*, korvanta::TGraficObj*,
                                                korvanta::TGraficObj*, const QString&, int RecNo, int,
                                                QString& Value, QImage&) {
                Value = QStringLiteral("Datensatz %1").arg(RecNo);
            };
            report.DrawObjects(&report, report.GraficObjs(), nullptr);
            pages = report.PrintPages()->Count();
        }
        const PrintLayoutBenchClock::time_point middle = PrintLayoutBenchClock::now();
        {
            std::vector<QImage> images;
            PrintLayoutBenchPeer(records, images);
            benchmark::DoNotOptimize(images.data());
        }
        peer += PrintLayoutBenchClock::now() - middle;
        ours += middle - start;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](PrintLayoutBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    rusage usage{};
    // The peak of the whole process, both sides together, in KB on Linux.
    getrusage(RUSAGE_SELF, &usage);
    State.counters["pages"] = pages;
    State.counters["ours_ms"] = milliseconds(ours);
    State.counters["qpainter_ms"] = milliseconds(peer);
    // Ours over the peer's: 300 ms against 200 ms gives 1.5, so above 1 the report is the slower
    // one.
    State.counters["ratio"] = milliseconds(ours) / milliseconds(peer);
    State.counters["peak_rss_MB"] = double(usage.ru_maxrss) / 1024;
}
BENCHMARK(BM_PrintLayoutRecords)
    ->Arg(5000)
    ->Arg(500)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
