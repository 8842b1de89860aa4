// The drawing library's share of the print templates: pictures decoded by the bitmap layer, the
// margins from the print manager's printer.
#include "bitmap/Bitmap32.h"
#include "objects/GraficObjDraw.h"
#include "print/PrintManager.h"
#include "print/Reports.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

namespace g = korvanta::graphics;

// A print system with one printer. It accepts any name, remembers it as the current one and
// answers with Device, which the test fills in beforehand; until a printer is selected, the
// current name is empty.
class ReportDrawBackEnd : public korvanta::TPrinterBackEnd {
public:
    korvanta::TPrinterDevice Device;
    QString Current;
    QStringList PrinterNames() const override { return {QStringLiteral("Praxis-Laser")}; }
    QString DefaultPrinterName() const override { return QStringLiteral("Praxis-Laser"); }
    korvanta::TPrinterDevice SelectPrinter(const QString& Name) override {
        Current = Name;
        return Device;
    }
    QString CurrentPrinterName() const override { return Current; }
    void ResetCurrentPrinter() override { Current.clear(); }
    bool SetSystemDefaultPrinter(const QString&) override { return false; }
};

TEST(ReportDrawTest, PictureFileIsEmbeddedAsA32BitBitmap) {
    korvanta::InstallGraficObjDraw();
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("logo.png"));
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30, 128));
    ASSERT_TRUE(image.save(png));

    // The picture is decoded directly: what the user had on the clipboard stays there.
    QGuiApplication::clipboard()->setText(QStringLiteral("Befundtext"));
    g::TPictureObj picture;
    ASSERT_TRUE(picture.LoadPictureFromFileEx(korvanta::AnsiString::fromQString(png)));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Befundtext"));
    const QByteArray bmp = picture.BitmapString().bytes();
    ASSERT_TRUE(bmp.startsWith("BM"));
    // A bitmap file has 54 bytes of headers before its pixels. Three by two pixels of four bytes
    // add 24, which makes 78; rows of 32-bit pixels need no padding.
    EXPECT_EQ(bmp.size(), 54 + 3 * 2 * 4);
    EXPECT_EQ(bmp.at(28), 32); // bits per pixel
    EXPECT_EQ(picture.Picture().Width, 3);

    // A second object gets just the embedded bytes, which must be enough to show the picture
    // without the file.
    g::TPictureObj embedded;
    embedded.SetBitmapString(picture.BitmapString());
    ASSERT_TRUE(embedded.LoadPicture());
    EXPECT_EQ(embedded.Picture().Height, 2);
}

TEST(ReportDrawTest, MarginsFromThePrintManagersPrinter) {
    korvanta::InstallGraficObjDraw();
    auto backEnd = std::make_unique<ReportDrawBackEnd>();
    // An A4 sheet in millimetres. In 0.1 mm it is 2100 x 2970, and the expected border leaves 100
    // free on each side.
    backEnd->Device.HorizontalSizeMM = 210;
    backEnd->Device.VerticalSizeMM = 297;
    // Has to happen before the template is added, which takes its printer and margins from the
    // manager. Device is filled in earlier still, because the move gives the back end away.
    korvanta::PrintManager().SetBackEnd(std::move(backEnd));
    g::TReports reports;
    g::TReport* report = reports.Add();
    EXPECT_EQ(report->PrinterName(), korvanta::AnsiString("Praxis-Laser"));
    EXPECT_EQ(report->PrinterBorder()->Rect(), (korvanta::TRect{100, 100, 2000, 2870}));
    // The print manager is shared by all tests, so the CUPS back end replaces the fake one again.
    korvanta::PrintManager().SetBackEnd(korvanta::NewCupsPrinterBackEnd());
}

} // namespace
