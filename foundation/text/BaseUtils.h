#pragma once

#include <QString>

#include <functional>

// Integer text with a default, tolerant float parsing, comma-to-point and integer text. Parsing
// never raises: a fault gives the caller's default.
namespace korvanta {

struct TFormatSettings;

// A placeholder that callers invoke in empty branches.
inline void NoOperation() {}

// A system sound by its number, as a message box's icon type gives it: 0 the default sound, 0x10
// error, 0x20 question, 0x30 warning, 0x40 information, -1 the simple beep. The GUI programs
// install the handler (the desktop's sound theme, platform/sound); without one the call does
// nothing.
void SignalBeep(int Sound = 0);
void SetBeepHandler(std::function<void(int Sound)> handler);

// Every "," replaced by ".".
QString CommaToPoint(const QString& S);

// The integer syntax of the original's run time: leading blanks, an optional sign, then decimal
// digits or a hexadecimal number after "$", "x", "X", "0x" or "0X". The whole text must be read.
// Decimal values must fit a signed 32-bit integer; hexadecimal ones may use all 32 bits, values from
// 80000000h on come back negative. Empty text, any other character or an overflow gives Default.
qint32 StrToLongDef(const QString& S, qint32 Default);
// The same syntax; false instead of a default. The 64-bit form takes decimal values of 64 bits
// and hexadecimal ones of up to 16 digits.
bool TryStrToLong(const QString& S, qint32& Value);
// The run time's strict form of the same syntax: raises EConvertError for a text that is no number.
qint32 StrToInt(const QString& S);
bool TryStrToInt64(const QString& S, qint64& Value);

// The value of a hexadecimal digit (0-9, a-f, A-F); -1 for any other character. A char passed in
// stays below 0x80 or lands above 0xFF00, so bytes convert without a cast.
int HexDigitValue(char16_t c);

// N in decimal, "-" for negative values, no grouping.
QString LongToStr(qint64 N);

// Tolerant reading of a number typed in the program's format settings: every character other than
// "*+,-./" and the digits is dropped (so "1e3" reads as 13), thousand separators are dropped when
// the text holds the decimal separator, "," becomes "." and the rest must read as
// [sign] digits [. digits]. Anything else gives Default.
double StrToFloatDefEx(const QString& S, double Default);

// The run time's strict float conversion: blanks around, an optional sign, digits with the
// settings' decimal separator (no grouping), an optional exponent "E[sign]digits". False for
// anything else and for values beyond the double range.
bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& Settings);

} // namespace korvanta
