/*
 * Implements an edit whose amount lives in its text alone: code writes it through SetAmountText,
 * which formats it with FDisplayFormat, and reads it by filtering the text through AmountText. A
 * value read back therefore has only what the format showed. Keys pass DoKeyDown, which notes
 * Ctrl, then DoKeyPress, which filters the character. Leaving the field parses and rewrites the
 * text while OnChange is detached.
 */
#include "inputs/CurrencyEx.h"

#include "Currency.h"
#include "EditChars.h"
#include "core/EventDetachScope.h"
#include "inputs/EditEx.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/WStrings.h"

#include <QFocusEvent>

#include <cmath>

namespace korvanta::userforms {

TCurrencyEx::TCurrencyEx(ComponentCore* Owner)
    : TDesignableControl(QStringLiteral("TCurrencyEx"), Owner),
      TFramedControl(static_cast<ControlCore&>(*this)), FDisplayFormat(QStringLiteral(",0.00 €;-,0.00 €")) {
    SetAlignment(vcl::TAlignment::taRightJustify);
    SetRoundedRect(true);
    // Formats an empty amount, so the edit starts with what FDisplayFormat, set in the initialiser
    // list, makes of it.
    SetAmountText(QString());
}

bool TCurrencyEx::FrameWanted() const {
    return RoundedRect() && BorderStyle() == vcl::TBorderStyle::bsNone;
}

QString TCurrencyEx::AmountText() const {
    return KeepChars(CurrencyAmountChars(), text());
}

void TCurrencyEx::SetAmountText(const QString& Value) {
    SetText(CurrencyDisplayText(FDisplayFormat, Value));
}

double TCurrencyEx::Value() const {
    return CurrencyAmountValue(AmountText());
}

void TCurrencyEx::SetValue(double Value) {
    SetAmountText(FloatToStrDecimals(10, 10, true, Value));
}

void TCurrencyEx::SetValueOE(double Value) {
    EventDetachScope silent(OnChange);
    SetValue(Value);
}

void TCurrencyEx::SetDisplayFormat(const QString& Value) {
    FDisplayFormat = Value;
    update();
}

void TCurrencyEx::SetEditRect() {
    const int margin = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    setTextMargins(margin, margin, 4, 0);
}

bool TCurrencyEx::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // DoKeyPress receives only the character, so the Ctrl state is kept here for its EditCharOf
    // call.
    FCtrlHeld = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    const bool result = TCustomEdit::DoKeyDown(Key, Shift);
    // Enter stays in the edit: no default button, no line.
    if (Key == VK_RETURN) {
        Key = 0;
        return false;
    }
    return result;
}

bool TCurrencyEx::DoKeyPress(QChar& Key) {
    if (Key == u'\r') {
        Key = QChar();
        return false;
    }
    TCustomEdit::DoKeyPress(Key);
    if (NumberKeyAllowed(EditCharOf(Key, FCtrlHeld)))
        return true;
    Key = QChar();
    SignalBeep();
    return false;
}

void TCurrencyEx::ApplyVisible() {
    TCustomEdit::ApplyVisible();
    FrameVisibleChanged();
}

void TCurrencyEx::focusInEvent(QFocusEvent* Event) {
    TCustomEdit::focusInEvent(Event);
    // Starts at 0, so the number has to stand in front, as in the default format with its € at the
    // end.
    setSelection(0, int(AmountText().size()));
}

void TCurrencyEx::focusOutEvent(QFocusEvent* Event) {
    {
        EventDetachScope silent(OnChange);
        // Text that is no number counts as 0. With € in the format the amount is rounded to four
        // decimals: 12.34567 becomes 123456.7, then 123457, then 12.3457.
        double amount = StrToFloatDefEx(AmountText(), 0);
        if (FDisplayFormat.contains(u'€'))
            amount = std::nearbyint(amount * 10000) / 10000;
        SetAmountText(FloatToStr(amount, FormatSettings()));
    }
    // The inner block has ended, so the base class's exit handling meets the reformatted text with
    // OnChange attached again.
    TCustomEdit::focusOutEvent(Event);
}

void TCurrencyEx::resizeEvent(QResizeEvent* Event) {
    TCustomEdit::resizeEvent(Event);
    FrameResized();
}

void TCurrencyEx::moveEvent(QMoveEvent* Event) {
    TCustomEdit::moveEvent(Event);
    FrameMoved();
    update();
}

void TCurrencyEx::changeEvent(QEvent* Event) {
    TCustomEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

} // namespace korvanta::userforms
