#pragma once

#include <atomic>
#include <cstdint>
#include <initializer_list>

namespace korvanta {

// What the program as a whole is doing; the ordinals are fixed.
enum TApplicationState : int {
    asLoading = 0,
    asClosing = 1,
    asCreatingScreenShot = 2,
    asCreatingActiveWindowScreenShot = 3,
    asCreatingActiveControlScreenShot = 4,
    asFormCreate = 5,
    asFormShow = 6,
    asFormClose = 7,
    asFormDestroy = 8,
    asShutDownDisconnectClients = 9,
    asShutDownDeactivateServer = 10,
    asShutDown = 11,
    asRestart = 12,
    asOnlyRunRestarter_ = 13,
    asMessageBoxIsShowing = 14,
    asModalWindowIsShowing = 15,
    asExtractUpdates = 16,
    asPollingDirectory_ = 17,
    asRunningCriticalProcess = 18,
    asExitProcess = 19,
};

// Set of TApplicationState, bit n = state n.
using TApplicationStates = std::uint32_t;

constexpr TApplicationStates ApplicationStateBit(TApplicationState s) { return TApplicationStates(1) << s; }

// The application state. Written on the main thread, read from any thread (the report channel
// asks WantShutDown on worker threads), hence atomic.
class TApplicationManager {
public:
    TApplicationStates ApplicationStates() const { return m_states.load(std::memory_order_acquire); }
    void SetApplicationStates(TApplicationStates states) { m_states.store(states, std::memory_order_release); }

    void IncludeApplicationState(TApplicationState aApplicationState);
    void ExcludeApplicationState(TApplicationState aApplicationState);
    // True when at least one of the given states is set; an empty list gives false.
    bool HasApplicationState(std::initializer_list<TApplicationState> aApplicationStates) const;
    // asClosing, asShutDownDeactivateServer, asShutDown or asRestart.
    bool WantShutDown() const;
    // asPollingDirectory_, asRunningCriticalProcess or asRestart.
    bool AnyProcessing() const;
    void IncludeApplicationStatePolling() { IncludeApplicationState(asPollingDirectory_); }
    void ExcludeApplicationStatePolling() { ExcludeApplicationState(asPollingDirectory_); }
    // Whether the program runs on one of the maker's developer machines (see ApplicationUtils).
    bool IsTeamHolmgraveRechner() const;

private:
    std::atomic<TApplicationStates> m_states{0};
};

TApplicationManager& ApplicationManager();

} // namespace korvanta
