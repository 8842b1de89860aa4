/*
 * A paint box leaves its picture to OnPaint: a paint event readies the canvas with font, colour
 * and painter, then runs the handler.
 */
#include "PaintBox.h"

#include "Canvas.h"

#include <QPainter>

namespace korvanta {

TPaintBox::TPaintBox(ComponentCore* Owner)
    : QWidget(), ControlCore(*this, Owner, false), m_Canvas(new TCanvas(this)) {
    ApplyColor();
    SetBounds(0, 0, 105, 105);
}

void TPaintBox::Paint() {
    CallHandler("OnPaint", OnPaint, this);
}

void TPaintBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_Canvas->Font()->Assign(*Font());
    m_Canvas->Brush()->SetColor(Color());
    m_Canvas->SetPainter(&painter);
    Paint();
    // The painter dies with this call; the canvas must not keep it.
    m_Canvas->SetPainter(nullptr);
}

} // namespace korvanta
