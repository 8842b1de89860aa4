// The stored drawing attributes: their blocks, the old-style text's lines and font, and the pen
// path's points with their notifications.
#include "older/GR32HelpClasses.h"

#include "StoredBytes.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(GR32HelpClasses, ABorderIsStoredAsItsFourValuesAfterTheReservedOne) {
    TBorder border;
    border.SetStaerke(3);
    // End position 24, Integer1, Color 0x008000, Alpha 0, Staerke 3, WantDraw false.
    const QByteArray expected = test::Int32LE(24) + test::Int32LE(0) + test::Int32LE(0x008000) +
                                test::Int32LE(0) + test::Int32LE(3) + test::Int32LE(0);
    EXPECT_EQ(border.SaveToString().bytes().toHex(' '), expected.toHex(' '));
}

TEST(GR32HelpClasses, TheOldTextStoresItsColourButNotItsFont) {
    TTextAlt text;
    text.SetLines({QStringLiteral("Hi")});
    text.SetColor(0x0000FF);
    text.Font()->SetName(QStringLiteral("Arial"));
    text.Font()->SetSize(20);
    EXPECT_EQ(text.Font()->Color(), 0x0000FF);
    // End 40, Integer1, the lines as one string with CR LF, Color, Alpha, Alignment, the offsets
    // and the render level; nothing of the font.
    const QByteArray expected = test::Int32LE(40) + test::Int32LE(0) + test::Int32LE(4) + "Hi\r\n" +
                                test::Int32LE(0xFF) + test::Int32LE(0) + test::Int32LE(0) + test::Int32LE(0) +
                                test::Int32LE(0) + test::Int32LE(0);
    EXPECT_EQ(text.SaveToString().bytes().toHex(' '), expected.toHex(' '));

    TTextAlt loaded;
    ASSERT_TRUE(loaded.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(loaded.Lines(), QStringList{QStringLiteral("Hi")});
    EXPECT_EQ(loaded.Font()->Color(), 0x0000FF);
    EXPECT_EQ(loaded.Font()->Name(), QStringLiteral("Calibri"));
    EXPECT_EQ(loaded.Font()->Size(), 10);
}

TEST(GR32HelpClasses, TheOldTextsLinesNotifyOnlyWhenTheWholeTextDiffers) {
    TTextAlt text;
    int notifications = 0;
    text.OnChange = [&notifications](QObject*) { ++notifications; };
    text.SetLines({QStringLiteral("a"), QStringLiteral("b")});
    EXPECT_EQ(notifications, 1);
    // One line holding the break is the same text.
    text.SetLines({QStringLiteral("a\r\nb")});
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(text.Lines().size(), 2);
    // One empty line is a text (a line break), no lines are none.
    text.SetLines({});
    text.SetLines({QString()});
    EXPECT_EQ(notifications, 3);
}

TEST(GR32HelpClasses, TheNewTextsFontIsLargerAndItsChangesAreTheTexts) {
    TText text;
    EXPECT_EQ(text.FontClass()->Size(), 28);
    EXPECT_EQ(text.FontClass()->Name(), AnsiString("Calibri"));
    int notifications = 0;
    text.OnChange = [&notifications](QObject*) { ++notifications; };
    text.FontClass()->SetBold(true);
    EXPECT_EQ(notifications, 1);
    // Style flags taken from a font style are set silently.
    text.FontClass()->FontStyleToSelf(vcl::TFontStyle::fsItalic | vcl::TFontStyle::fsStrikeOut);
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(text.FontClass()->Bold());
    EXPECT_TRUE(text.FontClass()->Italic());
    EXPECT_TRUE(text.FontClass()->StrikeOut());
}

TEST(GR32HelpClasses, APenPathTellsItsOwnerOnceForEachPointAddedOrDeleted) {
    TStift pen;
    int notifications = 0;
    pen.OnChange = [&notifications](QObject*) { ++notifications; };
    pen.NewPoint(1, 2, 0x0000FF, 10);
    pen.NewPoint(3, 4, 0x00FF00, 20);
    pen.NewPoint(5, 6, 0xFF0000, 30);
    EXPECT_EQ(notifications, 3);
    EXPECT_EQ(pen.PointItems()->Items(1)->X(), 3);
    EXPECT_EQ(pen.PointItems()->Items(1)->Alpha(), 20);

    pen.PointItems()->Delete(1);
    EXPECT_EQ(notifications, 4);
    ASSERT_EQ(pen.PointItems()->Count(), 2);
    EXPECT_EQ(pen.PointItems()->Items(1)->X(), 5);

    pen.OffsetPoints(10, -1);
    EXPECT_EQ(notifications, 4);
    EXPECT_EQ(pen.PointItems()->Items(0)->X(), 11);
    EXPECT_EQ(pen.PointItems()->Items(1)->Y(), 5);

    // Moving the points still reaches the owner when a point is edited later.
    pen.PointItems()->Items(0)->SetColor(0);
    EXPECT_EQ(notifications, 5);
}

TEST(GR32HelpClasses, APenPathKeepsItsPointsThroughTheStream) {
    TStift pen;
    pen.SetPunkteVerbinden(true);
    pen.NewPoint(7, 8, 0x123456, 40);
    TStift back;
    ASSERT_TRUE(back.LoadFromString(pen.SaveToString()));
    ASSERT_EQ(back.PointItems()->Count(), 1);
    EXPECT_EQ(back.PointItems()->Items(0)->Color(), 0x123456);
    EXPECT_EQ(back.PointItems()->Owner(), &back);
    EXPECT_TRUE(back.PunkteVerbinden());
}

} // namespace
