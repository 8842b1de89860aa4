/*
 * Answers questions about printers through a replaceable back end and copies one printer's metrics
 * into the manager's public fields. GetPrinterDeviceCaps checks the name against the installed
 * list, lets the back end select the printer and only then overwrites the fields, so a failure
 * leaves the previous printer's values standing. Default name and list are asked from the back end
 * on each call.
 */
#include "print/PrintManager.h"

#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"

#include <QPageLayout>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>

namespace korvanta {

namespace {

// The current printer is only a remembered name; the QPrinter used for measuring lives no longer
// than the call.
class PrintManagerCupsBackEnd : public TPrinterBackEnd {
public:
    QStringList PrinterNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString DefaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
    QString CurrentPrinterName() const override { return m_current; }
    void ResetCurrentPrinter() override { m_current = DefaultPrinterName(); }

    TPrinterDevice SelectPrinter(const QString& Name) override {
        // An unknown name yields a null info. The throw comes before m_current is set, so the
        // former choice stays.
        const QPrinterInfo info = QPrinterInfo::printerInfo(Name);
        if (info.isNull())
            throw std::runtime_error("Drucker nicht gefunden: " + Name.toStdString());
        QPrinter printer(info, QPrinter::HighResolution);
        const int dpi = printer.resolution();
        const QPageLayout layout = printer.pageLayout();
        // Both rectangles use the same dpi, so offset and sizes share one unit: at 600 dpi a 210
        // mm page is about 4960 pixels wide.
        const QRect full = layout.fullRectPixels(dpi);
        const QRect paint = layout.paintRectPixels(dpi);
        const QRectF paintMM = layout.paintRect(QPageLayout::Millimeter);
        TPrinterDevice d;
        d.LogicalPixelsX = d.LogicalPixelsY = dpi;
        d.PhysPageSize = {full.width(), full.height()};
        d.PrintingOffset = paint.topLeft();
        d.Resolution = {paint.width(), paint.height()};
        d.HorizontalSizeMM = qRound(paintMM.width());
        d.VerticalSizeMM = qRound(paintMM.height());
        d.PageWidth = printer.width();
        d.PageHeight = printer.height();
        d.PhysicalWidth = full.width();
        d.PhysicalHeight = full.height();
        m_current = Name;
        return d;
    }

    bool SetSystemDefaultPrinter(const QString& Name) override {
        // An argument list, no shell: the name cannot change what runs.
        QProcess lpoptions;
        lpoptions.start(QStringLiteral("lpoptions"), {QStringLiteral("-d"), Name});
        // Blocks the caller for up to 10 seconds. A program that cannot be started ends here too,
        // and one still running is killed when lpoptions is destroyed.
        if (!lpoptions.waitForFinished(10000))
            return false;
        // The exit code means something only after a normal exit, hence both tests.
        return lpoptions.exitStatus() == QProcess::NormalExit && lpoptions.exitCode() == 0;
    }

private:
    QString m_current;
};

} // namespace

std::unique_ptr<TPrinterBackEnd> NewCupsPrinterBackEnd() {
    return std::make_unique<PrintManagerCupsBackEnd>();
}

TPrintManager::TPrintManager() : TPrintManager(NewCupsPrinterBackEnd()) {}

TPrintManager::TPrintManager(std::unique_ptr<TPrinterBackEnd> BackEnd) : FBackEnd(std::move(BackEnd)) {}

TPrintManager::~TPrintManager() = default;

void TPrintManager::SetBackEnd(std::unique_ptr<TPrinterBackEnd> BackEnd) {
    // Destroys the former back end, so references obtained from BackEnd() before this no longer
    // hold.
    FBackEnd = std::move(BackEnd);
}

bool TPrintManager::GetPrinterDeviceCaps(const QString& PrinterName) {
    try {
        // The match is exact in case. A refused name is not logged and leaves the current printer
        // alone.
        if (PrinterName.isEmpty() || !FBackEnd->PrinterNames().contains(PrinterName, Qt::CaseSensitive))
            return false;
        const TPrinterDevice d = FBackEnd->SelectPrinter(PrinterName);
        PixelsPerInchX = d.LogicalPixelsX;
        PixelsPerInchY = d.LogicalPixelsY;
        PhysPageSize = d.PhysPageSize;
        OffsetStart = d.PrintingOffset;
        PageRes = d.Resolution;
        HorizontalSize = d.HorizontalSizeMM;
        VerticalSize = d.VerticalSizeMM;
        PageWidth = d.PageWidth;
        PageHeight = d.PageHeight;
        PrinterWidth = d.PhysicalWidth;
        PrinterHeight = d.PhysicalHeight;
        // These copies are long double, so the divisions below keep their fraction: 4960 / 600 *
        // 25.4 gives about 209.97 mm, where whole numbers would give 203.2.
        LogicalPixelX = PixelsPerInchX;
        LogicalPixelY = PixelsPerInchY;
        // A device without a resolution leaves the paper size at 0 instead of dividing by it.
        PaperMMX = LogicalPixelX > 0 ? PrinterWidth / LogicalPixelX * 25.4L : 0;
        PaperMMY = LogicalPixelY > 0 ? PrinterHeight / LogicalPixelY * 25.4L : 0;
        return true;
    } catch (const std::exception& E) {
        ProtocolManager().SendToMainThread(
            ptException, QStringLiteral("TPrintManager.GetPrinterDeviceCaps... ") + ExceptionMessage(E));
        return false;
    }
}

QString TPrintManager::DefaultPrinterName() const {
    return FBackEnd->DefaultPrinterName();
}

bool TPrintManager::SetDefaultPrinter(const QString& PrinterName) {
    return FBackEnd->SetSystemDefaultPrinter(PrinterName);
}

bool TPrintManager::SetDefaultPrinter2(const QString& PrinterName) {
    // Happens before the name is checked, so the current printer is reset even when the answer is
    // false.
    FBackEnd->ResetCurrentPrinter();
    if (!FBackEnd->PrinterNames().contains(PrinterName, Qt::CaseSensitive))
        return false;
    return FBackEnd->SetSystemDefaultPrinter(PrinterName);
}

QString TPrintManager::GetPrinterList(const QString& Delimiter) const {
    QString result;
    // The last name gets a delimiter as well, which the code below takes off: "A;B;" becomes
    // "A;B".
    for (const QString& name : FBackEnd->PrinterNames())
        result += name + Delimiter;
    if (Delimiter.isEmpty() || result.size() <= 1)
        return result;
    if (Delimiter == QStringLiteral("\r\n")) {
        if (result.endsWith(Delimiter))
            result.chop(2);
    } else if (result.endsWith(Delimiter.at(0))) {
        result.chop(1);
    }
    return result;
}

TPrintManager& PrintManager() {
    // Built once even if several threads make the first call; the fields have no lock of their
    // own.
    static TPrintManager manager;
    return manager;
}

} // namespace korvanta
