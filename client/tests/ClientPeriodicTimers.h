#pragma once

// The client's periodic timers, stopped so a road's test drives each step itself.
#include "KorvantaClientMainFrm.h"
#include "core/Timer.h"

namespace korvanta::test {

inline void StopClientPeriodicTimers(TfrmKorvantaClientMain& Window) {
    for (TTimer* timer : {Window.TimerSetActions, Window.TimerImportKorvantaDocuments,
                          Window.TimerImportConfirmations, Window.TimerSendDocuments, Window.TimerRequestUpdate,
                          Window.TimerSave, Window.TimerOnlineUpdate})
        timer->SetEnabled(false);
}

} // namespace korvanta::test
