/*
 * Draws with TCanvas on small white images and compares single pixels or whole rows of them with
 * what is expected. A canvas gets its surface in one of two ways: a QPainter lent through
 * SetPainter, or a QImage set through SetTargetImage, where it makes its own painter. Either way
 * the drawing is closed before the image is read, and the canvas is detached before its surface
 * goes away. Other tests use a canvas with no surface at all, to pin down what it still measures
 * and remembers, and the last one follows a form's canvas through the numbers that GetDC hands
 * out.
 */
#include "drawing/Canvas.h"
#include "drawing/Bitmap.h"
#include "forms/CustomForm.h"
#include "runtime/ObjectRegistry.h"
#include "stream/TypeInfo.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <functional>

using namespace korvanta;

namespace {

// An 8 x 8 white image drawn on through a canvas; rows of the result as text, '#' where the canvas
// drew (any colour but white).
struct CanvasPixelCase {
    // Ends up as the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores, as GoogleTest demands.
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    // Needs eight strings of eight characters, since the whole picture is compared and not just
    // the part drawn on.
    std::vector<const char*> Rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// CanvasPixelCase. Failures then show the case's name instead of a dump of its bytes.
void PrintTo(const CanvasPixelCase& c, std::ostream* os) {
    *os << c.Name;
}

// Runs Draw on a fresh image and canvas, so no case sees another's tools or pen position. The
// brush is red before Draw starts, which lets the rows tell a fill from the outline; the pen is
// left as a new canvas has it.
std::vector<std::string> CanvasDrawn(const std::function<void(TCanvas&)>& Draw) {
    QImage image(8, 8, QImage::Format_RGB32);
    // A QImage made from a size has undefined pixels, so without this the untouched ones could not
    // be told from drawn ones.
    image.fill(Qt::white);
    {
        // The block ends the painter before the image is read. The canvas is declared after the
        // painter and let go of it first, so it never holds a painter that has ended.
        QPainter painter(&image);
        TCanvas canvas;
        canvas.SetPainter(&painter);
        canvas.Brush()->SetColor(clRed);
        Draw(canvas);
        canvas.SetPainter(nullptr);
    }
    std::vector<std::string> rows;
    for (int y = 0; y < 8; ++y) {
        std::string row;
        for (int x = 0; x < 8; ++x) {
            const QColor color = image.pixelColor(x, y);
            // The match is exact: a red or black pixel blended with its surroundings by smoothing
            // would come out as '#', so a soft edge shows up as a wrong row.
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
    // The expected rows become std::string first, because comparing const char* would compare
    // addresses and not text.
    EXPECT_EQ(CanvasDrawn(c.Draw), std::vector<std::string>(c.Rows.begin(), c.Rows.end()));
}

// The rows can be read as coordinates: the string's index is y and the character's index is x.
// Rectangle(0, 0, 4, 4), for instance, covers columns and rows 0 to 3, with the brush left to the
// inner pixels 1 and 2. QRect arguments are left, top, width and height instead.
INSTANTIATE_TEST_SUITE_P(Table, CanvasPixels,
                         ::testing::Values(CanvasPixelCase{"RectangleLeavesOutItsRightAndBottomEdge",
                                                           [](TCanvas& c) { c.Rectangle(0, 0, 4, 4); },
                                                           {"####....", "#oo#....", "#oo#....", "####....",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"LineToLeavesOutItsEndPoint",
                                                           [](TCanvas& c) {
                                                               c.MoveTo(0, 0);
                                                               c.LineTo(4, 0);
                                                               // Drawn upwards, this line marks rows 6 to 3 and
                                                               // leaves out row 2. The missing pixel is thus the
                                                               // one where the line ends, not the one with the
                                                               // larger coordinate.
                                                               c.MoveTo(7, 6);
                                                               c.LineTo(7, 2);
                                                           },
                                                           {"####....", "........", "........", ".......#",
                                                            ".......#", ".......#", ".......#", "........"}},
                                           CanvasPixelCase{"ADiagonalLineLeavesOutOnlyItsEndPoint",
                                                           [](TCanvas& c) {
                                                               c.MoveTo(0, 0);
                                                               c.LineTo(4, 4);
                                                               // Starts where the last line ended, at (4, 4), which
                                                               // that line left blank. This one fills it in, goes
                                                               // on over (5, 3) and (6, 2), and leaves out (7, 1),
                                                               // so joined lines have no gap.
                                                               c.LineTo(7, 1);
                                                           },
                                                           {"#.......", ".#......", "..#...#.", "...#.#..",
                                                            "....#...", "........", "........", "........"}},
                                           CanvasPixelCase{"AWidePenCoversThePixelsAroundTheLine",
                                                           [](TCanvas& c) {
                                                               // Width 3 around y = 4 gives rows 3 to 5. The ends
                                                               // do not grow with the width: columns 1 to 5 are
                                                               // marked, just as with a thin pen.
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
                                                               // The clear brush stops FillRect altogether, though
                                                               // its rectangle spans the image, while Rectangle
                                                               // still draws its outline and leaves (1, 1) white.
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
                                                               c.FillRect(QRect(0, 0, 8, 8));
                                                               c.Rectangle(0, 0, 3, 3);
                                                           },
                                                           {"###.....", "#.#.....", "###.....", "........",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"AClearPenDrawsNoOutline",
                                                           [](TCanvas& c) {
                                                               c.Pen()->SetStyle(vcl::TPenStyle::psClear);
                                                               // With no outline the brush takes the outline's
                                                               // pixels too, columns and rows 1 to 2, but it still
                                                               // does not reach the right and bottom edge at 3.
                                                               c.Rectangle(1, 1, 3, 3);
                                                               // Would mark row 0 if the clear pen drew anything.
                                                               c.LineTo(7, 0);
                                                           },
                                                           {"........", ".oo.....", ".oo.....", "........",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"PolylineDrawsItsLinesWithoutTheLastPoint",
                                                           [](TCanvas& c) {
                                                               // The corner (3, 0) is drawn as the start of the
                                                               // second line; only (3, 3), the end of the whole
                                                               // run, stays white.
                                                               c.Polyline({{0, 0}, {3, 0}, {3, 3}});
                                                           },
                                                           {"####....", "...#....", "...#....", "........",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"FloodFillUpToABorder",
                                                           [](TCanvas& c) {
                                                               // The outline is drawn with a clear brush so that
                                                               // its inside stays white. A solid brush would fill
                                                               // it at once and the flood fill would have nothing
                                                               // to show.
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
                                                               c.Rectangle(0, 0, 4, 4);
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
                                                               // With fsBorder the colour given is the one that
                                                               // stops the fill: it spreads from (1, 1) over
                                                               // whatever is not black, up to the pen's outline.
                                                               c.FloodFill(1, 1, clBlack,
                                                                           vcl::TFillStyle::fsBorder);
                                                           },
                                                           {"####....", "#oo#....", "#oo#....", "####....",
                                                            "........", "........", "........", "........"}},
                                           CanvasPixelCase{"FloodFillOfASurfaceOfOneColour",
                                                           [](TCanvas& c) {
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
                                                               c.Rectangle(0, 0, 4, 4);
                                                               c.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
                                                               // With fsSurface the colour given is the one
                                                               // replaced: white spreads from (6, 6) until it meets
                                                               // another colour. The white inside the frame is cut
                                                               // off by the black outline and stays.
                                                               c.FloodFill(6, 6, clWhite,
                                                                           vcl::TFillStyle::fsSurface);
                                                           },
                                                           {"####oooo", "#..#oooo", "#..#oooo", "####oooo",
                                                            "oooooooo", "oooooooo", "oooooooo", "oooooooo"}},
                                           CanvasPixelCase{"PolygonIsOutlinedAndFilled",
                                                           [](TCanvas& c) {
                                                               // Unlike Rectangle, the corner points themselves are
                                                               // drawn, so 1 to 5 gives five columns and five rows.
                                                               // The last side, from (1, 5) back to (1, 1), is
                                                               // added without being listed.
                                                               c.Polygon({{1, 1}, {5, 1}, {5, 5}, {1, 5}});
                                                           },
                                                           {"........", ".#####..", ".#ooo#..", ".#ooo#..",
                                                            ".#ooo#..", ".#####..", "........", "........"}}),
                         [](const auto& info) { return std::string(info.param.Name); });

// The same text is written twice, far enough apart not to overlap: at x = 10 with a solid brush
// and at x = 100 with a clear one.
TEST(Canvas, TextOutFillsItsExtentWithASolidBrushOnly) {
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TCanvas canvas;
    canvas.SetPainter(&painter);
    canvas.Brush()->SetColor(clLime);
    const QSize extent = canvas.TextExtent(QStringLiteral("Wg"));
    // An empty extent would leave no box whose corners could be checked, so the test stops here.
    ASSERT_GT(extent.width(), 0);
    canvas.TextOut(10, 2, QStringLiteral("Wg"));
    // Writing text moves the pen position to the right end of the text, at the same height.
    EXPECT_EQ(canvas.PenPos(), QPoint(10 + extent.width(), 2));
    canvas.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    canvas.TextOut(100, 2, QStringLiteral("Wg"));
    // The painter lives as long as the image here, so it is ended by hand before the pixels are
    // read, and the canvas lets go of it first.
    canvas.SetPainter(nullptr);
    painter.end();
    // The corners of the text's box that no glyph reaches ("g" may touch the bottom right): the
    // brush, or nothing.
    EXPECT_EQ(image.pixelColor(10, 2), QColor(Qt::green));
    // The box is filled up to its last column, x = 10 + width - 1; the column after it must still
    // be white, as checked below.
    EXPECT_EQ(image.pixelColor(10 + extent.width() - 1, 2), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10, 2 + extent.height() - 1), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(10 + extent.width(), 2), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 2), QColor(Qt::white));
}

// The calls that draw must do nothing without a surface, yet the tools, text measuring and the pen
// position go on working.
TEST(Canvas, WithoutAPainterDrawingIsIgnoredAndTheToolsKeepTheirValues) {
    TCanvas canvas;
    EXPECT_FALSE(canvas.CanDraw());
    canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
    canvas.Brush()->SetColor(clYellow);
    // Reads back as 1 below: a width of zero is raised to the thinnest pen.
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
    // The position comes from TextOut, which moves it by the text's width even though nothing was
    // drawn; LineTo had left it at (4, 1).
    EXPECT_EQ(canvas.PenPos(), QPoint(canvas.TextWidth(QStringLiteral("x")), 0));
}

// The names are compared in order as well, so a published property that is added, dropped or moved
// fails here.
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
    // Set on the canvas's own pen, so changes made to the separate pen above are not counted.
    canvas.Pen()->OnChange = [&](QObject*) { ++changes; };
    // Takes over the values and not the object: the canvas keeps its own pen, with its handler.
    // Colour and width arrive together and are reported as one change.
    canvas.SetPen(&pen);
    EXPECT_EQ(canvas.Pen()->Color(), clRed);
    EXPECT_EQ(canvas.Pen()->Width(), 3);
    EXPECT_EQ(changes, 1);
    EXPECT_NE(canvas.Pen(), &pen);
}

namespace {

// An 8 x 8 white image with a canvas drawing into it by itself.
struct CanvasOnImage {
    CanvasOnImage() {
        Image.fill(Qt::white);
        Canvas.SetTargetImage(&Image);
    }
    // Runs before the members are destroyed, so the canvas lets go of the image while both still
    // exist.
    ~CanvasOnImage() { Canvas.SetTargetImage(nullptr); }
    const QImage& Drawn() {
        // Closes the canvas's painter so that the image holds what was drawn. Drawing may go on
        // afterwards, and the reference returned then shows the later state too; a test that needs
        // the earlier picture has to copy it.
        Canvas.ReleasePainter();
        return Image;
    }
    // Declared before the canvas, so it is made first and destroyed last.
    QImage Image{8, 8, QImage::Format_RGB32};
    TCanvas Canvas;
};

// Rows of '#' for drawn pixels (anything but white).
std::vector<std::string> CanvasMarks(const QImage& Image) {
    std::vector<std::string> rows;
    for (int y = 0; y < Image.height(); ++y) {
        std::string row;
        for (int x = 0; x < Image.width(); ++x)
            row += Image.pixelColor(x, y) == Qt::white ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

} // namespace

// Each shape gets the bounds 0 to 6, so column 6 and row 6 are the right and bottom edge that must
// stay white.
TEST(Canvas, EllipseArcAndPieStayInsideTheirBoundsWithoutTheRightAndBottomEdge) {
    // Pie and Chord run from the direction of (6, 3) to that of (3, 0), the upper right quarter;
    // Arc runs on to (0, 3), the upper half. So each of the five shapes touches the top row, but
    // not each reaches the bottom.
    for (const auto& draw : std::vector<std::function<void(TCanvas&)>>{
             [](TCanvas& c) { c.Ellipse(0, 0, 6, 6); }, [](TCanvas& c) { c.Pie(0, 0, 6, 6, 6, 3, 3, 0); },
             [](TCanvas& c) { c.Chord(0, 0, 6, 6, 6, 3, 3, 0); },
             [](TCanvas& c) { c.Arc(0, 0, 6, 6, 6, 3, 0, 3); },
             [](TCanvas& c) { c.RoundRect(0, 0, 6, 6, 3, 3); }}) {
        CanvasOnImage on;
        draw(on.Canvas);
        const std::vector<std::string> rows = CanvasMarks(on.Drawn());
        EXPECT_NE(rows[0].find('#'), std::string::npos) << "the top row";
        // Fails only if neither row 5 nor row 2 has a mark: find then gives npos twice, and both
        // sides wrap round to the same value. Either row is enough, because the arc, pie and chord
        // stay in the upper half.
        EXPECT_NE(rows[5].find('#') + rows[2].find('#'), 2 * std::string::npos) << "drawn below the top";
        for (int i = 0; i < 8; ++i) {
            EXPECT_EQ(rows[i][6], '.') << "column 6, row " << i;
            EXPECT_EQ(rows[6][i], '.') << "row 6, column " << i;
        }
    }
    // The pie of the upper right quarter: its brush there, nothing in the lower left.
    CanvasOnImage on;
    on.Canvas.Brush()->SetColor(clRed);
    // The centre is (4, 4), so (5, 2) lies within the quarter and (2, 5) lies opposite it.
    on.Canvas.Pie(0, 0, 8, 8, 8, 4, 4, 0);
    EXPECT_EQ(on.Drawn().pixelColor(5, 2), QColor(Qt::red));
    EXPECT_EQ(on.Drawn().pixelColor(2, 5), QColor(Qt::white));
}

TEST(Canvas, XorPenAndFocusRectangleDrawnTwiceLeaveThePictureAsItWas) {
    CanvasOnImage on;
    on.Canvas.Brush()->SetColor(clRed);
    on.Canvas.FillRect(QRect(2, 2, 4, 4));
    // A deep copy, since Drawn gives the live image that the next calls draw into.
    const QImage before = on.Drawn().copy();

    on.Canvas.DrawFocusRect(QRect(1, 1, 6, 5));
    const QImage once = on.Drawn().copy();
    // Without this, a DrawFocusRect that draws nothing would pass the comparison after the second
    // call.
    EXPECT_NE(once, before);
    EXPECT_EQ(once.pixelColor(3, 3), before.pixelColor(3, 3)) << "inside the frame";
    on.Canvas.DrawFocusRect(QRect(1, 1, 6, 5));
    EXPECT_EQ(on.Drawn(), before);

    on.Canvas.Pen()->SetMode(vcl::TPenMode::pmXor);
    on.Canvas.Pen()->SetColor(clBlue);
    on.Canvas.Brush()->SetColor(clLime);
    // Each shape is drawn once per round. Pixels where the shapes overlap are restored as well,
    // because xor does not depend on the order and each value is applied twice.
    for (int i = 0; i < 2; ++i) {
        on.Canvas.Rectangle(0, 0, 5, 5);
        on.Canvas.MoveTo(0, 7);
        on.Canvas.LineTo(7, 0);
        on.Canvas.Ellipse(3, 3, 8, 8);
        if (i == 0) {
            // Only the rectangle's outline reaches this corner: (255, 255, 255) xor (0, 0, 255) is
            // (255, 255, 0).
            EXPECT_EQ(on.Drawn().pixelColor(0, 0), QColor(255, 255, 0)) << "white xor blue";
        }
    }
    EXPECT_EQ(on.Drawn(), before);
}

TEST(Canvas, PixelsTakeAndGiveTheColourValue) {
    CanvasOnImage on;
    on.Canvas.SetPixels(2, 3, TColor(0x000000FF));
    EXPECT_EQ(on.Drawn().pixelColor(2, 3), QColor(Qt::red));
    EXPECT_EQ(on.Canvas.Pixels(2, 3), TColor(0x000000FF));
    EXPECT_EQ(on.Canvas.Pixels(0, 0), clWhite);
    // Column 8 is one past the right edge. Outside the image, as on a canvas without one, the
    // answer is -1 and not a colour.
    EXPECT_EQ(on.Canvas.Pixels(8, 0), TColor(-1));
    TCanvas nowhere;
    EXPECT_EQ(nowhere.Pixels(0, 0), TColor(-1));
}

TEST(Canvas, BitmapsAreDrawnWithoutTheirTransparentColourAndStretchedInBlocks) {
    TBitmap bitmap;
    // Four different colours, so that a swapped or blended pixel is noticed.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::blue);
    picture.setPixelColor(0, 1, Qt::green);
    picture.setPixelColor(1, 1, Qt::black);
    bitmap.SetImage(picture);

    CanvasOnImage stretched;
    stretched.Canvas.StretchDraw(QRect(0, 0, 4, 4), bitmap);
    // Each source pixel becomes a block of 2 x 2: (3, 0) must show picture pixel (3 / 2, 0 / 2) =
    // (1, 0), which is blue. Smooth scaling would mix the colours at the block edges.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(stretched.Drawn().pixelColor(x, y), picture.pixelColor(x / 2, y / 2)) << x << "," << y;

    bitmap.SetTransparent(true);
    bitmap.SetTransparentColor(clBlue);
    CanvasOnImage drawn;
    // Picture pixel (1, 0), the blue one, falls on (2, 1), where the white ground has to show
    // through.
    drawn.Canvas.Draw(1, 1, bitmap);
    EXPECT_EQ(drawn.Drawn().pixelColor(1, 1), QColor(Qt::red));
    EXPECT_EQ(drawn.Drawn().pixelColor(2, 1), QColor(Qt::white)) << "the transparent colour left out";
    EXPECT_EQ(drawn.Drawn().pixelColor(2, 2), QColor(Qt::black));
}

TEST(Canvas, CopyRectCombinesByTheCopyMode) {
    CanvasOnImage source;
    source.Canvas.Brush()->SetColor(clBlue);
    source.Canvas.FillRect(QRect(0, 0, 2, 2));
    CanvasOnImage target;
    target.Canvas.Brush()->SetColor(clRed);
    target.Canvas.FillRect(QRect(4, 4, 4, 4));

    target.Canvas.SetCopyMode(TCanvas::cmSrcInvert);
    // Covers only (4, 4) to (5, 5) of the red square. There (255, 0, 0) xor (0, 0, 255) gives
    // magenta; (6, 6) keeps its red.
    target.Canvas.CopyRect(QRect(4, 4, 2, 2), source.Canvas, QRect(0, 0, 2, 2));
    EXPECT_EQ(target.Drawn().pixelColor(4, 4), QColor(Qt::magenta)) << "red xor blue";
    EXPECT_EQ(target.Drawn().pixelColor(6, 6), QColor(Qt::red)) << "outside the target";

    target.Canvas.SetCopyMode(TCanvas::cmSrcCopy);
    target.Canvas.CopyRect(QRect(0, 0, 4, 4), source.Canvas, QRect(0, 0, 2, 2));
    EXPECT_EQ(target.Drawn().pixelColor(3, 3), QColor(Qt::blue)) << "stretched";
    target.Canvas.SetCopyMode(TCanvas::cmDstInvert);
    // Inverts what the target already holds, the blue left at (0, 0) by the stretched copy: (0, 0,
    // 255) becomes (255, 255, 0). The steps therefore depend on their order.
    target.Canvas.CopyRect(QRect(0, 0, 1, 1), source.Canvas, QRect(0, 0, 1, 1));
    EXPECT_EQ(target.Drawn().pixelColor(0, 0), QColor(Qt::yellow));

    // A canvas that draws on no image gives nothing.
    TCanvas nowhere;
    target.Canvas.SetCopyMode(TCanvas::cmSrcCopy);
    // Goes to a corner that no earlier step has touched, so it must still be white.
    target.Canvas.CopyRect(QRect(6, 0, 2, 2), nowhere, QRect(0, 0, 2, 2));
    EXPECT_EQ(target.Drawn().pixelColor(6, 0), QColor(Qt::white));
}

TEST(Canvas, BrushCopyPaintsTheBitmapsColourInTheBrushsColour) {
    TBitmap bitmap;
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixelColor(0, 0, Qt::red);
    picture.setPixelColor(1, 0, Qt::black);
    bitmap.SetImage(picture);
    CanvasOnImage on;
    on.Canvas.Brush()->SetColor(clLime);
    // The last argument picks the bitmap's colour to be replaced: red comes out in the brush's
    // lime, and black is copied as it is.
    on.Canvas.BrushCopy(QRect(0, 0, 2, 1), bitmap, QRect(0, 0, 2, 1), clRed);
    EXPECT_EQ(on.Drawn().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(on.Drawn().pixelColor(1, 0), QColor(Qt::black));
}

TEST(Canvas, AWindowsDCIsItsCanvasAndUnknownNumbersNameNothing) {
    auto form = std::make_unique<TForm>();
    // Kept as a plain number, so it can still be asked about after the form is gone.
    const std::uint32_t window = std::uint32_t(form->Handle());
    const std::uint32_t dc = GetDC(window);
    ASSERT_NE(dc, 0u);
    // The number of the device context is the registry's number for the form's canvas, so
    // CanvasOfDC can lead back to the same object.
    EXPECT_EQ(dc, ObjectRegistry().IdOf(form->Canvas()));
    EXPECT_EQ(CanvasOfDC(dc), form->Canvas());
    EXPECT_EQ(ReleaseDC(window, dc), 1);
    EXPECT_EQ(CanvasOfDC(dc), form->Canvas()) << "releasing is harmless";

    TCanvas plain;
    // The canvas has a number in the registry too, but GetDC takes only a window's.
    EXPECT_EQ(GetDC(ObjectRegistry().IdOf(&plain)), 0u) << "no window";
    for (std::uint32_t number : {0u, 999999u, dc + 1000000u}) {
        EXPECT_EQ(CanvasOfDC(number), nullptr) << number;
        EXPECT_EQ(GetDC(number), 0u) << number;
    }
    // Frees the canvas with the form. From here on the old numbers must give nothing, rather than
    // lead to a deleted object.
    form.reset();
    EXPECT_EQ(CanvasOfDC(dc), nullptr) << "freed with its window";
    EXPECT_EQ(GetDC(window), 0u);
    EXPECT_EQ(ReleaseDC(window, dc), 0);
}
