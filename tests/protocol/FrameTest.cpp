/*
 * Covers the fixed 272-byte frame and what is built round it: the login packet, the byte ring that
 * cuts a stream into frames, and the tick counters that decide when timed slots run. Ring bytes
 * must go in and come out in order, and a frame can be taken only when all its bytes are there. A
 * timed slot has to be started, then runTick counts it on and calls back when its threshold is
 * reached. countLostTime comes before a tick and moves the two countdowns on for time in which no
 * ticks ran.
 */
#include "protocol/Frame.h"
#include "protocol/LoginFrame.h"
#include "protocol/Rings.h"
#include "protocol/TimedSlots.h"

#include <gtest/gtest.h>

#include <vector>

using namespace protocol;

TEST(Frame, AccessorsAndText)
{
    Frame f = MakeFrame(CmdLogin, 4, 1);
    EXPECT_EQ(f.command(), 18);
    EXPECT_EQ(f.seat(), 4);
    EXPECT_EQ(f.subCode(), 1);
    const char url[] = "http://x";
    for (int i = 0; url[i]; ++i)
        f[16 + i] = static_cast<uint8_t>(url[i]);
    // Text ends at the first 0 byte or at the given length, whichever comes first; the next check
    // reaches the length.
    EXPECT_EQ(f.text(16, 100), "http://x");
    EXPECT_EQ(f.text(16, 4), "http");
    // The last twelve bytes hold no 0, so only the end of the frame can stop the text.
    for (int i = 260; i < 272; ++i)
        f[i] = 'z';
    EXPECT_EQ(f.text(262, 100).size(), 10u);   // stops at the frame's end
    // Indexing is checked: 271 is the last valid offset.
    EXPECT_THROW(f[272], std::out_of_range);
}

TEST(LoginFrame, BytesOfIdKeyAndDialect)
{
    std::string err;
    auto p = BuildLoginPacket("player7", "secret", &err);
    ASSERT_TRUE(p) << err;
    EXPECT_EQ((*p)[2], 0);
    EXPECT_EQ((*p)[3], 18);
    EXPECT_EQ(p->text(16, 16), "player7");
    EXPECT_EQ(p->text(32, 228), "secret");
    WriteDialectCode(*p, 10);
    // The code is written most significant byte first, so 10 lands in offset 11. The second value
    // has four different bytes to show the order.
    EXPECT_EQ(std::vector<int>({(*p)[8], (*p)[9], (*p)[10], (*p)[11]}), std::vector<int>({0, 0, 0, 10}));
    WriteDialectCode(*p, 0x01020304);
    EXPECT_EQ(std::vector<int>({(*p)[8], (*p)[9], (*p)[10], (*p)[11]}), std::vector<int>({1, 2, 3, 4}));
    // Everything outside the command, the dialect code, the 7 id bytes and the 6 key bytes has to
    // stay 0.
    for (int i = 0; i < 272; ++i) {
        if (i != 3 && !(i >= 8 && i <= 11) && !(i >= 16 && i < 23) && !(i >= 32 && i < 38)) {
            ASSERT_EQ((*p)[i], 0) << i;
        }
    }
}

TEST(LoginFrame, LimitsAreRefused)
{
    // An id of 20 characters would run into the verification string.
    EXPECT_FALSE(BuildLoginPacket(std::string(20, 'a'), "xy"));
    // Both limits are inclusive: the id fills 16..31 and the key 32..259, right up to the session
    // bytes at 260.
    EXPECT_TRUE(BuildLoginPacket(std::string(16, 'a'), std::string(228, 'k')));
    EXPECT_FALSE(BuildLoginPacket("a", std::string(229, 'k')));   // would reach 260
    // Text outside ASCII is refused however short it is.
    EXPECT_FALSE(BuildLoginPacket("玩家", "k"));
    EXPECT_FALSE(BuildLoginPacket("a", "密码"));
}

TEST(LoginFrame, ReconnectChangesThreeBytes)
{
    auto login = *BuildLoginPacket("acct", "verify");
    Frame rc = login;
    MakeReconnect(rc, 0x12, 0x34);
    // The command and the two session bytes. The count works because both session values differ
    // from the 0 the login leaves there.
    int diffs = 0;
    for (int i = 0; i < 272; ++i)
        diffs += rc[i] != login[i];
    EXPECT_EQ(diffs, 3);
    EXPECT_EQ(rc[3], 28);
    EXPECT_EQ(rc[260], 0x12);
    EXPECT_EQ(rc[261], 0x34);
}

TEST(Rings, ReceiveInPiecesAndOverflow)
{
    FrameRing r;
    Frame f = MakeFrame(CmdPlayReport, 2);
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(r.pushByte(f.bytes[i]));
    EXPECT_FALSE(r.hasFrame());
    for (int i = 100; i < 272; ++i)
        ASSERT_TRUE(r.pushByte(f.bytes[i]));
    ASSERT_TRUE(r.hasFrame());
    EXPECT_EQ(r.takeFrame(), f);
    // Taking a frame moves the read position on by 272 and does not set it back to 0.
    EXPECT_EQ(r.ReadPos, 272u);
    EXPECT_EQ(r.waiting(), 0u);

    // 34815 unread bytes fit; one more overflows.
    FrameRing full;
    // One place in the ring stays free, because equal read and write positions mean an empty ring.
    for (uint32_t i = 0; i < RingSize - 1; ++i)
        ASSERT_TRUE(full.pushByte(1));
    EXPECT_FALSE(full.pushByte(1));
}

// A link lost inside a frame: the cut-off bytes go, the whole frames waiting
// before them stay, also where the ring wraps round its end.
TEST(Rings, DroppingTheCutFrameKeepsTheWholeOnes)
{
    // From the second start, 34544, frame a fills the ring up to its end and the cut bytes of b
    // begin at 0 again.
    for (uint32_t start : {0u, RingSize - FrameSize}) {
        for (int cut : {0, 1, 100, 271}) {
            FrameRing r;
            r.ReadPos = r.WritePos = start;
            Frame a = MakeFrame(CmdPlayReport, 2), b = MakeFrame(CmdPlayReport, 4);
            for (uint8_t x : a.bytes)
                ASSERT_TRUE(r.pushByte(x));
            for (int i = 0; i < cut; ++i)
                ASSERT_TRUE(r.pushByte(b.bytes[static_cast<size_t>(i)]));
            // Only the remainder over whole frames goes: with cut 100, 372 bytes wait and 272 are
            // left.
            r.dropPartialFrame();
            EXPECT_EQ(r.waiting(), FrameSize) << start << " " << cut;
            // The new link sends b from its first byte. With old bytes still in front, every later
            // frame would be read shifted.
            for (uint8_t x : b.bytes)
                ASSERT_TRUE(r.pushByte(x));
            ASSERT_EQ(r.framesWaiting(), 2);
            EXPECT_EQ(r.takeFrame(), a) << start << " " << cut;
            EXPECT_EQ(r.takeFrame(), b) << start << " " << cut;
        }
    }
}

TEST(Rings, SendRefusesThe128thWaitingFrame)
{
    FrameRing r;
    // 127 frames take 34544 bytes. One more would need 34816, a byte more than the ring can hold.
    for (int i = 0; i < MaxWaitingFrames; ++i) {
        Frame f = MakeFrame(CmdKeepAlive, 1);
        // A number in each frame shows later that none was lost or swapped.
        f[16] = static_cast<uint8_t>(i);
        ASSERT_TRUE(r.queueFrame(f)) << i;
    }
    EXPECT_FALSE(r.queueFrame(MakeFrame(CmdKeepAlive, 1)));
    EXPECT_EQ(r.framesWaiting(), 127);
    EXPECT_EQ(r.takeFrame()[16], 0);   // nothing lost
    // The frame taken above made room for this one. It is the 128th written in all, so it ends
    // exactly at the ring's end and the write position wraps to 0.
    EXPECT_TRUE(r.queueFrame(MakeFrame(CmdKeepAlive, 1)));
    // Wrapping round the end keeps order.
    for (int i = 1; i < MaxWaitingFrames; ++i)
        EXPECT_EQ(r.takeFrame()[16], i);
}

TEST(TimedSlots, OrderThresholdsAndCounters)
{
    TimedSlots t;
    for (int s : {0, 1, 2, 3, 5, 6, 7, 9})
        t.start(s);
    std::vector<std::pair<int, int>> ran;   // (tick, slot)
    // The callback may change a counter while the tick is still going through the slots; the
    // counts below are taken with this reset in place.
    for (int tick = 1; tick <= 40; ++tick)
        t.runTick([](int) { return true; }, [&](int s) {
            ran.emplace_back(tick, s);
            if (s == 1)
                t.RecvTicks() = 0;
        });
    auto count = [&](int slot) {
        int n = 0;
        for (auto& r : ran)
            n += r.second == slot;
        return n;
    };
    // Over 40 ticks the counts give the periods: 1 tick for slots 0 and 5, then 2, 4 and 8 for
    // slots 1 to 3, 20 for slots 6 and 7, and 40 for slot 9.
    EXPECT_EQ(count(0), 40);
    EXPECT_EQ(count(1), 20);
    EXPECT_EQ(count(2), 10);
    EXPECT_EQ(count(3), 5);
    EXPECT_EQ(count(5), 40);
    EXPECT_EQ(count(6), 2);
    EXPECT_EQ(count(7), 2);
    EXPECT_EQ(count(9), 1);
    // Tick 40 runs every slot, in the slots' order.
    std::vector<int> at40;
    for (auto& r : ran)
        if (r.first == 40)
            at40.push_back(r.second);
    // Slot 5 comes after 6 and 7, so the running order is not the order of the numbers.
    EXPECT_EQ(at40, std::vector<int>({0, 1, 2, 3, 6, 7, 5, 9}));
}

TEST(TimedSlots, ExtraConditionHoldsTheCountdownButCounterRestarts)
{
    TimedSlots t;
    t.start(6);
    int runs = 0;
    bool loggedIn = false;
    auto tick = [&] {
        t.runTick([&](int s) { return s != 6 || loggedIn; }, [&](int) { ++runs; });
    };
    // Sixty ticks are three full rounds of slot 6, none of which may run.
    for (int i = 0; i < 60; ++i)
        tick();
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(t.TurnTicks(), 0);
    loggedIn = true;
    // The counter went back to 0 each round, so after the login a whole round of 20 ticks passes
    // before the first run.
    for (int i = 0; i < 20; ++i)
        tick();
    EXPECT_EQ(runs, 1);
    // A flag that is off runs nothing but still counts round.
    TimedSlots u;
    for (int i = 0; i < 5; ++i)
        u.runTick({}, [&](int) { FAIL(); });
    // Slot 2 was never started, yet it counts: 5 ticks with a threshold of 4 leave 1.
    EXPECT_EQ(u.TimedTicks[2], 1);
}

TEST(TimedSlots, LostTimeBringsTheCountdownsOnButNeverPastOneStepATick)
{
    // {ticks counted before, ms lost, count after, ms still owed} for slots 6 and 7.
    const struct {
        int before;
        int64_t lost;
        int after;
        int64_t owed;
    } cases[] = {{0, 0, 0, 0},       {0, -150, 0, 0},    {0, 250, 5, 0},      {0, 120, 2, 20},
                 {10, 450, 19, 0},   {10, 1500, 19, 1050}, {19, 50, 19, 50}, {20, 200, 20, 200}};
    // Every 50 ms lost counts as one tick, up to 19, so that the next real tick makes the step.
    // From 10, 1500 ms adds 9 ticks for 450 ms and leaves 1050 owed; 120 ms adds 2 and leaves 20.
    // A negative time adds nothing, and a count already at 19 or above is left alone.
    for (const auto& c : cases) {
        TimedSlots t;
        t.start(6);
        t.start(7);
        t.start(9);
        t.TurnTicks() = c.before;
        t.RestartTicks() = c.before;
        t.BubbleTicks() = 3;
        t.countLostTime(c.lost);
        EXPECT_EQ(t.TurnTicks(), c.after) << c.before << " + " << c.lost;
        EXPECT_EQ(t.RestartTicks(), c.after) << c.before << " + " << c.lost;
        EXPECT_EQ(t.lostMs(6), c.owed) << c.before << " + " << c.lost;
        EXPECT_EQ(t.BubbleTicks(), 3);   // only the two countdowns
    }
    // Five seconds lost: one step at each of the next five ticks, then one a
    // second again.
    TimedSlots t;
    t.start(6);
    t.countLostTime(5000);
    std::vector<int> stepsAt;
    for (int tick = 0; tick < 30; ++tick) {
        // A call with 0 pays out what is still owed. It is left out at tick 0, where the 5000 ms
        // have just been counted.
        if (tick > 0)
            t.countLostTime(0);
        t.runTick({}, [&](int s) {
            if (s == 6)
                stepsAt.push_back(tick);
        });
    }
    // Each of the first five steps uses 19 lost ticks, 950 ms, and one real tick. After 4750 ms
    // the last 250 bring the count to 5 before tick 5, so it reaches 20 at tick 19.
    EXPECT_EQ(stepsAt, (std::vector<int>{0, 1, 2, 3, 4, 19}));   // 100 ticks lost and 20 run: six steps

    // Time lost while a countdown is off, may not run (not logged in), or
    // before it starts afresh is owed to nobody.
    TimedSlots u;
    u.countLostTime(3000);
    u.start(6);
    EXPECT_EQ(u.TurnTicks(), 0);
    // The condition shuts slot 6 out, so this time is dropped and not kept as owed.
    u.countLostTime(3000, [](int s) { return s != 6; });
    EXPECT_EQ(u.TurnTicks(), 0);
    EXPECT_EQ(u.lostMs(6), 0);
    u.countLostTime(3000);
    u.start(6);
    // Of the 3000 ms, 2050 would still be owed after the first 19 ticks. A start clears both the
    // count and the debt, so this call has nothing to pay out.
    u.countLostTime(0);
    EXPECT_EQ(u.TurnTicks(), 0);
}
