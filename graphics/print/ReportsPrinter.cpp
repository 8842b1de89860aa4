// Print jobs of templates: the jobs of one pass, a template's copies on a printer, and printing a
// template by name through the print dialog.

#include "print/PrintManager.h"
#include "print/PrintTarget.h"
#include "print/ReportPrintJob.h"
#include "print/Reports.h"

#include "Languages.h"
#include "WordLists.h"
#include "drawing/Canvas.h"
#include "os/ShellManager.h"
#include "runtime/Exception.h"
#include "runtime/ObjectRegistry.h"
#include "runtime/ProtocolManager.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace korvanta::graphics {

// Keeps references only, so the report, the target and the canvas must outlive the job. No print
// job is open until Begin runs.
TReportPrintJob::TReportPrintJob(TReport& Report, TPrintTarget& Target, TCanvas& Canvas)
    : FReport(Report), FTarget(Target), FCanvas(Canvas) {}

// A job still running here was left by an exception between Begin and Finish. Unwinding the stack
// then cancels it instead of ending it normally; after a regular Finish, FRunning is false and
// nothing happens.
TReportPrintJob::~TReportPrintJob() {
    if (FRunning)
        Abort();
}

void TReportPrintJob::Begin(int Slot) {
    // The slot is handed over only here, ahead of BeginJob, so a page that needs another slot
    // needs a job of its own.
    FTarget.SetPaperSource(Slot);
    FTarget.BeginJob(FReport.Name().toQString());
    // Set only once BeginJob has returned, so if it throws, the destructor does not abort a job
    // that did not start.
    FRunning = true;
    // Needed at each Begin, because Finish takes the painter away from the canvas again.
    FCanvas.SetPainter(FTarget.Painter());
    FReport.SetMetricMapping();
}

// Decides per page whether to open a job, restart it or only add a sheet. Pages outside
// FromPage..ToPage return first, so they neither open a job nor use up a sheet.
void TReportPrintJob::PageStarts(int Page) {
    if (Page < FReport.FromPage || Page > FReport.ToPage)
        return;
    const int slot = Page == 1 ? FReport.FirstPageSlot() : FReport.NextPagesSlot();
    // With different slots each printed page becomes its own job: for slots 1 and 2, page 1 opens
    // with slot 1, page 2 ends that job and opens one with slot 2, and page 3 does the same again
    // with slot 2. With equal slots the first printed page, whatever its number, opens the job and
    // later ones add sheets to it.
    if (FReport.FirstPageSlot() != FReport.NextPagesSlot()) {
        // Does nothing for the first printed page, when no job is running yet.
        Finish();
        Begin(slot);
    } else if (!FRunning) {
        Begin(slot);
    } else {
        FTarget.NewSheet();
    }
}

// May be called with no job open, for example when no page fell into the range; the target is then
// left alone.
void TReportPrintJob::Finish() {
    if (!FRunning)
        return;
    // The canvas lets go of the painter before the job ends, so it does not keep pointing at the
    // painter of a finished job.
    FCanvas.SetPainter(nullptr);
    FRunning = false;
    FTarget.EndJob();
}

// Does not test FRunning itself; the destructor does that. Clearing the flag before the target is
// called keeps the destructor from aborting a second time.
void TReportPrintJob::Abort() {
    FCanvas.SetPainter(nullptr);
    FRunning = false;
    FTarget.Abort();
}

namespace {

// The fields are filled in even when the dialog was cancelled, so the caller has to look at
// Accepted first.
TReportPrintDialogResult ReportsPrinterDialog() {
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    printer.setFromTo(1, 999);
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, 999);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    TReportPrintDialogResult result;
    result.Accepted = dialog.exec() == QDialog::Accepted;
    result.FromPage = printer.fromPage();
    result.ToPage = printer.toPage();
    // No range chosen: all pages the dialog offers.
    if (result.FromPage == 0 && result.ToPage == 0) {
        result.FromPage = 1;
        result.ToPage = 999;
    }
    result.Copies = printer.copyCount();
    result.PrinterName = printer.printerName();
    return result;
}

std::unique_ptr<TPrintTarget> ReportsPrinterTarget(const QString& PrinterName) {
    return std::make_unique<TPrinterPrintTarget>(
        std::make_unique<QPrinter>(QPrinterInfo::printerInfo(PrinterName), QPrinter::HighResolution));
}

// ReportPrinters() can be null, so it is tested before the list of names is read.
bool ReportsPrinterInstalled() {
    return ReportPrinters() && !ReportPrinters()->PrinterNames().isEmpty();
}

} // namespace

// Returns a reference to the stored function, so assigning to the result replaces the dialog for
// later calls of PrintToPrinter.
std::function<TReportPrintDialogResult()>& ReportPrintDialog() {
    static std::function<TReportPrintDialogResult()> dialog = ReportsPrinterDialog;
    return dialog;
}

// Replaceable in the same way as the dialog; PrintReportToPrinter asks it for a new target on each
// call.
std::function<std::unique_ptr<TPrintTarget>(const QString& PrinterName)>& ReportPrintTargetFactory() {
    static std::function<std::unique_ptr<TPrintTarget>(const QString&)> factory = ReportsPrinterTarget;
    return factory;
}

// A given Report wins and Index is not looked at; without one, an Index outside the list ends the
// call quietly. A std::exception is reported and not passed on, so a caller looping over copies
// goes on with the next.
void TReports::PrintReportToPrinter(int Index, TReport* Report, int FromPage, int ToPage,
                                    const AnsiString& PrinterName) {
    if (!Report)
        Report = Index >= 0 && Index < Count() ? Items(Index) : nullptr;
    if (!Report)
        return;
    try {
        QString name = (PrinterName.isEmpty() ? Report->PrinterName() : PrinterName).toQString();
        if (ReportsPrinterInstalled()) {
            // A name that is not among the printers is emptied, which leaves the choice to
            // SelectPrinter.
            if (!ReportPrinters()->PrinterNames().contains(name))
                name.clear();
            name = ReportPrinters()->SelectPrinter(name, Report->Orientation());
        }
        Report->CalcPrinterSize();
        Report->ZoomFactorX = 1.0;
        Report->ZoomFactorY = 1.0;
        Report->ToPrinter = true;
        const std::unique_ptr<TPrintTarget> target = ReportPrintTargetFactory()(name);
        target->SetOrientation(Report->Orientation() == TPrinterOrientation::poLandscape
                                   ? korvanta::TPrinterOrientation::poLandscape
                                   : korvanta::TPrinterOrientation::poPortrait);
        TCanvas canvas;
        const std::uint32_t dc = ObjectRegistry().IdOf(&canvas);
        // Each copy is a complete pass with its own job on the shared target, so copies come out
        // one after the other. With Copies() at 0 nothing is printed.
        for (int copy = 0; copy < Report->Copies(); ++copy) {
            Report->FromPage = FromPage;
            Report->ToPage = ToPage;
            TReportPrintJob job(*Report, *target, canvas);
            // Points at a local object, so it has to be cleared before the job goes out of scope;
            // the catch block does this when printing throws.
            Report->PrintJob = &job;
            Report->PrintReport(0, dc);
            Report->PrintJob = nullptr;
            job.Finish();
        }
        ObjectRegistry().Release(dc);
    } catch (const std::exception& e) {
        Report->PrintJob = nullptr;
        ProtocolManager().SendToMainThread(ptException,
                                           QStringLiteral("TReports.PrintReportToPrinter... ") + ExceptionMessage(e));
    }
    // Reached after success and after a caught exception alike, so the template does not stay in
    // printer mode.
    Report->ToPrinter = false;
}

// False means that there is no printer or no such template. A cancelled dialog returns true, as
// does a print whose exception PrintReportToPrinter reported.
bool TReports::PrintToPrinter(bool ShowError, const AnsiString& ReportName, const AnsiString& PrinterName,
                              bool UseGetPrinterDialog) {
    if (!ReportsPrinterInstalled()) {
        ShellManager().ShowMessage(Gw(PrinterLanguages(), 107));
        return false;
    }
    const int index = ReportName.isEmpty() ? GetActiveReport() : IndexOfName(ReportName);
    if (index < 0) {
        // ShowError silences only this message; the one about missing printers appears regardless.
        if (ShowError)
            ShellManager().ShowMessage(QStringLiteral("Hinweis!\r\nBisher wurde kein Druckreport erstellt!"));
        return false;
    }
    TReport* report = Items(index);
    SetGetPrinterDialog(UseGetPrinterDialog);
    int fromPage = 1;
    int toPage = 99999;
    int copies = 1;
    AnsiString printerName = PrinterName;
    if (UseGetPrinterDialog) {
        const TReportPrintDialogResult chosen = ReportPrintDialog()();
        // Cancelling, or a range such as 5 to 3, prints nothing but does not count as an error.
        if (!chosen.Accepted || chosen.ToPage < chosen.FromPage || chosen.FromPage == 0)
            return true;
        fromPage = chosen.FromPage;
        toPage = chosen.ToPage;
        copies = chosen.Copies;
        // The chosen printer is stored in the template and stays there after printing.
        report->SetPrinterName(AnsiString::fromQString(chosen.PrinterName));
        printerName = report->PrinterName();
    }
    // These copies multiply with the template's own: 2 chosen here and Copies() at 3 give 6
    // passes.
    for (int copy = 0; copy < copies; ++copy)
        PrintReportToPrinter(index, report, fromPage, toPage, printerName);
    return true;
}

} // namespace korvanta::graphics
