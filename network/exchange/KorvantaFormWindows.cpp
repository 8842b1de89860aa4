/*
 * Joins the form helper to the MDI windows that show user forms, in both directions. Through its
 * Windows interface the helper lists, queries and closes windows as plain QObject pointers, which
 * are cast back here, so a null or foreign pointer gives an empty answer. Through its
 * OnOpenFormWindow callback it has a window made, and that window gets the helper's handlers
 * before it is shown.
 */
#include "exchange/KorvantaFormWindows.h"

#include "exchange/KorvantaForm.h"
#include "exchange/KorvantaFormDesigner.h"
#include "model/UserForm.h"
#include "window/MDIBerichtFrm.h"

#include "core/Timer.h"

namespace korvanta {

QList<QObject*> TKorvantaFormWindows::UserFormWindows() const {
    QList<QObject*> result;
    // The qualified name picks the free function; without it the call would resolve to this
    // method.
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

QObject* OpenKorvantaFormWindow(TKorvantaForm* Form, bool Design) {
    if (!Form)
        return nullptr;
    TKorvantaFormHelper& helper = KorvantaFormHelper();
    // A null result, or an object that is not a TfrmMDIBericht, falls through to the making of a
    // new window.
    if (auto* open = qobject_cast<TfrmMDIBericht*>(helper.IsOpenUserForm(Form))) {
        open->Show();
        open->raise();
        open->activateWindow();
        // The call names no target mode, so it is made only while the form is out of edit mode.
        if (Design && !Form->EditMode())
            open->DoChangeEditMode();
        return open;
    }
    // The lambdas outlive this call and keep a copy of this pointer, so the helper must outlive
    // the window.
    TKorvantaFormHelper* h = &helper;
    auto* window = new TfrmMDIBericht(
        nullptr, Form, {}, {},
        [h](PInterPr I, const QString& Value, TAppContr& AWC, bool& Exists) {
            h->OnInterPrIfFormPropertyExist(I, Value, AWC, Exists);
        },
        [h](PInterPr I, const QString& Value, bool& Exists, TFuncTyp& R) {
            h->OnInterPrGetFormProperty(I, Value, Exists, R);
        },
        [h](PInterPr I, const QString& Wort, TAppContr& AWC) {
            return h->OnInterPrSetFormProperty(I, Wort, AWC);
        });
    window->OnFormActivate = [h](QObject* Sender) { h->OnFormActivate(Sender); };
    window->OnCheckValidationRouleFromField = [h](QObject*, TUserControl* Control, QString& ErrorText) {
        return h->OnCheckValidationRouleFromField(Control, ErrorText);
    };
    window->OnDeleteValidationFields = [h](QObject* Sender) { h->OnDeleteValidationFields(Sender); };
    window->OnReportSave = [h](QObject* Sender) { h->ReportOnReportSave(Sender); };
    // The window has written itself back into the form when it closes: the helper stores it, clears
    // the open flag and closes the designer's windows when no other form is designed.
    const auto formClose = window->OnClose;
    // The window's own handler had to be copied before this assignment: calling window->OnClose
    // from inside would enter this lambda again.
    window->OnClose = [h, window, formClose](QObject* Sender, vcl::TCloseAction& Action) {
        formClose(Sender, Action);
        h->BeforeClosedUserForm(window);
    };
    if (Design) {
        // Design mode once the window has started: its controls exist then.
        const TNotifyEvent start = window->TimerInitialisize->OnTimer();
        // The edit mode is tested when the timer fires, not now, because the start handler runs in
        // between.
        window->TimerInitialisize->SetOnTimer([window, start](QObject* Sender) {
            if (start)
                start(Sender);
            if (window->Bericht() && !window->Bericht()->EditMode())
                window->DoChangeEditMode();
        });
    }
    // Set before the repaint below, so that the panel can already show the form as open.
    Form->IsOpen = true;
    window->Show();
    if (helper.Windows)
        helper.Windows->RepaintFormsPanel();
    // The program centre lists the forms whose windows are open.
    RefreshProgramCentreForms();
    // This runs while the window is being destroyed, so the lambda captures nothing of it.
    QObject::connect(window, &QObject::destroyed, [] { RefreshProgramCentreForms(); });
    return window;
}

void InstallKorvantaFormWindows() {
    KorvantaFormHelper().OnOpenFormWindow = [](TKorvantaForm* Form, bool Design) {
        OpenKorvantaFormWindow(Form, Design);
    };
}

void RemoveKorvantaFormWindows() {
    // Windows already open keep working, as their handlers hold the helper itself.
    KorvantaFormHelper().OnOpenFormWindow = nullptr;
}

} // namespace korvanta
