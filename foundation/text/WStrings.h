#pragma once

#include "text/AnsiString.h"

#include <QString>

// Substring search, count and replace, fixed-length and repeated text, character filters, the
// character codes of xDT files and random text. Positions are 1-based, as callers computed them.
// The tokenizer lives in Tokenizer.h.
namespace korvanta {

QString SpaceString(qint32 N);
QString RepeatStr(const QString& S, qint32 N);
// The first / last N characters; all of S when N exceeds its length.
QString LeftPart(const QString& S, qint32 N);
QString RightPart(const QString& S, qint32 N);
// S cut to N characters or filled on the right with Fill up to N.
QString FixLength(const QString& S, qint32 N, QChar Fill);

// False for an empty set.
bool IsCharInStr(QChar C, const QString& Set);
// S with only the characters that occur / do not occur in Set, order kept.
QString KeepChars(const QString& Set, const QString& S);
QString DropChars(const QString& Set, const QString& S);

// Searches Sub in S from Pos; on a hit returns its start and sets Pos just behind it, on a miss
// (or an empty Sub) returns 0 and leaves Pos alone.
qint32 FindSubStrFrom(const QString& S, const QString& Sub, qint32& Pos);
// Non-overlapping occurrences of Sub in S from position Offset + 1 (from 1 for a negative Offset).
qint32 CountSubStr(const QString& Sub, const QString& S, qint32 Offset);
// Start of the N-th non-overlapping occurrence from Offset + 1 (N of 0 or less: the last); 0 when
// there are fewer.
qint32 PosNthSubStr(const QString& Sub, const QString& S, qint32 N, qint32 Offset);
// Replaces occurrences of Old from occurrence number StartAt (1 or less: the first) on, at most
// MaxCount of them (0 or less: all). An empty Old leaves S unchanged.
QString ReplaceSubStrEx(const QString& S, const QString& Old, const QString& New, qint32 StartAt,
                        qint32 MaxCount);

// Replaces each character of S found in FromChars by the character at the same place of ToChars,
// which is filled up with its own last character to the length of FromChars. Without
// FirstMatchOnly a replaced character is tested against the later pairs too, so replacements
// chain. Any empty argument leaves S unchanged.
AnsiString TranslateChars(const AnsiString& FromChars, const AnsiString& S, const AnsiString& ToChars,
                          bool FirstMatchOnly);

// The character code of an xDT file. Stored as its ordinal: new codes go to the end.
enum TCharCode : int { ccASCII7, ccASCII8, ccISO8859, ccAutoDetect, ccISO8859_15 };

// Text read from an xDT file (its bytes taken as the ANSI code page) to ANSI text, and back:
// ccASCII7 is the German 7-bit code of DIN 66003 ("[" "\" "]" "{" "|" "}" "~" for Ä Ö Ü ä ö ü ß),
// ccASCII8 code page 437, ccISO8859 the ANSI characters themselves, ccISO8859_15 those with the
// eight characters € Š š Ž ž Œ œ Ÿ at their ISO 8859-15 places. Each character is replaced at most
// once, so lengths stay; a character the code lacks passes unchanged. ccAutoDetect, which names no
// code, gives empty text.
QString CharCodeToAnsi(const QString& S, TCharCode Code);
QString AnsiToCharCode(const QString& S, TCharCode Code);
// S with every character that a file in Code cannot carry transliterated (TransliterateForCharSet:
// "é" becomes "e" in the 7-bit code), "?" where none fits, so that what is written reads back as
// itself, never as another character. ccISO8859 is ISO 8859-1 here: the ANSI code page's
// characters 80h to 9Fh are not part of it. ccAutoDetect keeps every character of the code page.
QString ReplaceCharsMissingInCharCode(const QString& S, TCharCode Code);

// Count random characters with codes from the low byte of FirstChar to that of LastChar (swapped
// when the first is larger). Not for secrets: keys, tokens and passwords come from the crypto
// library's generator.
QString RandomString(qint32 Count, QChar FirstChar, QChar LastChar);

} // namespace korvanta
