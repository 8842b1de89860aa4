// Opening seeded KVDT billing files of 25 and 200 MB in the xDT viewer (offscreen): the whole file
// read, the grid filled with one row per record and painted once; beside the xDT model's whole-file
// reader (LoadBDTFile) alone over the same file in the same run. Each case reports its time and the
// peak resident memory it reached (the process's peak is reset before each run), and the rows.
#include "BillingFileGenerator.h"
#include "billing/BDTViewerFrm.h"
#include "tree/VirtualStringTree.h"
#include "xdt/BDTDatei.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>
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

// Runs Open over the file of state's size, each time from a fresh peak of the resident memory and
// a heap handed back to the system: otherwise a run whose freed heap stays pinned by small blocks
// (the viewer's widgets) reuses its pages while the other faults them in anew. Open answers the
// rows or records it made, 0 for a failure.
template <class TOpen> void runOpen(benchmark::State& state, const char* Counter, TOpen Open) {
    const QString& file = viewerFile(int(state.range(0)));
    double peak = 0;
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        malloc_trim(0);
        resetPeakResident();
        state.ResumeTiming();
        count = Open(file, [&] {
            state.PauseTiming();
            peak = std::max(peak, peakResidentMB());
        });
        state.ResumeTiming();
        if (count == 0)
            state.SkipWithError("nothing loaded");
    }
    state.SetBytesProcessed(state.iterations() * QFile(file).size());
    state.counters[Counter] = count;
    state.counters["peak_rss_MB"] = peak;
}

// The viewer shown, the file loaded into its grid and painted once.
void BM_ViewerOpen(benchmark::State& state) {
    runOpen(state, "rows", [](const QString& File, const auto& Measured) {
        auto viewer = std::make_unique<TfrmBDTViewer>(nullptr, false, File);
        viewer->resize(800, 600);
        viewer->Show();
        viewer->Load();
        QApplication::processEvents();
        Measured();
        return viewer->BDTDatei->BDTSaetze().Count() > 0 ? viewer->Tv->RootNodeCount() : 0;
    });
}

void BM_LoadBDTFile(benchmark::State& state) {
    runOpen(state, "records", [](const QString& File, const auto& Measured) {
        auto datei = std::make_unique<TBDTDatei>();
        const bool loaded = datei->LoadBDTFile(File, false, ccASCII8);
        Measured();
        return loaded ? datei->BDTSaetze().Count() : 0;
    });
}

} // namespace

// 0: 25 MB, 1: 200 MB; the reader alone first, then the viewer, for each size.
BENCHMARK(BM_LoadBDTFile)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ViewerOpen)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoadBDTFile)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ViewerOpen)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);
