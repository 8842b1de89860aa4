#pragma once

// The form that counts as active (a drop-down pick form counts as the form whose edit opened it),
// the main window's MDI children, and the developer's resizing of the active form. Main thread only.
namespace korvanta {

class TCustomForm;

// A drop-down pick form (tree, chart, date picker, rich text): the form whose edit opened it, which
// also owns it. The pick forms of the extended controls implement it.
class IPickForm {
public:
    virtual ~IPickForm() = default;
    virtual TCustomForm* PickParentForm() const = 0;
};

class TScreenManager {
public:
    // Screen().ActiveForm(), or the parent form when that is a pick form.
    TCustomForm* ActiveForm() const;
    // The main window's MDI children; null and 0 without a main window.
    TCustomForm* GetMDIChildren(int I) const;
    int MDIChildCount() const;
    // The screen's active form is a pick form owned by aParentForm.
    bool IsPickerFromParent(const TCustomForm* aParentForm) const;
    // Asks for the active form's width, then its height ("Width", "Height"); when both are
    // confirmed, its size constraints go and it takes the two numbers (0 for a text that is none).
    void SetActiveFormPosition();
};

TScreenManager& ScreenManager();

} // namespace korvanta
