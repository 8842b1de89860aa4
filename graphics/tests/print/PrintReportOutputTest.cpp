// Printing a layout on a recording print target: jobs per copy, the page range, sheets only between
// printed pages, the orientation, and an error mid-job.
#include "print/PrintReport.h"

#include "PdfPages.h"
#include "ReportRecorder.h"
#include "ThreePageLayout.h"
#include "bitmap/Bitmap32.h"
#include "bitmap/ImgView32.h"
#include "objects/GraficObjDraw.h"
#include "os/ShellManager.h"
#include "print/PrintTarget.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace {

using korvanta::TGraficObj;
using korvanta::TPrinterOrientation;
using korvanta::TPrintReport;

// Prints and draws layouts and checks what arrives at a print target, on the page bitmaps, in the
// views and in PDF files. The class below logs each call of a print job as a short string, so a
// job can be compared with an expected list, and it can fail on a chosen page. A job runs in a
// fixed order: orientation, begin, the pages with a new sheet between them, then end, or abort
// after an error. The PDF tests write real files into a temporary folder and examine them with
// command-line tools, and are skipped where a tool is not installed.
class PrintReportOutputRecorder : public korvanta::TPrintTarget {
public:
    QStringList Calls;
    int FailOnPage = 0; // the n-th DrawPage throws
    int pages = 0;

    void SetOrientation(TPrinterOrientation Orientation) override {
        Calls << (Orientation == TPrinterOrientation::poLandscape ? "landscape" : "portrait");
    }
    void BeginJob(const QString& Title) override { Calls << "begin " + Title; }
    void NewSheet() override { Calls << "sheet"; }
    void DrawPage(const QImage& Page) override {
        // Counted before the comparison, so the first page is 1 and a FailOnPage of 0 never
        // matches. The failing page is not logged, because the throw comes first.
        if (++pages == FailOnPage)
            throw std::runtime_error("Papierstau");
        Calls << QStringLiteral("page %1x%2").arg(Page.width()).arg(Page.height());
    }
    void EndJob() override { Calls << "end"; }
    void Abort() override { Calls << "abort"; }
};

class PrintReportOutput : public ::testing::Test {
protected:
    void SetUp() override { korvanta::InstallGraficObjDraw(); }
    // The name set here becomes the job title, seen as "begin Befund".
    void Pages(int Count) {
        report.SetName("Befund");
        for (int i = 0; i < Count; ++i)
            report.PrintPages()->Add();
    }
    TPrintReport report;
    PrintReportOutputRecorder target;
};

TEST_F(PrintReportOutput, JobsPerCopyAndSheetsBetweenPrintedPages) {
    struct Row {
        const char* name;
        int pages, copies, from, to;
        TPrinterOrientation orientation;
        QStringList calls;
    };
    // The page in tenths of a millimetre, A4 being 210 x 297 mm; landscape swaps the two.
    const QString page = "page 2100x2970";
    // From and to count from 1 and include both ends. Each copy is a complete job with its own
    // orientation call, and a skipped page does not leave a sheet behind: printing 2 to 3 begins
    // with a page, not with "sheet". With no copies the target is not called at all.
    const Row rows[] = {
        {"pages 2-3 of 4, two copies",
         4,
         2,
         2,
         3,
         TPrinterOrientation::poPortrait,
         {"portrait", "begin Befund", page, "sheet", page, "end", "portrait", "begin Befund", page, "sheet",
          page, "end"}},
        {"page 1 of 3",
         3,
         1,
         1,
         1,
         TPrinterOrientation::poPortrait,
         {"portrait", "begin Befund", page, "end"}},
        {"landscape",
         1,
         1,
         1,
         1,
         TPrinterOrientation::poLandscape,
         {"landscape", "begin Befund", "page 2970x2100", "end"}},
        {"no copies", 2, 0, 1, 2, TPrinterOrientation::poPortrait, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TPrintReport r;
        r.SetName("Befund");
        r.SetOrientationAll(row.orientation);
        for (int i = 0; i < row.pages; ++i)
            r.PrintPages()->Add();
        PrintReportOutputRecorder t;
        r.Print(t, row.copies, row.from, row.to);
        EXPECT_EQ(t.Calls, row.calls);
        EXPECT_FALSE(r.IsPrinting);
    }
}

TEST_F(PrintReportOutput, AnErrorMidJobAbortsAndReports) {
    korvanta::test::TReportRecorder reports;
    Pages(3);
    target.FailOnPage = 2;
    report.Print(target, 2, 1, 3);
    // The sheet for page 2 was already begun when its drawing threw. The job then ends in "abort"
    // without "end", and the second copy is never started.
    EXPECT_EQ(target.Calls, (QStringList{"portrait", "begin Befund", "page 2100x2970", "sheet", "abort"}));
    EXPECT_FALSE(report.IsPrinting);
    EXPECT_TRUE(reports.Contains(korvanta::ptException, "TPrintReport.Print... Papierstau"));
}

TEST_F(PrintReportOutput, PrintedPagesHaveNoFrameWhileTheViewsDo) {
    Pages(1);
    report.Print(target, 1, 1, 1);
    const korvanta::TBitmap32* page = report.PrintPages()->Items(0)->OriginalPrintPage();
    // The frame's top left corner would lie exactly here, at the border of 100, so white means
    // that no frame was drawn.
    EXPECT_EQ(page->Image().pixel(100, 100), 0xFFFFFFFFu);

    report.Draw(false, nullptr);
    EXPECT_EQ(page->Image().pixel(100, 100), 0xFFC0C0C0u);
    // On a page of 2100 x 2970 with borders of 100, the frame ends before 2000 and 2870, so its
    // last pixel is 1999, 2869.
    EXPECT_EQ(page->Image().pixel(1999, 2869), 0xFFC0C0C0u); // the far edges are exclusive
    EXPECT_EQ(page->Image().pixel(2000, 2870), 0xFFFFFFFFu);
}

TEST_F(PrintReportOutput, ATurnedViewLeavesThePageUnturned) {
    Pages(2);
    korvanta::TImgView32 view1, view2;
    report.PrintPages()->Items(0)->ImgView = &view1;
    report.PrintPages()->Items(1)->ImgView = &view2;
    report.PrintPages()->Items(1)->SetSimpleRotate(korvanta::TSimpleRotate::rot90);
    report.Draw(false, nullptr);
    EXPECT_EQ(view1.Bitmap()->Width(), 2100);
    // The turn shows in the view alone, with width and height swapped. The page bitmap keeps its
    // 2100, so printing does not depend on how a page is being viewed.
    EXPECT_EQ(view2.Bitmap()->Width(), 2970);
    EXPECT_EQ(view2.Bitmap()->Height(), 2100);
    EXPECT_EQ(report.PrintPages()->Items(1)->OriginalPrintPage()->Width(), 2100);

    // Only the second view is redrawn.
    view1.Bitmap()->Clear(0xFF000000);
    report.PrintPages()->Items(1)->SetSimpleRotate(korvanta::TSimpleRotate::rotNone);
    report.Draw(false, &view2);
    EXPECT_EQ(view1.Bitmap()->Image().pixel(5, 5), 0xFF000000u);
    EXPECT_EQ(view2.Bitmap()->Width(), 2100);
}

TEST_F(PrintReportOutput, FormatTemplateLoadedOnceWithItsVisibleBands) {
    QTemporaryDir dir;
    struct Row {
        bool headVisible;
        int headHeight;
    };
    // A visible head band of the template hands its height of 200 to the layout. From a hidden one
    // nothing is taken, and the layout keeps its own 70.
    for (const Row& row : {Row{true, 200}, Row{false, 70}}) {
        SCOPED_TRACE(row.headVisible);
        TPrintReport vorlage;
        vorlage.HeadRow()->SetVisible(row.headVisible);
        vorlage.HeadRow()->SetHeight(200);
        vorlage.SetPrinterBorderLeft(300);
        ASSERT_TRUE(vorlage.SaveToFile(dir.filePath("Vorlage.frm")));

        TPrintReport r;
        r.PrintPages()->Add();
        // Named as a form gives it: another case, backslashes.
        r.SetFormatVorlage(QDir::toNativeSeparators(dir.path()).replace('/', '\\') + "\\VORLAGE.FRM");
        int filled = 0;
        r.OnFillFormatvorlage = [&filled](TPrintReport*) { ++filled; };
        r.Draw(false, nullptr);
        r.Draw(false, nullptr);
        // Two draws but one fill: the loaded template is kept between draws.
        EXPECT_EQ(filled, 1);
        ASSERT_TRUE(r.FormatVorlagePrintReport);
        EXPECT_EQ(r.HeadRow()->Height(), row.headHeight);
        // The border comes from the template in both rows, whether or not its head band is
        // visible.
        EXPECT_EQ(r.PrinterBorderLeft(), 300);

        r.FreeAndNilFormatVorlage();
        EXPECT_FALSE(r.FormatVorlagePrintReport);
        // Freeing the template also clears its file name.
        EXPECT_TRUE(r.FormatVorlage().isEmpty());
    }
    // A missing template is silently unused.
    TPrintReport r;
    r.PrintPages()->Add();
    r.SetFormatVorlage(dir.filePath("fehlt.frm"));
    r.Draw(false, nullptr);
    EXPECT_FALSE(r.FormatVorlagePrintReport);
}

// The template's objects lie under the layout's own.
TEST_F(PrintReportOutput, FormatTemplateDrawnUnderTheLayout) {
    QTemporaryDir dir;
    // Adds a filled rectangle fixed on the first page. The colour has red in the low byte and blue
    // in the high one, the reverse of the ARGB pixels read back below.
    const auto addFixed = [](TPrintReport& Report, const korvanta::TRect& R, int Color) {
        TGraficObj* obj = Report.GraficObjs()->AddObject(korvanta::TGraficObjTyp::goRectangle, false);
        obj->Container()->SetRect(R);
        obj->SetPageFix(true);
        obj->SetPageNumber(0);
        obj->Flaeche()->SetWantFill(true);
        obj->Flaeche()->SetColor(Color);
    };
    TPrintReport vorlage;
    vorlage.PrintPages()->Add();
    addFixed(vorlage, {200, 200, 600, 600}, 0x0000FF); // red
    ASSERT_TRUE(vorlage.SaveToFile(dir.filePath("vorlage.frm")));

    Pages(1);
    addFixed(report, {400, 400, 800, 800}, 0xFF0000); // blue
    report.SetFormatVorlage(dir.filePath("vorlage.frm"));
    report.FirstDraw = true;
    report.Draw(false, nullptr);
    const korvanta::TBitmap32* page = report.PrintPages()->Items(0)->OriginalPrintPage();
    // Only the template covers 300, 300, so red there shows that it was drawn. At 500, 500 both
    // rectangles overlap, and the layout's blue has to win.
    EXPECT_EQ(page->PixelS(300, 300), 0xFFFF0000u);
    EXPECT_EQ(page->PixelS(500, 500), 0xFF0000FFu);
}

TEST(PrintReportOutputCompare, ToleratesBlurredEdgesButNotMissingObjects) {
    QImage golden(200, 200, QImage::Format_RGB32);
    golden.fill(Qt::white);
    // The painter is a temporary and ends with this statement, so painting is finished before the
    // image is read.
    QPainter(&golden).fillRect(50, 50, 100, 20, Qt::black);
    QImage shifted(golden.size(), QImage::Format_RGB32);
    shifted.fill(Qt::white);
    QPainter(&shifted).fillRect(51, 50, 100, 20, Qt::black);
    QImage missing(golden.size(), QImage::Format_RGB32);
    missing.fill(Qt::white);
    // Shifting the bar by one pixel changes two columns of 20 pixels, 40 of 40000 or 0.1 %.
    // Leaving it out changes 100 x 20 = 2000 pixels, or 5 %. The limit of 0.5 % lies between the
    // two.
    EXPECT_LT(korvanta::test::ImageDifference(shifted, golden), 0.005);
    EXPECT_GE(korvanta::test::ImageDifference(missing, golden), 0.005);
    // Images of different sizes count as wholly different; they are not scaled to fit.
    EXPECT_EQ(korvanta::test::ImageDifference(golden.scaled(100, 100), golden), 1.0);
}

// The three-page layout as PDF: its structure, A4 pages upright whatever the views show, creator
// and author, each page like its golden picture at 50 dpi. KORVANTA_WRITE_GOLDENS names a folder
// to which the rendered pages are copied, for making new goldens after a look at them.
TEST_F(PrintReportOutput, PdfOfTheThreePageLayout) {
    for (const char* tool : {"pdfinfo", "pdftoppm", "qpdf"})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            GTEST_SKIP() << tool << " (poppler-utils, qpdf) is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("Befund.pdf");
    {
        // An older file of the same name is already there, and the PDF must replace it. The block
        // closes the file before printing starts.
        QFile old(file);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("alt");
    }
    korvanta::test::BuildThreePageLayout(report);
    korvanta::TImgView32 view;
    report.PrintPages()->Items(0)->ImgView = &view;
    report.PrintPages()->Items(0)->SetSimpleRotate(korvanta::TSimpleRotate::rot90);
    report.FirstDraw = true;
    QStringList opened;
    // The opener is shared by all reports. It is swapped so that no viewer starts during the test,
    // and put back because the replacement refers to a local list.
    const auto opener = TPrintReport::OpenPath;
    TPrintReport::OpenPath = [&opened](const QString& Path) { opened << Path; };
    report.PrintToPDF(file, true, true);
    TPrintReport::OpenPath = opener;
    EXPECT_FALSE(report.IsPrinting);
    // With both flags set the folder is opened first and then the file, each by its absolute path.
    EXPECT_EQ(opened, (QStringList{QFileInfo(file).absolutePath(), QFileInfo(file).absoluteFilePath()}));
    ASSERT_EQ(report.PrintPages()->Count(), 3);

    int exitCode = -1;
    // With --check, qpdf reads through the file's structure and exits with 0 if it finds no errors
    // or warnings.
    korvanta::test::RunTool("qpdf", {"--check", file}, &exitCode);
    EXPECT_EQ(exitCode, 0);
    const QString info = korvanta::test::RunTool("pdfinfo", {file});
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+3\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Fa. Holmgrave GmbH"))) << info.toStdString();
    // With a page range, pdfinfo prints one size line per page, so three matches mean that each
    // page is A4 upright. At 72 points per inch, 210 x 297 mm is 595 x 842 points.
    const QString sizes = korvanta::test::RunTool("pdfinfo", {"-f", "1", "-l", "3", file});
    EXPECT_EQ(sizes.count("595 x 842 pts (A4)"), 3) << sizes.toStdString();
    EXPECT_TRUE(
        korvanta::test::RunTool("pdfinfo", {"-meta", file}).contains("<rdf:li>Fa. Holmgrave GmbH</rdf:li>"));

    korvanta::test::RunTool("pdftoppm", {"-r", "50", "-png", file, dir.filePath("seite")}, &exitCode);
    ASSERT_EQ(exitCode, 0);
    const QString goldens = qEnvironmentVariable("KORVANTA_WRITE_GOLDENS");
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        // pdftoppm appends the page number to the given prefix and pads it with zeros to the width
        // of the highest one. With ten or more pages the names would be seite-01.png and so on,
        // and this pattern would no longer fit.
        const QString rendered = dir.filePath(QStringLiteral("seite-%1.png").arg(page));
        const QString golden = QStringLiteral(KORVANTA_TEST_DATA_DIR "/printlayout-page%1.png").arg(page);
        // QFile::copy does not overwrite, so goldens already in the named folder have to be
        // removed before new ones can be written.
        if (!goldens.isEmpty())
            QFile::copy(rendered, QDir(goldens).filePath(QFileInfo(golden).fileName()));
        // The same limit that the comparison test above holds between a blurred edge and a missing
        // object.
        EXPECT_LT(korvanta::test::ImageDifference(QImage(rendered), QImage(golden)), 0.005);
    }
}

TEST_F(PrintReportOutput, PdfTargetsThatAreNotWritten) {
    QTemporaryDir dir;
    Pages(1);
    QStringList messages;
    // The messages are collected here and not shown. The handler refers to a local list and is
    // therefore removed at the end of the test.
    korvanta::ShellManager().OnShowMessage = [&messages](const QString& Text) { messages << Text; };

    // Serves as a marker: a run that got as far as its clean-up would have set this back to false.
    report.IsPrinting = true;
    report.PrintToPDF("", false, false);
    EXPECT_TRUE(report.IsPrinting); // an empty name does nothing at all
    report.IsPrinting = false;

    // Tests may run as root, whom a read-only file does not stop: a path under a regular file is
    // refused to anyone.
    const auto oldFile = [&dir](const char* Name) {
        // The file closes when the lambda returns, so the old content is on disk before the first
        // attempt to print.
        QFile file(dir.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("alt");
        return file.fileName();
    };
    const QString plain = oldFile("Ablage");
    const QString readOnly = oldFile("Alt.pdf");
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    struct Row {
        const char* name;
        QString target;
        // The file that must still hold its old content afterwards. Empty means that nothing may
        // have been created at the target.
        QString kept;
    };
    const Row rows[] = {
        {"a folder that does not exist", dir.filePath("fehlt/Befund.pdf"), {}},
        {"a path under a regular file", plain + "/Befund.pdf", plain},
        {"a read-only old file", readOnly, readOnly},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Root may write the file despite its permissions, so this row cannot fail as intended
        // there and is left out.
        if (row.target == readOnly && QFileInfo(readOnly).isWritable())
            continue; // root
        messages.clear();
        report.PrintToPDF(row.target, false, false);
        EXPECT_EQ(messages, QStringList{"Die Datei " + row.target + " kann nicht erstellt werden!"});
        EXPECT_FALSE(report.IsPrinting);
        if (row.kept.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(row.target));
        } else {
            QFile kept(row.kept);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), "alt");
        }
    }
    // Just the two files made above: a refused target must not leave a partly written or temporary
    // file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"Ablage", "Alt.pdf"})); // no leftovers
    korvanta::ShellManager().OnShowMessage = nullptr;
}

// The production target on a QPrinter writing PDF: one sheet per printed page, A4, the orientation.
TEST_F(PrintReportOutput, PrinterTargetWritesTheSheets) {
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
        GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed";
    QTemporaryDir dir;
    struct Row {
        TPrinterOrientation orientation;
        const char* size;
    };
    for (const Row& row : {Row{TPrinterOrientation::poPortrait, "595 x 842 pts (A4)"},
                           Row{TPrinterOrientation::poLandscape, "842 x 595 pts (A4)"}}) {
        TPrintReport r;
        // The printer below is told only the paper size. The landscape sheet has to come from the
        // report's orientation, passed on through the target.
        r.SetOrientationAll(row.orientation);
        for (int i = 0; i < 3; ++i)
            r.PrintPages()->Add();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        const QString file = dir.filePath(QStringLiteral("job%1.pdf").arg(int(row.orientation)));
        printer.setOutputFileName(file);
        korvanta::TPrinterPrintTarget target(printer);
        // Pages 2 to 3 of three, so two sheets are expected. A sheet for the skipped first page
        // would make it three.
        r.Print(target, 1, 2, 3);
        QProcess info;
        info.start("pdfinfo", {file});
        ASSERT_TRUE(info.waitForFinished());
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(out.contains(QRegularExpression("Pages:\\s+2\\n"))) << out.toStdString();
        EXPECT_TRUE(out.contains(row.size)) << out.toStdString();
    }
}

// The page keeps its aspect on the printable page, from the margin: portrait within the width,
// landscape within the height of a landscape sheet (not shrunk to a portrait page's extent).
TEST_F(PrintReportOutput, PrinterTargetScalesThePageIsotropically) {
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    QTemporaryDir dir;
    struct Row {
        TPrinterOrientation orientation;
        QSize page;
        QRectF blackMM; // on the sheet, in millimetres
    };
    // 10 mm margins; A4 leaves 190 x 277 mm (portrait), the scale 190 / 2100 mm per unit.
    const double unit = 190.0 / 2100;
    // Portrait is limited by the width: at 190 mm wide the page is 2970 x 190 / 2100 = 268.7 mm
    // high, which fits into 277. On the landscape sheet the height of 190 mm sets the same scale,
    // and the width of 268.7 mm again fits into 277.
    const Row rows[] = {
        {TPrinterOrientation::poPortrait, {2100, 2970}, {10, 10, 190, 2970 * unit}},
        {TPrinterOrientation::poLandscape, {2970, 2100}, {10, 10, 2970 * unit, 190}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.orientation));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
        const QString file = dir.filePath(QStringLiteral("scale%1.pdf").arg(int(row.orientation)));
        printer.setOutputFileName(file);
        QImage page(row.page, QImage::Format_ARGB32);
        // Wholly black, so the black area on the rendered sheet is exactly the area the page was
        // printed on.
        page.fill(Qt::black);
        korvanta::TPrinterPrintTarget target(printer);
        // Called directly in the order Print uses, with the orientation before the job begins.
        target.SetOrientation(row.orientation);
        target.BeginJob("Skala");
        target.DrawPage(page);
        target.EndJob();

        int exitCode = -1;
        // With -singlefile the output is named after the prefix plus ".png", without a page
        // number.
        korvanta::test::RunTool("pdftoppm", {"-r", "50", "-png", "-singlefile", file, file}, &exitCode);
        ASSERT_EQ(exitCode, 0);
        const QImage sheet(file + ".png");
        ASSERT_FALSE(sheet.isNull());
        // Starts as a null rectangle, which a union ignores, and grows with each dark pixel into
        // the bounding box of the printed page.
        QRect black;
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (qGray(sheet.pixel(x, y)) < 128)
                    black |= QRect(x, y, 1, 1);
        // Pixels per millimetre at 50 dpi. The 10 mm margin comes to about 19.7 pixels, and the
        // tolerance of 2 pixels is about 1 mm.
        const double px = 50 / 25.4;
        EXPECT_NEAR(black.left(), row.blackMM.left() * px, 2);
        EXPECT_NEAR(black.top(), row.blackMM.top() * px, 2);
        // For whole numbers, QRect::right() is the last column inside the rectangle, one less than
        // the edge that QRectF gives; the same holds for bottom().
        EXPECT_NEAR(black.right() + 1, row.blackMM.right() * px, 2);
        EXPECT_NEAR(black.bottom() + 1, row.blackMM.bottom() * px, 2);
    }
}

} // namespace
