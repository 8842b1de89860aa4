#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QWidget>

namespace korvanta {

class TCanvas;

// A surface the program draws on (the class library's TPaintBox): a graphic control without a
// background of its own. Whenever it is painted, Paint runs with Canvas lent a painter on it, the
// canvas's font and brush colour taken from the box; Paint raises OnPaint. Drawing on Canvas
// outside painting goes into the box's overlay (ControlCore).
class TPaintBox : public QWidget, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    Q_CLASSINFO("korvanta.events", KORVANTA_CONTROL_EVENTS " OnPaint")

public:
    explicit TPaintBox(ComponentCore* Owner = nullptr);

    TCanvas* Canvas() const { return m_Canvas; }

    TNotifyEvent OnPaint;

protected:
    virtual void Paint();
    void paintEvent(QPaintEvent* Event) override;
    // The parent shows through: Color is the canvas's brush only.
    void ApplyColor() override { setAutoFillBackground(false); }

private:
    TCanvas* m_Canvas;
};

} // namespace korvanta
