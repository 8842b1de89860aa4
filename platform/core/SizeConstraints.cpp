/*
 * Holds minimum and maximum sizes and clamps a given size to them. The public setters funnel into
 * two helpers that keep each minimum at or below its maximum whenever both are set, and Constrain
 * relies on that order.
 */
#include "core/SizeConstraints.h"

#include <algorithm>

namespace korvanta {

TSizeConstraints::TSizeConstraints(QObject* Parent) : QObject(Parent) {}

void TSizeConstraints::Assign(const TSizeConstraints& Source) {
    FMaxHeight = Source.FMaxHeight;
    FMaxWidth = Source.FMaxWidth;
    FMinHeight = Source.FMinHeight;
    FMinWidth = Source.FMinWidth;
    changed();
}

// With min 50, a value of 30 makes both 30; a value of 0 lifts the maximum and leaves min alone.
// Both fields are settled before the single notification.
void TSizeConstraints::setMax(int& max, int& min, int value) {
    value = std::max(value, 0);
    if (value == max)
        return;
    max = value;
    if (max > 0 && max < min)
        min = max;
    changed();
}

void TSizeConstraints::setMin(int& min, int& max, int value) {
    value = std::max(value, 0);
    if (value == min)
        return;
    min = value;
    if (max > 0 && min > max)
        max = min;
    changed();
}

void TSizeConstraints::SetMaxHeight(int Value) {
    setMax(FMaxHeight, FMinHeight, Value);
}

void TSizeConstraints::SetMaxWidth(int Value) {
    setMax(FMaxWidth, FMinWidth, Value);
}

void TSizeConstraints::SetMinHeight(int Value) {
    setMin(FMinHeight, FMaxHeight, Value);
}

void TSizeConstraints::SetMinWidth(int Value) {
    setMin(FMinWidth, FMaxWidth, Value);
}

// Width and height are limited independently: with limits 20 to 80, 10 becomes 20 and 100 becomes
// 80.
QSize TSizeConstraints::Constrain(QSize Size) const {
    const auto limit = [](int value, int min, int max) {
        if (min > 0 && value < min)
            return min;
        if (max > 0 && value > max)
            return max;
        return value;
    };
    return {limit(Size.width(), FMinWidth, FMaxWidth), limit(Size.height(), FMinHeight, FMaxHeight)};
}

void TSizeConstraints::changed() {
    if (OnChange)
        OnChange(this);
}

} // namespace korvanta
