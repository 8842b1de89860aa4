#pragma once

#include "forms/CustomForm.h"
#include "tree/VTTypes.h"

#include <QString>

#include <memory>

// The viewer's options dialog: a tree of four pages on the left ("Korvanta Client-Dienst" with
// "Client-Dienst", the protocol page and the design page below it), the page's controls on the
// right, bound by property name to a working copy of OptionsSV(). Take checks the page's edits,
// reconnects when address or port changed, copies the working copy into OptionsSV() and saves it;
// Cancel asks first when something was changed. The page shown last is remembered for the run
// (ActiveOptionsItem) and in the dialog's settings. Main thread.
//
//   TfrmOptionenSV dialog(mainWindow);
//   if (dialog.ShowModal() == mrOk) ...
namespace korvanta {

class TActionEx;
class TActionList;
class TFileRegistry;
class TGroupBox;
class TOptionsSV;
class TPanel;
class TPopupMenu;
class TVirtualStringTree;

// The page last shown in this run (0 = none); kept beyond the dialog.
inline int ActiveOptionsItem = 0;

class TfrmOptionenSV : public TForm {
    Q_OBJECT

public:
    // What a node of the page tree carries.
    struct TOptionsSVNodeData {
        QString Caption;
        int ImageIndex = -1;
        int Page = 0;
    };

    explicit TfrmOptionenSV(ComponentCore* AOwner = nullptr);
    ~TfrmOptionenSV() override;

    TGroupBox* GroupBoxMain;
    TPanel* PanelMain;
    TVirtualStringTree* Tv;
    TPanel* PanelControlsMain;
    TGroupBox* GroupBoxControlsMain;
    TPanel* GroupBoxAllgemeinMain;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actNew = nullptr;
    TActionEx* actEdit = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actTake = nullptr;
    TActionEx* actCancel = nullptr;
    // The dialog's settings, from the show on.
    TFileRegistry* FileRegistry = nullptr;
    // The working copy the pages edit; OptionsSV() changes only by Take.
    std::unique_ptr<TOptionsSV> tmpOptionsSV;

    void FormShow();
    void FormCloseQuery(bool& CanClose);
    void FillTv();
    void ShowPage();
    void ClearPage();
    void ControlsChange(QObject* Sender);
    // Every run-time edit of the page by its rule (all of them, so each shows its mark); true for a
    // page without edits.
    bool ValidateControls();
    void SetActions();
    void PopupMenu1Popup();
    void actTakeExecute();
    void actCancelExecute();

private:
    void createComponents();
    void CreateActions();
    void AssignPopupMenu();
    void AddPageNode(PVirtualNode Parent, const QString& Caption, int ImageIndex, int Page);
    void ShowRootPage();
    void ShowServicePage();
    void ShowProtocolPage();
    void ShowDesignPage();
    void ShowLockedPage();
    void tvFocusChanging(PVirtualNode NewNode, bool& Allowed);
    void tvFocusChanged(PVirtualNode Node);
};

} // namespace korvanta
