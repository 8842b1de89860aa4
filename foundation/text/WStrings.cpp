/*
 * Cuts, pads, filters, searches and replaces in strings, and converts text between the ANSI code
 * page and the character codes of files. Counting, finding the nth occurrence and replacing share
 * one walk, forEachOccurrence, and differ only in the visitor they pass. The conversions share
 * pairs of byte tables: TranslateChars replaces a byte found in one table by the byte at the same
 * index in the other, and swapping the tables reverses the direction. charCodeCarries consults the
 * same tables, so a change to them also changes which characters ReplaceCharsMissingInCharCode
 * replaces.
 */
#include "text/WStrings.h"

#include "text/AnsiCodePage.h"
#include "text/Transliteration.h"

#include <QRandomGenerator>

#include <algorithm>

namespace korvanta {

QString SpaceString(qint32 N) {
    return N > 0 ? QString(N, u' ') : QString();
}

QString RepeatStr(const QString& S, qint32 N) {
    return N > 0 ? S.repeated(N) : QString();
}

QString LeftPart(const QString& S, qint32 N) {
    // The test matters for negative N, for which QString::left would return the whole text.
    return N > 0 ? S.left(N) : QString();
}

QString RightPart(const QString& S, qint32 N) {
    return N > 0 ? S.right(N) : QString();
}

QString FixLength(const QString& S, qint32 N, QChar Fill) {
    if (N <= 0)
        return QString();
    return S.size() >= N ? S.left(N) : S.leftJustified(N, Fill);
}

bool IsCharInStr(QChar C, const QString& Set) {
    return Set.contains(C);
}

QString KeepChars(const QString& Set, const QString& S) {
    QString result;
    for (QChar c : S) {
        if (Set.contains(c))
            result.append(c);
    }
    return result;
}

QString DropChars(const QString& Set, const QString& S) {
    QString result;
    for (QChar c : S) {
        if (!Set.contains(c))
            result.append(c);
    }
    return result;
}

// Pos is 1-based and moves behind the match, so repeated calls step through S. For "bc" in
// "abcabc" from Pos 1 the calls return 2 (Pos 4), then 5 (Pos 7), then 0 with Pos left as it is.
qint32 FindSubStrFrom(const QString& S, const QString& Sub, qint32& Pos) {
    if (Sub.isEmpty())
        return 0;
    const qsizetype found = S.indexOf(Sub, std::max<qsizetype>(Pos, 1) - 1);
    if (found < 0)
        return 0;
    Pos = qint32(found + Sub.size() + 1);
    return qint32(found + 1);
}

namespace {
// 0-based starts of the non-overlapping occurrences of Sub in S from index `from`.
template <typename Visit>
void forEachOccurrence(const QString& Sub, const QString& S, qsizetype from, Visit visit) {
    // An empty Sub would match at the same index again and again, and the loop would not move on.
    if (Sub.isEmpty() || S.isEmpty())
        return;
    // Going on behind the match keeps occurrences from overlapping: "aa" is found in "aaaa" at 0
    // and 2. The visitor returns false to stop early.
    for (qsizetype p = S.indexOf(Sub, from); p >= 0; p = S.indexOf(Sub, p + Sub.size())) {
        if (!visit(p))
            return;
    }
}
} // namespace

qint32 CountSubStr(const QString& Sub, const QString& S, qint32 Offset) {
    qint32 count = 0;
    forEachOccurrence(Sub, S, std::max(Offset, 0), [&](qsizetype) {
        ++count;
        return true;
    });
    return count;
}

// Offset is 0-based but the result is 1-based and counted from the start of S; 0 means not found.
// For "a" in "banana", N = 2 gives 4, and N = 0, which lets each match overwrite the one before,
// gives the last, 6.
qint32 PosNthSubStr(const QString& Sub, const QString& S, qint32 N, qint32 Offset) {
    qint32 count = 0;
    qint32 result = 0;
    forEachOccurrence(Sub, S, std::max(Offset, 0), [&](qsizetype p) {
        ++count;
        if (N <= 0 || count == N)
            result = qint32(p + 1);
        return N <= 0 || count < N;
    });
    return result;
}

// StartAt is the number of the first occurrence to replace, not a position, and MaxCount of 0 or
// less sets no limit. "a-a-a" with "a" to "b", StartAt 2 and MaxCount 1 gives "a-b-a". The search
// runs over S, so inserted text is not searched again.
QString ReplaceSubStrEx(const QString& S, const QString& Old, const QString& New, qint32 StartAt,
                        qint32 MaxCount) {
    if (S.isEmpty() || Old.isEmpty())
        return S;
    QString result;
    qsizetype copied = 0;
    qint32 occurrence = 0;
    qint32 replaced = 0;
    forEachOccurrence(Old, S, 0, [&](qsizetype p) {
        ++occurrence;
        if (occurrence < StartAt)
            return true;
        // Takes over everything since the last replacement, including occurrences passed over
        // because of StartAt.
        result += QStringView(S).mid(copied, p - copied);
        result += New;
        copied = p + Old.size();
        ++replaced;
        return MaxCount <= 0 || replaced < MaxCount;
    });
    result += QStringView(S).mid(copied);
    return result;
}

AnsiString TranslateChars(const AnsiString& FromChars, const AnsiString& S, const AnsiString& ToChars,
                          bool FirstMatchOnly) {
    if (FromChars.isEmpty() || S.isEmpty() || ToChars.isEmpty())
        return S;
    QByteArray to = ToChars.bytes();
    const QByteArray& from = FromChars.bytes();
    // A shorter ToChars is filled up with its last byte: "abc" to "xy" works as "abc" to "xyy".
    // back() needs the check for an empty ToChars above.
    if (to.size() < from.size())
        to.append(QByteArray(from.size() - to.size(), to.back()));
    QByteArray result = S.bytes();
    for (char& c : result) {
        for (qsizetype k = 0; k < from.size(); ++k) {
            if (c == from[k]) {
                c = to[k];
                // Without this stop the new byte is compared with the rest of FromChars: "ab" to
                // "bc" turns an a into b and then into c.
                if (FirstMatchOnly)
                    break;
            }
        }
    }
    return AnsiString::fromBytes(result);
}

namespace {

// DIN 66003, the German reference version of ISO 646: the national characters in place of
// "[" "\" "]" "{" "|" "}" "~" ("^" "_" "`" keep their ASCII meaning). "@" stays "@", not "§",
// since the files carry e-mail addresses.
const QByteArray kDin66003Bytes = QByteArrayLiteral("[\\]^_`{|}~");
// Must keep the length and order of kDin66003Bytes, as the tables are paired by index; "^_`"
// stands in both only to keep them aligned.
const QByteArray kDin66003Ansi = QByteArrayLiteral("\xC4\xD6\xDC^_`\xE4\xF6\xFC\xDF");

// Code page 437 bytes and the ANSI bytes of the same characters: every character the two pages
// share above ASCII, and the "§" that code page 437 shows for 15h.
const QByteArray kCp437Bytes = QByteArrayLiteral(
    "\x15\x80\x81\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8E\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98"
    "\x99\x9A\x9C\xA0\xA1\xA2\xA3\xA4\xA5\xA6\xA7\xA8\xAA\xAB\xAC\xAD\xAE\xAF\xE1\xE6\xF8"
    "\x9B\x9D\x9F\xF1\xF6\xFA\xFD\xFF");
const QByteArray kCp437Ansi = QByteArrayLiteral(
    "\xA7\xC7\xFC\xE9\xE2\xE4\xE0\xE5\xE7\xEA\xEB\xE8\xEF\xEE\xEC\xC4\xC5\xC9\xE6\xC6\xF4\xF6\xF2\xFB\xF9\xFF"
    "\xD6\xDC\xA3\xE1\xED\xF3\xFA\xF1\xD1\xAA\xBA\xBF\xAC\xBD\xBC\xA1\xAB\xBB\xDF\xB5\xB0"
    "\xA2\xA5\x83\xB1\xF7\xB7\xB2\xA0");

// ISO 8859-15 bytes of the eight characters it has in place of ISO 8859-1's, and their ANSI bytes.
const QByteArray kIso885915Bytes = QByteArrayLiteral("\xA4\xA6\xA8\xB4\xB8\xBC\xBD\xBE");
const QByteArray kIso885915Ansi = QByteArrayLiteral("\x80\x8A\x9A\x8E\x9E\x8C\x9C\x9F");

QString translate(const QString& S, const QByteArray& from, const QByteArray& to) {
    // First match only, since a byte may occur in both tables and would otherwise be translated
    // twice.
    return TranslateChars(AnsiString::fromBytes(from), AnsiString(S), AnsiString::fromBytes(to), true)
        .toQString();
}

} // namespace

QString CharCodeToAnsi(const QString& S, TCharCode Code) {
    switch (Code) {
    case ccASCII7:
        return translate(S, kDin66003Bytes, kDin66003Ansi);
    case ccASCII8:
        return translate(S, kCp437Bytes, kCp437Ansi);
    case ccISO8859:
        return S;
    case ccISO8859_15:
        return translate(S, kIso885915Bytes, kIso885915Ansi);
    case ccAutoDetect:
        break;
    }
    return QString();
}

// A byte without an entry passes unchanged even where the target code shows something else there:
// "[" written as ccASCII7 reads back as a national character. ReplaceCharsMissingInCharCode counts
// such characters as missing.
QString AnsiToCharCode(const QString& S, TCharCode Code) {
    switch (Code) {
    case ccASCII7:
        return translate(S, kDin66003Ansi, kDin66003Bytes);
    case ccASCII8:
        return translate(S, kCp437Ansi, kCp437Bytes);
    case ccISO8859:
        return S;
    case ccISO8859_15:
        return translate(S, kIso885915Ansi, kIso885915Bytes);
    case ccAutoDetect:
        break;
    }
    return QString();
}

namespace {

// Whether a file in Code can carry the ANSI character Ansi (a byte of the code page).
bool charCodeCarries(TCharCode Code, char Ansi) {
    // char may be signed, and a negative value would pass the tests for below 0x80.
    const auto b = static_cast<unsigned char>(Ansi);
    switch (Code) {
    case ccASCII7:
        // The national characters take the places of "[" "\" "]" "{" "|" "}" "~".
        return b < 0x80 ? !QByteArrayView("[\\]{|}~").contains(Ansi) : kDin66003Ansi.contains(Ansi);
    case ccASCII8:
        // Byte 15h reads back as "§".
        return b < 0x80 ? b != 0x15 : kCp437Ansi.contains(Ansi);
    case ccISO8859:
        // From 80h to 9Fh the code page has printable characters where ISO 8859-1 has control
        // codes.
        return b < 0x80 || b >= 0xA0;
    case ccISO8859_15:
        // Asked first because these ANSI bytes lie between 80h and 9Fh, which the range test below
        // refuses.
        if (kIso885915Ansi.contains(Ansi))
            return true;
        return b < 0x80 || (b >= 0xA0 && !kIso885915Bytes.contains(Ansi));
    case ccAutoDetect:
        break;
    }
    return true;
}

} // namespace

QString ReplaceCharsMissingInCharCode(const QString& S, TCharCode Code) {
    return TransliterateForCharSet(S, [Code](char32_t CodePoint) {
        // Code points above FFFFh are refused before the cast, which would cut U+1F600 down to
        // U+F600.
        const int ansi = CodePoint <= 0xFFFF ? UnicodeToWindows1252Byte(char16_t(CodePoint)) : -1;
        return ansi >= 0 && charCodeCarries(Code, char(ansi));
    });
}

QString RandomString(qint32 Count, QChar FirstChar, QChar LastChar) {
    if (Count <= 0)
        return QString();
    // Only the low byte of each limit counts, so the characters drawn lie between 0 and 255.
    int low = FirstChar.unicode() & 0xFF;
    int high = LastChar.unicode() & 0xFF;
    if (low > high)
        std::swap(low, high);
    QString result(Count, Qt::Uninitialized);
    // bounded excludes its upper limit, hence high + 1: "a" to "z" draws from 97 up to but not
    // including 123.
    for (QChar& c : result)
        c = QChar(char16_t(QRandomGenerator::global()->bounded(low, high + 1)));
    return result;
}

} // namespace korvanta
