// A print layout's output page by page: a table of 10 000 rows as a PDF of text (memory that does not
// grow with the pages, searchable words, small pages), and rows taller than a page, cut at its end
// once per row and between the lines of their texts.
#include "print/PrintPagePainter.h"
#include "print/PrintReport.h"

#include "PdfPages.h"
#include "objects/GraficObjDraw.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

namespace korvanta::test {
namespace {

TGraficObj* printPagesText(TPrintReport& Report, const TRect& R, const QString& Text, bool Fixed) {
    TGraficObj* obj = Report.GraficObjs()->AddObject(TGraficObjTyp::goText, false);
    obj->Container()->SetRect(R);
    obj->SetPageFix(Fixed);
    obj->Text()->FontClass()->SetSize(9);
    obj->Text()->SetLines({Text});
    return obj;
}

TGraficObj* printPagesChild(TPrintReport& Report, const TGraficObj& Repeater, TGraficObjTyp Kind, int Width,
                            int Height) {
    TGraficObj* obj = Report.GraficObjs()->AddObject(Kind, false);
    obj->Container()->SetRect({0, 0, Width, Height});
    obj->SetPageFix(false);
    obj->SetRepeaterID(Repeater.Container()->GUID());
    return obj;
}

TGraficObj* printPagesRepeater(TPrintReport& Report) {
    TGraficObj* repeater = Report.GraficObjs()->AddObject(TGraficObjTyp::goRepeater, false);
    repeater->Container()->SetRect({0, 0, 1900, 10});
    repeater->SetPageFix(false);
    return repeater;
}

// The resident peak of the process, from now on: the kernel's mark is reset first, so that what
// other tests of this process used does not count.
qint64 printPagesPeakKilobytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("VmHWM:\\s+(\\d+) kB"))
                                              .match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void printPagesResetPeak() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// 10 000 findings in a table of three columns below a head text, each page numbered in its feed
// band: the PDF is text (pdftotext finds the head, a row with its umlauts and the page numbers),
// each page small, and the peak memory far below a page bitmap per page (157 of them made 4 GB).
TEST(PrintReportPages, TenThousandRowsToAPdfOfText) {
    for (const char* tool : {"pdfinfo", "pdftotext"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " (poppler-utils) is not installed";
    InstallGraficObjDraw();
    constexpr int records = 10000;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Laborwerte.pdf"));
    printPagesResetPeak();
    const qint64 before = printPagesPeakKilobytes();
    int pages = 0;
    {
        TPrintReport report;
        report.SetName(QStringLiteral("Laborwerte"));
        report.PrintPages()->Add();
        report.SetStartRunY(150);
        report.FeedRow()->SetVisible(true);
        printPagesText(report, {100, 100, 2000, 230},
                       QStringLiteral("Laborwerte von Frau Jürgens, Übersicht"), true)
            ->Text()
            ->FontClass()
            ->SetSize(16);
        TGraficObj* number = printPagesText(report, {1500, 2800, 2000, 2870}, QString(), true);
        number->Text()->SetAutoText(TAutoText::AutoTextSeiteXvonY);
        TGraficObj* repeater = printPagesRepeater(report);
        const std::pair<const char*, int> columns[] = {{"Datum", 300}, {"Wert", 1000}, {"Einheit", 600}};
        for (const auto& [name, width] : columns) {
            TGraficObj* cell = printPagesChild(report, *repeater, TGraficObjTyp::goText, width, 42);
            cell->Container()->SetName(AnsiString(name));
            cell->Border()->SetWantDraw(true);
            cell->Text()->FontClass()->SetSize(9);
        }
        printPagesChild(report, *repeater, TGraficObjTyp::goSpaceLine, 10, 0);
        report.OnCanNextRepeaterContainer = [](TPrintReport*, TGraficObj*, int RecNo, int, bool& CanNext,
                                               int& RecordCount) {
            CanNext = RecNo < records;
            RecordCount = records;
        };
        report.OnGetRepeaterChildValue = [](TPrintReport*, TGraficObj*, TGraficObj*, const QString& Name,
                                            int RecNo, int, QString& Value, QImage&) {
            if (Name == QLatin1String("Datum"))
                Value = QStringLiteral("%1.03.2026").arg(1 + RecNo % 28, 2, 10, QLatin1Char('0'));
            else if (Name == QLatin1String("Wert"))
                Value = QStringLiteral("Größe Nr. %1: Übelkeit, Säure").arg(RecNo + 1);
            else
                Value = QStringLiteral("µmol/l");
        };
        report.FirstDraw = true;
        report.PrintToPDF(file, false, false);
        pages = report.PrintPages()->Count();
    }
    const qint64 peak = printPagesPeakKilobytes();
    EXPECT_EQ(pages, 157);
    if (before > 0 && peak > 0) {
        EXPECT_LT(peak, 300 * 1024) << "peak " << peak << " kB, " << before << " kB before";
    }

    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+157\\n")))) << info.toStdString();
    EXPECT_LT(QFileInfo(file).size(), qint64(pages) * 100 * 1024);
    const QString first =
        RunTool(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                              QStringLiteral("1"), file, QStringLiteral("-")});
    for (const QString& word : {QStringLiteral("Laborwerte von Frau Jürgens, Übersicht"),
                                QStringLiteral("Größe Nr. 1: Übelkeit, Säure"), QStringLiteral("µmol/l"),
                                QStringLiteral("Seite 1 / 157")})
        EXPECT_TRUE(first.contains(word)) << word.toStdString() << "\n" << first.left(400).toStdString();
    const QString last = RunTool(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-f"), QStringLiteral("157"), file, QStringLiteral("-")});
    EXPECT_TRUE(last.contains(QStringLiteral("Größe Nr. 10000: Übelkeit, Säure")))
        << last.left(400).toStdString();
    EXPECT_TRUE(last.contains(QStringLiteral("Seite 157 / 157")));
}

// Where the layout put each placement of the repeater's cells: page, top and the clip's extent.
struct PrintPagesPlace {
    int Page;
    int Top;
    QRect Clip;
};

std::vector<PrintPagesPlace> printPagesPlaces(const TPrintPageList& List, const TGraficObj* Cell) {
    std::vector<PrintPagesPlace> places;
    for (int page = 0; page < List.Count(); ++page)
        for (const TPrintPageItem& item : List.Items(page))
            if (item.Obj == Cell)
                places.push_back({page, item.RectWM.Top, item.Clip});
    return places;
}

// A row that no page holds starts a page of its own and is cut at its end, the rest at the top of
// the next page; the row after it goes on below that rest when it fits there, and a row that does
// not fit the rest of a page moves whole to a new one.
TEST(PrintReportPages, ARowTallerThanAPageIsCutAndTheNextStartsAfterIt) {
    InstallGraficObjDraw();
    TPrintReport report;
    report.PrintPages()->Add();
    report.IsPrinting = true;
    TGraficObj* repeater = printPagesRepeater(report);
    repeater->SetTestRecords(1);
    // A record: a row of 4 000 (the page holds 2 770 between its borders), then one of 1 000.
    TGraficObj* tall = printPagesChild(report, *repeater, TGraficObjTyp::goText, 800, 4000);
    printPagesChild(report, *repeater, TGraficObjTyp::goSpaceLine, 10, 0);
    TGraficObj* shorter = printPagesChild(report, *repeater, TGraficObjTyp::goText, 800, 1000);
    printPagesChild(report, *repeater, TGraficObjTyp::goSpaceLine, 10, 0);
    TPrintPageList list;
    report.LayOut(list);

    const std::vector<PrintPagesPlace> tallPlaces = printPagesPlaces(list, tall);
    ASSERT_EQ(tallPlaces.size(), 4u);
    // Record 1 begins at the top of the first page; the second record's tall row does not fit
    // below the first's short one and begins a page.
    for (int record = 0; record < 2; ++record) {
        SCOPED_TRACE(record);
        const PrintPagesPlace& head = tallPlaces[size_t(2 * record)];
        const PrintPagesPlace& rest = tallPlaces[size_t(2 * record + 1)];
        EXPECT_EQ(head.Page, 2 * record);
        EXPECT_EQ(head.Top, 100);
        EXPECT_EQ(head.Clip.bottom() + 1, 2870);
        EXPECT_EQ(rest.Page, 2 * record + 1);
        // Shifted up by the 2 770 shown, shown from the printable area's top.
        EXPECT_EQ(rest.Top, 100 - 2770);
        EXPECT_EQ(rest.Clip.top(), 100);
        // Down to the rest's end: 1 230 of the 4 000.
        EXPECT_EQ(rest.Clip.bottom() + 1, 1330);
    }
    // The short row follows the tall one's rest (1 230 high) on its page, whole.
    const std::vector<PrintPagesPlace> shortPlaces = printPagesPlaces(list, shorter);
    ASSERT_EQ(shortPlaces.size(), 2u);
    for (int record = 0; record < 2; ++record) {
        EXPECT_EQ(shortPlaces[size_t(record)].Page, 2 * record + 1);
        EXPECT_EQ(shortPlaces[size_t(record)].Top, 1330);
        EXPECT_TRUE(shortPlaces[size_t(record)].Clip.isEmpty());
    }
    EXPECT_EQ(report.PrintPages()->Count(), 4);

    // Drawn, the cut row's pieces meet: its frame's top on the first page, its bottom on the next.
    tall->Border()->SetWantDraw(true);
    tall->Border()->SetStaerke(4);
    tall->Prepare(true);
    TPrintPagePainter painter(report, list);
    for (const auto& [page, y] : std::map<int, int>{{0, 101}, {1, 1328}}) {
        SCOPED_TRACE(page);
        TBitmap32 bitmap;
        bitmap.SetSize(2100, 2970);
        bitmap.Clear(clWhite32);
        painter.PaintBitmap(page, bitmap);
        EXPECT_NE(bitmap.PixelS(500, y), clWhite32);
        // Nothing below the printable area: the cut keeps the feed margin clear.
        EXPECT_EQ(bitmap.PixelS(150, 2900), clWhite32);
    }
}

// A table of a caption row, three records whose one row no page holds (three cells of 7 900, each a
// text longer than two pages) and a sum row: each record starts a page and is cut once, all its
// cells together, over three pages; the sum row does not fit below the last rest and takes a page of
// its own: 1 + 3 x 3 + 1 = 11 pages. Every cell's lines are whole on one page each, so the PDF's text
// holds each of them once, and the feed band counts the pages.
TEST(PrintReportPages, OverTallRecordsAreCutOncePerRowAndEveryLineIsPrintedOnce) {
    for (const char* tool : {"pdfinfo", "pdftotext"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " (poppler-utils) is not installed";
    InstallGraficObjDraw();
    TPrintReport report;
    report.SetName(QStringLiteral("Befundverlauf"));
    report.PrintPages()->Add();
    report.FeedRow()->SetVisible(true);
    TGraficObj* number = printPagesText(report, {1500, 2805, 2000, 2865}, QString(), true);
    number->Text()->SetAutoText(TAutoText::AutoTextSeiteXvonY);
    TGraficObj* repeater = printPagesRepeater(report);
    constexpr int columns = 3;
    constexpr int tallHeight = 7900;
    const auto cellsOf = [&](const char* Name, int Height) {
        std::vector<TGraficObj*> cells;
        for (int c = 1; c <= columns; ++c) {
            TGraficObj* cell = printPagesChild(report, *repeater, TGraficObjTyp::goText, 600, Height);
            cell->Container()->SetName(AnsiString(QStringLiteral("%1%2").arg(QLatin1String(Name)).arg(c)));
            cell->Border()->SetWantDraw(true);
            cell->Text()->FontClass()->SetSize(9);
            cells.push_back(cell);
        }
        printPagesChild(report, *repeater, TGraficObjTyp::goSpaceLine, 10, 0);
        return cells;
    };
    const std::vector<TGraficObj*> captions = cellsOf("Kopf", 60);
    const std::vector<TGraficObj*> tall = cellsOf("Befund", tallHeight);
    const std::vector<TGraficObj*> sums = cellsOf("Summe", 300);
    for (int c = 0; c < columns; ++c) {
        captions[size_t(c)]->SetIsTableColumn(true);
        captions[size_t(c)]->Text()->SetLines({QStringLiteral("Spalte %1").arg(c + 1)});
        sums[size_t(c)]->SetIsTableSumUp(true);
        sums[size_t(c)]->Text()->SetLines({QStringLiteral("Summe %1").arg(c + 1)});
    }
    // As many lines as the cell holds, each a word of its own: "B<record>.<column>-Z<line>".
    tall[0]->Text()->SetLines({QStringLiteral("x")});
    const std::vector<std::pair<int, int>> one = PrintPageTextLines(*tall[0]);
    ASSERT_EQ(one.size(), 1u);
    const int lineHeight = one[0].second - one[0].first;
    ASSERT_GT(lineHeight, 10);
    const int lines = (tallHeight - 40) / lineHeight;
    const auto word = [](int Record, int Column, int Line) {
        return QStringLiteral("B%1.%2-Z%3").arg(Record).arg(Column).arg(Line, 3, 10, QLatin1Char('0'));
    };
    report.OnCanNextRepeaterContainer = [](TPrintReport*, TGraficObj*, int RecNo, int, bool& CanNext,
                                           int& RecordCount) {
        CanNext = RecNo < 3;
        RecordCount = 3;
    };
    report.OnGetRepeaterChildValue = [&](TPrintReport*, TGraficObj*, TGraficObj*, const QString& Name, int RecNo,
                                         int, QString& Value, QImage&) {
        if (!Name.startsWith(QLatin1String("Befund")))
            return;
        QStringList text;
        for (int line = 1; line <= lines; ++line)
            text << word(RecNo + 1, Name.right(1).toInt(), line);
        Value = text.join(u'\n');
    };

    TPrintPageList list;
    report.IsPrinting = true;
    report.LayOut(list);
    report.IsPrinting = false;
    EXPECT_EQ(report.PrintPages()->Count(), 11);
    // The cells of a record begin on one page and continue together; no line is cut.
    std::vector<std::vector<PrintPagesPlace>> places;
    for (const TGraficObj* cell : tall)
        places.push_back(printPagesPlaces(list, cell));
    ASSERT_EQ(places[0].size(), 9u);
    for (int c = 1; c < columns; ++c) {
        ASSERT_EQ(places[size_t(c)].size(), 9u);
        for (size_t i = 0; i < 9; ++i)
            EXPECT_EQ(places[size_t(c)][i].Page, places[0][i].Page) << c << " " << i;
    }
    for (size_t i = 0; i < 9; ++i)
        EXPECT_EQ(places[0][i].Page, 1 + int(i)) << i;
    for (int page = 0; page < list.Count(); ++page)
        for (const TPrintPageItem& item : list.Items(page)) {
            if (item.Clip.isEmpty() || !PrintReportIsText(*item.Obj))
                continue;
            item.Obj->Text()->SetLines(item.Lines);
            PrintReportSetRectWM(*item.Obj, item.RectWM);
            for (const auto& [top, bottom] : PrintPageTextLines(*item.Obj))
                for (const int edge : {item.Clip.top(), item.Clip.bottom() + 1})
                    EXPECT_FALSE(top < edge && bottom > edge)
                        << "page " << page << ": a line from " << top << " to " << bottom << " cut at " << edge;
        }
    const std::vector<PrintPagesPlace> sumPlaces = printPagesPlaces(list, sums[0]);
    ASSERT_EQ(sumPlaces.size(), 1u);
    EXPECT_EQ(sumPlaces[0].Page, 10);

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("Befundverlauf.pdf"));
    report.FirstDraw = true;
    report.PrintToPDF(file, false, false);
    const QString info = RunTool(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+11\\n")))) << info.toStdString();
    const QString text = RunTool(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    for (int record = 1; record <= 3; ++record)
        for (int column = 1; column <= columns; ++column)
            for (int line = 1; line <= lines; ++line)
                ASSERT_EQ(text.count(word(record, column, line)), 1) << word(record, column, line).toStdString();
    for (int c = 1; c <= columns; ++c) {
        EXPECT_EQ(text.count(QStringLiteral("Spalte %1").arg(c)), 1);
        EXPECT_EQ(text.count(QStringLiteral("Summe %1").arg(c)), 1);
    }
    for (int page = 1; page <= 11; ++page)
        EXPECT_EQ(text.count(QStringLiteral("Seite %1 / 11").arg(page)), 1) << page;
}

TEST(PrintReportPages, ARowThatFitsANewPageIsNeverSplit) {
    InstallGraficObjDraw();
    TPrintReport report;
    report.PrintPages()->Add();
    report.IsPrinting = true;
    TGraficObj* repeater = printPagesRepeater(report);
    repeater->SetTestRecords(2);
    TGraficObj* cell = printPagesChild(report, *repeater, TGraficObjTyp::goText, 800, 1000);
    TGraficObj* beside = printPagesChild(report, *repeater, TGraficObjTyp::goText, 800, 1200);
    printPagesChild(report, *repeater, TGraficObjTyp::goSpaceLine, 10, 0);
    TPrintPageList list;
    report.LayOut(list);
    // Rows of 1 200 at 100 and 1 300; the third (2 500 to 3 700) goes whole to the next page.
    for (const TGraficObj* obj : {cell, beside}) {
        const std::vector<PrintPagesPlace> places = printPagesPlaces(list, obj);
        ASSERT_EQ(places.size(), 3u);
        EXPECT_EQ(places[0].Page, 0);
        EXPECT_EQ(places[0].Top, 100);
        EXPECT_EQ(places[1].Top, 1300);
        EXPECT_EQ(places[2].Page, 1);
        EXPECT_EQ(places[2].Top, 100);
        for (const PrintPagesPlace& place : places)
            EXPECT_TRUE(place.Clip.isEmpty());
    }
}

} // namespace
} // namespace korvanta::test
