#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <compare>
#include <iosfwd>

namespace korvanta {

// 8-bit text in the system's ANSI code page (Windows-1252). A type of its own, not QByteArray,
// so that the meta-object system tells the two text kinds of published properties apart and a
// stream writes each in its own encoding. Raw bytes that are not text (stream images, Base64,
// file contents) stay QByteArray.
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
    static AnsiString fromBytes(QByteArray bytes);
    static AnsiString fromQString(const QString& text) { return AnsiString(text); }

    QString toQString() const;
    const QByteArray& bytes() const { return m_bytes; }
    QByteArray& bytes() { return m_bytes; }
    const char* constData() const { return m_bytes.constData(); }

    qsizetype size() const { return m_bytes.size(); }
    qsizetype length() const { return m_bytes.size(); }
    bool isEmpty() const { return m_bytes.isEmpty(); }
    char at(qsizetype i) const { return m_bytes.at(i); }
    char operator[](qsizetype i) const { return m_bytes.at(i); }
    void clear() { m_bytes.clear(); }

    AnsiString mid(qsizetype pos, qsizetype len = -1) const { return fromBytes(m_bytes.mid(pos, len)); }
    AnsiString left(qsizetype n) const { return fromBytes(m_bytes.left(n)); }
    AnsiString right(qsizetype n) const { return fromBytes(m_bytes.right(n)); }
    qsizetype indexOf(const AnsiString& s, qsizetype from = 0) const { return m_bytes.indexOf(s.m_bytes, from); }
    qsizetype indexOf(char c, qsizetype from = 0) const { return m_bytes.indexOf(c, from); }
    bool contains(const AnsiString& s) const { return m_bytes.contains(s.m_bytes); }
    bool startsWith(const AnsiString& s) const { return m_bytes.startsWith(s.m_bytes); }
    bool endsWith(const AnsiString& s) const { return m_bytes.endsWith(s.m_bytes); }

    AnsiString& append(const AnsiString& s) { m_bytes.append(s.m_bytes); return *this; }
    AnsiString& append(char c) { m_bytes.append(c); return *this; }
    AnsiString& operator+=(const AnsiString& s) { return append(s); }
    AnsiString& operator+=(char c) { return append(c); }

    friend AnsiString operator+(AnsiString a, const AnsiString& b) { return a.append(b); }
    friend bool operator==(const AnsiString& a, const AnsiString& b) { return a.m_bytes == b.m_bytes; }
    // Byte order, as the original compared 8-bit strings ordinally.
    friend std::strong_ordering operator<=>(const AnsiString& a, const AnsiString& b) {
        const int c = a.m_bytes.compare(b.m_bytes);
        return c < 0 ? std::strong_ordering::less : c > 0 ? std::strong_ordering::greater : std::strong_ordering::equal;
    }

private:
    QByteArray m_bytes;
};

inline size_t qHash(const AnsiString& s, size_t seed = 0) { return qHash(s.bytes(), seed); }

// Readable output in test failures.
void PrintTo(const AnsiString& s, std::ostream* os);

} // namespace korvanta

Q_DECLARE_METATYPE(korvanta::AnsiString)
