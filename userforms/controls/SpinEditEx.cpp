/*
 * Keeps text margins and button pair in line with the border style on each resize.
 */
#include "controls/SpinEditEx.h"

namespace korvanta {

TCustomSpinEditEx::TCustomSpinEditEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TCustomSpinEditEx"), Owner) {
    SetWantPrint(true);
    SetRoundedRect(true);
}

int TCustomSpinEditEx::inset() const {
    return BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
}

void TCustomSpinEditEx::SetEditRect() {
    const int t = inset();
    setTextMargins(t, t, 4, 0);
}

void TCustomSpinEditEx::resizeEvent(QResizeEvent* Event) {
    TXESpinEdit::resizeEvent(Event);
    const int t = inset();
    TMySpinButton* button = Button();
    // Set after the base's own handling, so this position stands: width 100, height 24, button
    // width 16 and inset 3 give left 81 and height 18.
    button->SetBounds(Width() - button->Width() - t, t, button->Width(), Height() - 2 * t);
    SetEditRect();
}

} // namespace korvanta
