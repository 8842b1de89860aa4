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

// ISO 8859-15 differs from the ANSI code page only in its eight characters € Š š Ž ž Œ œ Ÿ (and
// in the code page's 80h-9Fh, which it has as controls and the files do not use).
TEST_F(IconvTable, Iso885915) {
    open("ISO-8859-15");
    for (int byte = 0; byte < 256; ++byte) {
        const QString read = CharCodeToAnsi(ansiChar(byte), ccISO8859_15);
        ASSERT_EQ(read.size(), 1);
        const std::optional<char32_t> expected = iconvChar(cd, static_cast<unsigned char>(byte));
        ASSERT_TRUE(expected.has_value()) << byte;
        if (byte >= 0x80 && byte < 0xA0) {
            EXPECT_EQ(read, ansiChar(byte)) << "byte " << byte;
            continue;
        }
        EXPECT_EQ(read[0].unicode(), *expected) << "byte " << byte;
        EXPECT_EQ(AnsiToCharCode(read, ccISO8859_15), ansiChar(byte)) << "byte " << byte;
    }
}

// Each ANSI character written in a code, read back by iconv, is itself or, where the code lacks
// it, its transliteration or "?" — never another character. Checked for every character of the
// code page and each code.
TEST(CharCode, ACharacterACodeLacksIsWrittenAsItsTransliteration) {
    const struct {
        TCharCode code;
        const char* charset;
    } codes[] = {{ccASCII7, "DIN_66003"},
                 {ccASCII8, "CP437"},
                 {ccISO8859, "ISO-8859-1"},
                 {ccISO8859_15, "ISO-8859-15"}};
    for (const auto& c : codes) {
        const iconv_t cd = iconv_open("UTF-32LE", c.charset);
        ASSERT_NE(cd, iconv_t(-1)) << c.charset;
        for (int byte = 0x20; byte < 256; ++byte) {
            const QString ansi = ansiChar(byte);
            const QString kept = ReplaceCharsMissingInCharCode(ansi, c.code);
            const QString written = AnsiToCharCode(kept, c.code);
            // The files' own conventions, where iconv reads otherwise: "@" stays "@" in the 7-bit
            // code, and code page 437 writes "§" as 15h.
            if ((c.code == ccASCII7 && byte == '@') || (c.code == ccASCII8 && byte == 0xA7)) {
                EXPECT_EQ(kept, ansi);
                continue;
            }
            ASSERT_FALSE(kept.isEmpty()) << c.charset << " byte " << byte;
            for (qsizetype i = 0; i < written.size(); ++i) {
                const std::optional<char32_t> read =
                    iconvChar(cd, static_cast<unsigned char>(UnicodeToWindows1252Byte(written[i].unicode())));
                EXPECT_EQ(read, std::optional<char32_t>(kept[i].unicode()))
                    << c.charset << " byte " << byte << " written as " << kept.toStdString();
            }
        }
        iconv_close(cd);
    }
}

// Transliteration keeps every letter the code carries and brings the others into it: German
// umlauts stay in every code, the 7-bit code loses only its accents.
TEST(CharCode, LettersACodeLacksAreTransliterated) {
    const struct {
        const char* text;
        TCharCode code;
        const char* expected;
    } rows[] = {
        {"Müller Straße €", ccASCII8, "Müller Straße ?"},
        {"€ Šimon Žák", ccISO8859_15, "€ Šimon Žák"},
        {"€ Šimon Žák", ccISO8859, "? Simon Zák"},
        {"¤ € é", ccISO8859_15, "? € é"},
        {"[é]", ccASCII7, "?e?"},
        {"José Müller", ccASCII7, "Jose Müller"},
        {"Œuvre „gut“", ccASCII8, "OEuvre ,,gut\""},
        {"Łukasz Wiśniewski", ccISO8859, "Lukasz Wisniewski"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ReplaceCharsMissingInCharCode(QString::fromUtf8(row.text), row.code),
                  QString::fromUtf8(row.expected))
            << row.text << " in code " << int(row.code);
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
