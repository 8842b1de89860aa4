#include "widgets/ScrollBox.h"

#include "widgets/Panel.h"

#include <QPainter>

namespace korvanta {

TScrollBox::TScrollBox(ComponentCore* Owner) : TScrollingWinControl(Owner) {
    SetBounds(0, 0, 185, 41);
    SetAutoScroll(true);
}

void TScrollBox::SetBorderStyle(vcl::TBorderStyle Value) {
    if (Value == m_BorderStyle)
        return;
    m_BorderStyle = Value;
    LayoutScrollBars();
    update();
}

int TScrollBox::FrameWidth() const {
    if (m_BorderStyle != vcl::TBorderStyle::bsSingle)
        return 0;
    return Ctl3D() ? 2 : 1;
}

void TScrollBox::PaintFrame(QPainter& Painter, const QRect& Rect) {
    QRect rect = Rect;
    if (!Ctl3D()) {
        Frame3D(Painter, rect, clWindowFrame, clWindowFrame, 1);
        return;
    }
    // Sunken: shadow over dark shadow at the top and left, light under face at the bottom and right.
    Frame3D(Painter, rect, clBtnShadow, clBtnHighlight, 1);
    Frame3D(Painter, rect, cl3DDkShadow, clBtnFace, 1);
}

} // namespace korvanta
