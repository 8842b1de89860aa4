/*
 * Converts text to Windows-1252 bytes and back, keeping the full UTF-16 text beside the bytes only
 * when the conversion was lossy. Both the QString and UTF-8 paths pass the converter's exact flag
 * on, so a null m_text means the bytes alone give the text back. Copying and appending keep the
 * two members in step.
 */
#include "text/AnsiString.h"

#include "text/AnsiCodePage.h"

#include <ostream>

namespace korvanta {

AnsiString::AnsiString(const char* utf8Text) : AnsiString(fromUtf8(QByteArrayView(utf8Text))) {}

AnsiString::AnsiString(const QString& text) {
    bool exact = true;
    m_bytes = UnicodeToWindows1252(text, &exact);
    keepTextIfLossy(text, exact);
}

AnsiString::AnsiString(const AnsiString& other)
    : m_bytes(other.m_bytes), m_text(other.m_text ? std::make_unique<const QString>(*other.m_text) : nullptr) {}

AnsiString& AnsiString::operator=(const AnsiString& other) {
    if (this != &other) {
        m_bytes = other.m_bytes;
        m_text = other.m_text ? std::make_unique<const QString>(*other.m_text) : nullptr;
    }
    return *this;
}

void AnsiString::keepTextIfLossy(const QString& text, bool exact) {
    m_text = exact ? nullptr : std::make_unique<const QString>(text);
}

AnsiString AnsiString::fromBytes(QByteArray bytes) {
    AnsiString s;
    s.m_bytes = std::move(bytes);
    return s;
}

AnsiString AnsiString::fromUtf8(QByteArrayView utf8Text) {
    AnsiString s;
    bool exact = true;
    s.m_bytes = Utf8ToWindows1252(utf8Text, &exact);
    // Only a lossy conversion pays for decoding the UTF-8 a second time, now to UTF-16.
    if (!exact)
        s.keepTextIfLossy(QString::fromUtf8(utf8Text), false);
    return s;
}

QString AnsiString::toQString() const {
    return m_text ? *m_text : Windows1252ToUnicode(m_bytes);
}

AnsiString& AnsiString::append(const AnsiString& s) {
    // The joined text is built before m_bytes grows: toQString() decodes m_bytes when m_text is
    // null, so the other order would take in s twice.
    if (m_text || s.m_text) {
        const QString joined = toQString() + s.toQString();
        m_bytes.append(s.m_bytes);
        m_text = std::make_unique<const QString>(joined);
    } else {
        m_bytes.append(s.m_bytes);
    }
    return *this;
}

AnsiString& AnsiString::append(char c) {
    if (m_text)
        m_text = std::make_unique<const QString>(*m_text + QChar(Windows1252ByteToUnicode(static_cast<unsigned char>(c))));
    m_bytes.append(c);
    return *this;
}

void PrintTo(const AnsiString& s, std::ostream* os) {
    *os << '"' << s.toQString().toStdString() << '"';
}

} // namespace korvanta
