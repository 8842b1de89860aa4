/*
 * Connects the template model to the bitmap layer and to the print manager. InstallReportDraw
 * registers two static adapters: one decodes pictures through TBitmap32, the other passes printer
 * requests to the back end of PrintManager. Neither adapter has fields of its own.
 */
#include "print/ReportDraw.h"

#include "bitmap/Bitmap32.h"
#include "print/PrintManager.h"
#include "print/ReportPicture.h"
#include "print/Reports.h"

#include <QBuffer>

namespace korvanta::graphics {

namespace {

// Pictures through the bitmap layer, held as its 32-bit bitmap file.
class TReportDrawCodec : public TReportPictureCodec {
public:
    TReportPicture ReadPictureFile(const QString& FileName) override {
        TBitmap32 bitmap;
        bitmap.LoadFromFile(FileName);
        return Encode(bitmap);
    }
    TReportPicture ReadBitmap(const QByteArray& Bytes) override {
        QBuffer stream;
        stream.setData(Bytes);
        stream.open(QIODevice::ReadOnly);
        TBitmap32 bitmap;
        bitmap.LoadFromStream(stream);
        return Encode(bitmap);
    }

private:
    // Both read methods end here, so the model gets the same format whatever the source was, with
    // the size beside the bytes.
    static TReportPicture Encode(const TBitmap32& Bitmap) {
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        Bitmap.SaveToStream(stream);
        return {stream.data(), Bitmap.Width(), Bitmap.Height()};
    }
};

// The print manager's printers; the orientation is the print pass's, which sets it on its printer.
class TReportDrawPrinters : public TReportPrinters {
public:
    QStringList PrinterNames() const override { return PrintManager().BackEnd().PrinterNames(); }
    QString CurrentPrinterName() const override {
        const QString current = PrintManager().BackEnd().CurrentPrinterName();
        // With no current printer in the back end, the default printer's name stands in.
        return current.isEmpty() ? PrintManager().BackEnd().DefaultPrinterName() : current;
    }
    QSize PrintableSize() override {
        // The device data comes from SelectPrinter, so asking for the size also selects the
        // current printer. Millimetres times 10 give 0.1 mm: 210 becomes 2100.
        const TPrinterDevice device = PrintManager().BackEnd().SelectPrinter(CurrentPrinterName());
        return QSize(device.HorizontalSizeMM * 10, device.VerticalSizeMM * 10);
    }
    QString SelectPrinter(const QString& Name, TPrinterOrientation) override {
        const QString name = Name.isEmpty() ? PrintManager().BackEnd().DefaultPrinterName() : Name;
        PrintManager().BackEnd().SelectPrinter(name);
        return name;
    }
};

} // namespace

void InstallReportDraw() {
    // Static, because the registered pointers must outlive this call. An adapter registered
    // earlier is kept, so calling again changes nothing.
    static TReportDrawCodec codec;
    static TReportDrawPrinters printers;
    if (!ReportPictureCodec())
        SetReportPictureCodec(&codec);
    if (!ReportPrinters())
        SetReportPrinters(&printers);
}

} // namespace korvanta::graphics
