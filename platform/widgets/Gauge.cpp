/*
 * Holds a progress value between two bounds and paints it as a bar, a pie, a needle or plain text.
 * Setters store their value and ask Qt for a repaint, those for the bounds and the progress by way
 * of clampProgress. The drawing itself waits for paintEvent, which takes PercentDone once and
 * derives each shape from that whole percentage. The text is laid over the finished shape last.
 */
#include "widgets/Gauge.h"

#include "drawing/ColorConvert.h"

#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace korvanta {

TGauge::TGauge(ComponentCore* Owner) : QWidget(), ControlCore(*this, Owner, false) {
    SetBounds(0, 0, 100, 100);
}

void TGauge::SetBackColor(TColor Value) {
    m_BackColor = Value;
    update();
}

void TGauge::SetBorderStyle(vcl::TBorderStyle Value) {
    m_BorderStyle = Value;
    update();
}

void TGauge::SetForeColor(TColor Value) {
    m_ForeColor = Value;
    update();
}

void TGauge::SetKind(vcl::TGaugeKind Value) {
    m_Kind = Value;
    update();
}

void TGauge::SetMaxValue(int Value) {
    m_MaxValue = Value;
    clampProgress();
}

void TGauge::SetMinValue(int Value) {
    m_MinValue = Value;
    clampProgress();
}

void TGauge::SetProgress(int Value) {
    m_Progress = Value;
    clampProgress();
}

void TGauge::SetShowText(bool Value) {
    m_ShowText = Value;
    update();
}

void TGauge::clampProgress() {
    // std::clamp is undefined when the lower bound exceeds the upper, so an inverted range leaves
    // the progress alone until the other bound arrives. From 0..100 with progress 0, MinValue 200
    // changes nothing yet; MaxValue 300 then lifts the progress to 200.
    if (m_MinValue <= m_MaxValue)
        m_Progress = std::clamp(m_Progress, m_MinValue, m_MaxValue);
    update();
}

int TGauge::PercentDone() const {
    // Widened before subtracting, since the distance between two int bounds can exceed an int.
    const qint64 range = qint64(m_MaxValue) - m_MinValue;
    if (range <= 0)
        return 0;
    // Multiplying before dividing keeps the fraction until the end: 1 in a range of 0..3 gives 100
    // / 3, so 33.
    return int(100 * (qint64(m_Progress) - m_MinValue) / range);
}

void TGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QRect rect = ClientRect();
    if (m_BorderStyle == vcl::TBorderStyle::bsSingle) {
        painter.setPen(ToQColor(clWindowFrame));
        // A one-pixel outline reaches one pixel beyond the rectangle's width and height, hence the
        // -1. The shapes below then work on the rectangle inside the border.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        rect.adjust(1, 1, -1, -1);
    }
    const QColor back = ToQColor(m_BackColor);
    const QColor fore = ToQColor(m_ForeColor);
    const int percent = PercentDone();
    switch (m_Kind) {
    case vcl::TGaugeKind::gkText:
        painter.fillRect(rect, back);
        break;
    case vcl::TGaugeKind::gkHorizontalBar:
        painter.fillRect(rect, back);
        painter.fillRect(QRect(rect.left(), rect.top(), rect.width() * percent / 100, rect.height()), fore);
        break;
    case vcl::TGaugeKind::gkVerticalBar: {
        painter.fillRect(rect, back);
        const int height = rect.height() * percent / 100;
        // QRect::bottom() is the last row inside, so the edge lies one below it. With top 1,
        // height 98 and 50 percent, the bar is 49 high and starts at 98 + 1 - 49 = 50.
        painter.fillRect(QRect(rect.left(), rect.bottom() + 1 - height, rect.width(), height), fore);
        break;
    }
    case vcl::TGaugeKind::gkPie:
        painter.fillRect(rect, ToQColor(Color()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setBrush(back);
        painter.drawEllipse(rect.adjusted(0, 0, -1, -1));
        painter.setBrush(fore);
        // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock. The
        // slice starts at twelve, and the negative span runs clockwise: 25 percent gives -1440, a
        // quarter turn.
        painter.drawPie(rect.adjusted(0, 0, -1, -1), 90 * 16, -percent * 360 * 16 / 100);
        break;
    case vcl::TGaugeKind::gkNeedle: {
        painter.fillRect(rect, ToQColor(Color()));
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::black);
        painter.setBrush(back);
        // An ellipse about twice as high as the area, so that its upper half alone fills the area.
        const QRect dial(rect.left(), rect.top(), rect.width() - 1, 2 * rect.height() - 2);
        painter.drawPie(dial, 0, 180 * 16);
        // 0 percent points left (pi), 50 straight up, 100 right (0). The sine is negated below
        // because y grows downwards.
        const double angle = M_PI * (1.0 - percent / 100.0);
        const QPointF centre(dial.center().x(), rect.bottom());
        painter.setPen(QPen(fore, 2));
        painter.drawLine(centre, centre + QPointF(std::cos(angle), -std::sin(angle)) * (rect.height() - 2));
        break;
    }
    }
    if (m_ShowText && m_Kind != vcl::TGaugeKind::gkNeedle) {
        painter.setFont(font());
        painter.setPen(ToQColor(Font()->Color()));
        painter.drawText(rect, Qt::AlignCenter, PercentText());
        // Over the done part of a bar the text takes the background's colour, to stay readable.
        QRect done;
        if (m_Kind == vcl::TGaugeKind::gkHorizontalBar)
            done = QRect(rect.left(), rect.top(), rect.width() * percent / 100, rect.height());
        else if (m_Kind == vcl::TGaugeKind::gkVerticalBar)
            done = QRect(rect.left(), rect.bottom() + 1 - rect.height() * percent / 100, rect.width(),
                         rect.height() * percent / 100);
        if (!done.isEmpty()) {
            // The same text is drawn again at the same place, clipped to the done part, so a glyph
            // on the boundary changes colour midway.
            painter.setClipRect(done);
            painter.setPen(back);
            painter.drawText(rect, Qt::AlignCenter, PercentText());
        }
    }
}

} // namespace korvanta
