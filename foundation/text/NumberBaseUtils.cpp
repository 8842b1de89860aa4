#include "text/NumberBaseUtils.h"

#include "text/BaseUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include <gmp.h>

namespace korvanta {

namespace {

const QString NumberBaseDigits = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");

} // namespace

QString AddDecimalStr(const QString& A, const QString& B) {
    QString a = A;
    QString b = B;
    if (b.size() < a.size())
        b = QString(a.size() - b.size(), u'0') + b;
    if (a.size() < b.size())
        a = QString(b.size() - a.size(), u'0') + a;
    QString result(a.size(), u'0');
    int carry = 0;
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        const int sum = a.at(i).unicode() + b.at(i).unicode() - 96 + carry;
        // Unchecked characters can make the sum negative; the digit keeps the original's
        // truncating arithmetic.
        result[i] = QChar(char16_t(sum % 10 + 48));
        carry = sum / 10;
    }
    if (carry == 1)
        result.prepend(u'1');
    return result;
}

qint32 BaseStrToInt(const QString& S, int Base) {
    if (Base < 2 || Base > 36)
        return -1;
    long double sum = 0;
    long double place = 1;
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        const int digit = int(NumberBaseDigits.indexOf(S.at(i)));
        sum += (long double)(digit)*place;
        place *= Base;
    }
    // Beyond 64 bits the processor's rounding gives its indefinite value, whose low 32 bits are 0.
    if (!std::isfinite(sum) || std::fabs(sum) >= 9223372036854775808.0L)
        return 0;
    return qint32(std::uint32_t(std::uint64_t(std::llrint(sum))));
}

QString IntToBaseStr(qint32 Value, int Base) {
    if (Base < 2 || Base > 36 || Value <= 0)
        return QStringLiteral("0");
    QString result;
    while (Value > 0) {
        result.prepend(NumberBaseDigits.at(Value % Base));
        Value /= Base;
    }
    return result;
}

QString BinToHex(const QString& S) {
    QString bits = S;
    if (bits.size() % 4 != 0)
        bits.prepend(QString(4 - bits.size() % 4, u'0'));
    QString result;
    result.reserve(bits.size() / 4);
    for (qsizetype i = 0; i < bits.size(); i += 4) {
        int value = 0;
        for (int k = 0; k < 4; ++k)
            value += (bits.at(i + k).unicode() - 48) * (8 >> k);
        result.append(QChar(char16_t(value < 10 ? value + 48 : value + 55)));
    }
    return result;
}

qint32 BinToInt(const QString& S) {
    const int length = int(S.size() & 0xFF);
    std::uint32_t result = 0;
    for (int i = length; i >= 1; --i) {
        if (S.at(i - 1) == u'1')
            result |= 1u << ((length - i) % 32);
    }
    return qint32(result);
}

QString IntToBinDigits(qint32 Value, int Width) {
    if (Width < 1 || Width > 255)
        return QString();
    QString result(Width, u'0');
    for (int i = 0; i < Width; ++i) {
        if (std::uint32_t(Value) & (1u << (i % 32)))
            result[Width - 1 - i] = u'1';
    }
    return result;
}

QString IntToBin(qint32 Value) {
    const QString digits = IntToBinDigits(Value, 32);
    const qsizetype first = digits.indexOf(u'1');
    return first < 0 ? QString() : digits.mid(first);
}

namespace {

// The value of a hexadecimal digit as the original counts it: "0".."9" code - 48, every other
// character code - 55, nothing where that is 0 or less.
std::uint64_t hexDigitWorth(QChar C) {
    const int code = C.unicode();
    const int value = code >= u'0' && code <= u'9' ? code - 48 : code - 55;
    return value > 0 ? std::uint64_t(value) : 0;
}

// Seven hexadecimal digits make one value (a factor of 2^28).
constexpr int HexDigitsPerValue = 7;

// The number S stands for, as 64-bit words, the least significant first. Digits may be worth far
// more than 15 ("a" is 42), so the text is no plain hexadecimal number: each value of seven
// digits (below 65480 * 16^7 / 15, under 2^41) is added at its place, 28 bits per value.
std::vector<std::uint64_t> hexWorthWords(const QString& S) {
    const qsizetype n = S.size();
    const std::size_t values = std::size_t((n + HexDigitsPerValue - 1) / HexDigitsPerValue);
    // The last value's place plus 42 bits, and a word to spare.
    std::vector<std::uint64_t> words((values * 28 + 41) / 64 + 2, 0);
    qsizetype end = n;
    for (std::size_t k = 0; k < values; ++k) {
        const qsizetype start = std::max<qsizetype>(0, end - HexDigitsPerValue);
        std::uint64_t value = 0;
        for (qsizetype i = start; i < end; ++i)
            value = value * 16 + hexDigitWorth(S.at(i));
        end = start;
        const std::size_t bit = k * 28;
        const std::size_t word = bit / 64;
        const unsigned shift = unsigned(bit % 64);
        const unsigned __int128 add = static_cast<unsigned __int128>(value) << shift;
        // The values before sum to below 2^(28 k + 14) and this one is below 2^(28 k + 41): the
        // sum stays below bit 28 k + 42, inside the two words it is added to, so no carry runs
        // beyond them.
        unsigned __int128 sum = static_cast<unsigned __int128>(words[word]) + std::uint64_t(add);
        words[word] = std::uint64_t(sum);
        sum = (sum >> 64) + words[word + 1] + std::uint64_t(add >> 64);
        words[word + 1] = std::uint64_t(sum);
    }
    return words;
}

} // namespace

QString HexToDecStr(const QString& S) {
    // The original added the place value up to fifteen times per digit in decimal text, a square
    // of the length. The number is put together in binary in one pass and GMP writes it in
    // decimal, in less than the square of the length.
    const std::vector<std::uint64_t> words = hexWorthWords(S);
    mpz_t number;
    mpz_init(number);
    mpz_import(number, words.size(), -1, sizeof(std::uint64_t), 0, 0, words.data());
    std::vector<char> text(mpz_sizeinbase(number, 10) + 2);
    mpz_get_str(text.data(), 10, number);
    mpz_clear(number);
    return QString::fromLatin1(text.data());
}

QString HexToBin(const QString& S) {
    return IntToBin(StrToLongDef(HexToDecStr(S), 0));
}

} // namespace korvanta
