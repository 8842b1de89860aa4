// The colour dialog's number work beside references in one run: HexToDecStr of 16, 256, 4 096 and
// 65 536 hexadecimal digits beside GMP reading and writing the same number (mpz_set_str,
// mpz_get_str), and the shade square of a colour (MakeGradient) beside a bare QImage scanline fill
// of the same size with a computed gradient.
#include "BesidePeer.h"
#include "FarbauswahlImages.h"
#include "text/NumberBaseUtils.h"

#include <QImage>

#include <benchmark/benchmark.h>
#include <gmp.h>

#include <cstring>
#include <random>

namespace korvanta::bench {
namespace {

QString HexDigits(int Count) {
    static const char digits[] = "0123456789ABCDEF";
    std::mt19937 random(4711);
    QString text(Count, QLatin1Char('0'));
    for (int i = 0; i < Count; ++i)
        text[i] = QLatin1Char(digits[random() % 16]);
    return text;
}

void BM_HexToDecStr(benchmark::State& State) {
    const QString hex = HexDigits(int(State.range(0)));
    for (auto _ : State)
        benchmark::DoNotOptimize(HexToDecStr(hex));
}
BENCHMARK(BM_HexToDecStr)
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

void GmpHexToDec(const QByteArray& Hex) {
    mpz_t number;
    mpz_init(number);
    mpz_set_str(number, Hex.constData(), 16);
    char* text = mpz_get_str(nullptr, 10, number);
    benchmark::DoNotOptimize(text);
    void (*release)(void*, size_t) = nullptr;
    mp_get_memory_functions(nullptr, nullptr, &release);
    release(text, std::strlen(text) + 1);
    mpz_clear(number);
}

void BM_GmpHexToDec(benchmark::State& State) {
    const QByteArray hex = HexDigits(int(State.range(0))).toLatin1();
    for (auto _ : State)
        GmpHexToDec(hex);
}
BENCHMARK(BM_GmpHexToDec)
    ->Arg(16)
    ->Arg(256)
    ->Arg(4096)
    ->Arg(65536)
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

// Both in the same iterations: ratio = GMP's time / ours (above 1 ours is faster).
void BM_HexToDecStrBesideGmp(benchmark::State& State) {
    const QString hex = HexDigits(int(State.range(0)));
    const QByteArray latin = hex.toLatin1();
    TimeBesidePeer(
        State, [&] { benchmark::DoNotOptimize(HexToDecStr(hex)); }, [&] { GmpHexToDec(latin); }, "gmp");
}
BENCHMARK(BM_HexToDecStrBesideGmp)
    ->Arg(4096)
    ->Arg(65536)
    ->Arg(262144)
    ->Iterations(5)
    ->Unit(benchmark::kMicrosecond);

void BM_MakeGradient(benchmark::State& State) {
    for (auto _ : State)
        benchmark::DoNotOptimize(MakeGradient(0x3366CC));
}
BENCHMARK(BM_MakeGradient)->Iterations(1)->Unit(benchmark::kMicrosecond);

void BM_QImageScanlineFill(benchmark::State& State) {
    for (auto _ : State) {
        QImage image(255, 256, QImage::Format_RGB32);
        for (int y = 0; y < 256; ++y) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
            for (int x = 0; x < 255; ++x)
                line[x] = qRgb(255 - y, (x * (255 - y)) / 255, 204 * (255 - y) / 255);
        }
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_QImageScanlineFill)->Iterations(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace korvanta::bench

BENCHMARK_MAIN();
