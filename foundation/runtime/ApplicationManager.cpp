/*
 * Keeps the program-wide state set as bits of one atomic word. Changes to single states are atomic
 * read-modify-write steps, and the queries test one loaded value against a mask.
 */
#include "runtime/ApplicationManager.h"

#include "runtime/ApplicationUtils.h"
#include "runtime/Globals.h"

namespace korvanta {

namespace {
// constinit demands constant initialisation, so the slot is ready before any dynamic initialiser
// runs.
constinit GlobalSlot<TApplicationManager> g_applicationManager;

// States 1, 10, 11 and 12 give the mask 0x1C02. asRestart is in both masks, so a restart counts as
// shutting down and as processing.
constexpr TApplicationStates kShutDownStates = ApplicationStateBit(asClosing) |
                                               ApplicationStateBit(asShutDownDeactivateServer) |
                                               ApplicationStateBit(asShutDown) | ApplicationStateBit(asRestart);
constexpr TApplicationStates kProcessingStates = ApplicationStateBit(asPollingDirectory_) |
                                                 ApplicationStateBit(asRunningCriticalProcess) |
                                                 ApplicationStateBit(asRestart);
} // namespace

TApplicationManager& ApplicationManager() { return g_applicationManager.Get(); }

void TApplicationManager::IncludeApplicationState(TApplicationState aApplicationState) {
    // Setting the bit in one atomic step keeps a simultaneous change to another state from being
    // lost.
    m_states.fetch_or(ApplicationStateBit(aApplicationState), std::memory_order_acq_rel);
}

void TApplicationManager::ExcludeApplicationState(TApplicationState aApplicationState) {
    m_states.fetch_and(~ApplicationStateBit(aApplicationState), std::memory_order_acq_rel);
}

bool TApplicationManager::HasApplicationState(std::initializer_list<TApplicationState> aApplicationStates) const {
    // Loaded once, so all the given states are tested against the same moment.
    const TApplicationStates current = ApplicationStates();
    for (TApplicationState s : aApplicationStates) {
        if (current & ApplicationStateBit(s))
            return true;
    }
    return false;
}

bool TApplicationManager::WantShutDown() const { return (ApplicationStates() & kShutDownStates) != 0; }

bool TApplicationManager::AnyProcessing() const { return (ApplicationStates() & kProcessingStates) != 0; }

bool TApplicationManager::IsTeamHolmgraveRechner() const { return IsDeveloperMachine(); }

} // namespace korvanta
