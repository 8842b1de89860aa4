/*
 * A panel that shows a colour swatch and a drop-down picture and lets the user choose a colour
 * through the event hub's dialog. Mouse release on the picture, double click, Return and Alt+Down
 * or Alt+Up all end in DropDown, which stores the result and then raises OnChange. The Qt event
 * overrides call TPanel first and raise the panel's own events afterwards, except for keys, where
 * DoKeyDown comes first and can stop the event. Most setters just store a value and repaint.
 */
#include "ColorPickPanel.h"

#include "ProgramImageList.h"
#include "core/Font.h"
#include "core/Keys.h"
#include "drawing/ColorConvert.h"
#include "os/VirtualKey.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace korvanta {

TColorPickPanel::TColorPickPanel(ComponentCore* Owner)
    : TPanel(Owner), TFramedControl(static_cast<ControlCore&>(*this)),
      FUserButtonIndex(ImageIndexNavigateClose) {
    // The panel raises its own mouse and key events: a release on the picture is no click.
    SetRaisesOwnInputEvents(true);
    SetColor(clWindow);
    SetBevelOuter(vcl::TBevelCut::bvNone);
    SetAlignment(vcl::TAlignment::taLeftJustify);
    SetTabStop(true);
    SetBounds(Left(), Top(), 115, 22);
    SetText(QString());
}

void TColorPickPanel::SetButtonXOffset(int Value) {
    FButtonXOffset = Value;
    update();
}

void TColorPickPanel::SetButtonYOffset(int Value) {
    FButtonYOffset = Value;
    update();
}

void TColorPickPanel::SetButtonHeightOffset(int Value) {
    FButtonHeightOffset = Value;
    update();
}

void TColorPickPanel::SetButtonWidthOffset(int Value) {
    FButtonWidthOffset = Value;
    update();
}

void TColorPickPanel::SetShowButton(bool Value) {
    FShowButton = Value;
    update();
}

// Replaces the panel's text in both directions, so a text set elsewhere is lost.
void TColorPickPanel::SetShowCaption(bool Value) {
    FShowCaption = Value;
    SetText(Value ? QStringLiteral("Textfarbe") : QString());
    update();
}

// Raises no OnChange and leaves the font colour alone; DropDown does both for a colour the user
// picked.
void TColorPickPanel::SetForeColor(int Value) {
    FForeColor = Value;
    update();
}

void TColorPickPanel::SetUserButtonIndex(int Value) {
    FUserButtonIndex = Value;
    update();
}

void TColorPickPanel::SetProperties(int aForeColor, int aBackColor, bool aShowCaption) {
    SetForeColor(aForeColor);
    SetForeColor(aBackColor);
    SetShowCaption(aShowCaption);
}

// The dialog's sender is dropped; handlers get the panel as sender.
void TColorPickPanel::ChangeNow(QObject*, int Color) {
    CallHandler("OnChangeNow", OnChangeNow, this, Color);
}

void TColorPickPanel::Change() {
    CallHandler("OnChange", OnChange, this);
}

void TColorPickPanel::DropDown() {
    if (!Enabled())
        return;
    // Starts as the current colour, so a dialog that reports success without setting a result
    // changes nothing.
    int result = FForeColor;
    const bool picked = EventHandler().ExecuteColorDialog(
        this, FForeColor, result, [this](QObject* Sender, int Color) { ChangeNow(Sender, Color); });
    if (!picked || result == FForeColor)
        return;
    FForeColor = result;
    Font()->SetColor(TColor(result));
    update();
    // Comes last, so that a handler already reads the new ForeColor and font colour.
    Change();
}

// The rightmost 16 pixels: in a client area 115 pixels wide, x from 99 to 114. The top two pixel
// rows do not count.
bool TColorPickPanel::InPictureArea(QPoint Pos) const {
    const QRect client = ClientRect();
    return Pos.x() >= client.right() + 1 - 16 && Pos.x() < client.right() + 1 && Pos.y() > 1 &&
           Pos.y() < client.bottom() + 1;
}

void TColorPickPanel::Paint() {
    TPanel::Paint();
    QPainter& painter = *Canvas()->Painter();
    const QRect client = ClientRect();
    // The value 0 is painted in the window colour, not as black.
    const TColor swatch = FForeColor != 0 ? TColor(FForeColor) : clWindow;
    // Both corners are inclusive: a client area of 115 by 22 gives a swatch from (2, 2) to (56,
    // 18), about the left half.
    painter.fillRect(QRect(QPoint(2, 2), QPoint(client.width() / 2 - 1, client.height() - 4)),
                     ToQColor(swatch));
    if (FShowButton) {
        // With all offsets 0 and a panel of 115 by 22, right is 114, left is 97 and the picture's
        // top is 1. The width offset moves the left edge and does not scale the picture.
        const int right = client.right() + 1 - 1 + FButtonXOffset;
        const int left = right - 17 + FButtonWidthOffset;
        const int top = client.top() + FButtonYOffset;
        DrawProgramPicture(painter, QPoint(left, top + (Height() - 16) / 2 - 2), FUserButtonIndex, Color());
    }
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // Ends 18 pixels before the last client pixel, at 96 in a width of 115, just left of the
        // picture at 97.
        option.rect = QRect(QPoint(2, 2), QPoint(client.right() - 18, client.bottom() - 2));
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
    }
}

bool TColorPickPanel::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

void TColorPickPanel::ApplyVisible() {
    TPanel::ApplyVisible();
    FrameVisibleChanged();
}

bool TColorPickPanel::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    const bool altOnly = Shift == vcl::TShiftState(vcl::TShiftFlag::ssAlt);
    // Alt must be the sole modifier for the arrow keys, while Return opens with any modifiers.
    // These keys never reach TPanel::DoKeyDown, and they are used up even when the panel is
    // disabled and DropDown returns at once.
    if ((altOnly && (Key == VK_DOWN || Key == VK_UP)) || Key == VK_RETURN) {
        Key = 0;
        DropDown();
        return false;
    }
    return TPanel::DoKeyDown(Key, Shift);
}

void TColorPickPanel::mousePressEvent(QMouseEvent* Event) {
    TPanel::mousePressEvent(Event);
    if (const auto button = Event->button(); button == Qt::LeftButton || button == Qt::RightButton)
        DoMouseDown(button == Qt::LeftButton ? vcl::TMouseButton::mbLeft : vcl::TMouseButton::mbRight,
                    ShiftStateFrom(Event->modifiers(), Event->buttons()), Event->position().toPoint());
    // Focus is taken after the mouse-down handlers have run, and for any button, not just the two
    // that raise an event.
    if (CanFocus())
        SetFocus();
}

void TColorPickPanel::mouseMoveEvent(QMouseEvent* Event) {
    TPanel::mouseMoveEvent(Event);
    const QPoint pos = Event->position().toPoint();
    if (OnMouseMove)
        CallHandler("OnMouseMove", OnMouseMove, this, ShiftStateFrom(Event->modifiers(), Event->buttons()),
                    pos.x(), pos.y());
    // Off the picture the cursor is unset, not set to a fixed shape, so the inherited one shows
    // again.
    if (FShowButton)
        InPictureArea(pos) ? setCursor(Qt::ArrowCursor) : unsetCursor();
}

void TColorPickPanel::mouseReleaseEvent(QMouseEvent* Event) {
    TPanel::mouseReleaseEvent(Event);
    update();
    const QPoint pos = Event->position().toPoint();
    // A left release here raises neither click nor mouse-up, even while the button is hidden; a
    // right release still raises mouse-up.
    if (Event->button() == Qt::LeftButton && InPictureArea(pos)) {
        if (FShowButton)
            DropDown();
        return;
    }
    const vcl::TShiftState shift = ShiftStateFrom(Event->modifiers(), Event->buttons());
    if (Event->button() == Qt::LeftButton) {
        // Qt sends the release to the pressed widget even when the pointer has left it. Such a
        // release is no click, but mouse-up is still raised.
        if (ClientRect().contains(pos))
            MouseClick();
        DoMouseUp(vcl::TMouseButton::mbLeft, shift, pos);
    } else if (Event->button() == Qt::RightButton) {
        DoMouseUp(vcl::TMouseButton::mbRight, shift, pos);
    }
}

// Opens the dialog from anywhere on the panel, whether or not the button is shown, after
// OnDblClick has run.
void TColorPickPanel::mouseDoubleClickEvent(QMouseEvent* Event) {
    TPanel::mouseDoubleClickEvent(Event);
    CallHandler("OnDblClick", OnDblClick, this);
    DropDown();
}

void TColorPickPanel::keyPressEvent(QKeyEvent* Event) {
    std::uint16_t key = VirtualKeyFromQtKey(Event->key(), Event->modifiers());
    // A key without a virtual key code goes straight to TPanel. When DoKeyDown returns false the
    // event stays accepted, as Qt delivers it, so Return does not travel on to the parent.
    if (key != 0 && !DoKeyDown(key, ShiftStateFrom(Event->modifiers())))
        return;
    TPanel::keyPressEvent(Event);
}

void TColorPickPanel::focusInEvent(QFocusEvent* Event) {
    TPanel::focusInEvent(Event);
    // Paint draws the focus rectangle only while the panel has focus, so each focus change needs a
    // repaint.
    update();
}

void TColorPickPanel::focusOutEvent(QFocusEvent* Event) {
    TPanel::focusOutEvent(Event);
    update();
}

void TColorPickPanel::resizeEvent(QResizeEvent* Event) {
    TPanel::resizeEvent(Event);
    // The frame is told after TPanel has handled the new size; moveEvent and ApplyVisible keep the
    // same order.
    FrameResized();
}

void TColorPickPanel::moveEvent(QMoveEvent* Event) {
    TPanel::moveEvent(Event);
    FrameMoved();
}

} // namespace korvanta
