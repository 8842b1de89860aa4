/*
 * Turns the text of an edit into a date or a time and back. The text is the only store of the
 * value, so Date and Time parse it at each call and their setters go through SetText. Arrow keys
 * and the wheel step the date through DoIncDecDelta, and focusOutEvent completes and checks what
 * was typed. DropDown creates and fills the calendar, its callbacks lead to
 * FreeComboMonthCalender, and OnTimer frees it later; FDropped stays true until then. FMinDate
 * never exceeds FMaxDate, so a positive lower limit has to be set after the upper one.
 */
#include "DateTimeEdit.h"

#include "ComboMonthCalender.h"
#include "ControlUtils.h"
#include "core/Font.h"
#include "os/VirtualKey.h"
#include "runtime/Clock.h"
#include "runtime/Logger.h"
#include "text/BaseUtils.h"
#include "text/DateTimeUtils.h"
#include "text/DateUtils.h"
#include "text/FormatSettings.h"

#include <QTimer>
#include <QWheelEvent>

#include <cmath>

namespace korvanta {

namespace {

// The calendar is freed this long after it closed; a drop-down meanwhile does nothing.
constexpr quint32 dateTimeEditFreeDelay = 300;

bool dateTimeEditReadDate(const QString& Text, double& Value) {
    return !Text.isEmpty() && TryStrToDate(Text, Value);
}

// Silent setting (SetControlDateSilent and friends) of a date edit sets the date, or in time mode
// the time, when a value is given, else the text.
bool dateTimeEditSetSilently(QWidget* Control, const QString& Text, bool, int, double Value) {
    auto* edit = qobject_cast<TDateTimeEdit*>(Control);
    if (!edit)
        return false;
    // An empty text with Value 0 clears the edit instead of showing day 0.
    if (!Text.isEmpty() || Value == 0)
        edit->SetText(Text);
    else if (edit->DateTimeMode() == TDateTimeEdit::DateTimeModeTime)
        edit->SetTime(Value);
    else
        edit->SetDate(Value);
    return true;
}

} // namespace

QString ShortDateText(double Date) {
    return FormatDateTime(FormatSettings().ShortDateFormat, Date);
}

TDateTimeEdit::TDateTimeEdit(ComponentCore* Owner) : TCustomDropDownEdit(Owner) {
    // The static runs the registration once per process, when the first date edit is built,
    // however many follow.
    static const bool registered = (RegisterSilentValueSetter(dateTimeEditSetSilently), true);
    Q_UNUSED(registered);
    SetParentShowHint(true);
    SetShowButton(true);
}

TDateTimeEdit::~TDateTimeEdit() {
    // The calendar's callbacks capture this edit, so it must not outlive it. If the form has
    // destroyed it first, the QPointer is null and the delete does nothing.
    delete FCalendar;
}

double TDateTimeEdit::Date() const {
    double value = 0;
    return dateTimeEditReadDate(text(), value) ? value : 0;
}

void TDateTimeEdit::SetDate(double Value) {
    SetText(ShortDateText(Value));
}

double TDateTimeEdit::Time() const {
    double value = 0;
    return !text().isEmpty() && TryStrToTime(text(), value) ? value : 0;
}

void TDateTimeEdit::SetTime(double Value) {
    // TimeFormat plays no part here; it is applied when validateText rewrites the text.
    SetText(FormatDateTime(QStringLiteral("hh:nn"), Value));
}

void TDateTimeEdit::SetMaxDate(double Value) {
    if (Value < FMinDate)
        return;
    FMaxDate = Value;
    // A maximum of 0 is no limit: the shown date stays.
    if (Value > 0 && Date() > Value)
        SetDate(Value);
    ValidateMinMax();
}

void TDateTimeEdit::SetMinDate(double Value) {
    if (Value > FMaxDate)
        return;
    FMinDate = Value;
    // An empty or unreadable text counts as 0 in Date, so a positive minimum replaces it with the
    // minimum itself.
    if (Date() < Value)
        SetDate(Value);
    ValidateMinMax();
}

// Lowers the minimum to the maximum if the two ever cross. Both setters refuse a value that would
// cross, so this restates their rule before the limits are used.
void TDateTimeEdit::ValidateMinMax() {
    if ((FMinDate > 0 || FMaxDate > 0) && FMinDate > FMaxDate)
        FMinDate = FMaxDate;
}

bool TDateTimeEdit::DateOk() const {
    double value = 0;
    return dateTimeEditReadDate(text(), value) && value > 0;
}

// InsertDotInDate works on a copy: the shown text stays as typed until validateText writes it
// back.
bool TDateTimeEdit::DateOkEx() const {
    double value = 0;
    return dateTimeEditReadDate(InsertDotInDate(text()), value) && value > 0;
}

double TDateTimeEdit::PrepareDate() const {
    double value = 0;
    // -1 stands for unreadable because 0 is itself a date; Date, by contrast, answers 0 for both.
    return dateTimeEditReadDate(InsertDotInDate(text()), value) ? value : -1;
}

bool TDateTimeEdit::TimeOk() const {
    double value = 0;
    return TryStrToTime(text(), value) && value > 0;
}

bool TDateTimeEdit::TimeOkEx() const {
    double value = 0;
    return TryStrToTime(InsertDotInTime(text()), value) && value > 0;
}

double TDateTimeEdit::PrepareTime() const {
    double value = 0;
    // -1 keeps an unreadable text apart from midnight, which is 0.
    return TryStrToTime(InsertDotInTime(text()), value) ? value : -1;
}

void TDateTimeEdit::InitCalendar() {
    if (!FCalendar) {
        // Owned by the edit's form, so it stays over that window and goes with it at the latest.
        FCalendar = new TfrmComboMonthCalender(ParentForm());
        FCalendar->SetColor(Color());
        FCalendar->SetFont(Font());
        FCalendar->OnTake = [this](QObject*, double aDate) { OnComboMonthCalenderTake(aDate); };
        FCalendar->OnAbort = [this](QObject*) { OnComboMonthCalenderAbort(); };
        FCalendar->OnDeactivate = [this](QObject*) { OnComboMonthCalenderDeactivate(); };
    }
    // Checked apart from the calendar: the timer lives as long as the edit and is reused, while
    // each calendar is freed after its closing.
    if (!FFreeTimer) {
        FFreeTimer = new QTimer(this);
        FFreeTimer->setSingleShot(true);
        FFreeTimer->setInterval(int(dateTimeEditFreeDelay));
        connect(FFreeTimer, &QTimer::timeout, this, [this] { OnTimer(); });
    }
}

void TDateTimeEdit::DropDown() {
    if (FDropped) {
        // Closing: its time is up even where the timer has not come round yet.
        const bool closing = !FCalendar || !FCalendar->isVisible();
        // A calendar closed at tick 1000 blocks a drop-down at 1200 (200 < 300) but not at 1300.
        // One already destroyed by its form counts as closing too, so FDropped cannot stay stuck.
        if (!closing || Clock().TickCount() - FClosedTick < dateTimeEditFreeDelay)
            return;
        OnTimer();
    }
    // The mode is tested first, so OnBeforeDroppedDown is not raised for a time edit.
    if (FDateTimeMode == DateTimeModeTime || !CanDroppedDown())
        return;
    InitCalendar();
    FCalendar->ComboEdit = this;
    ValidateMinMax();
    FCalendar->SetMaxDate(FMaxDate);
    FCalendar->SetMinDate(FMinDate);
    double date = 0;
    // Without a readable date the calendar starts at the upper limit, or at today when there is
    // none; floor cuts off the time of day, so 45000.75 becomes 45000.
    if (dateTimeEditReadDate(text(), date))
        FCalendar->SetDate(date);
    else
        FCalendar->SetDate(FMaxDate > 0 ? FMaxDate : std::floor(ToDateTime(Clock().Now())));
    FDropped = true;
    // A read-only edit still shows its calendar, but disabled, so no date can be picked in it.
    FCalendar->setEnabled(Enabled() && !ReadOnly());
    FCalendar->Show();
}

void TDateTimeEdit::Collapsed() {
    if (FDropped && FCalendar && FCalendar->isVisible())
        OnComboMonthCalenderDeactivate();
}

void TDateTimeEdit::OnComboMonthCalenderTake(double aDate) {
    SetDate(aDate);
    FCalendar->Hide();
    if (CanFocus())
        SetFocus();
    FreeComboMonthCalender();
}

void TDateTimeEdit::OnComboMonthCalenderAbort() {
    FCalendar->Hide();
    if (CanFocus())
        SetFocus();
    FreeComboMonthCalender();
}

// Hiding the calendar can itself cost it the activation. The visibility test makes such a late
// call do nothing, so a closing is not handled twice.
void TDateTimeEdit::OnComboMonthCalenderDeactivate() {
    if (!FCalendar || !FCalendar->isVisible())
        return;
    FCalendar->Hide();
    FreeComboMonthCalender();
}

// Only starts the freeing, because the calendar's own callback is still running here. FDropped
// stays true meanwhile, so a button press that took the activation from the calendar does not open
// it again at once.
void TDateTimeEdit::FreeComboMonthCalender() {
    selectAll();
    FClosedTick = Clock().TickCount();
    FFreeTimer->start();
}

void TDateTimeEdit::OnTimer() {
    // DropDown also calls this directly. A shot still pending from the last closing would
    // otherwise free the calendar about to be opened.
    if (FFreeTimer)
        FFreeTimer->stop();
    if (FCalendar)
        FCalendar->deleteLater();
    FCalendar = nullptr;
    FDropped = false;
}

void TDateTimeEdit::DoIncDecDelta(bool DoInc) {
    if (text().isEmpty())
        return;
    // Read before SetDate replaces the text, and put back at the end so that repeated steps keep
    // changing the same part.
    const int caret = cursorPosition();
    double date = 0;
    if (!dateTimeEditReadDate(text(), date))
        return;
    const int n = DoInc ? 1 : -1;
    // The positions fit a text like 05.03.2024: caret 0 to 2 steps the day, 3 to 5 the month,
    // anything further the year. With the caret at 4, Up gives 05.04.2024.
    date = caret <= 2 ? AddDays(n, date) : caret <= 5 ? AddMonths(n, date) : AddYears(n, date);
    if ((FMinDate <= 0 && FMaxDate <= 0) || (date >= FMinDate && date <= FMaxDate))
        SetDate(date);
    else if (FBeepOnError)
        SignalBeep();
    setCursorPosition(caret);
}

bool TDateTimeEdit::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    if ((Key == VK_UP || Key == VK_DOWN) &&
        !Shift.testAnyFlags(vcl::TShiftFlag::ssShift | vcl::TShiftFlag::ssAlt | vcl::TShiftFlag::ssCtrl)) {
        if (!text().isEmpty())
            DoIncDecDelta(Key == VK_UP);
        // The key is used up even when the text is empty. With Shift, Alt or Ctrl it goes on to
        // the base class, which opens the drop-down on Alt.
        Key = 0;
        return false;
    }
    return TCustomDropDownEdit::DoKeyDown(Key, Shift);
}

void TDateTimeEdit::wheelEvent(QWheelEvent* Event) {
    TCustomDropDownEdit::wheelEvent(Event);
    // Only the sign of the turn counts: one event is one step, however far the wheel moved. A
    // purely horizontal turn has y 0 and is ignored.
    if (FWantWheelMouse && Event->angleDelta().y() != 0)
        DoIncDecDelta(Event->angleDelta().y() > 0);
}

void TDateTimeEdit::validateText() {
    if (FDateTimeMode == DateTimeModeTime) {
        SetText(InsertDotInTime(text()));
        double time = 0;
        // A text that reads as no time becomes midnight, without a beep; with the default format
        // the edit then shows 00:00.
        if (!TryStrToTime(text(), time))
            time = 0;
        SetText(FormatDateTime(FTimeFormat.toQString(), time));
        return;
    }
    // Written back before it is read, so a text that turns out to be no date stays in its
    // completed form and is logged that way.
    SetText(InsertDotInDate(text()));
    double date = 0;
    if (!dateTimeEditReadDate(text(), date)) {
        if (FBeepOnError)
            SignalBeep();
        Logger().WriteException(
            -1, QStringLiteral("TDateTimeEdit.CMExit... '%1' is not a valid date").arg(text()));
        return;
    }
    if (date >= FMinDate && (FMaxDate <= 0 || date <= FMaxDate)) {
        SetDate(date);
    } else {
        // EnterValue was taken by the base class in focusInEvent.
        SetText(EnterValue);
        if (FBeepOnError)
            SignalBeep();
    }
}

void TDateTimeEdit::focusOutEvent(QFocusEvent* Event) {
    // Runs before the base class handles the loss of focus, so that already finds the completed
    // text. An empty text is left alone, which lets a date remain unset.
    if (FValidateOnExit && !text().isEmpty())
        validateText();
    TCustomDropDownEdit::focusOutEvent(Event);
}

} // namespace korvanta
