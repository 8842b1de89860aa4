#pragma once

#include "ControlUtils.h"
#include "DropDownEdit.h"
#include "text/AnsiString.h"

#include <QPointer>

class QTimer;

namespace korvanta {

class TfrmComboMonthCalender;

// A date edit (or, in DateTimeModeTime, a time edit) whose drop-down is the month calendar
// (ComboMonthCalender.h). Leaving it completes digits typed without separators ("0503" is the 5th
// of March of this year, "0930" 09:30) and, for dates, checks MinDate and MaxDate: a date outside
// brings back the text the edit was entered with, a text that reads as no date stays, beeps and is
// written to the trace. Up and Down (and the wheel) step the day, month or year under the caret
// inside the limits. The calendar is created at a drop-down, hidden when it closes and freed
// 300 ms later; a drop-down while one is open or closing does nothing. A form closes an open
// calendar through CollapseDroppedDownEdits; SetControlDateSilent sets the date (the time in time
// mode) without OnChange.
class TDateTimeEdit : public TCustomDropDownEdit, public IDroppedDownEdit {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(double Time READ Time WRITE SetTime)
    Q_PROPERTY(bool ValidateOnExit READ ValidateOnExit WRITE SetValidateOnExit)
    Q_PROPERTY(double MaxDate READ MaxDate WRITE SetMaxDate)
    Q_PROPERTY(double MinDate READ MinDate WRITE SetMinDate)
    Q_PROPERTY(bool BeepOnError READ BeepOnError WRITE SetBeepOnError)
    Q_PROPERTY(bool WantWheelMouse READ WantWheelMouse WRITE SetWantWheelMouse)
    Q_PROPERTY(korvanta::TDateTimeEdit::TDateTimeMode DateTimeMode READ DateTimeMode WRITE SetDateTimeMode)
    Q_PROPERTY(korvanta::AnsiString TimeFormat READ TimeFormat WRITE SetTimeFormat)

public:
    enum TDateTimeMode { DateTimeModeDate, DateTimeModeTime };
    Q_ENUM(TDateTimeMode)

    explicit TDateTimeEdit(ComponentCore* Owner = nullptr);
    ~TDateTimeEdit() override;

    // 0 for an empty text or one that reads as no date; writing shows the short date form.
    double Date() const;
    void SetDate(double Value);
    // 0 for a text that reads as no time; writing shows "hh:nn".
    double Time() const;
    void SetTime(double Value);
    bool ValidateOnExit() const { return FValidateOnExit; }
    void SetValidateOnExit(bool Value) { FValidateOnExit = Value; }
    // 0 or less: no upper limit. A value below MinDate is ignored.
    double MaxDate() const { return FMaxDate; }
    void SetMaxDate(double Value);
    // 0: no lower limit. A value above MaxDate is ignored (so is a positive one while MaxDate is 0).
    double MinDate() const { return FMinDate; }
    void SetMinDate(double Value);
    bool BeepOnError() const { return FBeepOnError; }
    void SetBeepOnError(bool Value) { FBeepOnError = Value; }
    bool WantWheelMouse() const { return FWantWheelMouse; }
    void SetWantWheelMouse(bool Value) { FWantWheelMouse = Value; }
    TDateTimeMode DateTimeMode() const { return FDateTimeMode; }
    void SetDateTimeMode(TDateTimeMode Value) { FDateTimeMode = Value; }
    AnsiString TimeFormat() const { return FTimeFormat; }
    void SetTimeFormat(const AnsiString& Value) { FTimeFormat = Value; }

    // The text reads as a date after 30.12.1899 (as it stands, or completed).
    bool DateOk() const;
    bool DateOkEx() const;
    // The date of the completed text; -1 when it reads as none.
    double PrepareDate() const;
    // The text reads as a time after midnight (as it stands, or completed).
    bool TimeOk() const;
    bool TimeOkEx() const;
    double PrepareTime() const;

    void DropDown() override;
    // Closes a shown calendar as if it had lost the activation.
    void Collapsed() override;
    // The calendar shown or not yet freed.
    bool DroppedDown() const override { return FDropped; }
    // The calendar form while it lives; owned by the edit until it is freed.
    TfrmComboMonthCalender* Calendar() const { return FCalendar; }

protected:
    bool DoKeyDown(std::uint16_t& Key, vcl::TShiftState Shift) override;
    void focusOutEvent(QFocusEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void InitCalendar();
    void FreeComboMonthCalender();
    void OnTimer();
    void ValidateMinMax();
    void DoIncDecDelta(bool DoInc);
    void OnComboMonthCalenderTake(double aDate);
    void OnComboMonthCalenderAbort();
    void OnComboMonthCalenderDeactivate();
    void validateText();

    bool FValidateOnExit = true;
    double FMaxDate = 0;
    double FMinDate = 0;
    bool FBeepOnError = true;
    bool FWantWheelMouse = true;
    TDateTimeMode FDateTimeMode = DateTimeModeDate;
    AnsiString FTimeFormat = AnsiString("hh:nn");
    bool FDropped = false;
    quint32 FClosedTick = 0;
    QPointer<TfrmComboMonthCalender> FCalendar;
    QTimer* FFreeTimer = nullptr;
};

// The short date form of the format settings.
QString ShortDateText(double Date);

} // namespace korvanta
