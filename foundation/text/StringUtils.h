#pragma once

#include "text/AnsiString.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// The German-flavoured text routines of the program, and the case and trim helpers that the
// original took from its run time. Casing keeps one character for one (ß stays ß), so positions
// computed on the upper-cased text hold for the original.
namespace korvanta {

inline const QString CRLF = QStringLiteral("\r\n");

// The global words: German until the language manager replaces them with the words of the
// Library word list at start, after the word lists are loaded. Written on the main thread before
// other threads run.
inline QString JaUpperWord = QStringLiteral("JA");
inline QString NeinUpperWord = QStringLiteral("NEIN");
inline QString JaWord = QStringLiteral("Ja");
inline QString NeinWord = QStringLiteral("Nein");
inline QString UndWord = QStringLiteral("und");
inline QString OderWord = QStringLiteral("oder");
inline QString UndCapitalWord = QStringLiteral("Und");
inline QString OderCapitalWord = QStringLiteral("Oder");

// "a" to "z" upper-cased, every other character kept (the original's UpperCase / LowerCase).
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);

// Upper- / lower-cased by the locale's letter rules, one character for one. The 8-bit forms keep
// a byte whose other case the ANSI code page lacks (µ stays µ).
QString AnsiUpperCase(const QString& S);
QString AnsiLowerCase(const QString& S);
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);

// A string list's text: every line followed by CR LF.
QString LinesToText(const QStringList& Lines);
// The lines of a string list's text, split at CR LF, CR or LF; a line break at the end starts no
// further line.
QStringList TextToLines(const QString& Text);

// Blanks and control characters (U+0000 to U+0020) cut from both ends, as the original's Trim.
QString Trim(const QString& S);

// True when S, upper-cased in ASCII, is the upper-case yes word (JaUpperWord) or one of the
// program's fixed yes words: "JA", "WAHR", "YES", "JAU", "J", "VONMIRAUS", "TRUE", "AKTIV", "1".
// The one tolerant reading of a Boolean from text.
bool IsJaText(const QString& S);
inline bool StrToBoolean(const QString& S) {
    return IsJaText(S);
}

// Case-insensitive equality by the locale's letter rules.
bool SameTextA(const AnsiString& A, const AnsiString& B);

// ä ö ü Ä Ö Ü ß written as ae oe ue Ae Oe Ue ss.
QString ReplaceUmlauts(const QString& S);

// S cut to Len characters, then filled with Fill on the right / left up to Len.
QString PadRightChar(QChar Fill, qint32 Len, const QString& S);
QString PadLeftChar(QChar Fill, qint32 Len, const QString& S);
AnsiString PadRightChar(char Fill, qint32 Len, const AnsiString& S);
AnsiString PadLeftChar(char Fill, qint32 Len, const AnsiString& S);

// True when one character is a letter (umlauts count).
bool HasAlphaChar(const QString& S);

inline QString BoolToTrueFalse(bool B) {
    return B ? QStringLiteral("True") : QStringLiteral("False");
}
inline QString BooleanToStr(bool B) {
    return BoolToTrueFalse(B);
}
inline QString ChooseStr(bool B, const QString& A, const QString& C) {
    return B ? A : C;
}
// The yes word ("Ja") when Value is 1; otherwise the no word ("Nein"), or empty text with KeepEmpty.
QString BoolToJaNein(qint32 Value, bool KeepEmpty);

// "1 " + Singular for 1, else N + " " + Plural (0 takes the plural).
QString CountWithNoun(qint32 N, const QString& Singular, const QString& Plural);
// "Street, ZipCode City" with the empty parts and their separators left out: an address without
// street shows "ZipCode City", one without anything shows nothing (not ",").
QString AddressText(const QString& Street, const QString& ZipCode, const QString& City);
// S between apostrophes; inner apostrophes are not doubled.
QString ApostropheQuoted(const QString& S);

// Character-class tests; each is true for empty text. IsNumericStr allows "+", "-", ".", the digits
// and the decimal separator; IsMoneyStr also blanks, the first character of the currency string
// and the euro sign.
bool IsNumericStr(const QString& S);
bool IsDigitsOnly(const QString& S);
bool IsMoneyStr(const QString& S);

// The integer part of the number in S in German words, for amounts on forms:
// "123" gives "hundertdreiundzwanzig  ", "1001000" "eine Million ein Tausend ". Each group of three
// digits is followed by one blank, the units group by two. Negative numbers and numbers beyond the
// signed 32-bit range give empty text.
QString NumberToGermanWords(const QString& S);

// Drop one final CR LF pair / one final C, when S is longer than one character.
QString RemoveTrailingCRLF(const QString& S);
AnsiString RemoveTrailingCRLFA(const AnsiString& S);
QString RemoveTrailingChar(const QString& S, QChar C);
AnsiString RemoveTrailingCharA(const AnsiString& S, char C);
AnsiString StripTrailingCharA(const AnsiString& S, char C);

// S without any character that occurs in Chars.
QString RemoveChars(const QString& S, const QString& Chars);

// Outside text fit for a report line: every control character (U+0000 to U+001F, U+007F and
// U+0080 to U+009F, line breaks included) written as "\x" and two lower-case hex digits, so that
// a terminal or the journal shows it instead of acting on it: ESC gives "\x1b".
QString EscapeControlCharacters(const QString& S);

// Case-sensitive match of the whole text: "*" any run (also none), "?" one character. The mask "?"
// alone is true when S contains a "?" (the search bars' way to look for the character itself).
bool MatchesWildcard(const QString& S, const QString& Mask);
// True for an empty mask; otherwise MatchesWildcard of both texts' UmlautUpperCase.
bool MatchesMaskUmlaut(const QString& S, const QString& Mask);
// S upper-cased with Ä Ö Ü written as AE OE UE: how MatchesMaskUmlaut compares. Searches over many
// rows prepare their texts with it once.
QString UmlautUpperCase(const QString& S);
// The same into Out, whose memory is used again.
void UmlautUpperCaseInto(const QString& S, QString& Out);

// "True"/"False" for Shift, Ctrl and Alt, joined by ",". Shift is the bit image of the original's
// shift-state set: 1 Shift, 2 Alt, 4 Ctrl.
QString ShiftStateToStr(int Shift);

// MIME Base64 (RFC 2045): lines of 76 characters separated by CR LF, no line break at the end. The
// text form encodes the bytes of S in the ANSI code page.
QString EncodeBase64Str(const QString& S);
QString EncodeBase64Str(const QByteArray& S);
// MIME decoding: characters outside the alphabet (line breaks, blanks) are passed over; the first
// "=" ends the data.
QByteArray DecodeBase64StrA(const QByteArray& S);

} // namespace korvanta
