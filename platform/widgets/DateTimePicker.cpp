/*
 * Keeps a date-time double in m_DateTime as the value that counts and lets QDateTimeEdit show and
 * edit it. Values set by code run through SetDateTime, clamped() and setValue(), which stores,
 * shows and then raises OnChange; the user's edits come back through edited(). m_Applying is set
 * while code changes the field, so that edited() does not take the field's own signals for user
 * input.
 */
#include "widgets/DateTimePicker.h"

#include "text/DateUtils.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>

#include <cmath>

namespace korvanta {

namespace {

// The field works in UTC, so no day of the year lacks an hour (summer time).
QDateTime pickerDateTimeOf(double Value) {
    const QDateTime local = FromDateTime(Value);
    // The date and clock time are relabelled as UTC, not converted: 14:30 stays 14:30. The
    // constructor sets the field to UTC to match.
    return QDateTime(local.date(), local.time(), Qt::UTC);
}

double pickerDays(double Value) {
    return std::trunc(Value);
}

double pickerTimeOfDay(double Value) {
    return std::fabs(Value - std::trunc(Value));
}

// Days of the same sign add their time of day away from zero, as the date-time double counts.
double pickerCombine(double Days, double TimeOfDay) {
    // For example, -1.25 splits into day -1 and time 0.25, and joins again as -1 - 0.25 = -1.25;
    // adding would give -0.75.
    return Days < 0 ? Days - TimeOfDay : Days + TimeOfDay;
}

} // namespace

TDateTimePicker::TDateTimePicker(ComponentCore* Owner) : QDateTimeEdit(), ControlCore(*this, Owner, true) {
    setTimeSpec(Qt::UTC);
    SetColor(clWindow);
    // Fixes the language of the day and month names in the long format, whatever the system's
    // locale.
    setLocale(QLocale(QLocale::German, QLocale::Germany));
    if (auto* edit = findChild<QLineEdit*>())
        AddInternalWidget(*edit);
    SetDateMode(vcl::TDTDateMode::dmComboBox);
    applyRange();
    applyDisplay();
    SetDateTime(ToDateTime(QDateTime::currentDateTime()));
    SetBounds(0, 0, 186, 21);
    // Connected last, so the setup above does not reach edited().
    connect(this, &QDateTimeEdit::dateTimeChanged, this, &TDateTimePicker::edited);
}

void TDateTimePicker::SetDateTime(double Value) {
    // An invalid value is ignored and the old one stays.
    if (IsValidDateTime(Value))
        setValue(clamped(Value));
}

void TDateTimePicker::setValue(double Value) {
    if (Value == m_DateTime)
        return;
    m_DateTime = Value;
    // Value and field are both up to date before the handler runs, so it can read either.
    showValue();
    CallHandler("OnChange", OnChange, this);
}

void TDateTimePicker::showValue() {
    m_Applying = true;
    setDateTime(pickerDateTimeOf(m_DateTime));
    m_Applying = false;
}

double TDateTimePicker::Date() const {
    return pickerDays(m_DateTime);
}

void TDateTimePicker::SetDate(double Value) {
    // With 100.5 stored, a Value of 200.9 gives 200.5. The result is still subject to MinDate and
    // MaxDate.
    SetDateTime(pickerCombine(pickerDays(Value), pickerTimeOfDay(m_DateTime)));
}

double TDateTimePicker::Time() const {
    return pickerTimeOfDay(m_DateTime);
}

void TDateTimePicker::SetTime(double Value) {
    SetDateTime(pickerCombine(pickerDays(m_DateTime), pickerTimeOfDay(Value)));
}

void TDateTimePicker::SetDateFormat(vcl::TDTDateFormat Value) {
    m_DateFormat = Value;
    applyDisplay();
}

void TDateTimePicker::SetDateMode(vcl::TDTDateMode Value) {
    m_DateMode = Value;
    // The popup depends on the kind as well, so SetKind calls this again. m_DateMode keeps the
    // wish while a time is shown, and the calendar returns with dtkDate.
    setCalendarPopup(Value == vcl::TDTDateMode::dmComboBox && m_Kind == vcl::TDateTimeKind::dtkDate);
    // The calendar sits in a popup window of its own, made with the calendar.
    if (calendarPopup())
        if (QWidget* popup = calendarWidget() ? calendarWidget()->window() : nullptr;
            popup && popup != window())
            popup->installEventFilter(this);
}

bool TDateTimePicker::eventFilter(QObject* Watched, QEvent* Event) {
    if (Event->type() == QEvent::Show)
        CallHandler("OnDropDown", OnDropDown, this);
    else if (Event->type() == QEvent::Hide)
        CallHandler("OnCloseUp", OnCloseUp, this);
    // The events are only observed; the base class decides whether they go on.
    return QDateTimeEdit::eventFilter(Watched, Event);
}

void TDateTimePicker::SetKind(vcl::TDateTimeKind Value) {
    m_Kind = Value;
    SetDateMode(m_DateMode);
    applyDisplay();
}

void TDateTimePicker::applyDisplay() {
    if (m_Kind == vcl::TDateTimeKind::dtkTime)
        setDisplayFormat(QStringLiteral("HH:mm:ss"));
    else
        setDisplayFormat(m_DateFormat == vcl::TDTDateFormat::dfLong ? QStringLiteral("dddd, d. MMMM yyyy")
                                                                    : QStringLiteral("dd.MM.yyyy"));
}

void TDateTimePicker::SetMaxDate(double Value) {
    // An invalid Value removes the limit. The time of day is dropped because clamped() compares
    // whole days.
    m_MaxDate = IsValidDateTime(Value) ? pickerDays(Value) : 0;
    applyRange();
}

void TDateTimePicker::SetMinDate(double Value) {
    m_MinDate = IsValidDateTime(Value) ? pickerDays(Value) : 0;
    applyRange();
}

double TDateTimePicker::clamped(double Value) const {
    const double days = pickerDays(Value);
    // Only the day moves and the time is kept: with a minimum of 100, 99.75 becomes 100.75.
    if (m_MinDate != 0 && days < m_MinDate)
        return pickerCombine(m_MinDate, pickerTimeOfDay(Value));
    if (m_MaxDate != 0 && days > m_MaxDate)
        return pickerCombine(m_MaxDate, pickerTimeOfDay(Value));
    return Value;
}

void TDateTimePicker::applyRange() {
    // QDateTimeEdit's own range starts at the year 100; without a limit that is all it can show.
    m_Applying = true;
    setMinimumDate(m_MinDate != 0 ? FromDateTime(m_MinDate).date() : QDate(100, 1, 1));
    setMaximumDate(m_MaxDate != 0 ? FromDateTime(m_MaxDate).date() : QDate(9999, 12, 31));
    m_Applying = false;
    // A limit that moves the value therefore raises OnChange.
    setValue(clamped(m_DateTime));
    // Needed even when setValue returned early on an equal value, since the new bounds may have
    // made the field move its own date.
    showValue();
}

void TDateTimePicker::edited(const QDateTime& Value) {
    if (m_Applying)
        return;
    // Drops the UTC label again, keeping the date and clock time as shown, the reverse of
    // pickerDateTimeOf.
    const double value = ToDateTime(QDateTime(Value.date(), Value.time()));
    if (value == m_DateTime)
        return;
    m_DateTime = value;
    CallHandler("OnChange", OnChange, this);
}

} // namespace korvanta
