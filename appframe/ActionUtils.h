#pragma once

#include "core/Action.h"
#include "core/MainMenu.h"
#include "runtime/NotifyEvent.h"

#include <QPointer>
#include <QString>

// The standard actions that almost every window offers (new, edit, delete, save, ...): the action
// class with the bottom-bar flags, the shared captions and hints, and the factory that gives each
// action its name, texts, shortcut and picture. Windows pass their own execute handler; the factory
// never runs a command itself.
//
//   actRefresh = ActionManager().CreateRefreshAction(this, actionList, [this](QObject*) { refresh(); });
//
// Main thread only.
namespace korvanta {

// An action with the bottom-bar flags, free fields for its window and an enabled state that the
// window computes first (TmpEnabled) and applies later (UpdateEnableState), so that the shown
// state changes once.
class TActionEx : public TAction {
    Q_OBJECT
    Q_PROPERTY(bool ShowInBottomBar READ ShowInBottomBar WRITE SetShowInBottomBar)
    Q_PROPERTY(bool CanShowInBottomBar READ CanShowInBottomBar WRITE SetCanShowInBottomBar)
    Q_PROPERTY(bool DefaultShowInBottomBar READ DefaultShowInBottomBar WRITE SetDefaultShowInBottomBar)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)
    Q_PROPERTY(int ExtraWidth READ ExtraWidth WRITE SetExtraWidth)
    Q_PROPERTY(QObject* Reference READ Reference WRITE SetReference)
    Q_PROPERTY(int Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(bool TmpEnabled READ TmpEnabled WRITE SetTmpEnabled)
    Q_CLASSINFO("korvanta.events", "OnFreeAction")

public:
    explicit TActionEx(ComponentCore* Owner = nullptr);
    // Fires OnFreeAction first, however the action goes (its owner, its list or a plain delete).
    ~TActionEx() override;

    // The bottom bar shows a button for the action now; false until the bar reads its stored state.
    bool ShowInBottomBar() const { return FShowInBottomBar; }
    void SetShowInBottomBar(bool Value) { FShowInBottomBar = Value; }
    // The bottom bar may offer the action.
    bool CanShowInBottomBar() const { return FCanShowInBottomBar; }
    void SetCanShowInBottomBar(bool Value) { FCanShowInBottomBar = Value; }
    // Shown when no state is stored and when the bar is reset.
    bool DefaultShowInBottomBar() const { return FDefaultShowInBottomBar; }
    void SetDefaultShowInBottomBar(bool Value) { FDefaultShowInBottomBar = Value; }
    int Position() const { return FPosition; }
    void SetPosition(int Value) { FPosition = Value; }
    // The width of the action's bottom-bar button when above 0.
    int ExtraWidth() const { return FExtraWidth; }
    void SetExtraWidth(int Value) { FExtraWidth = Value; }
    // Free for the window; not owned, null once the object died.
    QObject* Reference() const { return FReference; }
    void SetReference(QObject* Value) { FReference = Value; }
    int Flag() const { return FFlag; }
    void SetFlag(int Value) { FFlag = Value; }
    bool TmpEnabled() const { return FTmpEnabled; }
    void SetTmpEnabled(bool Value) { FTmpEnabled = Value; }

    // Enabled := TmpEnabled.
    void UpdateEnableState() { SetEnabled(FTmpEnabled); }

    // Sender: the action, still whole.
    TNotifyEvent OnFreeAction;

private:
    bool FShowInBottomBar = false;
    bool FCanShowInBottomBar = false;
    bool FDefaultShowInBottomBar = false;
    int FPosition = 0;
    int FExtraWidth = 0;
    QPointer<QObject> FReference;
    int FFlag = 0;
    bool FTmpEnabled = false;
};

// The captions and hints of the standard actions, read from the word lists once by
// LocalisizeCaptions; empty until then. Other windows read them to build their own buttons and
// menus.
struct TStandardActionCaptions {
    QString NewCaption, NewHint;
    QString EditCaption, EditHint;
    QString DeleteCaption, DeleteHint;
    QString SaveCaption, SaveHint;
    QString CancelCaption, CancelHint;
    QString TakeCaption, TakeHint;
    QString RefreshCaption, RefreshHint;
    QString CloseCaption, CloseHint;
    QString CopyCaption, CopyHint;
    QString PasteCaption, PasteHint;
    QString DuplizierenCaption, DuplizierenHint;
    QString OpenCaption, OpenHint;
    QString OptionsCaption, OptionsHint;
    QString ImportCaption, ImportHint;
    QString ExportCaption, ExportHint;
    QString PrintCaption, PrintHint;
    QString PrintReportCaption, PrintReportHint;
    QString MarkedCaption, MarkedHint;
    QString ColorCaption, ColorHint;
    QString BackgroundCaption, BackgroundHint;
    QString FontTvCaption, FontTvHint;
    QString SwitchRowColorCaption, SwitchRowColorHint;
    // Library word 1017, which the bottom bar compares button captions with.
    QString Library1017;
    // Library word 1032, "properties".
    QString PropertiesCaption;
};

TStandardActionCaptions& StandardActionCaptions();

// The factory of the standard actions. Each creator makes a TActionEx owned by aOwner in
// aActionList (either may be null) with the name, texts, shortcut, picture and bottom-bar flags of
// its row; a name already taken in aOwner raises EComponentError and leaves nothing behind.
class TActionManager {
public:
    // The action, owned by Owner, named ActionName (empty: unnamed), in ActionList; with a MainMenu
    // it is bound to the menu's item captioned aCaption (SetMenuAction).
    TActionEx* CreateAction(ComponentCore* Owner, TActionList* ActionList, const QString& aCaption,
                            const QString& aHint, TShortCut aShortCut, int aImageIndex, TNotifyEvent aExecute,
                            TMainMenu* MainMenu, const QString& ActionName, bool CanShowInBottomBar,
                            bool DefaultShowInBottomBar);

    // An empty aHint takes the row's hint, ImageIndex -1 the row's picture.
    TActionEx* CreateNewAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                               const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);
    TActionEx* CreateEditAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);
    TActionEx* CreateDeleteAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                  const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);
    TActionEx* CreateSaveAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);
    TActionEx* CreateCancelAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                  const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);
    TActionEx* CreateTakeAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                const QString& aHint, bool DefaultShowInBottomBar, int ImageIndex);

    TActionEx* CreateRefreshAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateCloseAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateCopyAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreatePasteAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateDuplizierenAction(ComponentCore* aOwner, TActionList* aActionList,
                                       TNotifyEvent aExecute);
    TActionEx* CreateOpenAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateOptionsAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateAnsichtAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateImportAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateExportAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreatePrintAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreatePrintReportAction(ComponentCore* aOwner, TActionList* aActionList,
                                       TNotifyEvent aExecute);
    TActionEx* CreateMarkedAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateColorAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateBackgroundAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateFontTvAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateSwitchRowColorAction(ComponentCore* aOwner, TActionList* aActionList,
                                          TNotifyEvent aExecute);
    // The texts of the rows from here on are read from the word lists at creation.
    TActionEx* CreateFixedColumnAction(ComponentCore* aOwner, TActionList* aActionList,
                                       TNotifyEvent aExecute);
    TActionEx* CreateUserFieldsAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateShowIconsAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    TActionEx* CreateShowDocumentsAction(ComponentCore* aOwner, TActionList* aActionList,
                                         TNotifyEvent aExecute);
    TActionEx* CreateQuickHelpAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute);
    // Stores the action in actAction; its picture is iiToggleWindowFormStyle.
    void CreateToggleWindowFormStyleActions(ComponentCore* aOwner, TActionList* aActionList,
                                            TActionEx*& actAction, int iiToggleWindowFormStyle,
                                            TNotifyEvent actActionExecute);
    // Stores the action in aAction, keeps aTv in its tag (SetTagObject) and sets its enabled state.
    void CreateTVBackgroundAction(ComponentCore* aOwner, TActionList* aActionList, TNotifyEvent aExecute,
                                  TActionEx*& aAction, QObject* aTv, bool aEnabled, int iiBackground);

    // Fills StandardActionCaptions from the word lists; runs once after they are loaded.
    void LocalisizeCaptions();

    // Frees aAction when there is one and clears the variable.
    void FreeAndNilAction(TActionEx*& aAction);
    // Each does nothing without an action.
    void RefreshAction(TAction* Action, bool Enabled);
    void RefreshActionEx(TAction* Action, bool Enabled, bool Checked);
    void SetActionChecked(TAction* aAction, bool Value);
    // The item captioned aCaption anywhere below MainMenu's top-level items loses its picture and
    // caption and is bound to aAction, which supplies them; nothing when there is none.
    void SetMenuAction(TMainMenu* MainMenu, const QString& aCaption, TAction* aAction);
};

TActionManager& ActionManager();

} // namespace korvanta
