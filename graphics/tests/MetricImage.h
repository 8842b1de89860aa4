#pragma once

// A picture at one pixel per 0.1 mm that a template draws on through a canvas, for fixtures that
// read drawn pixels back.
#include "charts/GraficClassesUtils.h"
#include "drawing/Canvas.h"

#include <QImage>
#include <QPainter>

namespace korvanta::test {

struct TMetricImage {
    // A template's layout sets the program-wide printer font factor; tests leave it as they found it.
    ~TMetricImage() { graphics::PrinterFontFactor = savedPrinterFontFactor; }

    void BeginImage(int W, int H) {
        image = QImage(W, H, QImage::Format_RGB32);
        image.setDotsPerMeterX(10000);
        image.setDotsPerMeterY(10000);
        image.fill(Qt::white);
        painter.begin(&image);
        canvas.SetPainter(&painter);
    }
    void End() {
        if (!painter.isActive())
            return;
        canvas.SetPainter(nullptr);
        painter.end();
    }

    QImage image;
    QPainter painter;
    TCanvas canvas;
    const double savedPrinterFontFactor = graphics::PrinterFontFactor;
};

} // namespace korvanta::test
