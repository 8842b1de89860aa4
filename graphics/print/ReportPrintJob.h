#pragma once

#include "print/Reports.h"

#include <QString>

#include <functional>
#include <memory>

namespace korvanta {
class TCanvas;
class TPrintTarget;
} // namespace korvanta

namespace korvanta::graphics {

// The printer's jobs of one layout pass of a template. Only pages inside FromPage .. ToPage get a
// sheet: the first such page begins a job, each further one a new sheet. Where the first page's
// tray differs from the following pages', every page is a job of its own on its tray. A job's
// painter is lent to Canvas, the pass's device context, with the metric mapping set.
class TReportPrintJob {
public:
    TReportPrintJob(TReport& Report, TPrintTarget& Target, TCanvas& Canvas);
    ~TReportPrintJob();
    TReportPrintJob(const TReportPrintJob&) = delete;
    TReportPrintJob& operator=(const TReportPrintJob&) = delete;

    // Before page Page is laid out. Throws when the target fails.
    void PageStarts(int Page);
    // Ends a running job. Throws when the target fails.
    void Finish();
    // Ends a running job after a failure, without waiting for its result.
    void Abort();

private:
    void Begin(int Slot);

    TReport& FReport;
    TPrintTarget& FTarget;
    TCanvas& FCanvas;
    bool FRunning = false;
};

// What the print dialog of PrintToPrinter answers.
struct TReportPrintDialogResult {
    bool Accepted = false;
    int FromPage = 1;
    int ToPage = 999;
    int Copies = 1;
    QString PrinterName;
};

// The print dialog (QPrintDialog over pages 1 to 999 unless replaced, as in tests).
std::function<TReportPrintDialogResult()>& ReportPrintDialog();
// The target a template's jobs go to on the printer named (a QPrinter unless replaced).
std::function<std::unique_ptr<TPrintTarget>(const QString& PrinterName)>& ReportPrintTargetFactory();

} // namespace korvanta::graphics
