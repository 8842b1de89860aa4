/*
 * Checks the timer against the real clock: its defaults, the conditions under which it fires, the
 * restart of its count, its removal from inside the handler and its published properties. Ticks
 * need a running event loop, so the tests wait through WaitUntil.
 */
#include "core/Timer.h"
#include "TestHelpers.h"
#include "stream/TypeInfo.h"

#include <QElapsedTimer>
#include <QPointer>

#include <gtest/gtest.h>

using namespace korvanta;
using korvanta::test::WaitUntil;

namespace {

// Runs the event loop for Ms milliseconds.
void TimerTestRunFor(int Ms) {
    // The condition never holds, so the wait lasts until its time limit.
    WaitUntil([] { return false; }, Ms);
}

} // namespace

TEST(Timer, ANewTimerIsEnabledWithAnIntervalOf1000) {
    TTimer timer;
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);
}

TEST(Timer, FiresOnlyWhileEnabledWithAnIntervalAndAHandler) {
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(10);
    TimerTestRunFor(60);
    EXPECT_EQ(ticks, 0) << "no handler";

    timer.SetOnTimer([&](QObject* sender) {
        EXPECT_EQ(sender, &timer);
        ++ticks;
    });
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 2; }, 2000));

    timer.SetEnabled(false);
    // Reset after disabling, so that only ticks arriving from now on count.
    ticks = 0;
    TimerTestRunFor(60);
    EXPECT_EQ(ticks, 0) << "disabled";

    timer.SetEnabled(true);
    timer.SetInterval(0);
    TimerTestRunFor(60);
    EXPECT_EQ(ticks, 0) << "interval 0";

    // A negative interval is stored as 0, which keeps the timer silent; the next interval of 10
    // starts it again.
    timer.SetInterval(-5);
    EXPECT_EQ(timer.Interval(), 0);
    timer.SetInterval(10);
    EXPECT_TRUE(WaitUntil([&] { return ticks >= 1; }, 2000));
}

TEST(Timer, AChangeRestartsTheCount) {
    TTimer timer;
    int ticks = 0;
    timer.SetInterval(150);
    timer.SetOnTimer([&](QObject*) { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    TimerTestRunFor(100);
    // Comes about 100 ms into the first 150, so the tick is due near 300.
    timer.SetInterval(200);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 1; }, 2000));
    // Without the restart the first tick would have come at 150 ms, with it not before 290.
    EXPECT_GE(clock.elapsed(), 250);
}

TEST(Timer, TheHandlerMayFreeItsTimer) {
    TComponent owner;
    // The QPointer turns null when the handler deletes the timer, which ends the wait below.
    QPointer<TTimer> timer = new TTimer(&owner);
    timer->SetInterval(5);
    timer->SetOnTimer([&](QObject* sender) { delete sender; });
    EXPECT_TRUE(WaitUntil([&] { return timer.isNull(); }, 2000));
    EXPECT_EQ(owner.ComponentCount(), 0);
}

TEST(Timer, PublishesEnabledIntervalAndOnTimer) {
    TTimer timer;
    QStringList names;
    for (const TPropInfo& info : GetStreamableProperties(timer.metaObject()))
        names << QString::fromLatin1(info.Name);
    EXPECT_EQ(names, QStringList({"Name", "Tag", "Enabled", "Interval", "OnTimer"}));
}
