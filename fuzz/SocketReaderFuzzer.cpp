// The socket reader over arbitrary streams in arbitrary blocks: it may not crash, hang or exceed
// its bound, and lower-layer messages may not depend on where the blocks were cut.
// Input: byte 0 picks the framing, byte 1 seeds the block sizes, the rest is the stream.
#include "connection/SocketFraming.h"
#include "runtime/ProtocolManager.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace korvanta;

namespace {

constexpr qint64 kMaxMessageSize = 4096;

// Feeds the stream in blocks; false when the reader refused it.
bool readAll(TSocketTransferMode mode, QByteArrayView stream, unsigned seed, QList<QByteArray>& messages) {
    TSocketReader reader(mode);
    reader.MaxMessageSize = kMaxMessageSize;
    unsigned state = seed;
    for (qsizetype pos = 0; pos < stream.size();) {
        state = state * 1103515245u + 12345u;
        const qsizetype size = seed == 0 ? stream.size() - pos
                                         : std::min<qsizetype>(1 + (state >> 16) % 64, stream.size() - pos);
        if (!reader.ReadBlock(stream.sliced(pos, size), messages))
            return false;
        if (reader.BufferedBytes() > kMaxMessageSize + 64)
            std::abort();
        pos += size;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    ProtocolTypes = 0;
    LoggerProtocolTypes = 0;
    const auto mode = TSocketTransferMode(data[0] % 3);
    const unsigned seed = data[1];
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 2, qsizetype(size) - 2);
    QList<QByteArray> split;
    const bool splitAccepted = readAll(mode, stream, seed, split);
    if (mode == SocketTransferModeLowerLayer) {
        QList<QByteArray> whole;
        const bool wholeAccepted = readAll(mode, stream, 0, whole);
        if (splitAccepted && wholeAccepted && split != whole)
            std::abort();
    }
    return 0;
}
