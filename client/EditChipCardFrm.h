#pragma once

#include "EditFrameFrm.h"
#include "TransferPatient.h"

#include <memory>

namespace korvanta {

class TDynEdit;

// The insurance-card dialog: the insurer, the insured person, the card's validity and the date it
// was read, for one card of a patient. A card not yet stored (Inc 0) opens with prompts and the
// patient's own data. Take checks IK and VKNR and writes the card's row in the patient store at
// once, whatever the patient dialog does afterwards.
//
// The opener sets TransferPatient (stored, its DBInc set) and TransferInsuranceItem (a card of the
// patient's list; null appends a new one at take), calls ShowModal and frees the dialog. OK: the
// card holds the edited values and its row is written (a new card's Inc set). Main thread.
class TfrmEditChipCard : public TfrmEditFrame {
    Q_OBJECT

public:
    explicit TfrmEditChipCard(ComponentCore* AOwner = nullptr);
    ~TfrmEditChipCard() override;

    TGroupBox* GroupBoxMain;
    // The working copy: one card in a list of its own.
    std::unique_ptr<TTransferInsuranceList> tmpTransferInsuranceList;
    TTransferInsuranceItem* tmpTransferInsuranceItem;
    TDynEdit* DynEditIK = nullptr;
    TDynEdit* DynEditVKNR = nullptr;
    // Not owned.
    TTransferPatient* TransferPatient = nullptr;
    TTransferInsuranceItem* TransferInsuranceItem = nullptr;

protected:
    void AssignWorkingCopy() override;
    void CreateControls() override;
    void UpdateCaption() override;
    bool ValidateControls() override;
    bool StoreChanges() override;
};

// The patient dialog's card opener: the dialog on Card of Patient, modal.
TModalResult ExecuteEditChipCard(TTransferPatient* Patient, TTransferInsuranceItem* Card);

} // namespace korvanta
