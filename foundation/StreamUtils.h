#pragma once

#include "AnsiString.h"
#include "Exception.h"

#include <QBuffer>
#include <QIODevice>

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

// A new open memory stream holding the string's bytes, positioned at the end.
std::unique_ptr<QBuffer> StringToMemoryStream(const AnsiString& S);
// Empties the stream, writes the bytes (and the "Crypted" trailer when AddMarker) and goes to 0.
void SetStreamText(const AnsiString& S, QBuffer& Stream, bool AddMarker);
// The whole content from position 0 (the position ends at the end); empty for no stream.
void StreamToAnsiString(QBuffer* Stream, AnsiString& S);

} // namespace korvanta
