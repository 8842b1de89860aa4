#pragma once

#include "text/AnsiString.h"

#include <QString>

// Float text with a number of decimals, point-decimal text for files and scripts, money text and
// the reading of money amounts. Separators and currency come from the program's format settings
// (FormatSettings.h) at the moment of each call.
namespace korvanta {

struct TFormatSettings;

// Decimals of money text.
inline int MoneyDecimals = 2;
// Money text in the currency format of the format settings.
inline bool MoneyWithCurrency = true;

// X in fixed notation with Decimals decimals, rounded half away from zero, the current decimal
// separator, no grouping. With StripZeros (and Decimals above 0) trailing zeros go, then a trailing
// decimal separator. The first argument has no effect (callers pass 10). Decimals is kept within
// 0 to 18, as the original's formatting did not go further.
QString FloatToStrDecimals(int Ignored, int Decimals, bool StripZeros, double X);

// X in the run time's general form: up to 15 significant digits, fixed notation for magnitudes
// from 0.00001 below 10^15, else "1,5E-7" / "1E20"; the decimal separator of Settings.
QString FloatToStr(double X, const TFormatSettings& Settings);
// The same text where fifteen digits hold X exactly; otherwise as many digits (up to 17) as it
// takes to read back the same double. For data that must survive a write and a read.
QString FloatToStrExact(double X, const TFormatSettings& Settings);

// X with 9 decimals, right-aligned to at least 8 characters ("%8.9f").
QString FloatToStrFull(double X);

// FloatToStrDecimals without stripping, with "." as decimal point whatever the settings say.
QString FloatToPointStr(int Decimals, double X);

// X with Decimals decimals (0 to 18) in the money format of the format settings ("%m"): the
// currency string placed and the sign shown as CurrencyFormat and NegCurrFormat say, as Windows'
// locale numbers them ("-1.234,50 €" on German settings).
QString CurrencyText(double X, int Decimals);

// Empty text for 0 when EmptyForZero; otherwise X in the currency format ("1.234,50 €" on German
// settings), or with MoneyWithCurrency off the plain two-decimal text.
AnsiString FloatToMoneyStr(bool EmptyForZero, double X);

// Value through a number format of the original's run time: up to three sections split by ";"
// (positive, negative, zero; an empty or missing one is served by the first, which then puts "-"
// before a negative value); "0" a digit always shown, "#" a digit shown when it counts, "." the
// place of the decimal separator, "," anywhere thousands grouping, "E+"/"E-" with "0"s the
// exponent, text in double or single quotes as it stands, every other character itself. An empty
// section and values of 10^18 and more take FloatToStr's general form. Rounds half away from zero
// on the double's exact value; separators from the program's format settings.
QString FormatFloat(const QString& Format, double Value);

// Reads a money amount as users type it: an "SFR"/"ÖS" currency prefix and the currency string are
// dropped, the sign stays. The text is cut at "*", "+", "-" and "/" only to normalise each part;
// no arithmetic is done, so "10+5" reads as 0. Empty text gives Default.
double StrToMoneyDef(const QString& S, double Default);

// Occurrences of C in S; with IgnoreCase S is upper-cased by the locale and C, when it is "a" to
// "z", in ASCII.
qint32 CountChar(QChar C, const QString& S, bool IgnoreCase);

} // namespace korvanta
