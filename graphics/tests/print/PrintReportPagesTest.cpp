// A print layout's output page by page: a table of 10 000 rows as a PDF of text (memory that does not
// grow with the pages, searchable words, small pages), and rows taller than a page, cut at its end.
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
        EXPECT_EQ(rest.Clip.bottom() + 1, 2870);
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
