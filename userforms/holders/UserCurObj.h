/*
 * Stores the number in a currency edit together with its limits, its display format and its
 * checking switches. Value, MinValue and MaxValue all start at 0, so a new holder has equal lower
 * and upper limits; no code written out in this class compares Value with them. The settings and
 * event programs come from macros, and a new setting needs a Q_PROPERTY line and a stored-field
 * line that agree in name and type.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of currency edits (otCurrency).
class TUserCurObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(double Value READ Value WRITE SetValue)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int DecimalPlaces READ DecimalPlaces WRITE SetDecimalPlaces)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(double MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(double MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(bool BeepOnError READ BeepOnError WRITE SetBeepOnError)
    Q_PROPERTY(bool CheckOnExit READ CheckOnExit WRITE SetCheckOnExit)
    Q_PROPERTY(korvanta::AnsiString DisplayFormat READ DisplayFormat WRITE SetDisplayFormat)
    Q_PROPERTY(bool UseUserFormat READ UseUserFormat WRITE SetUseUserFormat)
    Q_PROPERTY(bool ZeroEmpty READ ZeroEmpty WRITE SetZeroEmpty)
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
    KORVANTA_STORED_FIELD(double, Value, 0)
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(bool, AutoSelect, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(int, DecimalPlaces, 0)
    KORVANTA_STORED_FIELD(int, MaxLength, 0)
    KORVANTA_STORED_FIELD(double, MinValue, 0)
    KORVANTA_STORED_FIELD(double, MaxValue, 0)
    KORVANTA_STORED_FIELD(bool, BeepOnError, false)
    KORVANTA_STORED_FIELD(bool, CheckOnExit, false)
    KORVANTA_STORED_FIELD(AnsiString, DisplayFormat, {})
    KORVANTA_STORED_FIELD(bool, UseUserFormat, false)
    KORVANTA_STORED_FIELD(bool, ZeroEmpty, false)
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

public:
    // The kind otCurrency is fixed here for the life of the holder. CreateAutoFill() runs in the
    // constructor body, when the base part and the fields already exist.
    explicit TUserCurObj(TUserControl* Owner = nullptr);

    // The default is the number itself, a double, where the edit holder names its Text.
    AnsiString DefaultProperty() const override { return AnsiString("Value"); }

protected:
    // Adds no currency lines of its own, so settings such as DecimalPlaces or ZeroEmpty get no
    // line from this override.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserCurObjBinding;
};

} // namespace korvanta
