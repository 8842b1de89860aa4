#include "text/AnsiString.h"

#include "text/AnsiCodePage.h"

#include <algorithm>
#include <ostream>

namespace korvanta {

namespace {
// ASCII text is the same bytes in UTF-8 and in the code page: most literals (element names, field
// ids) and stored texts need no conversion.
QByteArray codePageOfUtf8(QByteArrayView utf8Text) {
    const auto ascii = [](char c) { return uchar(c) < 0x80; };
    if (std::all_of(utf8Text.begin(), utf8Text.end(), ascii))
        return utf8Text.toByteArray();
    return UnicodeToWindows1252(QString::fromUtf8(utf8Text));
}
} // namespace

AnsiString::AnsiString(const char* utf8Text) : m_bytes(codePageOfUtf8(QByteArrayView(utf8Text))) {}

AnsiString AnsiString::fromUtf8(QByteArrayView utf8Text) {
    return fromBytes(codePageOfUtf8(utf8Text));
}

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
