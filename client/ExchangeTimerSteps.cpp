/*
 * Runs one send tick: the checks that can skip it come first and leave the timer untouched, then
 * one folder check runs with the timer off.
 */
#include "ExchangeTimerSteps.h"

#include "OptionsUtils.h"
#include "connection/KorvantaInterface.h"
#include "core/Timer.h"
#include "runtime/ApplicationManager.h"
#include "runtime/Exception.h"
#include "runtime/ProtocolManager.h"
#include "transfer/SendManager.h"

#include <exception>

namespace korvanta {

void SendDocumentsTick(TTimer& Timer, const QString& FailurePrefix) {
    if (ApplicationManager().WantShutDown() || !KorvantaInterface().Connected())
        return;
    if (Options().KorvantaExportFolder().isEmpty())
        return;
    Timer.SetEnabled(false);
    try {
        SendManager().CheckFolders();
    } catch (const std::exception& e) {
        ProtocolManager().SendToMainThread(ptException, FailurePrefix + ExceptionMessage(e));
    }
    // Reached after a reported failure too, so one failed check does not end the sending.
    Timer.SetEnabled(true);
}

} // namespace korvanta
