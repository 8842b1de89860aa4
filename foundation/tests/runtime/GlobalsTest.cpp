/*
 * Checks how lazily created global objects are made and destroyed. Three slots hold objects that
 * log their creation and destruction in one shared list, which each test clears first. Each test
 * also leaves the three slots empty, so that the next one starts without instances.
 */
#include "runtime/Globals.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace korvanta;

namespace {

std::vector<std::string> g_events;

template <int N>
struct Manager {
    Manager() { g_events.push_back("create " + std::to_string(N)); }
    ~Manager() { g_events.push_back("destroy " + std::to_string(N)); }
};

// With constinit the slots are ready before any dynamic initialisation, so their use does not
// depend on the order of static constructors.
constinit GlobalSlot<Manager<1>> g_first;
constinit GlobalSlot<Manager<2>> g_second;
constinit GlobalSlot<Manager<3>> g_third;

} // namespace

TEST(Globals, ShutdownDestroysInReverseOrderOfCreation) {
    // The whole program's managers go too; the test main's shutdown then finds nothing left.
    g_events.clear();
    g_second.Get();
    g_first.Get();
    g_third.Get();
    // The object exists already, so no second "create 1" is logged.
    g_first.Get();
    ShutdownGlobals();
    EXPECT_EQ(g_events, (std::vector<std::string>{"create 2", "create 1", "create 3", "destroy 3", "destroy 1",
                                                  "destroy 2"}));
    EXPECT_FALSE(g_first.Exists());
    // Brings back the foundation's managers for the tests that follow.
    StartFoundationGlobals();
}

TEST(Globals, ResetGivesAFreshInstance) {
    g_events.clear();
    g_first.Get();
    g_first.Reset();
    EXPECT_FALSE(g_first.Exists());
    g_first.Get();
    EXPECT_EQ(g_events, (std::vector<std::string>{"create 1", "destroy 1", "create 1"}));
    g_first.Reset();
}

TEST(Globals, AMarkEndsOnlyTheManagersCreatedAfterIt) {
    g_events.clear();
    g_first.Get();
    g_second.Get();
    const GlobalsMark mark = MarkGlobals();
    g_third.Get();
    // One that was there at the mark and is made again after its reset stays.
    g_first.Reset();
    g_first.Get();
    // Only the third slot counts as new here, although the first was also made again after the
    // mark.
    EXPECT_TRUE(GlobalsCreatedAfter(mark));
    ShutdownGlobalsCreatedAfter(mark);
    EXPECT_FALSE(GlobalsCreatedAfter(mark));
    EXPECT_EQ(g_events, (std::vector<std::string>{"create 1", "create 2", "create 3", "destroy 1", "create 1",
                                                  "destroy 3"}));
    EXPECT_TRUE(g_first.Exists());
    EXPECT_TRUE(g_second.Exists());
    EXPECT_FALSE(g_third.Exists());
    g_first.Reset();
    g_second.Reset();
}
