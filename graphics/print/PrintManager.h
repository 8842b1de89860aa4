#pragma once

// The printers of the system: the metrics of an installed printer, the default printer and the
// list of installed printers. The system is reached through a replaceable back end whose production
// form stands on CUPS through Qt Print Support; tests install a back end of their own.

#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvanta {

// What a printer's device context reports, in device units unless named otherwise.
struct TPrinterDevice {
    int LogicalPixelsX = 0;
    int LogicalPixelsY = 0;
    QPoint PhysPageSize;
    QPoint PrintingOffset;
    QPoint Resolution; // printable area in pixels
    int HorizontalSizeMM = 0;
    int VerticalSizeMM = 0;
    int PageWidth = 0; // as the printer object reports it
    int PageHeight = 0;
    int PhysicalWidth = 0;
    int PhysicalHeight = 0;
};

class TPrinterBackEnd {
public:
    virtual ~TPrinterBackEnd() = default;
    // The installed printers in the system's order.
    virtual QStringList PrinterNames() const = 0;
    // The system's default printer, empty without one.
    virtual QString DefaultPrinterName() const = 0;
    // Makes Name the application's current printer and reads its device values; throws on error.
    virtual TPrinterDevice SelectPrinter(const QString& Name) = 0;
    // The application's current printer, empty before one was selected.
    virtual QString CurrentPrinterName() const = 0;
    // Makes the system's default the current printer again.
    virtual void ResetCurrentPrinter() = 0;
    // Makes Name the system's default printer; answers whether that succeeded.
    virtual bool SetSystemDefaultPrinter(const QString& Name) = 0;
};

// The production back end: QPrinterInfo and QPrinter over CUPS, "lpoptions -d" for the default.
std::unique_ptr<TPrinterBackEnd> NewCupsPrinterBackEnd();

class TPrintManager {
public:
    TPrintManager();
    explicit TPrintManager(std::unique_ptr<TPrinterBackEnd> BackEnd);
    ~TPrintManager();
    TPrintManager(const TPrintManager&) = delete;
    TPrintManager& operator=(const TPrintManager&) = delete;

    int PixelsPerInchX = 0;
    int PixelsPerInchY = 0;
    QPoint PhysPageSize;
    QPoint OffsetStart;
    QPoint PageRes;
    int HorizontalSize = 0;
    int VerticalSize = 0;
    long double PaperMMX = 0;
    long double PaperMMY = 0;
    long double LogicalPixelX = 0;
    long double LogicalPixelY = 0;
    int PageWidth = 0;
    int PageHeight = 0;
    int PrinterWidth = 0;
    int PrinterHeight = 0;

    bool GetPrinterDeviceCaps(const QString& PrinterName);
    QString DefaultPrinterName() const;
    bool SetDefaultPrinter(const QString& PrinterName);
    bool SetDefaultPrinter2(const QString& PrinterName);
    QString GetPrinterList(const QString& Delimiter) const;
    static float InchToCm(float Pixel) { return Pixel * 2.54f; }

    TPrinterBackEnd& BackEnd() const { return *FBackEnd; }
    // Replaces the back end (tests); the fields stay as they are.
    void SetBackEnd(std::unique_ptr<TPrinterBackEnd> BackEnd);

private:
    std::unique_ptr<TPrinterBackEnd> FBackEnd;
};

// The process-wide instance, made on first use with the production back end.
TPrintManager& PrintManager();

} // namespace korvanta
