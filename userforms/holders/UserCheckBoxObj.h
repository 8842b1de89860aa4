/*
 * Holds a check box's settings as Qt properties over stored fields, apart from the control on
 * screen. Checked is the one setting without a field: it is worked out from State, so the two
 * cannot disagree. The event programs have no WRITE accessor, so a caller can work on the program
 * object but cannot put another in its place through the property.
 */
#pragma once

#include "holders/HolderProgram.h"
#include "model/UserBaseObj.h"

namespace korvanta {

// The property holder of check boxes (otCheckBox).
class TUserCheckBoxObj : public TUserBaseObj {
    Q_OBJECT
    Q_PROPERTY(bool Transparent READ Transparent WRITE SetTransparent)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)
    Q_PROPERTY(bool Checked READ Checked WRITE SetChecked)
    Q_PROPERTY(korvanta::vcl::TCheckBoxState State READ State WRITE SetState)
    Q_PROPERTY(bool ToggleByReturn READ ToggleByReturn WRITE SetToggleByReturn)
    Q_PROPERTY(bool Ctl3D READ Ctl3D WRITE SetCtl3D)
    Q_PROPERTY(korvanta::AnsiString ActionName READ ActionName WRITE SetActionName)
    Q_PROPERTY(korvanta::TProgram* OnClick READ OnClick)
    Q_PROPERTY(korvanta::TProgram* OnDblClick READ OnDblClick)
    Q_PROPERTY(korvanta::TProgram* OnKeyDown READ OnKeyDown)
    Q_PROPERTY(korvanta::TProgram* OnKeyPress READ OnKeyPress)
    Q_PROPERTY(korvanta::TProgram* OnKeyUp READ OnKeyUp)
    Q_PROPERTY(korvanta::TProgram* OnMouseDown READ OnMouseDown)
    Q_PROPERTY(korvanta::TProgram* OnMouseMove READ OnMouseMove)
    Q_PROPERTY(korvanta::TProgram* OnMouseUp READ OnMouseUp)
    Q_PROPERTY(korvanta::TProgram* OnEnter READ OnEnter)
    Q_PROPERTY(korvanta::TProgram* OnExit READ OnExit)
    KORVANTA_STORED_FIELD(bool, Transparent, false)
    KORVANTA_STORED_FIELD(AnsiString, Caption, {})
    KORVANTA_STORED_FIELD(vcl::TCheckBoxState, State, vcl::TCheckBoxState::cbUnchecked)
    KORVANTA_STORED_FIELD(bool, ToggleByReturn, true)
    KORVANTA_STORED_FIELD(bool, Ctl3D, false)
    KORVANTA_STORED_FIELD(AnsiString, ActionName, {})
    KORVANTA_HOLDER_PROGRAM(OnClick)
    KORVANTA_HOLDER_PROGRAM(OnDblClick)
    KORVANTA_HOLDER_PROGRAM(OnKeyDown)
    KORVANTA_HOLDER_PROGRAM(OnKeyPress)
    KORVANTA_HOLDER_PROGRAM(OnKeyUp)
    KORVANTA_HOLDER_PROGRAM(OnMouseDown)
    KORVANTA_HOLDER_PROGRAM(OnMouseMove)
    KORVANTA_HOLDER_PROGRAM(OnMouseUp)
    KORVANTA_HOLDER_PROGRAM(OnEnter)
    KORVANTA_HOLDER_PROGRAM(OnExit)

public:
    explicit TUserCheckBoxObj(TUserControl* Owner = nullptr);

    // Has to match a property name declared above; renaming the property there does not make this
    // string fail to compile.
    AnsiString DefaultProperty() const override { return AnsiString("Checked"); }

    // No value of its own: State is cbChecked. Setting it sets State and always notifies.
    bool Checked() const { return FState == vcl::TCheckBoxState::cbChecked; }
    // A State that is neither cbChecked nor cbUnchecked reads as false through Checked(), so
    // writing that false back turns it into cbUnchecked.
    void SetChecked(const bool& Value);

protected:
    // Puts the shared members first and actionname after them.
    void AppendOwnMemberLines(QStringList& Strings) const override;

private:
    // Stores what the control holds without change notification.
    friend class TUserCheckBoxObjBinding;
};

} // namespace korvanta
