// The socket reader over 10 000 messages of 100 KB, fed in blocks of random size (1 to 65521
// bytes, as one receive gives them), for both framings; beside it the same blocks merely copied
// into one buffer, the cost of touching the bytes at all.
#include "connection/SocketFraming.h"
#include "runtime/ProtocolManager.h"

#include <QByteArray>
#include <QList>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace korvanta;

namespace {

constexpr int kMessages = 10000;
constexpr qsizetype kMessageSize = 100 * 1024;
// One stream of this many messages is fed repeatedly; its split points are random.
constexpr int kMessagesPerStream = 100;
constexpr qsizetype kMaxBlock = 65521;

struct Stream {
    QByteArray bytes;
    std::vector<QByteArrayView> blocks;
};

Stream makeStream(TSocketTransferMode mode) {
    Stream stream;
    std::mt19937 random(9101);
    // Payload bytes that never form the lower-layer end pair.
    QByteArray payload(kMessageSize, Qt::Uninitialized);
    for (char& c : payload)
        c = char(0x20 + random() % 0x5F);
    for (int i = 0; i < kMessagesPerStream; ++i)
        stream.bytes += FrameMessage(mode, payload);
    std::uniform_int_distribution<qsizetype> blockSize(1, kMaxBlock);
    for (qsizetype pos = 0; pos < stream.bytes.size();) {
        const qsizetype size = std::min(blockSize(random), stream.bytes.size() - pos);
        stream.blocks.emplace_back(stream.bytes.constData() + pos, size);
        pos += size;
    }
    return stream;
}

void readMessages(benchmark::State& state, TSocketTransferMode mode) {
    ProtocolTypes = 0; // no report sink is wanted here
    const Stream stream = makeStream(mode);
    qint64 delivered = 0;
    for (auto _ : state) {
        TSocketReader reader(mode);
        QList<QByteArray> messages;
        for (int round = 0; round < kMessages / kMessagesPerStream; ++round) {
            for (const QByteArrayView block : stream.blocks) {
                if (!reader.ReadBlock(block, messages))
                    state.SkipWithError("reader refused a message");
                delivered += messages.size();
                messages.clear();
            }
        }
    }
    if (delivered != qint64(state.iterations()) * kMessages)
        state.SkipWithError("wrong number of messages");
    state.SetBytesProcessed(qint64(state.iterations()) * stream.bytes.size() * (kMessages / kMessagesPerStream));
    state.counters["messages"] = benchmark::Counter(double(delivered), benchmark::Counter::kIsRate);
}

void BM_ReaderLengthPrefix(benchmark::State& state) { readMessages(state, SocketTransferModeSizeable); }
void BM_ReaderLowerLayer(benchmark::State& state) { readMessages(state, SocketTransferModeLowerLayer); }

// Reference: every block appended to a message buffer that is handed on at each message size.
void BM_CopyBlocksOnly(benchmark::State& state) {
    const Stream stream = makeStream(SocketTransferModeSizeable);
    const qsizetype messageBytes = stream.bytes.size() / kMessagesPerStream;
    for (auto _ : state) {
        QByteArray buffer;
        for (int round = 0; round < kMessages / kMessagesPerStream; ++round) {
            for (const QByteArrayView block : stream.blocks) {
                buffer.append(block);
                if (buffer.size() >= messageBytes) {
                    benchmark::DoNotOptimize(buffer.data());
                    buffer = QByteArray();
                }
            }
        }
    }
    state.SetBytesProcessed(qint64(state.iterations()) * stream.bytes.size() * (kMessages / kMessagesPerStream));
}

} // namespace

BENCHMARK(BM_ReaderLengthPrefix)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ReaderLowerLayer)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_CopyBlocksOnly)->Unit(benchmark::kMillisecond)->MinTime(2);

BENCHMARK_MAIN();
