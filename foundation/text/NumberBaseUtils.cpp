#include "text/NumberBaseUtils.h"

#include "text/BaseUtils.h"

#include <cmath>
#include <cstdint>
#include <vector>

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

QString HexToDecStr(const QString& S) {
    // The original added the place value up to fifteen times per digit in decimal text; the same
    // number comes from Horner's rule on limbs of nine decimal digits, seven hexadecimal digits
    // (a factor of 2^28) a pass. A limb stays below 2^32 without carrying inside a pass: limb *
    // 2^28 splits into a part below 10^9 and one below 2^60 / 10^9, and the limb takes its own
    // low part and its neighbour's high part, less than 2.16 * 10^9. Every limb's split then
    // depends on the limb alone, so a pass is no chain of carries.
    constexpr std::uint64_t limbBase = 1000000000;
    constexpr int digitsPerPass = 7;
    const auto digitValue = [](QChar C) -> std::uint64_t {
        const int code = C.unicode();
        const int value = code >= u'0' && code <= u'9' ? code - 48 : code - 55;
        return value > 0 ? std::uint64_t(value) : 0;
    };
    std::vector<std::uint32_t> limbs; // least significant first
    limbs.reserve(std::size_t(S.size() / 8 + 2));
    // Carries Value into the limbs from Index on, each limb taking what it holds below 10^9.
    const auto carryFrom = [&limbs](std::size_t Index, std::uint64_t Value) {
        for (; Value > 0; ++Index) {
            if (Index == limbs.size())
                limbs.push_back(0);
            const std::uint64_t v = limbs[Index] + Value;
            limbs[Index] = std::uint32_t(v % limbBase);
            Value = v / limbBase;
        }
    };
    const qsizetype size = S.size();
    // The first pass takes what is left over from whole passes, so that the last digit ends one.
    qsizetype pos = 0;
    qsizetype take = size % digitsPerPass == 0 ? digitsPerPass : size % digitsPerPass;
    while (pos < size) {
        // Digits may be worth far more than 15 ("a" is 42): the pass's value is summed in 64 bits
        // (at most 65480 * 16^6 * 16 / 15, below 2^41).
        std::uint64_t chunk = 0;
        for (qsizetype i = 0; i < take; ++i)
            chunk = chunk * 16 + digitValue(S.at(pos + i));
        if (!limbs.empty()) {
            const int shift = int(4 * take);
            std::uint64_t high = 0;
            for (std::uint32_t& limb : limbs) {
                const std::uint64_t v = std::uint64_t(limb) << shift;
                const std::uint64_t h = v / limbBase;
                limb = std::uint32_t(v - h * limbBase + high);
                high = h;
            }
            if (high > 0)
                limbs.push_back(std::uint32_t(high));
        }
        carryFrom(0, chunk);
        pos += take;
        take = digitsPerPass;
    }
    // Each limb below 10^9 again, from the lowest up.
    for (std::size_t i = 0; i < limbs.size(); ++i)
        if (limbs[i] >= limbBase) {
            const std::uint64_t over = limbs[i] / limbBase;
            limbs[i] = std::uint32_t(limbs[i] % limbBase);
            carryFrom(i + 1, over);
        }
    while (!limbs.empty() && limbs.back() == 0)
        limbs.pop_back();
    if (limbs.empty())
        return QStringLiteral("0");
    QString result = QString::number(limbs.back());
    const qsizetype head = result.size();
    result.resize(head + qsizetype(limbs.size() - 1) * 9);
    QChar* out = result.data() + head;
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it) {
        std::uint32_t limb = *it;
        for (int d = 8; d >= 0; --d) {
            out[d] = QChar(char16_t(u'0' + limb % 10));
            limb /= 10;
        }
        out += 9;
    }
    return result;
}

QString HexToBin(const QString& S) {
    return IntToBin(StrToLongDef(HexToDecStr(S), 0));
}

} // namespace korvanta
