/*
 * Connects the designer glue to the host. StartFormDesigner fills the callbacks of the window hub,
 * the event hub and the glue, initialises the glue and then enters one shared
 * TKorvantaFormDesigner as the helper's Designer; StopFormDesigner takes the callbacks and that
 * entry out again. The methods of TKorvantaFormDesigner hold no state: they pass requests on to
 * the glue or to a tool window that is looked up for each call. The program centre's trees are
 * filled on the glue's request by fillProgramCentre, which gets the open forms from the helper's
 * window list.
 */
#include "exchange/KorvantaFormDesigner.h"

#include "designer/AusrichtenFrm.h"
#include "designer/ComponentEditorOpeners.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/MDIProgramCenterFrm.h"
#include "designer/UserFormsAppManager.h"
#include "model/UserForm.h"

#include "EventHandlerUtils.h"
#include "ImageManagerUtils.h"
#include "WindowManager.h"
#include "forms/CustomForm.h"
#include "interpreter/InterCommands.h"
#include "runtime/ApplicationUtils.h"
#include "tree/VirtualStringTree.h"
#include "widgets/StatusBar.h"

#include <QTimer>

#include <algorithm>

namespace korvanta {

namespace {

using userforms::UserFormsAppManager;

// Looks the window up on each call instead of keeping a pointer, so a window that has gone is not
// used again. Null means there is none at the moment, and the callers have to test for it.
TCustomForm* formDesignerToolWindow(IKorvantaFormDesigner::TToolWindow Window) {
    switch (Window) {
    case IKorvantaFormDesigner::PropertyInspector:
        return userforms::frmEigenschaften();
    case IKorvantaFormDesigner::ComponentPalette:
        return userforms::frmKomponenten();
    case IKorvantaFormDesigner::AlignmentWindow:
        return userforms::frmAusrichten();
    case IKorvantaFormDesigner::ProgramCentre:
        return UserFormsAppManager().ProgramCenter();
    }
    // Reached for a value that no case names; the callers then act as for a window that does not
    // exist.
    return nullptr;
}

// Made on the first call and the same object from then on. StopFormDesigner depends on this, since
// it compares the address with the helper's Designer.
TKorvantaFormDesigner& formDesigner() {
    static TKorvantaFormDesigner designer;
    return designer;
}

// A form's own programs as the program centre lists them, in the inspector's order of its events:
// the module first, then its window's events.
constexpr const char* ProgramCentreFormEvents[] = {
    "OnOpenWindow", "OnAfterOpenWindow", "OnCloseWindow", "OnActivate", "OnDeactivate", "OnClick",
    "OnDblClick",   "OnKeyDown",         "OnKeyPress",    "OnKeyUp",    "OnMouseDown",  "OnMouseMove",
    "OnMouseUp",    "OnResize",          "OnCanResize",   "OnPaint",    "OnRefresh",    "OnUpdateActions",
};

// The forms whose windows are open, in the windows' order, each once.
QList<TKorvantaForm*> openForms() {
    QList<TKorvantaForm*> forms;
    const IKorvantaFormWindows* windows = KorvantaFormHelper().Windows;
    if (!windows)
        return forms;
    // Several windows can lead to the same form, and a window can lead to none: windows with the
    // forms A, B, none, A give A, B.
    for (QObject* window : windows->UserFormWindows())
        if (TKorvantaForm* form = windows->FormOfWindow(window); form && !forms.contains(form))
            forms.append(form);
    return forms;
}

// The client's part of the program centre's trees: under the application's node one node per open
// form with its module and window programs, and the form's controls with their events below it
// (FillKomponenten). A form without a written program leaves no node among the used ones.
void fillProgramCentre(TVirtualStringTree* Tv, TVirtualStringTree* TvVerwendet, PVirtualNode Root,
                       PVirtualNode RootVerwendet) {
    // The centre is found through the window the tree sits in; trees in another kind of window are
    // left as they are.
    auto* centre = qobject_cast<userforms::TfrmMDIProgramCenter*>(Tv->window());
    if (!centre)
        return;
    for (TKorvantaForm* form : openForms()) {
        const QString name = form->Name().toQString();
        // Both form nodes are made first, because the program nodes need them as parents. The one
        // in the used tree may turn out to be empty and is then removed at the end of the round.
        PVirtualNode node = centre->CreateNode(Tv, Root, name, ImageIndexForm, nullptr, form, cetNone, false);
        PVirtualNode used =
            centre->CreateNode(TvVerwendet, RootVerwendet, name, ImageIndexForm, nullptr, form, cetNone, false);
        // Adds one program to the trees. A hidden program appears in neither, one with an empty
        // source only in the full tree. ReadOnly is cleared on the program itself, not on its
        // node, so the change also holds outside the centre.
        const auto add = [&](TProgram* Program, const QString& Caption, bool IsModul) {
            if (!Program || Program->Hide())
                return;
            Program->ReadOnly = false;
            const TComponentEventType event = Program->ComponentEventType;
            centre->CreateNode(Tv, node, Caption, ImageIndexDocuments, Program, nullptr, event, IsModul);
            if (!Program->Source().isEmpty())
                centre->CreateNode(TvVerwendet, used, Caption, ImageIndexDocuments, Program, nullptr, event,
                                   IsModul);
        };
        add(form->Modul(), QStringLiteral("Modul"), true);
        // The programs are read by property name, so a name that the form does not know, or a
        // property of another type, gives null and is skipped. The clamp keeps the caption's index
        // inside the text table: -1 reads entry 0, and a value equal to the count reads the last
        // entry.
        for (const char* event : ProgramCentreFormEvents)
            if (auto* program = form->property(event).value<TProgram*>())
                add(program, ComponentEventTypeTexts[std::clamp(int(program->ComponentEventType), 0, ComponentEventTypeCount - 1)].toString(),
                    false);
        // Has to come before the child count is read, since a form whose own programs are all
        // empty can still have written programs on its controls.
        centre->FillKomponenten(form, node, used);
        if (used->ChildCount() == 0)
            TvVerwendet->DeleteNode(used);
    }
}

} // namespace

void RefreshProgramCentreForms() {
    userforms::TfrmMDIProgramCenter* centre = UserFormsAppManager().ProgramCenter();
    if (!centre)
        return;
    // After the window that opened or went has settled; a centre closed meanwhile is not asked.
    QTimer::singleShot(0, centre, [centre] { centre->FillTv(); });
}

int TKorvantaFormDesigner::GetMDIBerichteIsEditModeCount() const {
    return UserFormsAppManager().GetMDIBerichteIsEditModeCount();
}

bool TKorvantaFormDesigner::ToolWindowExists(TToolWindow Window) const {
    return formDesignerToolWindow(Window) != nullptr;
}

void TKorvantaFormDesigner::CloseToolWindow(TToolWindow Window) {
    if (TCustomForm* window = formDesignerToolWindow(Window))
        window->Close();
}

// Only the palette and the alignment window are created on demand. For the inspector and the
// program centre a missing window stays missing and the call does nothing. A ParentWindow that is
// no TCustomForm gives the new window no owner.
void TKorvantaFormDesigner::ShowToolWindow(TToolWindow Window, QObject* ParentWindow) {
    auto* owner = qobject_cast<TCustomForm*>(ParentWindow);
    TCustomForm* window = formDesignerToolWindow(Window);
    if (!window && Window == ComponentPalette)
        window = new userforms::TfrmKomponenten(owner);
    else if (!window && Window == AlignmentWindow)
        window = new userforms::TfrmAusrichten(owner);
    if (window)
        window->Show();
}

// The order matters: the selection goes to the window hub, then the glue is asked to open the
// inspector, and only then is the inspector looked up, as it may not have existed before. A
// Selected that is no widget clears Control1.
void TKorvantaFormDesigner::SelectControl(QObject* Selected,
                                          const std::function<bool(TContentType*)>& Catalog,
                                          const std::function<bool(TContentType*)>& CatalogID) {
    WindowManager().Control1 = qobject_cast<QWidget*>(Selected);
    UserFormsAppManager().OnOpenWindow(nullptr, AnsiString("TfrmEigenschaften"));
    userforms::TfrmEigenschaften* inspector = userforms::frmEigenschaften();
    if (!inspector)
        return;
    // The function is copied into the handler, because the inspector calls it after this method
    // has returned. An empty one answers false instead of throwing. Each selection replaces the
    // handlers of the one before.
    inspector->OnGetContenTypeCatalog = [Catalog](QObject*, TContentType* Type) {
        return Catalog && Catalog(Type);
    };
    inspector->OnGetContenTypeCatalogID = [CatalogID](QObject*, TContentType* Type) {
        return CatalogID && CatalogID(Type);
    };
}

void TKorvantaFormDesigner::CreateMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) {
    UserFormsAppManager().CreateMiniStatusbarButtons(qobject_cast<TStatusBar*>(StatusBar), PanelIndex);
}

void TKorvantaFormDesigner::DestroyMiniStatusbarButtons(QObject* StatusBar, int PanelIndex) {
    UserFormsAppManager().DestroyMiniStatusbarButtons(qobject_cast<TStatusBar*>(StatusBar), PanelIndex);
}

void TKorvantaFormDesigner::SetStatusbarMiniButtonsDown() {
    UserFormsAppManager().SetStatusbarMiniButtonsDown();
}

void TKorvantaFormDesigner::ChangeUserFormList(TKorvantaForms* List) {
    UserFormsAppManager().ChangeUserFormList(List);
}

void StartFormDesigner(TCustomForm* ParentForm, TActionList* ActionList) {
    userforms::TUserFormsAppManager& glue = UserFormsAppManager();
    // The callbacks bound here capture nothing and fetch the glue or the helper when they run, so
    // they keep no reference to this call's arguments.
    WindowManager().OnOpenWindow = [](ComponentCore* Owner, const AnsiString& WindowClass) {
        UserFormsAppManager().OnOpenWindow(Owner, WindowClass);
    };
    WindowManager().OnExecuteWindow = [](ComponentCore* Owner, const AnsiString& WindowClass,
                                         const AnsiString& Command) {
        UserFormsAppManager().OnExecuteWindow(Owner, WindowClass, Command);
    };
    // The inspector tells the hub when it goes (unbound, a message box would say so): the small
    // buttons follow, as they follow the palette's and the alignment window's notices.
    WindowManager().OnCloseWindow = [](TCustomForm*) { UserFormsAppManager().SetStatusbarMiniButtonsDown(); };
    glue.OnGetUserForms = [](QObject*, TUserForms*& UserForms) {
        UserForms = KorvantaFormHelper().OnGetUserForms();
    };
    glue.OnGetProgrammCenterInfos = [](QObject*, TUserForms*& UserForms, QString& AppName) {
        UserForms = KorvantaFormHelper().OnGetUserForms();
        AppName = ApplicationTitle;
    };
    glue.OnFillApplicationEvents = fillProgramCentre;
    // "Ausführen" on a form's module runs it as the form's window would, through the trust gate.
    glue.OnRunModul = [](QObject*, TProgram* Modul) {
        if (TUserForm* form = userforms::TfrmMDIProgramCenter::GetUserFormOverProgram(Modul))
            KorvantaFormHelper().RunBerichteModul(form, false);
    };
    EventHandler().OnFillSyntaxParser = [](QObject* Sender, QObject* SynGeneralSynEx) {
        UserFormsAppManager().FillInterRunKeywordsToSyntaxParser(Sender, SynGeneralSynEx);
        UserFormsAppManager().FillUserFormsToSyntaxParser(Sender, SynGeneralSynEx);
    };
    EventHandler().OnSynCompletionProposalOnBeforeDropDown =
        [](QObject* Sender, QObject* SynEditControl, QObject* Proposal, const QString& PreviousToken) {
            UserFormsAppManager().FillSynCompletionProposal(Sender, SynEditControl, Proposal, PreviousToken);
        };
    // The client's start loads the keyword file once; a host without it gets it here.
    if (InterCommands().Count() == 0)
        glue.InitialisizeCommands();
    userforms::RegisterComponentEditorOpeners();
    // Needs the helper's form list at this point, hence the helper must be initialised before.
    // OnGetUserForms above asks for the list again on each call.
    glue.Initialisize(ParentForm, ActionList, KorvantaFormHelper().OnGetUserForms());
    // Entered only after the glue is initialised, so that the helper does not reach the designer
    // earlier.
    KorvantaFormHelper().Designer = &formDesigner();
    glue.InstallKeyHook();
}

void StopFormDesigner() {
    userforms::TUserFormsAppManager& glue = UserFormsAppManager();
    // The keys go first, so that none arrives while the callbacks below are being emptied.
    glue.RemoveKeyHook();
    // A designer that someone else has entered meanwhile stays in place.
    if (KorvantaFormHelper().Designer == &formDesigner())
        KorvantaFormHelper().Designer = nullptr;
    // From here on the callbacks are emptied whoever bound them; a host that wants its own has to
    // bind them after this call.
    EventHandler().OnFillSyntaxParser = nullptr;
    EventHandler().OnSynCompletionProposalOnBeforeDropDown = nullptr;
    glue.OnGetUserForms = nullptr;
    glue.OnGetProgrammCenterInfos = nullptr;
    glue.OnFillApplicationEvents = nullptr;
    glue.OnRunModul = nullptr;
    WindowManager().OnOpenWindow = nullptr;
    WindowManager().OnExecuteWindow = nullptr;
    WindowManager().OnCloseWindow = nullptr;
}

} // namespace korvanta
