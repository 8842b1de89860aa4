#include "exchange/KorvantaFormDesigner.h"

#include "designer/AusrichtenFrm.h"
#include "designer/ComponentEditorOpeners.h"
#include "designer/Eigenschaften.h"
#include "designer/KomponentenFrm.h"
#include "designer/UserFormsAppManager.h"

#include "EventHandlerUtils.h"
#include "WindowManager.h"
#include "forms/CustomForm.h"
#include "interpreter/InterCommands.h"
#include "widgets/StatusBar.h"

namespace korvanta {

namespace {

using userforms::UserFormsAppManager;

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
    return nullptr;
}

TKorvantaFormDesigner& formDesigner() {
    static TKorvantaFormDesigner designer;
    return designer;
}

} // namespace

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

void TKorvantaFormDesigner::SelectControl(QObject* Selected,
                                          const std::function<bool(TContentType*)>& Catalog,
                                          const std::function<bool(TContentType*)>& CatalogID) {
    WindowManager().Control1 = qobject_cast<QWidget*>(Selected);
    UserFormsAppManager().OnOpenWindow(nullptr, AnsiString("TfrmEigenschaften"));
    userforms::TfrmEigenschaften* inspector = userforms::frmEigenschaften();
    if (!inspector)
        return;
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
    glue.OnGetProgrammCenterInfos = [](QObject*, TUserForms*& UserForms, QString&) {
        UserForms = KorvantaFormHelper().OnGetUserForms();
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
    glue.Initialisize(ParentForm, ActionList, KorvantaFormHelper().OnGetUserForms());
    KorvantaFormHelper().Designer = &formDesigner();
    glue.InstallKeyHook();
}

void StopFormDesigner() {
    userforms::TUserFormsAppManager& glue = UserFormsAppManager();
    glue.RemoveKeyHook();
    if (KorvantaFormHelper().Designer == &formDesigner())
        KorvantaFormHelper().Designer = nullptr;
    EventHandler().OnFillSyntaxParser = nullptr;
    EventHandler().OnSynCompletionProposalOnBeforeDropDown = nullptr;
    glue.OnGetUserForms = nullptr;
    glue.OnGetProgrammCenterInfos = nullptr;
    WindowManager().OnOpenWindow = nullptr;
    WindowManager().OnExecuteWindow = nullptr;
    WindowManager().OnCloseWindow = nullptr;
}

} // namespace korvanta
