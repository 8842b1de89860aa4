#include "text/AnsiCodePage.h"
#include "text/AnsiString.h"

#include <QRandomGenerator>
#include <QVariant>

#include <gtest/gtest.h>

using namespace korvanta;

TEST(AnsiCodePage, EveryByteSurvivesARoundTrip) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = Windows1252ToUnicode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(UnicodeToWindows1252(text), all);
}

TEST(AnsiCodePage, BytesWindowsLeavesUndefinedMapToTheirC1Controls) {
    for (unsigned char b : {0x81, 0x8D, 0x8F, 0x90, 0x9D})
        EXPECT_EQ(Windows1252ByteToUnicode(b), char16_t(b)) << int(b);
}

struct CodePageCase {
    const char* name;
    char16_t codePoint;
    int byte;
};

void PrintTo(const CodePageCase& c, std::ostream* os) { *os << c.name; }

class AnsiCodePageCases : public ::testing::TestWithParam<CodePageCase> {};

TEST_P(AnsiCodePageCases, MapsCodePointToByte) {
    EXPECT_EQ(UnicodeToWindows1252Byte(GetParam().codePoint), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Table, AnsiCodePageCases,
                         ::testing::Values(CodePageCase{"Euro", 0x20AC, 0x80}, CodePageCase{"Umlaut", 0x00FC, 0xFC},
                                           CodePageCase{"SharpS", 0x00DF, 0xDF},
                                           CodePageCase{"LowQuote", 0x201E, 0x84},
                                           CodePageCase{"YDiaeresis", 0x0178, 0x9F},
                                           CodePageCase{"Latin1ControlA0", 0x00A0, 0xA0},
                                           CodePageCase{"Cyrillic", 0x0416, -1},
                                           CodePageCase{"Latin1C1Control", 0x0080, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// UTF-8 decodes straight to the page where it can; it must give what the way through UTF-16 gave,
// for any bytes: 1 000 random runs of ASCII, Latin-1 letters, C1 controls, characters of the page's
// upper half and outside it, characters beyond the BMP and broken sequences.
TEST(AnsiCodePage, Utf8DecodesAsThroughUtf16OnRandomBytes) {
    const QByteArrayList pieces =
        QByteArray("a|Z| |\x7f|\xc3\xa4|\xc3\x9f|\xc2\xa0|\xc2\xbf|\xc3\xbf|\xc2\x80|"
                   "\xc2\x9f|\xe2\x82\xac|\xc5\x93|\xe6\x97\xa5|\xf0\x9f\x98\x80|"
                   "\xc3|\xc2|\x80|\xff|\xc3\x28|\xe2\x82|\xc0\x80|\xed\xa0\x80")
            .split('|');
    QRandomGenerator random(193);
    for (int n = 0; n < 1000; ++n) {
        QByteArray utf8;
        const int count = random.bounded(0, n < 900 ? 12 : 200);
        for (int i = 0; i < count; ++i)
            utf8 += pieces.at(random.bounded(int(pieces.size())));
        ASSERT_EQ(Utf8ToWindows1252(utf8), UnicodeToWindows1252(QString::fromUtf8(utf8)))
            << "case " << n << ": " << utf8.toHex().constData();
    }
}

TEST(AnsiString, SourceLiteralsAreUtf8Text) {
    const AnsiString name = "Müller €";
    EXPECT_EQ(name.bytes(), QByteArray("M\xFCller \x80"));
    EXPECT_EQ(name.toQString(), QString::fromUtf8("Müller €"));
}

TEST(AnsiString, LettersOutsideThePageAreTransliteratedOtherCharactersBecomeOneQuestionMarkEach) {
    EXPECT_EQ(AnsiString(QString::fromUtf8("a😀bŁ")).bytes(), QByteArray("a?bL"));
    EXPECT_EQ(AnsiString(QString::fromUtf8("Łukasz Wiśniewski")).toQString(),
              QStringLiteral("Lukasz Wisniewski"));
}

TEST(AnsiString, ComparesByBytes) {
    EXPECT_LT(AnsiString("A"), AnsiString("a"));
    EXPECT_LT(AnsiString("z"), AnsiString("ä")); // 0xE4 after 'z'
    EXPECT_EQ(AnsiString("abc") + AnsiString("def"), AnsiString("abcdef"));
}

TEST(AnsiString, ConvertsThroughQVariant) {
    const QVariant v = QVariant::fromValue(AnsiString("Grüße"));
    EXPECT_EQ(v.metaType(), QMetaType::fromType<AnsiString>());
    EXPECT_EQ(v.toString(), QString::fromUtf8("Grüße"));
    EXPECT_EQ(QVariant(QString::fromUtf8("ß")).value<AnsiString>().bytes(), QByteArray("\xDF"));
}
