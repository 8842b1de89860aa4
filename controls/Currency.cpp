/*
 * An edit whose amount exists only as text: each read filters and parses the text, each write
 * parses the new value and formats it again. SetValue goes through SetAmountText and
 * CurrencyDisplayText, so Value() afterwards returns what the display format left. With two
 * decimals in the format, 1.239 comes back as 1.24.
 */
#include "Currency.h"

#include "EditChars.h"
#include "core/EventDetachScope.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"
#include "text/FormatUtils.h"
#include "text/WStrings.h"

#include <QFocusEvent>

#include <cmath>

namespace korvanta {

const QString& CurrencyAmountChars() {
    static const QString chars = QStringLiteral("0123456789,.+-");
    return chars;
}

double CurrencyAmountValue(QString AmountText) {
    if (AmountText.isEmpty() || AmountText == u"+" || AmountText == u"-")
        return 0;
    const TFormatSettings& settings = FormatSettings();
    // Thousand separators go before the decimal separator becomes a point. With "." for thousands
    // and "," for decimals, "1.234,56" turns into "1234,56" and then "1234.56"; the other order
    // would remove the new point too.
    AmountText.remove(settings.ThousandSeparator);
    AmountText.replace(settings.DecimalSeparator, u'.');
    bool ok = false;
    const double value = AmountText.toDouble(&ok);
    // A currency number keeps four decimals.
    return ok ? std::nearbyint(value * 10000) / 10000 : 0;
}

QString CurrencyDisplayText(const QString& DisplayFormat, const QString& Text) {
    return FormatFloat(DisplayFormat, StrToFloatDefEx(KeepChars(CurrencyAmountChars(), Text), 0));
}

TCurrency::TCurrency(ComponentCore* Owner)
    : TCustomEdit(Owner), TFramedControl(static_cast<ControlCore&>(*this)),
      FDisplayFormat(QStringLiteral(",0.00 €;-,0.00 €")) {
    SetAlignment(vcl::TAlignment::taRightJustify);
    // An empty text reads as 0, so a new edit shows a formatted zero.
    SetAmountText(QString());
}

QString TCurrency::AmountText() const {
    return KeepChars(CurrencyAmountChars(), text());
}

void TCurrency::SetAmountText(const QString& Value) {
    SetText(CurrencyDisplayText(FDisplayFormat, Value));
}

double TCurrency::Value() const {
    return CurrencyAmountValue(AmountText());
}

void TCurrency::SetValue(double Value) {
    SetAmountText(FloatToStrDecimals(10, 10, true, Value));
}

void TCurrency::SetDisplayFormat(const QString& Value) {
    FDisplayFormat = Value;
    update();
}

void TCurrency::SetEditRect() {
    const int margin = BorderStyle() == vcl::TBorderStyle::bsSingle ? 0 : 3;
    setTextMargins(margin, margin, 4, 0);
}

// DoKeyPress gets no shift state, so the Ctrl state is kept here for its EditCharOf calls.
bool TCurrency::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    FCtrlHeld = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    return TCustomEdit::DoKeyDown(Key, Shift);
}

bool TCurrency::DoKeyPress(QChar& Key) {
    const QChar typed = EditCharOf(Key, FCtrlHeld);
    // A carriage return beeps before the handlers see it as #0, then once more as refused.
    if (typed == u'\r') {
        SignalBeep();
        Key = QChar();
    }
    // The handlers see every character; what they leave must be an amount character.
    TCustomEdit::DoKeyPress(Key);
    // Read again, since a handler may have replaced Key.
    const char16_t c = EditCharOf(Key, FCtrlHeld).unicode();
    if (c == 8 || c == 0x7f || (c >= u'(' && c <= u'9'))
        return true;
    Key = QChar();
    SignalBeep();
    return false;
}

// Here, in resizeEvent and in moveEvent the base class acts first, then the frame follows the
// edit.
void TCurrency::ApplyVisible() {
    TCustomEdit::ApplyVisible();
    FrameVisibleChanged();
}

// The selection starts at 0 and is as long as the amount: 8 characters for "1.234,50 €". The
// display format must therefore put the number first.
void TCurrency::focusInEvent(QFocusEvent* Event) {
    TCustomEdit::focusInEvent(Event);
    // The number without the currency suffix is selected.
    setSelection(0, int(AmountText().size()));
}

void TCurrency::focusOutEvent(QFocusEvent* Event) {
    // An emptied edit stays empty, while a lone sign becomes a formatted zero.
    if (!ReadOnly() && !AmountText().isEmpty()) {
        EventDetachScope silent(OnChange);
        double amount = StrToFloatDefEx(AmountText(), 0);
        if (FDisplayFormat.contains(u'€'))
            amount = std::nearbyint(amount * 10000) / 10000;
        SetAmountText(FloatToStr(amount, FormatSettings()));
    }
    // Called last, so whatever the base class does on leaving finds the formatted text.
    TCustomEdit::focusOutEvent(Event);
}

void TCurrency::resizeEvent(QResizeEvent* Event) {
    TCustomEdit::resizeEvent(Event);
    FrameResized();
}

void TCurrency::moveEvent(QMoveEvent* Event) {
    TCustomEdit::moveEvent(Event);
    FrameMoved();
}

void TCurrency::changeEvent(QEvent* Event) {
    TCustomEdit::changeEvent(Event);
    if (Event->type() == QEvent::FontChange)
        SetEditRect();
}

} // namespace korvanta
