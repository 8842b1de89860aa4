#pragma once

#include "billing/EditBDTListeFrm.h"

namespace korvanta {

class TBDT_Diagnosen;

// "Diagnosen": the diagnoses of one patient of a billing statistics, one row each with code,
// certainty, side, "ja" for a permanent diagnosis and the date (empty without one). The code's hint
// adds its text from the diagnosis catalogue. Opened from the statistics window.
class TfrmEditBDTDiagnosen : public TfrmEditBDTListe {
    Q_OBJECT

public:
    explicit TfrmEditBDTDiagnosen(ComponentCore* AOwner = nullptr);

    // The patient's diagnoses; not owned, set before showing.
    TBDT_Diagnosen* BDT_Diagnosen = nullptr;

protected:
    int Anzahl() const override;
    QString CellText(int Index, TColumnIndex Column) const override;
    QString CellHint(int Index, TColumnIndex Column) const override;
    int Compare(int Index1, int Index2, TColumnIndex Column) const override;
};

} // namespace korvanta
