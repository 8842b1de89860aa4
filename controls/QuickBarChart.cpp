/*
 * Computes and paints a bar chart of one series. plotArea cuts the room for title, axis texts and
 * labels off the target rectangle, BarRect places one bar in what is left, and Draw paints with
 * the help of both. BarRect called with the Area given to Draw therefore tells where a bar was
 * painted, as long as the fields have not changed in between. Nothing is cached.
 */
#include "QuickBarChart.h"

#include "text/FormatUtils.h"

#include <QFontMetrics>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace korvanta {

namespace {

constexpr int chartAxisTicks = 4;
constexpr int chartMargin = 6;

QString axisText(double Value) {
    return FormatFloat(QStringLiteral(",0.##"), Value);
}

} // namespace

// Equal limits are accepted; BarRect deals with the missing span.
bool TQuickBarChart::SetAxisLimits(double Minimum, double Maximum) {
    if (Minimum > Maximum)
        return false;
    FAxisMinimum = Minimum;
    FAxisMaximum = Maximum;
    return true;
}

QRect TQuickBarChart::plotArea(const QRect& Area) const {
    if (!ShowAxes)
        return Area;
    // The plot leaves room for the title, the axis texts and the bar labels; fonts decide how much.
    const QFontMetrics metrics(Font);
    // The widest of the five tick texts decides the left margin, with 6 pixels on either side. For
    // limits 0 and 100 the ticks are 0, 25, 50, 75 and 100.
    int left = chartMargin;
    for (int i = 0; i <= chartAxisTicks; ++i) {
        const double value = FAxisMinimum + (FAxisMaximum - FAxisMinimum) * i / chartAxisTicks;
        left = std::max(left, metrics.horizontalAdvance(axisText(value)) + 2 * chartMargin);
    }
    // Measured in bold because Draw writes the title in bold.
    QFont titleFont = Font;
    titleFont.setBold(true);
    // Without a title half a text line stays free, as the topmost axis text is centred on the
    // plot's upper edge.
    const int top = Title.isEmpty() ? chartMargin + metrics.height() / 2
                                    : QFontMetrics(titleFont).height() + 2 * chartMargin;
    const int bottom = ShowLabels ? metrics.height() + chartMargin : chartMargin;
    return Area.adjusted(left, top, -chartMargin, -bottom);
}

QRectF TQuickBarChart::BarRect(int Index, const QRect& Area) const {
    const QRect plot = plotArea(Area);
    if (Index < 0 || Index >= Bars.size() || plot.width() <= 0 || plot.height() <= 0)
        return {};
    // The index check above also rules out a division by zero for an empty chart. With 4 bars on
    // 200 pixels a slot is 50 wide and a bar 35, starting 7.5 into its slot.
    const double slot = double(plot.width()) / Bars.size();
    const double width = std::max(1.0, slot * 0.7);
    const double left = plot.left() + slot * Index + (slot - width) / 2;
    const double span = FAxisMaximum - FAxisMinimum;
    // Equal limits leave no scale: a bar then reaches the top when above the limit, else nothing.
    const double value = std::clamp(Bars[Index].Value, FAxisMinimum, FAxisMaximum);
    // With limits 0 and 100 a value of 25 gives 0.25, which is 20 pixels of a plot 80 high.
    const double share =
        span > 0 ? (value - FAxisMinimum) / span : (Bars[Index].Value > FAxisMaximum ? 1 : 0);
    const double height = share * (plot.height());
    return QRectF(left, plot.top() + plot.height() - height, width, height);
}

void TQuickBarChart::Draw(QPainter& Painter, const QRect& Area) const {
    Painter.save();
    Painter.setClipRect(Area);
    Painter.fillRect(Area, BackColor);
    Painter.setFont(Font);
    const QRect plot = plotArea(Area);
    const QFontMetrics metrics(Font);

    if (!Title.isEmpty()) {
        QFont titleFont = Painter.font();
        titleFont.setBold(true);
        Painter.setFont(titleFont);
        Painter.setPen(Qt::black);
        Painter.drawText(
            QRect(Area.left(), Area.top() + chartMargin / 2, Area.width(), plot.top() - Area.top()),
            Qt::AlignHCenter | Qt::AlignTop, Title);
        Painter.setFont(Font);
    }
    // The left wall reaches 4 pixels further down to close the corner with the bottom wall.
    // Without axes the plot is Area itself, and the clipping hides both walls.
    if (LeftWallColor.isValid())
        Painter.fillRect(QRect(plot.left() - 4, plot.top(), 4, plot.height() + 4), LeftWallColor);
    if (BottomWallColor.isValid())
        Painter.fillRect(QRect(plot.left(), plot.bottom() + 1, plot.width(), 4), BottomWallColor);

    if (ShowAxes) {
        for (int i = 0; i <= chartAxisTicks; ++i) {
            // Height - 1 makes the last line fall on plot.top(): at a height of 101 the lines lie
            // 25 apart.
            const int y = plot.bottom() - (plot.height() - 1) * i / chartAxisTicks;
            const double value = FAxisMinimum + (FAxisMaximum - FAxisMinimum) * i / chartAxisTicks;
            Painter.setPen(QColor(220, 220, 220));
            Painter.drawLine(plot.left(), y, plot.right(), y);
            Painter.setPen(Qt::black);
            Painter.drawText(QRect(Area.left(), y - metrics.height() / 2,
                                   plot.left() - Area.left() - chartMargin, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, axisText(value));
        }
        Painter.drawLine(plot.bottomLeft(), plot.topLeft());
    }

    Painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < Bars.size(); ++i) {
        const QRectF bar = BarRect(i, Area);
        // A bar without height is skipped, outline included; its label is still written.
        if (bar.height() > 0) {
            QLinearGradient gradient(bar.topLeft(), bar.topRight());
            gradient.setColorAt(0, SeriesColor.lighter(130));
            gradient.setColorAt(1, SeriesColor.darker(115));
            Painter.setPen(BarOutline ? QPen(SeriesColor.darker(160)) : QPen(Qt::NoPen));
            Painter.setBrush(gradient);
            Painter.drawRect(bar);
        }
        // Without axes plotArea keeps no strip for labels. The text starts 5 pixels below the
        // plot's last row, just under the 4-pixel wall.
        if (ShowLabels && ShowAxes && !Bars[i].Label.isEmpty()) {
            const double slot = double(plot.width()) / Bars.size();
            Painter.setPen(Qt::black);
            Painter.drawText(QRectF(plot.left() + slot * i, plot.bottom() + 5, slot, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, Bars[i].Label);
        }
    }
    Painter.restore();
}

} // namespace korvanta
