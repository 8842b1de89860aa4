#pragma once

#include "forms/CustomForm.h"
#include "text/AnsiString.h"
#include "tree/VTTypes.h"

#include <QString>

namespace korvanta {

class TActionEx;
class TActionList;
class TBaseVirtualTree;
class TCheckBox;
class TGroupBox;
class TKorvantaParticipant;
class TKorvantaParticipants;
class TPanel;
class TPopupMenu;
class TSearchOptions;
class TTimer;
class TTvComboEdit;
class TVirtualStringTree;

// The network directory that the connector holds, one row per participant. In check mode the user
// ticks receivers, may choose the sender among the own participants and their doctors and may ask
// for a read confirmation; otherwise rows can be reordered and deleted. Reorderings, deletions and
// checks change only the connector's list in memory; the next directory answer rebuilds it.
//
// The caller sets the options, shows the window modally, reads SenderID, Confirmation and the
// participants' Checked after OK, and frees it. Main thread.
class TfrmParticipants : public TForm {
    Q_OBJECT

public:
    explicit TfrmParticipants(ComponentCore* AOwner = nullptr);
    ~TfrmParticipants() override;

    // Options, set before showing.
    bool DisableLocalUser = false;
    bool OnlyLocalUser = false;
    bool OnlyRemoteUser = false;
    bool CheckMode = false;
    bool CheckRadio = false;
    // Korvanta ids separated by ";" or ","; the ";" are replaced by "," when the window shows.
    QString CheckedIDs;
    bool ShowSenderControl = false;
    // Result: the chosen sender's Korvanta id (participant or doctor).
    AnsiString SenderID;
    bool ShowConfirmationControl = false;
    // In: the confirmation box's first state; out: its last.
    bool Confirmation = false;

    // The connector's list; null without a connector.
    static TKorvantaParticipants* Participants();
    TKorvantaParticipant* ParticipantOfNode(PVirtualNode Node) const;
    QString LastSelectedParticipantID() const { return FLastSelectedParticipantID; }

    void FillTv();
    void SetActions();
    void UpdateCaption();
    void actDeleteExecute();
    // Drop of the one selected row on Target: the dragged participant takes Target's place.
    bool DropOnNode(PVirtualNode Target);
    // The shared move keys: refused in a sorted list, otherwise swaps with the sibling.
    void DragUpDownNode(PVirtualNode Node, bool Up);

    TGroupBox* GroupBoxMain;
    TPanel* BasePanel;
    TPanel* PanelSender;
    TTvComboEdit* TvComboEditVon;
    TVirtualStringTree* Tv;
    TPanel* PanelConfirmation;
    TCheckBox* chkConfirmation;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TTimer* TimerDragDrop;
    TActionEx* actEdit = nullptr;
    TActionEx* actDelete = nullptr;
    TActionEx* actClose = nullptr;
    TActionEx* actCancel = nullptr;
    TActionEx* actTake = nullptr;
    TGroupBox* BottomBar = nullptr;
    TSearchOptions* SearchOptions = nullptr;

protected:
    void FirstShown() override;
    void showEvent(QShowEvent* Event) override;

private:
    void createActions();
    void setupTree();
    void fillSenders();
    void applyCheckedIDs();
    void selectLast();
    void nodeChecked(PVirtualNode Node);
    void senderChange();
    void keyPress(QChar& Key);
    void popupMenu1Popup();
    void timerDragDropTimer();
    bool endTreeEdit();
    bool tvActive() const;
    PVirtualNode nodeOfParticipant(const TKorvantaParticipant* Participant) const;
    void formCloseQuery();

    QString FLastSelectedParticipantID;
    TKorvantaParticipant* FDraggedParticipant = nullptr;
};

} // namespace korvanta
