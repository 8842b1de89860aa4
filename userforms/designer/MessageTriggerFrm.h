#pragma once

#include "forms/CustomForm.h"
#include "runtime/GlobalDefines.h"
#include "tree/VTTypes.h"

#include <QPointer>
#include <QString>

#include <cstdint>

namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TLabel;
class TPanel;
class TPopupMenu;
class TUserForm;
class TVirtualStringTree;

namespace userforms {

// A row of the trigger list.
struct TMessageTriggerNode {
    QString Caption;
    std::uint8_t Trigger = 0;
    QString Hint;
    int ImageIndex = -1;
    bool Bold = false;
};

// "Ereignis-Trigger": the events at which a user form is refreshed (TUserForm::MessageTriggers).
// One row per named trigger, sorted by caption; a ticked row means its trigger is in the set.
// Ticking a row with Ctrl held gives every selected row that state. Each change raises the form's
// change notification; bits without a row stay as they are. There is no cancel.
//
//   TfrmMessageTrigger dialog(window);
//   dialog.aBericht = form;
//   dialog.ShowModal();
//
// Main thread, modal.
class TfrmMessageTrigger : public TForm {
    Q_OBJECT

public:
    explicit TfrmMessageTrigger(ComponentCore* AOwner = nullptr);
    ~TfrmMessageTrigger() override;

    // Set by the opener before showing.
    QPointer<TUserForm> aBericht;

    // The rows, each ticked when its trigger is in the set.
    void FillTv();
    // After Node's check state changed: its bit follows, with Ctrl every selected row's too.
    void TvChecked(PVirtualNode Node, bool CtrlHeld);
    TMessageTriggerNode* NodeData(PVirtualNode Node) const;
    void SetActions();

    void actCloseExecute();
    void PopupMenu1Popup();
    void FormCloseQuery();
    void RebuildBottomBar(bool ShowDefaultButtons);

    // A named trigger's caption; empty for the reserved values.
    static QString Caption(TMessageTrigger Trigger);

    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TPanel* BasePanel;
    TPanel* Panel1;
    TLabel* Label1;
    TVirtualStringTree* Tv;
    TActionEx* actClose;
    TGroupBox* BottomBar = nullptr;

protected:
    void FirstShown() override;

private:
    void createTv();
    void setBit(PVirtualNode Node);
    // While the list is filled or rows follow a Ctrl tick, checks change no bit.
    bool FFilling = false;
};

} // namespace userforms
} // namespace korvanta
