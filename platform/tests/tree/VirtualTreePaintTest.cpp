/*
 * Paints a small virtual tree into an image and compares single pixels with the colours expected
 * from its options and event handlers. A test sets handlers or options on the fixture's tree,
 * grabs the viewport and probes the image; the handlers run during the grab, so what they log or
 * count is complete when it returns. Option and colour changes stay in the tree until the test
 * ends, so steps within a test build on each other. Some tests look at other results of painting:
 * the order of the events, the number of texts asked for, the appearance worked out without a
 * painter, and a refused change of the tree.
 */
#include "NamedTree.h"
#include "ReportRecorder.h"
#include "drawing/Canvas.h"
#include "drawing/ColorConvert.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace korvanta;
using namespace korvanta::test;
using vt::TVTPaintOption;

namespace {

// Two columns of 100 pixels, rows of 20: "a" and "b", without texts unless a test gives them, so
// that every probed pixel is background.
class VirtualTreePaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        tree.Tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        tree.Tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The nodes are kept so that handlers can tell the two rows apart by comparing pointers.
        a = tree.Add(nullptr, QStringLiteral("a"));
        b = tree.Add(nullptr, QStringLiteral("b"));
        tree.Tree->OnGetText = nullptr;
        tree.Settle();
    }
    // The viewport as it paints now.
    QImage shot() const { return tree.Tree->viewport()->grab().toImage(); }
    static QColor rgb(int R, int G, int B) { return QColor(R, G, B); }
    // Coordinates are those of the viewport, without header: row a takes y 0 to 19 and row b 20 to
    // 39, column 0 takes x 0 to 99 and column 1 100 to 199. The rest of the image is empty area.
    static QColor at(const QImage& Image, int X, int Y) { return Image.pixelColor(X, Y); }

    TNamedTree tree{2};
    PVirtualNode a = nullptr;
    PVirtualNode b = nullptr;
};

// The row colours of the shared tree routines: by DefaultText "1" and the node's absolute index.
void PaintRowColors(TBaseVirtualTree* Sender, TCanvas&, PVirtualNode Node, const QRect&, TColor& ItemColor,
                    TItemEraseAction& EraseAction) {
    // Any default text that begins with "1" switches the colours on. Without it, or without a
    // node, colour and action keep the values they came with. The cast requires that the sender is
    // a string tree.
    if (!Node || !static_cast<TVirtualStringTree*>(Sender)->DefaultText().startsWith(QLatin1Char('1')))
        return;
    // The low byte is red: even rows become (235, 252, 251), odd rows (255, 255, 240).
    ItemColor = Sender->AbsoluteIndex(Node) % 2 ? TColor(0x00F0FFFF) : TColor(0x00FBFCEB);
    // The colour counts only together with this action; eaDefault would leave the row's normal
    // background.
    EraseAction = eaColor;
}

// A list of pictures that are squares of one colour each.
class PaintSquares : public TCustomImageList {
public:
    explicit PaintSquares(std::vector<QColor> Colors) : m_Colors(std::move(Colors)) {}
    int Count() const override { return int(m_Colors.size()); }
    int Width() const override { return 10; }
    int Height() const override { return 10; }
    // Draws nothing on a canvas without painter or for an index outside the list, such as -1 for
    // no picture.
    void Draw(TCanvas& Canvas, int X, int Y, int Index, bool) const override {
        if (Canvas.Painter() && Index >= 0 && Index < Count())
            Canvas.Painter()->fillRect(X, Y, 10, 10, m_Colors[Index]);
    }

private:
    std::vector<QColor> m_Colors;
};

} // namespace

TEST_F(VirtualTreePaintTest, AnEraseColourFillsTheWholeRow) {
    tree.Tree->OnBeforeItemErase = [this](TBaseVirtualTree*, TCanvas&, PVirtualNode Node,
                                          const QRect& ItemRect, TColor& ItemColor,
                                          TItemEraseAction& EraseAction) {
        // The handler receives the defaults for each row, so the colour chosen for one row does
        // not carry over to the next.
        EXPECT_EQ(ItemColor, clWindow);
        EXPECT_EQ(EraseAction, eaDefault);
        EXPECT_EQ(ItemRect.height(), 20);
        if (Node == b) {
            ItemColor = clRed;
            EraseAction = eaColor;
        }
    };
    const QImage image = shot();
    // y 30 is the middle of row b and y 39 its last pixel row. y 10 in row a and y 40 just below
    // row b have to stay white, so the colour neither spreads upwards nor runs over.
    EXPECT_EQ(at(image, 5, 30), rgb(255, 0, 0));
    EXPECT_EQ(at(image, 290, 39), rgb(255, 0, 0)); // beyond the columns too
    EXPECT_EQ(at(image, 290, 10), rgb(255, 255, 255));
    EXPECT_EQ(at(image, 290, 40), rgb(255, 255, 255));
}

TEST_F(VirtualTreePaintTest, TheSharedRowColoursAlternateByAbsoluteIndexWhileDefaultTextIsOne) {
    tree.Tree->OnBeforeItemErase = PaintRowColors;
    tree.Tree->SetDefaultText(QStringLiteral("1"));
    QImage image = shot();
    // x 250 lies right of both columns, so the probe sees the erased row and no cell.
    EXPECT_EQ(at(image, 250, 10), rgb(235, 252, 251));
    EXPECT_EQ(at(image, 250, 30), rgb(255, 255, 240));
    // The handler stays attached and reads the text at each paint, so a new grab is enough to see
    // the switch.
    tree.Tree->SetDefaultText(QStringLiteral("0"));
    image = shot();
    EXPECT_EQ(at(image, 250, 10), rgb(255, 255, 255));
    EXPECT_EQ(at(image, 250, 30), rgb(255, 255, 255));
    // The switch never shows as a cell's text.
    EXPECT_EQ(tree.Tree->Text(a, 0), "");
}

// The date-change lines: the pen from (left, bottom - 1) to (right, bottom - 1) of the row.
TEST_F(VirtualTreePaintTest, ALineAfterTheItemLiesOnTheRowsLastPixelRow) {
    tree.Tree->OnBeforeItemErase = PaintRowColors;
    tree.Tree->SetDefaultText(QStringLiteral("1"));
    tree.Tree->OnAfterItemPaint = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                         const QRect& ItemRect) {
        if (Node != a)
            return;
        // QRect::bottom() would be one less than this sum. For row a the sum is 20, so the line
        // lies on y 19.
        const int bottom = ItemRect.y() + ItemRect.height(); // the original's Bottom
        Canvas.Pen()->SetColor(clBlue);
        Canvas.MoveTo(ItemRect.left(), bottom - 1);
        // The end point is one past the row's right edge. Pixel 299 is therefore covered even if a
        // line leaves out its last point.
        Canvas.LineTo(ItemRect.left() + ItemRect.width(), bottom - 1);
    };
    const QImage image = shot();
    // The first, a middle and the last pixel of the viewport's width, so the line also runs on
    // beyond the columns.
    for (int x : {0, 150, 299})
        EXPECT_EQ(at(image, x, 19), rgb(0, 0, 255)) << x;
    // The pixel rows above and below keep the colours of rows a and b: the line is one pixel
    // thick.
    EXPECT_EQ(at(image, 150, 18), rgb(235, 252, 251));
    EXPECT_EQ(at(image, 150, 20), rgb(255, 255, 240)); // the next row does not paint over it
}

TEST_F(VirtualTreePaintTest, TheBackgroundPictureTilesFromItsOffsetOrStandsOnceStatic) {
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    // One red pixel marks the corner of each tile and the rest is blue, so a probe tells where a
    // tile starts.
    picture.setPixelColor(0, 0, Qt::red);
    tree.Tree->SetBackground(picture);
    tree.Tree->SetBackgroundOffsetX(3);
    tree.Tree->SetBackgroundOffsetY(5);
    QImage image = shot();
    EXPECT_EQ(at(image, 3, 5), rgb(255, 255, 255)); // not without toShowBackground

    tree.Tree->SetPaintOptions(tree.Tree->PaintOptions() | TVTPaintOption::toShowBackground);
    image = shot();
    // Offset plus whole tiles of 10: 283 = 3 + 28 * 10 and 185 = 5 + 18 * 10. That last point lies
    // below the rows and right of the columns, so the picture fills the whole viewport.
    for (QPoint red : {QPoint(3, 5), QPoint(13, 15), QPoint(283, 185)})
        EXPECT_EQ(image.pixelColor(red), rgb(255, 0, 0)) << red.x() << "," << red.y();
    // (2, 4) is the last pixel of a tile that starts at (-7, -5): tiling also runs to the left of
    // the offset and above it. (12, 15) is the last column of the tile that starts at x 3.
    for (QPoint blue : {QPoint(4, 5), QPoint(3, 6), QPoint(2, 4), QPoint(12, 15)})
        EXPECT_EQ(image.pixelColor(blue), rgb(0, 0, 255)) << blue.x() << "," << blue.y();

    // A row erased with a colour covers the picture.
    tree.Tree->OnBeforeItemErase = [this](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, const QRect&,
                                          TColor& ItemColor, TItemEraseAction& EraseAction) {
        if (Node == a) {
            ItemColor = clLime;
            EraseAction = eaColor;
        }
    };
    image = shot();
    EXPECT_EQ(at(image, 3, 5), rgb(0, 255, 0));
    // Row b is not coloured, and y 25 = 5 + 2 * 10 is again the top of a tile.
    EXPECT_EQ(at(image, 13, 25), rgb(255, 0, 0));

    // Added to toShowBackground, which stays set. The single picture now covers x 3 to 12 and y 5
    // to 14, entirely inside row a.
    tree.Tree->SetPaintOptions(tree.Tree->PaintOptions() | TVTPaintOption::toStaticBackground);
    image = shot();
    EXPECT_EQ(at(image, 3, 25), rgb(255, 255, 255)); // once, at the offset, under row a
    EXPECT_EQ(at(image, 13, 25), rgb(255, 255, 255));
    // Without the handler row a no longer hides the picture, so its red corner shows again, while
    // (13, 15), a tile corner before, is white.
    tree.Tree->OnBeforeItemErase = nullptr;
    image = shot();
    EXPECT_EQ(at(image, 3, 5), rgb(255, 0, 0));
    EXPECT_EQ(at(image, 13, 15), rgb(255, 255, 255));
}

TEST_F(VirtualTreePaintTest, GridLinesTakeTheCellsLastPixelRowAndColumn) {
    // Colors() is copied, changed in one member and set again, so the tree's other colours stay as
    // they are.
    TVTColors colors = tree.Tree->Colors();
    colors.GridLineColor = clGreen;
    tree.Tree->SetColors(colors);
    tree.Tree->SetPaintOptions(tree.Tree->PaintOptions() | TVTPaintOption::toShowHorzGridLines |
                               TVTPaintOption::toShowVertGridLines);
    const QImage image = shot();
    // y 19 and 39 end the two rows, x 99 and 199 the two columns. clGreen is the half-bright (0,
    // 128, 0), unlike clLime.
    EXPECT_EQ(at(image, 50, 19), rgb(0, 128, 0));
    EXPECT_EQ(at(image, 150, 39), rgb(0, 128, 0));
    EXPECT_EQ(at(image, 99, 5), rgb(0, 128, 0));
    EXPECT_EQ(at(image, 199, 25), rgb(0, 128, 0));
    EXPECT_EQ(at(image, 50, 10), rgb(255, 255, 255));
    // One pixel inside the cell's corner, so both lines are one pixel wide.
    EXPECT_EQ(at(image, 98, 18), rgb(255, 255, 255));
    EXPECT_EQ(at(image, 250, 19), rgb(255, 255, 255)); // beside the columns: none
}

TEST_F(VirtualTreePaintTest, FullVerticalGridLinesGoOnBelowTheLastRow) {
    TVTColors colors = tree.Tree->Colors();
    colors.GridLineColor = clGreen;
    tree.Tree->SetColors(colors);
    const QColor green = rgb(0, 128, 0);
    const QColor white = rgb(255, 255, 255);
    const struct {
        vt::TVTPaintOptions Options;
        // The colour expected on the column edges below row b, which ends at y 39.
        QColor BelowTheRows;
    } cases[] = {
        {TVTPaintOption::toShowVertGridLines, white},
        {TVTPaintOption::toFullVertGridLines, white}, // only together with the cells' lines
        {TVTPaintOption::toShowVertGridLines | TVTPaintOption::toFullVertGridLines, green},
    };
    for (const auto& c : cases) {
        // Replaces the whole option set, so no case inherits flags from the one before.
        tree.Tree->SetPaintOptions(c.Options);
        const QImage image = shot();
        EXPECT_EQ(at(image, 99, 100), c.BelowTheRows) << int(c.Options);
        // The last pixel row of the viewport: full lines go all the way down.
        EXPECT_EQ(at(image, 199, image.height() - 1), c.BelowTheRows) << int(c.Options);
        EXPECT_EQ(at(image, 150, 100), white) << int(c.Options);
        // Within the rows the line depends on toShowVertGridLines alone, whatever the full-lines
        // flag says.
        EXPECT_EQ(at(image, 99, 5), c.Options & TVTPaintOption::toShowVertGridLines ? green : white);
    }
    // The last case, with both flags set, is still in force here, so it has to stay last in the
    // table. Clearing frees the nodes: a and b must not be used after this.
    tree.Tree->Clear();
    const QImage empty = shot();
    EXPECT_EQ(at(empty, 99, 5), green); // an empty tree has its lines from the top
}

TEST_F(VirtualTreePaintTest, TheSelectionShowsInTheFocusedOrUnfocusedColour) {
    TVTColors colors = tree.Tree->Colors();
    colors.FocusedSelectionColor = clNavy;
    colors.UnfocusedSelectionColor = clOlive;
    tree.Tree->SetColors(colors);
    tree.Tree->SetSelectionOptions(vt::TVTSelectionOption::toFullRowSelect);
    tree.Tree->SetSelected(b, true);
    // The tree must not have the focus for the first picture, or the selection would already be in
    // the focused colour.
    tree.Tree->clearFocus();
    QImage image = shot();
    EXPECT_EQ(at(image, 150, 30), rgb(128, 128, 0));
    EXPECT_EQ(at(image, 150, 10), rgb(255, 255, 255));

    // A widget gets the keyboard focus only in the active window, and the change arrives through
    // events. Hence the order of activating, focusing and processing, and an assertion before the
    // colours are compared.
    tree.Tree->activateWindow();
    tree.Tree->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(tree.Tree->hasFocus());
    image = shot();
    EXPECT_EQ(at(image, 150, 30), rgb(0, 0, 128));
    EXPECT_EQ(at(image, 50, 30), rgb(0, 0, 128));

    // Without full-row selection only the focused column shows it.
    tree.Tree->SetSelectionOptions({});
    image = shot();
    EXPECT_EQ(at(image, 90, 30), rgb(0, 0, 128));
    EXPECT_EQ(at(image, 150, 30), rgb(255, 255, 255));
}

TEST_F(VirtualTreePaintTest, EachRowRunsItsEventsInOrderAndOnlyShownCellsAreAsked) {
    QStringList log;
    tree.Tree->OnGetText = [this](TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType,
                                  QString& CellText) {
        // Column 1 of row b keeps an empty text. That is the one cell for which no PaintText is
        // expected below.
        if (Column == 0 || Node == a)
            CellText = tree.Name(Node);
    };
    tree.Tree->OnBeforeItemErase = [&](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, const QRect&, TColor&,
                                       TItemEraseAction&) {
        log << QStringLiteral("Erase ") + tree.Name(Node);
    };
    tree.Tree->OnBeforeCellPaint = [&](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, TColumnIndex Column,
                                       vt::TVTCellPaintMode, const QRect&, QRect&) {
        log << QStringLiteral("BeforeCell %1 %2").arg(tree.Name(Node)).arg(Column);
    };
    static_cast<TVirtualStringTree*>(tree.Tree.get())->OnPaintText =
        [&](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, TColumnIndex Column, vt::TVSTTextType) {
            log << QStringLiteral("PaintText %1 %2").arg(tree.Name(Node)).arg(Column);
        };
    tree.Tree->OnAfterCellPaint = [&](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, TColumnIndex Column,
                                      const QRect&) {
        log << QStringLiteral("AfterCell %1 %2").arg(tree.Name(Node)).arg(Column);
    };
    tree.Tree->OnAfterItemPaint = [&](TBaseVirtualTree*, TCanvas&, PVirtualNode Node, const QRect&) {
        log << QStringLiteral("AfterItem ") + tree.Name(Node);
    };
    // The picture itself is dropped; painting is needed for the log the handlers write.
    shot();
    // Erasing comes first and the item's after-paint last, with the cells in between from left to
    // right. A cell without text still gets its before and after events, so b 1 lacks just the
    // PaintText entry. Row a is finished before row b starts.
    EXPECT_EQ(log, QStringList({"Erase a", "BeforeCell a 0", "PaintText a 0", "AfterCell a 0",
                                "BeforeCell a 1", "PaintText a 1", "AfterCell a 1", "AfterItem a", "Erase b",
                                "BeforeCell b 0", "PaintText b 0", "AfterCell b 0", "BeforeCell b 1",
                                "AfterCell b 1", "AfterItem b"}));
}

TEST_F(VirtualTreePaintTest, OnlyTheRowsAndColumnsOnScreenAskForTheirText) {
    // 1002 rows of 20 pixels against a viewport 200 high, so asking for the text of all rows would
    // be far above the limit.
    for (int i = 0; i < 1000; ++i)
        tree.Add(nullptr, QString::number(i));
    // This becomes column 2. It takes no width, so the next column starts at x 200.
    TVirtualTreeColumn* hidden = tree.Tree->Header()->Columns()->Add();
    hidden->SetOptions(hidden->Options().setFlag(vt::TVTColumnOption::coVisible, false));
    tree.Tree->Header()->Columns()->Add()->SetWidth(100); // x 200 .. 299
    tree.Tree->Header()->Columns()->Add()->SetWidth(100); // x 300 .. 399, beyond the viewport
    tree.Settle();
    int asked = 0;
    QSet<TColumnIndex> columns;
    // Set after the tree has settled, so the count holds the requests of this one grab.
    tree.Tree->OnGetText = [&](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType,
                               QString& CellText) {
        ++asked;
        columns.insert(Column);
        CellText = QStringLiteral("x");
    };
    shot();
    // Ten rows fit, and one more may be cut at the edge; three columns are in sight. That allows
    // 11 * 3 = 33 requests, and 10 * 3 = 30 are needed at least, so no cell is asked twice as a
    // rule.
    EXPECT_LE(asked, (200 / 20 + 1) * 3);
    EXPECT_GE(asked, (200 / 20) * 3);
    // Column 2 is hidden and column 4 lies to the right of the viewport, so neither is asked.
    EXPECT_EQ(columns, QSet<TColumnIndex>({0, 1, 3}));
}

TEST_F(VirtualTreePaintTest, GetCellAppearanceGivesWhatTheHandlersChoseWithoutPainter) {
    tree.Tree->OnGetText = [](TBaseVirtualTree*, PVirtualNode, TColumnIndex Column, vt::TVSTTextType TextType,
                              QString& CellText) {
        // The text repeats column and text type, so the result shows with which arguments the
        // handler was called.
        CellText =
            QStringLiteral("%1 %2").arg(Column).arg(TextType == vt::TVSTTextType::ttStatic ? "static" : "");
    };
    tree.Tree->OnBeforeItemErase = [this](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode Node,
                                          const QRect& ItemRect, TColor& ItemColor,
                                          TItemEraseAction& EraseAction) {
        // The same handlers as in painting run here, but with a canvas that cannot draw and an
        // empty row rectangle. A handler has to cope with both.
        EXPECT_FALSE(Canvas.CanDraw());
        EXPECT_TRUE(ItemRect.isEmpty());
        if (Node == b) {
            ItemColor = clYellow;
            EraseAction = eaColor;
        }
    };
    tree.Tree->OnBeforeCellPaint = [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column,
                                      vt::TVTCellPaintMode, const QRect&, QRect&) {
        // Only column 1 sets a brush colour, which has to come back as BackColor. The FillRect
        // after it must not fail for want of a painter.
        if (Column == 1)
            Canvas.Brush()->SetColor(clAqua);
        Canvas.FillRect(QRect(0, 0, 10, 10)); // drawing without painter does nothing
    };
    static_cast<TVirtualStringTree*>(tree.Tree.get())->OnPaintText =
        [](TBaseVirtualTree*, TCanvas& Canvas, PVirtualNode, TColumnIndex Column, vt::TVSTTextType) {
            EXPECT_EQ(Canvas.Font()->Name(), "Tahoma");
            if (Column == 1) {
                // Changes made to the canvas font are how a handler chooses the look of the text;
                // they come back in cell.Font.
                Canvas.Font()->SetStyle(vcl::TFontStyle::fsBold);
                Canvas.Font()->SetColor(clMaroon);
            }
        };
    TCellAppearance cell;
    tree.Tree->GetCellAppearance(b, 1, cell, vt::TVSTTextType::ttStatic);
    EXPECT_EQ(cell.Text, "1 static");
    EXPECT_EQ(cell.RowErase, eaColor);
    EXPECT_EQ(cell.RowColor, clYellow);
    EXPECT_EQ(cell.BackColor, clAqua);
    EXPECT_EQ(cell.Font.Color(), clMaroon);
    EXPECT_EQ(cell.Font.Style(), vcl::TFontStyles(vcl::TFontStyle::fsBold));
    // No handler gives a picture, and -1 stands for none.
    EXPECT_EQ(cell.ImageIndex, -1);

    TCellAppearance plain;
    // The second call takes a cell the handlers leave alone and uses the default text type, hence
    // "0 " with nothing after the blank. Its default colours and style also show that brush and
    // font of the first call do not carry over.
    tree.Tree->GetCellAppearance(a, 0, plain);
    EXPECT_EQ(plain.Text, "0 ");
    EXPECT_EQ(plain.RowErase, eaDefault);
    EXPECT_EQ(plain.BackColor, clWindow);
    EXPECT_EQ(plain.Font.Color(), clWindowText);
    EXPECT_EQ(plain.Font.Style(), vcl::TFontStyles());
}

TEST_F(VirtualTreePaintTest, PicturesComeFromTheTreesListOrTheOneOnGetImageIndexExGives) {
    PaintSquares own({Qt::red, Qt::green});
    PaintSquares other({Qt::blue});
    tree.Tree->SetImages(&own);
    tree.Tree->OnGetImageIndex = [this](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind Kind,
                                        TColumnIndex Column, bool&, int& ImageIndex) {
        // Other kinds of picture and column 1 keep the index they came with. Row a takes the red
        // square and row b the green one.
        if (Kind == vt::TVTImageKind::ikNormal && Column == 0)
            ImageIndex = Node == a ? 0 : 1;
    };
    // The picture follows indentation and margin: x = 18 + 4, rows 20 high, pictures 10.
    QImage image = shot();
    // x 27 is the picture's left edge 22 plus half its width of 10; y 10 and 30 are the middles of
    // the two rows.
    EXPECT_EQ(at(image, 27, 10), rgb(255, 0, 0));
    EXPECT_EQ(at(image, 27, 30), rgb(0, 255, 0));
    // The hit point is worked out from the tree's own rectangle and margin plus half a picture, so
    // the hit test is checked against the tree's layout.
    const int right = tree.Tree->GetDisplayRect(a, 0, true).left() + tree.Tree->Margin() + 5;
    EXPECT_EQ(tree.Tree->GetHitTestInfoAt(right, 10).HitPositions,
              vt::THitPositions(vt::THitPosition::hiOnItem | vt::THitPosition::hiOnNormalIcon));

    tree.Tree->OnGetImageIndexEx = [&](TBaseVirtualTree*, PVirtualNode Node, vt::TVTImageKind,
                                       TColumnIndex Column, bool&, int& ImageIndex,
                                       TCustomImageList*& ImageList) {
        // Row a gets neither list nor index here. Its picture then disappears, although
        // OnGetImageIndex is still set: once the Ex handler exists, the plain one is no longer
        // asked.
        if (Node == b && Column == 0) {
            ImageList = &other;
            ImageIndex = 0;
        }
    };
    image = shot();
    EXPECT_EQ(at(image, 27, 10), rgb(255, 255, 255));
    EXPECT_EQ(at(image, 27, 30), rgb(0, 0, 255));
    // The list given by the handler is enough; row b keeps its blue square without a list set on
    // the tree.
    tree.Tree->SetImages(nullptr);
    image = shot();
    EXPECT_EQ(at(image, 27, 30), rgb(0, 0, 255));
}

TEST_F(VirtualTreePaintTest, PaintHandlersCannotChangeTheTree) {
    // Created before painting starts, so that the report made during the grab is recorded.
    TReportRecorder reports;
    // Clears the tree in the middle of its own painting, which would free the very node being
    // painted. The call has to be refused and reported, with both nodes still there afterwards.
    tree.Tree->OnAfterCellPaint = [](TBaseVirtualTree* Sender, TCanvas&, PVirtualNode, TColumnIndex,
                                     const QRect&) { Sender->Clear(); };
    shot();
    EXPECT_EQ(tree.Tree->TotalCount(), 2);
    EXPECT_TRUE(reports.Contains(ptError, "TVirtualStringTree.Clear... refused while OnAfterCellPaint runs"));
}
