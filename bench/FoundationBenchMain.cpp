// The main of the benchmarks whose code needs the foundation's managers: a QCoreApplication with
// them started, and the report channel silent while measuring.

#include "Globals.h"
#include "ProtocolManager.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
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
