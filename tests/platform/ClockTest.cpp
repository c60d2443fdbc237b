#include "platform/Clock.h"
#include "platform/Waits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::TestClock;
using platform::Timer;

TEST(TestClock, FiresTimersInTimeOrderAndKeepsPeriod)
{
    TestClock clock;
    Timer fast(clock), slow(clock);
    std::vector<std::string> log;
    fast.TimerEvent = [&] { log.push_back("f" + std::to_string(clock.nowMs())); };
    slow.TimerEvent = [&] { log.push_back("s" + std::to_string(clock.nowMs())); };
    fast.setInterval(50);
    slow.setInterval(120);
    fast.setEnabled(true);
    slow.setEnabled(true);
    clock.advance(250);
    EXPECT_EQ(log, (std::vector<std::string>{"f50", "f100", "s120", "f150", "f200", "s240", "f250"}));
    EXPECT_EQ(clock.nowMs(), 250);
}

TEST(TestClock, DisabledTimerStopsAndReenableRestartsCount)
{
    TestClock clock;
    Timer t(clock);
    int n = 0;
    t.setInterval(100);
    t.TimerEvent = [&] {
        ++n;
        // Switching off and on inside the handler restarts the count.
        t.setEnabled(false);
        t.setEnabled(true);
    };
    t.setEnabled(true);
    clock.advance(350);
    EXPECT_EQ(n, 3);
    t.setEnabled(false);
    clock.advance(1000);
    EXPECT_EQ(n, 3);
}

TEST(TestClock, HandlerIsNotReenteredByAWaitInsideIt)
{
    TestClock clock;
    Timer tick(clock), other(clock);
    int tickRuns = 0, depth = 0, maxDepth = 0, otherRuns = 0;
    tick.setInterval(50);
    other.setInterval(10);
    tick.TimerEvent = [&] {
        ++tickRuns;
        maxDepth = std::max(maxDepth, ++depth);
        platform::WaitMilliseconds(clock, 100);   // other timers run inside
        --depth;
    };
    other.TimerEvent = [&] { ++otherRuns; };
    tick.setEnabled(true);
    other.setEnabled(true);
    clock.advance(400);
    EXPECT_EQ(maxDepth, 1);
    EXPECT_GE(tickRuns, 2);
    EXPECT_GE(otherRuns, 30);
}

TEST(Waits, MillisecondsZeroReturnsAtOnceAndPositiveWaitsItsLength)
{
    TestClock clock;
    Timer t(clock);
    int fired = 0;
    t.setInterval(1);
    t.TimerEvent = [&] { ++fired; };
    t.setEnabled(true);
    platform::WaitMilliseconds(clock, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.nowMs(), 0);
    platform::WaitMilliseconds(clock, -5);
    EXPECT_EQ(clock.nowMs(), 0);
    platform::WaitMilliseconds(clock, 80);
    EXPECT_EQ(clock.nowMs(), 80);
    EXPECT_EQ(fired, 80);
}

TEST(Waits, SecondsIsStrictlyLongerAndSleepHandlesNothing)
{
    TestClock clock;
    platform::WaitSeconds(clock, 0.4f);
    EXPECT_GT(clock.nowMs(), 400);
    EXPECT_LT(clock.nowMs(), 450);

    Timer t(clock);
    int fired = 0;
    t.setInterval(100);
    t.TimerEvent = [&] { ++fired; };
    t.setEnabled(true);
    const auto before = clock.nowMs();
    platform::SleepSeconds(clock, 2.0f);
    EXPECT_EQ(clock.nowMs() - before, 2000);
    EXPECT_EQ(fired, 0);   // the late tick comes only after the sleep
    clock.advance(0);
    EXPECT_EQ(fired, 1);
}

TEST(TestClock, HeldClockDefersTicksUntilReleased)
{
    TestClock clock;
    Timer t(clock);
    int fired = 0;
    t.setInterval(50);
    t.TimerEvent = [&] { ++fired; };
    t.setEnabled(true);
    clock.hold();
    clock.advance(500);
    EXPECT_EQ(fired, 0);
    clock.release();
    EXPECT_EQ(fired, 1);   // held ticks fold into one
    clock.advance(50);
    EXPECT_EQ(fired, 2);
}

TEST(RealClock, TimerFiresInRealTime)
{
    platform::RealClock clock;
    Timer t(clock);
    int fired = 0;
    t.setInterval(5);
    t.TimerEvent = [&] { ++fired; };
    t.setEnabled(true);
    platform::WaitMilliseconds(clock, 60);
    EXPECT_GE(clock.nowMs(), 60);
    EXPECT_GE(fired, 2);
}
