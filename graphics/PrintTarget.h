#pragma once

// Where a print layout's pages go when printed: one job at a time, sheets in order. The production
// form draws on a QPrinter; tests record the calls.

#include "PrintReport.h"

#include <QString>

#include <memory>

class QImage;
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
};

// The target on a QPrinter (a CUPS queue, or a PDF file for tests); the printer is not owned.
class TPrinterPrintTarget : public TPrintTarget {
public:
    explicit TPrinterPrintTarget(QPrinter& Printer);
    ~TPrinterPrintTarget() override;

    void SetOrientation(TPrinterOrientation Orientation) override;
    void BeginJob(const QString& Title) override;
    void NewSheet() override;
    void DrawPage(const QImage& Page) override;
    void EndJob() override;
    void Abort() override;

private:
    QPrinter& FPrinter;
    std::unique_ptr<class QPainter> FPainter;
};

} // namespace korvanta
