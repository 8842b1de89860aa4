#include "xdt/XDTLineReader_p.h"

#include "runtime/Exception.h"
#include "text/AnsiCodePage.h"

#include <QIODevice>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace korvanta {

namespace {
constexpr qint64 XDTLineReaderBlockSize = 256 * 1024;
} // namespace

TXDTLineReader::TXDTLineReader(QIODevice& Device, bool AssumeUtf8) : m_device(Device), m_assumeUtf8(AssumeUtf8) {}

TXDTLineReader::~TXDTLineReader() = default;

qsizetype TXDTLineReader::findLineEnd(qsizetype from) {
    const char* data = m_block.constData();
    const qsizetype size = m_block.size();
    // Many bytes at a time for either line end: xDT lines are short, so a library search per
    // character costs more in calls than in bytes. Eight at a time: a byte is CR or LF when its
    // XOR with that character is zero; the lowest flagged byte of a word is the first such byte
    // (a borrow only flags bytes above a zero one).
    constexpr quint64 ones = 0x0101010101010101ull;
    constexpr quint64 highs = 0x8080808080808080ull;
    qsizetype i = from;
#if defined(__SSE2__)
    // Sixteen bytes a step where the processor compares them at once (every x86-64 one): most
    // lines end within the first step.
    const __m128i cr16 = _mm_set1_epi8('\r');
    const __m128i lf16 = _mm_set1_epi8('\n');
    for (; i + 16 <= size; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const int found =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr16), _mm_cmpeq_epi8(bytes, lf16)));
        if (found)
            return i + std::countr_zero(unsigned(found));
    }
#endif
    if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            std::memcpy(&word, data + i, sizeof word);
            const quint64 cr = word ^ (ones * '\r');
            const quint64 lf = word ^ (ones * '\n');
            const quint64 found = (((cr - ones) & ~cr) | ((lf - ones) & ~lf)) & highs;
            if (found)
                return i + qsizetype(std::countr_zero(found) / 8);
        }
    }
    for (; i < size; ++i)
        if (data[i] == '\r' || data[i] == '\n')
            return i;
    return size;
}

bool TXDTLineReader::fill() {
    m_pos = 0;
    // The buffers keep their capacity from block to block: no allocation per block.
    m_block.resize(0);
    while (m_block.isEmpty()) {
        if (m_deviceAtEnd)
            return false;
        QByteArray& target = m_encoding == Encoding::Utf16 || !m_started ? m_raw : m_block;
        // A small file needs no large block.
        const qint64 blockSize = m_device.isSequential() ? XDTLineReaderBlockSize
                                                         : std::clamp<qint64>(m_device.size() - m_position, 1,
                                                                              XDTLineReaderBlockSize);
        target.resize(blockSize);
        const qint64 n = m_device.read(target.data(), blockSize);
        if (n < 0)
            throw Exception(m_device.errorString());
        if (n == 0)
            m_deviceAtEnd = true;
        target.resize(n);
        m_position += n;
        if (!m_started) {
            m_started = true;
            detectEncoding();
            if (m_encoding != Encoding::Utf16)
                m_block.swap(m_raw);
        }
        if (m_encoding == Encoding::Utf16)
            m_block = QString(m_utf16->decode(m_raw)).toUtf8();
    }
    return true;
}

void TXDTLineReader::detectEncoding() {
    if (m_raw.startsWith("\xEF\xBB\xBF")) {
        m_encoding = Encoding::Utf8;
        m_raw.remove(0, 3);
    } else if (m_raw.startsWith("\xFF\xFE") || m_raw.startsWith("\xFE\xFF")) {
        m_encoding = Encoding::Utf16;
        m_utf16 = std::make_unique<QStringDecoder>(m_raw.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                                                : QStringConverter::Utf16BE);
        m_raw.remove(0, 2);
    } else if (m_assumeUtf8) {
        m_encoding = Encoding::Utf8;
    }
}

bool TXDTLineReader::IsMultiByteUtf8(QIODevice& Device) {
    QStringDecoder decoder(QStringConverter::Utf8);
    bool beyondAscii = false;
    bool first = true;
    QByteArray block;
    for (;;) {
        block = Device.read(XDTLineReaderBlockSize);
        if (block.isEmpty())
            break;
        if (first && block.startsWith("\xEF\xBB\xBF"))
            return false;
        first = false;
        beyondAscii = beyondAscii || std::any_of(block.cbegin(), block.cend(), [](char c) { return uchar(c) >= 0x80; });
        // The text itself is not needed, only whether it decodes (decode() alone converts nothing).
        const QString text = decoder.decode(block);
        if (decoder.hasError())
            return false;
    }
    // A sequence cut by the file's end leaves the decoder waiting for its rest: a line end after
    // it makes that an error.
    const QString rest = decoder.decode(QByteArrayView("\n"));
    return beyondAscii && !decoder.hasError();
}

bool TXDTLineReader::atEndSlow() {
    for (;;) {
        if (m_pos >= m_block.size() && !fill())
            return true;
        if (m_skipLF) {
            m_skipLF = false;
            if (m_block.at(m_pos) == '\n') {
                ++m_pos;
                continue;
            }
        }
        return false;
    }
}

bool TXDTLineReader::ReadLine(QByteArrayView& Line) {
    if (AtEnd())
        return false;
    // Emptied, not freed: a line across blocks reuses its capacity (most lines need none).
    if (!m_line.isEmpty())
        m_line.resize(0);
    bool accumulated = false;
    for (;;) {
        const char* data = m_block.constData();
        const qsizetype size = m_block.size();
        const qsizetype start = m_pos;
        const qsizetype end = findLineEnd(start);
        const qsizetype take = std::min(end - start, MaxLineBytes - m_line.size());
        if (end < size) {
            if (data[end] == '\r') {
                if (end + 1 < size) {
                    m_pos = data[end + 1] == '\n' ? end + 2 : end + 1;
                } else {
                    m_pos = end + 1;
                    m_skipLF = true;
                }
            } else {
                m_pos = end + 1;
            }
            if (!accumulated && m_encoding == Encoding::Ansi) {
                // The common case: the whole line lies in the block, no copy needed.
                Line = QByteArrayView(data + start, std::min(end - start, MaxLineBytes));
                return true;
            }
            m_line.append(data + start, take);
            break;
        }
        m_line.append(data + start, take);
        accumulated = true;
        m_pos = size;
        if (!fill())
            break;
    }
    if (m_encoding != Encoding::Ansi) {
        m_unicodeLine = QString::fromUtf8(m_line);
        bool exact = true;
        m_line = UnicodeToWindows1252(m_unicodeLine, &exact);
        m_lossy = !exact;
    }
    Line = QByteArrayView(m_line);
    return true;
}

} // namespace korvanta
