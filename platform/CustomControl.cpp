/*
 * Lends the control's canvas a painter for the length of a paint event, so that Paint draws with
 * the control's current font and colour.
 */
#include "CustomControl.h"

#include <QPainter>

namespace korvanta {

TCustomControl::TCustomControl(ComponentCore* Owner)
    : ControlCore(*this, Owner, true), m_Canvas(new TCanvas(this)) {
    m_Canvas->Font()->Assign(*Font());
}

void TCustomControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_Canvas->Font()->Assign(*Font());
    m_Canvas->Brush()->SetColor(Color());
    m_Canvas->SetPainter(&painter);
    Paint();
    m_Canvas->SetPainter(nullptr);
}

} // namespace korvanta
