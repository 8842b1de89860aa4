#include "text/AnsiCodePage.h"

#include "text/Transliteration.h"

#include <algorithm>
#include <array>

namespace korvanta {

namespace {

// 0x80..0x9F; the rest of the page equals Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

char16_t Windows1252ByteToUnicode(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F)
        return kHighControls[byte - 0x80];
    return byte;
}

int UnicodeToWindows1252Byte(char16_t codePoint) {
    if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF))
        return codePoint;
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == codePoint)
            return int(0x80 + i);
    }
    return -1;
}

QString Windows1252ToUnicode(const QByteArray& bytes) {
    QString result(bytes.size(), Qt::Uninitialized);
    QChar* out = result.data();
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (qsizetype i = 0; i < bytes.size(); ++i)
        out[i] = QChar(Windows1252ByteToUnicode(in[i]));
    return result;
}

QByteArray UnicodeToWindows1252(const QString& text) {
    // One byte per character at most: written in place, no append per character.
    QByteArray result(text.size(), Qt::Uninitialized);
    char* out = result.data();
    const char16_t* in = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        // ASCII and Latin-1 letters are the page's bytes of the same value.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            *out++ = char(c);
            continue;
        }
        const int b = UnicodeToWindows1252Byte(c);
        if (b < 0) {
            // A letter the page lacks: transliterated ("Ł" as "L"), which leaves only characters of
            // the page and "?".
            return UnicodeToWindows1252(TransliterateForCharSet(text, [](char32_t CodePoint) {
                return CodePoint <= 0xFFFF && UnicodeToWindows1252Byte(char16_t(CodePoint)) >= 0;
            }));
        }
        *out++ = char(b);
    }
    result.truncate(out - result.constData());
    return result;
}

QByteArray Utf8ToWindows1252(QByteArrayView utf8Text) {
    const auto ascii = [](char c) { return uchar(c) < 0x80; };
    if (std::all_of(utf8Text.begin(), utf8Text.end(), ascii))
        return utf8Text.toByteArray();
    return UnicodeToWindows1252(QString::fromUtf8(utf8Text));
}

} // namespace korvanta
