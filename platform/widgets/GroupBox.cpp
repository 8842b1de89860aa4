#include "widgets/GroupBox.h"

#include "drawing/ColorConvert.h"

#include <QPainter>
#include <QRegion>

namespace korvanta {

TGroupBox::TGroupBox(ComponentCore* Owner) : TCustomControl(Owner) {
    SetBounds(0, 0, 185, 105);
    TGroupBox::ApplyFont();
    TGroupBox::ApplyColor();
}

void TGroupBox::SetParentBackground(bool Value) {
    m_ParentBackground = Value;
    ApplyColor();
}

void TGroupBox::ApplyColor() {
    TCustomControl::ApplyColor();
    setAutoFillBackground(!m_ParentBackground);
}

void TGroupBox::ApplyFont() {
    TCustomControl::ApplyFont();
    applyLayoutMargins();
}

void TGroupBox::SetTextValue(const QString& Value) {
    TCustomControl::SetTextValue(Value);
    applyLayoutMargins();
}

void TGroupBox::applyLayoutMargins() {
    const QRect inner = InnerRect();
    setContentsMargins(inner.left(), Text().isEmpty() ? inner.left() : inner.top(), 0, 0);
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
    const QRect textRect(8, 0, Text().isEmpty() ? 0 : Canvas()->TextWidth(Text()) + 2, textHeight);
    // The frame leaves the caption's place free, whatever lies behind the box.
    painter.save();
    painter.setClipRegion(QRegion(ClientRect()).subtracted(QRegion(textRect)));
    painter.setPen(ToQColor(clBtnHighlight));
    painter.drawRect(frame.translated(1, 1).adjusted(0, 0, -1, -1));
    painter.setPen(ToQColor(clBtnShadow));
    painter.drawRect(frame.adjusted(0, 0, -1, -1));
    painter.restore();
    if (Text().isEmpty())
        return;
    painter.setFont(font());
    if (!m_ParentBackground)
        painter.fillRect(textRect, ToQColor(Color()));
    painter.setPen(ToQColor(Enabled() ? Font()->Color() : clGrayText));
    painter.drawText(textRect.adjusted(1, 0, 0, 0), int(Qt::AlignLeft | Qt::AlignVCenter), Text());
}

} // namespace korvanta
