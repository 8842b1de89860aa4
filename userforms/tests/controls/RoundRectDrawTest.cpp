// Painting the rounded frame: which colour lands where, and the canvas keeps its tools.
#include "controls/RoundRect.h"

#include "core/Color.h"
#include "drawing/Brush.h"
#include "drawing/Canvas.h"
#include "drawing/Pen.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// TColor keeps red in the lowest byte, so 0xFFE9E4 is red E4, green E9 and blue FF. The test sets
// no colours on the frame: Frame and Inner are its start values.
constexpr TColor White = 0xFFFFFF;
constexpr TColor Frame = 0xFFE9E4;
constexpr TColor Inner = 0xFFF7F2;

TEST(RoundRectDraw, FrameAndInnerAreaLandWhereTheSizesSay) {
    const struct {
        const char* Name;
        bool On;
        int FrameSize;
        QPoint Probe;
        TColor Expected;
    } cases[] = {
        {"off draws nothing", false, 4, {20, 20}, White},
        {"frame along the edge", true, 4, {1, 20}, Frame},
        {"inner area inside the frame", true, 4, {20, 20}, Inner},
        {"frame size 0: the inner area covers the frame", true, 0, {0, 20}, Inner},
        {"frame size 0: the middle", true, 0, {20, 20}, Inner},
        {"frame size 1: one pixel of frame", true, 1, {0, 20}, Frame},
        {"rounded corner left outside", true, 4, {0, 0}, White},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QImage image(40, 40, QImage::Format_RGB32);
        // Pixels that Draw leaves alone stay white, which is how the row that is off and the
        // corner outside the rounding are recognised.
        image.fill(Qt::white);
        TCanvas canvas;
        canvas.SetTargetImage(&image);
        // Red and green occur in no expected pixel. Finding them again after Draw shows that it
        // put back the colours of the pen and the brush that it borrowed.
        canvas.Pen()->SetColor(clRed);
        canvas.Brush()->SetColor(clGreen);
        TRoundRect frame;
        frame.SetDrawRoundRect(c.On);
        frame.SetFrameSize(c.FrameSize);
        frame.Draw(&canvas, 0, 0, 40, 40);
        EXPECT_EQ(canvas.Pixels(c.Probe.x(), c.Probe.y()), c.Expected);
        EXPECT_EQ(canvas.Pen()->Color(), clRed);
        EXPECT_EQ(canvas.Brush()->Color(), clGreen);
        canvas.SetTargetImage(nullptr);
    }
}

} // namespace
