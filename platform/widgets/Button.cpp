/*
 * Turns Qt's clicked signal into the virtual Click, which serves the form's modal result and
 * OnClick, and finds the button a form uses for Return or Esc.
 */
#include "widgets/Button.h"

#include "forms/CustomForm.h"
#include "menus/ActionLink.h"

namespace korvanta {

TButton::TButton(ComponentCore* Owner) : QPushButton(), ControlCore(*this, Owner, true) {
    // Return clicks the focused button, as in the class library.
    setAutoDefault(true);
    SetBounds(0, 0, 75, 25);
    connect(this, &QPushButton::clicked, this, [this] { Click(); });
}

TAction* TButton::Action() const {
    return ButtonAction(*this);
}

void TButton::SetAction(TAction* Value) {
    SetButtonAction(*this, Value);
}

void TButton::Click() {
    // The result goes to the form before OnClick, so a handler that sets the form's ModalResult
    // has the last word.
    if (m_ModalResult != 0)
        if (TCustomForm* form = ParentForm())
            form->SetModalResult(m_ModalResult);
    CallHandler("OnClick", OnClick, this);
}

TButton* FormDialogButton(const TCustomForm& Form, bool Cancel) {
    for (TButton* button : Form.findChildren<TButton*>()) {
        // Skips buttons of another form nested in this one; isVisibleTo can hold even while the
        // form itself is still hidden.
        if (button->ParentForm() != &Form || !button->isVisibleTo(const_cast<TCustomForm*>(&Form)) ||
            !button->isEnabled())
            continue;
        if (Cancel ? button->Cancel() : button->Default())
            return button;
    }
    return nullptr;
}

} // namespace korvanta
