#include "widgets/GroupBox.h"

#include "drawing/ColorConvert.h"

#include <QPainter>

namespace korvanta {

TGroupBox::TGroupBox(ComponentCore* Owner) : TCustomControl(Owner) {
    SetBounds(0, 0, 185, 105);
}

int TGroupBox::CaptionHeight() const {
    return Canvas()->TextHeight(QStringLiteral("0"));
}

QRect TGroupBox::InnerRect() const {
    // As the class library: the caption's height, then one pixel of frame and one of its etching.
    return ClientRect().adjusted(2, CaptionHeight() + 2, -2, -2);
}

void TGroupBox::AdjustClientRect(QRect& Rect) const {
    Rect = Rect.intersected(InnerRect());
}

void TGroupBox::Paint() {
    QPainter& painter = *Canvas()->Painter();
    const int textHeight = CaptionHeight();
    // The etched frame: a shadow ring with a light ring one pixel to the lower right.
    const QRect frame = ClientRect().adjusted(0, textHeight / 2, -1, -1);
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    if (Text().isEmpty())
        return;
    painter.setFont(font());
    const int textWidth = Canvas()->TextWidth(Text());
    const QRect textRect(8, 0, textWidth + 2, textHeight);
    painter.fillRect(textRect, ToQColor(Color()));
    painter.setPen(ToQColor(Enabled() ? Font()->Color() : clGrayText));
    painter.drawText(textRect.adjusted(1, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), Text());
}

} // namespace korvanta
