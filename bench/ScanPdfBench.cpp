// The scan window's PDF of 20 scanned pages (794 x 1123 letters, as a scanner at 96 dpi gives
// them) beside img2pdf on the same bitmaps, saved as PNG, in the same run: ours_ms, img2pdf_ms
// (its process start included), their ratio, and both file sizes with their ratio. Offscreen.
#include "ScanFrm.h"

#include <QFileInfo>
#include <QFont>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using ScanPdfBenchClock = std::chrono::steady_clock;

// Sets the number of bitmaps made before the timed loop and is reported as the "pages" counter.
constexpr int ScanPdfBenchPages = 20;

// 794 x 1123 is A4 at 96 dpi: 210 mm / 25.4 * 96 = 793.7 and 297 mm gives 1122.5. The 28 lines
// stand 34 pixels apart, the last at 100 + 27 * 34 = 1018, so they stay on the sheet. The filled
// square adds a coloured area to the black text.
QImage ScanPdfBenchPage(int Number) {
    QImage page(794, 1123, QImage::Format_RGB888);
    page.fill(Qt::white);
    QPainter painter(&page);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(18);
    painter.setFont(font);
    for (int line = 0; line < 28; ++line)
        painter.drawText(
            QPoint(70, 100 + line * 34),
            QStringLiteral("Seite %1, Zeile %2: Befund vom 02.03.2024").arg(Number).arg(line + 1));
    painter.fillRect(QRect(600, 60, 120, 120), QColor(40, 90, 170));
    return page;
}

void BM_ScanPdf(benchmark::State& State) {
    QTemporaryDir dir;
    std::vector<korvanta::TfrmScan::TScanPage> pages;
    QStringList pngs;
    for (int i = 0; i < ScanPdfBenchPages; ++i) {
        const QString png = dir.filePath(QStringLiteral("page%1.png").arg(i, 2, 10, QLatin1Char('0')));
        pages.push_back({png, ScanPdfBenchPage(i + 1)});
        // Saved before the loop, so writing the PNG files counts for neither side. WritePDF gets
        // the bitmaps in memory, img2pdf the files in the same order.
        pages.back().Bitmap.save(png);
        pngs << png;
    }
    const QString ours = dir.filePath(QStringLiteral("ours.pdf"));
    const QString theirs = dir.filePath(QStringLiteral("img2pdf.pdf"));
    ScanPdfBenchClock::duration oursTime{};
    ScanPdfBenchClock::duration theirTime{};
    for (auto _ : State) {
        const ScanPdfBenchClock::time_point start = ScanPdfBenchClock::now();
        korvanta::TfrmScan::WritePDF(ours, pages);
        const ScanPdfBenchClock::time_point middle = ScanPdfBenchClock::now();
        QProcess img2pdf;
        img2pdf.start(QStringLiteral("img2pdf"), QStringList(pngs)
                                                     << QStringLiteral("--pagesize") << QStringLiteral("A4")
                                                     << QStringLiteral("-o") << theirs);
        // waitForFinished also returns false when the program could not be started, so a missing
        // img2pdf ends here too. The exit code is read only once the process has finished. The
        // early return leaves the counters unset.
        if (!img2pdf.waitForFinished(120000) || img2pdf.exitCode() != 0) {
            State.SkipWithError("img2pdf failed");
            return;
        }
        theirTime += ScanPdfBenchClock::now() - middle;
        oursTime += middle - start;
    }
    const double iterations = double(State.iterations());
    const auto milliseconds = [&](ScanPdfBenchClock::duration Duration) {
        return std::chrono::duration<double, std::milli>(Duration).count() / iterations;
    };
    // Each iteration writes to the same two paths, so these are the sizes from the last one. They
    // are read before the temporary directory goes.
    const double oursSize = double(QFileInfo(ours).size());
    const double theirSize = double(QFileInfo(theirs).size());
    State.counters["pages"] = ScanPdfBenchPages;
    State.counters["ours_ms"] = milliseconds(oursTime);
    State.counters["img2pdf_ms"] = milliseconds(theirTime);
    State.counters["time_ratio"] = milliseconds(oursTime) / milliseconds(theirTime);
    State.counters["ours_kb"] = oursSize / 1024;
    State.counters["img2pdf_kb"] = theirSize / 1024;
    State.counters["size_ratio"] = oursSize / theirSize;
}

BENCHMARK(BM_ScanPdf)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
