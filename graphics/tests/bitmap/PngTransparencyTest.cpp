#include "bitmap/PngTransparency.h"
#include "TestHelpers.h"

#include <QtEndian>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

QByteArray PngTransparencyFixture(const char* Name) {
    return test::ReadFileBytes(test::TestDataPath(KORVANTA_TEST_DATA_DIR, QString::fromLatin1(Name)));
}

struct PngTransparencyCase {
    const char* Fixture;
    TPngTransparency Expected;
};

void PrintTo(const PngTransparencyCase& c, std::ostream* os) {
    *os << c.Fixture;
}

class PngTransparencyModes : public ::testing::TestWithParam<PngTransparencyCase> {};

} // namespace

TEST_P(PngTransparencyModes, TellsTheModeAndKeyColourOfEachKindOfFile) {
    const QByteArray bytes = PngTransparencyFixture(GetParam().Fixture);
    ASSERT_FALSE(bytes.isEmpty());
    const std::optional<TPngTransparency> transparency = PngTransparencyOf(bytes);
    ASSERT_TRUE(transparency.has_value());
    EXPECT_EQ(int(transparency->Mode), int(GetParam().Expected.Mode));
    EXPECT_EQ(transparency->TransparentColor, GetParam().Expected.TransparentColor);
}

// The fixtures come from make_png_fixtures.py (Pillow).
INSTANTIATE_TEST_SUITE_P(
    Fixtures, PngTransparencyModes,
    ::testing::Values(PngTransparencyCase{"rgb_trns.png", {TPngTransparencyMode::ptmBit, clFuchsia}},
                      PngTransparencyCase{"grey_trns.png",
                                          {TPngTransparencyMode::ptmBit, RGBToColor(128, 128, 128)}},
                      PngTransparencyCase{"grey_alpha.png", {TPngTransparencyMode::ptmPartial, clBlack}},
                      PngTransparencyCase{"rgba.png", {TPngTransparencyMode::ptmPartial, clBlack}},
                      PngTransparencyCase{"palette_key.png", {TPngTransparencyMode::ptmBit, clFuchsia}},
                      PngTransparencyCase{"palette_partial.png", {TPngTransparencyMode::ptmPartial, clBlack}},
                      PngTransparencyCase{"rgb_none.png", {TPngTransparencyMode::ptmNone, clBlack}}));

TEST(PngTransparency, RefusesBytesThatAreNoWholePng) {
    const QByteArray whole = PngTransparencyFixture("rgb_trns.png");
    ASSERT_TRUE(PngTransparencyOf(whole).has_value());
    // Cut inside the IDAT chunk: its length points past the end and is never read.
    EXPECT_FALSE(PngTransparencyOf(whole.left(whole.size() - 20)).has_value());
    // No IEND.
    EXPECT_FALSE(PngTransparencyOf(whole.left(whole.size() - 12)).has_value());
    EXPECT_FALSE(PngTransparencyOf(QByteArray()).has_value());
    EXPECT_FALSE(PngTransparencyOf(QByteArray("GIF89a")).has_value());
    // A length of 2 GB in the first chunk.
    QByteArray huge = whole;
    qToBigEndian<quint32>(0x7FFFFFF0u, huge.data() + 8);
    EXPECT_FALSE(PngTransparencyOf(huge).has_value());
    // A file whose first chunk is not IHDR.
    QByteArray noHeader = whole;
    noHeader.replace(12, 4, "abCD");
    EXPECT_FALSE(PngTransparencyOf(noHeader).has_value());
    // Bit depths no PNG has, with the tRNS chunk whose key would be scaled by them.
    for (const char depth : {'\0', '\3', '\x20', '\xff'}) {
        QByteArray odd = whole;
        odd[24] = depth;
        EXPECT_FALSE(PngTransparencyOf(odd).has_value()) << int(uchar(depth));
    }
}

TEST(PngTransparency, APaletteWithOnlyOpaqueEntriesHasNoTransparency) {
    QByteArray bytes = PngTransparencyFixture("palette_key.png");
    // The tRNS data "ff ff 00" becomes "ff ff ff".
    const qsizetype at = bytes.indexOf("tRNS");
    ASSERT_GT(at, 0);
    bytes[at + 4 + 2] = char(0xFF);
    EXPECT_EQ(int(PngTransparencyOf(bytes)->Mode), int(TPngTransparencyMode::ptmNone));
}
