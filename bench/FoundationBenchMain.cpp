// The main of the benchmarks whose code needs the foundation's managers: a QCoreApplication with
// them started, and the report channel silent while measuring. Benchmarks of widgets define
// KORVANTA_BENCH_WIDGETS and get an offscreen QApplication instead.

#include "runtime/Globals.h"
#include "runtime/ProtocolManager.h"

#ifdef KORVANTA_BENCH_WIDGETS
#include <QApplication>
#else
#include <QCoreApplication>
#endif

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
#ifdef KORVANTA_BENCH_WIDGETS
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
#else
    QCoreApplication app(argc, argv);
#endif
    korvanta::StartFoundationGlobals();
    korvanta::ProtocolTypes = 0;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    korvanta::ShutdownGlobals();
    return 0;
}
