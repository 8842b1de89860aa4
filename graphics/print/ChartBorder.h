#pragma once

#include "stream/StreamableClass.h"

#include "drawing/GraficUtils.h"

namespace korvanta::graphics {

// The margins of a print template, in 0.1 mm: the rectangle inside which pages are laid out. A side
// written alone takes effect only when it keeps the rectangle proper (Left below Right, Top below
// Bottom); Rect writes all four unchecked.
class TChartBorder : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE SetLeft)
    Q_PROPERTY(int Top READ Top WRITE SetTop)
    Q_PROPERTY(int Right READ Right WRITE SetRight)
    Q_PROPERTY(int Bottom READ Bottom WRITE SetBottom)

public:
    using TStreamableClass::TStreamableClass;

    int Left() const { return FLeft; }
    void SetLeft(int Value);
    int Top() const { return FTop; }
    void SetTop(int Value);
    int Right() const { return FRight; }
    void SetRight(int Value);
    int Bottom() const { return FBottom; }
    void SetBottom(int Value);
    TRect Rect() const { return {FLeft, FTop, FRight, FBottom}; }
    void SetRect(const TRect& Value);

private:
    int FLeft = 30;
    int FTop = 30;
    int FRight = 30;
    int FBottom = 30;
};

} // namespace korvanta::graphics
