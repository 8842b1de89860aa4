#pragma once

#include "forms/ScrollingWinControl.h"

namespace korvanta {

// A container whose children scroll when they reach past it (the class library's TScrollBox):
// AutoScroll is on from the start. BorderStyle bsSingle frames it: sunken and 2 pixels wide with
// Ctl3D, a 1-pixel line in the window-frame colour without; new scroll boxes have no frame (the
// program's windows were laid out without one).
class TScrollBox : public TScrollingWinControl {
    Q_OBJECT
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    KORVANTA_PUBLISH_CTL3D
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(bool AutoScroll READ AutoScroll WRITE SetAutoScroll)
    Q_PROPERTY(korvanta::TControlScrollBar* HorzScrollBar READ HorzScrollBar WRITE SetHorzScrollBar)
    Q_PROPERTY(korvanta::TControlScrollBar* VertScrollBar READ VertScrollBar WRITE SetVertScrollBar)

public:
    explicit TScrollBox(ComponentCore* Owner = nullptr);

    vcl::TBorderStyle BorderStyle() const { return m_BorderStyle; }
    void SetBorderStyle(vcl::TBorderStyle Value);

protected:
    int FrameWidth() const override;
    void PaintFrame(QPainter& Painter, const QRect& Rect) override;

private:
    vcl::TBorderStyle m_BorderStyle = vcl::TBorderStyle::bsNone;
};

} // namespace korvanta
