/*
 * Checks how a TFont becomes a QFont and how face names are sorted into sans, serif and mono. The
 * ToQFont tests fill a TFont through its setters and read the converted font back through Qt's
 * getters. The later tests start from names alone and also read Qt's substitution table, which is
 * shared by the whole process and not built up by the tests themselves.
 */
#include "drawing/FontConvert.h"

#include <gtest/gtest.h>

using namespace korvanta;
using vcl::TFontStyle;

TEST(ToQFont, TakesFamilyHeightAsPixelSizeAndStyle) {
    TFont font;
    font.SetName(QStringLiteral("Verdana"));
    font.SetSize(10);
    font.SetStyle(TFontStyle::fsBold | TFontStyle::fsUnderline);
    const QFont q = ToQFont(font);
    EXPECT_EQ(q.family(), QStringLiteral("Verdana"));
    // 10 points at 96 pixels per inch are 10 * 96 / 72 = 13.3 pixels, rounded to 13.
    EXPECT_EQ(q.pixelSize(), 13);
    EXPECT_TRUE(q.bold());
    EXPECT_FALSE(q.italic());
    EXPECT_TRUE(q.underline());
    EXPECT_FALSE(q.strikeOut());
    EXPECT_FALSE(q.fixedPitch());
}

TEST(ToQFont, ItalicStrikeOutFixedPitchAndAPositiveHeight) {
    TFont font;
    font.SetStyle(TFontStyle::fsItalic | TFontStyle::fsStrikeOut);
    font.SetPitch(vcl::TFontPitch::fpFixed);
    font.SetHeight(20);
    const QFont q = ToQFont(font);
    // A positive height reaches the pixel size unchanged, with no conversion from points.
    EXPECT_EQ(q.pixelSize(), 20);
    EXPECT_FALSE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_TRUE(q.fixedPitch());
}

TEST(ToQFont, HeightZeroKeepsTheDefaultSize) {
    TFont font;
    font.SetHeight(0);
    // Qt answers -1 for the pixel size when a font's size is held in points, so this shows that no
    // pixel size was set for height 0.
    EXPECT_EQ(ToQFont(font).pixelSize(), -1);
    EXPECT_GT(ToQFont(font).pointSizeF(), 0);
}

namespace {

struct FaceKindCase {
    const char* Name;
    TFontKind Kind;
};

} // namespace

// The table's names by their kind whatever their spelling, and other names by their words.
TEST(FontKindOf, TableNamesAndTheWordsOfOtherNames) {
    // Some names hold several of the words, which fixes their rank: "DejaVu Sans Mono" is Mono
    // although it says Sans, and "Fira Sans Serif" is Sans although it says Serif. A name without
    // a known word, and the empty name, fall back to Sans.
    const FaceKindCase cases[] = {
        {"Tahoma", TFontKind::Sans},           {"Ms Sans Serif", TFontKind::Sans},
        {"MS SANS SERIF", TFontKind::Sans},    {"Verdana", TFontKind::Sans},
        {"Times New Roman", TFontKind::Serif}, {"Consolas", TFontKind::Mono},
        {"Courier New", TFontKind::Mono},      {"Lucida Console", TFontKind::Mono},
        {"Frutiger", TFontKind::Sans},         {"", TFontKind::Sans},
        {"Noto Sans", TFontKind::Sans},        {"Fira Sans Serif", TFontKind::Sans},
        {"Garamond Serif", TFontKind::Serif},  {"Tms Roman", TFontKind::Serif},
        {"Andale Mono", TFontKind::Mono},      {"Courier 10 Pitch", TFontKind::Mono},
        {"DejaVu Sans Mono", TFontKind::Mono},
    };
    for (const FaceKindCase& c : cases)
        EXPECT_EQ(FontKindOf(QString::fromUtf8(c.Name)), c.Kind) << c.Name;
}

TEST(FaceFont, KeepsTheStoredNameWithTheHintOfItsKindAndTheTableAsQtsSubstitutes) {
    const QFont tahoma = FaceFont(QStringLiteral("Tahoma"), 8);
    EXPECT_EQ(tahoma.family(), QStringLiteral("Tahoma"));
    EXPECT_EQ(tahoma.pointSize(), 8);
    EXPECT_EQ(tahoma.styleHint(), QFont::SansSerif);
    EXPECT_EQ(FaceFont(QStringLiteral("Garamond Serif")).styleHint(), QFont::Serif);
    EXPECT_EQ(FaceFont(QStringLiteral("Andale Mono")).styleHint(), QFont::Monospace);
    // Qt keeps its substitutions in lower case.
    EXPECT_EQ(QFont::substitute(QStringLiteral("Ms Sans Serif")), QStringLiteral("liberation sans"));
    // value(0) yields an empty string for an empty list, so a missing entry fails the comparison
    // instead of reading past the end.
    EXPECT_EQ(FontFamiliesOf(QStringLiteral("Courier New")).value(0), QStringLiteral("Liberation Mono"));
    EXPECT_TRUE(FontFamiliesOf(QStringLiteral("Frutiger")).isEmpty());
    EXPECT_EQ(ToQFont(TFont()).family(), QStringLiteral("Tahoma")) << "the stored name stays";
}
