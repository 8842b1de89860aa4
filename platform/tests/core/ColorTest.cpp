/*
 * Pins down the colour values and their conversions to plain RGB, to an identifier and to text. A
 * colour holds red in its low byte, then green, then blue. A top byte of 0xFF marks a system
 * colour, and the low bits are then an index that ColorToRGB looks up in a fixed table.
 */
#include "core/Color.h"

#include <gtest/gtest.h>

using namespace korvanta;

TEST(ColorToRGB, PlainColoursAndTheMarkersPassUnchanged) {
    for (const TColor c : {clBlack, clRed, clWhite, TColor(0x00F0FFFF), clNone, clDefault})
        EXPECT_EQ(ColorToRGB(c), c) << std::hex << c;
}

TEST(ColorToRGB, SystemColoursComeFromTheFixedTable) {
    const struct {
        TColor system;
        TColor rgb;
    } cases[] = {
        {clBtnFace, RGBToColor(240, 240, 240)},
        {clWindow, clWhite},
        {clWindowText, clBlack},
        {clHighlight, RGBToColor(51, 153, 255)},
        {clInfoBk, RGBToColor(255, 255, 225)},
        {clGrayText, RGBToColor(109, 109, 109)},
        {clMenuBar, RGBToColor(240, 240, 240)},
        {TColor(0xFF000019), clBlack}, // index without a colour
        {TColor(0xFF0000FF), clBlack}, // beyond the table
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColorToRGB(c.system), c.rgb) << std::hex << c.system;
}

// The streamed and compared values rest on these numbers: clBtnFace is 0xFF000000 plus index 0x0F.
TEST(ColorValues, SystemColoursAreTheMarkerPlusTheIndex) {
    EXPECT_EQ(clBtnFace, TColor(0xFF00000F));
    EXPECT_EQ(clWindow, TColor(0xFF000005));
    EXPECT_EQ(clWindowText, TColor(0xFF000008));
    EXPECT_EQ(clInfoBk, TColor(0xFF000018));
    EXPECT_TRUE(IsSystemColor(clBtnFace));
    EXPECT_FALSE(IsSystemColor(clNone));
    EXPECT_FALSE(IsSystemColor(clDefault));
}

TEST(ColorValues, RedIsTheLowByte) {
    EXPECT_EQ(RGBToColor(1, 2, 3), TColor(0x030201));
    EXPECT_EQ(GetRValue(0x030201), 1);
    EXPECT_EQ(GetGValue(0x030201), 2);
    EXPECT_EQ(GetBValue(0x030201), 3);
}

TEST(ColorToIdent, NamesTheColoursOfTheListAndNoOther) {
    EXPECT_STREQ(ColorToIdent(clBtnFace), "clBtnFace");
    EXPECT_STREQ(ColorToIdent(clRed), "clRed");
    EXPECT_STREQ(ColorToIdent(clSilver), "clSilver");
    EXPECT_STREQ(ColorToIdent(clNone), "clNone");
    EXPECT_STREQ(ColorToIdent(clInfoBk), "clInfoBk");
    // A colour without a name gives a null pointer, so a caller has to test the result before
    // using it as text.
    EXPECT_EQ(ColorToIdent(RGBToColor(1, 2, 3)), nullptr);
    EXPECT_EQ(ColorToIdent(TColor(0xFF000019)), nullptr);
}

TEST(ColorToString, NamesAListColourAndWritesAnyOtherInHexadecimal) {
    EXPECT_EQ(ColorToString(clBtnFace), "clBtnFace");
    // 16771556 is 0xFFE9E4, that is blue 255, green 233 and red 228, padded to eight digits.
    EXPECT_EQ(ColorToString(16771556), "$00FFE9E4");
    EXPECT_EQ(ColorToString(RGBToColor(1, 2, 3)), "$00030201");
}
