/*
 * Runs a month calendar inside a borderless form and turns keys and double clicks into OnTake and
 * OnAbort. The form is the event filter of the calendar and its inner widgets, so double clicks
 * arrive in eventFilter, while keys reach DoKeyDown through the key preview. The calendar widget
 * holds the current date; the limits are kept both there and in the form, whose arrow keys test
 * them before stepping.
 */
#include "ComboMonthCalender.h"

#include "ThemeHelper.h"
#include "os/VirtualKey.h"
#include "text/BaseUtils.h"
#include "text/DateUtils.h"
#include "widgets/CustomEdit.h"

#include <QCalendarWidget>
#include <QLocale>
#include <QMouseEvent>

#include <cmath>

namespace korvanta {

double CalendarDate(const QCalendarWidget& Calendar) {
    const QDate date = Calendar.selectedDate();
    return EncodeDate(date.year(), date.month(), date.day());
}

void SetCalendarDate(QCalendarWidget& Calendar, double Value) {
    Calendar.setSelectedDate(FromDateTime(std::floor(Value)).date());
}

QCalendarWidget* CreateDropDownCalendar(TCustomForm& Form, QObject& Filter) {
    Form.SetBorderStyle(vcl::TFormBorderStyle::bsNone);
    Form.SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    Form.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    Form.SetKeyPreview(true);
    Form.SetColor(clBtnFace);
    auto* calendar = new QCalendarWidget(&Form);
    // Month and day names in German, as the date picker of the standard controls shows them.
    calendar->setLocale(QLocale(QLocale::German, QLocale::Germany));
    calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    calendar->setFirstDayOfWeek(Qt::Monday);
    calendar->move(0, 0);
    calendar->resize(calendar->sizeHint());
    calendar->installEventFilter(&Filter);
    // Mouse events go to the inner widget under the pointer, and an event filter sees only the
    // objects it is installed on, so each of them needs it.
    for (QWidget* inner : calendar->findChildren<QWidget*>())
        inner->installEventFilter(&Filter);
    Form.SetClientWidth(calendar->width());
    Form.SetClientHeight(calendar->height());
    return calendar;
}

bool CalendarDoubleClick(const QCalendarWidget& Calendar, QObject* Watched, QEvent* Event, bool& Take) {
    if (Event->type() != QEvent::MouseButtonDblClick || !Watched->isWidgetType())
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(Event);
    // The position is relative to whichever widget was watched, so it goes through screen
    // coordinates into those of the calendar. A click at y 10 in a part that starts at y 60 counts
    // as y 70 and sets Take.
    const QPoint pos =
        Calendar.mapFromGlobal(static_cast<QWidget*>(Watched)->mapToGlobal(mouse->position().toPoint()));
    // The month title and the day names end here.
    Take = pos.y() > 45;
    return true;
}

// The calendar is created as a child of the form, which therefore deletes it.
TfrmComboMonthCalender::TfrmComboMonthCalender(ComponentCore* Owner)
    : TForm(Owner), FMonthCalendar(CreateDropDownCalendar(*this, *this)) {}

double TfrmComboMonthCalender::Date() const {
    return CalendarDate(*FMonthCalendar);
}

void TfrmComboMonthCalender::SetDate(double Value) {
    SetCalendarDate(*FMonthCalendar, Value);
}

void TfrmComboMonthCalender::SetMinDate(double Value) {
    FMinDate = Value;
    // The widget needs a real date even without a limit, so 0 or less becomes a very early one,
    // while FMinDate keeps the value as given.
    FMonthCalendar->setMinimumDate(Value > 0 ? FromDateTime(std::floor(Value)).date() : QDate(100, 1, 1));
}

void TfrmComboMonthCalender::SetMaxDate(double Value) {
    FMaxDate = Value;
    FMonthCalendar->setMaximumDate(Value > 0 ? FromDateTime(std::floor(Value)).date() : QDate(9999, 12, 31));
}

void TfrmComboMonthCalender::showEvent(QShowEvent* Event) {
    TForm::showEvent(Event);
    const QSize size = FMonthCalendar->size();
    resize(size);
    if (ComboEdit) {
        const QPoint origin = ComboEdit->mapToGlobal(QPoint(0, 0));
        // One pixel is taken off so the form overlaps the lower edge of the edit. With themes, an
        // edit at (200, 100) with height 21 puts the form at (195, 120).
        move(origin.x() - (ThemesInUse ? 5 : 3), origin.y() + ComboEdit->height() - 1);
    }
}

void TfrmComboMonthCalender::step(int Days, bool Refused) {
    // A refused step still ends with Key 0 in DoKeyDown, so the calendar does not make the move
    // itself.
    if (Refused)
        SignalBeep();
    else
        SetDate(Date() + Days);
}

bool TfrmComboMonthCalender::DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) {
    // False means the base class has already dealt with the key, so it must not step the date as
    // well.
    if (!TForm::DoKeyDown(Key, Shift))
        return false;
    const double date = Date();
    switch (Key) {
    case VK_LEFT:
        step(-1, date <= FMinDate);
        break;
    case VK_RIGHT:
        // Without a maximum FMaxDate is 0, which ordinary dates lie beyond, so the limit is
        // compared only when one is set.
        step(1, FMaxDate > 1 && date >= FMaxDate);
        break;
    case VK_UP:
        step(-7, date <= FMinDate + 7);
        break;
    case VK_DOWN:
        step(7, FMaxDate > 1 && date >= FMaxDate - 7);
        break;
    case VK_ESCAPE:
        Abort();
        break;
    case VK_RETURN:
        Take();
        break;
    default:
        return true;
    }
    // The form stepped: the calendar does not step again.
    Key = 0;
    return false;
}

bool TfrmComboMonthCalender::eventFilter(QObject* Watched, QEvent* Event) {
    bool take = false;
    if (!CalendarDoubleClick(*FMonthCalendar, Watched, Event, take))
        return TForm::eventFilter(Watched, Event);
    if (take)
        Take();
    // The double click is consumed even on the month title, where nothing is taken.
    return true;
}

void TfrmComboMonthCalender::Take() {
    // Reports the date selected in the calendar, not the cell under the mouse, so Enter and a
    // double click share this path.
    CallHandler("OnTake", OnTake, this, Date());
}

void TfrmComboMonthCalender::Abort() {
    CallHandler("OnAbort", OnAbort, this);
}

} // namespace korvanta
