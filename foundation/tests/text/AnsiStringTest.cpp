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

// The bytes, which every 8-bit output writes, are the transliteration; the text keeps every letter
// through copies, joins, QVariant and the store's UTF-8, and is lost only by byte-wise edits.
TEST(AnsiString, LettersOutsideThePageAreKeptAsTextAndTransliteratedInTheBytes) {
    struct Case {
        const char* text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a😀bŁ", "a?bL"},
        {"Łukasz Żółć", "Lukasz Z\xF3lc"},
        {"Şükrü Ağaoğlu", "S\xFCkr\xFC Agaoglu"},
        {"Iğdır Kılıç", "Igdir Kili\xE7"},
        {"Dvořák Žižka", "Dvor\xE1k \x8Ei\x9Eka"}, // Ž and ž are the page's own
        {"Ärztin Müßig", "\xC4rztin M\xFC\xDFig"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const AnsiString fromText(text);
        const AnsiString fromLiteral(c.text);
        const AnsiString fromStore = AnsiString::fromUtf8(text.toUtf8());
        for (const AnsiString& s : {fromText, fromLiteral, fromStore}) {
            EXPECT_EQ(s.bytes(), c.bytes) << c.text;
            EXPECT_EQ(s.toQString(), text) << c.text;
            EXPECT_EQ(s, fromText) << c.text;
        }
        EXPECT_EQ(QVariant::fromValue(fromText).toString(), text) << c.text;
        EXPECT_EQ(QVariant(text).value<AnsiString>(), fromText) << c.text;
        const AnsiString joined = AnsiString("Herr ") + fromText + AnsiString(",");
        EXPECT_EQ(joined.toQString(), QStringLiteral("Herr ") + text + QLatin1Char(',')) << c.text;
        EXPECT_EQ(joined.bytes(), "Herr " + c.bytes + ",") << c.text;
        // The 8-bit form of a text is another text, unless the text had nothing to transliterate.
        EXPECT_EQ(AnsiString::fromBytes(c.bytes) == fromText, !fromText.hasLettersBeyondCodePage()) << c.text;
        AnsiString edited = fromText;
        edited.bytes().append('!');
        EXPECT_EQ(edited.toQString(), Windows1252ToUnicode(c.bytes + "!")) << c.text;
    }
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
