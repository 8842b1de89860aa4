#pragma once

#include "forms/CustomForm.h"

#include <QPointer>

#include <functional>

class QCalendarWidget;

namespace korvanta {

class TCustomEdit;

using TOnMonthCalendarTake = std::function<void(QObject* Sender, double aDate)>;

// The calendar that drops down under a date edit: a frameless, stay-on-top tool window holding a
// month calendar with week numbers. Shown, it places itself under ComboEdit. Left, Right, Up and
// Down step the date by a day or a week inside MinDate and MaxDate (a step that would leave them
// beeps); Enter and a double click below the month title (y above 45) report the date through
// OnTake, Escape reports OnAbort, and losing the activation raises the form's OnDeactivate. The
// date edit decides what follows; the form never closes or frees itself.
class TfrmComboMonthCalender : public TForm {
    Q_OBJECT
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS
                " OnCreate OnShow OnHide OnActivate OnDeactivate OnCloseQuery OnClose OnDestroy OnPaint"
                " OnTake OnAbort")

public:
    explicit TfrmComboMonthCalender(ComponentCore* Owner = nullptr);

    QCalendarWidget* MonthCalendar() const { return FMonthCalendar; }
    // Whole days; 0 for no limit.
    double Date() const;
    void SetDate(double Value);
    double MinDate() const { return FMinDate; }
    void SetMinDate(double Value);
    double MaxDate() const { return FMaxDate; }
    void SetMaxDate(double Value);

    // The edit the form drops down under; not owned.
    QPointer<TCustomEdit> ComboEdit;

    TOnMonthCalendarTake OnTake;
    TNotifyEvent OnAbort;

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    bool eventFilter(QObject* Watched, QEvent* Event) override;
    void showEvent(QShowEvent* Event) override;

private:
    void Take();
    void Abort();
    void step(int Days, bool Refused);

    QCalendarWidget* FMonthCalendar;
    double FMinDate = 0;
    double FMaxDate = 0;
};

// The dates of a calendar widget as day numbers (whole days) and back.
double CalendarDate(const QCalendarWidget& Calendar);
void SetCalendarDate(QCalendarWidget& Calendar, double Value);
// The month calendar of a drop-down calendar window: Form becomes a frameless, stay-on-top tool
// window with key preview, holding at (0, 0) a calendar with ISO week numbers, sized to it; Filter
// sees the calendar's mouse events (for CalendarBodyDoubleClick).
QCalendarWidget* CreateDropDownCalendar(TCustomForm& Form, QObject& Filter);
// A double click on the calendar (or one of its parts) below the month title (y above 45): true
// when Event is one; Take tells whether it lay below the title.
bool CalendarDoubleClick(const QCalendarWidget& Calendar, QObject* Watched, QEvent* Event, bool& Take);

} // namespace korvanta
