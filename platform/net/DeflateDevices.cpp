/*
 * Two zlib filters in the shape of sequential QIODevices, which let a transfer move compressed
 * bytes while the local device handles plain ones. The sink inflates what it is given and pushes
 * the result to its target within the same write, so it keeps no plain data between calls. The
 * source is pulled instead: a read compresses as much of its source as it takes to have output,
 * and the surplus waits in m_pending for the next read. Both carry one zlib state from constructor
 * to destructor, so one object serves one stream.
 */
#include "net/DeflateDevices.h"

#include <zlib.h>

#include <cstring>

namespace korvanta {

namespace {

constexpr int DeflateChunk = 64 * 1024;

} // namespace

struct TInflatingSink::TStream {
    z_stream Z{};
    bool Open = false;
};

TInflatingSink::TInflatingSink(QIODevice* target, qint64 maxOutput)
    : m_stream(std::make_unique<TStream>()), m_target(target), m_maxOutput(maxOutput) {
    // A constructor has no result to return, so a failed inflateInit is kept in Open: the first
    // write then fails with a text, and the destructor skips inflateEnd.
    m_stream->Open = inflateInit(&m_stream->Z) == Z_OK;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

TInflatingSink::~TInflatingSink() {
    if (m_stream->Open)
        inflateEnd(&m_stream->Z);
}

bool TInflatingSink::fail(const QString& text, bool broken) {
    m_broken = m_broken || broken;
    m_error = text;
    setErrorString(text);
    return false;
}

qint64 TInflatingSink::writeData(const char* data, qint64 size) {
    if (!m_stream->Open) {
        fail(QStringLiteral("Die Dekompression kann nicht beginnen."), false);
        return -1;
    }
    if (size == 0)
        return 0;
    if (m_ended) {
        fail(QStringLiteral("Nach dem Ende der komprimierten Daten kamen weitere Bytes."), true);
        return -1;
    }
    if (!m_target) {
        fail(QStringLiteral("Das Ziel der Übertragung gibt es nicht mehr."), false);
        return -1;
    }
    m_input += size;
    z_stream& z = m_stream->Z;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
    // libcurl hands at most its buffer at a time, far below 4 GiB.
    z.avail_in = uInt(size);
    char out[DeflateChunk];
    // inflate takes all the input it can give room for: with room left over, it took it all.
    do {
        z.next_out = reinterpret_cast<Bytef*>(out);
        z.avail_out = sizeof out;
        // Z_BUF_ERROR: nothing more to do with the input given so far.
        const int result = inflate(&z, Z_NO_FLUSH);
        if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
            fail(QStringLiteral("Die komprimierten Daten sind fehlerhaft (%1).")
                     .arg(QString::fromLatin1(z.msg ? z.msg : "zlib")),
                 true);
            return -1;
        }
        const qint64 produced = qint64(sizeof out - z.avail_out);
        // Checked before the write, so nothing beyond the limit reaches the target: with
        // m_maxOutput 100 and 90 bytes already out, a chunk of 20 fails whole and m_output stays
        // 90. A limit of 0 means none.
        if (m_maxOutput > 0 && m_output + produced > m_maxOutput) {
            fail(QStringLiteral(
                     "Die Daten sind größer als die %1 Bytes, die im Speicher gehalten werden dürfen.")
                     .arg(m_maxOutput),
                 false);
            return -1;
        }
        if (produced > 0 && m_target->write(out, produced) != produced) {
            fail(m_target->errorString(), false);
            return -1;
        }
        m_output += produced;
        m_ended = result == Z_STREAM_END;
    } while (z.avail_out == 0 && !m_ended);
    // Input is left over only when the stream ended inside this write, so what remains lies behind
    // the end. The plain bytes before it have already gone to the target.
    if (z.avail_in > 0) {
        fail(QStringLiteral("Nach dem Ende der komprimierten Daten kamen weitere Bytes."), true);
        return -1;
    }
    return size;
}

struct TDeflatingSource::TStream {
    z_stream Z{};
    bool Open = false;
};

TDeflatingSource::TDeflatingSource(QIODevice* source)
    : m_stream(std::make_unique<TStream>()), m_source(source) {
    m_stream->Open = deflateInit(&m_stream->Z, Z_DEFAULT_COMPRESSION) == Z_OK;
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

TDeflatingSource::~TDeflatingSource() {
    if (m_stream->Open)
        deflateEnd(&m_stream->Z);
}

qint64 TDeflatingSource::readData(char* data, qint64 maxSize) {
    if (!m_stream->Open) {
        setErrorString(QStringLiteral("Die Kompression kann nicht beginnen."));
        return -1;
    }
    z_stream& z = m_stream->Z;
    char in[DeflateChunk];
    // Until there is something to give, or the stream ended: 0 bytes tell libcurl the upload ended.
    while (m_pendingPos >= m_pending.size() && !m_ended) {
        m_pending.clear();
        m_pendingPos = 0;
        qint64 read = 0;
        if (!m_sourceEnded) {
            if (!m_source) {
                setErrorString(QStringLiteral("Die Quelle der Übertragung gibt es nicht mehr."));
                return -1;
            }
            read = m_source->read(in, sizeof in);
            if (read < 0) {
                setErrorString(m_source->errorString());
                return -1;
            }
            if (read == 0)
                m_sourceEnded = true;
            m_consumed += read;
        }
        z.next_in = reinterpret_cast<Bytef*>(in);
        z.avail_in = uInt(read);
        // An empty read marks the source's end, and from then on Z_FINISH makes deflate give out
        // what it held back plus the trailer. A source without a single byte still yields a short
        // zlib stream this way.
        const int flush = m_sourceEnded ? Z_FINISH : Z_NO_FLUSH;
        char out[DeflateChunk];
        do {
            z.next_out = reinterpret_cast<Bytef*>(out);
            z.avail_out = sizeof out;
            const int result = deflate(&z, flush);
            // Z_BUF_ERROR is no failure here: when the last round filled the buffer exactly, the
            // next call may have nothing to add and says so, and the loop ends.
            if (result == Z_STREAM_ERROR) {
                setErrorString(QStringLiteral("Die Daten können nicht komprimiert werden."));
                return -1;
            }
            m_pending.append(out, qsizetype(sizeof out - z.avail_out));
            if (result == Z_STREAM_END)
                m_ended = true;
        } while (z.avail_out == 0);
    }
    const qint64 count = qMin<qint64>(maxSize, m_pending.size() - m_pendingPos);
    if (count <= 0)
        return 0;
    std::memcpy(data, m_pending.constData() + m_pendingPos, size_t(count));
    m_pendingPos += count;
    return count;
}

} // namespace korvanta
