/*
 * Prints page pictures through one QPainter that lives as long as a job. The orientation is set
 * first, since BeginJob opens the painter on the printer with its first sheet; then DrawPage and
 * NewSheet alternate until EndJob or Abort drops the painter. An existing painter is thus the sign
 * of a running job, which the destructor aborts if nobody ended it.
 */
#include "print/PrintTarget.h"

#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <iterator>
#include <stdexcept>

namespace korvanta {

TPrinterPrintTarget::TPrinterPrintTarget(QPrinter& Printer) : FPrinter(Printer) {}

// The owned printer is declared before the reference in the class, so it exists when the reference
// is bound to it.
TPrinterPrintTarget::TPrinterPrintTarget(std::unique_ptr<QPrinter> Printer)
    : FOwnedPrinter(std::move(Printer)), FPrinter(*FOwnedPrinter) {}

void TPrinterPrintTarget::SetPaperSource(int Slot) {
    // Slot is the index, 1 giving Upper; a number outside the table gives Auto, without an error.
    static const QPrinter::PaperSource sources[] = {
        QPrinter::Auto,         QPrinter::Upper,       QPrinter::Lower,         QPrinter::Middle,
        QPrinter::Manual,       QPrinter::Envelope,    QPrinter::EnvelopeManual, QPrinter::Auto,
        QPrinter::Tractor,      QPrinter::SmallFormat, QPrinter::LargeFormat,   QPrinter::LargeCapacity,
        QPrinter::Auto,         QPrinter::Auto,        QPrinter::Cassette,      QPrinter::FormSource};
    FPrinter.setPaperSource(Slot >= 0 && Slot < int(std::size(sources)) ? sources[Slot] : QPrinter::Auto);
}

TPrinterPrintTarget::~TPrinterPrintTarget() {
    if (FPainter)
        Abort();
}

void TPrinterPrintTarget::SetOrientation(TPrinterOrientation Orientation) {
    FPrinter.setPageOrientation(Orientation == TPrinterOrientation::poLandscape ? QPageLayout::Landscape
                                                                                : QPageLayout::Portrait);
}

void TPrinterPrintTarget::BeginJob(const QString& Title) {
    FPrinter.setDocName(Title);
    FPainter = std::make_unique<QPainter>();
    if (!FPainter->begin(&FPrinter)) {
        // Without the reset, the destructor would take the failed start for a running job and
        // abort it.
        FPainter.reset();
        throw std::runtime_error("Der Druckauftrag kann nicht begonnen werden");
    }
}

void TPrinterPrintTarget::NewSheet() {
    if (!FPrinter.newPage())
        throw std::runtime_error("Neue Seite nicht möglich");
}

void TPrinterPrintTarget::DrawPage(const QImage& Page) {
    if (!FPainter)
        throw std::logic_error("Kein Druckauftrag");
    // Isotropic: the page keeps its aspect and fills the printable page as far as it allows. A
    // landscape page maps its own 2970 x 2100, or it would shrink to 71 % on a landscape sheet.
    if (Page.isNull())
        throw std::runtime_error("Leere Seite");
    const QRect device = FPainter->viewport();
    const double scale =
        std::min(double(device.width()) / Page.width(), double(device.height()) / Page.height());
    FPainter->save();
    FPainter->setRenderHint(QPainter::SmoothPixmapTransform);
    FPainter->scale(scale, scale);
    FPainter->drawImage(QPoint(0, 0), Page);
    FPainter->restore();
}

void TPrinterPrintTarget::EndJob() {
    if (FPainter && !FPainter->end()) {
        // The painter is dropped before the throw, so a failed end is not followed by an abort in
        // the destructor.
        FPainter.reset();
        throw std::runtime_error("Der Druckauftrag kann nicht abgeschlossen werden");
    }
    FPainter.reset();
}

void TPrinterPrintTarget::Abort() {
    FPrinter.abort();
    if (FPainter && FPainter->isActive())
        FPainter->end();
    FPainter.reset();
}

} // namespace korvanta
