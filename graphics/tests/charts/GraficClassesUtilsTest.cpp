// The stored drawing settings: a rectangle's size follows its edges, a background's border
// reports its changes to the background.
#include "charts/GraficClassesUtils.h"
#include "stream/TypeInfo.h"

#include <QBuffer>
#include <QtEndian>

#include <limits>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::graphics;

namespace {

// Checks that a drawing setting's derived values stay in step with what they come from. Width and
// height are read as differences of a rectangle's edges, and setting one moves Right or Bottom, so
// moving Left later alters the width. The same rule is followed through storage: rectExStored
// saves a rectangle and patches single fields in the bytes, and a load has to take the block or
// leave the target alone. Last, a change to a background's border must reach the background's own
// event.
TEST(RectEx, WidthAndHeightMoveTheFarEdgesAndFollowTheNearOnes) {
    TRectEx rect;
    rect.SetLeft(10);
    rect.SetWidth(30);
    EXPECT_EQ(rect.Right(), 40);
    rect.SetLeft(20);
    EXPECT_EQ(rect.Width(), 20);
    rect.SetTop(5);
    rect.SetHeight(7);
    EXPECT_EQ(rect.Bottom(), 12);

    int notifications = 0;
    rect.OnChange = [&notifications](QObject*) { ++notifications; };
    rect.SetWidth(20); // Right stays 40
    EXPECT_EQ(notifications, 0);
    rect.SetWidth(21);
    EXPECT_EQ(notifications, 1);
}

// The stored edges and sizes of a rectangle (Left 1, Top 2, Right 3, Bottom 4, Width 2, Height 2),
// some of them replaced; CutBeforeSizes ends the block behind Bottom.
QByteArray rectExStored(std::initializer_list<std::pair<int, qint32>> Replaced, bool CutBeforeSizes) {
    TRectEx rect;
    rect.SetLeft(1);
    rect.SetTop(2);
    rect.SetRight(3);
    rect.SetBottom(4);
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    EXPECT_TRUE(rect.SaveToStream(stream));
    QByteArray bytes = stream.data();
    // Six little-endian 32-bit fields. The length is given because the text holds zero bytes, at
    // which a plain C string would end.
    const QByteArray fields("\x01\0\0\0\x02\0\0\0\x03\0\0\0\x04\0\0\0\x02\0\0\0\x02\0\0\0", 24);
    const qsizetype at = bytes.indexOf(fields);
    EXPECT_EQ(at + fields.size(), bytes.size()) << "the edges and sizes end the block";
    // The index counts fields, not bytes: 4 is Width, 16 bytes behind Left, and 5 is Height.
    for (const auto& [index, value] : Replaced)
        qToLittleEndian(value, bytes.data() + at + 4 * index);
    if (CutBeforeSizes) {
        bytes.truncate(at + 16);
        // The block begins with its own length, which has to match the shortened data.
        qToLittleEndian(qint32(bytes.size()), bytes.data());
    }
    return bytes;
}

TEST(RectEx, ASizeOrEdgesBeyond32BitsAreRefusedAndTheRectangleKeptAsItWas) {
    constexpr qint32 most = std::numeric_limits<qint32>::max();
    constexpr qint32 least = std::numeric_limits<qint32>::min();
    TRectEx rect;
    // 10 + 2147483647 does not fit 32 bits, so the setter throws and Right stays at 0.
    rect.SetLeft(10);
    EXPECT_THROW(rect.SetWidth(most), EPropertyError);
    EXPECT_EQ(rect.Right(), 0);
    rect.SetTop(-10);
    EXPECT_THROW(rect.SetHeight(least), EPropertyError);
    rect.SetLeft(least);
    rect.SetRight(most);
    EXPECT_EQ(rect.Width(), most) << "edges set far apart by code read as the nearest width";

    // With a stored size, near edge plus size has to fit: -2147483648 + 2147483647 is -1 and
    // loads, while 5 + 2147483647 does not. Without sizes the distance of the edges has to fit, as
    // -1 - -2147483648 = 2147483647 just does.
    const struct {
        const char* Name;
        std::initializer_list<std::pair<int, qint32>> Replaced;
        bool CutBeforeSizes;
        bool Loads;
    } cases[] = {
        {"a rectangle at the ends of the range", {{0, least}, {4, most}}, false, true},
        {"a width past the range", {{0, 5}, {4, most}}, false, false},
        {"a height past the range", {{1, -5}, {5, least}}, false, false},
        {"edges apart beyond 32 bits in a block without the sizes", {{0, least}, {2, most}}, true, false},
        {"near edges in a block without the sizes", {{0, least}, {2, -1}}, true, true},
    };
    for (const auto& c : cases) {
        QByteArray bytes = rectExStored(c.Replaced, c.CutBeforeSizes);
        TRectEx read;
        // No case stores these values, so a refused load that had already written Left or Right
        // would show.
        read.SetLeft(7);
        read.SetRight(8);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        EXPECT_EQ(read.LoadFromStream(stream), c.Loads) << c.Name;
        if (!c.Loads) {
            EXPECT_EQ(read.Left(), 7) << c.Name;
            EXPECT_EQ(read.Right(), 8) << c.Name;
        }
    }
}

TEST(BackGroundBitmap, ShowsWithoutBorderUntilToldAndHearsItsBorder) {
    TBackGroundBitmap background;
    EXPECT_TRUE(background.Show());
    EXPECT_EQ(background.DrawStyle(), TBitmapDrawStyle::bdsNone);
    EXPECT_EQ(background.ImageMode(), TImageMode::imBitmap);
    EXPECT_EQ(background.Border()->Width(), 0);

    int notifications = 0;
    background.OnChange = [&notifications](QObject*) { ++notifications; };
    background.Border()->SetLeft(3);
    EXPECT_EQ(notifications, 1);

    TBackGroundBitmap copy;
    copy.Assign(&background);
    EXPECT_EQ(copy.Border()->Left(), 3);
}

} // namespace
