#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <memory>

class QIODevice;

namespace korvanta {

// Reads the lines of an xDT file one at a time, holding no more than one block of the file and
// one line. The bytes are the system's ANSI code page, unless the file begins with the signature
// of UTF-8 or UTF-16 (either byte order), in which case the lines are converted to the ANSI code
// page (UnicodeLine keeps the letters it lacks); with AssumeUtf8, a file without a signature is taken as UTF-8 as well. A line ends at
// CR LF, LF or CR; a final line end adds no empty line, a missing one loses
// nothing.
//
// Files come from other programs and may be damaged or hostile: a line longer than MaxLineBytes
// keeps its first MaxLineBytes bytes and the rest up to its line end is skipped, so that a file
// without any line end does not grow memory. xDT readers cut a content at 4096 characters anyway.
//
// The device must stay open while the reader is used. A read error of the device raises
// Exception with the device's error text.
class TXDTLineReader {
public:
    static constexpr qsizetype MaxLineBytes = 64 * 1024;

    explicit TXDTLineReader(QIODevice& Device, bool AssumeUtf8 = false);
    ~TXDTLineReader();
    TXDTLineReader(const TXDTLineReader&) = delete;
    TXDTLineReader& operator=(const TXDTLineReader&) = delete;

    // The next line without its line end, in the ANSI code page; valid until the next call.
    // False when no line is left.
    bool ReadLine(QByteArrayView& Line);
    // The last line as it was decoded, when the file is in UTF-8 or UTF-16 and that line holds
    // letters the ANSI code page lacks (its bytes have them transliterated); null otherwise, so
    // always for an 8-bit file. Valid until the next ReadLine.
    const QString* UnicodeLine() const { return m_lossy ? &m_unicodeLine : nullptr; }
    // True when no line is left.
    bool AtEnd() { return (m_pos >= m_block.size() || m_skipLF) && atEndSlow(); }
    // Bytes of the device consumed so far, for progress displays.
    qint64 Position() const { return m_position; }

    // True when the device's bytes from its current position, without a signature, are valid
    // UTF-8 and hold at least one character beyond ASCII. No 8-bit xDT text is both: an umlaut of
    // ISO 8859-1 or code page 437 is no valid UTF-8 sequence with the letters around it. The
    // device is read to its end.
    static bool IsMultiByteUtf8(QIODevice& Device);

private:
    enum class Encoding { Ansi, Utf8, Utf16 };

    bool fill();
    // AtEnd when the block is used up or a LF may belong to the last line.
    bool atEndSlow();
    void detectEncoding();
    // Position of the first CR or LF at or after from in the block; the block's size when none.
    qsizetype findLineEnd(qsizetype from);

    QIODevice& m_device;
    const bool m_assumeUtf8;
    Encoding m_encoding = Encoding::Ansi;
    std::unique_ptr<QStringDecoder> m_utf16;
    QByteArray m_block;
    QByteArray m_raw;
    qsizetype m_pos = 0;
    bool m_deviceAtEnd = false;
    bool m_started = false;
    // The last line ended with CR at the end of a block: a LF at the start of the next one
    // belongs to it.
    bool m_skipLF = false;
    qint64 m_position = 0;
    QByteArray m_line;
    QString m_unicodeLine;
    bool m_lossy = false;
};

} // namespace korvanta
