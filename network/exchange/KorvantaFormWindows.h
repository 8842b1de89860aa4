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

// Opens Form's user-form window, or brings its open one to the front. The window runs the form
// (module, controls, auto fill) with the helper's script objects, window activation, validation
// and closing: at its close the helper stores the form (BeforeClosedUserForm). Design switches the
// started window into design mode (the edit password is asked; the designer's tool windows follow
// through message 1524). The form's open flag is set while the window lives; the panel shows it.
// The window belongs to nobody and frees itself when it closes. Null when Form is null.
QObject* OpenKorvantaFormWindow(TKorvantaForm* Form, bool Design);

// Binds the helper's OnOpenFormWindow to OpenKorvantaFormWindow; called by the client's start.
void InstallKorvantaFormWindows();
// Unbinds it.
void RemoveKorvantaFormWindows();

} // namespace korvanta
