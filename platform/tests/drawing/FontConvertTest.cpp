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
    EXPECT_EQ(q.pixelSize(), 20);
    EXPECT_FALSE(q.bold());
    EXPECT_TRUE(q.italic());
    EXPECT_TRUE(q.strikeOut());
    EXPECT_TRUE(q.fixedPitch());
}

TEST(ToQFont, HeightZeroKeepsTheDefaultSize) {
    TFont font;
    font.SetHeight(0);
    EXPECT_EQ(ToQFont(font).pixelSize(), -1);
    EXPECT_GT(ToQFont(font).pointSizeF(), 0);
}
