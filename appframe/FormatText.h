#pragma once

#include <QString>

#include <initializer_list>
#include <span>
#include <variant>

namespace korvanta {

// One argument of FormatText: a text, an integer or a floating-point value.
class TFormatArg {
public:
    TFormatArg(const QString& Value) : m_value(Value) {}
    TFormatArg(const char* Utf8Value) : m_value(QString::fromUtf8(Utf8Value)) {}
    TFormatArg(int Value) : m_value(qint64(Value)) {}
    TFormatArg(qint64 Value) : m_value(Value) {}
    TFormatArg(double Value) : m_value(Value) {}
    // A Boolean would silently become 0 or 1.
    TFormatArg(bool) = delete;

    const std::variant<QString, qint64, double>& Value() const { return m_value; }

private:
    std::variant<QString, qint64, double> m_value;
};

using TFormatArgs = std::initializer_list<TFormatArg>;

// Formats Pattern with Args by the original run time's rules, for texts that come from data (the
// word lists): "%" [index ":"] ["-"] [width] ["." precision] type, "*" taking width, precision or
// index from an integer argument, "%%" for "%".
//   d u    integer (precision: least digits)      x   integer in upper-case hex
//   f      fixed, precision decimals (default 2)  n   the same with thousand separators
//   e      scientific (precision: significant digits, default 15)
//   g      general (precision: significant digits, default 15)
//   s      text; integers and floats give their text form (precision: most characters)
// Numbers use the separators of the program's format settings. A float placeholder takes an
// integer too. The pattern is data, never trusted: a placeholder that does not fit (no argument
// left, an argument of the wrong kind, an unknown type, a width or precision above 1000) is left
// as it stands; an argument of the wrong kind still counts as used, so the placeholders after it
// keep their arguments. Nothing is ever read past Args.
QString FormatText(const QString& Pattern, std::span<const TFormatArg> Args);
inline QString FormatText(const QString& Pattern, TFormatArgs Args) {
    return FormatText(Pattern, std::span<const TFormatArg>(Args.begin(), Args.size()));
}

} // namespace korvanta
