// The designer glue: the tool windows' actions and small status-bar buttons, and the windows
// opened and commanded through the window hub.
#include "designer/UserFormsAppManager.h"

#include "designer/AusrichtenFrm.h"
#include "designer/ControlManager.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/PropertyEditorManager.h"
#include "designer/SynEditOptionsFrm.h"
#include "inputs/BitBtnEx.h"
#include "model/UserForm.h"
#include "model/UserForms.h"
#include "window/MDIBerichtFrm.h"

#include "ActionButtons.h"
#include "ActionUtils.h"
#include "ImageManagerUtils.h"
#include "WindowManager.h"
#include "core/ActionList.h"
#include "drawing/CustomImageList.h"
#include "forms/Application.h"
#include "interpreter/InterCommands.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/PageControl.h"
#include "widgets/StatusBar.h"

namespace korvanta::userforms {

namespace {

// Compares the whole text, not a prefix: "tfrmeigenschaften" matches "TfrmEigenschaften",
// "TfrmEigenschaftenX" does not. Name is read as Latin-1.
bool appManagerIs(const AnsiString& Text, const char* Name) {
    return Text.toQString().compare(QLatin1String(Name), Qt::CaseInsensitive) == 0;
}

// The small buttons: 13 pixels square, 4 from the status bar's top, 2 from the panel's left edge.
constexpr int MiniButtonSize = 13;
constexpr int MiniButtonTop = 4;
// Three buttons side by side after the 2 pixel margin need 2 + 3 * 13 = 41 pixels, which leaves 17
// free in the panel.
constexpr int MiniButtonsPanelWidth = 58;
constexpr int MiniButtonsGonePanelWidth = 10;

} // namespace

// The instance is created at the first call and lives until the program ends.
TUserFormsAppManager& UserFormsAppManager() {
    static TUserFormsAppManager manager;
    return manager;
}

TUserFormsAppManager::TUserFormsAppManager() = default;

// The key hook must not outlive the manager, so it is removed here even if the host did not do so.
TUserFormsAppManager::~TUserFormsAppManager() {
    RemoveKeyHook();
}

// Has to run before the tool windows are used, as ParentForm becomes their owner and the owner of
// the small buttons.
void TUserFormsAppManager::Initialisize(TCustomForm* aParentForm, TActionList* aActionList,
                                        TUserForms* aUserForms) {
    ParentForm = aParentForm;
    ActionList = aActionList;
    UserForms = aUserForms;
    // Actions of an earlier call go first, so that no two actions of the same name remain. On the
    // first call, or when the former actions have already been destroyed, the pointers are null
    // and delete does nothing.
    for (const QPointer<TActionEx>& action : {actShowEigenschaften, actShowKomponenten, actShowAusrichten})
        delete action.data();
    TActionManager& manager = ActionManager();
    // The three actions differ only in name, texts, picture and handler. Execute is captured by
    // value because the inner lambda lives on in the action after make has returned.
    const auto make = [&](const char* Name, const char* Caption, const char* Hint, int ImageIndex,
                          void (TUserFormsAppManager::*Execute)(QObject*)) {
        return manager.CreateAction(
            aParentForm, aActionList, QString::fromUtf8(Caption), QString::fromUtf8(Hint), 0, ImageIndex,
            [this, Execute](QObject* Sender) { (this->*Execute)(Sender); }, nullptr,
            QString::fromLatin1(Name), false, false);
    };
    actShowEigenschaften = make("actShowEigenschaften", "Eigenschaften", "Eigenschaften-Editor anzeigen",
                                ImageIndexOptionen, &TUserFormsAppManager::actShowEigenschaftenExecute);
    actShowKomponenten = make("actShowKomponenten", "Komponenten", "Komponenten-Fenster anzeigen",
                              ImageIndexPaletteButton, &TUserFormsAppManager::actShowKomponentenExecute);
    actShowAusrichten = make("actShowAusrichten", "Ausrichten", "Ausrichten-Fenster anzeigen", ImageIndexLeft,
                             &TUserFormsAppManager::actShowAusrichtenExecute);
}

void TUserFormsAppManager::InitialisizeCommands() {
    InterCommands().LoadTextFile(MyAppSystemFolder + QStringLiteral("/Commands.txt"));
}

// The new window is not kept in a field: callers fetch it again through frmEigenschaften(), and
// ParentForm owns it. A second call finds it and leaves its settings alone.
void TUserFormsAppManager::InitialisizefrmEigenschaften() {
    if (frmEigenschaften())
        return;
    auto* inspector = new TfrmEigenschaften(ParentForm);
    inspector->Berichte = UserForms;
    inspector->IsReadOnly = false;
    // Both lookups ask ControlManager() at the moment of the call and capture nothing, so they do
    // not depend on this manager or on the state at creation.
    inspector->OnFindImageListOverName = [](QObject* Control, const QString& Name) -> QObject* {
        return ControlManager().OnFindImageListOverName(Control, Name);
    };
    inspector->OnFindActionOverName = [](QObject* Component, const QString& Name) -> QObject* {
        return ControlManager().OnFindActionOverName(Component, Name);
    };
}

// Gives the property editors the same image list lookup as the inspector has. Setting it again
// simply replaces the handler with an equal one, so it may run at every opening.
void TUserFormsAppManager::bindRowManagerImageLists() {
    PropertyEditorManager().OnFindImageListOverName = [](QObject* Control, const QString& Name) -> QObject* {
        return ControlManager().OnFindImageListOverName(Control, Name);
    };
}

// --- the window hub ---

void TUserFormsAppManager::OnOpenWindow(ComponentCore*, const AnsiString& WindowClass) {
    // Window classes are told apart by name only; the owner argument is not used, and the windows
    // get their owner from the main form or ParentForm.
    if (appManagerIs(WindowClass, "TfrmMDIProgramCenter")) {
        openProgramCenter();
    } else if (appManagerIs(WindowClass, "TfrmEigenschaften")) {
        openInspector();
    } else if (appManagerIs(WindowClass, "TfrmSynEditOptions")) {
        // Unlike the other two windows this dialog is created anew for each request; ShowModal
        // blocks until it closes, and Release then gives it up.
        auto* dialog = new TfrmSynEditOptions(Application().MainForm());
        dialog->ShowModal();
        dialog->Release();
    }
}

void TUserFormsAppManager::openProgramCenter() {
    TUserForms* forms = nullptr;
    QString appName;
    // Without a handler the program centre opens with a null form list and an empty application
    // name.
    if (OnGetProgrammCenterInfos)
        OnGetProgrammCenterInfos(this, forms, appName);
    // FProgramCenter is a QPointer and turns null when the window is destroyed, so a closed and
    // destroyed centre is created again while a living one is reused with fresh values.
    if (!FProgramCenter)
        FProgramCenter = new TfrmMDIProgramCenter(Application().MainForm());
    FProgramCenter->ApplicationName = appName;
    FProgramCenter->OnFillApplicationEvents = OnFillApplicationEvents;
    FProgramCenter->OnCreateProgramSource = OnCreateProgramSource;
    FProgramCenter->OnRunModul = OnRunModul;
    FProgramCenter->Berichte = forms;
    // An MDI child is not shown explicitly here; OpenNode below runs in either case.
    if (FProgramCenter->FormStyle() != vcl::TFormStyle::fsMDIChild)
        FProgramCenter->Show();
    // The cast gives null when the hub's Program1 is not a TProgram, and OpenNode is then called
    // with null for the program.
    FProgramCenter->OpenNode(WindowManager().Control1,
                             qobject_cast<TProgram*>(WindowManager().Program1.data()));
}

// Always ends with the inspector shown, where actShowEigenschaftenExecute would hide a visible
// one. The object names are filled before the rows of the hub's current control.
void TUserFormsAppManager::openInspector() {
    InitialisizefrmEigenschaften();
    TfrmEigenschaften* inspector = frmEigenschaften();
    inspector->Show();
    inspector->FillCboWithObjectNames();
    inspector->FillTv(WindowManager().Control1, true);
    // The property grid takes the focus only when its page is in front; on another page the focus
    // is left alone.
    if (inspector->PageControl1->ActivePage() == inspector->TabSheetEigenschaften)
        inspector->TVEigenschaften->setFocus();
    bindRowManagerImageLists();
}

void TUserFormsAppManager::OnExecuteWindow(ComponentCore*, const AnsiString& WindowClass,
                                           const AnsiString& Command) {
    // Window class and command must both match; any other pair is ignored. A refresh does not open
    // the program centre, it reaches only one that exists.
    if (appManagerIs(WindowClass, "TfrmMDIProgramCenter") &&
        appManagerIs(Command, "RefreshProgrammingCenter")) {
        if (FProgramCenter)
            FProgramCenter->RefreshProgrammingCenter();
    } else if (appManagerIs(WindowClass, "TfrmMDIBericht") && appManagerIs(Command, "CangeSelectObject")) {
        // Senders have to use the spelling "CangeSelectObject", case aside. If Control1 is no
        // TfrmMDIBericht the cast gives null, and ChangeActiveFrameSelectObject returns at once.
        ChangeActiveFrameSelectObject(qobject_cast<TfrmMDIBericht*>(WindowManager().Control1.data()));
    }
}

// Never creates the inspector: without one, a change of selection costs nothing. The component
// tree is filled before the marked control is selected in it, as the selection needs its entry to
// be there.
void TUserFormsAppManager::ChangeActiveFrameSelectObject(TfrmMDIBericht* Window) {
    TfrmEigenschaften* inspector = frmEigenschaften();
    if (!Window || !inspector)
        return;
    inspector->FillCboWithObjectNames();
    inspector->FillTv(Window->MarkObject, true);
    inspector->FillTvKomponenten(Window->MarkObject);
    inspector->SelectTVKomponentenControl(Window->MarkObject);
}

void TUserFormsAppManager::ChangeUserFormList(TUserForms* List) {
    if (!List)
        return;
    // The comparison spares a refill when the window already shows this list.
    if (FProgramCenter && FProgramCenter->Berichte != List)
        FProgramCenter->ChangeUserFormList(List);
    TfrmEigenschaften* inspector = frmEigenschaften();
    if (inspector && inspector->Berichte != List) {
        inspector->Berichte = List;
        inspector->FillCboWithObjectNames();
        // The rows are filled for no control, so that the inspector does not go on showing one
        // from the former list.
        inspector->FillTv(nullptr, true);
    }
}

// --- the three tool windows ---

void TUserFormsAppManager::toggle(TCustomForm* Window, TActionEx* Action) {
    // The window's visibility decides, not the action's Checked. If the user has closed the window
    // himself, Checked may still be true, yet the next click shows the window again and both
    // agree.
    const bool show = !Window->Visible();
    if (show)
        Window->Show();
    else
        Window->Hide();
    if (Action)
        Action->SetChecked(show);
    // Comes after SetChecked, because the button copies its state from the action.
    SetActionButtonPressed(Action);
}

// The inspector must exist before toggle, which uses the window without a null test.
void TUserFormsAppManager::actShowEigenschaftenExecute(QObject*) {
    InitialisizefrmEigenschaften();
    toggle(frmEigenschaften(), actShowEigenschaften);
    bindRowManagerImageLists();
}

void TUserFormsAppManager::actShowKomponentenExecute(QObject*) {
    // The pointer from new is dropped on purpose of ownership: ParentForm deletes the window, and
    // frmKomponenten() returns it from then on.
    if (!frmKomponenten())
        new TfrmKomponenten(ParentForm);
    toggle(frmKomponenten(), actShowKomponenten);
}

void TUserFormsAppManager::actShowAusrichtenExecute(QObject*) {
    if (!frmAusrichten())
        new TfrmAusrichten(ParentForm);
    toggle(frmAusrichten(), actShowAusrichten);
}

int TUserFormsAppManager::GetMDIBerichteIsEditModeCount() const {
    // The qualified name reaches the free function. Without korvanta:: the name would resolve to
    // this method, which would call itself without end.
    return korvanta::GetMDIBerichteIsEditModeCount();
}

// --- the small status-bar buttons ---

TBitBtn* TUserFormsAppManager::SetActionButtonPressed(TActionEx* Action) {
    // A button of another class than TBitBtnEx counts as none, and the action's state is then not
    // shown anywhere here.
    auto* button = qobject_cast<TBitBtnEx*>(GetActionBitBtnOverAction(ParentForm, Action));
    if (!button)
        return nullptr;
    button->SetDown(Action->Checked());
    // Drawn pressed while its window shows.
    button->setChecked(Action->Checked());
    return button;
}

void TUserFormsAppManager::CreateMiniStatusbarButtons(TStatusBar* StatusBar, int PanelIndex) {
    if (!StatusBar || !actShowEigenschaften || !actShowKomponenten || !actShowAusrichten)
        return;
    int left = StatusBar->Left() + 2;
    // For a later panel the widths of the panels before it are added, each with 3 pixels for the
    // gap. With PanelIndex 2 and widths of 100 and 50 the first button starts at Left() + 103 + 53
    // = Left() + 156. An index past the last panel stops at the end of the list.
    if (PanelIndex >= 1) {
        left = StatusBar->Left();
        for (int i = 0; i < PanelIndex && i < StatusBar->Panels()->Count(); ++i)
            left += StatusBar->Panels()->Items(i)->Width() + 3;
    }
    const std::pair<TActionEx*, int> buttons[] = {{actShowEigenschaften, ImageIndex8Eigenschaften},
                                                  {actShowKomponenten, ImageIndex8Komponenten},
                                                  {actShowAusrichten, ImageIndex8Ausrichten}};
    // With PanelIndex 0 and no buttons yet, the three land at Left() + 2, + 15 and + 28.
    for (const auto& [action, glyph] : buttons) {
        if (!GetActionBitBtnOverAction(ParentForm, action)) {
            auto* button = new TBitBtnEx(ParentForm);
            button->SetParent(StatusBar);
            button->SetBounds(left, MiniButtonTop, MiniButtonSize, MiniButtonSize);
            button->SetAction(action);
            button->TakeImage(MiniButtonGlyphs, glyph);
            button->SetCenterImage(true);
            // Cleared after SetAction, which links the button to the action and its caption.
            button->SetText(QString());
            button->SetShowHint(true);
            button->setCheckable(true);
            button->setFocusPolicy(Qt::NoFocus);
            // Only the glyph: the action's link puts the caption back at every change of the action.
            connect(action, &TAction::Changed, button, [button] { button->SetText(QString()); });
            left += MiniButtonSize;
        }
        // Also done for an action that already had its button, since SetStatusbarMiniButtonsDown
        // updates buttons of visible actions only.
        action->SetVisible(true);
    }
    // An index outside the panels, such as -1, changes no width, but the buttons are created all
    // the same.
    if (PanelIndex >= 0 && PanelIndex < StatusBar->Panels()->Count())
        StatusBar->Panels()->Items(PanelIndex)->SetWidth(MiniButtonsPanelWidth);
}

// Only the buttons are deleted; the actions stay, so CreateMiniStatusbarButtons can build new
// buttons for them later. An action without a button yields null, which delete ignores.
void TUserFormsAppManager::DestroyMiniStatusbarButtons(TStatusBar* StatusBar, int PanelIndex) {
    for (const QPointer<TActionEx>& action : {actShowEigenschaften, actShowKomponenten, actShowAusrichten})
        if (action)
            delete GetActionBitBtnOverAction(ParentForm, action);
    if (StatusBar && PanelIndex >= 0 && PanelIndex < StatusBar->Panels()->Count())
        StatusBar->Panels()->Items(PanelIndex)->SetWidth(MiniButtonsGonePanelWidth);
}

// Brings actions and buttons back in line with the windows when these were shown or hidden by
// another way than toggle.
void TUserFormsAppManager::SetStatusbarMiniButtonsDown() {
    const std::pair<TActionEx*, TCustomForm*> windows[] = {{actShowEigenschaften, frmEigenschaften()},
                                                           {actShowKomponenten, frmKomponenten()},
                                                           {actShowAusrichten, frmAusrichten()}};
    for (const auto& [action, window] : windows) {
        if (!action)
            continue;
        // A window that has not been created yet counts as hidden, so its action is unchecked and
        // no window is created for the test.
        action->SetChecked(window && window->Visible());
        if (action->Visible())
            SetActionButtonPressed(action);
    }
}

} // namespace korvanta::userforms
