/*
 * Checks two Base64 codecs against known vectors, a reference file and malformed text.
 * Base64EncodeAnsi and Base64DecodeAnsi work on unbroken text and answer the malformed table with
 * nothing at all, while EncodeBase64Str breaks lines at 76 characters and DecodeBase64StrA skips
 * characters outside the alphabet. Well-formed vectors must decode alike through both decoders.
 */
#include "TestHelpers.h"
#include "text/Base64Codec.h"
#include "text/StringUtils.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::ReadFileBytes;
using korvanta::test::TestDataPath;

namespace {

struct Vector {
    const char* plain;
    const char* encoded;
};

// RFC 4648, section 10.
const Vector kRfc4648[] = {{"", ""},
                           {"f", "Zg=="},
                           {"fo", "Zm8="},
                           {"foo", "Zm9v"},
                           {"foob", "Zm9vYg=="},
                           {"fooba", "Zm9vYmE="},
                           {"foobar", "Zm9vYmFy"}};

TEST(Base64Ansi, Rfc4648Vectors) {
    // The lengths run through every remainder modulo three: "f" leaves one byte and needs two fill
    // characters, "fo" needs one, "foo" none.
    for (const Vector& v : kRfc4648) {
        EXPECT_EQ(Base64EncodeAnsi(v.plain), QByteArray(v.encoded)) << v.plain;
        EXPECT_EQ(Base64DecodeAnsi(v.encoded), QByteArray(v.plain)) << v.encoded;
        EXPECT_EQ(DecodeBase64StrA(v.encoded), QByteArray(v.plain)) << v.encoded;
    }
}

TEST(Base64Ansi, EveryByteValueSurvives) {
    QByteArray all;
    for (int i = 0; i < 256; ++i)
        all.append(char(i));
    // 256 bytes are 85 groups of three and one byte over, so the round trip also passes through
    // the padded ending.
    EXPECT_EQ(Base64DecodeAnsi(Base64EncodeAnsi(all)), all);
}

struct Malformed {
    const char* name;
    const char* text;
};
void PrintTo(const Malformed& c, std::ostream* os) {
    *os << c.name;
}

class Base64AnsiMalformed : public ::testing::TestWithParam<Malformed> {};

TEST_P(Base64AnsiMalformed, GivesEmptyTextNotAPartialResult) {
    // An intact first group does not count: "YQ==YQ==" gives nothing, although "YQ==" alone is
    // "a".
    EXPECT_EQ(Base64DecodeAnsi(GetParam().text), QByteArray());
}

INSTANTIATE_TEST_SUITE_P(
    Table, Base64AnsiMalformed,
    ::testing::Values(Malformed{"LengthNotMultipleOfFour", "YWJ"}, Malformed{"Blank", "YW I="},
                      Malformed{"FillInAnEarlierGroup", "YQ==YQ=="}, Malformed{"LineBreak", "YWJj\r\nYWJj"},
                      Malformed{"FillInFirstTwo", "Y==="}, Malformed{"ForeignCharacter", "YW\xC3\xA4="},
                      Malformed{"BadLastCharacter", "YWJ!"}, Malformed{"OnlyFill", "===="}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64Ansi, ThirdFillCharacterEndsAfterOneByte) {
    // Y and Q already hold the one byte; once the third character is fill, the fourth is not
    // checked.
    EXPECT_EQ(Base64DecodeAnsi("YQ=x"), QByteArray("a"));
}

TEST(Base64Mime, MatchesCoreutilsWithLinesOf76) {
    const QByteArray binary =
        ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("base64/binary.bin")));
    QByteArray expected =
        ReadFileBytes(TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("base64/binary.b64")));
    ASSERT_EQ(binary.size(), 1000);
    // "base64 -w 76" ends every line with LF, the last one too; ours separates lines with CR LF.
    ASSERT_TRUE(expected.endsWith('\n'));
    // The last LF must go before the replacement, or it would become a closing CR LF that the
    // encoder does not write.
    expected.chop(1);
    expected.replace("\n", "\r\n");
    const QString encoded = EncodeBase64Str(binary);
    EXPECT_EQ(encoded.toLatin1(), expected);
    EXPECT_EQ(DecodeBase64StrA(encoded.toLatin1()), binary);
}

TEST(Base64Mime, LineLayout) {
    const QStringList lines100 = EncodeBase64Str(QByteArray(100, 'x')).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines100.size(), 2);
    EXPECT_EQ(lines100[0].size(), 76);
    // 100 bytes make 34 groups, or 136 characters, of which 76 stand on the first line.
    EXPECT_EQ(lines100[1].size(), 136 - 76);
    // 57 bytes fill one line exactly: no line break follows it.
    EXPECT_FALSE(EncodeBase64Str(QByteArray(57, 'x')).contains(u'\r'));
    // 114 bytes make 152 characters, two full lines with one break between them.
    EXPECT_EQ(EncodeBase64Str(QByteArray(114, 'x')).count(QStringLiteral("\r\n")), 1);
    EXPECT_EQ(EncodeBase64Str(QByteArray()), QString());
}

TEST(Base64Mime, TextIsEncodedInTheAnsiCodePage) {
    // The two characters are the bytes E4 80 in the code page, hence one fill character; UTF-8
    // would give five bytes.
    EXPECT_EQ(EncodeBase64Str(QStringLiteral("ä€")), QStringLiteral("5IA="));
    EXPECT_EQ(AnsiString::fromBytes(DecodeBase64StrA("5IA=")), AnsiString("ä€"));
}

TEST(Base64Mime, DecoderPassesOverForeignCharactersAndStopsAtFill) {
    EXPECT_EQ(DecodeBase64StrA("Zm9v\r\nYmFy"), QByteArray("foobar"));
    EXPECT_EQ(DecodeBase64StrA(" Zm 9v Yg "), QByteArray("foob"));
    EXPECT_EQ(DecodeBase64StrA("Zg==Zm8="), QByteArray("f"));
    // The lone Y carries six bits, too few for a byte, and is dropped.
    EXPECT_EQ(DecodeBase64StrA("Zm9vY"), QByteArray("foo"));
    EXPECT_EQ(DecodeBase64StrA("!!!"), QByteArray());
}

} // namespace
