#pragma once

// Where a print layout's pages go when printed: one job at a time, sheets in order. The production
// form draws on a QPrinter; tests record the calls.

#include "print/PrintReport.h"

#include <QString>

#include <memory>

class QImage;
class QPainter;
class QPrinter;

namespace korvanta {

class TPrintTarget {
public:
    virtual ~TPrintTarget() = default;
    // Before BeginJob.
    virtual void SetOrientation(TPrinterOrientation Orientation) = 0;
    // Each throws on failure.
    virtual void BeginJob(const QString& Title) = 0;
    virtual void NewSheet() = 0;
    // A page picture (2100 x 2970, or 2970 x 2100 for landscape) mapped isotropically onto the
    // printable page.
    virtual void DrawPage(const QImage& Page) = 0;
    virtual void EndJob() = 0;
    virtual void Abort() = 0;
    // The painter of the running job, for output drawn directly; null outside a job or where the
    // target takes only page pictures.
    virtual QPainter* Painter() { return nullptr; }
    // The paper tray of the next job, by the system's tray numbers (1 upper, 2 lower, 3 middle,
    // 4 manual, 5 envelope, 6 manual envelope, 7 automatic, 8 tractor, 9 small, 10 large format,
    // 11 large capacity, 14 cassette, 15 form source); others choose automatically.
    virtual void SetPaperSource(int Slot) { Q_UNUSED(Slot) }
};

// The target on a QPrinter (a CUPS queue, or a PDF file for tests); the printer is not owned.
class TPrinterPrintTarget : public TPrintTarget {
public:
    explicit TPrinterPrintTarget(QPrinter& Printer);
    // The same on a printer the target owns.
    explicit TPrinterPrintTarget(std::unique_ptr<QPrinter> Printer);
    ~TPrinterPrintTarget() override;

    void SetOrientation(TPrinterOrientation Orientation) override;
    void BeginJob(const QString& Title) override;
    void NewSheet() override;
    void DrawPage(const QImage& Page) override;
    void EndJob() override;
    void Abort() override;
    QPainter* Painter() override { return FPainter.get(); }
    void SetPaperSource(int Slot) override;

private:
    std::unique_ptr<QPrinter> FOwnedPrinter;
    QPrinter& FPrinter;
    std::unique_ptr<QPainter> FPainter;
};

} // namespace korvanta
