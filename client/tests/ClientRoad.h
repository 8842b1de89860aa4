#pragma once

// The client started through its own start routine, for tests of its roads.
#include "KorvantaClientMainFrm.h"
#include "KorvantaClientStart.h"
#include "core/Timer.h"

#include <QApplication>
#include <QTimer>

#include <functional>

namespace korvanta::test {

// The client's periodic timers, stopped so a road's test drives each step itself.
inline void StopClientPeriodicTimers(TfrmKorvantaClientMain& Window) {
    for (TTimer* timer : {Window.TimerSetActions, Window.TimerImportKorvantaDocuments,
                          Window.TimerImportConfirmations, Window.TimerSendDocuments, Window.TimerRequestUpdate,
                          Window.TimerSave, Window.TimerOnlineUpdate})
        timer->SetEnabled(false);
}

// Starts the client, runs Road in its event loop once its window takes calls and its start-up step
// ran (periodic timers stopped), then After; the client ends afterwards as after a shutdown, unless
// Road ended it as a user does. Window names the main window meanwhile.
inline int RunClientRoad(TfrmKorvantaClientMain*& Window, const std::function<void()>& Road,
                         const std::function<void()>& After = {}) {
    TKorvantaClientRunHooks hooks;
    hooks.WhenReady = [&Window, Road, After](TfrmKorvantaClientMain& Ready) {
        Window = &Ready;
        QTimer::singleShot(0, qApp, [&Window, Road, After] {
            Window->TimerIniApplicationTimer(Window->TimerIniApplication);
            StopClientPeriodicTimers(*Window);
            Road();
            if (After)
                After();
            QCoreApplication::exit(0);
        });
    };
    StartKorvantaClient(*qApp);
    const int result = RunKorvantaClient(*qApp, hooks);
    StopKorvantaClient(*qApp);
    Window = nullptr;
    return result;
}

} // namespace korvanta::test
