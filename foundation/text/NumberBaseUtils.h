#pragma once

#include <QString>

// Conversions of numbers written as text between decimal, hexadecimal, binary and the bases 2 to
// 36, as the script language's built-ins and the colour picker use them. The routines keep the
// original's quirks exactly (stored scripts and forms rely on the values): digits are never checked
// against the base, only upper-case letters are digits, and nothing raises.
//
//   HexToDecStr(u"FFFFFFFFFFFFFFFF"_s)   // "18446744073709551615"
//   BaseStrToInt(u"ff"_s, 16)            // -17: a lower-case letter counts -1 per place
namespace korvanta {

// The sum of two texts of decimal digits, the shorter padded with "0" on the left (so leading
// zeros stay: "007" + "3" is "010"). Characters count with their code - 48, unchecked.
QString AddDecimalStr(const QString& A, const QString& B);
// The value of S in Base (2 to 36; else -1): each character counts its place in
// "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ", a character not in it -1. Rounded, halves to even, to
// its low 32 bits; a sum beyond 64 bits gives 0.
qint32 BaseStrToInt(const QString& S, int Base);
// Value in Base (2 to 36); "0" for a value of 0 or below and for any other base.
QString IntToBaseStr(qint32 Value, int Base);
// Four binary digits per hexadecimal digit, padded on the left; characters count with their code -
// 48, unchecked (so they may give letters beyond "F").
QString BinToHex(const QString& S);
// Every "1" sets the bit of its distance from the last character, taken modulo 32, of a text whose
// length counts modulo 256.
qint32 BinToInt(const QString& S);
// Exactly Width (1 to 255) binary digits, bit i mod 32 at position Width - i.
QString IntToBinDigits(qint32 Value, int Width);
// The 32 binary digits of Value without leading zeros; 0 gives the empty text.
QString IntToBin(qint32 Value);
// The exact decimal text of a hexadecimal text of any length: "0".."9" count code - 48, every other
// character code - 55 ("a" counts 42); a character worth 0 or less adds nothing. "0" when nothing
// is added.
QString HexToDecStr(const QString& S);
// HexToDecStr read as a 32-bit integer (0 when it does not fit), in binary without leading zeros.
QString HexToBin(const QString& S);

} // namespace korvanta
