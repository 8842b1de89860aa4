/*
 * Checks the font's defaults, the link between its size and height, its change notification and
 * its published properties. Size in points and Height in pixels are two views of one stored
 * measure, with height = -size * 96 / 72 at 96 pixels per inch. A setter raises OnChange when the
 * value really differs, and Assign raises it once for the whole copy. The last test reaches the
 * same setters through property paths such as "Font.Size".
 */
#include "core/Font.h"
#include "PlatformProbe.h"
#include "stream/PropManager.h"

#include <climits>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vcl::TFontStyle;

TEST(Font, ANewFontIsTahoma8InTheWindowTextColour) {
    const TFont font;
    EXPECT_EQ(font.Name(), QStringLiteral("Tahoma"));
    EXPECT_EQ(font.Size(), 8);
    // 8 * 96 / 72 is 10.67, rounded to 11; the minus sign belongs to a height derived from a
    // positive size.
    EXPECT_EQ(font.Height(), -11);
    EXPECT_EQ(font.Color(), clWindowText);
    EXPECT_EQ(font.Style(), vcl::TFontStyles());
    EXPECT_EQ(font.Pitch(), vcl::TFontPitch::fpDefault);
    EXPECT_EQ(font.Charset(), TFont::DEFAULT_CHARSET);
    EXPECT_EQ(font.PixelsPerInch(), 96);
}

// At 96 pixels per inch, rounded as the platform's MulDiv: halves away from zero.
TEST(Font, SizeAndHeightAreOneValue) {
    // For example, size 10 gives 13.33 and so -13, while size 11 gives 14.67 and so -15.
    const struct {
        int size;
        int height;
    } sizeToHeight[] = {{10, -13}, {8, -11}, {9, -12}, {12, -16}, {7, -9}, {11, -15}, {1, -1}, {0, 0}};
    for (const auto& c : sizeToHeight) {
        TFont font;
        font.SetSize(c.size);
        EXPECT_EQ(font.Height(), c.height) << "Size " << c.size;
    }
    // The way back multiplies by 72 / 96: 13 gives 9.75 and so 10, and 6 gives 4.5, a half, which
    // goes up to 5. A positive height gives a negative size.
    const struct {
        int height;
        int size;
    } heightToSize[] = {{-13, 10}, {-11, 8}, {-16, 12}, {-6, 5}, {-2, 2}, {16, -12}, {0, 0}};
    for (const auto& c : heightToSize) {
        TFont font;
        font.SetHeight(c.height);
        EXPECT_EQ(font.Size(), c.size) << "Height " << c.height;
    }
}

TEST(Font, AnAbsurdSizeDoesNotOverflow) {
    TFont font;
    // INT_MAX * 96 / 72 does not fit an int, so the result is held at the limit instead of
    // wrapping to the other sign.
    font.SetSize(INT_MAX);
    EXPECT_EQ(font.Height(), -INT_MAX);
    font.SetSize(-INT_MAX);
    EXPECT_EQ(font.Height(), INT_MAX);
    EXPECT_LT(font.Size(), 0);
}

TEST(Font, EveryRealChangeRaisesOnChangeOnce) {
    TFont font;
    int changes = 0;
    font.OnChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &font);
        ++changes;
    };
    font.SetSize(10);
    font.SetSize(10);
    // Size 10 is already height -13, so this call changes nothing, just as the repeated SetSize
    // does.
    font.SetHeight(-13);
    EXPECT_EQ(changes, 1);
    font.SetStyle(TFontStyle::fsBold | TFontStyle::fsItalic);
    font.SetColor(clRed);
    font.SetName(QStringLiteral("Verdana"));
    font.SetPitch(vcl::TFontPitch::fpFixed);
    font.SetCharset(0);
    font.SetOrientation(900);
    // The six different setters above each add one to the first change.
    EXPECT_EQ(changes, 7);
    // A font always keeps a family.
    font.SetName(QString());
    EXPECT_EQ(font.Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(changes, 7);
}

TEST(Font, AssignTakesEveryValueAndRaisesOnChangeOnce) {
    TFont source;
    source.SetName(QStringLiteral("Verdana"));
    source.SetSize(10);
    source.SetColor(clRed);
    source.SetStyle(TFontStyle::fsUnderline | TFontStyle::fsStrikeOut);
    source.SetPitch(vcl::TFontPitch::fpVariable);
    source.SetCharset(238);
    source.SetOrientation(450);
    TFont target;
    int changes = 0;
    target.OnChange = [&](QObject*) { ++changes; };
    target.Assign(source);
    // Seven values differ, yet listeners are told once.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(target.Name(), QStringLiteral("Verdana"));
    EXPECT_EQ(target.Height(), -13);
    EXPECT_EQ(target.Color(), clRed);
    EXPECT_EQ(target.Style(), TFontStyle::fsUnderline | TFontStyle::fsStrikeOut);
    EXPECT_EQ(target.Pitch(), vcl::TFontPitch::fpVariable);
    EXPECT_EQ(target.Charset(), 238);
    EXPECT_EQ(target.Orientation(), 450);
}

TEST(Font, PublishesTheClassLibrarysPropertiesAndOnChange) {
    TFont font;
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(font.metaObject()))
        if (info.Published)
            names << QString::fromLatin1(info.Name);
    EXPECT_EQ(names, QStringList({"Charset", "Color", "Height", "Name", "Orientation", "Pitch", "Size",
                                  "Style", "OnChange"}));
}

TEST(FontThroughPropManager, AStyleMemberAndTheSizeAreSetThroughTheFontPath) {
    TPlatformProbe probe;
    // The path goes to the Font object first and then switches one member of its Style set,
    // leaving the others alone.
    PropManager().SetPropertySet(&probe, QStringLiteral("Font.Style"), AnsiString("fsBold"),
                                 AnsiString("True"));
    EXPECT_EQ(probe.Font()->Style(), vcl::TFontStyles(TFontStyle::fsBold));
    PropManager().SetProperty(&probe, QStringLiteral("Font.Size"), AnsiString("10"));
    EXPECT_EQ(probe.Font()->Height(), -13);
    PropManager().SetProperty(&probe, QStringLiteral("Font.Pitch"), AnsiString("fpFixed"));
    EXPECT_EQ(probe.Font()->Pitch(), vcl::TFontPitch::fpFixed);
    // A set reads back as a number, here 1 for fsBold alone.
    EXPECT_EQ(PropManager().GetProperty(probe.Font(), QStringLiteral("Style")), AnsiString("1"));
}
