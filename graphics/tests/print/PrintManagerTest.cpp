// The printer metrics and choice over a fake printer back end.
#include "print/PrintManager.h"

#include "ReportRecorder.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using korvanta::TPrinterDevice;
using korvanta::TPrintManager;

// Checks how TPrintManager reads page metrics, builds the printer list and picks the default
// printer, with no real printer involved. The class below takes the place of the system back end:
// a test fills its public fields with what the system would report, and the overrides hand these
// values back and note which printer was selected or made the default. The fixture gives the back
// end to the manager but keeps a raw pointer to it, so a test can steer and inspect it between
// calls.
class PrintManagerFakeBackEnd : public korvanta::TPrinterBackEnd {
public:
    QStringList Names;
    QString Default;
    TPrinterDevice Device;
    bool Throw = false;
    bool DefaultAccepted = true;
    QString Current;
    QStringList DefaultsSet;

    QStringList PrinterNames() const override { return Names; }
    QString DefaultPrinterName() const override { return Default; }
    TPrinterDevice SelectPrinter(const QString& Name) override {
        if (Throw)
            throw std::runtime_error("Gerätekontext fehlt");
        Current = Name;
        return Device;
    }
    QString CurrentPrinterName() const override { return Current; }
    void ResetCurrentPrinter() override { Current = Default; }
    bool SetSystemDefaultPrinter(const QString& Name) override {
        DefaultsSet << Name;
        return DefaultAccepted;
    }
};

// The manager receives the back end through the unique_ptr, so nothing here deletes fake. The
// pointer is declared before the manager because members are initialised in the order of
// declaration: fake must hold the new object before manager takes it over.
struct PrintManagerFixture {
    PrintManagerFakeBackEnd* fake;
    TPrintManager manager;
    PrintManagerFixture()
        : fake(new PrintManagerFakeBackEnd), manager(std::unique_ptr<PrintManagerFakeBackEnd>(fake)) {}
};

// A consistent A4 sheet at 600 dpi: 210 mm / 25.4 x 600 is about 4960 pixels, 297 mm about 7016.
// The printable area is the sheet less the offset on both sides, 4960 - 2 x 100 = 4760 and 7016 -
// 2 x 120 = 6776, which is about 201 x 287 mm.
TPrinterDevice PrintManagerA4At600() {
    TPrinterDevice d;
    d.LogicalPixelsX = 600;
    d.LogicalPixelsY = 600;
    d.PhysPageSize = {4960, 7016};
    d.PrintingOffset = {100, 120};
    d.Resolution = {4760, 6776};
    d.HorizontalSizeMM = 201;
    d.VerticalSizeMM = 287;
    d.PageWidth = 4760;
    d.PageHeight = 6776;
    d.PhysicalWidth = 4960;
    d.PhysicalHeight = 7016;
    return d;
}

TEST(PrintManager, MetricsOfTheNamedPrinter) {
    struct Row {
        const char* name;
        QStringList installed;
        QString asked;
        bool throws;
        bool result;
    };
    // A name must match an installed printer exactly, including case, before the device is
    // touched. The last row passes that check and fails only in SelectPrinter.
    const Row rows[] = {
        {"exact match", {"Kyocera", "Laser"}, "Laser", false, true},
        {"case differs", {"Kyocera", "Laser"}, "laser", false, false},
        {"empty name", {"Laser"}, "", false, false},
        {"no printer", {}, "Laser", false, false},
        {"device fails", {"Laser"}, "Laser", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        korvanta::test::TReportRecorder reports;
        PrintManagerFixture f;
        f.fake->Names = row.installed;
        f.fake->Device = PrintManagerA4At600();
        f.fake->Throw = row.throws;
        // Differs from all the names asked for, so a selection that should not have happened would
        // show up here.
        f.fake->Current = "Vorher";
        EXPECT_EQ(f.manager.GetPrinterDeviceCaps(row.asked), row.result);
        if (row.result) {
            EXPECT_EQ(f.fake->Current, row.asked);
            EXPECT_EQ(f.manager.PixelsPerInchX, 600);
            EXPECT_EQ(f.manager.PhysPageSize, QPoint(4960, 7016));
            EXPECT_EQ(f.manager.OffsetStart, QPoint(100, 120));
            EXPECT_EQ(f.manager.PageRes, QPoint(4760, 6776));
            EXPECT_EQ(f.manager.HorizontalSize, 201);
            EXPECT_EQ(f.manager.VerticalSize, 287);
            EXPECT_EQ(f.manager.PageWidth, 4760);
            EXPECT_EQ(f.manager.PrinterWidth, 4960);
            EXPECT_EQ(f.manager.PrinterHeight, 7016);
            // The paper size comes from the physical page, not the printable area: 4960 / 600 x
            // 25.4 = 209.97 mm and 7016 / 600 x 25.4 = 297.01 mm.
            EXPECT_NEAR(double(f.manager.PaperMMX), 209.97, 0.01);
            EXPECT_NEAR(double(f.manager.PaperMMY), 297.01, 0.01);
        } else {
            // Fields and the current printer stay as they were.
            EXPECT_EQ(f.fake->Current, "Vorher");
            EXPECT_EQ(f.manager.PixelsPerInchX, 0);
            EXPECT_EQ(f.manager.PrinterWidth, 0);
            EXPECT_EQ(double(f.manager.PaperMMX), 0.0);
        }
        // Compared with row.throws, so the rows refused because of the name must not report this
        // exception.
        EXPECT_EQ(reports.Contains(korvanta::ptException,
                                   "TPrintManager.GetPrinterDeviceCaps... Gerätekontext fehlt"),
                  row.throws);
    }
}

TEST(PrintManager, PrinterListDropsOneTrailingDelimiter) {
    struct Row {
        QStringList installed;
        QString delimiter;
        QString list;
    };
    // A trailing "\r\n" goes as a whole, while "; " stays. An empty delimiter must not cost the
    // last name a character, and an empty list gives an empty string, not a lone delimiter.
    const Row rows[] = {
        {{"A", "B"}, ";", "A;B"},
        {{"A", "B"}, "\r\n", "A\r\nB"},
        {{"A", "B"}, "", "AB"},
        {{"A", "B"}, "; ", "A; B; "}, // only a final copy of the first character goes
        {{}, ";", ""},
        {{}, "\r\n", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.list.toStdString());
        PrintManagerFixture f;
        f.fake->Names = row.installed;
        EXPECT_EQ(f.manager.GetPrinterList(row.delimiter), row.list);
    }
}

TEST(PrintManager, DefaultPrinterChoice) {
    PrintManagerFixture f;
    f.fake->Names = {"Kyocera", "Laser"};
    f.fake->Default = "Kyocera";
    EXPECT_EQ(f.manager.DefaultPrinterName(), "Kyocera");

    // Moved off the default first, otherwise the reset checked below could not be seen.
    f.fake->Current = "Laser";
    EXPECT_FALSE(f.manager.SetDefaultPrinter2("laser"));
    EXPECT_EQ(f.fake->Current, "Kyocera"); // reset to the default even without a match
    EXPECT_TRUE(f.fake->DefaultsSet.isEmpty());
    EXPECT_TRUE(f.manager.SetDefaultPrinter2("Laser"));
    // A single entry: the name refused before was not passed to the system.
    EXPECT_EQ(f.fake->DefaultsSet, QStringList{"Laser"});

    // SetDefaultPrinter passes the name on and answers the system's success.
    f.fake->DefaultAccepted = false;
    EXPECT_FALSE(f.manager.SetDefaultPrinter("Laser"));
    // A matching name is not enough here either; the system's refusal comes through as the result.
    EXPECT_FALSE(f.manager.SetDefaultPrinter2("Laser"));
    EXPECT_FLOAT_EQ(TPrintManager::InchToCm(10.0f), 25.4f);
}

} // namespace
