// Wrapping and unwrapping a service-and-viewer message whose Data holds 1 KB, 1 MB and 64 MB, beside
// zlib's crc32 over the same bytes: the floor that the message's own CRC pass cannot go below; the
// checksum alone beside zlib in the same iterations, with the ratio.
#include "BesidePeer.h"
#include "CRC32Ex.h"
#include "SocketMessagesSVUtils.h"
#include "runtime/ProtocolManager.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

#include <zlib.h>

using namespace korvanta;

namespace {

AnsiString payload(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char(i * 131 + (i >> 7));
    return AnsiString::fromBytes(bytes);
}

void wrapAndUnwrap(benchmark::State& state) {
    ProtocolTypes = 0;
    TSocketMessageSV message;
    message.SetMessageType(MessageTypeServiceCommand);
    message.SetCommand(AnsiString("GetLogFile"));
    message.SetData(payload(state.range(0)));
    for (auto _ : state) {
        const AnsiString wrapped = TSocketMessageSV::WrapMessage(&message);
        TSocketMessageSV read;
        if (!TSocketMessageSV::UnWrapMessage(wrapped, &read) || read.DataSize() != message.DataSize())
            state.SkipWithError("round trip failed");
        benchmark::DoNotOptimize(read.Data().constData());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void calcCrc32Ex(benchmark::State& state) {
    const AnsiString bytes = payload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CalcCRC32Ex(bytes));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void zlibCrc32(benchmark::State& state) {
    const AnsiString bytes = payload(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(
            crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Both in the same iterations: ratio = zlib's time / ours (1 is zlib's speed).
void crcBesideZlib(benchmark::State& state) {
    const AnsiString bytes = payload(state.range(0));
    korvanta::bench::TimeBesidePeer(
        state, [&] { benchmark::DoNotOptimize(CalcCRC32Ex(bytes)); },
        [&] {
            benchmark::DoNotOptimize(
                crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), uInt(bytes.size())));
        },
        "zlib");
}

} // namespace

BENCHMARK(crcBesideZlib)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(wrapAndUnwrap)->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(calcCrc32Ex)->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(zlibCrc32)->Arg(1 << 10)->Arg(1 << 20)->Arg(64 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
