// A tree grid printed by a form-control object: the rows and cells a print gives (recorded through
// the cell hook with their page), the flow over pages, and pixels of images and user-cell lines.
#include "PdfPages.h"
#include "objects/GraficObjDraw.h"
#include "print/PrintTarget.h"
#include "print/ReportGridRows.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include "MetricImage.h"
#include "drawing/ImageList.h"
#include "runtime/ObjectRegistry.h"
#include "tree/VTHeader.h"
#include "tree/VirtualStringTree.h"
#include "tree/VirtualTreeColumns.h"

#include <QPainter>
#include <QPrinter>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace {

namespace g = korvanta::graphics;
namespace k = korvanta;
using korvanta::AnsiString;
using korvanta::PVirtualNode;
using korvanta::TRect;

// A grid whose rows carry user cells: column 1 of every row red on yellow, bold, with a blue line
// below; the node named in Heading stands for no row.
class ReportGridFakeRows : public k::TVirtualStringTree, public g::IReportGridRows {
public:
    using k::TVirtualStringTree::TVirtualStringTree;
    // Null means that no row is left out, since no real node equals it.
    PVirtualNode Heading = nullptr;
    bool ReportUserCell(PVirtualNode, int Column, g::TReportUserCell& Cell) const override {
        // False leaves Cell untouched, and column 0 keeps the look of an ordinary cell.
        if (Column != 1)
            return false;
        Cell.Color = 0x000000FF;
        Cell.BackColor = 0x0000FFFF;
        Cell.Bold = true;
        Cell.BottomLine = true;
        Cell.BorderLineColor = 0x00FF0000;
        Cell.BorderLineWidth = 6;
        return true;
    }
    bool ReportRowExcluded(PVirtualNode Node) const override { return Node == Heading; }
};

// One call of the cell hook, copied while the page is being printed.
struct ReportGridCell {
    QString Text;
    int Column;
    // The header has row -1; the rows of the tree count from 0.
    int Row;
    int Page;
    // Here y grows upwards: top is larger than bottom, and a later row has smaller values.
    QRect Rect;
    k::TFontAttrs Font;
};

// The fixture prints a tree without any form: the template asks for its control through
// OnCallControlPointer and gets whatever tree holds at that moment, so a test may build a new tree
// between two prints. MakeTree comes first, then the settings on obj, then PrintAllPages, which
// fills cells through the hook and leaves the finished image for pixel checks.
class ReportGridPrint : public ::testing::Test, protected korvanta::test::TMetricImage {
protected:
    void SetUp() override {
        k::InstallGraficObjDraw();
        report = reports.Add();
        report->PrinterBorder()->SetRect({100, 100, 2000, 2870});
        reports.OnCallControlPointer = [this](QObject*, QObject*, const AnsiString&, QObject*& Control) {
            Control = tree.get();
        };
        reports.OnDrawControlCell = [this](g::TReport* R, g::TCustomReportObj*, AnsiString& Value, int aCol,
                                           int aRow, std::uint32_t, QRect& aRect, k::TFontAttrs& Font, bool&) {
            cells.push_back({Value.toQString(), aCol, aRow, R->PageNumber, aRect, Font});
        };
        g::TReportObjItem* item = report->ReportObjItems()->Add();
        item->SetReportObjType(g::TReportObjType::ReportObjTypeControl);
        obj = static_cast<g::TReportControlObj*>(item->CustomReportObj());
        obj->SetControlName("Tabelle");
        obj->SetPageFix(false);
        obj->SetWidth(1800);
        // The height does not limit the print: 200 would hold only four rows of 49, yet the tests
        // get 50 and more on a page.
        obj->SetHeight(200);
    }
    void TearDown() override { End(); }

    // Columns "A" (index 0) and "B"; Rows top-level rows whose cells read "r<row>c<column>".
    template <class T = k::TVirtualStringTree> T* MakeTree(int Rows) {
        auto* made = new T(nullptr);
        // The fixture owns the tree and the returned pointer only borrows it. A second call
        // destroys the previous tree together with its nodes.
        tree.reset(made);
        for (const char* caption : {"A", "B"}) {
            k::TVirtualTreeColumn* column = made->Header()->Columns()->Add();
            column->SetText(caption);
            column->SetWidth(100);
        }
        for (int i = 0; i < Rows; ++i)
            made->AddChild(nullptr);
        made->OnGetText = [](k::TBaseVirtualTree* Sender, PVirtualNode Node, k::TColumnIndex Column,
                             k::vt::TVSTTextType, QString& Text) {
            // AbsoluteIndex counts over all levels, so the number in the text also tells nodes of
            // different depth apart.
            Text = QStringLiteral("r%1c%2").arg(Sender->AbsoluteIndex(Node)).arg(Column);
        };
        return made;
    }
    void Begin(int W = 2100, int H = 2970) {
        BeginImage(W, H);
    }
    // Every page drawn on the one image.
    void PrintAllPages() {
        // A test may begin an image of its own beforehand; otherwise each print starts a new one,
        // because the previous print ended its image.
        if (!painter.isActive())
            Begin();
        cells.clear();
        report->MultiPages = true;
        report->PrintReport(0, k::ObjectRegistry().IdOf(&canvas));
        End();
    }
    // The texts of column 0 in print order, as "text@page".
    QStringList FirstColumn() const {
        QStringList texts;
        // The header's caption counts as a text of column 0, so lists that include it start with
        // "A@1".
        for (const ReportGridCell& cell : cells)
            if (cell.Column == 0)
                texts << QStringLiteral("%1@%2").arg(cell.Text).arg(cell.Page);
        return texts;
    }

    // Declared before reports, so the tree is destroyed after the template objects that print it.
    std::unique_ptr<k::TVirtualStringTree> tree;
    g::TReports reports;
    g::TReport* report = nullptr;
    g::TReportControlObj* obj = nullptr;
    std::vector<ReportGridCell> cells;
};

TEST_F(ReportGridPrint, ColumnSettingsComeFromTheTreeOnce) {
    MakeTree(1);
    tree->Header()->Columns()->Items(1)->SetAlignment(k::vcl::TAlignment::taRightJustify);
    tree->Header()->Columns()->Items(1)->SetColor(0x00123456);
    tree->Font()->SetName("MS Sans Serif");
    g::TReport::PrepareColProps(obj, tree.get());
    ASSERT_EQ(obj->ColProps()->Count(), 2);
    const g::TColProp* prop = obj->ColProps()->Items(1);
    EXPECT_EQ(prop->Width(), 100);
    EXPECT_TRUE(prop->Show());
    // The tree's "MS Sans Serif" is not taken over; the printed column uses Times New Roman.
    EXPECT_EQ(prop->Column()->FontName(), AnsiString("Times New Roman"));
    EXPECT_EQ(prop->Column()->Size(), 36);
    EXPECT_EQ(prop->Column()->BackColor(), 0x00123456);
    // A column with a colour of its own must be filled, so its text is not transparent.
    EXPECT_FALSE(prop->Column()->Transparent());
    // These are DrawText flags. Column and header share all but the last one: 0x2 aligns the
    // column right as set in the tree, 0x1 centres the header.
    EXPECT_EQ(prop->Column()->Format()->GetFormat(), 0x40000u | 0x20 | 0x4 | 0x2);
    EXPECT_EQ(prop->Header()->Format()->GetFormat(), 0x40000u | 0x20 | 0x4 | 0x1);
    obj->ColProps()->Items(0)->SetWidth(55);
    // The second call finds settings in place and keeps them: still two entries, and the width
    // stays 55 instead of going back to the tree's 100.
    g::TReport::PrepareColProps(obj, tree.get());
    EXPECT_EQ(obj->ColProps()->Count(), 2);
    EXPECT_EQ(obj->ColProps()->Items(0)->Width(), 55);
}

// A cell lower than its font's cell keeps the descenders: "g/dl" in the default rows (19 pixels,
// the text box inside the indent lower than the 3.6 mm font) shows as much ink as in rows twice as
// high, instead of reading "a/dl" with the tails clipped off.
TEST_F(ReportGridPrint, ALowRowKeepsTheDescendersOfItsText) {
    const auto ink = [this](int RowHeight) {
        MakeTree(1);
        tree->OnGetText = [](k::TBaseVirtualTree*, PVirtualNode, k::TColumnIndex, k::vt::TVSTTextType,
                             QString& Text) { Text = QStringLiteral("g/dl"); };
        obj->SetShowHeader(false);
        obj->SetShowGutter(false);
        obj->SetRowHeight(RowHeight);
        obj->SetLeft(0);
        obj->SetTop(0);
        // Column settings once made are kept, so they are cleared to be taken from the new tree.
        obj->ColProps()->Clear();
        PrintAllPages();
        // Dark pixels inside the first cell, away from its frame lines.
        const QRect cell(report->PrinterBorder()->Rect().Left + 15, 0, 200, image.height());
        int dark = 0;
        for (int y = 0; y < image.height(); ++y) {
            int inRow = 0;
            for (int x = cell.left(); x <= cell.right(); ++x)
                inRow += qGray(image.pixel(x, y)) < 110 ? 1 : 0;
            // A pixel row that is dark over three quarters of its width, 150 of 200, is a frame
            // line and not text. It is left out of the count.
            if (inRow < cell.width() * 3 / 4)
                dark += inRow;
        }
        return dark;
    };
    // Rows are given in screen pixels: 40 becomes 104 and 19 becomes 49 in 0.1 mm.
    const int tall = ink(40);
    const int low = ink(19);
    // Without this check two empty cells would compare as equal and pass.
    ASSERT_GT(tall, 50);
    EXPECT_GE(low, tall * 97 / 100);
}

TEST_F(ReportGridPrint, MaxGridRowsCountsTheHeader) {
    MakeTree(120);
    obj->SetMaxGridRows(50);
    PrintAllPages();
    const QStringList texts = FirstColumn();
    // The limit of 50 covers the header and 49 rows, r0 to r48. The other 71 rows are not printed,
    // not even on another page.
    ASSERT_EQ(texts.size(), 50);
    EXPECT_EQ(texts.first(), QStringLiteral("A@1"));
    EXPECT_EQ(texts.last(), QStringLiteral("r48c0@1"));
}

TEST_F(ReportGridPrint, TwoSelectedNodesPrintOnlyThoseAndAHeadingNeverPrints) {
    auto* grid = MakeTree<ReportGridFakeRows>(6);
    // Without multiple selection, selecting the fifth node would drop the second.
    grid->SetSelectionOptions(grid->SelectionOptions() | k::vt::TVTSelectionOption::toMultiSelect);
    PVirtualNode second = grid->GetNextVisible(grid->GetFirst());
    // Three steps on from index 1 lead to index 4, the node printed as "r4".
    PVirtualNode fifth = grid->GetNextVisible(grid->GetNextVisible(grid->GetNextVisible(second)));
    grid->SetSelected(second, true);
    PrintAllPages();
    // The header and all six rows. The selection limits the print from two nodes on.
    EXPECT_EQ(FirstColumn().size(), 7) << "one selected node prints every row";
    grid->SetSelected(fifth, true);
    PrintAllPages();
    EXPECT_EQ(FirstColumn(), QStringList({"A@1", "r1c0@1", "r4c0@1"}));
    // The selected rows follow the header directly, a row height apart.
    ASSERT_EQ(cells.size(), 6u);
    EXPECT_EQ(cells[0].Rect.top() - cells[2].Rect.top(), 49);
    EXPECT_EQ(cells[2].Rect.top() - cells[4].Rect.top(), 49);
    // The selection is removed first, so that a row can be missing only because of the heading.
    grid->SetSelected(second, false);
    grid->SetSelected(fifth, false);
    grid->Heading = second;
    PrintAllPages();
    EXPECT_EQ(FirstColumn(), QStringList({"A@1", "r0c0@1", "r2c0@1", "r3c0@1", "r4c0@1", "r5c0@1"}));
}

struct ReportGridFlow {
    const char* Name;
    bool HeaderInNextPages;
    const char* FirstOfPageTwo;
};

// The header and 55 rows take 56 * 49 = 2744 and end at 2849; one more row would end at 2898,
// below the border at 2870. So r54 is the last row on page one in both cases, and they differ only
// in what opens page two.
TEST_F(ReportGridPrint, FlowOverAPageBreakRepeatsTheHeaderOnlyWhenAsked) {
    // Rows of 19 x 2.6 = 49: the header and 55 rows fill 100 + 5 .. 2870 of page one.
    const ReportGridFlow table[] = {{"repeated", true, "A@2"}, {"continued", false, "r55c0@2"}};
    for (const ReportGridFlow& row : table) {
        SCOPED_TRACE(row.Name);
        MakeTree(80);
        obj->SetShowHeaderInNextPages(row.HeaderInNextPages);
        PrintAllPages();
        const QStringList texts = FirstColumn();
        const int firstOnTwo = int(std::find_if(texts.begin(), texts.end(),
                                                [](const QString& T) { return T.endsWith("@2"); }) -
                                   texts.begin());
        // If nothing reached page two, the search ends at the list's size, and the lookups below
        // would run past the end.
        ASSERT_LT(firstOnTwo, texts.size());
        EXPECT_EQ(texts[firstOnTwo - 1], QStringLiteral("r54c0@1"));
        EXPECT_EQ(texts[firstOnTwo], QString::fromLatin1(row.FirstOfPageTwo));
        EXPECT_EQ(texts.last(), QStringLiteral("r79c0@2"));
        // The number of pages is known to the template once the print is done.
        EXPECT_EQ(report->MaxShowPage, 2);
    }
}

TEST_F(ReportGridPrint, HeaderHeightZeroTakesTheRowHeight) {
    MakeTree(1);
    const auto heightOf = [this](int Row) {
        // Finds the height of a printed row through its cell in column 0; the header is asked for
        // as -1. Top minus bottom is positive because y grows upwards.
        for (const ReportGridCell& cell : cells)
            if (cell.Row == Row && cell.Column == 0)
                return cell.Rect.top() - cell.Rect.bottom();
        return -1;
    };
    PrintAllPages();
    EXPECT_EQ(heightOf(-1), heightOf(0));
    obj->SetHeadRowHeight(30);
    PrintAllPages();
    // A header of 30 pixels is 78 high, a row of 19 is 49. Only the difference is checked, so an
    // inset common to both rectangles drops out.
    EXPECT_EQ(heightOf(-1) - heightOf(0), 78 - 49);
}

TEST_F(ReportGridPrint, SecondLevelTextMovesOneIndentRight) {
    MakeTree(1);
    // Three nodes, each below the one before, give rows 0, 1 and 2 at levels 0, 1 and 2.
    PVirtualNode child = tree->AddChild(tree->GetFirst());
    PVirtualNode grandChild = tree->AddChild(child);
    // Collapsed nodes would not be printed.
    tree->FullExpand();
    obj->SetShowHeader(false);
    PrintAllPages();
    ASSERT_EQ(FirstColumn().size(), 3);
    std::map<int, int> lefts;
    for (const ReportGridCell& cell : cells)
        if (cell.Column == 0)
            lefts[cell.Row] = cell.Rect.left();
    // The first level below the top is not indented; the step of 30 starts with the second.
    EXPECT_EQ(lefts[1], lefts[0]);
    EXPECT_EQ(lefts[2], lefts[0] + 30);
    (void)grandChild;
}

TEST_F(ReportGridPrint, UserCellsGiveColoursStyleAndBorderLines) {
    MakeTree<ReportGridFakeRows>(2);
    // Without the gutter the first column starts at 105, which the pixel places below rely on.
    obj->SetShowGutter(false);
    PrintAllPages();
    int checked = 0;
    for (const ReportGridCell& cell : cells) {
        // The header is no user cell and has its own font.
        if (cell.Row < 0)
            continue;
        SCOPED_TRACE(cell.Text.toStdString());
        const bool user = cell.Column == 1;
        EXPECT_EQ(cell.Font.Color, user ? 0x000000FF : 0);
        EXPECT_EQ(cell.Font.Weight, user ? 700 : 50);
        ++checked;
    }
    // Two rows of two cells; this fails if the hook recorded nothing and the loop had nothing to
    // check.
    EXPECT_EQ(checked, 4);
    // Column B of row 0 spans 365 .. 625 and 154 .. 203, its text 13 and 10 inside: its blue line
    // lies along the bottom, its yellow fill inside.
    const QColor line = image.pixelColor(495, 203);
    EXPECT_GT(line.blue(), 200);
    EXPECT_LT(line.red(), 60);
    // Right of the short text and above the line, so the fill alone is seen here.
    const QColor fill = image.pixelColor(600, 180);
    EXPECT_GT(fill.red(), 200);
    EXPECT_GT(fill.green(), 200);
    EXPECT_LT(fill.blue(), 60);
}

TEST_F(ReportGridPrint, AnImageInOneRowShiftsTheColumnsLaterTexts) {
    MakeTree(3);
    k::TImageList images;
    images.SetWidth(16);
    images.SetHeight(16);
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(Qt::darkGreen);
    images.AddImage(picture);
    tree->SetImages(&images);
    tree->OnGetText = [](k::TBaseVirtualTree*, PVirtualNode, k::TColumnIndex, k::vt::TVSTTextType, QString& Text) {
        // The same letter in every cell makes the leftmost dark pixels of different rows
        // comparable.
        Text = QStringLiteral("I");
    };
    tree->OnGetImageIndex = [](k::TBaseVirtualTree* Sender, PVirtualNode Node, k::vt::TVTImageKind,
                               k::TColumnIndex Column, bool&, int& Index) {
        // Index keeps its incoming value for all other cells, so the image stands in row 1 of
        // column 0 alone.
        if (Column == 0 && Sender->AbsoluteIndex(Node) == 1)
            Index = 0;
    };
    obj->SetShowGutter(false);
    obj->SetShowHeader(false);
    // The leftmost dark pixel of column 0 in row Row (rows of 49 from 105).
    const auto textLeft = [this](int Row) {
        for (int x = 105; x < 365; ++x)
            for (int y = 105 + Row * 49 + 5; y < 105 + (Row + 1) * 49 - 5; ++y)
                if (qGray(image.pixel(x, y)) < 100)
                    return x;
        return -1;
    };
    PrintAllPages();
    // The print marks a column in its Tag once an image was drawn in it; the other column stays at
    // 0.
    EXPECT_EQ(tree->Header()->Columns()->Items(0)->Tag(), 1);
    EXPECT_EQ(tree->Header()->Columns()->Items(1)->Tag(), 0);
    // Read before the second print, which starts a new image.
    const int shifted = textLeft(2);
    // The mark would otherwise stay with the column, and the comparison print would be shifted as
    // well.
    tree->Header()->Columns()->Items(0)->SetTag(0);
    tree->OnGetImageIndex = nullptr;
    PrintAllPages();
    const int plain = textLeft(2);
    ASSERT_GT(plain, 0);
    // The image is 16 pixels wide: 16 * 2.6 = 41.6, cut to 41, plus a gap of 3 gives 44.
    EXPECT_EQ(shifted - plain, int(16 * 2.6) + 3);
    EXPECT_EQ(textLeft(0), plain);
}

// Printed through a QPrinter into a PDF: the rows flow onto a second sheet, which begins with the
// header again; the texts are read back from the file.
TEST_F(ReportGridPrint, PdfOfAGridOverTwoPages) {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        GTEST_SKIP() << "pdftotext (poppler-utils) is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("Tabelle.pdf");
    // The factory is shared by all printing code. The replacement refers to the local file name,
    // so the saved one is put back right after the print, before a failed check can leave the
    // test.
    const auto savedFactory = g::ReportPrintTargetFactory();
    g::ReportPrintTargetFactory() = [&file](const QString&) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        // Places count from the corner of the sheet, not from a printer's own margins.
        printer->setFullPage(true);
        return std::make_unique<k::TPrinterPrintTarget>(std::move(printer));
    };
    MakeTree(80);
    reports.OnDrawControlCell = nullptr;
    reports.PrintReportToPrinter(0, nullptr, 1, 99999, "");
    g::ReportPrintTargetFactory() = savedFactory;
    const auto page = [&file](int Number) {
        QStringList lines;
        // The same number as first and last page picks out one page. The layout option keeps the
        // cells of a row on one line, and simplified() later reduces the gaps to single spaces.
        for (const QString& line : k::test::RunTool("pdftotext", {"-f", QString::number(Number), "-l",
                                                                  QString::number(Number), "-layout", file, "-"})
                                       .split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty())
                lines << line;
        return lines;
    };
    const QStringList one = page(1);
    const QStringList two = page(2);
    // Stops before first() and last() are called on an empty list.
    ASSERT_FALSE(one.isEmpty());
    ASSERT_FALSE(two.isEmpty());
    EXPECT_EQ(one.first().simplified(), QStringLiteral("A B"));
    // The same break as in the flow test, with the header repeated although nothing asked for it:
    // that is the default.
    EXPECT_EQ(one.last().simplified(), QStringLiteral("r54c0 r54c1"));
    EXPECT_EQ(two.first().simplified(), QStringLiteral("A B"));
    EXPECT_EQ(two.value(1).simplified(), QStringLiteral("r55c0 r55c1"));
    EXPECT_EQ(two.last().simplified(), QStringLiteral("r79c0 r79c1"));
    // 80 rows need two sheets, and no empty third one may follow.
    EXPECT_TRUE(page(3).isEmpty());
}

} // namespace
