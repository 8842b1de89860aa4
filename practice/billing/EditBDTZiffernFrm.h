#pragma once

#include "billing/EditBDTListeFrm.h"

namespace korvanta {

class TBDT_Ziffern;

// "Ziffern": the billed fee numbers of one patient of a billing statistics, one row each with
// number, date (always formatted, day 0 too), practice and doctor number. Opened from the
// statistics window.
class TfrmEditBDTZiffern : public TfrmEditBDTListe {
    Q_OBJECT

public:
    explicit TfrmEditBDTZiffern(ComponentCore* AOwner = nullptr);

    // The patient's fee numbers; not owned, set before showing.
    TBDT_Ziffern* BDT_Ziffern = nullptr;

protected:
    int Anzahl() const override;
    QString CellText(int Index, TColumnIndex Column) const override;
    int Compare(int Index1, int Index2, TColumnIndex Column) const override;
};

} // namespace korvanta
