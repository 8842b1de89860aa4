#include "text/AnsiString.h"

#include "text/AnsiCodePage.h"

#include <ostream>

namespace korvanta {

namespace {
// ASCII text is the same bytes in UTF-8 and in the code page: most literals (element names, field
// ids) need no conversion.
QByteArray codePageOfUtf8(const char* utf8Text) {
    const char* p = utf8Text;
    while (*p && uchar(*p) < 0x80)
        ++p;
    if (!*p)
        return QByteArray(utf8Text, p - utf8Text);
    return UnicodeToWindows1252(QString::fromUtf8(utf8Text));
}
} // namespace

AnsiString::AnsiString(const char* utf8Text) : m_bytes(codePageOfUtf8(utf8Text)) {}

AnsiString::AnsiString(const QString& text) : m_bytes(UnicodeToWindows1252(text)) {}

AnsiString AnsiString::fromBytes(QByteArray bytes) {
    AnsiString s;
    s.m_bytes = std::move(bytes);
    return s;
}

QString AnsiString::toQString() const {
    return Windows1252ToUnicode(m_bytes);
}

void PrintTo(const AnsiString& s, std::ostream* os) {
    *os << '"' << s.toQString().toStdString() << '"';
}

} // namespace korvanta
