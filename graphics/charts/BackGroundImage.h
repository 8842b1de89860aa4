#pragma once

#include "charts/GraficClassesUtils.h"
#include "widgets/Image.h"

class QMouseEvent;

namespace korvanta::graphics {

// A press, move or release that Source (a child inside Target's client area) received, sent on to
// Target as its own at the same place of Target's client area.
void ForwardMouseToControl(const QWidget& Source, const QMouseEvent& Event, ControlCore& Target);

// The image control of a background in image mode: a picture control at 0, 0 of its window
// control, below every other child. Presses, moves and releases of the left button reach the
// window control as its own mouse events at the same place; double clicks stay here.
class TBackGroundImage : public TImage {
    Q_OBJECT
    Q_PROPERTY(QObject* WinControl READ WinControlObject STORED false)

public:
    TBackGroundImage(ControlCore& WinControl, ComponentCore* Owner);

    ControlCore* WinControl() const { return AsControl(FWinControl); }
    QObject* WinControlObject() const { return FWinControl; }

protected:
    bool event(QEvent* Event) override;

private:
    QPointer<QObject> FWinControl;
};

// The background of a window control (its owner): its settings act on the image control.
class TControlBackGround : public TBackGroundBitmap {
    Q_OBJECT

public:
    using TBackGroundBitmap::TBackGroundBitmap;

protected:
    void SettingApplied(TSetting Setting) override;
};

} // namespace korvanta::graphics
