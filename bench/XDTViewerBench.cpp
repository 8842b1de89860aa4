// Opening seeded KVDT billing files of 25 and 200 MB in the xDT viewer (offscreen): the whole file
// read, the grid filled with one row per record and painted once; beside the xDT model's whole-file
// reader (LoadBDTFile) alone over the same file in the same run. Each case reports its time and the
// peak resident memory it reached (the process's peak is reset before each run), and the rows.
#include "BDTDatei.h"
#include "BDTViewerFrm.h"
#include "BillingFileGenerator.h"
#include "tree/VirtualStringTree.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

using namespace korvanta;

namespace {

struct TViewerFiles {
    QTemporaryDir dir;
    QString files[2];
    TViewerFiles() {
        const qint64 sizes[] = {qint64(25) << 20, qint64(200) << 20};
        for (int i = 0; i < 2; ++i) {
            files[i] = dir.filePath(QStringLiteral("abrechnung%1.con").arg(i));
            test::WriteBillingFile(files[i], sizes[i], 7 + unsigned(i));
        }
    }
};

const QString& viewerFile(int Index) {
    static TViewerFiles files;
    return files.files[Index];
}

// Starts the peak of the resident memory anew from what is resident now (Linux 4.0 and later).
void resetPeakResident() {
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    if (clearRefs.open(QIODevice::WriteOnly))
        clearRefs.write("5");
}

double peakResidentMB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly))
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

void BM_ViewerOpen(benchmark::State& state) {
    const QString& file = viewerFile(int(state.range(0)));
    double peak = 0;
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakResident();
        state.ResumeTiming();
        auto viewer = std::make_unique<TfrmBDTViewer>(nullptr, false, file);
        viewer->resize(800, 600);
        viewer->Show();
        viewer->Load();
        QApplication::processEvents();
        state.PauseTiming();
        peak = std::max(peak, peakResidentMB());
        rows = viewer->Tv->RootNodeCount();
        if (viewer->BDTDatei->BDTSaetze().Count() == 0)
            state.SkipWithError("nothing loaded");
        viewer.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["rows"] = rows;
    state.counters["peak_rss_MB"] = peak;
}

void BM_LoadBDTFile(benchmark::State& state) {
    const QString& file = viewerFile(int(state.range(0)));
    double peak = 0;
    int records = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakResident();
        state.ResumeTiming();
        auto datei = std::make_unique<TBDTDatei>();
        if (!datei->LoadBDTFile(file, false, ccASCII8))
            state.SkipWithError("LoadBDTFile failed");
        state.PauseTiming();
        peak = std::max(peak, peakResidentMB());
        records = datei->BDTSaetze().Count();
        datei.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters["records"] = records;
    state.counters["peak_rss_MB"] = peak;
}

} // namespace

// 0: 25 MB, 1: 200 MB; the reader alone first, then the viewer, for each size.
BENCHMARK(BM_LoadBDTFile)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewerOpen)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBDTFile)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ViewerOpen)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
