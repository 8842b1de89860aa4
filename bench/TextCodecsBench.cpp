// Base64 and tokenizing over 50 MB, beside coreutils' base64 on the same bytes (run as a
// subprocess, so its times include starting the process and writing to /dev/null) and beside
// QString::split for the tokenizer. The encoders are measured as the message builder uses them,
// writing into output made once beforehand (as coreutils writes into its buffer), and once more
// each returning a new text, whose first touch of fresh memory the figure then includes.
#include "text/Base64Codec.h"
#include "text/StringUtils.h"
#include "text/Tokenizer.h"

#include <QByteArray>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>

using namespace korvanta;

namespace {

// Measures the Base64 and tokenizer functions on large generated inputs, with the base64 command
// and QString::split as yardsticks. The inputs come from fixed seeds and are made once, on first
// use, so that the benchmarks work on the same data and runs can be compared. The command needs
// files, which tempFiles writes from the same bytes. Each benchmark fetches its input before its
// loop and reports throughput from the input size, with one exception: the decoders and the
// decoding command report the decoded size.
constexpr qsizetype kInputSize = 50 * 1024 * 1024;

const QByteArray& binaryInput() {
    static const QByteArray bytes = [] {
        QByteArray b(kInputSize, Qt::Uninitialized);
        // The standard fixes the sequence of mt19937, so this seed gives the same bytes on each
        // run. Only the low eight bits of each number are kept.
        std::mt19937 random(4648);
        for (char& c : b)
            c = char(random());
        return b;
    }();
    return bytes;
}

// Words and numbers of a record file, separated by ";" and blanks.
const QString& textInput() {
    static const QString text = [] {
        QString t;
        t.reserve(kInputSize);
        std::mt19937 random(76);
        static const char* const words[] = {"Müller",     "8000",  "6301", "Befund",
                                            "01.02.2024", "Karte", "3000", "x"};
        while (t.size() < kInputSize) {
            // The modulus has to equal the number of words in the table.
            t += QString::fromUtf8(words[random() % 8]);
            // About one separator in four is a blank. Words are never empty, so two separators
            // never meet, and the text ends with one.
            t += (random() % 4 == 0) ? u' ' : u';';
        }
        return t;
    }();
    return text;
}

// The paths are built from dir, and members are initialised in declaration order, so dir has to
// stay first.
struct TempFiles {
    QTemporaryDir dir;
    QString plain = dir.filePath(QStringLiteral("plain.bin"));
    QString encoded = dir.filePath(QStringLiteral("encoded.b64"));
    // Both files are closed when the constructor ends, so their contents are complete before a
    // command reads them.
    TempFiles() {
        QFile p(plain);
        if (p.open(QIODevice::WriteOnly))
            p.write(binaryInput());
        QFile e(encoded);
        if (e.open(QIODevice::WriteOnly))
            e.write(Base64EncodeAnsi(binaryInput()));
    }
};

const TempFiles& tempFiles() {
    static const TempFiles files;
    return files;
}

// A zero status means that the shell found the command and it ran; its output is thrown away.
bool haveCoreutilsBase64() {
    return std::system("base64 --version > /dev/null 2>&1") == 0;
}

// Runs one shell command per iteration. The check for the tool and the conversion of the command
// line come before the loop and are not timed.
void runCommand(benchmark::State& state, const QString& command) {
    if (!haveCoreutilsBase64()) {
        state.SkipWithError("coreutils base64 not found");
        return;
    }
    const QByteArray cmd = command.toLocal8Bit();
    for (auto _ : state) {
        if (std::system(cmd.constData()) != 0) {
            state.SkipWithError("base64 failed");
            return;
        }
    }
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

void BM_Base64EncodeAnsi(benchmark::State& state) {
    const QByteArray& input = binaryInput();
    // Each pass allocates a new result, in contrast to the benchmark below.
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64EncodeAnsi(input));
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

// Into output made once, as the message builder writes: plain (argument 0) and in MIME lines of 76.
void BM_Base64EncodeToPreallocated(benchmark::State& state) {
    const QByteArray& input = binaryInput();
    const int lineLength = int(state.range(0));
    // Base64 makes four characters from three bytes, so this input needs 69 905 068 characters
    // before any line breaks. The length must be computed with the same lineLength that the
    // encoder gets, or the output would not fit the buffer.
    QByteArray out(Base64EncodedLength(input.size(), lineLength), Qt::Uninitialized);
    // One untimed run touches the whole output, so the system has already supplied its pages when
    // the loop starts.
    Base64EncodeTo(input, out.data(), lineLength);
    for (auto _ : state) {
        Base64EncodeTo(input, out.data(), lineLength);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

void BM_EncodeBase64StrMimeLines(benchmark::State& state) {
    const QByteArray& input = binaryInput();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeBase64Str(input));
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

void BM_CoreutilsBase64Encode(benchmark::State& state) {
    // The option -w 76 wraps the lines at 76 characters, as the MIME variant above does.
    runCommand(state, QStringLiteral("base64 -w 76 '%1' > /dev/null").arg(tempFiles().plain));
}

void BM_Base64DecodeAnsi(benchmark::State& state) {
    // The encoded input is prepared here; only decoding is timed. The rate below counts the
    // decoded 50 MB, not the longer encoded text.
    const QByteArray encoded = Base64EncodeAnsi(binaryInput());
    for (auto _ : state)
        benchmark::DoNotOptimize(Base64DecodeAnsi(encoded));
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

void BM_DecodeBase64StrA(benchmark::State& state) {
    // Base64 consists of ASCII characters, so converting the text to Latin-1 loses nothing.
    const QByteArray encoded = EncodeBase64Str(binaryInput()).toLatin1();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodeBase64StrA(encoded));
    state.SetBytesProcessed(state.iterations() * kInputSize);
}

void BM_CoreutilsBase64Decode(benchmark::State& state) {
    runCommand(state, QStringLiteral("base64 -d '%1' > /dev/null").arg(tempFiles().encoded));
}

void BM_TokenizerTokenNext(benchmark::State& state) {
    const QString& text = textInput();
    for (auto _ : state) {
        // A tokenizer moves forward through the text, so each pass needs a new one. TokenEnd is
        // asked before each TokenNext.
        TTokenizer tokens(text, QStringLiteral("; "), 1);
        qsizetype count = 0;
        while (!tokens.TokenEnd()) {
            benchmark::DoNotOptimize(tokens.TokenNext());
            ++count;
        }
        benchmark::DoNotOptimize(count);
    }
    // Multiplied by the character size because the length is in UTF-16 units.
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_TokenizerDefaultSeparators(benchmark::State& state) {
    const QString& text = textInput();
    for (auto _ : state) {
        // The same walk without explicit separators, leaving the choice to the tokenizer's
        // defaults.
        TTokenizer tokens(text);
        while (!tokens.TokenEnd())
            benchmark::DoNotOptimize(tokens.TokenNext());
    }
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

void BM_QStringSplitReference(benchmark::State& state) {
    const QString& text = textInput();
    // Compiled once, outside the loop. It matches a single ";" or blank, the same separators that
    // BM_TokenizerTokenNext passes.
    static const QRegularExpression separators(QStringLiteral("[; ]"));
    for (auto _ : state)
        benchmark::DoNotOptimize(text.split(separators));
    state.SetBytesProcessed(state.iterations() * text.size() * qsizetype(sizeof(QChar)));
}

} // namespace

// Argument 0 encodes without line breaks, 76 with them.
BENCHMARK(BM_Base64EncodeToPreallocated)
    ->ArgName("line")
    ->Arg(0)
    ->Arg(76)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_Base64EncodeAnsi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncodeBase64StrMimeLines)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall-clock time is essential here: the work happens in a child process, whose CPU time is not
// counted as the benchmark's own. The other benchmarks use it too, so the rates can be compared.
BENCHMARK(BM_CoreutilsBase64Encode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Base64DecodeAnsi)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeBase64StrA)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CoreutilsBase64Decode)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TokenizerTokenNext)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TokenizerDefaultSeparators)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_QStringSplitReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Supplies main, which runs the registered benchmarks.
BENCHMARK_MAIN();
