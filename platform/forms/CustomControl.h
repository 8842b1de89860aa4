#pragma once

#include "drawing/Canvas.h"
#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

#include <functional>

namespace korvanta {

// A windowed control that paints itself on a canvas (the class library's TCustomControl): the
// base of panels, splitters and the controls the program draws. Paint runs inside Qt's paint
// event with the canvas lent a painter on the widget; drawing outside it goes into the control's
// overlay (ControlCore).
class TCustomControl : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS)

public:
    explicit TCustomControl(ComponentCore* Owner = nullptr);

    TCanvas* Canvas() const { return m_Canvas; }

protected:
    // Draws the control on Canvas(); the background is already filled with Color.
    virtual void Paint() {}
    void paintEvent(QPaintEvent* Event) override;

private:
    TCanvas* m_Canvas;
};

// Lends Canvas a painter on Control's widget for one paint event, with the control's font and its
// colour as the brush, and runs Paint; the painter goes before this returns.
void PaintOnLentCanvas(ControlCore& Control, TCanvas& Canvas, const std::function<void()>& Paint);

} // namespace korvanta
