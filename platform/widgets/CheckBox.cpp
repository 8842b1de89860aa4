/*
 * Maps the class library's check box onto QCheckBox, which itself holds the state and the tristate
 * flag, so they are read from it and not stored twice. Changes by click or by code meet in the
 * stateChanged signal, the one place that raises OnClick.
 */
#include "widgets/CheckBox.h"

#include "menus/ActionLink.h"

namespace korvanta {

TCheckBox::TCheckBox(ComponentCore* Owner) : QCheckBox(), ControlCore(*this, Owner, true) {
    SetBounds(0, 0, 97, 17);
    connect(this, &QCheckBox::stateChanged, this, [this] { CallHandler("OnClick", OnClick, this); });
    // The base constructor cannot reach this override, as virtual calls there stop at the base, so
    // it is run here.
    TCheckBox::ApplyColor();
}

void TCheckBox::ApplyColor() {
    ControlCore::ApplyColor();
    setAutoFillBackground(!ParentColor());
}

TAction* TCheckBox::Action() const {
    return ButtonAction(*this);
}

void TCheckBox::SetAction(TAction* Value) {
    SetButtonAction(*this, Value);
}

void TCheckBox::SetAlignment(vcl::TAlignment Value) {
    m_Alignment = Value;
    setLayoutDirection(Value == vcl::TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
}

void TCheckBox::SetAllowGrayed(bool Value) {
    // Cleared first, since turning tristate off alone would leave the box grayed; the change
    // raises OnClick.
    if (!Value && State() == vcl::TCheckBoxState::cbGrayed)
        setCheckState(Qt::Unchecked);
    setTristate(Value);
}

vcl::TCheckBoxState TCheckBox::State() const {
    switch (checkState()) {
    case Qt::Checked:
        return vcl::TCheckBoxState::cbChecked;
    case Qt::PartiallyChecked:
        return vcl::TCheckBoxState::cbGrayed;
    default:
        return vcl::TCheckBoxState::cbUnchecked;
    }
}

void TCheckBox::SetState(vcl::TCheckBoxState Value) {
    if (Value == vcl::TCheckBoxState::cbGrayed)
        setTristate(true);
    setCheckState(Value == vcl::TCheckBoxState::cbChecked  ? Qt::Checked
                  : Value == vcl::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                           : Qt::Unchecked);
}

} // namespace korvanta
