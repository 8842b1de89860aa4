#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QVector>

class QPainter;

namespace korvanta {

// One bar: its height and the label written under it.
struct TQuickBar {
    double Value = 0;
    QString Label;
};

// A bar chart of one series painted with QPainter: gradient bars in SeriesColor between a fixed
// axis minimum and maximum (a bar beyond them is cut at the plot's edge), an optional title, left
// axis with grid lines, bar labels and walls. Without axes the bars fill the whole rectangle, as in
// a grid cell. Copyable; draws on any paint device.
class TQuickBarChart {
public:
    QVector<TQuickBar> Bars;
    QColor SeriesColor{255, 183, 219};
    QColor BackColor{Qt::white};
    // An invalid colour draws no wall.
    QColor BottomWallColor;
    QColor LeftWallColor;
    QString Title;
    QFont Font;
    bool ShowAxes = true;
    bool ShowLabels = true;
    bool BarOutline = false;

    double AxisMinimum() const { return FAxisMinimum; }
    double AxisMaximum() const { return FAxisMaximum; }
    // A minimum above the maximum is refused (false) and the axis keeps its limits.
    bool SetAxisLimits(double Minimum, double Maximum);

    void Draw(QPainter& Painter, const QRect& Area) const;
    // Where bar Index lands when the chart is drawn into Area.
    QRectF BarRect(int Index, const QRect& Area) const;

private:
    QRect plotArea(const QRect& Area) const;

    double FAxisMinimum = 0;
    double FAxisMaximum = 100;
};

// Value limited to Minimum..Maximum.
constexpr int ClampValue(int Minimum, int Maximum, int Value) {
    return Value < Minimum ? Minimum : (Value > Maximum ? Maximum : Value);
}

} // namespace korvanta
