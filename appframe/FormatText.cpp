/*
 * Builds a text from a pattern with placeholders of the form %[index:][-][width][.precision]type
 * and a list of integer, floating-point or string arguments. FormatText scans the pattern once and
 * keeps one position in the arguments, which an index sets and each "*" or placeholder moves on.
 * formatOne converts the argument by its type letter. A placeholder that cannot be filled is
 * copied to the result as written, so bad input raises no error here. Decimal and thousand
 * separators come from FormatSettings().
 */
#include "FormatText.h"

#include "text/FormatSettings.h"
#include "text/FormatUtils.h"

#include <cmath>
#include <optional>

namespace korvanta {

namespace {

// Bounds what a text from data can make us build.
constexpr int MaxWidthOrPrecision = 1000;

// Has to list the same letters as the switch in formatOne, whose default branch treats any other
// letter as "s".
bool isTypeChar(QChar c) {
    switch (c.toLower().unicode()) {
    case u'd':
    case u'u':
    case u'x':
    case u'e':
    case u'f':
    case u'g':
    case u'n':
    case u's':
        return true;
    default:
        return false;
    }
}

// A floating-point argument is refused, not rounded, so 3.0 does not fit "%d".
std::optional<qint64> asInteger(const TFormatArg& arg) {
    if (const auto* i = std::get_if<qint64>(&arg.Value()))
        return *i;
    return std::nullopt;
}

// Integers are widened, so "%f" accepts 5 as well as 5.0.
std::optional<double> asFloat(const TFormatArg& arg) {
    if (const auto* d = std::get_if<double>(&arg.Value()))
        return *d;
    if (const auto* i = std::get_if<qint64>(&arg.Value()))
        return double(*i);
    return std::nullopt;
}

// An Int32 prints as the 32-bit pattern, as the original's Integer did.
quint64 unsignedOf(qint64 v) {
    // So -1 gives 4294967295, while -3000000000, below the 32-bit range, keeps its 64-bit pattern.
    if (v < 0 && v >= INT32_MIN)
        return quint32(qint32(v));
    return quint64(v);
}

// Only ever lengthens: 7 with precision 3 gives 007, and 12345 stays whole.
QString zeroPadded(QString digits, int precision) {
    return digits.size() < precision ? QString(precision - digits.size(), u'0') + digits : digits;
}

// Expects fixed notation that already uses the decimal separator of FormatSettings(). Sign and
// fraction are set aside, and only the digits between them are grouped.
QString grouped(const QString& fixed) {
    const TFormatSettings& fs = FormatSettings();
    const bool negative = fixed.startsWith(u'-');
    const qsizetype start = negative ? 1 : 0;
    qsizetype end = fixed.indexOf(fs.DecimalSeparator);
    if (end < 0)
        end = fixed.size();
    QString out = fixed.mid(end);
    // Goes from the last whole digit to the left. The separator is added just before a fourth,
    // seventh or later digit, so 123456 gets one and none lands in front.
    for (qsizetype i = end, n = 0; i > start; --i, ++n) {
        if (n > 0 && n % 3 == 0)
            out.prepend(fs.ThousandSeparator);
        out.prepend(fixed[i - 1]);
    }
    return negative ? u'-' + out : out;
}

QString scientific(double v, int precision) {
    if (!std::isfinite(v))
        return FloatToStr(v, FormatSettings());
    // Precision counts significant digits, hence one less after the point: 1234.5 with precision 3
    // gives 1.23E+003, with the local decimal separator.
    precision = std::clamp(precision, 1, 18);
    QString text = QString::number(v, 'E', precision - 1);
    // The original writes at least three exponent digits: 1,5E+003.
    const qsizetype e = text.indexOf(u'E');
    // Skips the E and the sign, which Qt writes for positive exponents too.
    QString exponent = text.mid(e + 2);
    text = text.left(e + 2) + zeroPadded(exponent, 3);
    return text.replace(u'.', FormatSettings().DecimalSeparator);
}

QString general(double v, std::optional<int> precision) {
    // Rounds by way of a text: 1234.5678 with precision 6 becomes 1234.57. A precision of 0 or
    // from 15 up leaves the value alone.
    if (precision && *precision > 0 && *precision < 15 && std::isfinite(v))
        v = QString::number(v, 'g', *precision).toDouble();
    return FloatToStr(v, FormatSettings());
}

// The text of one placeholder, or nothing when the argument does not fit its type.
std::optional<QString> formatOne(QChar type, const TFormatArg& arg, std::optional<int> precision) {
    switch (type.toLower().unicode()) {
    case u'd': {
        const auto v = asInteger(arg);
        if (!v)
            return std::nullopt;
        // The magnitude is taken as unsigned, because negating the smallest qint64 would overflow.
        // The zeros go between sign and digits: -5 with precision 3 gives -005.
        const QString digits =
            zeroPadded(QString::number(quint64(*v < 0 ? -quint64(*v) : quint64(*v))), precision.value_or(0));
        return *v < 0 ? u'-' + digits : digits;
    }
    case u'u': {
        const auto v = asInteger(arg);
        if (!v)
            return std::nullopt;
        return zeroPadded(QString::number(unsignedOf(*v)), precision.value_or(0));
    }
    case u'x': {
        const auto v = asInteger(arg);
        if (!v)
            return std::nullopt;
        return zeroPadded(QString::number(unsignedOf(*v), 16).toUpper(), precision.value_or(0));
    }
    case u'f':
    case u'n': {
        const auto v = asFloat(arg);
        if (!v)
            return std::nullopt;
        const QString fixed = FloatToStrDecimals(10, precision.value_or(2), false, *v);
        return type.toLower() == u'n' ? grouped(fixed) : fixed;
    }
    case u'e': {
        const auto v = asFloat(arg);
        if (!v)
            return std::nullopt;
        return scientific(*v, precision.value_or(15));
    }
    case u'g': {
        const auto v = asFloat(arg);
        if (!v)
            return std::nullopt;
        return general(*v, precision);
    }
    default: { // s
        QString text;
        if (const auto* s = std::get_if<QString>(&arg.Value()))
            text = *s;
        else if (const auto* i = std::get_if<qint64>(&arg.Value()))
            text = QString::number(*i);
        else
            text = FloatToStr(std::get<double>(arg.Value()), FormatSettings());
        // Here precision is a maximum length, for numbers as well: "abcdef" with precision 3 gives
        // "abc".
        return precision ? text.left(*precision) : text;
    }
    }
}

} // namespace

QString FormatText(const QString& Pattern, std::span<const TFormatArg> Args) {
    QString out;
    out.reserve(Pattern.size());
    std::size_t next = 0;
    const qsizetype n = Pattern.size();
    qsizetype i = 0;
    while (i < n) {
        if (Pattern[i] != u'%') {
            out += Pattern[i++];
            continue;
        }
        const qsizetype start = i++;
        if (i < n && Pattern[i] == u'%') {
            out += u'%';
            ++i;
            continue;
        }

        // Digits, capped; -1 when there are none, MaxWidthOrPrecision + 1 when too many.
        auto digits = [&](qsizetype& pos) {
            // The cap keeps a long run of digits from overflowing the int, yet the whole run is
            // still consumed. Digits of other scripts are not accepted.
            int value = -1;
            while (pos < n && Pattern[pos].isDigit() && Pattern[pos].unicode() < 128) {
                value = std::min((value < 0 ? 0 : value) * 10 + (Pattern[pos].unicode() - '0'),
                                 MaxWidthOrPrecision + 1);
                ++pos;
            }
            return value;
        };
        // Once false it stays so for this placeholder, but scanning goes on to its type letter so
        // that the whole of it can be copied.
        bool fits = true;
        // Width or precision: digits, or "*" taking an integer argument.
        auto number = [&](qsizetype& pos) -> int {
            if (pos < n && Pattern[pos] == u'*') {
                ++pos;
                if (next >= Args.size()) {
                    fits = false;
                    return -1;
                }
                // The argument is used up even when its value is refused. "%*d" with 5 and 42
                // takes 5 as the width and prints 42 after three spaces.
                const auto v = asInteger(Args[next++]);
                if (!v || *v < 0 || *v > MaxWidthOrPrecision) {
                    fits = false;
                    return -1;
                }
                return int(*v);
            }
            return digits(pos);
        };

        // Leading digits may be an index or a width, and only a colon tells. Without one, i has
        // not moved and the digits are read again as the width. After "%1:s" the next placeholder
        // goes on with argument 2.
        qsizetype pos = i;
        const int index = digits(pos);
        if (index >= 0 && pos < n && Pattern[pos] == u':') {
            next = std::size_t(index);
            i = pos + 1;
        }
        const bool leftJustify = i < n && Pattern[i] == u'-';
        if (leftJustify)
            ++i;
        const int width = number(i);
        std::optional<int> precision;
        if (i < n && Pattern[i] == u'.') {
            ++i;
            // A point without digits means precision 0, which differs from no precision: "%.f"
            // gives no decimals, "%f" gives two.
            precision = std::max(number(i), 0);
        }
        if (i >= n || !isTypeChar(Pattern[i])) {
            // Not a placeholder we know: the text stays as it is, a letter with it.
            if (i < n && Pattern[i].isLetter())
                ++i;
            out += Pattern.mid(start, i - start);
            continue;
        }
        const QChar type = Pattern[i++];
        if (width > MaxWidthOrPrecision || precision.value_or(0) > MaxWidthOrPrecision)
            fits = false;
        std::optional<QString> text;
        if (fits && next < Args.size())
            text = formatOne(type, Args[next], precision);
        // An argument of the wrong kind is passed over too, so the following placeholders keep
        // their own arguments.
        if (next < Args.size())
            ++next;
        if (!fits || !text) {
            out += Pattern.mid(start, i - start);
            continue;
        }
        // Width only pads with spaces and never cuts. It is -1 when absent, which is below any
        // length.
        if (width > text->size())
            *text = leftJustify ? text->leftJustified(width) : text->rightJustified(width);
        out += *text;
    }
    return out;
}

} // namespace korvanta
