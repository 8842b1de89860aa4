// KorvantaPrintCheck QUEUE: makes QUEUE the default printer through the print manager, chooses it
// as the layout's printer and prints the three-page layout on it. Reports go to stderr; exit code 1
// when the default could not be set, the queue was not chosen or printing reported an error.
#include "ThreePageLayout.h"
#include "print/PrintManager.h"
#include "print/PrintReport.h"
#include "runtime/ProtocolManager.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

void PrintCheckOut(FILE* Stream, const QString& Text) {
    std::fprintf(Stream, "%s\n", Text.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 1) {
        PrintCheckOut(stderr, QStringLiteral("usage: KorvantaPrintCheck QUEUE"));
        return 2;
    }
    const QString queue = args[0];
    bool failed = false;
    korvanta::ProtocolManager().SetOnSendProtocol(
        [&failed](korvanta::TProtocolManager&, std::unique_ptr<korvanta::TProtocolClass> Report) {
            failed = failed || Report->ProtocolType == korvanta::ptException ||
                     Report->ProtocolType == korvanta::ptError;
            PrintCheckOut(stderr, Report->Text);
        });

    korvanta::TPrintManager& manager = korvanta::PrintManager();
    PrintCheckOut(stdout, QStringLiteral("printers: ") + manager.GetPrinterList(QStringLiteral(", ")));
    if (!manager.SetDefaultPrinter(queue)) {
        PrintCheckOut(stderr, QStringLiteral("SetDefaultPrinter(%1) failed").arg(queue));
        return 1;
    }
    PrintCheckOut(stdout, QStringLiteral("default printer: ") + manager.DefaultPrinterName());

    korvanta::TPrintReport report;
    korvanta::test::BuildThreePageLayout(report);
    report.FirstDraw = true;
    report.CheckPrinterName();
    if (report.PrinterName() != queue || manager.BackEnd().CurrentPrinterName() != queue) {
        PrintCheckOut(stderr,
                      QStringLiteral("printer chosen: %1, expected %2").arg(report.PrinterName(), queue));
        return 1;
    }
    PrintCheckOut(stdout, QStringLiteral("page %1 x %2 pixels at %3 dpi")
                              .arg(manager.PrinterWidth)
                              .arg(manager.PrinterHeight)
                              .arg(manager.PixelsPerInchX));
    // The layout reaches its three pages while printing lays it out.
    report.Print(1, 1, 3);
    QGuiApplication::processEvents(); // reports sent to the main thread
    if (report.PrintPages()->Count() != 3)
        failed = true;
    PrintCheckOut(stdout, QStringLiteral("printed %1 pages").arg(report.PrintPages()->Count()));
    return failed ? 1 : 0;
}
