#pragma once

#include "forms/CustomForm.h"
#include "link/BDTAppManager.h"
#include "text/AnsiString.h"

// The manual patient assignment: the GDT call import shows it when the practice system's patient
// matches no patient of the store. The user picks the store's patient to merge the call's patient
// into, or has it created new; the dialog only answers, the import applies the answer
// (TBDTAppManager::ManuellePatientenzuordnung). Place and size persist in the settings store.
// Main thread.
namespace korvanta {

class TActionEx;
class TActionList;
class TGroupBox;
class TLabel;
class TMemo;
class TPopupMenu;
class TRadioGroup;
class TTransferDocument;
class TTvSearchEdit;

class TfrmGetPatientReference : public TForm {
    Q_OBJECT

public:
    // The items of RadioGroupModus.
    static constexpr int ModusZusammenfuehren = 0;
    static constexpr int ModusNeuAnlegen = 1;

    // The document is not owned; its patient is the one to assign.
    TfrmGetPatientReference(ComponentCore* AOwner, TTransferDocument* ATransferDocument);

    TTransferDocument* TransferDocument;
    // The row picked in the search edit; -1 until one is picked.
    int DBIncResult = -1;
    AnsiString KorvantaIDResult;

    void actTakeExecute();
    // Closes an open drop-down only; otherwise cancels.
    void actCancelExecute();
    // Take is enabled with a picked row or in "Patient neu anlegen"; the search only in
    // "Patient zusammenführen".
    void SetActions();

    TGroupBox* GroupBoxMain;
    TMemo* RichEditCaption;
    TLabel* LabelAnrede;
    TTvSearchEdit* TvSearchEditPatient;
    TRadioGroup* RadioGroupModus;
    TPopupMenu* PopupMenu1;
    TActionList* ActionList1;
    TActionEx* actTake;
    TActionEx* actCancel;
    TGroupBox* BottomBar;

protected:
    void FirstShown() override;

private:
    void tvSearchEditPatientTake();
    void popupMenuPopup();
    void layoutControls();
    void closeForm();
};

// Shows the dialog modally over the active window and gives its answer.
TPatientReference ExecuteGetPatientReference(TTransferDocument* TransferDocument);
// Makes the call import ask through this dialog.
void InstallGetPatientReference();

} // namespace korvanta
