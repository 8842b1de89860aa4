// The folder monitor on a tree of 10 000 folders (100 folders of 99 each): activation (every
// folder watched) beside `inotifywait -m -r` setting up the same tree until it prints "Watches
// established." (its process start included); goal: within 2x. Then a burst of 10 000 writes
// (open, write, close) into 100 files while the event loop runs between every 100: the time until
// the change after the last write has been reported; a burst whose last write is never reported
// fails the run.
#include "objects/FolderMonitor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

using namespace korvanta;

constexpr int FolderMonitorBenchTop = 100;
constexpr int FolderMonitorBenchBelow = 99;
constexpr int FolderMonitorBenchWrites = 10000;

// Made once for the run.
const QString& folderMonitorBenchTree() {
    static QTemporaryDir dir;
    static const QString path = [] {
        for (int top = 0; top < FolderMonitorBenchTop; ++top) {
            QDir folder(dir.filePath(QStringLiteral("t%1").arg(top)));
            folder.mkpath(QStringLiteral("."));
            for (int below = 0; below < FolderMonitorBenchBelow; ++below)
                folder.mkdir(QStringLiteral("b%1").arg(below));
        }
        return dir.path();
    }();
    return path;
}

void BM_FolderMonitorActivate(benchmark::State& state) {
    TFolderMonitor monitor;
    monitor.SetFolderName(folderMonitorBenchTree());
    for (auto _ : state) {
        monitor.SetActive(true);
        state.PauseTiming();
        state.counters["folders"] = monitor.WatchedFolderCount();
        monitor.SetActive(false);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FolderMonitorActivate)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_InotifywaitSetup(benchmark::State& state) {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("inotifywait"));
    if (program.isEmpty()) {
        state.SkipWithError("inotifywait not installed (inotify-tools)");
        return;
    }
    const QString tree = folderMonitorBenchTree();
    for (auto _ : state) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(program, {QStringLiteral("-m"), QStringLiteral("-r"), tree});
        QByteArray said;
        while (!said.contains("Watches established.") && process.waitForReadyRead(10000))
            said += process.readAll();
        state.PauseTiming();
        process.kill();
        process.waitForFinished();
        if (!said.contains("Watches established.")) {
            state.SkipWithError("inotifywait did not set up the tree");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InotifywaitSetup)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FolderMonitorBurst(benchmark::State& state) {
    QTemporaryDir dir;
    TFolderMonitor monitor;
    monitor.SetFolderName(dir.path());
    bool burstDone = false;
    bool lastReported = false;
    int calls = 0;
    monitor.SetOnChange([&](QObject*) {
        ++calls;
        lastReported = burstDone;
    });
    monitor.SetActive(true);
    for (auto _ : state) {
        burstDone = false;
        lastReported = false;
        calls = 0;
        for (int i = 0; i < FolderMonitorBenchWrites; ++i) {
            QFile file(dir.filePath(QStringLiteral("f%1.txt").arg(i % 100)));
            if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
                state.SkipWithError("cannot write");
                return;
            }
            file.write("x");
            file.close();
            if (i + 1 == FolderMonitorBenchWrites)
                burstDone = true;
            else if (i % 100 == 99)
                QCoreApplication::processEvents();
        }
        QElapsedTimer waited;
        waited.start();
        while (!lastReported && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (!lastReported) {
            state.SkipWithError("the last write was not reported");
            return;
        }
        state.counters["calls"] = calls;
    }
}
BENCHMARK(BM_FolderMonitorBurst)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
