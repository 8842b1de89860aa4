/*
 * Sets the text margins of the one-line edit and the spin edit and passes their show, resize, move
 * and visibility changes on to the frame. These overrides call the inherited handler first, so
 * that margins and frame follow the state it has left.
 */
#include "XEEdit.h"

#include "text/BaseUtils.h"

#include <QEvent>

namespace korvanta {

// Without a border, an Extra of 18 gives the margins 3, 3, 24 and 0; with a single border it gives
// 0, 0, 18 and 0, so Extra applies in both cases.
void SetFramedEditMargins(TCustomEdit& Edit, int Extra) {
    const int margin = Edit.BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    Edit.setTextMargins(margin, margin, 2 * margin + Extra, 0);
}

// --- TXEEdit ---

TXEEdit::TXEEdit(ComponentCore* Owner) : TEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)) {}

void TXEEdit::SetFrameColor(int Value) {
    if (Value == FFrameColor)
        return;
    FFrameColor = Value;
    SetRoundBoxColor(TColor(Value));
}

void TXEEdit::SetEditRect() {
    SetFramedEditMargins(*this, 0);
}

bool TXEEdit::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

// Enter is used up here: the key is emptied and false returned before the inherited handler could
// see it. Other keys take the inherited way.
bool TXEEdit::DoKeyPress(QChar& Key) {
    if (Key == u'\r') {
        SignalBeep();
        Key = QChar();
        return false;
    }
    return TEdit::DoKeyPress(Key);
}

void TXEEdit::ApplyVisible() {
    TEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TXEEdit::showEvent(QShowEvent* Event) {
    TEdit::showEvent(Event);
    SetEditRect();
}

void TXEEdit::resizeEvent(QResizeEvent* Event) {
    TEdit::resizeEvent(Event);
    FrameResized();
}

void TXEEdit::moveEvent(QMoveEvent* Event) {
    TEdit::moveEvent(Event);
    FrameMoved();
}

void TXEEdit::changeEvent(QEvent* Event) {
    TEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

// --- TXESpinEdit ---

TXESpinEdit::TXESpinEdit(ComponentCore* Owner)
    : TMySpinEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)) {}

// The right margin comes to 24 without a border and 18 with one.
void TXESpinEdit::SetEditRect() {
    SetFramedEditMargins(*this, 18);
}

bool TXESpinEdit::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

void TXESpinEdit::ApplyVisible() {
    TMySpinEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TXESpinEdit::showEvent(QShowEvent* Event) {
    TMySpinEdit::showEvent(Event);
    SetEditRect();
}

void TXESpinEdit::resizeEvent(QResizeEvent* Event) {
    TMySpinEdit::resizeEvent(Event);
    FrameResized();
}

void TXESpinEdit::moveEvent(QMoveEvent* Event) {
    TMySpinEdit::moveEvent(Event);
    FrameMoved();
}

void TXESpinEdit::changeEvent(QEvent* Event) {
    TMySpinEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

} // namespace korvanta
