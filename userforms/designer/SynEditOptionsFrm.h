#pragma once

#include "forms/CustomForm.h"

#include <memory>

// "Optionen": the options of the script code editors on a working copy. Every change shows at once
// in all open editors; take-over copies the copy into the global options, cancel (and the close
// box) asks whether to keep a change and otherwise puts every editor back.
//
//   TfrmSynEditOptions dialog(mainWindow);
//   dialog.ShowModal();
//
// Main thread only.
namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TPageControl;
class TPopupMenu;
class TSynEditOptions;
class TTabSheet;

namespace userforms {

class TfrmSynEditOptions : public TForm {
    Q_OBJECT

public:
    explicit TfrmSynEditOptions(ComponentCore* AOwner = nullptr);
    ~TfrmSynEditOptions() override;

    std::unique_ptr<TSynEditOptions> tmpSynEditOptions;
    TGroupBox* GroupBoxMain;
    TPageControl* PageControl1;
    TTabSheet* TabSheet1;
    TTabSheet* TabSheet2;
    TActionList* ActionList1;
    TPopupMenu* PopupMenu1;
    TActionEx* actCancel;
    TActionEx* actTake;

    // The change handler of every option control.
    void ControlsChange(QObject* Sender);
    void actTakeExecute();
    void actCancelExecute();

protected:
    void FirstShown() override;

private:
    void createOptionControls();
    void popupMenu1Popup();
    void formCloseQuery(bool& CanClose);
    // Set once take-over or cancel decided, so that closing asks no more.
    bool m_Decided = false;
};

} // namespace userforms
} // namespace korvanta
