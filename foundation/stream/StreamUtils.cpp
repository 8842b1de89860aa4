/*
 * Turns numbers, strings and runs of zeros into little-endian bytes of a stream and back. The free
 * functions go to the device through readExactly and writeExactly, which turn a short transfer
 * into an exception; string counts are checked before memory is taken. TStreamBuffer collects the
 * same encodings in memory for one later write. TStreamReader takes them from a QBuffer's memory
 * and keeps a position of its own, so the device lags behind until Sync: others must get the
 * stream through Device, and Resume must follow them.
 */
#include "stream/StreamUtils.h"

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <limits>

namespace korvanta {

namespace {

// The position is the stream's current one, so after a short read it lies behind the bytes that
// still arrived, not at the start of the value.
[[noreturn]] void throwReadError(const QIODevice& F) {
    throw EStreamReadError(QStringLiteral("Stream-Lesefehler an Position ") + QString::number(F.pos()));
}

void writeExactly(QIODevice& F, const char* data, qint64 n) {
    if (F.write(data, n) != n)
        throw EStreamWriteError(QStringLiteral("Stream-Schreibfehler an Position ") +
                                QString::number(F.pos()));
}

void readExactly(QIODevice& F, char* data, qint64 n) {
    const qint64 got = F.read(data, n);
    // read gives -1 on an error, which CheckStreamRead would let pass because it raises for 0
    // only; the clamp turns both cases into 0.
    CheckStreamRead(F, std::max<qint64>(got, 0));
    // A short read leaves bytes undefined: a cut-off value counts as a failure, not a value.
    if (got != n)
        throwReadError(F);
}

template <class T> T readLittleEndian(QIODevice& F) {
    char bytes[sizeof(T)];
    readExactly(F, bytes, sizeof(T));
    return qFromLittleEndian<T>(bytes);
}

template <class T> void writeLittleEndian(QIODevice& F, T value) {
    char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    writeExactly(F, bytes, sizeof(T));
}

// N bytes from the stream into a new buffer. The count comes from a file, so it is checked against
// what a random-access stream still holds before anything is allocated; a sequential stream is
// read in bounded pieces, so the buffer only grows with data that actually arrives.
QByteArray readCounted(QIODevice& F, qint64 n) {
    QByteArray out;
    if (!F.isSequential()) {
        // A damaged count of 2,000,000,000 with 10 bytes left fails here, before resize would ask
        // for the memory.
        if (n > F.size() - F.pos())
            throwReadError(F);
        out.resize(n);
        readExactly(F, out.data(), n);
        return out;
    }
    constexpr qint64 piece = qint64(1) << 20;
    while (out.size() < n) {
        // Asks for no more than is still missing, because the bytes behind the string belong to
        // the next value. An empty piece means an error or no data, and both end the read.
        const QByteArray part = F.read(std::min(piece, n - out.size()));
        if (part.isEmpty())
            throwReadError(F);
        out.append(part);
    }
    return out;
}

} // namespace

bool CheckStreamRead(const QIODevice& F, qint64 BytesRead) {
    if (BytesRead == 0)
        throwReadError(F);
    return true;
}

quint8 ReadByteFromStream(QIODevice& F) {
    return readLittleEndian<quint8>(F);
}

bool ReadBooleanFromStream(QIODevice& F) {
    return ReadByteFromStream(F) != 0;
}

qint32 ReadIntegerFromStream(QIODevice& F) {
    return readLittleEndian<qint32>(F);
}

qint64 ReadInt64FromStream(QIODevice& F) {
    return readLittleEndian<qint64>(F);
}

double ReadDoubleFromStream(QIODevice& F) {
    // The eight bytes travel as an integer so that the byte swap on a big-endian machine applies
    // to the whole value; memcpy then moves the bits unchanged.
    const quint64 bits = readLittleEndian<quint64>(F);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

void WriteByteToStream(QIODevice& F, quint8 Value) {
    writeLittleEndian<quint8>(F, Value);
}

void WriteBooleanToStream(QIODevice& F, bool Value) {
    WriteByteToStream(F, Value ? 1 : 0);
}

void WriteIntegerToStream(QIODevice& F, qint32 Value) {
    writeLittleEndian<qint32>(F, Value);
}

void WriteInt64ToStream(QIODevice& F, qint64 Value) {
    writeLittleEndian<qint64>(F, Value);
}

void WriteDoubleToStream(QIODevice& F, double Value) {
    quint64 bits;
    std::memcpy(&bits, &Value, sizeof bits);
    writeLittleEndian<quint64>(F, bits);
}

AnsiString ReadCheckedAnsiString(QIODevice& F) {
    const qint32 count = ReadIntegerFromStream(F);
    if (count <= 0)
        return {};
    return AnsiString::fromBytes(readCounted(F, count));
}

QString ReadCheckedUnicodeString(QIODevice& F) {
    const qint32 count = ReadIntegerFromStream(F);
    if (count <= 0)
        return {};
    // Widened before doubling: 1,500,000,000 characters are 3,000,000,000 bytes, more than a
    // qint32 holds.
    const QByteArray bytes = readCounted(F, 2 * qint64(count));
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(bytes.constData(), count, text.data());
    return text;
}

void ReadAnsiStringFromStream(QIODevice& F, AnsiString& S) {
    try {
        S = ReadCheckedAnsiString(F);
    } catch (...) {
        S = AnsiString::fromBytes(StreamReadErrorText);
    }
}

void ReadUnicodeStringFromStream(QIODevice& F, QString& S) {
    try {
        S = ReadCheckedUnicodeString(F);
    } catch (...) {
        S = QString::fromLatin1(StreamReadErrorText);
    }
}

bool WriteAnsiStringToStream(QIODevice& F, const AnsiString& S) {
    if (S.size() > std::numeric_limits<qint32>::max())
        return false;
    try {
        // From here on a false result can leave the count or part of the text in the stream;
        // nothing is taken back.
        WriteIntegerToStream(F, qint32(S.size()));
        if (!S.isEmpty())
            writeExactly(F, S.constData(), S.size());
        return true;
    } catch (const EStreamWriteError&) {
        return false;
    }
}

bool WriteUnicodeStringToStream(QIODevice& F, const QString& S) {
    // Half the range, so that the byte count fits a qint32 as well: 1,073,741,823 characters are
    // 2,147,483,646 bytes.
    if (S.size() > std::numeric_limits<qint32>::max() / 2)
        return false;
    try {
        WriteIntegerToStream(F, qint32(S.size()));
        if (S.isEmpty())
            return true;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            writeExactly(F, reinterpret_cast<const char*>(S.utf16()), 2 * S.size());
        } else {
            QByteArray bytes(2 * S.size(), Qt::Uninitialized);
            qToLittleEndian<quint16>(S.utf16(), S.size(), bytes.data());
            writeExactly(F, bytes.constData(), bytes.size());
        }
        return true;
    } catch (const EStreamWriteError&) {
        return false;
    }
}

void SkipStreamBytes(QIODevice& F, qint64 N) {
    if (N <= 0)
        CheckStreamRead(F, 0);
    if (!F.isSequential()) {
        // The size is checked before the seek because a writable QBuffer grows when it is sought
        // past its end instead of refusing.
        if (N > F.size() - F.pos() || !F.seek(F.pos() + N))
            throwReadError(F);
        return;
    }
    char scratch[4096];
    // Moves forward by reading, since a sequential stream cannot seek: 10,000 bytes go as 4096,
    // 4096 and 1808 when each read is filled.
    while (N > 0) {
        const qint64 got = F.read(scratch, std::min<qint64>(N, sizeof scratch));
        if (got <= 0)
            throwReadError(F);
        N -= got;
    }
}

void WriteZeroBytes(QIODevice& F, qint64 N) {
    static constexpr char zeros[4096] = {};
    while (N > 0) {
        const qint64 n = std::min<qint64>(N, sizeof zeros);
        writeExactly(F, zeros, n);
        N -= n;
    }
}

// ---- TStreamBuffer ----

void TStreamBuffer::TBytes::reallocate(qsizetype Needed) {
    // At least doubles, so that many small values cause few reallocations: 500 bytes used and 20
    // more give max(520, 1024) = 1024, while 5000 more give 5500.
    const qsizetype capacity = std::max(Needed, 2 * m_capacity);
    auto heap = std::make_unique<char[]>(size_t(capacity));
    // Copied before m_heap is replaced, because m_data may point into the old heap block, which
    // the move frees.
    std::memcpy(heap.get(), m_data, size_t(m_size));
    m_heap = std::move(heap);
    m_data = m_heap.get();
    m_capacity = capacity;
}

bool TStreamBuffer::WriteAnsiString(const AnsiString& S) {
    if (S.size() > std::numeric_limits<qint32>::max())
        return false;
    WriteInteger(qint32(S.size()));
    if (!S.isEmpty())
        std::memcpy(Bytes.Grow(S.size()), S.constData(), size_t(S.size()));
    return true;
}

bool TStreamBuffer::WriteUnicodeString(const QString& S) {
    if (S.size() > std::numeric_limits<qint32>::max() / 2)
        return false;
    WriteInteger(qint32(S.size()));
    // The pointer from Grow is used at once; a later Grow may move the bytes elsewhere.
    qToLittleEndian<quint16>(S.utf16(), S.size(), Bytes.Grow(2 * S.size()));
    return true;
}

// ---- TStreamReader ----

TStreamReader::TStreamReader(QIODevice& F) : m_device(F) {
    attach();
}

// Chooses the mode: with m_data set the values come from memory, with null they come from the
// device. Text mode is excluded because the device then translates line ends. Pointer and size are
// a snapshot that holds only while the buffer's content stays unchanged.
void TStreamReader::attach() {
    auto* buffer = qobject_cast<QBuffer*>(&m_device);
    if (!buffer || !buffer->isReadable() || buffer->isTextModeEnabled()) {
        m_data = nullptr;
        return;
    }
    m_data = buffer->data().constData();
    m_size = buffer->data().size();
    m_pos = buffer->pos();
}

void TStreamReader::Sync() {
    if (m_data && m_device.pos() != m_pos)
        m_device.seek(m_pos);
}

QIODevice& TStreamReader::Device() {
    Sync();
    return m_device;
}

void TStreamReader::Resume() {
    attach();
}

bool TStreamReader::Seek(qint64 Pos) {
    if (m_data && Pos >= 0 && Pos <= m_size) {
        m_pos = Pos;
        return true;
    }
    // Beyond the memory the stream decides (a writable buffer grows, others refuse).
    const bool done = Device().seek(Pos);
    // Growing may have moved the buffer's memory, so pointer, size and position are fetched again,
    // after a refusal too.
    attach();
    return done;
}

// Brings the device to the reader's position first, since the message takes its position from the
// device.
void TStreamReader::fail() {
    Sync();
    throwReadError(m_device);
}

void TStreamReader::take(char* Data, qint64 N) {
    if (!m_data) {
        readExactly(m_device, Data, N);
        return;
    }
    // As a short read of the stream: what there is is consumed, then the read fails.
    const qint64 got = std::clamp<qint64>(m_size - m_pos, 0, N);
    std::memcpy(Data, m_data + m_pos, size_t(got));
    m_pos += got;
    if (got != N)
        fail();
}

QByteArray TStreamReader::takeCounted(qint64 N) {
    // Called only with m_data set. A count that is too large consumes nothing more, so the
    // position stays behind the count, as with readCounted.
    if (N > m_size - m_pos)
        fail();
    const QByteArray bytes(m_data + m_pos, N);
    m_pos += N;
    return bytes;
}

AnsiString TStreamReader::ReadCheckedAnsiString() {
    if (!m_data)
        return korvanta::ReadCheckedAnsiString(m_device);
    const qint32 count = ReadInteger();
    if (count <= 0)
        return {};
    return AnsiString::fromBytes(takeCounted(count));
}

QString TStreamReader::ReadCheckedUnicodeString() {
    if (!m_data)
        return korvanta::ReadCheckedUnicodeString(m_device);
    const qint32 count = ReadInteger();
    if (count <= 0)
        return {};
    if (2 * qint64(count) > m_size - m_pos)
        fail();
    QString text(count, Qt::Uninitialized);
    qFromLittleEndian<quint16>(m_data + m_pos, count, text.data());
    m_pos += 2 * qint64(count);
    return text;
}

std::unique_ptr<QBuffer> StringToMemoryStream(const AnsiString& S) {
    auto stream = std::make_unique<QBuffer>();
    stream->setData(S.bytes());
    stream->open(QIODevice::ReadWrite);
    stream->seek(stream->size());
    return stream;
}

void SetStreamText(const AnsiString& S, QBuffer& Stream, bool AddMarker) {
    // Closed first, since QBuffer takes no new data while open; reopening for ReadWrite keeps the
    // bytes and starts at 0.
    Stream.close();
    QByteArray bytes = S.bytes();
    if (AddMarker)
        bytes.append(CryptedTrailer, CryptedTrailerLength);
    Stream.setData(bytes);
    Stream.open(QIODevice::ReadWrite);
}

void StreamToAnsiString(QBuffer* Stream, AnsiString& S) {
    if (!Stream) {
        S.clear();
        return;
    }
    S = AnsiString::fromBytes(Stream->data());
    Stream->seek(Stream->size());
}

} // namespace korvanta
