// PNG files into a 32-bit bitmap with the transparency the older graphic objects know.
#include "older/GR32Help.h"
#include "Bitmap32.h"
#include "ReportRecorder.h"
#include "TestHelpers.h"

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

TEST(GR32Help, LoadPNGIntoBitmap32AppliesKeyAndAlphaOnly) {
    // Every fixture is 3 x 3; the key colour (where there is one) sits in the middle and in the
    // last row and column.
    const struct {
        const char* file;
        bool hasTransparency;
        // Points to probe, each with the alpha expected there.
        std::vector<std::pair<QPoint, int>> alphas;
    } rows[] = {
        {"rgb_trns.png",
         true,
         {{{1, 1}, 0}, {{2, 2}, 0}, {{2, 0}, 0}, {{0, 2}, 0}, {{0, 0}, 255}, {{1, 0}, 255}}},
        {"grey_trns.png", true, {{{1, 1}, 0}, {{2, 2}, 0}, {{0, 0}, 255}}},
        {"palette_key.png", true, {{{1, 1}, 0}, {{2, 2}, 0}, {{1, 0}, 255}}},
        {"grey_alpha.png", true, {{{1, 1}, 64}, {{0, 0}, 255}}},
        {"rgba.png", true, {{{2, 2}, 128}, {{0, 0}, 255}}},
        // Partial alpha of a palette is not applied.
        {"palette_partial.png", false, {{{1, 0}, 255}, {{1, 1}, 255}, {{2, 2}, 255}}},
        {"rgb_none.png", false, {{{1, 1}, 255}, {{2, 2}, 255}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.file);
        TBitmap32 bitmap;
        // Starts as the opposite of the expected answer, so a load that leaves the flag untouched
        // fails the test.
        bool hasTransparency = !row.hasTransparency;
        ASSERT_TRUE(LoadPNGIntoBitmap32(
            bitmap, test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(row.file)),
            hasTransparency));
        EXPECT_EQ(hasTransparency, row.hasTransparency);
        // An assertion that stops the test, because the pixel checks below make sense only at this
        // size.
        ASSERT_EQ(bitmap.BoundsRect().size(), QSize(3, 3));
        for (const auto& [point, alpha] : row.alphas)
            EXPECT_EQ(qAlpha(bitmap.PixelS(point.x(), point.y())), alpha) << point.x() << "," << point.y();
    }
    // The table checks alpha alone, so the colour of a partly transparent palette entry is checked
    // separately here.
    TBitmap32 bitmap;
    bool hasTransparency = false;
    LoadPNGIntoBitmap32(bitmap,
                        test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("palette_partial.png")),
                        hasTransparency);
    // The mask removes the alpha byte; what remains is red 200, green 100 and blue 50.
    EXPECT_EQ(bitmap.PixelS(1, 0) & 0xFFFFFFu, 0xC86432u) << "the colour stays, made opaque";
}

// The bitmap and the flag start with values that a reset would visibly change: a size of 2 x 2, an
// opaque colour and true. After the failed load all of them must still be there, and exactly one
// report must have been made.
TEST(GR32Help, AFileThatCannotBeReadIsReportedAndChangesNothing) {
    // Set up before the load, so that it is there to receive the report.
    test::TReportRecorder reports;
    TBitmap32 bitmap;
    bitmap.SetSize(2, 2);
    bitmap.Clear(0xFF102030u);
    bool hasTransparency = true;
    EXPECT_FALSE(LoadPNGIntoBitmap32(
        bitmap, test::TestDataPath(KORVANTA_TEST_DATA_DIR, QStringLiteral("missing.png")), hasTransparency));
    EXPECT_TRUE(hasTransparency);
    EXPECT_EQ(bitmap.BoundsRect().size(), QSize(2, 2));
    EXPECT_EQ(bitmap.PixelS(1, 1), 0xFF102030u);
    // Stops the test on a wrong count, since the next lines read element 0.
    ASSERT_EQ(reports.Reports().size(), 1u);
    EXPECT_EQ(reports.Reports()[0].Type, ptException);
    EXPECT_TRUE(reports.Reports()[0].Text.startsWith(QStringLiteral("LoadPNGIntoBitmap32... ")));
}

} // namespace
