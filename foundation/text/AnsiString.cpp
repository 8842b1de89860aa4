#include "text/AnsiString.h"

#include "text/AnsiCodePage.h"

#include <ostream>

namespace korvanta {

AnsiString::AnsiString(const char* utf8Text) : m_bytes(Utf8ToWindows1252(QByteArrayView(utf8Text))) {}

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
