#pragma once

#include "exchange/KorvantaForm.h"
#include "runtime/NotifyEvent.h"
#include "stream/StoredField.h"
#include "stream/StreamableClass.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <functional>

// The forms panel at the right edge of the main window: the forms of the patient shown ("Lokale
// Formulare", in the patient folders) and the installed forms ("Install. Formulare", in the
// template folders), each tree on its own page. Its settings are "UserFormsControlPanel.Bin".
//
//   UserFormsControlPanel().LoadFromFile(...);       // main window, at start-up
//   UserFormsControlPanel().Initialisize(...);       // once
//   UserFormsControlPanel().UpdatePanel(true);       // builds the controls while Visible
//   UserFormsControlPanel().UpdateTvUserForms(Inc);  // on every change of patient
//
// The trees own nothing: forms and folders belong to their managers. Main thread only.
namespace korvanta {

class ControlCore;
class TActionEx;
class TActionList;
class TBaseVirtualTree;
class TFileRegistry;
class TKorvantaFormGroup;
class TKorvantaFormGroups;
class TKorvantaForms;
class TLabel;
class TMenuItem;
class TPageControl;
class TPanel;
class TPopupMenu;
class TSplitter;
class TTabSheet;
class TTimer;
class TVirtualStringTree;

// A form node sets only the form, a folder node only the group.
struct TUserFormsNodeData {
    TKorvantaForm* KorvantaForm = nullptr;
    TKorvantaFormGroup* KorvantaFormGroup = nullptr;
};

class TUserFormsControlPanel : public TStreamableClass {
    Q_OBJECT
    Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
    Q_PROPERTY(int PageControlTop READ PageControlTop WRITE SetPageControlTop)
    Q_PROPERTY(int PageControlHeight READ PageControlHeight WRITE SetPageControlHeight)
    Q_PROPERTY(int Width READ Width WRITE SetWidth)
    Q_PROPERTY(int SplitterWidth READ SplitterWidth WRITE SetSplitterWidth)
    Q_PROPERTY(korvanta::AnsiString Caption READ Caption WRITE SetCaption)

    KORVANTA_STORED_FIELD(bool, Visible, false)
    // Taken over from the panel whenever it is resized.
    KORVANTA_STORED_FIELD(int, Width, 140)
    KORVANTA_STORED_FIELD(int, SplitterWidth, 4)

public:
    using TCanTakeEvent =
        std::function<void(QObject* Sender, TKorvantaForm* Form, int& PatientInc, bool& CanTake)>;
    using TCanEvent = std::function<void(QObject* Sender, TKorvantaForm* Form, bool& Can)>;
    using TDoEvent = std::function<void(QObject* Sender, TKorvantaForm* Form)>;
    using TDoOpenEvent =
        std::function<void(QObject* Sender, TKorvantaForm* Form, TKorvantaFormOpenMode OpenMode)>;

    explicit TUserFormsControlPanel(QObject* AOwner = nullptr);
    ~TUserFormsControlPanel() override;

    // Plain fields: setting them marks nothing changed.
    int PageControlTop() const { return FPageControlTop; }
    void SetPageControlTop(int Value) { FPageControlTop = Value; }
    int PageControlHeight() const { return FPageControlHeight; }
    void SetPageControlHeight(int Value) { FPageControlHeight = Value; }
    AnsiString Caption() const { return FCaption; }
    void SetCaption(const AnsiString& Value) { FCaption = Value; }

    // The main window answers the take-over, the form helper all others. An unassigned may-event
    // keeps its default answer.
    TCanTakeEvent OnCanTakeKorvantaFormToPatient;
    TCanEvent OnCanOpenKorvantaFormFromPatient;
    TDoOpenEvent OnDoOpenKorvantaFormFromPatient;
    TCanEvent OnCanOpenInstalledKorvantaForm;
    TDoEvent OnDoOpenInstalledKorvantaForm;
    // Answered by the form helper, never raised by the panel.
    TCanEvent OnCanEditKorvantaFormFromPatient;
    TDoEvent OnDoEditKorvantaFormFromPatient;
    TCanEvent OnCanEditInstalledKorvantaForm;
    TDoEvent OnDoEditInstalledKorvantaForm;
    TCanEvent OnCanSendKorvantaForm;
    // After "Formular versenden" filed its sendings: the record entries of the sent forms are new.
    TNotifyEvent OnKorvantaFormsSent;
    // After the panel was built, freed or changed its width (a drag of its splitter, a restore):
    // the host lays out what lies beside it. The sender is the panel, none while it is hidden.
    TNotifyEvent OnPanelResize;
    // While the splitter is dragged: the width the panel is to get, already within the panel's
    // own bounds; the host may narrow it to the room beside what lies next to the panel, or refuse.
    std::function<void(QObject* Sender, int& NewWidth, bool& Accept)> OnCanResize;

    // Stores the window the panel is built in, the settings store of the trees' layouts (may be
    // null), the action list and the page control's place.
    void Initialisize(ControlCore* aParentWindow, TFileRegistry* aFileRegistry, TActionList* aActionList,
                      int aPageControlTop, int aPageControlHeight);
    // Frees the controls and, when aVisible, builds them again; then OnPanelResize.
    void UpdatePanel(bool aVisible);

    // Rebuild one tree from the managers.
    void FillTvUserForms();
    void FillTvKorvantaForms();
    // Reloads the patient's forms from the store (PatientInc > 0) and refills the patient tree,
    // keeping their stored order numbers.
    void UpdateTvUserForms(int PatientInc);
    void RepaintTvs();
    // Selects and focuses the first node of aTv whose form has that KorvantaID.
    void DoSelectForm(TBaseVirtualTree* aTv, const AnsiString& aKorvantaID);

    // The form's sending history, newest first, one line each; empty while the network is offline.
    AnsiString DisplayKorvantaFormTransfersHint(const TKorvantaForm* KorvantaForm) const;

    // The main window's Delete key while a tree of the panel has the focus.
    void TakeDeleteAction(QObject* Sender);
    // Sending is possible exactly while the network interface is connected.
    void SetActions();
    // Moves a form among its sibling forms, a folder among its sibling folders; refused in a sorted tree.
    void DragUpDownNode(TBaseVirtualTree* Tv, PVirtualNode Node, bool Up);
    // Action handlers; each works on LastSelectedTv and its focused node.
    void actTakeToPatientExecute();
    void actOpenFormExecute();
    void actEditFormExecute();
    void actSaveFormExecute();
    void actSaveToAISFormExecute();
    void actDeleteFolderExecute();
    void actRenameFolderExecute();
    void actEigenschaftenExecute();
    void actNewFormExecute();
    void actDeleteFormExecute();
    void actDuplizierenExecute();
    void actNewMainFolderExecute();
    void actNewChildFolderExecute();
    // Sends every selected form to every participant checked in the participants window.
    void actSendFormExecute();
    // Marks or unmarks the sender of the focused received form as trusted by its owning tenant.
    void actTrustSenderExecute();
    void actDistrustSenderExecute();
    // Files the focused form in Group (from the folder sub-menu); a patient form's row and file are
    // written at once.
    void ChangeFolder(TKorvantaFormGroup* Group);
    // Drag and drop, patient tree only: a form onto another form of its folder, a folder onto
    // another folder of its list.
    bool CanDropOnNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target) const;
    void DropOnNode(TBaseVirtualTree* Tv, PVirtualNode Source, PVirtualNode Target);
    // An edited node's trimmed text becomes the name; a patient form's row and file are written at once.
    void TvNewText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column, const QString& NewText);

    TKorvantaForm* FormOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) const;
    TKorvantaFormGroup* GroupOfNode(TBaseVirtualTree* Tv, PVirtualNode Node) const;

    // Made by Initialisize in the given action list.
    TActionEx* actTakeToPatient = nullptr;
    TActionEx* actNewForm = nullptr;
    TActionEx* actOpenForm = nullptr;
    TActionEx* actEditForm = nullptr;
    TActionEx* actSaveForm = nullptr;
    TActionEx* actSaveToAISForm = nullptr;
    TActionEx* actDeleteForm = nullptr;
    TActionEx* actDuplizieren = nullptr;
    // Does nothing itself: its menu item carries the folder sub-menu.
    TActionEx* actChangeFolder = nullptr;
    TActionEx* actDeleteFolder = nullptr;
    TActionEx* actNewMainFolder = nullptr;
    TActionEx* actNewChildFolder = nullptr;
    TActionEx* actRenameFolder = nullptr;
    TActionEx* actEigenschaften = nullptr;
    TActionEx* actSendForm = nullptr;
    // On a received form only; enabled for a user with the right "FormSenderTrust".
    TActionEx* actTrustSender = nullptr;
    TActionEx* actDistrustSender = nullptr;
    // Rebuilt on every opening, for the tree it opens on.
    QPointer<TPopupMenu> PopupMenuTvs;

    // Built by UpdatePanel; null while the panel is hidden.
    TSplitter* SplitterLeft = nullptr;
    TPanel* MainPanel = nullptr;
    TLabel* CaptionLabel = nullptr;
    TPageControl* PageControl = nullptr;
    TTabSheet* TabSheetUserForms = nullptr;
    TTabSheet* TabSheetKorvantaForms = nullptr;
    TVirtualStringTree* TvUserForms = nullptr;
    TVirtualStringTree* TvKorvantaForms = nullptr;
    // The tree that last had the focus; every action works on it.
    TBaseVirtualTree* LastSelectedTv = nullptr;
    // Fills renumber TvSortIndex while set.
    bool UpdateTvSortIndex = true;
    // Created stopped; nothing starts it.
    TTimer* TimerDragDrop;
    // The pause after each sent form, which handles messages meanwhile.
    unsigned SendPauseMilliseconds = 1000;

private:
    void freeControls();
    TKorvantaFormGroups* GroupsOfTv(TBaseVirtualTree* Tv) const;
    void buildControls();
    TVirtualStringTree* createTv(const QString& Name, TTabSheet* Sheet);
    void popupMenuTvsPopup();
    void addFolderMenuItems(TMenuItem* Parent, TKorvantaFormGroups* Groups, const QString& Prefix,
                            const TKorvantaForm* Form);
    void fillTv(TVirtualStringTree* Tv, TKorvantaFormGroups* Groups, TKorvantaForms* Forms, bool Renumber);

    int FPageControlTop = 0;
    int FPageControlHeight = 0;
    AnsiString FCaption = AnsiString("Formulare");
    ControlCore* FParentWindow = nullptr;
    TFileRegistry* FFileRegistry = nullptr;
    TActionList* FActionList = nullptr;
};

TUserFormsControlPanel& UserFormsControlPanel();

} // namespace korvanta
