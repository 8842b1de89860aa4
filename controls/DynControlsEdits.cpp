/*
 * Builds the input controls of a dialog: edits for text, numbers, dates and folders, and check
 * boxes, lists, pickers and the like. The constructors follow one order: name and place the
 * control, set its value, note the object and property it belongs to, and attach the caller's
 * handler after that. Filling a control therefore does not call the handler. The date edit adds
 * behaviour of its own, with keys that step the date and a check of the text when the focus
 * leaves.
 */
#include "DynControlsUtils.h"
#include "DynControlsUtils_p.h"

#include "ValidationRule.h"
#include "os/VirtualKey.h"
#include "runtime/Clock.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/Tokenizer.h"

#include <QRegularExpressionValidator>

#include <cmath>

namespace korvanta {

namespace {

// Only records which property of which object the control stands for; no value is read or written
// here. T needs the public fields Obj and PropName.
template <class T> void bind(T& Control, QObject* aObj, const QString& aPropName) {
    Control.Obj = aObj;
    Control.PropName = aPropName;
}

// The edits keep the layout's height instead of fitting their font.
template <class T> void fixedHeight(T& Edit) {
    Edit.SetAutoSize(false);
}

// The edits stay hidden while they are placed and filled.
template <class T>
void beginEdit(T& Edit, ControlCore* aParent, int aX, int aY, int aWidth, bool aRoundedRect) {
    dyn::GiveName(Edit);
    fixedHeight(Edit);
    Edit.SetVisible(false);
    Edit.SetShowHint(true);
    Edit.SetBorderStyle(DynBorderStyle);
    Edit.SetRoundedRect(aRoundedRect);
    dyn::Place(Edit, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
}

// The whole part of a date value is the day and the fraction is the time, so 45000.75 becomes
// 45000.
double today() {
    return std::floor(ToDateTime(Clock().Now()));
}

} // namespace

// ---- edits ---------------------------------------------------------------------------------------

TDynEdit::TDynEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight, const QString& aValue,
                   QObject* aObj, const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                   bool aRoundedRect)
    : TXEEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    beginEdit(*this, aParent, aX, aY, aWidth, aRoundedRect);
    dyn::AddAnchors(*this, WantAkRight, false);
    SetText(aValue);
    bind(*this, aObj, aPropName);
    // Attached after SetText, so the starting value does not reach the caller as a change.
    OnChange = std::move(aOnChange);
    SetVisible(true);
}

TDynIntEdit::TDynIntEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight, int aValue,
                         QObject* aObj, const QString& aPropName, ControlCore* aParent,
                         TNotifyEvent aOnChange, bool EmptyIfZerro, bool aRoundedRect)
    : TXEEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    beginEdit(*this, aParent, aX, aY, aWidth, aRoundedRect);
    dyn::AddAnchors(*this, WantAkRight, false);
    // The pattern has to match the whole text, so typing can leave digits or nothing, but no sign
    // or separator. The edit is the validator's parent and deletes it.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    SetAlignment(vcl::TAlignment::taRightJustify);
    // With EmptyIfZerro a 0 shows as an empty edit, without it as "0"; other numbers are shown
    // either way.
    SetText(EmptyIfZerro && aValue == 0 ? QString() : QString::number(aValue));
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
    SetVisible(true);
}

TDynDateEdit::TDynDateEdit(ComponentCore* AOwner, int aX, int aY, double aValue, QObject* aObj,
                           const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                           const AnsiString& Format, int aWidth, bool aRoundedRect)
    : TXEEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    dyn::GiveName(*this);
    SetShowHint(true);
    SetBorderStyle(DynBorderStyle);
    SetRoundedRect(aRoundedRect);
    fixedHeight(*this);
    // The date edit takes its width as given, whatever the sign.
    dyn::Place(*this, aParent, aX, aY, aWidth, DynControlHeight);
    // Years outside 1900 to 9998 count as no date and leave the edit empty. The date value 0, for
    // one, falls in 1899 and so shows nothing.
    const int year = GetYearOfDate(aValue);
    SetText(year < 1900 || year > 9998 ? QString() : FormatDateTime(Format.toQString(), aValue));
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
}

// Moves the date in the edit one step up or down: a day without modifier keys, a month with Shift,
// a year with Shift and Ctrl. Text that does not read as a date is left as it is, and an exception
// on the way ends the step without reaching the key handling.
void TDynDateEdit::DoIncDecDelta(bool DoInc, vcl::TShiftState Shift) {
    try {
        double date = 0;
        if (!TryStrToDate(Text(), date))
            return;
        const int step = DoInc ? 1 : -1;
        // The shift state can carry other flags too, such as mouse buttons; masking them keeps the
        // comparisons below exact.
        const vcl::TShiftState modifiers =
            Shift & (vcl::TShiftFlag::ssShift | vcl::TShiftFlag::ssCtrl | vcl::TShiftFlag::ssAlt);
        // Another combination, such as Ctrl alone, matches no branch: the date stays the same and
        // is merely written again in the DateToStr form.
        if (modifiers == vcl::TShiftState())
            date = AddDays(step, date);
        else if (modifiers == vcl::TShiftState(vcl::TShiftFlag::ssShift))
            date = AddMonths(step, date);
        else if (modifiers == (vcl::TShiftFlag::ssShift | vcl::TShiftFlag::ssCtrl))
            date = AddYears(step, date);
        // Setting the text can move the caret, so it is put back and the key can be pressed
        // repeatedly from the same place.
        const int caret = SelStart();
        SetText(DateToStr(date));
        SetSelStart(caret);
    } catch (...) {
    }
}

// Up and the numeric plus step forward, Down and the numeric minus step back, and H enters the
// current day. A key used here is set to 0 before the base class sees it, so it has no second
// effect there. A read-only edit passes its keys on unchanged.
bool TDynDateEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if (!ReadOnly()) {
        switch (Key) {
        case VK_UP:
        case VK_ADD:
        case VK_DOWN:
        case VK_SUBTRACT:
            // An empty edit has no date to step from, yet the key still counts as used.
            if (!Text().isEmpty())
                DoIncDecDelta(Key == VK_UP || Key == VK_ADD, Shift);
            Key = 0;
            break;
        // Virtual key codes of letters equal their capitals, so this matches the H key whether or
        // not Shift is held.
        case 'H':
            SetText(DateToStr(today()));
            Key = 0;
            break;
        default:
            break;
        }
    }
    return TXEEdit::DoKeyDown(Key, Shift);
}

// A keystroke arrives once as a key and once as a character. Blanking these characters keeps the
// keys that change the date from also being typed into it.
bool TDynDateEdit::DoKeyPress(QChar& Key) {
    if (Key == u'h' || Key == u'+' || Key == u'-')
        Key = QChar();
    return TXEEdit::DoKeyPress(Key);
}

// Leaving the edit completes the text with InsertDotInDate and, if it then reads as a date,
// rewrites it in the DateToStr form. Otherwise a message quoting the completed text goes out,
// while the typed text stays and the focus still moves on. An empty edit is accepted as no date.
void TDynDateEdit::focusOutEvent(QFocusEvent* Event) {
    if (!Text().isEmpty()) {
        double date = 0;
        const QString completed = InsertDotInDate(Text());
        if (TryStrToDate(completed, date))
            SetText(DateToStr(date));
        else
            ProtocolManager().SendToMainThread(
                ptException, QStringLiteral("TDynDateEdit.CMExit... Das Datum \"%1\" ist ungültig.").arg(completed));
    }
    TXEEdit::focusOutEvent(Event);
}

TDynSpinEdit::TDynSpinEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, int aValue, int aMin, int aMax,
                           QObject* aObj, const QString& aPropName, ControlCore* aParent,
                           TNotifyEvent aOnChange, bool aRoundedRect)
    : TXESpinEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    beginEdit(*this, aParent, aX, aY, aWidth, aRoundedRect);
    // The limits go in before the value, so that aValue is set against its own range and not
    // against the control's default one.
    SetMaxValue(aMax);
    SetMinValue(aMin);
    SetValue(aValue);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
    SetVisible(true);
}

TDynFolderEdit::TDynFolderEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, bool WantAkRight,
                               const QString& aFolder, QObject* aObj, const QString& aPropName,
                               ControlCore* aParent, TNotifyEvent aOnChange, bool aRoundedRect)
    : TFolderEdit(AOwner), ValidationRule(new TValidationRule(this)) {
    dyn::GiveName(*this);
    SetShowHint(true);
    SetBorderStyle(DynBorderStyle);
    SetRoundedRect(aRoundedRect);
    fixedHeight(*this);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
    dyn::AddAnchors(*this, WantAkRight, false);
    SetReadOnly(false);
    SetText(aFolder);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
}

// ---- choices -------------------------------------------------------------------------------------

TDynCheckBox::TDynCheckBox(ComponentCore* AOwner, int aX, int aY, int aWidth, const QString& aCaption,
                           bool aChecked, QObject* aObj, const QString& aPropName, ControlCore* aParent,
                           TNotifyEvent aOnChange, vcl::TAnchors aAnchors)
    : TCheckBox(AOwner) {
    dyn::GiveName(*this);
    SetVisible(false);
    SetShowHint(true);
    // The box keeps the height it was created with; only the width follows the parent.
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), Height());
    SetText(aCaption);
    SetChecked(aChecked);
    // The given anchors replace the present ones, unlike dyn::AddAnchors, which adds to them.
    SetAnchors(aAnchors);
    bind(*this, aObj, aPropName);
    // A check box reports through OnClick, so the caller's change handler goes there, after the
    // starting state is set.
    OnClick = std::move(aOnChange);
    SetVisible(true);
}

TDynRadioGroup::TDynRadioGroup(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight,
                               bool WantAkRight, bool WantAKBottom, const QString& aCaption,
                               const QString& aItems, int aItemIndex, QObject* aObj, const QString& aPropName,
                               ControlCore* aParent, TNotifyEvent aOnChange)
    : TRadioGroup(AOwner) {
    dyn::GiveName(*this);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth),
               dyn::HeightOf(aParent, aY, aHeight, aY));
    dyn::AddAnchors(*this, WantAkRight, WantAKBottom);
    SetText(aCaption);
    for (const QString& item : dyn::Items(aItems))
        Items()->Add(item);
    // The index refers to the buttons added above, so it can only be set after them.
    SetItemIndex(aItemIndex);
    bind(*this, aObj, aPropName);
    OnClick = std::move(aOnChange);
}

// To be called after controls were placed inside the group, to bring DynNextY back below it.
void TDynRadioGroup::CheckPosition() {
    dyn::CheckPosition(*this, 12);
}

TDynIndexComboBox::TDynIndexComboBox(ComponentCore* AOwner, int aX, int aY, int aWidth, bool aWantAKRight,
                                     const QString& aItems, const QString& ItemText, QObject* aObj,
                                     const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange)
    : TComboBox(AOwner), ValidationRule(new TValidationRule(this)) {
    dyn::GiveName(*this);
    SetShowHint(true);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
    dyn::AddAnchors(*this, aWantAKRight, false);
    SetStyle(vcl::TComboBoxStyle::csDropDownList);
    // -1 stays when no entry matches and leaves the list without a selection. Case is ignored and
    // a later match replaces an earlier one: "Red;Green;red" with the text "RED" selects index 2.
    int chosen = -1;
    for (const QString& item : dyn::Items(aItems)) {
        const int index = Items()->Add(item);
        if (QString::compare(item, ItemText, Qt::CaseInsensitive) == 0)
            chosen = index;
    }
    SetItemIndex(chosen);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
}

TDynDateTimePicker::TDynDateTimePicker(ComponentCore* AOwner, int aX, int aY, int aWidth, double aValue,
                                       double aMinDate, double aMaxDate, QObject* aObj,
                                       const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange,
                                       vcl::TDateTimeKind aDateTimeKind)
    : TDateTimePicker(AOwner), ValidationRule(new TValidationRule(this)) {
    dyn::GiveName(*this);
    SetShowHint(true);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
    // Kind and limits come before the value, since the kind decides below whether aValue is taken
    // as a date or as a time.
    SetKind(aDateTimeKind);
    SetMaxDate(aMaxDate);
    SetMinDate(aMinDate);
    if (aDateTimeKind == vcl::TDateTimeKind::dtkDate)
        SetDate(aValue);
    else
        SetTime(aValue);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
}

TDynRichEdit::TDynRichEdit(ComponentCore* AOwner, int aX, int aY, int aWidth, int aHeight,
                           vcl::TAnchors aAnchors, const QString& aText, QObject* aObj,
                           const QString& aPropName, ControlCore* aParent, TNotifyEvent aOnChange)
    : TMemo(AOwner) {
    dyn::GiveName(*this);
    SetVisible(false);
    SetShowHint(true);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth),
               dyn::HeightOf(aParent, aY, aHeight, aY));
    SetAnchors(aAnchors);
    SetBorderStyle(vcl::TBorderStyle::bsSingle);
    SetParentFont(true);
    // Long lines scroll sideways instead of wrapping; AddDynRichEdit sets the wrapping anew from
    // its own parameter.
    SetScrollBars(vcl::TScrollStyle::ssBoth);
    SetWordWrap(false);
    SetText(aText);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
    SetVisible(true);
}

TDynColorPickPanel::TDynColorPickPanel(ComponentCore* AOwner, int aX, int aY, int aWidth, TColor aColor,
                                       QObject* aObj, const QString& aPropName, ControlCore* aParent,
                                       TNotifyEvent aOnChange)
    : TColorPickPanel(AOwner) {
    dyn::GiveName(*this);
    SetShowHint(true);
    dyn::Place(*this, aParent, aX, aY, dyn::WidthOf(aParent, aX, aWidth), DynControlHeight);
    SetRoundedRect(true);
    SetBorderStyle(vcl::TBorderStyle::bsNone);
    SetBevelInner(vcl::TBevelCut::bvNone);
    SetBevelOuter(vcl::TBevelCut::bvNone);
    // Both colours get the same starting value while the caller's handler is not yet attached.
    SetForeColor(aColor);
    SetColor(aColor);
    bind(*this, aObj, aPropName);
    OnChange = std::move(aOnChange);
}

} // namespace korvanta
