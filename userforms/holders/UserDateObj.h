/*
 * Stores a date picker's date and its two limits as double values, all starting at 0. No code
 * written out in this class checks Date against MinDate and MaxDate. Besides the usual mouse, key
 * and focus programs there is OnCloseUp, which the edit and combo box holders do not have.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of date pickers (otDateTimePicker).
class TUserDateObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(double Date READ Date WRITE SetDate)
    Q_PROPERTY(double MinDate READ MinDate WRITE SetMinDate)
    Q_PROPERTY(double MaxDate READ MaxDate WRITE SetMaxDate)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnChange READ OnChange)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    Q_PROPERTY(korvanta::TProgram* OnCloseUp READ OnCloseUp)
    KORVANTA_STORED_FIELD(double, Date, 0)
    KORVANTA_STORED_FIELD(double, MinDate, 0)
    KORVANTA_STORED_FIELD(double, MaxDate, 0)
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnChange)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)
    KORVANTA_HOLDER_PROGRAM(OnCloseUp)

public:
    explicit TUserDateObj(TUserControl* Owner = nullptr);

    // Names the double property Date, so the default value of this holder is a number.
    AnsiString DefaultProperty() const override { return AnsiString("Date"); }

protected:
    // Lists date with the type text String although the Date property is a double, so code that
    // deals with both has to convert.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserDateObjBinding;
};

} // namespace korvanta
