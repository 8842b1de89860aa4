// The facade's operations that fill windows' controls, in korvanta_store_gui beside the store's.
#include "DBEngine.h"

namespace korvanta {

void TDBEngine::FillPraxenToComboBox(TComboBox* aComboBox) {
    // The string repeats the method's name by hand, so a renamed or copied method needs both
    // changed. The lambda captures the parameters by reference, which holds only while it runs
    // before forwardWithoutResult returns.
    forwardWithoutResult("FillPraxenToComboBox",
                         [&](TSQLiteAccess& store) { store.FillPraxenToComboBox(aComboBox); });
}

void TDBEngine::FillPraxenToTv(TVirtualStringTree* aTv, vt::TCheckType CheckType) {
    forwardWithoutResult("FillPraxenToTv",
                         [&](TSQLiteAccess& store) { store.FillPraxenToTv(aTv, CheckType); });
}

void TDBEngine::FillPraxenToTvSearchEdit(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnChange) {
    forwardWithoutResult("FillPraxenToTvSearchEdit", [&](TSQLiteAccess& store) {
        // OnChange is captured as a reference to the caller's object, not as a copy, so the same
        // limit on the lambda's lifetime applies to it.
        store.FillPraxenToTvSearchEdit(aTvSearchEdit, OnChange);
    });
}

void TDBEngine::FillTvPatients(TVirtualStringTree* aTv) {
    forwardWithoutResult("FillTvPatients", [&](TSQLiteAccess& store) { store.FillTvPatients(aTv); });
}

void TDBEngine::PrepareTvSearchEditPatients(TTvSearchEdit* aTvSearchEdit, const TNotifyEvent& OnTake,
                                            int DBInc) {
    forwardWithoutResult("PrepareTvSearchEditPatients", [&](TSQLiteAccess& store) {
        store.PrepareTvSearchEditPatients(aTvSearchEdit, OnTake, DBInc);
    });
}

} // namespace korvanta
