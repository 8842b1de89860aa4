#include "text/AnsiCodePage.h"
#include "text/AnsiString.h"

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
