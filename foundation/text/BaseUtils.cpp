/*
 * Converts text to integers and floating-point numbers under fixed syntax rules, with small
 * helpers for hex digits, commas and a replaceable beep handler. The integer functions share one
 * parser that is told the width of the result; the Try forms report failure by their return value,
 * and the others throw or fall back to a default. Of the two float readers, one filters out
 * foreign characters first, while the other demands that the whole trimmed text be a number. Both
 * hand a cleaned ASCII copy to std::from_chars, so the process locale plays no part.
 */
#include "text/BaseUtils.h"

#include "runtime/Exception.h"
#include "text/FormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace korvanta {

namespace {
// The handler is created on first use, so it can be set during static initialisation too. Access
// is not synchronised.
std::function<void(int)>& beepHandler() {
    static std::function<void(int)> handler;
    return handler;
}
} // namespace

int HexDigitValue(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

void SetBeepHandler(std::function<void(int Sound)> handler) {
    beepHandler() = std::move(handler);
}

void SignalBeep(int Sound) {
    // Calling an empty std::function would throw; with no handler set, the beep is simply dropped.
    if (beepHandler())
        beepHandler()(Sound);
}

QString CommaToPoint(const QString& S) {
    QString result = S;
    result.replace(u',', u'.');
    return result;
}

namespace {
// The run time's integer syntax for a result of Bits bits (see StrToLongDef).
template <int Bits> bool parseInteger(const QString& S, qint64& Value) {
    // For 32 bits these are 0xFFFFFFFF and 0x7FFFFFFF.
    constexpr quint64 kAllBits = ~0ull >> (64 - Bits);
    constexpr quint64 kMaxPositive = kAllBits >> 1;
    qsizetype i = 0;
    const qsizetype n = S.size();
    // Blanks are skipped only in front; one behind the digits makes the parse fail.
    while (i < n && S[i] == u' ')
        ++i;
    bool negative = false;
    if (i < n && (S[i] == u'+' || S[i] == u'-')) {
        negative = S[i] == u'-';
        ++i;
    }
    bool hex = false;
    if (i < n && (S[i] == u'$' || S[i] == u'x' || S[i] == u'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && S[i] == u'0' && (S[i + 1] == u'x' || S[i + 1] == u'X')) {
        hex = true;
        i += 2;
    }
    // A sign or hex prefix with no digit behind it is no number, nor is empty text.
    if (i >= n)
        return false;

    const quint64 base = hex ? 16 : 10;
    quint64 value = 0;
    for (; i < n; ++i) {
        const char16_t u = S[i].unicode();
        const int digit = hex ? HexDigitValue(S[i].unicode()) : (u >= u'0' && u <= u'9' ? u - u'0' : -1);
        // Tested before multiplying, so value cannot wrap. In 32 bits 4294967295 still passes
        // here, and the sign-dependent limits below refuse it as a decimal.
        if (digit < 0 || value > (kAllBits - quint64(digit)) / base)
            return false;
        value = value * base + quint64(digit);
    }
    if (hex) {
        // All bits may be used; the top bit makes the value negative.
        constexpr int shift = 64 - Bits;
        // Shifting up and back down extends the sign from the top bit of the narrower type:
        // "$FFFFFFFF" in 32 bits becomes -1 and "$80000000" becomes -2147483648.
        const quint64 bits = negative ? 0ull - value : value;
        Value = qint64(bits << shift) >> shift;
        return true;
    }
    if (negative) {
        // The negative range reaches one further, so "-2147483648" is accepted in 32 bits.
        // Negating as unsigned avoids signed overflow at that limit.
        if (value > kMaxPositive + 1)
            return false;
        Value = qint64(0ull - value);
        return true;
    }
    if (value > kMaxPositive)
        return false;
    Value = qint64(value);
    return true;
}
} // namespace

bool TryStrToLong(const QString& S, qint32& Value) {
    qint64 v = 0;
    if (!parseInteger<32>(S, v))
        return false;
    Value = qint32(v);
    return true;
}

qint32 StrToInt(const QString& S) {
    qint32 value = 0;
    if (!TryStrToLong(S, value))
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(S));
    return value;
}

bool TryStrToInt64(const QString& S, qint64& Value) {
    // Value is written only on success, so a failed call leaves the caller's variable as it was.
    return parseInteger<64>(S, Value);
}

qint32 StrToLongDef(const QString& S, qint32 Default) {
    qint32 value = 0;
    return TryStrToLong(S, value) ? value : Default;
}

QString LongToStr(qint64 N) {
    return QString::number(N);
}

// With "," as decimal and "." as thousand separator, "1.234,50 EUR" is filtered to "1.234,50",
// loses its point and reads as 1234.5. Kept characters that fit no number still count, so "3/4"
// gives Default and not 34.
double StrToFloatDefEx(const QString& S, double Default) {
    // Step 1: keep only the characters U+002A to U+0039 ("*+,-./" and the digits), all ASCII. A
    // std::string holds a number's text without an allocation: long series of values are read here.
    std::string text;
    for (QChar c : S) {
        if (c.unicode() >= 0x2A && c.unicode() <= 0x39)
            text.push_back(char(c.unicode()));
    }
    // Step 2: with a decimal separator present, drop thousand separators that have at least three
    // characters behind them. A separator outside the kept characters is never in the text.
    const TFormatSettings& fs = FormatSettings();
    // '\0' stands for a separator that the filter has already removed, such as a blank, and turns
    // the next step off.
    const auto kept = [](QChar c) {
        return c.unicode() >= 0x2A && c.unicode() <= 0x39 ? char(c.unicode()) : '\0';
    };
    const char decimalSeparator = kept(fs.DecimalSeparator);
    const char thousandSeparator = kept(fs.ThousandSeparator);
    // Without a decimal separator in the text nothing is dropped: under the same settings "1.234"
    // reads as 1.234.
    if (decimalSeparator && thousandSeparator && text.find(decimalSeparator) != std::string::npos) {
        // The original tried 99 times; a separator too near the end stays, and so do all behind it.
        for (int attempt = 0; attempt < 99; ++attempt) {
            const std::size_t p = text.find(thousandSeparator);
            if (p == std::string::npos || text.size() - p - 1 < 3)
                break;
            text.erase(p, 1);
        }
    }
    std::replace(text.begin(), text.end(), ',', '.');

    // Step 4: [sign] digits [. digits], at least one digit.
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    std::size_t digits = 0;
    std::size_t k = pos;
    for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
        ++digits;
    if (k < text.size() && text[k] == '.') {
        for (++k; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k)
            ++digits;
    }
    // Anything left over, such as a second point or a sign in the middle, gives Default.
    if (digits == 0 || k != text.size())
        return Default;
    // from_chars needs a digit before the point.
    if (text[pos] == '.')
        text.insert(pos, 1, '0');
    double value = 0;
    // Taken only after the insertion above, which may move the string's buffer. The sign is left
    // out here and applied at the end.
    const char* first = text.data() + pos;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec != std::errc() || end != last || !std::isfinite(value))
        return Default;
    return negative ? -value : value;
}

// Accepts an exponent but no thousand separators: with "," as decimal separator, "1,5E3" becomes
// "1.5e3" and gives 1500. Value changes only on success.
bool TryStrToFloat(const QString& S, double& Value, const TFormatSettings& Settings) {
    const QString text = S.trimmed();
    std::string ascii;
    ascii.reserve(size_t(text.size()));
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Copies a run of digits and advances i; the returned count lets the caller insist on at least
    // one.
    auto digits = [&] {
        const qsizetype start = i;
        for (; i < n && text[i] >= u'0' && text[i] <= u'9'; ++i)
            ascii += char(text[i].unicode());
        return i - start;
    };
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ascii += char(text[i++].unicode());
    qsizetype mantissa = digits();
    if (i < n && text[i] == Settings.DecimalSeparator) {
        ++i;
        ascii += '.';
        mantissa += digits();
    }
    // This also ensures that ascii is not empty when front() is called below.
    if (mantissa == 0)
        return false;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        ++i;
        ascii += 'e';
        if (i < n && (text[i] == u'+' || text[i] == u'-'))
            ascii += char(text[i++].unicode());
        if (digits() == 0)
            return false;
    }
    if (i != n)
        return false;
    // from_chars takes no plus sign.
    const char* begin = ascii.data() + (ascii.front() == '+' ? 1 : 0);
    double value = 0;
    const auto [end, ec] = std::from_chars(begin, ascii.data() + ascii.size(), value);
    // Out-of-range numbers fail here, as does text that from_chars did not read to its end.
    if (ec != std::errc() || end != ascii.data() + ascii.size() || !std::isfinite(value))
        return false;
    Value = value;
    return true;
}

} // namespace korvanta
