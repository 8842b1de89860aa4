// The rounded frame's stored form and its change notification.
#include "controls/RoundRect.h"

#include "TestHelpers.h"

#include <QBuffer>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;

namespace {

TEST(RoundRect, StreamsTheStartValuesAndKeepsThePlaceHolders) {
    TRoundRect frame;
    // Values other than the start values, one of them negative, so that a place holder dropped or
    // reset while streaming would show.
    frame.SetPlaceHolder1(-5);
    frame.SetPlaceHolder2(77);
    // Integer1, DrawRoundRect off, FrameColor, FrameSize 4, InnerColor, CornerSize 14, the two
    // place holders.
    const QByteArray expected =
        Hex("24000000 00000000 00000000 E4E9FF00 04000000 F2F7FF00 0E000000 FBFFFFFF 4D000000");
    // The integers are stored with the lowest byte first: corner size 14 is 0E000000, 77 is
    // 4D000000 and -5 is FBFFFFFF in two's complement.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(frame.SaveToStream(buffer));
    EXPECT_EQ(buffer.data(), expected);

    TRoundRect back;
    ASSERT_TRUE(back.LoadFromString(AnsiString::fromBytes(expected)));
    EXPECT_EQ(back.PlaceHolder1(), -5);
    EXPECT_EQ(back.PlaceHolder2(), 77);
    EXPECT_EQ(back.FrameColor(), 0xFFE9E4);
}

// A setter notifies only if the value differs from the current one, and the place holders do not
// notify even then.
TEST(RoundRect, OnlyRealChangesNotify) {
    const struct {
        const char* Name;
        std::function<void(TRoundRect&)> Set;
        int Notified;
    } cases[] = {
        {"same frame colour", [](TRoundRect& R) { R.SetFrameColor(0xFFE9E4); }, 0},
        {"same frame size", [](TRoundRect& R) { R.SetFrameSize(4); }, 0},
        {"same corner size", [](TRoundRect& R) { R.SetCornerSize(14); }, 0},
        {"switched on", [](TRoundRect& R) { R.SetDrawRoundRect(true); }, 1},
        {"other inner colour", [](TRoundRect& R) { R.SetInnerColor(0); }, 1},
        {"place holder", [](TRoundRect& R) { R.SetPlaceHolder1(3); }, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row needs a fresh frame, because "same" refers to the start values: frame size 4,
        // corner size 14 and drawing switched off.
        TRoundRect frame;
        int notified = 0;
        frame.OnChange = [&](QObject*) { ++notified; };
        c.Set(frame);
        EXPECT_EQ(notified, c.Notified);
    }
}

} // namespace
