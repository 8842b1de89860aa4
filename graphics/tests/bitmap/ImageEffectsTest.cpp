// The box blur against a plain floating-point reference, and text measuring.
#include "bitmap/ImageEffects.h"

#include "bitmap/Bitmap32.h"
#include "bitmap/Color32.h"
#include "core/Font.h"
#include "text/BaseUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace korvanta;

namespace {

// Per channel: the windows summed in doubles and scaled by the 16.16 weight, truncated after every
// pass as the pixels are bytes.
std::vector<double> ImageEffectsReference(const TBitmap32& Bitmap, int Channel, int Radius, int Passes) {
    // The result is indexed row by row, Y * W + X, and holds one channel only; Channel counts
    // bytes from the lowest, so 3 picks the top byte.
    const int W = Bitmap.Width();
    const int H = Bitmap.Height();
    std::vector<double> V(std::size_t(W * H));
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X)
            V[std::size_t(Y * W + X)] = (Bitmap.ScanLine(Y)[X] >> (8 * Channel)) & 0xFF;
    // Blurs each line in place, running all its passes before the next line starts. Index takes
    // the line first and the position along it second, so one body serves both rows and columns.
    const auto Run = [&](int N, int Lines, auto Index) {
        std::vector<double> Line(static_cast<std::size_t>(N));
        for (int L = 0; L < Lines; ++L)
            for (int P = 0; P < Passes; ++P) {
                // The window sums read this copy, because V is overwritten while later positions
                // still need the old neighbours.
                for (int I = 0; I < N; ++I)
                    Line[std::size_t(I)] = V[Index(L, I)];
                for (int I = 0; I < N; ++I) {
                    double Sum = 0;
                    // Positions beyond an end repeat the end pixel: with radius 1, position 0 sums
                    // pixels 0, 0 and 1.
                    for (int K = I - Radius; K <= I + Radius; ++K)
                        Sum += Line[std::size_t(std::clamp(K, 0, N - 1))];
                    // Radius 1 gives the weight 21845, so three pixels of 255 come to 254.996 and
                    // are floored to 254.
                    V[Index(L, I)] = std::floor(Sum * std::nearbyint(65536.0 / (2 * Radius + 1)) / 65536.0);
                }
            }
    };
    // Rows come first and columns work on their floored results; for columns the line number is X,
    // hence the swapped parameters.
    Run(W, H, [W](int Y, int X) { return std::size_t(Y * W + X); });
    Run(H, W, [W](int X, int Y) { return std::size_t(Y * W + X); });
    return V;
}

TEST(ImageEffects, FastBlurFollowsTheFloatingPointBoxBlur) {
    TBitmap32 Source;
    Source.SetSize(23, 17);
    // The first two ramps stay below 256 (at most 242 and 240), while X * Y wraps from 255 to 0
    // and the last channel jumps between 40 and 255, so hard edges are blurred too.
    for (int Y = 0; Y < 17; ++Y)
        for (int X = 0; X < 23; ++X)
            Source.ScanLine(Y)[X] = Color32(std::uint8_t(X * 11), std::uint8_t(Y * 15),
                                            std::uint8_t((X * Y) % 256), std::uint8_t(X % 3 == 0 ? 255 : 40));
    struct Case {
        int Radius, Passes;
    };
    // Radius 9 has a window of 19 pixels, more than the 17 rows, so in a column the middle window
    // is clamped at both ends.
    for (const Case C : {Case{1, 1}, Case{3, 2}, Case{4, 3}, Case{9, 1}}) {
        SCOPED_TRACE(C.Radius * 10 + C.Passes);
        TBitmap32 Blurred;
        Blurred.Assign(Source);
        FastBlur(&Blurred, C.Radius, C.Passes);
        for (int Ch = 0; Ch < 4; ++Ch) {
            const std::vector<double> Ref = ImageEffectsReference(Source, Ch, C.Radius, C.Passes);
            int Worst = 0;
            for (int Y = 0; Y < 17; ++Y)
                for (int X = 0; X < 23; ++X)
                    Worst = std::max(Worst, std::abs(int((Blurred.ScanLine(Y)[X] >> (8 * Ch)) & 0xFF) -
                                                     int(Ref[std::size_t(Y * 23 + X)])));
            EXPECT_LE(Worst, 1) << "channel " << Ch;
        }
    }
}

TEST(ImageEffects, FastBlurKeepsWhiteWhereTheRoundedWeightWouldCarryPastFull) {
    // At radius 276 the weight rounds up so far that 553 full pixels sum to 256.
    TBitmap32 White;
    // The weight is 65536 / 553 rounded up from 118.5 to 119, and 553 * 255 * 119 / 65536 is just
    // over 256, which a byte would wrap to 0.
    White.SetSize(140, 140);
    White.Clear(clWhite32);
    FastBlur(&White, 276, 1);
    EXPECT_EQ(White.PixelS(0, 0), clWhite32);
    EXPECT_EQ(White.PixelS(70, 139), clWhite32);
}

TEST(ImageEffects, FastBlurBeepsOnTooSmallABitmapAndLeavesIt) {
    int Beeps = 0;
    // The handler refers to the local counter, so it has to be removed before the test returns.
    SetBeepHandler([&Beeps](int) { ++Beeps; });
    TBitmap32 Narrow;
    Narrow.SetSize(4, 30);
    for (int Y = 0; Y < 30; ++Y)
        Narrow.ScanLine(Y)[Y % 4] = clWhite32;
    TBitmap32 Before;
    Before.Assign(Narrow);
    FastBlur(&Narrow, 10, 1);
    EXPECT_EQ(Beeps, 1);
    EXPECT_EQ(Narrow.Image(), Before.Image());
    // A radius of 0, no passes and a null bitmap are accepted as calls that change nothing.
    FastBlur(&Narrow, 0, 1);
    FastBlur(&Narrow, 2, 0);
    FastBlur(nullptr, 2, 1);
    EXPECT_EQ(Narrow.Image(), Before.Image());
    SetBeepHandler(nullptr);
}

TEST(ImageEffects, BevelRingsGoInwardsLightAboveAndLeftDarkBelowAndRight) {
    TBitmap32 Grey;
    Grey.SetSize(10, 10);
    Grey.Clear(0xFF808080);
    // One ring is drawn per list entry, the first outermost: columns 0 and 9 get 60, columns 1 and
    // 8 get 20, and column 2 is already untouched.
    RaiseBevels(Grey, TRect{0, 0, 10, 10}, {60, 20});
    const auto Red = [&Grey](int X, int Y) { return RedComponent(Grey.PixelS(X, Y)); };
    EXPECT_GT(Red(0, 5), Red(1, 5));
    EXPECT_GT(Red(1, 5), 0x80);
    EXPECT_EQ(Red(2, 5), 0x80);
    EXPECT_LT(Red(9, 5), Red(8, 5));
    EXPECT_LT(Red(8, 5), 0x80);
    EXPECT_EQ(Red(7, 5), 0x80);
    EXPECT_EQ(Red(5, 0), Red(0, 5)); // the top row as the left column
}

TEST(ImageEffects, TextWidthIsAQuarterOfTheLargeWidthPlusOne) {
    TFont Font;
    EXPECT_EQ(TextWidth(QString(), Font), 1);
    const int Short = TextWidth(QStringLiteral("ii"), Font);
    const int Long = TextWidth(QStringLiteral("WWWWWWWWWW"), Font);
    EXPECT_GT(Short, 1);
    // Ten letters against two would give exactly five times the width if all glyphs were equally
    // wide.
    EXPECT_GT(Long, 5 * Short);
}

} // namespace
