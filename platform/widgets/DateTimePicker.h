#pragma once

#include "forms/ControlCore.h"
#include "forms/PublishMacros.h"

#include <QDateTimeEdit>

namespace korvanta {

// A date or time field with a calendar to drop down (the class library's TDateTimePicker, on
// QDateTimeEdit). The value is a date-time double (DateUtils.h): Date is its whole days, Time its
// fraction; Kind decides which the field shows and the user edits. Date and Time set by code
// raise OnChange when the value changes, as the user's edits do. A date field opens a calendar
// (DateMode dmComboBox), telling OnDropDown and OnCloseUp.
//
// MinDate and MaxDate limit the day (0: no limit); a value outside them, set or already there when
// a limit is set, is moved to the limit, so that a stored form with an old date still opens.
class TDateTimePicker : public QDateTimeEdit, public ControlCore {
    Q_OBJECT
    KORVANTA_PUBLISH_COMPONENT
    KORVANTA_PUBLISH_TCONTROL
    KORVANTA_PUBLISH_STANDARD
    KORVANTA_PUBLISH_TABS
    Q_PROPERTY(korvanta::vcl::TDTCalAlignment CalAlignment READ CalAlignment WRITE SetCalAlignment)
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
    Q_PROPERTY(korvanta::vcl::TDTDateFormat DateFormat READ DateFormat WRITE SetDateFormat)
    Q_PROPERTY(korvanta::vcl::TDTDateMode DateMode READ DateMode WRITE SetDateMode)
    Q_PROPERTY(korvanta::vcl::TDateTimeKind Kind READ Kind WRITE SetKind)
    Q_PROPERTY(double MaxDate READ MaxDate WRITE SetMaxDate)
    Q_PROPERTY(double MinDate READ MinDate WRITE SetMinDate)
    Q_PROPERTY(double DateTime READ DateTime WRITE SetDateTime STORED false)
    Q_CLASSINFO("korvanta.events", KORVANTA_WINCONTROL_EVENTS " OnChange OnCloseUp OnDropDown")

public:
    explicit TDateTimePicker(ComponentCore* Owner = nullptr);

    vcl::TDTCalAlignment CalAlignment() const { return m_CalAlignment; }
    void SetCalAlignment(vcl::TDTCalAlignment Value) { m_CalAlignment = Value; }
    double DateTime() const { return m_DateTime; }
    void SetDateTime(double Value);
    double Date() const;
    // The day of Value; the time stays.
    void SetDate(double Value);
    double Time() const;
    // The time of day of Value; the day stays.
    void SetTime(double Value);
    vcl::TDTDateFormat DateFormat() const { return m_DateFormat; }
    void SetDateFormat(vcl::TDTDateFormat Value);
    vcl::TDTDateMode DateMode() const { return m_DateMode; }
    void SetDateMode(vcl::TDTDateMode Value);
    vcl::TDateTimeKind Kind() const { return m_Kind; }
    void SetKind(vcl::TDateTimeKind Value);
    double MaxDate() const { return m_MaxDate; }
    void SetMaxDate(double Value);
    double MinDate() const { return m_MinDate; }
    void SetMinDate(double Value);

    TNotifyEvent OnChange;
    // The calendar opens and closes.
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    double clamped(double Value) const;
    // Takes Value (OnChange when it differs) and shows it.
    void setValue(double Value);
    void showValue();
    void applyDisplay();
    void applyRange();
    void edited(const QDateTime& Value);

    double m_DateTime = 0;
    vcl::TDTCalAlignment m_CalAlignment = vcl::TDTCalAlignment::dtaLeft;
    vcl::TDTDateFormat m_DateFormat = vcl::TDTDateFormat::dfShort;
    vcl::TDTDateMode m_DateMode = vcl::TDTDateMode::dmComboBox;
    vcl::TDateTimeKind m_Kind = vcl::TDateTimeKind::dtkDate;
    double m_MaxDate = 0;
    double m_MinDate = 0;
    bool m_Applying = false;
};

} // namespace korvanta
