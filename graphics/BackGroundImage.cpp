/*
 * A picture that covers a window control lets its base class handle an event first, then sends the
 * control its own copy of presses, moves and releases. The settings class turns a changed setting
 * into creating, refreshing, redrawing or destroying the picture.
 */
#include "BackGroundImage.h"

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

bool TBackGroundImage::event(QEvent* Event) {
    const bool handled = TImage::event(Event);
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return handled;
    auto* mouse = static_cast<QMouseEvent*>(Event);
    // Qt reports no button for a move, so the left-button test applies to presses and releases
    // alone.
    if (type != QEvent::MouseMove && mouse->button() != Qt::LeftButton)
        return handled;
    ControlCore* target = WinControl();
    if (!target)
        return handled;
    QWidget& widget = target->Widget();
    // mapTo needs an ancestor as its target; under another parent the position could not be
    // converted.
    if (!widget.isAncestorOf(this))
        return handled;
    const QPointF pos = mapTo(&widget, mouse->position().toPoint());
    // The copy carries the position in the control's coordinates. sendEvent delivers it before
    // returning and takes no ownership, so it may live on the stack.
    QMouseEvent forwarded(type, pos, mouse->scenePosition(), mouse->globalPosition(), mouse->button(),
                          mouse->buttons(), mouse->modifiers(), mouse->pointingDevice());
    QCoreApplication::sendEvent(&widget, &forwarded);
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
        if (ImageMode() == TImageMode::imImage)
            CreateImage();
        break;
    }
}

} // namespace korvanta::graphics
