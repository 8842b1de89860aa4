/*
 * Paints a control by lending its canvas a painter for the length of one paint event, with Paint
 * called in between.
 */
#include "forms/CustomControl.h"

#include <QPainter>

namespace korvanta {

TCustomControl::TCustomControl(ComponentCore* Owner)
    : ControlCore(*this, Owner, true), m_Canvas(new TCanvas(this)) {
    SetWindowCanvas(*m_Canvas);
    m_Canvas->Font()->Assign(*Font());
}

void TCustomControl::paintEvent(QPaintEvent*) {
    PaintOnLentCanvas(*this, *m_Canvas, [this] { Paint(); });
}

void PaintOnLentCanvas(ControlCore& Control, TCanvas& Canvas, const std::function<void()>& Paint) {
    QPainter painter(&Control.Widget());
    Canvas.Font()->Assign(*Control.Font());
    Canvas.Brush()->SetColor(Control.Color());
    Canvas.SetPainter(&painter);
    Paint();
    // Taken back before the local painter is destroyed, or the canvas would keep a dangling
    // pointer.
    Canvas.SetPainter(nullptr);
}

} // namespace korvanta
