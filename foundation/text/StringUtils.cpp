/*
 * Converts, tests and formats text: case mapping, line splitting, padding, character-class checks,
 * German number words, wildcard matching and Base64. Results are returned as new values, except
 * that UmlautUpperCaseInto fills a text of the caller. The case functions share private helpers
 * that walk the text, so a change there reaches both directions. NumberToGermanWords splits a
 * number into groups of three digits and has groupInWords word each one, while MatchesMaskUmlaut
 * folds both texts before handing them to MatchesWildcard. The yes and no words and the format
 * settings are global state, read anew at each call.
 */
#include "text/StringUtils.h"

#include "os/HugePages.h"
#include "text/AnsiCodePage.h"
#include "text/Base64Codec.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"

#include <algorithm>
#include <cmath>

namespace korvanta {

namespace {

// Shifts only characters within from to to by delta: "a" (97) with -32 becomes "A" (65). Umlauts
// and other letters outside that range pass through unchanged.
QString mapAscii(const QString& S, char16_t from, char16_t to, int delta) {
    QString result = S;
    for (QChar& c : result) {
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
        // A pair is joined to one code point before mapping, since its halves have no case of
        // their own; the extra step of i passes the low half. A lone surrogate falls to the branch
        // below as an ordinary unit.
        if (S[i].isHighSurrogate() && i + 1 < S.size() && S[i + 1].isLowSurrogate()) {
            const char32_t mapped = map(QChar::surrogateToUcs4(S[i], S[i + 1]));
            result.append(QChar::highSurrogate(mapped));
            result.append(QChar::lowSurrogate(mapped));
            ++i;
        } else {
            const char32_t mapped = map(char32_t(S[i].unicode()));
            // A result that does not fit into one UTF-16 unit is dropped in favour of the original
            // character, which keeps the length of the text.
            result.append(mapped > 0xFFFF ? S[i] : QChar(char16_t(mapped)));
        }
    }
    return result;
}

// Maps each byte by way of Unicode and back. "ÿ" (0xFF) becomes "Ÿ" (U+0178), which has the byte
// 0x9F; a mapping without a byte in the code page gives a negative number and leaves the byte
// alone. The length never changes.
template <typename Map> AnsiString mapCaseAnsi(const AnsiString& S, Map map) {
    QByteArray bytes = S.bytes();
    for (char& b : bytes) {
        const char32_t mapped = map(char32_t(Windows1252ByteToUnicode(static_cast<unsigned char>(b))));
        const int other = mapped > 0xFFFF ? -1 : UnicodeToWindows1252Byte(char16_t(mapped));
        if (other >= 0)
            b = char(other);
    }
    return AnsiString::fromBytes(bytes);
}

// A plain function, because QChar::toUpper names both a member and static overloads, from which
// the Map parameter of the templates could not be deduced.
char32_t toUpper(char32_t c) {
    return QChar::toUpper(c);
}
char32_t toLower(char32_t c) {
    return QChar::toLower(c);
}

} // namespace

// The last line gets its CR LF too, so TextToLines gives the same list back, even with an empty
// last line: "a" and "" become "a\r\n\r\n" and again "a" and "". That holds as long as no line
// contains a break itself.
QString LinesToText(const QStringList& Lines) {
    QString text;
    for (const QString& line : Lines)
        text += line + CRLF;
    return text;
}

QStringList TextToLines(const QString& Text) {
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        if (Text[i] != u'\r' && Text[i] != u'\n')
            continue;
        lines.append(Text.mid(start, i - start));
        // CR LF counts as one break; without this step its LF would add an empty line.
        if (Text[i] == u'\r' && i + 1 < Text.size() && Text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Only text after the last break makes a further line: "a\r\n" gives one line, "a\r\n\r\nb"
    // gives "a", "" and "b".
    if (start < Text.size())
        lines.append(Text.mid(start));
    return lines;
}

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
    while (first < last && S[first].unicode() <= 0x20)
        ++first;
    while (last > first && S[last - 1].unicode() <= 0x20)
        --last;
    return S.mid(first, last - first);
}

bool IsJaText(const QString& S) {
    static const char* const kYesWords[] = {"JA",        "WAHR", "YES",   "JAU", "J",
                                            "VONMIRAUS", "TRUE", "AKTIV", "1"};
    // Folding is ASCII only, so an umlaut in a configured yes word matches only if S already has
    // it in upper case.
    const QString upper = UpperCase(S);
    // An empty yes word (a damaged word list) must not make the empty text read as yes.
    if (!JaUpperWord.isEmpty() && upper == JaUpperWord)
        return true;
    // The fixed words stay valid whatever yes word the language manager has set.
    for (const char* word : kYesWords) {
        if (upper == QLatin1String(word))
            return true;
    }
    return false;
}

bool SameTextA(const AnsiString& A, const AnsiString& B) {
    return AnsiUpperCase(A) == AnsiUpperCase(B);
}

QString ReplaceUmlauts(const QString& S) {
    static const std::pair<char16_t, const char*> kPairs[] = {
        {u'ä', "ae"}, {u'ö', "oe"}, {u'ü', "ue"}, {u'Ä', "Ae"}, {u'Ö', "Oe"}, {u'Ü', "Ue"}, {u'ß', "ss"}};
    QString result = S;
    // The passes cannot disturb each other, as no replacement contains a character that a later
    // pass looks for. The case of the following letters is not considered: "ÖL" becomes "OeL".
    for (const auto& [umlaut, replacement] : kPairs)
        result.replace(QChar(umlaut), QLatin1String(replacement));
    return result;
}

// The cut comes first because leftJustified leaves a longer text at its full length. It keeps the
// start of the text in the left-filling forms as well: filling "123" on the left to 2 gives "12".
// The test of Len is needed since QString::left returns the whole text for a negative length.
QString PadRightChar(QChar Fill, qint32 Len, const QString& S) {
    return Len > 0 ? S.left(Len).leftJustified(Len, Fill) : QString();
}

QString PadLeftChar(QChar Fill, qint32 Len, const QString& S) {
    return Len > 0 ? S.left(Len).rightJustified(Len, Fill) : QString();
}

AnsiString PadRightChar(char Fill, qint32 Len, const AnsiString& S) {
    return Len > 0 ? AnsiString::fromBytes(S.bytes().left(Len).leftJustified(Len, Fill)) : AnsiString();
}

AnsiString PadLeftChar(char Fill, qint32 Len, const AnsiString& S) {
    return Len > 0 ? AnsiString::fromBytes(S.bytes().left(Len).rightJustified(Len, Fill)) : AnsiString();
}

bool HasAlphaChar(const QString& S) {
    return std::any_of(S.begin(), S.end(), [](QChar c) { return c.isLetter(); });
}

// Only exactly 1 counts as yes; -1 or 2 gives the same result as 0.
QString BoolToJaNein(qint32 Value, bool KeepEmpty) {
    if (Value == 1)
        return JaWord;
    return KeepEmpty ? QString() : NeinWord;
}

QString CountWithNoun(qint32 N, const QString& Singular, const QString& Plural) {
    return N == 1 ? QStringLiteral("1 ") + Singular : QString::number(N) + u' ' + Plural;
}

QString AddressText(const QString& Street, const QString& ZipCode, const QString& City) {
    // The outer trim removes the joining blank when the zip code or the city is empty, and leaves
    // an empty place when both are.
    const QString place = (ZipCode.trimmed() + QLatin1Char(' ') + City.trimmed()).trimmed();
    if (Street.trimmed().isEmpty())
        return place;
    return place.isEmpty() ? Street.trimmed() : Street.trimmed() + QStringLiteral(", ") + place;
}

QString ApostropheQuoted(const QString& S) {
    return u'\'' + S + u'\'';
}

namespace {
bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}
} // namespace

// Tests characters, not their order: "1-2+" passes although it is no number, so a true result does
// not promise that a conversion succeeds.
bool IsNumericStr(const QString& S) {
    const QChar decimal = FormatSettings().DecimalSeparator;
    return std::all_of(S.begin(), S.end(), [&](QChar c) {
        return c == u'+' || c == u'-' || c == u'.' || isAsciiDigit(c) || c == decimal;
    });
}

bool IsDigitsOnly(const QString& S) {
    return std::all_of(S.begin(), S.end(), isAsciiDigit);
}

bool IsMoneyStr(const QString& S) {
    const TFormatSettings& fs = FormatSettings();
    // An empty currency string has no first character to index, so the euro sign stands in for it.
    const QChar currency = fs.CurrencyString.isEmpty() ? QChar(u'€') : fs.CurrencyString[0];
    return std::all_of(S.begin(), S.end(), [&](QChar c) {
        return c == u' ' || c == u'+' || c == u'-' || c == u'.' || isAsciiDigit(c) ||
               c == fs.DecimalSeparator || c == currency || c == u'€';
    });
}

namespace {

// Group words by the index of the three-digit group (0 units, 1 thousands, 2 millions, ...). Only
// the first three are reachable from 32-bit numbers; the table names the rest for completeness.
const char* const kGroupWords[] = {"",
                                   "Tausend",
                                   "Million",
                                   "Milliarde",
                                   "Billion",
                                   "Billiarde",
                                   "Trillion",
                                   "Trilliarde",
                                   "Quadrillion",
                                   "Quadrilliarde",
                                   "Quintrillion",
                                   "Quintrilliarde",
                                   "Sextillion",
                                   "Sextilliarde",
                                   "Septillion",
                                   "Septilliarde",
                                   "Oktillion",
                                   "Oktilliarde",
                                   "Nonillion",
                                   "Nonilliarde",
                                   "Dezillion",
                                   "Dezilliarde",
                                   "Undezillion",
                                   "Undezilliarde",
                                   "Duodezillion",
                                   "Duodezilliarde",
                                   "Tredezillion",
                                   "Tredezilliarde",
                                   "Quattourdezillion",
                                   "Quattourdezilliarde",
                                   "Quindezillion",
                                   "Quindezilliarde",
                                   "Sexdezillion",
                                   "Sexdezilliarde",
                                   "Septendezillion",
                                   "Septendezilliarde",
                                   "Octodezillion",
                                   "Octodezilliarde",
                                   "Novemdezillion",
                                   "Novemdezilliarde",
                                   "Vingtillion",
                                   "Vingtilliarde",
                                   "Unvingtillion",
                                   "Unvingtilliarde",
                                   "Duovingtillion",
                                   "Duovingtilliarde",
                                   "Trevingtillion",
                                   "Trevingtilliarde",
                                   "Quattourvingtillion",
                                   "Quattourvingtilliarde",
                                   "Quinvingtillion",
                                   "Quinvingtilliarde",
                                   "Sexvingtillion",
                                   "Sexvingtilliarde",
                                   "Septenvingtillion",
                                   "Septenvingtilliarde",
                                   "Octovingtillion",
                                   "Octovingtilliarde",
                                   "Novemvingtillion",
                                   "Novemvingtilliarde",
                                   "Trigintillion",
                                   "Trigintilliarde",
                                   "Untrigintillion",
                                   "Untrigintilliarde",
                                   "Duotrigintillion",
                                   "Duotrigintilliarde",
                                   "Tretrigintillion",
                                   "Tretrigintilliarde",
                                   "Quattourtrigintillion",
                                   "Quattourtrigintilliarde",
                                   "Quintrigintillion",
                                   "Quintrigintilliarde",
                                   "Sextrigintillion",
                                   "Sextrigintilliarde",
                                   "Septentrigingtillion",
                                   "Septentrigingtilliarde",
                                   "Octotrigintillion",
                                   "Octotrigintilliarde",
                                   "Novemtrigintillion",
                                   "Novemtrigintilliarde"};

// 1 is "eins" at the end of a number and "ein" inside a compound ("einundzwanzig").
QString digitWord(int digit, bool einsForm) {
    static const char* const kWords[] = {"",     "",      "zwei",   "drei", "vier",
                                         "fünf", "sechs", "sieben", "acht", "neun"};
    // Digit 1 is settled before the table is used, and 0 gives an empty word; the callers rely on
    // that for numbers such as 100 and 10.
    if (digit == 1)
        return einsForm ? QStringLiteral("eins") : QStringLiteral("ein");
    return QString::fromUtf8(kWords[digit]);
}

// Words one group, n from 0 to 999. The flags matter only for a group of exactly 1, whose form
// depends on the word after it: "eins" alone, "ein" before Tausend, "eine" before Million or
// Milliarde. The lowest group is tested first, so its form wins.
QString groupInWords(int n, bool thousandsGroup, bool lowestGroup) {
    QString words;
    if (n >= 100) {
        const int hundreds = n / 100;
        // A single hundred is plain "hundert", without "ein" before it.
        words += (hundreds == 1 ? QString() : digitWord(hundreds, true)) + QStringLiteral("hundert");
    }
    if (n < 10) {
        // Reached only for the number 0 as a whole, because the caller skips zero groups of every
        // other number.
        if (n == 0)
            return QStringLiteral("null");
        if (n == 1)
            return lowestGroup      ? QStringLiteral("eins")
                   : thousandsGroup ? QStringLiteral("ein")
                                    : QStringLiteral("eine");
        return digitWord(n, true);
    }
    const int rest = n % 100;
    const int tens = rest / 10;
    const int unit = rest % 10;
    // With no tens the unit follows directly: 105 gives "hundertfünf", and 100 stays "hundert"
    // because the word for 0 is empty.
    if (tens == 0) {
        words += digitWord(unit, true);
    } else if (rest == 11) {
        words += QStringLiteral("elf");
    } else if (rest == 12) {
        words += QStringLiteral("zwölf");
    } else if (tens == 1) {
        // sechzehn and siebzehn drop letters of their digit words.
        words += (unit == 6   ? QStringLiteral("sech")
                  : unit == 7 ? QStringLiteral("sieb")
                              : digitWord(unit, true)) +
                 QStringLiteral("zehn");
    } else {
        static const char* const kTens[] = {"",        "",        "zwanzig", "dreißig", "vierzig",
                                            "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};
        // German puts the unit before the ten: 21 is "ein" + "und" + "zwanzig", while 20 has
        // neither unit nor "und".
        if (unit != 0)
            words += digitWord(unit, false) + QStringLiteral("und");
        words += QString::fromUtf8(kTens[tens]);
    }
    return words;
}

} // namespace

QString NumberToGermanWords(const QString& S) {
    const double value = std::trunc(StrToFloatDefEx(S, 0));
    // The original wrapped larger values into 32 bits and wrote the wrong number.
    if (value < 0 || value > 2147483647.0)
        return QString();
    // The fraction is already cut off and the range checked, so the digits carry no sign or point.
    // At most ten digits remain, which makes four groups, and the index into the group words
    // reaches 3, Milliarde.
    const QString digits = QString::number(qint64(value));

    QStringList entries;
    int groupIndex = 0;
    // Walks from the right in steps of three; the leftmost group may be shorter. "2000015" is read
    // as "015", "000" and "2": the middle group is skipped, and the result is "zwei Millionen
    // fünfzehn" with two blanks after it.
    for (qsizetype end = digits.size(); end > 0; end -= 3, ++groupIndex) {
        const qsizetype start = std::max<qsizetype>(0, end - 3);
        const int group = digits.mid(start, end - start).toInt();
        if (group == 0 && value != 0)
            continue;
        QString word = QString::fromLatin1(kGroupWords[groupIndex]);
        // The plural follows from the last letter: Milliarde takes "n", Million takes "en", and
        // Tausend, ending in "d", stays as it is, as does the empty word of the units group.
        if (group != 1) {
            if (word.endsWith(u'e'))
                word += u'n';
            else if (word.endsWith(u'n'))
                word += QStringLiteral("en");
        }
        // Groups come lowest first, so each is put in front. The units group has an empty group
        // word but still gets the blank before it, hence its second blank at the end.
        entries.prepend(groupInWords(group, groupIndex == 1, groupIndex == 0) + u' ' + word);
    }
    QString result;
    for (const QString& entry : entries)
        result += entry + u' ';
    return result;
}

// Removes one pair at most: "a\r\n\r\n" keeps its first break. A text that is just CR LF is longer
// than one character and becomes empty.
QString RemoveTrailingCRLF(const QString& S) {
    return S.size() > 1 && S.endsWith(CRLF) ? S.chopped(2) : S;
}

AnsiString RemoveTrailingCRLFA(const AnsiString& S) {
    return S.size() > 1 && S.bytes().endsWith("\r\n") ? S.left(S.size() - 2) : S;
}

// A text that consists of C alone is kept, since it is not longer than one character: "," stays
// ",", while "a,," becomes "a,".
QString RemoveTrailingChar(const QString& S, QChar C) {
    return S.size() > 1 && S.endsWith(C) ? S.chopped(1) : S;
}

AnsiString RemoveTrailingCharA(const AnsiString& S, char C) {
    return S.size() > 1 && S.bytes().endsWith(C) ? S.left(S.size() - 1) : S;
}

AnsiString StripTrailingCharA(const AnsiString& S, char C) {
    return RemoveTrailingCharA(S, C);
}

QString RemoveChars(const QString& S, const QString& Chars) {
    QString result;
    result.reserve(S.size());
    for (QChar c : S) {
        if (!Chars.contains(c))
            result.append(c);
    }
    return result;
}

QString EscapeControlCharacters(const QString& S) {
    const auto isControl = [](QChar c) {
        return c.unicode() < 0x20 || (c.unicode() >= 0x7f && c.unicode() < 0xa0);
    };
    // Text without control characters is returned as it is, without building a copy character by
    // character.
    if (std::none_of(S.begin(), S.end(), isControl))
        return S;
    QString result;
    result.reserve(S.size() + 16);
    for (QChar c : S) {
        // Two digits are always enough, as the largest character escaped is 0x9F; the fill
        // character turns a line feed into "\x0a" rather than "\x a".
        if (isControl(c))
            result += QStringLiteral("\\x%1").arg(uint(c.unicode()), 2, 16, QLatin1Char('0'));
        else
            result.append(c);
    }
    return result;
}

bool MatchesWildcard(const QString& S, const QString& Mask) {
    if (Mask == QStringLiteral("?"))
        return S.contains(u'?');
    qsizetype s = 0;
    qsizetype m = 0;
    qsizetype starMask = -1;
    qsizetype starText = 0;
    // Compares from left to right and remembers only the last "*". On a mismatch the run of that
    // star grows by one character and the mask resumes right behind it. For "abcbd" and "a*bd" the
    // first "b" fits but "c" is not "d", so the star takes over "b", then "c", and the second "b"
    // leads to the match.
    while (s < S.size()) {
        // The star is tested before the literal comparison, so that a "*" in the text itself
        // cannot use up the star of the mask as a plain character.
        if (m < Mask.size() && Mask[m] == u'*') {
            starMask = m++;
            starText = s;
        } else if (m < Mask.size() && (Mask[m] == u'?' || Mask[m] == S[s])) {
            ++m;
            ++s;
        } else if (starMask >= 0) {
            m = starMask + 1;
            s = ++starText;
        } else {
            return false;
        }
    }
    // Stars left over at the end match the empty run; anything else left in the mask means that
    // the text was too short.
    while (m < Mask.size() && Mask[m] == u'*')
        ++m;
    return m == Mask.size();
}

// One pass without a text per step: a search folds every cell of a tree.
void UmlautUpperCaseInto(const QString& S, QString& Out) {
    const qsizetype n = S.size();
    const QChar* s = S.constData();
    // The ASCII start of the text is written in place, the rest appended.
    Out.resize(n);
    // Taken after the resize, which may move the memory; the pointer is not used again once
    // characters are appended.
    QChar* out = Out.data();
    qsizetype i = 0;
    for (; i < n && s[i].unicode() < 0x80; ++i) {
        const char16_t c = s[i].unicode();
        out[i] = QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c);
    }
    if (i == n)
        return;
    // Cuts Out back to the ASCII part written so far, since append continues at the current end.
    // "Müller" keeps "M", then gets "UE" and "LLER".
    Out.resize(i);
    for (; i < n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0x80) {
            Out.append(QChar(c >= u'a' && c <= u'z' ? char16_t(c - 32) : c));
            continue;
        }
        if (s[i].isHighSurrogate() && i + 1 < n && s[i + 1].isLowSurrogate()) {
            const char32_t mapped = QChar::toUpper(QChar::surrogateToUcs4(s[i], s[i + 1]));
            Out.append(QChar::highSurrogate(mapped));
            Out.append(QChar::lowSurrogate(mapped));
            ++i;
            continue;
        }
        const char32_t mapped = QChar::toUpper(char32_t(c));
        const QChar upper = mapped > 0xFFFF ? s[i] : QChar(char16_t(mapped));
        // Tested after upper-casing, so one comparison covers both "ä" and "Ä".
        if (upper == u'Ä')
            Out.append(QLatin1String("AE"));
        else if (upper == u'Ö')
            Out.append(QLatin1String("OE"));
        else if (upper == u'Ü')
            Out.append(QLatin1String("UE"));
        else
            Out.append(upper);
    }
}

QString UmlautUpperCase(const QString& S) {
    QString upper;
    UmlautUpperCaseInto(S, upper);
    return upper;
}

bool MatchesMaskUmlaut(const QString& S, const QString& Mask) {
    if (Mask.isEmpty())
        return true;
    return MatchesWildcard(UmlautUpperCase(S), UmlautUpperCase(Mask));
}

QString ShiftStateToStr(int Shift) {
    // The output order is Shift, Ctrl, Alt, unlike the order of the bits, so 4 is tested before 2:
    // a Shift of 5 gives "True,True,False".
    return BoolToTrueFalse(Shift & 1) + u',' + BoolToTrueFalse(Shift & 4) + u',' + BoolToTrueFalse(Shift & 2);
}

QString EncodeBase64Str(const QString& S) {
    return EncodeBase64Str(AnsiString(S).bytes());
}

QString EncodeBase64Str(const QByteArray& S) {
    constexpr int kLineLength = 76;
    // The buffer starts uninitialised and has to be filled exactly, so the length calculation and
    // the encoder must be given the same line length. 60 bytes make 80 characters, which with one
    // CR LF after the 76th come to 82.
    QString result(Base64EncodedLength(S.size(), kLineLength), Qt::Uninitialized);
    // Called while the fresh buffer is still unwritten; the size is passed in bytes, two for each
    // QChar.
    AdviseHugePages(result.data(), result.size() * qsizetype(sizeof(QChar)));
    Base64EncodeTo(S, reinterpret_cast<char16_t*>(result.data()), kLineLength);
    return result;
}

QByteArray DecodeBase64StrA(const QByteArray& S) {
    return Base64DecodeLenient(S);
}

} // namespace korvanta
