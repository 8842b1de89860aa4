#pragma once

#include <QPointer>
#include <QRect>

class QRubberBand;
class QWidget;

namespace korvanta {

// The feedback of moving and sizing a control in design mode and of the window's band selection:
// a rubber band over a window or a container, fed rectangles in screen coordinates as the mouse is
// tracked, and shown in the container's own coordinates. Qt has no drawing on the screen, so this
// stands for the original's focus rectangles on the screen's drawing context.
//
//   TRubberBand band(*form);
//   band.Begin(QRect(pressPoint, control->size()));  // screen coordinates
//   band.Track(rectangleUnderTheMouse);
//   band.End();
//
// The band is a child of the container and goes with it; after that every call does nothing.
class TRubberBand {
public:
    explicit TRubberBand(QWidget& Container);
    ~TRubberBand();
    TRubberBand(const TRubberBand&) = delete;
    TRubberBand& operator=(const TRubberBand&) = delete;

    // Shows the band at the rectangle (a negative width or height counts from the other corner).
    void Begin(const QRect& ScreenRect);
    // Moves a shown band; nothing before Begin.
    void Track(const QRect& ScreenRect);
    void End();
    bool Active() const;
    // Where the band stands in the container; empty while it is not shown.
    QRect Geometry() const;

private:
    void Place(const QRect& ScreenRect);

    QPointer<QWidget> m_Container;
    QPointer<QRubberBand> m_Band;
};

} // namespace korvanta
