/*
 * Case mapping, trimming and the yes-word test. The plain case functions shift ASCII letters by a
 * fixed distance; the Ansi ones use Qt's simple Unicode mapping, for 8-bit text by way of
 * Windows-1252 and back. Both replace characters in place, one for one.
 */
#include "StringUtils.h"

#include "AnsiCodePage.h"

namespace korvanta {

namespace {

QString mapAscii(const QString& S, char16_t from, char16_t to, int delta) {
    QString result = S;
    for (QChar& c : result) {
        // With delta -32, "a" (97) becomes "A" (65); both ends of the range are included.
        if (c.unicode() >= from && c.unicode() <= to)
            c = QChar(char16_t(c.unicode() + delta));
    }
    return result;
}

// Simple (one-to-one) case mapping per code point; surrogate pairs stay together.
template <typename Map> QString mapCase(const QString& S, Map map) {
    QString result;
    result.reserve(S.size());
    for (qsizetype i = 0; i < S.size(); ++i) {
        // A surrogate without its partner fails this test and is handled as a single unit below.
        if (S[i].isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(S[i], S[i + 1]));
            result.append(QChar::highSurrogate(mapped));
            result.append(QChar::lowSurrogate(mapped));
            ++i;
        } else {
            const char32_t mapped = map(char32_t(S[i].unicode()));
            // A mapping that does not fit one UTF-16 unit is dropped and the character kept, so
            // positions do not shift.
            result.append(mapped > 0xFFFF ? S[i] : QChar(char16_t(mapped)));
        }
    }
    return result;
}

template <typename Map> AnsiString mapCaseAnsi(const AnsiString& S, Map map) {
    QByteArray bytes = S.bytes();
    for (char& b : bytes) {
        const char32_t mapped = map(char32_t(Windows1252ByteToUnicode(static_cast<unsigned char>(b))));
        // The other case may have a byte far away: 0xFF (ÿ) maps to U+0178, which is byte 0x9F. A
        // negative result means there is no such byte, and the old one stays.
        const int other = mapped > 0xFFFF ? -1 : UnicodeToWindows1252Byte(char16_t(mapped));
        if (other >= 0)
            b = char(other);
    }
    return AnsiString::fromBytes(bytes);
}

char32_t toUpper(char32_t c) {
    return QChar::toUpper(c);
}
char32_t toLower(char32_t c) {
    return QChar::toLower(c);
}

} // namespace

QString UpperCase(const QString& S) {
    return mapAscii(S, u'a', u'z', -32);
}
QString LowerCase(const QString& S) {
    return mapAscii(S, u'A', u'Z', 32);
}

QString AnsiUpperCase(const QString& S) {
    return mapCase(S, toUpper);
}
QString AnsiLowerCase(const QString& S) {
    return mapCase(S, toLower);
}
AnsiString AnsiUpperCase(const AnsiString& S) {
    return mapCaseAnsi(S, toUpper);
}
AnsiString AnsiLowerCase(const AnsiString& S) {
    return mapCaseAnsi(S, toLower);
}

QString Trim(const QString& S) {
    qsizetype first = 0;
    qsizetype last = S.size();
    // The bound stops a text of blanks only at its end; the second loop then does nothing and the
    // result is empty.
    while (first < last && S[first].unicode() <= 0x20)
        ++first;
    while (last > first && S[last - 1].unicode() <= 0x20)
        --last;
    return S.mid(first, last - first);
}

bool IsJaText(const QString& S) {
    static const char* const kYesWords[] = {"JA",        "WAHR", "YES",   "JAU", "J",
                                            "VONMIRAUS", "TRUE", "AKTIV", "1"};
    // Nothing is trimmed, so "ja" is a yes but " ja" is not.
    const QString upper = UpperCase(S);
    for (const char* word : kYesWords) {
        if (upper == QLatin1String(word))
            return true;
    }
    return false;
}

} // namespace korvanta
