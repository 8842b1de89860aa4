/*
 * Keeps the number, its limits, the editing options and the event programs of a spin edit as Qt
 * properties. Every stored value comes from KORVANTA_STORED_FIELD and every event from
 * KORVANTA_HOLDER_PROGRAM, so the class has no hand-written setter. Value, MinValue and MaxValue
 * are int, while Increment is double: 0.5 fits in Increment, but Value cannot hold the half step.
 * All four start at 0 and are declared one by one, with nothing in the declarations that ties
 * Value to its limits. Each switch starts false, so AutoSelect, ArrowKeys and EditorEnabled are
 * off until something sets them.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of spin edits (otRXSpin).
class TUserSpinObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE SetAutoSize)
    Q_PROPERTY(korvanta::vcl::TAlignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE SetAutoSelect)
    Q_PROPERTY(korvanta::vcl::TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(double Increment READ Increment WRITE SetIncrement)
    Q_PROPERTY(bool ArrowKeys READ ArrowKeys WRITE SetArrowKeys)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE SetEditorEnabled)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE SetMaxLength)
    Q_PROPERTY(int MinValue READ MinValue WRITE SetMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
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
    KORVANTA_STORED_FIELD(int, Value, 0)
    KORVANTA_STORED_FIELD(bool, AutoSize, false)
    KORVANTA_STORED_FIELD(vcl::TAlignment, Alignment, vcl::TAlignment::taLeftJustify)
    KORVANTA_STORED_FIELD(bool, AutoSelect, false)
    KORVANTA_STORED_FIELD(vcl::TBorderStyle, BorderStyle, vcl::TBorderStyle::bsNone)
    KORVANTA_STORED_FIELD(double, Increment, 0)
    KORVANTA_STORED_FIELD(bool, ArrowKeys, false)
    KORVANTA_STORED_FIELD(bool, EditorEnabled, false)
    KORVANTA_STORED_FIELD(int, MaxLength, 0)
    KORVANTA_STORED_FIELD(int, MinValue, 0)
    KORVANTA_STORED_FIELD(int, MaxValue, 0)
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
    // The default argument makes this the default constructor too; a holder built that way has a
    // null owner. Being explicit, it does not convert a TUserControl pointer silently.
    explicit TUserSpinObj(TUserControl* Owner = nullptr);

    // Gives the name of the Value property as text. A rename of that property has to be repeated
    // here, since the compiler does not link the two.
    AnsiString DefaultProperty() const override { return AnsiString("Value"); }

protected:
    // Adds no entries for the spin edit's own properties, so a new member that should be listed
    // for it alone needs a line in this method.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserSpinObjBinding;
};

} // namespace korvanta
