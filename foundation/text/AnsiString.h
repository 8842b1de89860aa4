#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <compare>
#include <iosfwd>
#include <memory>

namespace korvanta {

// 8-bit text in the system's ANSI code page (Windows-1252). A type of its own, not QByteArray,
// so that the meta-object system tells the two text kinds of published properties apart and a
// stream writes each in its own encoding. Raw bytes that are not text (stream images, Base64,
// file contents) stay QByteArray.
//
// Text with letters the page lacks ("Łukasz") keeps them: its bytes are the transliteration
// ("Lukasz"), which every 8-bit output (streams, xDT files, the network's 8-bit parts) writes,
// while toQString() gives back the text as it was typed or read, so that it reaches the store and
// the screen whole. Byte-wise edits (mid, bytes() for writing) give plain 8-bit text.
//
//   AnsiString name = "Müller";          // source literals are UTF-8 text, stored as 0xFC
//   QString shown = name.toQString();    // back through the same table
//   AnsiString raw = AnsiString::fromBytes(fileBytes);
class AnsiString {
public:
    AnsiString() = default;
    // Source literals are UTF-8; the text they spell is converted to the code page.
    AnsiString(const char* utf8Text);
    explicit AnsiString(const QString& text);
    AnsiString(const AnsiString& other);
    AnsiString(AnsiString&& other) noexcept = default;
    AnsiString& operator=(const AnsiString& other);
    AnsiString& operator=(AnsiString&& other) noexcept = default;
    ~AnsiString() = default;
    static AnsiString fromBytes(QByteArray bytes);
    static AnsiString fromQString(const QString& text) { return AnsiString(text); }
    // UTF-8 text, as the store holds it.
    static AnsiString fromUtf8(QByteArrayView utf8Text);

    QString toQString() const;
    // True when the text holds letters the page lacks, which the bytes carry transliterated.
    bool hasLettersBeyondCodePage() const { return m_text != nullptr; }
    const QByteArray& bytes() const { return m_bytes; }
    // For byte-wise edits: the text becomes its 8-bit form.
    QByteArray& bytes() {
        m_text.reset();
        return m_bytes;
    }
    const char* constData() const { return m_bytes.constData(); }

    qsizetype size() const { return m_bytes.size(); }
    qsizetype length() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    char at(qsizetype i) const { return m_bytes.at(i); }
    char operator[](qsizetype i) const { return m_bytes.at(i); }
    void clear() {
        m_bytes.clear();
        m_text.reset();
    }

    AnsiString mid(qsizetype pos, qsizetype len = -1) const { return fromBytes(m_bytes.mid(pos, len)); }
    AnsiString left(qsizetype n) const { return fromBytes(m_bytes.left(n)); }
    AnsiString right(qsizetype n) const { return fromBytes(m_bytes.right(n)); }
    qsizetype indexOf(const AnsiString& s, qsizetype from = 0) const { return m_bytes.indexOf(s.m_bytes, from); }
    qsizetype indexOf(char c, qsizetype from = 0) const { return m_bytes.indexOf(c, from); }
    bool contains(const AnsiString& s) const { return m_bytes.contains(s.m_bytes); }
    bool startsWith(const AnsiString& s) const { return m_bytes.startsWith(s.m_bytes); }
    bool endsWith(const AnsiString& s) const { return m_bytes.endsWith(s.m_bytes); }

    AnsiString& append(const AnsiString& s);
    AnsiString& append(char c);
    AnsiString& operator+=(const AnsiString& s) { return append(s); }
    AnsiString& operator+=(char c) { return append(c); }

    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a.append(b); }
    // Equal texts have equal bytes and equal letters beyond the page: "Łukasz" is not "Lukasz".
    friend bool operator==(const AnsiString& a, const AnsiString& b) {
        return a.m_bytes == b.m_bytes && a.sameLettersBeyondCodePage(b);
    }
    // Byte order, as the original compared 8-bit strings ordinally; texts of the same bytes by
    // their full text.
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) {
        int c = a.m_bytes.compare(b.m_bytes);
        if (c == 0 && !a.sameLettersBeyondCodePage(b))
            c = a.toQString().compare(b.toQString());
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    void keepTextIfLossy(const QString& text, bool exact);
    bool sameLettersBeyondCodePage(const AnsiString& other) const {
        if (!m_text || !other.m_text)
            return !m_text && !other.m_text;
        return *m_text == *other.m_text;
    }

    QByteArray m_bytes;
    // The text itself, only where the bytes lost letters (most texts have none: no allocation).
    std::unique_ptr<const QString> m_text;
};

inline size_t qHash(const AnsiString& s, size_t seed = 0) { return qHash(s.bytes(), seed); }

// Readable output in test failures.
void PrintTo(const AnsiString& s, std::ostream* os);

} // namespace korvanta

Q_DECLARE_METATYPE(korvanta::AnsiString)
