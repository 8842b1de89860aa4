// Pens, brushes and fonts selected and restored on a painter; zoomed lines and frames leave out
// their end point, as the device interface draws them.

#include "drawing/GraficUtilsDraw.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace korvanta;

namespace {

// An 8 x 8 white picture with a painter on it.
struct GraficDrawSurface {
    // Declared before the painter because members are destroyed in reverse order; the painter has
    // to end before the image it draws on goes away.
    QImage Image{8, 8, QImage::Format_RGB32};
    QPainter Painter;
    GraficDrawSurface() {
        Image.fill(Qt::white);
        Painter.begin(&Image);
    }
    // Row by row.
    QList<QPoint> BlackPixels() {
        // The painter is ended while pixels are read and begun again afterwards. begin() resets
        // pen, brush and font to their defaults, so a selection made before this call is gone
        // after it.
        Painter.end();
        // Callers compare the whole list with ==, so expected pixels must be listed by y first and
        // then by x.
        QList<QPoint> black;
        for (int y = 0; y < Image.height(); ++y)
            for (int x = 0; x < Image.width(); ++x)
                if (Image.pixel(x, y) == qRgb(0, 0, 0))
                    black.append(QPoint(x, y));
        Painter.begin(&Image);
        return black;
    }
    bool Black(int X, int Y) {
        Painter.end();
        const bool black = Image.pixel(X, Y) == qRgb(0, 0, 0);
        Painter.begin(&Image);
        return black;
    }
};

TEST(GraficUtilsDraw, SelectingHandsBackWhatThePainterHadAndRestoringSetsItAgain) {
    GraficDrawSurface s;
    const QPen before(Qt::green, 4);
    s.Painter.setPen(before);
    QPen newPen;
    QPen oldPen;
    // Colour numbers carry red in the lowest byte, so 0x0000FF reads back as QColor(255, 0, 0).
    // Style number 1 comes out as a dashed line.
    SelectNewPen(s.Painter, newPen, oldPen, 1, 2, 0x0000FF, true, 1.5, 9, true);
    EXPECT_EQ(oldPen, before);
    EXPECT_EQ(s.Painter.pen().width(), 3) << "2 x 1.5 with ScaleWidth; ZoomY has no effect";
    EXPECT_EQ(s.Painter.pen().style(), Qt::DashLine);
    EXPECT_EQ(s.Painter.pen().color(), QColor(255, 0, 0));
    RestorePen(s.Painter, newPen, oldPen);
    EXPECT_EQ(s.Painter.pen(), before);
    SelectNewPen(s.Painter, newPen, oldPen, 0, 2, 0, false, 1.5, 1, true);
    EXPECT_EQ(s.Painter.pen().width(), 2) << "not zoomed";
    EXPECT_THROW(SelectNewPen(s.Painter, newPen, oldPen, 0, -1, 0, false, 1, 1, false), ERangeError);

    QBrush newBrush;
    QBrush oldBrush;
    // The painter had no brush until here, so NoBrush after RestoreBrush is the state that
    // SelectNewBrush saved in oldBrush.
    SelectNewBrush(s.Painter, 2, 0x00FF00, newBrush, oldBrush);
    EXPECT_EQ(s.Painter.brush().style(), Qt::HorPattern);
    RestoreBrush(s.Painter, newBrush, oldBrush);
    EXPECT_EQ(s.Painter.brush().style(), Qt::NoBrush);
    // A negative style and a negative colour are each refused with an exception, not mapped to
    // some default.
    EXPECT_THROW(SelectNewBrush(s.Painter, -1, 0, newBrush, oldBrush), ERangeError);
    EXPECT_THROW(SelectNewBrush(s.Painter, 0, -5, newBrush, oldBrush), ERangeError);

    TFontAttrs attrs;
    attrs.FontName = QStringLiteral("DejaVu Sans");
    attrs.Size = 10;
    attrs.Weight = 700;
    attrs.Italic = 1;
    QFont newFont;
    QFont oldFont;
    const QFont fontBefore = s.Painter.font();
    // Size 10 times the first factor 1.5 gives 15 pixels; the second factor, 7, leaves no trace in
    // the result.
    SelectNewFont(s.Painter, attrs, newFont, oldFont, 1.5, 7);
    EXPECT_EQ(s.Painter.font().pixelSize(), 15);
    EXPECT_EQ(s.Painter.font().weight(), QFont::Bold);
    EXPECT_TRUE(s.Painter.font().italic());
    RestoreFont(s.Painter, newFont, oldFont);
    EXPECT_EQ(s.Painter.font(), fontBefore);
}

// Each line in every direction covers its start and stops one pixel before its end.
TEST(GraficUtilsDraw, ZoomedLinesLeaveOutTheirEndPoint) {
    // Coordinates are zoomed first and the end point is dropped afterwards: x from 0 to 2 with
    // ZoomX 2 runs from 0 to 4, so pixels 0 to 3 turn black and 4 stays white. In the uniform row
    // ZoomX also scales y, 1 to 3 becoming 2 to 6.
    const struct {
        const char* Name;
        int X1, Y1, X2, Y2;
        double ZoomX, ZoomY;
        bool Uniform;
        int Width;
        QList<QPoint> Black;
    } rows[] = {
        {"left to right, x zoomed", 0, 1, 2, 1, 2, 1, false, 0, {{0, 1}, {1, 1}, {2, 1}, {3, 1}}},
        {"right to left keeps its start", 3, 1, 1, 1, 2, 1, false, 0, {{3, 1}, {4, 1}, {5, 1}, {6, 1}}},
        {"uniform leaves ZoomY out", 3, 1, 3, 3, 2, 100, true, 0, {{6, 2}, {6, 3}, {6, 4}, {6, 5}}},
        {"bottom to top", 1, 6, 1, 2, 1, 1, false, 1, {{1, 3}, {1, 4}, {1, 5}, {1, 6}}},
        {"diagonal", 0, 0, 3, 3, 1, 1, false, 0, {{0, 0}, {1, 1}, {2, 2}}},
        {"one pixel long", 2, 2, 3, 2, 1, 1, false, 0, {{2, 2}}},
        {"no length draws nothing", 2, 2, 2, 2, 1, 1, false, 0, {}},
        {"a wide line ends flat at its end",
         0,
         2,
         4,
         2,
         1,
         1,
         false,
         2,
         {{0, 1}, {1, 1}, {2, 1}, {3, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        // Each row gets a new surface, because pixels left by an earlier row would show up in the
        // comparison of the whole picture.
        GraficDrawSurface s;
        QPen pen;
        QPen old;
        // The scaling flag is off, so the width of the row reaches the painter unchanged. Widths 0
        // and 1 both draw lines one pixel thick.
        SelectNewPen(s.Painter, pen, old, 0, row.Width, 0, false, 1, 1, false);
        if (row.Uniform)
            ZoomedLineUniform(s.Painter, row.X1, row.Y1, row.X2, row.Y2, row.ZoomX, row.ZoomY);
        else
            ZoomedLine(s.Painter, row.X1, row.Y1, row.X2, row.Y2, row.ZoomX, row.ZoomY);
        EXPECT_EQ(s.BlackPixels(), row.Black);
    }
}

TEST(GraficUtilsDraw, AZoomedFrameDrawsItsFourSides) {
    GraficDrawSurface s;
    QPen pen;
    QPen old;
    SelectNewPen(s.Painter, pen, old, 0, 0, 0, false, 1, 1, false);
    // The rectangle 1,1,3,3 zoomed by 2 becomes 2,2,6,6. All four corners are expected black,
    // although a single zoomed line would leave out its own end point.
    ZoomedFrameRect(s.Painter, TRect{1, 1, 3, 3}, 2, 2);
    // Black() restarts the painter and so loses the pen; all drawing has to be finished before the
    // first check.
    for (const QPoint p :
         {QPoint(2, 2), QPoint(6, 2), QPoint(6, 6), QPoint(2, 6), QPoint(4, 2), QPoint(2, 4)})
        EXPECT_TRUE(s.Black(p.x(), p.y())) << p.x() << "," << p.y();
    EXPECT_FALSE(s.Black(4, 4));
}

TEST(GraficUtilsDraw, TextGoesIntoTheZoomedRectangleAndAnEmptyBitmapDrawsNothing) {
    GraficDrawSurface s;
    TRect r{1, 1, 3, 3};
    // The rectangle comes back changed: the routine writes the zoomed coordinates into r, so a
    // caller who still needs the old ones has to keep a copy.
    ZoomedDrawText(s.Painter, QStringLiteral("abc"), 0, r, 0x20, 2, 2);
    EXPECT_EQ(r, (TRect{2, 2, 6, 6}));
    StretchDrawBitmap(s.Painter, QImage(), 0, 0, 8, 8);
    s.Painter.end();
    EXPECT_EQ(s.Image.pixel(3, 3), qRgb(255, 255, 255));
}

} // namespace
