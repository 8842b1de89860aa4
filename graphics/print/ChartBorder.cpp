/*
 * Checks a side written alone against the stored opposite side, so the order of writes matters.
 */
#include "print/ChartBorder.h"

namespace korvanta::graphics {

void TChartBorder::SetLeft(int Value) {
    // All sides start at 30: Left 40 is refused until Right has been raised above 40.
    if (Value != FLeft && Value < FRight)
        SetField(FLeft, Value);
}

void TChartBorder::SetTop(int Value) {
    if (Value != FTop && Value < FBottom)
        SetField(FTop, Value);
}

void TChartBorder::SetRight(int Value) {
    if (Value != FRight && Value > FLeft)
        SetField(FRight, Value);
}

void TChartBorder::SetBottom(int Value) {
    if (Value != FBottom && Value > FTop)
        SetField(FBottom, Value);
}

void TChartBorder::SetRect(const TRect& Value) {
    // Bypasses the setters, giving one notification for four sides.
    FLeft = Value.Left;
    FTop = Value.Top;
    FRight = Value.Right;
    FBottom = Value.Bottom;
    Change();
}

} // namespace korvanta::graphics
