/*
 * Sets up a paint surface whose paintEvent lends its canvas a painter for as long as Paint, and
 * with it the OnPaint handler, runs.
 */
#include "widgets/PaintBox.h"

#include "drawing/Canvas.h"
#include "forms/CustomControl.h"

namespace korvanta {

TPaintBox::TPaintBox(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, false), m_Canvas(new TCanvas(this)) {
    SetWindowCanvas(*m_Canvas);
    ApplyColor();
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    CallHandler("OnPaint", OnPaint, this);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    PaintOnLentCanvas(*this, *m_Canvas, [this] { Paint(); });
}

} // namespace korvanta
