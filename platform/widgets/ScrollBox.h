#pragma once

#include "forms/ScrollingWinControl.h"

namespace korvanta {

// A container whose children scroll when they reach past it (the class library's TScrollBox):
// AutoScroll is on from the start.
class TScrollBox : public TScrollingWinControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(korvanta::TControlScrollBar* HorzScrollBar READ HorzScrollBar WRITE SetHorzScrollBar)
    Q_PROPERTY(korvanta::TControlScrollBar* VertScrollBar READ VertScrollBar WRITE SetVertScrollBar)

public:
    explicit TScrollBox(ComponentCore* Owner = nullptr);
};

} // namespace korvanta
