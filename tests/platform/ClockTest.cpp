/*
 * Checks how timers, waits and generation tokens behave on a clock that tests move by hand, and on
 * the real one. A Timer is bound to a clock and fires from inside whatever moves that clock:
 * advance, a wait or waitUntil. Virtual time jumps at once unless a RealIoWatch reports work in
 * flight; then the clock spends real slices first, up to its patience. A wait given a
 * GenerationToken ends early, returning false, once the generation is bumped. Most expected times
 * follow from the 64 Hz system tick, 15.625 ms, that a Timer keeps to unless it is made with the
 * Exact pace.
 */
#include "platform/Clock.h"
#include "platform/Generation.h"
#include "platform/Waits.h"

#include <gtest/gtest.h>

#include <memory>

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
    // One call covers seven firings, and each handler reads its own due time from nowMs(), not
    // 250. The slow timer's 120 falls between 100 and 150, so the log shows the merge by time and
    // not by timer.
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
    // Armed at 0, the timer fires at 100 and is armed again from there, so it fires at 200 and 300
    // too. The next one, at 400, lies past 350.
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
        // The depth would reach 2 if the wait below let this same timer fire again before its
        // handler returned.
        maxDepth = std::max(maxDepth, ++depth);
        platform::WaitMilliseconds(clock, 100);   // other timers run inside
        --depth;
    };
    other.TimerEvent = [&] { ++otherRuns; };
    tick.setEnabled(true);
    other.setEnabled(true);
    // The other timer fires at most once per 15.625 ms tick, so thirty runs need about 469 ms.
    // That is more than the 400 asked for here: the waits inside the handler carry the clock
    // further.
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
    // A wait of zero neither moves the clock nor gives timers a turn; a negative one is treated
    // the same way below.
    platform::WaitMilliseconds(clock, 0);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(clock.nowMs(), 0);
    platform::WaitMilliseconds(clock, -5);
    EXPECT_EQ(clock.nowMs(), 0);
    // The sixth tick would come at 94 ms, after this wait is over.
    platform::WaitMilliseconds(clock, 80);
    EXPECT_EQ(clock.nowMs(), 80);
    EXPECT_EQ(fired, 5);   // once a system tick: 16, 32, 47, 63 and 79 ms
}

TEST(Waits, SecondsIsStrictlyLongerAndSleepHandlesNothing)
{
    TestClock clock;
    platform::WaitSeconds(clock, 0.4f);
    // Exactly 400 would fail: a wait in seconds ends only after its length has been passed.
    EXPECT_GT(clock.nowMs(), 400);
    EXPECT_LT(clock.nowMs(), 450);

    Timer t(clock);
    int fired = 0;
    t.setInterval(100);
    t.TimerEvent = [&] { ++fired; };
    t.setEnabled(true);
    const auto before = clock.nowMs();
    // Twenty periods of the timer go by here. Unlike a wait, the sleep moves the time without
    // running any handler.
    platform::SleepSeconds(clock, 2.0f);
    EXPECT_EQ(clock.nowMs() - before, 2000);
    EXPECT_EQ(fired, 0);   // the late tick comes only after the sleep
    // Advancing by nothing still delivers what is overdue, and the twenty missed periods come as a
    // single event.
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
    // Ten periods pass while the clock is held; release() delivers them as one event and the 50 ms
    // after it bring just one more.
    clock.advance(500);
    EXPECT_EQ(fired, 0);
    clock.release();
    EXPECT_EQ(fired, 1);   // held ticks fold into one
    clock.advance(50);
    EXPECT_EQ(fired, 2);
}

// The table's timers keep the pace of a 64 Hz system tick: set shorter, a
// timer fires once a tick, the k-th tick at k x 15.625 ms rounded up.
TEST(TestClock, TimerBelowTheSystemTickFiresOnceATick)
{
    struct Case {
        int interval;
        platform::TimerPace pace;
        std::vector<int64_t> firstTicks;
        int in500;
    };
    // Intervals 1 and 15 are both below 15.625 ms and so give the same ticks: the third is 46.875,
    // rounded up to 47, and 500 / 15.625 makes 32. An interval of 16 is above the tick and is kept
    // as it is: 31 x 16 = 496 is the last within 500.
    const Case cases[] = {
        {1, platform::TimerPace::SystemTick, {16, 32, 47, 63, 79, 94, 110, 125, 141}, 32},
        {15, platform::TimerPace::SystemTick, {16, 32, 47, 63, 79, 94, 110, 125, 141}, 32},
        {16, platform::TimerPace::SystemTick, {16, 32, 48, 64, 80, 96, 112, 128, 144}, 31},
        {1, platform::TimerPace::Exact, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 500},
    };
    for (const Case& c : cases) {
        TestClock clock;
        Timer t(clock, c.pace);
        std::vector<int64_t> at;
        t.setInterval(c.interval);
        t.TimerEvent = [&] { at.push_back(clock.nowMs()); };
        t.setEnabled(true);
        clock.advance(500);
        // Must stop the test when it fails: the next line reads nine elements, the length of each
        // firstTicks list, and would run past the end of a shorter vector.
        ASSERT_GE(at.size(), c.firstTicks.size()) << c.interval;
        EXPECT_EQ(std::vector<int64_t>(at.begin(), at.begin() + 9), c.firstTicks) << c.interval;
        EXPECT_EQ(static_cast<int>(at.size()), c.in500) << c.interval;
    }
}

TEST(RealClock, TimerBelowTheSystemTickFiresOnceATick)
{
    platform::RealClock clock;
    // A Timer made without a pace gets the system tick, which is what sets these two apart.
    Timer tick(clock), exact(clock, platform::TimerPace::Exact);
    int ticks = 0, exactTicks = 0;
    tick.setInterval(1);
    tick.TimerEvent = [&] { ++ticks; };
    exact.setInterval(1);
    exact.TimerEvent = [&] { ++exactTicks; };
    const int64_t from = clock.nowMs();
    tick.setEnabled(true);
    exact.setEnabled(true);
    platform::WaitMilliseconds(clock, 500);
    tick.setEnabled(false);
    exact.setEnabled(false);
    // 64 ticks a second of the wait as it really lasted; a busy machine may
    // make some late, never more.
    const int64_t lasted = clock.nowMs() - from;
    // For a wait of exactly 500 ms this allows 500 * 64 / 1000 + 1 = 33; the extra one covers the
    // rounding down of the division.
    EXPECT_LE(ticks, lasted * 64 / 1000 + 1) << lasted << " ms";
    // Far below the ideal 32, so that a heavily loaded machine does not fail the test.
    EXPECT_GE(ticks, 8) << lasted << " ms";
    // Ideally about 500 against 32. Were both timers on the same pace, the counts would be nearly
    // equal.
    EXPECT_GT(exactTicks, 2 * ticks);   // our own timers keep their 1 ms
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

namespace {

// Counts the real slices a test clock's waits take, beside a timer that
// counts virtual ticks.
struct CountedClock {
    // Declared before the ticker, which is bound to it: members are built in this order and
    // destroyed in reverse, so the clock outlives its timer.
    TestClock clock;
    int slices = 0;
    Timer ticker{clock};
    int ticks = 0;
    explicit CountedClock(int tickMs = 1000)
    {
        // The slice function and the handler below capture this, so a CountedClock has to stay
        // where it was built. Calling defaultRealSlice keeps the clock's usual slice and only adds
        // the count.
        clock.setRealSlice([this](int ms) {
            ++slices;
            TestClock::defaultRealSlice(ms);
        });
        ticker.setInterval(tickMs);
        ticker.TimerEvent = [this] { ++ticks; };
        ticker.setEnabled(true);
    }
};

} // namespace

TEST(TestClock, VirtualWaitsMoveVirtualTimeAtOnce)
{
    CountedClock c;
    int& ticks = c.ticks;
    // Returns at the tenth one-second tick, at 10000, without using up the 60000 it was allowed.
    EXPECT_TRUE(c.clock.waitUntil([&] { return ticks == 10; }, 60000));
    EXPECT_EQ(c.clock.nowMs(), 10000);
    // A condition that never holds runs to its deadline, ticking on the way.
    EXPECT_FALSE(c.clock.waitUntil([] { return false; }, 10000));
    EXPECT_EQ(c.clock.nowMs(), 20000);
    EXPECT_EQ(ticks, 20);
    platform::WaitSeconds(c.clock, 10.0f);
    // The extra millisecond comes from WaitSeconds, which runs strictly longer than asked.
    EXPECT_EQ(c.clock.nowMs(), 30001);
    // No RealIoWatch exists in this test, so there was no reason to spend real time.
    EXPECT_EQ(c.slices, 0);
}

TEST(TestClock, IoInFlightGetsRealSlicesWhileVirtualTimeStandsStill)
{
    CountedClock c(10);
    const int& ticks = c.ticks;
    // An exchange that needs three real slices before its answer is in.
    int before = 3;
    bool answered = false;
    // Reports work in flight as long as slices are still owed, and turns false in the same step
    // that sets answered.
    platform::RealIoWatch io([&] { return before > 0; });
    // Replaces the counting slice of CountedClock and does no real waiting. The count goes 3, 2,
    // 1, 0, so the third call brings the answer.
    c.clock.setRealSlice([&](int) {
        ++c.slices;
        answered = --before == 0;
    });
    EXPECT_TRUE(c.clock.waitUntil([&] { return answered; }, 5000));
    EXPECT_EQ(c.slices, 3);
    EXPECT_EQ(c.clock.nowMs(), 0);
    EXPECT_EQ(ticks, 0);
    // Done: the next wait is virtual again.
    platform::WaitMilliseconds(c.clock, 100);
    EXPECT_EQ(ticks, 6);   // a 10 ms timer fires once a system tick
    EXPECT_EQ(c.slices, 3);
}

TEST(TestClock, IoThatNeverEndsGetsOnlyThePatience)
{
    CountedClock c;
    // The stuck watch never lets go, so without a limit the wait could not end. After 20 ms of
    // real time the clock gives up on it and runs virtually to the deadline at 3000.
    c.clock.setRealPatienceMs(20);
    platform::RealIoWatch stuck([] { return true; });
    EXPECT_FALSE(c.clock.waitUntil([] { return false; }, 3000));
    EXPECT_EQ(c.clock.nowMs(), 3000);
    EXPECT_GT(c.slices, 0);
}

TEST(Generation, TokensGoStaleAtABumpAndWithTheirOwner)
{
    auto gen = std::make_unique<platform::Generation>();
    const platform::GenerationToken first = gen->token();
    EXPECT_TRUE(first.stillCurrent());
    gen->bump();
    EXPECT_FALSE(first.stillCurrent());
    const platform::GenerationToken second = gen->token();
    EXPECT_TRUE(second.stillCurrent());
    // The token outlives its owner here, so asking it must not depend on the Generation still
    // being there.
    gen.reset();
    EXPECT_FALSE(second.stillCurrent());
    EXPECT_FALSE(platform::GenerationToken().stillCurrent());
}

TEST(Generation, AWaitEndsWhenATimerBumpsTheGenerationInsideIt)
{
    TestClock clock;
    platform::Generation session;
    Timer reset(clock);
    reset.setInterval(300);
    reset.TimerEvent = [&] { session.bump(); };
    reset.setEnabled(true);

    EXPECT_FALSE(platform::WaitSeconds(clock, 0.8f, session.token()));
    EXPECT_EQ(clock.nowMs(), 300);   // over at the bump, not at 801
    // Takes a new token, as the one from the first wait went stale at 300. The timer repeats, so
    // the next bump at 600 cuts this wait 300 ms in.
    EXPECT_FALSE(platform::WaitMilliseconds(clock, 1000, session.token()));
    EXPECT_EQ(clock.nowMs(), 600);

    reset.setEnabled(false);
    const int64_t t0 = clock.nowMs();
    EXPECT_TRUE(platform::WaitMilliseconds(clock, 80, session.token()));
    EXPECT_EQ(clock.nowMs(), t0 + 80);
    // With a current token a zero wait counts as completed: it returns true and leaves the clock
    // alone.
    EXPECT_TRUE(platform::WaitMilliseconds(clock, 0, session.token()));
    EXPECT_EQ(clock.nowMs(), t0 + 80);

    // A clock wait with a token: the condition is the caller's to ask.
    reset.setEnabled(true);
    bool never = false;
    EXPECT_FALSE(clock.waitUntil([&] { return never; }, 5000, session.token()));
    EXPECT_EQ(clock.nowMs(), t0 + 380);
    EXPECT_TRUE(clock.waitUntil([] { return true; }, 5000, session.token()));
}
