// Number-base conversions with the original's quirks, and the decimal-text sum against the
// original's place-value additions.

#include "text/NumberBaseUtils.h"

#include <QRandomGenerator>

#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(NumberBaseUtils, DecimalTextsAddDigitByDigit) {
    EXPECT_EQ(AddDecimalStr(QStringLiteral("999"), QStringLiteral("1")), QStringLiteral("1000"));
    EXPECT_EQ(AddDecimalStr(QStringLiteral("5"), QStringLiteral("5")), QStringLiteral("10"));
    EXPECT_EQ(AddDecimalStr(QStringLiteral("007"), QStringLiteral("3")), QStringLiteral("010"));
    EXPECT_EQ(AddDecimalStr(QString(), QString()), QString());
}

TEST(NumberBaseUtils, BasesTwoToThirtySix) {
    const struct {
        const char* text;
        int base;
        qint32 value;
    } rows[] = {
        {"FF", 16, 255},      {"Z", 36, 35},        {"1010", 2, 10},
        {"ff", 16, -17},      {"", 10, 0},          {"12", 1, -1},
        {"12", 37, -1},       {"9", 8, 9},          {"-1", 10, -9},
        {"FFFFFFFF", 16, -1}, {"100000000", 16, 0}, {"ZZZZZZZZZZZZZZZZ", 36, 0}, // beyond 64 bits
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(BaseStrToInt(QString::fromLatin1(row.text), row.base), row.value);
    }
    EXPECT_EQ(IntToBaseStr(255, 16), QStringLiteral("FF"));
    EXPECT_EQ(IntToBaseStr(35, 36), QStringLiteral("Z"));
    EXPECT_EQ(IntToBaseStr(0, 16), QStringLiteral("0"));
    EXPECT_EQ(IntToBaseStr(-5, 16), QStringLiteral("0"));
    EXPECT_EQ(IntToBaseStr(5, 40), QStringLiteral("0"));
    EXPECT_EQ(IntToBaseStr(2147483647, 2), QString(31, u'1'));
}

TEST(NumberBaseUtils, BinaryTexts) {
    EXPECT_EQ(BinToHex(QStringLiteral("101")), QStringLiteral("5"));
    EXPECT_EQ(BinToHex(QStringLiteral("11111")), QStringLiteral("1F"));
    EXPECT_EQ(BinToHex(QStringLiteral("00000000")), QStringLiteral("00"));
    EXPECT_EQ(BinToHex(QString()), QString());
    EXPECT_EQ(BinToHex(QStringLiteral("2000")), QStringLiteral("G")) << "unchecked digits go beyond F";
    EXPECT_EQ(BinToInt(QStringLiteral("101")), 5);
    EXPECT_EQ(BinToInt(QString()), 0);
    EXPECT_EQ(BinToInt(QStringLiteral("1x1")), 5);
    EXPECT_EQ(BinToInt(QStringLiteral("1") + QString(32, u'0')), 1) << "bit 32 folds onto bit 0";
    EXPECT_EQ(BinToInt(QString(256, u'1')), 0) << "a length of 256 counts as 0";
    EXPECT_EQ(IntToBinDigits(5, 32), QString(29, u'0') + QStringLiteral("101"));
    EXPECT_EQ(IntToBinDigits(5, 2), QStringLiteral("01"));
    EXPECT_EQ(IntToBin(5), QStringLiteral("101"));
    EXPECT_EQ(IntToBin(0), QString());
    EXPECT_EQ(IntToBin(-1), QString(32, u'1'));
}

TEST(NumberBaseUtils, HexadecimalToDecimalText) {
    EXPECT_EQ(HexToDecStr(QStringLiteral("FF")), QStringLiteral("255"));
    EXPECT_EQ(HexToDecStr(QStringLiteral("FFFFFFFFFFFFFFFF")), QStringLiteral("18446744073709551615"));
    EXPECT_EQ(HexToDecStr(QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(HexToDecStr(QString()), QStringLiteral("0"));
    EXPECT_EQ(HexToDecStr(QStringLiteral("ff")), QStringLiteral("799"))
        << "a lower-case letter counts code - 55";
    EXPECT_EQ(HexToDecStr(QStringLiteral("G")), QStringLiteral("16"));
    EXPECT_EQ(HexToDecStr(QStringLiteral(" 1")), QStringLiteral("1")) << "a blank adds nothing";
    EXPECT_EQ(HexToBin(QStringLiteral("1F")), QStringLiteral("11111"));
    EXPECT_EQ(HexToBin(QStringLiteral("7FFFFFFF")), QString(31, u'1'));
    EXPECT_EQ(HexToBin(QStringLiteral("80000000")), QString());
    EXPECT_EQ(HexToBin(QStringLiteral("0")), QString());
}

// The original's algorithm: the place value added as often as the digit is worth, in decimal
// text, then multiplied by 16 by doubling four times.
QString HexToDecStrByPlaceValues(const QString& S) {
    QString p = QStringLiteral("1");
    QString result;
    for (qsizetype i = S.size() - 1; i >= 0; --i) {
        const int code = S.at(i).unicode();
        const int value = code >= '0' && code <= '9' ? code - 48 : code - 55;
        for (int k = 0; k < value; ++k)
            result = AddDecimalStr(result, p);
        for (int k = 0; k < 4; ++k)
            p = AddDecimalStr(p, p);
    }
    return result.isEmpty() ? QStringLiteral("0") : result;
}

TEST(NumberBaseUtils, HexToDecStrGivesThePlaceValueSumsDigits) {
    const QString alphabet = QStringLiteral("0123456789ABCDEFGZaf :@~");
    QRandomGenerator random(4711);
    for (int n = 0; n < 300; ++n) {
        QString text;
        const int length = random.bounded(0, 40);
        for (int i = 0; i < length; ++i)
            text += alphabet.at(random.bounded(int(alphabet.size())));
        ASSERT_EQ(HexToDecStr(text), HexToDecStrByPlaceValues(text)) << text.toStdString();
    }
}

// The routine before the seven-digit passes: Horner's rule one digit at a time on limbs of nine
// decimal digits.
QString HexToDecStrDigitByDigit(const QString& S) {
    std::vector<std::uint32_t> limbs;
    constexpr std::uint64_t limbBase = 1000000000;
    for (QChar c : S) {
        const int code = c.unicode();
        const int value = code >= u'0' && code <= u'9' ? code - 48 : code - 55;
        std::uint64_t carry = value > 0 ? std::uint64_t(value) : 0;
        for (std::uint32_t& limb : limbs) {
            const std::uint64_t v = std::uint64_t(limb) * 16 + carry;
            limb = std::uint32_t(v % limbBase);
            carry = v / limbBase;
        }
        while (carry > 0) {
            limbs.push_back(std::uint32_t(carry % limbBase));
            carry /= limbBase;
        }
    }
    if (limbs.empty())
        return QStringLiteral("0");
    QString result = QString::number(limbs.back());
    for (auto it = limbs.rbegin() + 1; it != limbs.rend(); ++it)
        result += QStringLiteral("%1").arg(*it, 9, 10, QChar(u'0'));
    return result;
}

// 1 000 random texts of up to 3 000 characters: hexadecimal digits mostly, with the characters
// that count otherwise (lower case, letters beyond F, blanks, the highest code unit), runs of
// zeros and of "F".
TEST(NumberBaseUtils, HexToDecStrEqualsTheDigitByDigitRuleOnRandomTexts) {
    const QString alphabet = QStringLiteral("0123456789ABCDEF0123456789ABCDEFGZaz :@~") + QChar(u'\xFFFF');
    QRandomGenerator random(193);
    for (int n = 0; n < 1000; ++n) {
        QString text;
        const int length = n < 100 ? n : random.bounded(0, n < 950 ? 200 : 3000);
        const int mode = random.bounded(4);
        for (int i = 0; i < length; ++i) {
            if (mode == 1)
                text += random.bounded(3) == 0 ? QChar(u'F') : QChar(u'0');
            else
                text += alphabet.at(random.bounded(int(alphabet.size())));
        }
        if (mode == 2)
            text = QString(random.bounded(30), u'0') + text;
        ASSERT_EQ(HexToDecStr(text), HexToDecStrDigitByDigit(text)) << "case " << n;
    }
}

// The routine before GMP wrote the number: Horner's rule on limbs of nine decimal digits, seven
// hexadecimal digits a pass (quadratic in the length).
QString HexToDecStrSevenDigitPasses(const QString& S) {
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

// Long texts, put together in 64-bit words before GMP writes them: random digits, the characters
// that count otherwise (worth far more than 15, so that values overlap and carry), runs of "F"
// whose carries run over many words, and zeros, at lengths that end anywhere in a word.
TEST(NumberBaseUtils, HexToDecStrEqualsTheSevenDigitPassesOnLongTexts) {
    const QString alphabet = QStringLiteral("0123456789ABCDEF0123456789ABCDEFGZaz :@~") + QChar(u'\xFFFF');
    QRandomGenerator random(2041);
    const int lengths[] = {335, 336, 337, 343, 672, 673, 1000, 2047, 2048, 2049, 5000, 12000, 30000, 60000};
    for (int n = 0; n < 60; ++n) {
        const int length = n < int(std::size(lengths)) ? lengths[n] : random.bounded(300, 9000);
        const int mode = random.bounded(4);
        QString text;
        for (int i = 0; i < length; ++i) {
            if (mode == 0)
                text += alphabet.at(random.bounded(int(alphabet.size())));
            else if (mode == 1)
                text += random.bounded(50) == 0 ? QChar(u'0') : QChar(u'F');
            else if (mode == 2)
                text += i % 997 == 0 ? QChar(u'1') : QChar(u'0');
            else
                text += QChar(u"0123456789ABCDEF"[random.bounded(16)]);
        }
        ASSERT_EQ(HexToDecStr(text), HexToDecStrSevenDigitPasses(text)) << "case " << n << ", length " << length;
    }
}

} // namespace
