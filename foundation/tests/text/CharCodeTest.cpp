// The xDT character codes against the system's iconv tables, byte by byte.
#include "text/AnsiCodePage.h"
#include "text/WStrings.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <optional>

using namespace korvanta;

namespace {

// The character iconv gives for one byte of the named code, or nothing when the byte is not part
// of it.
std::optional<char32_t> iconvChar(iconv_t cd, unsigned char byte) {
    char in[1] = {char(byte)};
    char32_t out[4] = {};
    char* inPtr = in;
    char* outPtr = reinterpret_cast<char*>(out);
    size_t inLeft = 1;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) ||
        outLeft != sizeof out - sizeof(char32_t))
        return std::nullopt;
    return out[0];
}

// The byte's text as a file reader hands it over: its ANSI character.
QString ansiChar(int byte) {
    return QString(QChar(Windows1252ByteToUnicode(static_cast<unsigned char>(byte))));
}

class IconvTable : public ::testing::Test {
protected:
    void open(const char* charset) {
        cd = iconv_open("UTF-32LE", charset);
        if (cd == iconv_t(-1))
            GTEST_SKIP() << "iconv has no " << charset;
    }
    void TearDown() override {
        if (cd != iconv_t(-1))
            iconv_close(cd);
    }
    iconv_t cd = iconv_t(-1);
};

// Every byte of code page 437 whose character the ANSI code page has comes out as that character;
// every other byte stays as it is. Both directions are checked for the whole table.
TEST_F(IconvTable, CodePage437) {
    open("CP437");
    for (int byte = 0; byte < 256; ++byte) {
        const QString read = CharCodeToAnsi(ansiChar(byte), ccASCII8);
        ASSERT_EQ(read.size(), 1);
        const std::optional<char32_t> expected = iconvChar(cd, static_cast<unsigned char>(byte));
        ASSERT_TRUE(expected.has_value()) << byte;
        // iconv reads the low bytes as ASCII controls; the files use 15h as the glyph code page 437
        // draws there.
        const char32_t want = byte == 0x15 ? U'§' : *expected;
        const bool ansiHasIt = byte >= 0x80 || byte == 0x15
                                   ? want <= 0xFFFF && UnicodeToWindows1252Byte(char16_t(want)) >= 0
                                   : false;
        if (ansiHasIt) {
            EXPECT_EQ(read[0].unicode(), want) << "byte " << byte;
            EXPECT_EQ(AnsiToCharCode(read, ccASCII8), ansiChar(byte)) << "byte " << byte;
        } else {
            EXPECT_EQ(read, ansiChar(byte)) << "byte " << byte;
        }
    }
}

// DIN 66003 is iconv's German ISO 646 variant; "@" deliberately stays "@".
TEST_F(IconvTable, Din66003) {
    open("DIN_66003");
    for (int byte = 0; byte < 256; ++byte) {
        const QString read = CharCodeToAnsi(ansiChar(byte), ccASCII7);
        ASSERT_EQ(read.size(), 1);
        const std::optional<char32_t> expected = iconvChar(cd, static_cast<unsigned char>(byte));
        if (!expected || byte == '@') {
            EXPECT_EQ(read, ansiChar(byte)) << "byte " << byte;
            continue;
        }
        EXPECT_EQ(read[0].unicode(), *expected) << "byte " << byte;
        EXPECT_EQ(AnsiToCharCode(read, ccASCII7), ansiChar(byte)) << "byte " << byte;
    }
}

TEST(CharCode, WholeLinesKeepTheirLength) {
    const QString line = QStringLiteral("0213101M\x81ller Stra\xE1") + u'e';
    // Read from a code page 437 file as ANSI: 81h is U+0081, E1h is "á".
    EXPECT_EQ(CharCodeToAnsi(line, ccASCII8), QStringLiteral("0213101Müller Straße"));
    EXPECT_EQ(CharCodeToAnsi(QStringLiteral("M}ller Stra~e [rger"), ccASCII7),
              QStringLiteral("Müller Straße Ärger"));
    EXPECT_EQ(AnsiToCharCode(QStringLiteral("Müller Straße Ärger"), ccASCII7),
              QStringLiteral("M}ller Stra~e [rger"));
    EXPECT_EQ(CharCodeToAnsi(QStringLiteral("§ 5"), ccISO8859), QStringLiteral("§ 5"));
    EXPECT_EQ(AnsiToCharCode(QStringLiteral("§ 5"), ccISO8859), QStringLiteral("§ 5"));
    EXPECT_EQ(CharCodeToAnsi(QStringLiteral("abc"), ccAutoDetect), QString());
}

} // namespace
