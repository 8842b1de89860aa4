#pragma once

#include "designer/MDIProgramCenterFrm.h"

#include "ActionUtils.h"
#include "text/AnsiString.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QKeyEvent;

// The form designer's contact with the program that hosts it. It owns the three actions that show
// and hide the tool windows (property inspector, component palette, alignment window) and their
// small buttons in a status bar, opens designer windows asked for by class name through the window
// hub (OnOpenWindow, OnExecuteWindow of WindowManager()), moves, sizes and re-selects the controls
// of the active user-form window in design mode by key, and fills the code editor's keyword lists
// with the script keywords and the names of forms, controls and their members.
//
//   UserFormsAppManager().Initialisize(mainWindow, actionList, forms);   // the actions
//   WindowManager().OnOpenWindow = [](auto* Owner, const AnsiString& Class) {
//       UserFormsAppManager().OnOpenWindow(Owner, Class); };
//   UserFormsAppManager().InstallKeyHook();                              // keys after the shortcuts
//
// Window classes and commands compare without case. One instance (UserFormsAppManager()); the
// tool windows are single instances created on first use. Main thread only.
namespace korvanta {

class ComponentCore;
class TActionList;
class TBitBtn;
class TCustomForm;
class TCustomImageList;
class TStatusBar;
class TUserControls;
class TUserForm;
class TUserForms;
class TfrmMDIBericht;

namespace userforms {

class TSynGeneralSynEx;

using TOnGetUserForms = std::function<void(QObject* Sender, TUserForms*& UserForms)>;
using TOnGetProgrammCenterInfos =
    std::function<void(QObject* Sender, TUserForms*& UserForms, QString& AppName)>;

class TUserFormsAppManager : public QObject {
    Q_OBJECT

public:
    TUserFormsAppManager();
    ~TUserFormsAppManager() override;

    // The host's form list, asked by the keyword filler.
    TOnGetUserForms OnGetUserForms;
    // The form list and application name the program centre opens with.
    TOnGetProgrammCenterInfos OnGetProgrammCenterInfos;
    // Copied into the program centre whenever it opens.
    TOnFillApplicationEvents OnFillApplicationEvents;
    TOnCreateProgramSource OnCreateProgramSource;
    TOnRunModul OnRunModul;

    // The host's main window: owner of the actions, the small buttons and the tool windows.
    QPointer<TCustomForm> ParentForm;
    QPointer<TActionList> ActionList;
    // The list given at Initialisize; the keyword filler replaces it by OnGetUserForms' answer.
    QPointer<TUserForms> UserForms;
    // The host's 8 x 8 picture list, whose first three places are the small buttons' glyphs; none
    // leaves the buttons without a picture.
    QPointer<TCustomImageList> MiniButtonGlyphs;
    QPointer<TActionEx> actShowEigenschaften;
    QPointer<TActionEx> actShowKomponenten;
    QPointer<TActionEx> actShowAusrichten;

    // Keeps the three arguments and creates the three actions in aActionList (again after an
    // earlier call, whose actions go).
    void Initialisize(TCustomForm* aParentForm, TActionList* aActionList, TUserForms* aUserForms);
    // Loads the keyword file "Commands.txt" of the system folder into the keyword table.
    void InitialisizeCommands();
    // Creates the property inspector when there is none, owned by the parent form.
    void InitialisizefrmEigenschaften();

    // "TfrmMDIProgramCenter", "TfrmEigenschaften" and "TfrmSynEditOptions"; other classes nothing.
    void OnOpenWindow(ComponentCore* Owner, const AnsiString& WindowClass);
    // "RefreshProgrammingCenter" in "TfrmMDIProgramCenter", "CangeSelectObject" in "TfrmMDIBericht".
    void OnExecuteWindow(ComponentCore* Owner, const AnsiString& WindowClass, const AnsiString& Command);
    // The inspector's names, rows and component tree follow the window's marked control.
    void ChangeActiveFrameSelectObject(TfrmMDIBericht* Window);

    // Each creates its window when there is none and shows or hides it.
    void actShowEigenschaftenExecute(QObject* Sender);
    void actShowKomponentenExecute(QObject* Sender);
    void actShowAusrichtenExecute(QObject* Sender);

    int GetMDIBerichteIsEditModeCount() const;

    // A key of the active form, after the program's global shortcuts: in a user-form window in
    // design mode, Escape marks the parent of the marked control, and Ctrl+Shift, Ctrl or Shift
    // with an arrow key move by 8, move by 1 or size by 1 the selected controls. When the active
    // form is a template designer (graphics::IReportDesigner), the key goes to ReportDesignerKeyDown
    // instead. Handled and the result alike tell whether the key was taken.
    bool HandledKeyDownEvent(const QKeyEvent& Msg, bool& Handled);
    // Adds Move to the flagged bounds of every selected control of the active user-form window
    // whose parents are not selected; holders and the inspector's rows follow.
    void MoveObjects(bool L, bool T, bool W, bool H, int Move);
    // Puts HandledKeyDownEvent in front of every key press of the application, behind the global
    // shortcuts' hook; Remove takes it away.
    void InstallKeyHook();
    void RemoveKeyHook();

    // The first small button of the parent form bound to Action, its Down set to the action's
    // Checked; null when there is none.
    TBitBtn* SetActionButtonPressed(TActionEx* Action);
    // One 13 x 13 button per action not yet having one, from PanelIndex's left edge on; the panel
    // becomes 58 wide. Nothing without a status bar or before Initialisize.
    void CreateMiniStatusbarButtons(TStatusBar* StatusBar, int PanelIndex);
    // The buttons go; the panel becomes 10 wide.
    void DestroyMiniStatusbarButtons(TStatusBar* StatusBar, int PanelIndex);
    // Each action checked while its window is shown, and its button down with it.
    void SetStatusbarMiniButtonsDown();

    // The keyword fillers of the code editor's highlighter (SynGeneralSynEx), in the shape of the
    // event hub's OnFillSyntaxParser. A word the list holds already (any case) is not added again.
    void FillInterRunKeywordsToSyntaxParser(QObject* Sender, QObject* SynGeneralSynEx);
    void FillUserFormsToSyntaxParser(QObject* Sender, QObject* SynGeneralSynEx);
    void FillUserFormToSyntaxParser(TUserForm* Form, TSynGeneralSynEx* Syn);
    void FillUserControlsToSyntaxParser(TUserControls* Controls, TSynGeneralSynEx* Syn);
    // The completion list of a code editor: after "Name." of a control of the editor's form that
    // control's members, else the keywords' spellings. In the shape of the event hub's
    // OnSynCompletionProposalOnBeforeDropDown.
    void FillSynCompletionProposal(QObject* Sender, QObject* SynEditControl, QObject* SynCompletionProposal,
                                   const QString& PreviousToken);

    // The program centre and the inspector take List when they hold another one.
    void ChangeUserFormList(TUserForms* List);

    // The program centre while it is open; null otherwise.
    TfrmMDIProgramCenter* ProgramCenter() const { return FProgramCenter; }

private:
    void openProgramCenter();
    void openInspector();
    void toggle(TCustomForm* Window, TActionEx* Action);
    void bindRowManagerImageLists();

    QPointer<TfrmMDIProgramCenter> FProgramCenter;
    QPointer<QObject> FKeyHook;
};

TUserFormsAppManager& UserFormsAppManager();

} // namespace userforms
} // namespace korvanta
