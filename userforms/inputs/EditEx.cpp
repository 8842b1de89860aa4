/*
 * Implements a text edit that filters typed characters. A key comes to DoKeyDown first, which
 * notes Ctrl, then to DoKeyPress, where Enter, the base class and the number filter decide in that
 * order. Border3D settles border style and text margins, and FrameWanted asks for the rounded
 * frame only without a border.
 */
#include "inputs/EditEx.h"

#include "EditChars.h"
#include "text/BaseUtils.h"

#include <QEvent>

namespace korvanta::userforms {

bool NumberKeyAllowed(QChar Key) {
    const char16_t c = Key.unicode();
    // The range 0x28 to 0x39 holds ( ) * + , - . / and the ten digits; a space (0x20) falls
    // outside. Characters are judged one at a time, so 1--2 can still be typed.
    return c == 8 || c == 0x7f || (c >= u'(' && c <= u'9');
}

TEditEx::TEditEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TEditEx"), Owner), TFramedControl(static_cast<ControlCore&>(*this)) {
    SetWantPrint(true);
    // FBorder3D already starts true; the setter has no check for an unchanged value, so this call
    // still sets Ctl3D, border style and margins.
    SetBorder3D(true);
    SetRoundedRect(true);
}

void TEditEx::SetTransparent(bool Value) {
    if (Value == FTransparent)
        return;
    FTransparent = Value;
    ApplyColor();
    update();
}

void TEditEx::SetBorder3D(bool Value) {
    FBorder3D = Value;
    SetCtl3D(Value);
    SetBorderStyle(Value ? vcl::TBorderStyle::bsSingle : vcl::TBorderStyle::bsNone);
    SetEditRect();
}

bool TEditEx::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

void TEditEx::SetEditRect() {
    setTextMargins(3, BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3, 0, 0);
}

bool TEditEx::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    FCtrlHeld = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    return TCustomEdit::DoKeyDown(Key, Shift);
}

bool TEditEx::DoKeyPress(QChar& Key) {
    if (Key == u'\r') {
        Key = QChar();
        return false;
    }
    // Key is passed by reference, so the number filter below judges the character as the base
    // class leaves it.
    if (!TCustomEdit::DoKeyPress(Key))
        return false;
    if (!FOnlyNumbers || NumberKeyAllowed(EditCharOf(Key, FCtrlHeld)))
        return true;
    Key = QChar();
    SignalBeep();
    return false;
}

void TEditEx::ApplyColor() {
    TCustomEdit::ApplyColor();
    if (!FTransparent)
        return;
    QPalette palette = this->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    setPalette(palette);
    setAutoFillBackground(false);
}

void TEditEx::ApplyVisible() {
    TCustomEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TEditEx::resizeEvent(QResizeEvent* Event) {
    TCustomEdit::resizeEvent(Event);
    FrameResized();
}

void TEditEx::moveEvent(QMoveEvent* Event) {
    TCustomEdit::moveEvent(Event);
    FrameMoved();
    update();
}

void TEditEx::changeEvent(QEvent* Event) {
    TCustomEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

} // namespace korvanta::userforms
