/*
 * Lets a picture lie over a window control without keeping the mouse from it. TBackGroundImage
 * handles an event as an image first, then sends moves and left-button presses and releases on to
 * the window control in that control's coordinates. TControlBackGround turns a changed setting
 * into creating, removing, refreshing or redrawing the image.
 */
#include "charts/BackGroundImage.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace korvanta::graphics {

TBackGroundImage::TBackGroundImage(ControlCore& WinControl, ComponentCore* Owner)
    : TImage(Owner), FWinControl(&WinControl.Self()) {
    // Moves without a button reach the window control too.
    setMouseTracking(true);
    // Its picture covers it: the window control is not painted again beneath it, which would draw
    // the picture again.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ForwardMouseToControl(const QWidget& Source, const QMouseEvent& Event, ControlCore& Target) {
    QWidget& widget = Target.ClientWidget();
    // mapTo() needs an ancestor, so an image that no longer lies inside Target's client widget
    // sends nothing.
    if (!widget.isAncestorOf(&Source))
        return;
    const QPointF pos = Source.mapTo(&widget, Event.position().toPoint());
    QMouseEvent forwarded(Event.type(), pos, Event.scenePosition(), Event.globalPosition(), Event.button(),
                          Event.buttons(), Event.modifiers(), Event.pointingDevice());
    QCoreApplication::sendEvent(&widget, &forwarded);
}

bool TBackGroundImage::event(QEvent* Event) {
    const bool handled = TImage::event(Event);
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return handled;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // A move reports no button of its own, so the left-button test applies to presses and
    // releases.
    if (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
        return handled;
    // The QPointer behind WinControl() turns null when the window control is destroyed.
    if (ControlCore* target = WinControl())
        ForwardMouseToControl(*this, *mouse, *target);
    return handled;
}

void TControlBackGround::SettingApplied(TSetting Setting) {
    switch (Setting) {
    case TSetting::Show:
        if (Show()) {
            CreateImage();
            Draw(0);
        } else {
            DestroyImage();
        }
        break;
    case TSetting::DrawStyle:
        RefreshImage();
        Draw(0);
        break;
    case TSetting::ImageMode:
        // Hidden, a background keeps no image control.
        if (ImageMode() == TImageMode::imImage && Show())
            CreateImage();
        break;
    }
}

} // namespace korvanta::graphics
