/*
 * Draws a panel on the painter that the inherited paint event lends to the canvas: first the
 * raised edge, then the caption within it.
 */
#include "Panel.h"

#include "ColorConvert.h"

#include <QPainter>

namespace korvanta {

TPanel::TPanel(ComponentCore* Owner) : TCustomControl(Owner) {
    SetBounds(0, 0, 185, 41);
}

void TPanel::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    Invalidate();
}

void TPanel::Paint() {
    // The inherited paintEvent takes this painter back after Paint, so Paint relies on being
    // called from there.
    QPainter* painter = Canvas()->Painter();
    const QRect r = rect();
    // The raised edge: light along the top and left, shadow along the bottom and right.
    painter->setPen(ToQColor(clBtnHighlight));
    painter->drawLine(r.topLeft(), r.topRight());
    painter->drawLine(r.topLeft(), r.bottomLeft());
    painter->setPen(ToQColor(clBtnShadow));
    painter->drawLine(r.bottomLeft(), r.bottomRight());
    painter->drawLine(r.topRight(), r.bottomRight());
    if (Text().isEmpty())
        return;
    const Qt::Alignment horizontal = HorizontalAlignment(m_Alignment);
    painter->setPen(ToQColor(Font()->Color()));
    painter->setFont(font());
    // Two pixels on each side keep the caption off the edge lines: a 185 by 41 panel leaves it 181
    // by 37.
    painter->drawText(r.adjusted(2, 2, -2, -2), int(horizontal | Qt::AlignVCenter), Text());
}

} // namespace korvanta
