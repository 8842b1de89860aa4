/*
 * Builds grouped push buttons on QToolButton's checked state. Clicks arrive in nextCheckState and
 * code in SetDown; both check this button and then uncheck the rest through forGroup, which finds
 * the members anew among the parent's controls, so no group list has to be maintained.
 */
#include "widgets/SpeedButton.h"

#include "menus/ActionLink.h"

namespace korvanta {

TSpeedButton::TSpeedButton(ComponentCore* Owner)
    : QToolButton(), ControlCore(*this, Owner, false), ButtonGlyph(static_cast<QToolButton&>(*this)) {
    setFocusPolicy(Qt::NoFocus);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    SetBounds(0, 0, 23, 22);
    connect(this, &QToolButton::clicked, this, [this] { CallHandler("OnClick", OnClick, this); });
}

TAction* TSpeedButton::Action() const {
    return ButtonAction(*this);
}

void TSpeedButton::SetAction(TAction* Value) {
    SetButtonAction(*this, Value);
}

template <class F> void TSpeedButton::forGroup(F&& Action) const {
    if (m_GroupIndex == 0 || !Parent())
        return;
    for (int i = 0; i < Parent()->ControlCount(); ++i)
        if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
            other && other != this && other->m_GroupIndex == m_GroupIndex)
            Action(*other);
}

void TSpeedButton::SetAllowAllUp(bool Value) {
    m_AllowAllUp = Value;
    forGroup([Value](TSpeedButton& other) { other.m_AllowAllUp = Value; });
}

void TSpeedButton::SetDown(bool Value) {
    if (m_GroupIndex == 0)
        Value = false;
    if (Value == isChecked() || (isChecked() && !m_AllowAllUp))
        return;
    setChecked(Value);
    // The others are unchecked directly, as their own SetDown would refuse while AllowAllUp is
    // false.
    if (Value)
        forGroup([](TSpeedButton& other) { other.setChecked(false); });
}

void TSpeedButton::SetGroupIndex(int Value) {
    m_GroupIndex = Value;
    setCheckable(Value != 0);
    if (Value == 0)
        setChecked(false);
}

// Qt calls this before it emits clicked, so OnClick sees the new state. With GroupIndex 0 the
// button is not checkable and Qt ignores setChecked(true).
void TSpeedButton::nextCheckState() {
    if (!isChecked()) {
        setChecked(true);
        forGroup([](TSpeedButton& other) { other.setChecked(false); });
    } else if (m_AllowAllUp) {
        setChecked(false);
    }
}

void TSpeedButton::ApplyGlyph() {
    ButtonGlyph::ApplyGlyph();
    // Qt has no style with the text above the icon, so both vertical layouts take the same one.
    setToolButtonStyle(Layout() == vcl::TButtonLayout::blGlyphTop ||
                               Layout() == vcl::TButtonLayout::blGlyphBottom
                           ? Qt::ToolButtonTextUnderIcon
                           : Qt::ToolButtonTextBesideIcon);
}

} // namespace korvanta
