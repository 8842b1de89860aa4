#pragma once

#include "exchange/KorvantaFormHelper.h"

#include <functional>

// The user-form windows as the form helper sees them (IKorvantaFormWindows): the open windows
// oldest first with their exchanged forms, the designer's selection and closing. The main window
// sets one as the helper's Windows. Main thread only.
namespace korvanta {

class TKorvantaFormWindows : public IKorvantaFormWindows {
public:
    QList<QObject*> UserFormWindows() const override;
    // None for a window that shows no exchanged form.
    TKorvantaForm* FormOfWindow(QObject* Window) const override;
    // The window's marked control while its form is in design mode.
    QObject* SelectedObject(QObject* Window) const override;
    void CloseWindow(QObject* Window) override;
    void RepaintFormsPanel() override;

    // Repaints the forms panel; set by the main window that has one.
    std::function<void()> OnRepaintFormsPanel;
};

} // namespace korvanta
