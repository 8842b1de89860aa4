#include "text/AnsiCodePage.h"

#include "text/Transliteration.h"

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

QByteArray UnicodeToWindows1252(const QString& text, bool* Exact) {
    if (Exact)
        *Exact = true;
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
            if (Exact)
                *Exact = false;
            return UnicodeToWindows1252(TransliterateForCharSet(text, [](char32_t CodePoint) {
                return CodePoint <= 0xFFFF && UnicodeToWindows1252Byte(char16_t(CodePoint)) >= 0;
            }));
        }
        *out++ = char(b);
    }
    result.truncate(out - result.constData());
    return result;
}

QByteArray Utf8ToWindows1252(QByteArrayView utf8Text, bool* Exact) {
    if (Exact)
        *Exact = true;
    // ASCII and the Latin-1 letters (U+00A0 to U+00FF, two bytes beginning with C2 or C3) are the
    // page's bytes of the same value and are decoded in place, without a text in UTF-16 between:
    // the store reads every text field this way. Anything else goes the long way.
    const qsizetype n = utf8Text.size();
    if (n == 0)
        return utf8Text.toByteArray();
    QByteArray result(n, Qt::Uninitialized);
    char* out = result.data();
    const auto* in = reinterpret_cast<const uchar*>(utf8Text.data());
    for (qsizetype i = 0; i < n; ++i) {
        const uchar c = in[i];
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        const uchar next = i + 1 < n ? in[i + 1] : 0;
        if (c == 0xC2 && next >= 0xA0 && next <= 0xBF) {
            *out++ = char(next);
        } else if (c == 0xC3 && next >= 0x80 && next <= 0xBF) {
            *out++ = char(next + 0x40);
        } else {
            return UnicodeToWindows1252(QString::fromUtf8(utf8Text), Exact);
        }
        ++i;
    }
    result.truncate(out - result.constData());
    return result;
}

} // namespace korvanta
