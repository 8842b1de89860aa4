/*
 * Checks which application states count as shutting down or as processing, how states are set and
 * cleared as bits of one mask, and how the object counters follow construction, copying and
 * destruction. The test on the shared counters compares with values taken beforehand, since other
 * live objects may already be counted. The spy test has a manager of its own, whose count starts
 * at zero.
 */
#include "runtime/ApplicationManager.h"
#include "runtime/SpeicherManager.h"

#include <gtest/gtest.h>

#include <set>

using namespace korvanta;

TEST(ApplicationState, WantShutDownAndAnyProcessingTruthTable) {
    const std::set<int> shutDown = {asClosing, asShutDownDeactivateServer, asShutDown, asRestart};
    const std::set<int> processing = {asPollingDirectory_, asRunningCriticalProcess, asRestart};
    TApplicationManager manager;
    EXPECT_FALSE(manager.WantShutDown());
    EXPECT_FALSE(manager.AnyProcessing());
    // Relies on the states being numbered without gaps. The mask is cleared on each round, so
    // exactly one state is set when both questions are asked; asRestart must answer yes to both.
    for (int s = asLoading; s <= asExitProcess; ++s) {
        manager.SetApplicationStates(0);
        manager.IncludeApplicationState(TApplicationState(s));
        EXPECT_EQ(manager.WantShutDown(), shutDown.count(s) == 1) << "state " << s;
        EXPECT_EQ(manager.AnyProcessing(), processing.count(s) == 1) << "state " << s;
    }
}

TEST(ApplicationState, IncludeExcludeAndHas) {
    TApplicationManager manager;
    manager.SetApplicationStates(ApplicationStateBit(asLoading) | ApplicationStateBit(asFormCreate));
    EXPECT_TRUE(manager.HasApplicationState({asLoading}));
    // One match is enough: asClosing is not set, asFormCreate is. An empty list matches nothing.
    EXPECT_TRUE(manager.HasApplicationState({asClosing, asFormCreate}));
    EXPECT_FALSE(manager.HasApplicationState({}));
    manager.ExcludeApplicationState(asLoading);
    manager.ExcludeApplicationState(asFormCreate);
    EXPECT_FALSE(manager.HasApplicationState({asLoading}));
    manager.IncludeApplicationStatePolling();
    EXPECT_TRUE(manager.AnyProcessing());
    manager.ExcludeApplicationStatePolling();
    EXPECT_EQ(manager.ApplicationStates(), 0u);
}

TEST(ApplicationState, BuildsWithoutDeveloperCodeAreNeverDeveloperMachines) {
    EXPECT_FALSE(ApplicationManager().IsTeamHolmgraveRechner());
}

namespace {
struct Counted : TCountedObject {};
struct SpecialCounted : TSpecialCountedObject {};
} // namespace

TEST(SpeicherManager, CountsLiveObjectsInTheirOwnCounters) {
    TSpeicherManager& counter = SpeicherManager();
    const int general = counter.GlobalAllocCounter;
    const int special = counter.GlobalSpecialAllocCounter;
    {
        Counted a;
        // A copy is an object of its own and must be counted, or its destructor would take the
        // counter below its start value.
        Counted b = a;
        SpecialCounted c;
        EXPECT_EQ(counter.GlobalAllocCounter, general + 2);
        EXPECT_EQ(counter.GlobalSpecialAllocCounter, special + 1);
    }
    EXPECT_EQ(counter.GlobalAllocCounter, general);
    EXPECT_EQ(counter.GlobalSpecialAllocCounter, special);
}

TEST(SpeicherManager, SpyEventsSeeGeneralCountsOnlyWhileSwitchedOn) {
    TSpeicherManager counter;
    std::vector<const void*> allocated;
    std::vector<const void*> freed;
    counter.OnAllocClass = [&](const void* o) { allocated.push_back(o); };
    counter.OnFreeClass = [&](const void* o) { freed.push_back(o); };
    int object = 0;
    // Counted but not reported, because SpyPointer is still off; the special count further down is
    // not reported even with it on.
    counter.IncGlobalAllocCounter(&object);
    counter.SpyPointer = true;
    counter.IncGlobalAllocCounter(&object);
    counter.DecGlobalAllocCounter(&object);
    counter.IncGlobalSpecialAllocCounter(&object);
    EXPECT_EQ(allocated, std::vector<const void*>{&object});
    EXPECT_EQ(freed, std::vector<const void*>{&object});
    // Two general increments less one decrement; the special one does not enter here.
    EXPECT_EQ(counter.GlobalAllocCounter, 1);
}
