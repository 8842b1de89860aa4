#include "text/NumberBaseUtils.h"

#include "text/BaseUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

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

// Exact decimal arithmetic for HexToDecStr: numbers as limbs of nine decimal digits (each below
// 10^9), least significant first.
using TLimbs = std::vector<std::uint32_t>;
constexpr std::uint64_t LimbBase = 1000000000;
// Below this many limbs a product is taken digit by digit; above, by Karatsuba's three halves.
// Four limbs a step (AVX2) move the point up.
constexpr std::size_t KaratsubaLimbsScalar = 48;
constexpr std::size_t KaratsubaLimbsAvx2 = 128;
// Seven hexadecimal digits make one value (a factor of 2^28); a run of this many values is read
// by Horner's rule, longer runs are split in two.
constexpr int HexDigitsPerValue = 7;
constexpr std::size_t HornerValues = 48;

void trimLimbs(TLimbs& X) {
    while (!X.empty() && X.back() == 0)
        X.pop_back();
}

// R[0, Size) += X[0, XSize), the carry running on inside R (which has room for it).
void addLimbs(std::uint32_t* R, std::size_t Size, const std::uint32_t* X, std::size_t XSize) {
    std::uint32_t carry = 0;
    std::size_t i = 0;
    for (; i < XSize; ++i) {
        const std::uint32_t v = R[i] + X[i] + carry;
        carry = v >= LimbBase;
        R[i] = v - carry * std::uint32_t(LimbBase);
    }
    for (; carry && i < Size; ++i) {
        const std::uint32_t v = R[i] + 1;
        carry = v >= LimbBase;
        R[i] = v - carry * std::uint32_t(LimbBase);
    }
}

// R[0, Size) -= X[0, XSize), R being the larger.
void subtractLimbs(std::uint32_t* R, std::size_t Size, const std::uint32_t* X, std::size_t XSize) {
    std::uint32_t borrow = 0;
    std::size_t i = 0;
    for (; i < XSize; ++i) {
        const std::uint32_t v = R[i] - X[i] - borrow;
        // Below zero the difference wraps to above 2^31 (a limb is below 10^9 < 2^30).
        borrow = v >> 31;
        R[i] = v + borrow * std::uint32_t(LimbBase);
    }
    for (; borrow && i < Size; ++i) {
        const std::uint32_t v = R[i] - 1;
        borrow = v >> 31;
        R[i] = v + borrow * std::uint32_t(LimbBase);
    }
}

// Row[j] += A * B[j] for the N limbs of B: the inner loop of a product.
void addLimbRow(std::uint64_t* Row, std::uint64_t A, const std::uint32_t* B, std::size_t N) {
    for (std::size_t j = 0; j < N; ++j)
        Row[j] += A * B[j];
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// The same four limbs at a time where the processor has AVX2 (the products of 32-bit limbs fit
// its 64-bit lanes).
__attribute__((target("avx2"))) void addLimbRowAvx2(std::uint64_t* Row, std::uint64_t A, const std::uint32_t* B,
                                                    std::size_t N) {
    const __m256i a = _mm256_set1_epi64x(std::int64_t(A));
    std::size_t j = 0;
    for (; j + 4 <= N; j += 4) {
        const __m256i b = _mm256_cvtepu32_epi64(_mm_loadu_si128(reinterpret_cast<const __m128i*>(B + j)));
        const __m256i row = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Row + j));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(Row + j), _mm256_add_epi64(row, _mm256_mul_epu32(a, b)));
    }
    for (; j < N; ++j)
        Row[j] += A * B[j];
}
#endif

struct TLimbRowAdder {
    void (*AddRow)(std::uint64_t*, std::uint64_t, const std::uint32_t*, std::size_t);
    std::size_t KaratsubaLimbs;
};

const TLimbRowAdder& limbRowAdder() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    static const TLimbRowAdder adder = __builtin_cpu_supports("avx2")
                                           ? TLimbRowAdder{addLimbRowAvx2, KaratsubaLimbsAvx2}
                                           : TLimbRowAdder{addLimbRow, KaratsubaLimbsScalar};
#else
    static const TLimbRowAdder adder{addLimbRow, KaratsubaLimbsScalar};
#endif
    return adder;
}

// Out[0, ASize + BSize) = A * B, digit by digit. A product of two limbs is below 10^18, and the
// sums grow by one product per row: every eighteen rows each sum keeps its remainder by 10^9 and
// takes its lower neighbour's quotient (below 2 * 10^10), which holds them below 2^64 without a
// carry running from sum to sum; the carries run once, at the end.
void multiplySchool(const std::uint32_t* A, std::size_t ASize, const std::uint32_t* B, std::size_t BSize,
                    std::uint32_t* Out) {
    constexpr std::size_t RowsPerFold = 18;
    const std::size_t size = ASize + BSize;
    std::uint64_t sums[2 * KaratsubaLimbsAvx2 + 2] = {};
    std::vector<std::uint64_t> large;
    std::uint64_t* acc = sums;
    if (size > std::size(sums)) {
        large.assign(size, 0);
        acc = large.data();
    }
    const auto addRow = limbRowAdder().AddRow;
    for (std::size_t i = 0; i < ASize; ++i) {
        addRow(acc + i, A[i], B, BSize);
        if (i % RowsPerFold == RowsPerFold - 1 && i + 1 < ASize) {
            // The rows to come reach from i + 1 on: the sums below keep what they have.
            const std::size_t first = i + 1 - RowsPerFold;
            for (std::size_t k = i + BSize; k > first; --k) {
                const std::uint64_t below = acc[k - 1];
                acc[k] = acc[k] % LimbBase + below / LimbBase;
            }
            // No row reaches below first any more: the last pass carries what those sums hold.
            acc[first] %= LimbBase;
        }
    }
    std::uint64_t carry = 0;
    for (std::size_t k = 0; k < size; ++k) {
        const std::uint64_t v = acc[k] + carry;
        carry = v / LimbBase;
        Out[k] = std::uint32_t(v - carry * LimbBase);
    }
}

void multiplyInto(const std::uint32_t* A, std::size_t ASize, const std::uint32_t* B, std::size_t BSize,
                  std::uint32_t* Out);

// Out = A * B for B much shorter than A: A taken in pieces of B's length.
void multiplyUnbalanced(const std::uint32_t* A, std::size_t ASize, const std::uint32_t* B, std::size_t BSize,
                        std::uint32_t* Out) {
    std::fill(Out, Out + ASize + BSize, 0u);
    TLimbs piece(2 * BSize);
    for (std::size_t start = 0; start < ASize; start += BSize) {
        const std::size_t n = std::min(BSize, ASize - start);
        multiplyInto(A + start, n, B, BSize, piece.data());
        addLimbs(Out + start, ASize + BSize - start, piece.data(), n + BSize);
    }
}

// Out = (A0 + A1 X)(B0 + B1 X) = A0 B0 + ((A0 + A1)(B0 + B1) - A0 B0 - A1 B1) X + A1 B1 X^2 with
// X = 10^(9 Half): three products of half the length instead of four.
void multiplyKaratsuba(const std::uint32_t* A, std::size_t ASize, const std::uint32_t* B, std::size_t BSize,
                       std::size_t Half, std::uint32_t* Out) {
    const std::size_t a1 = ASize - Half;
    const std::size_t b1 = BSize - Half;
    std::fill(Out, Out + ASize + BSize, 0u);
    // A0 B0 and A1 B1 go straight to their places, which do not overlap.
    multiplyInto(A, Half, B, Half, Out);
    multiplyInto(A + Half, a1, B + Half, b1, Out + 2 * Half);
    TLimbs sa(A, A + Half);
    sa.push_back(0);
    addLimbs(sa.data(), sa.size(), A + Half, a1);
    TLimbs sb(B, B + Half);
    sb.push_back(0);
    addLimbs(sb.data(), sb.size(), B + Half, b1);
    TLimbs middle(sa.size() + sb.size());
    multiplyInto(sa.data(), sa.size(), sb.data(), sb.size(), middle.data());
    subtractLimbs(middle.data(), middle.size(), Out, 2 * Half);
    subtractLimbs(middle.data(), middle.size(), Out + 2 * Half, a1 + b1);
    std::size_t used = middle.size();
    while (used > 0 && middle[used - 1] == 0)
        --used;
    addLimbs(Out + Half, ASize + BSize - Half, middle.data(), used);
}

// Out[0, ASize + BSize) = A * B.
void multiplyInto(const std::uint32_t* A, std::size_t ASize, const std::uint32_t* B, std::size_t BSize,
                  std::uint32_t* Out) {
    if (ASize < BSize) {
        std::swap(A, B);
        std::swap(ASize, BSize);
    }
    if (BSize < limbRowAdder().KaratsubaLimbs) {
        multiplySchool(A, ASize, B, BSize, Out);
        return;
    }
    const std::size_t half = (ASize + 1) / 2;
    if (BSize <= half) {
        multiplyUnbalanced(A, ASize, B, BSize, Out);
        return;
    }
    multiplyKaratsuba(A, ASize, B, BSize, half, Out);
}

TLimbs multiply(const TLimbs& A, const TLimbs& B) {
    if (A.empty() || B.empty())
        return {};
    TLimbs out(A.size() + B.size());
    multiplyInto(A.data(), A.size(), B.data(), B.size(), out.data());
    trimLimbs(out);
    return out;
}

// The value of a hexadecimal digit as the original counts it: "0".."9" code - 48, every other
// character code - 55, nothing where that is 0 or less.
std::uint64_t hexDigitWorth(QChar C) {
    const int code = C.unicode();
    const int value = code >= u'0' && code <= u'9' ? code - 48 : code - 55;
    return value > 0 ? std::uint64_t(value) : 0;
}

// Reads the values of S seven digits each, the last value ending with the last digit, and joins
// them as Values[i] * 2^(28 i) (i counted from the last value): runs by Horner's rule, longer ones
// split at a power of two, High * 2^(28 Half) + Low, the powers squared from 2^28 once each.
class THexToDecimal {
public:
    explicit THexToDecimal(const QString& S) {
        const qsizetype n = S.size();
        m_values.resize(std::size_t((n + HexDigitsPerValue - 1) / HexDigitsPerValue));
        // Digits may be worth far more than 15 ("a" is 42): a value is below 65480 * 16^7 / 15,
        // under 2^41.
        qsizetype end = n;
        for (std::uint64_t& value : m_values) {
            const qsizetype start = std::max<qsizetype>(0, end - HexDigitsPerValue);
            for (qsizetype i = start; i < end; ++i)
                value = value * 16 + hexDigitWorth(S.at(i));
            end = start;
        }
    }

    TLimbs Convert() { return join(0, m_values.size()); }

private:
    TLimbs join(std::size_t First, std::size_t Count) {
        if (Count <= HornerValues)
            return horner(First, Count);
        std::size_t half = 1;
        int level = 0;
        while (2 * half < Count) {
            half *= 2;
            ++level;
        }
        TLimbs low = join(First, half);
        TLimbs high = join(First + half, Count - half);
        TLimbs result = multiply(high, power(level));
        if (result.size() < low.size())
            result.resize(low.size());
        result.push_back(0);
        addLimbs(result.data(), result.size(), low.data(), low.size());
        trimLimbs(result);
        return result;
    }

    // 2^(28 * 2^Level).
    const TLimbs& power(int Level) {
        while (int(m_powers.size()) <= Level) {
            if (m_powers.empty())
                m_powers.push_back(TLimbs{std::uint32_t(1) << 28});
            else
                m_powers.push_back(multiply(m_powers.back(), m_powers.back()));
        }
        return m_powers[std::size_t(Level)];
    }

    // Values[First + Count - 1] down to Values[First], each pass the limbs times 2^28 plus the
    // next value. A limb times 2^28 plus a carry stays far below 2^64.
    TLimbs horner(std::size_t First, std::size_t Count) const {
        TLimbs limbs;
        for (std::size_t k = First + Count; k-- > First;) {
            std::uint64_t carry = m_values[k];
            for (std::uint32_t& limb : limbs) {
                const std::uint64_t v = (std::uint64_t(limb) << 28) + carry;
                carry = v / LimbBase;
                limb = std::uint32_t(v - carry * LimbBase);
            }
            for (; carry > 0; carry /= LimbBase)
                limbs.push_back(std::uint32_t(carry % LimbBase));
        }
        trimLimbs(limbs);
        return limbs;
    }

    std::vector<std::uint64_t> m_values; // the last seven digits first
    std::vector<TLimbs> m_powers;
};

} // namespace

QString HexToDecStr(const QString& S) {
    // The original added the place value up to fifteen times per digit in decimal text. The same
    // number comes from splitting the digits in halves and joining the halves' decimal values
    // (high times a power of 2^28, plus low) with Karatsuba's products: far below the square of
    // the length that a pass over all limbs per digit costs.
    const TLimbs limbs = THexToDecimal(S).Convert();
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
