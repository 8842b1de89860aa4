/*
 * Draws a pair of up and down buttons that repeat while held, and joins them to a number edit. A
 * press goes through OnMouseDown to btnPressed, which settles the focus; clicks, timer ticks and
 * the pair's keys end in btnClick, which fires OnUpClick or OnDownClick. The edit binds these to
 * its own steps, which read the text, add or subtract the increment and write the limited result
 * back. The number is kept only as text, so typing and stepping work on the same value. Typed
 * characters, paste and cut are checked on separate paths.
 */
#include "MySpinEdit.h"

#include "EditChars.h"
#include "core/Keys.h"
#include "core/Timer.h"
#include "drawing/Bitmap.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/FormatSettings.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace korvanta {

QImage SpinGlyphImage(bool Up) {
    // The bottom-left pixel's colour is the transparent one, as the glyph expects.
    QImage image(9, 6, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0xC0, 0xC0));
    for (int row = 0; row < 4; ++row) {
        // The widest row is the base: at the bottom of the up triangle, at the top of the down one.
        const int y = Up ? 4 - row : row + 1;
        // Row 0 covers x 1 to 7 and row 3 only x 4, so the widths are 7, 5, 3 and 1. The outermost
        // pixels stay grey, the bottom-left one included.
        for (int x = 1 + row; x <= 7 - row; ++x)
            image.setPixel(x, y, qRgb(0, 0, 0));
    }
    return image;
}

namespace {

void spinSetDefaultGlyph(TSpeedButton& Button, bool Up) {
    TBitmap glyph;
    glyph.SetImage(SpinGlyphImage(Up));
    Button.SetGlyph(&glyph);
    Button.SetNumGlyphs(1);
}

// Changes the one flag within the current set, because SetTimeBtnState replaces the whole set and
// would otherwise drop tbAllowTimer and with it the repeating.
void spinShowFocusRect(TTimerSpeedButton& Button, bool Show) {
    Button.SetTimeBtnState(
        Button.TimeBtnState().setFlag(TTimerSpeedButton::TTimeBtnState::tbFocusRect, Show));
}

} // namespace

// --- TTimerSpeedButton ---

TTimerSpeedButton::TTimerSpeedButton(ComponentCore* Owner) : TSpeedButton(Owner) {}

void TTimerSpeedButton::SetTimeBtnState(TTimeBtnStates Value) {
    FTimeBtnState = Value;
    update();
}

void TTimerSpeedButton::mousePressEvent(QMouseEvent* Event) {
    TSpeedButton::mousePressEvent(Event);
    if (Event->button() != Qt::LeftButton || !FTimeBtnState.testFlag(TTimeBtnState::tbAllowTimer))
        return;
    if (!FRepeatTimer) {
        FRepeatTimer = new TTimer(this);
        FRepeatTimer->SetOnTimer([this](QObject*) { TimerExpired(); });
    }
    FRepeatTimer->SetEnabled(false);
    // Set anew on each press, since TimerExpired shortens it to 100: every hold waits 400 before
    // its first repeat.
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
}

void TTimerSpeedButton::mouseReleaseEvent(QMouseEvent* Event) {
    TSpeedButton::mouseReleaseEvent(Event);
    if (FRepeatTimer)
        FRepeatTimer->SetEnabled(false);
}

// The timer runs until the button is released, so the repeats pause while the pointer is off the
// button and go on when it returns.
void TTimerSpeedButton::TimerExpired() {
    FRepeatTimer->SetInterval(100);
    // Still held down over the button: one more click.
    if (isDown())
        CallHandler("OnClick", OnClick, this);
}

void TTimerSpeedButton::paintEvent(QPaintEvent* Event) {
    TSpeedButton::paintEvent(Event);
    if (!FTimeBtnState.testFlag(TTimeBtnState::tbFocusRect))
        return;
    QPainter painter(this);
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect().adjusted(3, 3, -3, -3).translated(isDown() ? QPoint(1, 1) : QPoint());
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

// --- TMySpinButton ---

TMySpinButton::TMySpinButton(ComponentCore* Owner)
    : TCustomControl(Owner), FUpButton(new TTimerSpeedButton(this)), FDownButton(new TTimerSpeedButton(this)),
      FFocusedButton(FUpButton) {
    // While this is off, setFocusBtn returns at once and the up button stays the focused one.
    SetTabStop(false);
    for (TTimerSpeedButton* button : {FUpButton, FDownButton}) {
        button->SetParent(this);
        button->SetTimeBtnState(TTimerSpeedButton::TTimeBtnState::tbAllowTimer);
        button->OnMouseDown = [this, button](QObject*, vcl::TMouseButton Mouse, vcl::TShiftState, int, int) {
            if (Mouse == vcl::TMouseButton::mbLeft)
                btnPressed(button);
        };
        button->OnClick = [this, button](QObject*) { btnClick(button); };
    }
    spinSetDefaultGlyph(*FUpButton, true);
    spinSetDefaultGlyph(*FDownButton, false);
    SetBounds(0, 0, 20, 25);
}

TBitmap* TMySpinButton::UpGlyph() const {
    return FUpButton->Glyph();
}

// Null brings back the built-in triangle and sets the glyph count to 1.
void TMySpinButton::SetUpGlyph(TBitmap* Value) {
    if (Value)
        FUpButton->SetGlyph(Value);
    else
        spinSetDefaultGlyph(*FUpButton, true);
}

TBitmap* TMySpinButton::DownGlyph() const {
    return FDownButton->Glyph();
}

void TMySpinButton::SetDownGlyph(TBitmap* Value) {
    if (Value)
        FDownButton->SetGlyph(Value);
    else
        spinSetDefaultGlyph(*FDownButton, false);
}

int TMySpinButton::UpNumGlyphs() const {
    return FUpButton->NumGlyphs();
}

void TMySpinButton::SetUpNumGlyphs(int Value) {
    FUpButton->SetNumGlyphs(Value);
}

int TMySpinButton::DownNumGlyphs() const {
    return FDownButton->NumGlyphs();
}

void TMySpinButton::SetDownNumGlyphs(int Value) {
    FDownButton->SetNumGlyphs(Value);
}

ControlCore* TMySpinButton::FocusControl() const {
    return AsControl(FFocusControl);
}

void TMySpinButton::SetFocusControl(ControlCore* Value) {
    FFocusControl = Value ? &Value->Self() : nullptr;
}

void TMySpinButton::SetFocusControlObject(QObject* Value) {
    SetFocusControl(AsControl(Value));
}

void TMySpinButton::WidgetResized() {
    adjustButtons();
    TCustomControl::WidgetResized();
}

// The buttons overlap by one pixel so that their borders share a line. At height 25 the up button
// gets 12; the down button starts at 11 with height 14 and ends exactly at 25. Below a width of 15
// the buttons keep 15 and are cut off by the control's edge.
void TMySpinButton::adjustButtons() {
    const int width = std::max(Width(), 15);
    const int height = Height();
    FUpButton->SetBounds(0, 0, width, height / 2);
    const int upHeight = FUpButton->Height();
    FDownButton->SetBounds(0, upHeight - 1, width, height - upHeight + 1);
}

// A key the base refuses goes no further. The arrows move the focused button before they click, so
// a later Space repeats the same direction when the pair is a tab stop.
bool TMySpinButton::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!TCustomControl::DoKeyDown(Key, Shift))
        return false;
    switch (Key) {
    case VK_SPACE:
        btnClick(FFocusedButton);
        break;
    case VK_UP:
        setFocusBtn(FUpButton);
        btnClick(FUpButton);
        break;
    case VK_DOWN:
        setFocusBtn(FDownButton);
        btnClick(FDownButton);
        break;
    default:
        break;
    }
    return true;
}

void TMySpinButton::focusInEvent(QFocusEvent* Event) {
    TCustomControl::focusInEvent(Event);
    spinShowFocusRect(*FFocusedButton, true);
}

void TMySpinButton::focusOutEvent(QFocusEvent* Event) {
    TCustomControl::focusOutEvent(Event);
    spinShowFocusRect(*FFocusedButton, false);
}

void TMySpinButton::setFocusBtn(TTimerSpeedButton* Button) {
    if (!TabStop() || !CanFocus() || Button == FFocusedButton)
        return;
    // The old button must lose its rectangle before the pointer changes, as focusOutEvent clears
    // only the current one.
    spinShowFocusRect(*FFocusedButton, false);
    FFocusedButton = Button;
    if (Focused())
        spinShowFocusRect(*FFocusedButton, true);
}

// A press moves the focus to the focus control, if one is set. If that control cannot take it, the
// pair does not take it instead; it does so only when no control is set and it is a tab stop
// itself.
void TMySpinButton::btnPressed(TTimerSpeedButton* Button) {
    setFocusBtn(Button);
    ControlCore* focus = FocusControl();
    if (focus && focus->TabStop() && focus->CanFocus() && !focus->Focused())
        focus->SetFocus();
    else if (!focus && TabStop() && !Focused() && CanFocus())
        SetFocus();
}

void TMySpinButton::btnClick(TTimerSpeedButton* Button) {
    if (Button == FUpButton)
        CallHandler("OnUpClick", OnUpClick, this);
    else
        CallHandler("OnDownClick", OnDownClick, this);
}

// --- TMySpinEdit ---

TMySpinEdit::TMySpinEdit(ComponentCore* Owner) : TCustomEdit(Owner), FButton(new TMySpinButton(this)) {
    FButton->SetParent(this);
    FButton->SetBounds(0, 0, 15, 17);
    // Pressing a button therefore puts the focus into the edit.
    FButton->SetFocusControl(this);
    // Late bound, so that a descendant's steps apply.
    FButton->OnUpClick = [this](QObject* Sender) { UpClick(Sender); };
    FButton->OnDownClick = [this](QObject* Sender) { DownClick(Sender); };
    SetText(QStringLiteral("0"));
}

// FMinValue is passed as the fallback for text that does not convert.
int TMySpinEdit::Value() const {
    return StrToLongDef(text(), FMinValue);
}

// Equal limits mean no limit. With 0 and 100, 120 becomes 100. A maximum below the minimum is
// raised to it, because std::clamp requires ordered bounds: 10 and 5 yield 10 for any value.
int TMySpinEdit::CheckValue(int NewValue) const {
    if (FMaxValue == FMinValue)
        return NewValue;
    return std::clamp(NewValue, FMinValue, std::max(FMinValue, FMaxValue));
}

void TMySpinEdit::SetValue(int NewValue) {
    SetText(QString::number(CheckValue(NewValue)));
}

bool TMySpinEdit::IsValidChar(QChar Key) const {
    const char16_t c = Key.unicode();
    bool valid = Key == FormatSettings().DecimalSeparator || c == u'+' || c == u'-' ||
                 (c >= u'0' && c <= u'9') || (c < 32 && c != 13);
    // With the editor disabled, printable characters and backspace (8) are refused, while other
    // control characters such as 3, the code of Ctrl+C, still pass.
    if (!FEditorEnabled && valid && (c >= 32 || c == 8 || c == 46))
        valid = false;
    return valid;
}

// Steps from the text as it stands, and SetValue applies the limits: with 0 to 10 and an increment
// of 5, 8 goes to 13 and is written as 10.
void TMySpinEdit::UpClick(QObject*) {
    if (ReadOnly())
        SignalBeep();
    else
        SetValue(Value() + FIncrement);
}

void TMySpinEdit::DownClick(QObject*) {
    if (ReadOnly())
        SignalBeep();
    else
        SetValue(Value() - FIncrement);
}

void TMySpinEdit::Paste() {
    if (pasteAllowed())
        paste();
}

void TMySpinEdit::Cut() {
    if (pasteAllowed())
        cut();
}

bool TMySpinEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // Remembered for DoKeyPress, which gets no shift state and runs after the key down.
    FCtrlHeld = Shift.testFlag(vcl::TShiftFlag::ssCtrl);
    if (Key == VK_UP)
        UpClick(this);
    else if (Key == VK_DOWN)
        DownClick(this);
    return TCustomEdit::DoKeyDown(Key, Shift);
}

bool TMySpinEdit::DoKeyPress(QChar& Key) {
    if (!IsValidChar(EditCharOf(Key, FCtrlHeld))) {
        // The character is cleared as well as refused, so the caller is not left holding it.
        Key = QChar();
        SignalBeep();
        return false;
    }
    return TCustomEdit::DoKeyPress(Key);
}

// The widget's own shortcuts do not go through Paste and Cut, so the same check is needed here.
void TMySpinEdit::keyPressEvent(QKeyEvent* Event) {
    if ((Event->matches(QKeySequence::Paste) || Event->matches(QKeySequence::Cut)) && !pasteAllowed())
        return;
    TCustomEdit::keyPressEvent(Event);
}

void TMySpinEdit::contextMenuEvent(QContextMenuEvent* Event) {
    // The caller owns the menu Qt creates, hence the unique_ptr. Its entries are found by object
    // name, which unlike their text is not translated.
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    if (!pasteAllowed())
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String("edit-paste") ||
                action->objectName() == QLatin1String("edit-cut"))
                action->setEnabled(false);
    menu->exec(Event->globalPos());
}

// The limits are not applied during typing, so that a number can be entered digit by digit. With 0
// to 100, a typed 250 stays until the focus leaves and then becomes 100.
void TMySpinEdit::focusOutEvent(QFocusEvent* Event) {
    TCustomEdit::focusOutEvent(Event);
    const int value = Value();
    if (CheckValue(value) != value)
        SetValue(value);
}

// Keeps the pair at the right edge with its width unchanged. For a width of 100 and a pair of 15,
// it starts at 82 with Ctl3D, leaving 3 pixels for the border, and at 85 without.
void TMySpinEdit::resizeEvent(QResizeEvent* Event) {
    TCustomEdit::resizeEvent(Event);
    const int pairWidth = FButton->Width();
    if (Ctl3D())
        FButton->SetBounds(Width() - pairWidth - 3, 1, pairWidth, Height() - 4);
    else
        FButton->SetBounds(Width() - pairWidth, 2, pairWidth, Height() - 2);
}

} // namespace korvanta
