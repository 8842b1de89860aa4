// Number-base conversions with the original's quirks, and the decimal-text sum against the
// original's place-value additions.

#include "text/NumberBaseUtils.h"

#include <QRandomGenerator>

#include <cstdint>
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

} // namespace
