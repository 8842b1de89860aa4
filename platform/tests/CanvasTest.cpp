/*
 * Checks which pixels TCanvas touches and what state it keeps. The table cases each draw on a
 * small image through a canvas bound to a QPainter, and the image is read back as rows of
 * characters that are compared with the expected picture. The tests after the table cover the
 * background and pen movement of text, a canvas that has no painter, and the published properties
 * together with the assignment of a pen.
 */
#include "Canvas.h"
#include "TypeInfo.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

// An 8 x 8 white image drawn on through a canvas; rows of the result as text, '#' where the canvas
// drew (any colour but white).
struct CanvasPixelCase {
    // The name serves both as the test's suffix and in failure messages, so it must be unique and
    // hold only letters, digits and underscores. Rows needs eight strings of eight characters, top
    // row first.
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    std::vector<const char*> Rows;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of the raw
// bytes of the struct.
void PrintTo(const CanvasPixelCase& c, std::ostream* os) {
    *os << c.Name;
}

std::vector<std::string> CanvasDrawn(const std::function<void(TCanvas&)>& Draw) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read. The canvas is declared
        // after the painter and so goes first, and it is detached before either is destroyed.
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        // Only the brush gets a colour here; the pen keeps its default unless the case changes it,
        // so outline and filling can be told apart in the rows.
        canvas.Brush()->SetColor(clRed);
        Draw(canvas);
        canvas.SetPainter(nullptr);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const QColor color = image.pixelColor(x, y);
            // The comparison is exact: a pixel blended by antialiasing is neither pure white nor
            // pure red and shows up as '#', which makes soft edges fail a case.
            row += color == Qt::white ? '.' : color == Qt::red ? 'o' : '#';
        }
        rows.push_back(row);
    }
    return rows;
}

class CanvasPixels : public ::testing::TestWithParam<CanvasPixelCase> {};

} // namespace

// Pen in black ('#'), brush in red ('o').
TEST_P(CanvasPixels, FollowThePlatformsPixelRules) {
    const CanvasPixelCase& c = GetParam();
    // The expected rows are turned into std::string so that their text is compared and not their
    // pointers; a failure then prints both whole pictures.
    EXPECT_EQ(CanvasDrawn(c.Draw), std::vector<std::string>(c.Rows.begin(), c.Rows.end()));
}

// Right and bottom coordinates are exclusive. Rectangle(0, 0, 4, 4) covers pixels 0 to 3 both
// ways: the pen takes 0 and 3, the brush the 2 x 2 pixels between them. FillRect with QRect(2, 2,
// 3, 2) gives its whole area, columns 2 to 4 and rows 2 to 3, to the brush.
INSTANTIATE_TEST_SUITE_P(Table, CanvasPixels,
                         ::testing::Values(CanvasPixelCase{"RectangleLeavesOutItsRightAndBottomEdge",
                                                           [](TCanvas& c) { c.Rectangle(0, 0, 4, 4); },
                                                           {"####....", "#oo#....", "#oo#....", "####....",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"LineToLeavesOutItsEndPoint",
                                                           [](TCanvas& c) {
                                                               c.MoveTo(0, 0);
                                                               c.LineTo(4, 0);
                                                               // Drawn upwards, to show that the end point is left
                                                               // out by direction and not by being the larger
                                                               // coordinate: rows 6, 5, 4 and 3 are set, row 2 is
                                                               // not.
                                                               c.MoveTo(7, 6);
                                                               c.LineTo(7, 2);
                                                           },
                                                           {"####....", "........", "........", ".......#",
                                                            ".......#", ".......#", ".......#", "........"}},
                                           CanvasPixelCase{"AWidePenCoversThePixelsAroundTheLine",
                                                           [](TCanvas& c) {
                                                               // Three pixels wide means one more row on each side
                                                               // of row 4, so rows 3 to 5. The width does not
                                                               // lengthen the line: it still covers columns 1 to 5.
                                                               c.Pen()->SetWidth(3);
                                                               c.MoveTo(1, 4);
                                                               c.LineTo(6, 4);
                                                           },
                                                           {"........", "........", "........", ".#####..",
                                                            ".#####..", ".#####..", "........", "........"}},
                                           CanvasPixelCase{"FillRectHasNoOutline",
                                                           [](TCanvas& c) { c.FillRect(QRect(2, 2, 3, 2)); },
                                                           {"........", "........", "..ooo...", "..ooo...",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"FrameRectDrawsTheBrushAlongTheInnerEdge",
                                                           [](TCanvas& c) { c.FrameRect(QRect(1, 1, 4, 3)); },
                                                           {"........", ".oooo...", ".o..o...", ".oooo...",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"AClearBrushFillsNothing",
                                                           [](TCanvas& c) {
                                                               // The style wins over the red set earlier: FillRect
                                                               // leaves the image white, and Rectangle draws just
                                                               // its outline on pixels 0 to 2.
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
                                                               c.FillRect(QRect(0, 0, 8, 8));
                                                               c.Rectangle(0, 0, 3, 3);
                                                           },
                                                           {"###.....", "#.#.....", "###.....", "........",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"AClearPenDrawsNoOutline",
                                                           [](TCanvas& c) {
                                                               // Without an outline the brush also gets the edge
                                                               // pixels: this rectangle spans pixels 1 to 2, which
                                                               // a visible pen would have used up entirely. The
                                                               // LineTo after it must leave no trace either.
                                                               c.Pen()->SetStyle(vcl::TPenStyle::psClear);
                                                               c.Rectangle(1, 1, 3, 3);
                                                               c.LineTo(7, 0);
                                                           },
                                                           {"........", ".oo.....", ".oo.....", "........",
                                                            "........", "........", "........", "........"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(Canvas, TextOutFillsItsExtentWithASolidBrushOnly) {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    canvas.Brush()->SetColor(clLime);
    const QSize extent = canvas.TextExtent(QStringLiteral("Wg"));
    ASSERT_GT(extent.width(), 0);
    canvas.TextOut(10, 2, QStringLiteral("Wg"));
    // TextOut moves the pen position to the right end of the text and keeps the y it was given.
    EXPECT_EQ(canvas.PenPos(), QPoint(10 + extent.width(), 2));
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    canvas.TextOut(100, 2, QStringLiteral("Wg"));
    canvas.SetPainter(nullptr);
    painter.end();
    // The corners of the text's box: the brush, or nothing.
    EXPECT_EQ(image.pixelColor(10, 2), QColor(Qt::green));
    // The extent is exclusive like the other sizes: the last filled pixel lies at 10 + width - 1,
    // and the one at 10 + width is still white.
    EXPECT_EQ(image.pixelColor(10 + extent.width() - 1, 2 + extent.height() - 1), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10 + extent.width(), 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 2), QColor(Qt::white));
}

TEST(Canvas, WithoutAPainterDrawingIsIgnoredAndTheToolsKeepTheirValues) {
    TCanvas canvas;
    EXPECT_FALSE(canvas.CanDraw());
    canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
    canvas.Brush()->SetColor(clYellow);
    // A width of 0 is stored as 1, which the check on Width() below expects.
    canvas.Pen()->SetWidth(0);
    canvas.FillRect(QRect(0, 0, 5, 5));
    canvas.Rectangle(0, 0, 5, 5);
    canvas.MoveTo(1, 1);
    canvas.LineTo(4, 1);
    canvas.TextOut(0, 0, QStringLiteral("x"));
    EXPECT_EQ(canvas.Font()->Style(), vcl::TFontStyles(vcl::TFontStyle::fsBold));
    EXPECT_EQ(canvas.Brush()->Color(), clYellow);
    EXPECT_EQ(canvas.Pen()->Width(), 1);
    EXPECT_GT(canvas.TextWidth(QStringLiteral("xx")), canvas.TextWidth(QStringLiteral("x")));
    EXPECT_GT(canvas.TextHeight(QStringLiteral("x")), 0);
    // TextOut advances the pen position even when nothing can be drawn, here from 0 by the width
    // of "x". It also replaces the position left by LineTo. Measuring text therefore has to work
    // without a painter.
    EXPECT_EQ(canvas.PenPos(), QPoint(canvas.TextWidth(QStringLiteral("x")), 0));
}

TEST(Canvas, PublishesBrushCopyModeFontAndPenAndTakesToolValues) {
    TCanvas canvas;
    QStringList names;
    for (const TPropInfo& property : GetStreamableProperties(canvas.metaObject()))
        if (property.Published)
            names << QString::fromLatin1(property.Name);
    EXPECT_EQ(names, QStringList({"Brush", "CopyMode", "Font", "Pen"}));
    EXPECT_EQ(canvas.CopyMode(), 0x00CC0020);

    TPen pen;
    pen.SetColor(clRed);
    pen.SetWidth(3);
    int changes = 0;
    // Hooked up before SetPen, so it counts what the assignment raises: colour and width both
    // differ, yet one notification is expected for the two.
    canvas.Pen()->OnChange = [&](QObject*) { ++changes; };
    canvas.SetPen(&pen);
    EXPECT_EQ(canvas.Pen()->Color(), clRed);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    EXPECT_EQ(changes, 1);
    // SetPen takes over the values and keeps the canvas's own pen object, so the local pen may go
    // away afterwards.
    EXPECT_NE(canvas.Pen(), &pen);
}
