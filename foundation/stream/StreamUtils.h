#pragma once

#include "runtime/Exception.h"
#include "text/AnsiString.h"

#include <QBuffer>
#include <QIODevice>
#include <QVarLengthArray>
#include <QtEndian>

#include <bit>

#include <memory>

namespace korvanta {

// The primitive encodings of every byte-oriented file of the system: little-endian fixed-width
// numbers, length-prefixed ANSI and Unicode strings, zero-filled space, and the conversions
// between an 8-bit string and a memory stream (QBuffer) that the string and file forms use.
//
//   Int32              4 bytes, two's complement
//   Int64              8 bytes
//   Double             8 bytes, IEEE 754 binary64
//   Boolean            1 byte: 0 or 1 written, any non-zero byte reads as true
//   ANSI string        Int32 byte count N, then N bytes in the ANSI code page; no terminator
//   Unicode string     Int32 character count N, then N UTF-16LE code units
//
// The fixed-width reads raise EStreamReadError when the stream cannot give all their bytes. The
// two string readers never raise: a string that cannot be read becomes the text "StreamReadError".
// A length read from the stream is checked against what the stream still holds before anything is
// allocated, so a damaged or hostile file never causes a huge allocation.

// "Stream-Lesefehler an Position " and the position.
class EStreamReadError : public Exception {
public:
    using Exception::Exception;
};

// A write the stream did not take in full (disk full, stream not open for writing).
class EStreamWriteError : public Exception {
public:
    using Exception::Exception;
};

// The 7 bytes appended behind the content of an encrypted object file, without length.
inline constexpr char CryptedTrailer[] = "Crypted";
inline constexpr int CryptedTrailerLength = 7;

// The value that a string reader gives for a string it cannot read.
inline constexpr char StreamReadErrorText[] = "StreamReadError";

// True when BytesRead is not 0; otherwise raises EStreamReadError with the stream's position.
bool CheckStreamRead(const QIODevice& F, qint64 BytesRead);

quint8 ReadByteFromStream(QIODevice& F);
bool ReadBooleanFromStream(QIODevice& F);
qint32 ReadIntegerFromStream(QIODevice& F);
qint64 ReadInt64FromStream(QIODevice& F);
double ReadDoubleFromStream(QIODevice& F);

// Raise EStreamWriteError when the stream does not take every byte.
void WriteByteToStream(QIODevice& F, quint8 Value);
void WriteBooleanToStream(QIODevice& F, bool Value);
void WriteIntegerToStream(QIODevice& F, qint32 Value);
void WriteInt64ToStream(QIODevice& F, qint64 Value);
void WriteDoubleToStream(QIODevice& F, double Value);

// A count of 0 or less gives the empty string and consumes only the count. Any failure gives
// "StreamReadError"; reading goes on behind what was consumed (the count, when that could be read).
void ReadAnsiStringFromStream(QIODevice& F, AnsiString& S);
void ReadUnicodeStringFromStream(QIODevice& F, QString& S);

// The same, for readers that must notice damage: a string that cannot be read in full raises
// EStreamReadError instead of becoming "StreamReadError".
AnsiString ReadCheckedAnsiString(QIODevice& F);
QString ReadCheckedUnicodeString(QIODevice& F);

// False when the stream failed.
[[nodiscard]] bool WriteAnsiStringToStream(QIODevice& F, const AnsiString& S);
[[nodiscard]] bool WriteUnicodeStringToStream(QIODevice& F, const QString& S);

// Reads and discards N bytes; raises EStreamReadError when they are not all there (and for N of 0
// or less, which reads nothing).
void SkipStreamBytes(QIODevice& F, qint64 N);
void WriteZeroBytes(QIODevice& F, qint64 N);

// Typed values appended to memory in the encodings above, for a writer that hands a whole block
// to its stream in one write.
class TStreamBuffer {
public:
    // The bytes written. Most blocks fit in the room kept inside: no allocation per block, and no
    // call per value.
    class TBytes {
    public:
        TBytes() = default;
        TBytes(const TBytes&) = delete;
        TBytes& operator=(const TBytes&) = delete;

        const char* constData() const { return m_data; }
        char* data() { return m_data; }
        qsizetype size() const { return m_size; }
        void clear() { m_size = 0; }
        // Where N more bytes go, which then count.
        char* Grow(qsizetype N) {
            if (N > m_capacity - m_size)
                reallocate(m_size + N);
            char* at = m_data + m_size;
            m_size += N;
            return at;
        }

    private:
        void reallocate(qsizetype Needed);

        char m_inline[512];
        char* m_data = m_inline;
        qsizetype m_size = 0;
        qsizetype m_capacity = sizeof m_inline;
        std::unique_ptr<char[]> m_heap;
    };
    TBytes Bytes;

    void WriteInteger(qint32 Value) { put<qint32>(Value); }
    void WriteInt64(qint64 Value) { put<qint64>(Value); }
    void WriteDouble(double Value) { put<quint64>(std::bit_cast<quint64>(Value)); }
    // False, and nothing written, for a string longer than the count can say.
    [[nodiscard]] bool WriteAnsiString(const AnsiString& S);
    [[nodiscard]] bool WriteUnicodeString(const QString& S);

private:
    template <class T> void put(T Value) { qToLittleEndian<T>(Value, Bytes.Grow(qsizetype(sizeof(T)))); }
};

// Reads the values above from a stream as the functions above do: the same values, the same
// failures and the stream at the same position afterwards. Where the stream is a QBuffer open for
// reading (not in text mode), the values are taken from its memory, so a block of values costs no
// call into the stream per value; any other stream is read through the functions above. The
// stream's position follows the reader's when the reader is done (Sync, or its destructor) and
// before anything else reads it (Device).
//
//   TStreamReader reader(F);
//   const qint32 end = reader.ReadInteger();
//   loadNested(held, reader.Device());   // a reader of its own goes on from here
//   reader.Resume();                     // and this one goes on behind it
class TStreamReader {
public:
    explicit TStreamReader(QIODevice& F);
    ~TStreamReader() { Sync(); }
    TStreamReader(const TStreamReader&) = delete;
    TStreamReader& operator=(const TStreamReader&) = delete;

    qint64 Pos() const { return m_data ? m_pos : m_device.pos(); }
    qint64 Size() const { return m_data ? m_size : m_device.size(); }
    bool IsSequential() const { return m_device.isSequential(); }
    // False where the stream's seek fails.
    [[nodiscard]] bool Seek(qint64 Pos);

    qint32 ReadInteger() { return read<qint32>(); }
    qint64 ReadInt64() { return read<qint64>(); }
    double ReadDouble() { return std::bit_cast<double>(read<quint64>()); }
    AnsiString ReadCheckedAnsiString();
    QString ReadCheckedUnicodeString();

    // The stream at the reader's position.
    QIODevice& Device();
    // Goes on from the stream's position after others read it.
    void Resume();
    // Sets the stream's position to the reader's.
    void Sync();

private:
    // A value from the memory when it is there whole (the common case, without a call), else
    // through take.
    template <class T> T read() {
        if (m_data && m_size - m_pos >= qint64(sizeof(T))) {
            const T value = qFromLittleEndian<T>(m_data + m_pos);
            m_pos += qint64(sizeof(T));
            return value;
        }
        char bytes[sizeof(T)];
        take(bytes, sizeof bytes);
        return qFromLittleEndian<T>(bytes);
    }
    void attach();
    // A short read and a count beyond the memory fail as the stream's reads do.
    void take(char* Data, qint64 N);
    QByteArray takeCounted(qint64 N);
    [[noreturn]] void fail();

    QIODevice& m_device;
    // The QBuffer's bytes; null when the stream is read through its functions.
    const char* m_data = nullptr;
    qint64 m_size = 0;
    qint64 m_pos = 0;
};

// A new open memory stream holding the string's bytes, positioned at the end.
std::unique_ptr<QBuffer> StringToMemoryStream(const AnsiString& S);
// Empties the stream, writes the bytes (and the "Crypted" trailer when AddMarker) and goes to 0.
void SetStreamText(const AnsiString& S, QBuffer& Stream, bool AddMarker);
// The whole content from position 0 (the position ends at the end); empty for no stream.
void StreamToAnsiString(QBuffer* Stream, AnsiString& S);

} // namespace korvanta
