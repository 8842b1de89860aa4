#include "exchange/KorvantaFormWindows.h"

#include "exchange/KorvantaForm.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

namespace korvanta {

QList<QObject*> TKorvantaFormWindows::UserFormWindows() const {
    QList<QObject*> result;
    for (TfrmMDIBericht* window : korvanta::UserFormWindows())
        result.append(window);
    return result;
}

TKorvantaForm* TKorvantaFormWindows::FormOfWindow(QObject* Window) const {
    const auto* window = qobject_cast<TfrmMDIBericht*>(Window);
    return window ? qobject_cast<TKorvantaForm*>(window->Bericht()) : nullptr;
}

QObject* TKorvantaFormWindows::SelectedObject(QObject* Window) const {
    const auto* window = qobject_cast<TfrmMDIBericht*>(Window);
    return window && window->Bericht() && window->Bericht()->EditMode() ? window->MarkObject.data() : nullptr;
}

void TKorvantaFormWindows::CloseWindow(QObject* Window) {
    if (auto* window = qobject_cast<TfrmMDIBericht*>(Window))
        window->Close();
}

void TKorvantaFormWindows::RepaintFormsPanel() {
    if (OnRepaintFormsPanel)
        OnRepaintFormsPanel();
}

} // namespace korvanta
