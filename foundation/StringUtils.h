#pragma once

#include "AnsiString.h"

#include <QString>

// The German-flavoured text routines of the program, and the case and trim helpers that the
// original took from its run time. Casing keeps one character for one (ß stays ß), so positions
// computed on the upper-cased text hold for the original.
namespace korvanta {

// "a" to "z" upper-cased, every other character kept (the original's UpperCase / LowerCase).
QString UpperCase(const QString& S);
QString LowerCase(const QString& S);

// Upper- / lower-cased by the locale's letter rules, one character for one. The 8-bit forms keep
// a byte whose other case the ANSI code page lacks (µ stays µ).
QString AnsiUpperCase(const QString& S);
QString AnsiLowerCase(const QString& S);
AnsiString AnsiUpperCase(const AnsiString& S);
AnsiString AnsiLowerCase(const AnsiString& S);

// Blanks and control characters (U+0000 to U+0020) cut from both ends, as the original's Trim.
QString Trim(const QString& S);

// True when S, upper-cased in ASCII, is one of the program's yes words: "JA", "WAHR", "YES",
// "JAU", "J", "VONMIRAUS", "TRUE", "AKTIV", "1". The one tolerant reading of a Boolean from text.
bool IsJaText(const QString& S);
inline bool StrToBoolean(const QString& S) {
    return IsJaText(S);
}

} // namespace korvanta
